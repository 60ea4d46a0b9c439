/*
 * Loads the mission's patrol paths, owns them and hands them out by index.
 * LoadAllPathesFromMissionStream replaces the whole registry, reading each path through
 * LoadNewPathFromFile, and the order of reading gives the paths their indices.
 * BeamDoorWaypointsIntoHouses rewrites the loaded waypoints in place and needs the level's gates
 * in the grid.
 */
#include "orrinvale/pathfinding/VLHikingGuide.h"

#include <cmath>
#include <memory>

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The fewest bytes `count` records of `size` bytes take, against what the chunk holds.
void CheckCount(KXFile& file, uint32_t count, uint32_t size, const char* what) {
    // Multiplied in 64 bits so that a large count cannot wrap round and pass the test.
    if (static_cast<uint64_t>(count) * size > Toolbox::ChunkBytesLeft(file))
        KXError(true, VLHikingGuide::kSource, __LINE__, "Structural error in VLD, %u %s cannot fit in the patrol path chunk",
                static_cast<unsigned>(count), what);
}

}  // namespace

VLHikingGuide::VLHikingGuide() { mpInstance = this; }

VLHikingGuide::~VLHikingGuide() {
    // A guide made later may have taken over mpInstance, and that one must stay reachable.
    if (mpInstance == this) mpInstance = nullptr;
    DeletePaths();
}

void VLHikingGuide::DeletePaths() {
    // Scripts are told while the pointers are still valid; Destroy then frees the paths.
    for (int32_t i = 0; i < marrayPaths.GetSize(); ++i) VLScriptInterface::Forget(marrayPaths[i]);
    marrayPaths.Destroy();
}

void VLHikingGuide::LoadAllPathesFromMissionStream(KXFile& file) {
    Toolbox::ChunkStart(file, "RAIL", kVersion);
    DeletePaths();
    VLRecordReader reader(file, kSource, "patrol path");
    const uint16_t count = reader.Read<uint16_t>();
    // Two bytes is the least a path can take: its own waypoint count, with no waypoints.
    CheckCount(file, count, 2, "patrol paths");
    for (uint16_t i = 0; i < count; ++i) LoadNewPathFromFile(file);
    Toolbox::ChunkEnd(file);
}

uint32_t VLHikingGuide::LoadNewPathFromFile(KXFile& file) {
    VLRecordReader reader(file, kSource, "patrol path");
    const uint16_t count = reader.Read<uint16_t>();
    if (count > kMaxWaypoints)
        KXError(true, kSource, __LINE__, "Structural error in VLD, a path of %u waypoints has more than %d",
                static_cast<unsigned>(count), kMaxWaypoints);
    CheckCount(file, count, VLWaypoint::kRecordSize, "waypoints");
    // Owned by the registry from the start, so that nothing leaks when a waypoint's record fails.
    Path* path = new Path;
    marrayPaths.InsertLast(path);
    for (uint16_t i = 0; i < count; ++i) {
        VLWaypoint* waypoint = new VLWaypoint;
        path->InsertLast(waypoint);
        waypoint->LoadDataFromFile(file);
    }
    return reader.GetBytesRead();
}

uint16_t VLHikingGuide::GetHikingPathIndex(const Path* path) const {
    for (int32_t i = 0; i < marrayPaths.GetSize(); ++i)
        if (marrayPaths[i] == path) return static_cast<uint16_t>(i);
    return 0xFFFF;
}

VLHikingGuide::Path* VLHikingGuide::GetPath(uint16_t index) const {
    // The chunk's count is 16 bits wide, so its last path has index 65534 at most and 0xFFFF stays
    // free to mean no path.
    return index < marrayPaths.GetSize() ? marrayPaths[index] : nullptr;
}

void VLHikingGuide::BeamDoorWaypointsIntoHouses() {
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    if (grid == nullptr) return;
    const KXArray<VLGate*>& gates = grid->GetGates();
    for (int32_t p = 0; p < marrayPaths.GetSize(); ++p) {
        Path& path = *marrayPaths[p];
        for (int32_t w = 0; w < path.GetSize(); ++w) {
            VLWaypoint* waypoint = path[w];
            for (int32_t g = 0; g < gates.GetSize(); ++g) {
                const VLGate* gate = gates[g];
                if (gate->mulKind != VLgateKindDoor) continue;
                // The cast holds only for a gate of the door kind, so the test above must come
                // first.
                if (static_cast<const VLDoor*>(gate)->mulDoorKind != VLdoorKindBuilding) continue;
                const KXGeoPoint2D& a = gate->mpointA;
                // With side A at (100, 200), a waypoint at (104, 195) is moved and one at (106,
                // 200) is not.
                if (std::fabs(a.x - waypoint->msX) > kDoorReach || std::fabs(a.y - waypoint->msY) > kDoorReach) continue;
                waypoint->msX = KXFloatToInt<int16_t>(gate->mpointB.x);
                waypoint->msY = KXFloatToInt<int16_t>(gate->mpointB.y);
                waypoint->mpSector = gate->mpSectorB;
                waypoint->musLayer = gate->musLayerB;
                // Stopping at the first door keeps the moved waypoint, now at side B, from being
                // compared with later doors and moved again.
                break;
            }
        }
    }
}

bool VLHikingGuide::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLHikingGuide")) return false;
    // No path or waypoint counts go into the save, so a load fits only when the same paths, in the
    // same order, are already held.
    for (int32_t p = 0; p < marrayPaths.GetSize(); ++p)
        for (int32_t w = 0; w < marrayPaths[p]->GetSize(); ++w) (*marrayPaths[p])[w]->Serialize(file);
    return true;
}
