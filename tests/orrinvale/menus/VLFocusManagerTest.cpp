// The focus manager on its own: the keyboard read frame by frame through the window manager's
// keyboard on a driven clock, buttons and focusables that log what they are told.
#include "orrinvale/menus/VLFocusManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/menus/VLWidgetFocusable.h"
#include "orrinvale/menus/VLWidgetGroupable.h"
#include "tests/support/ScriptedInput.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIKeyboard.h"
#include "zozorev/ui/KXWidget.h"

namespace {

using Log = std::vector<std::string>;
using Keys = std::vector<uint16_t>;
constexpr uint16_t kReturn = VLFocusManager::kKeyReturn, kEscape = VLFocusManager::kKeyEscape;
constexpr uint16_t kUp = VLFocusManager::kKeyUp, kDown = VLFocusManager::kKeyDown;
constexpr uint16_t kLeft = VLFocusManager::kKeyLeft, kRight = VLFocusManager::kKeyRight;

// A widget that draws nothing and answers nothing.
class QuietWidget : public KXWidget {
public:
    void AttachToDisplay(uint32_t) override {}
    void DismissResource() override {}
    bool Refresh() override { return false; }
    void Restore() override {}
    KXUIRefresh* ProbeRefresh(uint32_t) override { return nullptr; }
    KXUIEvent* ProcessInput(const KXUIInput&) override { return nullptr; }
    // A record of its own, in the mouse chains the tests make.
    KXUIEvent* MouseEvent(KXUIMsg msg) { return mMouseRecord.Set(msg, this); }
    // Events are linked in place through mpNext, so a widget has one mouse record here: a second
    // MouseEvent call overwrites the first, and the widget must outlive the chain it stands in.
    // Navigation events of a button come from Report instead, which lets b0 appear in the mouse's
    // chain and in the manager's answer in one frame.
    KXUIEvent mMouseRecord;
};

// A button of the group: logs each call ("b1 focused"), reports focus and select from its record
// as the menus' buttons do, and lies under the mouse inside its box.
class FakeButton : public QuietWidget, public VLWidgetGroupable {
public:
    FakeButton(std::string name, Log& log, float top) : mstrName(std::move(name)), mLog(log) {
        // 100 wide and 20 high from x 0. With MakeGroup's tops 30 apart, b2 covers y 60 to 80 and
        // leaves a gap of 10 before b3.
        mboxPosition = KXGeoBoundingBox2D(0, top, 100, top + 20);
    }
    KXUIEvent* Activate() override {
        mLog.push_back(mstrName + " activated");
        return Report(KXUIMsgSelect);
    }
    KXWidget* GetWidget() override { return this; }
    // Kept apart from mbFocused, so a test can tell a focus that is merely hidden from one that
    // was taken away.
    void HideFocus(bool bHide) override { mbHidden = bHide; }
    bool IsMouseInside(const KXGeoPoint2D& point) const override { return mboxPosition.IsBoxed(point); }
    bool IsSleeping() const override { return mbSleeping; }
    // Gaining the focus goes to mLog and yields an event; losing it yields none and is noted in
    // mpClears, if that is set. Expected logs in mLog therefore list gains alone, and a frame that
    // just drops a focus answers an empty chain.
    KXUIEvent* SetGroupFocused(bool bFocused) override {
        mbFocused = bFocused;
        if (bFocused) mLog.push_back(mstrName + " focused");
        if (!bFocused && mpClears != nullptr) mpClears->push_back(mstrName + " unfocused");
        return bFocused ? Report(KXUIMsgFocus) : nullptr;
    }
    // Answers no event either way, which is why the frame that presses Return is expected to give
    // an empty chain although the button changes its look.
    KXUIEvent* SetGroupSelected(bool bSelected) override {
        if (bSelected) mLog.push_back(mstrName + " selected");
        if (!bSelected && mpClears != nullptr) mpClears->push_back(mstrName + " unselected");
        mbSelected = bSelected;
        return nullptr;
    }

