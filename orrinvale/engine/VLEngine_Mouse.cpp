// The mouse on the map: what lies under it, the cursor, the clicks and drags, the teleport and
// the mouse-event bookkeeping.
#include <vector>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

// Cursors.
constexpr uint16_t kCursorDefault = 17;
constexpr uint16_t kCursorWalkAdd = 28;
constexpr uint16_t kCursorNoWayAdd = 29;
constexpr uint16_t kCursorNoWay = 35;
constexpr uint16_t kCursorClimb = 36;
constexpr uint16_t kCursorSword = 64;
constexpr uint16_t kCursorLockpick = 96;
constexpr uint16_t kCursorLockpickUseless = 97;
constexpr uint16_t kCursorWatch = 181;
constexpr uint16_t kCursorRecordHuman = 222;
constexpr uint16_t kCursorRecordPC = 223;
constexpr uint16_t kCursorDoorOpen = 270;
constexpr uint16_t kCursorDoorClosed = 271;
constexpr uint16_t kShadowLevel = 40;

// Focus kinds.
constexpr VLfocus kFocusSelect = VLfocus(1);
constexpr VLfocus kFocusClick = VLfocus(3);
constexpr VLfocus kFocusElement = VLfocus(4);
constexpr VLfocus kFocusSingleClick = VLfocus(5);
constexpr VLfocus kFocusRecordHuman = VLfocus(16);

constexpr uint16_t kClickSingle = 1;
constexpr uint16_t kClickDouble = 8;
constexpr VLanimation kWalk = VLanimation(6);
constexpr VLanimation kRun = VLanimation(10);
constexpr VLanimation kTeleportAnimation = VLanimation(10);
constexpr VLcommand kCommandTeleport = VLcommand(24);
constexpr VLcommand kCommandLowerShield = VLcommand(107);
constexpr VLcommand kCommandPutDown = VLcommand(102);
constexpr VLcommand kCommandGetOff = VLcommand(96);
constexpr uint16_t kLineCannot = 14;
// A jump zone's target may be another jump zone; the cursor looks that far at most.
constexpr int kJumpZoneHops = 4;

bool IsHuman(const VLElement* element) { return (element->mulCode & 7) == 4; }
bool IsSoldier(const VLElement* element) { return (element->mulCode & 31) == 20; }
bool Answers(const VLElement* element, const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) {
    return element->mbActive && element->IsFocusable(point, pc, focus);
}

VLElementActor* ActorOf(VLPCInterface* pc) { return AsActor(pc->GetElement()); }
VLSpriteInterface& SpriteOf(VLPCInterface* pc) { return *pc->GetElement()->mpSprite; }

bool IsLiftOfKind(const VLSector* sector, VLliftKind first, VLliftKind second) {
    const auto* lift = sector->IsOfType(VLsectorTypeLift) ? dynamic_cast<const VLSectorLift*>(sector) : nullptr;
    return lift != nullptr && (lift->mulKind == first || lift->mulKind == second);
}

bool HasNoGates(const VLSector* sector) {
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(sector);
    return area == nullptr || area->mlistGates.GetSize() == 0;
}

bool IsInBuilding(VLPCInterface* pc) {
    const VLSector* sector = SpriteOf(pc).mpSector;
    return sector != nullptr && sector->IsOfType(VLsectorTypeBuilding);
}

