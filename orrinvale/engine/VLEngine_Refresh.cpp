// The world drawn over the view's background each frame: the ground animations, the view cone,
// the highlights of doors and jump zones, selection and ground marks, every element in display
// order with the map markers between them by depth, and the selection rectangle; the element
// sorts, the change records the elements answer, the storm flash and the snapshots.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/engine/VLChange.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/game/VLSelectionMarkInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

// The tints of the highlights: doors, and the jump zones a character can jump from.
constexpr uint32_t kDoorTint = 0x0060D0;
constexpr uint32_t kDoorAlpha = 0x60;
constexpr uint32_t kJumpTint = 0xA5FF50;
constexpr uint32_t kJumpAlpha = 0x40;
// Building doors drawn by their sector.
constexpr uint16_t kBuildingDoorColour = 0xFDA0;
// The depth beyond every element: the markers left after the last one.
constexpr float kLastDepth = 1000000.0f;
// The selection rectangle shows once dragged further than 40 map pixels.
constexpr float kDragShown = 1600.0f;
constexpr uint16_t kLeftDragColour = 0x0737;
constexpr uint16_t kRightDragColour = 0x0373;
// The soldiers' seek points: a box of +-5 and, per direction, a triangle 10 pixels out.
constexpr uint16_t kSeekBoxColour = 0xF456;
constexpr uint16_t kSeekDirectionColour = 0x07FF;
// Postures: lying under the selection mark's place, raised on a horse (the mark 50 higher).
constexpr uint32_t kPostureNoMark = 9;
constexpr uint32_t kPostureRaised = 16;

// The top of a scenery animation's mask (the smallest y of its points); far below with none.
float MaskTop(VLSceneryInterface* scenery) {
    // An empty mask leaves 1.0e15, so SortAnimations puts that scenery after the ones that have
    // points.
    const KXGeoPolyLine2DArray& mask = scenery->GetMask();
    float top = 1.0e15f;
    for (uint32_t i = 0; i < mask.Size(); ++i) {
        top = std::min(top, mask.Get(i).y);
    }
    return top;
}

// The unit vector of a facing direction (16 clockwise from up the map).
KXGeoVector2D DirectionVector(uint16_t direction) {
    // Each step is pi/8, or 22.5 degrees, and y grows down the map. Direction 0 gives (0, -1) and
    // direction 4 gives (1, 0), to the right.
    const double angle = direction * (3.14159265358979323846 / 8.0);
    return KXGeoVector2D(static_cast<float>(std::sin(angle)), static_cast<float>(-std::cos(angle)));
}

// The size test is also what keeps &array[0] from being taken on an empty array. The elements must
// lie next to each other in memory, and the predicate must be a strict ordering, as std::sort
// demands.
template <typename T, typename Predicate>
void SortArray(KXArray<T>& array, Predicate predicate) {
    if (array.GetSize() > 1) {
        std::sort(&array[0], &array[0] + array.GetSize(), predicate);
    }
}

}  // namespace

bool PredHourglassEngine(VLElement* a, VLElement* b) { return a->mulCreationId < b->mulCreationId; }
bool PredDisplayNonAnimation(VLElement* a, VLElement* b) { return *a < *b; }

// Change records ----------------------------------------------------------------------------------

uint32_t VLEngine::PerformProcessChange(const VLChange* chain, const KXGeoBoundingBox2D&, float) {
    // Walks the linked records from first to last and returns how many there were, counting those
    // whose kind needs no work here. A null chain gives 0. The box and the float are not used.
    uint32_t count = 0;
    for (const VLChange* change = chain; change != nullptr; change = change->GetNextElement()) {
        ++count;
        switch (change->mulKind) {
        case VLChange::KindMouse:
            KXThreadedInput::SetCursor(change->muwCursor, true);
            break;
        case VLChange::KindSound:
            if (mpSound == nullptr) {
                break;
            }
            // A sound without a position is a source object that must be created before it is
            // activated and that lasts until a KindSoundStop record deletes it. A positioned one
            // is started by id at its point, with no source to delete later.
            if (!change->mbPositionedSound) {
                mpSound->CreateSoundSource(change->mpSoundSource);
                mpSound->ActivateSoundSource(change->mpSoundSource);
            } else {
                mpSound->PlayFx(change->muwSoundId, change->mpointSound, change->mMaterial);
            }
            break;
        case VLChange::KindSoundStop:
            // Only sounds without a position had a source made above, so a stop record for a
            // positioned one does nothing.
            if (mpSound != nullptr && !change->mbPositionedSound) {
                mpSound->DeleteSoundSource(change->mpSoundSource);
            }
            break;
        default:
            break;
        }
    }
    return count;
}

