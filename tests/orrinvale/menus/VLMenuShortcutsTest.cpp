// The shortcut options and their key configuration list, played through the input queue: the
// presets, the player's own set, OK and Cancel against the profile's two key sets and the
// profiles file, OK during a mission, and the list's capture of a key (a key taken from another
// action, a refused key, a capture moved to another row, Return bound), the keys' names and the
// rows' two columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/menus/VLMenuShortcuts.h"
#include "orrinvale/menus/VLUIRendererKeyConfigListBox.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/text/KXFont.h"

namespace menutest {
namespace {

using KeyList = VLWidgetKeyConfigListBox;

// Keys of the demo's first key set: "x" shows the hidden outlines (17), "a" the first action (18).
constexpr uint16_t kOutlines = 17, kFirstAction = 18, kZoomIn = 0;
// The scripts use k as a key that no action of the first set holds. If one did, binding k would
// empty that action's slot too, and the set expected below would differ in two places instead of
// one.
constexpr uint16_t kKeyA = 'a', kKeyK = 'k', kKeyX = 'x';
constexpr uint16_t kLeft = VLFocusManager::kKeyLeft;
// Points to click on the window's five buttons, numbered from 0 with OK first and Cancel last. If
// the window changes the order of its buttons, these numbers must change with it.
const KXGeoPoint2D kKeysOK = place::Button(0, 5), kPreset1 = place::Button(1, 5), kPreset2 = place::Button(2, 5),
                   kUserDefined = place::Button(3, 5), kKeysCancel = place::Button(4, 5);

// The window, keeping the codes that its key list reports.
class ListeningShortcuts : public VLMenuShortcuts {
public:
    using VLMenuShortcuts::VLMenuShortcuts;
    // The code is recorded before the window handles the event, and the window's own answer is
    // returned, so listening does not change how the window behaves.
    uint32_t HandleEvent(KXUIEvent* event) override {
        // Events are told apart by the address of their sender, so what the buttons send is not
        // recorded.
        if (event->mpWidget == &GetKeyList()) mvecListCodes.push_back(event->mMsg);
        return VLMenuShortcuts::HandleEvent(event);
    }
    // Filled while Show runs. A test that compares the whole list first clears it inside the
    // script, to drop the codes of the steps before.
    std::vector<KXUIMsg> mvecListCodes;
};

// ClickAt, Bind and the driver's calls only queue steps; nothing reaches the window until Show
// plays them. A test therefore calls Open, queues its script, then calls Show. The members are
// public because the table's lambdas reach them through a VLMenuShortcutsTest reference, which
// protected access from the derived test class would not allow.
class VLMenuShortcutsTest : public OptionsFixture {
public:
    // The window on its screen, created; the script is played by Show.
    void Open() {
        mpScreen = std::make_unique<VLMenuScreen>(0, VLMenuShortcuts::kBackground, 0, nullptr);
        mpWindow = std::make_unique<ListeningShortcuts>(mpScreen.get());
        ASSERT_TRUE(mpWindow->Create());
        // This wait is the first step of the script, ahead of any click a test adds after Open.
        mDriver.Wait(2);
    }
    // Returns once the script has left the window, so a script has to end with OK or Cancel. The
    // Check steps run inside this call; what is tested after it is the state left behind.
    void Show() {
        mpWindow->Show(true, true);
        // Steps still queued here mean that the window closed too early, and that the checks among
        // them never ran.
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
    }
    // The window was built with a pointer to the screen, so it is destroyed first, and the base
    // fixture is taken down last.
    void TearDown() override {
        mpWindow.reset();
        mpScreen.reset();
        OptionsFixture::TearDown();
    }

    KeyList& List() { return mpWindow->GetKeyList(); }
    // The middle of a row of the list (the window stands at the screen's corner).
    KXGeoPoint2D Row(uint16_t row) { return List().GetRenderer().CalculateTextBox(row, 0).GetCenter(); }
    // The key part of a row's text.
    std::wstring KeyText(uint16_t row) {
        std::wstring action, key;
        VLUIRendererKeyConfigListBox::SplitRow(List().GetItemText(row), action, key);
        return key;
    }
    // A capture on the row by a click, then a key pressed and released.
    void Bind(uint16_t row, uint16_t key) {
        ClickAt(Row(row));
        mDriver.Wait(2).Key(key).Wait(2);
    }
    // Presets count from 0, so the first preset button stands for Preset(0) and the second for
    // Preset(1).
    static VLKeyConfig Preset(uint16_t preset) { return VLKeyConfig(preset); }
    // Copies the slots into a vector, so that two sets compare by content and a failure prints the
    // keys.
    static std::vector<uint16_t> Keys(const VLKeyConfig& keys) {
        return std::vector<uint16_t>(keys.GetKeys(), keys.GetKeys() + VLKeyConfig::RealKeyCount);
    }

