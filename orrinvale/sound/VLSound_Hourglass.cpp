// The sound engine's frame: the random sources' delays, the channels that ended, the requests of
// the mixer's thread, the music, the queued effects, and the pending sounds that follow the
// listener until their length has run out.
#include <algorithm>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/sound/VLMixer.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXRandom.h"

void VLSound::Hourglass() {
    if (!mbActive) return;
    SettleMixer();
    StartRandomSources();
    for (uint32_t channel = 0; channel < mulChannelCount; ++channel) {
        if (marrayChannels[channel].meType != SS_NONE && mMixer.Playing(static_cast<int>(channel)) == 0)
            UpdateChannelInfo(static_cast<int32_t>(channel), SS_NONE, nullptr, nullptr, nullptr, 0);
    }
    FreeEndedJingles();
    if (mbCloseDialogueRequest.exchange(false)) StopStream(mpDialogueStream);
    for (std::atomic<uint32_t>* counter : {&mulQuietCounter, &mulAlertCounter, &mulFightCounter}) {
        uint32_t value = counter->load();
        while (value != 0 && !counter->compare_exchange_weak(value, value - 1)) {
        }
    }
    // Taken before the choice, so that a wish of the mixer's thread meanwhile asks again.
    if (mbMusicChangeRequest.exchange(false)) ChooseMusic();
    if (mbMusicStartRequest) {
        PlayStream(mpMusicLoopStream, &VLSound::MusicFinished, true);
        mbMusicStartRequest = false;
        mbMusicVolumeRequest = true;
    }
    // The in-game volume is the mission loop's: a dialogue or the menu music keeps its own, and
    // the request waits until it is closed.
    if (mbMusicVolumeRequest && mpDialogueStream == nullptr && mpMenuStream == nullptr) {
        mMixer.VolumeMusic(mGeometry.GetVolumeForMusic(true) / 2);
        mbMusicVolumeRequest = false;
    }
    for (VLsoundInfo& fx : mvecFxToPlay) PlaySound(fx.mSettings, fx.mParameters, 0);
    mvecFxToPlay.clear();
    ExpirePendingSounds();
    if (mbReevaluateRequest) {
        ReevaluatePendingSounds();
        mbReevaluateRequest = false;
    }
    StartPendingSounds();
    UpdateCacheState();
}

void VLSound::AddPendingSound(const VLSoundSettings& settings) { mvecPendingSounds.emplace_back(settings); }

void VLSound::QueueFx(const VLSoundSettings& settings, const VLPlayingParameters& parameters) {
    mvecFxToPlay.push_back({settings, parameters});
}

void VLSound::SetListenPoint(const KXGeoPoint2D& point, float zoom) {
    if (point.x != mGeometry.mpointListen.x || point.y != mGeometry.mpointListen.y) {
        mGeometry.mpointListen = point;
        mbReevaluateRequest = true;
    }
    if (zoom != mGeometry.mfZoom) {
        mGeometry.SetZoomFactor(zoom);
        mbReevaluateRequest = true;
        mbMusicVolumeRequest = true;
    }
}

void VLSound::StartRandomSources() {
    for (uint16_t id = 0; id < mpSourceManager->GetSlotCount(); ++id) {
        VLSoundSource* source = mpSourceManager->GetSoundSource(id);
        if (source == nullptr || source->meType != VLSoundSource::TypeRandomRepeat || !source->mbActive ||
            IsSoundSourcePending(source))
            continue;
        if (source->muwDelayCounter == 0) {
            StartSoundSource(source);
        } else {
            --source->muwDelayCounter;
        }
    }
}

