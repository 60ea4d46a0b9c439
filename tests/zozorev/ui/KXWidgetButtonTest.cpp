#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/zozorev/ui/WidgetFixture.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetButton.h"
#include "zozorev/ui/KXWidgetRadioButton.h"
#include "zozorev/ui/KXWidgetToggleButton.h"

namespace {

using namespace uitest;

using Button = KXWidgetButton<KXUIRendererBitmap>;
using Toggle = KXWidgetToggleButton<KXUIRendererBitmap>;
using Radio = KXWidgetRadioButton<KXUIRendererBitmap>;

constexpr uint16_t kHotKey = 97;

class KXWidgetButtonTest : public WidgetFixture {};

TEST_F(KXWidgetButtonTest, ClickGivesFocusSelectAndDefault) {
    Button button;
    Add(button, kButton, 40, 40);
    EXPECT_EQ(StepCodes(&button), CodeList{});
    MoveTo(45, 45);
    EXPECT_EQ(StepCodes(&button, 2), (CodeList{0, 0}));  // focus every loop the mouse rests
    EXPECT_EQ(Click(&button), (CodeList{0, 2}));        // held (pushed), released (select)
    EXPECT_EQ(button.GetInputState(), Button::kSelected);
    EXPECT_EQ(StepCodes(&button), CodeList{0});
    MoveTo(100, 100);
    EXPECT_EQ(StepCodes(&button, 2), CodeList{1});  // default once when the mouse leaves
    EXPECT_EQ(button.GetInputState(), Button::kIdle);
}

TEST_F(KXWidgetButtonTest, DoubleClickGivesSelectThenDoubleSelect) {
    Button button;
    Add(button, kButton, 40, 40);
    MoveTo(50, 45);
    EXPECT_EQ(Click(&button), (CodeList{0, 2}));
    EXPECT_EQ(Click(&button), (CodeList{0, 3}));
    EXPECT_EQ(Click(&button), (CodeList{0, 2}));  // the double click closed the window
}

TEST_F(KXWidgetButtonTest, OnlyDrawnPixelsAreInside) {
    Button button;
    Add(button, kButton, 40, 40);
    MoveTo(40, 45);  // the key column
    EXPECT_EQ(Click(&button), CodeList{});
    MoveTo(60, 45);  // the right edge is outside
    EXPECT_EQ(Click(&button), CodeList{});
}

TEST_F(KXWidgetButtonTest, RightClickAndFocusOnHoverOff) {
    Button button;
    Add(button, kButton, 40, 40);
    button.mbFocusOnHover = false;
    MoveTo(45, 45);
    EXPECT_EQ(StepCodes(&button, 2), CodeList{});
    EXPECT_EQ(button.GetInputState(), Button::kIdle);
    Press(kButtonRight);
    Step();
    Release(kButtonRight);
    EXPECT_EQ(StepCodes(&button), CodeList{4});
    EXPECT_EQ(StepCodes(&button), CodeList{});
    EXPECT_EQ(button.GetInputState(), Button::kFocus);
    MoveTo(100, 100);
    EXPECT_EQ(StepCodes(&button), CodeList{1});
}

TEST_F(KXWidgetButtonTest, HotKeyPushesSelectsAndDoubleSelects) {
    Button button;
    Add(button, kButton, 40, 40);
    button.muwHotKey = kHotKey;
    PressKey(kHotKey);
    EXPECT_EQ(StepCodes(&button, 3), (CodeList{0, 0, 0}));  // held wherever the mouse is
    EXPECT_EQ(button.GetInputState(), Button::kPushed);
    ReleaseKey(kHotKey);
    EXPECT_EQ(StepCodes(&button), CodeList{2});
    PressKey(kHotKey);
    Step();
    ReleaseKey(kHotKey);
    EXPECT_EQ(StepCodes(&button), CodeList{3});  // within the double-press delay
}

TEST_F(KXWidgetButtonTest, DisabledButtonReportsHoverOnlyWithATooltip) {
    Button button, bare;
    Add(button, kButton, 40, 40);
    Add(bare, kButtonNoDisabled, 40, 60);
    EXPECT_TRUE(button.SetEnable(false));
    EXPECT_EQ(button.GetEvent().mMsg, KXUIMsgUnselect);  // written, not returned
    bare.SetEnable(false);
    MoveTo(45, 45);
    EXPECT_EQ(Click(&button), CodeList{});
    button.mbTooltip = bare.mbTooltip = true;
    EXPECT_EQ(StepCodes(&button), CodeList{18});
    MoveTo(45, 65);  // no disabled picture: nothing to hover
    EXPECT_EQ(StepCodes(&bare), CodeList{});

    MoveTo(45, 45);
    button.SetEnable(true);
    EXPECT_EQ(button.GetInputState(), Button::kIdle);
    EXPECT_EQ(StepCodes(&button), CodeList{0});
}

TEST_F(KXWidgetButtonTest, PicturesFollowTheStates) {
    Button button;
    Add(button, kButton, 40, 40);
    const auto shown = [&] {
        mpUI->RefreshLoop(mpUI->GetPageCounter());
        return Pixel(50, 45);
    };
    EXPECT_EQ(shown(), StateColor(kButton, 1));
    MoveTo(45, 45);
    Step();
    EXPECT_EQ(shown(), StateColor(kButton, 2));
    Press();
    Step();
    EXPECT_EQ(shown(), StateColor(kButton, 3));
    button.SetEnable(false);
    EXPECT_EQ(shown(), StateColor(kButton, 0));
    button.SetEnable(true);
    button.mbIdleVisible = false;
    EXPECT_EQ(shown(), kBackground);  // an idle button that is not idle-visible is erased
}

TEST_F(KXWidgetButtonTest, ToggleFlipsOnEachClick) {
    Toggle toggle;
    Add(toggle, kToggle, 40, 40);
    MoveTo(45, 45);
    EXPECT_EQ(StepEvents(&toggle), (EventList{{0, 0}}));
    Press();
    Step();
    Release();
    EXPECT_EQ(StepEvents(&toggle), (EventList{{2, 1}}));
    EXPECT_TRUE(toggle.IsSelected());
    // Focus while the click's double-click window runs out.
    for (int i = 0; i < 15; ++i) ASSERT_EQ(StepEvents(&toggle), (EventList{{0, 0}}));
    EXPECT_EQ(toggle.TransformStateIntoID(), KXResourceWidgetID(4));  // selected under the mouse
    Press();
    Step();
    EXPECT_EQ(toggle.TransformStateIntoID(), KXResourceWidgetID(3));  // pushed in its own look
    Release();
    EXPECT_EQ(StepEvents(&toggle), (EventList{{2, 0}}));
    EXPECT_FALSE(toggle.IsSelected());
    // A double click flips once, then reselects. The last click's double-click window closes first.
    StepCodes(&toggle, 15);
    EXPECT_EQ(Click(&toggle), (CodeList{0, 2}));
    EXPECT_EQ(Click(&toggle), (CodeList{0, 7}));
    EXPECT_TRUE(toggle.IsSelected());
    // Leaving reports nothing and goes idle in the current look.
    MoveTo(100, 100);
    EXPECT_EQ(StepCodes(&toggle), CodeList{});
    EXPECT_EQ(toggle.GetInputState(), 9u);
}

TEST_F(KXWidgetButtonTest, ToggleHotKeyShowsTheComingLookAndFlipsAtEachRelease) {
    Toggle toggle;
    Add(toggle, kToggle, 40, 40);
    toggle.muwHotKey = kHotKey;
    PressKey(kHotKey);
    EXPECT_EQ(StepCodes(&toggle), CodeList{0});
    EXPECT_EQ(toggle.GetInputState(), 10u);
    EXPECT_EQ(toggle.TransformStateIntoID(), KXResourceWidgetID(3));
    ReleaseKey(kHotKey);
    EXPECT_EQ(StepEvents(&toggle), (EventList{{2, 1}}));
    PressKey(kHotKey);
    EXPECT_EQ(StepCodes(&toggle), CodeList{0});
    ReleaseKey(kHotKey);
    EXPECT_EQ(StepEvents(&toggle), (EventList{{2, 0}}));  // a double press flips twice
}

TEST_F(KXWidgetButtonTest, ToggleSetSelectedChangesTheLookOnly) {
    Toggle toggle;
    Add(toggle, kToggle, 40, 40);
    MoveTo(45, 45);
    Step();
    toggle.SetSelected(true);
    EXPECT_EQ(toggle.GetInputState(), 8u);
    toggle.SetSelected(false);
    EXPECT_EQ(toggle.GetInputState(), 5u);
    EXPECT_EQ(toggle.GetEvent().mMsg, KXUIMsgFocus);
    toggle.mbIdleVisible = false;
    MoveTo(100, 100);
    Step();
    EXPECT_EQ(toggle.TransformStateIntoID(), KXResourceWidgetNone);
}

class KXRadioRingTest : public KXWidgetButtonTest {
protected:
    void SetUp() override {
        KXWidgetButtonTest::SetUp();
        // Made once the resource manager exists: a renderer takes it when constructed.
        for (auto* button : {&mpX, &mpY, &mpZ}) *button = std::make_unique<Radio>();
        Add(*mpX, kToggle, 10, 10);
        Add(*mpY, kToggle, 40, 10);
        Add(*mpZ, kToggle, 70, 10);
        mpX->SetNext(mpY.get());
        mpY->SetNext(mpZ.get());
        mpZ->SetNext(mpX.get());
        mpX->SetSelected(true);
    }
    std::string Selection() const {
        return std::string(mpX->IsSelected() ? "X" : "") + (mpY->IsSelected() ? "Y" : "") + (mpZ->IsSelected() ? "Z" : "");
    }

