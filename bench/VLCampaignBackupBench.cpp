// Copying a 1 MB campaign backup into a save (goal: under 10 ms) beside a plain copy of the same
// file with fread and fwrite.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "orrinvale/campaign/VLCampaign.h"
#include "zozorev/core/KXFile.h"

namespace {

constexpr size_t kBackupSize = 1024 * 1024;

// A 1 MB "Campaign.bck" in a folder of its own, which becomes the working folder.
void MakeBackup() {
    static bool made = false;
    if (made) return;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "campaign_backup_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::vector<char> bytes(kBackupSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    FILE* out = std::fopen(VLCampaign::kBackupFileName, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    made = true;
}

void CopyBackupTo(benchmark::State& state) {
    MakeBackup();
    VLCampaign campaign{VLCampaign::EmptyTables{}};
    for (auto _ : state) {
        KXFile save("save", KXFile::ModeCreate);
        benchmark::DoNotOptimize(campaign.CopyBackupTo(save));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBackupSize));
}
BENCHMARK(CopyBackupTo)->Unit(benchmark::kMillisecond);

void PlainFileCopy(benchmark::State& state) {
    MakeBackup();
    std::vector<char> block(64 * 1024);
    for (auto _ : state) {
        FILE* in = std::fopen(VLCampaign::kBackupFileName, "rb");
        FILE* out = std::fopen("save", "wb");
        for (size_t read; (read = std::fread(block.data(), 1, block.size(), in)) != 0;) {
            std::fwrite(block.data(), 1, read, out);
        }
        std::fclose(out);
        std::fclose(in);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBackupSize));
}
BENCHMARK(PlainFileCopy)->Unit(benchmark::kMillisecond);

}  // namespace
