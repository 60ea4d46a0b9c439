// The soldier's expected events in battle and in flight: the outcome he waited for moves his fight
// one step on. Most steps hand over to the battle operations (the decisions, the approach, the
// sword-fight loop and its observation); the small ones are done here: the reaction time, the
// approach to a new enemy and to a ladder, the strikes and parades ending, the overview's looks,
// the reserve, the pride, the officer's orders, the door fight, the sleeping enemy, the guard over
// a character in a coma, and the flight (hiding, panic, retiring, the arrows, leaving the map).
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXRandom.h"

namespace {


// Timers of the steps.
constexpr uint32_t kQuickReaction = 1;
constexpr uint32_t kReaction = 10;
constexpr uint32_t kLadderWait = 20;
constexpr uint32_t kOverviewLook = 10;
// Unlike the door wait, this timer is not a single pause: ThinkBattleStep arms it when the
// watching stance is taken, and its end leads to ReconsiderSwordfightObservation.
constexpr uint32_t kObserve = 50;
constexpr uint32_t kReserveLook = 20;
constexpr uint32_t kPrideFocus = 5;
constexpr uint32_t kOfficerWait = 20;
constexpr uint32_t kDoorWait = 150;
constexpr uint32_t kGuardTick = 20;
constexpr uint32_t kLeaveMapTick = 30;
// An enemy nearer than this is reacted to at once; his running command keeps the reaction short.
constexpr float kNearReaction = 30.0f;
constexpr VLcommand kRunningCommand = VLcommand(10);
// Beyond the sword's range by this much a new enemy is run at again.
constexpr float kNewEnemySlack = 10.0f;
// The archer's bent aim, and the bend.
constexpr VLanimation kBentAim = VLanimation(19);
constexpr VLcommand kArcherBend = VLcommand(31);
// The stance: taking it, leaving it; the guard; the watching stance's properties.
constexpr VLcommand kStance = VLcommand(50);
constexpr VLcommand kGuard = VLcommand(54);
constexpr VLfield kStanceElement = VLfield(33);
constexpr VLfield kStanceLine = VLfield(24);
constexpr VLfield kStanceFlag = VLfield(34);
// The finishing blow on a sleeping enemy, within this distance (or, when the approach could bring
// him no nearer, within his sword's longest reach); the menace over a character.
constexpr VLcommand kFinish = VLcommand(69);
// Either limit is enough for the blow: with 40 here and a longest sword reach of 60, a distance of
// 55 still counts as near enough.
constexpr float kFinishReach = 40.0f;
// This is an index handed to GetSwordRange, not a distance, so it must not be compared with a
// measured gap.
constexpr uint32_t kLongestReach = 3;
// The approach aims at 20, well inside the finishing reach of 40, so an unhindered run ends where
// the blow can be given.
constexpr uint16_t kSleeperApproach = 20;
constexpr VLcommand kMenace = VLcommand(138);
// It is compared with a max-norm distance, so the area is a square: a gap of 90 on both axes still
// counts as within 100.
constexpr float kGuardReach = 100.0f;
// The walk off the map: its command, distance and animation; near enough the last goal.
constexpr VLcommand kWalk = VLcommand(20);
constexpr float kLeaveDistance = 10.0f;
constexpr VLanimation kRunningAnimation = VLanimation(10);
constexpr float kAtGoal = 10.0f;
// The arrows an archer takes from a reserve, and the search that follows.
constexpr uint16_t kArrowReserve = 20;
constexpr uint16_t kSearchFromReserve = 2;
// The action states: running, the guard, the fighting states.
constexpr uint32_t kRunningState = 3;
// The value lies inside the range 7 to 11 that the quitting step treats as still fighting, so a
// soldier on guard has to end the fight properly before he is free.
constexpr uint32_t kGuardState = 10;
// Remarks and emoticons.
constexpr VLremark kGibier = VLremark(8);
constexpr VLremark kKilled = VLremark(10);
constexpr VLremark kMenaceRemark = VLremark(49);
constexpr VLremark kPrideRemark = VLremark(56);
constexpr VLremark kVIPPrideRemark = VLremark(107);
// Pride: one look round in sixteen.
constexpr uint32_t kPrideLookChance = 16;

// An approach or a sword fight.
bool IsEngaging(uint32_t substate) {
    // These are raw substate numbers, so renumbering the substates means changing this line too.
    // The proud soldier's step asks it after BattleDecisions, to learn whether the decision has
    // brought him into the fight.
    return InRange(substate, 155, 157) || InRange(substate, 160, 162) || IsAnyOf(substate, {172, 173, 236});
}

}  // namespace

