/*
 * Answers range, damage and hit-chance questions from a shared profile record that the bow points
 * to but does not own. The getters go through Record, so they need no null test, and GetHitChance
 * builds on GetShootType, GetRange and Interpolat.
 */
#include "orrinvale/humans/VLBow.h"

#include <algorithm>
#include <cmath>

#include "orrinvale/campaign/VLProfileManager.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFloatToInt.h"

VLBow::VLBow(uint32_t profileId) {
    const VLProfileManager& profiles = *VLProfileManager::GetInstance();
    if (profileId >= static_cast<uint32_t>(profiles.marrayBows.GetSize())) {
        KXError(true, VLBow::kSource, __LINE__, "Shoot weapon profile %u is not in the design table (%d records)", profileId,
                profiles.marrayBows.GetSize());
    }
    mpProfile = profiles.marrayBows[static_cast<int32_t>(profileId)];
}

const VLBow::Profile& VLBow::Record() const {
    static const Profile none;
    return mpProfile != nullptr ? *mpProfile : none;
}

// The mask folds ShootPosture (2) onto the normal type, keeping the index within the two entries.
uint16_t VLBow::GetRange(ShootType type) const { return Record().mShootTypes[type & 1].muwRange; }

uint16_t VLBow::GetDamage(ShootType type) const { return Record().mShootTypes[type & 1].muwDamage; }

uint16_t VLBow::GetMaxRange() const { return GetRange(Record().mbLongShotAllowed ? ShootLong : ShootNormal); }

// A distance equal to the normal range is still a normal shot. mbLongShotAllowed is not consulted
// here.
VLBow::ShootType VLBow::GetShootType(float distance) const {
    return distance <= static_cast<float>(GetRange(ShootNormal)) ? ShootNormal : ShootLong;
}

// x1 and x2 must differ, as their distance is the divisor.
float VLBow::Interpolat(float x1, float x2, float y1, float y2, float x) {
    return y1 + std::fabs(x - x1) * (y2 - y1) / std::fabs(x2 - x1);
}

// Distance 150 of range 300 is a share of 50, halfway between columns 2 and 3. If the two rows
// then give 40 and 80, skill 30 yields 40 + 30 * 40 / 100 = 52.
uint32_t VLBow::GetHitChance(uint32_t skill, uint32_t distance) const {
    const ShootType type = GetShootType(static_cast<float>(distance));
    const uint32_t range = GetRange(type);
    if (distance > range) return 0;
    // A range of 0 leaves only the distance 0: the first column.
    const uint32_t share = range != 0 ? distance * 100 / range : 0;
    // At full range the share of 100 would give column 5 and a read past it; the cap uses columns
    // 4 and 5 instead.
    const uint32_t column = std::min<uint32_t>(share / 20, 4);
    const auto low = static_cast<float>(column * 20);
    const float high = low + 20.0f;
    const uint32_t row = skill < 50 ? 0 : 1;
    const auto& chances = Record().mShootTypes[type].muwHitChance;
    const float p = static_cast<float>(share);
    const float lower = Interpolat(low, high, chances[row][column], chances[row][column + 1], p);
    const float upper = Interpolat(low, high, chances[row + 1][column], chances[row + 1][column + 1], p);
    return KXFloatToInt<uint32_t>(Interpolat(0.0f, 100.0f, lower, upper, static_cast<float>(skill)));
}

bool VLBow::Serialize(KXFile& file) {
    return VLProfileManager::GetInstance()->SerializeProfilePointer(file, mpProfile);
}

bool VLBow::SerializePointer(KXFile& file, VLBow*& bow) { return SerializeWeaponPointer(file, bow); }
