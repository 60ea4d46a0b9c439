/*
 * Answers questions about a hand-to-hand weapon from a design-table record that the sword points
 * at but does not own. Range and protection queries read the record through Profile(), and strike
 * queries go through Strike(), mostly by way of Field(), so a sword without a record or a strike
 * index beyond the table still gets an answer. The life a blow takes is the strike's cutting
 * effect times a factor drawn from the striker.
 */
#include "orrinvale/humans/VLSword.h"

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace {

float Radians(uint16_t degrees) { return static_cast<float>(degrees) * vlhumans::kPi / 180.0f; }

}  // namespace

VLSword::VLSword(uint32_t profileId) {
    const VLProfileManager& profiles = *VLProfileManager::GetInstance();
    if (profileId >= static_cast<uint32_t>(profiles.marrayHtHWeapons.GetSize())) {
        KXError(true, VLSword::kSource, __LINE__, "Hand-to-hand weapon profile %u is not in the design table (%d records)",
                profileId, profiles.marrayHtHWeapons.GetSize());
    }
    // The pointer is borrowed from the manager's table, so the record has to outlive every sword
    // made on it.
    mpProfile = profiles.marrayHtHWeapons[static_cast<int32_t>(profileId)];
}

const VLHtHWeaponProfile& VLSword::Profile() const {
    // One blank record shared by all swords stands in for a null mpProfile, so callers can use the
    // reference without a check.
    static const VLHtHWeaponProfile none;
    return mpProfile != nullptr ? *mpProfile : none;
}

const VLHtHWeaponProfile::Strike* VLSword::Strike(VLswordStrike strike) const {
    return strike < VLHtHWeaponProfile::StrikeCount ? &Profile().mStrikes[strike] : nullptr;
}

// The mask keeps the index within the four ranges: a distance of 5 reads range 1 instead of
// running past the array.
uint16_t VLSword::GetRange(VLWeaponDistance distance) const { return Profile().muwRange[distance & 3]; }

bool VLSword::IsDistanceBetween(float distance, VLWeaponDistance low, VLWeaponDistance high) const {
    // Open below and closed above, so neighbouring bands never overlap: with ranges 40 and 80, a
    // distance of 40 falls outside this band and 80 inside it.
    return static_cast<float>(GetRange(low)) < distance && distance <= static_cast<float>(GetRange(high));
}

uint16_t VLSword::GetProtection(const VLElement* defender, const VLElement* attacker,
                                VLWeaponThrustDirection direction) const {
    const VLHtHWeaponProfile& profile = Profile();
    const KXGeoVector3D& own = defender->mpSprite->mvPosition3D;
    const KXGeoVector3D& other = attacker->mpSprite->mvPosition3D;
    // Height is tested first, so a blow from well above ignores both the defender's facing and the
    // side of the thrust.
    if (other.z - own.z >= 20.0f) return profile.muwProtectionAbove;
    int32_t sector = KXGeoVector2D(other.x - own.x, other.y - own.y).GetSector0to15(MapYScale);
    // The side of the thrust shifts the attacker's sector by 4 of 16, a quarter turn, so a side
    // blow is judged as if it came from there.
    if (direction == ThrustLeft) {
        sector += 4;
    } else if (direction == ThrustRight) {
        sector -= 4;
    }
    // The mask wraps negative differences back into 0 to 15. With the attacker in sector 2 and the
    // defender facing 14, a straight thrust gives -12, which becomes 4, a side; a left thrust
    // gives 8, the back; a right thrust gives 0, the front.
    const int32_t relative = (sector - static_cast<int32_t>(defender->mpSprite->musDirection)) & 15;
    if (relative <= 1 || relative == 15) return static_cast<uint16_t>(profile.mwProtectionFront);
    if (relative <= 5) return profile.muwProtectionSide2to5;
    if (relative <= 10) return profile.muwProtectionBack;
    return profile.muwProtectionSide11to14;
}

uint32_t VLSword::GetStrikeTarget(VLswordStrike strike) const {
    return Field(strike, &VLHtHWeaponProfile::Strike::mTarget, uint32_t{1});
}

uint32_t VLSword::GetStrikeKind(VLswordStrike strike) const {
    return Field(strike, &VLHtHWeaponProfile::Strike::mKind, uint32_t{0});
}

