// The civilian brain: construction, the think frame, the alerting events with the view, body and
// hearing procedures, and the unexpected events.
#include "orrinvale/ai/VLArtificialBonhomie.h"

#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// The report types a civilian gives: an enemy seen, a body seen.
constexpr int32_t kEnemyReport = 5;
// Ranks below the enemy report. A type is written only over one that is not greater, so a body
// never replaces an enemy already noted, while an enemy replaces a body.
constexpr int32_t kBodyReport = 2;
// The timers of the reactions.
constexpr uint32_t kAdmireTimer = 60;
constexpr uint32_t kEnemyReactionTimer = 30;
constexpr uint32_t kBodyReactionTimer = 60;
constexpr uint32_t kWhistleTimer = 70;
constexpr uint32_t kStopTimer = 100;
constexpr uint32_t kSoldierSeenTimer = 20;
// A child hearing a character's order (a whistle) looks up.
constexpr VLemoticonType kWhistleEmoticon = VLemoticonType(2);

}  // namespace

VLArtificialBonhomie::VLArtificialBonhomie() {
    // While this base is being built, the actor deriving from it does not exist yet, so nothing
    // here may reach the body through Civilian().
    mState = AISTATE_DEFAULT;
    mulReactionWord = 2;
}

VLArtificialBonhomie::~VLArtificialBonhomie() = default;

// The downcast is unchecked. It holds only while this brain is the base part of a
// VLElementActorCivilian; on a brain built alone it would be undefined behaviour. It also needs
// this class to stay a non-virtual base of the actor, since static_cast cannot go down from a
// virtual base.
VLElementActorCivilian& VLArtificialBonhomie::Civilian() { return static_cast<VLElementActorCivilian&>(*this); }

const VLElementActorCivilian& VLArtificialBonhomie::Civilian() const {
    return static_cast<const VLElementActorCivilian&>(*this);
}

// The think frame ---------------------------------------------------------------------------------------

uint32_t VLArtificialBonhomie::Think(VLStimulus& stimulus) { return ThinkOnFrame(stimulus); }

// Sorts a stimulus by its type alone; state and substate are looked at only in the three handlers.
// A type absent from these lists is dropped with 0, so a new event needs an entry here as well as
// a case in its handler.
uint32_t VLArtificialBonhomie::ThinkAccepted(VLStimulus& stimulus) {
    switch (stimulus.meType) {
    case EVENT_VIEW: case EVENT_HEAR: case EVENT_PC_SHOT_AT_ME: case EVENT_SEESBODY: case EVENT_SEESOBJECT:
    case EVENT_SEESFRIENDINTROUBLE: case EVENT_GOTHIT: case EVENT_LOSE_CONSCIOUSNESS: case EVENT_PANIC:
    case EVENT_GET_ARROW: case EVENT_STOP:
        return ThinkAlertingEvent(stimulus);
    case EVENT_OUTOFVIEW: case EVENT_COULDNT_REACHPOINT: case EVENT_SEES_SOLDIER: case EVENT_FITAGAIN:
    case EVENT_AFTER_SCRIPT_GO_ON: case EVENT_NET_AWAY: case CALL_PATROL_COORDINATE: case CALL_YOU_JUST_WAIT:
    case EVENT_APPLE_CHASE_NEAR:
        return ThinkUnexpectedEvent(stimulus);
    case EVENT_REACHPOINT: case EVENT_DONE: case EVENT_TIMER: case EVENT_MYTALK_1: case EVENT_MYTALK_2:
    case EVENT_MYTALK_3: case CALL_YOURTALK_1: case CALL_YOURTALK_2: case CALL_YOURTALK_3:
        return ThinkExpectedEvent(stimulus);
    default:
        return 0;
    }
}

// Alerting events ------------------------------------------------------------------------------------------

