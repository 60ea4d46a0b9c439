// The game's widget templates driven through the window manager's input loop and refresh probes
// on the engine's and the game's test skins: falling, blinking, noisy and message buttons, the
// overlay's radio button, the list box that takes the keyboard, the picture with a stand-in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLReceiverInterface.h"
#include "orrinvale/menus/VLWidgetBlinkButton.h"
#include "orrinvale/menus/VLWidgetButton.h"
#include "orrinvale/menus/VLWidgetFallingButton.h"
#include "orrinvale/menus/VLWidgetListBox.h"
#include "orrinvale/menus/VLWidgetNoisyButton.h"
#include "orrinvale/menus/VLWidgetPicture.h"
#include "orrinvale/menus/VLWidgetRadioButton.h"
#include "tests/orrinvale/menus/GameWidgetFixture.h"

namespace menutest {
namespace {

using uitest::CodeList;
using uitest::EventList;
using uitest::kBackground;
using uitest::kButton;
using uitest::kToggle;

// The list box with its rows open to the test's set-up.
class TestList : public VLWidgetListBox<KXUIRendererListbox, uint32_t> {
public:
    using VLWidgetListBox::muwFirstVisible;
    using VLWidgetListBox::muwFocused;
    using VLWidgetListBox::muwSelected;
};
constexpr uint16_t kNone = TestList::kNone;

// A widget that counts what its owner asks of it.
class CountingWidget : public KXWidget {
public:
    void AttachToDisplay(uint32_t) override {}
    void DismissResource() override {}
    bool Refresh() override { return ++mulRefreshes, true; }
    void Restore() override { ++mulRestores; }
    KXUIRefresh* ProbeRefresh(uint32_t) override { return nullptr; }
    KXUIEvent* ProcessInput(const KXUIInput&) override { return nullptr; }
    uint32_t mulRefreshes = 0, mulRestores = 0;
};

// A subscriber of the bus that notes, as each message arrives, what the watched button's event
// record holds.
class Watcher : public VLReceiverInterface {
public:
    explicit Watcher(const KXWidget& widget) : mWidget(widget) {}
    void ReceiveMessage(const VLMessage& message) override {
        mvecSeen.emplace_back(message.mulParameter, mWidget.GetEvent().mMsg);
    }
    const KXWidget& mWidget;
    // (the message's parameter, the record's code at its arrival)
    std::vector<std::pair<uint32_t, uint32_t>> mvecSeen;
};

class VLWidgetTemplatesTest : public GameWidgetFixture {
protected:
    // The columns of row y that show the colour, as the first and one past the last.
    std::pair<int, int> Run(uint16_t color, uint16_t y) {
        int first = -1, last = -1;
        for (uint16_t x = 0; x < 160; ++x) {
            if (Pixel(x, y) != color) continue;
            if (first < 0) first = x;
            last = x + 1;
        }
        return {first, last};
    }
    // A key pressed in one step and released in the next; the emitter's events of both.
    EventList Tap(uint16_t key, const void* emitter) {
        PressKey(key);
        EventList events = StepEvents(emitter);
        ReleaseKey(key);
        const EventList release = StepEvents(emitter);
        events.insert(events.end(), release.begin(), release.end());
        return events;
    }
    // The list at (10, 10)-(110, 110): ten rows of 10 pixels, its bar at x 104 to 110.
    TestList& Make(TestList& list, int items) {
        list.Create(L"list", KXGeoBoundingBox2D(10, 10, 110, 110), 0, uitest::kScrollbar);
        list.SetFont(&mFont, &mFont, &mFont, false);
        for (int i = 0; i < items; ++i) list.AddItem(L"item" + std::to_wstring(i), static_cast<uint32_t>(100 + i), 0);
        mWindow.AddWidget(&list);
        mpUI->RefreshLoop(1);
        return list;
    }

