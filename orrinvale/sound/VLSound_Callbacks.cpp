// The mixer's callbacks, on its audio thread (a channel halted by the engine calls back on the
// main thread): they only set atomic flags and counters that the next Hourglass reads.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/sound/VLSound.h"

void VLSound::ChannelFinished(int channel) {
    if (mpSound != nullptr) mpSound->ChannelCallback(channel);
}

void VLSound::MusicFinished() {
    if (mpSound != nullptr) mpSound->MusicCallback();
}

void VLSound::DialogueFinished() {
    if (mpSound != nullptr) mpSound->DialogueCallback();
}

void VLSound::ChannelCallback(int channel) {
    int32_t jingle = mlJingleChannel.load();
    if (jingle >= 0 && jingle == channel && mlJingleChannel.compare_exchange_strong(jingle, -1))
        mbFreeJingleRequest = true;
}

void VLSound::DialogueCallback() {
    mbDialogueFinished = true;
    mbCloseDialogueRequest = true;
}

void VLSound::MusicCallback() {
    VLmusicMode mode = MUSIC_QUIET;
    if (const VLAIStatics* ai = VLAIStatics::GetInstalled()) {
        if (ai->muwRedAlertSoldiers.load() != 0) {
            mode = MUSIC_FIGHT;
        } else if (ai->muwYellowAlertSoldiers.load() != 0) {
            mode = MUSIC_ALERT;
        }
    }
    SetMusicMode(mode);
    mbMusicChangeRequest = true;
}