uint32_t VLArtificialBonhomie::ThinkAlertingEvent(VLStimulus& stimulus) {
    VLElementActorCivilian& civilian = Civilian();
    // Gates the view and body reactions, so that a civilian already seeking or fleeing does not
    // start its reaction again at each sighting.
    const bool calm = mState == AISTATE_DEFAULT || mState == AISTATE_WONDERING;
    switch (stimulus.meType) {
    case EVENT_VIEW: {
        VLElementActorHuman* human = AsHumanActor(stimulus.mInfo.mpElement);
        if (human == nullptr) break;
        const bool enemy = human->GetCamp() != civilian.GetCamp();
        if (calm) {
            EventViewStandardProcedure(human);
        } else if (mState == AISTATE_SEEKING && enemy) {
            // A civilian already on an errand only refreshes its report and keeps running. An
            // enemy noted earlier (5) takes the new place, a greater type stays. mEventPosition is
            // not touched, so the civilian will still point to the place that started the errand.
            if (static_cast<int32_t>(mReconnaissanceReport.mReportType) <= kEnemyReport) {
                mReconnaissanceReport.mPosition = Position(human, true);
                mReconnaissanceReport.mReportType = VLreportType(kEnemyReport);
            }
        } else if (mState == AISTATE_FLEEING && (enemy || human->IsSwordfighting())) {
            // A civilian in hiding passes whatever the count. Otherwise counts 0 to 6 pass, which
            // gives seven cries, and from 7 on new sightings no longer restart the panic. The
            // count goes back to 0 when a panic has no runs left.
            if (mSubstate == SUBSTATE_FLEEING_HIDING || muwHelpCries < kMostHelpCries) {
                ++muwHelpCries;
                Say(REMARK_A_L_AIDE, RemarkInBuilding);
                Panic(vlai::PointOf(Position(human, true)), VLArtificialIntelligence::kPanicRuns, ALERT_RED);
            }
        }
        break;
    }
    case EVENT_SEESBODY:
        // The body may be null here, when the element is not a human actor; the procedure tests
        // for it.
        if (calm) EventSeesBodyStandardProcedure(AsHumanActor(stimulus.mInfo.mpElement));
        break;
    case EVENT_HEAR:
        // Depends on the order of VLaIState: the states up to AISTATE_SEEKING hear noises, the
        // later ones do not. A state inserted into the enum changes who listens.
        if (mState <= AISTATE_SEEKING) EventHearStandardProcedure(stimulus.mInfo.mNoise);
        break;
    case EVENT_PANIC:
        // Unlike a view, a body or a noise, this is obeyed whatever the present state.
        Panic(vlai::PointOf(stimulus.mInfo.mPosition), VLArtificialIntelligence::kPanicRuns, ALERT_RED);
        break;
    case EVENT_STOP:
        if (mState != AISTATE_SLEEPING) {
            StopAll();
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GOT_STOP_EVENT);
            // In this substate ThinkExpectedEvent answers only the timer, with a return to duty.
            // Without it the civilian would stand until some other event moved it.
            LaunchTimer(kStopTimer);
        }
        break;
    default:
        break;
    }
    return 0;
}

// The order of the tests decides the reaction: a sword fight makes the civilian flee whichever
// camp the fighter is of, then a friend is admired, and only what is left is treated as an enemy.
// The human must not be null.
void VLArtificialBonhomie::EventViewStandardProcedure(VLElementActorHuman* human) {
    VLElementActorCivilian& civilian = Civilian();
    const VLposition there = Position(human, true);
    if (human->IsSwordfighting()) {
        Panic(vlai::PointOf(there), VLArtificialIntelligence::kPanicRuns, ALERT_RED);
        return;
    }
    if (human->GetCamp() == civilian.GetCamp()) {
        if (mState != AISTATE_DEFAULT && mState != AISTATE_WONDERING) return;
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_CIVILIAN_ADMIRING_HERO);
        if (human->IsOrrin()) Say(REMARK_QU_IL_EST_BEAU, 0);
        StopAll();
        FaceElement(human);
        LaunchTimer(kAdmireTimer);
        return;
    }
    const VLSector* sector = civilian.mpSprite->mpSector;
    // Inside a building there is no reaction time and no search for a soldier. The civilian panics
    // at once, through the overload that takes no place to flee from, and returns before the
    // report is written.
    if (sector != nullptr && sector->IsOfType(VLsectorTypeBuilding)) {
        Say(REMARK_A_L_AIDE, RemarkInBuilding);
        Panic(VLArtificialIntelligence::kPanicRuns, false, ALERT_RED);
        return;
    }
    mpPrimaryTarget = human;
    // The rest of the errand works from this place, not from where the enemy goes next: when the
    // timer ends it is handed to AlertSoldier, it is what the civilian panics away from if nobody
    // can be alerted, and what it points to in its report.
    mEventPosition = there;
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_CIVILIAN_ENEMY_REACTIONTIME);
    StopAll();
    if (static_cast<int32_t>(mReconnaissanceReport.mReportType) < kEnemyReport + 1) {
        mReconnaissanceReport.mPosition = mEventPosition;
        mReconnaissanceReport.mReportType = VLreportType(kEnemyReport);
    }
    Face(vlai::PointOf(mEventPosition), false);
    LaunchTimer(kEnemyReactionTimer);
}

