// The mission-state window: its place, its growth out of the button in nine drawn steps and the
// question at the tenth, the shrink back after no, the message after yes with the button enabled
// first, and its own pictures that answer nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/menus/VLWindowMissionState.h"
#include "tests/orrinvale/menus/MissionMenuFixture.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXWidgetButton.h"

namespace menutest {
namespace {

constexpr VLsubTypeSimpleMessage kMessage = VLsubTypeSimpleMessage(41);

// Each test drives the window by calling Refresh itself, through Run, and checks three records:
// the game's call log, the bus's messages and the vectors Run fills.
class VLWindowMissionStateTest : public MissionMenuFixture {
protected:
    void SetUp() override {
        StartMission(16, 1024, 768);
        mButton.Create(L"Start", KXGeoBoundingBox2D(979, 500, 979, 500), 0, VLWindowMissionState::kOKResource);
        mpWindow = std::make_unique<VLWindowMissionState>();
        ASSERT_TRUE(mpWindow->Create());
        mpWindow->AttachToDisplay(0);
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, and before mButton, whose address
        // Open gave it.
        mpWindow.reset();
        MissionMenuFixture::TearDown();
    }
    // The window opened over the start button, as the game opens it.
    void Open() {
        mpWindow->SetButton(&mButton, true);
        mpWindow->SetText(L"Start the mission?");
        mpWindow->SetMessage(kMessage);
        mpWindow->InitializeTransition(true);
        mpWindow->SetEnable(true);
    }
    // Steps until the transition ends: the boxes drawn and the factors.
    void Run(int limit) {
        // The limit keeps a transition that never ends from hanging the test. It also stops
        // Run(10) right after the question: an answer of no leaves the shrink running, so its
        // first step is left to the next Run.
        for (int step = 0; step < limit && mpWindow->IsTransitionRunning(); ++step) {
            const KXGeoBoundingBox2D before = mpWindow->GetLastDrawnBox();
            mpWindow->Refresh();
            mvecFactors.push_back(mpWindow->GetProgress());
            // Only a changed box is noted, so a step that draws nothing new adds a factor but no
            // box; ten opening steps give nine boxes.
            if (!(mpWindow->GetLastDrawnBox() == before)) mvecBoxes.push_back(mpWindow->GetLastDrawnBox());
            // The log is never cleared, so once the call is made every later entry is true; the
            // first true marks the step that enabled the button.
            mvecEnabled.push_back(Called(mGame, "EnableWidgetStartMission(true)"));
        }
    }
    static bool Called(const zrtest::CallLog& log, const std::string& call) {
        for (const std::string& made : log.mCalls)
            if (made == call) return true;
        return false;
    }

