// The options hub played through the input queue: Back and Escape, the graphics options opened
// from it (a change of resolution switches the screen and rebuilds the hub at the new size, also
// twice in one visit and during a mission, where the mission's view follows), the sound options
// (the sound engine re-applies the profile's options only after a change), the shortcut options,
// and the machine's description.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMenuOptions.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/core/KXHardware.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"

namespace menutest {
namespace {

KXGeoPoint2D ResolutionOption(int index) { return place::Option(100, index); }

class VLMenuOptionsTest : public OptionsFixture {
protected:
    // The screen's size and the hub's state, at a pass of the hub.
    void ExpectHubAt(uint16_t width, uint16_t height) {
        mDriver.Wait(2).Check([this, width, height](VLMenuScreen& screen) {
            EXPECT_EQ(mpManager->GetScreenWidth(), width);
            EXPECT_EQ(mpManager->GetScreenHeight(), height);
            EXPECT_EQ(screen.GetLayerCount(), 1u);
            EXPECT_FALSE(VLMenuOptions::IsRedisplayPending());
        });
    }
    // From the hub on a screen of that size.
    void ChooseResolution(int index, uint16_t width = 640, uint16_t height = 480) {
        ClickAt(kGraphics, width, height);
        ClickAt(ResolutionOption(index), width, height);
        ClickAt(kOK, width, height);
    }
};

TEST_F(VLMenuOptionsTest, EscapeActsAsBack) {
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    EXPECT_FALSE(VLMenuOptions::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    mDriver.Wait(2);
    ClickAt(kBack);
    EXPECT_FALSE(VLMenuOptions::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuOptionsTest, AnotherResolutionAndTheFirstAgainNeitherSwitchesNorCloses) {
    ASSERT_EQ(Profile()->mGraphicConfig.mpointResolution, KXGeoPoint2D(640, 480));
    mDriver.Wait(2);
    ClickAt(kGraphics);
    ClickAt(ResolutionOption(2));
    ClickAt(ResolutionOption(0));
    ClickAt(kOK);
    ExpectHubAt(640, 480);
    ClickAt(kBack);
    EXPECT_TRUE(VLMenuOptions::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_EQ(Profile()->mGraphicConfig.mpointResolution, KXGeoPoint2D(640, 480));
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuOptionsTest, ANewResolutionSwitchesTheScreenAndRebuildsTheHubAtItsSize) {
    mDriver.Wait(2);
    ChooseResolution(2);
    ExpectHubAt(1024, 768);
    // The hub's Back button stands where the hub centred at 1024 x 768 puts it.
    ClickAt(kBack, 1024, 768);
    EXPECT_TRUE(VLMenuOptions::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_EQ(Profile()->mGraphicConfig.mpointResolution, KXGeoPoint2D(1024, 768));
    EXPECT_EQ(KXThreadedInput::mboxClipping, KXGeoBoundingBox2D(0, 0, 1024, 768));
    EXPECT_FALSE(VLMenuOptions::IsRedisplayPending());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuOptionsTest, TwoChangesInOneVisitRebuildTwiceAndAnswerOnce) {
    mDriver.Wait(2);
    ChooseResolution(2);
    ExpectHubAt(1024, 768);
    ChooseResolution(1, 1024, 768);
    ExpectHubAt(800, 600);
    ClickAt(kBack, 800, 600);
    EXPECT_TRUE(VLMenuOptions::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_EQ(Profile()->mGraphicConfig.mpointResolution, KXGeoPoint2D(800, 600));
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuOptionsTest, DuringAMissionTheViewFollowsTheNewResolution) {
    zrtest::SyncPathFinder::Install();
    zrtest::RecordingMessenger bus;
    zrtest::Installed<VLMessengerInterface> installedBus(&bus);
    {
        // The mission's engine, reading the active profile as the world does.
        auto engine = std::make_unique<VLEngine>(nullptr, &mSound);
        ASSERT_EQ(VLActiveProfileInterface::mpInstance, Profile());
        engine->mfViewWidth = 640;
        engine->mfViewHeight = 480;
        mDriver.Wait(2);
        ChooseResolution(2);
        ExpectHubAt(1024, 768);
        ClickAt(kBack, 1024, 768);
        EXPECT_TRUE(VLMenuOptions::Display(nullptr));
        EXPECT_EQ(engine->mfViewWidth, 1024.0f);
        EXPECT_EQ(engine->mfViewHeight, 768.0f);
    }
    VLPathFinderInterface::ResetFactory();
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuOptionsTest, TheSoundEngineReappliesTheOptionsOnlyAfterAChange) {
    mDriver.Wait(2);
    ClickAt(kSounds);
    ClickAt(kOK);
    mDriver.Wait(2).Check([this](VLMenuScreen&) { EXPECT_EQ(mSound.Count("ApplySoundSettings"), 0u); });
    // Cancel after a move still reports a change: the unchanged options are applied again.
    ClickAt(kSounds);
    ClickAt(place::Cell(290, 2));
    ClickAt(kCancel);
    mDriver.Wait(2).Check([this](VLMenuScreen&) { EXPECT_EQ(mSound.Count("ApplySoundSettings"), 1u); });
    ClickAt(kBack);
    EXPECT_TRUE(VLMenuOptions::Display(nullptr));
    EXPECT_EQ(Profile()->mSoundConfig.muwEffectsLevel, 9u);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuOptionsTest, TheShortcutsChangeNoResult) {
    mDriver.Wait(2);
    ClickAt(kShortcuts);
    ClickAt(place::Button(2, 5));  // the second key set
    ClickAt(place::Button(0, 5));  // OK
    ClickAt(kBack);
    EXPECT_FALSE(VLMenuOptions::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_EQ(Profile()->mKeyConfig.muwPreset, 3u);
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuOptionsTest, TheMachinesDescription) {
    // What the system tells is shown; a figure it does not tell is left out.
    const struct {
        uint16_t speed;
        uint32_t memory;
        const wchar_t* description;
    } machines[] = {
        {2096, 24103, L"Processor : x86_64, 2096 MHz\nMemory : 24103 MB"},
        {65535, 512, L"Processor : x86_64, 65535 MHz\nMemory : 512 MB"},
        {0, 24103, L"Processor : x86_64\nMemory : 24103 MB"},
        {1800, 0, L"Processor : x86_64, 1800 MHz"},
        {0, 0, L"Processor : x86_64"},
    };
    for (const auto& m : machines) {
        KXHardware machine(KXHardwareFeatures(), "x86_64");
        machine.musSpeed = m.speed;
        machine.mulPhysicalMemory = m.memory;
        EXPECT_EQ(VLMenuOptions::GetHardwareDescription(machine), m.description);
    }
    // A name too long for the description is cut, never written past its end.
    const KXHardware odd(KXHardwareFeatures(), std::string(3000, 'x').c_str());
    EXPECT_LT(VLMenuOptions::GetHardwareDescription(odd).size(), VLMenuOptions::kDescriptionSize);

    VLMenuScreen screen(0, VLMenuOptions::kBackground, 0, nullptr);
    VLMenuOptions hub(&screen);
    ASSERT_TRUE(hub.Create());
    EXPECT_EQ(hub.GetHardwareLabel().GetName(), VLMenuOptions::GetHardwareDescription());
    // The four buttons in the arrows' group, in their order.
    const std::vector<VLFocusManager::Groupable>& group = hub.GetFocusManager().GetGroup();
    ASSERT_EQ(group.size(), 4u);
    EXPECT_EQ(group[0].mpWidget, &hub.GetGraphicsButton());
    EXPECT_EQ(group[3].mpWidget, &hub.GetBackButton());
}

TEST_F(VLMenuOptionsTest, WithoutAnActiveProfileTheWindowsShowNothing) {
    Manager().SetActiveProfile(5u);
    mDriver.Wait(2);
    ClickAt(kGraphics);
    ClickAt(kSounds);
    ClickAt(kShortcuts);
    ClickAt(kBack);
    EXPECT_FALSE(VLMenuOptions::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

}  // namespace
}  // namespace menutest
