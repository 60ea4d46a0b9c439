// The outlaws: the gang and its characters, recruits and returning reservists, the free peasant
// called as a reinforcement, the mission team and what a mission asks of it, and the conversions
// of peasants, missions and money into blazons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/orrinvale/campaign/CampaignFixture.h"
#include "tests/support/FatalReport.h"
#include "zozorev/core/KXFile.h"

namespace campaigntest {
namespace {

// Exercises the people side of a campaign against small hand-made design tables. Each test starts
// from a freshly reset campaign whose gang is the hero alone, adds members through Join or
// AddNewPeasantToGang, and then reads back the gang, reserves, characters and mission team. These
// lists share the same description pointers, so the checks compare identity rather than content.
// The mission tests also edit the record behind mpMission and expect the campaign's mission to
// follow. Random choices are repeated many times, with either a fixed answer or a wide margin
// expected.
class GangTest : public CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        // The order of the records matters. The tests reach the lady as character 2, right after
        // the heroes, and expect peasant index 1 to be the brute, so the farmer has to come before
        // him.
        AddHeroes();
        Records().Character("Lady Elowenne", true, {16}, {3});
        mpFarmer = &Records().Character("Farmer", false, {5}, {8}, {26});
        mpBrute = &Records().Character("Brute", false, {3, 13}, {0, 4});
        Records().Camp();
        mpMission = &Records().Mission(Id("A1"), 1);
        // Reset runs once the records are in place, because the new campaign takes its hero from
        // them.
        Campaign().Reset();
    }
    // Relies on the hero staying first in the gang. After a campaign is read from a file, this
    // gives the newly read description and no longer the earlier one.
    VLPCDescription* Hero() { return Campaign().GetGang().front(); }
    // A gang member of the record, without ammunition.
    VLPCDescription* Join(const VLCharacterProfile& profile) {
        // The campaign owns the description from AddToGang on, so a test must not delete it.
        // Joining the gang also enters it among the characters.
        auto* member = new VLPCDescription(&profile, false);
        Campaign().AddToGang(member);
        return member;
    }

    const VLCharacterProfile* mpFarmer = nullptr;
    const VLCharacterProfile* mpBrute = nullptr;
    // Not const, unlike the two above: tests change its required lists and values in place to
    // alter what mission A1 asks.
    VLMissionProfile* mpMission = nullptr;
};

TEST_F(GangTest, ANewCampaignHasTheHeroAloneAndHeIsTheTeam) {
    ASSERT_EQ(Campaign().GetGang().size(), 1u);
    EXPECT_EQ(Hero()->mpProfile->mstrName, "Orrin des villes");
    EXPECT_EQ(Campaign().GetCharacters(), Campaign().GetGang());
    EXPECT_EQ(Campaign().GetMissionTeam(), Campaign().GetGang());
    // With his first ammunition: six arrows, three purses on the middle difficulty.
    EXPECT_EQ(*Hero()->mStatus.GetAmmoCounter(VLaction(1)), 6u);
    EXPECT_EQ(*Hero()->mStatus.GetAmmoCounter(VLaction(4)), 3u);
    EXPECT_EQ(Campaign().GetDescriptionIndex(Hero()), 0);
    // The two lookups agree on none: a null description has place -1, and place -1, like one past
    // the end, gives null back.
    EXPECT_EQ(Campaign().GetDescriptionIndex(nullptr), -1);
    EXPECT_EQ(Campaign().GetDescriptionAt(0), Hero());
    EXPECT_EQ(Campaign().GetDescriptionAt(1), nullptr);
    EXPECT_EQ(Campaign().GetDescriptionAt(-1), nullptr);
}

