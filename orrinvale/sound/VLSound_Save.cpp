// The sound engine's part of a mission save.
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundOptions.h"

// One body serves saving and loading, so the order of the fields is the save format. The calls
// stop at the first failure.
bool VLSound::Serialize(KXFile& file) {
    VLSaveFields fields(file, "VLSound");
    bool bSwitch = GetSoundOptions().IsSoundOn();
    if (!fields.Bool(bSwitch)) return false;
    // When loading, the switch read from the file decides, not the player's current option: a save
    // made with sound off has nothing more to read here.
    if (!bSwitch) return true;
    // Copies, never written back: loading reads past these three values but keeps the state of the
    // device now in use.
    bool bSoundOn = mbSoundOn;
    bool b3DSound = mb3DSound;
    bool bActive = mbActive;
    if (!fields.Tag("VLSound") || !fields.Bool(bSoundOn) || !fields.Bool(b3DSound) || !fields.Bool(bActive))
        return false;
    const bool bLoading = fields.IsLoading();
    if (bLoading) Deactivate(false);
    uint8_t mode = static_cast<uint8_t>(meMusicMode.load());
    int16_t reserved = 0;
    uint32_t quiet = mulQuietCounter;
    uint32_t alert = mulAlertCounter;
    uint32_t fight = mulFightCounter;
    int16_t loop = static_cast<int16_t>(muwLoopIndex);
    uint32_t stream = 0;
    if (!mGeometry.Serialize(file) || !fields.Value(mode) || !fields.Value(reserved) || !fields.Value(quiet) ||
        !fields.Value(alert) || !fields.Value(fight) || !fields.Value(loop) || !fields.Value(stream))
        return false;
    // The mode, counters and index change together, after every value of the group has been read.
    // LoadMusicLoop needs the restored mode and index.
    if (bLoading) {
        meMusicMode = VLmusicMode(mode);
        mulQuietCounter = quiet;
        mulAlertCounter = alert;
        mulFightCounter = fight;
        muwLoopIndex = static_cast<uint16_t>(loop);
        // Without a device the mixer cannot load a stream: the game runs on without music.
        if (mbSoundOn) LoadMusicLoop();
    }
    if (!mpSourceManager->Serialize(file)) return false;
    if (bLoading) {
        // Comes after the source manager has its sources back, and pairs with the Deactivate
        // above. The requests are set last, so they hold whatever Activate did to them.
        Activate(nullptr, mbQuietAsAlert);
        mbReevaluateRequest = true;
        mbMusicStartRequest = true;
        mbMusicChangeRequest = false;
    }
    return true;
}
