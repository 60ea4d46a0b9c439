// A coin: thrown to a beggar or spilled by a bursting purse. It lands on the place its thrower
// chose, lies there as an object that the non-player characters see, and stays until it or its
// purse is taken. Clicking a coin whose purse still lies on the map acts on the purse.
#pragma once

#include "orrinvale/elements/VLElementThrown.h"

class VLElementPurse;

class VLElementCoin : public VLElementThrown {
public:
    explicit VLElementCoin(VLElementActorHuman* thrower) : VLElementThrown(VLaction(4), thrower) {
        mObjectType = kCoin;
    }

    bool Create(bool active) { return CreateFlying(kCoin, active); }

    // The click goes to the source purse while it has not been picked up.
    bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* pc) override;
    // Flying: the flight, the sprite advanced (progression 3); then lying. Never removes itself.
    bool Hourglass() override {
        TickThenLie();
        return true;
    }
    // No tag of its own: the source purse (added back to it on reading), then the projectile
    // part.
    bool Serialize(KXFile& file) override;
    // Walkers do not steer around coins.
    void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>&, KXArray<VLRepulsiveLine*>&, VLElementActor*) override {}
    float GetRadius() const override { return 3.0f; }
    // Takes the landing sector and layer its thrower chose, and becomes visible to the NPCs.
    void HitObstacle() override;

    VLElementPurse* GetSourcePurse() const { return mpSourcePurse; }
    void SetSourcePurse(VLElementPurse* purse) { mpSourcePurse = purse; }

    VLElementPurse* mpSourcePurse = nullptr;
};
