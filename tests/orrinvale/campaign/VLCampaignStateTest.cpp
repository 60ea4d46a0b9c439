// The campaign's state: a new campaign over the demo's design tables and its first missions, a
// reset of a played campaign, the values with the money's jingle, statistics and purses, the
// phase, the progression, the relics, and the world's questions about missions and characters.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "tests/orrinvale/campaign/CampaignFixture.h"
#include "tests/orrinvale/campaign/CampaignWorldFixture.h"
#include "tests/support/DesignTables.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"

namespace campaigntest {
namespace {

// Unlike the selection tests, nothing is added in advance, neither heroes nor camp, so each test
// states the records its campaign is built from or loads the demo tables.
class CampaignStateTest : public CampaignTest {};

TEST_F(CampaignStateTest, ANewCampaignOverTheDemoTablesStartsWithThornbury) {
    zrtest::WriteDemoTables("Tables");
    zrtest::GlobalOptionsDouble options;
    options.mstrConfigurationPath = "Tables";
    // The options have to be in place before the campaign is made, because its constructor finds
    // the design tables through the configuration path.
    zrtest::Installed<VLGlobalOptionsInterface> installed{&options};
    // The records were built on the fixture's campaign, so they go before it. From here on the
    // test must not use Records().
    mpRecords.reset();
    mpCampaign.reset();
    zrtest::ReportLog reports;
    mpCampaign = std::make_unique<VLCampaign>();

    EXPECT_EQ(Campaign().GetARES(), -1);
    for (uint32_t value = 0; value < VLCampaign::kValueCount; ++value) {
        // Value 1 is the money, which starts at 100, and the others start at 0. The streamed
        // number tells which value failed.
        EXPECT_EQ(Campaign().GetValue(VLCampaignValue(value)), value == 1 ? 100 : 0) << value;
    }
    ASSERT_EQ(Campaign().GetGang().size(), 1u);
    EXPECT_EQ(Campaign().GetGang()[0]->mpProfile->mstrKey, "OrrinTown");
    EXPECT_EQ(Campaign().GetMissionTeam(), Campaign().GetGang());
    EXPECT_EQ(Campaign().GetProductionSectors().size(), 13u);
    ASSERT_EQ(Campaign().GetMissions().size(), 6u);
    EXPECT_EQ(Campaign().GetMissionIdentifier(&Campaign().GetMissions().front()), "E0");
    // Making a campaign also installs it and its profiles as the global instances, which is how
    // other code reaches them.
    EXPECT_EQ(VLCampaign::GetInstance(), mpCampaign.get());
    EXPECT_EQ(VLProfileManager::GetInstance(), &Campaign().mProfiles);

    // Only the rescue at Thornbury is open: it is played at once, and winning it opens phase 1.
    VLMission* first = Campaign().DetermineNextMission();
    // The single open mission is returned directly, without a stop at the camp, since it is not
    // one to be chosen on the map.
    EXPECT_EQ(Campaign().GetMissionIdentifier(first), "T1");
    EXPECT_EQ(Campaign().GetProtoLevelName(first), "Thornbury");
    EXPECT_EQ(Campaign().GetMissionFileName(first), "Thornbury");
    EXPECT_EQ(Campaign().GetCurrentMissionType(), 2u);
    EXPECT_EQ(Campaign().GetCurrentMissionNewPeasantsMax(), 2u);
    // Null means the current mission, so this wins Thornbury, and the phase goes from -1 to 1.
    Campaign().SetMissionDone(true, nullptr);
    EXPECT_EQ(Campaign().GetARES(), 1);
    // Then the raid on the tithe barn alone, on Thornbury's level with its own mission file, which
    // is chosen on the campaign map: back to the camp.
    EXPECT_EQ(Campaign().DetermineNextMission(), &Campaign().GetMissions().front());
    ASSERT_EQ(Campaign().GetAccessibleMissions().size(), 1u);
    VLMission* raid = Campaign().GetAccessibleMissions()[0];
    EXPECT_EQ(Campaign().GetMissionIdentifier(raid), "A1");
    EXPECT_EQ(Campaign().GetProtoLevelName(raid), "Thornbury");
    // The level and the mission file are separate names: the raid shares the level with the rescue
    // but has a file of its own.
    EXPECT_EQ(Campaign().GetMissionFileName(raid), "TitheBarn");
    EXPECT_TRUE(Campaign().IsCurrentMissionCamp());
    // First does not mean played first, as Thornbury came before. The camp is the front of the
    // mission list.
    EXPECT_TRUE(Campaign().IsCurrentMissionFirst());
    EXPECT_EQ(Campaign().GetCurrentMissionLocation(), 8u);
}

TEST_F(CampaignStateTest, TheDemosMissionsLostAreOfferedAgainAndTheRaidWonEndsTheCampaign) {
    zrtest::WriteDemoTables("Tables");
    zrtest::GlobalOptionsDouble options;
    options.mstrConfigurationPath = "Tables";
    zrtest::Installed<VLGlobalOptionsInterface> installed{&options};
    mpRecords.reset();
    mpCampaign.reset();
    zrtest::ReportLog reports;
    mpCampaign = std::make_unique<VLCampaign>();

    // Thornbury lost: played again at once, the phase unchanged.
    VLMission* thornbury = Campaign().DetermineNextMission();
    ASSERT_EQ(Campaign().GetMissionIdentifier(thornbury), "T1");
    // A loss does not use the mission up: the phase stays at -1, and the next decision returns the
    // same object, which is then won.
    Campaign().SetMissionDone(false, nullptr);
    EXPECT_EQ(Campaign().GetARES(), -1);
    EXPECT_FALSE(Campaign().HasEnded());
    EXPECT_EQ(Campaign().DetermineNextMission(), thornbury);
    Campaign().SetMissionDone(true, nullptr);
    EXPECT_FALSE(Campaign().HasEnded());

    // The raid chosen at the camp and lost: the camp again, the raid offered again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(Campaign().DetermineNextMission() == &Campaign().GetMissions().front());
        ASSERT_EQ(Campaign().GetAccessibleMissions().size(), 1u);
        VLMission* raid = Campaign().GetAccessibleMissions()[0];
        ASSERT_EQ(Campaign().GetMissionIdentifier(raid), "A1");
        // At the camp a choice takes two calls: SelectNextMission records it, and
        // DetermineNextMission makes it the current mission.
        Campaign().SelectNextMission(raid);
        ASSERT_EQ(Campaign().DetermineNextMission(), raid);
        EXPECT_FALSE(Campaign().HasEnded()) << "the raid not played yet";
        Campaign().SetMissionDone(attempt == 1, nullptr);
        // The loss leaves phase 1 as it was, so the raid stays open; the win moves the phase to 9,
        // and HasEnded turns true with it.
        EXPECT_EQ(Campaign().GetARES(), attempt == 1 ? 9 : 1);
        EXPECT_EQ(Campaign().HasEnded(), attempt == 1);
    }
    // Won, it is the final mission: phase 9, which the main loop follows with the outro; the
    // campaign has ended, and stays so past the outro's phase.
    EXPECT_EQ(Campaign().GetMission(Id("A1"))->mulState, VLMission::Won);
    Campaign().SetARES(10);
    EXPECT_TRUE(Campaign().HasEnded());
    // The bonus mission after it: no end while it is played, one once it is won or lost.
    Campaign().ForceNextMission(VLCampaign::kBonusMission, VLCampaign::kBonusLevel, true);
    Campaign().SetARES(VLCampaign::kBonusPhase);
    VLMission* bonus = Campaign().DetermineNextMission();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->mpProfile->mstrMissionName, VLCampaign::kBonusMission);
    EXPECT_FALSE(Campaign().HasEnded());
    // A loss ends the campaign here as well, unlike the loss of the raid above.
    Campaign().SetMissionDone(false, nullptr);
    EXPECT_TRUE(Campaign().HasEnded());
}

