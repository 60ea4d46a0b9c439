// The pseudo slider's cases, typed over the position type W: any W that fulfils the contract at
// the top of zozorev/ui/KXWidgetPseudoSlider.h passes them. The engine's tests run them over a
// stand-in radio (KXWidgetPseudoSliderTest.cpp), the menus' tests over the menu slider's cells.
// The fixture's radio skin ("RDO ", 21 x 8, one colour per picture) skins the positions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/zozorev/ui/ControlFixture.h"
#include "zozorev/ui/KXWidgetPseudoSlider.h"

namespace uitest {

template <typename W>
class PseudoSliderCases : public ControlFixture {
protected:
    using Slider = KXWidgetPseudoSlider<W>;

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

TYPED_TEST_SUITE_P(PseudoSliderCases);

TYPED_TEST_P(PseudoSliderCases, TracksAndSelectsWhereADragIsReleased) {
    typename TestFixture::Slider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(100, 50, 100, 50), 0, kRadio, nullptr, 10));
    EXPECT_EQ(slider.GetPosition(), TestFixture::Slider::kNoPosition);
    EXPECT_EQ(static_cast<const KXWidget&>(slider).GetPosition(), KXGeoBoundingBox2D(100, 50, 310, 58));
    EXPECT_EQ(slider.GetPositionWidget(9).mpNext, &slider.GetPositionWidget(0));

    EXPECT_EQ(this->Code(this->Feed(slider, 150)), KXUIMsgFocus);
    EXPECT_EQ(slider.GetTrackedPosition(), 2u);
    EXPECT_EQ(this->Code(this->Feed(slider, 309)), KXUIMsgSliderPosition);
    EXPECT_EQ(slider.GetTrackedPosition(), 9u);
    EXPECT_EQ(this->Feed(slider, 305), nullptr);  // same position: nothing
    EXPECT_EQ(slider.GetPosition(), TestFixture::Slider::kNoPosition);

    EXPECT_EQ(this->Code(this->Feed(slider, 150, KXUIMouseLeftHeld)), KXUIMsgSliderPosition);
    EXPECT_EQ(slider.GetInputState(), TestFixture::Slider::kDragging);
    EXPECT_EQ(this->mpUI->mpExclusiveWidget, &slider);
    EXPECT_EQ(this->Code(this->Feed(slider, 400, KXUIMouseLeftHeld, 90)), KXUIMsgSliderPosition);  // held on the last position
    EXPECT_EQ(slider.GetTrackedPosition(), 9u);
    EXPECT_EQ(this->Code(this->Feed(slider, 400, KXUIMouseLeftClick, 90)), KXUIMsgSelect);
    EXPECT_EQ(slider.GetPosition(), 9);
    EXPECT_EQ(slider.GetInputState(), TestFixture::Slider::kDefault);
    EXPECT_EQ(this->mpUI->mpExclusiveWidget, nullptr);

    // Past the left edge the first position takes it; a release inside leaves the slider focused.
    this->Feed(slider, 200);
    this->Feed(slider, 200, KXUIMouseLeftHeld);
    EXPECT_EQ(this->Code(this->Feed(slider, 20, KXUIMouseLeftHeld)), KXUIMsgSliderPosition);
    EXPECT_EQ(slider.GetTrackedPosition(), 0u);
    this->Feed(slider, 105, KXUIMouseLeftHeld);
    EXPECT_EQ(this->Code(this->Feed(slider, 105, KXUIMouseLeftClick)), KXUIMsgSelect);
    EXPECT_EQ(slider.GetPosition(), 0);
    EXPECT_FALSE(slider.GetPositionWidget(9).mbSelected);
    EXPECT_EQ(slider.GetInputState(), TestFixture::Slider::kFocused);
}

TYPED_TEST_P(PseudoSliderCases, ADragStartedOutsideDoesNotCatchIt) {
    typename TestFixture::Slider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(100, 50, 100, 50), 0, kRadio, nullptr, 10));
    EXPECT_EQ(this->Feed(slider, 90, KXUIMouseLeftHeld), nullptr);
    EXPECT_EQ(this->Feed(slider, 150, KXUIMouseLeftHeld), nullptr);
    EXPECT_EQ(slider.GetInputState(), TestFixture::Slider::kDefault);
    EXPECT_EQ(this->Code(this->Feed(slider, 150)), KXUIMsgFocus);
    this->Feed(slider, 150, KXUIMouseLeftHeld);
    EXPECT_EQ(slider.GetInputState(), TestFixture::Slider::kDragging);
}

TYPED_TEST_P(PseudoSliderCases, SliderWithoutPositionsIsRefused) {
    typename TestFixture::Slider slider;
    EXPECT_FALSE(slider.Create(L"empty", KXGeoBoundingBox2D(10, 10, 10, 10), 0, kRadio, nullptr, 0));
    EXPECT_EQ(slider.GetCount(), 0u);
    EXPECT_EQ(this->Feed(slider, 10, 0, 10), nullptr);
    EXPECT_EQ(slider.ProbeRefresh(1), nullptr);
    EXPECT_TRUE(slider.Refresh());
    EXPECT_EQ(slider.GetPosition(), TestFixture::Slider::kNoPosition);
    slider.SetPosition(uint16_t{3});  // nothing to select

    typename TestFixture::Slider unsized;  // positions without a picture are 0 wide and track nothing
    EXPECT_TRUE(unsized.Create(L"unsized", KXGeoBoundingBox2D(10, 10, 10, 10), 0, -1, nullptr, 3));
    EXPECT_EQ(this->Code(this->Feed(unsized, 10, 0, 10)), KXUIMsgFocus);
    EXPECT_EQ(unsized.GetTrackedPosition(), 0u);
}

