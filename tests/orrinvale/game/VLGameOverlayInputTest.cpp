// The overlay's input events of the game object on the small mission "Test": the cursor a chain
// leaves, the clock's recording (nobody selected, a free slot, the next slot), the portrait
// arrows' double select, the start and quit buttons' mission-state window at the camp and away
// from it, the hold and quick-start buttons, the shortcut keys and the recording on the panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "tests/orrinvale/game/PanelGameFixture.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/ui/KXUIEvent.h"

namespace gametest {
namespace {

// Each test builds a game object with Game, feeds ProcessEvent a linked chain made by Chain, and
// compares the bus traffic read back through Sent. Sent empties the record as it reads, so every
// comparison covers only what happened since the previous Sent call, and moving or dropping one
// changes what the next has to expect.
class VLGameOverlayInputTest : public PanelGameTest {
protected:
    // A chain of events made of (code, widget, argument) in order.
    struct Link {
        KXUIMsg mMsg;
        const void* mpWidget;
        uint32_t mulParam;
    };
    // The result points into mvecEvents, so a chain is valid only until the next Chain call
    // overwrites it. An empty list gives null.
    KXUIEvent* Chain(std::initializer_list<Link> links) {
        // The vector gets its full size before any linking. Growing it event by event could move
        // the storage and leave earlier mpNext pointers dangling. Assigning fresh events also
        // drops the links of the previous chain.
        mvecEvents.assign(links.size(), KXUIEvent());
        size_t i = 0;
        for (const Link& link : links) {
            mvecEvents[i].Set(link.mMsg, const_cast<void*>(link.mpWidget), link.mulParam);
            if (i > 0) mvecEvents[i - 1].mpNext = &mvecEvents[i];
            ++i;
        }
        return mvecEvents.empty() ? nullptr : &mvecEvents[0];
    }
    // The messages sent since the last call, as "s:subtype:parameter" or "pc:subtype:parameter".
    std::vector<std::string> Sent() {
        // Anything that is not a PC message is labelled "s:", so "pc:5:1" reads as PC subtype 5
        // with parameter 1.
        std::vector<std::string> sent;
        for (const auto& message : mBus.mvecMessages)
            sent.push_back(std::string(message.meType == VLtypeMessagePC ? "pc:" : "s:") +
                           std::to_string(message.mulSubType) + ":" + std::to_string(message.mulParameter));
        mBus.mvecMessages.clear();
        return sent;
    }
    // Gives null when the slot does not hold a TestPC; the tests dereference the result without
    // checking it.
    zrtest::TestPC* Character(int i) { return dynamic_cast<zrtest::TestPC*>(mpGame->GetEngine()->marrayPCs[i]); }

    // Holds the events as a member so that they outlive the Chain call and are still there while
    // ProcessEvent walks them.
    std::vector<KXUIEvent> mvecEvents;
    // The game object of a mission, the bus's record emptied of what its building sent.
    VLGame& Game(uint32_t location = 1, uint32_t type = 1) {
        VLGame& game = Build(location, type);
        // The overlay's messages are the game object's own here: the engine does not answer them.
        mBus.Unsubscribe(game.GetEngine());
        mBus.mvecMessages.clear();
        return game;
    }
};

TEST_F(VLGameOverlayInputTest, AChainLedByADefaultEventKeepsTheCursorAndAnyOtherResetsItTo17) {
    VLGame& game = Game();
    game.ProcessEvent(nullptr);
    EXPECT_TRUE(Sent().empty()) << "no chain, nothing";
    KXThreadedInput::SetCursor(5, true);
    game.ProcessEvent(Chain({{KXUIMsgDefault, &game.mbuttonHold, 0}}));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 5u);
    // The expected lists begin with one s:24:0 per processed chain, however many events the chain
    // has. The null chain above sends not even that.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"s:24:0"}));
    game.ProcessEvent(Chain({{KXUIMsgFocus, &game.mbuttonZoomUp, 0}}));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 17u);
    // The chain's own cursor event comes after the reset.
    KXThreadedInput::SetCursor(5, true);
    game.ProcessEvent(Chain({{KXUIMsgFocus, &game.mbuttonZoomUp, 0}, {KXUIMsgPortraitAction, nullptr, 9}}));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 9u);
    // The cursor stands at 9 from the chain before. The default event in front prevents the reset,
    // and the action behind it still sets 11.
    game.ProcessEvent(Chain({{KXUIMsgDefault, nullptr, 0}, {KXUIMsgPortraitAction, nullptr, 11}}));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 11u);
}

