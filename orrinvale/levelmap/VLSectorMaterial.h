// A ground material sector, and the ground materials.
#pragma once

#include "orrinvale/levelmap/VLSector.h"

// The ground material of a material sector or of a sight obstacle's top.
using VLmaterial = uint32_t;
inline constexpr VLmaterial VLmaterialGround = 0;
inline constexpr VLmaterial VLmaterialWood = 1;
inline constexpr VLmaterial VLmaterialStone = 2;
inline constexpr VLmaterial VLmaterialGrass = 3;
inline constexpr VLmaterial VLmaterialLeaves = 4;
inline constexpr VLmaterial VLmaterialWater = 5;
inline constexpr VLmaterial VLmaterialBush = 6;
inline constexpr VLmaterial VLmaterialIce = 7;
inline constexpr VLmaterial VLmaterialHole = 8;               // projectiles fall into it
inline constexpr VLmaterial VLmaterialLast = VLmaterialHole;

class VLSectorMaterial : public VLSector {
public:
    // Kind 0x90, material "ground".
    VLSectorMaterial() : VLSector(VLsectorTypeMaterial | VLsectorTypeEdgeLines) {}

    VLmaterial mulMaterial = VLmaterialGround;
};
