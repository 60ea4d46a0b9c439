// The alerts and calls among soldiers: the look-there call and whom it tells, the officer who
// gathers plain soldiers (at most 20, the farthest first, the refusers not counted), the plain
// soldier's run to the nearest officer, and the group's places.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

// Drives the alert calls of soldiers directly and reads back whom they reached and what those
// soldiers then do. A test places its actors, calls Start, sets the states it needs, and then
// makes one soldier call AlertSoldiers, AlertOfficer, HeyFolksLookThere or DeadBodyAlert. The
// outcome is read from two sides: the caller's list, contact and substate, and the log of the
// soldiers called, which Heard searches. Camp, state, distance and task priority decide who
// answers, so the coordinates and states in the tests are chosen to let one of them decide at a
// time.
class SoldierCallsTest : public SoldierWorld {
protected:
    void SetUp() override {
        // The world is built before the ranked profiles are added, and both are done before a test
        // asks AddSoldier for an Officer or a Knight.
        SoldierWorld::SetUp();
        AddRankedProfiles();
    }
    VLSector* Field() { return Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("field").sector)); }
    VLposition At(float x, float y) { return VLposition{x, y, Field(), 0}; }
    // Whether a stimulus of the type reached the soldier's think.
    static bool Heard(const VLElementActorSoldier& soldier, VLstimulusType type) {
        // The log is searched from its start, so a stimulus counts as heard even when the soldier
        // did not act on it. Type and value are compared together, because an entry of another
        // type may hold the same number.
        for (int32_t i = 0; i < soldier.mLog.GetSize(); ++i) {
            if (soldier.mLog[i].meType == LOG_EVENT && soldier.mLog[i].muwValue == type) return true;
        }
        return false;
    }
};

TEST_F(SoldierCallsTest, AnOfficerCallsAtMostTwentyTheFarthestFirst) {
    // The officer stands at the same point that is passed to AlertSoldiers below, so distances
    // from him and from the call are the same.
    VLElementActorSoldier* officer = AddSoldier(300, 400, Officer);
    std::vector<VLElementActorSoldier*> soldiers;
    for (int i = 0; i < 25; ++i) {
        // A grid of five columns 30 apart and five rows 40 apart: i = 7 gives x = 200 + 15 * 2 * 2
        // = 260 and y = 300 + 40 * 1 = 340. No column lies at x 300, so nobody stands on the
        // officer's own spot.
        soldiers.push_back(AddSoldier(static_cast<uint16_t>(200 + 15 * (i % 5) * 2),
                                      static_cast<uint16_t>(300 + 40 * (i / 5))));
    }
    Start();
    EXPECT_TRUE(officer->AlertSoldiers(At(300.0f, 400.0f), 0));
    ASSERT_EQ(officer->mlistCalledSoldiers.GetSize(), 20);
    int32_t told = 0;
    // Heard returns a bool, which adds 1 for a soldier who was told. Counting over all 25 shows
    // that the five left out got no stimulus, which the officer's list alone could not show.
    for (VLElementActorSoldier* soldier : soldiers) told += Heard(*soldier, CALL_ALERT);
    EXPECT_EQ(told, 20) << "the others get no stimulus";
    // Comparing neighbours is enough to prove the whole order. Equal distances must be allowed: in
    // one column, the soldiers at y 340 and y 460 are both 60 off the officer's row.
    for (int32_t i = 1; i < officer->mlistCalledSoldiers.GetSize(); ++i) {
        EXPECT_GE(static_cast<VLElementActorHuman*>(officer->mlistCalledSoldiers[i - 1])->mfSquaredDistance,
                  static_cast<VLElementActorHuman*>(officer->mlistCalledSoldiers[i])->mfSquaredDistance);
    }
    // The link runs both ways: the officer holds the soldier in his list, and the soldier holds
    // the officer as his contact.
    for (int32_t i = 0; i < officer->mlistCalledSoldiers.GetSize(); ++i) {
        auto* called = dynamic_cast<VLElementActorSoldier*>(officer->mlistCalledSoldiers[i]);
        ASSERT_NE(called, nullptr);
        EXPECT_EQ(called->mSubstate, SUBSTATE_SEEKING_GROUP_CALLED_BY_OFFICER);
        EXPECT_EQ(called->mpContact, officer);
    }
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP);
    EXPECT_TRUE(Said(*officer, 67));
    EXPECT_EQ(officer->muwCurrentTaskPriority, 8);
}

