// The civilian actor: construction, the mission record, the profile's queries, the beggar's
// scrolls.
#include "orrinvale/ai/VLElementActorCivilian.h"

#include <cstdio>
#include <string>

#include "orrinvale/campaign/VLCivilianProfile.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/elements/VLElementPlacement.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/humans/VLHumanStatus.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPixelFormat.h"

namespace {

// A payment's remark cuts a remark under way short and ignores the forbidden remarks.
constexpr uint16_t kPaymentRemarkFlags = VLArtificialIntelligence::RemarkInterrupts |
                                         VLArtificialIntelligence::RemarkUnforbidden;
// A paid beggar's answer stays on the screen as long as a remark.
constexpr uint32_t kBeggarAnswerFrames = 125;
// The civilian's outline when the sprite is outlined.
constexpr uint8_t kOutline[3] = {0, 190, 255};
constexpr uint8_t kVIPOutline[3] = {115, 40, 203};
// A civilian's drawing surface for its outline is this much wider than its largest frame.
constexpr uint16_t kOutlineExtraWidth = 6;

}  // namespace

VLElementActorCivilian::VLElementActorCivilian() : VLElementActorNPC(kCode, nullptr) {
    // The civilian owns its status here, while the inherited mpStatus only points to it.
    mpOwnStatus = std::make_unique<VLHumanStatus>();
    mpStatus = mpOwnStatus.get();
    SetBrainOwner(this);
    muwMasterCode = kMasterCode;
    mbActive = true;
    // There is no profile yet, so this gives the ordinary colour; the mission record sets it again
    // once the kind is known.
    SetOutlineColors();
}

// The owned status is destroyed before the base classes' destructors run, so the inherited pointer
// is cleared first and they cannot reach a dead object.
VLElementActorCivilian::~VLElementActorCivilian() { mpStatus = nullptr; }

VLElement* VLElementActorCivilian::Make() { return new VLElementActorCivilian(); }

// The mission record ---------------------------------------------------------------------------------

void VLElementActorCivilian::InitializeFromMissionStream(KXFile& file) {
    // The fields are read straight from the stream, so the reads must keep the record's order. The
    // place comes first but is applied only after the sprite has its frames and size.
    VLRecordReader reader(file, kSource, "civilian");
    uint32_t initialAction = 0;
    const VLRecordPlace place = ReadRecordPlace(reader, &initialAction);
    const uint32_t material = reader.Read<uint32_t>();
    const uint32_t profileIndex = reader.Read<uint32_t>();
    muwPatrolPathID = reader.Read<uint16_t>();
    mulMoney = reader.Read<uint32_t>();

    const KXArray<VLCivilianProfile*>& profiles = VLProfileManager::GetInstance()->marrayCivilians;
    // Checked before the index is used; the report is fatal, so no civilian goes on without a
    // profile.
    if (profileIndex >= static_cast<uint32_t>(profiles.GetSize())) {
        KXError(true, kSource, __LINE__, "The civilian's profile %u is not in the design table (%d records)",
                profileIndex, profiles.GetSize());
    }
    const VLCivilianProfile& profile = *profiles[static_cast<int32_t>(profileIndex)];
    mpProfile = &profile;
    // Needs mpProfile set, because the kind comes from it. Only a beggar's record holds scroll
    // groups: reading them for another kind, or skipping them for a beggar, would shift every
    // field that follows.
    if (IsBeggar()) InitializeScrollIDFromMissionStream(file);
    SetOutlineColors();

    // The looks: frames, the level's first size, drawing surfaces.
    const VLEngine* engine = VLEngine::mpEngine;
    // Without an engine the civilian starts as a blip.
    mbBlip = engine == nullptr || !engine->mbBandManForest;
    // A blip starts on the blip profile (frame kind 1), which revealing it switches away from.
    mpSprite->LoadFrameInfo(VLframeKind(mbBlip ? 1 : 0), profile.mstrKey, profile.mstrName, false);
    // Comes after LoadFrameInfo, since the surfaces take their size from the sprite's largest
    // frame.
    SizeSpriteAndMakeSurfaces(mpGrid != nullptr ? mpGrid : VLFastFindGrid::mpFastFindGrid);

    // The place, on its raised floor when it has one; the ground's material.
    mpSprite->mulMaterial = material;
    PlaceFromRecord(*this, reader, place, "Civilian");
    mulInitialAction = initialAction;

    std::string script;
    // The reference is read even when scripts are off, to keep the stream in step; the script is
    // started only when they are on and its name is not empty.
    const bool scripted = Toolbox::SerializeScriptReference(file, script, kSource);
    if (scripted && Toolbox::AreScriptsOn() && !script.empty()) InitializeScript(script);

    std::string line = "Civilian ID: " + std::to_string(profileIndex) + " file:" + profile.mstrKey +
                       " Name:" + profile.mstrName;
    if (IsCivilianVIP()) line += " vip";
    if (IsBeggar()) line += " beggar";
    if (scripted) line += " scripted:" + script;
    std::fprintf(stderr, "%s\n", line.c_str());
}

