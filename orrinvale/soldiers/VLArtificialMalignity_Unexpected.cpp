// The soldier's alerting and unexpected events: what he does when he sees an enemy, a body, a
// shadow or an object, hears a noise, is hit by an arrow or a blow, loses sight of his enemy, and
// how he answers the calls of other soldiers and civilians, each by his state and substate.
#include <cmath>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {


// Passed to HeyFolksLookThere when he sees an enemy or a body. An arrow hit uses the constant
// below, which is twice as large.
constexpr uint16_t kLookThereRadius = 100;
constexpr uint16_t kArrowLookRadius = 200;
// The fleeing soldier panics at most this many times before a return to duty.
constexpr uint16_t kFleeingViews = 19;
// An enemy this near (max-norm) is fought at once.
constexpr float kCloseEnemy = 50.0f;
// Height difference above which camp 0 ignores an enemy soldier who has no bow.
constexpr float kHigherSoldier = 100.0f;
// Below by this much, an enemy is below at any distance.
constexpr float kWellBelow = 50.0f;
// Passed to GoNear as the distance when a plain soldier runs to the one he has just alerted.
constexpr uint16_t kGoNearSeen = 70;
constexpr VLposture kPostureLying = VLposture(18);
constexpr VLposture kPostureOnWall = VLposture(19);
constexpr uint32_t kRunningAction = 3;
constexpr VLcommand kBendCommand = VLcommand(50);
constexpr VLfield kBendLineField = VLfield(24);
constexpr VLfield kBendElementField = VLfield(33);
constexpr VLfield kBendFlagField = VLfield(34);
constexpr uint32_t kAle = 3;
constexpr uint32_t kPurse = 7;
// Written straight into the current task priority on an arrow hit, where the other procedures
// first ask TakeTask.
constexpr uint16_t kArrowPriority = 10;
// The noise that brings no remark.
constexpr uint32_t kQuietNoise = 7;
// The substate (without a name of its own) in which losing sight of the enemy asks for an
// overview or a search.
constexpr uint32_t kLostEnemyDecided = 251;

// The substates in which he counts as being in a sword fight. EVENT_STOP is ignored in them, and
// the quit, weak adversary and injury events act only in them.
bool IsSwordFight(uint32_t substate) { return IsAnyOf(substate, {160, 161, 162, 172, 173, 236}); }
// A sprite without a sector counts as being outdoors, so callers need no null test of their own.
bool InBuilding(const VLSpriteInterface& sprite) {
    return sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding);
}

}  // namespace

// The patrol relay (the patrol's chief passes the stimulus on): true when it took it.
#define VL_RELAYED() DispatchStimulusToWholePatrol(stimulus)

// Filters each alerting stimulus by his current state and hands it to the matching standard
// procedure. The state test stands before VL_RELAYED in each condition, so a stimulus he would
// ignore is not sent to the patrol either. The result is 0 in all cases, so a caller learns
// nothing from it about whether he reacted.
uint32_t VLArtificialMalignity::ThinkAlertingEvent(VLStimulus& stimulus) {
    VLElementActorSoldier& soldier = Soldier();
    VLstimulusInfo& info = stimulus.mInfo;
    VLElementActorHuman* human = AsHumanActor(info.mpElement);
    // Sleeping is part of this set, so noises, bodies, objects and arrows reach a sleeper too.
    // Attacking, menacing and fleeing are left out: such a soldier is not distracted by them.
    const bool awake = mState == AISTATE_SLEEPING || mState == AISTATE_DEFAULT || mState == AISTATE_WONDERING ||
                       mState == AISTATE_SEEKING;
    // Narrower than awake: neither a sleeper nor a seeker answers the tower guard.
    const bool calm = mState == AISTATE_DEFAULT || mState == AISTATE_WONDERING;
    switch (stimulus.meType) {
    case EVENT_VIEW:
        // The cast gives null for an element that is not a human, and ThinkView dereferences its
        // argument, so the test has to stay here.
        if (human == nullptr) return 0;
        ThinkView(human, stimulus);
        return 0;
    case EVENT_HEAR:
        if (awake && !VL_RELAYED()) EventHearStandardProcedure(info.mNoise);
        return 0;
    case EVENT_SEESBODY:
        if (awake && human != nullptr && !VL_RELAYED()) EventSeesBodyStandardProcedure(human);
        return 0;
    case EVENT_SEESOBJECT:
        // The cast fails for null and for anything that is not an object, and the event is then
        // dropped without being relayed.
        if (auto* object = dynamic_cast<VLElementObject*>(info.mpElement)) {
            if (awake && !VL_RELAYED()) EventSeesObjectStandardProcedure(object);
        }
        return 0;
    case EVENT_GET_ARROW:
        if (awake && !VL_RELAYED()) EventGetArrowStandardProcedure(info.mPosition);
        return 0;
    case CALL_LOOKTHERE:
        // A patrol's chief passes the call on to all his men: one who fights (or is otherwise
        // busy) does not drop it to go and look.
        if (IsFreeToLookThere() && !VL_RELAYED()) {
            CallLookThereStandardProcedure(dynamic_cast<VLElementActorNPC*>(info.mpElement), info.mPosition);
        }
        return 0;
    case CALL_TOWER_GUARD_ALERT:
        if (calm && !VL_RELAYED()) CallTowerGuardAlertStandardProcedure(info);
        return 0;
    case CALL_TOWER_GUARD_CALLS_ME:
        // This call is meant for one man, so unlike the general tower guard alert above it does
        // not go through the patrol relay.
        if (calm) CallTowerGuardCallsMeStandardProcedure(info);
        return 0;
    case EVENT_SEES_SHADOW:
        // The narrowest filter of all: a soldier who is already wondering or seeking is not drawn
        // off by a shadow.
        if (mState == AISTATE_DEFAULT && !VL_RELAYED()) EventSeesShadowStandardProcedure(info.mPosition);
        return 0;
    case EVENT_STONE:
        if (mState == AISTATE_SLEEPING || calm) GetAngryAboutApple(info.mPosition);
        return 0;
    case EVENT_GOTHIT:
        ThinkGotHit(human);
        return 0;
    case EVENT_ENTER_SWORDFIGHT:
        mpPrimaryTarget = human;
        // Clears the flag that EnemyIsBelowMe sets elsewhere. If it stayed set, LoseSight would
        // take its early exit for an enemy below once he shoots with the bow again.
        mbViewMemoryFlag = false;
        SetTransientEmoticon(EMOTICON_PANIC, 30);
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
        NearbyCiviliansPanic();
        LaunchTimer(20);
        return 0;
    case EVENT_APPLE:
        // With opponents in a sword fight the apple is ignored, so a fight cannot be broken off by
        // throwing one.
        if (soldier.mlistOpponents.GetSize() != 0) return 0;
        StopAll();
        mEventPosition = info.mPosition;
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPLE_SAUCE_IN_THE_VISOR);
        if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
            // One stars marker over him, however many apples.
            titbits->RemoveTitbit(VLtitbitWeakness, &soldier);
            KXGeoPoint3D stars;
            soldier.ComputeStarsPoint(stars);
            titbits->AddTitbit(stars, soldier.mpSprite->musLayer, VLtitbitWeakness, &soldier, 0, nullptr, false, 0);
        }
        soldier.SlowlyOpenEyes();
        LaunchTimer(60);
        return 0;
    case EVENT_DOOR_COMBAT:
        mpPrimaryTarget = human;
        mEventPosition = info.mPosition;
        // For this event the second value carries a direction, and the first value, used below, is
        // the delay before the door fight goes on.
        muwMeetingDirection = info.muwSecondValue;
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_DOOR_FIGHT_DELAY);
        LaunchTimer(info.muwValue);
        return 0;
    case EVENT_ARROW_LAUNCHED:
        if (IsAnyOf(mSubstate, {183, 184, 188})) ProtectWithShieldFromArrow(human);
        return 0;
    case EVENT_STOP:
        // A sleeper stays asleep, and a sword fight is not interrupted, since StopAll would leave
        // him standing before an opponent who still strikes.
        if (mState == AISTATE_SLEEPING || IsSwordFight(mSubstate)) return 0;
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GOT_STOP_EVENT);
        StopAll();
        SetEmoticon(vlsoldier::kWondering);
        soldier.BlinkEnemy(nullptr);
        LaunchTimer(100);
        return 0;
    default:
        return 0;
    }
}

