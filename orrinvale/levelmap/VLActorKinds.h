// The kinds of actor that the level map's rights tell apart, by element code.
#pragma once

#include <cstdint>

inline bool VLIsPlayableCharacterCode(uint32_t code) { return (code & 15) == 12; }
inline bool VLIsHumanCode(uint32_t code) { return (code & 7) == 4; }
inline bool VLIsCivilianCode(uint32_t code) { return (code & 31) == 4; }
inline bool VLIsSoldierCode(uint32_t code) { return (code & 31) == 20; }
inline bool VLIsAnimalCode(uint32_t code) { return (code & 7) == 0; }
// The one element that passes doors on the civilians' rights without being one.
inline constexpr uint32_t VLCivilianRightsCode = 0x103;
