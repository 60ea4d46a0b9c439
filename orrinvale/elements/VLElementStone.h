// The slingshot stone: it stuns and wounds the human it touches unless he is a VIP or a soldier
// who dodges it (whose brain then hears of it), makes a script target that answers stones
// interact, plays its impact animation and vanishes.
#pragma once

#include "orrinvale/elements/VLElementThrown.h"

class VLElementStone : public VLElementThrown {
public:
    explicit VLElementStone(VLElementActorHuman* thrower) : VLElementThrown(VLaction(5), thrower) {
        mObjectType = kStone;
    }

    // The flying object, its sprite restarted at the first frame.
    bool Create(bool active);

    bool Hourglass() override { return TickThenVanish(); }
    int32_t GetImpactFx() const override { return 508; }
    int32_t HitHuman(VLElementActorHuman* human) override;
    int32_t HitTarget(VLElementTarget* target) override;
    void HitObstacle() override;
};
