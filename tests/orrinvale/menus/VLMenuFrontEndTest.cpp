// The front end played through the input queue: the movies window (the outro by progression, the
// keys that close it, the screen and mouse after a movie), the load and save window (what each
// lists, titles, new saves and saves over a row, double clicks, Cancel, deletion, thumbnails) and
// the main menu (the first start, Exit, Credits without sound, a change of profile with and
// without a change of resolution, loading, the options, the summary and the credits roll).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "orrinvale/menus/VLMenuLoadSave.h"
#include "orrinvale/menus/VLMenuMovies.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace menutest {
namespace {

namespace fs = std::filesystem;

// The save window's title field (420 x 32 at (30, 440)).
const KXGeoPoint2D kTitleField(240, 456);

// The main menu's column of seven and the player selection's of four.
KXGeoPoint2D MainButton(int index) { return place::Button(index, 7); }
enum MainButtons { kStart, kLoad, kSelectPlayer, kOptions, kMovies, kCredits, kExit };
// The new player's OK (its window centred on the 640 x 480 screen).
const KXGeoPoint2D kNewPlayerOK(72 + 188, 8 + 390), kNewPlayerCancel(72 + 308, 8 + 390),
                   kNewPlayerNowhere(72 + 248, 8 + 20);

class VLMenuFrontEndTest : public OptionsFixture {
protected:
    void TearDown() override {
        VLMenuIntro::SetCreditsObserver(nullptr);
        OptionsFixture::TearDown();
    }

    void Type(const std::string& text) {
        for (const char c : text) mDriver.Key(static_cast<uint16_t>(c));
    }
    static bool ProfilesWritten() { return fs::exists(VLPlayerProfileManager::GetProfilesFileName()); }
    // The profiles file and the players' files in their folders, from which it would be rebuilt.
    static void ForgetProfilesFile() {
        fs::remove(VLPlayerProfileManager::GetProfilesFileName());
        ForgetPlayerFiles();
    }
    static void ForgetPlayerFiles() {
        for (const auto& entry : fs::directory_iterator(VLPlayerProfileManager::GetProfilesDirectory()))
            if (entry.is_directory()) fs::remove(entry.path() / "Player");
    }

    // A save game of the active profile with its file written (so that it has a date).
    VLSaveGame* AddSave(const std::wstring& text, const std::string& fileName = std::string()) {
        VLSaveGame* save = fileName.empty() ? Profile()->GetSaveGame(Profile()->CreateSaveGame(text))
                                            : Profile()->CreateSaveGame(text, fileName);
        fs::create_directories(Profile()->GetSaveGameDirectory());
        std::ofstream(save->GetFileName()) << "save";
        return save;
    }
    // A thumbnail of one colour beside the save game.
    static void WriteThumbnail(const VLSaveGame& save, uint16_t colour) {
        KXPictureSixteen picture;
        static_cast<KXPicture&>(picture) = KXPicture(160, 120, KXPicturePixelRGB565);
        std::fill(picture.GetPixels16(), picture.GetPixels16() + 160 * 120, colour);
        ASSERT_TRUE(picture.SaveToFile(save.GetThumbFileName()));
    }
    // The centre of a row of the window's list, where a click selects it.
    KXGeoPoint2D ListRow(bool bLoad, uint16_t row) {
        VLMenuScreen screen(0, VLMenuLoadSave::kBackground, 0, nullptr);
        VLMenuLoadSave window(&screen, bLoad);
        window.Create();
        return window.GetList().GetRenderer().CalculateTextBox(row, 0).GetCenter();
    }
    VLGameOperation RunLoadSave(bool bLoad) {
        ForgetProfilesFile();
        const VLGameOperation operation = VLMenuLoadSave::Display(nullptr, bLoad);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
        return operation;
    }
    static VLMenuLoadSave& Window(VLMenuScreen& screen) { return *static_cast<VLMenuLoadSave*>(screen.GetLayer(0)[0]); }