    fonttest::FixedFont mFont;
};

TEST_F(VLWidgetTemplatesTest, AFallSlidesTheFaceIntoPlaceWithTheInputBoxARefreshBehind) {
    VLWidgetFallingButton<VLUIRendererShiftingTitbit> button;
    Add(button, kFace, 30, 20);
    button.SetFall(100, 30);
    const struct {
        int face;  // pixels right of its place
        int box;
        bool bFalling;
    } refreshes[] = {{70, 100, true}, {40, 70, true}, {10, 40, true}, {0, 10, false}, {0, 10, false}};
    for (size_t i = 0; i < std::size(refreshes); ++i) {
        SCOPED_TRACE(i);
        // Redrawn in every refresh of its fall.
        ASSERT_NE(button.ProbeRefresh(i), nullptr);
        if (button.IsFalling()) {
            EXPECT_EQ(button.ProbeRefresh(i)->mulCode, KXUIRefresh::kRedraw);
        }
        FillScreen(kBackground);
        button.Refresh();
        EXPECT_EQ(Run(GameColor(kFace, 1), 25), std::make_pair(30 + refreshes[i].face, 50 + refreshes[i].face));
        EXPECT_EQ(button.GetPosition(), KXGeoBoundingBox2D(30.0f + refreshes[i].box, 20, 50.0f + refreshes[i].box, 30));
        EXPECT_EQ(button.IsFalling(), refreshes[i].bFalling);
    }
    EXPECT_EQ(button.GetFallStep(), 0);
    // The renderer's box is the place the owner gave.
    EXPECT_EQ(button.GetRenderer().GetPosition(), KXGeoBoundingBox2D(30, 20, 50, 30));
}

TEST_F(VLWidgetTemplatesTest, AFallOfStepZeroNeverEnds) {
    VLWidgetFallingButton<VLUIRendererShifting> button;
    Add(button, kFace, 30, 20);
    button.SetFall(50, 0);
    for (int i = 0; i < 20; ++i) button.Refresh();
    EXPECT_TRUE(button.IsFalling());
    EXPECT_EQ(button.GetFallDistance(), 50);
    FillScreen(kBackground);
    button.Refresh();
    EXPECT_EQ(Run(GameColor(kFace, 1), 25), std::make_pair(80, 100));
    EXPECT_EQ(button.GetPosition().GetTopLeft(), KXGeoPoint2D(80, 20));
}

TEST_F(VLWidgetTemplatesTest, ABlinkButtonTurnsItsPhaseByItsPeriodAndRedrawsWithItsAttachedWidget) {
    VLWidgetBlinkButton<KXUIRendererBitmap> button;
    CountingWidget name;
    Add(button, kButton, 30, 20);
    button.SetAttachedWidget(&name);
    // Not blinking and idle, an unchanged button asks for nothing and restores nobody.
    button.ProbeRefresh(0);
    button.Refresh();
    name.mulRestores = 0;
    EXPECT_EQ(button.ProbeRefresh(0)->mulCode, KXUIRefresh::kUnchanged);
    EXPECT_EQ(name.mulRestores, 0u);

    // Period 0: a new phase at every probe, each asking for a redraw that brings the name back.
    button.SetBlinking(true, 0);
    std::vector<uint32_t> pictures;
    for (uint32_t frame = 0; frame < 4; ++frame) {
        EXPECT_NE(button.ProbeRefresh(frame)->mulCode, KXUIRefresh::kUnchanged);
        pictures.push_back(button.TransformStateIntoID());
    }
    EXPECT_EQ(pictures, (std::vector<uint32_t>{2, 1, 2, 1}));
    EXPECT_GE(name.mulRestores, 4u);
    FillScreen(kBackground);
    button.Refresh();
    EXPECT_EQ(Pixel(35, 25), uitest::StateColor(kButton, 1));
    EXPECT_EQ(name.mulRefreshes, 2u);
    name.mbEnabled = false;
    button.Refresh();
    EXPECT_EQ(name.mulRefreshes, 2u);

    // Period 100 on the engine clock.
    button.SetBlinking(true, 100);
    button.ProbeRefresh(0);
    const uint32_t phase = button.GetPhase();
    mClock.Advance(99);
    button.ProbeRefresh(0);
    EXPECT_EQ(button.GetPhase(), phase);
    mClock.Advance(1);
    button.ProbeRefresh(0);
    EXPECT_NE(button.GetPhase(), phase);

    // The mouse over it and the states without blinking.
    MoveTo(35, 25);
    Step();
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(2));
    button.SetBlinking(false, 0);
    MoveTo(150, 110);
    Step();
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(1));
    button.mbIdleVisible = false;
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetNone);
    button.mbEnabled = false;
    EXPECT_EQ(button.TransformStateIntoID(), KXResourceWidgetID(0));
}

