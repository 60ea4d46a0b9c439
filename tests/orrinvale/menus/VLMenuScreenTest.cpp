// The menu host: nested modal layers and non-modal windows, the emergency exit (asked directly or
// by a key of the game's translator), inactivity, timers, the font cache, the input object's
// modes around a screen, centring, and the keyboard through the whole loop.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/engine/VLReceiverInterface.h"
#include "tests/orrinvale/menus/MenuFixture.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/render/text/KXFont.h"

namespace menutest {
namespace {

using Log = std::vector<std::string>;
constexpr uint16_t kDown = VLFocusManager::kKeyDown;

// The tests share one pattern. Tap, Wait and Check queue steps on the driver before anything is
// shown, and the modal Show(true, true) then runs the loop that plays them, returning once its
// window is closed or the screen has ended. Expectations inside a Check therefore see the menu in
// the middle of its loop, those after Show see what is left. In the windows made here Return
// selects the first button and Escape the last.
class VLMenuScreenTest : public MenuFixture {
protected:
    void SetUp() override { Start(); }
    // A key pressed and released, then time for its release to reach the handlers.
    void Tap(uint16_t key) { mDriver.Key(key).Wait(2); }
};

TEST_F(VLMenuScreenTest, AModalOpenedFromAHandlerRunsItsOwnLoopAndTheOuterOneResumes) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow outer(screen), inner(screen);
    outer.Create({L"Open", L"Quit"});
    inner.Create({L"Back", L"Both"});
    Log log;
    // This handler runs inside the outer loop, and the modal show of the inner window runs a
    // second loop within it. The line after that show is reached only when the inner window is
    // closed, by which time its layer is gone and one is left.
    outer.mOnSelect = [&](TestWindow& window, size_t button) {
        if (button == 1) return window.Close();
        log.push_back("inner shown");
        inner.Show(true, true);
        log.push_back("inner returned with " + std::to_string(screen.GetLayerCount()) + " layer");
    };
    inner.mOnSelect = [&](TestWindow& window, size_t) { window.Close(); };
    Tap(kReturn);
    // Runs in the inner loop, between the two Return keys, while the outer handler is still
    // waiting in its call of Show.
    mDriver.Check([&](VLMenuScreen& s) {
        ASSERT_EQ(s.GetLayerCount(), 2u);
        EXPECT_EQ(s.GetLayer(1), std::vector<VLMenuWindow*>{&inner});
        // The layer below is disabled and takes no input.
        EXPECT_FALSE(outer.IsEnabled());
        EXPECT_FALSE(outer.mbInput);
    });
    Tap(kReturn);
    mDriver.Check([&](VLMenuScreen& s) {
        EXPECT_EQ(s.GetLayerCount(), 1u);
        EXPECT_TRUE(outer.IsEnabled());
        EXPECT_TRUE(outer.mbInput);
        EXPECT_FALSE(s.IsWindowDisplayed(&inner));
    });
    Tap(kEscape);
    outer.Show(true, true);
    log.push_back("outer returned");
    // The order of the entries proves the nesting: the inner show returned into the outer handler
    // before the outer show returned to the test.
    EXPECT_EQ(log, (Log{"inner shown", "inner returned with 1 layer", "outer returned"}));
    EXPECT_EQ(outer.mvecLog, (Log{"select 0", "select 1"}));
    EXPECT_EQ(inner.mvecLog, (Log{"select 0"}));
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_FALSE(screen.HasEmergencyEnded());
    EXPECT_TRUE(mDriver.IsScriptDone());
}

TEST_F(VLMenuScreenTest, ClosingBothModalsFromOneHandlerEndsBothLoops) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow outer(screen), inner(screen);
    outer.Create({L"Open"});
    inner.Create({L"Both"});
    Log log;
    outer.mOnSelect = [&](TestWindow&, size_t) {
        inner.Show(true, true);
        log.push_back("inner returned");
    };
    // The inner window heads the top layer and is closed first, the outer one after it. Both loops
    // are still on the call stack at this point: the inner one ends once this handler returns, and
    // the outer one ends after its own handler has finished.
    inner.mOnSelect = [&](TestWindow& window, size_t) {
        window.Close();
        outer.Close();
    };
    Tap(kReturn);
    Tap(kReturn);
    outer.Show(true, true);
    log.push_back("outer returned");
    EXPECT_EQ(log, (Log{"inner returned", "outer returned"}));
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_EQ(screen.GetUI().GetWindowCount(), 0);
    // Both loops have to end through the two closes and not because the driver ran out of time.
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuScreenTest, ANonModalWindowJoinsTheTopLayerAndGoesAloneOrWithItsHead) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow outer(screen), side(screen, VLFocusManager::Vertical, false);
    outer.Create({L"Side", L"Quit"});
    side.Create({}, true, 100, 50);
    outer.mOnSelect = [&](TestWindow& window, size_t button) {
        // A non-modal show returns at once, so the handler ends and the outer loop goes on serving
        // both windows.
        if (button == 0) side.Show(false, false);
        if (button == 1) window.Close();
    };
    Tap(kReturn);
    mDriver.Check([&](VLMenuScreen& s) {
        ASSERT_EQ(s.GetLayerCount(), 1u);
        EXPECT_EQ(s.GetLayer(0), (std::vector<VLMenuWindow*>{&outer, &side}));
        EXPECT_TRUE(s.IsWindowDisplayed(&side));
        // Closed from the check while the outer loop runs: only this window leaves the layer, and
        // its head stays displayed.
        side.Close();
        EXPECT_EQ(s.GetLayer(0), std::vector<VLMenuWindow*>{&outer});
        EXPECT_FALSE(s.IsWindowDisplayed(&side));
        EXPECT_TRUE(s.IsWindowDisplayed(&outer));
        // Closing a window that no layer holds changes nothing.
        side.Close();
        EXPECT_EQ(s.GetLayerCount(), 1u);
    });
    // Return shows the side window a second time, which also proves that a closed window can be
    // shown again. Escape then closes the outer window, the head of the layer, and the side window
    // must go with it.
    Tap(kReturn);
    Tap(kEscape);
    outer.Show(true, true);
    EXPECT_EQ(outer.mvecLog, (Log{"select 0", "select 0", "select 1"}));
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_FALSE(screen.IsWindowDisplayed(&side));
}

