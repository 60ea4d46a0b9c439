// The level sound sources of a mission, by id: a source's id is its slot in the table, and a
// deleted source leaves its slot empty, so ids never shift. The manager owns its sources.
#pragma once

#include <cstdint>
#include <set>

#include "zozorev/core/KXArray.h"

class KXFile;
class VLSoundCache;
class VLSoundSource;

class VLSoundSourceManager {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSoundSourceManager";

    explicit VLSoundSourceManager(VLSoundCache* cache) : mpCache(cache) {}
    // Deletes every source.
    ~VLSoundSourceManager() { Clear(); }
    VLSoundSourceManager(const VLSoundSourceManager&) = delete;
    VLSoundSourceManager& operator=(const VLSoundSourceManager&) = delete;

    // Null for an empty slot; an id beyond the table is fatal ("Invalid sound source ID !").
    VLSoundSource* GetSoundSource(uint16_t id) const;
    // -1 when the source is not managed.
    int16_t GetIDForSoundSource(const VLSoundSource* source) const;
    // Takes the source, inactive, in a new slot; one already managed is reported ("Sound source
    // already managed") and refused.
    bool AddSoundSource(VLSoundSource* source);
    // Appends an empty slot (a source of the level that the mission's ambiance leaves out).
    void AddEmptySlot() { marraySources.InsertLast(nullptr); }
    // Deletes a managed source and empties its slot; true for null, false for a source not managed.
    bool DeleteSoundSource(VLSoundSource* source);
    // Deletes every source from the last id to the first, then empties the table.
    void Clear();
    // Reads the level's "LOUD" chunk (version 2): a u16 count, then the records. A source whose
    // ambiance mask shares no bit with `ambiance` is dropped and leaves an empty slot; the sample
    // numbers of the kept ones go into `sampleNumbers`. A count beyond the chunk's bytes left is
    // fatal.
    void InitializeFromProtoStream(KXFile& file, uint32_t ambiance, std::set<uint32_t>& sampleNumbers);
    // Marks each source's sample as looping exactly when the source loops (the samples must be
    // registered with the cache).
    void FinalizeSoundSources();
    // The number of slots, empty ones included.
    uint16_t GetSlotCount() const { return static_cast<uint16_t>(marraySources.GetSize()); }

    // The manager's part of a save: the tag of "VLSoundSourceManager", the u16 slot count, then per
    // slot an i16 (-1 for an empty one, else its index) followed, for a present one, by the
    // source and its sample number again (ignored when read). Reading clears the manager first and
    // rebuilds every slot. A failed transfer is reported ("Serialize failed reason is %s") and
    // ends the part with false.
    bool Serialize(KXFile& file);

private:
    // The cache whose level samples the sources play.
    VLSoundCache* mpCache;
    KXArray<VLSoundSource*> marraySources;
};