// The first element of the array, from its end, that answers the focus kind for the asker.
template <typename Array, typename ElementOf>
int32_t FindFromTop(Array& array, ElementOf elementOf, const KXGeoPoint2D& point, VLPCInterface* asker,
                    VLfocus focus) {
    for (int32_t i = array.GetSize() - 1; i >= 0; --i) {
        if (Answers(elementOf(array[i]), point, asker, focus)) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Bookkeeping ---------------------------------------------------------------------------------

void VLEngine::IgnoreMouseEvent(bool click, bool drag, bool doubleClick) {
    if (click) {
        mbIgnoreClick = true;
        if (mpMessenger != nullptr) {
            mpMessenger->SetSkipNextClick(true);
        }
    }
    if (drag) {
        mbIgnoreDrag = true;
    }
    mbDoubleClickIsClick = doubleClick;
    if ((click || doubleClick) && mpMessenger != nullptr) {
        mpMessenger->Commit();
    }
}

void VLEngine::AcceptMouseEvent(bool click, bool drag) {
    if (click) {
        mbIgnoreClick = false;
        if (mpMessenger != nullptr) {
            mpMessenger->SetSkipNextClick(false);
        }
    }
    if (drag) {
        mbIgnoreDrag = false;
    }
}

void VLEngine::SetFocus() {
    mbMapHasFocus = true;
    if (VLTitbitsInterface::mpInstance != nullptr) {
        VLTitbitsInterface::mpInstance->ResetBlinking();
    }
}

// Under the mouse ------------------------------------------------------------------------------

void VLEngine::UpdateMouseLocation(const KXGeoPoint2D& point) {
    mpMouseSector = nullptr;
    mpMousePatch = nullptr;
    muwMouseLayer = 0;
    uint16_t layer = 0;
    KXGeoPoint2D reference;
    if (mlistSelectedPCs.GetSize() > 0) {
        const VLSpriteInterface& sprite = SpriteOf(mlistSelectedPCs[0]);
        layer = sprite.musLayer;
        reference = sprite.mpointMap;
    }
    if (point.x < mfMapWidth && point.y < mfMapHeight) {
        VLSector* sector = nullptr;
        const bool hidden = mpMessenger != nullptr && mpMessenger->IsModifierAdd();
        const int32_t answer = hidden ? mFastFindGrid.GetSectorScreenHidden(point, reference, sector, layer)
                                      : mFastFindGrid.GetSectorScreen(point, reference, sector, layer);
        if (answer >= 0) {
            mpMouseSector = sector;
        }
    }
    muwMouseLayer = layer;
    // A patch stands for the area it switches, on its own layer.
    const auto* patchSector = mpMouseSector != nullptr && mpMouseSector->IsOfType(VLsectorTypePatch)
                                  ? dynamic_cast<const VLSectorPatch*>(mpMouseSector)
                                  : nullptr;
    if (patchSector != nullptr && patchSector->mpOwner != nullptr) {
        mpMousePatch = patchSector->mpOwner;
        mpMouseSector = GetPatchSector(mpMousePatch);
        muwMouseLayer = mpMousePatch->musLayer;
    }
    mbMouseOnGround = mpMousePatch != nullptr ||
                      (mpMouseSector != nullptr &&
                       (mpMouseSector->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion) ||
                        mpMouseSector->IsOfType(VLsectorTypeDoor) || mpMouseSector->IsOfType(VLsectorTypeJump)));
}

bool VLEngine::IsFocusableGeneric(const KXGeoPoint2D& point, VLfocus focus, VLElement** element) {
    *element = nullptr;
    if (mlistSelectedPCs.GetSize() == 0) {
        return false;
    }
    const int32_t found = FindFromTop(
        marrayDisplayedElements, [](VLElement* each) { return each; }, point, mlistSelectedPCs[0], focus);
    if (found < 0) {
        return false;
    }
    *element = marrayDisplayedElements[found];
    return true;
}

bool VLEngine::IsPCFocusable(const KXGeoPoint2D& point, VLfocus focus, VLPCInterface** pc) {
    VLPCInterface* asker = mlistSelectedPCs.GetSize() > 0 ? mlistSelectedPCs[0] : nullptr;
    const int32_t found = FindFromTop(
        marrayPCs, [](VLPCInterface* each) { return each->GetElement(); }, point, asker, focus);
    if (pc != nullptr) {
        *pc = found >= 0 ? marrayPCs[found] : nullptr;
    }
    return found >= 0;
}

bool VLEngine::IsNPCFocusable(const KXGeoPoint2D& point, VLfocus focus, VLNPCInterface** npc) {
    VLPCInterface* asker = mlistSelectedPCs.GetSize() > 0 ? mlistSelectedPCs[0] : nullptr;
    const int32_t found = FindFromTop(
        marrayNPCs, [](VLNPCInterface* each) { return each->GetElement(); }, point, asker, focus);
    if (npc != nullptr) {
        *npc = found >= 0 ? marrayNPCs[found] : nullptr;
    }
    return found >= 0;
}

bool VLEngine::IsElementFocusable(const KXGeoPoint2D& point, VLElement** element) {
    VLPCInterface* asker = mlistSelectedPCs.GetSize() > 0 ? mlistSelectedPCs[0] : nullptr;
    const int32_t found = FindFromTop(
        marrayElements, [](VLElement* each) { return each; }, point, asker, kFocusElement);
    if (element != nullptr) {
        *element = found >= 0 ? marrayElements[found] : nullptr;
    }
    return found >= 0;
}

// The cursor ---------------------------------------------------------------------------------------

void VLEngine::UpdateMouse(const KXGeoPoint2D& point) {
    uint16_t cursor = kCursorDefault;
    bool animated = true;
    const bool watching = mpMessenger != nullptr && (mpMessenger->IsModifierView() || mpMessenger->IsViewElement());
    // The watched and the followed NPC are the view's: it chooses them under this cursor.
    if (watching || mbFollowOn) {
        cursor = kCursorWatch;
    } else if (mpMessenger == nullptr || mpMessenger->GetChosenAction() == 0) {
        cursor = ChooseMousePointerForNoAction(animated, point);
        UpdatePCPopupInformation(point);
    }
    KXThreadedInput::SetCursor(cursor, animated);
    KXThreadedInput::muwShadowLevel = kShadowLevel;
    KXThreadedInput::muwShadowColor = 0;
}

void VLEngine::UpdatePCPopupInformation(const KXGeoPoint2D& point) {
    VLPCInterface* pc = nullptr;
    if (!mbLeftDrag && !mbRightDrag && IsPCFocusable(point, kFocusSelect, &pc)) {
        PostPC(MSG_SHOW_PC_INFORMATION, pc);
    } else {
        PostPC(MSG_HIDE_PC_INFORMATION, nullptr);
    }
}

VLSector* VLEngine::GetPatchSector(const VLPatch* patch) const {
    if (!patch->mbPathSwitch || patch->musPathSector == 0xFFFF) {
        return mFastFindGrid.GetDefaultMotionArea();
    }
    return mFastFindGrid.GetSectorById(patch->musPathSector);
}

uint16_t VLEngine::GetMouseChangeCursor(VLElement* element, VLPCInterface* pc) {
    mbNoElementFocused = false;
    const VLChange* change = element->MouseFocus(pc);
    return change != nullptr ? change->muwCursor : kCursorDefault;
}

uint16_t VLEngine::ChooseMousePointerForNoAction(bool& animated, const KXGeoPoint2D& point) {
    mbNoElementFocused = true;
    const bool swordfighting = IsSelectedPCSwordfighting();
    if (mpMessenger != nullptr && mpMessenger->IsGestureArmed() && swordfighting) {
        return kCursorSword;
    }
    if (mbDragBoxValid) {
        return kCursorDefault;
    }
    // The point must lie on the grid, each coordinate taken as a 16-bit whole number.
    const int32_t x = KXFloatToInt<int16_t>(point.x);
    const int32_t y = KXFloatToInt<int16_t>(point.y);
    const int32_t rows = mFastFindGrid.GetRows() > 4 ? mFastFindGrid.GetRows() - 4 : 0;
    if (x < 0 || y < 0 || x >= 64 * static_cast<int32_t>(mFastFindGrid.GetWidth()) || y >= 64 * rows) {
        return kCursorNoWay;
    }
    const std::vector<VLPCInterface*> selection = GetSelectionCopy();
    if (selection.empty()) {
        const int32_t found = FindFromTop(
            marrayDisplayedElements, [](VLElement* each) { return each; }, point, nullptr, kFocusSelect);
        return found >= 0 ? GetMouseChangeCursor(marrayDisplayedElements[found], nullptr) : kCursorDefault;
    }
    const bool recording = mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction();
    for (int32_t i = marrayDisplayedElements.GetSize() - 1; i >= 0; --i) {
        VLElement* element = marrayDisplayedElements[i];
        for (VLPCInterface* pc : selection) {
            if (!swordfighting && recording && IsHuman(element)) {
                if (Answers(element, point, pc, kFocusRecordHuman)) {
                    mbNoElementFocused = false;
                    return AsPC(element) != nullptr ? kCursorRecordPC : kCursorRecordHuman;
                }
                continue;
            }
            if (Answers(element, point, pc, kFocusSelect)) {
                if (!IsSelectedElement(element)) {
                    return GetMouseChangeCursor(element, pc);
                }
                continue;
            }
            const bool clicks = swordfighting ? Answers(element, point, pc, kFocusSingleClick)
                                              : Answers(element, point, pc, kFocusClick) ||
                                                    (!recording && Answers(element, point, pc, kFocusSingleClick));
            if (clicks) {
                return GetMouseChangeCursor(element, pc);
            }
        }
    }
    if (mpMousePatch != nullptr) {
        return ChooseMousePointerForDoor(animated, point,
                                         mpMousePatch->marrayDoors.GetSize() > 0 ? mpMousePatch->marrayDoors[0] : nullptr);
    }
    return ChooseMousePointerForGround(animated, point, swordfighting);
}

uint16_t VLEngine::ChooseMousePointerForGround(bool& animated, const KXGeoPoint2D& point, bool swordfighting) {
    const bool adding = mpMessenger != nullptr && mpMessenger->IsModifierAdd();
    const uint16_t walk = adding ? kCursorWalkAdd : swordfighting ? kCursorSword : kCursorDefault;
    const uint16_t noWay = adding ? kCursorNoWayAdd : kCursorNoWay;
    const VLSector* own = SpriteOf(mlistSelectedPCs[0]).mpSector;
    for (int hop = 0;; ++hop) {
        HideTrajectoryPreview();
        if (mpMouseSector == own) {
            return walk;
        }
        if (mpMouseSector == nullptr) {
            return noWay;
        }
        uint16_t cursor = kCursorDefault;
        if (mpMouseSector->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion)) {
            if (HasNoGates(own) || HasNoGates(mpMouseSector)) {
                cursor = noWay;
            } else if (!mpMouseSector->IsOfType(VLsectorTypeLift) || IsLiftOfKind(mpMouseSector, VLliftKindStairs, VLliftKindStairs)) {
                cursor = walk;
            } else if (IsLiftOfKind(mpMouseSector, VLliftKindWall, VLliftKindWall)) {
                cursor = CanClimbWalls(nullptr) ? kCursorClimb : noWay;
            } else {
                cursor = kCursorClimb;
            }
        }
        if (mpMouseSector->IsOfType(VLsectorTypeDoor)) {
            muwMouseLayer = static_cast<uint16_t>(mFastFindGrid.GetLayerCount() - 1);
            const auto* doorSector = dynamic_cast<const VLSectorDoor*>(mpMouseSector);
            cursor = ChooseMousePointerForDoor(animated, point, doorSector != nullptr ? doorSector->mpOwner : nullptr);
        }
        auto* zone = mpMouseSector->IsOfType(VLsectorTypeJump) ? dynamic_cast<VLSectorJump*>(mpMouseSector) : nullptr;
        if (zone == nullptr) {
            return cursor;
        }
        if (IsJumpable(zone, point) != nullptr) {
            // The jump's preview and its cursor belong to the throw preview.
            return cursor;
        }
        if (swordfighting) {
            return adding ? kCursorWalkAdd : kCursorSword;
        }
        if (hop == kJumpZoneHops) {
            return noWay;
        }
        // Without a line the click sends the character to the zone's target: show that.
        mpMouseSector = zone->mpTarget;
    }
}