TEST_F(GangTest, TheMissionTeamKeepsEachMemberOnceAndStartsOverWithTheFirst) {
    VLPCDescription* farmer = Join(*mpFarmer);
    VLPCDescription* brute = Join(*mpBrute);
    Campaign().AddAllToMissionTeam();
    ASSERT_EQ(Campaign().GetMissionTeam().size(), 3u);
    // Adding null does not leave the team alone: the three members are dropped and the gang's
    // first, the hero, is put back by himself.
    Campaign().AddToMissionTeam(nullptr);
    EXPECT_EQ(Campaign().GetMissionTeam(), (std::vector<VLPCDescription*>{Hero()}));
    // The second call for the same member changes nothing, so the team is the hero and one brute.
    Campaign().AddToMissionTeam(brute);
    Campaign().AddToMissionTeam(brute);
    EXPECT_EQ(Campaign().GetMissionTeam().size(), 2u);
    EXPECT_TRUE(Campaign().IsInMissionTeam(brute));
    EXPECT_FALSE(Campaign().IsInMissionTeam(farmer));
    Campaign().RemoveFromMissionTeam(Hero());
    // The farmer is in the gang but not in the team; removing him is harmless and the brute stays.
    Campaign().RemoveFromMissionTeam(farmer);
    EXPECT_EQ(Campaign().GetMissionTeam(), (std::vector<VLPCDescription*>{brute}));
    // The VIPs of the gang, in gang order, for the last mission.
    VLPCDescription* lady = Join(*Campaign().mProfiles.marrayCharacters[2]);
    // The brute was the whole team before this call and is gone after it, so the VIPs replace the
    // team instead of being added to it.
    Campaign().AddAllVIPsToMissionTeam();
    EXPECT_EQ(Campaign().GetMissionTeam(), (std::vector<VLPCDescription*>{Hero(), lady}));
    Campaign().ResetMissionTeam();
    EXPECT_TRUE(Campaign().GetMissionTeam().empty());
}

// A campaign read over a running mission (the console's CAMPAIGN command) retires the
// descriptions it replaces, which the mission's characters still hold. One that joins the gang
// (a script adding its character) or the characters again is owned once, and the campaign's end
// (the fixture's) deletes every description once.
TEST_F(GangTest, ARetiredDescriptionThatJoinsAgainIsOwnedOnce) {
    // Both pointers are kept from before the read, since afterwards the gang holds other
    // descriptions.
    VLPCDescription* farmer = Join(*mpFarmer);
    VLPCDescription* hero = Hero();
    // Serialization works on the installed campaign and its tables, so both instances must point
    // here before the file is written or read.
    VLCampaignInterface::mpInstance = &Campaign();
    VLProfileManager::mpInstance = &Campaign().mProfiles;
    // The first pass writes the block and the second reads it back into the same campaign. The
    // file object ends with each pass, so it is closed before being opened again.
    for (const int32_t mode : {KXFile::ModeCreate, KXFile::ModeRead}) {
        KXFile file("campaign", mode);
        file.SetStreamVersion(VLCampaign::kStreamVersion);
        ASSERT_TRUE(Campaign().Serialize(file));
    }
    // References, not copies: the checks after the next calls see the lists as they are then.
    const std::vector<VLPCDescription*>& retired = Campaign().GetRetiredCharacters();
    const std::vector<VLPCDescription*>& characters = Campaign().GetCharacters();
    ASSERT_EQ(retired, (std::vector<VLPCDescription*>{hero, farmer}));
    ASSERT_EQ(characters.size(), 2u);

    Campaign().AddToGang(farmer);
    Campaign().AddToCharacters(hero);
    Campaign().AddToCharacters(hero);
    EXPECT_TRUE(retired.empty());
    EXPECT_EQ(std::count(characters.begin(), characters.end(), farmer), 1);
    EXPECT_EQ(std::count(characters.begin(), characters.end(), hero), 1);
    // Two descriptions made by the read, plus the farmer and the hero taken back from the retired
    // list, each counted once despite the hero's repeated call.
    EXPECT_EQ(characters.size(), 4u);
}

