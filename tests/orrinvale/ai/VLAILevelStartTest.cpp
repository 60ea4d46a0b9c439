// The AI's level start: InitAI over the level of the AI world (colours, switches, every NPC's
// start in the engine's order, ambush points, houses, seek points at a door), and the first
// states an NPC takes from the initial action of its record.
#include <gtest/gtest.h>

#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/support/ReportLog.h"

namespace {

using zrtest::TestNPC;

// Checks what the AI's start leaves behind in the AI object, the view colours, the level's points
// and houses, and the NPCs. Options, NPCs and occupants are put in place first, because Start is
// what reads them; some fields are given wrong values beforehand to show that the start overwrites
// them. The results are then read straight from the fields. The last test asks the NPCs for bored
// times without any start.
class VLAILevelStartTest : public zrtest::AIWorld {};

TEST_F(VLAILevelStartTest, InitAIStartsEveryNPCAndSetsTheLevelsAIData) {
    mOptions.mbGoldenEye = true;
    mOptions.mbAttributeDisplay = true;
    // These two start with values that must not survive: the flag has to be false again and the
    // depth 0 afterwards, whatever an earlier level left in them.
    AI().mbThereAreRoyalistSoldiers = true;
    AI().mubThinkMethodRecursionDepth = 3;
    TestNPC* first = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
    TestNPC* second = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(800.0f, 400.0f));
    Start();

    EXPECT_EQ(first->mulInitOneAI, 1u);
    EXPECT_EQ(second->mulInitOneAI, 1u);
    EXPECT_TRUE(AI().mbGoldenEyeMode);
    EXPECT_TRUE(VLAIInterface::mbAttributeDisplay);
    EXPECT_FALSE(AI().mbThereAreRoyalistSoldiers);
    EXPECT_EQ(AI().mubThinkMethodRecursionDepth, 0);
    // The view colours: yellow, red, and the gradient from green towards yellow.
    EXPECT_EQ(VLElementActorNPC::mubYellowAlertColorR, 0xFF);
    EXPECT_EQ(VLElementActorNPC::mubYellowAlertColorG, 0xC8);
    EXPECT_EQ(VLElementActorNPC::mubRedAlertColorG, 0x50);
    EXPECT_EQ(VLElementActorNPC::marrayGreenAlertColorR[0], 0x96);
    EXPECT_EQ(VLElementActorNPC::marrayGreenAlertColorG[0], 0xFF);
    EXPECT_EQ(VLElementActorNPC::marrayGreenAlertColorB[0], 0x64);
    // Entry 31 stops at 31/36 of the way: 150 + (255 - 150) * 31 / 36 = 240.4 and 100 * 5 / 36 =
    // 13.9, truncated.
    EXPECT_EQ(VLElementActorNPC::marrayGreenAlertColorR[31], 240);
    EXPECT_EQ(VLElementActorNPC::marrayGreenAlertColorB[31], 13);

    // The ambush points are numbered in table order.
    ASSERT_EQ(AI().marrayAmbushPoints.GetSize(), 2);
    EXPECT_EQ(AI().marrayAmbushPoints[0]->muwIndex, 0);
    EXPECT_EQ(AI().marrayAmbushPoints[1]->muwIndex, 1);
    EXPECT_EQ(AI().marrayAmbushPoints[1]->mEyePoint.z, 32.0f) << "32 over the point of the spot";
}

TEST_F(VLAILevelStartTest, ASeekPointAtAHouseDoorGoesInside) {
    Start();
    const auto& points = AI().marraySeekPoints;
    ASSERT_EQ(points.GetSize(), 3);
    EXPECT_EQ(points[0]->mPosition.mfX, 300.0f) << "far from the door, it stays";
    const VLSector* hut = Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("hut").sector));
    // The point has taken the hut as its sector and the inside end of the hut's door as its place.
    // The cast just lets the looked-up sector fit the field of VLposition for the comparison.
    EXPECT_EQ(points[2]->mPosition, (VLposition{150.0f, 660.0f, const_cast<VLSector*>(hut), 0}));
}

