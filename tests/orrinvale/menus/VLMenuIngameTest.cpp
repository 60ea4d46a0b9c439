// The pause menu driven through the input queue: Continue and Escape, Restart disabled at the
// camp and in a mission whose start could not be saved, the load and save windows cancelled or used, the options with and without a change of
// resolution, the quit question, the short briefings' widgets, and the menus' forwarding of the
// game object's calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMenuIngame.h"
#include "orrinvale/menus/VLMenus.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "tests/orrinvale/menus/MissionMenuFixture.h"

namespace menutest {
namespace {

using Ingame = VLMenuIngame;
// The order is that of the buttons in the menu, as each value is used as an index: kRestart is 4,
// the fifth button.
enum Buttons { kContinue, kLoadButton, kSaveButton, kOptionsButton, kRestart, kQuit };
// The 6 is the number of buttons that share the layout and has to match the enumerators above. The
// save window's buttons are placed with 3 instead.
KXGeoPoint2D Button(int index) { return place::Button(index, 6); }

// The tests queue their input and checks first and then show the menu, which plays them. A
// recording object stands in for the mission's short briefings, so the calls made by the menu can
// be compared.
class VLMenuIngameTest : public MissionMenuFixture {
protected:
    // The pause menu as the game object shows it.
    bool Run(VLGameOperation& operation) {
        // Everything queued so far is played inside this call, including the checks. The result
        // tells whether the menu asks to be shown again.
        const bool bReDisplay = Ingame::Display(mGame.GetUI(), operation);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
        return bReDisplay;
    }
    // Whether the pause menu is the window of the top layer at this pass.
    void ExpectMenuShown() {
        // Only queues the check, which runs later while the menu is up. One layer means that a
        // load, save or question window opened before has closed again.
        mDriver.Wait(2).Check([](VLMenuScreen& screen) {
            ASSERT_EQ(screen.GetLayerCount(), 1u);
            EXPECT_NE(dynamic_cast<Ingame*>(Top<VLMenuWindow>(screen)), nullptr);
        });
    }

