// How a character comes onto the map: a character to rescue read from its mission record (as the
// level generator writes it), and a member of the team placed at a beam-me slot; their first
// postures and their placing faults.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/humans/PCFixture.h"
#include "tests/support/FatalReport.h"
#include "tools/DataWriter.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelmap/ObjectRecordWriter.h"
#include "zozorev/core/KXFile.h"

namespace pctest {
namespace {

// Fixture for both ways onto the map. SetUp gives the grid two layers, a default motion area and
// two sight obstacles, a floor and a wall, which records and beam-me slots name by index. Rescue
// takes a record through a file and back into a character in the engine; the beam-me test calls
// InitializeFromTemplate on a constructed character instead. Either way the tests then read the
// sprite to see where and how the character stands.
class PCPlacingTest : public PCTest {
protected:
    void SetUp() override {
        PCTest::SetUp();
        Grid().SetLayerCount(2);
        Grid().CreateDefaultMotionArea();
        mFloor.mboxScreen = KXGeoBoundingBox2D(200, 200, 300, 300);
        // The order of insertion sets the indexes the tests rely on: the floor becomes obstacle 0
        // and the wall obstacle 1.
        Grid().GetSightObstacles().InsertLast(&mFloor);
        Grid().GetSightObstacles().InsertLast(&mWall);
    }
    void TearDown() override {
        // The list points at members of this fixture, so it is emptied before the base teardown
        // runs and before those members go.
        Grid().GetSightObstacles().Destroy();
        PCTest::TearDown();
    }
    VLFastFindGrid& Grid() { return Engine().mFastFindGrid; }

    // The record written by the level generator's writer, read by the game.
    VLElementActorPC* Rescue(const levelrecords::RescueRecord& record) {
        {
            // The inner scope closes the written file before the same name is opened for reading.
            KXFile file("rescue.bin", KXFile::ModeWrite);
            DataWriter out(file);
            EXPECT_TRUE(levelrecords::PutRescueRecord(out, record));
            EXPECT_TRUE(out.Finish());
        }
        KXFile file("rescue.bin", KXFile::ModeRead);
        VLElementActorPC* pc = VLElementActorPC::CreatePCFromMissionStream(file);
        // The game must read exactly the bytes the writer put out; a field that only one side
        // knows shows up here.
        EXPECT_EQ(file.Tell(), file.GetSize());
        Engine().AddElement(pc, true, true);
        // A new gang member's description is the campaign's, which here only records it.
        if (mCampaign.Count("AddToCharacters") > mNewMembers.size()) {
            mNewMembers.emplace_back(pc->GetDescription());
        }
        return pc;
    }

    VLSightObstacle mFloor{VLsightObstacleTypeFloor};
    VLSightObstacle mWall{VLsightObstacleTypeStopsSight};
    // Owns the descriptions of new members, which are freed with the fixture, after TearDown.
    std::vector<std::unique_ptr<VLPCDescription>> mNewMembers;
};

TEST_F(PCPlacingTest, ARescueRecordPlacesTheCharacterOnItsFloor) {
    levelrecords::RescueRecord record;
    record.x = 250;
    record.y = 260;
    // Only the low four bits end up as the direction: 0x35 gives 5, the 3 is dropped.
    record.facing = 0x35;
    record.animation = 134;
    record.obstacle = 0;
    // Layer 1 exists only because SetUp asked for two layers.
    record.layer = 1;
    record.material = 4;
    record.profile = Peasant;
    VLElementActorPC* pc = Rescue(record);
    const VLSpriteInterface& sprite = *pc->mpSprite;
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(250, 260));
    EXPECT_EQ(sprite.musDirection, 5);
    EXPECT_EQ(sprite.musTargetDirection, 5);
    EXPECT_EQ(sprite.musLayer, 1);
    EXPECT_EQ(sprite.mpObstacle, &mFloor);
    // The record names no sector, so the character falls to the default motion area made in SetUp.
    EXPECT_EQ(sprite.mpSector, static_cast<VLSector*>(Grid().GetDefaultMotionArea()));
    EXPECT_EQ(sprite.mulMaterial, 4u);
    // Animation 134: posture 21, action state 0 and the PC-action marker of kind 15.
    EXPECT_EQ(sprite.mulPosture, 21u);
    EXPECT_EQ(pc->mulActionState, 0u);
    EXPECT_TRUE(Called(mTitbits, "AddTitbit((0, 0, 0), 0, 15, ptr, 0, null, false, 4294967295)"));
    // A new gang member made with its first ammunition, in the level.
    EXPECT_EQ(pc->GetCharacterProfile(), ProfileAt(Peasant));
    EXPECT_TRUE(pc->GetDescription()->mbInLevel);
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(5)), 8);
    EXPECT_TRUE(Called(mCampaign, "AddToCharacters(ptr)"));
}