// Sorts ---------------------------------------------------------------------------------------------

uint32_t VLEngine::SortForEngine() {
    // Reorders marrayElements itself, by creation id. SortForMinimap sorts the same array by the
    // caller's predicate, so whichever ran last decides the order that loops over the array see.
    SortArray(marrayElements, PredHourglassEngine);
    return 1;
}

uint32_t VLEngine::SortForMinimap(bool (*predicate)(VLElement*, VLElement*)) {
    SortArray(marrayElements, predicate);
    return 1;
}

// Puts the masked animations in order of their mask tops, smallest y first. SortForDisplay walks
// them in this order, and an element is drawn with the first animation it stands behind, so the
// order decides the result there. Animations with equal tops may come out in either order, since
// std::sort is not stable.
void VLEngine::SortAnimations() {
    // Sorted once a mission: the keys are worked out once.
    std::vector<std::pair<float, VLSceneryInterface*>> keyed;
    for (int32_t i = 0; i < marrayMaskedFX.GetSize(); ++i) {
        keyed.emplace_back(MaskTop(marrayMaskedFX[i]), marrayMaskedFX[i]);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The pointers go back into the same slots, so the array keeps its size and contents and only
    // the order changes.
    for (size_t i = 0; i < keyed.size(); ++i) {
        marrayMaskedFX[static_cast<int32_t>(i)] = keyed[i].second;
    }
}

// Builds marrayDisplayedElements, the back to front list that PerformRefreshAllElements draws,
// from the sorted candidates and the masked animations. Each active animation is placed right
// after the elements that stand behind it, and whatever stands behind none of them comes last.
void VLEngine::SortForDisplay() {
    // The display order mostly holds from one frame to the next: candidates already in order are
    // left as they are, which is the one order the sort gives (creation ids part equal depths).
    const int32_t count = marrayDisplayCandidates.GetSize();
    // The count is tested first because an empty array has no element 0 to take the address of.
    if (count > 1 && !std::is_sorted(&marrayDisplayCandidates[0], &marrayDisplayCandidates[0] + count,
                                     PredDisplayNonAnimation)) {
        SortArray(marrayDisplayCandidates, PredDisplayNonAnimation);
    }
    marrayDisplayedElements.Destroy();
    // With no masked animations to weave in, the sorted candidates are already the display order.
    if (marrayMaskedFX.GetSize() == 0) {
        for (int32_t i = 0; i < marrayDisplayCandidates.GetSize(); ++i) {
            marrayDisplayedElements.InsertLast(marrayDisplayCandidates[i]);
        }
        return;
    }
    // The work list is a member so that its memory is kept from frame to frame; clear() drops the
    // entries but not the capacity.
    mvecDisplayWork.clear();
    for (int32_t i = 0; i < marrayDisplayCandidates.GetSize(); ++i) {
        mvecDisplayWork.push_back(marrayDisplayCandidates[i]);
    }
    for (int32_t s = 0; s < marrayMaskedFX.GetSize(); ++s) {
        VLSceneryInterface* scenery = marrayMaskedFX[s];
        VLElement* sceneryElement = scenery->GetElement();
        // An inactive animation takes nothing from the work list, so the elements behind it remain
        // for the animations that follow.
        if (!sceneryElement->mbActive) {
            continue;
        }
        // Whatever stands behind the animation is drawn before it, in display order.
        size_t kept = 0;
        // One pass both takes out the elements behind the animation and closes the gaps, keeping
        // the order of the rest. With A, B, C in the list and only B behind, B goes to the display
        // list, A and C move to slots 0 and 1, and kept ends at 2. kept never passes w, so no
        // unread entry is overwritten.
        for (size_t w = 0; w < mvecDisplayWork.size(); ++w) {
            VLElement* element = mvecDisplayWork[w];
            // Inactive elements are not tested against the mask; they stay in the work list and
            // are appended at the end.
            if (element->mbActive && scenery->IsElementBehind(element)) {
                marrayDisplayedElements.InsertLast(element);
            } else {
                mvecDisplayWork[kept++] = element;
            }
        }
        mvecDisplayWork.resize(kept);
        marrayDisplayedElements.InsertLast(sceneryElement);
    }
    // What is left stands behind no active animation and so is drawn over all of them.
    for (VLElement* element : mvecDisplayWork) {
        marrayDisplayedElements.InsertLast(element);
    }
}

// Drawing -------------------------------------------------------------------------------------------

void VLEngine::PrepareBackgroundAnimations(const KXGeoBoundingBox2D& box) {
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        VLElement* element = marrayElements[i];
        // Only elements lying exactly at height 0 are painted into the background picture. The
        // cast after it drops any element with this code that is not a VLElementFX.
        if (element->muwMasterCode == 0x1001 && element->mpSprite->mvPosition3D.z == 0.0f) {
            if (auto* fx = dynamic_cast<VLElementFX*>(element)) {
                fx->BlitToBackground(mulBackgroundPicture, mfZoom, box, 0);
            }
        }
    }
}