TEST_F(GangTest, GangMembersLeaveForTheReservesAndStayCharacters) {
    VLPCDescription* farmer = Join(*mpFarmer);
    EXPECT_EQ(Campaign().GetNumberOfPeasantsInGang(), 1u);
    EXPECT_TRUE(Campaign().IsInGang(mpFarmer));
    Campaign().MoveFromGangToReservists(farmer);
    // Moving the same member again must not enter him twice, as the single reservist below shows.
    Campaign().MoveFromGangToReservists(farmer);
    EXPECT_EQ(Campaign().GetReservists(), (std::vector<VLPCDescription*>{farmer}));
    EXPECT_FALSE(Campaign().IsInGang(mpFarmer));
    EXPECT_TRUE(Campaign().IsInCharacters(farmer));
    EXPECT_EQ(Campaign().GetCharacter(mpFarmer), farmer);
    // Back from the reserves.
    farmer->mStatus.mwLifePoints = 140;
    farmer->mStatus.mwLastCampSlot = 4;
    farmer->mStatus.SetAmmoAmount(VLaction(5), 7);
    farmer->mStatus.AddExperience(VLHumanStatus::Fighting, 80);
    farmer->mStatus.AddExperience(VLHumanStatus::Shooting, 50);
    // Taken before the move, because the return itself raises the level.
    const uint32_t fightingLevel = farmer->mStatus.GetLevel(VLHumanStatus::Fighting);
    Campaign().MoveFromReservistsToGang(farmer);
    EXPECT_TRUE(Campaign().GetReservists().empty());
    EXPECT_EQ(Campaign().GetGang().back(), farmer);
    EXPECT_EQ(farmer->mStatus.mwLifePoints, 100);
    EXPECT_EQ(farmer->mStatus.mwLastCampSlot, -1);
    EXPECT_EQ(*farmer->mStatus.GetAmmoCounter(VLaction(5)), 0u);
    // 80 x 1.5 = 120: a level more than before; 50 x 1.5 = 75.
    EXPECT_EQ(farmer->mStatus.GetLevel(VLHumanStatus::Fighting), fightingLevel + 1);
    EXPECT_EQ(farmer->mStatus.GetExperience(VLHumanStatus::Shooting), 75u);
    // Someone not in the reserves does not move; removing a stranger does nothing.
    Campaign().MoveFromReservistsToGang(farmer);
    EXPECT_EQ(Campaign().GetGang().size(), 2u);
    Campaign().RemoveFromGang(nullptr);
    EXPECT_EQ(Campaign().GetGang().size(), 2u);
}

TEST_F(GangTest, RecruitsAreNewPeasantsOfTheIndexOrOfChance) {
    // Two peasant records: index 1 is the second, 3 and 65535 draw.
    VLPCDescription* second = Campaign().AddNewPeasantToGang(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mpProfile, mpBrute);
    // The brute's record lists 4 beside action 13, yet a recruit starts with none.
    EXPECT_EQ(*second->mStatus.GetAmmoCounter(VLaction(13)), 0u);
    EXPECT_EQ(Campaign().GetGang().back(), second);
    EXPECT_TRUE(Campaign().IsInCharacters(second));
    EXPECT_TRUE(Campaign().IsPeasantNameRegistered(second->mStatus.mstrName));
    bool farmers = false;
    bool brutes = false;
    // Even rounds pass 3, beyond the two peasant records, and odd rounds pass kAnyPeasant. If the
    // draw is even, missing one of the two kinds in 40 rounds is practically impossible.
    for (int i = 0; i < 40; ++i) {
        VLPCDescription* recruit = Campaign().AddNewPeasantToGang(i % 2 == 0 ? 3 : VLCampaign::kAnyPeasant);
        farmers = farmers || recruit->mpProfile == mpFarmer;
        brutes = brutes || recruit->mpProfile == mpBrute;
        EXPECT_FALSE(recruit->mpProfile->mbVIP);
    }
    EXPECT_TRUE(farmers && brutes);
    // Nobody is in the reserves in this test, so no recruit can be a returning one.
    EXPECT_FALSE(Campaign().IsReservistReturned());
    // Names are never given twice.
    std::vector<std::wstring> names;
    for (const VLPCDescription* member : Campaign().GetGang()) names.push_back(member->mStatus.mstrName);
    std::sort(names.begin(), names.end());
    // Sorting puts equal names side by side, so finding no adjacent pair means that all 42
    // members, the hero included, have different names.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_FALSE(Campaign().RegisterPeasantName(second->mStatus.mstrName));
    EXPECT_TRUE(Campaign().RegisterPeasantName(L"Will Scarlet"));
}

