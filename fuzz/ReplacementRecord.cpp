// Fuzzes a set's record as a start finds it: the input sealed as the set writes it, lying beside a
// file and a temporary file of its own, then the sets of the folder put in place. Whatever the
// record says, nothing outside the folder is touched and nothing fails.
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXReplacementSet.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute("replacement-record");
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder / "sub", error);
    std::vector<uint8_t> bytes(data, data + size);
    KXChecksum::AppendRecord(bytes);
    std::ofstream(folder / ".Profiles.commit", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder / "Profiles") << "old";
    std::ofstream(folder / ".Profiles.1.1.writing") << "new";
    std::ofstream(folder / "sub" / ".Player.1.2.writing") << "new";
    KXReplacementSet::FinishCommits(folder.string(), true);
    fs::remove_all(folder, error);
    return 0;
}
