// The new player's window and the player selection played through the input queue: the name
// typed (empty, spaces, past its limit), the difficulty, OK and Cancel; in the selection, renames
// (trimmed, "Orrin" for nothing, Escape keeping the name), New, Delete answered yes or no, and
// the buttons by the number of profiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orrinvale/menus/VLMenuNewPlayer.h"
#include "orrinvale/menus/VLMenuSelectPlayer.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "zozorev/core/Toolbox.h"

namespace menutest {
namespace {

// The new player's window (496 x 463) centred on a 640 x 480 screen, its top-left at (72, 8).
KXGeoPoint2D NewPlayer(float x, float y) { return KXGeoPoint2D(72 + x, 8 + y); }
// OK and Cancel (100 x 40) in a row on y 370, 20 apart; the three levels (64 x 64) on y 250, 25
// apart.
const KXGeoPoint2D kNewOK = NewPlayer(188, 390), kNewCancel = NewPlayer(308, 390);
KXGeoPoint2D Level(int level) { return NewPlayer(159 + 89.0f * level, 282); }
// The selection's buttons and rows.
const KXGeoPoint2D kSelect = place::Button(0, 4), kNew = place::Button(1, 4), kRename = place::Button(2, 4),
                   kDelete = place::Button(3, 4);
KXGeoPoint2D Row(int index) { return place::Option(72, index); }

// A place of the new player's window with no widget: a press there ends the typing (the field
// holds the mouse while it edits).
const KXGeoPoint2D kNewNowhere = NewPlayer(248, 20);

class VLMenuPlayersTest : public OptionsFixture {
protected:
    struct NewPlayerResult {
        bool mbOK;
        std::wstring mstrName;
        VLPlayerProfile::DifficultyLevel meLevel;
    };

