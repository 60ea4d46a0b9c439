// The script object of every scripted thing of the game (the mission engine, actors, scrolls,
// targets, waypoints, script zones): the plain script object with the game's native table and an
// empty VLScript part.
//
// The table of the 265 natives is one per process: the first live script object fills it, the
// last one frees it, the next one fills it again (VMCore::InitializeExtensions). Native N is the
// wrapper VMCoreCustom::I<name> of row N of VLScriptNatives.def: it takes its arguments off the
// script object's argument buffer and calls VLScript::<name> (VLNativeCall).
#pragma once

#include <cstdint>

#include "orrinvale/script/VLScript.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"

class VMCoreCustom : public KXSimpleVirtualMachine, public VLScript {
public:
    // An unbound object, counted among the live script objects.
    VMCoreCustom();
    ~VMCoreCustom() override = default;

    // Fills the native table with the 265 wrappers. True.
    bool InitializeStaticExtensions() override;

    // Native N while a table is filled, else null.
    static VMNativeFunction GetNative(uint32_t number);

#define VL_NATIVE(number, name, result, arguments) static int32_t I##name(VMNativeStack* stack);
#include "orrinvale/script/VLScriptNatives.def"
#undef VL_NATIVE
};
