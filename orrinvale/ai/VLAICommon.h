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

// Element codes (the low five bits; the low four tell a playable character, 12, from an NPC, 4):
// a civilian, a soldier, a playable character, any NPC.
constexpr uint32_t kCivilianCode = 4;
constexpr uint32_t kSoldierCode = 20;
constexpr uint32_t kPCCode = 12;
constexpr uint32_t kNPCCode = 4;
// The rank of an officer.
constexpr uint16_t kOfficerRank = 1;
// The object type of a coin, and what one is worth.
constexpr uint32_t kCoin = 8;
constexpr uint32_t kCoinValue = 10;
// The posture of a body knocked flat.
constexpr uint32_t kPostureFlat = 18;
// No animation: an order during which the NPC stands where it is.
constexpr uint32_t kNoAnimation = 283;
// Distances between elements take the y difference on the ground (map y times this); the map's
// squeeze of ground y.
constexpr float kGroundY = 1.7434468f;
constexpr float kMapYScale = 0.57357645f;
// How many times a panicking civilian runs.
constexpr uint8_t kPanicRuns = 8;
// The soldier a civilian runs to is approached this near.
constexpr uint16_t kNearSoldier = 70;
// Minimum searches over 16-bit costs start here.
constexpr uint32_t kNoCost = 65432;
// The suspicion at which the green cone reaches the gradient's last entry.
constexpr uint16_t kFullSuspicion = 1000;
// The generic field that holds the direction of a turn or a gesture.
constexpr VLfield kDirectionField = VLfield(0);

// The commands the brains launch and take: walk, idle, a beggar's gesture, the brain's lock and
// unlock, pointing, the post stances.
constexpr VLcommand kWalk = VLcommand(20);
constexpr VLcommand kIdle = VLcommand(161);
constexpr uint32_t kGesture = 143;
constexpr VLcommand kLockBrain = VLcommand(127);
constexpr VLcommand kUnlockBrain = VLcommand(128);
constexpr VLcommand kPoint = VLcommand(119);
constexpr VLcommand kPostStance = VLcommand(122);
constexpr VLcommand kPostStance24 = VLcommand(144);
// The walks' animations: walking, running.
constexpr VLanimation kWalking = VLanimation(6);
constexpr VLanimation kRunning = VLanimation(10);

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
inline bool IsCivilian(const VLElement& element) { return (element.mulCode & 31) == kCivilianCode; }
inline bool IsCivilian(const VLElement* element) { return (element->mulCode & 31) == kCivilianCode; }
