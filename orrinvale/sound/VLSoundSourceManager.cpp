/*
 * Builds and keeps the table of level sound sources that the engine's frame walks by id. A skipped
 * level record and a deleted source both leave a null in the table, so code that walks it must
 * expect nulls. Loading a level runs InitializeFromProtoStream and, once the cache knows the
 * collected sample numbers, FinalizeSoundSources. Serialize rebuilds the same slots from a save.
 */
#include "orrinvale/sound/VLSoundSourceManager.h"

#include <memory>

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/sound/VLSoundCache.h"
#include "orrinvale/sound/VLSoundCacheEntry.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"

namespace {
constexpr int16_t kEmptySlot = -1;
// The smallest record of the chunk: an everywhere source that does not repeat at random.
constexpr uint32_t kSmallestRecord = 12;
}  // namespace

VLSoundSource* VLSoundSourceManager::GetSoundSource(uint16_t id) const {
    if (id >= marraySources.GetSize()) KXError(true, kSource, __LINE__, "Invalid sound source ID !");
    return marraySources[id];
}

// Empty slots hold null too, so without the early return a null source would get the id of the
// first empty slot.
int16_t VLSoundSourceManager::GetIDForSoundSource(const VLSoundSource* source) const {
    if (source == nullptr) return -1;
    for (int32_t i = 0; i < marraySources.GetSize(); ++i) {
        if (marraySources[i] == source) return static_cast<int16_t>(i);
    }
    return -1;
}

bool VLSoundSourceManager::AddSoundSource(VLSoundSource* source) {
    if (GetIDForSoundSource(source) >= 0) {
        KXError(false, kSource, __LINE__, "Sound source already managed");
        return false;
    }
    source->mbActive = false;
    marraySources.InsertLast(source);
    return true;
}

bool VLSoundSourceManager::DeleteSoundSource(VLSoundSource* source) {
    if (source == nullptr) return true;
    const int16_t id = GetIDForSoundSource(source);
    if (id < 0) return false;
    delete source;
    // Without this the slot would keep a dangling pointer that FinalizeSoundSources, Serialize and
    // Clear would follow.
    marraySources[id] = nullptr;
    return true;
}

void VLSoundSourceManager::Clear() {
    for (int32_t i = marraySources.GetSize() - 1; i >= 0; --i) delete marraySources[i];
    marraySources.Destroy();
}

void VLSoundSourceManager::InitializeFromProtoStream(KXFile& file, uint32_t ambiance,
                                                     std::set<uint32_t>& sampleNumbers) {
    Toolbox::ChunkStart(file, "LOUD", 2);
    VLRecordReader reader(file, kSource, "sound sources");
    const uint16_t count = reader.Read<uint16_t>();
    // Checked before a record is read: a count of 100 needs at least 1200 bytes left.
    if (count * kSmallestRecord > Toolbox::ChunkBytesLeft(file))
        KXError(true, kSource, __LINE__, "%u sound sources beyond their chunk !", count);
    for (uint16_t i = 0; i < count; ++i) {
        auto source = std::make_unique<VLSoundSource>();
        source->InitializeFromProtoStream(file);
        // With ambiance 2, mask 6 shares a bit and stays, while mask 4 shares none; its empty slot
        // keeps later ids equal to their place in the chunk.
        if ((source->mulAmbianceMask & ambiance) == 0) {
            AddEmptySlot();
            continue;
        }
        sampleNumbers.insert(source->mulSampleNumber);
        // AddSoundSource clears the flag, so the record's value is kept here and put back
        // afterwards.
        const bool active = source->mbActive;
        AddSoundSource(source.get());
        source.release()->mbActive = active;
    }
    Toolbox::ChunkEnd(file);
}

void VLSoundSourceManager::FinalizeSoundSources() {
    for (int32_t i = 0; i < marraySources.GetSize(); ++i) {
        const VLSoundSource* source = marraySources[i];
        if (source == nullptr) continue;
        VLSoundCacheEntry* entry = mpCache->GetSourceCacheEntryForID(source->mulSampleNumber);
        if (entry != nullptr) entry->mbLooping = source->meType == VLSoundSource::TypeLoop;
    }
}

bool VLSoundSourceManager::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    uint16_t count = GetSlotCount();
    if (!fields.Tag("VLSoundSourceManager") || !fields.Value(count)) return false;
    // Runs only after the tag and count were read, so a failure there leaves the old table as it
    // was.
    if (fields.IsLoading()) Clear();
    for (uint16_t i = 0; i < count; ++i) {
        if (!fields.IsLoading()) {
            VLSoundSource* source = marraySources[i];
            int16_t slot = source != nullptr ? static_cast<int16_t>(i) : kEmptySlot;
            uint32_t number = source != nullptr ? source->mulSampleNumber : 0;
            if (!fields.Value(slot) || (source != nullptr && (!source->Serialize(file) || !fields.Value(number))))
                return false;
            continue;
        }
        int16_t slot = kEmptySlot;
        if (!fields.Value(slot)) return false;
        if (slot == kEmptySlot) {
            AddEmptySlot();
            continue;
        }
        auto source = std::make_unique<VLSoundSource>();
        uint32_t number = 0;
        if (!source->Serialize(file) || !fields.Value(number)) return false;
        // Bypasses AddSoundSource, which would clear the active flag just read. The slot number
        // read only tells empty from present; the order of reading sets the id.
        marraySources.InsertLast(source.release());
    }
    return true;
}
