// The yes/no question played through the input queue on the demo's interface: the keys that
// answer, the layout of a long question, the background put back after the question, the file
// layer's question asked while another menu runs, and every sentence of the game on the panel at
// each screen size.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orrinvale/menus/VLMenuLoadSave.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "orrinvale/menus/VLWidgetMenuInputField.h"
#include "tests/orrinvale/menus/MenuFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/text/KXFont.h"

namespace menutest {
namespace {

constexpr uint16_t kEnter = VLFocusManager::kKeyKeypadEnter;

class VLMenuYesNoTest : public MenuFixture {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        KXFile::SetFileNotFoundCallback(nullptr);
        MenuFixture::TearDown();
    }
    // The reports of a missing file among those heard.
    static size_t Misses(const zrtest::ReportLog& reports) {
        size_t misses = 0;
        for (const std::string& message : reports.Messages())
            if (message.rfind("Unable to find the file '", 0) == 0) ++misses;
        return misses;
    }
};

TEST_F(VLMenuYesNoTest, ReturnAndKeypadEnterAnswerYesAndEscapeNoWithoutTheMouse) {
    const struct {
        uint16_t key;
        bool bYes;
        uint32_t choice;
    } rows[] = {{kReturn, true, VLMenuYesNo::kYes}, {kEnter, true, VLMenuYesNo::kYes}, {kEscape, false, VLMenuYesNo::kNo}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        VLMenuScreen screen(0, 187, 0, nullptr);
        mDriver.Wait(2).Key(row.key);
        EXPECT_EQ(VLMenuYesNo::AskForConfirmation(&screen, L"Leave the greenwood?"), row.bYes);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_EQ(screen.GetLayerCount(), 0u);

        VLMenuYesNo window(&screen, L"Leave the greenwood?");
        ASSERT_TRUE(window.Create());
        mDriver.Wait(2).Key(row.key);
        window.Show(true, true);
        EXPECT_EQ(window.GetChoice(), row.choice);
        // No arrow focus: the buttons are in the group only for the keys.
        EXPECT_EQ(window.GetFocusManager().GetFocusedGroupable(), VLFocusManager::kNone);
    }
    EXPECT_FALSE(mDriver.HasTimedOut());
}

// A notice asks nothing: its panel holds the sentence and one button, centred, whose tooltip is
// "OK"; Return, keypad Enter, Escape and a click on it all close it.
TEST_F(VLMenuYesNoTest, ANoticeHasOneButtonThatEveryAnswerChooses) {
    const std::wstring notice = L"This saved game is damaged and cannot be loaded.";
    for (const uint16_t key : {kReturn, kEnter, kEscape, uint16_t(0)}) {
        SCOPED_TRACE(key);
        VLMenuScreen screen(0, 187, 0, nullptr);
        VLMenuYesNo window(&screen, notice, true);
        ASSERT_TRUE(window.Create());
        EXPECT_EQ(window.GetWidgetCount(), 2);
        EXPECT_EQ(window.GetYesButton().GetPosition(), KXGeoBoundingBox2D(150, 130, 250, 170));
        EXPECT_EQ(window.GetYesButton().mstrTooltipText, L"OK");
        mDriver.Wait(3).Check([&](VLMenuScreen& shown) {
            // The panel alone on the top layer: the sentence and its one button.
            ASSERT_EQ(shown.GetLayerCount(), 1u);
            VLMenuWindow* top = shown.GetLayer(0)[0];
            std::vector<KXWidget*> widgets;
            for (int32_t i = 0; i < top->GetWidgetCount(); ++i) widgets.push_back(top->GetWidget(i));
            EXPECT_EQ(widgets, (std::vector<KXWidget*>{&window.GetYesButton(), &window.GetQuestion()}));
            EXPECT_EQ(window.GetQuestion().GetRenderer().GetText(), notice);
        });
        // The button's middle, the window centred at (120, 140).
        if (key == 0) mDriver.Move(320, 290).Wait(3).Click();
        else mDriver.Key(key);
        window.Show(true, true);
        EXPECT_EQ(window.GetChoice(), VLMenuYesNo::kYes);
        EXPECT_TRUE(mDriver.IsScriptDone());
    }
    // Told through the static, the screen has no window left.
    VLMenuScreen screen(0, 187, 0, nullptr);
    mDriver.Wait(2).Key(kEscape);
    VLMenuYesNo::Tell(&screen, notice);
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuYesNoTest, TheMouseAnswersToo) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    VLMenuYesNo window(&screen, L"Leave the greenwood?");
    window.Create();
    EXPECT_EQ(window.GetYesButton().mstrTooltipText, L"Yes");
    EXPECT_EQ(window.GetNoButton().mstrTooltipText, L"No");
    EXPECT_TRUE(window.GetYesButton().mbTooltip);
    // The window is centred at (120, 140): the No button's middle is at (379, 290).
    mDriver.Wait(2).Move(379, 290).Wait(3).Click().Wait(4);
    window.Show(true, true);
    EXPECT_EQ(window.GetChoice(), VLMenuYesNo::kNo);
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuYesNoTest, ALongQuestionWrapsInItsBoxAboveTheButtons) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    const std::wstring question =
        L"The sheriff's men hold the bridge and the ford, and the outlaws who went ahead have not come back. "
        L"Go on?";
    VLMenuYesNo window(&screen, question);
    ASSERT_TRUE(window.Create());
    // Laid out in the window's box: the row of buttons centred on y 130, 18 apart.
    EXPECT_EQ(window.GetYesButton().GetPosition(), KXGeoBoundingBox2D(91, 130, 191, 170));
    EXPECT_EQ(window.GetNoButton().GetPosition(), KXGeoBoundingBox2D(209, 130, 309, 170));
    EXPECT_EQ(window.GetQuestion().GetPosition(), KXGeoBoundingBox2D(25, 50, 375, 120));
    const KXUIRendererText& text = window.GetQuestion().GetRenderer();
    const uint32_t lineHeight = text.GetFont(KXResourceWidgetID(1))->GetHeight();
    EXPECT_GT(text.GetNeededHeight(), 2 * lineHeight);
    EXPECT_LE(text.GetNeededHeight(), 70u);
    mDriver.Wait(3)
        .Check([&](VLMenuScreen&) {
            // Centred on the screen, everything moved with the window.
            EXPECT_EQ(window.GetYesButton().GetPosition(), KXGeoBoundingBox2D(211, 270, 311, 310));
            EXPECT_EQ(window.GetNoButton().GetPosition(), KXGeoBoundingBox2D(329, 270, 429, 310));
            EXPECT_EQ(window.GetQuestion().GetPosition(), KXGeoBoundingBox2D(145, 190, 495, 260));
            EXPECT_EQ(text.GetUnrenderedText(), L"");
        })
        .Key(kEscape)
        .Wait(4);
    window.Show(true, true);
    EXPECT_EQ(window.GetChoice(), VLMenuYesNo::kNo);

    // A question too long for the box is cut there: the rest is left unsaid, the buttons stay.
    std::wstring overlong;
    for (int i = 0; i < 8; ++i) overlong += question + L" ";
    VLMenuYesNo cut(&screen, overlong);
    cut.Create();
    mDriver.Wait(3)
        .Check([&](VLMenuScreen&) {
            EXPECT_NE(cut.GetQuestion().GetRenderer().GetUnrenderedText(), L"");
            EXPECT_EQ(cut.GetYesButton().GetPosition().GetTopLeft(), KXGeoPoint2D(211, 270));
        })
        .Key(kReturn)
        .Wait(4);
    cut.Show(true, true);
    EXPECT_EQ(cut.GetChoice(), VLMenuYesNo::kYes);
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuYesNoTest, AfterTheQuestionTheScreensBackgroundIsAsBefore) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow window(screen, kParchment, false);
    window.Create({L"Quit"}, true, 496, 463, 340);
    const std::vector<uint16_t>* seen = nullptr;
    std::vector<uint16_t> before, during;
    bool bAnswer = true;
    window.mOnSelect = [&](TestWindow& w, size_t) {
        before = Read(screen.GetBackgroundSurface());
        mDriver.Wait(3).Check([&](VLMenuScreen&) { during = Read(screen.GetBackgroundSurface()); }).Key(kEscape).Wait(4);
        bAnswer = VLMenuYesNo::AskForConfirmation(&screen, L"Quit?");
        seen = &before;
        w.Close();
    };
    mDriver.Wait(2).Key(kReturn).Wait(3);
    window.Show(true, true);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(bAnswer);
    // The question froze the screen with its panel into the background, and put it back.
    EXPECT_NE(during, before);
    EXPECT_EQ(Read(screen.GetBackgroundSurface()), before);
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuYesNoTest, AMissingFileIsAskedForAgainUntilThePlayerSaysNo) {
    zrtest::ReportLog reports;
    KXFile::SetFileNotFoundCallback(&VLMenuYesNo::FileNotFound);
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow window(screen);
    window.Create({L"Load"});
    int32_t result = 0;
    size_t layers = 0;
    std::vector<VLMenuWindow*> top;
    mDriver.Wait(2)
        .Check([&](VLMenuScreen& running) {
            layers = running.GetLayerCount();
            top = running.GetLayer(layers - 1);
            KXFile file;
            result = file.Open("Data/Levels/Missing.vlm", KXFile::ModeRead);
        })
        .Wait(3)
        .Check([&](VLMenuScreen& question) {
            // The question stands on its own screen over its own background.
            EXPECT_NE(&question, &screen);
            EXPECT_EQ(question.GetLayerCount(), 1u);
        })
        .Key(kReturn)
        .Wait(4)
        .Key(kReturn)
        .Wait(4)
        .Key(kEscape)
        .Wait(4)
        .Check([&](VLMenuScreen& running) {
            EXPECT_EQ(&running, &screen);
            // The running screen's layers after the three questions, as they were before.
            ASSERT_EQ(running.GetLayerCount(), layers);
            EXPECT_EQ(running.GetLayer(running.GetLayerCount() - 1), top);
            window.Close();
        });
    window.Show(true, true);
    EXPECT_EQ(result, KXFile::ErrorFileNotFound);
    EXPECT_EQ(Misses(reports), 3u);
    EXPECT_EQ(layers, 1u);
    EXPECT_EQ(top, std::vector<VLMenuWindow*>{&window});
    EXPECT_FALSE(mDriver.HasTimedOut());
    EXPECT_TRUE(mDriver.IsScriptDone());
}