uint16_t VLEngine::ChooseMousePointerForDoor(bool& animated, const KXGeoPoint2D&, VLDoor* door) {
    animated = false;
    if (door == nullptr) {
        // A patch without doors: closed while a script blocks it.
        return mpMousePatch != nullptr && mpMousePatch->mbLocked ? kCursorDoorClosed : kCursorDoorOpen;
    }
    if (!door->mRights.mbLockedPC) {
        return kCursorDoorOpen;
    }
    if (!door->mbSpecialAutorisation) {
        const bool lockpick = IsLockpickSelected();
        if (door->mRights.mbUnlockable) {
            return lockpick ? kCursorLockpick : kCursorDoorClosed;
        }
        return lockpick ? kCursorLockpickUseless : kCursorDoorClosed;
    }
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        VLElement* element = mlistSelectedPCs[i]->GetElement();
        const VLSector* sector = element->mpSprite->mpSector;
        if ((sector == door->GetSector(false) && door->HasSpecialAutorisation(element, false)) ||
            (sector == door->GetSector(true) && door->HasSpecialAutorisation(element, true))) {
            return kCursorDoorOpen;
        }
    }
    return kCursorDoorClosed;
}

// Buttons ------------------------------------------------------------------------------------------

void VLEngine::PerformMouseButtons(uint32_t buttons) {
    const uint32_t left = buttons & VLmouseButtons::LeftEvents;
    const uint32_t right = buttons & VLmouseButtons::RightEvents;
    if (left == VLmouseButtons::LeftDoubleClick) {
        PerformMouseLeftDoubleClick();
    } else if (left == VLmouseButtons::LeftClick) {
        PerformMouseLeftClick();
    } else if (left == VLmouseButtons::LeftDrag) {
        PerformMouseLeftDrag();
    }
    if (right == VLmouseButtons::RightClick || right == VLmouseButtons::RightDoubleClick) {
        // While watching, the right button belongs to the view (it clears the watched NPC).
        if (mpMessenger == nullptr || (!mpMessenger->IsModifierView() && !mpMessenger->IsViewElement())) {
            PerformMouseRightClick();
        }
    } else if (right == VLmouseButtons::RightDrag && !IsSelectedPCSwordfighting()) {
        PerformMouseRightDrag();
    }
}

