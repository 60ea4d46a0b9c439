// The brain's AI timer, its alert level with the level-wide counts that set the music, and the
// script's forcing of a state.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/sound/VLSoundInterface.h"

namespace {

// The mission's location in which the alert never changes the music: the band's forest.
constexpr uint32_t kLocationElmswold = 8;
// How far a script's search reaches, and no preferred direction.
constexpr uint16_t kScriptSearchRadius = 300;
constexpr uint16_t kNoDirection = 666;
// The runs of a script's panic.
constexpr uint8_t kScriptPanicRuns = 7;

std::atomic<uint16_t>& CounterOf(VLAIStatics& statics, VLalert alert) {
    switch (alert) {
    case ALERT_YELLOW:
        return statics.muwYellowAlertSoldiers;
    case ALERT_RED:
        return statics.muwRedAlertSoldiers;
    default:
        return statics.muwGreenAlertSoldiers;
    }
}

// The music of an overall level: alert, fight, and on green quiet (alert on the band's levels).
VLmusicMode MusicOf(VLalert overall) {
    switch (overall) {
    case ALERT_YELLOW:
        return MUSIC_ALERT;
    case ALERT_RED:
        return MUSIC_FIGHT;
    default: {
        const VLEngine* engine = VLEngine::mpEngine;
        return engine != nullptr && engine->mbBandManForest ? MUSIC_ALERT : MUSIC_QUIET;
    }
    }
}

bool IsInElmswold() {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    return campaign != nullptr && campaign->GetCurrentMissionLocation() == kLocationElmswold;
}

}  // namespace

void VLArtificialIntelligence::LaunchTimer(uint32_t frames) {
    RegisterLogLine(LOG_TIMER, static_cast<uint16_t>(frames));
    mpBrainOwner->LaunchTimer(frames == 0 ? 1 : frames, false);
}

void VLArtificialIntelligence::SetAlertStatus(VLalert alert, uint16_t flags) {
    if (IsSoldierBrain() && alert != mAlert) {
        VLAIStatics& statics = Statics();
        const VLalert before = statics.GetOverallSoldierAlert();
        // A soldier starts green without being counted: the count never goes below 0.
        std::atomic<uint16_t>& old = CounterOf(statics, mAlert);
        if (old.load() != 0) --old;
        ++CounterOf(statics, alert);
        const VLalert after = statics.GetOverallSoldierAlert();
        VLSoundInterface* sound = VLSoundInterface::mpInstance;
        if (after != before && sound != nullptr && !IsInElmswold()) {
            if ((flags & AlertForceMusic) != 0) {
                sound->ForceMusicMode(MusicOf(after));
            } else {
                sound->SetMusicMode(MusicOf(after));
            }
        }
    }
    mAlert = alert;
    if ((flags & AlertKeepViewColour) == 0) {
        const bool attentive = alert == ALERT_GREEN && IsSoldierBrain() && IsInForcedAttentiveMode();
        mpBrainOwner->mView.meAlert = attentive ? ALERT_YELLOW : alert;
    }
}

void VLArtificialIntelligence::SetAIState(VLaIState state, bool inMacro) {
    switch (state) {
    case AISTATE_DEFAULT:
        if (inMacro) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        } else {
            VLStimulus stimulus = MakeStimulus(EVENT_RETURN_TO_DUTY);
            Think(stimulus);
        }
        break;
    case AISTATE_SEEKING: {
        VLThinkGate gate(*this, MakeStimulus(STIMULUS_FORCED_STATE));
        SeekArea(Position(mpBrainOwner, true), kScriptSearchRadius, 0, kNoDirection);
        break;
    }
    case AISTATE_FLEEING: {
        VLThinkGate gate(*this, MakeStimulus(STIMULUS_FORCED_STATE));
        Panic(kScriptPanicRuns, false, ALERT_RED);
        break;
    }
    default:
        break;
    }
}
