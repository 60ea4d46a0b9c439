// The natives of the level's objects other than actors: doors and buildings, patches, the level's
// sound sources, script zones, repulsive points, targets and their scenery animations, scrolls,
// bonus items, relics and the camp's production sectors.
//
// A door, patch, building, zone, scroll or target handle resolves through the handle registry; a
// handle naming nothing of the kind (none included, where nothing else is said for none) is
// reported with the native's name and what it answers instead.
#include <cstdint>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLSectorProduction.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLObjectScript.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptCommon.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"

namespace {

// The target's bits that scripts switch: it can be handled, it can be taken.
constexpr uint32_t kHandleBit = VLElementTarget::kHandle;
constexpr uint32_t kTakeBit = 0x400;
// The element code of bonus items, of targets, and the family of scenery animations.
constexpr uint32_t kBonusCode = 3;
// The object types of the seven relics: 26 + index.
constexpr uint32_t kFirstRelic = 26;
// Indices 0 to 6 thus stand for the object types 26 to 32.
constexpr int32_t kRelicCount = 7;

// The object a handle names as a T, else a report naming the native, the kind of
// handle and the native's answer.
template <typename T>
T* Resolve(VMHandle handle, const char* native, const char* kind, const char* answer, int32_t line) {
    // The answer text is only for the report; the native itself must return what it announces. The
    // line is passed in so that the report points at the native and not at this helper.
    T* object = VLScript::GetScriptObject<T>(handle);
    if (object == nullptr) {
        KXError(false, VLScript::kSource, line, "Script Error in %s: the %s is invalid (answers %s).", native, kind, answer);
    }
    return object;
}

VLDoor* ResolveDoor(VMHandle handle, const char* native, const char* answer, int32_t line) {
    // Doors are held as the gates of the level's gate table.
    VLDoor* door = dynamic_cast<VLDoor*>(VLScript::GetScriptObject<VLGate>(handle));
    // A handle that names a gate of another class fails the cast and gets the same report as one
    // that names nothing.
    if (door == nullptr) {
        KXError(false, VLScript::kSource, line, "Script Error in %s: the %s is invalid (answers %s).", native, "door", answer);
    }
    return door;
}

VLSectorScript* ResolveZone(VMHandle handle, const char* native, const char* answer, int32_t line) {
    // Natives that want a report of their own call ZoneOf directly and skip this helper.
    VLSectorScript* zone = vlscript::ZoneOf(handle);
    if (zone == nullptr) {
        KXError(false, VLScript::kSource, line, "Script Error in %s: the %s is invalid (answers %s).", native, "zone", answer);
    }
    return zone;
}

// The sound engine while the audio device is open, else null: the sound-source natives then do
// nothing.
VLSoundInterface* OpenSound() {
    VLSoundInterface* sound = VLScript::mpEngine != nullptr ? VLScript::mpEngine->mpSound : nullptr;
    // A non-null result also proves that VLScript::mpEngine is set, which ResumeAllSoundSources
    // depends on.
    return sound != nullptr && sound->IsSoundOn() ? sound : nullptr;
}

// The element of a handle that passes the table test, as a T of the element code's kind.
template <typename T>
T* ListedOfCode(VMHandle handle, uint32_t mask, uint32_t code) {
    VLElement* element = VLScript::GetScriptElement(handle);
    // The mask picks the bits of the code that must match. Mask 15 with code 4 accepts 4 and 20
    // (20 & 15 = 4) but not 21, while a full mask asks for the exact code. The cast then confirms
    // the class, so both tests have to pass.
    return element != nullptr && (element->mulCode & mask) == code ? dynamic_cast<T*>(element) : nullptr;
}

// The map view redraws everything on its next frame (an applied patch changes the background).
void RequestFullRedraw() {
    if (VLScript::mpEngine != nullptr) {
        VLScript::mpEngine->RequestFullRedraw();
    }
}

// The campaign's production sector of a type, else a report and null.
VLSectorProduction* ProductionSector(int32_t type, const char* native, int32_t line) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    VLSectorProduction* sector =
        campaign != nullptr && type >= 0 ? campaign->FindProductionSector(static_cast<uint32_t>(type)) : nullptr;
    if (sector == nullptr) {
        KXError(false, VLScript::kSource, line, "Script Error in %s: there is no production sector of type %d.", native, type);
    }
    return sector;
}

}  // namespace

