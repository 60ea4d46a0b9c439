// Fuzzes the level resource archive's reader: each input is loaded as an archive, at once and
// then record by record. What loads is saved and loaded again, and must give as many records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "zozorev/render/levelresources/CResDataBase.h"

namespace {

std::string TempPath(const char* what) {
    return (std::filesystem::temp_directory_path() /
            ("zrfuzz-LevelResourceArchive-" + std::string(what) + "-" + std::to_string(getpid())))
        .string();
}

// Loads the archive and reads every record; false when any of it cannot be read.
bool LoadWhole(const std::string& path, bool lazy) {
    try {
        if (!CResDataBase::Load(path, lazy)) return false;
        const uint32_t base = CResDataBase::GetBaseIdentifier();
        for (uint32_t i = 0; i < CResDataBase::GetResourceCnt(); ++i) {
            const CResDataBase* record = CResDataBase::GetResource(base + i);
            if (record == nullptr || record->GetIdentifier() != base + i) std::abort();
            record->CheckIntegrity();
        }
        return true;
    } catch (const CResDataBase::SSerializeError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = TempPath("input"), copy = TempPath("copy");
    FILE* out = std::fopen(input.c_str(), "wb");
    if (out == nullptr) return 0;
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) return 0;

    for (const bool lazy : {false, true}) {
        if (!LoadWhole(input, lazy)) continue;
        const uint32_t count = CResDataBase::GetResourceCnt();
        if (!CResDataBase::Save(copy) || !LoadWhole(copy, false) || CResDataBase::GetResourceCnt() != count)
            std::abort();
    }
    CResDataBase::SetBaseIdentifier(0);
    std::remove(input.c_str());
    std::remove(copy.c_str());
    return 0;
}