TEST_F(VLMenuScreenTest, ClosingAWindowThatDoesNotHeadTheTopLayerLeavesTheLayerBelowDisabled) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow outer(screen), inner(screen), side(screen, VLFocusManager::Vertical, false);
    outer.Create({L"Open"});
    inner.Create({L"Side", L"Back"});
    side.Create({}, true, 100, 50);
    // Leaves two layers: the outer window alone in layer 0, and the inner one in layer 1, which
    // the side window joins later.
    outer.mOnSelect = [&](TestWindow&, size_t) { inner.Show(true, true); };
    inner.mOnSelect = [&](TestWindow& window, size_t button) {
        if (button == 0) return side.Show(false, false);
        window.Close();
        outer.Close();
    };
    Tap(kReturn);
    Tap(kReturn);
    mDriver.Check([&](VLMenuScreen& s) {
        EXPECT_EQ(s.GetLayer(1), (std::vector<VLMenuWindow*>{&inner, &side}));
        // The side window is in the top layer but does not head it. Closing it must not count as
        // closing the layer, or the outer window would be enabled again while the inner modal
        // still runs.
        side.Close();
        ASSERT_EQ(s.GetLayerCount(), 2u);
        EXPECT_EQ(s.GetLayer(1), std::vector<VLMenuWindow*>{&inner});
        EXPECT_FALSE(outer.IsEnabled());
        EXPECT_FALSE(outer.mbInput);
    });
    Tap(kEscape);
    outer.Show(true, true);
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuScreenTest, AnEmergencyExitUnwindsEveryLoopAfterOneMoreFrameEach) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow outer(screen), inner(screen), side(screen, VLFocusManager::Vertical, false), late(screen);
    outer.Create({L"Open"});
    inner.Create({L"Exit"});
    // The side window shares the inner layer and the key, after the inner window in the layer.
    side.Create({L"Also"}, false, 300, 100);
    late.Create({L"Late"});
    Log log;
    uint32_t passesAtExit = 0, preRefreshesAtExit = 0;
    outer.mOnSelect = [&](TestWindow&, size_t) {
        inner.Show(true, true);
        log.push_back("inner returned");
    };
    inner.mOnSelect = [&](TestWindow&, size_t) {
        screen.EmergencyExit();
        // Both counts are taken inside the handler, before the inner loop has finished this
        // iteration, so whatever is counted later happened after the exit was asked for.
        passesAtExit = mDriver.GetPasses();
        preRefreshesAtExit = inner.mulPreRefreshes;
        log.push_back("exit");
    };
    Tap(kReturn);
    // Shown from a check because the inner layer exists only once the first Return has been
    // handled; the window then joins that layer and not the outer one.
    mDriver.Check([&](VLMenuScreen&) { side.Show(false, false); });
    Tap(kReturn);
    outer.Show(true, true);
    log.push_back("outer returned");
    // The exit does not cut the handlers short: each show returns normally and the code behind it
    // still runs, innermost first.
    EXPECT_EQ(log, (Log{"exit", "inner returned", "outer returned"}));
    EXPECT_TRUE(screen.HasEmergencyEnded());
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_EQ(screen.GetUI().GetWindowCount(), 0);
    // Each loop finished its iteration with one more flip; nothing more reached any window.
    EXPECT_EQ(mDriver.GetPasses(), passesAtExit + 2);
    EXPECT_TRUE(side.mvecLog.empty());
    EXPECT_EQ(inner.mulPreRefreshes, preRefreshesAtExit);
    // A modal show on the ended screen returns at once.
    late.Show(true, true);
    EXPECT_EQ(mDriver.GetPasses(), passesAtExit + 2);
    EXPECT_FALSE(screen.IsWindowDisplayed(&late));
}