// Doors ------------------------------------------------------------------------------------------

bool VLScript::IsDoorLockedPC(VMHandle handle) {
    VLDoor* door = ResolveDoor(handle, "IsDoorLockedPC", "false", __LINE__);
    // The reading natives take the flag straight from the door's rights. False also stands for an
    // invalid door, so only the report tells the two apart.
    return door != nullptr && door->mRights.mbLockedPC;
}

bool VLScript::IsDoorLockedNPCVillain(VMHandle handle) {
    VLDoor* door = ResolveDoor(handle, "IsDoorLockedNPCVillain", "false", __LINE__);
    return door != nullptr && door->mRights.mbLockedVillains;
}

bool VLScript::IsDoorLockedNPCCivilian(VMHandle handle) {
    VLDoor* door = ResolveDoor(handle, "IsDoorLockedNPCCivilian", "false", __LINE__);
    return door != nullptr && door->mRights.mbLockedCivilians;
}

bool VLScript::IsDoorUnlockable(VMHandle handle) {
    VLDoor* door = ResolveDoor(handle, "IsDoorUnlockable", "false", __LINE__);
    return door != nullptr && door->mRights.mbUnlockable;
}

void VLScript::SetDoorLockedPC(VMHandle handle, bool locked) {
    if (VLDoor* door = ResolveDoor(handle, "SetDoorLockedPC", "nothing", __LINE__)) {
        // The three lock natives go through the door's own setters instead of writing its rights,
        // so whatever else a setter keeps in step is kept. Writing the flag here would bypass
        // that.
        door->SetLockedPC(locked);
    }
}

void VLScript::SetDoorLockedNPCVillain(VMHandle handle, bool locked) {
    if (VLDoor* door = ResolveDoor(handle, "SetDoorLockedNPCVillain", "nothing", __LINE__)) {
        door->SetLockedVillains(locked);
    }
}

void VLScript::SetDoorLockedNPCCivilian(VMHandle handle, bool locked) {
    if (VLDoor* door = ResolveDoor(handle, "SetDoorLockedNPCCivilian", "nothing", __LINE__)) {
        door->SetLockedCivilians(locked);
    }
}

// Usability stays as it is.
void VLScript::SetDoorUnlockable(VMHandle handle, bool unlockable) {
    if (VLDoor* door = ResolveDoor(handle, "SetDoorUnlockable", "nothing", __LINE__)) {
        // Written directly, unlike the locks, so that nothing but this one flag changes.
        door->mRights.mbUnlockable = unlockable;
    }
}

void VLScript::SetDoorSpecialAutorisation(VMHandle handle, VMHandle element, bool flag) {
    if (VLDoor* door = ResolveDoor(handle, "SetDoorSpecialAutorisation", "nothing", __LINE__)) {
        door->SpecialAutorisation(GetScriptObject<VLElement>(element), flag);
    }
}

// The flag comes first and the handle second, the reverse of the other door natives; both convert
// to integers, so swapped arguments could go unnoticed.
void VLScript::ActivateDoorMouseSector(bool active, VMHandle handle) {
    // None gets its own report here; other handles that name no door are reported by ResolveDoor.
    if (handle == 0) {
        KXError(false, kSource, __LINE__, "Door for activation not found !");
        return;
    }
    VLDoor* door = ResolveDoor(handle, "ActivateDoorMouseSector", "nothing", __LINE__);
    // A door without a sector is a valid case and is passed over without a report.
    if (door != nullptr && door->mpDoorSector != nullptr) {
        door->mpDoorSector->mbActive = active;
    }
}

// The building's doors are its gates (it is their side B).
void VLScript::SetBuildingActive(VMHandle handle, bool active) {
    VLSectorBuilding* building = Resolve<VLSectorBuilding>(handle, "SetBuildingActive", "building", "nothing", __LINE__);
    if (building == nullptr) {
        return;
    }
    building->mbActive = active;
    for (int32_t i = 0; i < building->mlistGates.GetSize(); ++i) {
        // Every gate takes the building's new state, whatever it had before. A gate that was
        // disabled on its own is therefore enabled again when the building is activated.
        building->mlistGates[i]->mbEnabled = active;
    }
}