    // Types the text, a key a character.
    void Type(const std::string& text) {
        for (const char c : text) mDriver.Key(static_cast<uint16_t>(c));
    }
    void Erase(size_t count) {
        for (size_t i = 0; i < count; ++i) mDriver.Key(kBackspace);
    }
    // The new player's window run on a screen of its own after the script given.
    NewPlayerResult RunNewPlayer() {
        VLMenuScreen screen(0, VLMenuSelectPlayer::kBackground, 0, nullptr);
        VLMenuNewPlayer window(&screen);
        EXPECT_TRUE(window.Create());
        window.Show(true, true);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
        return {window.IsOK(), window.GetName(), window.GetDifficultyLevel()};
    }
    // The selection window of the running screen.
    static VLMenuSelectPlayer& Selection(VLMenuScreen& screen) {
        return *static_cast<VLMenuSelectPlayer*>(screen.GetLayer(0)[0]);
    }
    // The selection run after the script given; whether the profiles file was written.
    bool RunSelection() {
        std::filesystem::remove(VLPlayerProfileManager::GetProfilesFileName());
        VLMenuSelectPlayer::Display(nullptr);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
        return std::filesystem::exists(VLPlayerProfileManager::GetProfilesFileName());
    }
    void AddProfiles(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) Manager().AddProfile(name, VLPlayerProfile::Hard);
    }
    static std::wstring NameAt(uint32_t index) { return Manager().GetProfile(index)->GetName(); }
};

TEST_F(VLMenuPlayersTest, TheNewPlayersNameAndLevel) {
    const std::wstring thirty(30, L'a');
    const struct {
        const char* mpszCase;
        std::string mstrTyped;
        int mlLevel;  // clicked, -1 for none
        bool mbCancel;
        std::wstring mstrName;
        VLPlayerProfile::DifficultyLevel meLevel;
    } cases[] = {
        {"an empty name gives text 62, untouched buttons level 1", "", -1, false, L"Nameless", VLPlayerProfile::Normal},
        {"a name of spaces comes back unchanged", "   ", -1, false, L"   ", VLPlayerProfile::Normal},
        {"a 31st character is refused", std::string(31, 'a'), 2, false, thirty, VLPlayerProfile::Hard},
        {"the first level", "will", 0, false, L"will", VLPlayerProfile::Easy},
        {"cancelled", "much", 0, true, L"much", VLPlayerProfile::Easy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpszCase);
        // The field takes the keys at once.
        mDriver.Wait(2);
        Type(c.mstrTyped);
        ClickAt(kNewNowhere);
        if (c.mlLevel >= 0) ClickAt(Level(c.mlLevel));
        ClickAt(c.mbCancel ? kNewCancel : kNewOK);
        const NewPlayerResult result = RunNewPlayer();
        EXPECT_EQ(result.mbOK, !c.mbCancel);
        EXPECT_EQ(result.mstrName, c.mstrName);
        EXPECT_EQ(result.meLevel, c.meLevel);
    }
}

TEST_F(VLMenuPlayersTest, TheNewPlayersKeys) {
    const struct {
        uint16_t muwKey;
        bool mbOK;
    } cases[] = {{VLFocusManager::kKeyEscape, false}, {VLFocusManager::kKeyReturn, true}, {VLFocusManager::kKeyKeypadEnter, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.muwKey);
        // A click outside the field ends the typing; the keys then choose.
        mDriver.Wait(2);
        Type("tuck");
        ClickAt(kNewNowhere);
        mDriver.Wait(2).Key(c.muwKey);
        const NewPlayerResult result = RunNewPlayer();
        EXPECT_EQ(result.mbOK, c.mbOK);
        EXPECT_EQ(result.mstrName, L"tuck");
    }
}

TEST_F(VLMenuPlayersTest, TheRowsShowTheProfilesAndTheActiveOneSelected) {
    AddProfiles({L"Marian", L"Much"});
    Manager().GetProfile(2)->SetCampaignSummary(0, 0, 0, 42, 0);
    Manager().SetActiveProfile(1u);
    VLMenuScreen screen(0, VLMenuSelectPlayer::kBackground, 0, nullptr);
    VLMenuSelectPlayer window(&screen);
    ASSERT_TRUE(window.Create());
    EXPECT_EQ(window.GetSelectedProfileIndex(), 1u);
    EXPECT_EQ(window.GetRow(2).GetName(), L"Much");
    EXPECT_EQ(window.GetRow(2).GetRenderer().mstrTrailingText, L"Hard / 42 %");
    EXPECT_EQ(VLMenuSelectPlayer::GetProfileInfo(Manager().GetProfile(0)), L"Normal / 0 %");
    EXPECT_TRUE(window.GetRow(2).mbEnabled);
    EXPECT_FALSE(window.GetRow(3).mbEnabled);
    EXPECT_EQ(window.GetRow(3).GetName(), L"");
    EXPECT_TRUE(window.GetRow(3).GetRenderer().mbTrailingTextShown);
    EXPECT_TRUE(window.GetNewButton().mbEnabled);
    EXPECT_TRUE(window.GetSelectButton().mbEnabled);
}

// No key leaves the selection (the rules give it no cancel): Escape closes nothing, and the line
// under the rows tells the player how to leave; Select leaves it with the chosen player.
TEST_F(VLMenuPlayersTest, EscapeClosesNothingAndTheWindowSaysSelectLeavesIt) {
    AddProfiles({L"Marian"});
    Manager().SetActiveProfile(1u);
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape).Wait(2).Check([](VLMenuScreen& screen) {
        ASSERT_EQ(screen.GetLayerCount(), 1u) << "Escape closed the selection";
        VLMenuSelectPlayer& window = Selection(screen);
        EXPECT_EQ(window.GetHowToLeave().GetRenderer().GetText(), Toolbox::GetMenuText(VLMenuSelectPlayer::kHowToLeaveText));
        EXPECT_FALSE(window.IsExcluded(&window.GetHowToLeave()));
        // Under the rows, inside the window.
        const KXGeoBoundingBox2D& line = window.GetHowToLeave().GetPosition();
        EXPECT_GE(line.GetTopLeft().y, window.GetRow(VLMenuSelectPlayer::kRowCount - 1).GetPosition().GetBottomRight().y);
        EXPECT_LE(line.GetBottomRight().y, window.GetPosition().GetBottomRight().y);
    });
    ClickAt(Row(0));
    ClickAt(kSelect);
    EXPECT_TRUE(RunSelection());
    EXPECT_EQ(Manager().GetActiveProfile(), Manager().GetProfile(0));
}

