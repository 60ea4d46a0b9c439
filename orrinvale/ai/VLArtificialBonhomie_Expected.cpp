// The civilian brain's expected events (reach-point, done, timer and talks), by substate: duty and
// the patrol's wait, the reactions' timers, the run to a soldier and the report, the whistle, the
// chased child.
#include <initializer_list>

#include "orrinvale/ai/VLArtificialBonhomie.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr uint32_t kPatrolWaitTimer = 200;
constexpr uint32_t kWhistleEndTimer = 100;
constexpr uint32_t kWaitForSoldierTimer = 20;
constexpr uint32_t kReportTimer = 10;
constexpr uint32_t kReportEndTimer = 30;
constexpr uint32_t kFriendChaseEndTimer = 50;
constexpr uint16_t kNearWhistle = 50;

}  // namespace

// The substate is looked at first and the event type second, so an event that the present substate
// does not wait for, such as a late timer, changes nothing.
uint32_t VLArtificialBonhomie::ThinkExpectedEvent(VLStimulus& stimulus) {
    const VLstimulusType type = stimulus.meType;
    const bool reached = type == EVENT_REACHPOINT;
    const bool timer = type == EVENT_TIMER;
    // The soldier it alerts still waits for it.
    const auto soldierWaits = [this] {
        // False also without a contact, so callers need no null test of their own.
        return mpContact != nullptr && mpContact->mSubstate == SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN;
    };
    const uint32_t substate = mSubstate;
    // Handed to the shared brain before the switch is reached; a case added below for one of these
    // numbers would never run.
    if (IsAnyOf(substate, {7, 8, 9, 10, 11, 13, 15, 16, 220, 221, 222})) {
        ThinkExpectedEventCommonStuff(stimulus);
        return 0;
    }
    switch (substate) {
    case SUBSTATE_FLEEING_PANIC:
        // With no runs left the panic is at its end, and the count of help cries starts again for
        // the next one.
        if (mubPanicRuns == 0) muwHelpCries = 0;
        ThinkExpectedEventCommonStuff(stimulus);
        break;
    case SUBSTATE_DEFAULT_PATROL_ENROUTE:
    case SUBSTATE_DEFAULT_PATROL_ENROUTE_RUNNING:
        if (reached) {
            // Only the low four bits are compared with the sprite's direction: a word of 19 holds
            // direction 3. FaceTo still gets the whole word.
            if ((muwInstructedPatrolDirection & 15) != Civilian().mpSprite->musDirection) {
                FaceTo(muwInstructedPatrolDirection, false);
            }
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING);
        }
        break;
    case SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING:
        if (timer) {
            // A missing chief counts as not calm. While the chief is calm the timer is started
            // again, so he is checked at regular intervals; otherwise the civilian leaves the
            // patrol for its duty.
            const bool chiefCalm = mpPatrolChief != nullptr &&
                                   (mpPatrolChief->mState == AISTATE_DEFAULT || mpPatrolChief->mState == AISTATE_WONDERING);
            if (chiefCalm) {
                LaunchTimer(kPatrolWaitTimer);
            } else {
                ReturnToDuty(0);
            }
        }
        break;
    case SUBSTATE_DEFAULT_CHILD_APPROACHED_WHISTLING:
    case SUBSTATE_WONDERING_CIVILIAN_ADMIRING_HERO:
    case SUBSTATE_FLEEING_CHILD_CHASED_END:
    case SUBSTATE_SEEKING_GOT_STOP_EVENT:
        if (timer) ReturnToDuty(0);
        break;
    case SUBSTATE_WONDERING_CIVILIAN_ENEMY_REACTIONTIME:
    case SUBSTATE_WONDERING_CIVILIAN_BODY_REACTIONTIME:
        // The search runs only when the timer ends. If it succeeds, AlertSoldier has already set
        // the new state and started the run, so nothing remains to be done here.
        if (timer && !AlertSoldier(mEventPosition, 0)) {
            Say(REMARK_A_L_AIDE, 0);
            PanicAwayFromEvent();
        }
        break;
    case SUBSTATE_WONDERING_WATCHING_WHISTLING:
        if (timer) {
            Say(REMARK_MON_MARI_VA_T_ENTENDRE, 0);
            // Set before the run is ordered, so that the arrival finds the substate that waits for
            // it.
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_CHILD_APPROACHING_WHISTLING);
            GoNear(mEventPosition, kNearWhistle, GoRun);
        }
        break;
    case SUBSTATE_WONDERING_CHILD_APPROACHING_WHISTLING:
        if (reached) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_CHILD_APPROACHED_WHISTLING);
            LaunchTimer(kWhistleEndTimer);
        }
        break;
    case SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER:
        if (reached) ReachSoldier();
        break;
    case SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER_SEEN:
        if (reached) {
            // On arrival the report starts only if the soldier still waits. A timer that ends
            // during the run makes the same check but only starts itself again.
            if (soldierWaits()) {
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_START);
                LaunchTimer(kReportTimer);
            } else {
                ReturnToDuty(0);
            }
        } else if (timer) {
            if (soldierWaits()) {
                LaunchTimer(kWaitForSoldierTimer);
            } else {
                ReturnToDuty(0);
            }
        }
        break;
    case SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_START:
        if (timer) {
            // Tested again, because the contact may have gone while the timer ran, and the call
            // below needs a soldier.
            if (mpContact == nullptr) {
                ReturnToDuty(0);
                break;
            }
            // Comes before the call and the gesture: the soldier thinks about the call at once,
            // and the EVENT_DONE that ends this step is answered only in this substate.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_POINT);
            Call(mpContact, CALL_REPORT);
            Say(REMARK_Y_SONT_PASSES_PAR_LA, 0);
            PointTo(mEventPosition);
        }
        break;
    case SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_POINT:
        if (type == EVENT_DONE) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_END);
            FaceElement(mpContact);
            LaunchTimer(kReportEndTimer);
        }
        break;
    case SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_END:
        // Having told the soldier, the civilian does not go back to duty but flees from the place
        // it pointed to.
        if (timer) PanicAwayFromEvent();
        break;
    case SUBSTATE_FLEEING_CHILD_CHASED:
        if (reached) {
            ChildRun();
        } else if (type == CALL_YOURTALK_1) {
            // The taunt changes neither state nor movement, and the run goes on.
            Say(REMARK_TU_M_ATTRAPERAS_PAS, 0);
        }
        break;
    case SUBSTATE_FLEEING_CHILD_CHASED_SUPPLEMENTAL_RUNS:
        if (reached) ChildSupplementalRun();
        break;
    case SUBSTATE_FLEEING_CHILD_FRIEND_CHASED:
        if (reached) {
            FaceElement(mpPrimaryTarget);
            // Joins the chased child's ending, where the timer leads back to duty, but waits 50
            // instead of 20.
            SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_CHILD_CHASED_END);
            LaunchTimer(kFriendChaseEndTimer);
        }
        break;
    default:
        break;
    }
    return 0;
}
