// The markers' life: their pictures, adding them (refusals, ids, depths, running twins), the rule
// of each kind at every world tick, removing them, and their save.
#include <algorithm>

#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLTitbits.h"
#include "orrinvale/game/VLMarkSprite.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLGraphicConfig.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/render/text/KXNativeRenderContext.h"

namespace {

// The rows whose frame counts the life rules read (kinds 5, 6, 7 and 11).
constexpr uint16_t kCountedRows[4] = {7, 8, 9, 20};
// A kind-0 marker plays six ticks; a floating number 25; stars at a point a tick per phase.
constexpr uint16_t kAnimationTicks = 6;
// Also bounds the climb: a number at a point rises 3 map pixels a tick, so at most 75.
constexpr uint16_t kNumberTicks = 25;
// The effect of a kind-0 marker and its material.
constexpr uint32_t kAnimationFx = 1476;
// Passed to PlayFx with the effect above when AddTitbit adds a kind-0 marker.
constexpr VLmaterial kAnimationMaterial = 9;
// Weakness shows while the order plays these, or while a soldier wonders about the apple in his
// visor.
constexpr VLanimation kWeakAnimations[2] = {VLanimation(101), VLanimation(103)};
constexpr VLsubstate kAppleInTheVisor = VLsubstate(237);
// The postures of the character mark.
constexpr uint32_t kMarkPostures[2] = {21, 22};
// The keys of the playable characters, the hero (index 0) apart.
const char* const kCharacterKeys[] = {"TallPiers", "HalRedmayne", "Brother Amyas", "Pelhame",
                                      "LadyElowen", "BandManA", "BandManB", "BandManC"};

// Without an element or its sprite the map y serves as the depth, so markers at a point sort among
// those on elements.
float ElementDepth(const VLElement* element, float y) {
    return element != nullptr && element->mpSprite != nullptr ? element->mpSprite->GetDisplayDepth() : y;
}

// The kinds that cannot be without their element.
bool NeedsElement(uint32_t kind) {
    // Used on loading. Kinds left out, such as stars, numbers and targets, may also stand at a
    // bare point and are handled without an element when drawn.
    switch (kind) {
    case VLtitbitWeakness:
    case VLtitbitLock:
    case VLtitbitEmoticon:
    case VLtitbitAppleSmell:
    case VLtitbitScroll:
    case VLtitbitCharacterMark:
    case VLtitbitProduction: return true;
    default: return false;
    }
}

}  // namespace

VLTitbits::VLTitbits(VLEngine* engine)
    : mpSprite(std::make_unique<VLSprite>(0)),
      mpEngine(engine),
      mpDrawManager(KXDrawManager::mpDrawManager),
      mpFrameHolder(VLFrameHolder::mpFrameHolder),
      mpRenderContext(std::make_unique<KXNativeRenderContext>(0)) {
    // The text font is required and is used straight away; the background font may be missing,
    // hence the tests on it here and in the destructor.
    const VLFontManager* fonts = VLFontManager::GetInstance();
    mpFont.reset(fonts->GetFont("Titbits"));
    if (mpFont == nullptr) KXError(true, VLTitbits::kSource, __LINE__, "The font table has no font \"%s\"", "Titbits");
    mpBackgroundFont.reset(fonts->GetFont("Background"));
    mpFont->AttachToRenderContext(mpRenderContext.get(), 0);
    if (mpBackgroundFont != nullptr) mpBackgroundFont->AttachToRenderContext(mpRenderContext.get(), 0);
    // The newest manager becomes the shared one.
    mpTitbitsManager = this;
}

VLTitbits::~VLTitbits() {
    // The surface belongs to this manager but lives in the draw manager, so it has to be given
    // back by hand.
    if (mulSurface != NoSurface && mpDrawManager != nullptr) mpDrawManager->DeleteSurface(mulSurface);
    // Cleared only if it still points here, so destroying an older manager does not unhook a newer
    // one.
    if (mpTitbitsManager == this) mpTitbitsManager = nullptr;
    // The fonts are detached in the body, while the render context still exists; the members are
    // destroyed only after it.
    if (mpFont != nullptr) mpFont->DetachFromRenderContext();
    if (mpBackgroundFont != nullptr) mpBackgroundFont->DetachFromRenderContext();
}

// Pictures -------------------------------------------------------------------------------------------

