// The think frame: the gate every stimulus passes (the script's veto, the locks and the queue, the
// substate filters, knock-out, wasp and net), the end of a think with the pipeline's answers that
// arrived meanwhile, and the script's and the world's locks.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "virtualmachine/IActorScript.h"
#include "zozorev/core/Toolbox.h"

namespace {

// A body carried by a character.
constexpr uint32_t kPostureCarried = 7;
// ScriptLockAI leaves the owner's command running when it is this one and stops it otherwise.
constexpr uint32_t kCommandLockBrain = 127;
constexpr VLpriority kScriptLockStop = VLpriority(8);
// The deepest open thinks at which the pipeline's answers are still thought about, and returned
// to duty for instead.
constexpr uint8_t kDeepestThink = 99;
// From 100 to 110 open thinks an answer becomes a return to duty; from 111 on EndThink only clears
// its flag.
constexpr uint8_t kDeepestReturnToDuty = 110;

// Tests a range of values, so it relies on the order of the substates: one placed between these
// two bounds counts as a money substate too.
bool IsMoneySubstate(VLsubstate substate) {
    return substate >= SUBSTATE_WONDERING_MONEY_REACTIONTIME && substate <= SUBSTATE_WONDERING_LOOTING;
}

}  // namespace

// Returns 1 for a stimulus the gate turned away, the reverse of StartThink, where 1 means go on.
// The gate object lives until the function returns, so the whole reaction runs inside its
// lifetime.
uint32_t VLArtificialIntelligence::ThinkOnFrame(VLStimulus& stimulus) {
    RegisterLogLine(LOG_EVENT, static_cast<uint16_t>(stimulus.meType));
    VLThinkGate gate(*this, stimulus);
    if (!gate.Accepted()) return 1;
    UpdateNewTaskPriority(stimulus);
    if (stimulus.meType == EVENT_RETURN_TO_DUTY) {
        ReturnToDuty(0);
        return 0;
    }
    return ThinkAccepted(stimulus);
}

// Returns 0, so that "return Refuse(...)" both logs the reason and ends the think. StartThink also
// uses it for the knock-out, the wasp and the net, which it has fully dealt with by then.
uint32_t VLArtificialIntelligence::Refuse(Refusal code) {
    RegisterLogLine(LOG_REFUSAL, code);
    return 0;
}

void VLArtificialIntelligence::ClearWendleAndAttention() {
    muwCheckCounter = 0;
    if (IsSoldierBrain()) ClearAttentiveMode();
}

