// The frame of the map view's tests: a mission engine on the service doubles (WorldFixture.h)
// drawing through a real draw manager on SDL's dummy driver, in the pixel mode of the test's
// parameter (15 forces 5-5-5), on a 1024 x 768 screen, with a background picture of the map's
// size whose every pixel differs from its neighbours.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/orrinvale/engine/WorldFixture.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace viewtest {

class ViewTest : public worldtest::WorldTest {
protected:
    static constexpr uint16_t kScreenWidth = 1024;
    static constexpr uint16_t kScreenHeight = 768;

    void OpenView(uint16_t mode, uint16_t mapWidth, uint16_t mapHeight) {
        mpManager = std::make_unique<KXDrawManager>(false);
        if (mode == 15) mpManager->SetForcedPixelMode(15);
        ASSERT_TRUE(mpManager->OpenScreen(kScreenWidth, kScreenHeight, 0));
        Engine().mpDrawManager = mpManager.get();
        Engine().mfViewWidth = kScreenWidth;
        Engine().mfViewHeight = kScreenHeight;
        Engine().mulBackgroundPicture = Patterned(mapWidth, mapHeight);
        Engine().mfMapWidth = mapWidth;
        Engine().mfMapHeight = mapHeight;
    }
    void TearDown() override {
        mpEngine.reset();
        mpManager.reset();
        KXDrawManager::ResetInstance();
        WorldTest::TearDown();
    }

    // A surface whose pixel (x, y) mixes both coordinates (valid in either pixel mode).
    uint32_t Patterned(uint16_t width, uint16_t height) {
        const uint32_t handle = mpManager->CreateSurface(width, height, 0, false);
        KXDrawViewport view;
        EXPECT_TRUE(mpManager->GetSurfaceViewport(handle, view, 0));
        const uint16_t mask = mpManager->GetPixelMode() == 15 ? 0x7FFF : 0xFFFF;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                view.mpPixels[x + y * (view.mulPitch / 2)] =
                    static_cast<uint16_t>(((x * 37u) ^ (y * 1031u) ^ (x * y)) & mask);
        mpManager->ReleaseSurfaceViewport(view);
        return handle;
    }
    // The pixels of a box of a surface, row by row.
    std::vector<uint16_t> Pixels(uint32_t handle, int x0, int y0, int width, int height) {
        std::vector<uint16_t> pixels;
        KXDrawViewport view;
        if (!mpManager->GetSurfaceViewport(handle, view, 0)) return pixels;
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                pixels.push_back(view.GetPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
        mpManager->ReleaseSurfaceViewport(view);
        return pixels;
    }
    // The map part of a view-sized surface.
    std::vector<uint16_t> MapPart(uint32_t handle) { return Pixels(handle, 0, 0, kScreenWidth, kScreenHeight - 80); }
    // A fresh DrawBackground at the engine's origin and zoom.
    std::vector<uint16_t> FreshBackground() {
        const uint32_t fresh = mpManager->CreateSurface(kScreenWidth, kScreenHeight, 0, false);
        Engine().DrawBackground(fresh);
        std::vector<uint16_t> pixels = MapPart(fresh);
        mpManager->DeleteSurface(fresh);
        return pixels;
    }

    std::unique_ptr<KXDrawManager> mpManager;
};

}  // namespace viewtest
