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

// Element codes: a civilian, a playable character (its low four bits); a coin's object type.
constexpr uint32_t kCivilianCode = 4;
constexpr uint32_t kPCCode = 12;
constexpr uint32_t kCoin = 8;
// The ground's inverse squeeze: a map y times this is a ground y.
constexpr float kGroundY = 1.7434468f;
// The start of the search for the cheapest target.
constexpr uint32_t kNoCost = 65432;
// How many times a panicking civilian runs.
constexpr uint8_t kPanicRuns = 8;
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
// The fighting stance and leaving it; the sword strikes an opponent can hurt a soldier with.
constexpr VLcommand kFightingStance = VLcommand(50);
constexpr VLcommand kLeaveStance = VLcommand(51);
constexpr VLcommand kFirstStrike = VLcommand(59);
constexpr VLcommand kLastStrike = VLcommand(67);
// Raising the shield towards a point (field 26).
constexpr VLcommand kRaiseShield = VLcommand(106);
constexpr VLfield kDangerPoint = VLfield(26);
// The generic field that holds the direction of a turn.
constexpr VLfield kDirectionField = VLfield(0);
// Remarks: halt, assault.
constexpr VLremark kHalte = VLremark(4);
constexpr VLremark kAssaut = VLremark(9);
// Emoticons: none, alarmed, searching, fighting.
constexpr VLemoticonType kNoEmoticon = VLemoticonType(0);
constexpr VLemoticonType kAlarmed = VLemoticonType(3);
constexpr VLemoticonType kSearching = VLemoticonType(3);
constexpr VLemoticonType kFightEmoticon = VLemoticonType(3);
// The titbit of the stars over a stunned head.
constexpr VLtitbitKind kStarsTitbit = VLtitbitKind(2);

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
inline bool IsCharacter(const VLElement* element) { return element != nullptr && (element->mulCode & 15) == 12; }