TEST_F(VLMenuYesNoTest, YesAfterTheFileAppearsOpensIt) {
    zrtest::ReportLog reports;
    KXFile::SetFileNotFoundCallback(&VLMenuYesNo::FileNotFound);
    VLMenuScreen screen(0, 187, 0, nullptr);
    int32_t result = -99;
    uint32_t size = 0;
    mDriver.Wait(3)
        .Check([](VLMenuScreen&) { std::ofstream("Late.dat") << "greenwood"; })
        .Key(kReturn)
        .Wait(4);
    {
        KXFile file;
        result = file.Open("Late.dat", KXFile::ModeRead);
        size = file.GetSize();
    }
    EXPECT_EQ(result, KXFile::NoError);
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(Misses(reports), 1u);
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuYesNoTest, TheFileQuestionAskedFromInsideItselfAnswersNoAtOnce) {
    KXFile::SetFileNotFoundCallback(&VLMenuYesNo::FileNotFound);
    bool bNested = true;
    uint32_t passes = 0;
    mDriver.Wait(2)
        .Check([&](VLMenuScreen&) {
            passes = mDriver.GetPasses();
            bNested = VLMenuYesNo::FileNotFound("Data/Interface/DEFAULT.RES");
            EXPECT_EQ(mDriver.GetPasses(), passes);  // no question of its own
        })
        .Key(kEscape)
        .Wait(4);
    EXPECT_FALSE(VLMenuYesNo::FileNotFound("Data/Levels/Missing.vlm"));
    EXPECT_FALSE(bNested);
    // Asked again afterwards, it asks.
    mDriver.Wait(2).Key(kReturn).Wait(4);
    EXPECT_TRUE(VLMenuYesNo::FileNotFound("Data/Levels/Missing.vlm"));
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_F(VLMenuYesNoTest, TheMenusFieldAndButtonsTakeTheScreensFontsAndResources) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    VLWidgetMenuInputField field;
    ASSERT_TRUE(field.Create(KXGeoPoint2D(20, 30), &screen));
    EXPECT_EQ(field.GetPosition(), KXGeoBoundingBox2D(20, 30, 440, 62));
    EXPECT_EQ(field.GetRenderer().GetTextFieldBox(), KXGeoBoundingBox2D(30, 40, 423, 50));
    EXPECT_EQ(field.GetInputFieldText().mpTextFont, screen.GetFont("EditField"));
    EXPECT_EQ(field.GetRenderer().mvectorCaretOffset, KXGeoVector2D(-1, -5));
    VLWidgetMenuButton button;
    ASSERT_TRUE(button.Create(&screen, L"Options", 190));
    EXPECT_EQ(button.GetPosition(), KXGeoBoundingBox2D(0, 0, 180, 34));
    EXPECT_EQ(button.GetRenderer().GetEnabledFont(), screen.GetFont("MenuButtonEnabled"));
    EXPECT_EQ(button.GetRenderer().GetDisabledFont(), screen.GetFont("MenuButtonDisabled"));
    EXPECT_EQ(button.GetRenderer().GetText(), L"Options");
    VLWidgetMenuButton plain;
    ASSERT_TRUE(plain.Create(KXGeoBoundingBox2D(10, 10, 60, 40), 145));
    EXPECT_EQ(plain.GetRenderer().GetEnabledFont(), nullptr);
    EXPECT_EQ(plain.GetName(), L"");
}