    KXWidgetButton<KXUIRendererShadow> mButton;
    std::unique_ptr<VLWindowMissionState> mpWindow;
    std::vector<float> mvecFactors;
    std::vector<KXGeoBoundingBox2D> mvecBoxes;
    std::vector<bool> mvecEnabled;
};

TEST_F(VLWindowMissionStateTest, CentredOnTheProfilesScreenAndHiddenUntilOpened) {
    // A box of 400 by 200 on the 1024 by 768 screen: (1024 - 400) / 2 = 312 and (768 - 200) / 2 =
    // 284.
    EXPECT_EQ(mpWindow->GetBox(), KXGeoBoundingBox2D(312, 284, 712, 484));
    EXPECT_FALSE(mpWindow->IsEnabled());
    EXPECT_FALSE(mpWindow->IsTransitionRunning());
    EXPECT_EQ(mpWindow->GetProgress(), 0.0f);
    // The work surface holds the window drawn at (0, 0): its background where the picture is.
    Open();
    EXPECT_TRUE(Called(mGame, "EnableWidgetStartMission(false)"));
    // The point is in the window's own coordinates, halfway across its 400 pixels and 10 below its
    // top; a pixel of the colour key there would mean no picture.
    EXPECT_NE(Pixel(mpWindow->GetWorkSurface(), 200, 10), mpManager->GetColorKeyingForSurface(0));
}

TEST_F(VLWindowMissionStateTest, GrowsInNineStepsAsksAtTheTenthAndNoShrinksItBack) {
    // The key is scripted before the window opens because the question is asked and answered
    // inside Run, where the test has no turn to press anything.
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    Open();
    Run(10);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
    ASSERT_EQ(mvecBoxes.size(), 9u);
    EXPECT_EQ(mvecBoxes.front(), mButton.GetPosition()) << "the first step covers the button";
    EXPECT_EQ(mvecBoxes.back(), mpWindow->GetBox()) << "the ninth the window's box";
    // No: the shrink runs, the button still disabled.
    ASSERT_TRUE(mpWindow->IsTransitionRunning());
    EXPECT_FALSE(mpWindow->IsOpening());
    EXPECT_FALSE(Called(mGame, "EnableWidgetStartMission(true)"));
    // Emptied so that the next Run records the shrink alone, counted from its first step.
    mvecFactors.clear();
    mvecBoxes.clear();
    mvecEnabled.clear();
    Run(20);
    // Each factor is 1.5 times the one before, from 0.075 to 0.1125 and so on; an eighth, about
    // 1.28, would pass 1.
    const std::vector<float> shrink = {0.075f, 0.1125f, 0.16875f, 0.253125f, 0.3796875f, 0.56953125f, 0.854296875f};
    ASSERT_EQ(mvecFactors.size(), shrink.size());
    for (size_t i = 0; i < shrink.size(); ++i) EXPECT_NEAR(mvecFactors[i], shrink[i], 1e-6) << i;
    EXPECT_EQ(mvecBoxes.size(), 7u) << "the last step still draws";
    // The button stays disabled through six steps and is enabled in the seventh, the one that ends
    // the shrink.
    EXPECT_EQ(mvecEnabled, (std::vector<bool>{false, false, false, false, false, false, true}));
    EXPECT_FALSE(mpWindow->IsEnabled());
    EXPECT_TRUE(mBus.mvecMessages.empty());
}

// The bus notes whether the button was enabled again when the message came.
struct OrderBus : zrtest::RecordingMessenger {
    void ForwardMessage(const VLMessage& message) override {
        // The game's log is read before the message is recorded, so the flag tells what had
        // happened by its arrival. It stays set once true, so it speaks for a single message only,
        // and mpGame must be set before the first one.
        for (const std::string& call : mpGame->mCalls) mbEnabledFirst = mbEnabledFirst || call == "EnableWidgetStartMission(true)";
        RecordingMessenger::ForwardMessage(message);
    }
    zrtest::RecordingGame* mpGame = nullptr;
    bool mbEnabledFirst = false;
};

TEST_F(VLWindowMissionStateTest, YesHidesAtOnceAndSendsTheMessageAfterEnablingTheButton) {
    OrderBus bus;
    bus.mpGame = &mGame;
    // Declared after the bus, so it is destroyed first. While it stands, messages are looked for
    // in this bus, not in the fixture's mBus.
    zrtest::Installed<VLMessengerInterface> installed(&bus);
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    Open();
    Run(10);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
    EXPECT_FALSE(mpWindow->IsTransitionRunning());
    EXPECT_FALSE(mpWindow->IsEnabled());
    ASSERT_EQ(bus.mvecMessages.size(), 1u);
    EXPECT_TRUE(bus.mvecMessages[0].Is(VLtypeMessageSimple, kMessage));
    EXPECT_TRUE(bus.mbEnabledFirst);
}

TEST_F(VLWindowMissionStateTest, ItsOwnPicturesAnswerNothing) {
    // Enabled without Open: no transition, message or start button is set, so anything logged
    // below could only come from the clicks.
    mpWindow->SetEnable(true);
    mpWindow->Refresh();
    for (KXWidget* button : {static_cast<KXWidget*>(&mpWindow->GetOKButton()), static_cast<KXWidget*>(&mpWindow->GetCancelButton())}) {
        KXUIInput input;
        // Each click is handed straight to the window at the picture's centre, so a miss cannot
        // explain the silence.
        input.mpointPosition = button->GetPosition().GetCenter();
        input.muwButtonState = KXUIMouseLeftClick;
        mpWindow->ProcessInput(input);
    }
    EXPECT_FALSE(mpWindow->IsTransitionRunning());
    EXPECT_TRUE(mBus.mvecMessages.empty());
    EXPECT_TRUE(mGame.mCalls.empty());
}

}  // namespace
}  // namespace menutest