void VLEngine::PerformMouseLeftClick() {
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    mbIgnoreDrag = false;
    if (mbIgnoreClick) {
        mbIgnoreClick = false;
        if (mbDoubleClickIsClick) {
            mpMessenger->Commit();
        }
        mpMessenger->SetSkipNextClick(false);
        ClearDrags();
        if (!mpMessenger->IsActionSuspended()) {
            return;
        }
        mpLastActedElement = nullptr;
    }
    mbDoubleClickIsClick = false;
    const bool recording = mpMessenger->IsRecordingQuickAction();
    const uint32_t action = mpMessenger->GetChosenAction();
    const bool boxSelects = mbLeftDrag && mbDragBoxValid;
    if (action == 0 || ((action == 10 || action == 15 || action == 18) && boxSelects)) {
        if (boxSelects) {
            PerformMultiSelection();
        } else if (action == 0) {
            LeftClickNoAction(point, recording);
        }
    }
    mbDragBoxValid = false;
    mpLastActedElement = nullptr;
    mbRightDrag = false;
    mbLeftDrag = false;
}

void VLEngine::SelectClickedElement(VLElement* element) {
    PostPC(MSG_STOP_RECORDING_MACRO, nullptr, 1);
    mpMessenger->Commit();
    // Only characters are selected (a select without one would select everybody).
    if (VLPCInterface* pc = AsPC(element)) {
        PostPC(mpMessenger->IsModifierAdd() ? MSG_ADD_CHARACTER_WITH_ECHO : MSG_SELECT_CHARACTER_WITH_ECHO, pc);
    }
    mpClickFocusElement = element;
}