// Handles one event for the substate held on entry. True means that the substate belongs here,
// even when the event was ignored; false comes only from the default branch. The target is read
// once at the start, so a case that lets BattleDecisions pick another enemy still holds the former
// one in its local pointer.
bool VLArtificialMalignity::ThinkBattleStep(VLStimulus& stimulus) {
    VLElementActorSoldier& soldier = Soldier();
    const VLstimulusType event = stimulus.meType;
    VLElementActorHuman* const target = mpPrimaryTarget;
    // Wraps a single element in a new sequence of its own and starts it at once. The element is
    // appended before the launch, so the sequence is complete when it starts.
    const auto launch = [this, &soldier](VLSequenceElement* element) {
        auto* sequence = new VLSequence();
        element->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
    };
    // Turns him by a launched Face and fixes his look on the target as well. Without a target it
    // does nothing, so the callers need no check of their own.
    const auto faceTarget = [this, &soldier, target]() {
        if (target == nullptr) return;
        Face(target->mpSprite->mpointMap, false);
        soldier.Focus(target);
    };
    // Shared by the steps that end a retreat or a proud approach. If the target is in the half
    // circle before him he decides at once; if it is missing or behind him, he first has to gather
    // a new picture of the battle.
    const auto lookAgain = [this, &soldier, target]() {
        if (target != nullptr && soldier.IsDetecting180Degrees(target)) {
            BattleDecisions();
        } else {
            GetBattleOverview(0);
        }
    };
    switch (mSubstate) {
    // Reaction and approach ------------------------------------------------------------------------------
    case SUBSTATE_ATTACKING_REACTIONTIME_TURNING:
        // The end of the turn or the timer, whichever comes first, ends this step. Other events
        // are swallowed and leave the substate as it is.
        if (!vlsoldier::IsEither(event, EVENT_DONE, EVENT_TIMER)) return true;
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
        // The running command is tested before the distance, so the order matters: a running
        // target at distance 5 gives the timer 10, while one at the same distance with another
        // command gives 1 through the next branch.
        if (target != nullptr && target->GetCommand() == kRunningCommand) {
            LaunchTimer(kReaction);
        } else if (target != nullptr && Distance(target) < kNearReaction) {
            LaunchTimer(kQuickReaction);
        } else if (mState != AISTATE_ATTACKING) {
            React(30);
        } else {
            LaunchTimer(kReaction);
        }
        return true;
    case SUBSTATE_ATTACKING_REACTIONTIME:
        if (event != EVENT_TIMER) return true;
        // An archer caught in the aiming animation has to play the bend command first. His
        // decision then waits for that command's EVENT_DONE in the bending substate, while the
        // others decide right here.
        if (soldier.mpBow != nullptr && soldier.mpSprite->GetCurrentAnimation() == kBentAim) {
            // The list of enemies is built anew before the bend starts, because the decision falls
            // only after the animation has ended.
            ReinitializeThemList();
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME_BENDING);
            launch(new VLSequenceElement(1, kArcherBend, &soldier));
        } else {
            IAmInTrouble(target);
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_REACTIONTIME_BENDING:
        if (event == EVENT_DONE) {
            IAmInTrouble(target);
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_REACTIONTIME_RUNNING:
        if (vlsoldier::IsEither(event, EVENT_REACHPOINT, EVENT_TIMER)) {
            // The timer can fire while he is still under way, so the movement is stopped before
            // the decision. Otherwise the old run would go on beneath whatever BattleDecisions
            // starts.
            StopAll();
            IAmInTrouble(target);
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_RUNNING_TO_ENEMY:
    case SUBSTATE_ATTACKING_WALKING_TO_ENEMY:
    case SUBSTATE_ATTACKING_CHARGING_ENEMY:
    case SUBSTATE_ATTACKING_RUNNING_TO_LADDER:
        // The three open approaches tell ReconsiderEnemyApproach by its argument whether he has
        // arrived (true) or is only being checked on the way (false). Reaching a ladder is kept
        // apart, since there he has to wait for the enemy to leave it.
        if (event == EVENT_REACHPOINT && mSubstate != SUBSTATE_ATTACKING_RUNNING_TO_LADDER) {
            ReconsiderEnemyApproach(true);
        } else if (event == EVENT_REACHPOINT) {
            faceTarget();
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_WAITING_AT_LADDER);
            // The short timer of 1 makes the first look at the ladder follow almost at once; the
            // later ones come at the longer interval of kLadderWait.
            LaunchTimer(kQuickReaction);
        } else if (event == EVENT_TIMER) {
            ReconsiderEnemyApproach(false);
        }
        return true;
    case SUBSTATE_ATTACKING_APPROACHING_NEW_ENEMY: {
        if (event != EVENT_REACHPOINT || target == nullptr) return true;
        // Out of reach still: on he runs, and fights once there.
        const float reach = static_cast<float>(SwordRange()) + kNewEnemySlack;
        // Both sides are squared, which saves the root. With a sword range of 40 the reach is 50,
        // so a squared distance of 2500 or more sends him running again.
        if (SquareDistance(target) >= reach * reach) {
            GoNear(Position(target, true), SwordRange(), GoRun);
            // GoNear can raise the pending flag during the call itself, meaning that he is there
            // already. Then the flag is used up here and the fight begins in the same think.
            // Without it the substate stays, and the next EVENT_REACHPOINT measures the distance
            // afresh.
            if (!mbPendingReachPoint) return true;
            mbPendingReachPoint = false;
        }
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
        LaunchTimer(vlsoldier::kFightTick);
        soldier.SetAsNewPrincipalOpponent(target);
        return true;
    }
    case SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY:
    case SUBSTATE_ATTACKING_QUITTING_SWORDFIGHT:
        // Both substates share the timer branch, but only the one moving around the old enemy
        // answers an arrival, by going back into the sword fight and reconsidering it at once.
        if (event == EVENT_REACHPOINT && mSubstate == SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
            LaunchTimer(vlsoldier::kFightTick);
            ReconsiderSwordfight(false);
        } else if (event == EVENT_TIMER) {
            // Action states 7 to 11 mean that he is still in a fighting posture. Only once he has
            // left them does he look over the battle; until then the branch below rearms the timer
            // and asks again.
            if (!InRange(soldier.mulActionState, 7, 11)) {
                GetBattleOverview(0);
            } else {
                // EndSwordfight is not repeated while the command that leaves the stance is
                // running, since a new call could start the leaving over again on every tick.
                if (soldier.GetCommand() != VLcommands::kLeaveStance) EndSwordfight();
                LaunchTimer(vlsoldier::kQuitting);
            }
        }
        return true;
    case SUBSTATE_ATTACKING_WAITING_AT_LADDER:
        if (event != EVENT_TIMER) return true;
        // He waits only while the target stands in a lift sector. A lost target, or one without a
        // sector, also ends the waiting, and the approach is weighed again. The null tests come
        // first because the later ones follow those pointers.
        if (target == nullptr || target->mpSprite->mpSector == nullptr ||
            !target->mpSprite->mpSector->IsOfType(vlsoldier::kLiftSector)) {
            ReconsiderEnemyApproach(false);
        } else {
            faceTarget();
            LaunchTimer(kLadderWait);
        }
        return true;
    case SUBSTATE_ATTACKING_RETURN_TO_OTHER_PC_AFTER_MENACING:
        if (event == EVENT_DONE) BeginSwordfight();
        return true;
    case SUBSTATE_ATTACKING_DUMMY_BEHAVIOUR:
        // Each finished action turns him three of the sixteen directions further, and the
        // remainder keeps the value in range: from 14 the sum is 17, which becomes 1.
        if (event == EVENT_DONE) FaceTo(static_cast<uint16_t>((soldier.mpSprite->musDirection + 3) % 16), false);
        return true;

    // The sword fight ---------------------------------------------------------------------------------------
    case SUBSTATE_ATTACKING_SWORDFIGHT:
        // The end of an action, an arrival and the timer all lead to the same reconsideration, so
        // the fight goes on whichever of them comes first.
        if (event == EVENT_DONE || event == EVENT_REACHPOINT || event == EVENT_TIMER) {
            SetEmoticon(EMOTICON_NONE);
            ReconsiderSwordfight(false);
            // ReconsiderSwordfight may have moved him to another substate, so the substate is read
            // again after the call. The remark belongs only to a soldier who is still fighting.
            if (mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT) Say(kGibier, 0);
        }
        return true;
    case SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE:
        // The timer counts as well as the end of the strike, so the fight resumes even if
        // EVENT_DONE does not come first.
        if (vlsoldier::IsEither(event, EVENT_DONE, EVENT_TIMER)) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
            LaunchTimer(vlsoldier::kFightTick);
        }
        return true;
    case SUBSTATE_ATTACKING_SWORDFIGHT_PARADE:
        if (event == EVENT_TIMER) {
            // The guard command is sent only if he is still in the guard's action state when the
            // parade's time is up. If something else has already brought him out of it, the fight
            // resumes without it.
            if (soldier.mulActionState == kGuardState) launch(new VLSequenceElement(1, kGuard, &soldier));
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
            LaunchTimer(vlsoldier::kFightTick);
        }
        return true;
    case SUBSTATE_ATTACKING_SWORDFIGHT_STEP_BACK:
        if (event == EVENT_REACHPOINT) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
            LaunchTimer(vlsoldier::kFightTick);
        }
        return true;
    case SUBSTATE_ATTACKING_OVERVIEW_LOOK_LEFT:
        if (event == EVENT_DONE) {
            // The substate changes before the look is launched, so that the EVENT_DONE of the look
            // to the right is met by the next case and not by this one.
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_OVERVIEW_LOOK_RIGHT);
            LookSidewards(VLlookDirection(1));
        }
        return true;
    case SUBSTATE_ATTACKING_OVERVIEW_LOOK_RIGHT:
        if (event == EVENT_DONE) {
            // The step uses two events in turn: the finished look starts a short pause, and the
            // end of that pause brings the decision.
            LaunchTimer(kOverviewLook);
        } else if (event == EVENT_TIMER) {
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_APPROACH_TO_OBSERVE:
        if (event != EVENT_TIMER) return true;
        if (target != nullptr) {
            const KXGeoVector2D towards = target->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
            // The direction is written straight into the sprite instead of being reached by a
            // launched turn, so he already faces the target when the stance begins. MapYScale
            // allows for the map's vertical scale when the vector is reduced to one of sixteen
            // directions.
            soldier.mpSprite->musDirection = towards.GetSector0to15(MapYScale);
        }
        // Stopping has to come before the stance: it ends the approach, and done afterwards it
        // would cut off the stance just launched.
        StopAll();
        TakeWatchingStance();
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_OBSERVE);
        SetEmoticon(EMOTICON_NONE);
        LaunchTimer(kObserve);
        return true;
    case SUBSTATE_ATTACKING_OBSERVE:
        // The standing observer is driven by the timer and the moving one by his arrival; both end
        // in the same reconsideration.
        if (event == EVENT_TIMER) ReconsiderSwordfightObservation();
        return true;
    case SUBSTATE_ATTACKING_OBSERVE_AND_MOVE:
        if (event == EVENT_REACHPOINT) ReconsiderSwordfightObservation();
        return true;
    case SUBSTATE_ATTACKING_APPROACHING_SLEEPING_ENEMY:
        // The step runs in two parts within one substate: the arrival launches the turn towards
        // the sleeper, and the end of that turn brings the choice between guarding, striking and
        // coming nearer.
        if (event == EVENT_REACHPOINT) {
            if (target != nullptr) Face(target->mpSprite->mpointMap, false);
        } else if (event == EVENT_DONE) {
            ThinkSleepingEnemyFaced();
        }
        return true;
    case SUBSTATE_ATTACKING_KILLING_SLEEPING_ENEMY:
        if (event == EVENT_DONE) {
            Say(kKilled, 0);
            GetBattleOverview(0);
        }
        return true;

    // Reserve and pride ---------------------------------------------------------------------------------------
    case SUBSTATE_ATTACKING_RESERVE:
        // The soldier whose timer fires first wakes the others with CALL_COORDINATE. They enter
        // this same case but skip the loop, because their event is not a timer. That keeps the
        // call from being passed on again and again between them.
        if (event == EVENT_TIMER) {
            // The reserve looks up together.
            for (int32_t i = 0; i < mlistNearbyFighters.GetSize(); ++i) {
                // The list can hold fighters who are no soldiers, and the cast gives null for
                // those. Those not waiting in the reserve are passed over too, so a comrade
                // already fighting is not disturbed.
                auto* other = dynamic_cast<VLElementActorSoldier*>(mlistNearbyFighters[i]);
                if (other == nullptr || other == &soldier || other->mSubstate != SUBSTATE_ATTACKING_RESERVE) continue;
                // A fresh stimulus is made for each receiver, since Think takes it by a reference
                // it may write to.
                VLStimulus call = MakeStimulus(CALL_COORDINATE, &soldier);
                other->Think(call);
            }
        } else if (event != CALL_COORDINATE) {
            return true;
        }
        ReinitializeThemList();
        SetEmoticon(EMOTICON_NONE);
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RESERVE_OVERVIEW);
        LaunchTimer(kReserveLook);
        return true;
    case SUBSTATE_ATTACKING_RESERVE_OVERVIEW:
    case SUBSTATE_ATTACKING_LAST_RESERVE:
        if (event == EVENT_TIMER) BattleDecisions();
        return true;
    case SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK:
        if (event != EVENT_TIMER) return true;
        ReinitializeThemList();
        SetEmoticon(EMOTICON_NONE);
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_OVERVIEW);
        // The next substate accepts both outcomes. A sideways look ends with EVENT_DONE, which
        // leads to a renewed focus and a pause of 5; without the look the timer of 20 leads
        // straight to the decision.
        if (KXRandom::Draw() % kPrideLookChance == 0) {
            LookSidewards(VLlookDirection(2));
        } else {
            LaunchTimer(kReserveLook);
        }
        return true;
    case SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_OVERVIEW:
        if (event == EVENT_DONE) {
            if (target != nullptr) soldier.Focus(target);
            LaunchTimer(kPrideFocus);
        } else if (event == EVENT_TIMER) {
            BattleDecisions();
            // The substate is tested after BattleDecisions, so he speaks of his pride only when it
            // has just been overcome and he goes for the enemy. If he stays proud he keeps silent.
            if (IsEngaging(mSubstate)) Say(soldier.IsVIP() ? kVIPPrideRemark : kPrideRemark, 0);
        }
        return true;
    case SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_RETIRE:
        if (event == EVENT_REACHPOINT) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_RETIRE_TURN);
            Face(mEventPosition, -1, false);
        }
        return true;
    case SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_RETIRE_TURN:
        if (event == EVENT_DONE) lookAgain();
        return true;
    case SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_APPROACH:
        if (event == EVENT_REACHPOINT) lookAgain();
        return true;
    case SUBSTATE_ATTACKING_OFFICER_GIVING_ORDERS:
        if (event == EVENT_DONE) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_OFFICER_GIVING_ORDERS_WAITING);
            // The alarm counts as given only once the gestures are finished, so an officer
            // interrupted before EVENT_DONE does not set it in this step.
            mbAlarmGiven = true;
            LaunchTimer(kOfficerWait);
        }
        return true;
    case SUBSTATE_ATTACKING_OFFICER_GIVING_ORDERS_WAITING:
        if (event != EVENT_TIMER) return true;
        ReinitializeThemList();
        // The enemies are listed anew after the pause. If none is left he searches the area around
        // his own position, not around the place he pointed at.
        if (mlistThem.GetSize() == 0) {
            SeekArea(Position(&soldier, true), vlsoldier::kSearchRadius, 0, vlsoldier::kNoDirection);
        } else {
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_TOWER_GUARD_ALERT:
        if (event == EVENT_DONE) {
            TowerGuardCallAlert(mEventPosition);
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_TOWER_GUARD_OBSERVE:
    case SUBSTATE_ATTACKING_DOOR_FIGHT_WAITING:
        if (event == EVENT_TIMER) GetBattleOverview(0);
        return true;

    // The door fight --------------------------------------------------------------------------------------------
    case SUBSTATE_ATTACKING_DOOR_FIGHT_DELAY:
        if (event == EVENT_TIMER) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_DOOR_FIGHT_LEAVING);
            // GoTo gets a local copy of the place, so whatever it does with its argument leaves
            // mEventPosition untouched.
            VLposition place = mEventPosition;
            GoTo(place, GoRun, 1.0f);
        }
        return true;
    case SUBSTATE_ATTACKING_DOOR_FIGHT_LEAVING:
        if (event == EVENT_REACHPOINT) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_DOOR_FIGHT_TURNING);
            // He turns to the meeting direction stored beforehand, not towards the target, so that
            // the test in the next step asks whether the adversary has really come to stand before
            // him.
            FaceTo(muwMeetingDirection, false);
        }
        return true;
    case SUBSTATE_ATTACKING_DOOR_FIGHT_TURNING:
        if (event != EVENT_DONE) return true;
        // The adversary is there when he can still fight and stands before him.
        if (target != nullptr && target->IsAbleToFight() && soldier.IsDetecting180Degrees(target)) {
            BeginSwordfight();
        } else {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_DOOR_FIGHT_WAITING);
            LaunchTimer(kDoorWait);
        }
        return true;

    // Menacing and flight ---------------------------------------------------------------------------------------
    case SUBSTATE_MENACING_PC_IN_COMA: {
        if (event != EVENT_TIMER) return true;
        const auto* character = dynamic_cast<const VLElementActorPC*>(target);
        // The guard holds only while all four conditions are met, and each timer tests them again.
        // A missing target gives a null character through the cast, so the test stops before the
        // target is used and he returns to duty.
        if (character != nullptr && MaxNormDistance(target) <= kGuardReach && target->IsConcussed() &&
            character->IsInComa()) {
            LaunchTimer(kGuardTick);
        } else {
            ReturnToDuty(0);
        }
        return true;
    }
    case SUBSTATE_FLEEING_RUN_TO_HIDE:
    case SUBSTATE_FLEEING_RUN_TO_DOOR:
    case SUBSTATE_FLEEING_HIDING:
        ThinkExpectedEventCommonStuff(stimulus);
        return true;
    case SUBSTATE_FLEEING_PANIC:
        // With no panic runs left, the view counter is cleared before the common handling sees the
        // event, so that handling already works with the cleared value. A failed run counts here
        // just like a finished one.
        if (vlsoldier::IsEither(event, EVENT_REACHPOINT, EVENT_COULDNT_REACHPOINT) && mubPanicRuns == 0) muwFleeingViewCounter = 0;
        ThinkExpectedEventCommonStuff(stimulus);
        return true;
    case SUBSTATE_FLEEING_RUN_TO_ALERT_SOLDIERS:
        // When AlertSoldiers succeeds it has already set the next substate, and nothing more is
        // done here. Only when nobody comes does he go on fleeing.
        if (event == EVENT_REACHPOINT && !AlertSoldiers(mEventPosition, muwSeekFlags)) {
            SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_RUN_TO_DOOR);
            // An arrival is made up and fed to Think, after the substate has been changed, so that
            // he is treated as if he had just reached the door. In the opposite order the event
            // would land in this case again.
            VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
            Think(reached);
        }
        return true;
    case SUBSTATE_FLEEING_RETIRE_FROM_COMBAT:
        if (event == EVENT_REACHPOINT) {
            SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_RETIRE_FROM_COMBAT_TURN);
            Face(mEventPosition, 1, false);
        }
        return true;
    case SUBSTATE_FLEEING_RETIRE_FROM_COMBAT_TURN:
        if (event == EVENT_DONE) lookAgain();
        return true;
    case SUBSTATE_FLEEING_RUN_FOR_ARROW_RESERVES:
        if (event == EVENT_REACHPOINT) {
            // The ammunition is set before the search begins, so he starts it with his arrows
            // already in hand.
            soldier.SetAmmoAmount(VLaction(1), kArrowReserve);
            SeekArea(mEventPosition, vlsoldier::kSearchRadius, kSearchFromReserve, vlsoldier::kNoDirection);
        }
        return true;
    case SUBSTATE_FLEEING_BAND_MAN_RUN_TO_LEAVE_MAP:
        if (event == EVENT_REACHPOINT) {
            const VLGate* door = mpDestinationDoor;
            // An arrival event alone is not enough: he must be within 10 of the last goal on both
            // axes and have a door to leave by. With a gap of 8 and 12 he is still too far and
            // runs again.
            if ((mLastGoToTarget - soldier.mpSprite->mpointMap).MaxNorm(1.0f) <= kAtGoal && door != nullptr) {
                SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_BAND_MAN_LEAVE_MAP);
                // The last stretch goes to the point, sector and layer on the door's B side, as a
                // movement element of its own instead of another GoTo.
                launch(new VLSequenceElementMovement(1, kWalk, &soldier, kRunningAnimation, door->mpointB, door->mpSectorB,
                                                     door->musLayerB, kLeaveDistance, 0));
            } else {
                // The goal is copied first, since GoTo works with the very place that
                // mLastGoToTarget may be set to again during the call.
                VLposition goal = mLastGoToTarget;
                GoTo(goal, GoRun, 1.0f);
                LaunchTimer(kLeaveMapTick);
            }
        } else if (event == EVENT_TIMER) {
            // If the timer finds him no longer running, the old movement is cleared and the run to
            // the same goal starts again. A goal without a sector is not used. The timer is
            // rearmed in either case, so the watch goes on.
            if (soldier.mulActionState != kRunningState && mLastGoToTarget.mpSector != nullptr) {
                StopAll();
                VLposition goal = mLastGoToTarget;
                GoTo(goal, GoRun, 1.0f);
            }
            LaunchTimer(kLeaveMapTick);
        }
        return true;
    case SUBSTATE_FLEEING_BAND_MAN_LEAVE_MAP:
        if (event == EVENT_REACHPOINT) {
            // Once past the door his thinking is locked and the soldier is made inactive; the
            // object itself is not deleted here.
            NonScriptLockAI(4);
            soldier.mbActive = false;
        }
        return true;
    default:
        // Tells the caller that the substate is none of these steps, so it can be handled
        // elsewhere.
        return false;
    }
}

