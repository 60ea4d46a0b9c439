// The menus' widgets driven through the window manager's input loop (scripted mouse and keys on
// the engine's test skins: a 20 x 10 button, a toggle, a field, the slider's radio cells), with
// their sounds heard by the recording sound engine, and the slider's cases run over its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orrinvale/menus/VLFocusManager.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "orrinvale/menus/VLWidgetMenuInputField.h"
#include "orrinvale/menus/VLWidgetMenuRadioButton.h"
#include "orrinvale/menus/VLWidgetMenuSlider.h"
#include "orrinvale/menus/VLWidgetMenuToggleButton.h"
#include "tests/orrinvale/menus/GameWidgetFixture.h"
#include "tests/zozorev/ui/PseudoSliderCases.h"
#include "zozorev/input/KXInputKeyboardState.h"

namespace uitest {
// The slider's cases over the menu slider's cells.
INSTANTIATE_TYPED_TEST_SUITE_P(MenuSliderCell, PseudoSliderCases, VLWidgetRadioButtonEx<KXUIRendererShadow>);
}  // namespace uitest

namespace menutest {
namespace {

using uitest::CodeList;
using uitest::EventList;
using uitest::kButton;
using uitest::kToggle;

constexpr uint32_t kButtonFocusSound = 131073, kButtonSelectSound = 131072;
using Sounds = std::vector<uint32_t>;

class VLMenuWidgetsTest : public GameWidgetFixture {
protected:
    // Steps until no double click can follow the last click.
    void WaitDoubleClick() {
        for (int i = 0; i <= KXUIMouse::kDoubleClickLoops; ++i) Step();
    }
    // The codes of one chain of the emitter, in order.
    static CodeList Chain(const KXUIEvent* chain) {
        CodeList codes;
        for (; chain != nullptr; chain = chain->mpNext) codes.push_back(chain->mMsg);
        return codes;
    }
    // A keyboard in which the key has just gone down, for a focus manager's pass.
    KXUIInput KeyDown(KXUIKeyboard& keyboard, uint16_t key) {
        KXInputKeyboardState keys;
        keyboard.Refresh(keys);
        keys[key] = 1;
        keyboard.Refresh(keys);
        KXUIInput input;
        input.mpointPosition = KXGeoPoint2D(150, 110);
        input.mpKeyboard = &keyboard;
        input.mpUI = mpUI.get();
        return input;
    }
};

TEST_F(VLMenuWidgetsTest, RestingOnAMenuButtonSoundsItsFocusOnceAndAgainAfterLeaving) {
    VLWidgetMenuButton button;
    Add(button, kButton, 40, 40);
    MoveTo(45, 45);
    // The first frame over it only takes the state; then the focus is reported in every frame.
    EXPECT_EQ(StepCodes(&button, 4), (CodeList{KXUIMsgFocus, KXUIMsgFocus, KXUIMsgFocus}));
    EXPECT_EQ(MenuSounds(), Sounds{kButtonFocusSound});
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(2));
    MoveTo(100, 100);
    EXPECT_EQ(StepCodes(&button), CodeList{});
    EXPECT_TRUE(button.IsSleeping());
    // Over the key column of its picture it is not over it.
    MoveTo(40, 45);
    EXPECT_EQ(StepCodes(&button, 2), CodeList{});
    MoveTo(45, 45);
    EXPECT_EQ(StepCodes(&button, 3), (CodeList{KXUIMsgFocus, KXUIMsgFocus}));
    EXPECT_EQ(MenuSounds(), (Sounds{kButtonFocusSound, kButtonFocusSound}));
}

TEST_F(VLMenuWidgetsTest, AMenuButtonSelectsOnlyWhenReleasedOverItAfterAPressOverIt) {
    VLWidgetMenuButton button;
    Add(button, kButton, 40, 40);
    MoveTo(45, 45);
    StepCodes(&button, 2);
    Press();
    EXPECT_EQ(StepCodes(&button), CodeList{});
    EXPECT_EQ(button.GetInputState(), VLWidgetMenuButton::kPressed);
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(3));
    EXPECT_EQ(mpUI->mpExclusiveWidget, &button);
    // Dragged off and released there: back to idle, nothing selected.
    MoveTo(100, 100);
    EXPECT_EQ(StepCodes(&button), CodeList{});
    EXPECT_EQ(button.GetInputState(), VLWidgetMenuButton::kDraggedOff);
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(2));
    Release();
    EXPECT_EQ(StepCodes(&button), CodeList{});
    EXPECT_EQ(button.GetInputState(), VLWidgetMenuButton::kIdle);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
    EXPECT_EQ(MenuSounds(), Sounds{kButtonFocusSound});

    // Dragged off and back before the release: selected.
    WaitDoubleClick();
    MoveTo(45, 45);
    StepCodes(&button, 2);
    Press();
    Step();
    MoveTo(100, 100);
    Step();
    MoveTo(45, 45);
    EXPECT_EQ(StepCodes(&button), CodeList{});
    EXPECT_EQ(button.GetInputState(), VLWidgetMenuButton::kPressed);
    Release();
    EXPECT_EQ(StepCodes(&button), CodeList{KXUIMsgSelect});
    EXPECT_EQ(button.GetInputState(), VLWidgetMenuButton::kFocused);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
    EXPECT_EQ(MenuSounds().back(), kButtonSelectSound);
}