// The bus hands each screenshot message to the game's stand-in, which sets its pending
// operation as the test says.
class OperationOnScreenshot : public VLReceiverInterface {
public:
    explicit OperationOnScreenshot(zrtest::RecordingGame& game) : mGame(game) {}
    void ReceiveMessage(const VLMessage& message) override {
        // Messages of another type give a null pointer here and are ignored.
        const auto* simple = dynamic_cast<const VLMessageSimple*>(&message);
        if (simple != nullptr && simple->meSubType == MSG_PRINT_SCREEN) mGame.mulPendingOperationType = mulOperation;
    }
    zrtest::RecordingGame& mGame;
    uint32_t mulOperation = 0;
};

TEST_F(VLMenuScreenTest, AKeyOfTheTranslatorThatRestartsLeavesOrLoadsEndsEveryLayer) {
    // The receiver sets the operation while the key is being translated, so the screen finds it
    // pending right after. Three of the values must end the screen; 0 and 8 must leave it running.
    const struct {
        uint32_t operation;
        bool bEnds;
    } rows[] = {{7, true}, {5, true}, {6, true}, {0, false}, {8, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        // Made anew for each row, so that no pending operation or subscription carries over. The
        // receiver keeps a reference to the game, so the game has to be declared before it.
        zrtest::RecordingMessenger bus;
        zrtest::RecordingGame game;
        zrtest::ActiveProfileDouble profile;
        zrtest::Installed<VLMessengerInterface> installedBus(&bus);
        zrtest::Installed<VLGameInterface> installedGame(&game);
        zrtest::Installed<VLActiveProfileInterface> installedProfile(&profile);
        OperationOnScreenshot receiver(game);
        receiver.mulOperation = row.operation;
        bus.Subscribe(&receiver);
        VLGameInputTranslator translator;

        VLMenuScreen screen(0, 187, 0, nullptr);
        screen.EnableGameInputTranslator(0);
        EXPECT_EQ(screen.GetGameInputTranslatorFlags(), 0u);
        TestWindow window(screen);
        window.Create({L"Quit"});
        window.mOnSelect = [](TestWindow& w, size_t) { w.Close(); };
        uint32_t restores = 0;
        // The baseline is taken after two iterations, when the first painting is over, so that the
        // later difference comes from the key alone.
        mDriver.Wait(2).Check([&](VLMenuScreen&) { restores = window.mulRestores; });
        // Print Screen: a key the translator always translates, on its release.
        mDriver.Key(316);
        // Only a row that keeps running gets further steps. In a row that ends, the loop would
        // stop before playing them and the script would not be done.
        if (!row.bEnds) {
            mDriver.Wait(2).Check([&](VLMenuScreen&) {
                // The translated key repainted everything.
                EXPECT_EQ(window.mulRestores, restores + 1);
            });
            Tap(kEscape);
        }
        window.Show(true, true);
        EXPECT_EQ(screen.HasEmergencyEnded(), row.bEnds);
        // When the screen ends, no button was pressed and the log is empty; otherwise Escape
        // selected the only button.
        EXPECT_EQ(window.mvecLog.empty(), row.bEnds);
        EXPECT_EQ(screen.GetLayerCount(), 0u);
        EXPECT_FALSE(mDriver.HasTimedOut());
        EXPECT_TRUE(mDriver.IsScriptDone());
    }
}

TEST_F(VLMenuScreenTest, InTheBackgroundTheLoopWaitsForTheSystemThenRepaintsEverything) {
    Toolbox::SetApplicationStateQuery([]() -> uint8_t { return SDL_APPACTIVE; });
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow window(screen);
    window.Create({L"Quit"});
    window.mOnSelect = [](TestWindow& w, size_t) { w.Close(); };
    uint32_t restores = 0, preRefreshes = 0;
    // Clearing the flag is the last act of this check, so the counts stored before it belong to
    // the iteration before the wait.
    mDriver.Wait(2).Check([&](VLMenuScreen&) {
        restores = window.mulRestores;
        preRefreshes = window.mulPreRefreshes;
        active = 0;
    });
    mDriver.Check([&](VLMenuScreen&) {
        // The wait set the flag back once the system said the application is active; the next
        // iteration repainted every window.
        EXPECT_EQ(active, 1);
        EXPECT_EQ(window.mulRestores, restores + 1);
        EXPECT_EQ(window.mulPreRefreshes, preRefreshes + 1);
    });
    Tap(kEscape);
    window.Show(true, true);
    EXPECT_EQ(window.mvecLog, Log{"select 0"});
}

TEST_F(VLMenuScreenTest, TimersComeInOneChainInCreationOrderUntilDeleted) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow window(screen);
    window.Create({L"Quit"});
    window.mOnSelect = [](TestWindow& w, size_t) { w.Close(); };
    const uint32_t first = screen.CreateTimer(40), second = screen.CreateTimer(40);
    const uint32_t once = screen.CreateTimer(60), always = screen.CreateTimer(0);
    // Identifiers count up from 0 in the order of creation; the digits in the chains below rely on
    // this.
    EXPECT_EQ((std::vector<uint32_t>{first, second, once, always}), (std::vector<uint32_t>{0, 1, 2, 3}));
    // An identifier that no timer has changes nothing.
    screen.DeleteTimer(99);
    EXPECT_EQ(screen.GetTimers().size(), 4u);
    Log chains;
    uint32_t alwaysFired = 0;
    // Called once for each event of a chain, with the events behind it still linked. The timer of
    // period 0 returns early, or it would add an entry of its own on every iteration.
    window.mOnTimer = [&](TestWindow&, KXUIEvent* event) {
        if (VLMenuScreen::IsTimerEvent(event, always)) {
            ++alwaysFired;
            return;
        }
        std::string chain;
        // A timer event carries its identifier in the widget pointer, so the pointer is turned
        // back into a number and never followed.
        for (const KXUIEvent* e = event; e != nullptr; e = e->mpNext)
            chain += std::to_string(reinterpret_cast<uintptr_t>(e->mpWidget)) + " ";
        chains.push_back(chain);
        // Deletes the timer while its own event is being handled. The event behind it in the chain
        // must still arrive, which the count of five for the period 0 timer confirms at 60 ms.
        if (VLMenuScreen::IsTimerEvent(event, once)) screen.DeleteTimer(once);
    };
    // Iterations run 20 ms apart on the driven clock, from 0 to 80 ms; the window closes after
    // the fifth.
    mDriver.Wait(5).Check([&](VLMenuScreen&) { window.Close(); });
    window.Show(true, true);
    // At 40 and 80 ms the first two, each delivered with the rest of the chain behind it; at 60 ms
    // the third, which deletes itself.
    EXPECT_EQ(chains, (Log{"0 1 3 ", "1 3 ", "2 3 ", "0 1 3 ", "1 3 "}));
    // Four were made and one deleted itself. The run stops before 120 ms, when that timer would be
    // due again, so this count is what proves the deletion.
    EXPECT_EQ(screen.GetTimers().size(), 3u);
    // The timer of period 0 fired on every iteration.
    EXPECT_EQ(alwaysFired, 5u);
    EXPECT_EQ(mDriver.GetPasses(), 6u);
}

