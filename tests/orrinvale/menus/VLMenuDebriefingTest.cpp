// The end of a mission driven through the input queue: the text's pages, then the statistics;
// Restart and Load on any page ending it (a load skipping the statistics, and so a game key that
// leaves the mission), Restart disabled in a mission whose start could not be saved; the console's
// form without choices or game keys; the level's texts and their error texts; the statics read
// after the windows are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/campaign/VLMissionStat.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "tests/orrinvale/menus/MissionMenuFixture.h"
#include "zozorev/core/KXCheckpoint.h"

namespace menutest {
namespace {

using Debriefing = VLMenuDebriefing;

// Print Screen, a key the game's translator always translates, asks for the operation.
class OperationOnPrintScreen : public VLReceiverInterface {
public:
    explicit OperationOnPrintScreen(zrtest::RecordingGame& game) : mGame(game) {}
    void ReceiveMessage(const VLMessage& message) override {
        const auto* simple = dynamic_cast<const VLMessageSimple*>(&message);
        if (simple != nullptr && simple->meSubType == MSG_PRINT_SCREEN) mGame.mulPendingOperationType = mulOperation;
    }
    zrtest::RecordingGame& mGame;
    uint32_t mulOperation = VLGameOperation::kLoad;
};

class VLMenuDebriefingTest : public MissionMenuFixture {
protected:
    void SetUp() override {
        MissionMenuFixture::SetUp();
        Debriefing::ResetStatics();
        mStat.SetMoneyCarried(120);
        mStat.AddKilledSoldier();
    }
    void TearDown() override {
        Debriefing::ResetStatics();
        MissionMenuFixture::TearDown();
    }
    // What a page showed: its title and text, and whether the choices were there.
    struct Page {
        std::wstring title;
        std::wstring text;
        bool choices;
    };
    void Look() {
        mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
            Debriefing* window = Top<Debriefing>(screen);
            mvecPages.push_back({window->GetTitleLabel().GetRenderer().GetText(),
                                 window->GetTextLabel().GetRenderer().GetText(),
                                 !window->IsExcluded(&window->GetRestartButton()) &&
                                     !window->IsExcluded(&window->GetLoadButton())});
        });
    }
    // Looks at the page, then OK.
    void ReadPage() {
        Look();
        mDriver.Key(VLFocusManager::kKeyReturn);
    }
    KXGeoPoint2D Restart() const { return InWindow(70, 404); }
    KXGeoPoint2D Load() const { return InWindow(120, 404); }
    void ExpectDone() {
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
    }

    VLMissionStat mStat;
    zrtest::Installed<VLMissionStatInterface> mInstalledStat{&mStat};
    std::vector<Page> mvecPages;
};

TEST_F(VLMenuDebriefingTest, ALongTextPagesThenTheStatisticsFollow) {
    ReadPage();
    ReadPage();
    ReadPage();
    // The debriefing is a checkpoint of the run, reached once for all its pages.
    std::vector<std::string> reached;
    KXCheckpoint::SetObserver([&](const char* name) { reached.emplace_back(name); });
    Debriefing::Display(0, true, true);
    KXCheckpoint::SetObserver(nullptr);
    EXPECT_EQ(reached, std::vector<std::string>{KXCheckpoint::kDebriefing});
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 3u);
    const std::wstring text = Chronicle(kLongText);
    EXPECT_EQ(mvecPages[0].text, text);
    ASSERT_LT(mvecPages[1].text.size(), text.size());
    EXPECT_EQ(text.substr(text.size() - mvecPages[1].text.size()), mvecPages[1].text);
    EXPECT_EQ(mvecPages[2].text, mStat.GetText());
    for (const Page& page : mvecPages) {
        EXPECT_EQ(page.title, L"Mission accomplished");
        EXPECT_TRUE(page.choices);
    }
    EXPECT_FALSE(Debriefing::IsLoadingRequested());
    EXPECT_EQ(Debriefing::GetGameOperation().mulType, VLGameOperation::kNone);
}

TEST_F(VLMenuDebriefingTest, RestartOnTheSecondPageEndsItAndTheStaticsStay) {
    VLSaveGame* restart = AddSave(L"Restart", VLSaveGameManager::sSaveGameFileRestart);
    ReadPage();
    Look();
    ClickIn(Restart());
    Debriefing::Display(0, true, true);
    ExpectDone();
    EXPECT_EQ(mvecPages.size(), 2u);
    // The screen is gone; the game loop reads the statics.
    EXPECT_TRUE(Debriefing::IsLoadingRequested());
    EXPECT_EQ(Debriefing::GetGameOperation().mulType, VLGameOperation::kLoad);
    EXPECT_EQ(Debriefing::GetGameOperation().mpSaveGame, restart);
}

TEST_F(VLMenuDebriefingTest, ALoadChosenOnTheTextPageSkipsTheStatistics) {
    VLSaveGame* ford = AddSave(L"At the ford");
    Look();
    ClickIn(Load());
    LoadFirstRow();
    Debriefing::Display(0, false, true);
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 1u);
    EXPECT_EQ(mvecPages[0].title, L"Mission failed");
    EXPECT_TRUE(Debriefing::IsLoadingRequested());
    EXPECT_EQ(Debriefing::GetGameOperation().mpSaveGame, ford);
}