TEST_F(VLWidgetTemplatesTest, AButtonTellsTheBusBeforeItFillsItsEvent) {
    VLWidgetButton<KXUIRendererBitmap> button;
    Add(button, kButton, 30, 20);
    const VLMessageSimple focus(MSG_RESET_INPUT, 10), select(MSG_RESET_INPUT, 20), pushed(MSG_RESET_INPUT, 30),
        unselect(MSG_RESET_INPUT, 40);
    button.mpFocusMessage = &focus;
    button.mpSelectMessage = &select;
    button.mpPushedMessage = &pushed;
    button.mpUnselectMessage = &unselect;
    Watcher watcher(button);
    mMessenger.Subscribe(&watcher);
    MoveTo(35, 25);
    EXPECT_EQ(StepCodes(&button), CodeList{KXUIMsgFocus});
    Press();
    EXPECT_EQ(StepCodes(&button), CodeList{KXUIMsgFocus});
    Release();
    EXPECT_EQ(StepCodes(&button), CodeList{KXUIMsgSelect});
    Press(kButtonRight);
    Step();
    Release(kButtonRight);
    EXPECT_EQ(StepCodes(&button), CodeList{KXUIMsgUnselect});
    // Each message arrives while the record still holds the event before: the focus after the
    // select finds the select there.
    EXPECT_EQ(watcher.mvecSeen, (std::vector<std::pair<uint32_t, uint32_t>>{
                                    {10, KXUIMsgFocus}, {30, KXUIMsgFocus}, {20, KXUIMsgFocus}, {10, KXUIMsgSelect},
                                    {40, KXUIMsgFocus}}));
    ASSERT_EQ(mMessenger.mvecMessages.size(), 5u);
    EXPECT_TRUE(mMessenger.mvecMessages[2].Is(VLtypeMessageSimple, MSG_RESET_INPUT));
    // Without a bus nothing is forwarded, and the events are the same.
    VLMessengerInterface::ResetInstance();
    MoveTo(150, 110);
    Step();
    MoveTo(35, 25);
    EXPECT_EQ(StepCodes(&button), CodeList{KXUIMsgFocus});
    EXPECT_EQ(mMessenger.mvecMessages.size(), 5u);
}

TEST_F(VLWidgetTemplatesTest, ANoisyButtonSoundsItsFocusOnceAndItsSelect) {
    VLWidgetNoisyButton<KXUIRendererShadow> button;
    Add(button, kButton, 30, 20);
    MoveTo(35, 25);
    StepCodes(&button, 3);
    EXPECT_EQ(MenuSounds(), std::vector<uint32_t>{131073});
    EXPECT_EQ(Click(&button), (CodeList{KXUIMsgFocus, KXUIMsgSelect}));
    EXPECT_EQ(MenuSounds(), (std::vector<uint32_t>{131073, 131073, 131072}));
}

