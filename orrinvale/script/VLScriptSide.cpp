/*
 * Forwards the world's calls on the script interface to the statics of VLScript. The object holds
 * no state of its own, so the world and the natives work on the same table, handles and recording.
 * Install has to run before the world uses the instance, which is null until then.
 */
#include "orrinvale/script/VLScriptSide.h"

#include "orrinvale/script/VLScript.h"

void VLScriptSide::Install() {
    // A function-local static is built once, so a repeated Install sets the same object again.
    static VLScriptSide side;
    mpInstance = &side;
}

void VLScriptSide::AddElement(VLElement* element) { VLScript::AddElement(element); }

void VLScriptSide::RemoveElement(VLElement* element) { VLScript::RemoveElement(element); }

void VLScriptSide::UpdateElement(VLElement* element, uint32_t index) { VLScript::UpdateElement(element, index); }

uint32_t VLScriptSide::GetElementCount() const {
    return static_cast<uint32_t>(VLScript::marrayElementsScript.GetSize());
}

VLElement* VLScriptSide::GetElement(uint32_t index) const {
    // The index is compared unsigned before it is cast for the array, so an index past the end
    // never reaches it.
    return index < GetElementCount() ? VLScript::marrayElementsScript[static_cast<int32_t>(index)] : nullptr;
}

void* VLScriptSide::GetScriptThis() const { return VLScript::pScriptThis; }

// The callers set elements (VLElement*) only.
void VLScriptSide::SetScriptThis(void* object) { VLScript::pScriptThis = static_cast<VLElement*>(object); }

VMHandle VLScriptSide::GetElementHandle(VLElement* element) { return VLScript::GetScriptHandle(element); }

VLElement* VLScriptSide::GetElementOfHandle(VMHandle handle) const {
    // Resolves without the table test, so an unlisted element is found too, unlike with
    // GetScriptElement.
    return VLScript::GetScriptObject<VLElement>(handle);
}

VLPointScript* VLScriptSide::GetLocationOfHandle(VMHandle handle) const { return VLScript::GetScriptPoint(handle); }

VMHandle VLScriptSide::StoreLocation(VLPointScript* location) { return VLScript::StoreScriptLocation(location); }

void VLScriptSide::EmptyLocationStorage() { VLScript::EmptyLocationStorage(); }

uint16_t VLScriptSide::GetSequenceLevel() const { return VLScript::muwSequenceLevel; }

void VLScriptSide::SetEngine(VLEngine* engine) { VLScript::mpEngine = engine; }

void VLScriptSide::ClearStatics() { VLScript::ClearStatics(); }

void VLScriptSide::ForgetElement(VLElement* element) { VLScript::ForgetScriptElement(element); }

void VLScriptSide::ForgetObject(const void* object) { VLScript::mHandles.Unregister(object); }
