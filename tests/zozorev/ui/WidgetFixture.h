// A window manager over a background surface with one full-screen window, primed as the hosts
// prime it, and widgets added to the window at positions relative to it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/zozorev/ui/UIFixture.h"
#include "zozorev/ui/KXFrameWnd.h"
#include "zozorev/ui/KXUIRendererBitmap.h"

namespace uitest {

// A bitmap renderer that counts its renders: the widget templates call it in place of the
// bitmap renderer's Render, as they call the game's renderers.
class CountingRenderer : public KXUIRendererBitmap {
public:
    bool Render(KXResourceWidgetID state) {
        ++mulRenders;
        return KXUIRendererBitmap::Render(state);
    }
    uint32_t mulRenders = 0;
};

class WidgetFixture : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        MakeUI(true);
        mWindow.Create(L"window", KXGeoBoundingBox2D(0, 0, 160, 120), 0);
        mpUI->AddWindow(&mWindow);
        MoveTo(150, 110);
        Step();  // primes the keyboard and makes the UI mouse
    }

    // Creates the widget at (x, y) sized from its resource, and adds it to the window.
    template <typename W>
    W& Add(W& widget, int32_t resource, float x, float y) {
        widget.Create(L"widget", KXGeoBoundingBox2D(x, y, x, y), 0, resource);
        mWindow.AddWidget(&widget);
        return widget;
    }

    // The emitter's (code, argument) pairs of one step.
    std::vector<std::pair<uint32_t, uint32_t>> StepEvents(const void* emitter) {
        std::vector<std::pair<uint32_t, uint32_t>> events;
        for (const KXUIEvent* event = Step(); event != nullptr; event = event->mpNext)
            if (event->mpWidget == emitter) events.emplace_back(event->mMsg, event->mpParam);
        return events;
    }

    // A click over n steps: press, release.
    std::vector<uint32_t> Click(const void* emitter) {
        Press();
        std::vector<uint32_t> codes = StepCodes(emitter);
        Release();
        const std::vector<uint32_t> release = StepCodes(emitter);
        codes.insert(codes.end(), release.begin(), release.end());
        return codes;
    }

    KXFrameWnd mWindow;
};

using EventList = std::vector<std::pair<uint32_t, uint32_t>>;
using CodeList = std::vector<uint32_t>;

}  // namespace uitest