// The sentence shown says every word of the one told, a word too long for the panel (a path)
// shortened in its middle: its start and its end kept around "...".
testing::AssertionResult KeepsEveryWord(const std::wstring& told, const std::wstring& shown) {
    std::wistringstream toldWords(told), shownWords(shown);
    std::wstring toldWord, shownWord;
    while (toldWords >> toldWord) {
        if (!(shownWords >> shownWord)) return testing::AssertionFailure() << "the shown sentence ends early";
        if (shownWord == toldWord) continue;
        const size_t at = shownWord.find(L"...");
        if (at == std::wstring::npos || at == 0 || at + 3 == shownWord.size() || shownWord.size() >= toldWord.size() ||
            toldWord.compare(0, at, shownWord, 0, at) != 0 ||
            toldWord.compare(toldWord.size() - (shownWord.size() - at - 3), std::wstring::npos, shownWord, at + 3) != 0)
            return testing::AssertionFailure() << "a word shown is not the told one's start and end: "
                                               << std::string(shownWord.begin(), shownWord.end());
    }
    if (shownWords >> shownWord) return testing::AssertionFailure() << "the shown sentence says more";
    return testing::AssertionSuccess();
}

// A link's target of 95 characters, as the player's own link to a folder of his alone may have.
const std::string kLongTarget =
    "/media/robert/removable-disk-of-the-greenwood/games/orrin-vale/saves-kept-by-robert/Profile_001";