// Patches ----------------------------------------------------------------------------------------

bool VLScript::IsPatchApplied(VMHandle handle) {
    // An invalid patch answers false, just like a patch that is not applied.
    VLPatch* patch = Resolve<VLPatch>(handle, "IsPatchApplied", "patch", "false", __LINE__);
    return patch != nullptr && patch->mbOn;
}

bool VLScript::ApplyPatch(VMHandle handle) {
    if (VLPatch* patch = Resolve<VLPatch>(handle, "ApplyPatch", "patch", "true", __LINE__)) {
        patch->Apply();
        // Requested only after the patch has been applied, and only for a valid one. A partial
        // redraw could leave the former background standing in places.
        RequestFullRedraw();
    }
    // The answer is true for an invalid handle too, as the report says; scripts cannot use it to
    // learn whether the patch changed.
    return true;
}

bool VLScript::ResetPatch(VMHandle handle) {
    if (VLPatch* patch = Resolve<VLPatch>(handle, "ResetPatch", "patch", "true", __LINE__)) {
        patch->ForceReset();
        // As with ApplyPatch, the background has changed, so the whole view is drawn anew.
        RequestFullRedraw();
    }
    return true;
}

void VLScript::LockPatch(VMHandle handle, bool locked) {
    if (VLPatch* patch = Resolve<VLPatch>(handle, "LockPatch", "patch", "nothing", __LINE__)) {
        // Only the flag is set: an applied patch stays applied, and one that is off stays off.
        // ApplyPatch and ResetPatch do not look at the lock themselves.
        patch->mbLocked = locked;
    }
}

// None does nothing, silently.
void VLScript::SetPatchAnimationActive(VMHandle handle, bool active) {
    if (handle == 0) {
        return;
    }
    VLPatch* patch = Resolve<VLPatch>(handle, "SetPatchAnimationActive", "patch", "nothing", __LINE__);
    // A patch need not have an element to animate; one without it is skipped silently.
    if (patch != nullptr && patch->mpElement != nullptr) {
        // The flag belongs to the patch's element, so IsPatchApplied answers the same before and
        // after.
        patch->mpElement->GetElement()->mbActive = active;
    }
}

// Level sound sources ----------------------------------------------------------------------------

bool VLScript::SuspendAllSoundSources() {
    if (VLSoundInterface* sound = OpenSound()) {
        sound->SuspendAllSoundSources();
    }
    // True whether or not the audio device is open, so a script runs the same way with sound off.
    return true;
}

// Heard from the centre of the view at its zoom.
bool VLScript::ResumeAllSoundSources() {
    if (VLSoundInterface* sound = OpenSound()) {
        // The engine can be used without a test here, because OpenSound has already found the
        // sound interface through it.
        const VLEngine& engine = *mpEngine;
        const float zoom = engine.mfZoom;
        // Half the visible width in map units is added to the origin: with x = 200, a view 800
        // wide and zoom 2, the centre is 200 + 200 = 400. Vertically the overlay's strip is taken
        // off first, so the centre is that of the visible map and not of the whole window.
        const KXGeoPoint2D centre(engine.mpointViewOrigin.x + engine.mfViewWidth / (2.0f * zoom),
                                  engine.mpointViewOrigin.y + (engine.mfViewHeight - VLEngine::kOverlayHeight) / (2.0f * zoom));
        sound->ResumeAllSoundSources(centre, zoom);
    }
    return true;
}

bool VLScript::ActivateSoundSource(VMHandle handle) {
    VLSoundInterface* sound = OpenSound();
    VLSoundSource* source = GetScriptObject<VLSoundSource>(handle);
    // A handle that names no source is ignored without a report, unlike doors and patches. The
    // same holds for the two natives below.
    if (sound != nullptr && source != nullptr) {
        sound->ActivateSoundSource(source);
    }
    return true;
}

