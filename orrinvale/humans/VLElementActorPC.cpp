/*
 * Builds a playable character, puts it on the map and runs its share of the frame. The constructor
 * settles the hero's guise and makes the quick-action messages; Initialize then adds what depends
 * on the profile, from the action messages and portrait to the sprite frames. Two ways in go on to
 * place the character, bind its script, set its first posture and wait, in that order; the
 * save-game maker stops after Initialize. The character points into its description for status
 * such as life and ammunition and does not delete it, so the description must outlive it.
 */
#include "orrinvale/humans/VLElementActorPC.h"

#include <string>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/elements/VLElementPlacement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPixelFormat.h"

namespace {

// PC message subtypes the character prepares.

// The camp's mission location, its map marker kind, and the PC-action marker kind.
constexpr uint32_t kCampLocation = 8;
constexpr VLtitbitKind kCampMarker = VLtitbitKind(16);
constexpr VLtitbitKind kActionMarker = VLtitbitKind(15);

// The purse action, and the money it needs.
constexpr VLaction kPurse = VLaction(4);
constexpr int32_t kPurseMoney = 50;

bool IsInvulnerabilityOn() {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    return options != nullptr && options->IsInvulnerabilityOn();
}

// Without an engine the level counts as a town, which is the guise the constructor then picks.
bool IsForestLevel() { return VLEngine::mpEngine != nullptr && VLEngine::mpEngine->mbBandManForest; }

// The design table's character profile at a position; its key must be `key`.
const VLCharacterProfile* GuiseProfile(int32_t position, const char* key, const char* fatal) {
    const KXArray<VLCharacterProfile*>& table = VLProfileManager::GetInstance()->marrayCharacters;
    const VLCharacterProfile* profile = position < table.GetSize() ? table[position] : nullptr;
    // The constructor asks for fixed positions, so the key is compared to catch a table in another
    // order; a position past the end ends in the same report.
    if (profile == nullptr || profile->mstrKey != key) {
        KXError(true, VLElementActorPC::kSource, __LINE__, "%s", fatal);
    }
    return profile;
}

// A record's index in a table of the running grid; out of it is fatal.
uint16_t GridIndex(uint16_t index, int32_t size, const char* table) {
    // With 40 entries, 0 to 39 pass. The callers handle 0xFFFF, their mark for a default or for
    // none, before they get here.
    if (index >= size) {
        KXError(true, VLElementActorPC::kSource, __LINE__, "The %s %u is not in the level (%d entries)", table, index, size);
    }
    return index;
}

}  // namespace

// --- Construction --------------------------------------------------------------------------------

VLElementActorPC::VLElementActorPC(VLPCDescription* description)
    : VLElementActorHuman(12, false, &description->mStatus),
      mpDescription(description),
      mpProfile(description->mpProfile),
      mpPCStatus(&description->mStatus) {
    muwMasterCode = 1;
    mbActive = true;

    // A copy, taken before the profile can be swapped, so the tests below see the guise the
    // description came with.
    const std::string key = mpProfile != nullptr ? mpProfile->mstrKey : std::string();
    if (key == "OrrinTown") {
        mbIsOrrin = true;
        if (IsForestLevel()) {
            mpProfile = GuiseProfile(
                0, "OrrinVale", "UNGLAUBLICH ABER WAHR : Orrin Vale profile is not at position 0 in character profiles !");
            // The description is changed too, so the campaign record and the character name the
            // same guise.
            mpDescription->mpProfile = mpProfile;
        }
    } else if (key == "OrrinVale") {
        mbIsOrrin = true;
        if (!IsForestLevel()) {
            mpProfile = GuiseProfile(
                1, "OrrinTown", "UNGLAUBLICH ABER WAHR : Orrin Town profile is not at position 1 in character profiles !");
            mpDescription->mpProfile = mpProfile;
        }
    }

    // One option sets both flags: mbImmortal makes Hourglass restore life, mbInvulnerable makes
    // the human's SetLifePoints store 100.
    mbImmortal = IsInvulnerabilityOn();
    mbInvulnerable = mbImmortal;
    const uint16_t outline = KXPixel565::Pack(165, 255, 82);
    for (uint32_t i = 0; i < 3; ++i) {
        mauwOutlineColors[i] = outline;
    }
    mbOutlineRequested = false;
    mulHulkCountdown = 0;
    mulHulkDuration = 20;
    mfHulkParameter = 1.0f;
    mulActionState = VLactionState(1);

    // These carry the slot number alone and need no profile, whereas the slot messages made in
    // Initialize carry the profile's actions.
    for (uint32_t slot = 0; slot < 3; ++slot) {
        marraypMessageStartQuickAction[slot] = new VLMessagePC(MSG_START_MACRO, this, slot);
        marraypMessageAbortQuickAction[slot] = new VLMessagePC(MSG_DELETE_MACRO, this, slot);
        marraypMessageBlinkQuickAction[slot] = new VLMessagePC(MSG_BLINK_MACRO, this, slot);
    }

    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (campaign != nullptr && campaign->GetCurrentMissionLocation() == kCampLocation && titbits != nullptr) {
        titbits->AddTitbit(KXGeoPoint3D(0.0f, 0.0f, 0.0f), 0, kCampMarker, this, 0, nullptr, false, 0xFFFFFFFF);
    }
}