// Shows every highlight at once while the add modifier is held. Doors are tinted wherever they
// are, while jump zones are first tested against the view. The surface and the zoom are not used.
void VLEngine::DisplayAllDoorsAndJumpZones(uint32_t, const KXGeoBoundingBox2D& view, float) {
    KXArray<VLGate*>& gates = mFastFindGrid.GetGates();
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        if (gates[i]->mulKind != VLgateKindDoor) {
            continue;
        }
        const auto* door = static_cast<const VLDoor*>(gates[i]);
        // Lift doors of both kinds are left out, as are doors with no sector of their own or with
        // one of fewer than three points.
        if (door->mulDoorKind != VLdoorKindLiftDown && door->mulDoorKind != VLdoorKindLift &&
            door->mpDoorSector != nullptr && door->mpDoorSector->Size() > 2) {
            // 96 equals kDoorAlpha (0x60), and the 64 used for the jump zones below equals
            // kJumpAlpha (0x40), so the tints match those shown under the mouse.
            door->mpDoorSector->DisplayAlpha(kDoorTint, 96, false);
        }
    }
    KXArray<VLPatch*>& patches = mFastFindGrid.GetPatches();
    for (int32_t i = 0; i < patches.GetSize(); ++i) {
        // The flag holds for this frame only: PerformRefreshAllElements clears it on every patch
        // once the elements are drawn.
        patches[i]->mbHighlighted = true;
    }
    const KXArray<VLSector*>& sectors = mFastFindGrid.GetSectorTable();
    for (int32_t i = 0; i < sectors.GetSize(); ++i) {
        VLSector* sector = sectors[i];
        if (sector != nullptr && (sector->meType & VLsectorTypeJump) != 0 && sector->mbox.IsIntersecting(view)) {
            sector->DisplayAlpha(kJumpTint, 64, false);
        }
    }
}

// Tells whether the chosen action still lets doors light up. With no action they do; otherwise
// only the first selected character counts, and its posture must suit the action: 14 or 15 for
// action 10, 20 for action 18. mpMessenger must not be null, which HighlightUnderMouse checks
// before calling.
bool VLEngine::IsDoorHighlightAction() const {
    const uint32_t action = mpMessenger->GetChosenAction();
    if (action == 0) {
        return true;
    }
    if (mlistSelectedPCs.GetSize() == 0) {
        return false;
    }
    const uint32_t posture = mlistSelectedPCs[0]->GetElement()->mpSprite->mulPosture;
    return (action == 10 && (posture == 14 || posture == 15)) || (action == 18 && posture == 20);
}

