// A sword duel set up the way the world starts one: the sword record both fighters carry (ranges
// 15, 25, 40 and 120; nine strikes alternating straight and lateral, 5 to 45 long, tiring by 12),
// and a playable character of fighting ability 70 engaging a human of 55 from the other camp by
// the command that enters the fight, launched through the sequence manager.
#pragma once

#include <cstdint>

#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "tests/support/ElementDoubles.h"

namespace zrtest {

inline void ScriptDuelSword(VLHtHWeaponProfile& sword) {
    sword.muwRange[0] = 15;
    sword.muwRange[1] = 25;
    sword.muwRange[2] = 40;
    sword.muwRange[3] = 120;
    for (uint32_t s = 0; s < VLHtHWeaponProfile::StrikeCount; ++s) {
        VLHtHWeaponProfile::Strike& strike = sword.mStrikes[s];
        strike.mKind = s % 2;
        strike.mDirection = s % 3;
        strike.muwCutting = static_cast<uint16_t>(6 + s);
        strike.muwStunning = static_cast<uint16_t>(10 + 2 * s);
        strike.muwMinDistance = 5;
        strike.muwMaxDistance = 45;
        strike.muwInitialAngle = 60;
        strike.muwFinalAngle = 60;
        strike.muwRotationAngle = 30;
        strike.muwEnergy = 12;
    }
}

// The hero faces east, the other west; both take the first sword record.
inline void StartDuel(VLSequenceManager& manager, TestPC& hero, TestHuman& other) {
    other.mulCamp = 1;
    hero.mpSprite->musDirection = 4;
    other.mpSprite->musDirection = 12;
    hero.muwFightingAbility = 70;
    other.muwFightingAbility = 55;
    hero.muwEndurance = 60;
    other.muwEndurance = 40;
    hero.InitializeWeapons(0, 0xFFFFFFFF);
    other.InitializeWeapons(0, 0xFFFFFFFF);
    auto* entry = new VLSequenceElementGeneric(1, VLcommand(50), &hero);
    entry->SetProperty(VLfield(33), static_cast<VLElement*>(&other));
    entry->SetProperty(VLfield(24), uint32_t{0});
    entry->SetProperty(VLfield(34), false);
    manager.LaunchSequenceElement("", 0, entry);
}

}  // namespace zrtest
