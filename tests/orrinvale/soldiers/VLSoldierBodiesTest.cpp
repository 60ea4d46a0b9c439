// The bodies and nets a soldier goes to, the beggars a searching soldier identifies, the body an
// NPC reports of itself, the guard over a character in a coma and the forest gang member's run off
// the map.
#include <gtest/gtest.h>

#include <memory>

#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/soldiers/DistractionFixture.h"

namespace soldiertest {
namespace {

// The tests play out how soldiers deal with helpless characters and other people on the field. A
// typical test places its actors, calls Start, then puts a soldier into a state or calls one of
// his methods, and feeds him events and timer ends by hand, so the order of those calls stands in
// for the walking and the animations. Results are read from his substate, his last goal and the
// pointers and lists that tie actors together, such as claims, guards and detectables. Several of
// these ties have two ends, and the tests check that both are kept in step. Positions are chosen
// so that the distances decide the outcome.
class SoldierBodiesTest : public DistractionWorld {};

// The wall decides the goal. From 400 to 440 nothing is in the way, so he heads for the net and
// stops 55 short, a radius of 40 plus 15. From 570 to 640 the wall at 590 to 610 lies between, so
// he heads for the victim at 570 and stops 15 short.
TEST_F(SoldierBodiesTest, ANettedBodyIsFreedAtTheNetWhenTheStraightWalkFromVictimToNetIsFree) {
    struct Row {
        float victimX, netX;
        bool atNet;
    };
    // The field's wall stands from x 590 to 610.
    const Row rows[] = {{400.0f, 440.0f, true}, {570.0f, 640.0f, false}};
    VLElementActorSoldier* soldier = Soldier(300, 400);
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.victimX);
        VLElementActorSoldier* victim = Soldier(static_cast<uint16_t>(row.victimX), 400);
        VLElementNet* net = NetOver(*victim, row.netX, 400.0f);
        // The row before left him in SUBSTATE_SEEKING_NET, so he is set back first; otherwise the
        // substate check could pass without the call doing anything.
        soldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
        soldier->RunToExamineBody(victim);
        EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_NET) << "never examined directly";
        EXPECT_EQ(soldier->mpObjectOfInterest, net);
        EXPECT_EQ(soldier->mpBodyBeingExamined, victim);
        EXPECT_NEAR(soldier->mLastGoToTarget.mfX, row.atNet ? row.netX : row.victimX, 0.01f);
        EXPECT_EQ(soldier->muwApproachDistance, row.atNet ? 55 : 15) << "the net's radius and 15, or 15";
        // Victim and net are taken out of play so that the next row has only its own pair.
        victim->mbActive = false;
        net->mbActive = false;
    }
}

TEST_F(SoldierBodiesTest, AtTheNetHeTakesItAwayAndThenSeesToTheVictim) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    VLElementActorSoldier* victim = Soldier(330, 400);
    Start();
    VLElementNet* net = NetOver(*victim, 340.0f, 400.0f);
    soldier->RunToFreeNetVictim(victim);
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_TAKING_NET);
    EXPECT_EQ(LastSequence(*soldier), (std::vector<uint32_t>{85, 85, 85, 85, 84}));
    // Freed, knocked out and taken for a body: examined, and he is right by him, so woken.
    net->mlistVictims.Destroy();
    // The victim's net count is kept apart from the net's own list of victims, so freeing him by
    // hand means clearing both.
    victim->muwNetCount = 0;
    KnockOut(*victim);
    victim->mbBodyDetectable = true;
    // The end of the net taking leads on to the victim without another walk, because the two were
    // placed only 30 apart.
    Event(*soldier, EVENT_DONE);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_BODY_AWAKENING_SLEEPER);
    EXPECT_EQ(soldier->mpBodyBeingExamined, victim);
    // Still held by a net: he waits at it.
    ++victim->muwNetCount;
    // Only the count was raised, while the net's list stays empty: the count alone is enough to
    // keep him waiting, with a timer running for another look.
    soldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_NET);
    Expire(*soldier);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_NET);
    EXPECT_TRUE(soldier->mbTimer);
}