bool VLScript::DeactivateSoundSource(VMHandle handle) {
    VLSoundInterface* sound = OpenSound();
    VLSoundSource* source = GetScriptObject<VLSoundSource>(handle);
    if (sound != nullptr && source != nullptr) {
        sound->DeactivateSoundSource(source);
    }
    return true;
}

bool VLScript::DestroySoundSource(VMHandle handle) {
    VLSoundInterface* sound = OpenSound();
    VLSoundSource* source = GetScriptObject<VLSoundSource>(handle);
    if (sound != nullptr && source != nullptr) {
        // Reached only with the audio open; otherwise the source is left in place and the native
        // still answers true.
        sound->DeleteSoundSource(source);
    }
    return true;
}

// Script zones -----------------------------------------------------------------------------------

int32_t VLScript::GetNumberOfActorsInSector(VMHandle handle) {
    // None counts as an empty zone and is not reported, while a handle of another kind is.
    if (handle == 0) {
        return 0;
    }
    VLSectorScript* zone = vlscript::ZoneOf(handle);
    if (zone == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: trying to call GetNumberOfActorsInSector for a non-sector.");
        return 0;
    }
    // Read from the zone's current occupants, so the count holds only until one of them enters or
    // leaves.
    return zone->mlistOccupants.GetSize();
}

VMHandle VLScript::GetActorInSector(VMHandle handle, int32_t index) {
    if (handle == 0) {
        return 0;
    }
    VLSectorScript* zone = vlscript::ZoneOf(handle);
    if (zone == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: trying to call GetActorInSector for a non-sector.");
        return 0;
    }
    // Valid indices run from 0 to GetNumberOfActorsInSector - 1: with three occupants, 0 to 2 are
    // accepted and 3 is reported.
    if (index < 0 || index >= zone->mlistOccupants.GetSize()) {
        KXError(false, kSource, __LINE__, "Script Error: trying to call GetActorInSector with invalid index.");
        return 0;
    }
    // The occupant is converted to its VLElement base first, so the handle is looked up for the
    // element itself. Since 0 means none, it serves as the answer for every failure above.
    return GetScriptHandle(static_cast<VLElement*>(zone->mlistOccupants[index]));
}

void VLScript::DefineFlatTrajectoryZone(VMHandle handle, int32_t height) {
    VLSectorScript* zone = vlscript::ZoneOf(handle);
    // Only a zone whose mulHasScript is 0 may be transformed. The test has to come first, as the
    // call below changes the zone itself.
    if (zone == nullptr || zone->mulHasScript != 0) {
        KXError(false, kSource, __LINE__,
                "ESPECE DE PUNK : Trying to force emergency box on a sector that is not a motion area !");
        return;
    }
    zone->TransformIntoSectorApex(static_cast<float>(height));
}

// Repulsive points -------------------------------------------------------------------------------

int32_t VLScript::AddRepulsivePoint(VMHandle handle, float inner, float band, int32_t flags) {
    VLPointScript* point = GetScriptPoint(handle);
    if (point == nullptr || mpEngine == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: you can only create repulsive point with point location.");
        // 0 is the answer when no point was created; the report tells the script why.
        return 0;
    }
    // The answer is the grid's id for the new point. A script must keep it, because
    // DeleteRepulsivePoint takes this id and not the point's handle.
    return static_cast<int32_t>(
        mpEngine->mFastFindGrid.AddStaticRepulsivePoint(point, inner, band, static_cast<uint32_t>(flags)));
}

void VLScript::DeleteRepulsivePoint(int32_t id) {
    if (mpEngine != nullptr) {
        // The cast undoes the one made in AddRepulsivePoint, so an id too large for a signed
        // number still comes back as the same unsigned value.
        mpEngine->mFastFindGrid.DeleteStaticRepulsivePoint(static_cast<uint32_t>(id));
    }
}

// Targets, scrolls, bonuses, relics --------------------------------------------------------------

