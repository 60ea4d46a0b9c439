// The sound options played through the input queue: the sliders' levels (not in the levels'
// order), what OK and Cancel store and answer, the mode buttons, and what the window shows of a
// profile and of the sound device's capabilities.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "orrinvale/menus/VLMenuSounds.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "zozorev/core/Toolbox.h"

namespace menutest {
namespace {

// Places in the window's layout that the clicks are aimed at. Slider i lies at 290 + 40 * i, so
// the fifth is at 450.
constexpr float kSliders = 290, kSliderPitch = 40, kModes = 70, kDevice = 170;

// Display builds the window itself and gives no access to it, so the scripts click at fixed
// places, and the profile is read once Display has returned.
class VLMenuSoundsTest : public OptionsFixture {
public:
    // Both numbers count from 0, and a click on cell n sets level n. Cell(2, 0) aims at 290 + 80 =
    // 370 and turns the third slider down to 0.
    static KXGeoPoint2D Cell(int slider, int cell) { return place::Cell(kSliders + kSliderPitch * slider, cell); }
    // The five levels of the profile: music, dialogue, effects, exclamations, remarks.
    static std::vector<uint16_t> Levels(const VLSoundConfig& config) {
        // This order is not that of the sliders, which run effects, dialogues, music, voices,
        // remarks. A click on the first slider therefore shows up in the third entry.
        return {config.muwMusicLevel, config.muwDialogueLevel, config.muwEffectsLevel, config.muwSpeechLevel,
                config.muwRemarksLevel};
    }
};

// Display answers true when OK stores a change, and also when Cancel or Escape drops one; it
// answers false for OK with nothing changed. The answer alone thus does not tell whether the
// profile was written, so the levels and both modes are compared too.
TEST_F(VLMenuSoundsTest, WhatEachWayOutStoresAndAnswers) {
    const struct {
        const char* name;
        std::function<void(VLMenuSoundsTest&)> play;
        // The value Display returns; the fields after it are what the profile should hold
        // afterwards.
        bool bResult;
        std::vector<uint16_t> levels;
        bool b3D, bDevice;
    } rows[] = {
        {"a slider moved, then Cancel", [](VLMenuSoundsTest& t) { t.ClickAt(Cell(0, 3)); t.ClickAt(kCancel); }, true,
         {9, 9, 9, 9, 5}, false, false},
        {"OK without a click", [](VLMenuSoundsTest& t) { t.ClickAt(kOK); }, false, {9, 9, 9, 9, 5}, false, false},
        {"the first slider sets the effects, the third the music",
         [](VLMenuSoundsTest& t) { t.ClickAt(Cell(0, 3)); t.ClickAt(Cell(2, 0)); t.ClickAt(kOK); }, true,
         {0, 9, 3, 9, 5}, false, false},
        {"the second the dialogues, the fourth the voices, the fifth the remarks",
         [](VLMenuSoundsTest& t) {
             // The second slider goes to 4, the fourth to 7 and the fifth to 1. The first and
             // third stay at 9, which gives {9, 4, 9, 7, 1}.
             t.ClickAt(Cell(1, 4));
             t.ClickAt(Cell(3, 7));
             t.ClickAt(Cell(4, 1));
             // Return does the work of OK here. The wait lets the last click be handled before the
             // key arrives.
             t.mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
         },
         true, {9, 4, 9, 7, 1}, false, false},
        {"the device's mode chosen", [](VLMenuSoundsTest& t) { t.ClickAt(place::Option(kDevice, 1)); t.ClickAt(kOK); },
         true, {9, 9, 9, 9, 5}, false, true},
        {"the mode already chosen clicked again",
         [](VLMenuSoundsTest& t) { t.ClickAt(place::Option(kModes, 0)); t.ClickAt(place::Option(kDevice, 0)); t.ClickAt(kOK); },
         false, {9, 9, 9, 9, 5}, false, false},
        {"Escape acts as Cancel",
         [](VLMenuSoundsTest& t) { t.ClickAt(Cell(2, 2)); t.mDriver.Wait(2).Key(VLFocusManager::kKeyEscape); }, true,
         {9, 9, 9, 9, 5}, false, false},
        {"keypad Enter acts as OK",
         [](VLMenuSoundsTest& t) { t.ClickAt(Cell(2, 2)); t.mDriver.Wait(2).Key(VLFocusManager::kKeyKeypadEnter); }, true,
         {2, 9, 9, 9, 5}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An earlier row's OK may have stored other values. The defaults put back here are levels
        // 9, 9, 9, 9, 5 with both modes off.
        Profile()->mSoundConfig = VLSoundConfig();
        mDriver.Wait(2);
        row.play(*this);
        // The script has to be queued before this call, which returns only when the window is
        // left.
        EXPECT_EQ(VLMenuSounds::Display(nullptr), row.bResult);
        EXPECT_EQ(Levels(Profile()->mSoundConfig), row.levels);
        EXPECT_EQ(Profile()->mSoundConfig.mb3DSound, row.b3D);
        EXPECT_EQ(Profile()->mSoundConfig.mbDeviceOption, row.bDevice);
        EXPECT_TRUE(mDriver.IsScriptDone());
    }
    EXPECT_FALSE(mDriver.HasTimedOut());
}

// The window is created but never run, so its first state can be read without a script.
TEST_F(VLMenuSoundsTest, AFreshProfileShowsPlainSoundTheSharedDeviceAndItsLevels) {
    VLMenuScreen screen(0, VLMenuSounds::kBackground, 0, nullptr);
    VLMenuSounds window(&screen);
    ASSERT_TRUE(window.Create());
    EXPECT_TRUE(window.GetPlainButton().IsSelected());
    EXPECT_FALSE(window.Get3DButton().IsSelected());
    EXPECT_TRUE(window.GetModeOffButton().IsSelected());
    EXPECT_FALSE(window.GetModeOnButton().IsSelected());
    // In the order of the sliders. The defaults read the same in either order, because the first
    // four levels are equal.
    const uint16_t steps[5] = {9, 9, 9, 9, 5};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(window.GetSlider(i).GetPosition(), steps[i]) << i;
    // The device reports no 3-D sound: the 3-D button names plain 3-D sound and stays disabled.
    EXPECT_FALSE(window.Get3DButton().mbEnabled);
    EXPECT_EQ(window.Get3DButton().GetName(), Toolbox::GetMenuText(53));
    EXPECT_TRUE(window.GetPlainButton().mbEnabled);
    // Only OK and Cancel take the arrows' focus.
    ASSERT_EQ(window.GetFocusManager().GetGroup().size(), 2u);
    EXPECT_EQ(window.GetFocusManager().GetGroup()[0].mpWidget, &window.GetOKButton());
}

// The two capabilities act separately: 3-D support alone enables the button, and EAX support alone
// chooses its name. A device with EAX but without 3-D support gets text 52 on a disabled button.
TEST_F(VLMenuSoundsTest, TheDevicesCapabilitiesNameAndEnableThe3DButton) {
    const struct {
        bool b3D, bEAX;
        uint32_t text;
    } rows[] = {{false, false, 53}, {true, false, 53}, {true, true, 52}, {false, true, 52}};
    VLMenuScreen screen(0, VLMenuSounds::kBackground, 0, nullptr);
    for (const auto& row : rows) {
        // Set before Create, and a new window is built for each row, so that every window meets
        // its own row's capabilities.
        mSound.mb3DSupport = row.b3D;
        mSound.mbEAXSupport = row.bEAX;
        VLMenuSounds window(&screen);
        ASSERT_TRUE(window.Create());
        EXPECT_EQ(window.Get3DButton().mbEnabled, row.b3D);
        EXPECT_EQ(window.Get3DButton().GetName(), Toolbox::GetMenuText(row.text));
    }
}

TEST_F(VLMenuSoundsTest, AProfileShowsItsModesAndItsLevelsClamped) {
    VLSoundConfig& config = Profile()->mSoundConfig;
    config.mb3DSound = true;
    config.mbDeviceOption = true;
    config.muwEffectsLevel = 0;
    // Beyond the last step, as is the 65535 below, the largest value the field can hold. Both
    // sliders have to stop at 9.
    config.muwDialogueLevel = 12;
    config.muwMusicLevel = 4;
    config.muwSpeechLevel = 65535;
    config.muwRemarksLevel = 8;
    VLMenuScreen screen(0, VLMenuSounds::kBackground, 0, nullptr);
    VLMenuSounds window(&screen);
    ASSERT_TRUE(window.Create());
    EXPECT_FALSE(window.GetPlainButton().IsSelected());
    // The buttons follow the profile, not the device: this one is selected although the device
    // reports no 3-D sound.
    EXPECT_TRUE(window.Get3DButton().IsSelected());
    EXPECT_FALSE(window.GetModeOffButton().IsSelected());
    EXPECT_TRUE(window.GetModeOnButton().IsSelected());
    // In the sliders' order: effects, dialogues, music, voices, remarks; beyond 9 shows 9.
    const uint16_t steps[5] = {0, 9, 4, 9, 8};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(window.GetSlider(i).GetPosition(), steps[i]) << i;
    // Only a move of the slider stores its step: the copy keeps the level beyond the steps.
    EXPECT_EQ(window.GetSoundConfig().muwDialogueLevel, 12);
}

// OnChange is called directly, so neither the input queue nor a button's state can hold the
// message back. The value stored depends only on which button is named as the sender.
TEST_F(VLMenuSoundsTest, TheModeButtonsStoreTheirOwnValue) {
    VLMenuScreen screen(0, VLMenuSounds::kBackground, 0, nullptr);
    VLMenuSounds window(&screen);
    ASSERT_TRUE(window.Create());
    // Whatever their state: the 3-D button stores true even while disabled and off.
    window.OnChange(KXUIMsgSelect, &window.Get3DButton(), nullptr);
    EXPECT_TRUE(window.GetSoundConfig().mb3DSound);
    window.OnChange(KXUIMsgSelect, &window.GetPlainButton(), nullptr);
    // Each option is turned on and then off again, so both buttons of a pair are seen to change
    // the stored value.
    EXPECT_FALSE(window.GetSoundConfig().mb3DSound);
    window.OnChange(KXUIMsgSelect, &window.GetModeOnButton(), nullptr);
    EXPECT_TRUE(window.GetSoundConfig().mbDeviceOption);
    window.OnChange(KXUIMsgSelect, &window.GetModeOffButton(), nullptr);
    EXPECT_FALSE(window.GetSoundConfig().mbDeviceOption);
    // Both options are back at the values they started with, yet the window counts as changed: it
    // notes that a change was made and does not compare values.
    EXPECT_TRUE(window.HasOptionsChanged());
}

TEST_F(VLMenuSoundsTest, WithoutAnActiveProfileNothingIsShown) {
    // Selecting number 5 leaves the manager without an active profile, the case under test.
    Manager().SetActiveProfile(5u);
    EXPECT_FALSE(VLMenuSounds::Display(nullptr));
    // No pass of the input loop was made, so the window never ran. No script is queued that could
    // have closed it.
    EXPECT_EQ(mDriver.GetPasses(), 0u);
}

}  // namespace
}  // namespace menutest