TEST_F(SoldierBodiesTest, AtTheBodyHeWakesASleeperOrLooksAtTheDeadAndFarAwayHeSearches) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    VLElementActorSoldier* body = Soldier(340, 400);
    Start();
    // Knocked out: woken.
    KnockOut(*body);
    soldier->RunToExamineBody(body);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_BODY);
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_BODY_AWAKENING_SLEEPER);
    EXPECT_TRUE(Said(*soldier, 1));
    EXPECT_TRUE(Launched(*soldier, 75));
    Expire(*soldier);
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT) << "no other body, no dead one reported";

    // Standing again but out of reach: another body to examine first.
    body->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    // Both the state and the unconscious flag have to be put back before the body counts as a man
    // on his feet.
    body->mbUnconscious = false;
    VLElementActorSoldier* other = Soldier(330, 450);
    KnockOut(*other);
    soldier->RunToExamineBody(body);
    // The body moves after the run has begun, so the soldier reaches the old place at 340 and
    // finds him 200 away from where he himself was placed.
    body->mpSprite->mvPosition3D.x = 500.0f;
    // The standing man goes in ahead of the knocked out one, so the choice has to pass over him.
    // Both entries leave the list: one dropped, the other taken up.
    soldier->mlistBodiesToExamine.InsertLast(body);
    soldier->mlistBodiesToExamine.InsertLast(other);
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mpBodyBeingExamined, other) << "the one on his feet dropped";
    EXPECT_EQ(soldier->mlistBodiesToExamine.GetSize(), 0);
    EXPECT_EQ(other->mpClaimingSoldier, soldier);
    EXPECT_EQ(body->mpClaimingSoldier, nullptr) << "the claim let go";
    EXPECT_FALSE(soldier->ExamineOtherBodies()) << "none left";
}

TEST_F(SoldierBodiesTest, ASeekingSoldierSeeingABodyRunsToItAndTheCouldntReachTriesTheNextBody) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    VLElementActorSoldier* body = Soldier(360, 400);
    VLElementActorSoldier* next = Soldier(300, 460);
    Start();
    KnockOut(*body);
    KnockOut(*next);
    soldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    Event(*soldier, EVENT_SEESBODY, body);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_BODY);
    EXPECT_EQ(soldier->mpBodyBeingExamined, body);
    // The second body is queued by hand, so the first failure to arrive has somewhere to go and
    // the next one finds the list empty.
    soldier->mlistBodiesToExamine.InsertLast(next);
    Event(*soldier, EVENT_COULDNT_REACHPOINT);
    EXPECT_EQ(soldier->mpBodyBeingExamined, next);
    Event(*soldier, EVENT_COULDNT_REACHPOINT);
    EXPECT_EQ(soldier->mState, AISTATE_SEEKING) << "no body left: a search around him";
    EXPECT_NE(soldier->mSubstate, SUBSTATE_SEEKING_BODY);
}

TEST_F(SoldierBodiesTest, AKnockedOutNPCIsABodyToTheOthersButNotToFriendsNearByAndNoMoreABrawler) {
    VLElementActorSoldier* body = Soldier(300, 400);
    VLElementActorSoldier* near = Soldier(400, 400);
    // This one is about 806 away (800 across, 100 up) and the near one 100, so the two lie on
    // either side of the 700 limit used further down.
    VLElementActorSoldier* far = Soldier(1100, 300);
    Start();
    near->mlistMoneyFightEnemies.InsertLast(body);
    far->mlistMoneyFightEnemies.InsertLast(body);
    body->muwFriendsValue = 5;
    // One call does three things: it clears the friends value, files him as a body with the others
    // but not with himself, and strikes him from their lists of money fight enemies.
    body->MyDearFriendsPleasePleaseDetectMe();
    EXPECT_EQ(body->muwFriendsValue, 0);
    EXPECT_TRUE(near->FindDetectable(body, DETECTABLE_BODY));
    EXPECT_TRUE(far->FindDetectable(body, DETECTABLE_BODY));
    EXPECT_FALSE(body->FindDetectable(body, DETECTABLE_BODY));
    EXPECT_EQ(near->mlistMoneyFightEnemies.GetSize(), 0);
    EXPECT_EQ(far->mlistMoneyFightEnemies.GetSize(), 0);
    body->MyDearFriendsPleasePleaseDetectMe();
    EXPECT_EQ(near->mlistDetectables[DETECTABLE_BODY].GetSize(), 1) << "filed once";

    // Friends within 700 leave him be.
    near->DeleteDetectable(body, DETECTABLE_BODY);
    // Both old entries must go first. One left with the near soldier would fail the check below,
    // and one left with the far soldier would let it pass with nothing newly filed.
    far->DeleteDetectable(body, DETECTABLE_BODY);
    body->mbFriendsDistance = true;
    body->MyDearFriendsPleasePleaseDetectMe();
    EXPECT_FALSE(near->FindDetectable(body, DETECTABLE_BODY));
    EXPECT_TRUE(far->FindDetectable(body, DETECTABLE_BODY));
}

