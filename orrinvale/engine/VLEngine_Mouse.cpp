// The mouse on the map: what lies under it, the cursor, the clicks and drags, the teleport and
// the mouse-event bookkeeping.
#include <algorithm>
#include <vector>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

// Cursors.
constexpr uint16_t kCursorDefault = 17;
constexpr uint16_t kCursorUnusable = 22;
constexpr uint16_t kCursorBowTarget = 52;
constexpr uint16_t kCursorBow = 53;
constexpr uint16_t kCursorBowVIP = 62;
constexpr uint16_t kCursorBowCivilian = 63;
constexpr uint16_t kCursorJumpUp = 66;
constexpr uint16_t kCursorJumpDown = 67;
constexpr uint16_t kCursorHitTarget = 94;
constexpr uint16_t kCursorHit = 95;
constexpr uint16_t kCursorBigShieldProtectee = 98;
constexpr uint16_t kCursorPurseValid = 100;
constexpr uint16_t kCursorPurse = 101;
constexpr uint16_t kCursorHealTarget = 105;
constexpr uint16_t kCursorHeal = 106;
constexpr uint16_t kCursorBowVIPLong = 166;
constexpr uint16_t kCursorBowCivilianLong = 167;
constexpr uint16_t kCursorBowTargetLong = 168;
constexpr uint16_t kCursorStrangleTarget = 169;
constexpr uint16_t kCursorStrangle = 170;
constexpr uint16_t kCursorAle = 171;
constexpr uint16_t kCursorAleNowhere = 172;
constexpr uint16_t kCursorNetValid = 173;
constexpr uint16_t kCursorNet = 174;
constexpr uint16_t kCursorWaspValid = 175;
constexpr uint16_t kCursorWasp = 176;
constexpr uint16_t kCursorAppleValid = 177;
constexpr uint16_t kCursorApple = 178;
constexpr uint16_t kCursorStoneValid = 179;
constexpr uint16_t kCursorStone = 180;
constexpr uint16_t kCursorLeverTarget = 182;
constexpr uint16_t kCursorLever = 183;
constexpr uint16_t kCursorShieldProtectee = 245;
constexpr uint16_t kCursorBigShieldDirection = 246;
constexpr uint16_t kCursorShieldDirection = 247;
constexpr uint16_t kCursorBigShieldNobody = 268;
constexpr uint16_t kCursorShieldNobody = 269;
constexpr uint16_t kCursorBowOutOfRange = 275;
// The shadow under the cursor: its usual level, and the level of a marked target.
constexpr uint16_t kShadowLevelMarked = 50;
constexpr uint32_t kAmbianceNight = 4;
// This is the one refusal of CanShootWithBowAt that ChooseMousePointerForBow shows in its own way,
// with a red shadow and the out-of-range cursor. Other non-zero answers get the plain bow cursor.
constexpr uint32_t kOutOfRange = 2;
// It is compared with the whole mulCode, not with masked low bits as the human kinds are. 9 & 7 is
// 1, so such a target never passes IsHuman.
constexpr uint32_t kScriptTargetCode = 9;
constexpr VLtitbitKind kMarkerJump = VLtitbitKind(12);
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

constexpr uint16_t kClickDouble = 8;
constexpr VLanimation kTeleportAnimation = VLanimation(10);
constexpr VLcommand kCommandTeleport = VLcommand(24);
constexpr VLcommand kCommandLowerShield = VLcommand(107);
constexpr VLcommand kCommandPutDown = VLcommand(102);
constexpr VLcommand kCommandGetOff = VLcommand(96);
// A jump zone's target may be another jump zone; the cursor looks that far at most.
constexpr int kJumpZoneHops = 4;

// The kinds are nested in the low bits of mulCode. A soldier ends in 20 (binary 10100), and 20 & 7
// is 4, so every soldier is also human. The mask 15 used for outlining keeps soldiers (20 & 15 is
// 4) but drops a human code such as 12. The mask 31 tells 4 from 20.
bool IsHuman(const VLElement* element) { return (element->mulCode & 7) == 4; }
bool IsSoldier(const VLElement* element) { return (element->mulCode & 31) == 20; }
// An inactive element is never asked whether it is focusable. The asker may be null: the searches
// pass null when nobody is selected.
bool Answers(const VLElement* element, const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) {
    return element->mbActive && element->IsFocusable(point, pc, focus);
}

// The sector must not be null, because its type is read before the cast. Callers that want a
// single kind pass it twice.
bool IsLiftOfKind(const VLSector* sector, VLliftKind first, VLliftKind second) {
    const auto* lift = sector->IsOfType(VLsectorTypeLift) ? dynamic_cast<const VLSectorLift*>(sector) : nullptr;
    return lift != nullptr && (lift->mulKind == first || lift->mulKind == second);
}

// A null sector, or one that is not a motion area, fails the cast and counts as having no gates.
// ChooseMousePointerForGround relies on this when the character's own sector is null.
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
    // Where several entries cover the point, the one with the highest index wins. The result is an
    // index into the array, and -1 covers both an empty array and no answer, so callers must test
    // it before indexing.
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
    // The flag is used up by the next left click in PerformMouseLeftClick, or cleared by a right
    // click. The messenger is told the same, so the two must change together here and in
    // AcceptMouseEvent.
    if (click) {
        mbIgnoreClick = true;
        if (mpMessenger != nullptr) {
            mpMessenger->SetSkipNextClick(true);
        }
    }
    if (drag) {
        mbIgnoreDrag = true;
    }
    // Unlike the two flags above, this one is assigned on every call, so a call with doubleClick
    // false cancels an earlier request to treat a double click as a single one.
    mbDoubleClickIsClick = doubleClick;
    if ((click || doubleClick) && mpMessenger != nullptr) {
        mpMessenger->Commit();
    }
}