VLElementActorPC::~VLElementActorPC() {
    // Deleting null does nothing, so a character that was never initialised, or has empty
    // quick-action slots, can be destroyed too.
    for (uint32_t slot = 0; slot < 3; ++slot) {
        delete marraypMessageSelectAction[slot];
        delete marraypMessageStartQuickAction[slot];
        delete marraypMessageAbortQuickAction[slot];
        delete marraypMessageBlinkQuickAction[slot];
        delete marraypMessageDropOne[slot];
        delete marraypMessageDropFive[slot];
        delete marraypQuickActionSequence[slot];
        delete marraypQuickActionPostSeek[slot];
    }
    delete mpMessageSelectNoAction;
    // The portrait was handed the messages deleted above, so its destructor must not use them.
    delete mpPortrait;
}

// --- Initialize ----------------------------------------------------------------------------------

void VLElementActorPC::Initialize() {
    // The profile must be set by now. A second call would overwrite the owned message and portrait
    // pointers without deleting them.
    const VLCharacterProfile& profile = *mpProfile;
    // Made before the portrait, which receives these pointers for its buttons.
    for (uint32_t slot = 0; slot < 3; ++slot) {
        const VLaction action = profile.maeActions[slot];
        marraypMessageSelectAction[slot] = new VLMessagePC(MSG_SELECT_ACTION, this, action);
        marraypMessageDropOne[slot] = new VLMessagePC(MSG_DROP_ONE, this, action);
        marraypMessageDropFive[slot] = new VLMessagePC(MSG_DROP_FIVE, this, action);
    }
    mpMessageSelectNoAction = new VLMessagePC(MSG_SELECT_ACTION, this, 0);

    // The profile counts weapons from 1: number 3 is passed as index 2.
    InitializeWeapons(profile.mulHtHWeaponNumber - 1, profile.mulBowNumber - 1);

    mpPortrait = VLPortraitInterface::Make(0, this);
    if (mpPortrait != nullptr) {
        mpPortrait->SetScrollResource(39, 40, 41);
        mpPortrait->SetVisageResource(GetResourceForCharacter(profile.mstrName));
        mpPortrait->SetAmuletResource(165);
        mpPortrait->SetGuardResource(209);
        mpPortrait->SetTrumpetResource(224);
        for (uint16_t slot = 0; slot < 3; ++slot) {
            const VLaction action = profile.maeActions[slot];
            const uint32_t resource = ConvertActionToResource(profile.mstrName, action, slot);
            const uint32_t tooltip = GetTooltipTextForAction(action);
            // An action with no ammunition in the profile has nothing to drop, so the no-action
            // message takes the place of both drop messages.
            const bool counted = profile.mauwAmmunition[slot] != 0;
            mpPortrait->SetParametersForAction(slot, resource, marraypMessageSelectAction[slot], nullptr,
                                               mpMessageSelectNoAction,
                                               counted ? marraypMessageDropOne[slot] : mpMessageSelectNoAction,
                                               counted ? marraypMessageDropFive[slot] : mpMessageSelectNoAction, tooltip);
        }
        if (profile.maeActions[2] == 0) {
            mpPortrait->SetTwoButtonsMode();
        }
        for (uint16_t slot = 0; slot < 3; ++slot) {
            mpPortrait->SetQuickActionResource(slot, 14, 15, marraypMessageBlinkQuickAction[slot],
                                               marraypMessageStartQuickAction[slot],
                                               marraypMessageAbortQuickAction[slot]);
        }
        mpPortrait->SetLifeLevel(static_cast<uint16_t>(GetLifePoints()), MaxLife);
    }

    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const int32_t money = campaign != nullptr ? campaign->GetValue(VLCampaignValue(1)) : 0;
    for (uint16_t slot = 0; slot < 3; ++slot) {
        const VLaction action = profile.maeActions[slot];
        const uint16_t count = GetAmmoAmount(action);
        if (mpPortrait != nullptr) {
            mpPortrait->SetAmmoCount(slot, count);
        }
        // A count of 0 disables the slot only when the status keeps a counter for the action; an
        // action without a counter stays usable.
        const bool empty = count == 0 && mpPCStatus->GetAmmoCounter(action) != nullptr;
        // The purse also depends on the gang's money, so 30 disables it even when its ammunition
        // count is above 0.
        if (empty || (action == kPurse && money < kPurseMoney)) {
            if (mpPortrait != nullptr) {
                mpPortrait->DisableActionWidget(slot);
            }
            // Outside the portrait test, so the slot is disabled even when there is no button to
            // disable.
            DisableAction(slot);
        }
    }

    mpSprite->LoadFrameInfo(VLframeKind(0), profile.mstrKey, profile.mstrName, false);
    if (profile.mbHasAlternateSprite) {
        mpSprite->LoadFrameInfo(VLframeKind(0), profile.mstrKey, profile.mstrAlternateSpriteName, true);
    }

    // The character's outline surface is also 4 pixels higher than his largest frame.
    SizeSpriteAndMakeSurfaces(mpGrid, profile.mucSizeClass, 4);
}

