// The apple a character throws: a soldier it touches smells of apples and hears of it; a script
// target that answers apples interacts; it plays its impact animation and vanishes.
#pragma once

#include "orrinvale/elements/VLElementThrown.h"

class VLElementApple : public VLElementThrown {
public:
    explicit VLElementApple(VLElementActorHuman* thrower) : VLElementThrown(VLaction(11), thrower) {
        mObjectType = kApple;
    }

    bool Create(bool active) { return CreateFlying(kApple, active); }

    // An apple never takes the mouse focus.
    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return false; }
    bool Hourglass() override { return TickThenVanish(); }
    int32_t GetImpactFx() const override { return 509; }
    int32_t HitHuman(VLElementActorHuman* human) override;
    int32_t HitTarget(VLElementTarget* target) override;
    void HitObstacle() override;
};