TEST_F(SoldierBodiesTest, ABeggarIsWatchedOnlyByCleverSeekingSoldiers) {
    struct Row {
        uint16_t iq;
        VLsubstate substate;
        bool watches;
    };
    // Each row that expects false differs from the first in one respect: the IQ, or the substate.
    // The IQ limit therefore lies above 29 and no higher than 40.
    const Row rows[] = {
        {40, SUBSTATE_SEEKING_SEEKPOINT, true},
        {40, SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_2, true},
        {29, SUBSTATE_SEEKING_SEEKPOINT, false},
        {40, SUBSTATE_SEEKING_JUST_WATCHING, false},
        {40, SUBSTATE_DEFAULT_ONPOST, false},
    };
    VLElementActorSoldier* soldier = Soldier(300, 400, Royalist);
    VLElementActorPC* beggar = AddCharacter(KXGeoPoint2D(400.0f, 400.0f));
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.iq << " " << row.substate);
        // The IQ is changed in the profile the soldier already uses, so it takes effect without a
        // new soldier. A Royalist's IQ is not scaled by the difficulty, so 29 and 40 count as
        // written.
        ProfileAt(Royalist).muwIQ = row.iq;
        // Soldier and beggar are the same in all rows, so an entry from a row that expects true
        // would spoil a later one that expects false.
        soldier->mlistDetectables[DETECTABLE_BEGGAR].Destroy();
        // The split at 29 fits only the substates listed above. A wondering substate such as 29 or
        // 58 would be paired with the wrong state here.
        soldier->SetState(row.substate < 29 ? AISTATE_DEFAULT : AISTATE_SEEKING, row.substate);
        AI().AddBeggarForAllIntelligentSeekingSoldiers(beggar);
        EXPECT_EQ(soldier->FindDetectable(beggar, DETECTABLE_BEGGAR), row.watches);
    }
}

TEST_F(SoldierBodiesTest, ASoldierIdentifiesTheBeggarHeApproachedAndUnmasksADisguisedOne) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    VLElementActorPC* disguised = AddCharacter(KXGeoPoint2D(360.0f, 400.0f));
    Start();
    soldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_APPROACHING_BEGGAR);
    // The beggar is set by hand because the approach itself is skipped. He stands 60 away, within
    // the limit of 100, so arriving starts the identification, and the end of its timer unmasks
    // him.
    soldier->mpBeggarUnderIdentification = disguised;
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_1);
    EXPECT_TRUE(Said(*soldier, 48));
    EXPECT_EQ(LastSequence(*soldier), (std::vector<uint32_t>{28, 138}));
    Expire(*soldier);
    EXPECT_EQ(soldier->mpPrimaryTarget, disguised);
    ASSERT_EQ(soldier->mlistThem.GetSize(), 1);
    EXPECT_EQ(soldier->mState, AISTATE_ATTACKING) << "a sword fight";

    // Too far (100 or more): on to the next seek point.
    soldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_APPROACHING_BEGGAR);
    soldier->mpBeggarUnderIdentification = disguised;
    // Exactly at the limit: 400 less 300 is 100, which already counts as too far.
    disguised->mpSprite->mvPosition3D.x = 400.0f;
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_NE(soldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_1);
}