void VLEngine::RecordClick(VLElement* element, VLPCInterface* pc, uint16_t clickCode) {
    uint32_t marker = 0xFFFFFFFF;
    if (VLTitbitsInterface::mpInstance != nullptr) {
        marker = VLTitbitsInterface::mpInstance->AddTitbit(KXGeoPoint3D(), 0, VLtitbitKind(3), element,
                                                           AsPC(element) != nullptr ? 53 : 49, pc,
                                                           clickCode == kClickDouble, 0xFFFFFFFF);
    }
    pc->SetQuickActionSequence(VLquickitos(3), mpMessenger->GetRecordedSlot(), marker, element, clickCode);
    mpClickFocusElement = element;
}

void VLEngine::LeftClickNoAction(const KXGeoPoint2D& point, bool recording) {
    mpClickFocusElement = nullptr;
    const std::vector<VLPCInterface*> selection = GetSelectionCopy();
    if (selection.empty()) {
        const int32_t found = FindFromTop(
            marrayDisplayedElements, [](VLElement* each) { return each; }, point, nullptr, kFocusSelect);
        if (found >= 0) {
            SelectClickedElement(marrayDisplayedElements[found]);
        }
        return;
    }
    const bool swordfighting = IsSelectedPCSwordfighting();
    // One character, or a sword fight, ends the click at the element that took it; several
    // characters try every element.
    const bool firstOnly = swordfighting || selection.size() == 1;
    bool done = false;
    bool recorded = false;
    for (int32_t i = marrayDisplayedElements.GetSize() - 1; i >= 0 && !(done && firstOnly); --i) {
        VLElement* element = marrayDisplayedElements[i];
        for (VLPCInterface* pc : selection) {
            if (!swordfighting && recording && IsHuman(element)) {
                if (Answers(element, point, pc, kFocusRecordHuman)) {
                    RecordClick(element, pc, kClickSingle);
                    done = recorded = true;
                }
            } else if (Answers(element, point, pc, kFocusSelect)) {
                // A selected character is skipped; another is selected at once.
                if (!IsSelectedElement(element)) {
                    SelectClickedElement(element);
                    return;
                }
            } else if ((!swordfighting && selection.size() == 1 && Answers(element, point, pc, kFocusClick)) ||
                       Answers(element, point, pc, kFocusSingleClick)) {
                element->MouseClicked(point, kClickSingle, pc);
                mpClickFocusElement = element;
                done = true;
                // In a sword fight only a soldier takes the click of every character.
                if (swordfighting && !IsSoldier(element)) {
                    return;
                }
            }
            if (done && selection.size() == 1) {
                break;
            }
        }
    }
    if (done) {
        // A recorded click ends the recording; so does any click of several characters.
        if (recorded || (recording && !firstOnly)) {
            PostPC(MSG_STOP_RECORDING_MACRO, nullptr);
        }
        return;
    }
    if (mpMousePatch != nullptr) {
        // A blocked patch refuses the walk; another is walked into at its entry point.
        if (mpMousePatch->mbLocked) {
            if (VLHumanInterface* human = AsHuman(selection.front()->GetElement())) {
                human->HeroSpeaking(kLineCannot, 0, 255);
            }
            return;
        }
        PerformGroupMove(mpMousePatch->mpointPosition, recording, kWalk, true);
    } else if (mbMouseOnGround && mpMouseSector != nullptr) {
        PerformGroupMove(point, recording, kWalk, true);
    }
}

