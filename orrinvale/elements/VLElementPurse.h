// The money purse a character throws: on landing it bursts into five coins around the spot (it
// leaves the world; the coins keep pointing at it), and taking the purse takes the coins still
// lying there, 10 each.
#pragma once

#include "orrinvale/elements/VLElementThrown.h"
#include "zozorev/core/KXList.h"

class VLElementCoin;

class VLElementPurse : public VLElementThrown {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementPurse";
    // The coins a thrown purse holds and spills where it lands.
    static constexpr uint16_t kCoins = 5;

    explicit VLElementPurse(VLElementActorHuman* thrower) : VLElementThrown(VLaction(4), thrower) {
        mObjectType = kPurse;
    }

    bool Create(bool active) { return CreateFlying(kPurse, active); }

    // Flying: the flight and the sprite advanced (progression 3), its result; then lying.
    bool Hourglass() override { return TickThenLie(); }
    // Tag "VLElementPurse", the coins it holds, the projectile part (the coins add themselves).
    bool Serialize(KXFile& file) override;
    float GetRadius() const override { return 7.0f; }
    int32_t GetImpactFx() const override { return 506; }
    // The burst: five coins thrown around the spot, the purse inactive.
    void HitObstacle() override;

    // Adds the coin unless listed.
    void AddChild(VLElementCoin* coin);
    // 10 for each coin still active, which leaves the world; the list is emptied.
    uint16_t HasBeenTaken();
    // The coins' sound by the ground under the purse.
    void PlayCoinFx() const;

    // The coins it spilled, the last first; not owned.
    KXList<VLElementCoin*> mlistCoins;
    // The coins it holds: none when made, kCoins once thrown, none again once spilled.
    uint16_t muwCoins = 0;
};
