// The reports and the officers: the merge of two reports, the reports an officer takes from a
// soldier and a soldier from a civilian (only a more serious one), the nearest fighter within a
// distance, the officer who already wonders about the same noise, and the officer's look for a
// soldier to send.
#include <gtest/gtest.h>

#include <cstdint>

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

class SoldierReportsTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        AddRankedProfiles();
    }
    VLSector* Field() { return Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("field").sector)); }
    VLposition At(float x, float y) { return VLposition{x, y, Field(), 0}; }
    static void Report(VLArtificialIntelligence& brain, int32_t level, const VLposition& where) {
        brain.mReconnaissanceReport.mReportType = VLreportType(level);
        brain.mReconnaissanceReport.mPosition = where;
    }
    static VLStimulus From(VLElement* reporter) { return MakeStimulus(CALL_REPORT, reporter); }
    // The other stands that far east of the soldier (3-D points, as the distances are measured).
    static void EastOf(VLElementActorSoldier& soldier, VLElement& other, float dx) {
        other.mpSprite->mvPosition3D = soldier.mpSprite->mvPosition3D + KXGeoVector3D(dx, 0.0f, 0.0f);
    }
};

TEST_F(SoldierReportsTest, AnOfficerTakesOnlyAMoreSeriousReportAboveTwo) {
    struct Row {
        int32_t officer;
        int32_t soldier;
        bool onlyAfterMissingComrade;
        bool taken;
    };
    const Row rows[] = {
        {3, 3, false, false},  // 3 is not above 3
        {3, 4, false, true},
        {0, 2, false, false},  // a soldier's body report is never an alerting one
        {1, 2, false, false},
        {0, 5, false, true},
        {3, 4, true, true},    // with the flag only an officer at exactly 3
        {2, 4, true, false},
        {4, 5, true, false},
    };
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* soldier = AddSoldier(440, 400);
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.officer << " " << row.soldier << " " << row.onlyAfterMissingComrade);
        officer->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_ALERTING_SOLDIER);
        officer->mpContact = nullptr;
        Report(*officer, row.officer, At(100.0f, 100.0f));
        Report(*soldier, row.soldier, At(600.0f, 300.0f));
        VLStimulus report = From(soldier);
        EXPECT_EQ(officer->GetReportFromSoldier(report, row.onlyAfterMissingComrade), row.taken);
        if (row.taken) {
            EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_GET_ALERTING_REPORT_FROM_SOLDIER);
            EXPECT_EQ(officer->mpContact, soldier);
            EXPECT_EQ(officer->mEventPosition.mfX, 600.0f);
            EXPECT_TRUE(officer->mbTimer);
        } else {
            EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_ALERTING_SOLDIER);
            EXPECT_EQ(officer->mpContact, nullptr);
        }
        // The merge happens either way: the officer knows the larger level.
        EXPECT_EQ(officer->mReconnaissanceReport.mReportType, std::max(row.officer, row.soldier));
    }
}

TEST_F(SoldierReportsTest, ACivilianReportOfLevelTwoIsTakenBelowTwoAndTheCivilianKeepsHisBodies) {
    VLElementActorSoldier* soldier = AddSoldier(400, 400);
    VLElementActorSoldier* comrade = AddSoldier(440, 400);
    // No civilian actor yet: an NPC of the civilian's code stands in for him.
    zrtest::TestNPC* civilian = AddNPC(zrtest::TestNPC::kCivilian, KXGeoPoint2D(420.0f, 420.0f), 0, 0, 1);
    VLElementActorSoldier* body = AddSoldier(500, 500);
    Start();
    civilian->mReconnaissanceReport.mlistReportedHumans.InsertLast(body);
    civilian->AddDetectable(body, DETECTABLE_BODY);
    for (int32_t own : {0, 1, 2, 3}) {
        SCOPED_TRACE(own);
        soldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN);
        Report(*soldier, own, At(100.0f, 100.0f));
        Report(*civilian, 2, At(500.0f, 500.0f));
        VLStimulus report = From(civilian);
        const bool taken = soldier->GetReportFromCivilian(report);
        EXPECT_EQ(taken, own < 2);
        EXPECT_EQ(soldier->mSubstate, taken ? SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN
                                            : SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN);
        EXPECT_GE(soldier->mReconnaissanceReport.mlistReportedHumans.Find(body, true), 0) << "the bodies are taken";
    }
    EXPECT_TRUE(civilian->FindDetectable(body, DETECTABLE_BODY)) << "nothing goes back to the civilian";

    // A soldier's report of level 2 to a soldier at 0 is never taken.
    soldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_ALERTING_SOLDIER);
    Report(*soldier, 0, At(100.0f, 100.0f));
    Report(*comrade, 2, At(500.0f, 500.0f));
    VLStimulus report = From(comrade);
    EXPECT_FALSE(soldier->GetReportFromSoldier(report, false));
}