TEST_F(SoldierCallsTest, ARefuserIsNotCountedButHasTheOfficerAsCaller) {
    VLElementActorSoldier* officer = AddSoldier(300, 400, Officer);
    VLElementActorSoldier* willing = AddSoldier(350, 400);
    VLElementActorSoldier* busy = AddSoldier(300, 450);
    Start();
    // Busy with a task more urgent than the call: question 15 says no.
    busy->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING);
    // The 9 is above the 8 an officer carries after such a call. It is written after the state
    // change, so it is the value the call meets.
    busy->muwCurrentTaskPriority = 9;
    EXPECT_TRUE(officer->AlertSoldiers(At(300.0f, 400.0f), 0));
    ASSERT_EQ(officer->mlistCalledSoldiers.GetSize(), 1);
    EXPECT_EQ(officer->mlistCalledSoldiers[0], willing);
    // The refuser still remembers who called him, but gets no place in the group. A set mpCaller
    // therefore does not mean that a soldier joined.
    EXPECT_EQ(busy->mpCaller, officer);
    EXPECT_FALSE(busy->mbPlaceAssigned);
    EXPECT_TRUE(willing->mbPlaceAssigned);
    // Masking with 15 changes nothing only for values 0 to 15, so this checks that the direction
    // is one of sixteen.
    EXPECT_EQ(willing->muwMeetingDirection & 15, willing->muwMeetingDirection);

    // Nobody willing: no group, nothing changed.
    VLElementActorSoldier& lonely = *officer;
    // The willing soldier now fights and the other keeps his priority of 9, so both refuse. The
    // officer is put back on his post first, so that a change of substate by the failed call would
    // show.
    willing->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    lonely.SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_FALSE(lonely.AlertSoldiers(At(300.0f, 400.0f), 0));
    EXPECT_EQ(lonely.mSubstate, SUBSTATE_DEFAULT_ONPOST);
}

TEST_F(SoldierCallsTest, ASoldierWhoSeesAComradeRunningToAnOfficerDoesNotRun) {
    VLElementActorSoldier* soldier = AddSoldier(300, 400);
    VLElementActorSoldier* comrade = AddSoldier(350, 400);
    VLElementActorSoldier* officer = AddSoldier(450, 400, Officer);
    Start();
    // The comrade's substate alone holds the soldier back; the officer stands in the same place
    // for both calls.
    comrade->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_RUNNING_TO_OFFICER);
    EXPECT_FALSE(soldier->AlertOfficer(At(300.0f, 400.0f), 0));
    // The refusal comes without an officer being noted, so the contact found after the second call
    // is that call's own work.
    EXPECT_EQ(soldier->mpContact, nullptr);
    // Once the comrade is back, he runs himself.
    comrade->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_TRUE(soldier->AlertOfficer(At(300.0f, 400.0f), 0));
    EXPECT_EQ(soldier->mpContact, officer);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_RUNNING_TO_OFFICER);
    EXPECT_EQ(soldier->muwCurrentTaskPriority, 8);
}

