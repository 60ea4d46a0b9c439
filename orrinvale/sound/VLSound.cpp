// The sound engine's life: construction and destruction, opening the device, a mission's
// activation and deactivation, and the modes.
#include "orrinvale/sound/VLSound.h"

#include <SDL_mixer.h>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/sound/VLSDLMixer.h"
#include "orrinvale/sound/VLSoundOptions.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

VLSound::VLSound(VLMixer* mixer)
    : VLSoundCache(mixer != nullptr ? *mixer : VLSDLMixer::Clocked()),
      mpSourceManager(std::make_unique<VLSoundSourceManager>(this)) {
    // The fatal-exit hook is static and takes no argument, so it finds the engine through this
    // pointer; a second engine takes the place of the first.
    mpSound = this;
}

VLSound::~VLSound() {
    if (mbSoundOn) {
        mpSourceManager->Clear();
        StopStream(mpMenuStream);
        // A paused or looping channel never ends by itself.
        mMixer.HaltChannel(-1);
        while (mMixer.Playing(-1) != 0) KXClock::Sleep(1);
        StopStream(mpMusicLoopStream);
        StopStream(mpDialogueStream);
        // Samples are freed only once the loop above has seen no channel playing, and before the
        // device closes.
        if (mpJingleSample != nullptr) mMixer.FreeSample(mpJingleSample);
        mpJingleSample = nullptr;
        for (const RetiredJingle& retired : mvecRetiredJingles) mMixer.FreeSample(retired.mpSample);
        mvecRetiredJingles.clear();
        // The channel records drop their entry pointers before the flush empties the cache they
        // point into.
        for (uint32_t channel = 0; channel < mulChannelCount; ++channel) UpdateChannelInfo(channel, SS_NONE, nullptr, nullptr, nullptr, 0);
        Flush(true);
        mMixer.CloseAudio();
        mbSoundOn = false;
    }
    // The hook serves whichever engine mpSound names, so an engine that has been replaced leaves
    // it in place for its successor.
    if (mpSound == this) RemoveFatalExitHook(&VLSound::CloseForFatalExit);
    KXFile::CloseAllArchives();
    mpSourceManager.reset();
    mvecPendingSounds.clear();
    if (mpSound == this) mpSound = nullptr;
}

void VLSound::CloseForFatalExit() {
    VLSound* sound = mpSound;
    if (sound == nullptr || !sound->mbSoundOn) return;
    VLMixer& mixer = sound->mMixer;
    // Both callbacks go first, because halting a channel runs the channel callback, which would
    // lead back into the engine in the middle of the exit.
    mixer.SetChannelFinished(nullptr);
    mixer.HookMusicFinished(nullptr);
    mixer.HaltChannel(-1);
    mixer.HaltMusic();
    mixer.CloseAudio();
    // A destructor that still runs after this skips its device part, so nothing is closed twice.
    sound->mbSoundOn = false;
}

bool VLSound::InitializeSoundEngine(std::string& cause) {
    // With the switch off this counts as success, and no bank is loaded.
    if (!GetSoundOptions().IsSoundOn()) return true;
    uint32_t result = 0;
    if (!ApplySoundSettings(0, true, result, cause)) return false;
    InitializeMenuCache();
    InitializeFXCache();
    if (VLProfileManager::mpInstance == nullptr)
        mpOwnProfiles = std::make_unique<VLProfileManager>(GetSoundOptions().GetConfigurationPath());
    InitializeExclamationCache(VLProfileManager::mpInstance);
    return true;
}

bool VLSound::InitializeSound(uint16_t device, bool b3DSound, std::string& cause) {
    if (!GetSoundOptions().IsSoundOn()) {
        muwDeviceNumber = device;
        mbSoundOn = false;
        return true;
    }
    std::string error;
    if (!mMixer.InitAudio(error)) {
        cause = "SDL_InitSubsystem: " + error;
        return false;
    }
    // A chunk of 4096 frames at 44100 Hz is about 93 ms of sound, which is the grain at which the
    // device asks for more.
    if (!mMixer.OpenAudio(kFrequency, AUDIO_S16MSB, kChannels, kChunkSize, error)) {
        cause = "Mix_OpenAudio: " + error;
        return false;
    }
    mMixer.AllocateChannels(kMixerChannels);
    mbSoundOn = true;
    // Reached only once the device is open, so neither a failed opening nor a switched-off engine
    // registers the hook.
    AddFatalExitHook(&VLSound::CloseForFatalExit);
    mulChannelCount = kMixerChannels;
    mb3DSound = false;
    // Rebuilt from nothing, so a device opened again starts with exactly eight blank records
    // instead of adding to the old ones.
    marrayChannels.Destroy();
    for (uint32_t channel = 0; channel < kMixerChannels; ++channel) marrayChannels.InsertLast(VLsoundChannelInfo());
    if (b3DSound) {
        const char* const refusal = "Want to use 3D sound on a device that doesn't support it !";
        KXError(false, kSource, __LINE__, "%s", refusal);
        cause = refusal;
        // Success with `cause` filled in: the device is open and mbSoundOn set, but this leaves
        // before mbActive is set and before the channel callback is registered. A caller that must
        // know of the refusal has to look at `cause`, not at the result.
        return true;
    }
    mbActive = true;
    mMixer.SetChannelFinished(&VLSound::ChannelFinished);
    return true;
}