// Decides what a sighted enemy means in each state. Default, wondering and seeking take the full
// view procedure. While attacking, the substate decides whether the enemy is merely noted, starts
// a new decision or is ignored; substates not listed do nothing.
void VLArtificialMalignity::ThinkView(VLElementActorHuman* human, VLStimulus& stimulus) {
    VLElementActorSoldier& soldier = Soldier();
    switch (mState) {
    case AISTATE_DEFAULT:
    case AISTATE_WONDERING:
    case AISTATE_SEEKING:
        if (!VL_RELAYED()) EventViewStandardProcedure(human);
        return;
    case AISTATE_ATTACKING:
        if (IsAnyOf(mSubstate, {152, 153, 154, 158, 159, 192})) {
            // Here the newcomer is added to the list of enemies without any reaction. The search
            // first keeps him from being listed twice when he is seen again.
            if (mlistThem.Find(human, true) < 0) mlistThem.InsertLast(human);
        } else if (IsAnyOf(mSubstate, {174, 175})) {
            // In these two substates a sighting starts the view procedure over again, unless the
            // human is unconscious.
            if (!human->mbUnconscious) EventViewStandardProcedure(human);
        } else if (IsAnyOf(mSubstate, {201, 202, 213})) {
            // The list must be rebuilt and the height flag set for the new enemy before
            // BattleDecisions, so that it does not decide on what was known of an earlier one.
            ReinitializeThemList();
            mbViewMemoryFlag = EnemyIsBelowMe(human);
            BattleDecisions();
        } else if (IsAnyOf(mSubstate, {203, 204})) {
            if (InBuilding(*soldier.mpSprite)) EnemyInHouseAlert();
        } else if (IsAnyOf(mSubstate, {207, 210, 211})) {
            ReinitializeThemList();
            // The rider's attack gets the first chance. The general decision follows only when it
            // declines.
            if (!MaybeMakeRiderAttack()) BattleDecisions();
        }
        return;
    case AISTATE_MENACING:
        // The character he is guarding is in view all the time and must not set off an alert.
        // Another human does.
        if (human != static_cast<VLElementActorHuman*>(mpGuardedPC)) EventViewStandardProcedure(human);
        return;
    case AISTATE_FLEEING:
        if (IsAnyOf(mSubstate, {223, 232})) return;
        // The counter is tested before it is raised: with 19 stored the view still gets through
        // and makes it 20, and later views are dropped. A hiding soldier is exempt from the limit,
        // though his views are counted too.
        if (mSubstate != SUBSTATE_FLEEING_HIDING && muwFleeingViewCounter > kFleeingViews) return;
        ++muwFleeingViewCounter;
        if (InBuilding(*soldier.mpSprite)) {
            EnemyInHouseAlert();
        } else {
            // Outdoors he panics away from the enemy's map point. Inside a building the house
            // alert above takes its place.
            Panic(human->mpSprite->mpointMap, VLArtificialIntelligence::kPanicRuns, ALERT_RED);
        }
        return;
    default:
        return;
    }
}

// Handles a blow by his situation: an ongoing sword fight, guarding a character in a coma, or
// anything else. The order matters, because a fighter must keep his fight and must not reach the
// StopAll further down.
void VLArtificialMalignity::ThinkGotHit(VLElementActorHuman* hitter) {
    VLElementActorSoldier& soldier = Soldier();
    if (soldier.mlistOpponents.GetSize() != 0) {
        // Blows from an unknown hitter or from his own camp change nothing while he is fighting.
        if (hitter == nullptr || hitter->GetCamp() == soldier.GetCamp()) return;
        for (int32_t i = 0; i < soldier.mlistOpponents.GetSize(); ++i) {
            // This hitter is already among his opponents, so entering the fight with him again
            // would only double the entry.
            if (soldier.mlistOpponents[i].mpOpponent == hitter) return;
        }
        soldier.EnterSwordFight(hitter, false, nullptr);
        return;
    }
    if (mSubstate == SUBSTATE_MENACING_PC_IN_COMA) {
        // The substate keeps in mind that he has to go back to the character he was menacing,
        // which a plain AttackEnemy would lose.
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RETURN_TO_OTHER_PC_AFTER_MENACING);
        mpPrimaryTarget = hitter;
        auto* sequence = new VLSequence();
        auto* bend = new VLSequenceElementGeneric(1, kBendCommand, &soldier);
        // The element and line fields are zero and the flag is false, so the bend command is
        // launched without any target.
        bend->SetProperty(kBendElementField, uint32_t(0));
        bend->SetProperty(kBendLineField, uint32_t(0));
        bend->SetProperty(kBendFlagField, false);
        bend->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
        if (hitter != nullptr) {
            const VLposition at = Position(hitter, true);
            const KXGeoVector2D towards(at.mfX - soldier.mpSprite->mpointMap.x, at.mfY - soldier.mpSprite->mpointMap.y);
            // The direction is written straight into the sprite as one of 16 sectors, so he turns
            // at once without a turning movement. Without a hitter he keeps the direction he had.
            soldier.mpSprite->musDirection = towards.GetSector0to15(MapYScale);
        }
        return;
    }
    StopAll();
    if (hitter == nullptr) {
        // A hit from nobody known stops him and clears the old target, but leaves his state and
        // substate as they were. The view status below is not touched either.
        mpPrimaryTarget = nullptr;
        return;
    }
    auto* brawler = dynamic_cast<VLElementActorSoldier*>(hitter);
    // A hitter who is himself a soldier in one of the brawl substates is answered as a brawler. He
    // becomes the element of interest rather than the primary target, so no real attack begins.
    if (brawler != nullptr && InRange(brawler->mSubstate, 45, 52)) {
        mpElementOfInterest = hitter;
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_GOTHIT);
        SetEmoticon(EMOTICON_NONE);
    } else {
        mpPrimaryTarget = hitter;
        AttackEnemy(hitter);
    }
    // Reached after both the brawl and the attack branch, but not after the early returns above.
    soldier.SetViewStatus(5);
}

