// The frame every file-reading fuzz target shares: the input is opened as a file, the error
// state is reset, and a fatal report throws back here, where it is caught, so that one input's
// report neither ends the run nor leaks into the next input.
#pragma once

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace fuzzinput {

struct FatalReport {};

inline void ThrowFatalReport(const char*, int32_t, const char*) { throw FatalReport{}; }

// Runs `read(file)` over the input; false, without running it, for an empty input or one that
// cannot be opened.
template <typename Reader>
bool ReadInput(const uint8_t* data, size_t size, Reader read) {
    if (size == 0) return false;
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) return false;
    KXErrorTesting::Reset();
    SetTerminationCallback(ThrowFatalReport);
    {
        KXFile file(stream, true);
        try {
            read(file);
        } catch (const FatalReport&) {
        }
    }
    std::fclose(stream);
    return true;
}

}  // namespace fuzzinput