TEST_F(VLAILevelStartTest, TheNPCsOfAHouseAreNumberedInOccupantOrderAndStayHome) {
    // The cast gives null when the id is not that of a house, and the assertion then ends the test
    // before anyone is put into it.
    auto* hut = dynamic_cast<VLSectorBuilding*>(
        Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("hut").sector)));
    ASSERT_NE(hut, nullptr);
    TestNPC* outside = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
    TestNPC* first = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 420.0f));
    TestNPC* second = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(400.0f, 440.0f));
    // The one created last enters first, so the numbers 0 and 1 can come from the order of the
    // occupants but not from the order of creation.
    hut->InitOccupant(second);
    hut->InitOccupant(first);
    // Both get 9, a number that neither can keep in a house of two, so a start that skipped them
    // would show.
    first->muwIndexInHouse = second->muwIndexInHouse = 9;
    Start();

    EXPECT_EQ(second->muwIndexInHouse, 0);
    EXPECT_EQ(first->muwIndexInHouse, 1);
    for (TestNPC* tenant : {first, second}) {
        EXPECT_TRUE(tenant->mbInhabitant);
        EXPECT_EQ(tenant->mSubstate, SUBSTATE_DEFAULT_HOME_SWEET_HOME);
        // Tenants wait at home without a timer, unlike NPCs on an ordinary post, whose bored timer
        // runs from the start.
        EXPECT_FALSE(tenant->mbTimer);
    }
    EXPECT_FALSE(outside->mbInhabitant);
    EXPECT_EQ(AI().mlistHouses.GetSize(), 0) << "the work list is emptied";
}

TEST_F(VLAILevelStartTest, AnUnknownInitialActionLeavesAPostWithABoredTimerAndAnError) {
    // The log has to exist before Start, since the error is reported during it.
    zrtest::ReportLog reports;
    TestNPC* npc = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(400.0f, 300.0f), 0, 2);
    Start();
    // True is the answer for an action that is not known; the known actions below leave false. The
    // NPC still gets a usable state, the post, and the error is not fatal.
    EXPECT_TRUE(npc->mbInitStateResult);
    EXPECT_EQ(npc->mState, AISTATE_DEFAULT);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_TRUE(npc->mbTimer);
    // The timer is set to the current frame plus a civilian's bored time of 70 to 139, so the
    // upper limit of 140 is excluded.
    EXPECT_GE(npc->mulTimerEnd, Frame() + 70);
    EXPECT_LT(npc->mulTimerEnd, Frame() + 140);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_EQ(reports.mvecReports[0].mstrFile, "VLartificialintelligence");
    EXPECT_EQ(reports.mvecReports[0].mstrMessage, "Actor at (400.000000, 300.000000): Initial action 2 not supported by AI.");
}

// An initial action and the start it gives.
struct StartRow {
    uint32_t mulAction;
    VLaIState meState;
    VLsubstate meSubstate;
    uint32_t mulPosture;
    bool mbTimer;
};