void VLEngine::PerformMouseLeftDoubleClick() {
    if (mbDoubleClickIsClick) {
        mbDoubleClickIsClick = false;
        PerformMouseLeftClick();
        return;
    }
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    const bool recording = mpMessenger->IsRecordingQuickAction();
    switch (static_cast<uint32_t>(mpMessenger->GetChosenAction())) {
    case 0:
        if (mpMessenger->IsModifierView() || mpMessenger->IsViewElement() || mbFollowOn) {
            return;
        }
        LeftDoubleClickNoAction(point, recording);
        break;
    case 13:
    case 14:
    case 15:
    case 20:
        PostPC(MSG_SELECT_ACTION, nullptr, 0);
        break;
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
    case 18:
        // The actions' own double clicks.
        break;
    default:
        if (recording && mlistSelectedPCs.GetSize() > 0) {
            PostPC(MSG_STOP_RECORDING_MACRO, mlistSelectedPCs[0]);
        }
        break;
    }
    mbDragBoxValid = false;
    mpLastActedElement = nullptr;
    mbRightDrag = false;
    mbLeftDrag = false;
}

void VLEngine::LeftDoubleClickNoAction(const KXGeoPoint2D& point, bool recording) {
    const std::vector<VLPCInterface*> selection = GetSelectionCopy();
    if (selection.empty()) {
        return;
    }
    if (VLElement* element = mpClickFocusElement) {
        // The element of the single click takes the double click, without searching.
        const bool records = recording && IsHuman(element);
        for (VLPCInterface* pc : selection) {
            if (records) {
                RecordClick(element, pc, kClickDouble);
            } else {
                element->MouseClicked(point, kClickDouble, pc);
            }
        }
        if (records) {
            PostPC(MSG_STOP_RECORDING_MACRO, nullptr);
        }
        return;
    }
    bool done = false;
    bool recorded = false;
    for (int32_t i = marrayDisplayedElements.GetSize() - 1; i >= 0 && !done; --i) {
        VLElement* element = marrayDisplayedElements[i];
        for (VLPCInterface* pc : selection) {
            if (recording && IsHuman(element)) {
                if (Answers(element, point, pc, kFocusRecordHuman)) {
                    RecordClick(element, pc, kClickDouble);
                    done = recorded = true;
                }
            } else if (Answers(element, point, pc, kFocusClick)) {
                element->MouseClicked(point, kClickDouble, pc);
                done = true;
            }
        }
    }
    if (recorded) {
        PostPC(MSG_STOP_RECORDING_MACRO, nullptr);
    }
    if (done || ((!mbMouseOnGround || mpMouseSector == nullptr) && mpMousePatch == nullptr)) {
        return;
    }
    if (recording) {
        PerformGroupMove(mpMousePatch != nullptr ? mpMousePatch->mpointPosition : point, true, kRun, true);
        return;
    }
    if (!mbMouseOnGround || mpMouseSector == nullptr) {
        return;
    }
    // The walk of the first click becomes a run.
    for (VLPCInterface* pc : selection) {
        ActorOf(pc)->MakeFast();
    }
}