TEST_F(GangTest, AboutHalfTheRecruitsAreReservistsBack) {
    int back = 0;
    constexpr int kRecruits = 1000;
    for (int i = 0; i < kRecruits; ++i) {
        // One more reservist each time, with experience, more than full life and stones.
        auto* reservist = new VLPCDescription();
        reservist->mpProfile = mpFarmer;
        reservist->mStatus.mwLifePoints = 120;
        reservist->mStatus.AddExperience(VLHumanStatus::Shooting, 40);
        reservist->mStatus.SetAmmoAmount(VLaction(5), 3);
        Campaign().AddToGang(reservist);
        Campaign().MoveFromGangToReservists(reservist);
        // Cleared in each round, so that a true value after the call belongs to this recruit and
        // not to an earlier one.
        Campaign().SetReservistReturned(false);
        // Counted after the move, so the list has at least one reservist to draw from.
        const size_t reservists = Campaign().GetReservists().size();
        VLPCDescription* recruit = Campaign().AddNewPeasantToGang(VLCampaign::kAnyPeasant);
        ASSERT_NE(recruit, nullptr);
        EXPECT_EQ(Campaign().GetGang().back(), recruit);
        if (Campaign().IsReservistReturned()) {
            ++back;
            EXPECT_EQ(Campaign().GetReservists().size(), reservists - 1);
            // Every reservist here went in with 40, so whichever one returns has 40 x 1.5 = 60. A
            // new peasant has 0, which tells the two cases apart.
            EXPECT_EQ(recruit->mStatus.GetExperience(VLHumanStatus::Shooting), 60u);
            EXPECT_EQ(*recruit->mStatus.GetAmmoCounter(VLaction(5)), 0u);
            EXPECT_EQ(recruit->mStatus.mwLifePoints, 100);
        } else {
            EXPECT_EQ(Campaign().GetReservists().size(), reservists);
            EXPECT_EQ(recruit->mStatus.GetExperience(VLHumanStatus::Shooting), 0u);
        }
    }
    // For 1000 even draws the mean is 500 and the standard deviation about 16, so a margin of 70
    // is over four deviations and a chance failure is very rare.
    EXPECT_GT(back, 430);
    EXPECT_LT(back, 570);
}

TEST_F(GangTest, TheReinforcementIsAFreePeasantOfTheProfileWhenThereIsOne) {
    VLPCDescription* inLevel = Join(*mpFarmer);
    inLevel->mbInLevel = true;
    VLPCDescription* brute = Join(*mpBrute);
    Join(*Campaign().mProfiles.marrayCharacters[2]);
    for (int i = 0; i < 50; ++i) {
        // The only farmer is in the level, and the hero and the lady are VIPs, so the call falls
        // back to the one free peasant of another profile.
        EXPECT_EQ(Campaign().GetRandomPeasantFromGang(mpFarmer), brute);
    }
    VLPCDescription* free = Join(*mpFarmer);
    for (int i = 0; i < 50; ++i) {
        // The brute is still free, but a free peasant of the wanted profile goes before him in
        // every round.
        EXPECT_EQ(Campaign().GetRandomPeasantFromGang(mpFarmer), free);
    }
    brute->mbInLevel = true;
    free->mbInLevel = true;
    EXPECT_EQ(Campaign().GetRandomPeasantFromGang(mpFarmer), nullptr);
    EXPECT_FALSE(Campaign().IsInElmswold(mpFarmer));
    EXPECT_TRUE(Campaign().IsInElmswold(Hero()->mpProfile));
}

