// The design record of one kind of soldier ("soldiers.csv"). Plain data; the profile manager
// owns the records and the rest of the game reads them and never changes them.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/campaign/VLMaterials.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

// 0 soldier, 1 officer, 2 knight.
enum VLProfileRank : uint32_t {};

class VLSoldierProfile {
public:
    // The bits of mulFlags, the first flag in the most significant bit.
    static constexpr uint32_t FlagCamp = 0x80000000;  // set: camp 1
    static constexpr uint32_t FlagRider = 0x40000000;
    static constexpr uint32_t FlagHeavy = 0x20000000;
    static constexpr uint32_t FlagVIP = 0x10000000;
    static constexpr uint32_t FlagFifth = 0x08000000;
    static constexpr uint32_t FlagSixth = 0x04000000;

    // The first and second names of its sprite's frames, and a third name only carried.
    std::string mstrKey;
    std::string mstrName;
    std::string mstrThirdName;
    // Before the difficulty's scaling.
    uint16_t muwLifePoints = 0;
    uint16_t muwIQ = 0;
    uint16_t muwBattleValue = 0;
    uint16_t muwAnswerValue = 0;
    uint16_t muwPride = 0;
    bool mbLineFighting = false;
    uint16_t muwShootingLevel = 0;
    uint16_t muwFightingLevel = 0;
    uint16_t muwEndurance = 0;
    uint16_t muwOrderValue = 0;
    uint32_t mulExclamationId = 0;
    // Place plus one in the hand-to-hand weapon table, and in the bow table (0: no bow).
    uint32_t mulHtHWeaponNumber = 0;
    uint32_t mulBowNumber = 0;
    uint16_t mauwQuestionValues[4] = {0, 0, 0, 0};
    VLProfileRank meRank = VLProfileRank(0);
    uint32_t mulFlags = 0;
    uint8_t mucSizeClass = 0;
    KXGeoBoundingBox2D mbox;
    KXGeoPoint2D mVector;
    uint16_t muwConcussionHealingSpeed = 0;
    VLWeaponMaterial meWeaponMaterial = VLWeaponMaterial(0);
    VLArmorMaterial meArmorMaterial = VLArmorMaterial(0);
};