// The first half changes as much of the state as it can, so that the checks after the second reset
// compare against values that really had moved.
TEST_F(CampaignStateTest, AResetStartsOverFromAPlayedCampaign) {
    AddHeroes();
    Records().Character("Peasant", false);
    Records().Camp();
    Records().Mission(Id("T1"), 6);
    Records().Mission(Id("A1"), 1);
    Campaign().Reset();
    // Played for a while.
    Campaign().SetARES(4);
    Campaign().AddValue(VLCampaign::kScore, 900);
    Campaign().AddValue(VLCampaignValue(20), 3);
    // The attack becomes the hunt and the tactical mission, type 6, is held back, which fills the
    // pending list.
    Campaign().DetermineNextMission();
    // Without this the later check for an empty pending list could pass without proving anything.
    ASSERT_FALSE(Campaign().GetPendingMissions().empty());
    Campaign().AddNewPeasantToGang(0);
    // One recruit stays in the gang and one goes to the reservists, so both lists have something
    // to lose.
    Campaign().MoveFromGangToReservists(Campaign().AddNewPeasantToGang(0));
    Campaign().ForceNextMission(&MissionOf(Id("A1")));
    Campaign().DetermineNextMission();

    Campaign().Reset();
    EXPECT_EQ(Campaign().GetARES(), -1);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kScore), 0);
    EXPECT_EQ(Campaign().GetValue(VLCampaignValue(20)), 0);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 100);
    EXPECT_EQ(Campaign().GetGang().size(), 1u);
    // The recruits are gone from the character list too and not just from the gang; the hero alone
    // is made again.
    EXPECT_EQ(Campaign().GetCharacters().size(), 1u);
    EXPECT_EQ(Campaign().GetMissionTeam(), Campaign().GetGang());
    EXPECT_TRUE(Campaign().GetReservists().empty());
    EXPECT_TRUE(Campaign().GetAccessibleMissions().empty());
    EXPECT_TRUE(Campaign().GetPendingMissions().empty());
    EXPECT_EQ(Campaign().GetLastMissions().GetSize(), 0);
    EXPECT_TRUE(Campaign().GetCollectedRelics().empty());
    EXPECT_EQ(Campaign().GetCurrentMission(), nullptr);
    EXPECT_EQ(Campaign().GetSelectedMission(), nullptr);
    EXPECT_EQ(Campaign().GetBlazonMission(), nullptr);
    // The camp, T1 and A1 are built again from the same records. Missions added to the old ones
    // instead would make six.
    EXPECT_EQ(Campaign().GetMissions().size(), 3u);
    EXPECT_EQ(Campaign().GetProductionSectors().size(), 13u);
    // The names given before are free again.
    EXPECT_TRUE(Campaign().RegisterPeasantName(Campaign().GetGang()[0]->mStatus.mstrName + L"!"));
}

