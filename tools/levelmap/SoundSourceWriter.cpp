/*
 * Puts sound source records, whose length varies: the type and the everywhere byte tell a reader
 * which optional parts follow, so each is put before the part it governs.
 */
#include "tools/levelmap/SoundSourceWriter.h"

#include "tools/chunk/ChunkWriter.h"

namespace levelrecords {

bool PutSoundSource(DataWriter& out, const SoundSource& source) {
    if (source.type > 3) return out.Fail("sound source type above 3");
    if (!out.Put(source.sample) || !out.Put(static_cast<uint8_t>(source.active ? 1 : 0)) || !out.Put(source.type))
        return false;
    if (source.type == 2) {
        // The file holds one less than the source: 1 step is put as 0, 5 as 4. With 0 the
        // subtraction would wrap to 65535 in the u16, hence the refusal.
        if (source.steps == 0) return out.Fail("random sound source without steps");
        if (!out.Put(source.minDelay) || !out.Put(source.maxDelay) || !out.Put(static_cast<uint16_t>(source.steps - 1)))
            return false;
    }
    if (!out.Put(static_cast<uint8_t>(source.everywhere ? 1 : 0))) return false;
    // A source heard everywhere goes straight on to its altitude, and its points, distances and
    // volumes are ignored. For a placed one with 2 points this part takes 22 bytes, 8 of them the
    // points.
    if (!source.everywhere) {
        if (source.points.size() > 0xFFFF) return out.Fail("sound source of more than 65535 points");
        if (!out.Put(source.nearDistance) || !out.Put(source.farDistance) || !out.Put(static_cast<uint8_t>(0)) ||
            !out.Put(static_cast<uint16_t>(source.points.size())))
            return false;
        for (const Vertex& point : source.points)
            if (!out.Put(point.x) || !out.Put(point.y)) return false;
        if (!out.Put(static_cast<uint8_t>(0)) || !out.Put(source.nearVolume) || !out.Put(source.farVolume) ||
            !out.Put(source.covering))
            return false;
    }
    return out.Put(source.altitude) && out.Put(source.ambiances);
}

bool PutSoundSources(DataWriter& out, const std::vector<SoundSource>& sources) {
    if (sources.size() > 0xFFFF) return out.Fail("more than 65535 sound sources");
    if (!out.Put(static_cast<uint16_t>(sources.size()))) return false;
    for (const SoundSource& source : sources)
        if (!PutSoundSource(out, source)) return false;
    return true;
}

bool PutSoundSourceChunk(ChunkWriter& out, const std::vector<SoundSource>& sources) {
    return out.Begin("LOUD", 2) && PutSoundSources(out, sources) && out.End();
}

}  // namespace levelrecords