TEST_F(VLMenuScreenTest, FontsAreCachedByNameAndUnknownOnesAskedAgain) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    KXFont* text = screen.GetFont("MenuText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(screen.GetFont("MenuText"), text);
    EXPECT_NE(screen.GetFont("Debrief"), text);
    EXPECT_EQ(screen.GetFont("Nobody"), nullptr);
    EXPECT_EQ(screen.GetFont("Nobody"), nullptr);
    // Once the font manager knows the name, the screen has it: a null was never cached.
    std::ofstream("more.cfg") << "Nobody: MenuText.fnt, MenuText.ttt\n";
    // The stream above is a temporary and closes at the end of its statement, so the file is
    // complete before it is loaded.
    VLFontManager::GetInstance()->LoadConfiguration("more.cfg");
    KXFont* late = screen.GetFont("Nobody");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(screen.GetFont("Nobody"), late);
    // The three list fonts are of one height.
    EXPECT_EQ(screen.GetFont("ListDefault")->GetHeight(), screen.GetFont("ListFocused")->GetHeight());
    EXPECT_EQ(screen.GetFont("ListDefault")->GetHeight(), screen.GetFont("ListSelected")->GetHeight());
    for (const char* name : {"MenuButtonEnabled", "MenuButtonDisabled", "EditField", "Default", "MissionTitle",
                             "PopupScroll", "Tooltips", "Background"})
        EXPECT_NE(screen.GetFont(name), nullptr) << name;
}

