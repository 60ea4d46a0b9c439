// A draw manager on SDL's dummy driver, with small surfaces filled and read pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPicture.h"

// A 16-bit picture's pixels, row by row.
inline std::vector<uint16_t> Pixels16(const KXPicture& picture) {
    const uint16_t* pixels = picture.GetPixels16();
    return std::vector<uint16_t>(pixels, pixels + picture.GetSize() / 2);
}

class DrawManagerFixture : public testing::Test {
protected:
    // Opens a windowed screen; mode 15 forces 5-5-5, which the dummy driver does not give.
    void Open(uint16_t mode = 16, uint16_t width = 64, uint16_t height = 48, bool bFullScreen = false) {
        mpManager = std::make_unique<KXDrawManager>(bFullScreen);
        if (mode == 15) mpManager->SetForcedPixelMode(15);
        ASSERT_TRUE(mpManager->OpenScreen(width, height, 0));
    }

    void TearDown() override {
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }

    // A surface holding the pixels, row by row.
    uint32_t Surface(uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels = {}) {
        const uint32_t handle = mpManager->CreateSurface(width, height, 0, false);
        EXPECT_NE(handle, KXDrawManager::kInvalidHandle);
        if (!pixels.empty()) Write(handle, pixels);
        return handle;
    }

    // A surface whose pixel (x, y) is first + x + y * width.
    uint32_t Numbered(uint16_t width, uint16_t height, uint16_t first = 1) {
        std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(first + i);
        return Surface(width, height, pixels);
    }

    void Write(uint32_t handle, const std::vector<uint16_t>& pixels) {
        KXDrawViewport view;
        ASSERT_TRUE(mpManager->GetSurfaceViewport(handle, view, 0));
        ASSERT_EQ(pixels.size(), static_cast<size_t>(view.muWidth) * view.muHeight);
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x)
                view.mpPixels[x + y * (view.mulPitch / 2)] = pixels[x + y * view.muWidth];
        mpManager->ReleaseSurfaceViewport(view);
    }

    std::vector<uint16_t> Read(uint32_t handle) {
        std::vector<uint16_t> pixels;
        KXDrawViewport view;
        if (!mpManager->GetSurfaceViewport(handle, view, 0)) return pixels;
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x) pixels.push_back(view.GetPixel(x, y));
        mpManager->ReleaseSurfaceViewport(view);
        return pixels;
    }

    std::unique_ptr<KXDrawManager> mpManager;
};