TEST_F(CampaignStateTest, TablesWithoutAHeroStartWithoutAGang) {
    // The gang starts with "Orrin des villes", and that record is left out here, so there is
    // nobody to begin with.
    Records().Character("Orrin des champs", true);
    Records().Camp();
    zrtest::ReportLog reports;
    Campaign().Reset();
    // The lack of a hero is reported once and is not fatal: the reset goes on.
    EXPECT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_TRUE(Campaign().GetGang().empty());
    EXPECT_TRUE(Campaign().GetCharacters().empty());
    EXPECT_TRUE(Campaign().GetMissionTeam().empty());
    // The rest of the campaign is made all the same.
    EXPECT_EQ(Campaign().GetMissions().size(), 1u);
    EXPECT_EQ(Campaign().GetProductionSectors().size(), 13u);
}

TEST_F(CampaignStateTest, ThePhaseMovesOnlyForARealPhase) {
    Campaign().SetARES(3);
    // A new campaign begins at -1, but SetARES ignores that value, so the phase cannot be put back
    // to the start this way.
    Campaign().SetARES(-1);
    EXPECT_EQ(Campaign().GetARES(), 3);
    Campaign().SetARES(11);
    EXPECT_EQ(Campaign().GetARES(), 11);
    // Values outside the 27 are nobody's.
    Campaign().AddValue(VLCampaignValue(27), 5);
    // Adding to a value beyond the table is ignored, and reading one gives 0, so neither call
    // reaches past the 27 entries.
    EXPECT_EQ(Campaign().GetValue(VLCampaignValue(27)), 0);
}