TEST_F(VLWidgetTemplatesTest, AnOverlayRadioButtonFollowsItsOwnRulesAndTellsTheBus) {
    VLWidgetRadioButton<KXUIRendererBitmap> radios[2];
    Add(radios[0], kToggle, 30, 20);
    Add(radios[1], kToggle, 60, 20);
    radios[0].SetNext(&radios[1]);
    radios[1].SetNext(&radios[0]);
    const VLMessageSimple select(MSG_RESET_INPUT, 2), reselect(MSG_RESET_INPUT, 7), unselect(MSG_RESET_INPUT, 4),
        already(MSG_RESET_INPUT, 5), again(MSG_RESET_INPUT, 6);
    for (auto& radio : radios) {
        radio.mpSelectMessage = &select;
        radio.mpReselectMessage = &reselect;
        radio.mpUnselectMessage = &unselect;
        radio.mpAlreadyUnselectedMessage = &already;
        radio.mpReAlreadyUnselectedMessage = &again;
    }
    const auto rightClick = [this](const void* emitter) {
        Press(kButtonRight);
        Step();
        Release(kButtonRight);
        return StepCodes(emitter);
    };
    MoveTo(35, 25);
    EXPECT_EQ(StepCodes(&radios[0]), CodeList{KXUIMsgFocus});
    // Right-clicked while unselected: 5; a right double click: 6.
    EXPECT_EQ(rightClick(&radios[0]), CodeList{KXUIMsgAlreadyUnselected});
    EXPECT_EQ(rightClick(&radios[0]), CodeList{KXUIMsgReAlreadyUnselected});
    for (int i = 0; i <= KXUIMouse::kDoubleClickLoops; ++i) Step();
    // A click selects it and turns the other off; clicked again it reselects.
    radios[1].SetSelected(true);
    EXPECT_EQ(Click(&radios[0]), (CodeList{KXUIMsgFocus, KXUIMsgSelect}));
    EXPECT_TRUE(radios[0].IsSelected());
    EXPECT_FALSE(radios[1].IsSelected());
    for (int i = 0; i <= KXUIMouse::kDoubleClickLoops; ++i) Step();
    EXPECT_EQ(Click(&radios[0]), (CodeList{KXUIMsgFocus, KXUIMsgReselect}));
    // Right-clicked while selected: unselected, 4.
    for (int i = 0; i <= KXUIMouse::kDoubleClickLoops; ++i) Step();
    EXPECT_EQ(rightClick(&radios[0]), CodeList{KXUIMsgUnselect});
    EXPECT_FALSE(radios[0].IsSelected());
    std::vector<uint32_t> told;
    for (const zrtest::RecordedMessage& message : mMessenger.mvecMessages) told.push_back(message.mulParameter);
    EXPECT_EQ(told, (std::vector<uint32_t>{5, 6, 2, 7, 4}));

    // Disabled, the mouse over it reports 18 while its resource has a disabled picture.
    radios[0].mbEnabled = false;
    EXPECT_EQ(StepCodes(&radios[0]), CodeList{KXUIMsgDisabledHover});
    // Without focus on hover an enabled one does the same.
    radios[0].mbEnabled = true;
    radios[0].mbFocusOnHover = false;
    EXPECT_EQ(StepCodes(&radios[0]), CodeList{KXUIMsgDisabledHover});
}

