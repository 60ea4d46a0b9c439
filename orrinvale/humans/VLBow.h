// A human's bow: the range and damage of its two shoot types, which type a distance asks for, and
// the chance to hit by the shooter's skill and the distance, all read from its shoot weapon record
// (VLBow::Profile). A bow without a record (made empty before it is read from a save stream)
// answers as a record of zeros.
#pragma once

#include <cstdint>

#include "orrinvale/campaign/VLBowProfile.h"
#include "orrinvale/humans/VLWeapon.h"

class VLBow : public VLWeapon {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLBow";

    using Profile = VLBowProfile;
    // 0 a normal (straight) shot, 1 a long shot (a lob), 2 the shot of the shooting posture (19).
    enum ShootType : uint32_t { ShootNormal = 0, ShootLong = 1, ShootPosture = 2 };

    // Without a record.
    VLBow() = default;
    // On the shoot weapon record at that place of the profile manager's table (made on first
    // use); a place outside the table is a fatal design-table report.
    explicit VLBow(uint32_t profileId);

    // Of the types 0 and 1.
    uint16_t GetRange(ShootType type) const;
    uint16_t GetDamage(ShootType type) const;
    // The long range when long shots are allowed, else the normal one.
    uint16_t GetMaxRange() const;
    // 0 up to the normal range, 1 beyond.
    ShootType GetShootType(float distance) const;
    // The hit chance in per cent: 0 beyond the type's range; else interpolated in the type's
    // table between the columns around the share of the range and between the rows of the skill
    // (rows 0 and 1 below skill 50, rows 1 and 2 from 50 on), over the whole skill scale.
    uint32_t GetHitChance(uint32_t skill, uint32_t distance) const;
    // y1 + |x - x1| (y2 - y1) / |x2 - x1|.
    static float Interpolat(float x1, float x2, float y1, float y2, float x);

    bool Serialize(KXFile& file) override;
    // As the sword's pointer form (VLSword::SerializePointer).
    static bool SerializePointer(KXFile& file, VLBow*& bow);

    // The record; null for a bow without one.
    const Profile* mpProfile = nullptr;

private:
    const Profile& Record() const;
};
