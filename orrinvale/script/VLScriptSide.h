// The script side the world talks to (VLScriptInterface) over VLScript's statics: the element
// table, the element whose handler runs, the handles, the stored locations, the recording's level
// and the engine. Install() makes the one object the interface's instance.
#pragma once

#include "orrinvale/script/VLScriptInterface.h"

class VLScriptSide : public VLScriptInterface {
public:
    // Makes the script side the instance of VLScriptInterface.
    static void Install();

    void AddElement(VLElement* element) override;
    void RemoveElement(VLElement* element) override;
    void UpdateElement(VLElement* element, uint32_t index) override;
    uint32_t GetElementCount() const override;
    VLElement* GetElement(uint32_t index) const override;
    void* GetScriptThis() const override;
    void SetScriptThis(void* object) override;
    VMHandle GetElementHandle(VLElement* element) override;
    VLElement* GetElementOfHandle(VMHandle handle) const override;
    VLPointScript* GetLocationOfHandle(VMHandle handle) const override;
    VMHandle StoreLocation(VLPointScript* location) override;
    void EmptyLocationStorage() override;
    uint16_t GetSequenceLevel() const override;
    void SetEngine(VLEngine* engine) override;
    void ClearStatics() override;
    void ForgetElement(VLElement* element) override;
    void ForgetObject(const void* object) override;
};