void VLScript::LinkTargetToFX(VMHandle target, VMHandle fx) {
    // The full mask demands exactly the target's code; sharing some of its bits is not enough.
    auto* element = ListedOfCode<VLElementTarget>(target, 0xFFFFFFFF, VLElementTarget::kElementCode);
    if (element == nullptr) {
        KXError(false, kSource, __LINE__, "HALT STEHENBLEIBEN ! Script error (LinkTargetToPatch) : Invalid target");
        return;
    }
    // Here only the two lowest bits count and must equal 1, so the whole family passes whatever
    // its higher bits are: 5 fits (5 & 3 = 1), 6 does not.
    auto* animation = ListedOfCode<VLElementFX>(fx, 3, 1);
    if (animation == nullptr) {
        KXError(false, kSource, __LINE__, "HALT STEHENBLEIBEN ! Script error (LinkTargetToPatch) : Invalid FX");
        return;
    }
    // Both handles have been checked by now, so a bad one leaves the list untouched. Each call
    // appends one animation, and a target can collect several.
    element->marrayLinkedFX.InsertLast(animation);
}

void VLScript::TransformHandleTargetToTakeTarget(VMHandle handle) {
    auto* target = ListedOfCode<VLElementTarget>(handle, 0xFFFFFFFF, VLElementTarget::kElementCode);
    if (target == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: The target in TransformHandleTargetToTakeTarget is invalid.");
        return;
    }
    // Tested before the handle bit, so a target that carries both bits is reported as already
    // takable.
    if ((target->mulActionFilter & kTakeBit) != 0) {
        KXError(false, kSource, __LINE__,
                "Script Error: The target in TransformHandleTargetToTakeTarget is already takable.");
        return;
    }
    if ((target->mulActionFilter & kHandleBit) == 0) {
        KXError(false, kSource, __LINE__,
                "Script Error: The target in TransformHandleTargetToTakeTarget is not handlable.");
        return;
    }
    // The two tests above leave one case: handle set, take clear. Flipping both bits then clears
    // the first and sets the second, and the filter's other bits stay. Without those tests the
    // same line could switch the bits the wrong way round.
    target->mulActionFilter ^= kHandleBit | kTakeBit;
}

namespace {

// The scroll a handle names; null after the native's report (a null element, or another one).
VLElementScroll* ScrollOf(VMHandle handle, const char* nullReport, const char* otherReport, int32_t line) {
    VLElement* element = VLScript::GetScriptObject<VLElement>(handle);
    if (element == nullptr) {
        // The text goes in as an argument of "%s", so a percent sign in it would not be read as a
        // format.
        KXError(false, VLScript::kSource, line, "%s", nullReport);
        return nullptr;
    }
    auto* object = dynamic_cast<VLElementObject*>(element);
    // Both the object's type and its class must say scroll; an element that is not an object at
    // all fails at the first cast.
    auto* scroll = object != nullptr && object->mObjectType == VLElementScroll::kType
                       ? dynamic_cast<VLElementScroll*>(element)
                       : nullptr;
    if (scroll == nullptr) {
        KXError(false, VLScript::kSource, line, "%s", otherReport);
    }
    return scroll;
}

}  // namespace

int32_t VLScript::GetScrollStatus(VMHandle handle) {
    VLElementScroll* scroll =
        ScrollOf(handle, "Script error in GetScrollStatus: trying to access a null-element.",
                 "Script error in GetScrollStatus: trying to access an elemnt that is not a scroll.", __LINE__);
    // 0 is also a status that SetScrollStatus accepts, so a script can tell an invalid scroll from
    // status 0 only by the report.
    return scroll != nullptr ? static_cast<int32_t>(scroll->GetStatus()) : 0;
}

void VLScript::SetScrollStatus(VMHandle handle, int32_t status) {
    VLElementScroll* scroll =
        ScrollOf(handle, "Script error in SetScrollStatus: trying to access a null-element.",
                 "Script error in SetScrollStatus: trying to access an element that is not a scroll.", __LINE__);
    if (scroll == nullptr) {
        return;
    }
    // Checked before the conversion below, which would turn any number into a Status without
    // complaint. Accepted are 0 to 3.
    if (status < 0 || status > 3) {
        KXError(false, kSource, __LINE__, "Script Error in SetScrollStatus: '%i' is not a valid scroll status.", status);
        return;
    }
    scroll->SetStatus(VLElementScroll::Status(status));
}

