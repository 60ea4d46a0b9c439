/*
 * Drives a scroll through its four statuses, from which its drawing, focus and minimap dot follow.
 * The mission record sets presence, look and an optional shown start; Reveal turns a hidden scroll
 * into a shown one or swaps it for a clover; IsTaken moves it to status 3 and lets the script
 * decide on status 2. The script's Initialize, Hourglass and IsTaken run through RunScript, which
 * marks the scroll as the executing one for just that call. The constructor and destructor keep
 * aAllScrolls in step with the living scrolls, and InitializeAllScrolls walks that list.
 */
#include "orrinvale/elements/VLElementScroll.h"

#include <algorithm>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementPlacement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

constexpr VLElementScroll::Status kHidden = VLElementScroll::Status(0);
constexpr VLElementScroll::Status kShown = VLElementScroll::Status(1);
constexpr VLElementScroll::Status kTaken = VLElementScroll::Status(2);
constexpr VLElementScroll::Status kBeingTaken = VLElementScroll::Status(3);
constexpr VLanimation kLying = VLanimation(190);
constexpr VLanimation kAlternativeLook = VLanimation(191);
constexpr VLanimation kPickedUp = VLanimation(192);
constexpr uint32_t kScriptPeriod = 25;
constexpr VLElementBonus::BonusType kCloverBonus = VLElementBonus::BonusType(10);

uint16_t Difficulty() {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    // Without a profile the difficulty counts as 0, the one at which absent scrolls become
    // amulets.
    return profile != nullptr ? profile->GetDifficulty() : 0;
}

// Status 3 counts as visible so that the pick-up animation is still drawn.
bool Visible(VLElementScroll::Status status) { return status == kShown || status == kBeingTaken; }

}  // namespace

VLElementScroll::VLElementScroll() : VLElementObject(kElementCode, false, VLaction(0)) {
    const VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(kType);
    if (master == nullptr) {
        KXError(true, VLElementScroll::kSource, __LINE__, "A scroll needs the master of the parchment");
        // Keeps the null master from being dereferenced below; a scroll that stops here is not
        // entered in aAllScrolls.
        return;
    }
    Create(true, *master);
    aAllScrolls.push_back(this);
    UpdateMinimapDot();
}

VLElementScroll::~VLElementScroll() {
    // The list holds plain pointers, so a scroll left in it would dangle in the next
    // InitializeAllScrolls.
    aAllScrolls.erase(std::remove(aAllScrolls.begin(), aAllScrolls.end(), this), aAllScrolls.end());
    // Covers a scroll destroyed while its own script runs; a stale pointer would make the next
    // script call fatal.
    if (pScrollExecutingScript == this) {
        pScrollExecutingScript = nullptr;
    }
}

bool VLElementScroll::ScriptRuns() const { return IsBound() && Toolbox::AreScriptsOn(); }

template <typename Body>
auto VLElementScroll::RunScript(Body body) {
    // The mark is set before the body and cleared after it, so the result has to be held in
    // between. Callers test ScriptRuns first.
    SetScrollExecutingScript(this);
    const auto result = body();
    ResetScrollExecutingScript();
    return result;
}

void VLElementScroll::SetScrollExecutingScript(VLElementScroll* scroll) {
    // The same scroll counts too: a script call that leads back into RunScript is caught even when
    // it concerns one scroll only.
    if (pScrollExecutingScript != nullptr) {
        KXError(true, kSource, __LINE__, "Fatal: two scrolls cannot execute script at the same time.");
    }
    pScrollExecutingScript = scroll;
}

void VLElementScroll::InitializeFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "scroll");
    // The reads follow the record's byte order. The place is read first but applied only after the
    // script reference has been read.
    const VLRecordPlace place = ReadRecordPlace(reader);
    for (bool& present : mabPresentAtDifficulty) {
        present = reader.Read<bool>();
    }
    mbAlternativeLook = reader.Read<bool>();
    // A false byte leaves the scroll hidden, its status since construction.
    if (reader.Read<bool>()) {
        SetStatus(kShown);
    }
    Toolbox::InitializeScriptFromStream(file, this, kSource);
    // "Civilian" is the scroll records' own word in these reports.
    PlaceFromRecord(*this, reader, place, "Civilian");
    // Has to follow the reads above, because it uses the presence flags and the alternative look.
    InitializeStatus();
}

// With presence {false, true, true} this is true at difficulty 0 and false at 1 and 2.
bool VLElementScroll::IsToBeReplacedByAmulet() const { return Difficulty() == 0 && !mabPresentAtDifficulty[0]; }

void VLElementScroll::InitializeStatus() {
    const uint16_t difficulty = Difficulty();
    // The test against 3 guards the array index; at a difficulty of 3 or more the scroll is
    // inactive.
    mbActive = IsToBeReplacedByAmulet() || (difficulty < 3 && mabPresentAtDifficulty[difficulty]);
    mpSprite->ForceAnimation(mbAlternativeLook ? kAlternativeLook : kLying, mpSprite->musDirection);
}