TEST_F(CampaignStateTest, TheProgressionCountsWonMissionsButAmbushesAndTacticalOnes) {
    // Counted missions are those of other types than 3 and 6. A row says how many exist, how many
    // of each kind are won, and which id, if not 0, the first counted mission gets.
    struct Row {
        const char* mpCase;
        uint32_t mulCounted, mulWon, mulOthersWon;
        uint32_t mulSpecial;
        uint32_t mulProgression;
    };
    const Row kRows[] = {
        {"5 of 20", 20, 5, 3, 0, 25},
        {"none won", 20, 0, 4, 0, 0},
        {"1 of 3", 3, 1, 0, 0, 33},
        {"the final mission won", 20, 1, 0, VLCampaign::kFinalMissionId, 100},
        {"the last but one won", 20, 1, 0, VLCampaign::kLastButOneMissionId, 95},
        {"nothing counted", 0, 0, 2, 0, 0},
    };
    // The progression is a whole percentage rounded down: 5 of 20 gives 25 and 1 of 3 gives 33.
    // With nothing counted it is 0, so there is no division by zero.
    for (const Row& row : kRows) {
        // The assignment below destroys the old campaign, so the records built on it are released
        // first and made again on the new one.
        mpRecords.reset();
        mpCampaign = std::make_unique<VLCampaign>(VLCampaign::EmptyTables{});
        mpRecords = std::make_unique<CampaignRecords>(Campaign());
        for (uint32_t i = 0; i < row.mulCounted; ++i) {
            // The special id goes to the first counted mission because the loop below marks
            // missions as won from the front, so with one win it is the special one.
            Records().Mission(i == 0 && row.mulSpecial != 0 ? row.mulSpecial : 0x100 + i, i % 2 == 0 ? 0 : 1);
        }
        // Four missions of types 3 and 6 exist in each row. Their ids start at 0x200, clear of the
        // counted ones, which end at 0x113 at most.
        for (uint32_t i = 0; i < 4; ++i) Records().Mission(0x200 + i, i % 2 == 0 ? 3 : 6);
        Campaign().Reset();
        uint32_t won = 0;
        uint32_t othersWon = 0;
        for (const VLMission& mission : Campaign().GetMissions()) {
            const bool counted = mission.GetType() != 3 && mission.GetType() != 6;
            // The reference picks the tally for the mission's kind, so one loop gives each kind
            // its own number of wins.
            uint32_t& tally = counted ? won : othersWon;
            if (tally < (counted ? row.mulWon : row.mulOthersWon)) {
                // The state is written directly, past SetMissionDone, so that no phase change
                // comes along with the win.
                const_cast<VLMission&>(mission).mulState = VLMission::Won;
                ++tally;
            }
        }
        // One win in 20 would be 5 percent, yet the final mission gives 100 and the last but one
        // 95: those two override the count.
        EXPECT_EQ(Campaign().GetProgression(), row.mulProgression) << row.mpCase;
        // The number of missions done leaves no type out: the first row has 5 and 3 wins, so 8 are
        // done while the progression is 25.
        EXPECT_EQ(Campaign().GetNumberOfMissionsDone(), row.mulWon + row.mulOthersWon) << row.mpCase;
    }
}

TEST_F(CampaignStateTest, TheWorldAsksAboutMissionsCharactersAndBlazons) {
    AddHeroes();
    Records().Camp();
    Records().Mission(Id("T1"), 2, "Thornbury").mstrMissionName = "ThornburyNight";
    Campaign().Reset();
    VLMission& mission = MissionOf(Id("T1"));
    // The first two campaign values are the least and the greatest number of new peasants. They
    // are changed after the reset and are still read from the profile when asked.
    mission.mpProfile->mauwCampaignValues[0] = 2;
    mission.mpProfile->mauwCampaignValues[1] = 5;
    EXPECT_EQ(Campaign().GetMissionIdentifier(&mission), "T1");
    EXPECT_EQ(Campaign().GetMissionProfileId(&mission), Id("T1"));
    EXPECT_EQ(Campaign().GetProtoLevelName(&mission), "Thornbury");
    EXPECT_EQ(Campaign().GetMissionFileName(&mission), "ThornburyNight");
    // A null mission has no identifier and the id 0, so callers may ask before a mission is
    // current.
    EXPECT_EQ(Campaign().GetMissionIdentifier(nullptr), "");
    EXPECT_EQ(Campaign().GetMissionProfileId(nullptr), 0u);
    // Without a current mission: type and location none, no recruits, not the first mission.
    EXPECT_EQ(Campaign().GetCurrentMissionType(), 7u);
    EXPECT_EQ(Campaign().GetCurrentMissionLocation(), 10u);
    EXPECT_FALSE(Campaign().IsCurrentMissionFirst());
    Campaign().ForceNextMission(&mission);
    Campaign().DetermineNextMission();
    EXPECT_EQ(Campaign().GetCurrentMission(), &mission);
    EXPECT_EQ(Campaign().GetCurrentMissionNewPeasantsMin(), 2u);
    EXPECT_EQ(Campaign().GetCurrentMissionNewPeasantsMax(), 5u);
    EXPECT_FALSE(Campaign().IsCurrentMissionFirst());
    EXPECT_FALSE(Campaign().IsCurrentMissionCamp());

    const VLPCDescription* hero = Campaign().GetGang()[0];
    EXPECT_EQ(Campaign().GetProfile(hero), hero->mpProfile);
    EXPECT_EQ(Campaign().GetProfileKey(hero->mpProfile), "Orrin des villes");
    EXPECT_EQ(Campaign().GetProfileKey(nullptr), "");
    EXPECT_EQ(Campaign().GetCharacter(hero->mpProfile), hero);
    // The profile exists in the tables, but no character has been made from it, so the answer is
    // null and not a new description.
    EXPECT_EQ(Campaign().GetCharacter(Campaign().mProfiles.marrayCharacters[0]), nullptr);

    // The blazon books are kept unless the command line forces a mission.
    zrtest::GlobalOptionsDouble options;
    zrtest::Installed<VLGlobalOptionsInterface> installed{&options};
    EXPECT_TRUE(Campaign().IsBlazonBookkeepingOn());
    // The option is looked up at each call: the same campaign changes its answer as soon as a
    // forced mission is set.
    options.mstrForcedMission = "Thornbury";
    EXPECT_FALSE(Campaign().IsBlazonBookkeepingOn());
    Campaign().SetReservistReturned(true);
    EXPECT_TRUE(Campaign().IsReservistReturned());
}

