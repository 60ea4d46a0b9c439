// The frame of the menu tests: a screen on SDL's dummy driver (640 x 480 unless told), the input
// object with its software cursor, a resource manager over the demo's interface (its pictures,
// fonts and menu texts, made from demo/ once per program), and the menu driver, which plays the
// player through each refresh loop on a driven clock.
//
// Test windows: text buttons over the menus' button resource (190) that take the keyboard focus
// as the menus' buttons do, and a keyboard window of such buttons that logs what reaches it and
// hands each button's select to the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetGroupable.h"
#include "orrinvale/game/VLGameInterface.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/MenuDriver.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetButton.h"

namespace menutest {

constexpr uint16_t kReturn = VLFocusManager::kKeyReturn, kEscape = VLFocusManager::kKeyEscape;
constexpr int32_t kTextButton = 190;
constexpr int32_t kPanel = 237;
constexpr int32_t kParchment = 147;

// A text button that takes the keyboard focus: its group state (1 focused, 3 pressed by the
// keyboard) shows over its mouse state, as on the menus' own buttons.
class TextButton : public KXWidgetButton<KXUIRendererText>, public VLWidgetGroupable {
public:
    // Sized by the button resource, at the point; the menu screen's button fonts.
    void Create(VLMenuScreen& screen, const std::wstring& text, float x = 0, float y = 0) {
        KXWidgetButton<KXUIRendererText>::Create(text, KXGeoBoundingBox2D(x, y, x, y), 0, kTextButton);
        KXFont* enabled = screen.GetFont("MenuButtonEnabled");
        GetRenderer().SetFont(screen.GetFont("MenuButtonDisabled"), enabled, enabled, enabled);
        GetRenderer().mulLayoutFlags = 2 | 16;
    }

    KXResourceWidgetID TransformStateIntoID() override {
        if (!mbEnabled) return KXResourceWidgetID(0);
        const uint32_t state = std::max<uint32_t>(mulGroupState, mulInputState);
        if (state == 0) return KXResourceWidgetID(1);
        if (state == 1 && mbFocusHidden) return KXResourceWidgetID(1);
        return KXResourceWidgetID(state >= 2 ? 3 : 2);
    }

    KXUIEvent* Activate() override { return mbEnabled ? Report(KXUIMsgSelect) : nullptr; }
    KXWidget* GetWidget() override { return this; }
    void HideFocus(bool bHide) override { mbFocusHidden = bHide; }
    bool IsMouseInside(const KXGeoPoint2D& point) const override { return IsOverPicture(point); }
    bool IsSleeping() const override { return mulInputState == 0; }
    KXUIEvent* SetGroupFocused(bool bFocused) override {
        mulGroupState = bFocused ? 1 : 0;
        return bFocused && mbEnabled ? Report(KXUIMsgFocus) : nullptr;
    }
    KXUIEvent* SetGroupSelected(bool bSelected) override {
        mulGroupState = bSelected ? 3 : 0;
        return nullptr;
    }

    uint32_t mulGroupState = 0;
    bool mbFocusHidden = false;
};

// A keyboard window of text buttons in a column, over a picture or none. It logs the selects of
// its buttons ("select 1"), its timer events ("timer 0"), its pre-refresh calls and full repaints,
// and calls mOnSelect with the index of a button selected.
class TestWindow : public VLMenuWindowFocus {
public:
    TestWindow(VLMenuScreen& screen, int32_t picture = kPanel, bool bSnapshot = false)
        : VLMenuWindowFocus(nullptr, &screen, picture, VLFocusManager::Vertical, bSnapshot) {}
    TestWindow(VLMenuScreen& screen, VLFocusManager::GroupOrientation orientation, bool bSave)
        : VLMenuWindowFocus(nullptr, &screen, orientation, bSave) {}

