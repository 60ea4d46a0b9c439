// Beside the music: the jingles of game events, the dialogue window's sound files and the menu
// widgets' sounds.
#include "orrinvale/sound/VLMixer.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundCacheEntry.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {
// The folder of the jingles.
const char* const kJingleFolder = "Data/Sounds/";
// These two values index gJingleTable, and PlayJingle calls StopStream before playing either.
constexpr uint32_t kVictory = 1;
constexpr uint32_t kDefeat = 2;
}  // namespace

// PlayJingle's bound of 8 must match the number of entries here.
const char* const VLSound::gJingleTable[8] = {"jingle_01.wav", "jingle_02.wav", "jingle_03.wav", "jingle_04.wav",
                                              "jingle_05.wav", "jingle_06.wav", "jingle_07.wav", "jingle_08.wav"};

void VLSound::PlayJingle(VLjingle jingle) {
    if (!mbSoundOn || jingle >= 8) return;
    const std::string path = std::string(kJingleFolder) + gJingleTable[jingle];
    if (jingle == kVictory || jingle == kDefeat) {
        Mix_Music* none = nullptr;
        StopStream(none);
    }
    uint32_t length = 0;
    std::string error;
    Mix_Chunk* sample = mMixer.LoadSample(path, length, error);
    if (sample == nullptr)
        KXError(true, kSource, __LINE__, "FATAL: MISSING FILE \"%s\". Unable to open jingle stream !", path.c_str());
    // The jingle it replaces plays on; its sample is freed once its channel has ended.
    if (mpJingleSample != nullptr) mvecRetiredJingles.push_back({mlJingleChannel.exchange(-1), mpJingleSample});
    // A request still set here was meant for the previous sample, now on the retired list. Left
    // standing, it would make the next frame free the new sample while it plays.
    mbFreeJingleRequest = false;
    mpJingleSample = sample;
    const int channel = mMixer.PlayChannel(-1, sample, 0);
    mlJingleChannel = channel;
    if (channel < 0) {
        // No free channel: the sample goes in the next frame.
        mbFreeJingleRequest = true;
        return;
    }
    mMixer.Volume(channel, mGeometry.GetVolumeForJingle() / 2);
    // The entry is null because the sample was loaded outside the cache; FreeEndedJingles has to
    // free it.
    UpdateChannelInfo(channel, SS_JINGLE, nullptr, nullptr, nullptr, jingle);
}

void VLSound::FreeEndedJingles() {
    // Taking and clearing the request in one step keeps one that the mixer's thread raises
    // meanwhile.
    if (mbFreeJingleRequest.exchange(false)) {
        if (mpJingleSample != nullptr) mMixer.FreeSample(mpJingleSample);
        mpJingleSample = nullptr;
    }
    size_t kept = 0;
    for (const RetiredJingle& retired : mvecRetiredJingles) {
        // A jingle that had ended before it was replaced, or never got a channel, was retired with
        // channel -1 and is freed at once. The sign test comes first because SDL_mixer takes -1 to
        // mean all channels.
        if (retired.mlChannel >= 0 && mMixer.Playing(retired.mlChannel) != 0) {
            // Kept entries move down in place; kept never passes the entry being read.
            mvecRetiredJingles[kept++] = retired;
        } else {
            mMixer.FreeSample(retired.mpSample);
        }
    }
    mvecRetiredJingles.resize(kept);
}

void VLSound::EnterDialogue() {
    mbDialogueLowering = true;
    ApplyVolumes(true);
}

void VLSound::LeaveDialogue() {
    mbDialogueLowering = false;
    ApplyVolumes(false);
}

// With sound off this reports success and IsDialogFinished is true at once, so a caller waiting
// for the end is not held up.
bool VLSound::PlayDialog(const std::string& path) {
    if (!mbSoundOn) return true;
    StopStream(mpDialogueStream);
    mbDialogueFinished = true;
    std::string valid = path;
    KXFile::GetValidPath(valid, true);
    uint32_t length = 0;
    std::string error;
    mpDialogueStream = mMixer.LoadMusic(valid, length, error);
    if (mpDialogueStream == nullptr)
        KXError(true, kSource, __LINE__, "FATAL: MISSING FILE \"%s\". Unable to open dialog stream !", valid.c_str());
    PlayStream(mpDialogueStream, &VLSound::DialogueFinished, false);
    mMixer.VolumeMusic(mGeometry.GetVolumeForDialogue() / 2);
    // From here IsDialogFinished answers false until DialogueCallback sets the flag again.
    mbDialogueFinished = false;
    return true;
}

bool VLSound::IsDialogFinished() const { return !mbSoundOn || mbDialogueFinished; }

void VLSound::SettleMixer() {
    if (mbSoundOn) mMixer.Settle();
}

// Hourglass makes the same StopStream call once a dialogue has ended by itself; this one can cut
// it short.
bool VLSound::CloseDialog() {
    if (mbSoundOn) StopStream(mpDialogueStream);
    return true;
}

// The argument -1 reads the volume without setting it. Doubling undoes the halving in PlayDialog:
// 200 is set as 100 and reads back as 200, while 201 also comes back as 200.
float VLSound::GetDialogVolume() { return mbSoundOn ? 2.0f * static_cast<float>(mMixer.VolumeMusic(-1)) : 0.0f; }

// False means no sample or no free channel; sound switched off counts as success.
bool VLSound::PlayMenuSound(uint32_t key) {
    if (!mbSoundOn) return true;
    VLSoundCacheEntry* entry = GetMenuSample(key);
    if (entry == nullptr || entry->mpSample == nullptr) return false;
    const int channel = mMixer.PlayChannel(-1, entry->mpSample, 0);
    if (channel < 0) return false;
    mMixer.Volume(channel, static_cast<int>(mGeometry.mfEffectsVolume * 255.0f));
    // Passing the entry ties the cached sample to this channel until Hourglass finds the channel
    // silent and clears the record.
    UpdateChannelInfo(channel, SS_MENU, entry, nullptr, nullptr, key);
    return true;
}
