// The numbered values and small helpers that several of the path finding's sources share.
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXFloatToInt.h"

namespace vlpathfinding {

// The bits of the four places of a node.
constexpr uint8_t kPlaces[] = {1, 2, 4, 8};
// The element code of a rider.
constexpr uint32_t kRiderCode = 0x103;

inline int32_t Truncate(float value) { return KXFloatToInt<int32_t>(value); }

// The slice's layer: its floor's, 0 for the ground.
inline uint16_t LayerOf(const VLShadowPolygon::VLprojectionArea* area) {
    return area->mpObstacle != nullptr ? area->mpObstacle->musLayer : 0;
}

}  // namespace vlpathfinding