// --- Placing -------------------------------------------------------------------------------------

void VLElementActorPC::TakeProfileSpriteOffset() {
    mpSprite->mvSpriteOffset = KXGeoVector2D(mpProfile->mPlacementVector.x, mpProfile->mPlacementVector.y);
}

void VLElementActorPC::Place(const KXGeoPoint2D& point, uint16_t layer, uint16_t sector, uint16_t obstacle,
                             uint8_t material, uint16_t facing, const char* notProjection, const char* outsideBox) {
    TakeProfileSpriteOffset();
    // The character's own grid comes first, the running level's is the fallback; with neither,
    // PlaceOnFloor gets no sector and no floor.
    VLFastFindGrid* grid = mpGrid != nullptr ? mpGrid : VLFastFindGrid::mpFastFindGrid;
    VLSector* floorSector = nullptr;
    VLSightObstacle* floor = nullptr;
    if (grid != nullptr) {
        floorSector = sector == NoSector ? static_cast<VLSector*>(grid->GetDefaultMotionArea())
                                         : grid->GetSectorById(GridIndex(sector, grid->GetSectorTable().GetSize(), "sector"));
        if (obstacle != 0xFFFF) {
            const KXArray<VLSightObstacle*>& obstacles = grid->GetSightObstacles();
            floor = obstacles[GridIndex(obstacle, obstacles.GetSize(), "sight obstacle")];
        }
    }
    // The material is not among the values put into the place record, so it goes to the sprite
    // directly; RefreshProducedNoise later reads it to choose the volume.
    mpSprite->mulMaterial = material;
    VLRecordPlace place;
    place.mpoint = point;
    place.muwLayer = layer;
    place.muwFacing = facing;
    PlaceOnFloor(*this, place, floorSector, floor, kSource, notProjection, outsideBox);
}