TEST_F(SoldierBodiesTest, TheGuardOverACharacterInAComaEndsWithTheMenace) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    VLElementActorSoldier* other = Soldier(300, 460);
    VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(360.0f, 400.0f));
    VLElementActorPC* second = AddCharacter(KXGeoPoint2D(360.0f, 460.0f));
    Start();
    soldier->SetState(AISTATE_MENACING, SUBSTATE_MENACING_PC_IN_COMA);
    soldier->SetGuardedPC(hero);
    EXPECT_EQ(hero->mpGuard, soldier);
    // Guarding is a link with two ends, the soldier's mpGuardedPC and the character's mpGuard.
    // Taking a new charge must clear the old one's end, or the hero would still name a guard who
    // has left him.
    soldier->SetGuardedPC(second);
    EXPECT_EQ(hero->mpGuard, nullptr) << "the one guarded before let go";
    EXPECT_EQ(second->mpGuard, soldier);
    // Setting the same state again must not end the guard; only the change out of menacing below
    // does.
    soldier->SetState(AISTATE_MENACING, SUBSTATE_MENACING_PC_IN_COMA);
    EXPECT_EQ(second->mpGuard, soldier) << "still menacing";
    soldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_EQ(second->mpGuard, nullptr);
    EXPECT_EQ(soldier->mpGuardedPC, nullptr);
    // Another soldier's guard is not his to end.
    other->SetState(AISTATE_MENACING, SUBSTATE_MENACING_PC_IN_COMA);
    other->SetGuardedPC(hero);
    // He menaces here without a charge of his own, since his link was cleared above. Leaving the
    // state must then leave the hero's guard alone.
    soldier->SetState(AISTATE_MENACING, SUBSTATE_MENACING_PC_IN_COMA);
    soldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_EQ(hero->mpGuard, other);
}

// Adds reinforcement doors to the world and keeps them alive, because the grid's list is given
// bare pointers and does not get ownership from the test.
class BandManTest : public DistractionWorld {
protected:
    // The point given is the door's inner side, where the gang member runs to; the other two
    // points lie 20 and 40 further down the map. The returned pointer stays good when more doors
    // are added, as the vector moves only the owners and not the doors.
    VLDoor* Door(float x, float y) {
        auto door = std::make_unique<VLDoor>();
        door->SetAsReinforcement(Field(), 0, KXGeoPoint2D(x, y + 40.0f), KXGeoPoint2D(x, y + 20.0f), Field(), 0,
                                 KXGeoPoint2D(x, y));
        // The pointer has to be registered before the move on the next line, which leaves the
        // local owner empty.
        Engine().mFastFindGrid.GetReinforcementDoors().InsertLast(door.get());
        mDoors.push_back(std::move(door));
        return mDoors.back().get();
    }
    std::vector<std::unique_ptr<VLDoor>> mDoors;
};

TEST_F(BandManTest, AGangMemberLeavesByTheNearestReinforcementDoorUnlessHeIsThereAlready) {
    VLElementActorSoldier* member = Soldier(300, 400, Royalist);
    Start();
    EXPECT_FALSE(member->BandManForestCassos()) << "no door";
    EXPECT_EQ(member->mpDestinationDoor, nullptr);
    Door(700.0f, 100.0f);
    // From (300, 400) this door is 200 away, like the one added after it, while the first is 500
    // away (400 across, 300 up). The tie goes to the earlier in the list.
    VLDoor* nearest = Door(300.0f, 600.0f);
    Door(300.0f, 200.0f);  // as near: the first wins
    EXPECT_TRUE(member->BandManForestCassos());
    EXPECT_EQ(member->mpDestinationDoor, nearest);
    EXPECT_EQ(member->mSubstate, SUBSTATE_FLEEING_BAND_MAN_RUN_TO_LEAVE_MAP);
    // The goal is the inner point at 600, not the points at 620 or 640.
    EXPECT_NEAR(member->mLastGoToTarget.mfY, 600.0f, 0.01f);

    // Quitting a sword fight in the outlaws' woods: off the map, unless he stands at the door's
    // inner side already, when he only steps out of the fight.
    Engine().mbBandManForest = true;
    for (const bool atDoor : {false, true}) {
        SCOPED_TRACE(atDoor);
        // The fighter at the door stands exactly on the inner point of the door at (300, 600); the
        // other is about 224 from it and has to run.
        VLElementActorSoldier* fighter = Soldier(atDoor ? 300 : 400, atDoor ? 600 : 400, Royalist);
        fighter->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
        Event(*fighter, EVENT_QUIT_SWORDFIGHT);
        EXPECT_EQ(fighter->mSubstate,
                  atDoor ? SUBSTATE_ATTACKING_QUITTING_SWORDFIGHT : SUBSTATE_FLEEING_BAND_MAN_RUN_TO_LEAVE_MAP);
        fighter->mbActive = false;
    }
}

}  // namespace
}  // namespace soldiertest