void VLSound::Activate(const VLMissionProfile* profile, bool bQuietAsAlert) {
    if (!mbSoundOn) return;
    // Without a profile the music loops already set up stay as they are.
    if (profile != nullptr) InitializeMusic(profile);
    mbQuietAsAlert = bQuietAsAlert;
    if (!mbAllSamplesPresent) KXError(true, kSource, __LINE__, "FATAL: VLSound: Some samples are missing !");
    for (uint16_t id = 0; id < mpSourceManager->GetSlotCount(); ++id) {
        VLSoundSource* source = mpSourceManager->GetSoundSource(id);
        // Ids are slot numbers and a slot can be empty, hence the null test.
        if (source != nullptr && source->mbActive) StartSoundSource(source);
    }
    mbActive = true;
    mbCloseDialogueRequest = false;
    mbFreeJingleRequest = false;
    mulQuietCounter = 0;
    mulAlertCounter = 0;
    mulFightCounter = 0;
    // The music is not started here; the next Hourglass reads the request and chooses a loop with
    // all three counters at 0.
    mbMusicChangeRequest = true;
    if (!mvecFxToPlay.empty()) KXError(false, kSource, __LINE__, "Fx to play list not empty at sound activation !");
}

void VLSound::Deactivate(bool full) {
    if (mbSoundOn) {
        // StopStream halts whatever plays but frees only the stream it is given. A null local
        // therefore silences the music and leaves the loaded streams in their members.
        Mix_Music* none = nullptr;
        StopStream(none);
        for (uint32_t channel = 0; channel < mulChannelCount; ++channel) {
            if (marrayChannels[channel].meType != SS_MENU) StopSound(static_cast<int32_t>(channel));
        }
    }
    // Outside the sound test on purpose of order: sources, samples and pending sounds are dropped
    // even when the device is closed.
    if (full) {
        mpSourceManager->Clear();
        Flush(false);
    } else {
        SuspendAllSoundSources();
        InvalidateCache();
    }
    mvecPendingSounds.clear();
    for (uint32_t channel = 0; channel < mulChannelCount; ++channel)
        UpdateChannelInfo(static_cast<int32_t>(channel), SS_NONE, nullptr, nullptr, nullptr, 0);
    mbActive = false;
}

void VLSound::SetMode(VLsoundMode mode) {
    // meCurrentMode starts as SOUND_MODE_PAUSE, so asking for a pause before any other mode has
    // been set does nothing.
    if (!mbSoundOn || mode == meCurrentMode) return;
    switch (mode) {
    case SOUND_MODE_PAUSE:
        mMixer.Pause(-1);
        mMixer.PauseMusic();
        break;
    case SOUND_MODE_RESUME:
        mMixer.Resume(-1);
        mMixer.ResumeMusic();
        break;
    case SOUND_MODE_MENU: {
        Mix_Music* none = nullptr;
        StopStream(none);
        OpenStream(kMenuMusic, mpMenuStream);
        for (uint32_t channel = 0; channel < mulChannelCount; ++channel) {
            // Menu sounds are left running, so a widget's click is heard while the game's channels
            // wait.
            if (marrayChannels[channel].meType != SS_MENU) mMixer.Pause(static_cast<int>(channel));
        }
        PlayStream(mpMenuStream, nullptr, true);
        // The menu music plays at half the music volume: 100 from the geometry becomes 50.
        mMixer.VolumeMusic(mGeometry.GetVolumeForMusic(false) / 2);
        break;
    }
    case SOUND_MODE_GAME:
        StopStream(mpMenuStream);
        // Set before the Hourglass call below, so that this same call can act on it. meCurrentMode
        // still holds the previous mode while that frame runs, as it changes only after the
        // switch.
        mbMusicChangeRequest = true;
        mMixer.Resume(-1);
        Hourglass();
        break;
    }
    meCurrentMode = mode;
}

void VLSound::GetCacheStats(VLsampleCacheStats* stats, int32_t& pendingCount) const {
    // The base class fills the cache's figures; the pending sounds belong to the engine, so their
    // number comes back separately.
    VLSoundCache::GetCacheStats(stats);
    pendingCount = static_cast<int32_t>(mvecPendingSounds.size());
}