// Answers events that break into what he is doing and calls made by others. For calls the result
// is the answer: 1 means that he accepts, 0 that he declines or is busy, and callers such as
// SeeSoldier act on it. Events mostly give 0.
uint32_t VLArtificialMalignity::ThinkUnexpectedEvent(VLStimulus& stimulus) {
    VLElementActorSoldier& soldier = Soldier();
    VLstimulusInfo& info = stimulus.mInfo;
    VLElementActorHuman* human = AsHumanActor(info.mpElement);
    auto* npc = dynamic_cast<VLElementActorNPC*>(info.mpElement);
    const uint16_t rank = soldier.GetRank();
    switch (stimulus.meType) {
    case EVENT_OUTOFVIEW:
        // LoseSight dereferences the human, so it is entered only while attacking and with a real
        // human.
        return mState == AISTATE_ATTACKING && human != nullptr ? LoseSight(human) : 0;
    case EVENT_COULDNT_REACHPOINT:
        switch (mSubstate) {
        case SUBSTATE_SEEKING_BODY:
            // A body he cannot reach is given up for the next one waiting. If there is none, he
            // searches the area around his own position.
            if (!ExamineOtherBodies()) SeekArea(Position(&soldier, true), vlsoldier::kSearchRadius, 0, vlsoldier::kNoDirection);
            break;
        case SUBSTATE_SEEKING_SEEKPOINT:
            SeekNextPoint();
            break;
        // While observing, failing to arrive is harmless: he stays where he is and keeps his
        // substate.
        case SUBSTATE_ATTACKING_OBSERVE:
            break;
        case SUBSTATE_FLEEING_PANIC:
            // A panicking soldier who cannot get to his point goes on as though the event had been
            // expected, and skips the emergency routine.
            ThinkExpectedEventCommonStuff(stimulus);
            break;
        default:
            CouldntReachpointEmergencyRoutine();
            break;
        }
        return 0;
    case EVENT_IMPOSSIBLE:
        if (mSubstate == SUBSTATE_ATTACKING_KILLING_SLEEPING_ENEMY) {
            GetBattleOverview(0);
        } else {
            // An impossible action is reported to himself as done, so the substate's normal
            // continuation runs and he does not wait for an end that will not come.
            VLStimulus done = MakeStimulus(EVENT_DONE);
            Think(done);
        }
        return 0;
    case EVENT_SEES_SOLDIER:
        // Besides the default state, only the seeking substates from 115 to 121 take an interest
        // in a passing soldier.
        if (npc != nullptr && (mState == AISTATE_DEFAULT || (mState == AISTATE_SEEKING && InRange(mSubstate, 115, 121)))) {
            SeeSoldier(npc);
        }
        return 0;
    case EVENT_FITAGAIN:
        if (mSubstate != SUBSTATE_SLEEPING_UNCONSCIOUS) return 0;
        // The detectable objects come back before he changes state, so that he can notice things
        // again once he is up.
        RestoreDetectableObjects();
        soldier.InformEveryoneOnMyResurrection();
        if (!mbMoneyFight) {
            SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_AWAKENING);
            LaunchTimer(100);
            soldier.SetViewStatus(1);
        } else {
            // Knocked out in a fight over money, he skips the slow awakening and goes straight
            // back to duty. The flag is cleared so that the next knockout counts as an ordinary
            // one.
            mbMoneyFight = false;
            ReturnToDuty(0);
        }
        return 0;
    case EVENT_OBJECT_AWAY: {
        const auto* object = dynamic_cast<const VLElementObject*>(info.mpElement);
        // Only a purse or a coin can be stolen from him, with the second element as the taker. For
        // another object, or none, there is nothing left to do but return to duty.
        if (object != nullptr && IsAnyOf(object->mObjectType, {kPurse, VLobjectTypes::kCoin})) {
            StolenMoneyStandardProcedure(const_cast<VLElementObject*>(object),
                                         dynamic_cast<VLElementActorNPC*>(info.mpSecondElement));
        } else {
            ReturnToDuty(0);
        }
        return 0;
    }
    case EVENT_SEES_WENDLE:
        if (mState == AISTATE_SEEKING || IsAnyOf(mSubstate, {19, 20})) {
            EventSeesWendleStandardProcedure(dynamic_cast<VLElementActorNPC*>(info.mpElement));
        }
        return 0;
    case EVENT_AFTER_SCRIPT_GO_ON:
        TakeUpPostponedStimuli();
        return 0;
    case EVENT_QUIT_SWORDFIGHT:
        if (!IsSwordFight(mSubstate)) return 0;
        // A forest bandman gets the chance to do something else first. When that succeeds, the
        // normal way out of the fight must not overwrite his new state.
        if (soldier.IsBandManForest() && BandManForestCassos()) return 0;
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_QUITTING_SWORDFIGHT);
        // Both neighbour links are dropped, so that the men beside him are no longer tied to
        // someone who is leaving the line.
        soldier.UpdateLeftCombatNeighbour(nullptr);
        soldier.UpdateRightCombatNeighbour(nullptr);
        LaunchTimer(3);
        return 0;
    case EVENT_SWORDSTRIKE:
        // Narrower than IsSwordFight: in substates 162 and 236 no parade is considered.
        if (human != nullptr && IsAnyOf(mSubstate, {160, 161, 172, 173})) ConsiderToBeginParade(human);
        return 0;
    case EVENT_WASP_AWAY:
        if (mSubstate != SUBSTATE_WONDERING_WASP_IN_ARMOUR) return 0;
        soldier.SlowlyOpenEyes();
        // His eyes have just been set to open slowly, so the view status is left alone here. After
        // a net it is set at once.
        LookAgainAfterNet(false);
        return 0;
    case EVENT_NET_AWAY:
        LookAgainAfterNet(true);
        return 0;
    case EVENT_SEES_BEGGAR:
        if (human == nullptr || !InRange(mSubstate, 73, 81)) return 0;
        if (human != mpBeggarUnderIdentification) {
            // The two lists run in parallel, the human at an index belonging to the position at
            // the same index, so both must grow and shrink together.
            mlistSeekWalkHumans.InsertLast(human);
            mlistSeekWalkPositions.InsertLast(Position(human, true));
        }
        // This is done for the beggar he is already identifying too, so that no other NPC picks
        // the same beggar up again.
        Statics().DeleteDetectableForAllNPC(human, DETECTABLE_BEGGAR);
        return 0;
    case EVENT_SEES_BRAWL:
        if (mState != AISTATE_DEFAULT || human == nullptr) return 0;
        StopAll();
        Say(VLremark(57), 0);
        mpElementOfInterest = human;
        FaceElement(human);
        SetEmoticon(vlsoldier::kWondering);
        // The substate depends on the blood alcohol, not on the rank: at exactly 0 he takes the
        // officer's part, above it he gets the reaction time of a man who may join in.
        SetState(AISTATE_WONDERING, mubBloodAlcohol == 0 ? SUBSTATE_WONDERING_OFFICER_SEEING_BRAWL
                                                         : SUBSTATE_WONDERING_BRAWL_REACTIONTIME);
        LaunchTimer(30);
        return 0;
    case CALL_ALERT:
        return npc != nullptr ? AnswerAlert(npc) : 0;
    case CALL_COMBAT_ALERT:
        // Plain soldiers alone answer a combat alert. Other ranks decline before their state is
        // looked at.
        if (rank != vlsoldier::kPlain) return 0;
        if (mState == AISTATE_DEFAULT || mState == AISTATE_WONDERING || mState == AISTATE_SEEKING) {
            CallCombatAlertStandardProcedure(info.mPosition);
            return 1;
        }
        // A man who is already attacking counts as having answered, though nothing is changed for
        // him.
        return mState == AISTATE_ATTACKING ? 1 : 0;
    case CALL_HEY:
        if (npc == nullptr) return 0;
        // The caller is remembered as the contact even when the call is declined further down.
        mpContact = npc;
        if ((npc != nullptr && npc->IsCivilian()) || rank != vlsoldier::kPlain) return 0;
        if (!(mState == AISTATE_DEFAULT || mState == AISTATE_WONDERING || IsAnyOf(mSubstate, {71, 109, 121, 122}))) return 0;
        // The same two steps as in TakeTask: the question comes first, and the new priority is
        // taken over only after a yes, so a refusal leaves the current task as it is.
        if (!AnswerQuestion(VLquestion(15), false)) return 0;
        muwCurrentTaskPriority = muwNewTaskPriority;
        StopAll();
        FaceElement(npc);
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_CALLED_BY_OFFICER);
        LaunchTimer(20);
        SetTransientEmoticon(vlsoldier::kWondering, 20);
        return 1;
    case CALL_GO_TO_OFFICER:
        // Apart from the default state, a man who is just waking up can be sent to the officer as
        // well.
        if (npc == nullptr || !(mState == AISTATE_DEFAULT || mSubstate == SUBSTATE_SLEEPING_AWAKENING)) return 0;
        mpContact = npc;
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE_SENT_TO_OFFICER);
        SetEmoticon(EMOTICON_NONE);
        LaunchTimer(30);
        mbSummoned = true;
        return 1;
    case CALL_MR_OFFICER_I_AM_BACK:
        if (npc == nullptr) return 0;
        mpContact = npc;
        // He is already waiting for this report, so he accepts again without restarting the timer,
        // the remark or the turn.
        if (mSubstate == SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE) return 1;
        if (mState != AISTATE_DEFAULT && !IsAnyOf(mSubstate, {88, 105})) return 0;
        soldier.Halt();
        FaceElement(npc);
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE);
        Say(VLremark(23), 0);
        LaunchTimer(20);
        SetTransientEmoticon(EMOTICON_PANIC, 20);
        return 1;
    case CALL_WENDLE_IS_BACK:
        if (npc != nullptr && npc == mpCheckpointWendle &&
            (InRange(mSubstate, 73, 81) || IsAnyOf(mSubstate, {94, 95}) || InRange(mSubstate, 108, 111))) {
            // He stops looking for the missing man before he turns to him, and the flag for going
            // back to the officer is removed below, since the search has lost its purpose.
            SetCheckpointWendle(nullptr);
            FaceElement(npc);
            SetEmoticon(EMOTICON_NONE);
            muwSeekFlags = static_cast<uint16_t>(muwSeekFlags & ~SeekReturnToOfficer);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_LOOKING_RESURRECTED_WENDLE);
            // A man who stands there alive and conscious needs a short look of 20. For a dead or
            // unconscious one the timer runs for 200.
            LaunchTimer(!npc->IsDead() && !npc->mbUnconscious ? 20 : 200);
        } else {
            SetCheckpointWendle(nullptr);
        }
        return 0;
    case CALL_PATROL_COORDINATE:
        CoordinatePatrol(info);
        return 0;
    case CALL_FINISH_BRAWL:
        // The call matters only to a man in one of the money substates; others have no brawl to
        // finish.
        if (npc == nullptr || !vlsoldier::IsMoney(mSubstate)) return 0;
        StopAll();
        FaceElement(npc);
        SetEmoticon(EMOTICON_NONE);
        mpContact = npc;
        // The nearby coins are forgotten, or the next sight of one would draw him straight back
        // into the brawl.
        ForgetAllNearbyCoins();
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_SOLDIER_LOOKING_OFFICER_WHO_FINISHED_BRAWL);
        // Gives 300 to 331. The draw is made unsigned before the remainder is taken, so a negative
        // draw cannot shorten the time, and the spread keeps the brawlers from moving all at once.
        LaunchTimer(300 + static_cast<uint32_t>(KXRandom::Draw()) % 32);
        return 0;
    case EVENT_ADVERSARY_WEAK:
        if (IsSwordFight(mSubstate)) ReconsiderSwordfight(true);
        return 0;
    case EVENT_AFTER_COMBAT_INJURY:
        if (!IsSwordFight(mSubstate)) return 0;
        StopAll();
        ReconsiderSwordfight(false);
        // ReconsiderSwordfight may have changed the substate, so he speaks only if he is still
        // fighting afterwards.
        if (mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT) Say(VLremark(8), 0);
        return 0;
    case CALL_CLEAN_UP_AFTER_BRAWL:
        // Follows on CALL_FINISH_BRAWL: only a man who is still looking at the officer starts to
        // wake the victims.
        if (mSubstate == SUBSTATE_WONDERING_SOLDIER_LOOKING_OFFICER_WHO_FINISHED_BRAWL) {
            CreateListOfNearMoneyFightVictims();
            AwakeNextMoneyFightVictimIfAny();
        }
        return 0;
    case EVENT_GOOD_STRIKE:
        if (mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE) Say(VLremark(soldier.IsVIP() ? 111 : 7), 0);
        return 0;
    case EVENT_LETHAL_STRIKE:
        if (mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE) Say(VLremark(soldier.IsVIP() ? 113 : 10), 0);
        return 0;
    case EVENT_ENEMY_NEAR:
        // These attacking substates turn into a sword fight as soon as an enemy is near, with that
        // enemy as the new target.
        if (human != nullptr && IsAnyOf(mSubstate, {152, 153, 166, 167})) {
            mpPrimaryTarget = human;
            BeginSwordfight();
        }
        return 0;
    default:
        return 0;
    }
}