void VLTitbits::LoadFromResource() {
    // Fills the shared sprite's rows and sizes the one surface. If it returns early on a new
    // manager, there is no surface and RefreshOne draws just the numbers.
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    // The frame holder and the screen may have come after the manager was made.
    if (mpFrameHolder == nullptr) mpFrameHolder = VLFrameHolder::mpFrameHolder;
    if (mpDrawManager == nullptr) mpDrawManager = KXDrawManager::mpDrawManager;
    if (resources == nullptr || mpFrameHolder == nullptr) {
        KXError(false, kSource, __LINE__, "The map markers have no pictures: no resources are open");
        return;
    }
    mpSprite->SetNumberOfFixedRow(kRows);
    // The order of kRowCollections fixes the row numbers that RefreshOne uses, so a new collection
    // must not shift the existing ones.
    for (uint16_t row = 0; row < kRows; ++row) {
        uint16_t count = 0;
        KXArray<KXGeoVector2D> offsets;
        const uint32_t first = mpFrameHolder->AddRowFromResource(resources, kRowCollections[row], count, offsets);
        mpSprite->InitializeScriptRowFromLoadedFrame(row, first, count, vlgame::kWaitTime, 0, offsets);
    }
    // Kept apart so that Age can look the counts up without the sprite.
    for (int i = 0; i < 4; ++i) mauwRowFrames[i] = mpSprite->GetNumberOfFrameForSprite(kCountedRows[i]);
    // The surface takes the largest width and height over all rows, because every kind is decoded
    // into it in turn.
    const uint16_t width = mpSprite->GetMaxWidth(), height = mpSprite->GetMaxHeight();
    VLMarkSprite::SizeSurface(*mpSprite, mpDrawManager, mulSurface, width, height);
    muwKeyColour = mpEngine != nullptr ? static_cast<uint16_t>(mpEngine->GetState(VLstate(15))) : 0;
}

// A row that is not counted gives 0, which Age would take as an animation already over. A kind
// that ages by its row therefore needs that row in kCountedRows.
uint16_t VLTitbits::GetRowFrameCount(uint16_t row) const {
    for (int i = 0; i < 4; ++i)
        if (kCountedRows[i] == row) return mauwRowFrames[i];
    return 0;
}

// Adding ---------------------------------------------------------------------------------------------

uint16_t VLTitbits::CharacterIndex(VLElement* element, uint16_t phase) {
    // Gives the frame of the character mark: 0 for the hero, then the place in the key table plus
    // one, so "HalRedmayne" is 2. Whoever cannot be identified keeps the phase the caller passed.
    // New keys belong at the end, to match the pictures in the row.
    VLPCInterface* pc = AsPC(element);
    if (pc == nullptr) return phase;
    if (pc->IsOrrin()) return 0;
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign == nullptr) return phase;
    const std::string key = campaign->GetProfileKey(pc->GetCharacterProfile());
    for (uint16_t i = 0; i < sizeof kCharacterKeys / sizeof kCharacterKeys[0]; ++i)
        if (key == kCharacterKeys[i]) return static_cast<uint16_t>(i + 1);
    return phase;
}

