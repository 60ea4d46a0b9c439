// The soldier actor: construction, the mission record, the profile's queries, the world's
// questions.
#include "orrinvale/ai/VLElementActorSoldier.h"

#include <string>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/elements/VLElementPlacement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLHumanStatus.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPixelFormat.h"

namespace {

// The most blood alcohol there is.
constexpr uint8_t kMostAlcohol = 100;

// Stands in when a soldier has no profile, so the getters below return a default profile's values.
// It is built on first use.
const VLSoldierProfile& NoProfile() {
    static const VLSoldierProfile none;
    return none;
}

}  // namespace

VLElementActorSoldier::VLElementActorSoldier() : VLElementActorNPC(kCode, nullptr) {
    SetBrainOwner(this);
    muwMasterCode = kMasterCode;
    mbActive = true;
    mulAppleSmell = 0;
    // Gives the outline a first set of colours. InitializeFromMissionStream calls this again once
    // the profile is known, since the choice depends on it.
    SetOutlineColors();
}

// mpStatus only borrows the object that mpOwnStatus owns. It is cleared first so that nothing
// later in the destruction can reach a freed status through it.
VLElementActorSoldier::~VLElementActorSoldier() { mpStatus = nullptr; }

// The caller receives a new object and has to delete it.
VLElement* VLElementActorSoldier::Make() { return new VLElementActorSoldier(); }

// The mission record -------------------------------------------------------------------------------------

void VLElementActorSoldier::InitializeFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "soldier");
    uint32_t initialAction = 0;
    // The place is read first because it comes first in the record, but it is applied only near
    // the end, once the sprite has its frames and size.
    const VLRecordPlace place = ReadRecordPlace(reader, &initialAction);
    const uint32_t material = reader.Read<uint32_t>();
    const uint32_t profileIndex = reader.Read<uint32_t>();
    mbMissionFlag = reader.Read<bool>();
    muwReserveRank = static_cast<uint16_t>(reader.Read<uint32_t>());
    // More than the model's 100 would turn the drunk's sway and aim negative.
    const uint8_t alcohol = static_cast<uint8_t>(reader.Read<uint32_t>());
    // A record with 250 gives 100. This keeps the factor in GetShootingAbility from going below
    // zero.
    mubBloodAlcohol = alcohol > kMostAlcohol ? kMostAlcohol : alcohol;
    mulMoney = reader.Read<uint32_t>();
    const uint16_t subordinates = reader.Read<uint16_t>();
    // Only the subordinates' numbers are kept here, in the order of the record.
    for (uint16_t i = 0; i < subordinates; ++i) mlistSubordinateIDs.InsertLast(reader.Read<uint16_t>());
    muwPatrolPathID = reader.Read<uint16_t>();
    muwAlertPathID = reader.Read<uint16_t>();

    // The profile, the weapons, the life and the status.
    const KXArray<VLSoldierProfile*>& profiles = VLProfileManager::GetInstance()->marraySoldiers;
    // The index comes straight from the record, so it is checked before the table is used.
    if (profileIndex >= static_cast<uint32_t>(profiles.GetSize())) {
        KXError(true, kSource, __LINE__, "The soldier's profile %u is not in the design table (%d records)", profileIndex,
                profiles.GetSize());
    }
    const VLSoldierProfile& profile = *profiles[static_cast<int32_t>(profileIndex)];
    // The soldier points into the manager's table and doesn't own the profile, so the table must
    // outlive it.
    mpProfile = &profile;
    SetOutlineColors();
    // The profile counts weapons from one and the call counts from zero, so weapon 3 is passed as
    // 2.
    InitializeWeapons(profile.mulHtHWeaponNumber - 1, profile.mulBowNumber - 1);
    StoreLifePoints(static_cast<int16_t>(profile.muwLifePoints));
    mpOwnStatus = std::make_unique<VLHumanStatus>(profile);
    mpStatus = mpOwnStatus.get();

    // The looks: frames, size, drawing surfaces.
    const VLEngine* engine = VLEngine::mpEngine;
    // Without an engine the soldier also starts as a blip.
    mbBlip = engine == nullptr || !engine->mbBandManForest;
    // A blip starts on the blip profile (frame kind 1), which revealing it switches away from.
    mpSprite->LoadFrameInfo(VLframeKind(mbBlip ? 1 : 0), profile.mstrKey, profile.mstrName, false);
    // Falls back on the global grid when the soldier has none of its own yet.
    SizeSpriteAndMakeSurfaces(mpGrid != nullptr ? mpGrid : VLFastFindGrid::mpFastFindGrid, profile.mucSizeClass, 0);

    // The place, on its raised floor when it has one; the ground's material.
    mpSprite->mulMaterial = material;
    PlaceFromRecord(*this, reader, place, "Soldier");
    mulInitialAction = initialAction;

    std::string script;
    // The reference is read before the other two conditions are asked. It is therefore taken from
    // the stream even when scripts are off, and whatever follows stays aligned.
    if (Toolbox::SerializeScriptReference(file, script, kSource) && Toolbox::AreScriptsOn() && !script.empty()) {
        InitializeScript(script);
    }
}

// The profile -------------------------------------------------------------------------------------------

