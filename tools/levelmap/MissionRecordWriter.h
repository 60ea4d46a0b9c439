// The writer of the level map's part of a mission file (".vlm"): the top chunk "DUTY" 2 holding
// "HIRN" 2 (the tactical map: its sub-chunks "POW " reinforcement points, "BUSH" ambush points,
// "HOLE" search records and "NLIP" archery zones, each version 2), "GULP" 2 (script points, then
// script zones) and "POUF" 3 (the mission's patches), in that order. Each record is the bytes its
// game reader reads (VLFastFindGrid's mission readers, VLAmbushPoint, VLSeekPointDirection,
// VLSectorArchery, VLPointArchery, VLPointScript, VLSectorScript); sector ids and layers are the
// level generator's to keep within the level (0xFFFF names the default motion area, or none for a
// search record). The mission engine's own chunks come with their readers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"
#include "tools/levelmap/MissionFrameWriter.h"
#include "tools/levelmap/ObjectRecordWriter.h"
#include "tools/levelmap/MovingSceneryWriter.h"
#include "tools/levelmap/PatchRecordWriter.h"

class ChunkWriter;
class DataWriter;

namespace levelrecords {

constexpr uint16_t kDefaultArea = 0xFFFF;

// 18 bytes: the point, the direction (0 to 15) reinforcements come in from, two reserved fields,
// the walkable motion area (or the default one) and the layer.
struct ReinforcementPoint {
    Vertex point;
    uint32_t direction = 0;
    uint32_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint16_t sector = kDefaultArea;
    uint16_t layer = 0;
};

// 8 bytes.
struct AmbushPoint {
    Vertex point;
    uint16_t sector = kDefaultArea;
    uint16_t layer = 0;
};

// 10 bytes; the sector in the saved sector-pointer form (0xFFFF: none).
struct SearchRecord {
    Vertex point;
    uint16_t sector = 0xFFFF;
    uint16_t layer = 0;
    uint16_t direction = 0;
};

// 11 bytes: a point of an archery path, a shooting point or a waypoint.
struct ArcheryPoint {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t sector = kDefaultArea;
    uint16_t unused = 0;
    bool shooting = false;
    uint16_t value = 0;
};

// The zone's motion area, an ignored word, its polygon and its path.
struct ArcheryZone {
    uint16_t area = kDefaultArea;
    uint16_t ignored = 0;
    Sector sector;
    std::vector<ArcheryPoint> points;
};

// 8 bytes.
struct ScriptPoint {
    Vertex point;
    uint16_t sector = kDefaultArea;
    uint16_t layer = 0;
};

// The polygon, the id of its motion area, its layer and its script class (empty: none).
struct ScriptZone {
    Sector sector;
    uint16_t area = 0;
    uint16_t layer = 0;
    std::string script;
};

// 11 bytes and the data: the point, the sector id (0xFFFF: none) and layer, then either the patrol
// macro commands or, with `script`, a script class name (without terminator).
struct Waypoint {
    Vertex point;
    uint16_t sector = 0xFFFF;
    uint16_t layer = 0;
    bool script = false;
    std::string data;
};

// A patrol path: at most 256 waypoints.
struct PatrolPath {
    std::vector<Waypoint> waypoints;
};

struct Mission {
    std::vector<ReinforcementPoint> reinforcements;
    std::vector<AmbushPoint> ambushes;
    std::vector<SearchRecord> searches;
    std::vector<ArcheryZone> archeryZones;
    std::vector<ScriptPoint> scriptPoints;
    std::vector<ScriptZone> scriptZones;
    std::vector<Patch> patches;
    std::vector<PatrolPath> paths;
    // The mission engine's own records: the header "FOOT" (first when set), the beam-me slots
    // ("SCOT" in the actor chunk "BOYZ", when there are any) and the building tenants ("CAVE",
    // last, when there are any).
    bool hasHeader = false;
    MissionHeader header;
    std::vector<BeamMe> beamMes;
    std::vector<BuildingTenants> tenants;
    // The object records: script targets ("BOOM" in "BOYZ"), scrolls ("SKRO") and bonuses
    // ("ZORG"), each chunk written when it has records.
    std::vector<TargetRecord> targets;
    std::vector<ScrollRecord> scrolls;
    std::vector<BonusRecord> bonuses;
    // The characters to rescue ("TOTO" 2 in "BOYZ", after the targets, when there are any).
    std::vector<RescueRecord> rescues;
    // The soldiers ("BORG" 4 in "BOYZ", after the characters to rescue, when there are any).
    std::vector<SoldierRecord> soldiers;
    // The civilians ("OILE" 3 in "BOYZ", after the soldiers, when there are any).
    std::vector<CivilianRecord> civilians;
    // Sub-chunks of "BOYZ" of the kinds whose records other writers put (each call writes one
    // whole chunk), after the civilians.
    std::vector<std::function<bool(ChunkWriter&)>> otherActorChunks;
    // "TING", written after the other chunks (its carts name the patrol paths) and only when the
    // mission has moving scenery.
    std::vector<MovingScenery> carts;
};

bool PutReinforcementPoint(DataWriter& out, const ReinforcementPoint& point);
bool PutAmbushPoint(DataWriter& out, const AmbushPoint& point);
bool PutSearchRecord(DataWriter& out, const SearchRecord& record);
bool PutArcheryZone(DataWriter& out, const ArcheryZone& zone);
bool PutScriptPoint(DataWriter& out, const ScriptPoint& point);
// Refuses a class name of more than 65535 bytes.
bool PutScriptZone(DataWriter& out, const ScriptZone& zone);

// Refuses data of more than 65535 bytes.
bool PutWaypoint(DataWriter& out, const Waypoint& waypoint);
// The u16 path count and each path (u16 waypoint count and the records); refuses a path of more
// than 256 waypoints.
bool PutPatrolPaths(DataWriter& out, const std::vector<PatrolPath>& paths);

// One of the level map's chunks of the mission, header and content, by its tag ("HIRN", "GULP",
// "POUF"); false for another tag.
bool PutMissionChunk(ChunkWriter& out, const Mission& mission, const std::string& tag);
// The tags of those chunks in the order of the file.
const std::vector<std::string>& MissionChunkTags();
// "DUTY" 2 holding the header, the four chunks in order, the actor chunk (slots, targets,
// characters to rescue, soldiers, the other writers' chunks), the scrolls, the bonuses, "TING" 3
// when there are carts, and the tenants.
bool PutMission(ChunkWriter& out, const Mission& mission);
// The whole file at `path`; false with the reason.
bool WriteMission(const std::string& path, const Mission& mission, std::string& error);

}  // namespace levelrecords