// Decides whether an enemy who goes out of view is really lost, and then whether to search, look
// around or carry on against others. The human must not be null. The result is 1 only for the bow
// with an enemy below, otherwise 0.
uint32_t VLArtificialMalignity::LoseSight(VLElementActorHuman* human) {
    VLElementActorSoldier& soldier = Soldier();
    const uint32_t substate = mSubstate;
    const bool bow = InRange(substate, 176, 180);
    // When the target was below him, losing sight of him with the bow drawn only refreshes the
    // list of enemies; no search is started.
    if (bow && mbViewMemoryFlag) {
        ReinitializeThemList();
        return 1;
    }
    // The bow and the charge first ignore a target still detected all around, then the front test:
    // a human who left behind his back is let go.
    const bool charge = bow || IsAnyOf(substate, {155, 156, 157, 160, 161, 162, 172, 173, 236});
    if (charge && human == mpPrimaryTarget && soldier.IsDetecting360Degrees(human)) return 0;
    const bool front = charge || IsAnyOf(substate, {154, 166, 184});
    if (front) {
        // Where he was last seen: where he is as he goes out of sight.
        KXGeoVector2D towards = human->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
        towards.x *= MapYScale;
        KXGeoVector2D facing;
        facing.SetSector0to15(static_cast<uint8_t>(soldier.mpSprite->musDirection), 1.0f);
        // A negative product means that the human is behind him. Facing (1, 0) with the human at
        // (-10, 5) gives -10, and the loss is ignored. At exactly 0, straight to the side, it
        // still counts.
        if (facing.x * towards.x + facing.y * towards.y < 0.0f) return 0;
    }
    if (front || IsAnyOf(substate, {153, 163, 164, 167, 168, 171, 183, 187, 191, 195, 249})) {
        // The place and heading the human seems to be making for are stored, not just where he
        // vanished, because the search below starts from there.
        human->ForecastDestinationForIA(mEventPosition, muwViewMemoryValue);
        mpLastSeenAdversary = human;
        // Stays set until EventViewStandardProcedure sees the same human again.
        mbViewMemoryWord = true;
        ReinitializeThemList();
        // With another enemy still in the list he goes on with the fight, and the memory of the
        // lost one is kept for later.
        if (mlistThem.GetSize() > 0) return 0;
        if (soldier.mlistOpponents.GetSize() > 0) EndSwordfight();
        soldier.Unfocus();
        // Only a player's character is worth a search, and only if he decides for it. Otherwise he
        // turns to where the human went and takes stock of the battle.
        if (human != nullptr && human->IsPlayableCharacter() && AnswerQuestion(VLquestion(2), false)) {
            Say(VLremark(4), 0);
            SeekArea(mEventPosition, vlsoldier::kSearchRadius, vlsoldier::kLostEnemySearch, muwViewMemoryValue);
        } else {
            FaceElement(human);
            GetBattleOverview(0);
        }
        return 0;
    }
    if (substate == kLostEnemyDecided) {
        ReinitializeThemList();
        if (mlistThem.GetSize() > 0) {
            // Others are still there, so the battle is judged afresh. With none left, he searches
            // around his own position without a direction.
            GetBattleOverview(0);
        } else {
            SeekArea(Position(&soldier, true), vlsoldier::kSearchRadius, 0, vlsoldier::kNoDirection);
        }
        return 0;
    }
    // The remaining substates just refresh the list of enemies, except for these three, in which
    // it is left as it stands.
    if (!IsAnyOf(substate, {193, 194, 212})) ReinitializeThemList();
    return 0;
}