// Returns 1 when the stimulus should be thought about further, 0 when it was refused, queued or
// already handled. The depth goes up before the first exit, so each call needs one EndThink after
// it, whatever the result. The order of the tests matters: the script is asked first, then come
// the locks, then the substates and the owner's condition.
uint32_t VLArtificialIntelligence::StartThink(VLStimulus stimulus) {
    VLAIStatics& statics = Statics();
    ++statics.mubThinkMethodRecursionDepth;
    mStateBeforeThink = mState;
    mbPendingCouldntReach = mbPendingReachPoint = mbPendingDone = false;

    const VLstimulusType type = stimulus.meType;
    const int32_t event = IActorScript::GetEventOfStimulus(static_cast<int32_t>(type));
    VLElement* element = nullptr;
    if (stimulus.mlInfoKind == VLStimulus::InfoElement) {
        element = stimulus.mInfo.mpElement;
        mpLastStimulusElement = element;
    }
    // A knock-out passes the wasp, net and concussion filters below, but not the script's veto,
    // the freeze or the locks.
    const bool knockOut = type == EVENT_LOSE_CONSCIOUSNESS;
    if (knockOut) SetAlertStatus(ALERT_GREEN, AlertForceMusic);

    // The script's veto, the NPC being the script's current object meanwhile.
    VLElementActorNPC& owner = *mpBrainOwner;
    if (owner.IsBound() && Toolbox::AreScriptsOn()) {
        VLScriptInterface* script = VLScriptInterface::mpInstance;
        void* previous = script != nullptr ? script->GetScriptThis() : nullptr;
        if (script != nullptr) script->SetScriptThis(static_cast<VLElement*>(&owner));
        const VMHandle handle = script != nullptr ? script->GetElementHandle(element) : 0;
        const int32_t verdict = owner.FilterAIEvent(handle, event);
        // Restored before the verdict is read, so that both outcomes leave the script's current
        // object as it was.
        if (script != nullptr) script->SetScriptThis(previous);
        if (verdict == 0) return Refuse(RefusedByScript);
    }
    // Cleared again because the script's filter has run since the first clearing: answers raised
    // during it are dropped once the script lets the stimulus through.
    mbPendingCouldntReach = mbPendingReachPoint = mbPendingDone = false;
    if (statics.mbFreeze) return 0;

    // The locks: the script's queues only when asked (never the pipeline's REACHPOINT and DONE).
    if (mbScriptLock) {
        if (mbQueueWhileScriptLocked && type != EVENT_REACHPOINT && type != EVENT_DONE) {
            mlistStimuli.InsertLast(stimulus);
        }
        return Refuse(RefusedScriptLocked);
    }
    // Unlike the script lock, these locks queue every type. The script lock is tested first and
    // returns, so a stimulus that meets both is queued at most once.
    if (mubLockBits != 0) {
        mlistStimuli.InsertLast(stimulus);
        return Refuse(RefusedLocked);
    }

    // The substates that take only their own way out.
    if (!knockOut && mSubstate == SUBSTATE_WONDERING_WASP_IN_ARMOUR && type != EVENT_WASP_AWAY) {
        return Refuse(RefusedWaspInArmour);
    }
    if (!knockOut && mSubstate == SUBSTATE_WONDERING_UNDER_NET && type != EVENT_NET_AWAY) {
        return Refuse(RefusedUnderNet);
    }
    // A knock-out has no exception here: only the arrival gets through.
    if (mSubstate == SUBSTATE_FLEEING_BAND_MAN_LEAVE_MAP && type != EVENT_REACHPOINT) {
        return Refuse(RefusedLeavingMap);
    }
    // While concussed, the owner takes only a knock-out or the recovery, and the recovery not
    // while it is being carried.
    if (IsOwnerConcussed()) {
        if (type == EVENT_FITAGAIN) {
            if (owner.mpSprite->mulPosture == kPostureCarried) return Refuse(RefusedConcussedInPosture7);
        } else if (!knockOut) {
            return Refuse(RefusedConcussed);
        }
    }

    // The AI timer: one launched in a substate since left is dead.
    muwMacroStepMark = 0;
    if (mbTimer && mSubstate != mTimerSubstate) owner.KillTimer(false);
    // With no timer running, a timer event counts only if the brain is still in the substate
    // recorded for the timer. One launched in substate A and delivered in B ends here.
    if (!mbTimer && type == EVENT_TIMER && mTimerSubstate != mSubstate) return Refuse(RefusedAbandonedTimer);
    if (IsOwnerDead()) return Refuse(RefusedDead);
    // Also stops a second knock-out, so the handling below is not repeated on an unconscious
    // owner.
    if (mSubstate == SUBSTATE_SLEEPING_UNCONSCIOUS && type != EVENT_FITAGAIN) return Refuse(RefusedUnconscious);

    switch (type) {
    case EVENT_LOSE_CONSCIOUSNESS:
        BreakMacro();
        SetEmoticon(EMOTICON_NONE);
        // Must come before SetState, since the test reads the substate the knock-out interrupts.
        if (IsSoldierBrain() && IsMoneySubstate(mSubstate)) ForgetAllNearbyCoins();
        SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_UNCONSCIOUS);
        owner.SetViewStatus(VLviewParameters::StatusClosing);
        SetAlertStatus(ALERT_GREEN, AlertForceMusic);
        ClearWendleAndAttention();
        return Refuse(HandledKnockOut);
    case EVENT_FITAGAIN:
        if (mSubstate != SUBSTATE_SLEEPING_UNCONSCIOUS && mSubstate != SUBSTATE_SLEEPING_NAPPING) {
            return Refuse(RefusedNotAsleep);
        }
        return 1;
    // Handled completely here. From now on the substate filter above lets only the wasp's
    // departure or a knock-out past it.
    case EVENT_WASP:
        BreakMacro();
        SetEmoticon(EMOTICON_STRUGGLING);
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WASP_IN_ARMOUR);
        owner.SetViewStatus(VLviewParameters::StatusClosed);
        ClearWendleAndAttention();
        return Refuse(HandledWasp);
    case EVENT_NET:
        BreakMacro();
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_UNDER_NET);
        owner.SetViewStatus(VLviewParameters::StatusClosed);
        ClearWendleAndAttention();
        return Refuse(HandledNet);
    default:
        return 1;
    }
}

