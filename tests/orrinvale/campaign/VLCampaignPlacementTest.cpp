// The characters of a level: the mission team placed in the beam-me slots that the level
// generator writes and the mission loader reads, as real playable characters: named slots, the
// skills a slot requires, the strict and relaxed walks, the last resort, five at most outside the
// camp, and the return to the camp's places with the shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "orrinvale/engine/VLbeamMe.h"
#include "tests/orrinvale/campaign/CampaignWorldFixture.h"
#include "tests/support/ReportLog.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/levelmap/MissionFrameWriter.h"
#include "zozorev/core/KXFile.h"

namespace campaigntest {
namespace {

// A one-floor level; the slots stand in the default motion area.
const char* const kLevel = R"(
layers 1
size 8 6
area yard 0 40,40 900,40 900,900 40,900
)";

// Actions of the records.
constexpr uint32_t kBow = 1;
constexpr uint32_t kHit = 2;
constexpr uint32_t kClimb = 21;

class PlacementTest : public CampaignWorldTest {
protected:
    void SetUp() override {
        CampaignWorldTest::SetUp();
        Records().Camp();
        Records().Mission(Id("M1"), 0, "Meadow");
        Records().Character("Orrin des champs", true, {kBow, kHit}, {6, 0}, {kClimb});
        Records().Character("Orrin des villes", true, {kBow, kHit}, {6, 0}, {kClimb});
        Campaign().Reset();
    }
    void TearDown() override {
        Toolbox::ResetChunks();
        CampaignWorldTest::TearDown();
    }

    // The slots of beam-me lines of the level generator's mission source, written into a "SCOT"
    // chunk by its writer and read back by the mission loader.
    std::vector<VLbeamMe> Slots(const std::string& lines) {
        std::string error;
        levelgen::Level level;
        EXPECT_TRUE(levelgen::ReadLevelSource(kLevel, level, error)) << error;
        levelgen::Mission mission;
        EXPECT_TRUE(levelgen::ReadMissionSource(lines, level, mission, error)) << error;
        {
            KXFile file("slots.bin", KXFile::ModeWrite);
            ChunkWriter out(file);
            EXPECT_TRUE(levelrecords::PutBeamMeChunk(out, mission.records.beamMes));
            EXPECT_TRUE(out.Finish());
        }
        KXFile file("slots.bin", KXFile::ModeRead);
        std::vector<VLbeamMe> slots;
        Engine().InitializeBeamMeFromMissionStream(file, slots);
        return slots;
    }
    // Free slots at x = 100, 200, ... with the flags given (one entry per slot; "" for none).
    std::vector<VLbeamMe> FreeSlots(const std::vector<std::string>& flags) {
        std::string lines;
        for (size_t i = 0; i < flags.size(); ++i) {
            lines += "beamme s" + std::to_string(i) + " outside " + std::to_string(100 * (i + 1)) + ",300";
            lines += flags[i].empty() ? "\n" : " flags " + flags[i] + "\n";
        }
        return Slots(lines);
    }