    // The main menu on a screen of its own, after the script given: its operation.
    uint32_t RunMainMenu(VLSaveGame** save = nullptr) {
        ForgetProfilesFile();
        VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
        VLMenuIntro menu(&screen);
        EXPECT_TRUE(menu.Create());
        menu.Show(true, true);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
        if (save != nullptr) *save = menu.GetSaveGame();
        return menu.GetOperation();
    }
    static VLMenuIntro& Menu(VLMenuScreen& screen) { return *static_cast<VLMenuIntro*>(screen.GetLayer(0)[0]); }
};

// ---- The movies window ----

TEST_F(VLMenuFrontEndTest, TheOutroIsOfferedAbove99PerCent) {
    const struct {
        uint32_t mulProgression;
        bool mbOutro;
    } cases[] = {{0, false}, {99, false}, {100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mulProgression);
        Profile()->SetCampaignSummary(0, 0, 0, c.mulProgression, 0);
        VLMenuScreen screen(0, VLMenuMovies::kBackground, 0, nullptr);
        VLMenuMovies window(&screen);
        ASSERT_TRUE(window.Create());
        EXPECT_EQ(window.IsExcluded(&window.GetOutroButton()), !c.mbOutro);
        EXPECT_FALSE(window.IsExcluded(&window.GetIntroButton()));
    }
}

TEST_F(VLMenuFrontEndTest, EscapeReturnAndKeypadEnterCloseTheMovies) {
    for (const uint16_t key : {VLFocusManager::kKeyEscape, VLFocusManager::kKeyReturn, VLFocusManager::kKeyKeypadEnter}) {
        SCOPED_TRACE(key);
        mDriver.Wait(2).Key(key);
        VLMenuMovies::Display(nullptr);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
    }
}

TEST_F(VLMenuFrontEndTest, AfterAMovieTheScreenIsAtTheProfilesResolutionWithTheMouseOn) {
    const struct {
        float mfWidth, mfHeight;
        bool mbSound;
        uint16_t muwWidth, muwHeight;
    } cases[] = {{1024, 768, true, 1024, 768}, {640, 480, true, 640, 480}, {1024, 768, false, 640, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mfWidth);
        ASSERT_TRUE(mpManager->SwitchScreen(640, 480, 16) || mpManager->GetScreenWidth() == 640);
        Profile()->mGraphicConfig.mpointResolution = KXGeoPoint2D(c.mfWidth, c.mfHeight);
        mOptions.mbSound = c.mbSound;
        VLMenuScreen screen(0, VLMenuMovies::kBackground, 0, nullptr);
        VLMenuMovies window(&screen);
        ASSERT_TRUE(window.Create());
        // The movie's file is missing: the call comes back at once.
        window.PlayVideo(VLMenuMovies::kIntroMovie);
        EXPECT_EQ(mpManager->GetScreenWidth(), c.muwWidth);
        EXPECT_EQ(mpManager->GetScreenHeight(), c.muwHeight);
        EXPECT_TRUE(KXThreadedInput::mbMouseEnabled);
    }
}

// ---- The load and save window ----

TEST_F(VLMenuFrontEndTest, WhatTheLoadAndSaveWindowsList) {
    AddSave(L"Continued", "Continue");
    AddSave(L"Restarted", "Restart");
    AddSave(L"Quick", "QuickSave");
    AddSave(L"Quick before", "ExQuickSave");
    AddSave(L"At the camp", "Elmswold");
    AddSave(L"By the mill");
    const struct {
        bool mbLoad;
        std::vector<std::wstring> mvecRows;
    } cases[] = {{true, {L"Quick", L"Quick before", L"At the camp", L"By the mill"}}, {false, {L"By the mill"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mbLoad);
        VLMenuScreen screen(0, VLMenuLoadSave::kBackground, 0, nullptr);
        VLMenuLoadSave window(&screen, c.mbLoad);
        ASSERT_TRUE(window.Create());
        std::vector<std::wstring> rows;
        for (uint16_t i = 0; i < window.GetList().GetItemCount(); ++i) rows.push_back(window.GetList().GetItemText(i));
        std::sort(rows.begin(), rows.end());
        std::vector<std::wstring> expected = c.mvecRows;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(window.GetList().GetIndexOfSelectedItem(), VLMenuLoadSave::SaveList::kNone);
        EXPECT_FALSE(window.GetActionButton().mbEnabled);
        EXPECT_FALSE(window.GetDeleteButton().mbEnabled);
        EXPECT_FALSE(window.GetThumbnail().mbEnabled);
        // The save window's title field takes the keys at once.
        if (!c.mbLoad) {
            EXPECT_EQ(window.GetNameField().GetInputState(), VLWidgetMenuInputField::kEditing);
        }
    }
}

TEST_F(VLMenuFrontEndTest, ATitleOfSpacesKeepsSaveDisabledAndTheTitleStopsAt45) {
    mDriver.Wait(2);
    Type("   ");
    mDriver.Wait(1).Check([](VLMenuScreen& screen) { EXPECT_FALSE(Window(screen).GetActionButton().mbEnabled); });
    // Return ends the typing and saves nothing; a click on the field takes the keys again.
    mDriver.Key(VLFocusManager::kKeyReturn);
    mDriver.Wait(1).Check([](VLMenuScreen& screen) {
        EXPECT_FALSE(Window(screen).GetActionButton().mbEnabled);
        EXPECT_EQ(screen.GetLayerCount(), 1u);
    });
    ClickAt(kTitleField);
    for (int i = 0; i < 3; ++i) mDriver.Key(kBackspace);
    Type(std::string(46, 'a'));
    mDriver.Wait(1).Check([](VLMenuScreen& screen) {
        EXPECT_EQ(Window(screen).GetNameField().GetInputFieldText().GetText(), std::wstring(45, L'a'));
        EXPECT_TRUE(Window(screen).GetActionButton().mbEnabled);
    });
    ClickAt(kNowhere);
    ClickAt(place::Button(2, 3));
    const VLGameOperation operation = RunLoadSave(false);
    EXPECT_EQ(operation.mulType, VLGameOperation::kNone);
    EXPECT_EQ(operation.mpSaveGame, nullptr);
    EXPECT_EQ(Profile()->GetSaveGameCount(), 0u);
    EXPECT_FALSE(ProfilesWritten());
}

TEST_F(VLMenuFrontEndTest, ANewSaveCreatesASavegameAndWritesTheProfiles) {
    AddSave(L"By the mill");
    mDriver.Wait(2);
    Type("  camp fire ");
    ClickAt(kNowhere);
    ClickAt(place::Button(0, 3));
    const VLGameOperation operation = RunLoadSave(false);
    EXPECT_EQ(operation.mulType, VLGameOperation::kSave);
    ASSERT_NE(operation.mpSaveGame, nullptr);
    EXPECT_EQ(operation.mpSaveGame->GetText(), L"camp fire");
    EXPECT_EQ(operation.mpSaveGame->GetLeafName(), "Savegame_001");
    EXPECT_EQ(Profile()->GetSaveGameCount(), 2u);
    EXPECT_TRUE(ProfilesWritten());
}

// The player types a title and clicks Save once, straight from the typing: the press that ends
// the typing is the Save button's too. Also with the pointer resting on the button first.
TEST_F(VLMenuFrontEndTest, OneClickOnSaveSaves) {
    for (const bool bRestFirst : {false, true}) {
        SCOPED_TRACE(bRestFirst ? "the pointer rests on Save" : "the pointer arrives with the click");
        ForgetProfilesFile();
        mDriver.Wait(2);
        Type("at the ford");
        const KXGeoPoint2D save = Screen(place::Button(0, 3));
        if (bRestFirst) mDriver.Move(save.x, save.y).Wait(kRest);
        mDriver.Move(save.x, save.y).Click();
        const VLGameOperation operation = VLMenuLoadSave::Display(nullptr, false);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
        EXPECT_EQ(operation.mulType, VLGameOperation::kSave);
        ASSERT_NE(operation.mpSaveGame, nullptr);
        EXPECT_EQ(operation.mpSaveGame->GetText(), L"at the ford");
        // The profiles file, written at once, holds the new save game.
        ASSERT_TRUE(ProfilesWritten());
        const size_t count = Profile()->GetSaveGameCount();
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
        ASSERT_NE(Profile(), nullptr);
        ASSERT_EQ(Profile()->GetSaveGameCount(), count);
        EXPECT_EQ(Profile()->GetSaveGame(count - 1)->GetText(), L"at the ford");
    }
}

// Return typed straight after the title saves it, as the Save button does: the field, which
// holds the keys while it is edited, validates the title and the window saves it.
TEST_F(VLMenuFrontEndTest, ReturnAfterTheTitleSaves) {
    AddSave(L"By the mill");
    ForgetProfilesFile();
    mDriver.Wait(2);
    Type("by the ford");
    mDriver.Key(VLFocusManager::kKeyReturn);
    const VLGameOperation operation = VLMenuLoadSave::Display(nullptr, false);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
    EXPECT_EQ(operation.mulType, VLGameOperation::kSave);
    ASSERT_NE(operation.mpSaveGame, nullptr);
    EXPECT_EQ(operation.mpSaveGame->GetText(), L"by the ford");
    EXPECT_EQ(operation.mpSaveGame->GetLeafName(), "Savegame_001");
    EXPECT_TRUE(ProfilesWritten());
}

TEST_F(VLMenuFrontEndTest, SavingOverARowAsksAndNoKeepsTheWindow) {
    VLSaveGame* mill = AddSave(L"By the mill");
    const KXGeoPoint2D row = ListRow(false, 0);
    mDriver.Wait(2);
    Type("xyz");
    ClickAt(kNowhere);
    ClickAt(row);
    // The row's title replaces the one typed.
    mDriver.Wait(1).Check([](VLMenuScreen& screen) {
        EXPECT_EQ(Window(screen).GetNameField().GetInputFieldText().GetText(), L"By the mill");
        EXPECT_TRUE(Window(screen).GetActionButton().mbEnabled);
    });
    ClickAt(place::Button(0, 3));
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    mDriver.Wait(2).Check([](VLMenuScreen& screen) {
        EXPECT_EQ(screen.GetLayerCount(), 1u);
        EXPECT_EQ(Window(screen).GetAction(), VLMenuLoadSave::kNoAction);
        EXPECT_EQ(Window(screen).GetSaveGame(), nullptr);
    });
    ClickAt(place::Button(0, 3));
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    const VLGameOperation operation = RunLoadSave(false);
    EXPECT_EQ(operation.mulType, VLGameOperation::kSave);
    EXPECT_EQ(operation.mpSaveGame, mill);
    EXPECT_EQ(Profile()->GetSaveGameCount(), 1u);
    // A save over a row leaves the profiles file to the game.
    EXPECT_FALSE(ProfilesWritten());
}

TEST_F(VLMenuFrontEndTest, ADoubleClickLoads) {
    AddSave(L"By the mill");
    VLSaveGame* ford = AddSave(L"At the ford");
    const KXGeoPoint2D row = ListRow(true, 1);
    mDriver.Wait(2);
    mDriver.Move(row.x, row.y).Wait(kRest).Click().Wait(1).Click();
    const VLGameOperation operation = RunLoadSave(true);
    EXPECT_EQ(operation.mulType, VLGameOperation::kLoad);
    EXPECT_EQ(operation.mpSaveGame, ford);
}

TEST_F(VLMenuFrontEndTest, CancelOrEscapeGiveNoOperation) {
    AddSave(L"By the mill");
    const KXGeoPoint2D row = ListRow(true, 0);
    for (const bool bEscape : {false, true}) {
        mDriver.Wait(2);
        ClickAt(row);
        if (bEscape) {
            mDriver.Key(VLFocusManager::kKeyEscape);
        } else {
            ClickAt(place::Button(2, 3));
        }
        const VLGameOperation operation = RunLoadSave(true);
        EXPECT_EQ(operation.mulType, VLGameOperation::kNone);
        EXPECT_EQ(operation.mpSaveGame, nullptr);
    }
}

TEST_F(VLMenuFrontEndTest, AfterADeletionNoRowIsSelected) {
    AddSave(L"By the mill");
    AddSave(L"At the ford");
    const KXGeoPoint2D row = ListRow(true, 0);
    mDriver.Wait(2);
    ClickAt(row);
    ClickAt(place::Button(1, 3));
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
        VLMenuLoadSave& window = Window(screen);
        EXPECT_EQ(Profile()->GetSaveGameCount(), 1u);
        EXPECT_EQ(window.GetList().GetItemCount(), 1u);
        EXPECT_EQ(window.GetList().GetIndexOfSelectedItem(), VLMenuLoadSave::SaveList::kNone);
        EXPECT_FALSE(window.GetActionButton().mbEnabled);
        EXPECT_FALSE(window.GetDeleteButton().mbEnabled);
        EXPECT_TRUE(ProfilesWritten());
    });
    mDriver.Key(VLFocusManager::kKeyEscape);
    EXPECT_EQ(RunLoadSave(true).mulType, VLGameOperation::kNone);
    EXPECT_EQ(Profile()->GetSaveGame(0u)->GetText(), L"At the ford");
}