VLElementActorPC* VLElementActorPC::CreatePCFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "PC to rescue");
    // The reads follow the record's layout, so their order and widths must stay as they are.
    const KXGeoPoint2D point = reader.ReadPoint();
    // Keeps the low four bits, giving facings 0 to 15: 18 becomes 2.
    const uint16_t facing = static_cast<uint16_t>(reader.Read<uint32_t>() & 15);
    const VLanimation animation = VLanimation(reader.Read<uint32_t>());
    const uint16_t obstacle = reader.Read<uint16_t>();
    const uint16_t sector = reader.Read<uint16_t>();
    const uint16_t layer = reader.Read<uint16_t>();
    const uint32_t material = reader.Read<uint32_t>();
    const uint32_t profileIndex = reader.Read<uint32_t>();
    // Read and dropped to bring the stream to the script reference that follows.
    reader.Read<uint32_t>();

    const KXArray<VLCharacterProfile*>& profiles = VLProfileManager::GetInstance()->marrayCharacters;
    // Compared unsigned, so an index with the top bit set is refused as well and does not turn
    // negative in the cast below.
    if (profileIndex >= static_cast<uint32_t>(profiles.GetSize())) {
        KXError(true, kSource, __LINE__, "The PC to rescue's character profile %u is not in the design table (%d records)",
                profileIndex, profiles.GetSize());
    }
    const VLCharacterProfile* profile = profiles[static_cast<int32_t>(profileIndex)];
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    VLPCDescription* description = nullptr;
    // A VIP known to the campaign keeps its own record, brought back to full life. Another
    // character, or a VIP without a record, gets a new description, which joins the campaign when
    // there is one.
    if (profile->mbVIP && campaign != nullptr) {
        description = campaign->GetCharacter(profile);
        if (description != nullptr) {
            // Must precede Initialize, which reads the life for the portrait's bar.
            description->mStatus.mwLifePoints = MaxLife;
        }
    }
    if (description == nullptr) {
        description = new VLPCDescription(profile, true);
        if (campaign != nullptr) {
            campaign->AddToCharacters(description);
        }
    }

    auto* pc = new VLElementActorPC(description);
    description->mbInLevel = true;
    pc->Initialize();
    pc->Place(point, layer, sector, obstacle, static_cast<uint8_t>(material), facing,
              "Warning ! PC (%d,%d) not lying on projection area !",
              "Warning ! PC (%d,%d) map position not lying in projection area screen box !");
    std::string script;
    // The reference is read first in the condition, so the stream moves past it even when scripts
    // are off.
    if (Toolbox::SerializeScriptReference(file, script, kSource) && Toolbox::AreScriptsOn() && !script.empty()) {
        pc->InitializeScript(script);
    }
    pc->InitializeAction(animation);
    pc->Wait();
    return pc;
}

void VLElementActorPC::InitializeFromTemplate(VLbeamMe& slot) {
    muwBeamMeIndex = slot.muwSlot;
    // Initialize makes the portrait that DisplayInterface puts on the overlay, so it comes first.
    Initialize();
    DisplayInterface(false);
    Place(slot.mPosition, slot.muwLayer, slot.muwSectorId, slot.muwProjectionArea, slot.mMaterial, slot.muwFacing,
          "DA FÄLLT MIR NICHTS MEHR EIN ! Beam-me (%d,%d) not lying on projection area !",
          "DA FÄLLT MIR NICHTS MEHR EIN ! Beam-me (%d,%d) map position not lying in projection area screen box !");
    if (Toolbox::AreScriptsOn() && !slot.mstrScript.empty()) {
        InitializeScript(slot.mstrScript);
    }
    InitializeAction(slot.mulInitialAnimation);
    Wait();
}

// Looks the animation up and sets the posture, action state and marker that go with it. Animation
// 47 gives posture 12 and state 0; animation 134 gives posture 21, state 0 and the action marker.
void VLElementActorPC::InitializeAction(VLanimation animation) {
    struct Start {
        uint32_t mulAnimation;
        uint32_t mulPosture;
        uint32_t mulActionState;
        bool mbMarker;
    };
    static constexpr Start kStarts[] = {
        {0, 1, 1, false},    {3, 1, 0, false},    {14, 10, 0, false},  {45, 13, 0, false},  {47, 12, 0, false},
        {48, 3, 0, false},   {134, 21, 0, true},  {136, 22, 0, true},  {159, 8, 0, false},  {162, 6, 0, false},
        {219, 18, 0, false}, {270, 1, 0, false},
    };
    // Used when no row matches: posture 1, state 0, no marker. The unknown number is reported
    // below without being fatal.
    Start start = {animation, 1, 0, false};
    bool known = false;
    for (const Start& row : kStarts) {
        if (row.mulAnimation == animation) {
            start = row;
            known = true;
            break;
        }
    }
    if (!known) {
        KXError(false, kSource, __LINE__, "ACHTUNG : Unknown initial action %d !", static_cast<int>(animation));
    }
    SetPosture(VLposture(start.mulPosture));
    mulActionState = VLactionState(start.mulActionState);
    VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (start.mbMarker && titbits != nullptr) {
        titbits->AddTitbit(KXGeoPoint3D(0.0f, 0.0f, 0.0f), 0, kActionMarker, this, 0, nullptr, false, 0xFFFFFFFF);
    }
}

