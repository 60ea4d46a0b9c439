// The writer of a proto-level file (".vlp"): the top chunk "MEUH" 2 holding the level map's chunks
// in the order its readers rely on: "STAT" 2 (the motion areas with their obstacle sectors, then
// the path graph), "TEXT" 2 (material sectors), "WOAW" 3 (the ground's materials and the sight
// obstacles), "007 " 2 (elevation lines), " AZ " 2 (lifts), "FARM" 4 (buildings and free doors),
// "DARK" 2 (light sectors), "PPPP" 4 (jump zones and pairs of jump lines), "FACE" 2 (masks) and
// "TUPO" 3 (patches), then, when there are any, "FLIM" 2 (the scenery animations).
// The records are those of the other level record writers; the level generator fills them, with
// the sector ids, indices and layers that the readers' creation order gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"
#include "tools/levelmap/MissionFrameWriter.h"
#include "tools/levelmap/MaskRecordWriter.h"
#include "tools/levelmap/PassageRecordWriter.h"
#include "tools/levelmap/PathGraphWriter.h"
#include "tools/levelmap/PatchRecordWriter.h"
#include "tools/levelmap/SceneryAnimationWriter.h"
#include "tools/levelmap/SoundSourceWriter.h"

class ChunkWriter;
class DataWriter;

namespace levelrecords {

// An obstacle sector of a motion area, with the bits of the area's state word that switch it on
// (0: always on).
struct MotionObstacle {
    uint32_t condition = 0;
    Sector sector;
};

struct Segment {
    Vertex first;
    Vertex second;
};

// A motion area of "STAT": a lift or a plain area, its state condition and polygon, the wall
// segments of the path finder's fast test, the area flag and the obstacle sectors inside it.
struct MotionArea {
    bool lift = false;
    uint32_t condition = 0;
    Sector sector;
    std::vector<Segment> segments;
    uint32_t flag = 0;
    std::vector<MotionObstacle> obstacles;
};

// A material sector of "TEXT": its kind (above 8: the level's default material).
struct Material {
    uint8_t kind = 0;
    Sector sector;
};

struct PlacedElevationLine {
    ElevationLine line;
    uint16_t layer = 0;
};

// A lift's record in " AZ ", after the lift's sector id and two spare bytes.
struct LiftEntry {
    uint16_t sector = 0;
    uint16_t spare = 0;
    Lift lift;
};

// An entry of "FARM": a building, or (building false) a group of free doors.
struct FarmEntry {
    bool building = true;
    Building house;
    std::vector<Door> doors;
};

// A light sector of "DARK", kept by the missions whose ambiance shares a bit with the mask.
struct Light {
    uint16_t layer = 0;
    Sector sector;
    uint32_t ambiances = 0;
};

struct JumpPair {
    JumpLine a;
    JumpLine b;
    bool flag = false;
};

struct PlacedMask {
    uint16_t layer = 0;
    Mask mask;
};

struct ProtoLevel {
    // "STAT": the layers' motion areas, then the path graph.
    std::vector<std::vector<MotionArea>> layers;
    PathGraph graph;
    std::vector<Material> materials;
    // "WOAW": the indices of the ground's materials, then the obstacles.
    std::vector<uint16_t> groundMaterials;
    std::vector<SightObstacle> obstacles;
    std::vector<PlacedElevationLine> elevationLines;
    std::vector<LiftEntry> lifts;
    std::vector<FarmEntry> farm;
    std::vector<Light> lights;
    std::vector<JumpZone> jumpZones;
    std::vector<JumpPair> jumpPairs;
    std::vector<PlacedMask> masks;
    std::vector<Patch> patches;
    // "SPOK", first in the file when set: the level's stamp, forest flag and default material.
    bool hasBlock = false;
    LevelBlock block;
    // "FLIM", written only when the level has scenery animations.
    std::vector<SceneryAnimation> animations;
    // "LOUD", written last and only when the level has sound sources.
    std::vector<SoundSource> soundSources;
};

// One of the level map's chunks, header and content, by its tag ("STAT", "TEXT", ...); false for
// another tag.
bool PutProtoChunk(ChunkWriter& out, const ProtoLevel& level, const std::string& tag);
// The tags of the level map's chunks in the order of the file.
const std::vector<std::string>& ProtoChunkTags();
// "MEUH" 2 holding "SPOK" (when the level has its block), then the ten chunks in order, then
// "FLIM" 2 when the level has scenery animations, then "LOUD" 2 when it has sound sources.
bool PutProtoLevel(ChunkWriter& out, const ProtoLevel& level);
// The whole file at `path`; false with the reason.
bool WriteProtoLevel(const std::string& path, const ProtoLevel& level, std::string& error);

}  // namespace levelrecords