void VLSound::ExpirePendingSounds() {
    const uint32_t now = KXClock::GetTicks();
    // Kept entries move up in place; an entry that ends is dropped with its channel left playing,
    // and its source or speaker told once the list is whole again (a speaker may speak anew).
    mvecEndedSounds.clear();
    size_t kept = 0;
    for (size_t i = 0; i < mvecPendingSounds.size(); ++i) {
        VLPendingSoundInfo& pending = mvecPendingSounds[i];
        if (pending.mulLength == 0) {
            pending.mulStartTime = now;
            pending.mulLength = GetSampleLengthMs(pending);
        }
        const bool bLooping = pending.meType == SS_SOURCE && pending.mpSource != nullptr &&
                              pending.mpSource->meType == VLSoundSource::TypeLoop;
        const uint32_t elapsed = pending.mulLength == 0 || bLooping ? 0 : now - pending.mulStartTime;
        if (elapsed < pending.mulLength) {
            if (kept != i) mvecPendingSounds[kept] = pending;
            ++kept;
            continue;
        }
        mvecEndedSounds.push_back(pending);
    }
    mvecPendingSounds.resize(kept);
    bool bSourceDeleted = false;
    for (const VLPendingSoundInfo& ended : mvecEndedSounds) bSourceDeleted |= EndPendingSound(ended);
    // A source deleted as its play ended leaves no other pending entry behind (a second Activate
    // starts an active source again while it is pending).
    if (bSourceDeleted) {
        const auto dangling = [this](const VLPendingSoundInfo& pending) {
            return pending.meType == SS_SOURCE && pending.mpSource != nullptr &&
                   mpSourceManager->GetIDForSoundSource(pending.mpSource) < 0;
        };
        mvecPendingSounds.erase(std::remove_if(mvecPendingSounds.begin(), mvecPendingSounds.end(), dangling),
                                mvecPendingSounds.end());
    }
}

bool VLSound::EndPendingSound(const VLPendingSoundInfo& pending) {
    if (pending.meType == SS_SOURCE) {
        // A source deleted by an entry that ended before in this frame is not told again.
        if (mpSourceManager->GetIDForSoundSource(pending.mpSource) < 0) return true;
        VLSoundSource& source = *pending.mpSource;
        switch (source.meType) {
        case VLSoundSource::TypeOnce:
            source.mbActive = false;
            break;
        case VLSoundSource::TypeRandomRepeat: {
            const double r = KXRandom::Draw() / (static_cast<double>(KXRandom::kLargest) + 1.0);
            source.muwDelayCounter =
                static_cast<uint16_t>(source.muwMinDelay + r * (source.muwMaxDelay - source.muwMinDelay));
            break;
        }
        case VLSoundSource::TypeOnceThenDelete:
            source.mbActive = false;
            mpSourceManager->DeleteSoundSource(&source);
            return true;
        default:
            break;
        }
    } else if (pending.meType == SS_EXCLAMATION && pending.mpActor != nullptr) {
        pending.mpActor->SoundIsFinished(static_cast<uint16_t>(pending.mulId & 0xFFFF));
    }
    return false;
}

void VLSound::ReevaluatePendingSounds() {
    for (VLPendingSoundInfo& pending : mvecPendingSounds) {
        VLPlayingParameters parameters;
        if (!mGeometry.GetLogicalPlayingParams(pending, false, parameters)) {
            StopSound(pending.mlChannel);
            pending.mlChannel = VLPendingSoundInfo::kInaudible;
        } else if (pending.mlChannel == VLPendingSoundInfo::kInaudible) {
            pending.mlChannel = VLPendingSoundInfo::kWaiting;
        } else if (pending.mlChannel >= 0) {
            UpdateSound(pending.mlChannel, parameters);
        }
    }
}

void VLSound::StartPendingSounds() {
    for (VLPendingSoundInfo& pending : mvecPendingSounds) {
        if (pending.mlChannel != VLPendingSoundInfo::kWaiting) continue;
        VLPlayingParameters parameters;
        if (!mGeometry.GetLogicalPlayingParams(pending, false, parameters)) {
            pending.mlChannel = VLPendingSoundInfo::kInaudible;
            continue;
        }
        // The sample found here is the one played: a random group draws once per start.
        VLSoundCacheEntry* entry = GetCacheEntryForSettings(pending, true);
        if (entry == nullptr) continue;
        const int32_t channel = PlayEntry(pending, entry, parameters);
        if (channel != -1) pending.mlChannel = channel;
    }
}
