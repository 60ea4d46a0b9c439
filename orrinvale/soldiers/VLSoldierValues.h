// The values the soldier brain's files share: the ranks of the soldiers' profiles, the direction
// that means none, and the wondering emoticon.
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLNPCInterface.h"

namespace vlsoldier {

constexpr uint16_t kPlain = 0;
constexpr uint16_t kOfficer = 1;
constexpr uint16_t kKnight = 2;
constexpr uint16_t kNoDirection = 666;
constexpr VLemoticonType kWondering = VLemoticonType(2);

}  // namespace vlsoldier
