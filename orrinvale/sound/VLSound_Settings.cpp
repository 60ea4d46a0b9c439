// The player's sound options applied: the category volumes, and the device reopened when a device
// option changed.
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/sound/VLMixer.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundConfig.h"
#include "zozorev/core/KXError.h"

namespace {
// Levels are divided by this as a float: level 9 gives 1.0, and an integer division would turn the
// lower levels into 0.
constexpr float kLevels = 9.0f;
constexpr float kDialogueLowering = 0.3f;
constexpr uint32_t kNoResult = 0xFFFFFFFF;
}  // namespace

const VLSoundConfig& VLSound::ActiveSoundConfig() {
    // Static, so that the reference returned without a profile stays valid after the call.
    static const VLSoundConfig defaults;
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    return profile != nullptr ? profile->GetSoundConfig() : defaults;
}

// Stores the factors and raises two requests for them to be taken up. Lowering spares the dialogue
// so it stands out: at level 6 music goes from 0.67 to 0.2, while dialogue stays at 0.67.
void VLSound::ApplyVolumes(bool lowered) {
    const VLSoundConfig config = ActiveSoundConfig();
    const float lowering = lowered ? kDialogueLowering : 1.0f;
    mGeometry.mfMusicVolume = config.muwMusicLevel / kLevels * lowering;
    mGeometry.mfEffectsVolume = config.muwEffectsLevel / kLevels * lowering;
    mGeometry.mfSpeechVolume = config.muwSpeechLevel / kLevels * lowering;
    mGeometry.mfDialogueVolume = config.muwDialogueLevel / kLevels;
    mbReevaluateRequest = true;
    mbMusicVolumeRequest = true;
}

// Reopens the device when forced or when a device option changed; otherwise only the volumes are
// set. It returns false, with the cause, only when the device fails to open, and the volumes are
// then left alone. result becomes 0 if menu music was loaded before the device closed, and stays
// kNoResult otherwise.
bool VLSound::ApplySoundSettings(uint16_t device, bool force, uint32_t& result, std::string& cause) {
    const VLSoundConfig config = ActiveSoundConfig();
    result = kNoResult;
    // mbDeviceOption holds the opposite of the profile's option, hence the negation on both sides
    // of the change.
    if (force || config.mb3DSound != mb3DSound || !config.mbDeviceOption != mbDeviceOption) {
        mb3DSound = config.mb3DSound;
        mbDeviceOption = !config.mbDeviceOption;
        bool bReactivate = false;
        if (mbSoundOn) {
            if (mbActive) {
                Deactivate(false);
                bReactivate = true;
            }
            // The menu music is played again once the device is back.
            if (mpMenuStream != nullptr) result = 0;
            // Stream and samples are dropped while the device is still open, since SDL_mixer must
            // not be asked to free them after closing. This clears mpMenuStream, so the test for
            // menu music has to come first.
            StopStream(mpMenuStream);
            InvalidateCache();
            mMixer.CloseAudio();
            mbSoundOn = false;
        }
        if (!InitializeSound(device, mb3DSound, cause)) return false;
        ApplyVolumes(mbDialogueLowering);
        if (bReactivate) Activate(nullptr, mbQuietAsAlert);
        return true;
    }
    ApplyVolumes(mbDialogueLowering);
    return true;
}

void VLSound::ApplySoundSettings() {
    if (!mbSoundOn) return;
    uint32_t result = kNoResult;
    std::string cause;
    if (!ApplySoundSettings(muwDeviceNumber, false, result, cause)) KXError(false, kSource, __LINE__, "%s", cause.c_str());
    // The old menu stream was freed with the old device, so it has to be loaded again. mbSoundOn
    // is tested once more because the reopening may have failed.
    if (result != kNoResult && mbSoundOn) {
        OpenStream(kMenuMusic, mpMenuStream);
        PlayStream(mpMenuStream, nullptr, true);
    }
    mMixer.VolumeMusic(mGeometry.GetVolumeForMusic(false) / 2);
}