TEST_F(SoldierCallsTest, TheNearestOfficerBelow1400IsChosenTheFirstOfEqualOnes) {
    VLElementActorSoldier* soldier = AddSoldier(400, 400);
    // West and east are both 100 away from the soldier at x 400. With the distance equal, the
    // order in which they were added decides.
    VLElementActorSoldier* west = AddSoldier(300, 400, Officer);
    VLElementActorSoldier* east = AddSoldier(500, 400, Officer);
    Start();
    EXPECT_TRUE(soldier->AlertOfficer(At(400.0f, 400.0f), 0));
    EXPECT_EQ(soldier->mpContact, west) << "the first in the camp's list";

    // Too far: 1400 or more, however the map lies.
    soldier->ReturnToDuty(VLArtificialMalignity::ReturnQuiet);
    // With the same y, the distance is 1800 - 400 = 1400, exactly the limit, which is already too
    // far. Both officers are moved, since one left near would be chosen.
    for (VLElementActorSoldier* officer : {west, east}) officer->mpSprite->mpointMap.x = 1800.0f;
    // The flags start non-zero so that their clearing can be seen.
    soldier->muwSeekFlags = 0x21;
    EXPECT_FALSE(soldier->AlertOfficer(At(400.0f, 400.0f), 0));
    EXPECT_EQ(soldier->muwSeekFlags, 0) << "no officer: the flags are cleared";
    // 1799 - 400 = 1399, one below the limit. The result of the call is not checked, since the
    // walk there may fail; the contact shows which officer was picked.
    east->mpSprite->mpointMap.x = 1799.0f;
    soldier->AlertOfficer(At(400.0f, 400.0f), 0);  // off the map: he cannot reach him
    EXPECT_EQ(soldier->mpContact, east) << "1399 away";
}

TEST_F(SoldierCallsTest, LookThereTellsOnlyTheFreeComradesWithinTheRadius) {
    VLElementActorSoldier* caller = AddSoldier(400, 400);
    struct Row {
        VLaIState state;
        VLsubstate substate;
        uint16_t x;
        bool told;
    };
    // The first seven stand at most 50 to the side and 10 down from the caller, well within 100,
    // so their state alone decides. The last is free like the first, so his distance alone leaves
    // him out.
    const Row rows[] = {
        {AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST, 450, true},
        {AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1, 350, true},
        {AISTATE_SEEKING, SUBSTATE_SEEKING_JUST_WATCHING, 420, true},
        {AISTATE_SEEKING, SUBSTATE_SEEKING_JUST_WATCHING_SIDEWARDS, 380, true},
        {AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT, 430, false},
        {AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME, 440, false},
        {AISTATE_FLEEING, SUBSTATE_FLEEING_PANIC, 360, false},
        {AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST, 520, false},  // 120 away
    };
    std::vector<VLElementActorSoldier*> others;
    for (const Row& row : rows) others.push_back(AddSoldier(row.x, 410));
    // He stands 10 from the caller, nearer than the others, so distance cannot be why he hears
    // nothing.
    VLElementActorSoldier* royalist = AddSoldier(410, 400, Royalist);
    Start();
    // States are matched to soldiers by index, so others must keep the order of rows.
    for (size_t i = 0; i < others.size(); ++i) others[i]->SetState(rows[i].state, rows[i].substate);
    caller->HeyFolksLookThere(At(600.0f, 300.0f), 100);
    for (size_t i = 0; i < others.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Heard(*others[i], CALL_LOOKTHERE), rows[i].told);
        if (rows[i].told) {
            EXPECT_EQ(others[i]->mSubstate, SUBSTATE_WONDERING_WATCHING);
            EXPECT_FLOAT_EQ(others[i]->mEventPosition.mfX, 600.0f);
            EXPECT_TRUE(others[i]->mbTimer);
        } else {
            EXPECT_EQ(others[i]->mSubstate, rows[i].substate);
        }
    }
    EXPECT_FALSE(Heard(*royalist, CALL_LOOKTHERE)) << "another camp";
}

// A patrol's man told to look hands the call up to his chief, who passes it on to all his men: the
// one on his post looks, the one fighting hears it and stays in his fight.
TEST_F(SoldierCallsTest, ALookThereCallPassedOnByAPatrolsChiefLeavesAFighterInHisFight) {
    // The chief is 80 from the caller, the man on his post 70 and the fighter about 81, so all are
    // within the radius of 100. A fighter is not told directly, as the table in the test before
    // shows, so what he hears must come through the chief.
    VLElementActorSoldier* chief = AddSoldier(400, 400);
    VLElementActorSoldier* onPost = AddSoldier(410, 400);
    VLElementActorSoldier* fighter = AddSoldier(400, 410);
    VLElementActorSoldier* caller = AddSoldier(480, 400);
    Start();
    for (VLElementActorSoldier* man : {onPost, fighter}) {
        // Both links are needed: the man's chief pointer carries the call up, and the chief's list
        // of followers carries it down.
        chief->mlistPatrolFollowers.InsertLast(man);
        man->mpPatrolChief = chief;
    }
    fighter->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
    caller->HeyFolksLookThere(At(600.0f, 300.0f), 100);
    EXPECT_TRUE(Heard(*fighter, CALL_LOOKTHERE)) << "the chief passed the call on to him";
    EXPECT_EQ(fighter->mState, AISTATE_ATTACKING);
    EXPECT_EQ(fighter->mSubstate, SUBSTATE_ATTACKING_SWORDFIGHT);
    for (VLElementActorSoldier* free : {chief, onPost}) {
        EXPECT_EQ(free->mSubstate, SUBSTATE_WONDERING_WATCHING);
        EXPECT_FLOAT_EQ(free->mEventPosition.mfX, 600.0f);
    }
}