    std::unique_ptr<VLMenuScreen> mpScreen;
    std::unique_ptr<ListeningShortcuts> mpWindow;
};

// Each row plays one script on fresh sets, then compares three sets. Choosing a preset after a
// rebinding first puts the rebound keys into the own set, even if Cancel follows; only OK changes
// the active set and writes the file. A preset accepted without a rebinding leaves the own set
// alone.
TEST_F(VLMenuShortcutsTest, ThePresetsTheOwnSetOKAndCancelAgainstTheProfilesTwoSets) {
    std::vector<uint16_t> rebound = Keys(Preset(0));
    // Only slot 17 differs from the first preset: x becomes k.
    rebound[kOutlines] = kKeyK;
    const std::vector<uint16_t> first = Keys(Preset(0)), second = Keys(Preset(1));
    const struct {
        const char* name;
        std::function<void(VLMenuShortcutsTest&)> play;
        // In order: the window's working copy, the profile's active set (mKeyConfig) and the
        // player's own set (mCustomKeyConfig).
        std::vector<uint16_t> working, active, user;
        bool bSaved;
    } rows[] = {
        {"rebind, first preset, user defined: the rebinding is back",
         [](VLMenuShortcutsTest& t) {
             t.Bind(kOutlines, kKeyK);
             // The preset replaces the working keys, but k in slot 17 has by now gone into the own
             // set, and the next click brings it back from there. Cancel then leaves x in the
             // active set.
             t.ClickAt(kPreset1);
             t.ClickAt(kUserDefined);
             t.ClickAt(kKeysCancel);
         },
         rebound, first, rebound, false},
        {"rebind, then OK: both sets hold it, the profiles are written",
         [](VLMenuShortcutsTest& t) {
             t.Bind(kOutlines, kKeyK);
             t.ClickAt(kKeysOK);
         },
         rebound, rebound, rebound, true},
        {"second preset, then OK: the active set is the preset, the own set unchanged",
         [](VLMenuShortcutsTest& t) {
             t.ClickAt(kPreset2);
             t.ClickAt(kKeysOK);
         },
         second, second, first, true},
        {"a preset after a rebinding, then Cancel: the own set holds the rebinding",
         [](VLMenuShortcutsTest& t) {
             t.Bind(kOutlines, kKeyK);
             t.ClickAt(kPreset2);
             t.ClickAt(kKeysCancel);
         },
         second, first, rebound, false},
        {"Return and Escape press nothing, and the window says how to leave it",
         [](VLMenuShortcutsTest& t) {
             t.mDriver.Key(kReturn).Wait(2).Key(kEscape).Wait(2).Check([](VLMenuScreen& screen) {
                 // One layer means that neither key opened another window over this one. The
                 // assertions return from the lambda only, and the script goes on to Cancel.
                 ASSERT_EQ(screen.GetLayerCount(), 1u);
                 // The lambda is given only the screen, so the window is looked up as the first
                 // one of the bottom layer.
                 auto* window = dynamic_cast<VLMenuShortcuts*>(screen.GetLayer(0)[0]);
                 ASSERT_NE(window, nullptr);
                 EXPECT_EQ(window->GetHowToLeave().GetRenderer().GetText(),
                           Toolbox::GetMenuText(VLMenuShortcuts::kHowToLeaveText));
                 // Above the buttons, clear of them.
                 EXPECT_LE(window->GetHowToLeave().GetPosition().GetBottomRight().y,
                           window->GetOKButton().GetPosition().GetTopLeft().y);
             });
             // Still needed to leave the window. Had Return or Escape closed it, this click would
             // stay in the queue and Show would report the script as unfinished.
             t.ClickAt(kKeysCancel);
         },
         first, first, first, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The file is removed before each row, so finding it afterwards proves that this row's
        // script wrote it.
        std::filesystem::remove(VLPlayerProfileManager::GetProfilesFileName());
        // An earlier row may have stored other keys, so both sets go back to the first preset
        // before Open builds the window.
        Profile()->mKeyConfig = Preset(0);
        Profile()->mCustomKeyConfig = Preset(0);
        Open();
        row.play(*this);
        Show();
        // The window object outlives Show, so its working copy can still be read after Cancel.
        EXPECT_EQ(Keys(mpWindow->GetWorkingSet()), row.working);
        EXPECT_EQ(Keys(Profile()->mKeyConfig), row.active);
        EXPECT_EQ(Keys(Profile()->mCustomKeyConfig), row.user);
        EXPECT_EQ(std::filesystem::exists(VLPlayerProfileManager::GetProfilesFileName()), row.bSaved);
    }
}

// The same steps are played twice, first with a translator installed and then without one. Only
// the first OK may reach the translator and the game.
TEST_F(VLMenuShortcutsTest, DuringAMissionOKReachesTheTranslatorAndTheOverlaysShortcuts) {
    zrtest::RecordingGame game;
    zrtest::Installed<VLGameInterface> installed(&game);
    VLGameInputTranslator translator;
    // The starting key is checked first, so that k found later can only come from the window's OK.
    ASSERT_EQ(translator.GetKey(kOutlines), kKeyX);
    Open();
    Bind(kOutlines, kKeyK);
    ClickAt(kKeysOK);
    Show();
    EXPECT_EQ(translator.GetKey(kOutlines), kKeyK);
    EXPECT_EQ(game.Count("ApplyUserInterfaceShortcuts"), 1u);

    // Outside a mission only the profile changes.
    VLGameInputTranslator::ResetInstance();
    Open();
    // The key a belongs to the first action in this set, so this binding also takes it from slot
    // 18; only slot 17 is looked at below.
    Bind(kOutlines, kKeyA);
    ClickAt(kKeysOK);
    Show();
    EXPECT_EQ(Profile()->mKeyConfig[kOutlines], kKeyA);
    // The translator object still exists and can be asked directly. It keeps k from the first
    // round while the profile has moved on to a.
    EXPECT_EQ(translator.GetKey(kOutlines), kKeyK);
    // Still the one call of the first round.
    EXPECT_EQ(game.Count("ApplyUserInterfaceShortcuts"), 1u);
}

TEST_F(VLMenuShortcutsTest, AMissingPresetIsReportedAndKeepsTheKeys) {
    // The second preset is read from this file. It is removed before the script runs, so the click
    // on that button finds nothing to load.
    std::filesystem::remove("Data/Configuration/keyset2.cfg");
    // Has to exist before Show, because the report is made while the script plays.
    zrtest::ReportLog reports;
    Open();
    Bind(kOutlines, kKeyK);
    ClickAt(kPreset2);
    ClickAt(kKeysCancel);
    Show();
    // A failed load leaves the working keys as they were: slot 17 still holds k, and the row still
    // shows it.
    EXPECT_EQ(mpWindow->GetWorkingSet()[kOutlines], kKeyK);
    EXPECT_EQ(KeyText(kOutlines), L"k");
    // The rebinding became the own set all the same.
    EXPECT_EQ(Profile()->mCustomKeyConfig[kOutlines], kKeyK);
    // Other reports may be in the log as well, so one match is enough. A find result of 0 means
    // that the message begins with this text; the file name after it is not compared.
    bool bReported = false;
    for (const std::string& message : reports.Messages())
        bReported = bReported || message.find("Unable to locate file '") == 0;
    EXPECT_TRUE(bReported);
}

// Slot 17 starts with x and slot 18 with a. Capturing x on slot 18 leaves 17 at 0 and 18 with x,
// so a key never serves two actions at once.
TEST_F(VLMenuShortcutsTest, AKeyUsedByAnotherActionUnbindsIt) {
    Open();
    ClickAt(Row(kFirstAction));
    // The codes are cleared once the capture is under way, so that the list compared below holds
    // only what the key press itself sent. The lambdas run later, inside Show.
    mDriver.Wait(2).Check([&](VLMenuScreen&) { mpWindow->mvecListCodes.clear(); }).Key(kKeyX).Wait(2);
    mDriver.Check([&](VLMenuScreen&) {
        // The key taken is reported once, as code 9.
        EXPECT_EQ(mpWindow->mvecListCodes, std::vector<KXUIMsg>{KeyList::kMsgKeyCaptured});
        // Zero stands for no key. The row then shows the text for an unbound action, unlike a row
        // under capture, which is blank.
        EXPECT_EQ(mpWindow->GetWorkingSet()[kOutlines], 0u);
        EXPECT_EQ(KeyText(kOutlines), Toolbox::GetMenuText(KeyList::kNoKeyText));
        EXPECT_EQ(mpWindow->GetWorkingSet()[kFirstAction], kKeyX);
        EXPECT_EQ(KeyText(kFirstAction), L"x");
        EXPECT_FALSE(List().IsCapturing());
        EXPECT_TRUE(List().HasChanged());
    });
    ClickAt(kKeysCancel);
    Show();
}

// A refused key neither ends the capture nor closes the window. The same capture then accepts k
// without another click on the row.
TEST_F(VLMenuShortcutsTest, EscapeDuringACaptureIsRefusedAndTheCaptureGoesOn) {
    Open();
    ClickAt(Row(kZoomIn));
    mDriver.Wait(2)
        .Check([&](VLMenuScreen&) {
            // Starting the capture has already emptied the slot and blanked the key column.
            EXPECT_TRUE(List().IsCapturing());
            EXPECT_EQ(KeyText(kZoomIn), L"");
            // Neither the arrows nor the window's focus keys act meanwhile.
            EXPECT_FALSE(List().AreKeysEnabled());
            // While a capture runs, the arrows and focus keys have to reach it as keys to bind.
            // Both switches come back on when it ends.
            EXPECT_FALSE(mpWindow->GetFocusManager().IsNavigationEnabled());
        })
        .Key(kEscape)
        .Wait(2)
        .Check([&](VLMenuScreen& screen) {
            EXPECT_EQ(screen.GetLayerCount(), 1u);
            EXPECT_TRUE(List().IsCapturing());
            // The slot stays at 0 after the refusal; only the row's text changes, to say that the
            // key was refused.
            EXPECT_EQ(mpWindow->GetWorkingSet()[kZoomIn], 0u);
            EXPECT_EQ(KeyText(kZoomIn), Toolbox::GetMenuText(KeyList::kRefusedKeyText));
        })
        .Key(kKeyK)
        .Wait(2)
        .Check([&](VLMenuScreen&) {
            EXPECT_FALSE(List().IsCapturing());
            EXPECT_EQ(mpWindow->GetWorkingSet()[kZoomIn], kKeyK);
            EXPECT_TRUE(List().AreKeysEnabled());
            EXPECT_TRUE(mpWindow->GetFocusManager().IsNavigationEnabled());
        });
    ClickAt(kKeysCancel);
    Show();
}

TEST_F(VLMenuShortcutsTest, AClickOnAnotherRowGivesTheFirstItsKeyBackAndCapturesThere) {
    Open();
    // Read now, because the capture queued below empties the slot as soon as it starts.
    const uint16_t zoomKey = mpWindow->GetWorkingSet()[kZoomIn];
    ClickAt(Row(kZoomIn));
    // Escape puts the refusal text on the first row, so the checks below show that the row's text
    // is restored as well as its key.
    mDriver.Wait(2).Key(kEscape).Wait(2);
    ClickAt(Row(kOutlines));
    mDriver.Wait(2).Check([&](VLMenuScreen&) {
        EXPECT_EQ(List().GetCaptureRow(), kOutlines);
        // The key of the row under capture is set aside here, to be put back if the capture is
        // given up.
        EXPECT_EQ(List().GetSavedKey(), kKeyX);
        EXPECT_EQ(mpWindow->GetWorkingSet()[kOutlines], 0u);
        // The refused Escape left the first row empty: its old key is back.
        EXPECT_EQ(mpWindow->GetWorkingSet()[kZoomIn], zoomKey);
        EXPECT_EQ(KeyText(kZoomIn), KeyList::GetKeyString(zoomKey));
        // Giving a row its old key back does not count as a change.
        EXPECT_FALSE(List().HasChanged());
    });
    // Cancel is clicked while the second capture is still open, so slot 17 of the working set is
    // empty when the window goes.
    ClickAt(kKeysCancel);
    Show();
    // Leaving the window during a capture leaves the row's slot empty in the working set only.
    EXPECT_EQ(Profile()->mKeyConfig[kOutlines], kKeyX);
}

// Return both starts a capture, on its release, and can be the key bound, on its press. Without a
// guard, the release after binding it would open a new capture on the same row at once.
TEST_F(VLMenuShortcutsTest, ReturnBoundByACaptureStartsNoCaptureOnItsRelease) {
    Open();
    // The list takes the keyboard (its first row selected); Return's release starts a capture.
    mDriver.Key(kLeft).Wait(2).Key(kReturn).Wait(2).Check([&](VLMenuScreen&) {
        EXPECT_TRUE(List().IsActive());
        EXPECT_EQ(List().GetCaptureRow(), 0u);
    });
    // Return is bound at its press; its release starts nothing.
    mDriver.Key(kReturn).Wait(3).Check([&](VLMenuScreen&) {
        // The wait before this check covers the release, so a capture started by it would show
        // here.
        EXPECT_FALSE(List().IsCapturing());
        EXPECT_EQ(mpWindow->GetWorkingSet()[kZoomIn], kReturn);
        // The same text that KeyNames below expects for key 13.
        EXPECT_EQ(KeyText(kZoomIn), Toolbox::GetMenuText(203));
        // The mark that swallows one release is cleared by that release, so the next Return opens
        // a capture again.
        EXPECT_FALSE(List().WasEndedByReturn());
    });
    // The next release does.
    mDriver.Key(kReturn).Wait(2).Check([&](VLMenuScreen&) { EXPECT_EQ(List().GetCaptureRow(), 0u); });
    // Binding k ends the capture that the last Return opened. Finding k in the slot at the end
    // shows that this capture was real.
    mDriver.Key(kKeyK).Wait(2);
    ClickAt(kKeysCancel);
    Show();
    EXPECT_EQ(mpWindow->GetWorkingSet()[kZoomIn], kKeyK);
}

TEST_F(VLMenuShortcutsTest, TheListShowsEachActionAndItsKey) {
    Open();
    // An assertion, because the loop below reads every row up to this count.
    ASSERT_EQ(List().GetItemCount(), VLKeyConfig::RealKeyCount);
    for (uint16_t i = 0; i < VLKeyConfig::RealKeyCount; ++i) {
        // The action names are consecutive texts in slot order, so row 17 shows text kActionNames
        // + 17. Slots and texts have to keep the same order.
        EXPECT_EQ(List().GetItem(i), Toolbox::GetMenuText(KeyList::kActionNames + i));
        EXPECT_EQ(List().GetItemText(i),
                  List().GetItem(i) + L"|" + KeyList::GetKeyString(mpWindow->GetWorkingSet()[i]));
    }
    // The list then the five buttons in the focus group, no shortcut key.
    EXPECT_TRUE(mpWindow->GetFocusManager().HasFocusableWidget(&List()));
    EXPECT_EQ(mpWindow->GetFocusManager().GetGroup().size(), 5u);
    mDriver.Wait(0);
    ClickAt(kKeysCancel);
    // The checks above read the created window directly; this only plays the queued Cancel and
    // closes it.
    Show();
}

TEST(VLWidgetKeyConfigListBoxTest, KeyNames) {
    const struct {
        uint16_t key;
        std::wstring name;
    } own[] = {{'a', L"a"}, {'z', L"z"}, {'0', L"0"}, {'9', L"9"}, {'-', L"-"}, {272, std::wstring(1, wchar_t{272})},
               {294, std::wstring(1, wchar_t{294})}, {296, std::wstring(1, wchar_t{296})},
               {311, std::wstring(1, wchar_t{311})}, {319, std::wstring(1, wchar_t{319})},
               {322, std::wstring(1, wchar_t{322})}};
    // These keys have no text of their own and show the character with the same code.
    for (const auto& row : own) EXPECT_EQ(KeyList::GetKeyString(row.key), row.name) << row.key;
    // Without the menu texts the named keys show the texts' fallback; with them, their names.
    const struct {
        uint16_t key;
        uint32_t text;
    } named[] = {{0, 233},   {8, 189},   {9, 225},   {13, 203},  {19, 232},  {27, 190},  {32, 188},
                 {127, 222}, {256, 219}, {257, 216}, {259, 218}, {260, 213}, {263, 210}, {265, 212},
                 {266, 220}, {267, 205}, {271, 209}, {273, 179}, {274, 180}, {275, 182}, {276, 181},
                 {277, 221}, {281, 227}, {282, 191}, {293, 202}, {300, 204}, {301, 185}, {302, 231},
                 {303, 184}, {304, 183}, {305, 187}, {306, 186}, {307, 224}, {308, 223}, {316, 230}};
    // Both sides go through GetMenuText, so this checks which text each key uses, not its wording.
    for (const auto& row : named) EXPECT_EQ(KeyList::GetKeyString(row.key), Toolbox::GetMenuText(row.text)) << row.key;
    size_t count = 0;
    std::wstring text;
    for (uint16_t key = 0; key < 323; ++key) {
        EXPECT_TRUE(KeyList::GetKeyString(key, text));
        if (text != std::wstring(1, static_cast<wchar_t>(key))) ++count;
    }
    // The table above lists 35 named keys; the total also notices a name added or lost among the
    // keys it leaves out.
    EXPECT_EQ(count, 55u);
    // Being reserved does not depend on having a name: 316 has one in the table above, while 319
    // shows its bare character.
    for (uint16_t key = 0; key < 323; ++key)
        EXPECT_EQ(KeyList::IsKeyReserved(key), key == 27 || key == 309 || key == 310 || key == 316 || key == 319) << key;
}

// The first bar ends the action, so the key part may hold a bar itself: "Zoom in||" would give
// "Zoom in" and "|". A text without a bar is all action and leaves the key empty.
TEST(VLUIRendererKeyConfigListBoxTest, RowsSplitAtTheFirstBar) {
    const struct {
        const wchar_t* text;
        const wchar_t* action;
        const wchar_t* key;
    } rows[] = {{L"Zoom in|Keypad +", L"Zoom in", L"Keypad +"},
                {L"Zoom in", L"Zoom in", L""},
                {L"Zoom in|", L"Zoom in", L""},
                {L"a|b|c", L"a", L"b|c"},
                {L"|x", L"", L"x"}};
    for (const auto& row : rows) {
        std::wstring action, key;
        VLUIRendererKeyConfigListBox::SplitRow(row.text, action, key);
        EXPECT_EQ(action, row.action);
        EXPECT_EQ(key, row.key);
    }
}

TEST_F(VLMenuShortcutsTest, TheRowsFontFollowsItsState) {
    // Serves only to fetch the fonts; the renderer is asked directly and no window is opened.
    VLMenuScreen screen(0, VLMenuShortcuts::kBackground, 0, nullptr);
    KXFont* normal = screen.GetFont("ListDefault");
    KXFont* focused = screen.GetFont("ListFocused");
    KXFont* selected = screen.GetFont("ListSelected");
    KXFont* alternate = screen.GetFont("ListDefault");
    VLUIRendererKeyConfigListBox renderer;
    // The last argument picks the set being filled: false for the normal fonts, true for the
    // alternate ones.
    renderer.SetFont(normal, focused, selected, false);
    // Bit 0x10 alone gives the selected font and 0x20 alone the focused one; both together, as in
    // 0x30, give the normal font. Bits 0x1000 and 0x0200 make no difference. Bit 0x2000 asks for
    // the alternate set.
    const struct {
        uint32_t state;
        const KXFont* font;
    } rows[] = {{0x00, normal},           {0x10, selected},         {0x20, focused},          {0x30, normal},
                {0xF0, normal},           {0x2000, normal},         {0x2010, normal},         {0x2020, normal},
                {0x1010, selected},       {0x0210, selected}};
    // Without alternates, the alternate states fall back on the normal set's first font.
    for (const auto& row : rows) EXPECT_EQ(renderer.GetKeyRowFont(row.state), row.font) << row.state;
    renderer.SetFont(alternate, focused, selected, true);
    // The same state gave the normal font above, before the alternate set was filled.
    EXPECT_EQ(renderer.GetKeyRowFont(0x2020), focused);
    EXPECT_EQ(renderer.GetKeyRowFont(0x2010), selected);
    // Neither 0x10 nor 0x20 is set, so the set's first font is expected; normal and alternate were
    // both fetched as "ListDefault".
    EXPECT_EQ(renderer.GetKeyRowFont(0x2040), normal);
}

}  // namespace
}  // namespace menutest
