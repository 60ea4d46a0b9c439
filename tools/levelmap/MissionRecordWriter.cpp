/*
 * Writes a mission as nested chunks inside "DUTY" and saves it to a file. WriteMission opens the
 * file and runs PutMission, which writes the optional header, the four chunks of the kChunks
 * table, and then the actor chunk and the others that have content. The record functions write
 * only their own fields, while the chunk functions around them add tags and counts. The first
 * failing step returns false through all callers up to WriteMission, which builds the error text
 * from the writer's own.
 */
#include "tools/levelmap/MissionRecordWriter.h"

#include "tools/chunk/ChunkWriter.h"
#include "tools/levelmap/RecordCounts.h"
#include "zozorev/core/KXFile.h"

namespace levelrecords {

namespace {

// A sub-chunk of "HIRN": the tag, version 2, the count and the records.
template <typename Record, typename Put>
bool PutCounted(ChunkWriter& out, const char* tag, const std::vector<Record>& records, Put put) {
    // The count precedes the records, so put must write exactly one record per call. It receives
    // the ChunkWriter as the DataWriter that the record functions take.
    if (!out.Begin(tag, 2) || !PutCount(out, records.size())) return false;
    for (const Record& record : records)
        if (!put(out, record)) return false;
    return out.End();
}

// The 4 is the number of sub-chunks and must change together with the PutCounted calls.
bool PutTactical(ChunkWriter& out, const Mission& mission) {
    // The four sub-chunks, each written even when empty.
    return out.Begin("HIRN", 2) && out.Put(static_cast<uint16_t>(4)) &&
           PutCounted(out, "POW ", mission.reinforcements, PutReinforcementPoint) &&
           PutCounted(out, "BUSH", mission.ambushes, PutAmbushPoint) &&
           PutCounted(out, "HOLE", mission.searches, PutSearchRecord) &&
           PutCounted(out, "NLIP", mission.archeryZones, PutArcheryZone) && out.End();
}

// Points and zones share one chunk, each list behind its own count. Without either, the chunk
// still holds both counts as zero.
bool PutScripts(ChunkWriter& out, const Mission& mission) {
    if (!out.Begin("GULP", 2) || !PutCount(out, mission.scriptPoints.size())) return false;
    for (const ScriptPoint& point : mission.scriptPoints)
        if (!PutScriptPoint(out, point)) return false;
    if (!PutCount(out, mission.scriptZones.size())) return false;
    for (const ScriptZone& zone : mission.scriptZones)
        if (!PutScriptZone(out, zone)) return false;
    return out.End();
}

// Gives PutPatchChunk the signature that the kChunks table needs.
bool PutMissionPatches(ChunkWriter& out, const Mission& mission) { return PutPatchChunk(out, mission.patches, false); }

bool PutRail(ChunkWriter& out, const Mission& mission) {
    return out.Begin("RAIL", 3) && PutPatrolPaths(out, mission.paths) && out.End();
}

// A counted chunk of records.
template <typename Record>
bool PutRecords(ChunkWriter& out, const char* tag, uint32_t version, const std::vector<Record>& records,
                bool (*put)(DataWriter&, const Record&)) {
    // Refused before Begin, so no chunk is opened for a list whose count would not survive the
    // cast to 16 bits.
    if (records.size() > 0xFFFF) return out.Fail(std::string("more than 65535 records in ") + tag);
    if (!out.Begin(tag, version) || !out.Put(static_cast<uint16_t>(records.size()))) return false;
    for (const Record& record : records)
        if (!put(out, record)) return false;
    return out.End();
}

// Pairs a chunk's tag with the function that writes the whole chunk, Begin and End included.
struct ChunkForm {
    const char* mpTag;
    bool (*mpPut)(ChunkWriter&, const Mission&);
};

// The order here is the order in the file and in MissionChunkTags. An entry added here is written
// into every mission, even with empty lists, because PutMission runs the whole table
// unconditionally.
constexpr ChunkForm kChunks[] = {{"HIRN", PutTactical}, {"GULP", PutScripts}, {"POUF", PutMissionPatches},
                                {"RAIL", PutRail}};

}  // namespace

bool PutReinforcementPoint(DataWriter& out, const ReinforcementPoint& point) {
    return PutVertex(out, point.point) && out.Put(point.direction) && out.Put(point.reserved1) &&
           out.Put(point.reserved2) && out.Put(point.sector) && out.Put(point.layer);
}

bool PutAmbushPoint(DataWriter& out, const AmbushPoint& point) {
    return PutVertex(out, point.point) && out.Put(point.sector) && out.Put(point.layer);
}

// The direction goes last here, whereas PutReinforcementPoint puts it right after the point.
bool PutSearchRecord(DataWriter& out, const SearchRecord& record) {
    return PutVertex(out, record.point) && out.Put(record.sector) && out.Put(record.layer) && out.Put(record.direction);
}

bool PutArcheryZone(DataWriter& out, const ArcheryZone& zone) {
    // The zone's sector is a polygon written by PutSector, while the sector of each point below is
    // only a 16-bit id.
    if (!out.Put(zone.area) || !out.Put(zone.ignored) || !PutSector(out, zone.sector) || !PutCount(out, zone.points.size()))
        return false;
    for (const ArcheryPoint& point : zone.points)
        if (!out.Put(point.x) || !out.Put(point.y) || !out.Put(point.sector) || !out.Put(point.unused) ||
            !out.Put(point.shooting) || !out.Put(point.value))
            return false;
    return true;
}

bool PutScriptPoint(DataWriter& out, const ScriptPoint& point) {
    return PutVertex(out, point.point) && out.Put(point.sector) && out.Put(point.layer);
}

bool PutScriptZone(DataWriter& out, const ScriptZone& zone) {
    if (zone.script.size() > 0xFFFF) return out.Fail("a script class name of more than 65535 bytes");
    // The last field is a flag saying whether a script name follows. An empty name is stored as
    // that flag alone, without a length.
    if (!PutSector(out, zone.sector) || !out.Put(zone.area) || !out.Put(zone.layer) || !out.Put(!zone.script.empty()))
        return false;
    if (zone.script.empty()) return true;
    return out.Put(static_cast<uint16_t>(zone.script.size())) &&
           out.PutBytes(zone.script.data(), static_cast<uint32_t>(zone.script.size()));
}

bool PutWaypoint(DataWriter& out, const Waypoint& waypoint) {
    // The data may be binary commands, so its size counts, not a terminator. Unlike a zone's
    // script name, its length is written even when it is 0.
    if (waypoint.data.size() > 0xFFFF) return out.Fail("waypoint data of more than 65535 bytes");
    return PutVertex(out, waypoint.point) && out.Put(waypoint.sector) && out.Put(waypoint.layer) &&
           out.Put(waypoint.script) && out.Put(static_cast<uint16_t>(waypoint.data.size())) &&
           out.PutBytes(waypoint.data.data(), static_cast<uint32_t>(waypoint.data.size()));
}

bool PutPatrolPaths(DataWriter& out, const std::vector<PatrolPath>& paths) {
    if (!PutCount(out, paths.size())) return false;
    for (const PatrolPath& path : paths) {
        // Exactly 256 waypoints still pass. The paths before a refused one have already been
        // written, so the output is incomplete after this failure.
        if (path.waypoints.size() > 256) return out.Fail("a patrol path of more than 256 waypoints");
        if (!PutCount(out, path.waypoints.size())) return false;
        for (const Waypoint& waypoint : path.waypoints)
            if (!PutWaypoint(out, waypoint)) return false;
    }
    return true;
}

const std::vector<std::string>& MissionChunkTags() {
    // Built from kChunks on the first call and kept for the rest of the program, so callers may
    // hold on to the reference.
    static const std::vector<std::string> tags = [] {
        std::vector<std::string> all;
        for (const ChunkForm& chunk : kChunks) all.emplace_back(chunk.mpTag);
        return all;
    }();
    return tags;
}

// The tag is compared by its characters, and an unknown one fails before anything is written.
bool PutMissionChunk(ChunkWriter& out, const Mission& mission, const std::string& tag) {
    for (const ChunkForm& chunk : kChunks)
        if (tag == chunk.mpTag) return chunk.mpPut(out, mission);
    return out.Fail("no mission chunk '" + tag + "'");
}

bool PutMission(ChunkWriter& out, const Mission& mission) {
    if (!out.Begin("DUTY", 2)) return false;
    if (mission.hasHeader && !PutMissionHeader(out, mission.header)) return false;
    for (const ChunkForm& chunk : kChunks)
        if (!chunk.mpPut(out, mission)) return false;
    // The count stands before the sub-chunks, so it is worked out ahead and its conditions must
    // mirror the ones below. Each kind counts once however many records it has: 2 targets, 5
    // soldiers and one other writer's chunk give 3.
    const uint16_t actorChunks = static_cast<uint16_t>((mission.beamMes.empty() ? 0 : 1) + (mission.targets.empty() ? 0 : 1) +
                                                       (mission.rescues.empty() ? 0 : 1) +
                                                       (mission.soldiers.empty() ? 0 : 1) +
                                                       (mission.civilians.empty() ? 0 : 1) +
                                                       mission.otherActorChunks.size());
    // Without actors the whole "BOYZ" chunk is left out instead of being written with count 0.
    if (actorChunks > 0) {
        if (!out.Begin("BOYZ", 3) || !out.Put(actorChunks)) return false;
        if (!mission.beamMes.empty() && !PutBeamMeChunk(out, mission.beamMes)) return false;
        if (!mission.targets.empty() && !PutRecords(out, "BOOM", 5, mission.targets, PutTargetRecord)) return false;
        if (!mission.rescues.empty() && !PutRecords(out, "TOTO", 2, mission.rescues, PutRescueRecord)) return false;
        if (!mission.soldiers.empty() && !PutRecords(out, "BORG", 4, mission.soldiers, PutSoldierRecord)) return false;
        if (!mission.civilians.empty() && !PutRecords(out, "OILE", 3, mission.civilians, PutCivilianRecord))
            return false;
        // Each function was counted as one chunk, so it must write exactly one and close it. An
        // empty std::function would throw std::bad_function_call.
        for (const auto& chunk : mission.otherActorChunks)
            if (!chunk(out)) return false;
        if (!out.End()) return false;
    }
    // From here on a chunk is written only when its list has entries, unlike the four of kChunks.
    if (!mission.scrolls.empty() && !PutRecords(out, "SKRO", 4, mission.scrolls, PutScrollRecord)) return false;
    if (!mission.bonuses.empty() && !PutRecords(out, "ZORG", 2, mission.bonuses, PutBonusRecord)) return false;
    // The carts refer to patrol paths, which "RAIL" has already put into the file by now.
    if (!mission.carts.empty() && !PutMovingSceneryChunk(out, mission.carts)) return false;
    if (!mission.tenants.empty() && !PutBuildingTenants(out, mission.tenants)) return false;
    return out.End();
}

bool WriteMission(const std::string& path, const Mission& mission, std::string& error) {
    // The writer is declared after the file it uses, so it is destroyed first, while the file
    // still exists.
    KXFile file(path.c_str(), KXFile::ModeWrite);
    ChunkWriter out(file);
    // Finish runs only when the whole mission was written; a failure of either ends in the same
    // message.
    if (!PutMission(out, mission) || !out.Finish()) {
        error = "cannot write '" + path + "': " + out.GetError();
        return false;
    }
    return true;
}

}  // namespace levelrecords