// The number of the listing's names that the shown sentence tells, the rest counted, every other
// word of it said (a path too long for the panel shortened in its middle), or its first name
// alone shortened in its middle, the rest of the sentence as it is; 0 when it tells none.
size_t NamesTold(const KXTextFitting::Listing& listing, const std::wstring& shown) {
    const std::wstring counted = Toolbox::GetMenuText(VLMenuYesNo::kCountedText);
    for (size_t told = listing.mvecNames.size(); told > 0; --told)
        if (KeepsEveryWord(listing.Told(told, counted), shown)) return told;
    const std::wstring& before = listing.mstrBefore;
    const std::wstring& name = listing.mvecNames.front();
    const std::wstring rest = listing.Told(1, counted).substr(before.size() + name.size());
    if (shown.size() < before.size() + rest.size() || shown.compare(0, before.size(), before) != 0 ||
        shown.compare(shown.size() - rest.size(), rest.size(), rest) != 0)
        return 0;
    const std::wstring cut = shown.substr(before.size(), shown.size() - before.size() - rest.size());
    const size_t at = cut.find(L"...");
    const size_t tail = cut.size() - std::min(cut.size(), at + 3);
    const bool middle = at != std::wstring::npos && cut.size() < name.size() && name.compare(0, at, cut, 0, at) == 0 &&
                        name.compare(name.size() - tail, tail, cut, at + 3, tail) == 0;
    return middle ? 1 : 0;
}