// An officer who sees a soldier may call him over, while a plain soldier alerts the one he sees
// and runs to him. Other ranks do nothing.
void VLArtificialMalignity::SeeSoldier(VLElementActorNPC* seen) {
    VLElementActorSoldier& soldier = Soldier();
    switch (soldier.GetRank()) {
    case vlsoldier::kOfficer:
        mpContact = seen;
        if (CanCallThisSoldier(seen)) {
            FaceElement(seen);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_CALL_SOLDIER);
            // The list of soldiers he can notice is emptied, so that a second one does not break
            // in while he is calling the first.
            soldier.mlistDetectables[DETECTABLE_SOLDIER].Destroy();
        }
        return;
    case vlsoldier::kPlain: {
        mpContact = seen;
        VLStimulus call = MakeStimulus(CALL_ALERT, &soldier);
        // The call goes directly into the other's Think, and its answer is there at once. At 0 the
        // other declines and this soldier goes back to duty with no run begun.
        if (seen->Think(call) == 0) {
            ReturnToDuty(0);
            return;
        }
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_RUNNING_TO_OFFICER_SEEN);
        Say(VLremark(12), RemarkMyTalk0);
        VLposition destination;
        uint16_t heading = 0;
        // He heads for the place the other is making for, since aiming at where the other stands
        // now would leave him behind a moving man.
        seen->ForecastDestinationForIA(destination, heading);
        GoNear(destination, kGoNearSeen, 1);
        LaunchTimer(20);
        return;
    }
    default:
        return;
    }
}

// The answer to CALL_ALERT depends first on who calls and then on his own rank. Each accepted case
// halts him and ends in the shared lambda, which turns him to the caller, sets the substate and
// returns 1; a refusal returns 0 and leaves his state alone.
uint32_t VLArtificialMalignity::AnswerAlert(VLElementActorNPC* caller) {
    VLElementActorSoldier& soldier = Soldier();
    mpContact = caller;
    const uint16_t rank = soldier.GetRank();
    const auto answer = [this, caller](VLsubstate substate, VLemoticonType emoticon) {
        FaceElement(caller);
        SetState(AISTATE_SEEKING, substate);
        LaunchTimer(20);
        SetTransientEmoticon(emoticon, 20);
        return 1u;
    };
    if (caller != nullptr && caller->IsCivilian()) {
        // The civilian is tested before the rank, so an officer and a plain soldier treat him
        // alike, and both only when nothing else occupies them.
        if (mState != AISTATE_DEFAULT) return 0;
        soldier.Halt();
        return answer(SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN, vlsoldier::kWondering);
    }
    if (rank == vlsoldier::kOfficer) {
        // Apart from the default state, an officer listens to an alert in just two substates.
        if (mState != AISTATE_DEFAULT && !IsAnyOf(mSubstate, {88, 105})) return 0;
        soldier.Halt();
        mbAlarmGiven = true;
        return answer(SUBSTATE_SEEKING_OFFICER_WAIT_FOR_ALERTING_SOLDIER, vlsoldier::kWondering);
    }
    if (rank == vlsoldier::kPlain) {
        // A plain soldier can be called away from more than an officer can: from wondering too,
        // and from substates 95 to 98.
        if (!(mState == AISTATE_DEFAULT || mState == AISTATE_WONDERING || InRange(mSubstate, 95, 98))) return 0;
        if (!AnswerQuestion(VLquestion(15), false)) return 0;
        soldier.Halt();
        muwCurrentTaskPriority = muwNewTaskPriority;
        // A place from an earlier gathering must not count for this one.
        mbPlaceAssigned = false;
        mbAlarmGiven = true;
        // The caller's place is stored as it is now. It does not follow him if he walks on.
        mOfficerPosition = Position(caller, true);
        return answer(SUBSTATE_SEEKING_GROUP_CALLED_BY_OFFICER, vlsoldier::kWondering);
    }
    return 0;
}

