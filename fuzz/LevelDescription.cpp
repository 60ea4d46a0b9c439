// Fuzzes the level description reader: each input is read as the ".red" file of a level. A
// description that reads is written back and read again, and must come back the same. The files
// live in a folder of their own, the working folder only while an input runs (libFuzzer writes
// its findings in the working folder it started in).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>

#include "zozorev/render/levelresources/CResDescrManager.h"

namespace {

constexpr uint32_t kLevel = '1';  // "VLLevel1.red"

std::filesystem::path MakeFolder() {
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "zrfuzz-LevelDescription-XXXXXX").string();
    if (error || mkdtemp(folder.data()) == nullptr) std::abort();
    return folder;
}

auto Fields(const CResDescrManager::SResDescLevel& l) {
    return std::tie(l.mMission.mulText, l.mMission.mulPicture, l.mPopup.mulText, l.mPopup.mvectorPictures,
                    l.mDebriefing.mulWonCount, l.mDebriefing.mulWonText, l.mDebriefing.mulLostCount,
                    l.mDebriefing.mulLostText, l.mShortBriefing.mulCount, l.mShortBriefing.mulText);
}

auto Fields(const CResDescrManager::SDialogue& d) { return std::tie(d.mulText, d.mulSamples, d.mvectorPortraits); }

bool Same(const CResDescrManager::SResDescLevel& a, const CResDescrManager::SResDescLevel& b) {
    return Fields(a) == Fields(b) &&
           std::equal(a.mvectorDialogues.begin(), a.mvectorDialogues.end(), b.mvectorDialogues.begin(),
                      b.mvectorDialogues.end(), [](const auto& x, const auto& y) { return Fields(x) == Fields(y); });
}

void Run(const uint8_t* data, size_t size) {
    std::string name;
    CResDescrManager first;
    first.GenerateFilename(name, kLevel);
    FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) return;
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) return;

    if (!first.Load(kLevel)) {
        if (first.GetLevel(kLevel) != nullptr) std::abort();
        return;
    }
    if (!first.Save(kLevel)) std::abort();
    CResDescrManager second;
    if (!second.Load() || second.GetLevelCount() != 1 || !Same(*first.GetLevel(kLevel), *second.GetLevel(kLevel)))
        std::abort();
    std::wstring report;
    second.CheckDataIntegrity(report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = MakeFolder();
    std::error_code error;
    const std::filesystem::path home = std::filesystem::current_path(error);
    std::filesystem::current_path(folder, error);
    if (error) return 0;
    Run(data, size);
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove(entry.path(), error);
    std::filesystem::current_path(home, error);
    return 0;
}