TEST_F(PCPlacingTest, ARescuedVIPKeepsHisDescriptionAtFullLife) {
    VLPCDescription* lady = AddDescription(Lady);
    // A value below full, so that the 100 expected later can only come from the placing.
    lady->mStatus.mwLifePoints = 30;
    // The campaign now has a description to hand out for the profile, so the character must take
    // this very object and no new member is reported.
    mCampaign.mpCharacter = lady;
    levelrecords::RescueRecord record;
    // The point is off the floor's box, which is accepted because this record names no obstacle.
    record.x = 40;
    record.y = 50;
    record.profile = Lady;
    VLElementActorPC* pc = Rescue(record);
    EXPECT_EQ(pc->GetDescription(), lady);
    EXPECT_EQ(lady->mStatus.mwLifePoints, 100);
    EXPECT_FALSE(Called(mCampaign, "AddToCharacters(ptr)"));
    // Animation 3: upright, hands free.
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    EXPECT_EQ(pc->mulActionState, 0u);
}

TEST_F(PCPlacingTest, TheFirstAnimationGivesThePostureAndActionState) {
    // Of these rows only animation 0 leads to action state 1. Animations 77 and 270 give posture 1
    // with state 0, the same pair as animation 3 in the test above.
    const struct {
        uint32_t mulAnimation, mulPosture, mulActionState;
    } kRows[] = {{0, 1, 1}, {14, 10, 0}, {45, 13, 0}, {47, 12, 0}, {48, 3, 0}, {136, 22, 0},
                 {159, 8, 0}, {162, 6, 0}, {219, 18, 0}, {270, 1, 0}, {77, 1, 0}};
    for (const auto& row : kRows) {
        // A new character for each row, so that no posture left by the row before can pass for a
        // result.
        VLElementActorPC* pc = MakePC(Archer);
        pc->InitializeAction(VLanimation(row.mulAnimation));
        EXPECT_EQ(pc->mpSprite->mulPosture, row.mulPosture) << row.mulAnimation;
        EXPECT_EQ(pc->mulActionState, row.mulActionState) << row.mulAnimation;
    }
}

// One record is used throughout: each step mends the fault just reported and brings in the next,
// so that each report has a single cause.
TEST_F(PCPlacingTest, BadRescueRecordsAreFatal) {
    levelrecords::RescueRecord record;
    record.x = 100;
    record.y = 120;
    record.profile = 9;
    EXPECT_FATAL_REPORT(Rescue(record),
                        "The PC to rescue's character profile 9 is not in the design table (5 records)");
    record.profile = Archer;
    // Obstacle 1 is the wall, which exists but is not of the floor type a character can stand on.
    record.obstacle = 1;
    EXPECT_FATAL_REPORT(Rescue(record), "Warning ! PC (100,120) not lying on projection area !");
    // The floor has the right type, but its screen box does not take in (100, 120).
    record.obstacle = 0;
    EXPECT_FATAL_REPORT(Rescue(record), "Warning ! PC (100,120) map position not lying in projection area screen box !");
    record.obstacle = 7;
    EXPECT_FATAL_REPORT(Rescue(record), "The sight obstacle 7 is not in the level (2 entries)");
    // Without an obstacle the projection checks no longer apply and the reading gets as far as the
    // sector.
    record.obstacle = levelrecords::kNoObstacle;
    record.sector = 50;
    EXPECT_FATAL_REPORT(Rescue(record), "The sector 50 is not in the level (" +
                                            std::to_string(Grid().GetSectorTable().GetSize()) + " entries)");
}

