#include <gtest/gtest.h>

#include "tests/zozorev/ui/ControlFixture.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXUIRendererSlider.h"
#include "zozorev/ui/KXWidgetPseudoSlider.h"
#include "zozorev/ui/KXWidgetRendered.h"

namespace {

using namespace uitest;

// A slider position as the menus make it: a radio button of a ring it manages itself. Pressed
// (3) under a held left button, it takes the release over it as its selection and unselects the
// rest of its ring. It also keeps the button flags it was last handed.
class RingRadio : public KXWidgetRendered<KXUIRendererShadow> {
public:
    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        muwLastButtons = input.muwButtonState;
        if (!mbEnabled) return nullptr;
        const bool bInside = mboxPosition.IsBoxed(input.mpointPosition);
        switch (mulInputState) {
            case 0:
                if (!bInside) return nullptr;
                mulInputState = input.Has(KXUIMouseLeftHeld) ? 3 : 1;
                return Report(KXUIMsgFocus);
            case 1:
                if (!bInside) mulInputState = 0;
                else if (input.Has(KXUIMouseLeftHeld)) mulInputState = 3;
                return nullptr;
            case 3:
                if (!bInside) {
                    mulInputState = 0;
                } else if (input.Has(KXUIMouseLeftClick)) {
                    mulInputState = 1;
                    SetSelected(true);
                    return Report(KXUIMsgSelect);
                }
                return nullptr;
            default: return nullptr;
        }
    }
    KXResourceWidgetID TransformStateIntoID() override {
        if (!mbEnabled) return KXResourceWidgetID(0);
        switch (mulInputState) {
            case 0: return mbSelected ? KXResourceWidgetID(4) : mbIdleVisible ? KXResourceWidgetID(1) : KXResourceWidgetNone;
            case 3: return KXResourceWidgetID(mbSelected ? 6 : 3);
            default: return KXResourceWidgetID(mbSelected ? 5 : 2);
        }
    }
    void SetSelected(bool) {
        mbSelected = true;
        for (RingRadio* radio = mpNext; radio != nullptr && radio != this; radio = radio->mpNext) radio->mbSelected = false;
    }

    RingRadio* mpNext = nullptr;
    bool mbSelected = false;
    uint16_t muwLastButtons = 0;
};

using Slider = KXWidgetPseudoSlider<RingRadio>;

class KXWidgetPseudoSliderTest : public ControlFixture {
protected:
    // Ten positions 21 pixels wide from (100, 50): 100 to 310, wider than the test screen, so
    // driven with input records of its own.
    KXUIEvent* Feed(Slider& slider, float x, uint16_t buttons = 0, float y = 54) {
        KXUIInput input;
        input.mpointPosition = KXGeoPoint2D(x, y);
        input.muwButtonState = buttons;
        input.mpUI = mpUI.get();
        return slider.ProcessInput(input);
    }
    static uint32_t Code(const KXUIEvent* event) { return event != nullptr ? static_cast<uint32_t>(event->mMsg) : 0xFFFFu; }
};

TEST_F(KXWidgetPseudoSliderTest, TracksAndSelectsWhereADragIsReleased) {
    Slider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(100, 50, 100, 50), 0, kRadio, nullptr, 10));
    EXPECT_EQ(slider.GetPosition(), Slider::kNoPosition);
    EXPECT_EQ(static_cast<const KXWidget&>(slider).GetPosition(), KXGeoBoundingBox2D(100, 50, 310, 58));
    EXPECT_EQ(slider.GetPositionWidget(9).mpNext, &slider.GetPositionWidget(0));

    EXPECT_EQ(Code(Feed(slider, 150)), KXUIMsgFocus);
    EXPECT_EQ(slider.GetTrackedPosition(), 2u);
    EXPECT_EQ(Code(Feed(slider, 309)), KXUIMsgSliderPosition);
    EXPECT_EQ(slider.GetTrackedPosition(), 9u);
    EXPECT_EQ(Feed(slider, 305), nullptr);  // same position: nothing
    EXPECT_EQ(slider.GetPosition(), Slider::kNoPosition);

    EXPECT_EQ(Code(Feed(slider, 150, KXUIMouseLeftHeld)), KXUIMsgSliderPosition);
    EXPECT_EQ(slider.GetInputState(), Slider::kDragging);
    EXPECT_EQ(mpUI->mpExclusiveWidget, &slider);
    EXPECT_EQ(Code(Feed(slider, 400, KXUIMouseLeftHeld, 90)), KXUIMsgSliderPosition);  // held on the last position
    EXPECT_EQ(slider.GetTrackedPosition(), 9u);
    EXPECT_EQ(Code(Feed(slider, 400, KXUIMouseLeftClick, 90)), KXUIMsgSelect);
    EXPECT_EQ(slider.GetPosition(), 9);
    EXPECT_EQ(slider.GetInputState(), Slider::kDefault);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);

    // Past the left edge the first position takes it; a release inside leaves the slider focused.
    Feed(slider, 200);
    Feed(slider, 200, KXUIMouseLeftHeld);
    EXPECT_EQ(Code(Feed(slider, 20, KXUIMouseLeftHeld)), KXUIMsgSliderPosition);
    EXPECT_EQ(slider.GetTrackedPosition(), 0u);
    Feed(slider, 105, KXUIMouseLeftHeld);
    EXPECT_EQ(Code(Feed(slider, 105, KXUIMouseLeftClick)), KXUIMsgSelect);
    EXPECT_EQ(slider.GetPosition(), 0);
    EXPECT_FALSE(slider.GetPositionWidget(9).mbSelected);
    EXPECT_EQ(slider.GetInputState(), Slider::kFocused);
}