// It undoes the two ignore flags one by one, as asked, and leaves mbDoubleClickIsClick as it was.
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
    // The old results are cleared first, so a point beyond the map's width or height, or a failed
    // lookup, leaves no sector and no patch under the mouse rather than those of the previous
    // position.
    mpMouseSector = nullptr;
    mpMousePatch = nullptr;
    muwMouseLayer = 0;
    uint16_t layer = 0;
    KXGeoPoint2D reference;
    // The lookup starts from the layer and map position of the first selected character. With an
    // empty selection it starts from layer 0 and a default point.
    if (mlistSelectedPCs.GetSize() > 0) {
        const VLSpriteInterface& sprite = SpriteOf(mlistSelectedPCs[0]);
        layer = sprite.musLayer;
        reference = sprite.mpointMap;
    }
    if (point.x < mfMapWidth && point.y < mfMapHeight) {
        VLSector* sector = nullptr;
        // Holding the add modifier switches to the other grid query, so the same point can give a
        // different sector while the modifier is down.
        const bool hidden = mpMessenger != nullptr && mpMessenger->IsModifierAdd();
        const int32_t answer = hidden ? mFastFindGrid.GetSectorScreenHidden(point, reference, sector, layer)
                                      : mFastFindGrid.GetSectorScreen(point, reference, sector, layer);
        if (answer >= 0) {
            mpMouseSector = sector;
        }
    }
    muwMouseLayer = layer;
    // Sector and layer go in by reference. When a patch lies under the mouse, both members are
    // replaced by the patch's own area and layer, and later readers such as the cursor, the clicks
    // and the teleport see the replaced values.
    mbMouseOnGround = ResolveGroundPlace(mpMouseSector, muwMouseLayer, mpMousePatch);
}

bool VLEngine::ResolveGroundPlace(VLSector*& sector, uint16_t& layer, VLPatch*& patch) const {
    patch = nullptr;
    // A patch stands for the area it switches, on its own layer.
    const auto* patchSector =
        sector != nullptr && sector->IsOfType(VLsectorTypePatch) ? dynamic_cast<const VLSectorPatch*>(sector) : nullptr;
    // Sector and layer are rewritten only for a patch sector that has an owner. Otherwise they
    // stay as the caller gave them, and the result depends on the sector's type alone. A null
    // sector gives false.
    if (patchSector != nullptr && patchSector->mpOwner != nullptr) {
        patch = patchSector->mpOwner;
        sector = GetPatchSector(patch);
        layer = patch->musLayer;
    }
    return patch != nullptr ||
           (sector != nullptr && (sector->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion) ||
                                  sector->IsOfType(VLsectorTypeDoor) || sector->IsOfType(VLsectorTypeJump)));
}

