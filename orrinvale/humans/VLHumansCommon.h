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

constexpr float kPi = 3.1415927f;
// The map's tilt: a facing's unit vector has its y multiplied by it (the map's y factor of the 16
// facings); the map's y stretched back to the ground (1 / 0.5735764).
constexpr float kTilt = 0.57357645f;
constexpr float kFacingYFactor = 0.57357645f;
constexpr float kGroundY = 1.7434468f;
// The screen surface.
constexpr uint32_t kScreen = 0;
// Postures: standing, lying alive, carried, helping to climb.
constexpr VLposture kStanding = VLposture(1);
constexpr VLposture kLying = VLposture(3);
constexpr VLposture kCarried = VLposture(7);
constexpr VLposture kHelpingClimb = VLposture(14);
// The hand's height by the posture.
constexpr float kPostureHand = -666.0f;
// Counted as the animation of a human without an order; the running animation.
constexpr VLanimation kNoOrder = VLanimation(283);
constexpr VLanimation kRun = VLanimation(10);
// Actions: the jump, carrying a tall body and a farmer's.
constexpr VLaction kJump = VLaction(22);
constexpr VLaction kTallCarry = VLaction(25);
constexpr VLaction kFarmerCarry = VLaction(26);
// The net's object type.
constexpr VLobjectType kNet = VLobjectType(9);
// Picking up a body: the command and the animation that measures its reach; the carry cursor.
constexpr VLcommand kPickUpBody = VLcommand(101);
constexpr VLanimation kPickUpReach = VLanimation(185);
constexpr uint16_t kCursorCarry = 91;
// A double click's flag.
constexpr uint16_t kDoubleClick = 8;
// The seek command, and its flag that warns its target.
constexpr VLcommand kSeek = VLcommand(21);
constexpr uint32_t kSeekWarning = 0x400;
// The PC messages selecting (22) and unselecting (23) an action.
constexpr VLsubTypePCMessage kSelectAction = VLsubTypePCMessage(22);
constexpr uint32_t kUnselectAction = 23;
// The campaign values: amulets, the band's money, the score; what a purse costs.
constexpr VLCampaignValue kAmulets = VLCampaignValue(0);
constexpr VLCampaignValue kMoney = VLCampaignValue(1);
constexpr VLCampaignValue kScore = VLCampaignValue(2);
constexpr int32_t kPurseCost = 50;
// A rider's death, and the concussion that leaves a human dizzy.
constexpr uint32_t kRiderDeath = 41;
constexpr uint16_t kDizzyConcussion = 40;
// The hard difficulty.
constexpr uint16_t kHard = 2;
// What playing an animation answers: started, finished.
constexpr int32_t kStarted = 1;
constexpr int32_t kFinished = 3;
// What executing an order answers.
constexpr uint32_t kGoesOn = VLElementActor::StatusGoesOn;
constexpr uint32_t kDone = VLElementActor::StatusDone;
constexpr uint32_t kImpossible = VLElementActor::StatusImpossible;

inline VLMessengerInterface* Bus() { return VLMessengerInterface::mpInstance; }
inline bool IsAtCamp() { return VLGameInterface::mpInstance != nullptr && VLGameInterface::mpInstance->IsCamp(); }
inline bool IsPC(const VLElement* element) { return (element->mulCode & 15) == 12; }
inline bool IsCivilian(const VLElement* element) { return (element->mulCode & 31) == 4; }
// The action states of the bow and of the sword fight.
inline bool IsBowState(uint32_t state) { return state >= 4 && state <= 6; }
inline bool IsSwordState(uint32_t state) { return (state >= 7 && state <= 11) || state == 15; }

// A character stands in a building's sector.
inline bool InBuilding(const VLSpriteInterface& sprite) {
    return sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding);
}

inline bool Has(const VLPCInterface* pc, VLaction action) { return pc != nullptr && pc->HasContextualAction(action); }
inline bool CanCarry(const VLPCInterface* pc) { return Has(pc, kTallCarry) || Has(pc, kFarmerCarry); }
inline float Length(const KXGeoVector2D& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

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
