// The writer of the patch record (VLPatch::InitializeFromProtoStream), for the level generator and
// the tests, and of the patch chunks "TUPO" (proto-level) and "POUF" (mission), version 3: a u16
// count, then the records. A patch record begins with its scenery element's own record, which it
// carries as bytes (the writer of scenery animations makes them). Masks, obstacles and doors are
// named by their places in the level's lists (the layer's masks, layer 0's obstacles, the gate
// table), which the level generator keeps within the level.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"

class ChunkWriter;
class DataWriter;

namespace levelrecords {

// A mask of a patch state: its layer and its place in that layer's masks.
struct PatchMask {
    uint16_t layer = 0;
    uint16_t index = 0;
};

// One state of a patch: its masks and sight obstacles, the patch sector its highlight shows and
// the sector that blocks walkers (no vertex for none).
struct PatchState {
    std::vector<PatchMask> masks;
    std::vector<uint16_t> obstacles;
    Sector highlight;
    Sector blocking;
};

struct Patch {
    // The scenery element's record.
    std::vector<uint8_t> element;
    bool usable = true;
    // 0: no area of the path graph switched; otherwise 2 state + 1 (or + 2), with its area.
    uint32_t pathSwitch = 0;
    uint16_t pathSector = 0;
    uint16_t pathLayer = 0;
    bool elementWhenOff = false;
    bool switchAnimation = false;
    bool elementWhenOn = false;
    Vertex position;
    uint16_t unused1 = 0;
    uint16_t unused2 = 0;
    bool reversible = true;
    bool backgroundRestoration = false;
    PatchState off;
    PatchState on;
    // The trigger area and the second area (no vertex for none).
    Sector trigger;
    Sector second;
    bool doorsTrigger = false;
    bool unused3 = false;
    std::vector<uint16_t> doors;
    uint16_t layer = 0;
};

// Refuses a record whose lists hold more than 65535 entries.
bool PutPatch(DataWriter& out, const Patch& patch);
// The content of a patch chunk: the u16 count and the records.
bool PutPatches(DataWriter& out, const std::vector<Patch>& patches);
// The chunk "TUPO" (proto-level) or "POUF" (mission), header and content.
bool PutPatchChunk(ChunkWriter& out, const std::vector<Patch>& patches, bool protoLevel);

}  // namespace levelrecords
