// The NPC's frame: the patrol, the human's update, perception, the busy lock, the stuck check,
// then, while the brain is neither locked nor frozen, the sixteenth-frame work, the timers and
// the stimuli queued while it was locked.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLFrameProbe.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// Walking (posture 4) with the idle command or command 23 for more frames than this sends the NPC
// back to duty.
constexpr uint32_t kPostureWalking = 4;
constexpr uint32_t kCommandIdle = 161;
constexpr uint32_t kCommand23 = 23;
constexpr uint16_t kStuckFrames = 25;
// A timer's end further ahead than this was set before the counter wrapped: it is due.
constexpr uint32_t kWrappedTimer = 1000000;

bool IsFrozen() {
    const VLEngine* engine = VLEngine::mpEngine;
    return engine != nullptr && engine->IsFrozen();
}

}  // namespace

bool VLElementActorNPC::Hourglass() {
    const bool frozen = IsFrozen();
    if (!frozen) {
        const VLFrameProbe::Scope ai(VLFrameProbe::PartAI);
        RefreshPatrol();
    }
    if (!VLElementActorHuman::Hourglass()) return false;
    const VLFrameProbe::Scope ai(VLFrameProbe::PartAI);
    if (mbKnockedOutByPC && !frozen) {
        mbKnockedOutByPC = false;
        MyDearFriendsPleasePleaseDetectMe();
    }
    if (!frozen) {
        RefreshView();
        RefreshDetection();
        RefreshAmbushPoints();
        GetDeafness();
    }

    // The busy lock.
    const bool busy = IsVeryVeryBusy();
    if (!mbWasVeryBusy && busy) {
        NonScriptLockAI(LockBusy);
    } else if (mbWasVeryBusy && !busy) {
        mubLockBits = static_cast<uint8_t>(mubLockBits & ~LockBusy);
    }
    mbWasVeryBusy = busy;
    // A character's strangle locks the brain; a strangle given up leaves the lock to the victim.
    if ((mubLockBits & LockPCAction) != 0 && !IsStrangled()) {
        mubLockBits = static_cast<uint8_t>(mubLockBits & ~LockPCAction);
    }
    // A remark of a voice without speech id makes no sound whose end would end it.
    if (mCurrentRemark != REMARK_NONE && UniversalFrame() - mulRemarkStartFrame >= SilentRemarkFrames &&
        GetSpeechID() == 0) {
        FinishRemark();
    }

    // Walking without being told to.
    const VLcommand command = GetCommand();
    const VLSector* sector = mpSprite->mpSector;
    if (mpSprite->mulPosture == kPostureWalking && (command == kCommandIdle || command == kCommand23) &&
        !mbScriptLock && (sector == nullptr || !sector->IsOfType(VLsectorTypeBuilding))) {
        if (++muwStuckCounter > kStuckFrames) {
            ReturnToDuty(0);
            muwStuckCounter = 0;
        }
    } else {
        muwStuckCounter = 0;
    }

    const uint8_t phase = GetPhase();
    if (IsCivilian()) RandomSpeech(phase);

    const uint32_t now = UniversalFrame();
    if (mubLockBits == 0 && !mbScriptLock && !frozen) {
        if (!IsDead() && (phase & 15) == 0) The16thFrame(phase);
        if (mbTimer && (mulTimerEnd <= now || mulTimerEnd - now > kWrappedTimer)) {
            mbTimer = false;
            VLStimulus timer = MakeStimulus(EVENT_TIMER);
            Think(timer);
        }
        if (mbMacroTimer && mulMacroTimerEnd <= now) {
            mbMacroTimer = false;
            if (mSubstate == SUBSTATE_DEFAULT_INMACRO) ExecuteNextMacroCommand(false);
        }
        if (mbTransientEmoticon && mulTransientEmoticonEnd <= now) SetEmoticon(EMOTICON_NONE);
        while (mlistStimuli.GetSize() > 0 && mubLockBits == 0 && !mbScriptLock) {
            VLStimulus stimulus = mlistStimuli[0];
            mlistStimuli.DeleteFirst();
            Think(stimulus);
        }
    } else {
        // A locked NPC's waits last as many unlocked frames as they were given.
        ++mulTimerEnd;
        ++mulMacroTimerEnd;
        ++mulTransientEmoticonEnd;
    }
    return true;
}