// Lights up what the mouse points at, or everything when the add modifier is held. A door whose
// patch has an element of its own is not tinted here: it is remembered, and the tint is drawn
// later, right after that element.
void VLEngine::HighlightUnderMouse(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    if (IsAddModifierHeld()) {
        DisplayAllDoorsAndJumpZones(surface, view, zoom);
        return;
    }
    // The order matters: the messenger is tested for null before it is asked anything, here and
    // inside IsDoorHighlightAction. Leaving here also skips the patch highlight at the end of the
    // method.
    if (mbDragBoxValid || mpMessenger == nullptr || mpMessenger->IsGestureArmed() || !IsDoorHighlightAction()) {
        return;
    }
    VLSector* sector = mpMouseSector;
    if (sector != nullptr && KXThreadedInput::mbMouseEnabled) {
        auto* doorSector = dynamic_cast<VLSectorDoor*>(sector);
        // Both the type bit and the cast must agree, and the owner must be set, because the door
        // is read through it. Nothing is lit while an element has the focus.
        if ((sector->meType & VLsectorTypeDoor) != 0 && mbNoElementFocused && doorSector != nullptr &&
            doorSector->mpOwner != nullptr) {
            VLDoor* door = doorSector->mpOwner;
            VLPatch* patch = mFastFindGrid.GetPatch(door);
            if (door->mulDoorKind == VLdoorKindBuilding || door->mulDoorKind == VLdoorKindBuildingNoCivilians) {
                // The building's side draws the door (the second side when both are buildings).
                VLSector* building = nullptr;
                // Side B is asked first, so it wins when both sides are buildings. If neither is,
                // building stays null and nothing is drawn.
                if (door->mpSectorB != nullptr && (door->mpSectorB->meType & VLsectorTypeBuilding) != 0) {
                    building = door->mpSectorB;
                } else if (door->mpSectorA != nullptr && (door->mpSectorA->meType & VLsectorTypeBuilding) != 0) {
                    building = door->mpSectorA;
                }
                if (building != nullptr) {
                    if (patch != nullptr) {
                        // Drawing now would let the patch's element cover the tint, so only the
                        // sector and the element are noted.
                        RememberPatchHighlight(building, patch);
                    } else if (mpDrawManager != nullptr) {
                        building->DisplayDoors(mpDrawManager, surface, view, zoom, kBuildingDoorColour);
                    }
                }
            } else if (patch != nullptr) {
                RememberPatchHighlight(sector, patch);
            } else {
                sector->DisplayAlpha(kDoorTint, kDoorAlpha, false);
            }
        }
        // This is a separate test and not an else, so a sector carrying both type bits can get
        // both highlights.
        auto* jump = dynamic_cast<VLSectorJump*>(sector);
        if ((sector->meType & VLsectorTypeJump) != 0 && jump != nullptr) {
            KXGeoPoint2D point;
            GetMousePositionMap(point);
            // The zone lights up only if IsJumpable finds something for the mouse's place on the
            // map; being over the sector is not enough.
            if (IsJumpable(jump, point) != nullptr) {
                sector->DisplayAlpha(kJumpTint, kJumpAlpha, false);
            }
        }
    }
    // This part does not depend on the mouse sector or on the mouse being enabled.
    if (mpMousePatch != nullptr) {
        mpMousePatch->mbHighlighted = true;
        for (int32_t i = 0; i < mpMousePatch->marrayDoors.GetSize(); ++i) {
            VLDoor* door = mpMousePatch->marrayDoors[i];
            // Takes the side of the door away from the mouse: B when the mouse is in A, and A in
            // every other case.
            VLSector* other = door->mpSectorA == mpMouseSector ? door->mpSectorB : door->mpSectorA;
            if (other != nullptr && mpDrawManager != nullptr) {
                other->DisplayDoors(mpDrawManager, surface, view, zoom, kBuildingDoorColour);
            }
        }
    }
}

// A patch without an element leaves mpHighlightElement null. No drawn element matches that, so the
// remembered sector is then not tinted.
void VLEngine::RememberPatchHighlight(VLSector* sector, VLPatch* patch) {
    mpHighlightSector = sector;
    mpHighlightElement = patch->mpElement != nullptr ? patch->mpElement->GetElement() : nullptr;
}

bool VLEngine::IsAddModifierHeld() const { return mpMessenger != nullptr && mpMessenger->IsModifierAdd(); }

