// Fuzzes the bytecode loader. Whatever the input, the loader either loads classes or ends in
// its own fatal report, which this target intercepts through the termination callback.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzinput::ReadInput(data, size, [](KXFile& file) { KXSimpleVirtualMachine::Initialize(&file); }))
        return 0;
    KXSimpleVirtualMachine::Destroy();
    KXErrorTesting::Reset();
    return 0;
}
