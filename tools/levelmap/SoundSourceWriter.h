// The writer of the level's sound sources, the chunk "LOUD" version 2 (VLSoundSourceManager::
// InitializeFromProtoStream), for the level generator and the tests: a u16 count, then per source
// its sample number, active and type bytes, a random repeat's delays and steps (the steps written
// one less than the source keeps), the everywhere byte, and for a placed source its distances, a
// spare byte, the points (u16 count, i16 x and y), a spare byte, the volumes in percent and the
// covering level; then the altitude byte and the ambiance mask.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"

class ChunkWriter;
class DataWriter;

namespace levelrecords {

struct SoundSource {
    uint32_t sample = 0;
    bool active = true;
    // 0 once, 1 loop, 2 random repeat, 3 once then deleted.
    uint8_t type = 1;
    uint16_t minDelay = 0;
    uint16_t maxDelay = 0;
    // As the source keeps it (at least 1).
    uint16_t steps = 1;
    bool everywhere = false;
    uint16_t nearDistance = 0;
    uint16_t farDistance = 0;
    std::vector<Vertex> points;
    // Percent of full volume.
    uint16_t nearVolume = 100;
    uint16_t farVolume = 0;
    uint16_t covering = 0;
    uint8_t altitude = 0;
    // The level ambiances in which the source exists.
    uint32_t ambiances = 0xFFFFFFFF;
};

// Refuses a type above 3, steps of 0 on a random repeat, and more than 65535 points.
bool PutSoundSource(DataWriter& out, const SoundSource& source);
// The content of a "LOUD" chunk: the u16 count and the records.
bool PutSoundSources(DataWriter& out, const std::vector<SoundSource>& sources);
// The chunk "LOUD" 2, header and content.
bool PutSoundSourceChunk(ChunkWriter& out, const std::vector<SoundSource>& sources);

}  // namespace levelrecords