// Draws one frame from the bottom up, so the order of the calls is the order of the layers: flat
// effects, view cone, door and zone tints, selection marks, ground mark, the sorted elements with
// the markers between them, then the overlays. Moving a call changes what covers what.
void VLEngine::PerformRefreshAllElements(uint32_t surface) {
    const KXGeoPoint2D& o = mpointViewOrigin;
    // The visible part of the map, in map units: the screen size divided by the zoom, without the
    // strip of kOverlayHeight. A view 800 wide at zoom 2 covers 400 units.
    const KXGeoBoundingBox2D view(o.x, o.y, o.x + mfViewWidth / mfZoom, o.y + (mfViewHeight - kOverlayHeight) / mfZoom);
    if (mbMapHasFocus) {
        KXGeoPoint2D point;
        GetMousePositionMap(point);
        UpdateMouse(point);
        PerformOrientation();
    }
    // This is the static pointer of VLDrawManagerInterface, a different one from the engine's
    // mpDrawManager, and each is tested on its own.
    if (VLDrawManagerInterface::mpDrawManager != nullptr) {
        VLDrawManagerInterface::mpDrawManager->SetView(
            surface,
            KXGeoBoundingBox2D(o.x, o.y, o.x + (mfViewWidth - 1.0f) / mfZoom,
                               o.y + (mfViewHeight - kOverlayHeight + 1.0f) / mfZoom),
            mfZoom, mulBackgroundPicture);
    }
    VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (titbits != nullptr) {
        titbits->PrepareRefresh();
    }
    for (int32_t i = 0; i < marrayFlatFX.GetSize(); ++i) {
        // The records an element answers are carried out at once, before the next element is
        // refreshed.
        PerformProcessChange(marrayFlatFX[i]->GetElement()->Refresh(surface, mfZoom, view, 0), view, 1.0f);
    }
    // The view cone, or the free probe of the shadow display.
    if (mulDisplayShadow != 0) {
        DisplayFreeShadowPolygon(view, mfZoom);
    } else if (mpViewConeActor != nullptr) {
        // The cone gets a copy, so view stays the same for everything drawn after it.
        KXGeoBoundingBox2D box = view;
        mpViewConeActor->ShowDetectionPolygon(box, mfZoom, surface, true);
    }
    // Selected characters inside a building get no selection mark further down; the doors of their
    // building are outlined here instead.
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        VLSector* sector = mlistSelectedPCs[i]->GetElement()->mpSprite->mpSector;
        if (sector != nullptr && (sector->meType & VLsectorTypeBuilding) != 0 && mpDrawManager != nullptr) {
            sector->DisplayDoors(mpDrawManager, surface, view, mfZoom, kBuildingDoorColour);
        }
    }
    // Both are cleared before HighlightUnderMouse may set them again; otherwise a highlight
    // remembered in an earlier frame could be drawn in this one.
    mpHighlightSector = nullptr;
    mpHighlightElement = nullptr;
    HighlightUnderMouse(surface, view, mfZoom);
    if (VLSelectionMarkInterface::mpInstance != nullptr) {
        const bool masked = mpMessenger != nullptr && mpMessenger->IsOutlineDisplay();
        for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
            VLPCInterface* pc = mlistSelectedPCs[i];
            const VLSpriteInterface& sprite = *pc->GetElement()->mpSprite;
            if ((sprite.mpSector != nullptr && (sprite.mpSector->meType & VLsectorTypeBuilding) != 0) ||
                sprite.mulPosture == kPostureNoMark) {
                continue;
            }
            KXGeoPoint2D point = sprite.mpointMap;
            if (sprite.mulPosture == kPostureRaised) {
                // Up the map is a smaller y, so a point at y 300 gets its mark at 250.
                point.y -= 50.0f;
            }
            const VLHumanInterface* human = AsHuman(pc->GetElement());
            const bool fighting = human != nullptr && human->IsSwordfighting();
            VLSelectionMarkInterface::mpInstance->DrawAt(surface, mfZoom, view, point, sprite.musLayer, masked,
                                                        fighting);
        }
    }
    mGroundMark.RefreshMark(surface, mfZoom, view);
    if (titbits != nullptr) {
        for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
            titbits->RefreshTitbitChain(mlistSelectedPCs[i]);
        }
    }
    // Must come right before the loop, which draws from the list this call rebuilds.
    SortForDisplay();
    for (int32_t i = 0; i < marrayDisplayedElements.GetSize(); ++i) {
        VLElement* element = marrayDisplayedElements[i];
        // Before each human, the markers are drawn up to that human's depth, so the nearer ones
        // are left to cover it. Elements that are not human do not trigger this.
        if (element->IsHuman() && titbits != nullptr) {
            titbits->Refresh(surface, mfZoom, view, element->mpSprite->GetDisplayDepth());
        }
        const VLChange* chain = element->Refresh(surface, mfZoom, view, 0);
        // The tint goes on right after the patch's element so that it lies over it and under the
        // elements that follow. Clearing the sector makes it happen once a frame. A selected
        // element is not tinted.
        if (mpHighlightSector != nullptr && element == mpHighlightElement && !IsSelectedElement(element)) {
            mpHighlightSector->DisplayAlpha(kDoorTint, kDoorAlpha, false);
            mpHighlightSector = nullptr;
        }
        PerformProcessChange(chain, view, 1.0f);
    }
    if (titbits != nullptr) {
        // Draws the markers that lie deeper than the last human, or all of them if no human was
        // drawn.
        titbits->Refresh(surface, mfZoom, view, kLastDepth);
    }
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        marrayPCs[i]->ShowSelection(view, mfZoom);
    }
    if (IsTrajectoryShown()) {
        DisplayTrajectory(surface, view, mfZoom);
    }
    DisplayHidePoints(view, mfZoom);
    DisplayNoises(view, mfZoom);
    DisplayScriptZones(view, mfZoom);
    // Undoes the flags set by HighlightUnderMouse or DisplayAllDoorsAndJumpZones. It has to come
    // after the element loop, so that the flags are still up while the elements are drawn.
    KXArray<VLPatch*>& patches = mFastFindGrid.GetPatches();
    for (int32_t i = 0; i < patches.GetSize(); ++i) {
        patches[i]->mbHighlighted = false;
    }
    DisplayDebugOverlays(surface, view, mfZoom);
    SetFocus();
    if (mpMessenger != nullptr && mpMessenger->IsGestureArmed() && IsSelectedPCSwordfighting()) {
        mpMessenger->DisplayMouseWay(0xFFFF);
    }
}

