// The civilian of the tests' missions, until the game's civilian reads a record of its own: a test
// civilian whose record in the mission's civilian chunk ("OILE" 3) is its place x, y (f32), its
// layer (u16) and its money (u32); and the writer of that chunk.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/ElementDoubles.h"

class ChunkWriter;
class KXFile;

namespace zrtest {

class MissionCivilian : public TestCivilian {
public:
    // Its place (with a move box 10 wide around it), layer and money.
    void InitializeFromMissionStream(KXFile& file) override;
    static VLElement* Make() { return new MissionCivilian(); }
};

struct CivilianRecord {
    float x;
    float y;
    uint16_t layer;
    uint32_t money;
};

// "OILE" 3: the u16 count, then the records.
bool PutCivilianChunk(ChunkWriter& out, const std::vector<CivilianRecord>& civilians);

}  // namespace zrtest
