// Fuzzes the chunk walk with a loader shaped like the level and mission loaders:
//   "ROOT" version 1 and "NODE" version 2: a 32-bit count, then that many chunks;
//   "LEAF" version 1: a 32-bit length, then that many bytes;
//   any other chunk is skipped.
// A structural error ends in a fatal report. Its termination callback throws back here, where
// the report's state and the open chunks are reset, so the next input starts clean.
#include "fuzz/FuzzInput.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr uint32_t HeaderLength = 12;
constexpr uint32_t MaxDepth = 64;

void ReadLeaf(KXFile& file) {
    Toolbox::ChunkStart(file, "LEAF", 1);
    uint32_t length = 0;
    if (file.Serialize(&length, 4) == KXFile::NoError && length <= Toolbox::ChunkBytesLeft(file)) {
        std::vector<unsigned char> bytes(length);
        file.Serialize(static_cast<const void*>(bytes.data()), static_cast<int32_t>(length));
    }
    Toolbox::ChunkEnd(file);
}

void ReadNode(KXFile& file, const char* tag, uint32_t version, uint32_t depth) {
    Toolbox::ChunkStart(file, tag, version);
    uint32_t count = 0;
    if (file.Serialize(&count, 4) == KXFile::NoError) {
        // Every chunk takes a header at least: the count is bounded by what is left.
        if (count > Toolbox::ChunkBytesLeft(file) / HeaderLength)
            count = Toolbox::ChunkBytesLeft(file) / HeaderLength;
        for (uint32_t i = 0; i < count; ++i) {
            if (depth < MaxDepth && Toolbox::ChunkIsFine(file, "NODE", 2))
                ReadNode(file, "NODE", 2, depth + 1);
            else if (Toolbox::GetNextChunk(file) == "LEAF")
                ReadLeaf(file);
            else if (Toolbox::SkipChunk(file) != KXFile::NoError)
                break;
        }
    }
    Toolbox::ChunkEnd(file);
}

// Fatal reports write into the debug log of the working folder. Point it at the null device,
// so that a long run does not fill the disk, without moving the working folder, where libFuzzer
// writes its findings.
void SilenceDebugLog() {
    std::error_code error;
    const std::filesystem::path home = std::filesystem::current_path(error);
    std::string folder = (std::filesystem::temp_directory_path(error) / "zrfuzz-XXXXXX").string();
    if (error || mkdtemp(folder.data()) == nullptr)
        return;
    const std::filesystem::path log = std::filesystem::path(folder) / "zozorev.log";
    std::filesystem::create_symlink("/dev/null", log, error);
    if (!error && chdir(folder.c_str()) == 0) {
        KXErrorTesting::ReopenLogs();
        std::filesystem::current_path(home, error);
    }
    std::filesystem::remove_all(folder, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (SilenceDebugLog(), true);
    (void)silenced;
    fuzzinput::ReadInput(data, size, [](KXFile& file) {
        Toolbox::ResetChunks();
        ReadNode(file, "ROOT", 1, 0);
        // A walk that ends without a report has closed every chunk it opened.
        if (Toolbox::ChunkDepth() != 0)
            std::abort();
    });
    return 0;
}
