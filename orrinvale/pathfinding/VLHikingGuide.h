// The registry of the mission's patrol paths: it reads every path with its waypoints from the
// mission's "RAIL" chunk and owns them, answers a path's index (the form in which paths are saved
// and named by scripts), moves the waypoints that lie in a doorway into the building behind it,
// and saves and loads the waypoints' script state. The mission engine makes the one instance,
// which mpInstance reaches.
#pragma once

#include <cstdint>

#include "zozorev/core/KXArrayAutoDelete.h"

class KXFile;
class VLWaypoint;

class VLHikingGuide {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLhikingguide";

    using Path = KXArrayAutoDelete<VLWaypoint*>;

    // The chunk's version, and the most waypoints a path may hold (its walkers count them in u8).
    static constexpr uint32_t kVersion = 3;
    static constexpr int32_t kMaxWaypoints = 256;
    // How near a door's side A a waypoint must lie (on each axis) to be moved to its side B.
    static constexpr float kDoorReach = 5.0f;

    // An empty registry; becomes mpInstance.
    VLHikingGuide();
    // Deletes every path and its waypoints (scripts no longer reach them); mpInstance forgets it
    // when it is this one.
    virtual ~VLHikingGuide();
    VLHikingGuide(const VLHikingGuide&) = delete;
    VLHikingGuide& operator=(const VLHikingGuide&) = delete;

    // Reads the chunk "RAIL" (version 3) at the file's position: the paths held so far are
    // deleted, then the u16 path count and each path. A count of paths or waypoints that the
    // chunk cannot hold, or a path of more than 256 waypoints, is fatal, like every fault of the
    // chunk and of its records.
    void LoadAllPathesFromMissionStream(KXFile& file);
    // Reads one path (u16 waypoint count, the waypoint records) and appends it; answers
    // 2 + the sizes of its records.
    uint32_t LoadNewPathFromFile(KXFile& file);

    // The index of the path (by pointer, first match); 0xFFFF for one the guide does not hold.
    uint16_t GetHikingPathIndex(const Path* path) const;
    // The path of an index; null for one the guide lacks.
    Path* GetPath(uint16_t index) const;
    int32_t GetPathCount() const { return marrayPaths.GetSize(); }

    // Every waypoint within 5 (on both axes) of side A of a door of gate kind 1 and door kind 1
    // goes to the first such door's side B point (truncated), sector and layer; the level's gates
    // are scanned in their order.
    void BeamDoorWaypointsIntoHouses();

    // The tag of "VLHikingGuide", then each waypoint's save part, path by path; true whatever the
    // waypoints answer (false only when the tag cannot be moved).
    bool Serialize(KXFile& file);

    inline static VLHikingGuide* mpInstance = nullptr;
    // Test seam: forgets the instance (does not delete it).
    static void ResetInstance() { mpInstance = nullptr; }

private:
    // Deletes every path (scripts no longer reach them).
    void DeletePaths();

    KXArrayAutoDelete<Path*> marrayPaths;
};