TEST_F(VLMenuFrontEndTest, TheThumbnailOfTheSelectedRowAndPicture164Without) {
    WriteThumbnail(*AddSave(L"With a picture"), 0xF800);
    AddSave(L"Without");
    const VLSaveGame* cut = AddSave(L"Cut");
    WriteThumbnail(*cut, 0x07E0);
    fs::resize_file(cut->GetThumbFileName(), 20);

    const KXGeoPoint2D rows[] = {ListRow(true, 0), ListRow(true, 1), ListRow(true, 2)};
    VLMenuScreen screen(0, VLMenuLoadSave::kBackground, 0, nullptr);
    auto window = std::make_unique<VLMenuLoadSave>(&screen, true);
    ASSERT_TRUE(window->Create());
    const struct {
        uint16_t muwRow;
        bool mbThumbnail;
    } cases[] = {{1, false}, {0, true}, {2, false}, {0, true}};
    mDriver.Wait(2);
    for (const auto& c : cases) {
        ClickAt(rows[c.muwRow]);
        mDriver.Wait(1).Check([this, c](VLMenuScreen& screen) {
            SCOPED_TRACE(c.muwRow);
            VLMenuLoadSave& shown = Window(screen);
            EXPECT_TRUE(shown.GetThumbnail().mbEnabled);
            EXPECT_EQ(shown.GetThumbnailSurface() != VLMenuLoadSave::kNoSurface, c.mbThumbnail);
            EXPECT_EQ(shown.GetThumbnail().GetRenderer().GetAlternatePicture(),
                      c.mbThumbnail ? shown.GetThumbnailSurface() : VLUIRendererPicture::kNoPicture);
            if (c.mbThumbnail) {
                EXPECT_EQ(Pixel(shown.GetThumbnailSurface(), 5, 5), 0xF800);
            }
        });
    }
    mDriver.Key(VLFocusManager::kKeyEscape);
    window->Show(true, true);
    EXPECT_TRUE(mDriver.IsScriptDone());
    // The surface goes with the window.
    const uint32_t surface = window->GetThumbnailSurface();
    ASSERT_NE(surface, VLMenuLoadSave::kNoSurface);
    window.reset();
    EXPECT_EQ(mpManager->GetWidth(surface), 0u);
}

