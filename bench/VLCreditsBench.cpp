// One frame of the main menu's credits roll on a 1024 x 768 screen (the dummy driver's 5-6-5):
// the background copied onto the work surface, the visible 768 rows of the 640-wide credits
// picture (every other band of rows the key colour, which tints the background at half strength)
// blitted alpha-keyed over it, and the work surface copied to the screen's page; no flip.
// Target: under 2 ms a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/QuietErrors.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

constexpr uint16_t kWidth = 1024, kHeight = 768, kPictureWidth = 640, kPictureHeight = 2000;

void BM_CreditsFrame(benchmark::State& state) {
    QuietErrors quiet;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zrbench-credits-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    {
        auto manager = std::make_unique<KXDrawManager>(false);
        if (!manager->OpenScreen(kWidth, kHeight, 0)) std::abort();
        const uint32_t background = manager->CreateSurface(kWidth, kHeight, 0, false);
        const uint32_t picture = manager->CreateSurface(kPictureWidth, kPictureHeight, 0, false);
        const uint32_t work = manager->CreateSurface(kWidth, kHeight, 0, false);
        manager->Fill(background, nullptr, 0x2945, 0);
        // Lines of words: bands of gold on the key colour.
        KXDrawViewport view;
        if (!manager->GetSurfaceViewport(picture, view, 0)) std::abort();
        for (uint16_t y = 0; y < kPictureHeight; ++y) {
            uint16_t* row = view.mpPixels + y * (view.mulPitch / 2);
            for (uint16_t x = 0; x < kPictureWidth; ++x)
                row[x] = (y / 12) % 2 == 0 && (x / 7) % 3 != 0 ? 0xFEA0 : VLMenuIntro::kCreditsKey;
        }
        manager->ReleaseSurfaceViewport(view);
        int32_t offset = 400;
        for (auto _ : state) {
            VLMenuIntro::DrawCreditsFrame(background, picture, work, offset);
            offset = VLMenuIntro::NextCreditsOffset(offset, kHeight, kPictureHeight);
            if (offset >= kPictureHeight - kHeight - 1) offset = 400;
        }
        manager->DeleteSurface(background);
        manager->DeleteSurface(picture);
        manager->DeleteSurface(work);
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
