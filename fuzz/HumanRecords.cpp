// Fuzzes a human's records in a save stream: its skills record (the class tag, then experience
// and level of both skills), then its sword and its bow as their pointer forms (a presence byte,
// then the place of the weapon's record in the design tables, here two of each), and asks what
// was read every question the fight and the archers ask.
#include "fuzz/FuzzInput.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLHumanStatus.h"
#include "orrinvale/humans/VLSword.h"

#include <cstddef>
#include <cstdint>

namespace {

// The design tables the records point into: two swords and two bows with ranges and chances.
VLProfileManager& Tables() {
    static VLProfileManager* tables = [] {
        auto* made = new VLProfileManager();
        for (uint16_t i = 0; i < 2; ++i) {
            auto* sword = new VLHtHWeaponProfile();
            for (uint16_t d = 0; d < 4; ++d) sword->muwRange[d] = static_cast<uint16_t>(10 * (d + 1) * (i + 1));
            for (VLHtHWeaponProfile::Strike& strike : sword->mStrikes) strike.muwCutting = 7;
            made->marrayHtHWeapons.InsertLast(sword);
            auto* bow = new VLBowProfile();
            bow->mShootTypes[0].muwRange = static_cast<uint16_t>(100 * i);
            bow->mShootTypes[1].muwRange = 300;
            bow->mShootTypes[1].muwHitChance[2][5] = 80;
            bow->mbLongShotAllowed = i == 1;
            made->marrayBows.InsertLast(bow);
        }
        return made;
    }();
    return *tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tables();
    VLHumanStatus status;
    VLSword* sword = nullptr;
    VLBow* bow = nullptr;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) {
        if (!status.Serialize(file) || !VLSword::SerializePointer(file, sword)) return;
        VLBow::SerializePointer(file, bow);
    });
    status.AddExperience(VLHumanStatus::Fighting, 250);
    status.ScaleExperience(VLHumanStatus::Shooting, 1.5f);
    if (sword != nullptr) {
        for (uint32_t s = 0; s < 14; ++s) {
            const VLswordStrike strike = VLswordStrike(s);
            sword->GetStrikeCuttingEffect(strike, nullptr);
            sword->GetStrikeDirection(strike);
            sword->GetStrikeMaximalDistance(strike);
            sword->GetStrikeRotationAngle(strike);
        }
        sword->IsDistanceBetween(25.0f, VLWeaponDistance(1), VLWeaponDistance(3));
    }
    if (bow != nullptr) {
        for (uint32_t distance : {0u, 50u, 100u, 101u, 299u, 300u, 301u}) {
            bow->GetHitChance(status.GetLevel(VLHumanStatus::Shooting), distance);
        }
        bow->GetMaxRange();
    }
    delete sword;
    delete bow;
    return 0;
}
