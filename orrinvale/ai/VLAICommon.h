// The numbered values and small helpers that several of the brains' sources share.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

namespace vlai {

// The rank of an officer.
constexpr uint16_t kOfficerRank = 1;
// What one coin is worth.
constexpr uint32_t kCoinValue = 10;
// The soldier a civilian runs to is approached this near.
constexpr uint16_t kNearSoldier = 70;
// The suspicion at which the green cone reaches the gradient's last entry.
constexpr uint16_t kFullSuspicion = 1000;

inline KXGeoPoint2D PointOf(const VLposition& position) { return KXGeoPoint2D(position.mfX, position.mfY); }

// The route's waypoint the NPC is at or heads for, or null.
inline VLWaypoint* CurrentWaypoint(const VLPath& path) {
    const VLPath::Waypoints* waypoints = path.GetWaypoints();
    const int32_t index = path.GetCurrentWaypointIndex();
    return waypoints != nullptr && index < waypoints->GetSize() ? (*waypoints)[index] : nullptr;
}

// How many waypoints the route has.
inline int32_t RouteLength(const VLPath& path) {
    const VLPath::Waypoints* waypoints = path.GetWaypoints();
    return waypoints != nullptr ? waypoints->GetSize() : 0;
}

inline bool IsHero(const VLPCInterface* pc) { return pc != nullptr && pc->IsOrrin(); }

}  // namespace vlai