VLWeaponThrustDirection VLSword::GetStrikeDirection(VLswordStrike strike) const {
    const auto* record = Strike(strike);
    // The null test has to come before the kind is read; for kinds 0 and 2 the direction stored in
    // the record is ignored.
    if (record == nullptr || record->mKind == 0 || record->mKind == 2) return ThrustNone;
    return VLWeaponThrustDirection(record->mDirection);
}

uint16_t VLSword::GetStrikeStunningEffect(VLswordStrike strike) const {
    return Field(strike, &VLHtHWeaponProfile::Strike::muwStunning, uint16_t{0});
}

uint16_t VLSword::GetStrikeMinimalDistance(VLswordStrike strike) const {
    // The fallback is this weapon's own range 0, not a constant, so it differs from sword to
    // sword.
    return Field(strike, &VLHtHWeaponProfile::Strike::muwMinDistance, GetRange(VLWeaponDistance(0)));
}

uint16_t VLSword::GetStrikeMaximalDistance(VLswordStrike strike) const {
    return Field(strike, &VLHtHWeaponProfile::Strike::muwMaxDistance, GetRange(VLWeaponDistance(2)));
}

float VLSword::GetStrikeInitialAngle(VLswordStrike strike) const {
    // The record holds whole degrees, converted on each call: 90 comes out as about 1.571.
    return Radians(Field(strike, &VLHtHWeaponProfile::Strike::muwInitialAngle, uint16_t{0}));
}

float VLSword::GetStrikeFinalAngle(VLswordStrike strike) const {
    return Radians(Field(strike, &VLHtHWeaponProfile::Strike::muwFinalAngle, uint16_t{0}));
}

float VLSword::GetStrikeRotationAngle(VLswordStrike strike) const {
    return Radians(Field(strike, &VLHtHWeaponProfile::Strike::muwRotationAngle, uint16_t{0}));
}

uint16_t VLSword::GetStrikeRepulsion(VLswordStrike strike) const {
    return Field(strike, &VLHtHWeaponProfile::Strike::muwRepulsion, uint16_t{0});
}

uint16_t VLSword::GetStrikeStumbleProbability(VLswordStrike strike) const {
    return Field(strike, &VLHtHWeaponProfile::Strike::muwStumbleProbability, uint16_t{0});
}

uint16_t VLSword::GetStrikeEnergy(VLswordStrike strike) const {
    return Field(strike, &VLHtHWeaponProfile::Strike::muwEnergy, uint16_t{1});
}

uint16_t VLSword::GetStrikeCuttingEffect(VLswordStrike strike, VLElementActorHuman* striker) const {
    return GetStrikeCuttingEffect(strike, GetCuttingFactor(striker));
}

uint16_t VLSword::GetStrikeCuttingEffect(VLswordStrike strike, float factor) const {
    // These two indices lie beyond the strike table, so they must be caught before the lookup,
    // which would answer 0. The striker's factor does not touch them.
    if (strike == 12 || strike == 13) return 1;
    const auto* record = Strike(strike);
    if (record == nullptr) return 0;
    // A cutting effect of 30 with a factor of 1.5 gives 45.
    return static_cast<uint16_t>(KXFloatToInt<int32_t>(static_cast<float>(record->muwCutting) * factor));
}

float VLSword::GetCuttingFactor(VLElementActorHuman* striker) {
    const VLSoldierInterface* soldier = striker != nullptr ? AsSoldier(striker) : nullptr;
    // A null striker, a human who is no soldier and a soldier of another rank all keep the plain
    // cutting effect. For rank 0, an ability of 50 gives 1.5.
    if (soldier == nullptr || soldier->GetRank() != 0) return 1.0f;
    return 1.0f + 0.01f * static_cast<float>(striker->GetFightingAbility());
}

bool VLSword::Serialize(KXFile& file) {
    // The manager translates between the pointer and the record's place in the table, so no field
    // of the record itself enters the stream.
    return VLProfileManager::GetInstance()->SerializeProfilePointer(file, mpProfile);
}

bool VLSword::SerializePointer(KXFile& file, VLSword*& sword) { return SerializeWeaponPointer(file, sword); }
