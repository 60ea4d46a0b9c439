// The shared double of a patch's scenery element: an element of code 1 with an empty level record
// (its reader reads nothing), a save part of its tag and its active flag, and a scripted sprite
// that plays the patches' animations 148, 149 and 150 (four frames each). It records the
// background calls in `mCalls`. Install() makes it the factory of the patches' elements (the
// sprites need ScriptedSprite::Install()); whoever reads a patch owns the element made for it.
#pragma once

#include "orrinvale/elements/VLPatchElementInterface.h"
#include "tests/support/CallLog.h"
#include "tests/support/ElementDoubles.h"

namespace zrtest {

class PatchElementDouble : public TestElement, public VLPatchElementInterface, public CallLog {
public:
    PatchElementDouble();

    VLElement* GetElement() override { return this; }
    void SetPatch(VLPatch* patch) override { mpPatch = patch; }
    void InitializeBackgroundRestoration() override { Record("InitializeBackgroundRestoration"); }
    void RestoreBackground() override { Record("RestoreBackground"); }
    void BlitToMap() override { Record("BlitToMap"); }
    // The tag "PatchElementDouble", then the active flag.
    bool Serialize(KXFile& file) override;

    static void Install() { VLPatchElementInterface::mpFactory = &Make; }
    static VLPatchElementInterface* Make() { return new PatchElementDouble(); }

    VLPatch* mpPatch = nullptr;
};

}  // namespace zrtest
