// The graphics options played through the input queue: what OK, Cancel and the keys store and
// answer, the resolution buttons against the profile's width, and the display switches with the
// first one inverted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "orrinvale/menus/VLMenuGraphics.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "tests/support/ReportLog.h"

namespace menutest {
namespace {

// These are the first arguments that place::Option gets for the two groups of buttons. The pause
// menu's test clicks a resolution with the literal 100, so moving that group means changing both.
constexpr float kResolutions = 100, kSwitches = 250;

class VLMenuGraphicsTest : public OptionsFixture {
public:
    KXGeoPoint2D Resolution(int index) const { return place::Option(kResolutions, index); }
    KXGeoPoint2D Switch(int index) const { return place::Option(kSwitches, index); }
    static bool Selected(VLWidgetMenuToggleButton& button) { return button.IsSelected(); }
};

// Each row sets the profile, queues its input through play and only then calls Display, which
// works through the queue until the window closes. The answer and the stored size are therefore
// read after the window is gone.
TEST_F(VLMenuGraphicsTest, WhatEachWayOutStoresAndAnswers) {
    const struct {
        const char* name;
        KXGeoPoint2D profile;                    // the profile's resolution before
        // Takes the fixture as an argument because the lambdas capture nothing. It only queues
        // input and shows no window itself.
        std::function<void(VLMenuGraphicsTest&)> play;
        // True does not mean that something was stored: Cancel after a change answers true with
        // 800 x 600 kept, while OK without a click answers false.
        bool bResult;
        // The row starting at 800 x 720 shows that OK writes the height too: its width is chosen
        // already, yet after clicks on buttons 0 and 1 the profile holds 800 x 600.
        KXGeoPoint2D stored;                     // the profile's resolution after
    } rows[] = {
        {"Cancel after a change keeps the profile", {800, 600},
         [](VLMenuGraphicsTest& t) { t.ClickAt(t.Resolution(2)); t.ClickAt(kCancel); }, true, {800, 600}},
        {"OK without a click", {800, 600}, [](VLMenuGraphicsTest& t) { t.ClickAt(kOK); }, false, {800, 600}},
        {"the chosen resolution clicked again", {800, 600},
         [](VLMenuGraphicsTest& t) { t.ClickAt(t.Resolution(1)); t.ClickAt(kOK); }, false, {800, 600}},
        {"another resolution, then the first again", {800, 720},
         [](VLMenuGraphicsTest& t) { t.ClickAt(t.Resolution(0)); t.ClickAt(t.Resolution(1)); t.ClickAt(kOK); }, true,
         {800, 600}},
        {"Return acts as OK", {800, 600},
         [](VLMenuGraphicsTest& t) { t.ClickAt(t.Resolution(2)); t.mDriver.Wait(2).Key(VLFocusManager::kKeyReturn); },
         true, {1024, 768}},
        {"keypad Enter acts as OK", {800, 600},
         [](VLMenuGraphicsTest& t) { t.ClickAt(t.Resolution(0)); t.mDriver.Wait(2).Key(VLFocusManager::kKeyKeypadEnter); },
         true, {640, 480}},
        {"Escape acts as Cancel", {800, 600},
         [](VLMenuGraphicsTest& t) { t.ClickAt(t.Resolution(0)); t.mDriver.Wait(2).Key(VLFocusManager::kKeyEscape); },
         true, {800, 600}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Set anew for each row, since rows such as the one for Return leave another resolution
        // behind in the same profile.
        Profile()->mGraphicConfig.mpointResolution = row.profile;
        mDriver.Wait(2);
        row.play(*this);
        EXPECT_EQ(VLMenuGraphics::Display(nullptr), row.bResult);
        EXPECT_EQ(Profile()->mGraphicConfig.mpointResolution, row.stored);
        // Input left over here would be played into the next row's window.
        EXPECT_TRUE(mDriver.IsScriptDone());
    }
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuGraphicsTest, TheProfilesWidthChoosesTheResolutionButton) {
    const struct {
        float width, height;
        bool on[3];
        size_t warnings;
    } rows[] = {
        {640, 480, {true, false, false}, 0},
        {800, 720, {false, true, false}, 0},   // the height is not looked at
        {1024, 768, {false, false, true}, 0},
        {1280, 1024, {false, false, false}, 1},
    };
    // One screen serves all rows, but the window is built anew in each, after the profile is set,
    // because its buttons take their state from the profile.
    VLMenuScreen screen(0, VLMenuGraphics::kBackground, 0, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        Profile()->mGraphicConfig.mpointResolution = KXGeoPoint2D(row.width, row.height);
        // Opened before the window, so that a report from the constructor or from Create is
        // counted as well.
        zrtest::ReportLog reports;
        VLMenuGraphics window(&screen);
        ASSERT_TRUE(window.Create());
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Selected(window.GetResolutionButton(i)), row.on[i]) << i;
        // An assertion that stops the test, because the lines below read element 0. Only the 1280
        // row gets there, with all three buttons off and one warning.
        ASSERT_EQ(reports.mvecReports.size(), row.warnings);
        if (row.warnings == 0) continue;
        EXPECT_EQ(reports.mvecReports[0].mstrMessage, "Warning, unknown screen resolution.");
        // The reported line is compared as a fixed number, so a change in what the warning reports
        // has to be followed here.
        EXPECT_EQ(reports.mvecReports[0].mlLine, 338);
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    }
}

TEST_F(VLMenuGraphicsTest, TheSwitchesMapToTheGraphicOptionsTheFirstInverted) {
    // A reference into the active profile, so the checks after each Display read what OK stored
    // without fetching it again.
    VLGraphicConfig& config = Profile()->mGraphicConfig;
    config.mbViewConePattern = true;
    config.mbTranslucentSprites = true;
    config.mbMapMarkers = false;
    config.mbGroundAnimations = true;
    {
        // This window lives in its own block and is destroyed before Display opens another one.
        VLMenuScreen screen(0, VLMenuGraphics::kBackground, 0, nullptr);
        VLMenuGraphics window(&screen);
        ASSERT_TRUE(window.Create());
        // On: the pattern off, the translucent sprites, the markers, the ground animations.
        const bool on[4] = {false, true, false, true};
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Selected(window.GetOptionButton(i)), on[i]) << i;
    }
    // The first switch turned on stores false in the pattern; each other one flips its own flag.
    mDriver.Wait(2);
    // The buttons go from off, on, off, on to on, off, on, off. The first is stored negated, which
    // gives false, false, true, false in the config.
    for (int i = 0; i < 4; ++i) ClickAt(Switch(i));
    ClickAt(kOK);
    EXPECT_TRUE(VLMenuGraphics::Display(nullptr));
    EXPECT_FALSE(config.mbViewConePattern);
    EXPECT_FALSE(config.mbTranslucentSprites);
    EXPECT_TRUE(config.mbMapMarkers);
    EXPECT_FALSE(config.mbGroundAnimations);