// ---- The main menu ----

TEST_F(VLMenuFrontEndTest, TheFirstStartAsksForTheFirstPlayerOnce) {
    // The window is a checkpoint of the run, reached once per first start.
    std::vector<std::string> reached;
    KXCheckpoint::SetObserver([&](const char* name) { reached.emplace_back(name); });
    for (const bool bConfirm : {true, false}) {
        SCOPED_TRACE(bConfirm);
        Manager().Reset();
        ForgetProfilesFile();
        ASSERT_TRUE(Manager().Load());
        ASSERT_TRUE(Manager().HasDefaultProfiles());
        mDriver.Wait(2);
        Type("will");
        ClickAt(kNewPlayerNowhere);
        ClickAt(bConfirm ? kNewPlayerOK : kNewPlayerCancel);
        mDriver.Wait(2).Check([](VLMenuScreen& screen) {
            EXPECT_EQ(screen.GetLayerCount(), 1u);
            EXPECT_EQ(Menu(screen).GetNameLabel().GetName(), Profile()->GetName());
        });
        ClickAt(MainButton(kStart));
        EXPECT_EQ(RunMainMenu(), VLMenuIntro::kStart);
        EXPECT_FALSE(Manager().HasDefaultProfiles());
        ASSERT_EQ(Manager().GetProfileCount(), 1u);
        EXPECT_EQ(Profile()->GetName(), bConfirm ? L"will" : L"Orrin");
        // Never again.
        mDriver.Wait(2);
        ClickAt(MainButton(kStart));
        EXPECT_EQ(RunMainMenu(), VLMenuIntro::kStart);
    }
    KXCheckpoint::SetObserver(nullptr);
    EXPECT_EQ(reached, (std::vector<std::string>{KXCheckpoint::kNewPlayer, KXCheckpoint::kNewPlayer}));
}