void VLArtificialBonhomie::EventSeesBodyStandardProcedure(VLElementActorHuman* body) {
    // Comes before any change, so a body that is not a human actor leaves state, movement and
    // report as they were.
    if (body == nullptr) return;
    mEventPosition = Position(body, true);
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_CIVILIAN_BODY_REACTIONTIME);
    StopAll();
    Say(REMARK_OH_LE_PAUVRE, 0);
    // A noted type of 2 or less is overwritten, an enemy report of 5 is kept. In that second case
    // the report still holds the enemy's place while mEventPosition already holds the body's.
    if (static_cast<int32_t>(mReconnaissanceReport.mReportType) < kBodyReport + 1) {
        mReconnaissanceReport.mPosition = mEventPosition;
        mReconnaissanceReport.mReportType = VLreportType(kBodyReport);
    }
    Face(vlai::PointOf(mEventPosition), false);
    LaunchTimer(kBodyReactionTimer);
}

void VLArtificialBonhomie::EventHearStandardProcedure(VLnoise& noise) {
    VLElementActorCivilian& civilian = Civilian();
    if (noise.meType == NOISE_OUCH) {
        // Stored before the search, because PanicAwayFromEvent reads it when the search fails.
        mEventPosition = noise.mPosition;
        // There is no reaction time for a cry of pain. Camp 0 never searches, since the first test
        // already decides; the other camp flees only if AlertSoldier finds nobody to run to.
        if (civilian.GetCamp() == 0 || !AlertSoldier(mEventPosition, 0)) PanicAwayFromEvent();
        return;
    }
    if (noise.meType == NOISE_PC_ORDER && civilian.IsChild()) {
        SetEmoticon(kWhistleEmoticon);
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING_WHISTLING);
        // Kept beyond the turn of the head: when the timer ends the child runs to this place.
        mEventPosition = noise.mPosition;
        Face(vlai::PointOf(mEventPosition), false);
        LaunchTimer(kWhistleTimer);
    }
}

// Unexpected events ------------------------------------------------------------------------------------------