// Each display hangs on its own switch, so several can be on together and then cover each other in
// this order. Only DisplayCheatWarnings is called without a test here.
void VLEngine::DisplayDebugOverlays(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    const uint16_t layers = mFastFindGrid.GetLayerCount();
    if (mulDisplayElevation != 0) {
        DisplayElevation(surface, view, zoom);
    }
    if (mbDisplayElementInfo) {
        DisplayActorInfo(surface, view, zoom);
    }
    if (VLAIInterface::mbAttributeDisplay) {
        DisplayNPCInfo(surface, view, zoom);
    }
    DisplayCheatWarnings();
    if (mulDisplayObstacles != 0) {
        DisplayAllObstacles(surface, view, zoom);
    }
    if (mulDisplayMotionLines != 0) {
        for (uint16_t layer = 0; layer < layers; ++layer) {
            DisplayLines(surface, view, zoom, layer, VLlineTypeMotion, 0xDFF0);
        }
    }
    if (mulDisplayPathGraph != 0) {
        // The graph shown is the one the first playable character would use in its present
        // posture, or graph 0 when there are none.
        const uint16_t graph = marrayPCs.GetSize() > 0
                                   ? marrayPCs[0]->GetElement()->mpSprite->GetPathFinderIndex(
                                         marrayPCs[0]->GetElement()->mpSprite->mulPosture)
                                   : 0;
        DisplayPathFindGraph(surface, view, zoom, graph, false, true, true);
    }
    if (mulDisplayMotionDoors != 0) {
        DisplayDoors(surface, view, zoom);
    }
    if (mulDisplayProjection != 0) {
        DisplayProjectionAreas(surface, view, zoom);
        for (uint16_t layer = 0; layer < layers; ++layer) {
            DisplaySectors(surface, view, zoom, layer, VLsectorTypePlane, 0x07D0);
        }
    }
    if (mulDisplayCompanies != 0) {
        DisplayCompanyNumbers(surface, view, zoom);
    }
    if (mulDisplayAnimationLines != 0) {
        DisplayAnimationLines(surface, view, zoom);
    }
    if (VLGlobalOptionsInterface::mpInstance != nullptr && VLGlobalOptionsInterface::mpInstance->IsWrathOn()) {
        DisplayThunderBolts(surface, view, zoom);
    }
    if (mbDisplayRailroad) {
        DisplaySectors(surface, view, zoom, 0, VLsectorTypeBorderLines, 0xFFFF);
        DisplayLines(surface, view, zoom, 0, VLlineType(0x1000), 0xFA00);
    }
    if (mulDisplayLight != 0) {
        DisplayLightZones(surface, view, zoom);
    }
}

// Turns a drag into a rectangle once it is long enough and draws its four sides. A swordfight of
// the selected character ends both kinds of drag instead.
void VLEngine::DrawMultiSelectionBox() {
    if (IsSelectedPCSwordfighting()) {
        mbLeftDrag = false;
        mbRightDrag = false;
        return;
    }
    if (!mbDragBoxValid) {
        const float dx = mpointDragEnd.x - mpointDragStart.x;
        const float dy = mpointDragEnd.y - mpointDragStart.y;
        // Compares squares to avoid a root: 40 squared is 1600. A drag of (30, 30) gives 1800 and
        // shows, while (40, 0) gives exactly 1600 and does not yet. Once set, the flag is not
        // taken back here when the mouse returns towards the start, and it also silences
        // HighlightUnderMouse.
        if (dx * dx + dy * dy > kDragShown) {
            mbDragBoxValid = true;
        }
    }
    if (!mbDragBoxValid || mpDrawManager == nullptr) {
        return;
    }
    const KXGeoPoint2D& o = mpointViewOrigin;
    // Map to screen: with the origin at 100 and zoom 2, a map x of 150 lands on screen x 100.
    const KXGeoPoint2D a((mpointDragStart.x - o.x) * mfZoom, (mpointDragStart.y - o.y) * mfZoom);
    const KXGeoPoint2D b((mpointDragEnd.x - o.x) * mfZoom, (mpointDragEnd.y - o.y) * mfZoom);
    const KXGeoBoundingBox2D screen(0.0f, 0.0f, mfViewWidth, mfViewHeight);
    const uint16_t colour = mbLeftDrag ? kLeftDragColour : kRightDragColour;
    // The corners run round the rectangle, so each one and the next, with the last wrapping to the
    // first, make a side.
    const KXGeoPoint2D corners[4] = {a, KXGeoPoint2D(b.x, a.y), b, KXGeoPoint2D(a.x, b.y)};
    for (int side = 0; side < 4; ++side) {
        // The drag may reach beyond the view, so each side is cut to the screen. A side with no
        // stretch inside it is left out.
        const KXGeoIntersection2D clipped = screen.Clip(KXGeoSegment2D(corners[side], corners[(side + 1) % 4]));
        if (clipped.GetType() == KXGeoIntersectionSegment) {
            mpDrawManager->DrawLine(0, clipped.GetSegment().GetFirstPoint(), clipped.GetSegment().GetSecondPoint(),
                                    colour);
        }
    }
}

