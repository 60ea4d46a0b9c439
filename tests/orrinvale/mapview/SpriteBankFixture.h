// A sprite bank made by the bank writer in the test's "Data" folder, loaded by the game's own
// frame holder over a draw manager on SDL's dummy driver, with the shared engine double, and
// viewports over plain buffers with room around the frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "tests/support/VLSpriteBankEngineDouble.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/resource/ResourceFileWriter.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"

// A viewport over its own buffer: the view's width x height at the top left of a larger buffer
// whose rows are `stride` pixels, every pixel first set to a fill value.
struct TestCanvas {
    TestCanvas(uint16_t width, uint16_t height, uint16_t mode = 16, uint32_t stride = 0, uint32_t rows = 0,
               uint16_t fill = 0xABCD)
        : mulStride(stride != 0 ? stride : width),
          mulRows(rows != 0 ? rows : height),
          mvectorPixels(size_t{mulStride} * mulRows, fill) {
        mView.muWidth = width;
        mView.muHeight = height;
        mView.mulPitch = mulStride * 2;
        mView.muPixelMode = mode;
        mView.mpPixels = mvectorPixels.data();
    }

    uint16_t At(uint32_t x, uint32_t y) const { return mvectorPixels[y * mulStride + x]; }
    // The w x h pixels at the top left, row by row.
    std::vector<uint16_t> Rectangle(uint32_t width, uint32_t height) const {
        std::vector<uint16_t> pixels;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) pixels.push_back(At(x, y));
        return pixels;
    }
    // Whether every pixel outside the w x h rectangle at the top left still holds `fill`.
    bool UntouchedOutside(uint32_t width, uint32_t height, uint16_t fill = 0xABCD) const {
        for (uint32_t y = 0; y < mulRows; ++y)
            for (uint32_t x = 0; x < mulStride; ++x)
                if ((x >= width || y >= height) && At(x, y) != fill) return false;
        return true;
    }

    uint32_t mulStride;
    uint32_t mulRows;
    std::vector<uint16_t> mvectorPixels;
    KXDrawViewport mView;
};

class SpriteBankFixture : public DrawManagerFixture {
protected:
    static constexpr const char* kNamesPath = "Data/orrinvale.frames";

    void SetUp() override { std::filesystem::create_directories("Data"); }

    void TearDown() override {
        mpHolder.reset();
        VLFrameHolder::ResetInstance();
        KXResourceManager::ResetInstance();
        DrawManagerFixture::TearDown();
    }

    // Writes the bank, its index and its names into "Data".
    static void WriteBank(const SpriteBankWriter& writer) {
        std::string error;
        ASSERT_TRUE(writer.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, kNamesPath, error)) << error;
    }

    // A new holder over the screen (open one first), with the bank loaded.
    VLFrameHolder& Load(bool bReadOnDemand = false) {
        mpHolder.reset();
        mpHolder = std::make_unique<VLFrameHolder>();
        mpHolder->mpDrawManager = mpManager.get();
        mpHolder->SetForcedReadOnDemand(bReadOnDemand);
        mpHolder->InitializeSpriteBank();
        return *mpHolder;
    }

    using Size = std::pair<uint16_t, uint16_t>;
    // Loads the bank mapped, then read on demand, and each time expects its stamp and its frames,
    // of those sizes, to decode by day (VLSpriteBankEngineDouble's day level) back to their
    // sources; then runs `more` on the holder.
    void ExpectFramesDecodeBack(uint32_t stamp, const std::vector<std::vector<uint16_t>>& sources,
                                const std::vector<Size>& sizes,
                                const std::function<void(VLFrameHolder&)>& more = nullptr) {
        for (const bool bOnDemand : {false, true}) {
            SCOPED_TRACE(bOnDemand ? "read on demand" : "mapped");
            VLFrameHolder& holder = Load(bOnDemand);
            EXPECT_EQ(holder.IsReadOnDemand(), bOnDemand);
            EXPECT_EQ(holder.GetStamp(), stamp);
            ASSERT_EQ(holder.GetNumberOfFrames(), sources.size());
            mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);
            for (uint32_t id = 0; id < holder.GetNumberOfFrames(); ++id) {
                SCOPED_TRACE(id);
                EXPECT_EQ(holder.GetSpriteWidth(id), sizes[id].first);
                EXPECT_EQ(holder.GetSpriteHeight(id), sizes[id].second);
                EXPECT_EQ(Decode(id, VLSpriteVariantDay), ByDay(sources[id], mEngine.muwShadowColor));
                EXPECT_FALSE(holder.IsDamagedFrame(id));
            }
            if (more) more(holder);
        }
    }

    // Decodes a frame into a viewport of its own size.
    std::vector<uint16_t> Decode(uint32_t id, VLSpriteVariant variant, uint16_t mode = 16) {
        const uint16_t width = mpHolder->GetSpriteWidth(id), height = mpHolder->GetSpriteHeight(id);
        TestCanvas canvas(width, height, mode);
        mpHolder->UnCompressFrame(canvas.mView, id, variant);
        return canvas.mvectorPixels;
    }

    // A 5-6-5 picture of the pixels, row by row.
    static KXPicture Picture(uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels) {
        KXPicture picture(width, height, KXPicturePixelRGB565);
        std::copy(pixels.begin(), pixels.end(), picture.GetPixels16());
        return picture;
    }
    // A resource file holding one picture collection.
    static void WriteCollection(const std::string& path, int32_t id, const std::vector<const KXPicture*>& pictures) {
        KXFile file(path, KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        writer.AddPictureCollection(id, pictures);
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }

    // Rewrites bytes of a file in place.
    static void Patch(const std::string& path, uint32_t offset, const std::vector<uint8_t>& bytes) {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(offset);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> LittleEndian(uint32_t value, uint32_t bytes) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return out;
    }

    // A frame of varied pixels: colours, the key, pure green, the marker and the given shadow
    // colour, with an empty second row and a key first column.
    static std::vector<uint16_t> Sample(uint16_t width, uint16_t height, uint32_t seed, uint16_t shadow) {
        std::vector<uint16_t> pixels(size_t{width} * height);
        uint32_t state = seed * 2654435761u + 1;
        for (size_t i = 0; i < pixels.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            const uint32_t pick = state >> 28;
            const auto color = static_cast<uint16_t>(state >> 8);
            pixels[i] = pick < 4    ? vlcolor::kKey565
                        : pick == 4 ? vlcolor::kMarker
                        : pick == 5 ? shadow
                        : pick == 6 ? vlcolor::kPureGreen
                                    : color;
            if (i / width == 1 || i % width == 0) pixels[i] = vlcolor::kKey565;
        }
        return pixels;
    }

    // A source pixel as the day decoding shows it on a 16-bit screen with shadow colour L: pure
    // green is the key; the marker becomes L, and a pixel of colour L becomes L + 1.
    static uint16_t ByDay(uint16_t pixel, uint16_t shadow) {
        if (pixel == vlcolor::kPureGreen) return vlcolor::kKey565;
        if (pixel == vlcolor::kMarker) return shadow;
        return pixel == shadow ? static_cast<uint16_t>(shadow + 1) : pixel;
    }
    static std::vector<uint16_t> ByDay(std::vector<uint16_t> pixels, uint16_t shadow) {
        for (uint16_t& pixel : pixels) pixel = ByDay(pixel, shadow);
        return pixels;
    }

    VLSpriteBankEngineDouble mEngine;
    std::unique_ptr<VLFrameHolder> mpHolder;
};