    // The window's box at (0, 0); the buttons (captions given) centred in a column from y `top`,
    // navigable or not; Return and keypad Enter on the first, Escape on the last.
    void Create(const std::vector<std::wstring>& captions, bool bNavigable = true, float width = 400,
                float height = 200, float top = 30) {
        VLMenuWindow::Create(L"test window", KXGeoBoundingBox2D(0, 0, width, height), 0);
        mvecButtons.clear();
        for (size_t i = 0; i < captions.size(); ++i) mvecButtons.push_back(std::make_unique<TextButton>());
        std::vector<KXWidget*> column;
        for (size_t i = 0; i < captions.size(); ++i) {
            TextButton& button = *mvecButtons[i];
            button.Create(*mpMenuScreen, captions[i], 0, top);
            AddWidget(&button);
            column.push_back(&button);
            mFocusManager.AddGroupable(&button, bNavigable);
        }
        if (column.empty()) return;
        CenterHorizontally({column.front()}, 0);
        AlignOnFirstWidget(column, 6);
        mFocusManager.AddShortcut(mvecButtons.front().get(), VLFocusManager::kKeyReturn);
        mFocusManager.AddShortcut(mvecButtons.front().get(), VLFocusManager::kKeyKeypadEnter);
        mFocusManager.AddShortcut(mvecButtons.back().get(), VLFocusManager::kKeyEscape);
    }

    uint32_t HandleEvent(KXUIEvent* event) override {
        if (event->mMsg == KXUIMsgTimer) {
            mvecLog.push_back("timer " + std::to_string(reinterpret_cast<uintptr_t>(event->mpWidget)));
            if (mOnTimer) mOnTimer(*this, event);
            return 1;
        }
        for (size_t i = 0; i < mvecButtons.size(); ++i) {
            if (event->mpWidget != mvecButtons[i].get() || event->mMsg != KXUIMsgSelect) continue;
            mvecLog.push_back("select " + std::to_string(i));
            if (mOnSelect) mOnSelect(*this, i);
            return 1;
        }
        return 0;
    }
    void HandlePreRefresh() override { ++mulPreRefreshes; }
    void Restore() override {
        ++mulRestores;
        VLMenuWindowFocus::Restore();
    }
    using VLMenuWindowFocus::Restore;

    TextButton& Button(size_t index) { return *mvecButtons[index]; }
    // The centre of a button, where the pointer goes to press it.
    KXGeoPoint2D Centre(size_t index) const { return mvecButtons[index]->GetPosition().GetCenter(); }

    std::vector<std::unique_ptr<TextButton>> mvecButtons;
    std::vector<std::string> mvecLog;
    std::function<void(TestWindow&, size_t)> mOnSelect;
    std::function<void(TestWindow&, KXUIEvent*)> mOnTimer;
    uint32_t mulPreRefreshes = 0;
    uint32_t mulRestores = 0;
};

class MenuFixture : public DrawManagerFixture {
protected:
    // The screen in the pixel mode, the input object with its cursor, the demo's interface.
    void Start(uint16_t mode = 16, uint16_t width = 640, uint16_t height = 480) {
        Open(mode, width, height);
        mpDevices = std::make_unique<KXInput>(0x45);
        ASSERT_TRUE(zrtest::AttachDemoInterface(mpResources, mpInput));
        mDriver.MoveNow(600, 460);
    }

    void TearDown() override {
        active = 1;
        Toolbox::SetApplicationStateQuery(nullptr);
        VLFontManager::ResetInstance();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        mpInput.reset();
        KXThreadedInput::ResetStatics();
        mpDevices.reset();
        KXInput::ResetInstance();
        DrawManagerFixture::TearDown();
    }

    // The pixel of a surface.
    uint16_t Pixel(uint32_t surface, uint16_t x, uint16_t y) {
        KXDrawViewport view;
        if (!mpManager->GetSurfaceViewport(surface, view, 0)) return 0xDEAD;
        const uint16_t pixel = view.GetPixel(x, y);
        mpManager->ReleaseSurfaceViewport(view);
        return pixel;
    }

    zrtest::MenuDriver mDriver;
    std::unique_ptr<KXInput> mpDevices;
    std::unique_ptr<KXThreadedInput> mpInput;
    std::unique_ptr<KXResourceManager> mpResources;
};

}  // namespace menutest