TEST_F(VLGameOverlayInputTest, TheClockRecordsOnlyWithSomebodySelectedAndTurnsToTheNextSlot) {
    VLGame& game = Game();
    // Empties the selection that building the game may have left, so the first click on the clock
    // finds nobody to record for.
    game.GetEngine()->mlistSelectedPCs.Destroy();
    game.ProcessEvent(Chain({{KXUIMsgSelect, &game.mbuttonClock, 0}}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"s:24:0"})) << "nobody selected";
    EXPECT_FALSE(game.mbRecordingMacro);
    game.GetEngine()->mlistSelectedPCs.InsertLast(Character(0));
    // Slot 0 is taken, so recording has to start in slot 1: the message is pc:5:1 and
    // muwRecordingSlot becomes 1.
    Character(0)->mabQuickActionInUse[0] = true;
    game.ProcessEvent(Chain({{KXUIMsgSelect, &game.mbuttonClock, 0}}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"s:24:0", "pc:5:1"}));
    EXPECT_TRUE(game.mbRecordingMacro);
    EXPECT_EQ(game.muwRecordingSlot, 1u);
    // Recording in slot 2: the next press, a double click too, asks for slot 0.
    game.muwRecordingSlot = 2;
    game.ProcessEvent(Chain({{KXUIMsgDoubleSelect, &game.mbuttonClock, 0}}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"s:24:0", "pc:9:0"}));
    EXPECT_EQ(game.muwRecordingSlot, 0u);
    // While recording the quick start does not play; a right click on the clock deletes.
    game.ProcessEvent(Chain({{KXUIMsgSelect, &game.mbuttonQuickStart, 0}, {KXUIMsgUnselect, &game.mbuttonClock, 0}}));
    // (the game object's own answer to the deletion closes the slot up on the panels)
    EXPECT_EQ(Sent(), (std::vector<std::string>{"s:24:0", "pc:3:0", "pc:8:0"}));
    game.mbRecordingMacro = false;
    game.ProcessEvent(Chain({{KXUIMsgSelect, &game.mbuttonQuickStart, 0}, {KXUIMsgFocus, &game.mbuttonQuickStart, 0}}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"s:24:0", "pc:1:0", "pc:10:0"}));
}

TEST_F(VLGameOverlayInputTest, ButtonsSendTheirMessages) {
    VLGame& game = Game();
    // Both arrows pass the argument 1 yet are expected to send 37 with 1 for down and 0 for up, so
    // the parameter comes from which arrow it is. The eight events yield only seven messages after
    // the leading s:24:0, which makes the length of the list part of the check.
    game.ProcessEvent(Chain({{KXUIMsgSelect, &game.mtoggleDownArrow, 1},
                             {KXUIMsgSelect, &game.mtoggleUpArrow, 1},
                             {KXUIMsgSelect, &game.mbuttonZoomUp, 0},
                             {KXUIMsgSelect, &game.mbuttonZoomDown, 0},
                             {KXUIMsgSelect, &game.mbuttonHold, 0},
                             {KXUIMsgSelect, &game.mbuttonSelectAll, 0},
                             {KXUIMsgReselect, &game.mbuttonZoomUp, 0},
                             {KXUIMsgUnselect, &game.mbuttonHold, 0}}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"s:24:0", "pc:37:1", "pc:37:0", "s:5:0", "s:6:0", "s:26:0", "pc:13:0",
                                                "s:27:0"}));
}

TEST_F(VLGameOverlayInputTest, ADoubleSelectOnAPortraitArrowRotatesLikeASelect) {
    VLGame& game = Game(8, 1);
    for (int i = 0; i < 6; ++i) {
        // mvecExtra owns the characters, while the panels are given raw pointers. Holding them by
        // unique_ptr keeps those addresses fixed when the vector grows.
        mvecExtra.push_back(std::make_unique<zrtest::TestPC>());
        Panel(mvecExtra.back().get());
    }
    game.UpdatePortraitsDelayed();
    ASSERT_EQ(game.mpPortraitBar->GetPortraitNumber(), 6u);
    ASSERT_TRUE(game.mbuttonNextPortrait.mbEnabled);
    const uint32_t start = game.mpPortraitBar->GetShift();
    game.ProcessEvent(Chain({{KXUIMsgSelect, &game.mbuttonNextPortrait, 0}}));
    // The shift is read only after the delayed portrait update has run, here and after each later
    // press.
    game.UpdatePortraitsDelayed();
    const uint32_t afterSelect = game.mpPortraitBar->GetShift();
    // Only a change is required, not a particular step. The value reached here then serves as the
    // yardstick for the double select.
    EXPECT_NE(afterSelect, start);
    game.ProcessEvent(Chain({{KXUIMsgSelect, &game.mbuttonPreviousPortrait, 0}}));
    game.UpdatePortraitsDelayed();
    EXPECT_EQ(game.mpPortraitBar->GetShift(), start);
    game.ProcessEvent(Chain({{KXUIMsgDoubleSelect, &game.mbuttonNextPortrait, 0}}));
    game.UpdatePortraitsDelayed();
    EXPECT_EQ(game.mpPortraitBar->GetShift(), afterSelect);
    game.ProcessEvent(Chain({{KXUIMsgDoubleSelect, &game.mbuttonPreviousPortrait, 0}}));
    game.UpdatePortraitsDelayed();
    EXPECT_EQ(game.mpPortraitBar->GetShift(), start);
    game.mpPortraitBar->Reset();
}

