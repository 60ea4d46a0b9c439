/*
 * Turns a level held in memory into the nested chunks of a level file. One table pairs a chunk's
 * tag with its version and the function that puts its content; the single-chunk writer, the
 * whole-level writer and the list of tags all go through it, so its order is the file's order. A
 * put function returns false at the first failure and its callers pass that up, while the reason
 * stays with the writer until WriteProtoLevel fetches it. After a false the output is incomplete
 * and must not be used.
 */
#include "tools/levelmap/ProtoLevelWriter.h"

#include "tools/chunk/ChunkWriter.h"
#include "zozorev/core/KXFile.h"

namespace levelrecords {

namespace {

// A u16 count; a longer table is refused.
template <typename Values>
bool PutTableCount(DataWriter& out, const Values& values) {
    // 65535 entries still fit. The cast would turn 65536 into 0, and a reader would then take the
    // entries for whatever follows the table.
    if (values.size() > 0xFFFF) return out.Fail("a level table of more than 65535 entries");
    return out.Put(static_cast<uint16_t>(values.size()));
}

// The count is of segments, not vertices: 3 segments give a count of 3 and then 6 vertices. The
// area's flag stands between the two tables, so it cannot be moved next to the other plain fields.
bool PutMotionArea(DataWriter& out, const MotionArea& area) {
    if (!out.Put(area.lift) || !out.Put(area.condition) || !PutSector(out, area.sector) ||
        !PutTableCount(out, area.segments))
        return false;
    for (const Segment& segment : area.segments)
        if (!PutVertex(out, segment.first) || !PutVertex(out, segment.second)) return false;
    if (!out.Put(area.flag) || !PutTableCount(out, area.obstacles)) return false;
    for (const MotionObstacle& obstacle : area.obstacles)
        if (!out.Put(obstacle.condition) || !PutSector(out, obstacle.sector)) return false;
    return true;
}

// Counts are nested: two layers of 3 and 0 areas give 2, then 3 and its areas, then 0, then the
// graph. An empty layer still puts its count, which keeps the later layers at their index.
bool PutMotion(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.layers)) return false;
    for (const std::vector<MotionArea>& areas : level.layers) {
        if (!PutTableCount(out, areas)) return false;
        for (const MotionArea& area : areas)
            if (!PutMotionArea(out, area)) return false;
    }
    return PutPathGraph(out, level.graph);
}

bool PutMaterials(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.materials)) return false;
    for (const Material& material : level.materials)
        if (!out.Put(material.kind) || !PutSector(out, material.sector)) return false;
    return true;
}

bool PutSight(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.groundMaterials)) return false;
    for (const uint16_t index : level.groundMaterials)
        if (!out.Put(index)) return false;
    if (!PutTableCount(out, level.obstacles)) return false;
    for (const SightObstacle& obstacle : level.obstacles)
        if (!PutSightObstacle(out, obstacle)) return false;
    return true;
}

// The layer comes after the line here, while PutLights and PutMasks put it before their record.
bool PutElevations(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.elevationLines)) return false;
    for (const PlacedElevationLine& placed : level.elevationLines)
        if (!PutElevationLine(out, placed.line) || !out.Put(placed.layer)) return false;
    return true;
}

bool PutLifts(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.lifts)) return false;
    for (const LiftEntry& entry : level.lifts)
        if (!out.Put(entry.sector) || !out.Put(entry.spare) || !PutLift(out, entry.lift)) return false;
    return true;
}

bool PutFarm(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.farm)) return false;
    for (const FarmEntry& entry : level.farm) {
        if (!out.Put(entry.building)) return false;
        // The flag just put decides the form of the rest: a building's entry ignores `doors`, a
        // door group's ignores `house`. A group without doors is still the flag and a count of 0.
        if (entry.building) {
            if (!PutBuilding(out, entry.house)) return false;
            continue;
        }
        if (!PutTableCount(out, entry.doors)) return false;
        for (const Door& door : entry.doors)
            if (!PutDoor(out, door)) return false;
    }
    return true;
}