// Works off the stimuli that were put by while a script had him, oldest first, and then puts him
// back on his path. A lock stops the work with the rest of the queue kept for the next time.
void VLArtificialMalignity::TakeUpPostponedStimuli() {
    while (mlistStimuli.GetSize() > 0) {
        // The lock is tested again before each stimulus, because handling the one before may have
        // locked him anew.
        if (mubLockBits != 0 || mbScriptLock) return;
        VLStimulus postponed = mlistStimuli[0];
        // The stimulus has been copied and is removed before Think runs, so that Think may add to
        // the queue and the same entry is not handled twice.
        mlistStimuli.DeleteFirst();
        // This event is what calls the method, so passing it on would enter the method again from
        // inside its own loop.
        if (postponed.meType != EVENT_AFTER_SCRIPT_GO_ON) Think(postponed);
    }
    // If one of the stimuli gave him something else to do, he must not be sent back to his path.
    if (mState != AISTATE_DEFAULT) return;
    const VLPath::Waypoints* waypoints = mPath.GetWaypoints();
    if (waypoints != nullptr && waypoints->GetSize() > 0) {
        // The path moves on first, so he goes to the next waypoint and not back to the one he had
        // before the script.
        ++mPath;
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
        GoTo((*waypoints)[mPath.GetCurrentWaypointIndex()], muwPathWalkingFlags);
    } else {
        ReturnToDuty(0);
    }
}

// Shared by the end of the wasp and of the net: he looks around in wonder. The parameter tells
// whether the view status still has to be set.
void VLArtificialMalignity::LookAgainAfterNet(bool viewStatus) {
    VLElementActorSoldier& soldier = Soldier();
    if (viewStatus) soldier.SetViewStatus(1);
    SetEmoticon(vlsoldier::kWondering);
    soldier.BlinkEnemy(nullptr);
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1);
    LaunchTimer(30);
}

void VLArtificialMalignity::FaceElement(VLElement* element) {
    // Null is allowed and leaves his direction as it is, so callers with an uncertain element can
    // pass it on.
    if (element == nullptr) return;
    const VLposition at = Position(element, true);
    Face(KXGeoPoint2D(at.mfX, at.mfY), false);
}

// The standard procedures -----------------------------------------------------------------------------

bool VLArtificialMalignity::TakeTask() {
    // A no leaves the current priority untouched, and the standard procedures then return. A yes
    // replaces it, so that later stimuli are weighed against the new task.
    if (!AnswerQuestion(VLquestion(15), false)) return false;
    muwCurrentTaskPriority = muwNewTaskPriority;
    return true;
}

// Called when something more important comes up while he is fetching an object. The object is
// listed once, however often he is interrupted, and the pointer is cleared so that the fetching
// does not go on.
void VLArtificialMalignity::PutFetchedObjectAside() {
    if (mpObjectBeingFetched == nullptr) return;
    if (mlistObjectsPutAside.Find(mpObjectBeingFetched, true) < 0) mlistObjectsPutAside.InsertLast(mpObjectBeingFetched);
    mpObjectBeingFetched = nullptr;
}

// The full reaction to a sighted enemy. After the tests for enemies not worth a reaction he
// reports, alerts those near him and picks one of several reaction times by his own movement, the
// distance and the height.
void VLArtificialMalignity::EventViewStandardProcedure(VLElementActorHuman* enemy) {
    VLElementActorSoldier& soldier = Soldier();
    if (!TakeTask()) return;
    const bool royalist = Camp() == 0;
    // Camp 0 lets a helpless enemy be: one who is unconscious, lying down or being carried. The
    // other camp has no such exception.
    if (royalist && (enemy->mbUnconscious || enemy->mpSprite->mulPosture == kPostureLying || enemy->mpCarrier != nullptr)) {
        return;
    }
    if (const auto* character = dynamic_cast<const VLElementActorPC*>(enemy)) {
        // Another soldier is already guarding this character, so there is nothing to alert about.
        if (character->mpGuard != nullptr) return;
    }
    // An enemy soldier at height 250 seen from 120 is 130 higher, more than the 100 allowed, and
    // is ignored unless he has a bow and so is a danger from up there.
    if (royalist && enemy->IsSoldier() &&
        enemy->mpSprite->mvPosition3D.z - soldier.mpSprite->mvPosition3D.z > kHigherSoldier) {
        const auto* other = dynamic_cast<const VLElementActorSoldier*>(enemy);
        if (other == nullptr || other->mpBow == nullptr) return;
    }
    mulLastViewReactionFrame = UniversalFrame();
    // Set before the branches below, which choose the reaction time by it. LoseSight reads it
    // later as well.
    mbViewMemoryFlag = EnemyIsBelowMe(enemy);
    PutFetchedObjectAside();
    const VLposition at = Position(enemy, true);
    RaiseReport(VLreportType(5), at);
    if (InBuilding(*soldier.mpSprite)) {
        EnemyInHouseAlert();
        return;
    }
    ReinitializeThemList();
    // The enemy lost earlier has been found again, so the memory of him is settled. Seeing
    // somebody else leaves it in place.
    if (mbViewMemoryWord && mpLastSeenAdversary == enemy) mbViewMemoryWord = false;
    HeyFolksLookThere(at, kLookThereRadius);
    // A running soldier is not stopped. He keeps moving towards the enemy while he reacts, and the
    // steps below this branch are for one who stands or walks.
    if (soldier.mulActionState == kRunningAction) {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME_RUNNING);
        mpPrimaryTarget = enemy;
        soldier.Focus(enemy);
        ReinitializeThemList();
        // The distance given is a third of the present one: from 300 away, GoNear gets 100.
        GoNear(at, KXFloatToInt<uint16_t>(Distance(enemy) / 3.0f), 1);
        LaunchTimer(10);
        return;
    }
    StopAll();
    Say(VLremark(3), 0);
    mpPrimaryTarget = enemy;
    soldier.Focus(enemy);
    ReinitializeThemList();
    // So near there is no time to react: he decides on the spot, without a timer.
    if (MaxNormDistance(enemy) < kCloseEnemy) {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
        IAmInTrouble(enemy);
        BattleDecisions();
    } else if (!mbViewMemoryFlag) {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME_TURNING);
        // He has to turn to the enemy first, which takes a longer time of 20. An enemy below gets
        // only the short 5 and no turn.
        Face(at, KXFloatToInt<int16_t>(enemy->mpSprite->mvPosition3D.z), false);
        LaunchTimer(20);
    } else {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
        LaunchTimer(5);
    }
}