// A damaged profiles file kept beside is told before anything else: yes goes on to the first
// player's window, no keeps the default player; either way it is told once.
TEST_F(VLMenuFrontEndTest, ADamagedProfilesFileIsToldAndYesAsksForANewPlayer) {
    std::vector<std::string> reached;
    KXCheckpoint::SetObserver([&](const char* name) { reached.emplace_back(name); });
    const std::string kept = VLPlayerProfileManager::GetProfilesFileName() + ".damaged";
    for (const bool bNewPlayer : {true, false}) {
        SCOPED_TRACE(bNewPlayer);
        Manager().Reset();
        fs::remove(kept);
        std::ofstream(VLPlayerProfileManager::GetProfilesFileName()) << "FORP";
        // No folder brings a player back.
        ForgetPlayerFiles();
        ASSERT_TRUE(Manager().Load());
        ASSERT_EQ(Manager().GetKeptArchive(), kept);
        mDriver.Wait(2).Check([&kept](VLMenuScreen& screen) {
            // Asked while the menu is made, before it is shown: the question is the only window.
            ASSERT_EQ(screen.GetLayerCount(), 1u);
            auto* window = dynamic_cast<VLMenuYesNo*>(screen.GetLayer(0)[0]);
            ASSERT_NE(window, nullptr);
            const KXUIRendererText& question = window->GetQuestion().GetRenderer();
            EXPECT_NE(question.GetText().find(std::wstring(kept.begin(), kept.end())), std::wstring::npos);
            // Whole on the panel.
            EXPECT_EQ(question.GetUnrenderedText(), L"");
        });
        mDriver.Key(bNewPlayer ? VLFocusManager::kKeyReturn : VLFocusManager::kKeyEscape);
        if (bNewPlayer) {
            mDriver.Wait(2);
            Type("will");
            ClickAt(kNewPlayerNowhere);
            ClickAt(kNewPlayerOK);
        }
        mDriver.Wait(2).Check([](VLMenuScreen& screen) { EXPECT_EQ(screen.GetLayerCount(), 1u); });
        ClickAt(MainButton(kStart));
        EXPECT_EQ(RunMainMenu(), VLMenuIntro::kStart);
        EXPECT_EQ(Manager().GetKeptArchive(), "");
        EXPECT_FALSE(Manager().HasDefaultProfiles());
        ASSERT_EQ(Manager().GetProfileCount(), 1u);
        EXPECT_EQ(Profile()->GetName(), bNewPlayer ? L"will" : L"Orrin");
        EXPECT_EQ(zrtest::ReadFileBytes(kept), (std::vector<char>{'F', 'O', 'R', 'P'}));
    }
    KXCheckpoint::SetObserver(nullptr);
    EXPECT_EQ(reached, std::vector<std::string>{KXCheckpoint::kNewPlayer});
}