TEST_F(VLMenuWidgetsTest, ADisabledMenuButtonShowsPictureZeroReportsNothingAndTakesNoFocus) {
    VLWidgetMenuButton disabled, enabled;
    Add(disabled, kButton, 40, 40);
    Add(enabled, kButton, 40, 60);
    disabled.mbEnabled = false;
    EXPECT_EQ(disabled.TransformStateIntoID(), KXResourceWidgetID(0));
    MoveTo(45, 45);
    Press();
    Step();
    Release();
    EXPECT_EQ(StepCodes(&disabled, 3), CodeList{});
    EXPECT_EQ(disabled.SetGroupFocused(true), nullptr);
    EXPECT_EQ(disabled.Activate(), nullptr);
    EXPECT_EQ(disabled.TransformStateIntoID(), KXResourceWidgetID(0));
    EXPECT_EQ(MenuSounds(), Sounds{});
    VLFocusManager manager(VLFocusManager::Vertical);
    manager.AddGroupable(&disabled, true);
    manager.AddGroupable(&enabled, true);
    manager.MoveGroupFocusDown();
    EXPECT_EQ(manager.GetFocusedGroupable(), 1u);
    manager.MoveGroupFocusDown();
    EXPECT_EQ(manager.GetFocusedGroupable(), 1u);
}

TEST_F(VLMenuWidgetsTest, TheKeyboardsFocusSoundsOnAMenuButtonAndIsSilentOnAToggle) {
    VLWidgetMenuButton button;
    VLWidgetMenuToggleButton toggle;
    Add(button, kButton, 40, 40);
    Add(toggle, kToggle, 40, 60);
    KXUIEvent* event = button.SetGroupFocused(true);
    EXPECT_EQ(Chain(event), CodeList{KXUIMsgFocus});
    EXPECT_EQ(MenuSounds(), Sounds{kButtonFocusSound});
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(2));
    button.HideFocus(true);
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(1));
    button.SetGroupSelected(true);
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(3));
    button.SetGroupSelected(false);
    EXPECT_EQ(Chain(button.Activate()), CodeList{KXUIMsgSelect});
    EXPECT_EQ(MenuSounds(), (Sounds{kButtonFocusSound, kButtonSelectSound}));

    mSound.mCalls.clear();
    EXPECT_EQ(Chain(toggle.SetGroupFocused(true)), CodeList{KXUIMsgReselect});
    EXPECT_EQ(toggle.TransformStateIntoID(), KXResourceWidgetID(2));
    EXPECT_EQ(toggle.SetGroupSelected(true), nullptr);
    EXPECT_EQ(toggle.TransformStateIntoID(), KXResourceWidgetID(3));
    // Activated by the keyboard: on (select), then off (reselect), silently.
    EXPECT_EQ(Chain(toggle.Activate()), CodeList{KXUIMsgSelect});
    EXPECT_TRUE(toggle.IsSelected());
    EXPECT_EQ(Chain(toggle.Activate()), CodeList{KXUIMsgReselect});
    EXPECT_FALSE(toggle.IsSelected());
    EXPECT_EQ(MenuSounds(), Sounds{});
    toggle.mbEnabled = false;
    EXPECT_EQ(toggle.SetGroupFocused(true), nullptr);
    EXPECT_EQ(toggle.Activate(), nullptr);
}

