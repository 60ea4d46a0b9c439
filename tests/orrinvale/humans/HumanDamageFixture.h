// The frame of the damage, fall and roll tests: the human tests' world, damage elements handed
// to a victim's translations by hand, and ground obstacles of a chosen slope.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "zozorev/core/KXFile.h"

namespace humantest {

class HumanDamageTest : public HumanTest {
protected:
    // A damage element of the command for the victim, owned by the test.
    VLSequenceElementDamage* Damage(VLElement* victim, uint32_t command = 39, VLElement* origin = nullptr) {
        mvecDamages.push_back(std::make_unique<VLSequenceElementDamage>(1, VLcommand(command), victim, origin));
        return mvecDamages.back().get();
    }

    // A ground obstacle whose top plane's normal is (0, -sqrt(1 - z^2), z), stored as read from a
    // save (the normal exactly as given).
    VLSightObstacle* Slope(float z) {
        auto& obstacle = mvecObstacles.emplace_back(std::make_unique<VLSightObstacle>(VLsightObstacleTypeFloor));
        const float y = -std::sqrt(1.0f - z * z);
        // p1, p2, n, p0, u, v, then a, b, c, d.
        const float record[22] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, y, z,    0.0f, 0.0f,
                                  0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        std::vector<uint8_t> bytes(sizeof(record));
        std::memcpy(bytes.data(), record, sizeof(record));
        EXPECT_TRUE(Read(bytes, [&](KXFile& file) { return obstacle->mplaneTop.Serialize(file); }));
        return obstacle.get();
    }

    // The victim stands on the slope; the level lets a body go anywhere.
    static void StandOn(VLElementActorHuman& human, VLSightObstacle* ground) { human.mpSprite->mpObstacle = ground; }

    std::vector<std::unique_ptr<VLSequenceElementDamage>> mvecDamages;
    std::vector<std::unique_ptr<VLSightObstacle>> mvecObstacles;
};

}  // namespace humantest
