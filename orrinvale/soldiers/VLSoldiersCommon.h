// The numbered values and small helpers that several of the soldiers' brain sources share.
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLSector.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXList.h"

namespace vlsoldier {

// Searches: the radius around a point, the search for a lost enemy.
constexpr uint16_t kSearchRadius = 300;
constexpr uint16_t kLostEnemySearch = 0x102;
// Going near an officer, and how near an officer goes to see a noise (max-norm).
constexpr uint16_t kGoNearOfficer = 40;
constexpr uint16_t kOfficerNear = 100;
// The looking scheme's turn: five sixteenths further.
constexpr uint16_t kLookTurn = 5;
// A chased child: near enough, and its run's flags.
constexpr uint16_t kChildNear = 5;
constexpr uint16_t kChildRun = 0x401;
// An archer covers 30 behind his shield bearer.
constexpr float kBehindBearer = 30.0f;
// A lift's sector kind.
constexpr uint32_t kLiftSector = 0x200;
// The sword fight's tick, and its state of quitting.
constexpr uint32_t kFightTick = 20;
constexpr uint32_t kQuitting = 3;

inline uint16_t Truncated16(float value) { return static_cast<uint16_t>(KXFloatToInt<uint32_t>(value)); }
inline bool InHouse(const VLSector* sector) { return sector != nullptr && sector->IsOfType(VLsectorTypeBuilding); }

inline VLElementActorSoldier* SoldierOf(VLSoldierInterface* soldier) {
    return soldier != nullptr ? dynamic_cast<VLElementActorSoldier*>(soldier->GetElement()) : nullptr;
}

inline VLElementActorSoldier* AsSoldierActor(VLElement* element) {
    return element != nullptr && element->mulCode == VLElementActorSoldier::kCode ? static_cast<VLElementActorSoldier*>(element)
                                                                                  : nullptr;
}

inline void InsertOnce(KXList<VLElementActorHuman*>& list, VLElementActorHuman* human) {
    if (list.Find(human, true) < 0) list.InsertLast(human);
}

inline bool IsMoney(uint32_t substate) { return InRange(substate, 41, 52); }
inline bool IsEither(VLstimulusType type, VLstimulusType a, VLstimulusType b) { return type == a || type == b; }

}  // namespace vlsoldier
