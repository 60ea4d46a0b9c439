// Fuzzes the waypoint machine of moving scenery (VLElementMobile::ExecuteWayPoint) over arbitrary
// command bytes: the first input byte seeds the branch draws, the rest are the command bytes of
// the first two waypoints of a three-waypoint path. The cart runs them where it stands, then
// travels the path for a while, running them at each arrival. Bytes the machine refuses are
// reported; a fatal report (a command naming a waypoint the path lacks) is caught by the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr int kFrames = 64;

VLWaypoint* MakeWaypoint(int16_t x, int16_t y, const std::vector<uint8_t>& bytes) {
    auto* waypoint = new VLWaypoint();
    waypoint->msX = x;
    waypoint->msY = y;
    waypoint->mpucCommands = bytes;
    waypoint->musDataLength = static_cast<uint16_t>(bytes.size());
    return waypoint;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 0xFFFF) return 0;
    VLElementLinks::mCurrent.mpSpriteFactory = &VLSprite::Make;
    KXRandom::Seed(data[0]);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    VLPath::Waypoints waypoints;
    waypoints.InsertLast(MakeWaypoint(0, 0, bytes));
    waypoints.InsertLast(MakeWaypoint(100, 0, bytes));
    waypoints.InsertLast(MakeWaypoint(100, 60, {}));
    fuzzinput::ReadInput(data, size, [&waypoints](KXFile&) {
        VLElementMobile cart;
        cart.mpPath = new VLPath();
        cart.mpPath->Init(&waypoints);
        cart.mpReachedWaypoint = waypoints[0];
        cart.ExecuteWayPoint();
        for (int frame = 0; frame < kFrames; ++frame) cart.Hourglass();
    });
    return 0;
}