    std::unique_ptr<Radio> mpX, mpY, mpZ;
};

TEST_F(KXRadioRingTest, AClickMovesTheSelection) {
    EXPECT_EQ(mpX->GetInputState(), 9u);
    MoveTo(75, 15);
    Press();
    Step();
    Release();
    const KXUIEvent* chain = Step();
    EXPECT_EQ(Codes(chain, mpZ.get()), CodeList{2});
    EXPECT_EQ(Codes(chain, mpX.get()), CodeList{});
    EXPECT_EQ(Codes(chain, mpY.get()), CodeList{});
    EXPECT_EQ(Selection(), "Z");
    EXPECT_EQ(mpX->GetInputState(), 6u);
    // Drawn at the next refresh: X unselected, Z selected.
    mpUI->RefreshLoop(0);
    EXPECT_EQ(Pixel(15, 15), StateColor(kToggle, 1));
    EXPECT_EQ(Pixel(75, 15), StateColor(kToggle, 3));
    StepCodes(mpZ.get());
    mpUI->RefreshLoop(0);
    EXPECT_EQ(Pixel(75, 15), StateColor(kToggle, 4));  // selected under the mouse

    StepCodes(mpZ.get(), 15);  // the double-click window runs out
    EXPECT_EQ(Click(mpZ.get()), (CodeList{0, 7}));  // selected again: reselect, nothing changes
    EXPECT_EQ(Selection(), "Z");
}

TEST_F(KXRadioRingTest, RightClicksUnselectOrReport) {
    MoveTo(15, 15);
    Press(kButtonRight);
    Step();
    Release(kButtonRight);
    EXPECT_EQ(StepCodes(mpX.get()), CodeList{4});
    EXPECT_EQ(Selection(), "");  // the ring is left without a selection
    MoveTo(45, 15);
    StepCodes(mpY.get(), 15);  // the right double-click window runs out
    Press(kButtonRight);
    Step();
    Release(kButtonRight);
    EXPECT_EQ(StepCodes(mpY.get()), CodeList{5});
    Press(kButtonRight);
    Step();
    Release(kButtonRight);
    EXPECT_EQ(StepCodes(mpY.get()), CodeList{6});  // the right double click
}

TEST_F(KXRadioRingTest, HotKeyAndSetSelectedMoveTheSelection) {
    mpY->muwHotKey = kHotKey;
    PressKey(kHotKey);
    EXPECT_EQ(StepCodes(mpY.get()), CodeList{});  // a radio button has no pushed state
    ReleaseKey(kHotKey);
    EXPECT_EQ(StepCodes(mpY.get()), CodeList{2});
    EXPECT_EQ(Selection(), "Y");
    mpZ->SetSelected(true);
    EXPECT_EQ(Selection(), "Z");
}

TEST_F(KXRadioRingTest, OpenAndBrokenRingsAreWalkedToTheirEnd) {
    // X -> Y -> Z, open: selecting Y walks from Z to the end and leaves X alone.
    mpZ->SetNext(nullptr);
    mpY->SetSelected(true);
    EXPECT_EQ(Selection(), "XY");
    // X -> Y -> X, and Z leading into it from outside: the walk from X makes one turn and stops.
    mpY->SetNext(mpX.get());
    mpZ->SetNext(mpX.get());
    mpZ->SetSelected(true);
    EXPECT_EQ(Selection(), "Z");
    // A ring of one.
    mpX->SetNext(mpX.get());
    mpX->SetSelected(true);
    EXPECT_EQ(Selection(), "XZ");
}

TEST_F(KXRadioRingTest, HoverPicturesAndTheEventlessHover) {
    MoveTo(15, 15);
    EXPECT_EQ(StepCodes(mpX.get()), CodeList{0});
    EXPECT_EQ(mpX->TransformStateIntoID(), KXResourceWidgetID(4));
    mpX->mbFocusOnHover = false;
    EXPECT_EQ(mpX->TransformStateIntoID(), KXResourceWidgetID(3));
    // Without focus on hover it reports the disabled hover when its resource has a disabled
    // picture, and nothing at all, not the record of an earlier loop, when it has none.
    EXPECT_EQ(StepCodes(mpX.get()), CodeList{18});
    Radio bare;
    Add(bare, kButtonNoDisabled, 10, 60);
    bare.mbFocusOnHover = false;
    MoveTo(15, 65);
    Press(kButtonRight);
    Step();
    Release(kButtonRight);
    EXPECT_EQ(StepCodes(&bare), CodeList{5});
    EXPECT_EQ(StepCodes(&bare, 2), CodeList{});
}

TEST_F(KXRadioRingTest, DisabledRadioReportsHoverWithoutATooltip) {
    mpY->mbEnabled = false;
    MoveTo(45, 15);
    EXPECT_EQ(StepCodes(mpY.get()), CodeList{18});
    EXPECT_EQ(mpY->TransformStateIntoID(), KXResourceWidgetID(0));
}

}  // namespace
