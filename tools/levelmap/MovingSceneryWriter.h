// The writer of the moving scenery record (VLElementMobile::InitializeFromMissionStream) and of
// the mission chunk "TING" version 3 that lists a mission's carts (a u16 count, then the records),
// for the level generator and the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"
#include "tools/levelmap/SceneryAnimationWriter.h"

class ChunkWriter;

namespace levelrecords {

// The record: a chunk "FLIM" 2 of the visible parts (their sprite positions relative to the
// cart's origin), a chunk "WOAW" 3 of the sight obstacles (relative), the footprint sector
// (relative), two unused i16, the clickable flag with its anchor, the oriented flag with its
// anchor, the patrol path's index, the start waypoint (u32), an unused i32 and the index of the
// level's sight obstacle the cart stands on (kNone: none).
struct MovingScenery {
    static constexpr uint16_t kNone = 0xFFFF;

    std::vector<SceneryAnimation> parts;
    std::vector<SightObstacle> obstacles;
    Sector footprint;
    bool clickable = false;
    Vertex clickAnchor;
    bool oriented = false;
    Vertex orientedAnchor;
    uint16_t path = 0;
    uint32_t startWaypoint = 0;
    uint16_t obstacle = kNone;
};

bool PutMovingScenery(ChunkWriter& out, const MovingScenery& cart);
// The chunk "TING" 3, header and content.
bool PutMovingSceneryChunk(ChunkWriter& out, const std::vector<MovingScenery>& carts);

}  // namespace levelrecords
