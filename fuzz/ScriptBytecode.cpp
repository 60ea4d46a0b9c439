// Fuzzes the bytecode loader. Whatever the input, the loader either loads classes or ends in
// its own fatal report, which this target intercepts through the termination callback.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "virtualmachine/KXSimpleVirtualMachine.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {

struct FatalReport {};

void Intercept(const char*, int32_t, const char*) { throw FatalReport(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream) return 0;
    SetTerminationCallback(Intercept);
    {
        KXFile file(stream, true);
        try {
            KXSimpleVirtualMachine::Initialize(&file);
        } catch (const FatalReport&) {
        }
    }
    std::fclose(stream);
    KXSimpleVirtualMachine::Destroy();
    KXErrorTesting::Reset();
    return 0;
}