// Builds a record and appends it; the order by depth is made later in PrepareRefresh. Returns the
// id by which the marker can be found again, or NoId when it is refused.
uint32_t VLTitbits::AddTitbit(const KXGeoPoint3D& point, uint16_t layer, VLtitbitKind kind, VLElement* element,
                              uint16_t phase, VLPCInterface* pc, bool run, uint32_t id) {
    // 1. The optional effects follow the player's graphic options.
    if (kind == VLtitbitSceneryPuff || kind == VLtitbitPuff || kind == VLtitbitTrail) {
        const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
        // This refusal comes before an id is taken, so markers switched off by the player do not
        // use up numbers.
        if (profile != nullptr && !profile->GetGraphicConfig().mbMapMarkers) return NoId;
    }
    // 2. and 3. The record and its id (the running id advances even when 4. refuses it).
    VLtitbitInfo titbit;
    titbit.meKind = kind;
    titbit.muwPhase = phase;
    titbit.mPosition = point;
    titbit.mpElement = element;
    titbit.mpCharacter = pc;
    // A caller may pass an id to tie several markers together, since removal and blinking work on
    // every record with that id.
    titbit.mulId = id == NoId ? mulNextId++ : id;
    // The phase of a number is the value it displays, so 0 means there is nothing to show.
    if (kind == VLtitbitNumber && phase == 0) return NoId;
    // 5. to 7.
    if (element != nullptr && element->mpSprite != nullptr) {
        // The element's layer wins over the argument. At a bare point the argument counts, with
        // 0xFFFF standing for none given and becoming 0.
        titbit.muwLayer = element->mpSprite->musLayer;
    } else {
        titbit.muwLayer = layer == 0xFFFF ? 0 : layer;
    }
    if (kind == VLtitbitStars && element != nullptr) {
        // Runs before the new record is appended, so the stars being added are not removed along
        // with the old ones.
        if (auto* actor = dynamic_cast<VLElementActor*>(element)) RemoveStarsIfAwake(actor);
    }
    if (kind == VLtitbitCharacterMark) titbit.muwPhase = CharacterIndex(element, phase);
    // 8. The depth.
    switch (kind) {
    case VLtitbitAnimation:
        titbit.mPosition.z += 0.1f;
        titbit.mfDepth = point.y + 0.01f;
        break;
    case VLtitbitSceneryPuff:
    case VLtitbitPuff:
    case VLtitbitTrail:
    case VLtitbitImpact:
    case VLtitbitNoAction: titbit.mfDepth = point.y + 0.01f; break;
    // PrepareRefresh does not renew this depth. The margin of 1000 keeps the number above its
    // surroundings even when the element walks on while it floats.
    case VLtitbitNumber: titbit.mfDepth = ElementDepth(element, point.y) + 1000.1f; break;
    // A starting value: for most of these kinds PrepareRefresh sets the depth anew while there is
    // an element with a sprite.
    default: titbit.mfDepth = ElementDepth(element, point.y) + 0.01f; break;
    }
    // 9. and 10.
    mvecTitbits.push_back(titbit);
    if (run) {
        // The twin has the same id, so both are removed or set blinking together. Its slightly
        // smaller depth puts it under the first at a bare point; on an element with a sprite
        // PrepareRefresh gives a target and its twin one depth.
        titbit.meKind = VLtitbitRunning;
        titbit.mfDepth -= 0.001f;
        mvecTitbits.push_back(titbit);
    }
    // 11. The sound comes from where the animation stands, raised.
    if (kind == VLtitbitAnimation && VLSoundInterface::mpInstance != nullptr) {
        const KXGeoPoint3D& at = titbit.mPosition;
        VLSoundInterface::mpInstance->PlayFx(kAnimationFx, KXGeoPoint2D(at.x, at.y - at.z), kAnimationMaterial);
    }
    return titbit.mulId;
}

void VLTitbits::SetRun(uint32_t id, uint16_t phase) {
    // The count is taken before the loop, so the copies appended below are not visited and copied
    // again.
    const size_t existing = mvecTitbits.size();
    for (size_t i = 0; i < existing; ++i) {
        if (mvecTitbits[i].mulId != id || mvecTitbits[i].muwPhase != phase) continue;
        // Copied by value first: push_back may move the whole list, and a reference into it would
        // then be invalid.
        VLtitbitInfo copy = mvecTitbits[i];
        // RefreshOne uses the phase as the frame for targets, and RefreshTitbitChain leaves out
        // phase 2, so the copy gets its own picture but no place in the chain.
        copy.muwPhase = 2;
        copy.mfDepth += 0.001f;
        mvecTitbits.push_back(copy);
    }
}

// Looking up and removing ---------------------------------------------------------------------------

