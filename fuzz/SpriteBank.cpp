// Fuzzes the sprite bank: its index reader, paging and frame checks, and every decoder. An input
// is a u32 header (the index's length; bit 31 set reads the bank on demand instead of mapping
// it), the index, then the bank. Each input becomes "Data/orrinvale.dic" and "Data/orrinvale.bks"
// in a working folder of this process (entered for the input only), is loaded by a new frame
// holder, and goes through the mission load of a fog level and then of a night level; in each,
// its frames (the first 32) are decoded by day and in the level's look, in every rendering, into
// padded viewports of both pixel modes, and a decoder that writes outside its viewport aborts. A
// fatal report of the loader throws back to the input frame.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

constexpr uint16_t kSide = 64, kPadding = 3, kPad = 0x5A5A;

struct Engine : VLSpriteBankEngine {
    uint16_t GetShadowColor() const override { return muwShadow; }
    uint32_t GetAmbiance() const override { return 1; }
    bool IsFrozen() const override { return false; }
    bool IsPaused() const override { return false; }
    uint16_t muwShadow = 0;
};

bool WriteFile(const char* path, const uint8_t* data, size_t size) {
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    const bool bWritten = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && bWritten;
}

// Decodes a frame every way, by day and in the look, into a padded viewport of the mode; aborts
// when a pixel outside the viewport changed.
void DecodeEveryWay(VLFrameHolder& holder, uint32_t id, uint16_t mode, VLSpriteVariant look) {
    std::vector<uint16_t> pixels(size_t{kSide + kPadding} * (kSide + kPadding), kPad);
    KXDrawViewport view;
    view.muWidth = kSide;
    view.muHeight = kSide;
    view.mulPitch = (kSide + kPadding) * 2;
    view.muPixelMode = mode;
    view.mpPixels = pixels.data();
    for (const VLSpriteVariant variant : {VLSpriteVariantDay, look}) {
        holder.UnCompressFrame(view, id, variant);
        holder.UnCompressFrameWipeShadow(view, id, variant);
        holder.UnCompressFrameIntoTheShadow(view, id, 0x1234, variant);
    }
    for (size_t i = 0; i < pixels.size(); ++i)
        if ((i % (kSide + kPadding) >= kSide || i / (kSide + kPadding) >= kSide) && pixels[i] != kPad) std::abort();
}

void Exercise(VLFrameHolder& holder) {
    Engine engine;
    holder.SetEngine(&engine);
    // A fog level, then a night level, as missions follow each other.
    for (const VLSpriteVariant look : {VLSpriteVariantFog, VLSpriteVariantNight}) {
        engine.muwShadow = look == VLSpriteVariantFog ? 0x526B : 0x0000;
        holder.DropDictionary(VLSpriteVariantNight);
        holder.DropDictionary(VLSpriteVariantFog);
        if (look == VLSpriteVariantNight)
            holder.GenerateNightDictionarySet();
        else
            holder.GenerateFogDictionarySet();
        holder.ApplyOstrelLaw();
        holder.GoToNewMission();
        for (uint32_t id = 0; id < std::min<uint32_t>(holder.GetNumberOfFrames(), 32); ++id)
            for (const uint16_t mode : {16, 15}) DecodeEveryWay(holder, id, mode, look);
    }
    VLframeCacheInfo info;
    holder.GetFrameCacheInformation(info);
    if (info.mulFramesIn + info.mulFramesOut != holder.GetNumberOfFrames()) std::abort();
    holder.SetEngine(nullptr);
}

// The working folder of the inputs, made on first use.
const std::filesystem::path& WorkingFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("zrfuzz-SpriteBank-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "Data");
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t header = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    const uint32_t indexSize = header & 0x7FFFFFFF;
    if (indexSize > size - 4) return 0;
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(WorkingFolder());
    if (WriteFile(VLFrameHolder::kIndexPath, data + 4, indexSize) &&
        WriteFile(VLFrameHolder::kBankPath, data + 4 + indexSize, size - 4 - indexSize)) {
        KXErrorTesting::Reset();
        SetTerminationCallback(fuzzinput::ThrowFatalReport);
        VLFrameHolder holder;
        holder.SetForcedReadOnDemand((header & 0x80000000u) != 0);
        try {
            holder.InitializeSpriteBank();
            Exercise(holder);
        } catch (const fuzzinput::FatalReport&) {
        }
    }
    VLFrameHolder::ResetInstance();
    std::filesystem::current_path(home);
    return 0;
}