TEST_F(KXWidgetPseudoSliderTest, ADragStartedOutsideDoesNotCatchIt) {
    Slider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(100, 50, 100, 50), 0, kRadio, nullptr, 10));
    EXPECT_EQ(Feed(slider, 90, KXUIMouseLeftHeld), nullptr);
    EXPECT_EQ(Feed(slider, 150, KXUIMouseLeftHeld), nullptr);
    EXPECT_EQ(slider.GetInputState(), Slider::kDefault);
    EXPECT_EQ(Code(Feed(slider, 150)), KXUIMsgFocus);
    Feed(slider, 150, KXUIMouseLeftHeld);
    EXPECT_EQ(slider.GetInputState(), Slider::kDragging);

    // The positions never see the right button.
    Feed(slider, 150, KXUIMouseLeftHeld | KXUIMouseRightHeld | KXUIMouseRightClick);
    EXPECT_EQ(slider.GetPositionWidget(4).muwLastButtons, KXUIMouseLeftHeld);
}

TEST_F(KXWidgetPseudoSliderTest, SliderWithoutPositionsIsRefused) {
    Slider slider;
    EXPECT_FALSE(slider.Create(L"empty", KXGeoBoundingBox2D(10, 10, 10, 10), 0, kRadio, nullptr, 0));
    EXPECT_EQ(slider.GetCount(), 0u);
    EXPECT_EQ(Feed(slider, 10, 0, 10), nullptr);
    EXPECT_EQ(slider.ProbeRefresh(1), nullptr);
    EXPECT_TRUE(slider.Refresh());
    EXPECT_EQ(slider.GetPosition(), Slider::kNoPosition);
    slider.SetPosition(uint16_t{3});  // nothing to select

    Slider unsized;  // positions without a picture are 0 wide and track nothing
    EXPECT_TRUE(unsized.Create(L"unsized", KXGeoBoundingBox2D(10, 10, 10, 10), 0, -1, nullptr, 3));
    EXPECT_EQ(Code(Feed(unsized, 10, 0, 10)), KXUIMsgFocus);
    EXPECT_EQ(unsized.GetTrackedPosition(), 0u);
}

TEST_F(KXWidgetPseudoSliderTest, InAWindowItMovesReportsAndRedrawsItsPositions) {
    Slider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(0, 0, 0, 0), 0, kRadio, nullptr, 5));
    mWindow.AddWidget(&slider);
    slider.SetPosition(KXGeoPoint2D(20, 60));  // 20 to 125
    EXPECT_EQ(slider.GetPositionWidget(4).GetPosition().GetTopLeft(), KXGeoPoint2D(104, 60));
    slider.SetPosition(uint16_t{3});
    EXPECT_EQ(slider.GetPosition(), 3);

    FillScreen(kBackground);
    mpUI->RefreshLoop(1);
    EXPECT_EQ(Pixel(30, 64), RadioColor(1));
    EXPECT_EQ(Pixel(90, 64), RadioColor(4));  // the selected one
    // The positions always answer their probes: the slider asks at least for a redraw, in which
    // only the positions that changed draw.
    ASSERT_NE(slider.ProbeRefresh(1), nullptr);
    EXPECT_EQ(slider.ProbeRefresh(1)->mulCode, KXUIRefresh::kRedraw);

    // Moving along without a button reports each new position and selects nothing.
    MoveTo(25, 62);
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgFocus});
    MoveTo(30, 62);
    EXPECT_EQ(StepCodes(&slider), CodeList{});
    MoveTo(50, 62);
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgSliderPosition});
    MoveTo(70, 62);
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgSliderPosition});
    EXPECT_EQ(slider.GetPosition(), 3);
    const KXUIRefresh* record = slider.ProbeRefresh(1);
    ASSERT_NE(record, nullptr);  // position 2 shows its hover picture now
    EXPECT_EQ(record->mpWidget, &slider);
    EXPECT_FALSE(record->mboxArea.IsInside(KXGeoPoint2D(70, 62)));  // an empty area: nothing erased
    slider.Refresh();
    EXPECT_EQ(Pixel(70, 64), RadioColor(2));

    // A drag released off the slider leaves it unexclusive and selects the end position.
    Press();
    Step();
    MoveTo(150, 100);
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgSliderPosition});
    Release();
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgSelect});
    EXPECT_EQ(slider.GetPosition(), 4);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
}

TEST_F(KXWidgetPseudoSliderTest, TiledRendererFitsThePictureToTheTile) {
    KXUIRendererSlider renderer;
    renderer.AttachHardware(0);
    uint32_t picture = 0;
    ASSERT_TRUE(mpResources->GetSurfaceForResource(kRadio, uint32_t{1}, picture));  // 21 x 8
    EXPECT_EQ(renderer.PrepareTileBoundingBox(picture, 10, 20), KXGeoBoundingBox2D(0, 0, 10, 8));
    EXPECT_EQ(renderer.PrepareTileBoundingBox(picture, 40, 5), KXGeoBoundingBox2D(0, 0, 21, 5));
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_TRUE(renderer.RenderBackgnd());
}

}  // namespace
