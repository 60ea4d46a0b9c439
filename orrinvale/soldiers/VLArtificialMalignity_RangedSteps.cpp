// The soldier's expected events of the ranged fight and the riders: the bow's stances and shots,
// the walk along an archery path, the cover behind a shield bearer, the shield and the phalanx,
// the rider's charge and turn, and the wait below an enemy out of reach.
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/levelmap/VLPointArchery.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXRandom.h"

namespace {


// The shooting posture's animation.
constexpr VLanimation kShootingPose = VLanimation(19);
// Advancing behind the raised shield.
constexpr VLcommand kAdvanceWithShield = VLcommand(107);
// A bearer advancing with his shield runs this much nearer at a time.
constexpr uint16_t kShieldAdvance = 75;

// Either of the two states counts as raised; in any other the shield steps below launch a new
// raise before they go on.
bool ShieldIsUp(uint32_t actionState) { return actionState == 12 || actionState == 13; }

}  // namespace

// Works as a state machine: the substate picks the case, the event decides the step, and a step
// usually starts a walk, a turn or a timer whose end comes back here as the next event. True means
// the substate belongs here, even when the event is ignored; false leaves the event to the caller.
bool VLArtificialMalignity::ThinkRangedBattleStep(VLstimulusType event, const VLstimulusInfo&) {
    VLElementActorSoldier& soldier = Soldier();
    // A copy taken on entry. A step that changes mpPrimaryTarget has to renew this copy too, or
    // read the member again.
    VLElementActorHuman* target = mpPrimaryTarget;
    const auto face = [this](VLElementActorHuman* human, const VLposition& otherwise) {
        Face(human != nullptr ? Position(human, true) : otherwise, -1, false);
    };
    // Turns his body (facing and aimed facing) towards the human.
    const auto turnTowards = [&soldier](VLElementActorHuman* human) {
        const KXGeoVector2D towards = human->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
        soldier.mpSprite->musDirection = towards.GetSector0to15(MapYScale);
        soldier.mpSprite->musTargetDirection = soldier.mpSprite->musDirection;
    };
    // The human gives the point the shield is raised against and must not be null; the callers
    // test that first.
    const auto raiseShield = [this, &soldier](VLElementActorHuman* human) {
        auto* sequence = new VLSequence();
        auto* raise = new VLSequenceElementGeneric(1, VLcommands::kRaiseShield, &soldier);
        raise->SetProperty(VLfields::kDangerPoint, KXGeoPoint3D(human->mpSprite->mvPosition3D));
        raise->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
    };
    switch (static_cast<uint32_t>(mSubstate)) {
    // The bow.
    case SUBSTATE_ATTACKING_BOW_SHOOTING:
        if (event == EVENT_DONE) {
            // After a shot the list of enemies is gathered anew before he decides, while a call to
            // coordinate breaks off what he is doing and decides with the list as it is.
            ReinitializeThemList();
            BattleDecisions();
        } else if (event == CALL_COORDINATE) {
            StopAll();
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_BOW_LOADING:
        if (event == EVENT_DONE) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_AIMING);
            // The better the archer, the shorter he aims: an ability of 90 gives 10, one of 10
            // gives 50. The formula counts on an ability of no more than 110; the signed cast
            // comes first so that the subtraction is not done unsigned.
            LaunchTimer(static_cast<uint32_t>((110 - static_cast<int32_t>(soldier.GetShootingAbility())) / 2));
        }
        return true;
    case SUBSTATE_ATTACKING_BOW_AIMING:
        if (event != EVENT_TIMER) return true;
        SetEmoticon(EMOTICON_NONE);
        // The target is checked again after aiming, as he may be gone or have come too near. With
        // the mission flag set the nearness does not matter and he shoots anyway.
        if (target == nullptr || (!mbMissionFlag && ArcherIsToNearToEnemy(Position(&soldier, true), target))) {
            mbViewMemoryFlag = false;
            BattleDecisions();
        } else {
            // The substate comes first, so that the end of the shot is met by the shooting case
            // above.
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_SHOOTING);
            ShootArrowAt(target);
        }
        return true;
    case SUBSTATE_ATTACKING_BOW_OBSERVING:
        if (event == EVENT_TIMER) {
            // In the shooting posture he keeps it and only renews the list of enemies; in any
            // other animation everything under way is stopped before he decides.
            if (soldier.mpSprite->GetCurrentAnimation() == kShootingPose) {
                ReinitializeThemList();
            } else {
                StopAll();
            }
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_BOW_OBSERVING_LOADING:
        if (event == EVENT_DONE) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_OBSERVING);
            LaunchTimer(50);
        }
        return true;
    case SUBSTATE_ATTACKING_ARCHER_RETIRE_FROM_COMBAT:
        if (event == EVENT_REACHPOINT) {
            // Retiring takes two steps: the walk ends in this turn, and only when the turn is done
            // does he look whether the target is still before him.
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_RETIRE_FROM_COMBAT_TURN);
            face(target, mEventPosition);
        }
        return true;
    case SUBSTATE_ATTACKING_ARCHER_RETIRE_FROM_COMBAT_TURN:
        if (event != EVENT_DONE) return true;
        if (target == nullptr || !soldier.IsDetecting180Degrees(target)) {
            GetBattleOverview(0);
        } else {
            // The target has just been seen, so he is put back at the head of the list if he had
            // dropped out, before the decision is made.
            if (mlistThem.Find(target, true) < 0) mlistThem.InsertFirst(target);
            BattleDecisions();
        }
        return true;
    // The archery path.
    case SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH:
        if (event != EVENT_REACHPOINT) return true;
        // Moves on along the path until there is somewhere to go. A plain waypoint is run through
        // and brings him back here at the next one; a shooting point held by somebody else is
        // skipped at once, without walking to it.
        for (;;) {
            ArcheryPathIncrementWaypoint();
            VLPointArchery* point = ArcheryPathGetWaypoint();
            if (point == nullptr) return true;
            VLposition at{point->x, point->y, point->mpSector, point->muwLayer};
            if (!point->mbShootingPoint) {
                GoTo(at, GoPassThrough | GoRun, 1.0f);
                return true;
            }
            // A point he holds himself counts as free, otherwise he would pass by his own place.
            if (point->mpHolder == nullptr || point->mpHolder == static_cast<VLElement*>(&soldier)) {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH_FINAL_SPRINT);
                SetMyShootingPoint(point);
                GoTo(at, GoRun, 1.0f);
                return true;
            }
        }
    case SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH_FINAL_SPRINT:
        if (event == EVENT_REACHPOINT) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH_TURN);
            // He shoots towards his target: he turns to him (to where he was without one).
            face(target, mEventPosition);
        }
        return true;
    case SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH_TURN:
        if (event != EVENT_DONE) return true;
        // The post is worth shooting from only when it lies at least 50 above the stored target
        // height: for a height of 100 he has to stand at 150 or more. Lower down he looks at the
        // battle anew.
        if (soldier.mpSprite->mvPosition3D.z < static_cast<float>(muwArcheryTargetHeight) + 50.0f) {
            GetBattleOverview(0);
        } else {
            mbViewMemoryFlag = true;
            BattleDecisions();
        }
        return true;
    case SUBSTATE_ATTACKING_ARCHER_WAIT_ON_ACHERY_PATH:
    case SUBSTATE_ATTACKING_ARCHER_WAIT_ON_ACHERY_PATH_BENDING:
    case SUBSTATE_ATTACKING_ARCHER_WAIT_ON_BEND_POINT:
        // All other events are ignored, so the three waits end in the same way, when the time is
        // up.
        if (event == EVENT_TIMER) ReturnToDuty(0);
        return true;
    case SUBSTATE_ATTACKING_BOW_RUNNING_BEHIND_SHIELD_BEARER:
        // Three events follow one another without a change of substate: on arrival he turns, after
        // the turn he fixes his eyes on the target and waits briefly, then he decides with a fresh
        // list.
        if (event == EVENT_REACHPOINT) {
            face(target, mEventPosition);
        } else if (event == EVENT_DONE) {
            if (target != nullptr) soldier.Focus(target);
            LaunchTimer(5);
        } else if (event == EVENT_TIMER) {
            ReinitializeThemList();
            BattleDecisions();
        }
        return true;
    // The shield and the phalanx.
    case SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD:
        if (event != EVENT_TIMER) return true;
        // The order matters. A lowered shield is raised before anything else, then a neighbour on
        // either side makes it a phalanx, and only a bearer with neither neighbour nor archer
        // behind him thinks of advancing.
        if (!ShieldIsUp(soldier.mulActionState) && target != nullptr) {
            raiseShield(target);
            LaunchTimer(20);
        } else if (mpLeftCombatNeighbour != nullptr || mpRightCombatNeighbour != nullptr) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_PHALANX);
            if (target != nullptr) soldier.Focus(target);
            LaunchTimer(5);
        } else if (mpArcherBehindMe == nullptr) {
            // Flag 4 admits enemies whom IsAllowedToAttack would refuse, since he only needs
            // somebody to hold the shield against.
            if (target == nullptr) mpPrimaryTarget = target = GetNewPrimaryTarget(4);
            if (target == nullptr || target->mulActionState < 4 || target->mulActionState > 6) {
                GetBattleOverview(0);
            } else if (KXRandom::Draw() % 4 == 0) {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ADVANCING_WITH_SHIELD);
                auto* sequence = new VLSequence();
                (new VLSequenceElement(1, kAdvanceWithShield, &soldier))->AppendToSequence(sequence);
                LaunchAtOnce(sequence);
            } else {
                LaunchTimer(10);
            }
        } else {
            // With an archer behind him he stays as cover, following the target with body and
            // shield every 30.
            if (target != nullptr) turnTowards(target);
            soldier.UpdateShield();
            LaunchTimer(30);
        }
        return true;
    case SUBSTATE_ATTACKING_ADVANCING_WITH_SHIELD:
        if (event == EVENT_DONE) {
            // He closes in step by step. The timer then asks whether the arrow protection still
            // holds, and without it he takes a new look at the battle.
            if (target != nullptr) GoNear(Position(target, true), kShieldAdvance, GoRun);
            LaunchTimer(10);
        } else if (event == EVENT_TIMER && !RefreshArrowProtection(false)) {
            GetBattleOverview(1);
        }
        return true;
    case SUBSTATE_ATTACKING_RUNNING_TO_PHALANX:
        // On arrival he takes the direction assigned to his place, not that of an enemy, so that
        // the line faces one way. The target follows after the turn.
        if (event == EVENT_REACHPOINT) {
            FaceTo(muwPlaceInPhalanx, false);
        } else if (event == EVENT_DONE) {
            VLElementActorHuman* left = mpLeftCombatNeighbour;
            VLElementActorHuman* right = mpRightCombatNeighbour;
            if (left != nullptr && left->mulCode == VLElementActorSoldier::kCode) {
                // He takes over his neighbour's target, the left one's first, so that the phalanx
                // turns against the same enemy. Only without a soldier beside him does he choose
                // his own.
                target = static_cast<VLElementActorSoldier*>(left)->mpPrimaryTarget;
            } else if (right != nullptr && right->mulCode == VLElementActorSoldier::kCode) {
                target = static_cast<VLElementActorSoldier*>(right)->mpPrimaryTarget;
            } else {
                target = GetNewPrimaryTarget(0);
            }
            mpPrimaryTarget = target;
            // The neighbour may have no target either. That has to be caught here, as raising the
            // shield needs one.
            if (target == nullptr) {
                BattleDecisions();
                return true;
            }
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_PHALANX);
            raiseShield(target);
            soldier.Focus(target);
            LaunchTimer(20);
        }
        return true;
    case SUBSTATE_ATTACKING_PHALANX:
        if (event == EVENT_TIMER) {
            if (!ShieldIsUp(soldier.mulActionState) && target != nullptr) {
                raiseShield(target);
                // When ReconsiderPhalanx answers true, nothing more is done here, not even a
                // timer. Otherwise the member is read afresh, because the reconsidering may have
                // changed the target.
                LaunchTimer(20);
            } else if (ReconsiderPhalanx()) {
            } else if (mpPrimaryTarget != nullptr) {
                turnTowards(mpPrimaryTarget);
                soldier.UpdateShield();
                LaunchTimer(20);
            } else {
                GetBattleOverview(0);
            }
        } else if (event == CALL_INSTRUCTION) {
            // A new place in the line has been ordered: direction and position are taken over
            // before the run starts, because the arrival is handled from these two fields.
            muwPlaceInPhalanx = muwMeetingDirection;
            mEventPosition = mAlertPosition;
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RUNNING_TO_PHALANX);
            GoTo(mEventPosition, GoRun, 1.0f);
            VLElementActorSoldier* archer = mpArcherBehindMe;
            // The archer behind him loses his cover when the bearer moves off. In these substates
            // he is told directly, so he has dealt with it before this step returns.
            if (archer != nullptr && archer->mSubstate >= 176 && archer->mSubstate <= 178) {
                VLStimulus coordinate = MakeStimulus(CALL_COORDINATE);
                archer->Think(coordinate);
            }
        }
        return true;
    // The rider.
    case SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING_BLINDLY:
        if (event == EVENT_REACHPOINT) {
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1);
            LaunchTimer(30);
        }
        return true;
    case SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING:
        if (event == EVENT_REACHPOINT) {
            GetBattleOverview(0);
        } else if (event == EVENT_GALOPP_LOOP_END && !MaybeMakeRiderAttack()) {
            // At the end of each gallop loop he tries to strike. If no attack comes of it, he goes
            // back to the ordinary run and has the approach worked out again.
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RUNNING_TO_ENEMY);
            ReconsiderEnemyApproach(true);
        }
        return true;
    case SUBSTATE_ATTACKING_RIDER_CHARGING_PASSING:
        if (event == EVENT_REACHPOINT) {
            // Set before the goal is looked for: without a goal the arrival is reported by hand
            // below, and it must meet the case for getting distance, which starts the turn.
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RIDER_CHARGING_GETTING_DISTANCE);
            VLposition goal;
            if (GetGoodRiderReattackGoal(goal)) {
                GoTo(goal, GoRun, 1.0f);
            } else {
                // Nowhere to ride off to: he turns where he stands.
                VLStimulus there = MakeStimulus(EVENT_REACHPOINT);
                Think(there);
            }
        }
        return true;
    case SUBSTATE_ATTACKING_RIDER_CHARGING_GETTING_DISTANCE:
        if (event == EVENT_REACHPOINT) {
            // He turns back towards the stored event position; the end of the turn then starts the
            // next charge.
            Face(mEventPosition, -1, false);
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RIDER_CHARGING_RETURNING);
        }
        return true;
    case SUBSTATE_ATTACKING_RIDER_CHARGING_RETURNING:
        if (event == EVENT_DONE) RiderReattack();
        return true;
    // The wait below an enemy out of reach.
    case 250:
        if (event == EVENT_REACHPOINT) {
            // On arrival he faces the enemy and gives him 100 before the first look; after that he
            // looks every 30.
            face(target, mEventPosition);
            SetState(AISTATE_ATTACKING, VLsubstate(251));
            LaunchTimer(100);
        }
        return true;
    case 251:
        if (event != EVENT_TIMER) return true;
        // Gone: no longer there to see.
        if (target == nullptr || !soldier.IsDetecting360Degrees(target)) {
            // When the enemy is lost he searches round his own place, with no preferred direction.
            SeekArea(Position(&soldier, true), vlsoldier::kSearchRadius, 2, vlsoldier::kNoDirection);
        } else {
            face(target, mEventPosition);
            LaunchTimer(30);
        }
        return true;
    default:
        // The substate is none of those handled here, and nothing has been changed.
        return false;
    }
}