TEST_F(SoldierReportsTest, TheMergeTakesWhatTheBitsAskAndTheBodiesNamedAreNoLongerToDiscover) {
    VLElementActorSoldier* soldier = AddSoldier(400, 400);
    VLElementActorSoldier* other = AddSoldier(440, 400);
    VLElementActorSoldier* body = AddSoldier(500, 500);
    VLElementActorSoldier* missing = AddSoldier(300, 300);
    VLElementActorSoldier* second = AddSoldier(320, 300);
    Start();
    VLReconnaissanceReport& theirs = other->mReconnaissanceReport;
    theirs.mlistReportedHumans.InsertLast(body);
    theirs.mpMissingSoldier = missing;
    Report(*other, 3, At(250.0f, 250.0f));
    soldier->AddDetectable(body, DETECTABLE_BODY);

    // No bit: only the detectable goes.
    soldier->ConsiderReport(&theirs, 0);
    EXPECT_FALSE(soldier->FindDetectable(body, DETECTABLE_BODY));
    EXPECT_EQ(soldier->mReconnaissanceReport.mlistReportedHumans.GetSize(), 0);
    EXPECT_EQ(soldier->mReconnaissanceReport.mpMissingSoldier, nullptr);
    EXPECT_EQ(soldier->mReconnaissanceReport.mReportType, 0);

    soldier->mReconnaissanceReport.mbMissingSoldierFound = true;
    soldier->ConsiderReport(&theirs, 7);
    EXPECT_EQ(soldier->mReconnaissanceReport.mlistReportedHumans.GetSize(), 1);
    EXPECT_EQ(soldier->mReconnaissanceReport.mpMissingSoldier, missing);
    EXPECT_FALSE(soldier->mReconnaissanceReport.mbMissingSoldierFound);
    EXPECT_TRUE(soldier->FindDetectable(missing, DETECTABLE_WENDLE));
    EXPECT_EQ(soldier->mReconnaissanceReport.mReportType, 3);

    // A missing comrade already named stays; an equal level brings its place; a lower one nothing.
    theirs.mpMissingSoldier = second;
    Report(*other, 3, At(260.0f, 250.0f));
    soldier->ConsiderReport(&theirs, 7);
    EXPECT_EQ(soldier->mReconnaissanceReport.mpMissingSoldier, missing);
    EXPECT_EQ(soldier->mReconnaissanceReport.mPosition.mfX, 260.0f);
    Report(*other, 2, At(270.0f, 250.0f));
    soldier->ConsiderReport(&theirs, 7);
    EXPECT_EQ(soldier->mReconnaissanceReport.mReportType, 3);
    EXPECT_EQ(soldier->mReconnaissanceReport.mPosition.mfX, 260.0f);
    EXPECT_EQ(soldier->mReconnaissanceReport.mlistReportedHumans.GetSize(), 1) << "a body is listed once";
}

