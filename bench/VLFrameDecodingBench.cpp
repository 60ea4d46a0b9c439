// Decoding sprite-bank frames, as every sprite on the map is decoded each time it is drawn: a
// 96 x 128 plain frame by day, at night and in fog, into 5-6-5 and 5-5-5 viewports, and a vector
// frame of the same size. Each benchmark reports nanoseconds per pixel beside memcpy of the same
// bytes (ns_per_px, memcpy_ns_per_px) and their ratio (vs_memcpy). Target: every variant within 5 x
// memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFigure.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

constexpr uint16_t kWidth = 96, kHeight = 128;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

using Clock = std::chrono::steady_clock;

struct Engine : VLSpriteBankEngine {
    uint16_t GetShadowColor() const override { return 0x2964; }
    uint32_t GetAmbiance() const override { return 1; }
    bool IsFrozen() const override { return false; }
    bool IsPaused() const override { return false; }
};

// A bank of two frames, plain (0) and vector (1), written in a folder of its own and loaded, with
// a viewport of the frame's size in each mode.
class Bank {
public:
    static Bank& Get() {
        static Bank bank;
        return bank;
    }

    Bank() {
        std::filesystem::create_directories("Data");
        const std::vector<uint16_t> pixels = BenchFigure(kWidth, kHeight);
        SpriteBankWriter writer;
        std::string error;
        writer.AddFrame("plain", kWidth, kHeight, pixels, error);
        writer.BeginSet(SpriteBankWriter::Coding::Vector);
        writer.AddFrame("vector", kWidth, kHeight, pixels, error);
        if (!writer.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, "Data/orrinvale.frames", error))
            std::abort();
        holder.InitializeSpriteBank();
        holder.SetEngine(&engine);
        holder.GenerateNightDictionarySet();
        holder.GenerateFogDictionarySet();
        holder.ApplyOstrelLaw();
    }

    KXDrawViewport View(uint16_t mode) {
        KXDrawViewport view;
        view.muWidth = kWidth;
        view.muHeight = kHeight;
        view.mulPitch = kWidth * 2;
        view.muPixelMode = mode;
        view.mpPixels = mode == 15 ? fifteen.data() : sixteen.data();
        return view;
    }

    // Seconds per memcpy of one frame's bytes.
    double MemcpySeconds() {
        std::vector<uint16_t> from(kPixels, 1), to(kPixels);
        int64_t calls = 0;
        const Clock::time_point start = Clock::now();
        std::chrono::duration<double> elapsed{};
        do {
            std::memcpy(to.data(), from.data(), kPixels * 2);
            benchmark::ClobberMemory();
            ++calls;
            elapsed = Clock::now() - start;
        } while (elapsed.count() < 0.1);
        return elapsed.count() / static_cast<double>(calls);
    }

    Engine engine;
    VLFrameHolder holder;
    std::vector<uint16_t> sixteen = std::vector<uint16_t>(kPixels), fifteen = std::vector<uint16_t>(kPixels);
};

// Arguments: the frame (0 plain, 1 vector), the variant, the pixel mode.
void Decode(benchmark::State& state) {
    Bank& bank = Bank::Get();
    const auto id = static_cast<uint32_t>(state.range(0));
    const auto variant = static_cast<VLSpriteVariant>(state.range(1));
    KXDrawViewport view = bank.View(static_cast<uint16_t>(state.range(2)));
    const double memcpySeconds = bank.MemcpySeconds();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        bank.holder.UnCompressFrame(view, id, variant);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    state.counters["ns_per_px"] = elapsed.count() / static_cast<double>(state.iterations()) / kPixels * 1e9;
    state.counters["memcpy_ns_per_px"] = memcpySeconds / kPixels * 1e9;
    state.counters["vs_memcpy"] = elapsed.count() / static_cast<double>(state.iterations()) / memcpySeconds;
    state.SetItemsProcessed(state.iterations() * kPixels);
}

BENCHMARK(Decode)
    ->ArgNames({"vector", "variant", "mode"})
    ->Args({0, VLSpriteVariantDay, 16})
    ->Args({0, VLSpriteVariantNight, 16})
    ->Args({0, VLSpriteVariantFog, 16})
    ->Args({0, VLSpriteVariantDay, 15})
    ->Args({0, VLSpriteVariantNight, 15})
    ->Args({0, VLSpriteVariantFog, 15})
    ->Args({1, VLSpriteVariantDay, 16})
    ->Args({1, VLSpriteVariantFog, 16})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