TEST_F(VLMenuScreenTest, TheScreenTakesTheInputModesAndGivesThemBackWithTheCursorToThePreviousUI) {
    KXUI previous;
    previous.AttachToDisplay(0);
    KXInputMouseState mouse;
    KXInputKeyboardState keyboard;
    // This first pass gives the previous UI its mouse, which the last expectations need.
    previous.InputLoop(mouse, keyboard, true);
    ASSERT_NE(previous.mpMouse, nullptr);
    // Both modes are set to the opposite of what a screen uses, so taking them over and giving
    // them back are each visible.
    KXThreadedInput::SetInstantRefreshMode(true);
    KXThreadedInput::SetMouseEnabled(false);
    KXThreadedInput::mpointPosition = KXGeoPoint2D(50, 60);
    {
        VLMenuScreen screen(0, 187, 0, &previous);
        EXPECT_EQ(screen.GetPreviousUI(), &previous);
        EXPECT_FALSE(KXThreadedInput::IsInstantRefreshMode());
        EXPECT_TRUE(KXThreadedInput::mbMouseEnabled);
        ASSERT_NE(screen.GetUI().mpMouse, nullptr);
        EXPECT_EQ(screen.GetUI().mpMouse->mpointPosition, KXGeoPoint2D(50, 60));
        EXPECT_EQ(screen.GetUI().mulTooltipDelay, VLMenuScreen::kTooltipDelay);
        EXPECT_EQ(screen.GetUI().mulBackgroundSurface, screen.GetBackgroundSurface());
        // The pointer moves and a key is queued while the screen lives. Its destructor at the end
        // of this block has to hand the new position to the previous UI and drop the key, so that
        // input meant for the menu does not reach what follows.
        KXThreadedInput::mpointPosition = KXGeoPoint2D(123, 45);
        KXThreadedInput::PushKey(kReturn);
    }
    EXPECT_TRUE(KXThreadedInput::IsInstantRefreshMode());
    EXPECT_FALSE(KXThreadedInput::mbMouseEnabled);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
    EXPECT_EQ(previous.mpMouse->mpointPosition, KXGeoPoint2D(123, 45));
    EXPECT_EQ(previous.mpMouse->mvectorHotSpot, KXThreadedInput::GetHotSpot());
}

TEST_F(VLMenuScreenTest, RegisteringAndCentring) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow window(screen, VLFocusManager::Vertical, false), other(screen, VLFocusManager::Vertical, false);
    window.Create({}, true, 100, 50);
    other.Create({}, true, 101, 51);
    // With no layer, a window joins nothing.
    EXPECT_FALSE(screen.RegisterWindow(&window, false));
    EXPECT_FALSE(screen.IsWindowDisplayed(&window));
    // With true the window starts a layer of its own; with false it joins the top one. Registering
    // the same window twice is refused, so a layer holds it once.
    EXPECT_TRUE(screen.RegisterWindow(&window, true));
    EXPECT_TRUE(screen.RegisterWindow(&other, false));
    EXPECT_FALSE(screen.RegisterWindow(&other, false));
    EXPECT_EQ(screen.GetLayer(0), (std::vector<VLMenuWindow*>{&window, &other}));
    screen.CenterWindow(&window);
    screen.CenterWindow(&other);
    // (640 - 100) / 2 = 270 and (480 - 50) / 2 = 215. The odd sizes of the other window give (640
    // - 101) / 2 = 269.5 and (480 - 51) / 2 = 214.5: the half pixels are kept, not rounded.
    EXPECT_EQ(window.GetPosition().GetTopLeft(), KXGeoPoint2D(270, 215));
    EXPECT_EQ(other.GetPosition().GetTopLeft(), KXGeoPoint2D(269.5f, 214.5f));
    EXPECT_EQ(other.GetPosition().GetBottomRight(), KXGeoPoint2D(370.5f, 265.5f));
    // This window heads the layer, so the other one is closed with it.
    screen.CloseWindow(&window);
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_EQ(screen.GetUI().GetWindowCount(), 0);
}