template <typename Predicate>
bool VLTitbits::RemoveBackwards(Predicate predicate) {
    bool removed = false;
    // Going backwards, an erase shifts only records that were already tested, so none is skipped
    // or tested twice. The result tells whether anything was removed.
    for (size_t i = mvecTitbits.size(); i-- > 0;) {
        if (predicate(mvecTitbits[i])) {
            mvecTitbits.erase(mvecTitbits.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

// Removes all records that match, not just the first. A null element matches the markers of that
// kind that stand at a point.
void VLTitbits::RemoveTitbit(VLtitbitKind kind, VLElement* element) {
    // Forwards: after a removal the record that moved into the place is looked at in turn.
    for (size_t i = 0; i < mvecTitbits.size();) {
        if (mvecTitbits[i].meKind == kind && mvecTitbits[i].mpElement == element) {
            mvecTitbits.erase(mvecTitbits.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool VLTitbits::TitbitExists(VLtitbitKind kind, const VLElement* element) const {
    return std::any_of(mvecTitbits.begin(), mvecTitbits.end(), [&](const VLtitbitInfo& titbit) {
        return titbit.meKind == kind && titbit.mpElement == element;
    });
}

bool VLTitbits::RemoveLocks() {
    return RemoveBackwards([](const VLtitbitInfo& titbit) { return titbit.meKind == VLtitbitLock; });
}

bool VLTitbits::RemoveStarsIfAwake(VLElementActor* actor) {
    const VLHumanInterface* human = AsHuman(actor);
    // Someone still concussed keeps his stars. An actor who is not a human counts as awake, so any
    // stars on him are removed.
    if (human != nullptr && human->IsConcussed()) return false;
    VLElement* element = actor;
    return RemoveBackwards([element](const VLtitbitInfo& titbit) {
        return titbit.meKind == VLtitbitStars && titbit.mpElement == element;
    });
}

// Removes the slot's marker with its running twin and the copies from SetRun, as they share the
// id. The number held by the character is not changed here.
bool VLTitbits::RemoveQuickActionTitbitsFor(VLPCInterface* pc, uint16_t slot) {
    const uint32_t id = pc != nullptr ? pc->GetQuickActionMarker(slot) : NoId;
    if (id == NoId) return false;
    return RemoveBackwards([id](const VLtitbitInfo& titbit) { return titbit.mulId == id; });
}

// While the flag is set, RefreshOne shows the marker by the blink counter and no longer asks who
// is selected.
void VLTitbits::SetBlinking(VLPCInterface* pc, uint16_t slot, bool blinking) {
    const uint32_t id = pc != nullptr ? pc->GetQuickActionMarker(slot) : NoId;
    if (id == NoId) return;
    for (VLtitbitInfo& titbit : mvecTitbits)
        if (titbit.mulId == id) titbit.mbBlinking = blinking;
}

void VLTitbits::ResetBlinking() {
    for (VLtitbitInfo& titbit : mvecTitbits) titbit.mbBlinking = false;
}

// The first record with the id decides, in the current order of the list; 0xFFFF means that no
// marker has it.
uint16_t VLTitbits::GetPhase(uint32_t id) const {
    for (const VLtitbitInfo& titbit : mvecTitbits)
        if (titbit.mulId == id) return titbit.muwPhase;
    return 0xFFFF;
}

bool VLTitbits::IsRunningForQA(uint32_t id) const {
    // Looks for the kind, which the twin made by AddTitbit has; a phase of 2 alone does not count
    // as running.
    return std::any_of(mvecTitbits.begin(), mvecTitbits.end(), [id](const VLtitbitInfo& titbit) {
        return titbit.mulId == id && titbit.meKind == VLtitbitRunning;
    });
}

// Ageing ----------------------------------------------------------------------------------------------

void VLTitbits::AnimateEmoticon(VLtitbitInfo& titbit) const {
    // The row is chosen by RefreshOne, so the animation does not start until the emoticon has been
    // drawn once.
    if (titbit.muwRow == 0) return;
    // A frame lasts two ticks: the first tick raises the timer to 1 and returns, the second moves
    // on. The gauge's eight frames thus take 16 ticks.
    if (++titbit.muwFrameTimer <= 1) return;
    titbit.muwFrameTimer = 0;
    ++titbit.muwFrame;
    // The gauge's row holds eight frames for each size; the others loop over the row.
    const uint16_t frames = titbit.muwRow == 11 ? 8 : mpSprite->GetNumberOfFrameForSprite(titbit.muwRow);
    if (titbit.muwFrame >= frames) titbit.muwFrame = 0;
}

// Ages a marker by one tick and returns whether it lives on. It changes just the record; Update
// does the erasing.
bool VLTitbits::Age(VLtitbitInfo& titbit) {
    VLElement* element = titbit.mpElement;
    switch (titbit.meKind) {
    // Added with phase 0 it passes through 1 to 5, and the sixth tick ends it, so the phase stays
    // below 6 as a frame number.
    case VLtitbitAnimation: return ++titbit.muwPhase < kAnimationTicks;
    case VLtitbitStars: {
        // Phase 3 goes to 2, then 1, and the third tick ends it. The test for 0 comes first
        // because the unsigned phase would otherwise wrap to 65535.
        if (element == nullptr) return titbit.muwPhase != 0 && --titbit.muwPhase != 0;
        const VLHumanInterface* human = AsHuman(element);
        // Stars on a human have no clock of their own; they last as long as the concussion and end
        // with his death.
        return human != nullptr && human->IsConcussed() && !element->IsDead();
    }
    case VLtitbitWeakness: {
        const auto* actor = dynamic_cast<const VLElementActor*>(element);
        const VLanimation playing =
            actor != nullptr && actor->mpCurrentOrder != nullptr ? actor->mpCurrentOrder->meAnimation : VLOrder::NoAnimation;
        if (playing == kWeakAnimations[0] || playing == kWeakAnimations[1]) return true;
        // The brain is consulted for soldiers alone, so other actors keep the mark just while one
        // of the two animations plays.
        const auto* brain = AsSoldier(element) != nullptr ? dynamic_cast<const VLArtificialIntelligence*>(element)
                                                           : nullptr;
        return brain != nullptr && brain->mSubstate == kAppleInTheVisor;
    }
    case VLtitbitNumber:
        // The frame counts up to 25 and is also the climb in GetNumberPoint; the tick after that
        // removes the number.
        if (titbit.muwFrame >= kNumberTicks) return false;
        ++titbit.muwFrame;
        return true;
    case VLtitbitSceneryPuff:
    case VLtitbitPuff: {
        // Advances in three ticks of four on average, so puffs added together drift out of step. A
        // row of 12 frames lasts about 16 ticks.
        if (KXRandom::Draw() % 4 != 0) ++titbit.muwFrame;
        const uint16_t row = titbit.meKind == VLtitbitSceneryPuff ? 7 : 8;
        if (titbit.muwFrame >= GetRowFrameCount(row)) return false;
        // Scenery puffs rise by 2 to 5 at random each tick, the others by 1. Only the height
        // changes; the depth stays as it was on adding.
        titbit.mPosition.z += titbit.meKind == VLtitbitSceneryPuff ? 2.0f + static_cast<float>(KXRandom::Draw() % 4)
                                                                   : 1.0f;
        return true;
    }
    case VLtitbitTrail:
    case VLtitbitImpact:
        if (++titbit.muwFrame >= GetRowFrameCount(titbit.meKind == VLtitbitTrail ? 9 : 20)) return false;
        titbit.mPosition.z += 1.0f;
        return true;
    case VLtitbitLock:
        // The lock ends as soon as the engine stops following or follows someone else, so nobody
        // has to remove it.
        return mpEngine != nullptr && mpEngine->mbFollowOn && element != nullptr &&
               static_cast<VLElement*>(mpEngine->mpFollowedActor) == element;
    case VLtitbitEmoticon: AnimateEmoticon(titbit); return true;
    // Lives only until the next Update, so the cursor has to be added again each tick for as long
    // as it should stay.
    case VLtitbitNoAction: return false;
    case VLtitbitCharacterMark: {
        // Without an element or sprite the posture reads as 0, which is neither of the two, and
        // the mark is dropped.
        const uint32_t posture =
            element != nullptr && element->mpSprite != nullptr ? uint32_t{element->mpSprite->mulPosture} : 0;
        return posture == kMarkPostures[0] || posture == kMarkPostures[1];
    }
    // The remaining kinds, among them targets, shields and production marks, have no end of their
    // own and stay until they are removed; RefreshOne merely hides them.
    default: return true;
    }
}

void VLTitbits::Update() {
    // Backwards, so that erasing does not shift a record that has yet to age; each one ages
    // exactly once a tick.
    for (size_t i = mvecTitbits.size(); i-- > 0;) {
        if (!Age(mvecTitbits[i])) mvecTitbits.erase(mvecTitbits.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Saving -----------------------------------------------------------------------------------------------

bool VLTitbits::Fail(KXFile& file) const {
    // Returns false so that callers can report and leave in one statement.
    KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
    return false;
}

// One routine both writes and reads, the direction being set by the file. The order and sizes of
// the fields are therefore the save format, and changing either makes earlier saves unreadable.
bool VLTitbits::SerializeRecord(KXFile& file, VLtitbitInfo& titbit) {
    uint32_t kind = titbit.meKind;
    float depth = titbit.mfDepth;
    if (file.Serialize(&kind, 4) != KXFile::NoError) return Fail(file);
    // Tested before the cast, so that no value outside the enum reaches the switches on the kind.
    if (file.IsLoading() && kind > kLastKind) {
        KXError(false, kSource, __LINE__, "Serialize failed reason is %s", "a marker of an unknown kind");
        return false;
    }
    titbit.meKind = VLtitbitKind(kind);
    // The depth stands twice in the record. Writing stores the same value both times; reading
    // keeps the second.
    if (file.Serialize(&titbit.muwFrameTimer, 2) != KXFile::NoError ||
        file.Serialize(&titbit.muwFrame, 2) != KXFile::NoError || file.Serialize(&titbit.muwRow, 2) != KXFile::NoError ||
        file.Serialize(&titbit.muwPhase, 2) != KXFile::NoError || file.Serialize(&depth, 4) != KXFile::NoError ||
        file.Serialize(&depth, 4) != KXFile::NoError || file.Serialize(&titbit.muwLayer, 2) != KXFile::NoError ||
        file.Serialize(&titbit.mbBlinking, 4) != KXFile::NoError || file.Serialize(&titbit.mulId, 4) != KXFile::NoError) {
        return Fail(file);
    }
    titbit.mfDepth = depth;
    // Read, the record's character is replaced unseen.
    VLElement* character =
        !file.IsLoading() && titbit.mpCharacter != nullptr ? titbit.mpCharacter->GetElement() : nullptr;
    // Both pointers go through VLElementPointers as elements, which is why the character is turned
    // into his element before writing.
    if (!VLElementPointers::Serialize(file, titbit.mpElement) || !VLElementPointers::Serialize(file, character)) {
        return false;
    }
    if (file.IsLoading()) {
        // The element read is turned back into a character; one that is no playable character
        // should leave the marker without an owner.
        titbit.mpCharacter = AsPC(character);
        // Drawing reads the element of some of these kinds without a test, so a record that lacks
        // it is refused here.
        if (NeedsElement(kind) && titbit.mpElement == nullptr) {
            KXError(false, kSource, __LINE__, "Serialize failed reason is %s", "a marker without its element");
            return false;
        }
    }
    if (file.Serialize(&titbit.mPosition.x, 4) != KXFile::NoError ||
        file.Serialize(&titbit.mPosition.y, 4) != KXFile::NoError ||
        file.Serialize(&titbit.mPosition.z, 4) != KXFile::NoError) {
        return Fail(file);
    }
    return true;
}

// Writes or reads the whole list: the stamp, the next id, the count, then the records. A false
// result on loading voids the whole load, as the list may then hold records that were only partly
// read.
bool VLTitbits::Serialize(KXFile& file) {
    if (file.IsLoading() && file.GetPosition() + 16 > file.GetSize()) return Fail(file);
    if (Toolbox::ValidateStream(file, "VLTitbits") < 0) return Fail(file);
    uint32_t count = static_cast<uint32_t>(mvecTitbits.size());
    // The next id is saved with the records because they keep their ids; starting again from a
    // lower number could give a new marker an id already in use.
    if (file.Serialize(&mulNextId, 4) != KXFile::NoError || file.Serialize(&count, 4) != KXFile::NoError) {
        return Fail(file);
    }
    if (file.IsLoading()) {
        mvecTitbits.clear();
        const uint32_t left = file.GetSize() > file.GetPosition() ? file.GetSize() - file.GetPosition() : 0;
        // The count is checked against the bytes left before any memory is taken. With room for 10
        // records, a count of 11 is refused and the list stays empty.
        if (count > left / kRecordBytes) {
            KXError(false, kSource, __LINE__, "Serialize failed reason is %s", "more markers than bytes left");
            return false;
        }
        mvecTitbits.resize(count);
        // Neither counter is saved. From these values the next PrepareRefresh gives 14 for the
        // blinking and 1 for the dash phase.
        mulBlinkCounter = 15;
        mfDashPhase = 10.0f;
    }
    for (VLtitbitInfo& titbit : mvecTitbits)
        if (!SerializeRecord(file, titbit)) return false;
    return true;
}
