// The materials of a character's weapon and armour, from the design tables: the sound engine
// picks the sound of a blow or an impact by them.
#pragma once

#include <cstdint>

enum VLWeaponMaterial : uint32_t {};
enum VLArmorMaterial : uint32_t {};