bool PutLights(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.lights)) return false;
    for (const Light& light : level.lights)
        if (!out.Put(light.layer) || !PutSector(out, light.sector) || !out.Put(light.ambiances)) return false;
    return true;
}

bool PutJumps(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.jumpZones)) return false;
    for (const JumpZone& zone : level.jumpZones)
        if (!PutJumpZone(out, zone)) return false;
    if (!PutTableCount(out, level.jumpPairs)) return false;
    for (const JumpPair& pair : level.jumpPairs)
        if (!PutJumpLine(out, pair.a) || !PutJumpLine(out, pair.b) || !out.Put(pair.flag)) return false;
    return true;
}

bool PutMasks(DataWriter& out, const ProtoLevel& level) {
    if (!PutTableCount(out, level.masks)) return false;
    for (const PlacedMask& placed : level.masks)
        if (!out.Put(placed.layer) || !PutMask(out, placed.mask)) return false;
    return true;
}

// Gives PutPatches, which takes the patch list alone, the signature the table's function pointer
// needs.
bool PutLevelPatches(DataWriter& out, const ProtoLevel& level) { return PutPatches(out, level.patches); }

// A tag is four characters and its spaces count, as in "007 " and " AZ ".
struct ProtoChunkForm {
    const char* mpTag;
    uint32_t mulVersion;
    bool (*mpPut)(DataWriter&, const ProtoLevel&);
};

// Reordering these rows reorders the file, and the readers rely on the order.
constexpr ProtoChunkForm kProtoChunks[] = {
    {"STAT", 2, PutMotion},     {"TEXT", 2, PutMaterials}, {"WOAW", 3, PutSight},
    {"007 ", 2, PutElevations}, {" AZ ", 2, PutLifts},     {"FARM", 4, PutFarm},
    {"DARK", 2, PutLights},     {"PPPP", 4, PutJumps},     {"FACE", 2, PutMasks},
    {"TUPO", 3, PutLevelPatches},
};

}  // namespace

// Built from the table on the first call, so a new row appears here by itself; the reference stays
// valid for later calls.
const std::vector<std::string>& ProtoChunkTags() {
    static const std::vector<std::string> tags = [] {
        std::vector<std::string> all;
        for (const ProtoChunkForm& chunk : kProtoChunks) all.emplace_back(chunk.mpTag);
        return all;
    }();
    return tags;
}

// The match is exact: "007" without its space fails. So do "SPOK", "FLIM" and "LOUD", which have
// no row and are put by PutProtoLevel alone.
bool PutProtoChunk(ChunkWriter& out, const ProtoLevel& level, const std::string& tag) {
    for (const ProtoChunkForm& chunk : kProtoChunks)
        if (tag == chunk.mpTag) return out.Begin(tag, chunk.mulVersion) && chunk.mpPut(out, level) && out.End();
    return out.Fail("no level chunk '" + tag + "'");
}

bool PutProtoLevel(ChunkWriter& out, const ProtoLevel& level) {
    if (!out.Begin("MEUH", 2)) return false;
    if (level.hasBlock && !PutLevelBlock(out, level.block)) return false;
    // These chunks are put even when their tables are empty, unlike the optional ones before and
    // after, which are left out altogether.
    for (const ProtoChunkForm& chunk : kProtoChunks)
        if (!PutProtoChunk(out, level, chunk.mpTag)) return false;
    if (!level.animations.empty() && !PutSceneryAnimationChunk(out, level.animations)) return false;
    if (!level.soundSources.empty() && !PutSoundSourceChunk(out, level.soundSources)) return false;
    return out.End();
}

bool WriteProtoLevel(const std::string& path, const ProtoLevel& level, std::string& error) {
    KXFile file(path.c_str(), KXFile::ModeWrite);
    // The writer refers to the file, so it is declared second and destroyed first.
    ChunkWriter out(file);
    if (!PutProtoLevel(out, level) || !out.Finish()) {
        error = "cannot write '" + path + "': " + out.GetError();
        return false;
    }
    return true;
}

}  // namespace levelrecords