TEST_F(GangTest, ActionsStandInForEachOther) {
    // These two live on the stack and never join the campaign, which would otherwise delete them.
    // FindAction needs only the list it is given.
    const VLPCDescription hitter(mpBrute, false);
    const VLPCDescription farmer(mpFarmer, false);
    const std::vector<VLPCDescription*> brutes = {const_cast<VLPCDescription*>(&hitter)};
    const std::vector<VLPCDescription*> farmers = {const_cast<VLPCDescription*>(&farmer)};
    const struct {
        uint32_t mulAction;
        bool mbBrute, mbFarmer;
    } kRows[] = {
        {2, true, false},   // hit hard hits
        {3, true, false},   // hit hard
        {13, true, false},  // eat
        {14, false, false}, // guzzling is not eating
        {26, false, true},  // the farmer carries
        {25, false, true},  // as the tall companion does
        {5, false, true},   // stones
        {16, false, false},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(VLCampaign::FindAction(VLaction(row.mulAction), brutes), row.mbBrute) << row.mulAction;
        EXPECT_EQ(VLCampaign::FindAction(VLaction(row.mulAction), farmers), row.mbFarmer) << row.mulAction;
    }
}

TEST_F(GangTest, AMissionAsksForItsCharactersAndActions) {
    // No mission selected: any team.
    EXPECT_TRUE(Campaign().IsMissionTeamValid());
    // The null entry asks for nobody: the team becomes valid below once the brute is in it.
    mpMission->mvecRequiredCharacters = {mpBrute, nullptr};
    // The brute's record has action 3, not 2, so this is met only because one stands in for the
    // other.
    mpMission->mvecRequiredActions = {VLaction(2)};
    Campaign().ForceNextMission(&MissionOf(Id("A1")));
    EXPECT_FALSE(Campaign().IsMissionTeamValid());
    VLPCDescription* brute = Join(*mpBrute);
    Campaign().AddToMissionTeam(brute);
    EXPECT_TRUE(Campaign().IsMissionTeamValid());
    // The record is changed after the mission was selected, and the next check already takes the
    // new demand into account.
    mpMission->mvecRequiredActions.push_back(VLaction(17));
    EXPECT_FALSE(Campaign().IsMissionTeamValid());
}