void VLElementActorCivilian::SizeSpriteAndMakeSurfaces(VLFastFindGrid* grid) {
    // The first size of the level's table, size class 0.
    if (grid != nullptr && grid->GetHalfDiagonals().GetSize() > 0) {
        // The table holds half sizes, so the box is centred on the sprite: a half of (8, 5) gives
        // -8, -5 to 8, 5. With no grid or an empty table the box stays as it was.
        const KXGeoVector2D& half = grid->GetHalfDiagonals()[0];
        mpSprite->mboxMove = KXGeoBoundingBox2D(-half.x, -half.y, half.x, half.y);
    }
    mpSprite->musPathFinderIndex = 0;
    if (mpDrawManager != nullptr) {
        const uint16_t width = mpSprite->GetMaxWidth();
        const uint16_t height = mpSprite->GetMaxHeight();
        mulSpriteSurface = mpDrawManager->CreateSurface(width, height, 0, false);
        mulOutlineSurface = mpDrawManager->CreateSurface(static_cast<uint16_t>(width + kOutlineExtraWidth), height, 0, false);
    }
}

void VLElementActorCivilian::InitializeScrollIDFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "civilian's scrolls");
    // Replaces groups from an earlier call but leaves mulNextGroup alone.
    mpScrollGroups = std::make_unique<std::vector<uint16_t>[]>(kScrollGroups);
    for (uint32_t group = 0; group < kScrollGroups; ++group) {
        // A count of 2 followed by 5 and 9 makes the group {5, 9}. A count of 0 leaves the group
        // empty, yet it still takes its turn in RevealScrolls.
        const uint16_t count = reader.Read<uint16_t>();
        for (uint16_t i = 0; i < count; ++i) mpScrollGroups[group].push_back(reader.Read<uint16_t>());
    }
}

// The profile -----------------------------------------------------------------------------------------

uint32_t VLElementActorCivilian::GetCamp() const {
    // A civilian without a profile is in camp 0 as well.
    return mpProfile != nullptr && static_cast<uint32_t>(mpProfile->meAttitude) == 0 ? 1 : 0;
}

uint32_t VLElementActorCivilian::GetSpeechID() { return mpProfile != nullptr ? mpProfile->mulExclamationId : 0; }

// This and the two queries after it answer false while there is no profile, which lets the
// constructor ask for the outline colour.
bool VLElementActorCivilian::IsChild() const {
    return mpProfile != nullptr && static_cast<uint32_t>(mpProfile->meType) == kChild;
}

bool VLElementActorCivilian::IsBeggar() const {
    return mpProfile != nullptr && static_cast<uint32_t>(mpProfile->meType) == kBeggar;
}

bool VLElementActorCivilian::IsCivilianVIP() const {
    return mpProfile != nullptr && static_cast<uint32_t>(mpProfile->meType) == kVIP;
}

void VLElementActorCivilian::SetOutlineColors() {
    const uint8_t* rgb = IsCivilianVIP() ? kVIPOutline : kOutline;
    // The draw manager makes the colour when there is one; otherwise it is packed as 16-bit 565.
    // All three slots get the same colour.
    const uint16_t colour = mpDrawManager != nullptr ? mpDrawManager->CreateColor(rgb[0], rgb[1], rgb[2])
                                                     : KXPixel565::Pack(rgb[0], rgb[1], rgb[2]);
    for (int32_t slot = 0; slot < 3; ++slot) mauwOutlineColors[slot] = colour;
}

// The beggar's scrolls ---------------------------------------------------------------------------------

