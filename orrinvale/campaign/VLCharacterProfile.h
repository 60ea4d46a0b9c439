// The design record of one playable character ("characters.csv"): who it is, its skills, its
// weapons, its actions and their first ammunition, its look. Plain data; the profile manager owns
// the records and the rest of the game reads them and never changes them.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/campaign/VLMaterials.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class VLCharacterProfile {
public:
    // Its place in the table minus one (the first record is -1).
    int32_t mlNumber = -1;
    // The first name of its sprite's frames, also its type for the scripts ("OrrinVale" and
    // "OrrinTown" are the hero's forest and town guises); the second name (its resources).
    std::string mstrKey;
    std::string mstrName;
    std::string mstrAlternateSpriteName;
    bool mbHasAlternateSprite = false;
    bool mbVIP = false;
    // The skills' first levels, and the endurance.
    uint16_t muwShootingLevel = 0;
    uint16_t muwFightingLevel = 0;
    uint16_t muwEndurance = 0;
    // Its spoken exclamations (four characters, the first in the lowest byte); 0 none.
    uint32_t mulExclamationId = 0;
    // Place plus one in the hand-to-hand weapon table, and in the bow table (0: no bow).
    uint32_t mulHtHWeaponNumber = 0;
    uint32_t mulBowNumber = 0;
    // The three actions of its portrait, their first ammunition, and four contextual actions.
    VLaction maeActions[3] = {VLaction(0), VLaction(0), VLaction(0)};
    uint16_t mauwAmmunition[3] = {0, 0, 0};
    VLaction maeContextualActions[4] = {VLaction(0), VLaction(0), VLaction(0), VLaction(0)};
    // The index of its sprite's extent in the map view's table.
    uint8_t mucSizeClass = 0;
    KXGeoBoundingBox2D mbox;
    // Copied into its position when it is placed.
    KXGeoPoint2D mPlacementVector;
    // 10 minus the number: the portrait bar shows the higher first.
    uint16_t muwPortraitPriority = 0;
    uint16_t muwConcussionHealingSpeed = 0;
    // How well NPCs see it, in per cent, in towns and in the forest.
    uint16_t muwTownVisibility = 100;
    uint16_t muwForestVisibility = 100;
    VLWeaponMaterial meWeaponMaterial = VLWeaponMaterial(0);
    VLArmorMaterial meArmorMaterial = VLArmorMaterial(0);
};
