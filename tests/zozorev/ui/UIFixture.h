// A 160 x 120 screen on SDL's dummy driver with a resource manager over a resource file of widget
// skins, the engine clock driven by the test, and scripted input (tests/support/ScriptedInput.h):
// the mouse position through the fake input source, buttons and keys through the input queue's
// synthetic events, popped and handed to the window manager's input loop as the frame loops do.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/ScriptedInput.h"
#include "tests/zozorev/input/ScreenFixture.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIEvent.h"

namespace uitest {

// The skins. Every picture is 20 x 10 of one colour per state, with its left column in the
// surfaces' colour key, so that the hit test misses there.
constexpr int32_t kButton = 100;          // "BTTN": 0x1000 disabled, 0x2000 normal, 0x3000 focus, 0x4000 pushed
constexpr int32_t kToggle = 101;          // "TOGL": 0x1100, 0x2100, 0x3100, 0x4100, 0x5100
constexpr int32_t kPicture = 102;         // "PIC ": 0x6000
constexpr int32_t kPictures = 103;        // "PICC": 0x7000, 0x7100
constexpr int32_t kButtonNoDisabled = 104;  // "BTTN" without a disabled picture
constexpr uint16_t kKey = 0x07C0;         // the colour key of 5-6-5 surfaces
constexpr uint16_t kBackground = 0x0011;  // the menus' background surface
constexpr float kWidth = 20, kHeight = 10;

inline uint16_t StateColor(int32_t id, uint32_t state) {
    const uint16_t base = id == kToggle ? 0x1100 : 0x1000;
    return static_cast<uint16_t>(base + state * 0x1000);
}

class UIFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        OpenScreen(160, 120);
        mpDevices = std::make_unique<KXInput>(0x45);
        mpInput = std::make_unique<KXThreadedInput>();
        mpResources = std::make_unique<KXResourceManager>();
        WriteSkins("skins.res");
        ASSERT_TRUE(mpResources->AttachResourceFile("skins.res"));
    }
    void TearDown() override {
        mpUI.reset();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        mpInput.reset();
        mpDevices.reset();
        KXInput::ResetInstance();
        ScreenFixture::TearDown();
    }

    static KXPicture Skin(uint16_t color) {
        KXPicture picture(static_cast<uint16_t>(kWidth), static_cast<uint16_t>(kHeight), KXPicturePixelRGB565);
        uint16_t* pixels = picture.GetPixels16();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels[y * static_cast<int>(kWidth) + x] = x == 0 ? kKey : color;
        return picture;
    }

    static void WriteSkins(const std::string& path) {
        std::vector<KXPicture> button, toggle;
        for (uint32_t state = 0; state < 4; ++state) button.push_back(Skin(StateColor(kButton, state)));
        for (uint32_t state = 0; state < 5; ++state) toggle.push_back(Skin(StateColor(kToggle, state)));
        const KXPicture picture = Skin(0x6000), first = Skin(0x7000), second = Skin(0x7100);
        KXFile file(path, KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        writer.AddWidget("BTTN", kButton, {&button[0], &button[1], &button[2], &button[3]});
        writer.AddWidget("TOGL", kToggle, {&toggle[0], &toggle[1], &toggle[2], &toggle[3], &toggle[4]});
        writer.AddPicture(kPicture, picture);
        writer.AddPictureCollection(kPictures, {&first, &second});
        writer.AddWidget("BTTN", kButtonNoDisabled, {nullptr, &button[1], &button[2], &button[3]});
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }

    // A window manager attached to the screen, optionally over a background surface of one colour.
    KXUI& MakeUI(bool bBackground) {
        mpUI = std::make_unique<KXUI>();
        mpUI->AttachToDisplay(0);
        if (bBackground) {
            mulBackground = mpManager->CreateSurface(160, 120, 0, false);
            mpManager->Fill(mulBackground, nullptr, kBackground, 0);
            mpUI->mulBackgroundSurface = mulBackground;
        }
        return *mpUI;
    }

    // Scripted input.
    void MoveTo(float x, float y) { mHands.MoveTo(x, y); }
    static void Press(KXButton button = kButtonLeft) { zrtest::ScriptedInput::Press(button); }
    static void Release(KXButton button = kButtonLeft) { zrtest::ScriptedInput::Release(button); }
    static void PressKey(uint16_t key) { zrtest::ScriptedInput::PressKey(key); }
    static void ReleaseKey(uint16_t key) { zrtest::ScriptedInput::ReleaseKey(key); }

    // One input step 40 ms after the last: one queued input popped, then the input loop.
    KXUIEvent* Step(bool bNoDispatch = false) {
        mulNow += 40;
        KXThreadedInput::PopInput(mMouse, mKeyboard);
        KXUIEvent* chain = mpUI->InputLoop(mMouse, mKeyboard, bNoDispatch);
        mMouse.wheel = 0;
        return chain;
    }

    // The codes of the chain's records from the emitter, in order.
    static std::vector<uint32_t> Codes(const KXUIEvent* chain, const void* emitter) {
        std::vector<uint32_t> codes;
        for (; chain != nullptr; chain = chain->mpNext)
            if (chain->mpWidget == emitter) codes.push_back(chain->mMsg);
        return codes;
    }
    // The codes from the emitter over `loops` steps, each step's codes in turn.
    std::vector<uint32_t> StepCodes(const void* emitter, int loops = 1) {
        std::vector<uint32_t> codes;
        for (int i = 0; i < loops; ++i) {
            const std::vector<uint32_t> step = Codes(Step(), emitter);
            codes.insert(codes.end(), step.begin(), step.end());
        }
        return codes;
    }

    static uint16_t Pixel(uint16_t x, uint16_t y) { return ScreenFixture::Pixel(0, x, y); }
    void FillScreen(uint16_t color) { mpManager->Fill(0, nullptr, color, 0); }

    // The clock, installed with the fixture; its time, which the steps advance.
    zrtest::DrivenClock mClock{100000};
    uint32_t& mulNow = mClock.mulNow;
    zrtest::ScriptedInput mHands{mSource};
    uint32_t mulBackground = 0;
    KXInputMouseState mMouse;
    KXInputKeyboardState mKeyboard;
    std::unique_ptr<KXInput> mpDevices;
    std::unique_ptr<KXThreadedInput> mpInput;
    std::unique_ptr<KXResourceManager> mpResources;
    std::unique_ptr<KXUI> mpUI;
};

}  // namespace uitest
