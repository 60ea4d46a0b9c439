// The script side's statics (VLScript) as the world uses them: the table of elements that
// mission scripts address by index, the object whose script runs, the level of the sequence
// elements made for scripts, and the containers emptied when a mission's engine goes. Whether
// scripts run at all is Toolbox::AreScriptsOn.
#pragma once

#include <cstdint>

#include "virtualmachine/VMHandle.h"

class VLElement;
class VLEngine;
class VLPointScript;

class VLScriptInterface {
public:
    virtual ~VLScriptInterface() = default;

    // Appends an element (null: an empty entry) to the script table and stores its index in
    // the element's script slot.
    virtual void AddElement(VLElement* element) = 0;
    // Takes it out of the table again.
    virtual void RemoveElement(VLElement* element) = 0;
    // Puts an element (or an empty entry) at an index of the table and stores the index.
    virtual void UpdateElement(VLElement* element, uint32_t index) = 0;
    virtual uint32_t GetElementCount() const = 0;
    // The entry at an index, null when empty or past the end.
    virtual VLElement* GetElement(uint32_t index) const = 0;
    // VLScript::pScriptThis: the object whose script runs. An actor sets itself around its
    // handler calls and puts the previous value back after.
    virtual void* GetScriptThis() const = 0;
    virtual void SetScriptThis(void* object) = 0;
    // The handle under which scripts see the element (registered on first asking); 0 for none.
    virtual VMHandle GetElementHandle(VLElement* element) = 0;
    // The element a handle names; null for none or another kind of object.
    virtual VLElement* GetElementOfHandle(VMHandle handle) const = 0;
    // The location ("Location", a script point) a handle names; null for none.
    virtual VLPointScript* GetLocationOfHandle(VMHandle handle) const = 0;
    // Appends a location, null included, to the script's location store (which owns it) and
    // answers its handle (0 for null).
    virtual VMHandle StoreLocation(VLPointScript* location) = 0;
    // Deletes every stored location (a save's script variables are read next).
    virtual void EmptyLocationStorage() = 0;
    // VLScript::muwSequenceLevel.
    virtual uint16_t GetSequenceLevel() const = 0;
    // VLScript::mpEngine, set by the engine.
    virtual void SetEngine(VLEngine* engine) = 0;
    // Empties the script table, the strings, the locations, the motion targets, the moving
    // actors and the recently seen soldiers (the engine's teardown).
    virtual void ClearStatics() = 0;
    // An element is being destroyed: its table entries become empty and its handle names nothing
    // from now on.
    virtual void ForgetElement(VLElement* element) = 0;
    // Another object a script may hold (a script point, line or zone as its VLObjectScript part,
    // a gate, a patch, a building, a patrol path, a sound source) is being destroyed: its handle
    // names nothing from now on.
    virtual void ForgetObject(const void* object) = 0;
    // ForgetObject on the instance, when there is one (the destructors of those objects).
    static void Forget(const void* object) {
        if (mpInstance != nullptr) {
            mpInstance->ForgetObject(object);
        }
    }

    // The script side in use (null before it is installed).
    inline static VLScriptInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
