// The design record of one hand-held weapon ("Hand To Hand Weapon.csv"): swords, staves, shields.
// A sword (VLSword) is a view on one. Plain data; the profile manager owns the records and the
// rest of the game reads them and never changes them.
#pragma once

#include <cstdint>

class VLHtHWeaponProfile {
public:
    // One of the ten strikes of the weapon.
    struct Strike {
        // 0 head, 1 throat, 2 chest, 3 back, 4 legs.
        uint32_t mTarget = 0;
        // 0 straight, 1 lateral, 2 push aside, 3 true half circle, 4 true circle, 5 false half
        // circle, 6 false circle.
        uint32_t mKind = 0;
        // 0 left, 1 right, 2 none.
        uint32_t mDirection = 2;
        uint16_t muwStunning = 0;
        uint16_t muwCutting = 0;
        uint16_t muwMinDistance = 0;
        uint16_t muwMaxDistance = 0;
        // Degrees.
        uint16_t muwInitialAngle = 0;
        uint16_t muwFinalAngle = 0;
        uint16_t muwRotationAngle = 0;
        uint16_t muwRepulsion = 0;
        uint16_t muwStumbleProbability = 0;
        uint16_t muwEnergy = 0;
    };
    static constexpr uint32_t StrikeCount = 10;

    // The reach of each weapon distance, 0 to 3.
    uint16_t muwRange[4] = {0, 0, 0, 0};
    // The protection of the bearer, in per cent, against an attacker 20 or more units higher,
    // and by the attacker's direction relative to the bearer's facing (sectors 15 to 1 in front,
    // 11 to 14, 6 to 10 behind, 2 to 5).
    uint16_t muwProtectionAbove = 0;
    int16_t mwProtectionFront = 0;
    uint16_t muwProtectionSide11to14 = 0;
    uint16_t muwProtectionBack = 0;
    uint16_t muwProtectionSide2to5 = 0;
    // The chance in per cent that a stunning strike does nothing to the bearer (99 stops every
    // one; at 100 the bearer need not parry them), and that a cut does nothing (at 100 the bearer
    // need not parry cuts; a playable character escapes that share of arrows).
    uint16_t muwStunProtection = 0;
    uint16_t muwCutProtection = 0;
    bool mbChargeWeapon = false;
    // A shield: its bearer covers archers, behind a sight obstacle of that height and width.
    bool mbShieldBearer = false;
    uint16_t muwShieldHeight = 0;
    uint16_t muwShieldWidth = 0;
    Strike mStrikes[StrikeCount];
};