TEST_F(VLMenuPlayersTest, ARenameIsTrimmedAndNamesTheProfileActive) {
    const struct {
        const char* mpszTyped;
        std::wstring mstrName;
    } cases[] = {{"   ", L"Orrin"}, {"  will  scarlet  ", L"will  scarlet"}, {"x", L"x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpszTyped);
        Manager().Reset();
        AddProfiles({L"Tuck", L"Marian"});
        Manager().SetActiveProfile(0u);
        mDriver.Wait(2);
        ClickAt(Row(1));
        ClickAt(kRename);
        Erase(6);
        Type(c.mpszTyped);
        mDriver.Key(VLFocusManager::kKeyReturn);
        mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
            EXPECT_EQ(Selection(screen).GetSelectedProfileIndex(), 1u);
            EXPECT_EQ(Profile(), Manager().GetProfile(1));
            EXPECT_TRUE(std::filesystem::exists(VLPlayerProfileManager::GetProfilesFileName()));
        });
        ClickAt(kSelect);
        EXPECT_TRUE(RunSelection());
        EXPECT_EQ(NameAt(1), c.mstrName);
        EXPECT_EQ(NameAt(0), L"Tuck");
        EXPECT_EQ(Profile(), Manager().GetProfile(1));
    }
}

TEST_F(VLMenuPlayersTest, EscapeWhileRenamingKeepsTheNameAndStillActivatesAndSaves) {
    AddProfiles({L"Marian"});
    mDriver.Wait(2);
    ClickAt(Row(1));
    ClickAt(kRename);
    Erase(3);
    Type("zz");
    mDriver.Key(VLFocusManager::kKeyEscape);
    // The window stays: it has no cancel.
    mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
        EXPECT_EQ(screen.GetLayerCount(), 1u);
        EXPECT_EQ(NameAt(1), L"Marian");
        EXPECT_EQ(Profile(), Manager().GetProfile(1));
        EXPECT_TRUE(std::filesystem::exists(VLPlayerProfileManager::GetProfilesFileName()));
        Selection(screen).Close();
    });
    EXPECT_TRUE(RunSelection());
}

TEST_F(VLMenuPlayersTest, NewSelectsTheNewRowWithoutMakingItActive) {
    mDriver.Wait(2);
    ClickAt(kNew);
    Type("will");
    ClickAt(kNewNowhere);
    ClickAt(Level(2));
    ClickAt(kNewOK);
    mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
        VLMenuSelectPlayer& window = Selection(screen);
        ASSERT_EQ(Manager().GetProfileCount(), 2u);
        EXPECT_EQ(window.GetSelectedProfileIndex(), 1u);
        EXPECT_EQ(window.GetRow(1).GetName(), L"will");
        EXPECT_EQ(window.GetRow(1).GetRenderer().mstrTrailingText, L"Hard / 0 %");
        EXPECT_TRUE(window.GetRow(1).mbEnabled);
        EXPECT_EQ(Profile(), Manager().GetProfile(0));
        EXPECT_FALSE(std::filesystem::exists(VLPlayerProfileManager::GetProfilesFileName()));
    });
    // Cancelled, nothing is added.
    ClickAt(kNew);
    ClickAt(kNewNowhere);
    ClickAt(kNewCancel);
    ClickAt(kSelect);
    EXPECT_TRUE(RunSelection());
    EXPECT_EQ(Manager().GetProfileCount(), 2u);
    EXPECT_EQ(Profile(), Manager().GetProfile(1));
    EXPECT_EQ(Profile()->GetDifficultyLevel(), VLPlayerProfile::Hard);
}