// Sorts the noises into groups by their type. Some only make an idle soldier look up, one asks for
// a decision, and the footstep-like group sends him seeking. Types in no group have no effect
// beyond the task and the object put aside.
void VLArtificialMalignity::EventHearStandardProcedure(VLnoise& noise) {
    VLElementActorSoldier& soldier = Soldier();
    if (!TakeTask()) return;
    PutFetchedObjectAside();
    const uint32_t type = noise.meType;
    const bool officer = soldier.GetRank() == vlsoldier::kOfficer;
    const auto attend = [this, &noise]() {
        // The position is stored before he turns, since the later substates go by mEventPosition.
        // The height of -1 stands where other calls give a real one.
        mEventPosition = noise.mPosition;
        Face(mEventPosition, -1, false);
    };
    if (IsAnyOf(type, {1, 2, 9})) {
        // These noises interest a man with nothing to do. One who wonders or seeks already keeps
        // to what he is at.
        if (mState != AISTATE_DEFAULT) return;
        StopAll();
        if (type == 2) Say(VLremark(28), 0);
        SetEmoticon(vlsoldier::kWondering);
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING);
        attend();
        LaunchTimer(50);
    } else if (IsAnyOf(type, {11, 12})) {
        if (mState != AISTATE_DEFAULT) return;
        StopAll();
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING);
        attend();
        // Gives 70 to 129, so that several who hear the same noise do not look away together.
        LaunchTimer(70 + static_cast<uint32_t>(KXRandom::Draw()) % 60);
    } else if (type == 10) {
        // If he decides against following the noise, he only looks that way for 60 and raises no
        // report.
        if (!AnswerQuestion(VLquestion(13), false)) {
            SetEmoticon(vlsoldier::kWondering);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_JUST_WATCHING);
            mEventPosition = noise.mPosition;
            StopAll();
            Face(mEventPosition, -1, false);
            Say(VLremark(47), 0);
            LaunchTimer(60);
            return;
        }
        // Taken before StopAll, so that the choice below rests on what he was doing when the noise
        // came.
        const bool seeking = mState == AISTATE_SEEKING;
        StopAll();
        RaiseReport(VLreportType(1), noise.mPosition);
        if (!seeking || officer) {
            SetEmoticon(vlsoldier::kWondering);
            Say(VLremark(47), 0);
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_HEARD_WHISTLING);
            mEventPosition = noise.mPosition;
            React(50);
        } else {
            // A seeker is alert already and goes on after a timer of 1. An officer, or a man who
            // was not seeking, first wonders and gets the reaction time above.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_HEARDSTEPS_REACTIONTIME);
            mEventPosition = noise.mPosition;
            Say(VLremark(47), 0);
            Face(mEventPosition, -1, false);
            LaunchTimer(1);
        }
    } else if (IsAnyOf(type, {3, 7, 13}) ||
               (type == 8 && !soldier.IsRider() && mSubstate != SUBSTATE_SEEKING_JUST_WATCHING)) {
        // Substates 71 and 248 and the money substates are deaf to this group, but the object he
        // was fetching has been put aside by now.
        if (IsAnyOf(mSubstate, {71, 248}) || vlsoldier::IsMoney(mSubstate)) return;
        StopAll();
        RaiseReport(VLreportType(1), noise.mPosition);
        const bool quiet = type == kQuietNoise;
        // The short way for a man who is already seeking. An officer, or one who was just told to
        // stop, begins with the pre-reaction time like everyone else.
        if (mState == AISTATE_SEEKING && mSubstate != SUBSTATE_SEEKING_GOT_STOP_EVENT && !officer) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_HEARDSTEPS_REACTIONTIME);
            if (!quiet) Say(VLremark(47), 0);
            attend();
            LaunchTimer(1);
        } else {
            if (!quiet) Say(VLremark(47), 0);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_HEARDSTEPS_PRE_REACTIONTIME);
            SetEmoticon(vlsoldier::kWondering);
            mEventPosition = noise.mPosition;
            LaunchTimer(1);
        }
    }
}

void VLArtificialMalignity::EventSeesShadowStandardProcedure(VLposition& position) {
    VLElementActorSoldier& soldier = Soldier();
    // Inside a building or on a wall he takes no notice of shadows.
    if (InBuilding(*soldier.mpSprite) || soldier.mpSprite->mulPosture == kPostureOnWall) return;
    StopAll();
    // He stays in the default state with only the substate changed, so he still counts as idle for
    // other stimuli, and no task is asked for.
    SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_SHADOW);
    SetAlertStatus(ALERT_YELLOW, AlertKeepViewColour);
    Face(position, -1, false);
    LaunchTimer(10);
}

// An arrow hit is not put to TakeTask: he reacts whatever he was at. A seeker who is no officer
// goes on almost at once, while the others wonder, turn and call those near them.
void VLArtificialMalignity::EventGetArrowStandardProcedure(VLposition& position) {
    VLElementActorSoldier& soldier = Soldier();
    muwCurrentTaskPriority = kArrowPriority;
    PutFetchedObjectAside();
    StopAll();
    RaiseReport(VLreportType(5), position);
    const uint16_t rank = soldier.GetRank();
    const auto watch = [this, &position]() {
        mEventPosition = position;
        // Works on the stored copy, so the report and the call to the others keep the position
        // that came with the event.
        SetPosOnNearSeekPoint(mEventPosition, 0.3f, 0);
        Face(mEventPosition, -1, false);
    };
    if (mState == AISTATE_SEEKING && rank != vlsoldier::kOfficer) {
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_ARROW_REACTIONTIME);
        watch();
        // He was searching already, so he neither wonders nor calls the others, and the timer of 1
        // takes him straight on.
        LaunchTimer(1);
        return;
    }
    SetEmoticon(vlsoldier::kWondering);
    SetState(AISTATE_SEEKING, rank == vlsoldier::kOfficer ? SUBSTATE_SEEKING_ARROW_JUST_WATCHING : SUBSTATE_SEEKING_ARROW_REACTIONTIME);
    watch();
    if (mpObjectOfInterest != nullptr) soldier.Focus(mpObjectOfInterest);
    HeyFolksLookThere(position, kArrowLookRadius);
    if (rank == vlsoldier::kOfficer) {
        // An officer only watches for 60. The others get a reaction time and then go to see.
        LaunchTimer(60);
    } else {
        React(100);
    }
}