TEST_F(PCPlacingTest, TheMissionsRescueChunkBringsInDisabledCharacters) {
    levelrecords::RescueRecord monk;
    monk.x = 250;
    monk.y = 250;
    monk.obstacle = 0;
    monk.profile = Peasant;
    levelrecords::RescueRecord lady;
    lady.x = 60;
    lady.y = 70;
    lady.profile = Lady;
    {
        KXFile file("toto.bin", KXFile::ModeWrite);
        ChunkWriter out(file);
        // The chunk holds a 16-bit count and then that many records back to back, so the 2 must
        // match the records put after it.
        ASSERT_TRUE(out.Begin("TOTO", 2) && out.Put(uint16_t(2)) && levelrecords::PutRescueRecord(out, monk) &&
                    levelrecords::PutRescueRecord(out, lady) && out.End() && out.Finish());
    }
    // Counted relative to what the engine already holds, so the test does not depend on the
    // fixture's own characters.
    const int32_t before = Engine().marrayPCs.GetSize();
    KXFile file("toto.bin", KXFile::ModeRead);
    Engine().InitializePCToRescueFromMissionStream(file);
    ASSERT_EQ(Engine().marrayPCs.GetSize(), before + 2);
    for (int32_t i = before; i < before + 2; ++i) {
        VLPCInterface* pc = Engine().marrayPCs[i];
        // These characters do not come through Rescue, so their descriptions are taken over here.
        // That includes the lady's: unlike in the VIP test, no description was set in the campaign
        // for her.
        mNewMembers.emplace_back(pc->GetDescription());
        EXPECT_FALSE(pc->IsEnabled());
    }
    EXPECT_EQ(Engine().marrayPCs[before]->GetCharacterProfile(), ProfileAt(Peasant));
    // The characters join the array in the order of their records: the monk at before, the lady
    // after him.
    EXPECT_EQ(Engine().marrayPCs[before + 1]->GetElement()->mpSprite->mpointMap, KXGeoPoint2D(60, 70));
    size_t disabled = 0;
    // Being disabled must also be announced, by one PC message of subtype 12 for each of the two
    // characters.
    for (const zrtest::RecordedMessage& message : mBus.mvecMessages) {
        disabled += message.Is(VLtypeMessagePC, 12) ? 1 : 0;
    }
    EXPECT_EQ(disabled, 2u);
}

TEST_F(PCPlacingTest, ABeamMeSlotPlacesTheTeamMember) {
    VLElementActorPC* pc = Construct(Archer);
    actortest::ScriptActorAnimations(*pc);
    VLbeamMe slot;
    slot.mPosition = KXGeoPoint2D(220, 240);
    slot.muwLayer = 1;
    slot.muwProjectionArea = 0;
    slot.mMaterial = 3;
    // As with the rescue record, the low four bits count: 0x1B gives 11.
    slot.muwFacing = 0x1B;
    slot.muwSlot = 4;
    slot.mulInitialAnimation = VLanimation(14);
    pc->InitializeFromTemplate(slot);
    EXPECT_EQ(pc->GetBeamMeIndex(), 4);
    EXPECT_NE(pc->GetPortrait(), nullptr);
    EXPECT_EQ(pc->mpSprite->mpointMap, KXGeoPoint2D(220, 240));
    EXPECT_EQ(pc->mpSprite->musDirection, 11);
    EXPECT_EQ(pc->mpSprite->mulMaterial, 3u);
    EXPECT_EQ(pc->mpSprite->mpObstacle, &mFloor);
    EXPECT_EQ(pc->mpSprite->mulPosture, 10u);

    // The failing placings get a character of their own, so the one checked above stays as it was
    // placed.
    VLElementActorPC* outside = Construct(Archer);
    slot.mPosition = KXGeoPoint2D(20, 40);
    EXPECT_FATAL_REPORT(outside->InitializeFromTemplate(slot),
                        "DA FÄLLT MIR NICHTS MEHR EIN ! Beam-me (20,40) map position not lying in projection area "
                        "screen box !");
    // The point is unchanged and still off the floor, but with the wall named the report is about
    // the kind of obstacle and no longer about the screen box.
    slot.muwProjectionArea = 1;
    EXPECT_FATAL_REPORT(outside->InitializeFromTemplate(slot),
                        "DA FÄLLT MIR NICHTS MEHR EIN ! Beam-me (20,40) not lying on projection area !");
}

}  // namespace
}  // namespace pctest