TEST_F(SoldierCallsTest, GroupPlacesLieInRowsWithoutASingleSoldierAtARowsEnd) {
    VLElementActorSoldier* officer = AddSoldier(300, 400, Officer);
    Start();
    const KXGeoPoint2D point(300.0f, 400.0f);
    KXList<VLposition> places;
    struct Row {
        uint16_t count;
        uint16_t width;
    };
    // The width is the expected length of the first row. Rows of three would leave one man alone
    // for 4 (3 + 1) and for 7 (3 + 3 + 1), so these use four: 4, and 4 + 3. Six splits evenly into
    // 3 + 3. For a count of 1 the width is not used.
    for (const Row& row : {Row{1, 3}, Row{4, 4}, Row{7, 4}, Row{6, 3}}) {
        SCOPED_TRACE(row.count);
        // The same list is passed each time and its size must equal the count, so the call has to
        // replace the old places: after 7 places, the next case expects 6.
        ASSERT_TRUE(officer->CanPutSoldiersInThisDirection(point, 4, row.count, places));
        ASSERT_EQ(places.GetSize(), row.count);
        // Direction 4 is east: the first row 50 ahead, the next 30 further.
        EXPECT_FLOAT_EQ(places[0].mfX, 350.0f);
        EXPECT_NEAR(places[0].mfY, 400.0f, 0.01f);
        if (row.count > row.width) {
            // The place at index width is the first of the second row: 300 + 50 + 30 = 380. It
            // exists only when the count is larger than the width.
            EXPECT_FLOAT_EQ(places[row.width].mfX, 380.0f);
        }
        if (row.count > 1) {
            EXPECT_FLOAT_EQ(places[1].mfX, 350.0f) << "beside the first";
        }
    }
    // Into the wall (from 590): refused at the first place it blocks.
    EXPECT_FALSE(officer->CanPutSoldiersInThisDirection(KXGeoPoint2D(560.0f, 400.0f), 4, 3, places));
}

TEST_F(SoldierCallsTest, ADeadBodyMakesAnOfficerGatherHisGroupAndAKnightSearch) {
    VLElementActorSoldier* officer = AddSoldier(300, 400, Officer);
    VLElementActorSoldier* knight = AddSoldier(700, 300, Knight);
    VLElementActorSoldier* soldier = AddSoldier(350, 400);
    Start();
    officer->DeadBodyAlert(At(320.0f, 420.0f), 0);
    EXPECT_EQ(officer->mReconnaissanceReport.mReportType, 4);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP);
    EXPECT_EQ(officer->muwSeekFlags, VLArtificialMalignity::SeekDeadBody);
    EXPECT_EQ(soldier->mpContact, officer);
    // The same alert takes another path by rank: the officer above gathered a group and waits,
    // while the knight goes searching himself.
    knight->DeadBodyAlert(At(720.0f, 320.0f), 0);
    EXPECT_EQ(knight->mState, AISTATE_SEEKING);
    // Both bits of 0x21 must be set; other flags may be set beside them.
    EXPECT_EQ(knight->muwSeekFlags & 0x21, 0x21);
    // 700 is the knight's own x. The body lies at 720, so the two centres can be told apart.
    EXPECT_FLOAT_EQ(knight->mSearchCentre.mfX, 700.0f) << "around himself";
}

}  // namespace
}  // namespace soldiertest