void VLEngine::PerformMouseRightClick() {
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    if (mpMessenger->IsRecordingQuickAction()) {
        PostPC(MSG_STOP_RECORDING_MACRO, nullptr, 1);
    } else if (!IsSelectedPCSwordfighting()) {
        switch (static_cast<uint32_t>(mpMessenger->GetChosenAction())) {
        case 0:
            if (mbRightDrag && mbDragBoxValid) {
                PerformMultiUnSelection();
            } else {
                RightClickNoAction(point, false);
            }
            break;
        case 1:
            // A right click first drops the shots still waiting.
            if (mlistSelectedPCs.GetSize() > 0) {
                VLHumanInterface* archer = AsHuman(mlistSelectedPCs[0]->GetElement());
                if (archer != nullptr && archer->ClearShootList()) {
                    break;
                }
            }
            PostPC(MSG_SELECT_ACTION, nullptr, 0);
            break;
        case 2:
        case 3:
        case 8:
        case 10:
        case 16:
        case 18:
            RightClickNoAction(point, false);
            PostPC(MSG_SELECT_ACTION, nullptr, 0);
            break;
        case 6:
        case 7:
            if (mlistSelectedPCs.GetSize() > 0) {
                VLPCInterface* pc = mlistSelectedPCs[0];
                const uint32_t state = ActorOf(pc)->mulActionState;
                if (state == 14) {
                    ActorOf(pc)->Stop(VLpriority(8));
                } else if (state == 12 || state == 13) {
                    mSequenceManager.LaunchSequenceElement("", 0,
                                                           new VLSequenceElement(1, kCommandLowerShield, pc->GetElement()));
                }
            }
            PostPC(MSG_SELECT_ACTION, nullptr, 0);
            break;
        default:
            PostPC(MSG_SELECT_ACTION, nullptr, 0);
            break;
        }
    }
    mbIgnoreDrag = false;
    mbIgnoreClick = false;
    mbDoubleClickIsClick = false;
    mpMessenger->SetSkipNextClick(false);
    ClearDrags();
}