void VLScript::AttachScrollToNPC(VMHandle npc, VMHandle scroll) {
    VLElementScroll* carried = nullptr;
    // Handle 0 is allowed: carried stays null and is passed to the NPC as no scroll. Only a handle
    // that is given but names no scroll is refused.
    if (scroll != 0) {
        VLElement* element = GetScriptObject<VLElement>(scroll);
        // Casting a null element yields null, so a handle that names nothing ends in the same
        // report as an element of another kind.
        auto* object = dynamic_cast<VLElementObject*>(element);
        carried = object != nullptr && object->mObjectType == VLElementScroll::kType
                      ? dynamic_cast<VLElementScroll*>(element)
                      : nullptr;
        if (carried == nullptr) {
            KXError(false, kSource, __LINE__, "Script Error: Trying to attach invalid scroll to NPC");
            return;
        }
    }
    // The four lowest bits of the code must equal 4, and the element must really be a
    // VLElementActorNPC. The scroll was checked first, so when both handles are bad only the
    // scroll is reported.
    auto* carrier = ListedOfCode<VLElementActorNPC>(npc, 15, 4);
    if (carrier == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to attach a scroll to invalid NPC");
        return;
    }
    carrier->AttachScroll(carried);
}

bool VLScript::IsBonusItemPickedUp(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    auto* object = element != nullptr && element->IsObject() ? dynamic_cast<VLElementObject*>(element) : nullptr;
    if (object == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: in IsBonusItemPickedUp the supplied item is invalid.");
        return false;
    }
    // The whole code is compared, so other objects, which passed the test above, are told apart
    // from bonus items and get a report of their own.
    if (element->mulCode != kBonusCode) {
        KXError(false, kSource, __LINE__,
                "Script error: in IsBonusItemPickedUp the supplied item is not a bonus item.");
        return false;
    }
    // False therefore means either not picked up yet or an invalid item; the reports mark the
    // second case.
    return object->mbPickedUp;
}

// A relic picked up is inactive: it is not answered.
VMHandle VLScript::GetRelic(int32_t index) {
    // An index outside 0 to 6 is answered with none and no report, so a script may probe freely.
    if (index < 0 || index >= kRelicCount || mpEngine == nullptr) {
        return 0;
    }
    // Index 2, for example, looks for object type 28.
    const VLobjectType type = VLobjectType(kFirstRelic + static_cast<uint32_t>(index));
    const KXArray<VLElement*>& elements = mpEngine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        VLElement* element = elements[i];
        auto* object = element->IsObject() ? dynamic_cast<VLElementObject*>(element) : nullptr;
        // The first active match in the engine's list is answered, and the search ends there.
        if (object != nullptr && object->mbActive && object->mObjectType == type) {
            return GetScriptHandle(element);
        }
    }
    return 0;
}

// Production sectors -----------------------------------------------------------------------------

void VLScript::RegisterAsProductionSector(int32_t type, VMHandle location, int32_t id) {
    VLSectorScript* zone = ResolveZone(location, "RegisterAsProductionSector", "nothing", __LINE__);
    // The zone is checked before the type, so with both wrong only the zone is reported and
    // nothing is attached.
    if (zone == nullptr) {
        return;
    }
    if (VLSectorProduction* sector = ProductionSector(type, "RegisterAsProductionSector", __LINE__)) {
        // The id is narrowed to 16 bits, so scripts should keep it between 0 and 65535 for it to
        // arrive unchanged.
        sector->AttachToScriptSector(zone, static_cast<uint16_t>(id));
    }
}

void VLScript::AddProductionPoint(int32_t type, VMHandle location) {
    VLPointScript* point = GetScriptPoint(location);
    if (point == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error in AddProductionPoint: the point is invalid (answers nothing).");
        return;
    }
    if (VLSectorProduction* sector = ProductionSector(type, "AddProductionPoint", __LINE__)) {
        // Each call hands over one point; a script calls the native again for every further point
        // of the same type.
        sector->AddProductionPoint(*point);
    }
}
