// The design record of one bow ("Shoot Weapon.csv"), the bow's profile (VLBow::Profile): for
// its two shoot types, normal (0) and long (1), the range, the damage and the hit chances; and
// whether long shots are allowed. Plain data; the profile manager owns the records and the rest
// of the game reads them and never changes them.
#pragma once

#include <cstdint>

class VLBowProfile {
public:
    struct ShootType {
        // The largest distance of the type.
        uint16_t muwRange = 0;
        uint16_t muwDamage = 0;
        // Per cent, by the shooter's skill (rows: low, middle, high) and the share of the range
        // (columns: 0, 20, 40, 60, 80 and 100 per cent).
        uint16_t muwHitChance[3][6] = {};
    };

    ShootType mShootTypes[2];
    bool mbLongShotAllowed = false;
};