TEST_F(VLMenuDebriefingTest, ALoadWindowLeftWithoutLoadingKeepsThePage) {
    AddSave(L"At the ford");
    Look();
    ClickIn(Load());
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    ReadPage();  // the same page again
    ReadPage();  // the statistics
    Debriefing::Display(0, false, true);
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 3u);
    EXPECT_EQ(mvecPages[1].text, mvecPages[0].text);
    EXPECT_EQ(mvecPages[2].text, mStat.GetText());
    EXPECT_FALSE(Debriefing::IsLoadingRequested());
}

TEST_F(VLMenuDebriefingTest, AGameKeyThatLeavesTheMissionCountsAsALoad) {
    OperationOnPrintScreen receiver(mGame);
    mBus.Subscribe(&receiver);
    VLGameInputTranslator translator;
    Look();
    mDriver.Key(316);
    Debriefing::Display(0, true, true);
    ExpectDone();
    EXPECT_EQ(mvecPages.size(), 1u);  // no second page, no statistics
    EXPECT_TRUE(Debriefing::IsLoadingRequested());
    mBus.Unsubscribe(&receiver);
}

TEST_F(VLMenuDebriefingTest, FromTheConsoleNeitherChoicesNorGameKeysAct) {
    OperationOnPrintScreen receiver(mGame);
    mBus.Subscribe(&receiver);
    VLGameInputTranslator translator;
    AddSave(L"Restart", VLSaveGameManager::sSaveGameFileRestart);
    Look();
    mDriver.Key(316);
    ClickIn(Restart());  // excluded: nothing there
    ClickIn(Load());
    ReadPage();
    Debriefing::Display(std::vector<uint32_t>{1}, true, false);
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 2u);
    EXPECT_FALSE(mvecPages[0].choices);
    EXPECT_EQ(mvecPages[1].text, mvecPages[0].text);  // the click changed nothing
    EXPECT_FALSE(Debriefing::IsLoadingRequested());
    mBus.Unsubscribe(&receiver);
}

TEST_F(VLMenuDebriefingTest, RestartWithoutARestartSaveClosesThePageAndTheStatisticsFollow) {
    Look();
    ClickIn(Restart());
    ReadPage();
    Debriefing::Display(1, true, true);
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 2u);
    EXPECT_EQ(mvecPages[1].text, mStat.GetText());
    EXPECT_FALSE(Debriefing::IsLoadingRequested());
    EXPECT_EQ(Debriefing::GetGameOperation().mulType, VLGameOperation::kNone);
    EXPECT_EQ(Debriefing::GetGameOperation().mpSaveGame, nullptr);
}

// A mission whose start could not be saved has no restart: the "Restart" save is an earlier
// start's, and the click on the disabled button changes nothing.
TEST_F(VLMenuDebriefingTest, RestartOfAMissionWhoseStartWasNotSavedIsDisabled) {
    AddSave(L"Restart", VLSaveGameManager::sSaveGameFileRestart);
    mGame.mbRestartPossible = false;
    mDriver.Wait(2).Check([](VLMenuScreen& screen) { EXPECT_FALSE(Top<Debriefing>(screen)->GetRestartButton().mbEnabled); });
    Look();
    ClickIn(Restart());
    ReadPage();  // the same page again
    ReadPage();  // the statistics
    Debriefing::Display(1, true, true);
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 3u);
    EXPECT_EQ(mvecPages[1].text, mvecPages[0].text);
    EXPECT_EQ(mvecPages[2].text, mStat.GetText());
    EXPECT_FALSE(Debriefing::IsLoadingRequested());
    EXPECT_EQ(Debriefing::GetGameOperation().mpSaveGame, nullptr);
}

TEST_F(VLMenuDebriefingTest, DisplayAllShowsTheLostTextsThenTheWonOnes) {
    for (int i = 0; i < 4; ++i) ReadPage();
    Debriefing::DisplayAll();
    ASSERT_EQ(mvecPages.size(), 4u);
    EXPECT_EQ(mvecPages[0].title, L"Mission failed");
    EXPECT_EQ(mvecPages[0].text, Debriefing::GetText(0, false));
    EXPECT_EQ(mvecPages[1].text, Chronicle(kLongText));
    EXPECT_EQ(mvecPages[3].text, Debriefing::GetText(1, true));
    for (const Page& page : mvecPages) EXPECT_FALSE(page.choices);

    // Without lost texts only the won ones show.
    mvecPages.clear();
    Level()->mDebriefing.mulLostCount = 0;
    for (int i = 0; i < 3; ++i) ReadPage();
    Debriefing::DisplayAll();
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 3u);
    for (const Page& page : mvecPages) EXPECT_EQ(page.title, L"Mission accomplished");
}

TEST_F(VLMenuDebriefingTest, TheLevelsTextsAndTheirErrorTexts) {
    EXPECT_EQ(Debriefing::GetText(1, true), L"The chests are ours and the river road is quiet again.");
    EXPECT_EQ(Debriefing::GetText(1, false), L"Invalid debriefing ID...");
    Level()->mDebriefing.mulLostText = 4999;
    EXPECT_EQ(Debriefing::GetText(0, false), L"Unable to find the resource...");
    mCampaign.mulMissionProfileId = 'N' | ('o' << 8);
    EXPECT_EQ(Debriefing::GetText(0, true), L"No dynamic resources for this level...");
    Debriefing::DisplayAll();  // nothing to show
    EXPECT_EQ(mDriver.GetPasses(), 0u);
}

}  // namespace
}  // namespace menutest