void VLEngine::RightClickNoAction(const KXGeoPoint2D&, bool) {
    for (VLPCInterface* pc : GetSelectionCopy()) {
        VLElementActor* actor = ActorOf(pc);
        const uint32_t state = actor->mulActionState;
        const bool still = !actor->IsInMotion() || IsInBuilding(pc);
        VLcommand command = VLcommand(0);
        bool stop = false;
        switch (static_cast<uint32_t>(SpriteOf(pc).mulPosture)) {
        case 1:
            if (state == 12 || state == 14) {
                command = kCommandLowerShield;
            } else {
                stop = state < 4 || state > 6;
            }
            break;
        case 11:
            command = still ? kCommandPutDown : VLcommand(0);
            stop = !still;
            break;
        case 14:
        case 15:
            stop = !still;
            break;
        case 16:
            command = still ? kCommandGetOff : VLcommand(0);
            stop = !still;
            break;
        default:
            stop = true;
            break;
        }
        if (command != 0) {
            mSequenceManager.LaunchSequenceElement("", 0, new VLSequenceElement(1, command, pc->GetElement()));
        } else if (stop) {
            actor->Stop(VLpriority(8));
        }
    }
}

void VLEngine::PerformMouseLeftDrag() {
    if (mbIgnoreDrag) {
        return;
    }
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    const uint32_t action = mpMessenger->GetChosenAction();
    const bool asNoAction =
        action == 0 || (action == 10 && mlistSelectedPCs.GetSize() > 0 && SpriteOf(mlistSelectedPCs[0]).mulPosture == 14);
    if (!asNoAction || mpMessenger->IsModifierView() || mpMessenger->IsViewElement() || mbFollowOn) {
        return;
    }
    if (!mbLeftDrag && !IsSelectedPCSwordfighting()) {
        mbLeftDrag = true;
        mpointDragStart = point;
    }
    mpointDragEnd = point;
}

void VLEngine::PerformMouseRightDrag() {
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    if (mpMessenger->GetChosenAction() != 0 || mpMessenger->IsModifierView() || mpMessenger->IsViewElement() ||
        mbFollowOn) {
        return;
    }
    if (!mbRightDrag) {
        mbRightDrag = true;
        mpointDragStart = point;
    }
    mpointDragEnd = point;
}

void VLEngine::PerformMultiSelection() {
    KXGeoBoundingBox2D box(mpointDragStart);
    box.Expand(mpointDragEnd);
    if (!mpMessenger->IsModifierAdd()) {
        PostPC(MSG_UNSELECT_CHARACTER, nullptr);
    }
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        VLPCInterface* pc = marrayPCs[i];
        if (pc->IsSelectable() && pc->GetElement()->GetBoundingBox().IsIntersecting(box)) {
            PostPC(MSG_ADD_CHARACTER_WITH_ECHO, pc);
        }
    }
    mbDragBoxValid = false;
    mbLeftDrag = false;
    IgnoreMouseEvent(false, false, true);
}

void VLEngine::PerformMultiUnSelection() {
    KXGeoBoundingBox2D box(mpointDragStart);
    box.Expand(mpointDragEnd);
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        VLPCInterface* pc = marrayPCs[i];
        if (pc->IsSelectable() && IsSelected(pc) && pc->GetElement()->GetBoundingBox().IsIntersecting(box)) {
            PostPC(MSG_UNSELECT_CHARACTER, pc);
        }
    }
    mbDragBoxValid = false;
    mbRightDrag = false;
}

bool VLEngine::ManageInputProcessTeleport(const KXGeoPoint2D& point) {
    const std::vector<VLPCInterface*> selection = GetSelectionCopy();
    if (selection.empty()) {
        // The free view-field probe goes 45 above the ground (or floor) under the mouse.
        if (mulDisplayShadow != 0) {
            mFastFindGrid.Convert2DTo3D(mpointFreeTest, point, VLsightObstacleType(8));
            mpointFreeTest.z += 45.0f;
        }
        return true;
    }
    const KXGeoVector2D offset = point - SpriteOf(selection.front()).mpointMap;
    for (VLPCInterface* pc : selection) {
        const KXGeoPoint2D destination = pc == selection.front() ? point : SpriteOf(pc).mpointMap + offset;
        mSequenceManager.LaunchSequenceElement(
            "", 0,
            new VLSequenceElementMovement(1, kCommandTeleport, pc->GetElement(), kTeleportAnimation, destination,
                                          mpMouseSector, muwMouseLayer, 0.0f, 0));
    }
    return true;
}