// Records the body first, then decides by substate whether to run to it, queue it or react from
// the start. The records are made even when the task is refused, so his later report still names
// the body.
void VLArtificialMalignity::EventSeesBodyStandardProcedure(VLElementActorHuman* body) {
    VLElementActorSoldier& soldier = Soldier();
    // True when the body is the very soldier he was sent to find. The others searching for that
    // man can then be called off.
    const bool wendle = mState == AISTATE_SEEKING && mReconnaissanceReport.mReportType == 3 &&
                        body == static_cast<VLElementActorHuman*>(mReconnaissanceReport.mpMissingSoldier);
    KXList<VLElementActorHuman*>& reported = mReconnaissanceReport.mlistReportedHumans;
    if (reported.Find(body, true) < 0) reported.InsertLast(body);
    const VLposition at = Position(body, true);
    // A report of type 3 or above is about something weightier and must not be replaced by a body.
    if (mReconnaissanceReport.mReportType < 3) RaiseReport(VLreportType(2), at);
    if (body->IsNPC() && body->IsDead()) {
        auto* npc = dynamic_cast<VLElementActorNPC*>(body);
        // Only a dead NPC gets into this list, and only once.
        if (npc != nullptr && mlistFriendsToCheck.Find(npc, true) < 0) mlistFriendsToCheck.InsertLast(npc);
    }
    if (!TakeTask()) return;
    PutFetchedObjectAside();
    if (IsAnyOf(mSubstate, {73, 76, 77, 78, 128})) {
        if (wendle) UnalertAllNearWendleSeekers(mReconnaissanceReport.mpMissingSoldier);
        // In the middle of a search he goes to the body at once, with no remark, no call to the
        // others and no reaction time.
        RunToExamineBody(body);
        return;
    }
    if (IsAnyOf(mSubstate, {109, 110, 111, 113, 114})) {
        // He is busy with a body already, so this one waits its turn, unless it is the same one or
        // is waiting already. ExamineOtherBodies is tried when a body cannot be reached.
        if (body != mpBodyBeingExamined && mlistBodiesToExamine.Find(body, true) < 0) mlistBodiesToExamine.InsertLast(body);
        return;
    }
    // A body under a net gets its own remark.
    Say(VLremark(body->muwNetCount != 0 ? 27 : 0), 0);
    HeyFolksLookThere(at, kLookThereRadius);
    mbSearchFlag = false;
    StopAll();
    mEventPosition = at;
    // Claims the body for him and releases the one he had before.
    SetBodyBeingExamined(body);
    soldier.Focus(body);
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_BODY_REACTIONTIME);
    Face(mEventPosition, -1, false);
    SetEmoticon(vlsoldier::kWondering);
    if (wendle) UnalertAllNearWendleSeekers(mReconnaissanceReport.mpMissingSoldier);
    React(80);
}

// Reacts to ale and to money and ignores other objects. No task is asked for, so the current
// priority does not hold him back.
void VLArtificialMalignity::EventSeesObjectStandardProcedure(VLElementObject* object) {
    VLElementActorSoldier& soldier = Soldier();
    const uint32_t type = object->mObjectType;
    const VLposition at = Position(object, false);
    if (type == kAle) {
        if (InRange(mSubstate, 53, 56)) {
            // He is after ale already and just remembers one more.
            mlistSeenObjects.InsertLast(object);
            return;
        }
        BreakMacro();
        Say(VLremark(33), 0);
        // An object without a sprite has no height of its own, and 0 is used.
        Face(at, KXFloatToInt<int16_t>(object->mpSprite != nullptr ? object->mpSprite->mvPosition3D.z : 0.0f), false);
        SetEmoticon(vlsoldier::kWondering);
        mpObjectOfInterest = object;
        soldier.Focus(object);
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_ALE_REACTIONTIME);
        React(60);
    } else if (type == kPurse || type == VLobjectTypes::kCoin) {
        if (vlsoldier::IsMoney(mSubstate) || IsAnyOf(mSubstate, {65, 241, 242})) {
            // Another piece of money is noted for later, so that he does not start over at each
            // coin of a heap.
            mlistSeenMoney.InsertLast(object);
            return;
        }
        StopAll();
        Say(VLremark(33), 0);
        mpObjectOfInterest = object;
        Face(KXGeoPoint2D(at.mfX, at.mfY), false);
        SetEmoticon(vlsoldier::kWondering);
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_MONEY_REACTIONTIME);
        soldier.Focus(object);
        // An officer takes twice as long as the others to react to money.
        LaunchTimer(soldier.GetRank() == vlsoldier::kOfficer ? 60 : 30);
    }
}

// True when the enemy is so far below that he has to be treated as such. A soldier on a wall sees
// everybody as below. Otherwise the drop counts against the distance on the ground.
bool VLArtificialMalignity::EnemyIsBelowMe(VLElementActorHuman* enemy) {
    const VLSpriteInterface& own = *Soldier().mpSprite;
    if (own.mulPosture == kPostureOnWall) return true;
    const VLSpriteInterface& theirs = *enemy->mpSprite;
    // The 3-D points: their x and y lie on the ground, where the map points are raised by the height.
    const float dx = theirs.mvPosition3D.x - own.mvPosition3D.x;
    const float dy = (theirs.mvPosition3D.y - own.mvPosition3D.y) * GroundYScale;
    const float h = theirs.mvPosition3D.z - own.mvPosition3D.z;
    if (h >= 0.0f) return false;
    // A drop of more than 50 is enough by itself: 60 lower counts as below even from far away.
    // Exactly 50 still goes through the test of the distance.
    if (h < -kWellBelow) return true;
    // Below means the ground distance is no more than the drop. With a drop of 30, a distance of
    // 25 counts (625 against 900) and one of 40 does not (1600 against 900).
    return dx * dx + dy * dy <= h * h;
}

// Sends him through the nearest door for arrows. The remark comes first and is made even if there
// is no door; false then leaves his state unchanged, and the caller has to find something else.
bool VLArtificialMalignity::RunToGetNewArrows() {
    VLElementActorSoldier& soldier = Soldier();
    Say(VLremark(73), 0);
    VLGate* door = GetNearestDoor(nullptr, true);
    if (door == nullptr) return false;
    // Remembers where the target is, or his own place when there is none, before he leaves.
    mEventPosition = Position(mpPrimaryTarget != nullptr ? static_cast<VLElement*>(mpPrimaryTarget) : &soldier, true);
    SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_RUN_FOR_ARROW_RESERVES);
    SetTransientEmoticon(EMOTICON_PANIC, 100);
    // The goal is the gate's B side with its own sector and layer, so the walk leads through the
    // door and does not end in front of it.
    VLposition inside{door->mpointB.x, door->mpointB.y, door->mpSectorB, door->musLayerB};
    GoTo(inside, 1, 1.0f);
    return true;
}

// Keeps the pointer to the body and the body's claim on its soldier in step. The body should be
// changed through here, or an old claim would stay behind. Null releases the body without taking
// another.
void VLArtificialMalignity::SetBodyBeingExamined(VLElementActorHuman* body) {
    VLElementActorSoldier& soldier = Soldier();
    // The claim is withdrawn only if it is still his. If another soldier has claimed the body
    // since, that claim must stand.
    if (mpBodyBeingExamined != nullptr && mpBodyBeingExamined->mpClaimingSoldier == &soldier) {
        mpBodyBeingExamined->mpClaimingSoldier = nullptr;
    }
    mpBodyBeingExamined = body;
    if (body != nullptr) body->mpClaimingSoldier = &soldier;
}

#undef VL_RELAYED
