#include "zozorev/core/KXMemoryFile.h"

#include <cstdio>
#include <cstdlib>

#include "zozorev/core/KXFile.h"

namespace KXMemoryFile {

namespace {

// The stream and its buffer, let go of even when a transfer throws (a report refused for a read).
struct Stream {
    FILE* mpStream = nullptr;
    char* mpBuffer = nullptr;
    size_t mSize = 0;
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() {
        if (mpStream != nullptr) std::fclose(mpStream);
        std::free(mpBuffer);
    }
};

}  // namespace

bool Write(const Transfer& transfer, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // A stream over memory: its buffer and size are set at each flush and at the close.
    Stream memory;
    memory.mpStream = open_memstream(&memory.mpBuffer, &memory.mSize);
    if (memory.mpStream == nullptr) return false;
    bool written = false;
    {
        KXFile file(memory.mpStream, false);
        written = transfer(file);
    }
    const bool closed = std::fclose(memory.mpStream) == 0;
    memory.mpStream = nullptr;
    if (!written || !closed) return false;
    bytes.assign(memory.mpBuffer, memory.mpBuffer + memory.mSize);
    return true;
}

bool Read(const std::vector<uint8_t>& bytes, size_t size, const Transfer& transfer) {
    if (size == 0 || size > bytes.size()) return false;
    Stream memory;
    memory.mpStream = fmemopen(const_cast<uint8_t*>(bytes.data()), size, "rb");
    if (memory.mpStream == nullptr) return false;
    KXFile file(memory.mpStream, true);
    return transfer(file);
}

}  // namespace KXMemoryFile
