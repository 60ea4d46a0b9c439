/*
 * Writes a mission's moving sceneries as one "TING" chunk: a count, then one record per cart. A
 * record starts with nested chunks for the animated parts and the sight obstacles, and its
 * remaining fields follow directly in "TING".
 */
#include "tools/levelmap/MovingSceneryWriter.h"

#include "tools/chunk/ChunkWriter.h"

namespace levelrecords {

namespace {

// An absent anchor is a single 0 byte; a present one is 1 followed by x and y.
bool PutAnchor(ChunkWriter& out, bool present, const Vertex& anchor) {
    return out.Put(static_cast<uint8_t>(present)) && (!present || (out.Put(anchor.x) && out.Put(anchor.y)));
}

}  // namespace

bool PutMovingScenery(ChunkWriter& out, const MovingScenery& cart) {
    if (cart.obstacles.size() > 0xFFFF) return out.Fail("a moving scenery of more than 65535 sight obstacles");
    if (!PutSceneryAnimationChunk(out, cart.parts) || !out.Begin("WOAW", 3) ||
        !out.Put(static_cast<uint16_t>(cart.obstacles.size())))
        return false;
    for (const SightObstacle& obstacle : cart.obstacles) {
        if (!PutSightObstacle(out, obstacle)) return false;
    }
    // End closes "WOAW" only. The typed zeros set the width of their fields: 2 bytes each here, 4
    // bytes after the start waypoint.
    return out.End() && PutSector(out, cart.footprint) && out.Put(int16_t{0}) && out.Put(int16_t{0}) &&
           PutAnchor(out, cart.clickable, cart.clickAnchor) && PutAnchor(out, cart.oriented, cart.orientedAnchor) &&
           out.Put(cart.path) && out.Put(cart.startWaypoint) && out.Put(int32_t{0}) && out.Put(cart.obstacle);
}

bool PutMovingSceneryChunk(ChunkWriter& out, const std::vector<MovingScenery>& carts) {
    if (carts.size() > 0xFFFF) return out.Fail("more than 65535 moving sceneries");
    if (!out.Begin("TING", 3) || !out.Put(static_cast<uint16_t>(carts.size()))) return false;
    for (const MovingScenery& cart : carts) {
        if (!PutMovingScenery(out, cart)) return false;
    }
    return out.End();
}

}  // namespace levelrecords