bool VLEngine::IsFocusableGeneric(const KXGeoPoint2D& point, VLfocus focus, VLElement** element) {
    *element = nullptr;
    // The search speaks for the first selected character only and needs one, while the searches
    // for PCs, NPCs and elements below also run with a null asker. The output pointer is required
    // here and is null whenever the answer is false.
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
    // The output is optional: a caller may pass null and use only the answer. When it is given, it
    // is always written, with null for nothing found.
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

// It looks through marrayElements, not the displayed ones, and always asks for the bow focus.
// ChooseMousePointerForBow uses it to find its target.
bool VLEngine::IsElementFocusable(const KXGeoPoint2D& point, VLElement** element) {
    VLPCInterface* asker = mlistSelectedPCs.GetSize() > 0 ? mlistSelectedPCs[0] : nullptr;
    const int32_t found = FindFromTop(
        marrayElements, [](VLElement* each) { return each; }, point, asker, kFocusBow);
    if (element != nullptr) {
        *element = found >= 0 ? marrayElements[found] : nullptr;
    }
    return found >= 0;
}

// The cursor ---------------------------------------------------------------------------------------

void VLEngine::UpdateMouse(const KXGeoPoint2D& point) {
    // Level and colour start from the usual values on every call and are handed to the chooser by
    // reference. The red or blue shadow of a marked target therefore disappears as soon as the
    // chooser no longer sets it. Watching goes before following, and following before the chosen
    // action.
    uint16_t cursor = kCursorDefault;
    bool animated = true;
    uint16_t level = kShadowLevel;
    uint16_t colour = 0;
    const bool watching = mpMessenger != nullptr && (mpMessenger->IsModifierView() || mpMessenger->IsViewElement());
    const VLaction action = mpMessenger != nullptr ? mpMessenger->GetChosenAction() : VLaction(0);
    // The watched and the followed NPC are the view's: it chooses them under this cursor. While
    // watching, the NPC under the pointer (or, with the characters' sight shown, the character)
    // becomes the one whose view cone is drawn; while following, the NPC under the pointer becomes
    // the followed one (the one already followed keeps its place on the screen).
    if (watching) {
        cursor = kCursorWatch;
        VLNPCInterface* npc = nullptr;
        VLPCInterface* pc = nullptr;
        if (IsNPCFocusable(point, kFocusWatch, &npc)) {
            SelectViewElement(AsActor(npc->GetElement()), false);
        } else if (mulDisplayPCViewCones != 0 && IsPCFocusable(point, kFocusSelect, &pc)) {
            SelectViewElement(AsActor(pc->GetElement()), false);
        }
    } else if (mbFollowOn) {
        cursor = kCursorWatch;
        VLNPCInterface* npc = nullptr;
        if (IsNPCFocusable(point, kFocusWatch, &npc)) {
            VLElementActor* actor = AsActor(npc->GetElement());
            if (actor != mpFollowedActor) SelectFollowElement(actor);
        }
    } else if (action == 0) {
        cursor = ChooseMousePointerForNoAction(animated, point);
        // Only this branch refreshes the character popup. While an action is chosen, or while
        // watching or following, the last popup message stands.
        UpdatePCPopupInformation(point);
    } else {
        cursor = ChooseMousePointerForAction(action, animated, point, level, colour);
    }
    KXThreadedInput::SetCursor(cursor, animated);
    KXThreadedInput::muwShadowLevel = level;
    KXThreadedInput::muwShadowColor = colour;
}

// The cursors of the chosen actions ------------------------------------------------------------------

bool VLEngine::IsFirstPCBlocked() const {
    // An empty selection, or a character without a sector, counts as not blocked. Blocked means
    // standing in a building or on a ladder or wall lift, and the bow, throw and nest cursors are
    // then refused.
    if (mlistSelectedPCs.GetSize() == 0) {
        return false;
    }
    const VLSector* sector = mlistSelectedPCs[0]->GetElement()->mpSprite->mpSector;
    return sector != nullptr &&
           (sector->IsOfType(VLsectorTypeBuilding) || IsLiftOfKind(sector, VLliftKindLadder, VLliftKindWall));
}

// It must stay a static member, because the outlineNPC lambda in ChooseMousePointerForAction calls
// it without capturing this.
void VLEngine::Outline(VLElement* element) {
    element->mbOutlineRequested = true;
    element->muwOutlineWidth = 2;
    element->mOutlineColor = VLElement::OutlineColorName(0);
}

uint16_t VLEngine::CreateColor(uint8_t red, uint8_t green, uint8_t blue) const {
    // Without a draw manager the result is 0, which is also the colour UpdateMouse starts from, so
    // the shadow simply keeps its usual colour.
    return mpDrawManager != nullptr ? mpDrawManager->CreateColor(red, green, blue) : 0;
}

bool VLEngine::PassesThrowTest(VLobjectType type, const KXGeoPoint2D& point, KXGeoPoint3D ground, VLElement* target) {
    const bool recording = mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction();
    // While a quick action is recorded, the range is not tested, since the first operand already
    // decides, but the trajectory must still be valid. Outside recording the first selected
    // character is read without a check, so callers must make sure there is one. Throws at the
    // ground pass a null target; throws at an element pass a default ground point.
    if ((recording || mlistSelectedPCs[0]->IsInRangeForProjectile(type, ground, target)) &&
        IsValidTrajectory(point, ground, target)) {
        return true;
    }
    // A trajectory left from an earlier mouse position would otherwise stay on the map after the
    // throw became impossible.
    HideTrajectoryPreview();
    return false;
}

uint16_t VLEngine::ChooseMousePointerForAction(VLaction action, bool& animated, const KXGeoPoint2D& point,
                                               uint16_t& level, uint16_t& colour) {
    // The choice runs in two steps. The first switch holds the actions whose cursor does not
    // depend on the first character, and works with an empty selection. The second needs a
    // character and is reached only after the null check. Of all the actions, only the bow changes
    // level and colour.
    VLPCInterface* pc = mlistSelectedPCs.GetSize() > 0 ? mlistSelectedPCs[0] : nullptr;
    const bool recording = mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction();
    VLElement* element = nullptr;
    // The throws over a sector a character may stand in.
    const auto openGround = [this]() {
        return !IsFirstPCBlocked() && mpMouseSector != nullptr && !mpMouseSector->IsOfType(VLsectorTypeDoor) &&
               !IsLiftOfKind(mpMouseSector, VLliftKindLadder, VLliftKindWall);
    };
    const auto outlineNPC = [](VLElement* target) {
        const bool npc = (target->mulCode & 15) == 4;
        if (npc) {
            Outline(target);
        }
        return npc;
    };
    switch (static_cast<uint32_t>(action)) {
    case 2:
    case 3:
        // The order of the operands matters: the search fills element before outlineNPC reads it.
        // An element that is focusable but not an NPC by its code gets the plain cursor and no
        // outline.
        return IsFocusableGeneric(point, kFocusHit, &element) && outlineNPC(element) ? kCursorHitTarget : kCursorHit;
    case 6:
    case 7: {
        const bool big = action == 7;
        // The shield is used in two steps. Until mbShieldChoosingProtectee is set, the cursor
        // shows a direction whatever lies under it; after that it looks for a character to cover.
        if (!mbShieldChoosingProtectee) {
            return big ? kCursorBigShieldDirection : kCursorShieldDirection;
        }
        VLPCInterface* protectee = nullptr;
        if (IsPCFocusable(point, kFocusCover, &protectee)) {
            Outline(protectee->GetElement());
            return big ? kCursorBigShieldProtectee : kCursorShieldProtectee;
        }
        return big ? kCursorBigShieldNobody : kCursorShieldNobody;
    }
    case 8:
        if (IsFocusableGeneric(point, kFocusStrangle, &element)) {
            Outline(element);
            return kCursorStrangleTarget;
        }
        return kCursorStrangle;
    case 9:
        return IsFocusableGeneric(point, kFocusLever, &element) ? kCursorLeverTarget : kCursorLever;
    case 12:
        // The null test must stay first, because the next two read the sector. Unlike openGround,
        // this test ignores where the character stands, so the ale cursor does not change when the
        // character is in a building.
        return mpMouseSector == nullptr || mpMouseSector->IsOfType(VLsectorTypeDoor) ||
                       IsLiftOfKind(mpMouseSector, VLliftKindLadder, VLliftKindWall)
                   ? kCursorAleNowhere
                   : kCursorAle;
    case 13:
    case 14:
    case 20:
        return kCursorUnusable;
    case 16:
        if (IsFocusableGeneric(point, kFocusHeal, &element)) {
            Outline(element);
            return kCursorHealTarget;
        }
        return kCursorHeal;
    default:
        break;
    }
    // The others look at the first selected character.
    if (pc == nullptr) {
        return kCursorDefault;
    }
    const uint32_t posture = SpriteOf(pc).mulPosture;
    switch (static_cast<uint32_t>(action)) {
    case 1:
        return ChooseMousePointerForBow(point, level, colour);
    case 4:
    case 17: {
        const bool purse = action == 4;
        const VLobjectType type = purse ? VLElementProjectile::kPurse : VLElementProjectile::kNet;
        // The ground point is computed only when openGround() allows the throw, because && stops
        // at the first false operand.
        if (openGround() && PassesThrowTest(type, point, GroundUnder(point, VLsightObstacleTypeFloor), nullptr)) {
            return purse ? kCursorPurseValid : kCursorNetValid;
        }
        // This is needed when openGround() refused and PassesThrowTest, which hides the preview
        // itself on failure, never ran.
        HideTrajectoryPreview();
        return purse ? kCursorPurse : kCursorNet;
    }
    case 5:
    case 11: {
        const bool stone = action == 5;
        if (!IsFirstPCBlocked() && IsFocusableGeneric(point, stone ? kFocusStone : kFocusApple, &element) &&
            PassesThrowTest(stone ? VLElementProjectile::kStone : VLElementProjectile::kApple, point, KXGeoPoint3D(),
                            element)) {
            // outlineNPC must be the first operand, because it also draws the outline: behind the
            // stone test, apple targets would lose theirs. The status bars appear only for a stone
            // thrown at an NPC outside recording.
            if (outlineNPC(element) && stone && !recording) {
                AsNPC(element)->ShowDoubleStatusBar();
            }
            return stone ? kCursorStoneValid : kCursorAppleValid;
        }
        HideTrajectoryPreview();
        return stone ? kCursorStone : kCursorApple;
    }
    case 10:
        // && binds before ||, so posture 14 keeps the ordinary cursors even when the character is
        // blocked, while posture 15 has them only when it is not. Any other posture shows the
        // unusable cursor.
        return (posture == 15 && !IsFirstPCBlocked()) || posture == 14 ? ChooseMousePointerForNoAction(animated, point)
                                                                         : kCursorUnusable;
    case 15:
        return ActorOf(pc)->mulActionState == 17 ? ChooseMousePointerForNoAction(animated, point) : kCursorUnusable;
    case 18:
        return posture == 20 ? ChooseMousePointerForNoAction(animated, point) : kCursorUnusable;
    case 19:
        if (!IsFirstPCBlocked() &&
            PassesThrowTest(VLElementProjectile::kWaspNest, point, GroundUnder(point, VLsightObstacleTypeFloor),
                            nullptr)) {
            return kCursorWaspValid;
        }
        HideTrajectoryPreview();
        return kCursorWasp;
    default:
        return kCursorDefault;
    }
}

uint16_t VLEngine::ChooseMousePointerForBow(const KXGeoPoint2D& point, uint16_t& level, uint16_t& colour) {
    // The caller must have checked that somebody is selected. The tests then run from general to
    // particular: recording, a blocked archer, no target, a refused shot, and last the kind of
    // target. Each early return also hides the trajectory, so that only a possible long shot shows
    // one.
    VLPCInterface* pc = mlistSelectedPCs[0];
    auto* archer = dynamic_cast<VLElementActorHuman*>(pc->GetElement());
    if (archer == nullptr) {
        return kCursorDefault;
    }
    VLElement* target = nullptr;
    const bool found = IsElementFocusable(point, &target);
    if (mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction()) {
        HideTrajectoryPreview();
        // While recording, neither range nor level is worked out: any element that answers the bow
        // focus is accepted as a target.
        level = 0;
        if (found) {
            Outline(target);
            return kCursorBowTarget;
        }
        return kCursorBow;
    }
    if (IsFirstPCBlocked()) {
        colour = CreateColor(255, 0, 0);
        level = kShadowLevelMarked;
        HideTrajectoryPreview();
        return kCursorBow;
    }
    // The computed level never drops below the usual 40: a result of 25 gives 40, and a result of
    // 70 stays 70. The marked targets further down replace it with 50.
    level = std::max<uint16_t>(pc->CalculateShootingLevel(nullptr, point, VLBow::ShootLong, mulAmbiance == kAmbianceNight),
                               kShadowLevel);
    if (!found) {
        HideTrajectoryPreview();
        return kCursorBow;
    }
    // The type starts as a normal shot, and CanShootWithBowAt may change it to a long one. It must
    // therefore be read only after that call, as longShot does.
    VLBow::ShootType type = VLBow::ShootNormal;
    const uint32_t answer = archer->CanShootWithBowAt(target, type);
    if (answer != 0) {
        HideTrajectoryPreview();
        if (answer == kOutOfRange) {
            colour = CreateColor(255, 0, 0);
            level = kShadowLevelMarked;
            return kCursorBowOutOfRange;
        }
        return kCursorBow;
    }
    const bool longShot = type == VLBow::ShootLong;
    if (longShot) {
        // The return value plays no part in the cursor here, since CanShootWithBowAt has already
        // allowed the shot. The call is the counterpart of hiding the preview in the other branch.
        IsValidTrajectory(point, KXGeoPoint3D(), target);
    } else {
        HideTrajectoryPreview();
    }
    const auto showBars = [](VLElement* npc) {
        if (VLNPCInterface* queries = AsNPC(npc)) {
            queries->ShowDoubleStatusBar();
        }
    };
    // The mask 31 makes this branch and the soldier branch exclude each other: a code ending in 4
    // enters here, one ending in 20 goes on.
    if ((target->mulCode & 31) == 4) {
        Outline(target);
        showBars(target);
        colour = CreateColor(0, 144, 255);
        level = kShadowLevelMarked;
        return longShot ? kCursorBowCivilianLong : kCursorBowCivilian;
    }
    if (IsSoldier(target)) {
        Outline(target);
        const VLHumanInterface* soldier = AsHuman(target);
        // VIP is tested before the camp, so a VIP gets the VIP cursor and colour whichever side he
        // is on.
        if (soldier->IsVIP()) {
            colour = CreateColor(170, 0, 255);
            level = kShadowLevelMarked;
            showBars(target);
            return longShot ? kCursorBowVIPLong : kCursorBowVIP;
        }
        // A soldier of the archer's own camp is already outlined by now, but he gets neither
        // status bars nor a target cursor.
        if (soldier->GetCamp() == archer->GetCamp()) {
            colour = 0;
            return kCursorBow;
        }
        showBars(target);
        return longShot ? kCursorBowTargetLong : kCursorBowTarget;
    }
    if (target->mulCode == kScriptTargetCode) {
        Outline(target);
        return longShot ? kCursorBowTargetLong : kCursorBowTarget;
    }
    return kCursorBow;
}

void VLEngine::UpdatePCPopupInformation(const KXGeoPoint2D& point) {
    VLPCInterface* pc = nullptr;
    // The drag flags are tested first, so no search runs during a drag and the popup is hidden
    // even over a character.
    if (!mbLeftDrag && !mbRightDrag && IsPCFocusable(point, kFocusSelect, &pc)) {
        PostPC(MSG_SHOW_PC_INFORMATION, pc);
    } else {
        PostPC(MSG_HIDE_PC_INFORMATION, nullptr);
    }
}

VLSector* VLEngine::GetPatchSector(const VLPatch* patch) const {
    // Two cases fall back to the default motion area: a patch that switches no path, and one whose
    // sector number is 0xFFFF, which stands for none.
    if (!patch->mbPathSwitch || patch->musPathSector == 0xFFFF) {
        return mFastFindGrid.GetDefaultMotionArea();
    }
    return mFastFindGrid.GetSectorById(patch->musPathSector);
}

uint16_t VLEngine::GetMouseChangeCursor(VLElement* element, VLPCInterface* pc) {
    // ChooseMousePointerForNoAction sets this flag at its start, and it is cleared here as soon as
    // an element takes the focus. An element without a change of its own still counts as focused
    // and shows the default cursor.
    mbNoElementFocused = false;
    const VLChange* change = element->MouseFocus(pc);
    return change != nullptr ? change->muwCursor : kCursorDefault;
}

uint16_t VLEngine::ChooseMousePointerForNoAction(bool& animated, const KXGeoPoint2D& point) {
    // The checks go from the strongest claim to the weakest: an armed sword gesture, a selection
    // box, the edge of the grid, the elements, a patch, and finally the ground. The first one that
    // applies decides the cursor.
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
    // The last four rows do not count as map. With 100 rows, y must be below 64 * 96 = 6144. With
    // four rows or fewer the count is held at 0 instead of going negative, and every y is refused.
    const int32_t rows = mFastFindGrid.GetRows() > 4 ? mFastFindGrid.GetRows() - 4 : 0;
    if (x < 0 || y < 0 || x >= 64 * static_cast<int32_t>(mFastFindGrid.GetWidth()) || y >= 64 * rows) {
        return kCursorNoWay;
    }
    const std::vector<VLPCInterface*> selection = GetSelectionCopy();
    if (selection.empty()) {
        // With nobody selected, the only thing to do is to select, so just the select focus is
        // asked, with a null asker.
        const int32_t found = FindFromTop(
            marrayDisplayedElements, [](VLElement* each) { return each; }, point, nullptr, kFocusSelect);
        return found >= 0 ? GetMouseChangeCursor(marrayDisplayedElements[found], nullptr) : kCursorDefault;
    }
    const bool recording = mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction();
    // Elements form the outer loop and characters the inner one. An element nearer the end of the
    // array that answers any selected character therefore wins over an earlier one that answers
    // the first character.
    for (int32_t i = marrayDisplayedElements.GetSize() - 1; i >= 0; --i) {
        VLElement* element = marrayDisplayedElements[i];
        for (VLPCInterface* pc : selection) {
            // While recording outside a sword fight, humans are tested for the contextual focus
            // only. The continue keeps them from reaching the select and click tests below.
            if (!swordfighting && recording && IsHuman(element)) {
                if (Answers(element, point, pc, kFocusContextual)) {
                    mbNoElementFocused = false;
                    return AsPC(element) != nullptr ? kCursorRecordPC : kCursorRecordHuman;
                }
                continue;
            }
            if (Answers(element, point, pc, kFocusSelect)) {
                // An already selected character is no target for selection. It is passed over
                // without trying its click focus for this asker, so something beneath it can still
                // take the cursor.
                if (!IsSelectedElement(element)) {
                    return GetMouseChangeCursor(element, pc);
                }
                continue;
            }
            // In a sword fight only the single-click focus counts. Otherwise the ordinary click
            // focus is asked first, and the single-click focus is added only when nothing is being
            // recorded.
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
    // This reads the first selected character, so the selection must not be empty. The caller has
    // already returned in that case.
    const VLSector* own = SpriteOf(mlistSelectedPCs[0]).mpSector;
    // Each pass looks at one sector. A jump zone without a usable line is replaced by its target
    // for the next pass. The target can be followed four times, for hop 0 to 3, and a fifth zone
    // without a line gives the no-way cursor. This bound also ends the loop when zones point at
    // each other.
    for (int hop = 0;; ++hop) {
        // Over a jump the preview shows the jump; elsewhere it is computed again later.
        auto* zone = mpMouseSector != nullptr && mpMouseSector->IsOfType(VLsectorTypeJump)
                         ? dynamic_cast<VLSectorJump*>(mpMouseSector)
                         : nullptr;
        const VLLineJump* line = zone != nullptr ? IsJumpable(zone, point) : nullptr;
        if (line == nullptr) {
            HideTrajectoryPreview();
        }
        if (mpMouseSector == own) {
            return walk;
        }
        if (mpMouseSector == nullptr) {
            return noWay;
        }
        uint16_t cursor = kCursorDefault;
        if (mpMouseSector->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion)) {
            // Without gates on both sides there is no way to pass from one area to the other, so
            // this test comes before the kind of lift is considered.
            if (HasNoGates(own) || HasNoGates(mpMouseSector)) {
                cursor = noWay;
            } else if (!mpMouseSector->IsOfType(VLsectorTypeLift) || IsLiftOfKind(mpMouseSector, VLliftKindStairs, VLliftKindStairs)) {
                cursor = walk;
            } else if (IsLiftOfKind(mpMouseSector, VLliftKindWall, VLliftKindWall)) {
                // A wall depends on the climbing skill of the selection, while the remaining kinds
                // of lift, in the branch below, show the climbing cursor without that test.
                cursor = CanClimbWalls(nullptr) ? kCursorClimb : noWay;
            } else {
                cursor = kCursorClimb;
            }
        }
        if (mpMouseSector->IsOfType(VLsectorTypeDoor)) {
            // This changes the shared mouse layer, not just the cursor. Over a door the layer
            // becomes the topmost one, for example 2 when there are 3 layers, until
            // UpdateMouseLocation sets it again.
            muwMouseLayer = static_cast<uint16_t>(mFastFindGrid.GetLayerCount() - 1);
            const auto* doorSector = dynamic_cast<const VLSectorDoor*>(mpMouseSector);
            cursor = ChooseMousePointerForDoor(animated, point, doorSector != nullptr ? doorSector->mpOwner : nullptr);
        }
        if (zone == nullptr) {
            return cursor;
        }
        if (line != nullptr) {
            return ChooseMousePointerForJump(point, zone, line);
        }
        // This takes back the kJump type that ChooseMousePointerForJump gives the shared
        // projectile, since no jump is offered here.
        mpTrajectoryProjectile->SetObjectType(VLobjectType(0));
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

uint16_t VLEngine::ChooseMousePointerForJump(const KXGeoPoint2D& point, const VLSectorJump* zone,
                                             const VLLineJump* line) {
    // The type is set before the trajectory is tested, and the answer is not used: the line was
    // already found by IsJumpable, so the cursor depends only on the jump's height.
    mpTrajectoryProjectile->SetObjectType(VLElementProjectile::kJump);
    IsValidTrajectory(point, KXGeoPoint3D(), nullptr);
    // Only a height below zero shows the downward cursor; a level jump of exactly 0 counts as up.
    if (zone->GetJumpHeight(line) < 0.0f) {
        return kCursorJumpDown;
    }
    // A jump up or level shows where it lands.
    if (line->mpOpposite != nullptr && line->mpOpposite->mbActive && SpriteOf(mlistSelectedPCs[0]).mulPosture != 16 &&
        VLTitbitsInterface::mpInstance != nullptr) {
        const KXGeoPoint2D& a = line->GetFirstPoint();
        const KXGeoPoint2D& b = line->GetSecondPoint();
        const float h1 = line->mfStartHeight;
        const float h2 = line->mfEndHeight;
        // The marker sits at the middle of the line, with the height added to y as well as kept in
        // z. For ends (100, 200) and (140, 220), both at height 30, x is 120, y is (200 + 220 +
        // 60) / 2 = 240 and z is 30.
        const KXGeoPoint3D middle((a.x + b.x) / 2.0f, (a.y + b.y + h1 + h2) / 2.0f, (h1 + h2) / 2.0f);
        // The marker faces across the line: the normal of the line's direction is turned into one
        // of sixteen sectors, numbered 0 to 15.
        const uint8_t facing = (b - a).GetNormal(true, 1.0f).GetSector0to15(1.0f);
        VLTitbitsInterface::mpInstance->AddTitbit(middle, line->musLayer, kMarkerJump, nullptr, facing, nullptr, false,
                                                  kNewMarker);
    }
    return kCursorJumpUp;
}

uint16_t VLEngine::ChooseMousePointerForDoor(bool& animated, const KXGeoPoint2D&, VLDoor* door) {
    // It is set before the first return, so every door cursor is shown still. The flag travels
    // back by reference to UpdateMouse, which hands it to SetCursor.
    animated = false;
    if (door == nullptr) {
        // A patch without doors: closed while a script blocks it.
        return mpMousePatch != nullptr && mpMousePatch->mbLocked ? kCursorDoorClosed : kCursorDoorOpen;
    }
    // The tests build on each other. A door not locked for the player's characters is open to all.
    // A locked one without special authorisation depends on the lockpick alone, and the last case
    // depends on who stands where.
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
    // One authorised character is enough to show the door as open. The authorisation is asked only
    // for the side on which the character stands, so a right that holds on the other side does not
    // count.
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
    // Left and right events are separated by masks and handled independently, so one call can
    // carry out both a left and a right action. Within each group the value must match exactly one
    // event.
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
        // While watching, the right button belongs to the view: it clears the watched NPC, or in
        // the view mode asks for the mode's end (simple message 27).
        if (mpMessenger == nullptr || (!mpMessenger->IsModifierView() && !mpMessenger->IsViewElement())) {
            PerformMouseRightClick();
        } else {
            SelectViewElement(nullptr, !mpMessenger->IsViewElement());
        }
    } else if (right == VLmouseButtons::RightDrag && !IsSelectedPCSwordfighting()) {
        PerformMouseRightDrag();
    }
}

void VLEngine::PerformMouseLeftClick() {
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    // A sword fight takes the click, or the stroke drawn before it, first.
    if (PerformSwordfight(point, kClickSingle)) {
        return;
    }
    mbIgnoreDrag = false;
    // The ignored click is used up here, so only one click is swallowed. It normally ends here,
    // but with a suspended action it goes on as an ordinary click, after the last acted element is
    // forgotten so that the action can take that element again.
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
    // It is read before the drag flags are reset at the end. With no action, or with actions 10,
    // 15 and 18, a valid box selects; with the other actions the click goes to the action even
    // when a box was drawn.
    const bool boxSelects = mbLeftDrag && mbDragBoxValid;
    if (action == 0 || ((action == 10 || action == 15 || action == 18) && boxSelects)) {
        if (boxSelects) {
            PerformMultiSelection();
        } else {
            LeftClickNoAction(point, recording);
        }
    } else {
        // The flag is cleared before the action runs, so that a value left from an earlier click
        // cannot hide an action that did nothing this time.
        mbActionAnswered = false;
        if (PerformActionOperation(VLaction(action), point, recording, false) && !mbActionAnswered) TellActionUnused();
    }
    mbDragBoxValid = false;
    mpLastActedElement = nullptr;
    mbRightDrag = false;
    mbLeftDrag = false;
}

void VLEngine::SelectClickedElement(VLElement* element) {
    // Recording is stopped and the messenger committed before the selection message is posted.
    PostPC(MSG_STOP_RECORDING_MACRO, nullptr, 1);
    mpMessenger->Commit();
    // Only characters are selected (a select without one would select everybody).
    if (VLPCInterface* pc = AsPC(element)) {
        PostPC(mpMessenger->IsModifierAdd() ? MSG_ADD_CHARACTER_WITH_ECHO : MSG_SELECT_CHARACTER_WITH_ECHO, pc);
    }
    // It is remembered even when it is not a character, so that a following double click goes to
    // the same element.
    mpClickFocusElement = element;
}

void VLEngine::RecordClick(VLElement* element, VLPCInterface* pc, uint16_t clickCode) {
    // This value stays when there are no titbits, and the quick action is then stored without a
    // marker of its own.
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
    // It is cleared on every click, so a following double click goes only to an element found by
    // this click and not to an older one. When it stays null, LeftDoubleClickNoAction searches
    // again.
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
            // The order of the tests follows ChooseMousePointerForNoAction, so that a click does
            // what the cursor announced; a change in one place needs the same change in the other.
            // Here the ordinary click focus counts only for a single selected character.
            if (!swordfighting && recording && IsHuman(element)) {
                if (Answers(element, point, pc, kFocusContextual)) {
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
        // The group is sent to the patch's own position, not to the clicked point. The patch is
        // tested first because its sector has already replaced mpMouseSector and would otherwise
        // be taken as plain ground.
        PerformGroupMove(mpMousePatch->mpointPosition, recording, kWalk, true);
    } else if (mbMouseOnGround && mpMouseSector != nullptr) {
        PerformGroupMove(point, recording, kWalk, true);
    }
}

void VLEngine::PerformMouseLeftDoubleClick() {
    // PerformMultiSelection asks for this through IgnoreMouseEvent. The flag is cleared before the
    // click is passed on, so it holds for one double click only.
    if (mbDoubleClickIsClick) {
        mbDoubleClickIsClick = false;
        PerformMouseLeftClick();
        return;
    }
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    const bool recording = mpMessenger->IsRecordingQuickAction();
    // The actions fall into three groups: some are put away by a double click, some are carried
    // out with the double-click argument set, and the rest only end a running recording.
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
        PerformActionOperation(mpMessenger->GetChosenAction(), point, recording, true);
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
        // The recording ends after the loop, so that every selected character has stored its click
        // first.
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
                if (Answers(element, point, pc, kFocusContextual)) {
                    RecordClick(element, pc, kClickDouble);
                    done = recorded = true;
                }
            } else if (Answers(element, point, pc, kFocusClick)) {
                element->MouseClicked(point, kClickDouble, pc);
                // The inner loop goes on after a hit, so every selected character that can use
                // this element receives the double click. Only the search through further elements
                // stops.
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
    // While recording, the run is given as a new group order, starting from the patch's position
    // if there is one. Outside recording no order is issued, and the characters already walking
    // are only made faster.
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
    // The order sets the priority: a right click first ends a recording, then parries in a fight,
    // and only then acts on the chosen action.
    if (mpMessenger->IsRecordingQuickAction()) {
        PostPC(MSG_STOP_RECORDING_MACRO, nullptr, 1);
    } else if (IsSelectedPCSwordfighting()) {
        PerformParry();
    } else {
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
                // When shots were dropped, the break leaves the bow chosen, so a second right
                // click is needed to put it away. With an empty list the first one does so.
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
            // The characters are stopped, or brought out of their posture, before the action is
            // put away.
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
    // These resets run after every branch, so a right click also cancels a pending request to
    // ignore a left click or drag.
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
        // A character in a building counts as standing still even while in motion, so it can get
        // the posture's command at once.
        const bool still = !actor->IsInMotion() || IsInBuilding(pc);
        VLcommand command = VLcommand(0);
        bool stop = false;
        switch (static_cast<uint32_t>(SpriteOf(pc).mulPosture)) {
        case 1:
            if (state == 12 || state == 14) {
                command = kCommandLowerShield;
            } else {
                // In posture 1 the states 4 to 6 are left alone: state 5 neither stops nor gets a
                // command, while 3 and 7 stop.
                stop = state < 4 || state > 6;
            }
            break;
        case 11:
            // A moving character is only stopped. It takes a second right click, once it stands
            // still, to launch the command, and posture 16 works the same way.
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
        // Each character gets at most one of the two, and a command goes before a stop. Cases that
        // set neither leave the character as it is.
        if (command != 0) {
            mSequenceManager.LaunchSequenceElement("", 0, new VLSequenceElement(1, command, pc->GetElement()));
        } else if (stop) {
            actor->Stop(VLpriority(8));
        }
    }
}

void VLEngine::PerformMouseLeftDrag() {
    // The flag is not used up here, so all further drag events are ignored until a left click, a
    // right click or AcceptMouseEvent clears it.
    if (mbIgnoreDrag) {
        return;
    }
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    const uint32_t action = mpMessenger->GetChosenAction();
    // The actions that act on what the drag passes over.
    switch (action) {
    case 2:
    case 3:
    case 5:
    case 8:
    case 9:
    case 11:
    case 16:
        PerformActionOperation(VLaction(action), point, mpMessenger->IsRecordingQuickAction(), false);
        return;
    default:
        break;
    }
    // Action 10 in posture 14 draws a box like no action at all, which fits PerformMouseLeftClick,
    // where that action lets a valid box select.
    const bool asNoAction =
        action == 0 || (action == 10 && mlistSelectedPCs.GetSize() > 0 && SpriteOf(mlistSelectedPCs[0]).mulPosture == 14);
    if (!asNoAction || mpMessenger->IsModifierView() || mpMessenger->IsViewElement() || mbFollowOn) {
        return;
    }
    // The start is fixed once, on the first event of the drag, while the end follows every event.
    // In a sword fight no drag begins, so no start is stored, but the end still moves.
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
    // Both buttons share the same start and end points, and the flags mbLeftDrag and mbRightDrag
    // tell which one owns the box. A new drag sets the start only once.
    if (!mbRightDrag) {
        mbRightDrag = true;
        mpointDragStart = point;
    }
    mpointDragEnd = point;
}

void VLEngine::PerformMultiSelection() {
    // The box grows from the start to the end point, so the direction of the drag does not matter:
    // from (300, 200) to (100, 50) it covers x 100 to 300 and y 50 to 200.
    KXGeoBoundingBox2D box(mpointDragStart);
    box.Expand(mpointDragEnd);
    if (!mpMessenger->IsModifierAdd()) {
        // A null character stands for the whole selection. The message must be posted before the
        // loop, or it would also drop the characters just added.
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
    // Clicks and drags stay accepted, but the next double click counts as a single one, so a quick
    // click after drawing a box does not make the new group run. PerformMouseLeftClick clears the
    // flag before it calls this method, so the request survives.
    IgnoreMouseEvent(false, false, true);
}

void VLEngine::PerformMultiUnSelection() {
    KXGeoBoundingBox2D box(mpointDragStart);
    box.Expand(mpointDragEnd);
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        VLPCInterface* pc = marrayPCs[i];
        // Only characters that are both selected and inside the box are named one by one. The rest
        // of the selection stays, and an empty box posts nothing.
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
    // The group keeps its formation: everyone moves by the way from the first character to the
    // mouse. With the first at (100, 100) and the mouse at (300, 250), a second at (120, 90) lands
    // at (320, 240). The first takes the point itself, so no rounding creeps in. The sector and
    // layer under the mouse are used for all of them.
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