    // Declared before the member that installs its address, so it is built first and destroyed
    // last.
    zrtest::RecordingShortBriefings mBriefings;
    zrtest::Installed<VLShortBriefingsInterface> mInstalledBriefings{&mBriefings};
};

TEST_F(VLMenuIngameTest, EscapeGivesNoOperationAsContinueDoes) {
    for (const bool bEscape : {true, false}) {
        SCOPED_TRACE(bEscape);
        mDriver.Wait(2);
        if (bEscape) mDriver.Key(VLFocusManager::kKeyEscape);
        else ClickAt(Button(kContinue));
        VLGameOperation operation;
        // Starts with another operation, so that kNone afterwards can only have been written by
        // Display.
        operation.mulType = VLGameOperation::kSave;
        EXPECT_FALSE(Run(operation));
        EXPECT_EQ(operation.mulType, VLGameOperation::kNone);
        EXPECT_EQ(operation.mpSaveGame, nullptr);
    }
}

TEST_F(VLMenuIngameTest, RestartIsDisabledAtTheCampAndInAMissionWhoseStartWasNotSaved) {
    const struct {
        uint32_t location;
        bool bStartSaved;
        bool bEnabled;
    } rows[] = {{8, true, false}, {4, true, true}, {1, true, true}, {9, true, true}, {4, false, false}, {8, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.location << (row.bStartSaved ? "" : ", its start not saved"));
        // Both values are set before the menu is built, since the button's state is read right
        // after Create.
        mCampaign.mulMissionLocation = row.location;
        mGame.mbRestartPossible = row.bStartSaved;
        VLMenuScreen screen(0, 0, false, false, nullptr);
        Ingame menu(&screen, false);
        ASSERT_TRUE(menu.Create());
        EXPECT_EQ(menu.GetRestartButton().mbEnabled, row.bEnabled);
        EXPECT_TRUE(menu.GetQuitButton().mbEnabled);
    }
    // A click on the disabled button does nothing; Restart elsewhere gives 5.
    mGame.mbRestartPossible = true;
    mCampaign.mulMissionLocation = 8;
    mDriver.Wait(2);
    ClickAt(Button(kRestart));
    ExpectMenuShown();
    // Continue is what closes the menu here. Had the disabled button reacted, the check queued
    // before would not find the menu, or the operation would not be kNone.
    ClickAt(Button(kContinue));
    VLGameOperation operation;
    Run(operation);
    EXPECT_EQ(operation.mulType, VLGameOperation::kNone);
    mCampaign.mulMissionLocation = 4;
    mDriver.Wait(2);
    ClickAt(Button(kRestart));
    Run(operation);
    EXPECT_EQ(operation.mulType, VLGameOperation::kRestart);
}

TEST_F(VLMenuIngameTest, ACancelledLoadKeepsTheMenuADoneOneClosesWithItsSave) {
    // Kept to compare with the pointer that the operation hands back.
    VLSaveGame* ford = AddSave(L"At the ford");
    mDriver.Wait(2);
    ClickAt(Button(kLoadButton));
    // Escape closes just the load window; the pause menu below stays and takes the second click on
    // its load button.
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    ExpectMenuShown();
    ClickAt(Button(kLoadButton));
    LoadFirstRow();
    VLGameOperation operation;
    EXPECT_FALSE(Run(operation));
    EXPECT_EQ(operation.mulType, VLGameOperation::kLoad);
    EXPECT_EQ(operation.mpSaveGame, ford);
}

TEST_F(VLMenuIngameTest, ACancelledSaveKeepsTheMenuADoneOneClosesWithItsSave) {
    mDriver.Wait(2);
    ClickAt(Button(kSaveButton));
    mDriver.Wait(2);
    ClickAt(kNowhere);
    // The last of the save window's three buttons cancels and leads back to the menu; the first
    // one, clicked below, saves.
    ClickAt(place::Button(2, 3));
    ExpectMenuShown();
    ClickAt(Button(kSaveButton));
    mDriver.Wait(2);
    // The name is typed one key at a time, each plain letter serving as its own key code, and
    // comes back as the save's wide text.
    for (const char c : std::string("ford")) mDriver.Key(static_cast<uint16_t>(c));
    ClickAt(kNowhere);
    ClickAt(place::Button(0, 3));
    VLGameOperation operation;
    EXPECT_FALSE(Run(operation));
    EXPECT_EQ(operation.mulType, VLGameOperation::kSave);
    ASSERT_NE(operation.mpSaveGame, nullptr);
    EXPECT_EQ(operation.mpSaveGame->GetText(), L"ford");
}

TEST_F(VLMenuIngameTest, OnlyANewResolutionClosesTheMenuToShowItAgain) {
    // The sounds changed: the menu stays, the options changed.
    mDriver.Wait(2);
    ClickAt(Button(kOptionsButton));
    ClickAt(kSounds);
    ClickAt(place::Cell(290, 2));
    ClickAt(kOK);
    ClickAt(kBack);
    // Checked while the menu is still open, since Run gives back only the answer of Display and
    // not whether options changed.
    mDriver.Wait(2).Check([](VLMenuScreen& screen) {
        ASSERT_EQ(screen.GetLayerCount(), 1u);
        Ingame* menu = Top<Ingame>(screen);
        EXPECT_TRUE(menu->HasOptionsChanged());
        EXPECT_FALSE(menu->ReDisplay());
    });
    ClickAt(Button(kContinue));
    VLGameOperation operation;
    EXPECT_FALSE(Run(operation));

    // A new resolution: the menu closes asking to be shown again.
    bool bChanged = false;
    mDriver.Wait(2);
    ClickAt(Button(kOptionsButton));
    ClickAt(kGraphics);
    // Option 2 is 1024 x 768, which differs from the current resolution and so makes the menu
    // close.
    ClickAt(place::Option(100, 2));
    ClickAt(kOK);
    mDriver.Wait(2);
    // The new resolution is in force by the time this click is played, so its point is worked out
    // for 1024 x 768 and not for the size used by the clicks before.
    ClickAt(kBack, 1024, 768);
    {
        // The menu is built and shown by hand instead of through Run, so that its state can still
        // be asked for after Show returns.
        VLMenuScreen screen(0, 0, true, true, nullptr);
        Ingame menu(&screen, false);
        menu.Create();
        menu.Show(true, true);
        bChanged = menu.HasOptionsChanged();
        EXPECT_TRUE(menu.ReDisplay());
        EXPECT_EQ(menu.GetGameOperation().mulType, VLGameOperation::kNone);
    }
    EXPECT_TRUE(bChanged);
    EXPECT_EQ(mpManager->GetScreenWidth(), 1024);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuIngameTest, TheQuitQuestionAnsweredNoKeepsTheMenuAndItsOperation) {
    mDriver.Wait(2);
    ClickAt(Button(kQuit));
    mDriver.Wait(2).Check([](VLMenuScreen& screen) {
        // The question lies in a layer of its own above the pause menu, hence two.
        ASSERT_EQ(screen.GetLayerCount(), 2u);
        auto* question = dynamic_cast<VLMenuYesNo*>(Top<VLMenuWindow>(screen));
        // Stops this check before the pointer is used; the input queued after it is still played.
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetQuestion().GetRenderer().GetText(), Toolbox::GetMenuText(Ingame::kQuitQuestion));
    });
    mDriver.Key(VLFocusManager::kKeyEscape);
    ExpectMenuShown();
    // Answering No must leave no trace in the operation. The second question is answered with
    // Return, which counts as Yes and gives kLeave.
    mDriver.Check([](VLMenuScreen& screen) {
        EXPECT_EQ(Top<Ingame>(screen)->GetGameOperation().mulType, VLGameOperation::kNone);
    });
    ClickAt(Button(kQuit));
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    VLGameOperation operation;
    EXPECT_FALSE(Run(operation));
    EXPECT_EQ(operation.mulType, VLGameOperation::kLeave);
}

TEST_F(VLMenuIngameTest, TheMissionsBriefingsAreBorrowedAndTheConsoleListsEveryBriefingOfTheLevel) {
    {
        VLMenuScreen screen(0, 0, false, false, nullptr);
        Ingame menu(&screen, false);
        ASSERT_TRUE(menu.Create());
        EXPECT_EQ(menu.GetShortBriefings(), &mBriefings);
    }
    // Compared after the block has ended, because the widgets are destroyed together with the
    // menu. The exact list also shows that they were created once.
    EXPECT_EQ(mBriefings.mCalls, (std::vector<std::string>{"CreateWidgets(ptr)", "DestroyWidgets()"}));

    // The console's listing makes a list of every short briefing of the level, laid out in the
    // window's left part (at 640 x 480, the whole screen, below the map's money and amulet lines).
    mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
        Ingame* menu = Top<Ingame>(screen);
        auto* all = dynamic_cast<VLShortBriefings*>(menu->GetShortBriefings());
        ASSERT_NE(all, nullptr);
        // All three briefings are in the list for true and none in the one for false. The size is
        // asserted because element 2 is read next.
        ASSERT_EQ(all->GetList(true).size(), 3u);
        EXPECT_EQ(all->GetList(true)[2].mulTextId, 2u);
        EXPECT_TRUE(all->GetList(false).empty());
        ASSERT_EQ(all->GetWidgets().size(), 3u);
        const KXGeoPoint2D corner = menu->GetPosition().GetTopLeft();
        EXPECT_EQ(corner, KXGeoPoint2D(0, 0));
        EXPECT_EQ(all->GetWidgets()[0]->GetPosition().GetTopLeft(),
                  KXGeoPoint2D(17, VLEngine::kCountersBottom + VLMenuIngame::kBelowCounters));
        // The one call counted is from the menu in the block above, so DisplayAll has added none.
        EXPECT_EQ(mBriefings.Count("CreateWidgets"), 1u);  // the mission's list untouched
    });
    mDriver.Key(VLFocusManager::kKeyEscape);
    Ingame::DisplayAll();
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuIngameTest, TheMenusForwardTheGameObjectsCalls) {
    VLMenus menus;
    // Not needed for Restart; it gives the debriefing's load window a first row to pick.
    AddSave(L"At the ford");
    mDriver.Wait(2);
    ClickAt(Button(kRestart));
    EXPECT_FALSE(menus.DisplayIngameMenu(nullptr));
    // The operation is not handed over by the call but kept, and is asked for afterwards. The
    // debriefing below works the same way.
    EXPECT_EQ(menus.GetIngameOperation().mulType, VLGameOperation::kRestart);

    // The debriefing's statics.
    mDriver.Wait(2);
    // Opens the load window from the debriefing, where the queued choice of the first row then
    // ends both windows.
    ClickIn(InWindow(120, 404));
    LoadFirstRow();
    menus.DisplayDebriefing(1, true, true);
    EXPECT_TRUE(menus.IsLoadingRequested());
    EXPECT_EQ(menus.GetDebriefingOperation().mulType, VLGameOperation::kLoad);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

}  // namespace
}  // namespace menutest
