// The music: the wishes of the alert level and their counters, the choice of a loop, and the
// streams.
#include <algorithm>

#include "orrinvale/sound/VLMixer.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundOptions.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

// Adds one step to a counter without losing a raise made by another thread: when the exchange
// fails, it puts the current count in value, so the next pass works out the sum afresh. The count
// stops at kCounterMost.
void VLSound::RaiseCounter(std::atomic<uint32_t>& counter) {
    uint32_t value = counter.load();
    while (!counter.compare_exchange_weak(value, std::min(value + kCounterStep, kCounterMost))) {
    }
}

// Records a wish only: the matching counter rises, while meMusicMode stays as it is until
// ChooseMusic runs. A change is requested only when the wish is for a more tense mode than the
// current one, so a wish for quiet raises its counter and never asks for a change.
void VLSound::SetMusicMode(VLmusicMode mode) {
    if (mode == MUSIC_QUIET && mbQuietAsAlert) mode = MUSIC_ALERT;
    switch (mode) {
    case MUSIC_QUIET:
        RaiseCounter(mulQuietCounter);
        break;
    case MUSIC_ALERT:
        RaiseCounter(mulAlertCounter);
        if (meMusicMode == MUSIC_QUIET) mbMusicChangeRequest = true;
        break;
    case MUSIC_FIGHT:
        RaiseCounter(mulFightCounter);
        if (meMusicMode == MUSIC_QUIET || meMusicMode == MUSIC_ALERT) mbMusicChangeRequest = true;
        break;
    }
}

// Overrides the wishes gathered so far: one counter is left at a step and the other two at 0, so
// ChooseMusic finds a single candidate. Unlike SetMusicMode it requests the change whatever the
// current mode is.
void VLSound::ForceMusicMode(VLmusicMode mode) {
    switch (mode) {
    case MUSIC_QUIET:
        mulFightCounter = 0;
        // With mbQuietAsAlert set, the step goes to the alert counter, the same redirection
        // SetMusicMode makes.
        mulQuietCounter = mbQuietAsAlert ? 0 : kCounterStep;
        mulAlertCounter = mbQuietAsAlert ? kCounterStep : 0;
        break;
    case MUSIC_ALERT:
        mulAlertCounter = kCounterStep;
        mulQuietCounter = 0;
        mulFightCounter = 0;
        break;
    case MUSIC_FIGHT:
        mulFightCounter = kCounterStep;
        mulQuietCounter = 0;
        mulAlertCounter = 0;
        break;
    }
    mbMusicChangeRequest = true;
}

void VLSound::ChooseMusic() {
    const uint32_t quiet = mulQuietCounter;
    const uint32_t alert = mulAlertCounter;
    const uint32_t fight = mulFightCounter;
    // A tie goes to the calmer mode. Counts of quiet 3, alert 3, fight 3 give quiet; 2, 3, 3 give
    // alert, since fight must exceed both others; 2, 3, 4 give fight.
    VLmusicMode mode = quiet >= alert ? MUSIC_QUIET : MUSIC_ALERT;
    if (fight > std::max(quiet, alert)) mode = MUSIC_FIGHT;
    meMusicMode = mode;
    const std::vector<std::string>& loops =
        mode == MUSIC_QUIET ? mvecQuietMusic : mode == MUSIC_ALERT ? mvecAlertMusic : mvecFightMusic;
    muwLoopIndex = loops.empty() ? 0 : static_cast<uint16_t>(KXRandom::Below(static_cast<int32_t>(loops.size())));
    LoadMusicLoop();
    mbMusicStartRequest = true;
}

// Works from meMusicMode and muwLoopIndex, so both must be set before the call, as ChooseMusic and
// Serialize do. It loads without playing.
void VLSound::LoadMusicLoop(uint32_t) {
    static const std::string noLoop;
    const VLmusicMode mode = meMusicMode;
    const std::string& name = mode == MUSIC_QUIET   ? GetQuietMusic(muwLoopIndex)
                              : mode == MUSIC_ALERT ? GetAlertMusic(muwLoopIndex)
                              : mode == MUSIC_FIGHT ? GetFightMusic(muwLoopIndex)
                                                    : noLoop;
    // The old loop goes even when the new name is empty, in which case no loop is left loaded.
    if (mpMusicLoopStream != nullptr) StopStream(mpMusicLoopStream);
    if (!name.empty()) OpenStream(name, mpMusicLoopStream);
}

bool VLSound::OpenStream(const std::string& name, Mix_Music*& stream) {
    const std::string path = GetSoundOptions().GetMusicsPath() + "/" + name + ".wav";
    if (stream != nullptr) mMixer.FreeMusic(stream);
    uint32_t length = 0;
    std::string error;
    stream = mMixer.LoadMusic(path, length, error);
    if (stream == nullptr) KXError(true, kSource, __LINE__, "FATAL:  \"%s\": %s !", path.c_str(), error.c_str());
    return false;
}

void VLSound::PlayStream(Mix_Music* stream, VLMixer::MusicFinished hook, bool loop) {
    if (stream == nullptr) return;
    // Without a hook, the one registered earlier stays in place.
    if (hook != nullptr) mMixer.HookMusicFinished(hook);
    mMixer.PlayMusic(stream, loop ? -1 : 1);
}

// Halts whatever music is playing, even when the stream given is null or is not the one being
// heard. The caller's pointer is cleared, so a second call frees nothing.
void VLSound::StopStream(Mix_Music*& stream) {
    mMixer.HaltMusic();
    if (stream != nullptr) mMixer.FreeMusic(stream);
    stream = nullptr;
}
