// Fuzzes running loaded code: every function of every class is called with a few arguments,
// under a jump limit, with two natives. Malformed code must end its call with a report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "virtualmachine/ClassInformations.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {

// Native 0 takes one argument and answers it plus one; native 1 takes two and answers 0.
int32_t Next(VMNativeStack* stack) {
    uint32_t argument = 0;
    return stack->Pop(&argument, 1) ? static_cast<int32_t>(argument + 1) : -1;
}
int32_t Drop(VMNativeStack* stack) {
    uint32_t arguments[2];
    return stack->Pop(arguments, 2) ? 0 : -1;
}

class FuzzMachine : public KXSimpleVirtualMachine {
public:
    FuzzMachine() : KXSimpleVirtualMachine(DeferExtensions()) { InitializeExtensions(); }
    bool InitializeStaticExtensions() override {
        mparrayNativeFunctions = {Next, Drop};
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool loaded = false;
    if (!fuzzinput::ReadInput(data, size, [&](KXFile& file) { loaded = KXSimpleVirtualMachine::Initialize(&file); }))
        return 0;
    if (loaded) {
        for (const auto& c : KXSimpleVirtualMachine::mCodeManager.GetClasses()) {
            FuzzMachine machine;
            if (!machine.Bind(c->mstrName)) continue;
            machine.SetJumpLimit(20000);
            for (const auto& function : c->mlistFunctions) {
                const uint32_t arguments[3] = {7, 0xFFFFFFFFu, 0x3F800000u};
                for (uint32_t argument : arguments)
                    machine.PushParameter(reinterpret_cast<const uint8_t*>(&argument), 4);
                machine.Call(function->mstrName);
                machine.GetNativeStack().Clear();
            }
        }
    }
    KXSimpleVirtualMachine::Destroy();
    KXErrorTesting::Reset();
    return 0;
}