TEST_F(VLGameOverlayInputTest, TheQuitButtonsWindowCarries44AtTheCampAnd42Elsewhere) {
    struct Row {
        uint32_t mulLocation;
        bool mbStart;
        uint32_t mulText;
        uint32_t mulMessage;
    };
    // The columns begin with location and start button and end with the expected message. Location
    // 8 is the camp, where quit gives 44 and start 41; at location 1 both buttons give 42.
    for (const Row& row : {Row{8, false, 255, 44}, Row{1, false, 238, 42}, Row{1, true, 235, 42}, Row{8, true, 253, 41}}) {
        VLGame& game = Game(row.mulLocation, 1);
        // The casts bring both arms of the conditional to one pointer type, which is also what
        // GetButton is compared with.
        const KXWidget* button = row.mbStart ? static_cast<KXWidget*>(&game.mbuttonStartMission)
                                             : static_cast<KXWidget*>(&game.mbuttonQuitMission);
        game.ProcessEvent(Chain({{KXUIMsgSelect, button, 0}}));
        ASSERT_NE(game.mpWindowMissionState, nullptr);
        EXPECT_EQ(game.mpWindowMissionState->GetMessage(), row.mulMessage) << row.mulLocation << " " << row.mbStart;
        EXPECT_EQ(game.mpWindowMissionState->GetButton(), button);
        EXPECT_TRUE(game.mpWindowMissionState->IsTransitionRunning());
    }
    // In conversion mode the camp's start converts.
    VLGame& camp = Game(8, 1);
    camp.mbMenToBlazonConversion = true;
    camp.ProcessEvent(Chain({{KXUIMsgSelect, &camp.mbuttonStartMission, 0}}));
    // The same 41 as the camp's start row above, so conversion mode leaves the window's message
    // number unchanged.
    EXPECT_EQ(camp.mpWindowMissionState->GetMessage(), 41u);
}

TEST_F(VLGameOverlayInputTest, TheShortcutsComeFromTheTranslatorsKeySlots) {
    VLGame& game = Game();
    ASSERT_NE(game.mpInputTranslator, nullptr);
    game.ApplyUserInterfaceShortcuts();
    // Comparing with GetKey instead of fixed key codes ties the test to the slot numbers and not
    // to whatever keys are bound to them.
    EXPECT_EQ(game.mtoggleUpArrow.muwHotKey, game.mpInputTranslator->GetKey(15));
    EXPECT_EQ(game.mtoggleDownArrow.muwHotKey, game.mpInputTranslator->GetKey(14));
    EXPECT_EQ(game.mbuttonClock.muwHotKey, game.mpInputTranslator->GetKey(22));
    EXPECT_EQ(Calls(mMinimap, "SetToggleKey"),
              (std::vector<std::string>{"SetToggleKey(" + std::to_string(game.mpInputTranslator->GetKey(6)) + ")"}));
    // Drops the call recorded for the first game; otherwise the check for no call at the camp
    // would find it.
    mMinimap.mCalls.clear();
    Game(8, 1).ApplyUserInterfaceShortcuts();
    EXPECT_TRUE(Calls(mMinimap, "SetToggleKey").empty()) << "no minimap at the camp";
}

TEST_F(VLGameOverlayInputTest, RecordingOnThePanelsSkipsCharactersWithoutOne) {
    VLGame& game = Game();
    // Only the first character is given a panel here, while both are selected below, so the
    // recording calls also meet a selected character for whom the test made none.
    VLWidgetPortrait& first = Panel(Character(0));
    game.UpdatePortraitsDelayed();
    VLEngine* engine = game.GetEngine();
    engine->mlistSelectedPCs.InsertLast(Character(0));
    engine->mlistSelectedPCs.InsertLast(Character(1));
    // All buttons start enabled, so finding button 2 disabled afterwards can only be the work of
    // StartRecordMacroForSelectedPeople.
    for (auto& button : first.mabuttonQuickAction) button.SetEnable(true);
    game.StartRecordMacroForSelectedPeople(2);
    EXPECT_FALSE(first.mabuttonQuickAction[2].mbEnabled);
    // Marks slot 2 as filled before recording ends. The call for unselected people must still
    // leave the button disabled, and the one for selected people enables it again.
    Character(0)->mabQuickActionInUse[2] = true;
    game.EndRecordMacroForUnSelectedPeople(2);
    EXPECT_FALSE(first.mabuttonQuickAction[2].mbEnabled) << "selected: left recording";
    game.EndRecordMacroForSelectedPeople(2);
    EXPECT_TRUE(first.mabuttonQuickAction[2].mbEnabled);
    // The clock is not one of a panel's quick action buttons, and the conversion answers 0 for it.
    EXPECT_EQ(game.ConvertQuickActionWidgetToUICode(&game.mbuttonClock), 0u);
}

}  // namespace
}  // namespace gametest