TEST_F(VLMenuWidgetsTest, AToggleClickedTurnsOnThenOff) {
    VLWidgetMenuToggleButton toggle;
    Add(toggle, kToggle, 40, 40);
    MoveTo(45, 45);
    EXPECT_EQ(StepCodes(&toggle), CodeList{KXUIMsgFocus});
    EXPECT_EQ(toggle.GetInputState(), VLWidgetMenuToggleButton::kFocusedOff);
    EXPECT_EQ(Click(&toggle), CodeList{KXUIMsgSelect});
    EXPECT_TRUE(toggle.IsSelected());
    EXPECT_EQ(toggle.GetInputState(), VLWidgetMenuToggleButton::kIdleOn);
    EXPECT_EQ(MenuSounds(), (Sounds{kButtonFocusSound, kButtonSelectSound}));
    WaitDoubleClick();
    EXPECT_EQ(toggle.GetInputState(), VLWidgetMenuToggleButton::kFocusedOn);
    EXPECT_EQ(Click(&toggle), CodeList{KXUIMsgReselect});
    EXPECT_FALSE(toggle.IsSelected());
    EXPECT_EQ(toggle.GetInputState(), VLWidgetMenuToggleButton::kIdleOff);
    // Leaving a focused toggle unhovers it.
    Step();
    MoveTo(100, 100);
    Step();
    EXPECT_EQ(toggle.GetInputState(), VLWidgetMenuToggleButton::kIdleOff);
}

TEST_F(VLMenuWidgetsTest, ASelectedToggleDoubleClickedReportsReselectThenDoubleSelectInOneChain) {
    VLWidgetMenuToggleButton toggle;
    Add(toggle, kToggle, 40, 40);
    toggle.SetSelected(true);
    ASSERT_EQ(toggle.GetInputState(), VLWidgetMenuToggleButton::kIdleOn);
    // The double click begins as the mouse arrives: the first press and release only focus it.
    MoveTo(45, 45);
    Press();
    EXPECT_EQ(StepCodes(&toggle), CodeList{});
    Release();
    EXPECT_EQ(StepCodes(&toggle), CodeList{KXUIMsgFocus});
    Press();
    EXPECT_EQ(StepCodes(&toggle), CodeList{});
    EXPECT_EQ(toggle.GetInputState(), VLWidgetMenuToggleButton::kPushedOn);
    Release();
    const KXUIEvent* chain = Step();
    while (chain != nullptr && chain->mpWidget != &toggle) chain = chain->mpNext;
    EXPECT_EQ(Chain(chain), (CodeList{KXUIMsgReselect, KXUIMsgDoubleSelect}));
    EXPECT_TRUE(toggle.IsSelected());
    EXPECT_EQ(toggle.GetInputState(), VLWidgetMenuToggleButton::kIdleOn);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
}

TEST_F(VLMenuWidgetsTest, RadioButtonsKeepOneOfTheirRingOn) {
    VLWidgetMenuRadioButton radios[3];
    for (int i = 0; i < 3; ++i) {
        Add(radios[i], kToggle, 10.0f + 30 * i, 40);
        radios[i].SetNextWidget(&radios[(i + 1) % 3]);
    }
    const auto on = [&radios] {
        std::string flags;
        for (const auto& radio : radios) flags += radio.IsSelected() ? '1' : '0';
        return flags;
    };
    EXPECT_EQ(Chain(radios[0].Activate()), CodeList{KXUIMsgSelect});
    EXPECT_EQ(on(), "100");
    EXPECT_EQ(radios[0].Activate(), nullptr);  // on already

    // The selected one clicked reports reselect and stays on.
    MoveTo(15, 45);
    EXPECT_EQ(StepCodes(&radios[0]), CodeList{KXUIMsgFocus});
    EXPECT_EQ(Click(&radios[0]), CodeList{KXUIMsgReselect});
    EXPECT_EQ(on(), "100");
    EXPECT_EQ(radios[0].GetInputState(), VLWidgetMenuToggleButton::kIdleOn);

    // Another one clicked turns on and the rest off.
    WaitDoubleClick();
    MoveTo(45, 45);
    EXPECT_EQ(StepCodes(&radios[1]), CodeList{KXUIMsgFocus});
    EXPECT_EQ(Click(&radios[1]), CodeList{KXUIMsgSelect});
    EXPECT_EQ(on(), "010");

    // The keyboard's activation does the same.
    EXPECT_EQ(Chain(radios[2].Activate()), CodeList{KXUIMsgSelect});
    EXPECT_EQ(on(), "001");
}

