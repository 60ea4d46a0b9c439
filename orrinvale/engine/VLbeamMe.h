// A beam-me slot of the mission file ("SCOT"): a place where the campaign puts a character of the
// mission team when the mission starts, with the character's facing, first animation, ground
// material and script. The slots live only while the mission loads.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

struct VLbeamMe {
    KXGeoPoint2D mPosition;
    uint16_t muwLayer = 0;
    // 0xFFFF: the grid's default sector.
    uint16_t muwSectorId = 0xFFFF;
    // The sight obstacle the character stands in; 0xFFFF none.
    uint16_t muwProjectionArea = 0xFFFF;
    uint8_t mMaterial = 0;
    // The character takes the low four bits as one of the 16 directions.
    uint16_t muwFacing = 0;
    // The record's index in the chunk, from 0; the placed character keeps it.
    uint16_t muwSlot = 0;
    // The ten flags of the record, the first in bit 31 down to bit 22.
    uint32_t mulFlags = 0;
    // 1 to 6 name particular characters.
    uint32_t mulRequiredCharacter = 0;
    VLanimation mulInitialAnimation = VLanimation(0);
    // The script class of the placed character; empty for none.
    std::string mstrScript;
};