// Every question and notice the game puts to the player, in the demo's words, at each screen size
// the player can choose: the panel stands inside the screen, centred, and the sentence wraps in
// its box with not a word left unsaid. The sentences that carry a name are filled as the game
// fills them (a kept profiles file, players, a missing level); a list of names longer than the
// panel holds (thirty notes of the player's own, the files of twenty saves, thirty players) tells
// its first names, as many as the panel holds, and counts the rest.
class VLMenuYesNoSizeTest : public VLMenuYesNoTest, public testing::WithParamInterface<std::pair<uint16_t, uint16_t>> {
protected:
    void SetUp() override { Start(16, GetParam().first, GetParam().second); }
    // The menu text with the filling in the place of its "%s".
    static std::wstring Filled(uint32_t text, const std::wstring& filling) {
        std::wstring sentence = Toolbox::GetMenuText(text);
        const size_t at = sentence.find(L"%s");
        return at == std::wstring::npos ? sentence : sentence.replace(at, 2, filling);
    }
};

TEST_P(VLMenuYesNoSizeTest, EveryQuestionAndNoticeOfTheGameStandsWholeOnThePanel) {
    const uint16_t width = GetParam().first, height = GetParam().second;
    // Leave the mission, burn or write over a save, the mission-state questions, forget a player,
    // a mission awaits, leave the vale; a refused load; a damaged profiles file; lost players; a
    // player's folder the game cannot use; players and a profiles file held back at the start.
    std::vector<KXTextFitting::Listing> sentences;
    for (uint32_t text : {31u, 32u, 33u, 235u, 238u, 241u, 253u, 254u, 255u, 261u, 263u, 270u})
        sentences.push_back({Toolbox::GetMenuText(text)});
    sentences.push_back({Filled(342, L"Data/Savegame/Profiles.damaged1")});
    sentences.push_back(
        {L"Unable to find the file 'Data/Levels/Thornbury.vlm' ! Would you like to try to load the file again ?"});
    // The lost players, each by his name and folder or his folder alone: two, and thirty.
    const auto players = [](uint32_t count) {
        std::vector<std::wstring> titles;
        for (uint32_t id = 1; id <= count; ++id)
            titles.push_back((id % 3 == 0 ? L"" : L"Robin of Locksley (") + std::wstring(L"Data/Savegame/Profile_0") +
                             (id < 10 ? L"0" : L"") + std::to_wstring(id) + (id % 3 == 0 ? L"" : L")"));
        return titles;
    };
    sentences.push_back(KXTextFitting::Listing::Of(Toolbox::GetMenuText(355), players(2)));
    sentences.push_back(KXTextFitting::Listing::Of(Toolbox::GetMenuText(355), players(30)));
    // What stops a start, a load, a deletion or the camp's start while the player's folder cannot be
    // used, with why and the command that mends it: the longest of the folder's words each time,
    // with a disk's folder of some length.
    const std::string folder = "Data/Savegame/Profile_001";
    const std::string& command = folder;
    const std::string disk = "/media/robert/games-disk/orrinvale/Profile_001";
    const auto words = [](uint32_t text, std::initializer_list<std::string> filling) {
        return Toolbox::FillWords(Toolbox::GetMenuText(text), filling);
    };
    // A text with its "%s" filled in turn, the one after them the list of the names.
    const auto listed = [](uint32_t text, std::initializer_list<std::string> filling, const std::vector<std::string>& names) {
        std::vector<std::wstring> wide;
        for (const std::string& name : names) wide.push_back(Toolbox::FillWords(L"%s", {name}));
        KXTextFitting::Listing listing = KXTextFitting::Listing::Of(Toolbox::GetMenuText(text), wide, filling.size());
        listing.mstrBefore = Toolbox::FillWords(listing.mstrBefore, filling);
        return listing;
    };
    sentences.push_back({Toolbox::GetMenuText(396) + L" " + words(374, {folder, disk, "robert", command})});
    sentences.push_back({Toolbox::GetMenuText(384) + L" " + words(372, {folder, "robert", command})});
    sentences.push_back({Toolbox::GetMenuText(385) + L" " + words(375, {folder, disk, command})});
    sentences.push_back({Toolbox::GetMenuText(396) + L" " + words(370, {folder, disk, "No such file or directory"})});
    // A damaged save Start would take up, kept beside, and what Start does now; one that could not
    // be kept beside. The question before loading another mission's save, the longest name the
    // save window takes: over the camp, a won mission, a mission.
    const std::string saveTitle(VLMenuLoadSave::kTitleLimit, 'W');
    sentences.push_back(
        {words(440, {folder + "/Continue.damaged999"}) + L" " + words(441, {saveTitle, "The stocks of Thornbury"})});
    sentences.push_back({words(440, {folder + "/Restart.damaged999"}) + L" " + Toolbox::GetMenuText(442)});
    sentences.push_back({words(443, {folder + "/Continue"})});
    for (uint32_t question : {444u, 445u, 446u})
        sentences.push_back({words(question, {saveTitle, "The stocks of Thornbury"})});
    // A deletion the disk refused for want of room: the disk full, the quota used up.
    sentences.push_back({Toolbox::GetMenuText(385) + L" " + Toolbox::GetMenuText(410)});
    sentences.push_back({Toolbox::GetMenuText(400) + L" " + Toolbox::GetMenuText(411)});
    // What a deletion says: a player kept, his folder kept for his own files or for files of the
    // game's it could not remove, a save's files removed only at the next start, or not at all.
    sentences.push_back({Toolbox::GetMenuText(400) + L" " + words(383, {folder, folder})});
    sentences.push_back(listed(401, {folder}, {"map of the shire.png", "notes.txt", "Savegame_007", "Savegame_007_t"}));
    sentences.push_back(listed(402, {folder}, {".QuickSave.commit", "QuickSave.damaged", "QuickSave.damaged_t"}));
    sentences.push_back(listed(403, {}, {folder + "/Savegame_012_t", folder + "/Savegame_012"}));
    sentences.push_back(listed(404, {}, {folder + "/Savegame_012_t", folder + "/Savegame_012"}));
    // Thirty notes of the player's own; the files of twenty saves of the game's; one name as long
    // as a name on the disk may be, of one word or of many.
    std::vector<std::string> notes, saves;
    for (int i = 1; i <= 30; ++i) notes.push_back("notes of the shire " + std::to_string(100 + i).substr(1) + ".txt");
    for (int i = 0; i < 20; ++i)
        for (const char* end : {"", "_t"}) saves.push_back("Savegame_" + std::to_string(1000 + i).substr(1) + end);
    sentences.push_back(listed(401, {folder}, notes));
    sentences.push_back(listed(402, {folder}, saves));
    std::string spoken;
    while (spoken.size() + 11 <= 255) spoken += spoken.empty() ? "by the mill" : " by the mill";
    for (const std::string& name : {std::string(255, 'n'), spoken}) {
        sentences.push_back(listed(401, {folder}, {name}));
        sentences.push_back(listed(402, {folder}, {name, "notes.txt"}));
    }
    // Where a link leads may be of any length: 95 characters, or the longest path there is; the
    // longest user name; a record of the player's folder that cannot be read.
    ASSERT_EQ(kLongTarget.size(), 95u);
    const std::string longest = "/media/" + std::string(4080, 'r') + "/Profile_001";
    const std::string user(32, 'u');
    for (const std::string& target : {kLongTarget, longest}) {
        sentences.push_back({Toolbox::GetMenuText(400) + L" " + words(370, {folder, target, "No such file or directory"})});
        sentences.push_back({Toolbox::GetMenuText(396) + L" " + words(374, {folder, target, user, command})});
        sentences.push_back({Toolbox::GetMenuText(385) + L" " + words(375, {folder, target, command})});
        sentences.push_back({Toolbox::GetMenuText(384) + L" " + words(373, {folder, target})});
        sentences.push_back({Toolbox::GetMenuText(397) + L" " + words(376, {folder, target})});
    }
    sentences.push_back({Toolbox::GetMenuText(400) + L" " +
                         words(362, {folder + "/" + std::string(200, 'c') + ".commit", "Permission denied"})});
    // At the start, a player held back by what he can mend (his folder, in the longest of its
    // words, or his file another user's) and the profiles file another user's, at its name or kept
    // beside: each with the command that mends it.
    const auto fills = [](uint32_t text, std::initializer_list<std::wstring> fillings) {
        std::wstring sentence = Toolbox::GetMenuText(text);
        size_t from = 0;
        for (const std::wstring& filling : fillings) {
            from = sentence.find(L"%s", from);
            sentence.replace(from, 2, filling);
            from += filling.size();
        }
        return sentence;
    };
    const auto wide = [](const std::string& text) { return std::wstring(text.begin(), text.end()); };
    const std::wstring title = L"Robin of Locksley (" + wide(folder) + L")";
    for (const std::string& target : {kLongTarget, longest})
        sentences.push_back({fills(450, {title, words(374, {folder, target, user, command})})});
    sentences.push_back({fills(451, {title, wide(folder + "/Player"), wide(user), wide(folder + "/Player")})});
    sentences.push_back({fills(452, {L"Data/Savegame/Profiles", wide(user), L"Data/Savegame/Profiles"})});
    sentences.push_back({fills(453, {L"Data/Savegame/Profiles", L"Data/Savegame/Profiles.unread12", wide(user),
                                     L"Data/Savegame/Profiles.unread12"})});
    for (const KXTextFitting::Listing& listing : sentences) {
        const std::wstring sentence = listing.Whole();
        const size_t names = listing.mvecNames.size();
        SCOPED_TRACE(testing::Message() << std::string(sentence.begin(), sentence.end()));
        ASSERT_GT(sentence.size(), 8u);
        VLMenuScreen screen(0, 187, 0, nullptr);
        VLMenuYesNo window(&screen, listing);
        ASSERT_TRUE(window.Create());
        bool checked = false;
        size_t told = 0;
        mDriver.Wait(2)
            .Check([&](VLMenuScreen&) {
                const KXGeoBoundingBox2D panel = window.GetPosition();
                EXPECT_EQ(panel.GetTopLeft(), KXGeoPoint2D((width - 400) / 2, (height - 200) / 2));
                EXPECT_EQ(panel.GetBottomRight(), KXGeoPoint2D((width + 400) / 2, (height + 200) / 2));
                // Whole, in a box on the panel above the buttons that holds its lines.
                const KXUIRendererText& text = window.GetQuestion().GetRenderer();
                const KXGeoBoundingBox2D box = window.GetQuestion().GetPosition();
                EXPECT_EQ(text.GetUnrenderedText(), L"");
                EXPECT_GE(box.GetTopLeft().y, panel.GetTopLeft().y + 15);
                EXPECT_LE(box.GetBottomRight().y, window.GetYesButton().GetPosition().GetTopLeft().y);
                EXPECT_LE(text.GetNeededHeight(), box.GetBottomRight().y - box.GetTopLeft().y);
                // Every word said, a path too long for the panel shortened in its middle, a list
                // cut after one name at least, the rest counted; what the panel shows is what the
                // player reads.
                EXPECT_EQ(VLMenuYesNo::GetShownText(), text.GetText());
                if (names == 0) {
                    EXPECT_TRUE(KeepsEveryWord(sentence, text.GetText()));
                } else {
                    told = NamesTold(listing, text.GetText());
                    EXPECT_GT(told, 0u);
                }
                checked = true;
            })
            .Key(kEscape)
            .Wait(4);
        window.Show(true, true);
        EXPECT_TRUE(checked);
        // As many names as the panel holds: with one more, the sentence is no longer whole there.
        if (told > 0 && told < names) {
            const std::wstring more = listing.Told(told + 1, Toolbox::GetMenuText(VLMenuYesNo::kCountedText));
            const VLMenuYesNo probe(&screen, more);
            EXPECT_NE(VLMenuYesNo::GetShownText(), more) << told;
        }
    }
    EXPECT_FALSE(mDriver.HasTimedOut());
}