    // Switched on and off again: OK stores the same values and still answers true.
    mDriver.Wait(2);
    // The marker flag is true from the first round, so two clicks bring it back to true. The
    // answer follows the clicks rather than a comparison of values, unlike a click on the
    // resolution already chosen, which answers false.
    ClickAt(Switch(2));
    ClickAt(Switch(2));
    ClickAt(kOK);
    EXPECT_TRUE(VLMenuGraphics::Display(nullptr));
    EXPECT_TRUE(config.mbMapMarkers);
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuGraphicsTest, OnlyOKAndCancelTakeTheArrowFocus) {
    VLMenuScreen screen(0, VLMenuGraphics::kBackground, 0, nullptr);
    VLMenuGraphics window(&screen);
    ASSERT_TRUE(window.Create());
    const std::vector<VLFocusManager::Groupable>& group = window.GetFocusManager().GetGroup();
    // The size is asserted first because both elements are read below. Two entries also mean that
    // no resolution or option button is in the group.
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].mpWidget, &window.GetOKButton());
    EXPECT_EQ(group[1].mpWidget, &window.GetCancelButton());
    // The buttons' captions, in the option buttons' font.
    EXPECT_EQ(window.GetResolutionButton(2).GetRenderer().GetEnabledFont(), screen.GetFont("EditField"));
    EXPECT_EQ(window.GetOKButton().GetRenderer().GetEnabledFont(), screen.GetFont("MenuButtonEnabled"));
}

TEST_F(VLMenuGraphicsTest, WithoutAnActiveProfileNothingIsShown) {
    // Selecting 5 leaves no active profile, which the next line makes sure of before Display is
    // tried.
    Manager().SetActiveProfile(5u);
    ASSERT_EQ(Profile(), nullptr);
    EXPECT_FALSE(VLMenuGraphics::Display(nullptr));
    // No pass of the driver means that Display returned before any input was processed, so a false
    // answer here is not that of a window closed unchanged.
    EXPECT_EQ(mDriver.GetPasses(), 0u);
}

}  // namespace
}  // namespace menutest
