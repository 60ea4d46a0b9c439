// The level sources' pending sounds: a source sounds while it is active and pending.
#include <algorithm>

#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundSource.h"

void VLSound::StartSoundSource(VLSoundSource* source) {
    VLSoundSettings settings;
    settings.meType = SS_SOURCE;
    settings.mpSource = source;
    AddPendingSound(settings);
}

bool VLSound::IsSoundSourcePending(const VLSoundSource* source) const {
    return std::any_of(mvecPendingSounds.begin(), mvecPendingSounds.end(), [source](const VLPendingSoundInfo& pending) {
        return pending.meType == SS_SOURCE && pending.mpSource == source;
    });
}

void VLSound::SuspendAllSoundSources() {
    const auto suspend = [this](VLPendingSoundInfo& pending) {
        if (pending.meType != SS_SOURCE) return false;
        StopSound(pending.mlChannel);
        return true;
    };
    mvecPendingSounds.erase(std::remove_if(mvecPendingSounds.begin(), mvecPendingSounds.end(), suspend),
                            mvecPendingSounds.end());
}