// The notice of a player kept whose link leads to a disk not plugged in, its target 95 characters
// long, at 640 x 480: told whole in the smaller letters, the target shortened in its middle, and
// drawn as its golden picture shows.
TEST_F(VLMenuYesNoTest, ANoticeWithALongPathIsToldWholeAt640x480) {
    const std::string folder = "Data/Savegame/Profile_001";
    const std::wstring notice = Toolbox::GetMenuText(400) + L" " +
                                Toolbox::FillWords(Toolbox::GetMenuText(370), {folder, kLongTarget, "No such file or directory"});
    VLMenuScreen screen(0, 187, 0, nullptr);
    VLMenuYesNo window(&screen, notice, true);
    ASSERT_TRUE(window.Create());
    const KXUIRendererText& text = window.GetQuestion().GetRenderer();
    EXPECT_EQ(text.GetFont(KXResourceWidgetID(1)), screen.GetFont("PopupScrollSmall"));
    EXPECT_TRUE(KeepsEveryWord(notice, text.GetText()));
    EXPECT_NE(text.GetText(), notice);
    // The advice, the notice's last words, there.
    const std::wstring advice = L"Plug in the disk it leads to, or make the link lead to a folder of yours.";
    EXPECT_EQ(text.GetText().substr(text.GetText().size() - advice.size()), advice);
    EXPECT_NE(text.GetText().find(L" leads to /media/"), std::wstring::npos);
    mDriver.Wait(3)
        .Check([&](VLMenuScreen&) { EXPECT_EQ(text.GetUnrenderedText(), L""); })
        .Screenshot("tests/orrinvale/menus/golden/long-path-notice-640-565.sxt")
        .Key(kReturn);
    window.Show(true, true);
    EXPECT_EQ(window.GetChoice(), VLMenuYesNo::kYes);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

INSTANTIATE_TEST_SUITE_P(Sizes, VLMenuYesNoSizeTest,
                         testing::Values(std::make_pair(uint16_t{640}, uint16_t{480}),
                                         std::make_pair(uint16_t{800}, uint16_t{600}),
                                         std::make_pair(uint16_t{1024}, uint16_t{768})),
                         [](const testing::TestParamInfo<std::pair<uint16_t, uint16_t>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace menutest