bool VLElementScroll::IsRevealable() const { return mbActive && mStatus == kHidden; }

VLElement* VLElementScroll::Reveal() {
    // A second call gives null, because the first success has already left the hidden status.
    if (!IsRevealable()) {
        return nullptr;
    }
    if (!IsToBeReplacedByAmulet()) {
        SetStatus(kShown);
        return this;
    }
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) {
        return nullptr;
    }
    auto* clover = new VLElementBonus(kCloverBonus, false, 1);
    clover->CopyPositionMapEtc(this, false);
    engine->AddElement(clover, false, true);
    // Status 2 hides the scroll and ends its being revealable, while mbActive stays as it was.
    SetStatus(kTaken);
    return clover;
}

bool VLElementScroll::IsTaken(VLPCInterface* pc) {
    // Set before the script is asked, so the scroll stays in status 3 when the script refuses or
    // does not run.
    SetStatus(kBeingTaken);
    if (!ScriptRuns()) {
        return false;
    }
    VLScriptInterface* side = VLScriptInterface::mpInstance;
    // Handle 0 stands for no character or no script side.
    const VMHandle handle = side != nullptr && pc != nullptr ? side->GetElementHandle(pc->GetElement()) : 0;
    // The qualified name reaches the script's IsTaken, which this class's own method of that name
    // hides.
    if (RunScript([&] { return IScrollScript::IsTaken(handle); }) == 0) {
        return false;
    }
    SetStatus(kTaken);
    return true;
}

void VLElementScroll::SetStatus(Status status) {
    // Stored first, because UpdateMinimapDot reads the member and not the argument.
    mStatus = status;
    if (status == kBeingTaken) {
        mpSprite->ForceAnimation(kPickedUp, mpSprite->musDirection);
    }
    UpdateMinimapDot();
}

void VLElementScroll::UpdateMinimapDot() { muwMinimapDot = Visible(mStatus) ? 1 : 0; }

bool VLElementScroll::Hourglass() {
    if (!mbActive) {
        return true;
    }
    // Ticks count only while the script runs. The counter is saved, so a game saved at 24 calls
    // the script on the first active frame after loading.
    if (ScriptRuns() && ++mulScriptTicks >= kScriptPeriod) {
        RunScript([this] {
            IScrollScript::Hourglass(0);
            // RunScript stores the body's result, which a void body could not give.
            return 0;
        });
        mulScriptTicks = 0;
    }
    mpSprite->PerformVirginIncrement(VLframeProgression(0));
    return true;
}

VLChange* VLElementScroll::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) {
    return Visible(mStatus) ? VLElementObject::Refresh(surface, zoom, view, flags) : nullptr;
}

bool VLElementScroll::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const {
    const VLEngine* engine = VLEngine::mpEngine;
    // With several characters selected no scroll takes the focus; without an engine that test is
    // skipped.
    if (!mbActive || pc == nullptr || (engine != nullptr && engine->mlistSelectedPCs.GetSize() > 1)) {
        return false;
    }
    return Visible(mStatus) && VLElementObject::IsFocusable(point, pc, focus);
}

void VLElementScroll::Initialize() {
    if (ScriptRuns()) {
        RunScript([this] {
            IScrollScript::Initialize();
            return 0;
        });
    }
    const uint16_t frames = mpSprite->GetNumberOfFrameForSprite(mpSprite->GetCurrentRow());
    // A row without frames has no random frame to draw.
    if (frames > 0) {
        mpSprite->SetCurrentFrame(static_cast<uint16_t>(KXRandom::Below(frames)));
    }
}

void VLElementScroll::InitializeAllScrolls() {
    // A script may make scrolls: walk a copy.
    const std::vector<VLElementScroll*> scrolls = aAllScrolls;
    // A scroll made during this walk is not in the copy and is not initialized by it.
    for (VLElementScroll* scroll : scrolls) {
        scroll->Initialize();
    }
}

bool VLElementScroll::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLElementScroll") || !fields.Value(mStatus) || !fields.Value(mulScriptTicks)) {
        return false;
    }
    // The script's members are in the stream only under these conditions, so a load needs the same
    // binding and script setting as the save, or the parts after them are misread.
    if (file.GetStreamVersion() > 7 && ScriptRuns() && !SerializeMemberVariable(file)) {
        return false;
    }
    return VLElementObject::Serialize(file);
}

VLElementScroll* VLElementScroll::MakeForMasterCode(uint16_t masterCode) {
    const VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(kType);
    // Testing the master here also keeps the constructor from its fatal report; another code gives
    // null.
    return master != nullptr && master->muwMasterCode == masterCode ? new VLElementScroll() : nullptr;
}