TEST_F(VLMenuWidgetsTest, AFieldGivenUpByTheKeyboardLeavesEditModeKeepingItsText) {
    VLWidgetMenuInputField field;
    Add(field, uitest::kField, 10, 40);
    field.SetText(L"Robin");
    VLWidgetMenuButton button;  // the window's group, without which the arrows do nothing
    Add(button, kButton, 40, 80);
    VLFocusManager manager(VLFocusManager::Vertical);
    manager.AddGroupable(&button, true);
    manager.AddFocusable(&field);
    EXPECT_EQ(field.mpFocusManager, &manager);

    // Left hands it the keyboard in the manager's pass: edit mode, the field holding the input.
    KXUIKeyboard keyboard(KXUI::kDoublePressDelay);
    manager.ProcessInput(nullptr, KeyDown(keyboard, VLFocusManager::kKeyLeft), mpUI.get());
    EXPECT_EQ(manager.GetActiveFocusable(), 0u);
    EXPECT_EQ(field.GetInputState(), VLWidgetMenuInputField::kEditing);
    EXPECT_EQ(mpUI->mpExclusiveWidget, &field);
    PressKey('x');
    Step();
    ReleaseKey('x');
    Step();
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"Robinx");

    // Given up outside a pass (the window's full repaint): out of edit mode through the window
    // manager that edit mode started with, the text kept.
    const KXUIEvent* events = manager.ResetFocusedWidgets();
    EXPECT_EQ(Chain(events), CodeList{KXUIMsgEditEnd});
    EXPECT_EQ(field.GetInputState(), VLWidgetMenuInputField::kIdle);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"Robinx");
    EXPECT_FALSE(field.GetInputFieldText().IsCaretShown());
    // Not editing, it has nothing to give up.
    EXPECT_EQ(field.SetFocusableActive(false), nullptr);

    // Edit mode entered by the mouse is left the same way.
    MoveTo(20, 45);
    EXPECT_EQ(StepCodes(&field), CodeList{KXUIMsgFocus});
    EXPECT_EQ(MenuSounds(), Sounds{(42u << 16) + 1});
    Press();
    Step();
    Release();
    EXPECT_EQ(StepCodes(&field), CodeList{KXUIMsgEdit});
    ASSERT_EQ(mpUI->mpExclusiveWidget, &field);
    EXPECT_EQ(Chain(field.SetFocusableActive(false)), CodeList{KXUIMsgEditEnd});
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"Robinx");

    // Given up inside a manager's pass, it leaves through the window manager of that pass.
    manager.ProcessInput(nullptr, KeyDown(keyboard, VLFocusManager::kKeyLeft), mpUI.get());
    ASSERT_EQ(manager.GetActiveFocusable(), 0u);
    ASSERT_EQ(mpUI->mpExclusiveWidget, &field);
    KXUI other;
    manager.ProcessInput(nullptr, KeyDown(keyboard, VLFocusManager::kKeyRight), &other);
    EXPECT_EQ(manager.GetActiveFocusable(), VLFocusManager::kNone);
    EXPECT_EQ(field.GetInputState(), VLWidgetMenuInputField::kIdle);
    EXPECT_EQ(mpUI->mpExclusiveWidget, &field);  // the other pass's manager was released
    mpUI->mpExclusiveWidget = nullptr;
}

TEST_F(VLMenuWidgetsTest, AFieldOutOfEditModeHandsTheKeysBackToItsManagerAfterEachPass) {
    VLWidgetMenuInputField field;
    Add(field, uitest::kField, 10, 40);
    VLFocusManager manager(VLFocusManager::Vertical);
    manager.AddFocusable(&field);
    manager.SetNavigationEnable(false);
    manager.SetShortcutsEnable(false);
    field.SetEditMode(mpUI.get());
    Step();
    EXPECT_FALSE(manager.IsNavigationEnabled());
    EXPECT_FALSE(manager.AreShortcutsEnabled());
    field.LeaveEditMode(true, mpUI.get());
    Step();
    EXPECT_TRUE(manager.IsNavigationEnabled());
    EXPECT_TRUE(manager.AreShortcutsEnabled());
}

TEST_F(VLMenuWidgetsTest, TheSliderSoundsItsFocusOnceAlongItsCellsAndItsSelect) {
    VLWidgetMenuSlider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(20, 60, 20, 60), 0, uitest::kRadio, nullptr, 5));
    mWindow.AddWidget(&slider);
    MoveTo(25, 62);
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgFocus});
    MoveTo(50, 62);
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgSliderPosition});
    MoveTo(70, 62);
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgSliderPosition});
    EXPECT_EQ(MenuSounds(), Sounds{(11u << 16) + 1});
    Press();
    Step();
    Release();
    EXPECT_EQ(StepCodes(&slider), CodeList{KXUIMsgSelect});
    EXPECT_EQ(slider.GetPosition(), 2);
    EXPECT_EQ(MenuSounds(), (Sounds{(11u << 16) + 1, 11u << 16}));
}

}  // namespace
}  // namespace menutest