// --- Per frame -----------------------------------------------------------------------------------

bool VLElementActorPC::Hourglass() {
    // Returns true, as an updated character does, without running the human's update.
    if (mbFrozenByScript) {
        return true;
    }
    if (!VLElementActorHuman::Hourglass()) {
        return false;
    }
    const int16_t life = GetLifePoints();
    if (mbImmortal && life <= 99) {
        // Life 40 asks for 75 at once, 80 asks for 81. The human's SetLifePoints still stores 100
        // while mbInvulnerable is set, and a gain shows no titbit.
        SetLifePoints(life <= 74 ? int16_t(75) : static_cast<int16_t>(life + 1), nullptr, true);
        return true;
    }
    const VLActiveProfileInterface* player = VLActiveProfileInterface::mpInstance;
    const uint16_t difficulty = player != nullptr ? player->GetDifficulty() : 1;
    const uint32_t frame = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->mulFrameCounter : 0;
    // On difficulty 0, life 60 at frame 300 becomes 61; at frame 301 it stays 60.
    if (life > 99 || difficulty != 0 || frame % 100 != 0 || IsSwordfighting() || IsInComa()) {
        return true;
    }
    SetLifePoints(static_cast<int16_t>(life + 1), nullptr, true);
    return true;
}

bool VLElementActorPC::IsReinforcementTime() {
    // -1 is idle. The answer comes one call after the count reaches 0: set to 2, the calls give
    // false, false, true, and then false until it is set again.
    if (mlReinforcementCountdown == -1) {
        return false;
    }
    if (mlReinforcementCountdown == 0) {
        mlReinforcementCountdown = -1;
        return true;
    }
    --mlReinforcementCountdown;
    return false;
}

// --- Small answers -------------------------------------------------------------------------------

bool VLElementActorPC::IsTransporting() const { return mpSprite->mulPosture == 11; }
bool VLElementActorPC::IsVIP() const { return mpProfile->mbVIP; }
uint16_t VLElementActorPC::GetFightingAbility() const { return mpProfile->muwFightingLevel; }
uint16_t VLElementActorPC::GetShootingAbility() const { return mpProfile->muwShootingLevel; }
uint16_t VLElementActorPC::GetEndurance() const { return mpProfile->muwEndurance; }
VLWeaponMaterial VLElementActorPC::GetWeaponMaterial() const { return mpProfile->meWeaponMaterial; }
VLArmorMaterial VLElementActorPC::GetArmorMaterial() const { return mpProfile->meArmorMaterial; }
VLElement* VLElementActorPC::GetGuard() const { return mpGuard; }
VLElement* VLElementActorPC::GetCarriedBody() const { return mpCarriedBody; }

bool VLElementActorPC::WillShootLiveTarget() { return KXRandom::Draw() > KXRandom::kLargest / 2; }

uint16_t VLElementActorPC::GetFrameToWaitForSkirmish() {
    const float r = static_cast<float>(KXRandom::Draw()) / (static_cast<float>(KXRandom::kLargest) + 1.0f);
    return static_cast<uint16_t>(50.0f + 125.0f * r);
}

bool VLElementActorPC::IsHurtableByArrow(const VLElementArrow* arrow) const {
    // The human's refusal is final; the sword only gives a further chance to escape.
    if (!VLElementActorHuman::IsHurtableByArrow(arrow)) {
        return false;
    }
    const uint16_t escape = mpSword != nullptr && mpSword->mpProfile != nullptr ? mpSword->mpProfile->muwCutProtection : 0;
    // The remainder runs from 0 to 100. Protection 30 lets 31 to 100 hit, 70 of 101 values; 100 or
    // more escapes every arrow; without a sword only remainder 0 escapes.
    return KXRandom::Draw() % 101 > escape;
}

// --- Makers --------------------------------------------------------------------------------------

VLElement* VLElementActorPC::MakeForMasterCode(VLPCDescription* description) {
    // The constructor reads the description and Initialize the profile, so both must exist.
    if (description == nullptr || description->mpProfile == nullptr) {
        return nullptr;
    }
    auto* pc = new VLElementActorPC(description);
    pc->Initialize();
    return pc;
}