void VLEngine::DrawAdditionnalInfos() {
    if (mulDisplaySeekPoints == 0 || VLAIInterface::mpInstance == nullptr || mpDrawManager == nullptr) {
        return;
    }
    const KXGeoPoint2D& o = mpointViewOrigin;
    const KXGeoBoundingBox2D view(o.x, o.y, o.x + mfViewWidth / mfZoom, o.y + (mfViewHeight - kOverlayHeight) / mfZoom);
    const KXArray<VLSeekPoint*>& points = VLAIInterface::mpInstance->GetSeekPoints();
    const auto screen = [&](const KXGeoPoint2D& p) { return KXGeoPoint2D((p.x - o.x) * mfZoom, (p.y - o.y) * mfZoom); };
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        const VLSeekPoint* seek = points[i];
        const KXGeoPoint2D p(seek->mPosition.mfX, seek->mPosition.mfY);
        // The box is in map units and grows with the zoom, while the triangles below are sized in
        // screen pixels. At zoom 2 the box is 20 pixels wide and the triangles still reach 10 from
        // the centre.
        const KXGeoBoundingBox2D box(p.x - 5.0f, p.y - 5.0f, p.x + 5.0f, p.y + 5.0f);
        // A point whose box fails this test is skipped whole, triangles included.
        if (!view.IsInside(box)) {
            continue;
        }
        const KXGeoBoundingBox2D onScreen(screen(box.GetTopLeft()), screen(box.GetBottomRight()));
        mpDrawManager->DrawBoundingBox(0, onScreen, kSeekBoxColour, 0);
        const KXGeoPoint2D centre = screen(p);
        for (int32_t d = 0; d < seek->marrayDirections.GetSize(); ++d) {
            const uint16_t direction = seek->marrayDirections[d];
            KXGeoPoint2D corners[3];
            // One corner points along the direction, the other two lie 7 and 9 steps round, one
            // step either side of straight back, which makes a narrow arrowhead. For direction 12
            // the corners are at 12, 3 and 5, after the wrap at 16.
            const uint16_t turns[3] = {0, 7, 9};
            for (int c = 0; c < 3; ++c) {
                const KXGeoVector2D unit = DirectionVector(static_cast<uint16_t>((direction + turns[c]) % 16));
                corners[c] = KXGeoPoint2D(centre.x + unit.x * 10.0f, centre.y + unit.y * 10.0f);
            }
            for (int c = 0; c < 3; ++c) {
                mpDrawManager->DrawLine(0, corners[c], corners[(c + 1) % 3], kSeekDirectionColour);
            }
        }
    }
}

void VLEngine::DisplayStormFrame() {
    if (mpDrawManager == nullptr) {
        return;
    }
    KXDrawViewport screen;
    if (!mpDrawManager->GetSurfaceViewport(0, screen, 0)) {
        return;
    }
    // The pitch is in bytes and a pixel takes two, so a pitch of 1600 moves 800 pixels per row.
    // The pitch is used rather than the width because rows may be padded.
    const uint32_t stride = screen.mulPitch / 2;
    const bool sixteen = screen.muPixelMode == 16;
    for (uint32_t y = 0; y < screen.muHeight; ++y) {
        uint16_t* row = screen.mpPixels + y * stride;
        for (uint32_t x = 0; x < screen.muWidth; ++x) {
            if (sixteen) {
                // Whitens the pixels whose x and y are both even or both odd: a checkerboard that
                // leaves half of the picture showing.
                if ((x & 1) == (y & 1)) {
                    row[x] = 0xFFFF;
                }
            } else {
                // Brightens each of the three 5 bit colour parts by setting the bits one place
                // above those already set. The mask drops the top bit of each part, so the shift
                // cannot spill into the next one. 0x0421 becomes 0x0C63, and black stays black.
                row[x] = static_cast<uint16_t>(row[x] | ((row[x] & 0x3DEF) << 1));
            }
        }
    }
    // The viewport is given back only on this path; when getting it failed, the method has already
    // returned.
    mpDrawManager->ReleaseSurfaceViewport(screen);
}

