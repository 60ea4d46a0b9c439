// A 16-bit screen on SDL's dummy driver over the input fixture, with the input queue emptied and
// the engine's clock restored around each test: the waits, the start screens and the movies.
#pragma once

#include <memory>

#include "tests/zozorev/input/InputFixture.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

class ScreenFixture : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        KXThreadedInput::ResetStatics();
    }
    void TearDown() override {
        mpManager.reset();
        KXDrawManager::ResetInstance();
        KXThreadedInput::ResetStatics();
        KXClock::Reset();
        InputFixture::TearDown();
    }

    void OpenScreen(uint16_t width, uint16_t height, uint16_t mode = 16) {
        mpManager = std::make_unique<KXDrawManager>(false);
        if (mode == 15) mpManager->SetForcedPixelMode(15);
        ASSERT_TRUE(mpManager->OpenScreen(width, height, 0));
    }

    static uint16_t Pixel(uint32_t handle, uint16_t x, uint16_t y) {
        KXDrawViewport view;
        if (!KXDrawManager::mpDrawManager->GetSurfaceViewport(handle, view, 0)) return 0xDEAD;
        const uint16_t pixel = view.GetPixel(x, y);
        KXDrawManager::mpDrawManager->ReleaseSurfaceViewport(view);
        return pixel;
    }

    std::unique_ptr<KXDrawManager> mpManager;
};
