// One walker's state on a patrol path of the hiking guide: the waypoint it is at, the direction
// it walks in (back and forth between the ends), and the places its patrol's leader has passed,
// from which the places of the patrol's followers are computed. Soldiers, civilians and moving
// scenery each own one; the NPC brain checks a path for its walker with TestIfPathIsFine.
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/core/KXList.h"

class KXFile;
class VLElementActor;
class VLWaypoint;

// A place the patrol's leader passed: its map place, its facing (0 to 15) and the ground distance
// walked from the first kept entry to this one, in whole units.
struct VLpathHistoryEntry {
    VLposition mPosition;
    uint8_t mucFacing = 0;
    int16_t msDistance = 0;
};

// The direction a caller asks about.
using VLdirectionFlag = uint32_t;
inline constexpr VLdirectionFlag VLdirectionForward = 1;
inline constexpr VLdirectionFlag VLdirectionBackward = 2;

class VLPath {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLpath";

    using Waypoints = KXArrayAutoDelete<VLWaypoint*>;

    // The spacing a pair of followers adds behind the leader, the side offset and the most
    // history kept, in ground units.
    static constexpr uint16_t kFollowerSpacing = 30;
    static constexpr float kSideOffset = 20.0f;
    static constexpr int32_t kHistoryLength = 1000;

    // At waypoint 0 walking forwards, without a path (index 0xFFFF).
    VLPath() = default;

    // The path of that index in the hiking guide; at waypoint 0 walking forwards. 0xFFFF (or an
    // index the guide lacks) leaves the walker without a path, its place and direction unchanged.
    void Init(uint16_t index);
    // The path itself (the guide's index of it, 0xFFFF for one it does not hold); a path puts the
    // walker at waypoint 0 walking forwards.
    void Init(Waypoints* path);

    void SetCurrentWaypointIndex(uint16_t index);
    uint8_t GetCurrentWaypointIndex() const { return mucCurrent; }
    uint8_t GetPreviousWaypointIndex() const { return mucPrevious; }
    bool IsForward() const { return mbForward; }
    Waypoints* GetWaypoints() const { return mpWaypoints; }
    uint16_t GetHikingPathIndex() const { return musHikingPathIndex; }
    const KXList<VLpathHistoryEntry>& GetHistory() const { return mlistHistory; }

    // One waypoint on in the walking direction, turning at the ends; with fewer than two
    // waypoints only the previous index changes.
    VLPath& operator++();
    // One waypoint back: the direction reversed, a step, the direction reversed again.
    VLPath& operator--();
    // Turns the walker round where it stands.
    void Reverse() { mbForward = !mbForward; }
    // False when asked for forward while walking backwards, or backward while walking forwards.
    bool HasRightDirection(VLdirectionFlag direction) const;
    // The waypoint ++ leads to; null without a path or without one there.
    VLWaypoint* LookupNextWaypoint() const;

    // Empties the history when the path has waypoints.
    void ResetHistory();
    // Adds an entry for each waypoint already passed (0 to current - 1), facing the next one on
    // the ground, with the summed lengths of the legs before it.
    void InitializeHistoryEntriesOnPath();
    // Records the leader's place (read through its sprite's position); nothing when it has not
    // moved a whole ground unit since the last entry. The distances are shifted back once they
    // pass 1000.
    void AddHistoryEntry(VLElementActor* leader);
    // Places for `count` followers, in pairs 30, 60, 90 ... ground units behind the leader, to
    // its right then its left (the last one on the trail itself), each drawn in towards the trail
    // where the leader's move box grown by 3 could not step out to it; with their facings. The
    // history older than the last follower's entry is dropped, unless the history ran out.
    void ComputePatrolPositions(KXList<VLposition>& positions, KXList<uint16_t>& directions, uint16_t count,
                                VLElementActor* leader);
    // Checks each leg between waypoints on one layer and in one sector for the walker: a leg
    // through a motion line, or one its move box cannot walk, is reported (not fatal) and added
    // to the engine's display of bad paths. True when every leg is fine.
    bool TestIfPathIsFine(VLElementActor* walker);

    // The tag of "VLPath::SerializeStatus"; u8 current, u8 previous, bool forward; the u16 path
    // index (0xFFFF without waypoints); the u16 history count and the entries (f32 x, f32 y,
    // sector pointer, u16 layer, u8 facing, u16 distance). Loading takes the guide's path of the
    // index and refuses, with a report, an index the guide lacks or waypoint indices past the
    // path. A failed transfer is reported; false.
    bool SerializeStatus(KXFile& file);

private:
    uint16_t GetSize() const;

    uint8_t mucCurrent = 0;
    uint8_t mucPrevious = 0;
    bool mbForward = true;
    Waypoints* mpWaypoints = nullptr;
    uint16_t musHikingPathIndex = 0xFFFF;
    KXList<VLpathHistoryEntry> mlistHistory;
};