    std::string mstrName;
    // A reference to the fixture's log, shared with the fields, so the order of calls across
    // different widgets can be compared as one sequence.
    Log& mLog;
    // When set, the calls that take the focus or the pressed look away, in the order they come.
    Log* mpClears = nullptr;
    // Asleep from the start: the arrows and shortcuts are expected to reach sleeping buttons too,
    // and HasNonSleepingGroupableWidget stays false until a test wakes one.
    bool mbFocused = false, mbSelected = false, mbHidden = false, mbSleeping = true;
};

class FakeField : public QuietWidget, public VLWidgetFocusable {
public:
    FakeField(std::string name, Log& log) : mstrName(std::move(name)), mLog(log) {}
    KXWidget* GetWidget() override { return this; }
    // Unlike the buttons, a field logs both directions in mLog, so a handover from one field to
    // the next reads as "f1 inactive", "f0 active".
    KXUIEvent* SetFocusableActive(bool bActive) override {
        mLog.push_back(mstrName + (bActive ? " active" : " inactive"));
        return nullptr;
    }
    std::string mstrName;
    Log& mLog;
};

class VLFocusManagerTest : public testing::Test {
protected:
    // Buttons b0 to b(n-1), 30 pixels apart, navigable unless listed, disabled when listed.
    void MakeGroup(size_t count, std::vector<size_t> notNavigable = {}, std::vector<size_t> disabled = {}) {
        for (size_t i = 0; i < count; ++i) {
            // Buttons are appended, so a test that builds several groups must clear mButtons
            // first, or names and indices no longer match the new manager's entries. Each button
            // is allocated on its own because the manager is given its address, which must survive
            // the growth of the vector.
            mButtons.push_back(std::make_unique<FakeButton>("b" + std::to_string(i), mLog, 30.0f * i));
            const bool bNavigable = std::find(notNavigable.begin(), notNavigable.end(), i) == notNavigable.end();
            mButtons.back()->mbEnabled = std::find(disabled.begin(), disabled.end(), i) == disabled.end();
            mpManager->AddGroupable(mButtons.back().get(), bNavigable);
        }
    }
    void MakeManager(VLFocusManager::GroupOrientation orientation) {
        // A new manager starts with no entries, shortcuts or focus; the keyboard and its clock
        // carry on, so keys held before the call are still held after it.
        mpManager = std::make_unique<VLFocusManager>(orientation);
    }

