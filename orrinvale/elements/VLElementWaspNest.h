// The wasp nest a character throws: it bounces to rest, bursts into twenty wasps and buzzes while
// any of them lives.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementThrown.h"

class VLElementWaspNest : public VLElementThrown {
public:
    static constexpr uint32_t kWasps = 20;
    static constexpr uint32_t kBuzzing = 507;

    VLElementWaspNest() : VLElementThrown(VLaction(0), nullptr) { mObjectType = kWaspNest; }

    bool Create(bool active) { return CreateFlying(kWaspNest, active); }

    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return false; }
    // The flight; then the buzzing while wasps live.
    bool Hourglass() override;
    // The projectile part, then the living wasps (read from files of version 16 on).
    bool Serialize(KXFile& file) override;
    // The landing, then the twenty wasps released into the engine's world (none without an engine
    // to own them).
    void HitObstacle() override;

    // One wasp less, never below 0.
    void WaspKilled() {
        if (mulWaspsAlive > 0) {
            --mulWaspsAlive;
        }
    }

    uint32_t mulWaspsAlive = 0;
};