TEST_F(CampaignStateTest, ADescriptionIsSavedAsItsPlaceInTheCharacterList) {
    AddHeroes();
    Records().Character("Peasant", false);
    Campaign().Reset();
    VLPCDescription* recruit = Campaign().AddNewPeasantToGang(0);
    // Leaving the gang does not remove the recruit from the character list, so the hero keeps
    // place 0 and the recruit place 1.
    Campaign().RemoveFromGang(recruit);
    std::vector<VLPCDescription*> saved = {recruit, nullptr, Campaign().GetGang()[0]};
    {
        // The block closes the file, so that all of it is written before the bytes are read back.
        KXFile file("pointers.sav", KXFile::ModeWrite);
        for (VLPCDescription*& description : saved) ASSERT_TRUE(Campaign().SerializePCDescriptionPointer(file, description));
    }
    // Each pointer takes four bytes, lowest first: place 1 for the recruit, -1 for null and place
    // 0 for the hero.
    EXPECT_EQ(zrtest::ReadFileBytes("pointers.sav"),
              (std::vector<char>{1, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0}));
    KXFile file("pointers.sav", KXFile::ModeRead);
    for (VLPCDescription* expected : saved) {
        // Starting from a pointer that is not null shows that reading -1 really writes null.
        VLPCDescription* read = recruit;
        ASSERT_TRUE(Campaign().SerializePCDescriptionPointer(file, read));
        EXPECT_EQ(read, expected);
    }
    // A place beyond the list fails with a report, the pointer kept.
    {
        KXFile out("pointers.sav", KXFile::ModeWrite);
        // The list holds two characters, so 2 is the first place that does not exist.
        int32_t beyond = 2;
        out.Serialize(&beyond, 4);
    }
    zrtest::ReportLog reports;
    KXFile in("pointers.sav", KXFile::ModeRead);
    VLPCDescription* kept = recruit;
    EXPECT_FALSE(Campaign().SerializePCDescriptionPointer(in, kept));
    EXPECT_EQ(kept, recruit);
    EXPECT_EQ(reports.mvecReports.size(), 1u);
}

// The money with a world.
class CampaignValuesTest : public CampaignWorldTest {
protected:
    void SetUp() override {
        CampaignWorldTest::SetUp();
        // The hero's town guise carries purses in his third slot.
        Records().Character("Orrin des champs", true, {1, 2, 4}, {6, 0, 3});
        // Both guises get the same three actions, so action 4 sits at index 2, which the purse
        // test checks.
        Records().Character("Orrin des villes", true, {1, 2, 4}, {6, 0, 3});
        // The gang is made from the records by the reset, so it comes after both characters.
        Campaign().Reset();
    }
    // The sound double logs its calls as text, and the ones that begin with PlayJingle are picked
    // out. The log is not cleared, so the numbers in a test add up.
    std::vector<std::string> Jingles() const {
        std::vector<std::string> jingles;
        for (const std::string& call : mSound.mCalls) {
            if (call.rfind("PlayJingle", 0) == 0) jingles.push_back(call);
        }
        return jingles;
    }
    // One slot is enough because the gang is just the hero, and the front of the populated actors
    // is his.
    VLElementActorPC* PlaceHero() {
        std::vector<VLbeamMe> slots(1);
        slots[0].mPosition = KXGeoPoint2D(300, 300);
        return Populate(slots).front();
    }
};