    // One frame 20 ms after the last with these keys down and the mouse at the point; the
    // mouse chain is handed in. The chain the manager answers.
    KXUIEvent* Frame(const Keys& held, KXUIEvent* mouse = nullptr, KXGeoPoint2D point = KXGeoPoint2D(500, 500),
                     uint32_t milliseconds = 20) {
        // The clock moves before the keyboard is refreshed, so that press, release and repeat are
        // judged at the new time.
        mClock.Advance(milliseconds);
        KXInputKeyboardState keys;
        // The state is built from nothing each frame: a key missing from the list counts as up, so
        // holding one means naming it in every frame.
        for (uint16_t key : held) keys[key] = 1;
        mKeyboard.Refresh(keys);
        KXUIInput input;
        // The default point (500, 500) lies outside the buttons, whose boxes end at x 100, so the
        // mouse has no say in where an arrow starts unless a test places it.
        input.mpointPosition = point;
        input.mpKeyboard = &mKeyboard;
        input.mpUI = &mUI;
        return mpManager->ProcessInput(mouse, input, &mUI);
    }
    // A key pressed in one frame, released in the next, and one more frame for the release to end.
    void Tap(uint16_t key) {
        // Return and shortcuts activate in the third frame, not in the second where the key is
        // first seen up. The three chains are dropped; a test that needs one calls Frame itself.
        Frame({key});
        Frame({});
        Frame({});
    }
    // The group entry that has the focus, -1 for none.
    int Focused() const {
        // This is the entry the manager has recorded as current. It can be one whose own mbFocused
        // is already false, so tests that care check both.
        const size_t focused = mpManager->GetFocusedGroupable();
        return focused == VLFocusManager::kNone ? -1 : static_cast<int>(focused);
    }
    // The widgets and codes of a chain, as "b1:2".
    std::vector<std::string> Chain(const KXUIEvent* chain) const {
        std::vector<std::string> out;
        for (; chain != nullptr; chain = chain->mpNext) {
            std::string name = "?";
            // The comparison is made on the KXWidget base, the address an event carries. A widget
            // that is not in mButtons keeps the name "?".
            for (const auto& button : mButtons)
                if (chain->mpWidget == static_cast<const KXWidget*>(button.get())) name = button->mstrName;
            out.push_back(name + ":" + std::to_string(chain->mMsg));
        }
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the driven clock is in place
    // before the keyboard exists and outlasts it.
    zrtest::DrivenClock mClock;
    KXUIKeyboard mKeyboard{KXUI::kDoublePressDelay};
    KXUI mUI;
    Log mLog;
    std::vector<std::unique_ptr<FakeButton>> mButtons;
    // Declared after mButtons, so at the end of a test the manager is destroyed while the buttons
    // it points to still exist.
    std::unique_ptr<VLFocusManager> mpManager = std::make_unique<VLFocusManager>(VLFocusManager::Vertical);

    // A first state with nothing held, so that a key named in a test's first frame is a change
    // from up to down and counts as a press.
    void SetUp() override { mKeyboard.Refresh(KXInputKeyboardState()); }
};

TEST_F(VLFocusManagerTest, TheKeyIsReadAtItsPressAndRepeatsAndReturnAtItsPressAndTheEndOfItsRelease) {
    struct Step {
        Keys held;
        uint32_t milliseconds;
        VLFocusManager::NavigationCode code;
    };
    using N = VLFocusManager;
    // For the held arrow, count from the press: nothing at 20 and 390 ms, a repeat at 410, nothing
    // at 430, a repeat at 470. The first repeat thus falls due after 390 and by 410 ms. Return
    // held for 560 ms gives no repeat at all.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {"the arrows at their press", {{{kLeft}, 20, N::kLeft}, {{}, 20, N::kNoKey}, {{kUp}, 20, N::kUp},
                                       {{}, 20, N::kNoKey}, {{kRight}, 20, N::kRight}, {{}, 20, N::kNoKey},
                                       {{kDown}, 20, N::kDown}}},
        {"a held arrow again at each repeat",
         {{{kDown}, 20, N::kDown}, {{kDown}, 20, N::kNoKey}, {{kDown}, 370, N::kNoKey}, {{kDown}, 20, N::kDown},
          {{kDown}, 20, N::kNoKey}, {{kDown}, 40, N::kDown}}},
        {"Return pressed, held, released, then its release ended",
         {{{kReturn}, 20, N::kReturnPressed}, {{kReturn}, 500, N::kNoKey}, {{kReturn}, 60, N::kNoKey},
          {{}, 20, N::kNoKey}, {{}, 20, N::kReturnReleased}, {{}, 20, N::kNoKey}}},
        {"keys in increasing order: Return before the arrows", {{{kDown, kReturn}, 20, N::kReturnPressed}}},
        {"other keys give nothing", {{{'a', kEscape}, 20, N::kNoKey}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakeManager(VLFocusManager::Vertical);
        for (size_t i = 0; i < row.steps.size(); ++i) {
            const Step& step = row.steps[i];
            Frame(step.held, nullptr, KXGeoPoint2D(500, 500), step.milliseconds);
            // GetKey is asked again after the frame, on the same keyboard state. The group is
            // empty, so the frame itself had nothing to move.
            KXUIInput input;
            input.mpKeyboard = &mKeyboard;
            EXPECT_EQ(mpManager->GetKey(input), step.code) << "step " << i;
        }
        // The keyboard is shared by the rows. The first row ends with Down held and the second
        // begins with it: without a release and its end in between, that Down would not be a new
        // press.
        Frame({});
        Frame({});
    }
}

TEST_F(VLFocusManagerTest, ArrowsMoveOverTheNavigableEnabledEntriesAndWrap) {
    // In the first row 1 is not navigable and 3 is disabled, so Down visits 0, 2, 4 and wraps to
    // 0. With a single usable entry the search wraps round to the entry it left, so the focus
    // stays at 1.
    const struct {
        const char* name;
        VLFocusManager::GroupOrientation orientation;
        size_t count;
        std::vector<size_t> notNavigable, disabled;
        std::vector<uint16_t> keys;
        std::vector<int> focused;  // after each key
    } rows[] = {
        {"down skips the others and wraps", VLFocusManager::Vertical, 5, {1}, {3}, {kDown, kDown, kDown, kDown},
         {0, 2, 4, 0}},
        {"up from nothing starts at the last and wraps", VLFocusManager::Vertical, 4, {}, {2}, {kUp, kUp, kUp, kUp},
         {3, 1, 0, 3}},
        {"a row moves with left and right", VLFocusManager::Horizontal, 3, {}, {}, {kRight, kRight, kLeft, kLeft},
         {0, 1, 0, 2}},
        {"a row ignores up and down", VLFocusManager::Horizontal, 3, {}, {}, {kDown, kUp}, {-1, -1}},
        {"a column ignores left and right", VLFocusManager::Vertical, 3, {}, {}, {kLeft, kRight}, {-1, -1}},
        {"one entry leaves and takes the focus back", VLFocusManager::Vertical, 3, {0, 2}, {}, {kDown, kDown},
         {1, 1}},
        {"nothing navigable: no focus", VLFocusManager::Vertical, 3, {0, 1, 2}, {}, {kDown, kUp}, {-1, -1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        mButtons.clear();
        MakeManager(row.orientation);
        MakeGroup(row.count, row.notNavigable, row.disabled);
        for (size_t i = 0; i < row.keys.size(); ++i) {
            Tap(row.keys[i]);
            EXPECT_EQ(Focused(), row.focused[i]) << "key " << i;
        }
        // Checks the buttons against the manager's record: the one left behind must have been
        // told, and with no focus (-1) none may believe it has it.
        for (size_t i = 0; i < mButtons.size(); ++i)
            EXPECT_EQ(mButtons[i]->mbFocused, static_cast<int>(i) == Focused()) << mButtons[i]->mstrName;
    }
}

TEST_F(VLFocusManagerTest, WithEveryEntryDisabledAnArrowOnlyHidesTheFocus) {
    MakeGroup(3);
    Tap(kDown);
    ASSERT_EQ(Focused(), 0);
    // The flags change on the buttons after b0 took the focus, without a word to the manager, so
    // it has to look at them when the arrow comes.
    for (auto& button : mButtons) button->mbEnabled = false;
    EXPECT_EQ(Chain(Frame({kDown})), std::vector<std::string>{});
    // The entry stays recorded as current, unfocused and with its focus hidden.
    EXPECT_EQ(Focused(), 0);
    EXPECT_FALSE(mButtons[0]->mbFocused);
    EXPECT_TRUE(mButtons[0]->mbHidden);
}

TEST_F(VLFocusManagerTest, ReturnPressedSelectsAndReleasedActivatesTheFocusedButton) {
    MakeGroup(3);
    Tap(kDown);
    Tap(kDown);
    mLog.clear();
    EXPECT_EQ(Chain(Frame({kReturn})), std::vector<std::string>{});
    EXPECT_TRUE(mButtons[1]->mbSelected);
    Frame({});
    // The frame before saw the key go up; this one ends the release and activates. The 2 is the
    // code of KXUIMsgSelect, which Activate reports.
    EXPECT_EQ(Chain(Frame({})), std::vector<std::string>{"b1:2"});
    EXPECT_EQ(mLog, (Log{"b1 selected", "b1 activated"}));
    EXPECT_EQ(Focused(), -1);
    EXPECT_FALSE(mButtons[1]->mbFocused);
    EXPECT_FALSE(mButtons[1]->mbSelected);
    // Return with no focus does nothing.
    mLog.clear();
    Tap(kReturn);
    EXPECT_EQ(mLog, Log{});
}

// Every way a button leaves the keyboard's hands takes its focus first, then its pressed look.
TEST_F(VLFocusManagerTest, AButtonLetGoIsUnfocusedBeforeItIsUnselected) {
    QuietWidget other;
    const struct {
        const char* name;
        // Functions, because they need the manager and buttons that are built anew for each row:
        // the first brings the button into the keyboard's hands, the second makes it leave them.
        std::function<void()> before, action;
        const char* button;
    } rows[] = {
        {"Return released", [this] { Tap(kDown); Frame({kReturn}); }, [this] { Frame({}); Frame({}); }, "b0"},
        {"a shortcut released", [this] { Frame({kEscape}); }, [this] { Frame({}); Frame({}); }, "b2"},
        {"an arrow to the next button", [this] { Tap(kDown); }, [this] { Tap(kDown); }, "b0"},
        {"the focus given to another button", [this] { mpManager->FocusGroupable(mButtons[1].get()); },
         [this] { mpManager->FocusGroupable(mButtons[2].get()); }, "b1"},
        {"the mouse taking the focus back", [this] { Tap(kDown); },
         [this, &other] { Frame({}, other.MouseEvent(KXUIMsgFocus), KXGeoPoint2D(10, 70)); }, "b0"},
        {"the window's reset", [this] { Tap(kDown); }, [this] { mpManager->ResetFocusedWidgets(); }, "b0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        mButtons.clear();
        MakeManager(VLFocusManager::Vertical);
        MakeGroup(3);
        mpManager->AddShortcut(mButtons[2].get(), kEscape);
        Log clears;
        for (auto& button : mButtons) button->mpClears = &clears;
        row.before();
        // Drops what the preparation took away, so that the comparison covers the action alone.
        clears.clear();
        row.action();
        const std::string button = row.button;
        // The pressed look is cleared in every row, even where Return was never pressed, as when
        // an arrow moves on.
        EXPECT_EQ(clears, (Log{button + " unfocused", button + " unselected"}));
    }
}

TEST_F(VLFocusManagerTest, AShortcutFocusesAtItsPressAndActivatesAtTheEndOfItsRelease) {
    // No entry is navigable, so the arrows could reach none of them; a shortcut is expected to
    // work all the same.
    MakeGroup(3, {0, 1, 2});
    mpManager->AddShortcut(mButtons[2].get(), kEscape);
    mpManager->AddShortcut(mButtons[0].get(), kEscape);  // bound anew
    mpManager->AddShortcut(mButtons[1].get(), 'y');
    // Escape was bound to b2 and then to b0, and the later binding replaces the earlier: b2 stays
    // silent. The 0 is the code of KXUIMsgFocus.
    EXPECT_EQ(Chain(Frame({kEscape})), std::vector<std::string>{"b0:0"});
    EXPECT_TRUE(mButtons[0]->mbSelected);
    EXPECT_EQ(Chain(Frame({})), std::vector<std::string>{});
    EXPECT_EQ(Chain(Frame({})), std::vector<std::string>{"b0:2"});
    EXPECT_EQ(Focused(), -1);
    EXPECT_EQ(mLog, (Log{"b0 focused", "b0 selected", "b0 activated"}));
    mLog.clear();
    // Possible because the first activation left no focus behind; a shortcut is ignored while an
    // arrow's focus stands.
    Tap('y');
    EXPECT_EQ(mLog, (Log{"b1 focused", "b1 selected", "b1 activated"}));
}

TEST_F(VLFocusManagerTest, AShortcutDoesNothingWhileAButtonHasTheArrowFocus) {
    MakeGroup(3);
    mpManager->AddShortcut(mButtons[2].get(), kEscape);
    Tap(kDown);
    mLog.clear();
    Tap(kEscape);
    EXPECT_EQ(mLog, Log{});
    EXPECT_EQ(Focused(), 0);
    // Switched off, the shortcuts do nothing even without a focus.
    mpManager->ResetFocusedGroupableWidget();
    mpManager->SetShortcutsEnable(false);
    Tap(kEscape);
    EXPECT_EQ(mLog, Log{});
    // Switching off keeps the bindings: Escape works again without another AddShortcut.
    mpManager->SetShortcutsEnable(true);
    Tap(kEscape);
    EXPECT_EQ(mLog, (Log{"b2 focused", "b2 selected", "b2 activated"}));
}

TEST_F(VLFocusManagerTest, TheMouseTakesTheFocusBackAndTheNextArrowStartsUnderIt) {
    MakeGroup(4);
    QuietWidget other, ignored;
    mpManager->AddWidgetToIgnore(&ignored);
    Tap(kDown);
    ASSERT_EQ(Focused(), 0);
    // Records of the window (code 11) or of an ignored widget, or a mouse that has not moved,
    // leave the focus.
    KXUIEvent window;
    window.Set(KXUIMsgWindow, &mUI);
    Frame({}, &window, KXGeoPoint2D(10, 70));
    // The mouse moves from y 70 to 75, so standing still cannot explain the kept focus; being on
    // the ignore list must.
    Frame({}, ignored.MouseEvent(KXUIMsgFocus), KXGeoPoint2D(10, 75));
    EXPECT_EQ(Focused(), 0);
    Frame({}, other.MouseEvent(KXUIMsgFocus), KXGeoPoint2D(10, 70));
    EXPECT_EQ(Focused(), -1);
    EXPECT_FALSE(mButtons[0]->mbFocused);
    Tap(kDown);
    ASSERT_EQ(Focused(), 0);
    // The tap's frames had the mouse at (500, 500) without a record. This record comes from (10,
    // 70), the very point where the mouse last took the focus, so it counts as not moved and b0
    // keeps the focus.
    Frame({}, other.MouseEvent(KXUIMsgFocus), KXGeoPoint2D(10, 70));
    EXPECT_EQ(Focused(), 0);
    // Down over b2 moves from b2 to b3.
    mpManager->ResetFocusedGroupableWidget();
    // The point (10, 65) is inside b2's box, y 60 to 80. With no focus and the mouse elsewhere,
    // the same Down would go to b0.
    Frame({kDown}, nullptr, KXGeoPoint2D(10, 65));
    EXPECT_EQ(Focused(), 3);
}

TEST_F(VLFocusManagerTest, AHeldArrowMovesOnlyInFramesWhereTheKeyboardChanged) {
    MakeGroup(4);
    Frame({kDown});
    EXPECT_EQ(Focused(), 0);
    // 40 frames of 20 ms make 800 ms, well past the first repeat at about 400, yet the keyboard's
    // state is the same in each, so the manager does not act on the repeats.
    for (int i = 0; i < 40; ++i) Frame({kDown});
    EXPECT_EQ(Focused(), 0);
    // Another key's press changes the keyboard in a frame of the held arrow's repeat.
    Frame({kDown, 'a'}, nullptr, KXGeoPoint2D(500, 500), 70);
    // The frame lasted 70 ms, longer than the 60 between the two repeats in the key table, so a
    // repeat is due in the same frame in which 'a' changes the keyboard.
    EXPECT_EQ(Focused(), 1);
}

TEST_F(VLFocusManagerTest, NavigationSwitchedOffAndAnExclusiveWidgetStopEverything) {
    MakeGroup(2);
    mpManager->AddShortcut(mButtons[1].get(), kEscape);
    mpManager->SetNavigationEnable(false);
    Tap(kDown);
    EXPECT_EQ(Focused(), -1);
    mpManager->SetNavigationEnable(true);
    QuietWidget field;
    mUI.mpExclusiveWidget = &field;
    KXUIEvent* mouse = field.MouseEvent(KXUIMsgTextChanged);
    // The very pointer handed in comes back: while a widget is exclusive, the mouse's chain passes
    // through with nothing added or removed.
    EXPECT_EQ(Frame({kDown}, mouse), mouse);
    Frame({});
    Frame({});
    Tap(kEscape);
    EXPECT_EQ(Focused(), -1);
    EXPECT_EQ(mLog, Log{});
    // Still null, although each frame passed the UI to ProcessInput.
    EXPECT_EQ(mpManager->GetUI(), nullptr);
}

TEST_F(VLFocusManagerTest, TheSideArrowsHandTheKeyboardToTheFocusablesAndBack) {
    // A vertical group, so left and right are not needed for moving between buttons and can lead
    // to the focusables.
    MakeGroup(2);
    FakeField first("f0", mLog), second("f1", mLog);
    mpManager->AddFocusable(&first);
    mpManager->AddFocusable(&second);
    EXPECT_EQ(first.mpFocusManager, mpManager.get());
    EXPECT_TRUE(mpManager->HasFocusableWidget(&second));
    Tap(kDown);
    mLog.clear();
    // Left enters the last focusable from the buttons, whose focus goes.
    Tap(kLeft);
    EXPECT_EQ(mpManager->GetActiveFocusable(), 1u);
    EXPECT_EQ(Focused(), -1);
    // The group's arrows do nothing while a focusable is active.
    Tap(kDown);
    EXPECT_EQ(Focused(), -1);
    Tap(kLeft);
    // Changes nothing: the Left before it went from f1 to f0, and f0 is the first, where Left
    // neither wraps nor leaves. The log below shows a single step for the two taps.
    Tap(kLeft);
    EXPECT_EQ(mpManager->GetActiveFocusable(), 0u);
    Tap(kRight);
    // Right from the last focusable leaves them altogether, which gives the arrows back to the
    // group.
    Tap(kRight);
    EXPECT_EQ(mpManager->GetActiveFocusable(), VLFocusManager::kNone);
    EXPECT_EQ(mLog, (Log{"f1 active", "f1 inactive", "f0 active", "f0 inactive", "f1 active", "f1 inactive"}));
    // Right with none active does nothing; a reset leaves none.
    Tap(kRight);
    // Makes f1 active again, so the reset that follows has something to clear.
    Tap(kLeft);
    mpManager->ResetFocusedWidgets();
    EXPECT_EQ(mpManager->GetActiveFocusable(), VLFocusManager::kNone);
}

TEST_F(VLFocusManagerTest, ChainsAreJoinedOnceAndPrunedByWidget) {
    MakeGroup(2);
    QuietWidget a, b;
    // x and z share a widget with y between them, so that one removal has to take both the head
    // and the tail.
    KXUIEvent x, y, z;
    x.Set(KXUIMsgFocus, &a);
    y.Set(KXUIMsgFocus, &b);
    z.Set(KXUIMsgDefault, &a);
    EXPECT_EQ(mpManager->LinkEvents(nullptr, &x), &x);
    EXPECT_EQ(mpManager->LinkEvents(&x, nullptr), &x);
    EXPECT_EQ(mpManager->LinkEvents(&x, &y), &x);
    EXPECT_EQ(x.mpNext, &y);
    // The second chain's head met on the way: nothing attached, no loop.
    EXPECT_EQ(mpManager->LinkEvents(&x, &y), &x);
    EXPECT_EQ(y.mpNext, nullptr);
    EXPECT_EQ(mpManager->LinkEvents(&x, &x), &x);
    EXPECT_EQ(y.mpNext, nullptr);
    mpManager->LinkEvents(&x, &z);
    // The chain is x, y, z here. Both records of a go, and the answer is the new head, so a caller
    // must carry on with the returned pointer and not with x.
    EXPECT_EQ(VLFocusManager::RemoveEvents(&x, &a), &y);
    EXPECT_EQ(y.mpNext, nullptr);
    EXPECT_EQ(VLFocusManager::RemoveEvents(&y, &b), nullptr);
    EXPECT_EQ(VLFocusManager::RemoveEvents(nullptr, &b), nullptr);

    // The navigation's events replace the mouse's records of the same widget.
    KXUIEvent* mouse = mpManager->LinkEvents(mButtons[0]->MouseEvent(KXUIMsgDefault), b.MouseEvent(KXUIMsgFocus));
    // The mouse's chain was b0, then b. The arrow focuses b0, so b0's mouse record is taken out
    // and its focus event is joined at the end; b is not a button of the group and shows as "?".
    EXPECT_EQ(Chain(Frame({kDown}, mouse)), (std::vector<std::string>{"?:0", "b0:0"}));
    EXPECT_EQ(mpManager->FindWidget(mButtons[1].get()), 1u);
    EXPECT_EQ(mpManager->FindWidget(&a), VLFocusManager::kNone);
    EXPECT_FALSE(mpManager->HasNonSleepingGroupableWidget());
    // One waking entry is enough, whether or not it has the focus, which is on b0 here.
    mButtons[1]->mbSleeping = false;
    EXPECT_TRUE(mpManager->HasNonSleepingGroupableWidget());
}

}  // namespace