// A damaged profiles file whose players' folders bring them back: the menu starts on the player
// as he was, asking nothing, and his saves are offered for loading.
TEST_F(VLMenuFrontEndTest, ADamagedProfilesFileGivesBackThePlayerAndHisSaves) {
    const std::wstring name = Profile()->GetName();
    AddSave(L"By the mill");
    AddSave(L"Quick", "QuickSave");
    ASSERT_TRUE(Manager().Save());
    std::ofstream(VLPlayerProfileManager::GetProfilesFileName()) << "FORP";
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    EXPECT_EQ(Manager().GetKeptArchive(), "");
    EXPECT_FALSE(Manager().HasDefaultProfiles());
    mDriver.Wait(2).Check([&name](VLMenuScreen& screen) {
        ASSERT_EQ(screen.GetLayerCount(), 1u);
        EXPECT_EQ(Menu(screen).GetNameLabel().GetName(), name);
    });
    ClickAt(MainButton(kStart));
    EXPECT_EQ(RunMainMenu(), VLMenuIntro::kStart);
    ASSERT_NE(Profile(), nullptr);
    EXPECT_EQ(Profile()->GetName(), name);
    VLMenuScreen screen(0, VLMenuLoadSave::kBackground, 0, nullptr);
    VLMenuLoadSave window(&screen, true);
    ASSERT_TRUE(window.Create());
    std::vector<std::wstring> rows;
    for (uint16_t i = 0; i < window.GetList().GetItemCount(); ++i) rows.push_back(window.GetList().GetItemText(i));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"By the mill", L"Quick"}));
}