    // A gang member of a new record, in the mission team.
    VLPCDescription* Member(const std::string& name, std::initializer_list<uint32_t> actions,
                            std::initializer_list<uint32_t> contextual = {}, bool vip = false) {
        auto* member = new VLPCDescription(&Records().Character(name, vip, actions, {}, contextual), false);
        Campaign().AddToGang(member);
        Campaign().AddToMissionTeam(member);
        return member;
    }
    // The current mission: the camp, or the mission away.
    void PlayAt(bool camp) {
        Campaign().ForceNextMission(camp ? &MissionOf(Id("E0")) : &MissionOf(Id("M1")));
        Campaign().DetermineNextMission();
        Campaign().ResetMissionTeam();
    }
    static KXGeoPoint2D At(const VLElementActorPC* pc) { return pc->mpSprite->mpointMap; }
    static std::string Name(const VLElementActorPC* pc) { return pc->GetCharacterProfile()->mstrName; }
};

TEST_F(PlacementTest, TheGeneratedSlotsCarryTheirSkillsAndCompanions) {
    const std::vector<VLbeamMe> slots = Slots(
        "beamme a outside 100,300 flags 1 4\n"
        "beamme b outside 200,300 character 3\n"
        "beamme c outside 300,300\n");
    ASSERT_EQ(slots.size(), 3u);
    // Flag 1 is climbing (bit 31), flag 4 the bow (bit 28).
    EXPECT_EQ(slots[0].mulFlags, (1u << 31) | (1u << 28));
    EXPECT_EQ(slots[1].mulRequiredCharacter, 3u);
    EXPECT_EQ(slots[2].muwSlot, 2u);

    PlayAt(false);
    Campaign().ResetMissionTeam();
    Member("Bowman", {kBow});
    Member("Climber", {kBow}, {kClimb});
    Member("Anybody", {});
    // A slot requiring bow and climbing refuses the bowman; a slot without requirements takes all.
    EXPECT_FALSE(Campaign().IsCharacterValidForThisSlot(slots[0], 0));
    EXPECT_TRUE(Campaign().IsCharacterValidForThisSlot(slots[0], 1));
    for (uint16_t member = 0; member < 3; ++member) {
        EXPECT_TRUE(Campaign().IsCharacterValidForThisSlot(slots[2], member)) << member;
    }
}

TEST_F(PlacementTest, TheSkillsComeFromTheRightKindOfAction) {
    struct Row {
        const char* mpName;
        std::initializer_list<uint32_t> mSlots;
        std::initializer_list<uint32_t> mContextual;
        uint32_t mulSkills;
    };
    const Row kRows[] = {
        {"climb in a slot gives nothing", {21}, {}, 0},
        {"climb and jump contextual", {}, {21, 22}, (1u << 31) | (1u << 30)},
        {"lockpick anywhere", {28}, {}, 1u << 29},
        {"lockpick contextual", {}, {28}, 1u << 29},
        {"a contextual bow gives nothing", {}, {1}, 0},
        {"both carries", {}, {26}, 1u << 27},
        {"tie and search", {}, {27, 23}, (1u << 26) | (1u << 22)},
        {"hit hard fights", {3}, {}, 1u << 25},
        {"lever", {}, {9}, 1u << 24},
        {"guzzling eats", {14}, {}, 1u << 23},
    };
    for (const Row& row : kRows) {
        const VLCharacterProfile& profile = Records().Character(row.mpName, false, row.mSlots, {}, row.mContextual);
        EXPECT_EQ(VLCampaign::GetSkills(profile), row.mulSkills) << row.mpName;
    }
}

TEST_F(PlacementTest, NamedSlotsTakeTheirCompanionsAndWarnWhenHeIsAway) {
    PlayAt(false);
    Member("Lady Elowenne", {16}, {}, true);
    Member("Peasant", {});
    std::vector<VLbeamMe> slots = Slots(
        "beamme free outside 100,300\n"
        "beamme lady outside 200,300 character 2\n"
        "beamme friar outside 300,300 character 1\n"
        "beamme lady-again outside 400,300 character 2\n");
    zrtest::ReportLog reports;
    const std::vector<VLElementActorPC*> made = Populate(slots);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Name(made[0]), "Lady Elowenne");
    EXPECT_EQ(At(made[0]), KXGeoPoint2D(200, 300));
    EXPECT_EQ(made[0]->GetBeamMeIndex(), 1u);
    // The friar is not in the team, and the lady stands in one place only: two warnings; the first
    // free slot takes the peasant.
    const std::vector<std::string> messages = reports.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "WARNUNG ! Beam-me with required PC could not be filled (required PC is not in mission team) "
                         "Check required PCs in mission profile."),
              2);
    EXPECT_EQ(Name(made[1]), "Peasant");
    EXPECT_EQ(At(made[1]), KXGeoPoint2D(100, 300));
    // Away from the camp nobody keeps a camp slot, and the team stays.
    EXPECT_EQ(made[1]->GetDescription()->mStatus.mwLastCampSlot, -1);
    EXPECT_EQ(Campaign().GetMissionTeam().size(), 2u);
    EXPECT_TRUE(made[0]->GetDescription()->mbInLevel);
}

TEST_F(PlacementTest, TheStrictWalkGivesTheArcherTheBowSlot) {
    PlayAt(false);
    Member("Swordsman", {kHit});
    Member("Archer", {kBow});
    std::vector<VLbeamMe> slots = FreeSlots({"4", ""});
    const std::vector<VLElementActorPC*> made = Populate(slots);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Name(made[0]), "Archer");
    EXPECT_EQ(At(made[0]), KXGeoPoint2D(100, 300));
    EXPECT_EQ(Name(made[1]), "Swordsman");
    EXPECT_EQ(At(made[1]), KXGeoPoint2D(200, 300));
    // Each placement moved the loading screen by 10 / team size.
    EXPECT_FLOAT_EQ(gLoadingScreen.mfProgress, 10.0f);
}

TEST_F(PlacementTest, TheRelaxedWalkPlacesInTeamOrderWhenEveryoneFits) {
    PlayAt(false);
    Member("First", {kBow});
    Member("Second", {kBow});
    std::vector<VLbeamMe> slots = FreeSlots({"4", "4"});
    const std::vector<VLElementActorPC*> made = Populate(slots);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Name(made[0]), "First");
    EXPECT_EQ(At(made[0]), KXGeoPoint2D(100, 300));
    EXPECT_EQ(Name(made[1]), "Second");
    EXPECT_EQ(At(made[1]), KXGeoPoint2D(200, 300));
}

TEST_F(PlacementTest, TheLastResortPlacesWhoFitsNowhere) {
    PlayAt(false);
    Member("Archer", {kBow});
    Member("Farmer", {});
    // The second slot wants a climber: nobody fits it, the farmer takes it all the same.
    std::vector<VLbeamMe> slots = FreeSlots({"4", "1"});
    const std::vector<VLElementActorPC*> made = Populate(slots);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Name(made[0]), "Archer");
    EXPECT_EQ(Name(made[1]), "Farmer");
    EXPECT_EQ(At(made[1]), KXGeoPoint2D(200, 300));
}

