// A human's sword (or staff, or shield): its four ranges, the protection it gives its bearer by
// the side a blow comes from, and its ten strikes (target, kind, direction, stunning and cutting
// effects, distances, angles, repulsion, stumble probability, energy), all read from its
// hand-to-hand weapon record (VLHtHWeaponProfile). A sword without a record (made empty before it
// is read from a save stream, or saved so) answers as a record of zeros.
#pragma once

#include <cstdint>

#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/humans/VLWeapon.h"

class VLElement;
class VLElementActorHuman;

// The index of one of the sword's four ranges, 0 to 3.
enum VLWeaponDistance : uint32_t {};
// The side a strike comes from: 0 left, 1 right, 2 none (straight on).
enum VLWeaponThrustDirection : uint32_t {};

class VLSword : public VLWeapon {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSword";

    static constexpr VLWeaponThrustDirection ThrustLeft = VLWeaponThrustDirection(0);
    static constexpr VLWeaponThrustDirection ThrustRight = VLWeaponThrustDirection(1);
    static constexpr VLWeaponThrustDirection ThrustNone = VLWeaponThrustDirection(2);

    // Without a record.
    VLSword() = default;
    // On the hand-to-hand weapon record at that place of the profile manager's table (made on
    // first use); a place outside the table is a fatal design-table report.
    explicit VLSword(uint32_t profileId);

    uint16_t GetRange(VLWeaponDistance distance) const;
    bool IsChargeWeapon() const { return Profile().mbChargeWeapon; }
    // The chance in per cent that its bearer dodges a slingshot stone: the record's protection
    // against stunning strikes.
    uint16_t GetStoneDodgePercentage() const { return Profile().muwStunProtection; }
    // range(low) < distance <= range(high).
    bool IsDistanceBetween(float distance, VLWeaponDistance low, VLWeaponDistance high) const;
    // How much this sword protects its bearer, the defender, against a strike of the attacker
    // from that side (the caller lets the strike through when a draw of 1 to 99 exceeds it): the
    // protection from above when the attacker stands 20 or more higher, else the protection of
    // the attacker's direction relative to the defender's facing, turned by the strike's side.
    uint16_t GetProtection(const VLElement* defender, const VLElement* attacker,
                           VLWeaponThrustDirection direction) const;

    // The strikes; each answers its default for a strike above 9.
    uint32_t GetStrikeTarget(VLswordStrike strike) const;                         // 1
    uint32_t GetStrikeKind(VLswordStrike strike) const;                           // 0
    VLWeaponThrustDirection GetStrikeDirection(VLswordStrike strike) const;       // 2, also for kinds 0 and 2
    uint16_t GetStrikeStunningEffect(VLswordStrike strike) const;                 // 0
    uint16_t GetStrikeMinimalDistance(VLswordStrike strike) const;                // range 0
    uint16_t GetStrikeMaximalDistance(VLswordStrike strike) const;                // range 2
    // Radians.
    float GetStrikeInitialAngle(VLswordStrike strike) const;                      // 0
    float GetStrikeFinalAngle(VLswordStrike strike) const;                        // 0
    float GetStrikeRotationAngle(VLswordStrike strike) const;                     // 0
    uint16_t GetStrikeRepulsion(VLswordStrike strike) const;                      // 0
    uint16_t GetStrikeStumbleProbability(VLswordStrike strike) const;             // 0
    uint16_t GetStrikeEnergy(VLswordStrike strike) const;                         // 1
    // The life a strike takes: its cutting effect, raised by 1 % per point of fighting ability
    // when the striker is a plain soldier (rank 0); 1 for the feint blows 12 and 13; 0 otherwise.
    uint16_t GetStrikeCuttingEffect(VLswordStrike strike, VLElementActorHuman* striker) const;
    // The same with the striker's factor already known (GetCuttingFactor), for callers that weigh
    // many strikes of one striker.
    uint16_t GetStrikeCuttingEffect(VLswordStrike strike, float factor) const;
    static float GetCuttingFactor(VLElementActorHuman* striker);

    bool Serialize(KXFile& file) override;
    // One byte, true when the pointer is set, then the sword's own record; reading a true byte
    // makes a new sword (the caller owns it) that reads itself, a false one leaves the pointer as
    // it is. False after a report.
    static bool SerializePointer(KXFile& file, VLSword*& sword);

    // The record; null for a sword without one.
    const VLHtHWeaponProfile* mpProfile = nullptr;

private:
    const VLHtHWeaponProfile& Profile() const;
    // The strike's record, or null for a strike above 9.
    const VLHtHWeaponProfile::Strike* Strike(VLswordStrike strike) const;
    // A field of the strike's record, or the default for a strike above 9.
    template <typename Value>
    Value Field(VLswordStrike strike, Value VLHtHWeaponProfile::Strike::*field, Value fallback) const {
        const VLHtHWeaponProfile::Strike* record = Strike(strike);
        return record != nullptr ? record->*field : fallback;
    }
};
