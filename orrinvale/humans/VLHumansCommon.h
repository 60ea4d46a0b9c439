// The numbered values and small helpers that several of the humans' sources share.
#pragma once

#include <cmath>
#include <cstdint>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace vlhumans {

constexpr float kPi = 3.1415927f;
// The screen surface.
constexpr uint32_t kScreen = 0;
// The hand's height by the posture.
constexpr float kPostureHand = -666.0f;
// The carry cursor.
constexpr uint16_t kCursorCarry = 91;
// A double click's flag.
constexpr uint16_t kDoubleClick = 8;
// The flag of a seek that warns its target.
constexpr uint32_t kSeekWarning = 0x400;
// A rider's death, and the concussion that leaves a human dizzy.
constexpr uint32_t kRiderDeath = 41;
constexpr uint16_t kDizzyConcussion = 40;
// The hard difficulty.
constexpr uint16_t kHard = 2;
// What playing an animation answers: started, finished.
constexpr int32_t kStarted = 1;
constexpr int32_t kFinished = 3;

inline bool IsAtCamp() { return VLGameInterface::mpInstance != nullptr && VLGameInterface::mpInstance->IsCamp(); }
// The action states of the bow and of the sword fight.
inline bool IsBowState(uint32_t state) { return state >= 4 && state <= 6; }
inline bool IsSwordState(uint32_t state) { return (state >= 7 && state <= 11) || state == 15; }

// A character stands in a building's sector.
inline bool InBuilding(const VLSpriteInterface& sprite) {
    return sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding);
}

inline bool Has(const VLPCInterface* pc, VLaction action) { return pc != nullptr && pc->HasContextualAction(action); }
inline bool CanCarry(const VLPCInterface* pc) { return Has(pc, VLactions::kTallCarry) || Has(pc, VLactions::kFarmerCarry); }

// The element an order "with target" aims at: an interaction's target, a damage's origin.
inline VLElement* TargetOrOrigin(const VLSequenceElement* element) {
    if (element == nullptr) return nullptr;
    if (element->mucKind == VLSequenceElement::KindInteraction) {
        return static_cast<const VLSequenceElementInteraction*>(element)->mpTarget;
    }
    if (element->mucKind == VLSequenceElement::KindDamage) {
        return static_cast<const VLSequenceElementDamage*>(element)->mpOrigin;
    }
    return nullptr;
}

}  // namespace vlhumans