TEST_F(VLMenuPlayersTest, DeletingAsksAndMakesTheFirstProfileActive) {
    AddProfiles({L"Marian", L"Much"});
    Manager().SetActiveProfile(2u);
    // No: nothing changes, nothing is written.
    mDriver.Wait(2);
    ClickAt(kDelete);
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
        EXPECT_EQ(Manager().GetProfileCount(), 3u);
        EXPECT_EQ(Profile(), Manager().GetProfile(2));
        EXPECT_EQ(Selection(screen).GetSelectedProfileIndex(), 2u);
        EXPECT_FALSE(std::filesystem::exists(VLPlayerProfileManager::GetProfilesFileName()));
    });
    // Yes: the active profile goes, the first becomes active, its row selected.
    ClickAt(kDelete);
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
        EXPECT_EQ(Manager().GetProfileCount(), 2u);
        EXPECT_EQ(Profile(), Manager().GetProfile(0));
        EXPECT_EQ(Selection(screen).GetSelectedProfileIndex(), 0u);
        EXPECT_FALSE(Selection(screen).GetRow(2).mbEnabled);
        EXPECT_TRUE(std::filesystem::exists(VLPlayerProfileManager::GetProfilesFileName()));
    });
    // Another than the active one: still the first.
    ClickAt(Row(1));
    ClickAt(kDelete);
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    mDriver.Wait(2).Check([this](VLMenuScreen&) {
        ASSERT_EQ(Manager().GetProfileCount(), 1u);
        EXPECT_EQ(NameAt(0), L"Tuck");
        EXPECT_EQ(Profile(), Manager().GetProfile(0));
    });
    ClickAt(kSelect);
    EXPECT_TRUE(RunSelection());
}

TEST_F(VLMenuPlayersTest, DeletingTheLastProfileLeavesNoneAndAnEmptyList) {
    mDriver.Wait(2);
    ClickAt(kDelete);
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
        VLMenuSelectPlayer& window = Selection(screen);
        EXPECT_EQ(Manager().GetProfileCount(), 0u);
        EXPECT_EQ(Profile(), nullptr);
        EXPECT_EQ(window.GetSelectedProfileIndex(), VLMenuSelectPlayer::kNoRow);
        EXPECT_FALSE(window.GetRow(0).mbEnabled);
        EXPECT_EQ(window.GetRow(0).GetName(), L"");
        EXPECT_FALSE(window.GetSelectButton().mbEnabled);
        EXPECT_FALSE(window.GetRenameButton().mbEnabled);
        EXPECT_FALSE(window.GetDeleteButton().mbEnabled);
        EXPECT_TRUE(window.GetNewButton().mbEnabled);
        // With no row selected the three do nothing.
        EXPECT_FALSE(window.OnSelect(KXUIMsgSelect, nullptr, nullptr));
        EXPECT_FALSE(window.OnRename(KXUIMsgSelect, nullptr, nullptr));
        EXPECT_FALSE(window.OnDelete(KXUIMsgSelect, nullptr, nullptr));
        EXPECT_EQ(screen.GetLayerCount(), 1u);
        window.Close();
    });
    EXPECT_TRUE(RunSelection());
}

TEST_F(VLMenuPlayersTest, NewIsDisabledAtTenProfiles) {
    for (int i = 1; i < 10; ++i) Manager().AddProfile(L"outlaw " + std::to_wstring(i), VLPlayerProfile::Easy);
    mDriver.Wait(2);
    ClickAt(kNew);
    mDriver.Wait(2).Check([](VLMenuScreen& screen) {
        EXPECT_EQ(screen.GetLayerCount(), 1u);
        EXPECT_FALSE(Selection(screen).GetNewButton().mbEnabled);
        EXPECT_TRUE(Selection(screen).GetRow(9).mbEnabled);
    });
    ClickAt(Row(9));
    ClickAt(kSelect);
    EXPECT_TRUE(RunSelection());
    EXPECT_EQ(Manager().GetProfileCount(), 10u);
    EXPECT_EQ(Profile(), Manager().GetProfile(9));
}

TEST_F(VLMenuPlayersTest, ADoubleClickOnARowOnlySelectsIt) {
    AddProfiles({L"Marian"});
    const KXGeoPoint2D row = Screen(Row(1));
    mDriver.Wait(2);
    mDriver.Move(row.x, row.y).Wait(kRest).Click().Wait(1).Click();
    mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
        EXPECT_EQ(screen.GetLayerCount(), 1u);
        EXPECT_EQ(Selection(screen).GetSelectedProfileIndex(), 1u);
        EXPECT_EQ(Profile(), Manager().GetProfile(0));
        Selection(screen).Close();
    });
    EXPECT_FALSE(RunSelection());
}

}  // namespace
}  // namespace menutest