TEST_F(GangTest, BlazonsComeFromPeasantsMissionsAndMoney) {
    // Goal 5, 1 granted.
    mpMission->mauwCampaignValues[2] = 5;
    mpMission->mauwCampaignValues[3] = 1;
    // The money for one blazon: 150 is enough below and 149 is not.
    mpMission->mauwCampaignValues[4] = 150;
    // The peasants asked for one blazon: the farmer and the brute satisfy 2 but not 3. The hero
    // does not count.
    mpMission->mauwCampaignValues[6] = 2;
    mpMission->muwAgeLimit = 5;
    // Reset starts over with the hero alone, so it has to come before the joins, the pending
    // mission and the values.
    Campaign().Reset();
    VLMission& mission = MissionOf(Id("A1"));
    Join(*mpFarmer);
    Join(*mpBrute);
    Campaign().GetPendingMissions().push_back(&MissionOf(Id("E0")));
    // Three held against a need of 5 - 1 = 4 leaves one missing, without which none of the three
    // conversions is allowed.
    Campaign().SetValue(VLCampaign::kBlazonsHeld, 3);
    Campaign().SetValue(VLCampaign::kMoney, 150);
    EXPECT_TRUE(Campaign().CanConvertBandMenToBlazons(&mission));
    EXPECT_TRUE(Campaign().CanConvertMissionToBlazons(&mission));
    EXPECT_TRUE(Campaign().CanConvertMoneyToBlazons(&mission));
    // Not enough money, one peasant too few, a mission about to age out (not a pseudo one).
    Campaign().SetValue(VLCampaign::kMoney, 149);
    EXPECT_FALSE(Campaign().CanConvertMoneyToBlazons(&mission));
    mpMission->mauwCampaignValues[6] = 3;
    EXPECT_FALSE(Campaign().CanConvertBandMenToBlazons(&mission));
    mission.muwAge = 4;
    EXPECT_FALSE(Campaign().CanConvertMissionToBlazons(&mission));
    mpMission->meType = VLMission::TypePseudo;
    EXPECT_TRUE(Campaign().CanConvertMissionToBlazons(&mission));
    Campaign().GetPendingMissions().clear();
    EXPECT_FALSE(Campaign().CanConvertMissionToBlazons(&mission));
    // Four held of 5 - 1: nothing is missing.
    Campaign().GetPendingMissions().push_back(&MissionOf(Id("E0")));
    // Money, quota and pending mission are all sufficient again, so only the lack of a missing
    // blazon can refuse.
    Campaign().SetValue(VLCampaign::kMoney, 1000);
    mpMission->mauwCampaignValues[6] = 1;
    Campaign().SetValue(VLCampaign::kBlazonsHeld, 4);
    EXPECT_FALSE(Campaign().CanConvertBandMenToBlazons(&mission));
    EXPECT_FALSE(Campaign().CanConvertMissionToBlazons(&mission));
    EXPECT_FALSE(Campaign().CanConvertMoneyToBlazons(&mission));
}

TEST_F(GangTest, ThePeasantsToConvertAreWholeQuotasOfTheMissingBlazons) {
    // No mission selected: nobody.
    EXPECT_EQ(Campaign().GetNumberOfPeasantsToConvertToBlazons(), 0u);
    EXPECT_EQ(Campaign().GetMaxNumberOfBlazons(), 0u);
    mpMission->mauwCampaignValues[2] = 10;
    mpMission->mauwCampaignValues[6] = 3;
    Campaign().ForceNextMission(&MissionOf(Id("A1")));
    // Drops the hero from the team, leaving exactly the seven farmers added next.
    Campaign().ResetMissionTeam();
    for (int i = 0; i < 7; ++i) Campaign().AddToMissionTeam(Join(*mpFarmer));
    Campaign().SetValue(VLCampaign::kBlazonsHeld, 8);
    // Missing 2, whole quotas 2: 6 members.
    EXPECT_EQ(Campaign().GetNumberOfPeasantsToConvertToBlazons(), 6u);
    Campaign().SetValue(VLCampaign::kBlazonsHeld, 9);
    // Only one blazon is missing now, so one quota of 3 is taken although the team could fill two.
    EXPECT_EQ(Campaign().GetNumberOfPeasantsToConvertToBlazons(), 3u);
    // The blazons of the hunt: the current mission's goal, or the hunt's goal less its grant.
    Campaign().DetermineNextMission();
    EXPECT_EQ(Campaign().GetMaxNumberOfBlazons(), 10u);
    mpMission->mauwCampaignValues[6] = 0;
    // Selected again, since the earlier choice has become the current mission and without a
    // selected one the count is simply 0. The zero quota must end in a report before anything is
    // divided by it.
    Campaign().ForceNextMission(&MissionOf(Id("A1")));
    EXPECT_FATAL_REPORT(Campaign().GetNumberOfPeasantsToConvertToBlazons(),
                        "ABSOLUT VERBOTEN : The peasant to blazon quotation is zero, this would lead to a division by "
                        "zero !");
}

}  // namespace
}  // namespace campaigntest