uint32_t VLElementActorSoldier::GetCamp() const {
    return mpProfile != nullptr && (mpProfile->mulFlags & VLSoldierProfile::FlagCamp) != 0 ? 1 : 0;
}

// RefreshView asks this to lengthen the view radius of riders. A soldier without a profile isn't
// one.
bool VLElementActorSoldier::IsRider() const {
    return mpProfile != nullptr && (mpProfile->mulFlags & VLSoldierProfile::FlagRider) != 0;
}

bool VLElementActorSoldier::IsHeavy() const {
    return mpProfile != nullptr && (mpProfile->mulFlags & VLSoldierProfile::FlagHeavy) != 0;
}

bool VLElementActorSoldier::IsVIP() const {
    return mpProfile != nullptr && (mpProfile->mulFlags & VLSoldierProfile::FlagVIP) != 0;
}

int16_t VLElementActorSoldier::GetMaxLifePoints() {
    const uint16_t life = mpProfile != nullptr ? mpProfile->muwLifePoints : 0;
    return static_cast<int16_t>(GetModifiedCapacity(life, 0.5f, 1.5f, 10000));
}

uint16_t VLElementActorSoldier::GetFightingAbility() const {
    return GetModifiedCapacity(mpProfile != nullptr ? mpProfile->muwFightingLevel : 0, 0.5f, 2.0f, 100);
}

uint16_t VLElementActorSoldier::GetShootingAbility() const {
    // Without a profile the level passed on is 0.
    const uint16_t ability = GetModifiedCapacity(mpProfile != nullptr ? mpProfile->muwShootingLevel : 0, 0.5f, 2.0f, 100);
    if (mubBloodAlcohol == 0) return ability;
    // Alcohol takes its percentage off the ability: 80 at an alcohol of 25 becomes 60, and at 100
    // nothing is left.
    const float sober = 1.0f - static_cast<float>(mubBloodAlcohol) * 0.01f;
    return KXFloatToInt<uint16_t>(static_cast<float>(ability) * sober);
}

uint16_t VLElementActorSoldier::GetEndurance() const { return mpProfile != nullptr ? mpProfile->muwEndurance : 0; }

uint16_t VLElementActorSoldier::GetConcussionHealingSpeed() const {
    return mpProfile != nullptr ? mpProfile->muwConcussionHealingSpeed : 0;
}

uint32_t VLElementActorSoldier::GetSpeechID() { return mpProfile != nullptr ? mpProfile->mulExclamationId : 0; }

VLWeaponMaterial VLElementActorSoldier::GetWeaponMaterial() const {
    return mpProfile != nullptr ? mpProfile->meWeaponMaterial : NoProfile().meWeaponMaterial;
}

VLArmorMaterial VLElementActorSoldier::GetArmorMaterial() const {
    return mpProfile != nullptr ? mpProfile->meArmorMaterial : NoProfile().meArmorMaterial;
}

bool VLElementActorSoldier::IsInLineFormation() const {
    // One neighbour is enough, so the soldier at either end of a line counts too.
    return mpLeftCombatNeighbour != nullptr || mpRightCombatNeighbour != nullptr;
}

bool VLElementActorSoldier::IsSoldierObservingSwordfight() const {
    return mSubstate == SUBSTATE_ATTACKING_OBSERVE || mSubstate == SUBSTATE_ATTACKING_OBSERVE_AND_MOVE ||
           mSubstate == SUBSTATE_ATTACKING_LAST_RESERVE;
}

void VLElementActorSoldier::SetOutlineColors() {
    const auto colour = [this](unsigned r, unsigned g, unsigned b) {
        // Uses the draw manager's own pixel format when there is one, and otherwise packs 5, 6 and
        // 5 bits.
        return mpDrawManager != nullptr
                   ? mpDrawManager->CreateColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b))
                   : KXPixel565::Pack(r, g, b);
    };
    // A VIP gets only the first three slots set. The return leaves slots 3 and 4 as they were.
    if (IsVIP()) {
        const uint16_t purple = colour(115, 40, 203);
        for (int32_t slot = 0; slot < 3; ++slot) mauwOutlineColors[slot] = purple;
        return;
    }
    const uint16_t red = colour(255, 0, 0);
    for (int32_t slot = 0; slot < 3; ++slot) mauwOutlineColors[slot] = red;
    mauwOutlineColors[3] = colour(255, 255, 0);
    mauwOutlineColors[4] = colour(0, 120, 255);
}

// The world's questions ---------------------------------------------------------------------------------

uint16_t VLElementActorSoldier::GetRank() const {
    // A missing profile gives 0, so a caller can't tell it from a rank whose value is 0.
    return mpProfile != nullptr ? static_cast<uint16_t>(mpProfile->meRank) : 0;
}

uint32_t VLElementActorSoldier::GetSoldierFlags() const { return mpProfile != nullptr ? mpProfile->mulFlags : 0; }

void VLElementActorSoldier::MakeBadSwordstrikeExperience(VLcommand command, bool flag) {
    // The class name in front picks the inherited version. Without it this method would call
    // itself without end.
    VLArtificialMalignity::MakeBadSwordstrikeExperience(command, flag);
}
