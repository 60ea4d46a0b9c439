// The game object's console rows: the console key opens a locked console only with the mouse
// over the down arrow, asks for the code and reads queued characters until the console closes;
// the hide message restores the mouse and drops pending input; the console goes with the game
// object.
#include <cstring>
#include <string>

#include "tests/orrinvale/game/ConsoleFixture.h"
#include "tests/orrinvale/game/GameFixture.h"

namespace gametest {
namespace {

class VLGameConsoleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteTestMission();
        mpScope = std::make_unique<consoletest::ConsoleScope>();
        OpenScreen(640, 480);
    }
    void TearDown() override {
        mpScope.reset();
        GameTest::TearDown();
    }
    // Queues the characters as typed keys, before the console reads them.
    static void Queue(const std::string& text) {
        for (char c : text) {
            SDL_Event event;
            std::memset(&event, 0, sizeof event);
            event.type = SDL_KEYDOWN;
            event.key.keysym.unicode = static_cast<uint8_t>(c);
            KXThreadedInput::AddInput(true, event);
        }
    }
    // The mouse comes to rest over the down arrow.
    static void HoverDownArrow(VLGame& game) {
        game.mtoggleDownArrow.mbEnabled = true;
        KXUIInput input;
        input.mpointPosition = game.mtoggleDownArrow.GetPosition().GetCenter();
        game.mtoggleDownArrow.ProcessInput(input);
    }
    int HideMessages() const {
        int count = 0;
        for (const zrtest::RecordedMessage& message : mBus.mvecMessages) count += message.Is(VLtypeMessageSimple, 37);
        return count;
    }
    consoletest::RecordingOutput& Output() { return mpScope->mOutput; }
    std::unique_ptr<consoletest::ConsoleScope> mpScope;
};

TEST_F(VLGameConsoleTest, LockedTheConsoleKeyDoesNothingUnlessTheMouseRestsOverTheDownArrow) {
    VLGame& game = Build();
    Output().mvecShows.clear();
    Queue("cash 250\r\r");
    const uint32_t queued = KXThreadedInput::GetNumberOfInputs();
    game.DisplayConsole();
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), queued) << "no character was read";
    EXPECT_TRUE(Output().mvecShows.empty());
    EXPECT_EQ(HideMessages(), 0);
    EXPECT_TRUE(KXThreadedInput::mbMouseEnabled);
}

TEST_F(VLGameConsoleTest, OverTheDownArrowItAsksForTheCodeAndReadsCharactersUntilItCloses) {
    VLGame& game = Build();
    HoverDownArrow(game);
    ASSERT_EQ(game.mtoggleDownArrow.GetInputState(), 5u);
    Output().mvecShows.clear();
    Queue("cash 250\r\r");
    game.DisplayConsole();
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
    EXPECT_EQ(Output().mulClears, 1u);
    EXPECT_EQ(Output().mvecLines, (std::vector<std::string>{"Enter Code:", "Money !"}));
    EXPECT_EQ(mCampaign.malValues[1], 250);
    // The console closes itself, then the bus's hide message reaches the game, which hides the
    // console's surface and gives the mouse back its switch.
    EXPECT_EQ(Output().mvecShows, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(HideMessages(), 1);
    EXPECT_TRUE(game.mbMouseEnabledBeforeConsole);
    EXPECT_TRUE(KXThreadedInput::mbMouseEnabled);

    // Selected and under the mouse (state 8) opens it too.
    game.mtoggleDownArrow.SetSelected(true);
    ASSERT_EQ(game.mtoggleDownArrow.GetInputState(), 8u);
    KXThreadedInput::SetMouseEnabled(true);
    Queue("\r");
    game.DisplayConsole();
    EXPECT_EQ(HideMessages(), 2);
}

TEST_F(VLGameConsoleTest, UnlockedItOpensWhereverTheMouseIsWithoutAskingForTheCode) {
    VLGame& game = Build();
    HoverDownArrow(game);
    Queue(std::string(VLConsole::kDefaultUnlockWord) + "\r\r");
    game.DisplayConsole();
    ASSERT_FALSE(VLConsole::GetInstance()->IsLocked());
    // Idle again.
    game.mtoggleDownArrow.ProcessInput(KXUIInput{});
    ASSERT_EQ(game.mtoggleDownArrow.GetInputState(), 6u);
    Output().mvecLines.clear();
    const uint32_t clears = Output().mulClears;
    Queue("ezb 7\r\r");
    game.DisplayConsole();
    EXPECT_EQ(Output().mulClears, clears);
    EXPECT_EQ(Output().mvecLines, std::vector<std::string>{"Money !"});
    EXPECT_EQ(mCampaign.malValues[1], 7);
}

TEST_F(VLGameConsoleTest, HidingRestoresTheMouseSwitchAndDropsPendingInput) {
    VLGame& game = Build();
    for (bool before : {true, false}) {
        game.mbMouseEnabledBeforeConsole = before;
        KXThreadedInput::mbMouseEnabled = !before;
        Queue("xyz");
        Output().mvecShows.clear();
        game.HideConsole();
        EXPECT_EQ(KXThreadedInput::mbMouseEnabled, before);
        EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
        EXPECT_EQ(Output().mvecShows, std::vector<bool>{false});
    }
}

TEST_F(VLGameConsoleTest, TheConsoleGoesWithTheGameObjectSoEveryMissionStartsLocked) {
    Build();
    VLConsole* console = VLConsole::GetInstance();
    consoletest::Unlock(*console);
    ASSERT_FALSE(console->IsLocked());
    mpGame.reset();
    EXPECT_EQ(VLConsole::mpInstance, nullptr);
    EXPECT_TRUE(VLConsole::GetInstance()->IsLocked());
}

}  // namespace
}  // namespace gametest