// The snapshot is shrunk to 160 by 120 only if the surface was really loaded. The answer is 1 in
// either case, so it does not tell whether there is a picture.
uint32_t VLEngine::PerformSnapshot() {
    if (mpDrawManager != nullptr && mSnapshot.LoadFromSurface(mpDrawManager, 0)) {
        mSnapshot.OperatorSetSize(KXGeoVector2D(160.0f, 120.0f), KXPictureReSizeNice);
    }
    return 1;
}

// Photographs the whole map by drawing it one view at a time at zoom 1 and copying each view into
// a surface of the map's size. It borrows the view origin and the zoom and puts both back before
// returning. Without a draw manager the picture is left untouched and the answer is still 1.
uint32_t VLEngine::PerformWideSnapshot(KXPicture& picture) {
    if (mpDrawManager == nullptr) {
        return 1;
    }
    const uint32_t map = mpDrawManager->CreateSurface(static_cast<uint16_t>(mfMapWidth),
                                                      static_cast<uint16_t>(mfMapHeight), 0, false);
    const KXGeoPoint2D origin = mpointViewOrigin;
    const float zoom = mfZoom;
    mfZoom = 1.0f;
    // The strip of kOverlayHeight is left out of each step and each copy, so the interface does
    // not end up in the picture.
    const float rows = mfViewHeight - kOverlayHeight;
    for (float y = 0.0f; y < mfMapHeight; y += rows) {
        for (float x = 0.0f; x < mfMapWidth; x += mfViewWidth) {
            KXGeoPoint2D place(x, y);
            // The clipped place serves both as the view origin and as the target of the copy. If
            // clipping moves it, the view overlaps its neighbour but still lands where it belongs.
            ClipPoint(place);
            mpointViewOrigin = place;
            // The origin was changed directly, so the cached view no longer fits and must be
            // dropped before Draw.
            mbCachedViewValid = false;
            Draw();
            // Source and target have the same size, so the copy does not scale.
            KXGeoBoundingBox2D from(0.0f, 0.0f, mfViewWidth, rows);
            KXGeoBoundingBox2D onto(place.x, place.y, place.x + mfViewWidth, place.y + rows);
            mpDrawManager->Blit(0, &from, map, &onto, 0);
        }
    }
    mpointViewOrigin = origin;
    mfZoom = zoom;
    mbCachedViewValid = false;
    // The picture has to be read before the surface is deleted.
    picture.LoadFromSurface(mpDrawManager, map);
    mpDrawManager->DeleteSurface(map);
    return 1;
}

// Text over the interface --------------------------------------------------------------------------

std::wstring VLEngine::FormatMenuNumber(const std::wstring& text, int32_t value) {
    return Toolbox::FillNumbers(text, {value});
}

void VLEngine::DrawOver() {
    VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (titbits == nullptr) {
        return;
    }
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // Without a campaign both counters show 0.
    const int32_t money = campaign != nullptr ? campaign->GetValue(VLCampaignValue(1)) : 0;
    const int32_t amulets = campaign != nullptr ? campaign->GetValue(VLCampaignValue(0)) : 0;
    titbits->RenderTextBackground(MakeMenuNumberLine(mMoneyLine, 244, money), KXGeoPoint2D(0.0f, 0.0f));
    titbits->RenderTextBackground(MakeMenuNumberLine(mAmuletLine, 245, amulets), KXGeoPoint2D(0.0f, kCounterLineStep));
}

// Keeps the finished text in the line and builds it again only when the value changes. The text id
// is not compared, so each line object must be used with one id only. The reference returned
// points into the line and its text changes with the next rebuild.
const std::wstring& VLEngine::MakeMenuNumberLine(MenuNumberLine& line, uint32_t text, int32_t value) {
    // mbMade is needed for the first call: a value that happened to equal the initial mlValue
    // would otherwise return text never built.
    if (!line.mbMade || line.mlValue != value) {
        line.mstrText = FormatMenuNumber(Toolbox::GetMenuText(text), value);
        line.mlValue = value;
        line.mbMade = true;
    }
    return line.mstrText;
}
