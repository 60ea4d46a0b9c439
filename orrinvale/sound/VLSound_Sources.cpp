// The level sources' pending sounds: a source sounds while it is active and pending.
#include <algorithm>
#include <set>

#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundSource.h"

// Queues the source without looking for an entry it already has. ActivateSoundSource and
// ResumeAllSoundSources make their own checks first; a direct second call leaves two entries.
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

// Stops and forgets the source sounds but leaves each source's mbActive as it was, which is how
// ResumeAllSoundSources knows what to start again. Pending sounds of other types are kept.
void VLSound::SuspendAllSoundSources() {
    const auto suspend = [this](VLPendingSoundInfo& pending) {
        if (pending.meType != SS_SOURCE) return false;
        StopSound(pending.mlChannel);
        return true;
    };
    mvecPendingSounds.erase(std::remove_if(mvecPendingSounds.begin(), mvecPendingSounds.end(), suspend),
                            mvecPendingSounds.end());
}

// The sources are read from the stream even without sound; only the sample cache and the
// finalizing step are left out then. The set of sample numbers links the two halves: it is passed
// to the reading and then tells the cache what to load.
void VLSound::InitializeSoundSourcesFromProtoStream(KXFile& file, uint32_t ambiance) {
    std::set<uint32_t> numbers;
    mpSourceManager->InitializeFromProtoStream(file, ambiance, numbers);
    if (!mbSoundOn) return;
    InitializeSoundSourceCache(numbers);
    mpSourceManager->FinalizeSoundSources();
    ResetCacheStats();
}

void VLSound::CreateSoundSource(VLSoundSource* source) {
    if (mbActive && source != nullptr) mpSourceManager->AddSoundSource(source);
}

void VLSound::DeleteSoundSource(VLSoundSource* source) {
    if (!mbActive || source == nullptr) return;
    // Removes one entry at most, so the sweep below takes those that remain. The manager deletes
    // the source last, once no pending entry points to it.
    DeactivateSoundSource(source);
    // No entry may outlive its source (a source started twice is pending twice).
    const auto owned = [this, source](const VLPendingSoundInfo& pending) {
        if (pending.meType != SS_SOURCE || pending.mpSource != source) return false;
        StopSound(pending.mlChannel);
        return true;
    };
    mvecPendingSounds.erase(std::remove_if(mvecPendingSounds.begin(), mvecPendingSounds.end(), owned),
                            mvecPendingSounds.end());
    mpSourceManager->DeleteSoundSource(source);
}

// A source already active is left alone, so repeated calls don't queue it twice.
void VLSound::ActivateSoundSource(VLSoundSource* source) {
    if (source == nullptr || source->mbActive) return;
    source->mbActive = true;
    StartSoundSource(source);
}

// The flag is cleared even when nothing is pending, so a suspended source stays silent at the next
// resume.
void VLSound::DeactivateSoundSource(VLSoundSource* source) {
    if (source == nullptr) return;
    source->mbActive = false;
    const auto first = std::find_if(mvecPendingSounds.begin(), mvecPendingSounds.end(), [source](const VLPendingSoundInfo& pending) {
        return pending.meType == SS_SOURCE && pending.mpSource == source;
    });
    if (first == mvecPendingSounds.end()) return;
    // The channel is known only from the entry, so the sound is stopped before the entry is
    // erased.
    StopSound(first->mlChannel);
    mvecPendingSounds.erase(first);
}

// Sets the listening point before queuing anything. Only sources that are active and not yet
// pending are started, so a second call adds no duplicates. Slots can be empty, hence the null
// test.
void VLSound::ResumeAllSoundSources(const KXGeoPoint2D& point, float zoom) {
    SetListenPoint(point, zoom);
    for (uint16_t id = 0; id < mpSourceManager->GetSlotCount(); ++id) {
        VLSoundSource* source = mpSourceManager->GetSoundSource(id);
        if (source != nullptr && source->mbActive && !IsSoundSourcePending(source)) StartSoundSource(source);
    }
}

// Takes the loudest cover, not the sum: sources giving 20, 35 and 10 at the point yield 35.
// Without sources the result is 0.
uint16_t VLSound::GetLargestNoiseCoveringVolume(const KXGeoPoint3D& point) const {
    uint16_t largest = 0;
    for (uint16_t id = 0; id < mpSourceManager->GetSlotCount(); ++id) {
        const VLSoundSource* source = mpSourceManager->GetSoundSource(id);
        if (source != nullptr) largest = std::max(largest, source->GetNoiseCoveringVolumeFor(point));
    }
    return largest;
}