// Settles what to do once he has turned to the enemy on the ground. One who is neither unconscious
// nor in a coma sends him back to the overview, a character in a coma is guarded, and an
// unconscious one is struck or approached again. The coma is tested before the blow, so such a
// character is not finished off here.
void VLArtificialMalignity::ThinkSleepingEnemyFaced() {
    VLElementActorSoldier& soldier = Soldier();
    VLElementActorHuman* enemy = mpPrimaryTarget;
    auto* character = dynamic_cast<VLElementActorPC*>(enemy);
    // Only a player's character can be in a coma; for any other enemy the cast gives null and the
    // unconscious flag alone decides.
    const bool coma = character != nullptr && character->IsInComa();
    if (enemy == nullptr || (!enemy->mbUnconscious && !coma)) {
        GetBattleOverview(0);
        return;
    }
    if (coma) {
        // A character another soldier guards already is left to him.
        if (character->mpGuard != nullptr) {
            ReturnToDuty(0);
            return;
        }
        // The approach is stopped before the menace or the stance is launched, because stopping
        // later would take the new sequence away with it.
        StopAll();
        SetState(AISTATE_MENACING, SUBSTATE_MENACING_PC_IN_COMA);
        // An ordinary soldier menaces the character, is bound to him as his guard and starts the
        // timer by which ThinkBattleStep keeps testing the guard. A VIP only takes the watching
        // stance and is not bound as guard.
        if (!soldier.IsVIP()) {
            Say(kMenaceRemark, 0);
            auto* sequence = new VLSequence();
            (new VLSequenceElement(1, kMenace, &soldier))->AppendToSequence(sequence);
            LaunchAtOnce(sequence);
            SetGuardedPC(character);
            LaunchTimer(kGuardTick);
        } else {
            TakeWatchingStance();
        }
        return;
    }
    // He comes here at the end of an approach: one that left him short of the finishing reach was
    // blocked (the body and those around it fill the places nearer), and another would leave him
    // where he stands.
    const float distance = Distance(enemy);
    if (distance <= kFinishReach || distance <= soldier.GetSwordRange(kLongestReach)) {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_KILLING_SLEEPING_ENEMY);
        StopAll();
        auto* sequence = new VLSequence();
        (new VLSequenceElementInteraction(1, kFinish, &soldier, enemy))->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
    } else {
        // The substate is not changed, so the next arrival turns him to the sleeper again, and the
        // end of that turn leads back to this method.
        GoNear(Position(enemy, true), kSleeperApproach, GoRun);
    }
}

// Launches the stance with nothing to watch: no element, no line and the flag off. Both the
// approach that ends in observing and the VIP beside a character in a coma use it.
void VLArtificialMalignity::TakeWatchingStance() {
    auto* sequence = new VLSequence();
    auto* stance = new VLSequenceElementGeneric(1, kStance, &Soldier());
    // The casts give the null pointer a type, so that SetProperty can tell an element from a line;
    // a bare nullptr would not say which is meant.
    stance->SetProperty(kStanceElement, static_cast<VLElement*>(nullptr));
    stance->SetProperty(kStanceLine, static_cast<VLLine*>(nullptr));
    stance->SetProperty(kStanceFlag, false);
    stance->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
}
