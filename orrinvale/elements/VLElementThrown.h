// What the simple thrown items share: the impact animation, the "EVENT-APPLE" that an apple or a
// stone gives a non-player human, and the interaction they launch on a script target.
#pragma once

#include "orrinvale/elements/VLElementProjectile.h"

class VLElementThrown : public VLElementProjectile {
public:
    static constexpr VLanimation kFlying = VLanimation(196);
    static constexpr VLanimation kImpact = VLanimation(197);

    using VLElementProjectile::VLElementProjectile;

protected:
    // The object of the type's master, playing the flight animation; false without a master.
    bool CreateFlying(VLobjectType type, bool active) { return CreatePlaying(type, active, kFlying); }
    // The sprite plays the impact animation.
    void PlayImpact();
    // The human's brain hears of the throw (stimulus 28 "EVENT-APPLE" about the throw position).
    void TellApple(VLElementActorHuman* human) const;
    // With the target's filter bit: the target's interaction of the command with the thrower,
    // launched; 1. Else 0.
    int32_t Interact(VLElementTarget* target, uint32_t filterBit, uint32_t command);
    // The tick of apples and stones: the flight, then the impact animation; once it has played
    // the item is made inactive.
    bool TickThenVanish();
    // The tick of purses and coins: while flying the flight, the sprite advanced (progression 3),
    // the flight's answer; then lying (the impact animation, progression 8), true.
    bool TickThenLie();
};
