/*
 * Fills a process-wide table with one wrapper per native script function and looks wrappers up by
 * number; each wrapper passes its argument stack to the VLScript method of the same name.
 */
#include "orrinvale/script/VMCoreCustom.h"

#include "orrinvale/script/VLNativeCall.h"

// Filling the table waits for this body because a virtual call made from the base constructor
// would not reach this class's InitializeStaticExtensions.
VMCoreCustom::VMCoreCustom() : KXSimpleVirtualMachine(DeferExtensions()) { InitializeExtensions(); }

bool VMCoreCustom::InitializeStaticExtensions() {
    mparrayNativeFunctions.assign(VLScriptNatives::kCount, nullptr);
#define VL_NATIVE(number, name, result, arguments) mparrayNativeFunctions[number] = &VMCoreCustom::I##name;
#include "orrinvale/script/VLScriptNatives.def"
#undef VL_NATIVE
    mslNativeFunctionsCount = static_cast<int32_t>(VLScriptNatives::kCount);
    return true;
}

VMNativeFunction VMCoreCustom::GetNative(uint32_t number) {
    return number < mparrayNativeFunctions.size() ? mparrayNativeFunctions[number] : nullptr;
}

// The wrappers: each takes its native's arguments and calls its game side.
#define VL_NATIVE(number, name, result, arguments)                     \
    int32_t VMCoreCustom::I##name(VMNativeStack* stack) {              \
        return VLNativeCall::Call(*stack, &VLScript::name, #name);     \
    }
#include "orrinvale/script/VLScriptNatives.def"
#undef VL_NATIVE