// The checks after the loop address NPCs by their row, for example 2 for action 45 and 6 for
// action 162. A row put in the middle of the table shifts these numbers.
TEST_F(VLAILevelStartTest, EachKnownInitialActionHasItsStart) {
    // The unconscious start knocks the NPC out: its brain forgets its suspects and goes green.
    const StartRow rows[] = {
        {0, AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST, 1, true},
        {3, AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST, 1, true},
        {45, AISTATE_SLEEPING, SUBSTATE_SLEEPING_FOREVER, 13, false},
        {47, AISTATE_SLEEPING, SUBSTATE_SLEEPING_FOREVER, 12, false},
        {48, AISTATE_SLEEPING, SUBSTATE_SLEEPING_UNCONSCIOUS, 3, false},
        {159, AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST, 8, true},
        {162, AISTATE_SLEEPING, SUBSTATE_SLEEPING_NAPPING, 1, false},
        {270, AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST, 24, false},
    };
    std::vector<TestNPC*> npcs;
    for (size_t i = 0; i < std::size(rows); ++i) {
        npcs.push_back(AddNPC(TestNPC::kSoldier, KXGeoPoint2D(100.0f + 60.0f * i, 300.0f), 0, rows[i].mulAction));
    }
    Start();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const StartRow& row = rows[i];
        const TestNPC& npc = *npcs[i];
        SCOPED_TRACE(row.mulAction);
        EXPECT_FALSE(npc.mbInitStateResult);
        EXPECT_EQ(npc.mState, row.meState);
        EXPECT_EQ(npc.mSubstate, row.meSubstate);
        EXPECT_EQ(npc.mpSprite->mulPosture, row.mulPosture);
        // On a post the bored timer runs, except for action 270, whose post is held in posture 24.
        // None of the sleeping starts has a timer.
        EXPECT_EQ(npc.mbTimer, row.mbTimer);
    }
    // A start that sleeps forever is a dead NPC: for action 45 the life points are 0 and the flag
    // is set. Action 48 merely knocks out and is measured by its concussion of 300.
    EXPECT_EQ(npcs[2]->GetLifePoints(), 0);
    EXPECT_TRUE(npcs[2]->mbDeadAtStart);
    EXPECT_TRUE(npcs[3]->mbDeadAtStart);
    EXPECT_EQ(npcs[4]->muwConcussion, 300);
    EXPECT_TRUE(npcs[5]->mbPostInPosture8);
    EXPECT_EQ(npcs[6]->mView.mucViewStatus, VLviewParameters::StatusClosed) << "napping, eyes closed";
    EXPECT_EQ(npcs[6]->mulActionState, 16u);
    EXPECT_EQ(npcs[6]->mEmoticon, EMOTICON_ASLEEP) << "the napper shows he sleeps";
    EXPECT_EQ(npcs[4]->mLog[npcs[4]->mLog.GetSize() - 1].muwValue, VLArtificialIntelligence::RefusedUnconscious)
        << "the knock-out finds him unconscious already";
    EXPECT_TRUE(npcs[7]->mbPostInPosture24);
}

TEST_F(VLAILevelStartTest, AnOfficersBoredTimeIs200To799AndACiviliansIs70To139) {
    TestNPC* officer = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 300.0f));
    officer->muwRank = 1;
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(420.0f, 300.0f));
    // The civilian gets the officer's rank too, so the different range can come just from being a
    // civilian.
    civilian->muwRank = 1;
    VLSoldierProfile proud;
    proud.muwPride = 5;
    TestNPC* soldier = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(440.0f, 300.0f));
    soldier->mpSoldierProfile = &proud;
    // The least values start at the top and the greatest at zero, so the first draw replaces both.
    uint16_t least[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t most[3] = {0, 0, 0};
    // Both ends of a range are compared exactly, so the draws must be many enough to hit them: 600
    // values are possible for the officer, 70 for the civilian and 800 for the proud soldier. With
    // far fewer rounds an end could be missed.
    for (int i = 0; i < 3000; ++i) {
        const uint16_t times[3] = {officer->GetBoredTime(), civilian->GetBoredTime(), soldier->GetBoredTime()};
        for (int k = 0; k < 3; ++k) {
            least[k] = std::min(least[k], times[k]);
            most[k] = std::max(most[k], times[k]);
        }
    }
    EXPECT_EQ(least[0], 200);
    EXPECT_EQ(most[0], 799);
    EXPECT_EQ(least[1], 70) << "only a soldier's rank counts";
    EXPECT_EQ(most[1], 139);
    EXPECT_EQ(least[2], 400);
    EXPECT_EQ(most[2], 1199);
}

}  // namespace