TEST_F(VLWidgetTemplatesTest, TheArrowsMoveTheSelectionOfAListThatHasTheKeyboard) {
    const struct {
        const char* name;
        uint16_t selected, hovered, firstVisible;
        uint16_t key;
        uint16_t selectedAfter, firstVisibleAfter;
    } rows[] = {
        {"down on the last item keeps it", 24, kNone, 15, 274, 24, 15},
        {"up on item 0 keeps it", 0, kNone, 0, 273, 0, 0},
        {"down with none selects the hovered row", kNone, 3, 0, 274, 3, 0},
        {"up with none selects the hovered row", kNone, 7, 2, 273, 7, 2},
        {"down with none and none hovered selects the first visible", kNone, kNone, 5, 274, 5, 5},
        {"up with none and none hovered selects the first visible", kNone, kNone, 5, 273, 5, 5},
        {"down past the visible rows scrolls by one", 9, kNone, 0, 274, 10, 1},
        {"up above the visible rows scrolls by one", 5, kNone, 5, 273, 4, 4},
        {"down inside the visible rows", 3, kNone, 0, 274, 4, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestList list;
        Make(list, 25);
        list.SetFocusableActive(true);
        list.muwSelected = row.selected;
        list.muwFocused = row.hovered;
        list.muwFirstVisible = row.firstVisible;
        EXPECT_EQ(Tap(row.key, &list), (EventList{{KXUIMsgSelectionChanged, row.selectedAfter}}));
        EXPECT_EQ(list.GetIndexOfSelectedItem(), row.selectedAfter);
        EXPECT_EQ(list.GetFirstVisibleItem(), row.firstVisibleAfter);
        EXPECT_EQ(list.GetIndexOfFocusedItem(), kNone);
        mWindow.DeleteWidget(&list);
    }
}

TEST_F(VLWidgetTemplatesTest, AListWithTheKeyboardChoosesWithReturnAndRepeatsAHeldArrow) {
    TestList list;
    Make(list, 25);
    EXPECT_EQ(list.GetIndexOfSelectedItem(), kNone);
    // Taking the keyboard selects the first visible row and says so, with the focus sound.
    const KXUIEvent* event = list.SetFocusableActive(true);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->mMsg, KXUIMsgSelectionChanged);
    EXPECT_EQ(event->mpParam, 0u);
    EXPECT_EQ(MenuSounds(), std::vector<uint32_t>{(20u << 16) + 1});
    EXPECT_EQ(list.SetFocusableActive(true), nullptr);  // a selection already
    EXPECT_EQ(Tap(VLWidgetListBox<KXUIRendererListbox, uint32_t>::kKeyReturn, &list), (EventList{{KXUIMsgSelect, 0}}));
    EXPECT_EQ(MenuSounds().back(), 20u << 16);
    // Held, Down moves at its press, then at each repeat: first after 400 ms, then every 50.
    PressKey(274);
    Step();
    EXPECT_EQ(list.GetIndexOfSelectedItem(), 1);
    for (int i = 0; i < 11; ++i) Step();  // 440 ms: the first repeat
    EXPECT_EQ(list.GetIndexOfSelectedItem(), 2);
    Step();
    Step();  // 80 ms more: the second
    EXPECT_EQ(list.GetIndexOfSelectedItem(), 3);
    ReleaseKey(274);
    Step();

    // Without the keyboard, or with its keys off, the arrows do nothing.
    list.SetKeysEnabled(false);
    EXPECT_EQ(Tap(274, &list), EventList{});
    list.SetKeysEnabled(true);
    EXPECT_EQ(list.SetFocusableActive(false), nullptr);
    EXPECT_EQ(Tap(274, &list), EventList{});
    EXPECT_EQ(list.GetIndexOfSelectedItem(), 3);
}

TEST_F(VLWidgetTemplatesTest, AListTakingTheKeyboardWithoutItemsReportsNothing) {
    TestList list;
    Make(list, 0);
    EXPECT_EQ(list.SetFocusableActive(true), nullptr);
    EXPECT_TRUE(list.IsActive());
    EXPECT_EQ(list.GetIndexOfSelectedItem(), kNone);
    EXPECT_EQ(Tap(274, &list), EventList{});
    EXPECT_EQ(MenuSounds(), std::vector<uint32_t>{});
    // Rows hovered with the mouse sound as the hovered row changes.
    TestList rows;
    Make(rows, 5);
    MoveTo(50, 15);
    StepEvents(&rows);
    EXPECT_EQ(StepEvents(&rows), (EventList{{KXUIMsgRowFocus, 0}}));
    MoveTo(50, 25);
    EXPECT_EQ(StepEvents(&rows), (EventList{{KXUIMsgRowFocus, 1}}));
    EXPECT_EQ(MenuSounds(), (std::vector<uint32_t>{(20u << 16) + 1, (20u << 16) + 1}));
}

TEST_F(VLWidgetTemplatesTest, APictureWidgetTakesItsStandInsSize) {
    VLWidgetPicture<VLUIRendererPicture> picture;
    Add(picture, kFace, 30, 20);
    const uint32_t thumbnail = mpManager->CreateSurface(40, 30, 0, false);
    picture.SetAlternatePicture(thumbnail);
    EXPECT_EQ(picture.GetPosition(), KXGeoBoundingBox2D(30, 20, 70, 50));
    EXPECT_EQ(picture.GetRenderer().GetAlternatePicture(), thumbnail);
    picture.ResetAlternatePicture();
    EXPECT_EQ(picture.GetRenderer().GetAlternatePicture(), VLUIRendererPicture::kNoPicture);
}

}  // namespace
}  // namespace menutest