// The frame counter holds back the sound alone: at 0 the money and the statistics already change.
TEST_F(CampaignValuesTest, MoneyJinglesOnlyOnceTheWorldHasTicked) {
    Engine().mulFrameCounter = 0;
    Campaign().AddValue(VLCampaign::kMoney, 20);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 120);
    EXPECT_EQ(mStatistics.mlMoneyGained, 20);
    EXPECT_TRUE(Jingles().empty());
    Engine().mulFrameCounter = 1;
    Campaign().AddValue(VLCampaign::kMoney, 20);
    EXPECT_EQ(Jingles(), (std::vector<std::string>{"PlayJingle(3)"}));
    EXPECT_EQ(mStatistics.mlMoneyGained, 40);
    // A loss counts without a jingle; a subtraction neither counts nor jingles.
    Campaign().AddValue(VLCampaign::kMoney, -20);
    // The gained money is a net sum: 20 and 20 less 20 leaves 20, while the money itself goes from
    // 140 to 120.
    EXPECT_EQ(mStatistics.mlMoneyGained, 20);
    // The amount is positive, so this takes the money from 120 to 100. Unlike adding -20, it
    // leaves the statistics alone.
    Campaign().SubstractValue(VLCampaign::kMoney, 20);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 100);
    EXPECT_EQ(mStatistics.mlMoneyGained, 20);
    // Setting the same money plays nothing, one more jingles; the statistics are not told.
    Campaign().SetValue(VLCampaign::kMoney, 100);
    EXPECT_EQ(Jingles().size(), 1u);
    // SetValue compares with the old money, so a rise from 100 to 101 is enough for a jingle.
    Campaign().SetValue(VLCampaign::kMoney, 101);
    EXPECT_EQ(Jingles().size(), 2u);
    EXPECT_EQ(mStatistics.mlMoneyGained, 20);
    // The score is counted, never jingled; other values touch nothing.
    Campaign().AddValue(VLCampaign::kScore, 1000);
    Campaign().AddValue(VLCampaign::kAmulets, 2);
    EXPECT_EQ(mStatistics.mlScoreGained, 1000);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kScore), 1000);
    EXPECT_EQ(Jingles().size(), 2u);
    // The three calls are the three uses of AddValue on the money, the loss among them.
    EXPECT_EQ(mStatistics.Count("AddMoneyGained"), 3u);
}

TEST_F(CampaignValuesTest, ThePurseNeedsFiftyMoneyAndPurses) {
    VLElementActorPC* hero = PlaceHero();
    const uint32_t purse = hero->GetActionIndex(VLaction(4));
    ASSERT_EQ(purse, 2u);
    // The rows test the limit from both sides, 49 and 50, and show that plenty of money does not
    // help without a purse.
    const struct {
        int32_t mlMoney;
        uint16_t muwPurses;
        bool mbEnabled;
    } kRows[] = {{49, 3, false}, {50, 3, true}, {500, 0, false}, {50, 1, true}};
    for (const auto& row : kRows) {
        // The purses are set before the money, so that both conditions hold by the time the slot
        // is asked about.
        hero->GetDescription()->mStatus.SetAmmoAmount(VLaction(4), row.muwPurses);
        Campaign().SetValue(VLCampaign::kMoney, row.mlMoney);
        EXPECT_EQ(hero->IsActionSlotDisabled(2), !row.mbEnabled) << row.mlMoney << " " << row.muwPurses;
    }
    // Subtracting below 50 disables it again.
    Campaign().SubstractValue(VLCampaign::kMoney, 1);
    EXPECT_TRUE(hero->IsActionSlotDisabled(2));
}

TEST_F(CampaignValuesTest, RelicsAreKeptInPickUpOrderWithTwinsUntilTheNextCampaign) {
    // The element is gone at the end of each pass, so the collection has to hold types and not
    // pointers. The repeated 27 shows that duplicates are kept.
    for (uint32_t type : {27u, 30u, 27u}) {
        VLElementBonus relic{VLobjectType(type), false, 1};
        Campaign().AddRelicToCollection(&relic);
    }
    EXPECT_EQ(Campaign().GetCollectedRelics(), (std::vector<VLobjectType>{VLobjectType(27), VLobjectType(30), VLobjectType(27)}));
    Campaign().Reset();
    EXPECT_TRUE(Campaign().GetCollectedRelics().empty());
}

}  // namespace
}  // namespace campaigntest