// The keyboard through the whole loop: buttons focused by the arrows and pressed by Return, or by
// their shortcut keys alone.
TEST_F(VLMenuScreenTest, ArrowsAndReturnThroughTheQueueActivateTheFocusedButton) {
    // With the mouse away nothing has the focus: the first Down takes button 0, the second button
    // 1. With the mouse on the first button the focus starts there, and the same keys reach button
    // 2.
    const struct {
        const char* name;
        bool bNavigable;
        bool bMouseOnFirst;
        std::vector<uint16_t> keys;
        Log selects;
    } rows[] = {
        {"mouse away: Down, Down, Return", true, false, {kDown, kDown, kReturn}, {"select 1"}},
        {"mouse on the first: Down, Down, Return", true, true, {kDown, kDown, kReturn}, {"select 2"}},
        {"Up wraps to the last", true, false, {VLFocusManager::kKeyUp, kReturn}, {"select 2"}},
        {"none navigable: the shortcut of Return", false, false, {kDown, kReturn}, {"select 0"}},
        {"none navigable: the shortcut of Escape", false, false, {kDown, kDown, kEscape}, {"select 2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VLMenuScreen screen(0, 187, 0, nullptr);
        TestWindow window(screen);
        window.Create({L"First", L"Second", L"Third"}, row.bNavigable);
        window.mOnSelect = [](TestWindow& w, size_t) { w.Close(); };
        // The pointer keeps its place from one row to the next, so it is first moved away from the
        // window.
        mDriver.MoveNow(600, 460);
        if (row.bMouseOnFirst) {
            // The window is centred by its show: the first button's centre once it is.
            const KXGeoPoint2D centre = window.Centre(0) + KXGeoVector2D(120, 140);
            // Centre answers for the window before it is centred. The added (120, 140) is the
            // corner that centring gives a 400 x 200 window: (640 - 400) / 2 and (480 - 200) / 2.
            mDriver.MoveNow(centre.x, centre.y);
        }
        for (size_t i = 0; i < row.keys.size(); ++i) {
            // Only a Down without navigable buttons needs the check below; other keys are just
            // tapped.
            if (row.keys[i] != kDown || row.bNavigable) {
                Tap(row.keys[i]);
                continue;
            }
            // Without navigable buttons an arrow focuses nothing.
            Tap(kDown);
            mDriver.Check([&](VLMenuScreen&) {
                for (size_t b = 0; b < 3; ++b) EXPECT_EQ(window.Button(b).mulGroupState, 0u) << b;
            });
        }
        window.Show(true, true);
        EXPECT_EQ(window.mvecLog, row.selects);
        EXPECT_FALSE(mDriver.HasTimedOut());
    }
}

// The demo's menu texts (demo/interface/menutexts.txt) by number, gaps empty.
TEST_F(VLMenuScreenTest, TheDemosMenuTextsAreReadByNumber) {
    // Number 26 is a gap right after used numbers, while 9999 has no entry and gets the fallback
    // text.
    const struct {
        uint32_t id;
        const wchar_t* text;
    } rows[] = {{10, L"Load"},       {11, L"Save"},        {24, L"Mission accomplished"}, {25, L"Mission failed"},
                {34, L"Easy"},       {36, L"Hard"},        {52, L"EAX sound"},             {53, L"3-D sound"},
                {144, L"Orrin of the Fields"}, {244, L"Money: %d"}, {256, L"Game saved"}, {257, L"Game loaded"},
                {26, L""},           {9999, L"Bad menu text ID..."}};
    for (const auto& row : rows) EXPECT_EQ(Toolbox::GetMenuText(row.id), row.text) << row.id;
}

}  // namespace
}  // namespace menutest