uint32_t VLArtificialBonhomie::ThinkUnexpectedEvent(VLStimulus& stimulus) {
    VLElementActorCivilian& civilian = Civilian();
    switch (stimulus.meType) {
    case EVENT_COULDNT_REACHPOINT:
        if (mSubstate == SUBSTATE_FLEEING_PANIC) {
            // A failed run counts as a finished one: the shared handling gets the event just as it
            // gets an arrival, and with no runs left the help cries start again from 0. In other
            // substates the errand is given up.
            if (mubPanicRuns == 0) muwHelpCries = 0;
            ThinkExpectedEventCommonStuff(stimulus);
        } else {
            ReturnToDuty(0);
        }
        break;
    case EVENT_SEES_SOLDIER: {
        if (mSubstate != SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER) break;
        auto* soldier = dynamic_cast<VLElementActorNPC*>(stimulus.mInfo.mpElement);
        if (soldier == nullptr) break;
        // Whichever soldier comes into sight on the way becomes the contact, even if the search
        // had chosen another.
        mpContact = soldier;
        ForgetSoldierDetectables();
        // The soldier thinks about the call before this returns. An answer of 0 is taken as a
        // refusal, and the civilian flees instead of running on.
        if (Call(soldier, CALL_ALERT) == 0) {
            Panic(VLArtificialIntelligence::kPanicRuns, false, ALERT_RED);
            break;
        }
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER_SEEN);
        Say(REMARK_EH_LE_GARDE, 0);
        VLposition destination;
        uint16_t direction = 0;
        soldier->ForecastDestinationForIA(destination, direction);
        GoNear(destination, vlai::kNearSoldier, GoRun);
        // Runs alongside the movement. Each time it ends, ThinkExpectedEvent checks that the
        // soldier still waits and starts it again, or sends the civilian back to duty.
        LaunchTimer(kSoldierSeenTimer);
        break;
    }
    case EVENT_FITAGAIN:
        civilian.InformEveryoneOnMyResurrection();
        civilian.SetViewStatus(1);
        ReturnToDuty(0);
        break;
    case EVENT_AFTER_SCRIPT_GO_ON:
        while (mlistStimuli.GetSize() > 0) {
            // Tested again for each stimulus, because thinking about the one before may have
            // locked the brain. The rest then stays queued, in order, for the next
            // EVENT_AFTER_SCRIPT_GO_ON.
            if (mbScriptLock || mubLockBits != 0) return 0;
            // A copy, since the entry is deleted before the brain thinks about it and that
            // thinking may change the list.
            VLStimulus queued = mlistStimuli[0];
            mlistStimuli.Delete(0);
            // A queued event of this same type is dropped; thinking about it would enter this loop
            // again from inside.
            if (queued.meType != EVENT_AFTER_SCRIPT_GO_ON) Think(queued);
        }
        // A replayed stimulus may have started a reaction, which must not be overridden by the
        // walk along the route.
        if (mState != AISTATE_DEFAULT) break;
        if (mPath.GetWaypoints() != nullptr && mPath.GetWaypoints()->GetSize() > 0) {
            ++mPath;
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
            const VLPath::Waypoints& waypoints = *mPath.GetWaypoints();
            const int32_t index = mPath.GetCurrentWaypointIndex();
            if (index < waypoints.GetSize()) GoTo(waypoints[index], muwPathWalkingFlags);
        } else {
            ReturnToDuty(0);
        }
        break;
    case EVENT_NET_AWAY:
        // No place is read from the stimulus: the civilian flees from the event position last
        // stored.
        PanicAwayFromEvent();
        break;
    case CALL_PATROL_COORDINATE:
        CoordinatePatrol(stimulus.mInfo);
        break;
    case CALL_YOU_JUST_WAIT:
    case EVENT_APPLE_CHASE_NEAR: {
        VLElementActorHuman* chaser = AsHumanActor(stimulus.mInfo.mpElement);
        if (chaser == nullptr) break;
        // Must be set before the destination is sought, which is reckoned from the primary
        // target's place.
        mpPrimaryTarget = chaser;
        VLposition destination;
        if (ProposeGoodAppleChaseFleeDestination(destination)) {
            GoTo(destination, GoRun, 1.0f);
            // The two events differ only in what follows the run: the chased child goes on to
            // ChildRun, while its friend turns to the chaser, waits for a timer and returns to
            // duty.
            SetState(AISTATE_FLEEING, stimulus.meType == CALL_YOU_JUST_WAIT ? SUBSTATE_FLEEING_CHILD_CHASED
                                                                            : SUBSTATE_FLEEING_CHILD_FRIEND_CHASED);
        } else {
            Panic(vlai::PointOf(Position(chaser, true)), VLArtificialIntelligence::kPanicRuns, ALERT_RED);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Helpers -------------------------------------------------------------------------------------------------

void VLArtificialBonhomie::FaceElement(VLElement* element) {
    // Callers pass mpContact and mpPrimaryTarget untested and rely on this; with neither element
    // nor sprite the civilian keeps its direction.
    if (element == nullptr || element->mpSprite == nullptr) return;
    const int16_t height = static_cast<int16_t>(KXFloatToInt<int32_t>(element->mpSprite->mvPosition3D.z));
    Face(Position(element, true), height, false);
}

void VLArtificialBonhomie::PanicAwayFromEvent() { Panic(vlai::PointOf(mEventPosition), VLArtificialIntelligence::kPanicRuns, ALERT_RED); }

// The stimulus lives on the stack and the soldier thinks about it within this call, so the
// civilian's own state must be set beforehand if the soldier is to find it up to date.
uint32_t VLArtificialBonhomie::Call(VLElementActorNPC* soldier, VLstimulusType type) {
    VLStimulus call = MakeStimulus(type, &Civilian());
    call.mpSender = &Civilian();
    return soldier->Think(call);
}

// Empties the list that the first pass of FindSoldierToAlert fills.
void VLArtificialBonhomie::ForgetSoldierDetectables() { Civilian().mlistDetectables[DETECTABLE_SOLDIER].Destroy(); }