// Closes what StartThink opened. The answers are taken in the table's order, each flag being
// tested when its turn comes.
void VLArtificialIntelligence::EndThink() {
    VLAIStatics& statics = Statics();
    struct Answer {
        bool VLArtificialIntelligence::*mpFlag;
        VLstimulusType meType;
    };
    static constexpr Answer kAnswers[] = {
        {&VLArtificialIntelligence::mbPendingCouldntReach, EVENT_COULDNT_REACHPOINT},
        {&VLArtificialIntelligence::mbPendingReachPoint, EVENT_REACHPOINT},
        {&VLArtificialIntelligence::mbPendingDone, EVENT_DONE},
    };
    for (const Answer& answer : kAnswers) {
        if (!(this->*answer.mpFlag)) continue;
        // Cleared before thinking, so that the same answer is not taken twice and a new one raised
        // by the nested think is not wiped afterwards.
        this->*answer.mpFlag = false;
        if (statics.mubThinkMethodRecursionDepth <= kDeepestThink) {
            VLStimulus stimulus = MakeStimulus(answer.meType);
            Think(stimulus);
        } else if (statics.mubThinkMethodRecursionDepth <= kDeepestReturnToDuty) {
            ReturnToDuty(0);
        }
    }
    // Lowered last, so that thinks started by the answers count as nested in this one and the
    // depth limits can end a long chain.
    --statics.mubThinkMethodRecursionDepth;
}

// The lock is set before the stop and the broken macro, so a stimulus raised by either already
// meets it in StartThink.
void VLArtificialIntelligence::ScriptLockAI(bool queue) {
    mbScriptLock = true;
    mbQueueWhileScriptLocked = queue;
    if (mpBrainOwner->GetCommand() != kCommandLockBrain) mpBrainOwner->Stop(kScriptLockStop);
    BreakMacro();
}

// Lifts only the script's lock; the lock bits and the queued stimuli stay as they are. The brain
// is sent back to duty unless it sleeps, is concussed or has a go-on stimulus waiting in the
// queue.
void VLArtificialIntelligence::ScriptUnlockAI() {
    mpBrainOwner->BlinkEnemy(nullptr);
    bool goOnWaits = false;
    for (int32_t i = 0; i < mlistStimuli.GetSize() && !goOnWaits; ++i) {
        goOnWaits = mlistStimuli[i].meType == EVENT_AFTER_SCRIPT_GO_ON;
    }
    // Must precede the Think below, which the lock would otherwise refuse.
    mbScriptLock = false;
    if (mState != AISTATE_SLEEPING && !goOnWaits && !IsOwnerConcussed()) {
        VLStimulus stimulus = MakeStimulus(EVENT_RETURN_TO_DUTY);
        Think(stimulus);
    }
}