TYPED_TEST_P(PseudoSliderCases, InAWindowItMovesReportsAndRedrawsItsPositions) {
    typename TestFixture::Slider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(0, 0, 0, 0), 0, kRadio, nullptr, 5));
    this->mWindow.AddWidget(&slider);
    slider.SetPosition(KXGeoPoint2D(20, 60));  // 20 to 125
    EXPECT_EQ(slider.GetPositionWidget(4).GetPosition().GetTopLeft(), KXGeoPoint2D(104, 60));
    slider.SetPosition(uint16_t{3});
    EXPECT_EQ(slider.GetPosition(), 3);

    this->FillScreen(kBackground);
    this->mpUI->RefreshLoop(1);
    EXPECT_EQ(this->Pixel(30, 64), RadioColor(1));
    EXPECT_EQ(this->Pixel(90, 64), RadioColor(4));  // the selected one
    // The positions always answer their probes: the slider asks at least for a redraw, in which
    // only the positions that changed draw.
    ASSERT_NE(slider.ProbeRefresh(1), nullptr);
    EXPECT_EQ(slider.ProbeRefresh(1)->mulCode, KXUIRefresh::kRedraw);

    // Moving along without a button reports each new position and selects nothing.
    this->MoveTo(25, 62);
    EXPECT_EQ(this->StepCodes(&slider), CodeList{KXUIMsgFocus});
    this->MoveTo(30, 62);
    EXPECT_EQ(this->StepCodes(&slider), CodeList{});
    this->MoveTo(50, 62);
    EXPECT_EQ(this->StepCodes(&slider), CodeList{KXUIMsgSliderPosition});
    this->MoveTo(70, 62);
    EXPECT_EQ(this->StepCodes(&slider), CodeList{KXUIMsgSliderPosition});
    EXPECT_EQ(slider.GetPosition(), 3);
    const KXUIRefresh* record = slider.ProbeRefresh(1);
    ASSERT_NE(record, nullptr);  // position 2 shows its hover picture now
    EXPECT_EQ(record->mpWidget, &slider);
    EXPECT_FALSE(record->mboxArea.IsInside(KXGeoPoint2D(70, 62)));  // an empty area: nothing erased
    slider.Refresh();
    EXPECT_EQ(this->Pixel(70, 64), RadioColor(2));

    // A drag released off the slider leaves it unexclusive and selects the end position.
    this->Press();
    this->Step();
    this->MoveTo(150, 100);
    EXPECT_EQ(this->StepCodes(&slider), CodeList{KXUIMsgSliderPosition});
    this->Release();
    EXPECT_EQ(this->StepCodes(&slider), CodeList{KXUIMsgSelect});
    EXPECT_EQ(slider.GetPosition(), 4);
    EXPECT_EQ(this->mpUI->mpExclusiveWidget, nullptr);
}

// Two positions clicked one quickly after the other: the window manager counts the second release
// as a double click. It ends the drag as a click does, selects its position and lets the input go,
// so that the next click elsewhere reaches what it was meant for.
TYPED_TEST_P(PseudoSliderCases, AQuickSecondClickEndsItsDragAsAnyRelease) {
    typename TestFixture::Slider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(0, 0, 0, 0), 0, kRadio, nullptr, 5));
    this->mWindow.AddWidget(&slider);
    slider.SetPosition(KXGeoPoint2D(20, 60));  // 20 to 125
    this->MoveTo(30, 62);
    this->Step();
    this->Press();
    this->Step();
    this->Release();
    EXPECT_EQ(this->StepCodes(&slider), CodeList{KXUIMsgSelect});
    EXPECT_EQ(slider.GetPosition(), 0);

    this->MoveTo(90, 62);
    this->Step();
    this->Press();
    this->Step();
    EXPECT_EQ(slider.GetInputState(), TestFixture::Slider::kDragging);
    this->Release();
    const KXUIEvent* chain = this->Step();
    ASSERT_NE(this->mpUI->mpMouse, nullptr);
    EXPECT_EQ(this->mpUI->mpMouse->muwButtonState & (KXUIMouseLeftClick | KXUIMouseLeftDouble), KXUIMouseLeftDouble);
    EXPECT_EQ(this->Codes(chain, &slider), CodeList{KXUIMsgSelect});
    EXPECT_EQ(slider.GetPosition(), 3);
    EXPECT_TRUE(slider.GetPositionWidget(3).mbSelected);
    EXPECT_FALSE(slider.GetPositionWidget(0).mbSelected);
    EXPECT_EQ(slider.GetInputState(), TestFixture::Slider::kFocused);
    EXPECT_EQ(this->mpUI->mpExclusiveWidget, nullptr);
    EXPECT_EQ(this->mpUI->mpExclusiveWindow, nullptr);
}

REGISTER_TYPED_TEST_SUITE_P(PseudoSliderCases, TracksAndSelectsWhereADragIsReleased, ADragStartedOutsideDoesNotCatchIt,
                            SliderWithoutPositionsIsRefused, InAWindowItMovesReportsAndRedrawsItsPositions,
                            AQuickSecondClickEndsItsDragAsAnyRelease);

}  // namespace uitest