TEST_F(SoldierReportsTest, TheNearestFighterWithin200TakesOneAtExactly200AndNotAt200AndAHalf) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* at200 = AddSoldier(420, 400);
    VLElementActorSoldier* beyond = AddSoldier(440, 400);
    Start();
    EastOf(*officer, *at200, 200.0f);
    EastOf(*officer, *beyond, 200.5f);
    EXPECT_EQ(officer->GetNearestFighter(1, 200, 2, 0), at200);
    EastOf(*officer, *at200, 200.5f);
    EXPECT_EQ(officer->GetNearestFighter(1, 200, 2, 0), nullptr);

    // Two at the same distance: the later one; one off duty is skipped, one reacting to a body not
    // with condition 2; a rank that differs is skipped unless any rank (3) is asked.
    EastOf(*officer, *at200, 100.0f);
    EastOf(*officer, *beyond, -100.0f);
    EXPECT_EQ(officer->GetNearestFighter(1, 200, 2, 0), beyond);
    beyond->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING);
    EXPECT_EQ(officer->GetNearestFighter(1, 200, 2, 0), at200);
    beyond->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_BODY_REACTIONTIME);
    EXPECT_EQ(officer->GetNearestFighter(1, 200, 2, 0), beyond);
    EXPECT_EQ(officer->GetNearestFighter(1, 200, 1, 0), at200);
    EXPECT_EQ(officer->GetNearestFighter(1, 200, 0, 1), nullptr) << "no other officer";
    EXPECT_EQ(at200->GetNearestFighter(1, 300, 0, 3), officer) << "any rank";
    beyond->mbBodyDetectable = true;
    at200->mbActive = false;
    EXPECT_EQ(officer->GetNearestFighter(1, 200, 0, 0), nullptr) << "a body and one gone from the world are skipped";
    at200->mbActive = true;
}

TEST_F(SoldierReportsTest, AnOfficerWonderingAboutTheSameNoiseIsFoundOnlyAtExactlyThatPlace) {
    VLElementActorSoldier* soldier = AddSoldier(400, 400);
    VLElementActorSoldier* officer = AddSoldier(440, 400, Officer);
    VLElementActorSoldier* body = AddSoldier(480, 440);
    Start();
    officer->mEventPosition = At(300.0f, 300.0f);
    EXPECT_EQ(soldier->NearOfficerWhoIsWonderningAboutTheSameNoise(At(300.0f, 300.0f)), officer);
    EXPECT_EQ(soldier->NearOfficerWhoIsWonderningAboutTheSameNoise(At(300.0f, 300.5f)), nullptr);
    VLposition elsewhere = At(300.0f, 300.0f);
    elsewhere.mpSector = nullptr;
    EXPECT_EQ(soldier->NearOfficerWhoIsWonderningAboutTheSameNoise(elsewhere), nullptr) << "another sector";
    officer->ScriptLockAI(false);
    EXPECT_EQ(soldier->NearOfficerWhoIsWonderningAboutTheSameNoise(At(300.0f, 300.0f)), nullptr) << "scripted";
    officer->ScriptUnlockAI();

    // The body: an officer who still has it to discover does not know about it.
    EXPECT_EQ(soldier->NearOfficerWhoIsInformedAboutThisBody(body), officer);
    officer->AddDetectable(body, DETECTABLE_BODY);
    EXPECT_EQ(soldier->NearOfficerWhoIsInformedAboutThisBody(body), nullptr);
}

TEST_F(SoldierReportsTest, AnOfficerLookingForASoldierFacesTheNearestPlainOneOnDutyElseTurnsFurther) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* soldier = AddSoldier(400, 300);
    Start();
    officer->mpSprite->musDirection = 4;
    officer->OfficerLookForSoldier(1);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_LOOKING_FOR_SOLDIERS_1);
    EXPECT_TRUE(officer->mbTimer);
    // He watches the plain soldiers he may send (his report list), not the officers.
    const auto& watched = officer->mlistDetectables[DETECTABLE_SOLDIER];
    ASSERT_EQ(watched.GetSize(), 1);
    EXPECT_EQ(watched[0].mpElement, soldier);
    const std::vector<uint32_t> turn = LastSequence(*officer);
    ASSERT_FALSE(turn.empty()) << "he turns towards the soldier";

    // Nobody to send: five sixteenths further.
    soldier->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    officer->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    officer->StopAll();
    officer->mpSprite->musDirection = 14;
    officer->OfficerLookForSoldier(2);
    const auto& sequences = officer->mpSequenceManager->mlistSequences;
    ASSERT_GT(sequences.GetSize(), 0);
    const VLSequence* last = sequences[sequences.GetSize() - 1];
    ASSERT_GT(last->mlistElements.GetSize(), 0);
    const auto* turn14 = dynamic_cast<const VLSequenceElementGeneric*>(last->mlistElements[0]);
    ASSERT_NE(turn14, nullptr);
    EXPECT_EQ(turn14->GetPropertyAsInteger(VLfield(0)), 3) << "14 + 5 modulo 16";
}

}  // namespace
}  // namespace soldiertest
