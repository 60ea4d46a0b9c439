// One sound on a mixer channel: its sample, its start, its volume, its stop, and the channel's
// record.
#include <algorithm>

#include "orrinvale/sound/VLMixer.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundSource.h"

// Finds the sample by the kind of sound, each kind using its own fields of the settings. The play
// flag is handed on to the lookup: PlaySound passes true, GetSampleLengthMs false. A source sound
// without a source, or a type not listed, gives null.
VLSoundCacheEntry* VLSound::GetCacheEntryForSettings(const VLSoundSettings& settings, bool play) {
    switch (settings.meType) {
    case SS_SOURCE:
        if (settings.mpSource == nullptr) return nullptr;
        return GetSourceSample(play, settings.mpSource->mulSampleNumber,
                               settings.mpSource->meType == VLSoundSource::TypeLoop);
    case SS_FX:
    case SS_MENU:
        return GetFXSample(play, settings.mulId, settings.GetMaterial());
    case SS_COMBAT_FX:
        return GetCombatFXSample(play, settings.mulId);
    case SS_EXCLAMATION:
        return GetExclamationSample(play, settings.mulId, settings.mulVariant);
    default:
        return nullptr;
    }
}

// Returns 0 when there is no sample, so a caller can't tell that from a sample of no length.
uint32_t VLSound::GetSampleLengthMs(const VLSoundSettings& settings) {
    const VLSoundCacheEntry* entry = GetCacheEntryForSettings(settings, false);
    return entry != nullptr ? entry->mulLength : 0;
}

int32_t VLSound::PlaySound(const VLSoundSettings& settings, VLPlayingParameters& parameters, uint32_t) {
    return PlayEntry(settings, GetCacheEntryForSettings(settings, true), parameters);
}

// Returns the channel, or -1 when there is no sample or no channel would take it. Nothing is
// recorded in the failing cases, so the entry's use count rises only for a sound that started.
int32_t VLSound::PlayEntry(const VLSoundSettings& settings, VLSoundCacheEntry* entry, VLPlayingParameters& parameters) {
    if (entry == nullptr || entry->mpSample == nullptr) return -1;
    mGeometry.Get2DPlayingParams(parameters);
    // The first -1 asks for any free channel; the last argument is the number of repeats, -1 for
    // endless and 0 for a single playing.
    const int channel = mMixer.PlayChannel(-1, entry->mpSample, entry->mbLooping ? -1 : 0);
    if (channel < 0) return -1;
    UpdateSound(channel, parameters);
    switch (settings.meType) {
    case SS_SOURCE:
        UpdateChannelInfo(channel, SS_SOURCE, entry, settings.mpSource, nullptr, 0);
        break;
    case SS_EXCLAMATION:
        UpdateChannelInfo(channel, SS_EXCLAMATION, entry, nullptr, settings.mpActor, settings.mulId);
        break;
    default:
        UpdateChannelInfo(channel, settings.meType, entry, nullptr, nullptr, settings.mulId);
        break;
    }
    return channel;
}

void VLSound::UpdateSound(int32_t channel, VLPlayingParameters& parameters) {
    mGeometry.Get2DPlayingParams(parameters);
    mMixer.Volume(channel, parameters.muwMixerVolume);
}

void VLSound::StopSound(int32_t channel) {
    // A pending sound may hold no channel. The test also matters because SDL_mixer takes channel
    // -1 to mean all channels when halting.
    if (channel < 0) return;
    mMixer.HaltChannel(channel);
    UpdateChannelInfo(channel, SS_NONE, nullptr, nullptr, nullptr, 0);
}

// Replaces a channel's record and keeps the use counts of the cache entries in step with it. The
// former entry loses its use before the new one gains it, so a channel that takes the same entry
// again goes from 1 to 0 and back to 1. A null entry, as StopSound passes, just releases the
// channel. A channel outside the array is ignored.
void VLSound::UpdateChannelInfo(int32_t channel, VLSSType type, VLSoundCacheEntry* entry, VLSoundSource* source,
                                VLElementActor* actor, uint32_t id) {
    if (channel < 0 || channel >= marrayChannels.GetSize()) return;
    VLsoundChannelInfo& record = marrayChannels[channel];
    if (record.mpEntry != nullptr && record.mpEntry->muwUseCount > 0) --record.mpEntry->muwUseCount;
    record = VLsoundChannelInfo();
    record.meType = type;
    record.mulId = id;
    if (type == SS_SOURCE) record.mpSource = source;
    if (type == SS_EXCLAMATION) record.mpActor = actor;
    if (entry != nullptr) {
        record.mpEntry = entry;
        ++entry->muwUseCount;
    }
}
