// The opcodes of a waypoint's command block: what the brains run and the level tools assemble.
// 17 and above end the macro.
#pragma once

#include <cstdint>

namespace VLWaypointOpcodes {

enum Opcode : uint8_t {
    kReverse = 0,
    kSkipWaypoint = 1,
    kJumpToWaypoint = 2,
    kTurn = 3,
    kWait = 4,
    kCheckFor = 5,
    kCheckForSync = 6,
    kHoldPost = 7,
    kTakeRoute = 8,
    kRun = 9,
    kWalk = 10,
    kLookLeft = 11,
    kLookRight = 12,
    kBend = 13,
    kPatrolStop = 14,
    kPatrolDirection = 15,
    kPatrolStart = 16,
    kEndOfMacro = 17,
};

}  // namespace VLWaypointOpcodes