bool VLElementActorCivilian::IsScrollRevealable(uint32_t id) {
    const std::vector<VLElementScroll*>& scrolls = VLElementScroll::aAllScrolls;
    // The place is checked against the table before it is read, and an empty place counts as not
    // revealable.
    return id < scrolls.size() && scrolls[id] != nullptr && scrolls[id]->IsRevealable();
}

void VLElementActorCivilian::RevealScroll(uint32_t id) {
    const std::vector<VLElementScroll*>& scrolls = VLElementScroll::aAllScrolls;
    if (id >= scrolls.size() || scrolls[id] == nullptr) return;
    // The scroll is not asked whether it is revealable; the minimap highlights something only when
    // Reveal hands an element back.
    VLElement* shown = scrolls[id]->Reveal();
    if (shown != nullptr && VLMinimapInterface::mpInstance != nullptr) VLMinimapInterface::mpInstance->SetHighlighted(shown);
}

// One revealable scroll is enough; an empty list gives false.
bool VLElementActorCivilian::ContainRevealableScrolls(const std::vector<uint16_t>& list) const {
    for (const uint16_t id : list) {
        if (IsScrollRevealable(id)) return true;
    }
    return false;
}

bool VLElementActorCivilian::AreThereRevealableScrolls() const {
    if (!mpScrollGroups) return false;
    // Starts at the next group, so groups already paid for are not looked at again. During
    // RevealScrolls that is still the group being handled, as the index moves on only at its end.
    for (uint32_t group = mulNextGroup; group < kScrollGroups; ++group) {
        if (ContainRevealableScrolls(mpScrollGroups[group])) return true;
    }
    return false;
}

// Uses up one group a payment and picks the remark from what is left. If only groups 0 and 1 hold
// revealable scrolls, the first payment gives REMARK_MERCI_BIEN, the second
// REMARK_MON_DERNIER_CONSEIL, and the third reveals nothing and gives REMARK_OH_MERCI.
void VLElementActorCivilian::RevealScrolls() {
    // With all ten groups used, or none ever read, he only gives thanks: the index stays put, so
    // it never passes 10, and his silence is not renewed.
    if (mulNextGroup >= kScrollGroups || !mpScrollGroups) {
        Say(REMARK_OH_MERCI, 0);
        TellPlayer(REMARK_OH_MERCI);
        return;
    }
    VLremark remark;
    const std::vector<uint16_t>& group = mpScrollGroups[mulNextGroup];
    if (ContainRevealableScrolls(group)) {
        // One revealable scroll in the group is enough for every identifier in it to be tried.
        for (const uint16_t id : group) RevealScroll(id);
        // Called once, after the whole group has been highlighted.
        if (VLMinimapInterface::mpInstance != nullptr) VLMinimapInterface::mpInstance->DisplayForDelayedElements();
        // The group just revealed holds no revealable scroll any more.
        remark = AreThereRevealableScrolls() ? REMARK_MERCI_BIEN : REMARK_MON_DERNIER_CONSEIL;
    } else {
        // Nothing was revealed by this payment; the remark tells whether a later group still holds
        // something.
        remark = AreThereRevealableScrolls() ? REMARK_ENCORE_QUELQUES_SOUS : REMARK_OH_MERCI;
    }
    Say(remark, kPaymentRemarkFlags);
    TellPlayer(remark);
    muwBeggarSilence = kPaidBeggarSilence;
    // Moves on even when the group revealed nothing, so each payment brings the beggar closer to
    // his last group.
    ++mulNextGroup;
}

void VLElementActorCivilian::TellPlayer(VLremark answer) {
    // Spoken, the answer is a voice of the demo's own making: the screen says what it means.
    VLGameInterface* game = VLGameInterface::mpInstance;
    // Only the four payment remarks have a text, and they must have consecutive values for this
    // range test to hold.
    if (game == nullptr || answer < REMARK_MERCI_BIEN || answer > REMARK_OH_MERCI) return;
    // The text follows the remark's distance from the first one: REMARK_MERCI_BIEN reads text 343
    // and REMARK_OH_MERCI, three further on, reads 346.
    game->DisplayMessage(Toolbox::GetMenuText(kBeggarAnswerText + (answer - REMARK_MERCI_BIEN)), kBeggarAnswerFrames);
}