// A damaged profiles file rebuilt from the folders, one of which cannot bring its player back:
// before anything else he is named, by his name and his folder, whole on the panel; Return takes
// note of it and the menu starts on the player who is back. He is told once.
TEST_F(VLMenuFrontEndTest, APlayerWhoCannotBeBroughtBackIsNamedAtTheStart) {
    const std::wstring name = Profile()->GetName();
    VLPlayerProfile* bert = Manager().AddProfile(L"Bert", VLPlayerProfile::Normal);
    ASSERT_TRUE(Manager().Save());
    const std::string folder = bert->GetSaveGameDirectory();
    // His file cut inside its save list, after his name.
    const std::string player = VLPlayerProfileManager::GetPlayerFileName(bert->GetID());
    std::vector<char> bytes = zrtest::ReadFileBytes(player);
    bytes.resize(bytes.size() - 20);
    zrtest::WriteFileBytes(player, bytes);
    std::ofstream(VLPlayerProfileManager::GetProfilesFileName()) << "FORP";
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    ASSERT_EQ(Manager().GetLostPlayers().size(), 1u);
    mDriver.Wait(2).Check([&folder](VLMenuScreen& screen) {
        ASSERT_EQ(screen.GetLayerCount(), 1u);
        auto* window = dynamic_cast<VLMenuYesNo*>(screen.GetLayer(0)[0]);
        ASSERT_NE(window, nullptr);
        const KXUIRendererText& notice = window->GetQuestion().GetRenderer();
        const std::wstring named = L"Bert (" + std::wstring(folder.begin(), folder.end()) + L")";
        EXPECT_NE(notice.GetText().find(named), std::wstring::npos);
        EXPECT_EQ(notice.GetUnrenderedText(), L"");
    });
    mDriver.Key(VLFocusManager::kKeyReturn);
    mDriver.Wait(2).Check([&name](VLMenuScreen& screen) {
        ASSERT_EQ(screen.GetLayerCount(), 1u);
        EXPECT_EQ(Menu(screen).GetNameLabel().GetName(), name);
    });
    ClickAt(MainButton(kStart));
    EXPECT_EQ(RunMainMenu(), VLMenuIntro::kStart);
    EXPECT_TRUE(Manager().GetLostPlayers().empty());
    EXPECT_EQ(Profile()->GetName(), name);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(VLMenuFrontEndTest, ExitAnsweredNoKeepsTheMenuAndYesWritesTheProfiles) {
    mDriver.Wait(2);
    ClickAt(MainButton(kExit));
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    mDriver.Wait(2).Check([](VLMenuScreen& screen) {
        EXPECT_EQ(screen.GetLayerCount(), 1u);
        EXPECT_EQ(Menu(screen).GetOperation(), VLMenuIntro::kNone);
        EXPECT_FALSE(ProfilesWritten());
    });
    // Through the queue: Exit, then Return for yes.
    ClickAt(MainButton(kExit));
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    EXPECT_EQ(RunMainMenu(), VLMenuIntro::kExit);
    EXPECT_TRUE(ProfilesWritten());
}

TEST_F(VLMenuFrontEndTest, WithSoundOffCreditsDoesNothing) {
    mOptions.mbSound = false;
    int frames = 0;
    VLMenuIntro::SetCreditsObserver([&frames](int32_t) { ++frames; });
    mDriver.Wait(2);
    ClickAt(MainButton(kCredits));
    mDriver.Wait(2).Check([](VLMenuScreen& screen) { EXPECT_EQ(screen.GetLayerCount(), 1u); });
    ClickAt(MainButton(kStart));
    EXPECT_EQ(RunMainMenu(), VLMenuIntro::kStart);
    EXPECT_EQ(frames, 0);
}

TEST_F(VLMenuFrontEndTest, AnotherProfileOfAnotherResolutionRebuildsTheMenu) {
    const struct {
        float mfWidth, mfHeight;
        uint32_t mulOperation;
        uint16_t muwScreenWidth;
    } cases[] = {{1024, 768, VLMenuIntro::kRebuild, 1024}, {640, 480, VLMenuIntro::kStart, 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mfWidth);
        Manager().Reset();
        Manager().AddProfile(L"Tuck", VLPlayerProfile::Normal);
        Manager().SetActiveProfile(0u);
        Manager().AddProfile(L"Marian", VLPlayerProfile::Hard)->mGraphicConfig.mpointResolution =
            KXGeoPoint2D(c.mfWidth, c.mfHeight);
        mDriver.Wait(2);
        ClickAt(MainButton(kSelectPlayer));
        ClickAt(place::Option(72, 1));
        ClickAt(place::Button(0, 4));
        if (c.mulOperation == VLMenuIntro::kStart) {
            // The labels show the new profile at once.
            mDriver.Wait(2).Check([](VLMenuScreen& screen) {
                EXPECT_EQ(Menu(screen).GetNameLabel().GetName(), L"Marian");
                EXPECT_EQ(Menu(screen).GetSummaryLabel().GetName().substr(0, 17), L"Difficulty : Hard");
            });
            ClickAt(MainButton(kStart));
        }
        EXPECT_EQ(RunMainMenu(), c.mulOperation);
        EXPECT_EQ(mpManager->GetScreenWidth(), c.muwScreenWidth);
        EXPECT_EQ(Profile()->GetName(), L"Marian");
        // The sound engine took the profile's sound options.
        EXPECT_GE(mSound.Count("ApplySoundSettings"), 1u);
        mpManager->SwitchScreen(640, 480, 16);
    }
}

TEST_F(VLMenuFrontEndTest, ALoadLeftUndoneKeepsTheMenuAndALoadClosesIt) {
    VLSaveGame* mill = AddSave(L"By the mill");
    const KXGeoPoint2D row = ListRow(true, 0);
    mDriver.Wait(2);
    ClickAt(MainButton(kLoad));
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    mDriver.Wait(2).Check([](VLMenuScreen& screen) { EXPECT_EQ(screen.GetLayerCount(), 1u); });
    ClickAt(MainButton(kLoad));
    ClickAt(row);
    ClickAt(place::Button(0, 3));
    VLSaveGame* save = nullptr;
    EXPECT_EQ(RunMainMenu(&save), VLMenuIntro::kLoad);
    EXPECT_EQ(save, mill);
}

TEST_F(VLMenuFrontEndTest, TheOptionsAt1024x768CloseTheMenuWith4) {
    mDriver.Wait(2);
    ClickAt(MainButton(kOptions));
    ClickAt(place::Button(0, 4));              // Graphics
    ClickAt(place::Option(100, 2));            // 1024 x 768
    ClickAt(place::Button(0, 2));              // OK
    ClickAt(place::Button(3, 4), 1024, 768);   // Back, on the hub rebuilt at the new size
    EXPECT_EQ(RunMainMenu(), VLMenuIntro::kRebuild);
    EXPECT_EQ(mpManager->GetScreenWidth(), 1024);
    EXPECT_EQ(mpManager->GetScreenHeight(), 768);
}

TEST_F(VLMenuFrontEndTest, TheSummaryOfAProfile) {
    Profile()->SetCampaignSummary(1234, 250, 87, 42, 3 * 3600 + 5 * 60);
    EXPECT_EQ(VLMenuIntro::GetProfileSummary(*Profile()),
              L"Difficulty : Normal\nRansom money : 250 crowns\nScore : 1234\nSoldiers spared : 87 %\n"
              L"Campaign : 42 %\nPlay time : 3 h 05 min 00 s");
}

TEST_F(VLMenuFrontEndTest, WithoutAnActiveProfileTheFirstStandsInAndWithoutProfilesTheLabelsAreEmpty) {
    Manager().AddProfile(L"Marian", VLPlayerProfile::Hard);
    Manager().SetActiveProfile(7u);
    {
        VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
        VLMenuIntro menu(&screen);
        ASSERT_TRUE(menu.Create());
        EXPECT_EQ(Profile(), Manager().GetProfile(0));
        EXPECT_EQ(menu.GetNameLabel().GetName(), L"Tuck");
    }
    Manager().Reset();
    VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
    VLMenuIntro menu(&screen);
    ASSERT_TRUE(menu.Create());
    EXPECT_EQ(menu.GetNameLabel().GetName(), L"");
    EXPECT_EQ(menu.GetSummaryLabel().GetName(), L"");
}

// ---- The credits ----

TEST_F(VLMenuFrontEndTest, TheCreditsStopOnTheFirstClickOrEscapeEvenBeforeThePictureShows) {
    for (const bool bEscape : {false, true}) {
        SCOPED_TRACE(bEscape);
        std::vector<int32_t> offsets;
        VLMenuIntro::SetCreditsObserver([&offsets, bEscape](int32_t offset) {
            offsets.push_back(offset);
            // After the third frame the player has had enough.
            if (!bEscape && offsets.size() == 3) KXThreadedInput::PushButton(kButtonLeft);
        });
        VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
        VLMenuIntro menu(&screen);
        ASSERT_TRUE(menu.Create());
        // Escape pressed as the roll starts.
        if (bEscape) KXThreadedInput::PushKey(VLFocusManager::kKeyEscape);
        menu.PlayCredits();
        // One row a frame from below the screen; the frame under way when the player stops it
        // is the last.
        if (bEscape) {
            EXPECT_EQ(offsets, (std::vector<int32_t>{-479}));
        } else {
            EXPECT_EQ(offsets, (std::vector<int32_t>{-479, -478, -477, -476}));
        }
        KXThreadedInput::CleanUpInputs();
    }
}

TEST_F(VLMenuFrontEndTest, WhileInactiveTheCreditsDrawNothing) {
    const uint16_t before = Pixel(0, 320, 240);
    int frames = 0;
    VLMenuIntro::SetCreditsObserver([&frames](int32_t) { ++frames; });
    VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
    VLMenuIntro menu(&screen);
    KXThreadedInput::PushKey(VLFocusManager::kKeyEscape);
    active = 0;
    // The roll waits for the platform first, which reports the application active again.
    Toolbox::SetApplicationStateQuery([]() -> uint8_t { return SDL_APPACTIVE; });
    menu.PlayCredits();
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(Pixel(0, 320, 240), before);
    KXThreadedInput::CleanUpInputs();
}

TEST_F(VLMenuFrontEndTest, TheRollStopsWithTheLastRowsInPlace) {
    const struct {
        int32_t mlScreenHeight;
        int32_t mlLast;  // the offset the roll stays at
    } cases[] = {{480, 2002 - 1 - 480 - 144}, {600, 2002 - 1 - 600 - 84}, {768, 2002 - 1 - 768}, {1024, 2002 - 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mlScreenHeight);
        EXPECT_EQ(VLMenuIntro::NextCreditsOffset(-c.mlScreenHeight, c.mlScreenHeight, 2002), 1 - c.mlScreenHeight);
        EXPECT_EQ(VLMenuIntro::NextCreditsOffset(c.mlLast - 1, c.mlScreenHeight, 2002), c.mlLast);
        EXPECT_EQ(VLMenuIntro::NextCreditsOffset(c.mlLast, c.mlScreenHeight, 2002), c.mlLast);
    }
}

}  // namespace
}  // namespace menutest