TEST_F(PlacementTest, AwayFromTheCampFiveComeOfEightForTenSlots) {
    PlayAt(false);
    for (int i = 0; i < 8; ++i) Member("Peasant " + std::to_string(i), {});
    std::vector<VLbeamMe> slots = FreeSlots(std::vector<std::string>(10));
    const std::vector<VLElementActorPC*> made = Populate(slots);
    ASSERT_EQ(made.size(), 5u);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(Name(made[i]), "Peasant " + std::to_string(i));
    }
    // The others stay at the camp.
    EXPECT_TRUE(Campaign().IsInElmswold(Campaign().GetMissionTeam()[5]->mpProfile));
    EXPECT_FALSE(Campaign().IsInElmswold(Campaign().GetMissionTeam()[0]->mpProfile));
    EXPECT_FLOAT_EQ(gLoadingScreen.mfProgress, 5 * 10.0f / 8);
}

TEST_F(PlacementTest, AtTheCampCharactersReturnToTheirPlacesAndTheTeamEmpties) {
    PlayAt(true);
    VLPCDescription* settled = Member("Settled", {});
    VLPCDescription* back = Member("Back from the war", {});
    settled->mStatus.mwLastCampSlot = 3;
    // Every peasant at the camp takes a place, beyond the five of a mission away.
    for (int i = 0; i < 5; ++i) Member("Peasant " + std::to_string(i), {});
    std::vector<VLbeamMe> slots = FreeSlots(std::vector<std::string>(8));
    const std::vector<VLElementActorPC*> made = Populate(slots);
    ASSERT_EQ(made.size(), 7u);
    // Slot 3 stands at x = 400: its character is moved by at most 5 each way.
    EXPECT_EQ(made[0]->GetDescription(), settled);
    EXPECT_LE(std::fabs(At(made[0]).x - 400.0f), 5.0f);
    EXPECT_LE(std::fabs(At(made[0]).y - 300.0f), 5.0f);
    EXPECT_EQ(settled->mStatus.mwLastCampSlot, 3);
    // The others took shuffled free slots, which they keep as their camp places; nobody shares
    // slot 3.
    EXPECT_NE(back->mStatus.mwLastCampSlot, -1);
    for (size_t i = 1; i < made.size(); ++i) {
        EXPECT_NE(made[i]->GetDescription()->mStatus.mwLastCampSlot, 3) << i;
        EXPECT_EQ(made[i]->GetBeamMeIndex(), made[i]->GetDescription()->mStatus.mwLastCampSlot) << i;
    }
    EXPECT_TRUE(Campaign().GetMissionTeam().empty());
}

TEST_F(PlacementTest, TheCampShuffleIsDrawnFromTheSeed) {
    const auto placeAll = [this](uint32_t seed) {
        PlayAt(true);
        for (int i = 0; i < 4; ++i) Member("Peasant " + std::to_string(i), {});
        std::vector<VLbeamMe> slots = FreeSlots(std::vector<std::string>(6));
        KXRandom::Seed(seed);
        std::vector<int16_t> places;
        for (const VLElementActorPC* pc : Populate(slots)) places.push_back(pc->GetDescription()->mStatus.mwLastCampSlot);
        return places;
    };
    const std::vector<int16_t> first = placeAll(7);
    EXPECT_EQ(placeAll(7), first);
    // The shuffle put the team somewhere other than the first four slots in order.
    EXPECT_NE(first, (std::vector<int16_t>{0, 1, 2, 3}));
}

TEST_F(PlacementTest, ACompanionInHisNamedSlotAtTheCampIsNotMadeTwice) {
    PlayAt(true);
    VLPCDescription* lady = Member("Lady Elowenne", {16}, {}, true);
    lady->mStatus.mwLastCampSlot = 1;
    std::vector<VLbeamMe> slots = Slots(
        "beamme lady outside 100,300 character 2\n"
        "beamme free outside 200,300\n");
    const std::vector<VLElementActorPC*> made = Populate(slots);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(At(made[0]), KXGeoPoint2D(100, 300));
    EXPECT_EQ(lady->mStatus.mwLastCampSlot, 0);
}

TEST_F(PlacementTest, ACampSlotTheListLacksIsForgotten) {
    PlayAt(true);
    VLPCDescription* member = Member("Wanderer", {});
    member->mStatus.mwLastCampSlot = 9;
    std::vector<VLbeamMe> slots = FreeSlots({""});
    const std::vector<VLElementActorPC*> made = Populate(slots);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(At(made[0]), KXGeoPoint2D(100, 300));
    EXPECT_EQ(member->mStatus.mwLastCampSlot, 0);
}

TEST_F(PlacementTest, AReinforcementIsInTheLevelWithoutACampSlot) {
    PlayAt(true);
    VLPCDescription* member = Member("Runner", {});
    member->mStatus.mwLastCampSlot = 2;
    Campaign().MarkOnMapWithoutSlot(member);
    EXPECT_TRUE(member->mbInLevel);
    EXPECT_EQ(member->mStatus.mwLastCampSlot, -1);
    EXPECT_FALSE(Campaign().IsInElmswold(member->mpProfile));
}

}  // namespace
}  // namespace campaigntest
