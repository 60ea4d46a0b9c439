// The main-menu and mission loops with the player's steps answered by the test: the main menu's
// choices, each mission's result, the campaign's load of a save game and the outro are recorded
// instead of shown or played. The campaign is the real one over the demo's design tables, the
// profiles the real ones in the test's folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "launcher/VLMainLoops.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "tests/support/DesignTables.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXStringTableSource.h"
#include "zozorev/core/Toolbox.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Id(const char* name) {
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) | static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8;
}
constexpr uint32_t kThornbury = Id("T1");
constexpr uint32_t kTitheBarn = Id("A1");
// An id no mission of the demo has.
constexpr uint32_t kNoMission = Id("ZZ");

// The loops with the player's steps answered.
class ScriptedLoops : public VLMainLoops {
public:
    struct Played {
        VLMission* mpMission;
        uint32_t mulOperation;
        VLSaveGame* mpSaveGame;
        int8_t mcPhase;
        std::vector<VLPCDescription*> mvecTeam;
        std::shared_ptr<const VLSaveSnapshot> mpPutBack;
        // What the put-back tells in its mission (none without one).
        std::wstring mstrPutBackText;
    };
    using GameStep = std::function<GameOutcome(VLMission*, size_t)>;

    ScriptedLoops(VLCampaign& campaign) : VLMainLoops(campaign, nullptr, nullptr), mCampaign(campaign) {}

    // The menu's answers in order (Exit once they run out); each game's result by its number.
    std::deque<MenuChoice> mdequeMenu;
    GameStep mGame;
    std::vector<Played> mvecPlayed;
    std::vector<const VLSaveGame*> mvecLoads;
    // What happened, in order: "menu", "load", "game", "outro".
    std::vector<std::string> mvecSteps;
    // The notice the main menu had to show at each of its passes.
    std::vector<std::wstring> mvecNotices;
    // The active player's figures the main menu showed at each of its passes: score, money,
    // soldiers spared, progression, play time.
    using Figures = std::array<uint32_t, 5>;
    std::vector<Figures> mvecFigures;
    // The campaign's loads of a save game refuse the block (the campaign's money changed first, as
    // a half-read block would leave it), or read it from the save's file as the game does.
    bool mbRefuseCampaign = false;
    bool mbReadCampaign = false;
    int8_t mcPhaseAtOutro = 0;
    // The save games whose played campaign the main menu took up, one a pass; the campaign read
    // from one gets this score and money, none when it is below 0 (the read refused, the
    // campaign as it was: the default, so that the other tests see the loops' decisions alone).
    std::vector<const VLSaveGame*> mvecTakenUp;
    int32_t mlPlayedScore = -1;
    // When set, the campaign read from a save is what this makes of it (the read succeeds).
    std::function<void(VLCampaign&)> mPlayedCampaign;
    // When set, what the player does outside the game while the main menu is open, at each of its
    // passes by number (before its choice is taken).
    std::function<void(size_t)> mMeanwhile;

protected:
    MenuChoice ShowMainMenu() override {
        mvecSteps.push_back("menu");
        mvecNotices.push_back(GetNotice());
        if (const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile())
            mvecFigures.push_back({profile->GetScore(), profile->GetMoney(), profile->GetSparedShare(),
                                   profile->GetProgression(), profile->GetPlayTime()});
        if (mMeanwhile) mMeanwhile(mvecNotices.size() - 1);
        if (mdequeMenu.empty()) return {VLMenuIntro::kExit, nullptr};
        const MenuChoice choice = mdequeMenu.front();
        mdequeMenu.pop_front();
        return choice;
    }
    GameOutcome PlayMission(VLMission* mission, const VLGameOperation& operation) override {
        mvecSteps.push_back("game");
        mvecPlayed.push_back({mission, operation.mulType, operation.mpSaveGame, mCampaign.GetARES(),
                              mCampaign.GetMissionTeam(), GetPutBack(), GetPutBack() ? GetPutBackText() : L""});
        // Without an answer a mission goes back to the main menu.
        return mGame ? mGame(mission, mvecPlayed.size() - 1) : GameOutcome{VLGame::kResultMainMenu, {}};
    }
    bool LoadCampaign(const VLSaveGame* save) override {
        mvecSteps.push_back("load");
        mvecLoads.push_back(save);
        if (mbReadCampaign) return VLMainLoops::LoadCampaign(save);
        mCampaign.SetValue(VLCampaign::kMoney, 777);
        return !mbRefuseCampaign;
    }
    bool LoadPlayedCampaign(const VLSaveGame* save) override {
        mvecTakenUp.push_back(save);
        if (mPlayedCampaign) {
            mPlayedCampaign(mCampaign);
            return true;
        }
        if (mlPlayedScore < 0) return false;
        mCampaign.SetValue(VLCampaign::kScore, mlPlayedScore);
        mCampaign.SetValue(VLCampaign::kMoney, mlPlayedScore + 1);
        return true;
    }
    void PlayOutro() override {
        mvecSteps.push_back("outro");
        mcPhaseAtOutro = mCampaign.GetARES();
    }

private:
    VLCampaign& mCampaign;
};

// The text as the words hold it, each byte a character.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Menu text n reads "T<n>(%s|%s|%s)" while it lives: the words show which text was told, and what
// filled it.
class NumberedTexts : public KXStringTableSource {
public:
    NumberedTexts() { Toolbox::SetStringTableSource(this); }
    ~NumberedTexts() override { Toolbox::ForgetStringTableSource(this); }
    NumberedTexts(const NumberedTexts&) = delete;
    NumberedTexts& operator=(const NumberedTexts&) = delete;
    bool GetStringForResource(int32_t, uint32_t index, std::wstring& text) override {
        text = L"T" + std::to_wstring(index) + L"(%s|%s|%s)";
        return true;
    }
};

class MainLoopsTest : public testing::Test {
protected:
    void SetUp() override {
        gGlobalOptions.Reset();
        gGlobalOptions.SetDefaults();
        VLGlobalOptionsInterface::mpInstance = &gGlobalOptions;
        zrtest::WriteDemoTables("Data/Configuration");
        fs::create_directories("Data/Savegame");
        VLPlayerProfileManager::mInstance.Reset();
        ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
        mpProfile = VLPlayerProfileManager::mInstance.GetActiveProfile();
        ASSERT_NE(mpProfile, nullptr);
        mpCampaign = std::make_unique<VLCampaign>();
        mpLoops = std::make_unique<ScriptedLoops>(*mpCampaign);
    }
    void TearDown() override {
        mpLoops.reset();
        mpCampaign.reset();
        VLElementObjectMaster::DeleteMasters();
        VLPlayerProfileManager::mInstance.Reset();
        VLActiveProfileInterface::ResetInstance();
        VLGlobalOptionsInterface::ResetInstance();
        gGlobalOptions.Reset();
    }

    VLCampaign& Campaign() { return *mpCampaign; }
    ScriptedLoops& Loops() { return *mpLoops; }

    // A save game of the active profile under that file name, for the mission, written `age`
    // seconds ago.
    // Written `age` seconds (and `milliseconds` more) before the start of the test's second.
    const fs::file_time_type mSecond = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
    VLSaveGame* Save(const std::string& name, uint32_t mission, int age = 0, int milliseconds = 0) {
        VLSaveGame* save = mpProfile->CreateSaveGame(L"save " + std::wstring(name.begin(), name.end()), name);
        {
            KXFile file;
            EXPECT_EQ(file.Open(save->GetFileName(), KXFile::ModeWrite), 0) << save->GetFileName();
            VLSaveGame::Header header(mission);
            EXPECT_TRUE(VLSaveGame::SerializeHeader(file, header));
        }
        fs::last_write_time(save->GetFileName(),
                            mSecond - std::chrono::seconds(age) - std::chrono::milliseconds(milliseconds));
        save->SynchronizeWithFile();
        EXPECT_EQ(save->GetMissionID(), mission);
        return save;
    }
    // A save game of the active profile under that file name, for the mission, as the game writes
    // it: its header and the campaign as it is, sealed by its checksum.
    VLSaveGame* WholeSave(const std::string& name, uint32_t mission) {
        VLSaveGame* save = mpProfile->CreateSaveGame(L"save " + std::wstring(name.begin(), name.end()), name);
        VLSaveSnapshot content;
        EXPECT_TRUE(content.Write([&](KXFile& file) {
            VLSaveGame::Header header(mission);
            return VLSaveGame::SerializeHeader(file, header) && Campaign().Serialize(file);
        }));
        std::vector<uint8_t> bytes = content.GetBytes();
        KXChecksum::AppendRecord(bytes);
        zrtest::WriteBytes(save->GetFileName(), bytes);
        save->SynchronizeWithFile();
        EXPECT_EQ(save->GetMissionID(), mission);
        return save;
    }
    // The demo's campaign played as the player plays it, each game by its mission: Thornbury and
    // the raid on the tithe barn won (the raid, the final mission, sets phase 9), the raid chosen
    // at the camp.
    static VLMainLoops::GameOutcome WinFinal(VLCampaign& campaign, VLMission* mission) {
        if (mission == &campaign.GetMissions().front()) {
            campaign.SelectNextMission(campaign.GetMission(kTitheBarn));
            return {VLGame::kResultNextMission, {}};
        }
        campaign.SetMissionDone(true, mission);
        return {VLGame::kResultWon, {}};
    }
    // Relics picked up (bonus elements of a relic's master, with test sprites).
    void CollectRelics(size_t count) {
        const auto former = VLElementLinks::mCurrent.mpSpriteFactory;
        VLElementLinks::mCurrent.mpSpriteFactory = &zrtest::ScriptedSprite::MakePlayingEverything;
        const VLobjectType type = VLobjectType(27);
        if (VLElementObjectMaster::GetMaster(type) == nullptr)
            VLElementObjectMaster::AddMasterObject(type, new VLElementObjectMaster(27, type));
        for (size_t i = 0; i < count; ++i) {
            VLElementBonus relic{type, false, 1};
            Campaign().AddRelicToCollection(&relic);
        }
        VLElementLinks::mCurrent.mpSpriteFactory = former;
    }

    VLPlayerProfile* mpProfile = nullptr;
    std::unique_ptr<VLCampaign> mpCampaign;
    std::unique_ptr<ScriptedLoops> mpLoops;
};

TEST_F(MainLoopsTest, StartWithoutContinueOrRestartResetsTheCampaignAndDeterminesTheMission) {
    Campaign().SetValue(VLCampaign::kMoney, 5);
    Campaign().SetARES(3);
    Loops().mdequeMenu = {{VLMenuIntro::kRebuild, nullptr}, {VLMenuIntro::kStart, nullptr}};
    Loops().Run();

    EXPECT_TRUE(gGlobalOptions.mbQuitRequest);
    // The menu is built again at once, then Start; the mission leads back to the menu; Exit.
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "menu", "game", "menu"}));
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 100);
    ASSERT_EQ(Loops().mvecPlayed.size(), 1u);
    const ScriptedLoops::Played& played = Loops().mvecPlayed[0];
    ASSERT_NE(played.mpMission, nullptr);
    EXPECT_EQ(played.mpMission->GetMissionId(), kThornbury);
    EXPECT_EQ(played.mcPhase, -1);
    EXPECT_EQ(played.mulOperation, VLGameOperation::kNone);
}

// Start takes up the save the player's Start file names, written in the set of that save
// ("Continue" when a mission is left for the main menu, at a mission's end and after each save and
// load, "Restart" at a mission's start), whatever the files' times: a folder copied in a way that
// dates its files anew plays on. Only a folder without that file (an earlier version's) goes by the
// times as before: the newer of the two, to the file's own sub-second time, a tie going to
// "Continue". One whose file is damaged, cut, too large, naming another save, or no file at all (a
// folder, a link, a FIFO) has lost its word: Start takes up "Continue", never by the times
// ("Restart" when nothing bears the name of "Continue"), each told in the log, nothing waiting or
// crashing. One save listed alone is taken whatever the file says.
TEST_F(MainLoopsTest, StartTakesUpTheSaveItsStartFileNamesAndGoesByTheTimesOnlyWithoutOne) {
    // What bears the Start file's name.
    enum class Start { kNone, kContinue, kRestart, kDamaged, kCut, kUnsealed, kLarge, kOther, kFolder, kFifo, kLink };
    struct Row {
        const char* mpName;
        Start meStart;
        int mContinueAge;  // in milliseconds; -1: no such save
        int mRestartAge;
        const char* mpTaken;
        // "Continue" listed, its file gone.
        bool mbContinueGone = false;
    };
    // Within one second the files' own sub-second times tell which was written last; a tie (the
    // same instant) goes to "Continue".
    const Row rows[] = {
        {"continue older", Start::kNone, 100000, 10000, "Restart"},
        {"continue newer", Start::kNone, 10000, 100000, "Continue"},
        {"the same instant", Start::kNone, 50000, 50000, "Continue"},
        {"one second, restart written later", Start::kNone, 49800, 49300, "Restart"},
        {"one second, continue written later", Start::kNone, 49300, 49800, "Continue"},
        {"continue alone", Start::kNone, 10000, -1, "Continue"},
        {"restart alone", Start::kNone, -1, 10000, "Restart"},
        {"continue named, older", Start::kContinue, 100000, 10000, "Continue"},
        {"continue named, newer", Start::kContinue, 10000, 100000, "Continue"},
        {"restart named, older", Start::kRestart, 10000, 100000, "Restart"},
        {"restart named, newer", Start::kRestart, 100000, 10000, "Restart"},
        {"restart named, continue alone", Start::kRestart, 10000, -1, "Continue"},
        {"continue named, restart alone", Start::kContinue, -1, 10000, "Restart"},
        {"damaged, restart written later", Start::kDamaged, 100000, 10000, "Continue"},
        {"damaged, restart written earlier", Start::kDamaged, 10000, 100000, "Continue"},
        {"cut", Start::kCut, 100000, 10000, "Continue"},
        {"continue named without its checksum", Start::kUnsealed, 100000, 10000, "Continue"},
        {"too large", Start::kLarge, 100000, 10000, "Continue"},
        {"another save named", Start::kOther, 100000, 10000, "Continue"},
        {"a folder", Start::kFolder, 100000, 10000, "Continue"},
        {"a FIFO", Start::kFifo, 100000, 10000, "Continue"},
        {"a link to a file naming restart", Start::kLink, 10000, 100000, "Continue"},
        {"damaged, continue's file gone", Start::kDamaged, 10000, 100000, "Restart", true},
        {"continue named, its file gone", Start::kContinue, 10000, 100000, "Restart", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        TearDown();
        SetUp();
        VLSaveGame* resume = row.mContinueAge >= 0 ? Save("Continue", kTitheBarn, 0, row.mContinueAge) : nullptr;
        VLSaveGame* restart = row.mRestartAge >= 0 ? Save("Restart", kTitheBarn, 0, row.mRestartAge) : nullptr;
        VLSaveGame* taken = std::string(row.mpTaken) == "Continue" ? resume : restart;
        const fs::path start = mpProfile->GetStartFileName();
        fs::remove_all(start);
        std::vector<uint8_t> named = zrtest::Sealed("Continue");
        switch (row.meStart) {
            case Start::kNone: break;
            case Start::kContinue: zrtest::WriteBytes(start, named); break;
            case Start::kRestart: zrtest::WriteBytes(start, zrtest::Sealed("Restart")); break;
            case Start::kDamaged:
                named[1] ^= 0x20;
                zrtest::WriteBytes(start, named);
                break;
            case Start::kCut: zrtest::WriteBytes(start, std::vector<uint8_t>(named.begin(), named.end() - 3)); break;
            case Start::kUnsealed: zrtest::WriteText(start, "Continue"); break;
            case Start::kLarge: zrtest::WriteBytes(start, zrtest::Sealed(std::string(VLSaveGameManager::kLargestStartFile, 'C'))); break;
            case Start::kOther: zrtest::WriteBytes(start, zrtest::Sealed("Savegame_000")); break;
            case Start::kFolder: fs::create_directory(start); break;
            case Start::kFifo: ASSERT_EQ(mkfifo(start.c_str(), 0600), 0); break;
            case Start::kLink:
                zrtest::WriteBytes("Elsewhere", zrtest::Sealed("Restart"));
                fs::create_symlink(fs::absolute("Elsewhere"), start);
                break;
        }
        if (row.mbContinueGone) fs::remove(resume->GetFileName());
        Campaign().SetValue(VLCampaign::kMoney, 5);
        Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
        {
            zrtest::ReportLog reports;
            Loops().Run();
            // Told in the log, but for a folder without the file or one that names what it finds.
            const std::vector<std::string> messages = reports.Messages();
            const bool told = std::any_of(messages.begin(), messages.end(), [&](const std::string& line) {
                return line.find(start.string()) != std::string::npos;
            });
            const bool followed = row.meStart == Start::kContinue || row.meStart == Start::kRestart;
            const bool listed = resume != nullptr && restart != nullptr && !row.mbContinueGone;
            EXPECT_EQ(told, listed && !followed && row.meStart != Start::kNone);
        }

        EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "load", "game", "menu"}));
        ASSERT_EQ(Loops().mvecPlayed.size(), 1u);
        EXPECT_EQ(Loops().mvecPlayed[0].mpSaveGame, taken);
        EXPECT_EQ(Loops().mvecPlayed[0].mulOperation, VLGameOperation::kLoad);
        EXPECT_EQ(Loops().mvecPlayed[0].mpMission, Campaign().GetMission(kTitheBarn));
        ASSERT_EQ(Loops().mvecLoads.size(), 1u);
        EXPECT_EQ(Loops().mvecLoads[0], taken);
        // A continued campaign is not reset (100): the save game's load sets it.
        EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 777);
        EXPECT_EQ(Campaign().GetSelectedMission(), Campaign().GetMission(kTitheBarn));
        // The load was handed over: the loop's operation is none now.
        EXPECT_EQ(Loops().GetOperation().mulType, VLGameOperation::kNone);
        // What bears the name is left as it lies.
        if (row.meStart == Start::kFolder) EXPECT_TRUE(fs::is_directory(start));
        if (row.meStart == Start::kLink) EXPECT_TRUE(fs::is_symlink(start));
    }
}

// The main menu shows the figures of the campaign Start resumes: at each of its passes the campaign
// becomes the one the save Start takes up plays, and the player's figures follow it, his play time
// his own. Without such a save, or with its campaign refused, campaign and figures stay.
TEST_F(MainLoopsTest, TheMainMenuShowsTheFiguresOfTheCampaignStartResumes) {
    mpProfile->SetCampaignSummary(50, 100, 80, 20, 77);
    Loops().mlPlayedScore = 1000;
    Loops().Run();
    EXPECT_TRUE(Loops().mvecTakenUp.empty()) << "no save for Start";
    EXPECT_EQ(mpProfile->GetScore(), 50u);

    VLSaveGame* resume = Save("Continue", kThornbury, 10);
    Save("Restart", kThornbury, 100);
    gGlobalOptions.mbQuitRequest = false;
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().Run();
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "menu", "load", "game", "menu"}));
    EXPECT_EQ(Loops().mvecTakenUp, (std::vector<const VLSaveGame*>{resume, resume})) << "before each pass";
    EXPECT_EQ(mpProfile->GetScore(), 1000u);
    EXPECT_EQ(mpProfile->GetMoney(), 1001u);
    EXPECT_EQ(mpProfile->GetSparedShare(), 0u) << "the campaign's own";
    EXPECT_EQ(mpProfile->GetPlayTime(), 77u);

    // Refused, the campaign and the figures stay.
    Loops().mlPlayedScore = -1;
    Campaign().SetValue(VLCampaign::kScore, 3);
    gGlobalOptions.mbQuitRequest = false;
    Loops().Run();
    EXPECT_EQ(Loops().mvecTakenUp.size(), 3u);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kScore), 3);
    EXPECT_EQ(mpProfile->GetScore(), 1000u);

    // The figures taken up were written with the profiles.
    VLPlayerProfileManager::mInstance.Reset();
    ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
    EXPECT_EQ(VLPlayerProfileManager::mInstance.GetActiveProfile()->GetScore(), 1000u);
}

// A mission whose saves the disk refused (its "Restart" at its start, and "Continue" when it was
// quit) leaves no save for Start, which then begins a new campaign: the main menu after it shows
// that new campaign's figures, not those the mission left (a defeat's, with the soldiers it spared),
// and writes them; the player's play time stays his. Once the campaign has ended instead, its
// figures stay on the menu until Start begins the next.
TEST_F(MainLoopsTest, AfterAMissionWhoseSavesTheDiskRefusedTheMainMenuShowsTheNewCampaignStartBegins) {
    using Figures = ScriptedLoops::Figures;
    // What a mission's end leaves: the campaign's figures (five soldiers spared, none killed), the
    // player's synchronised with them and his time counted (VLGame::EndMission).
    Figures left{};
    const auto endMission = [this, &left] {
        Campaign().SetValue(VLCampaign::kScore, 40);
        Campaign().SetValue(VLCampaign::kMoney, 250);
        Campaign().SetValue(VLCampaign::kSoldiersSpared, 5);
        Campaign().SetValue(VLCampaign::kSoldiersKilled, 0);
        mpProfile->SynchronizeWithCampaign(30);
        left = {mpProfile->GetScore(), mpProfile->GetMoney(), mpProfile->GetSparedShare(), mpProfile->GetProgression(),
                mpProfile->GetPlayTime()};
    };
    // A new campaign's figures, the play time counted.
    const Figures fresh{0, 100, 0, 0, 107};
    struct Row {
        const char* mpName;
        bool mbEnded;
    };
    for (const Row& row : {Row{"a defeat whose Restart the disk refused", false}, Row{"the campaign's end", true}}) {
        SCOPED_TRACE(row.mpName);
        TearDown();
        SetUp();
        mpProfile->SetCampaignSummary(0, 100, 0, 0, 77);
        if (row.mbEnded) {
            Save("Continue", kTitheBarn, 10);
            Save("Restart", kTitheBarn, 20);
            CollectRelics(6);
        }
        Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}, {VLMenuIntro::kStart, nullptr}};
        Loops().mGame = [&](VLMission* mission, size_t game) {
            if (game > 0) return VLMainLoops::GameOutcome{VLGame::kResultMainMenu, {}};
            VLMainLoops::GameOutcome outcome{VLGame::kResultMainMenu, {}};
            if (row.mbEnded) outcome = WinFinal(Campaign(), mission);
            endMission();
            return outcome;
        };
        Loops().Run();

        // Start, the mission, the main menu; Start, a new campaign's first mission; Exit.
        ASSERT_EQ(Loops().mvecFigures.size(), 3u);
        EXPECT_EQ(Loops().mvecFigures[0], (Figures{0, 100, 0, 0, 77}));
        ASSERT_EQ(left[2], 100u) << "the mission's figures";
        EXPECT_EQ(Loops().mvecFigures[1], row.mbEnded ? left : fresh);
        const ScriptedLoops::Played& next = Loops().mvecPlayed.back();
        EXPECT_EQ(next.mpMission->GetMissionId(), kThornbury);
        EXPECT_EQ(next.mulOperation, VLGameOperation::kNone);
        EXPECT_EQ(next.mcPhase, -1);
        // The figures shown were written with the profiles.
        if (!row.mbEnded) {
            EXPECT_EQ(Campaign().GetValue(VLCampaign::kSoldiersSpared), 0);
            VLPlayerProfileManager::mInstance.Reset();
            ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
            const VLPlayerProfile* written = VLPlayerProfileManager::mInstance.GetActiveProfile();
            EXPECT_EQ(written->GetScore(), 0u);
            EXPECT_EQ(written->GetMoney(), 100u);
            EXPECT_EQ(written->GetSparedShare(), 0u);
        }
    }
}

TEST_F(MainLoopsTest, AWonFinalMissionPlaysTheOutroAndSixRelicsLeadBackToTheMenu) {
    CollectRelics(6);
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().mGame = [this](VLMission* mission, size_t) { return WinFinal(Campaign(), mission); };
    Loops().Run();

    // Thornbury, the camp, the raid, then the outro.
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "game", "game", "game", "outro", "menu"}));
    ASSERT_EQ(Loops().mvecPlayed.size(), 3u);
    EXPECT_EQ(Loops().mvecPlayed[0].mpMission->GetMissionId(), kThornbury);
    EXPECT_EQ(Loops().mvecPlayed[1].mpMission, &Campaign().GetMissions().front());
    EXPECT_EQ(Loops().mvecPlayed[1].mcPhase, 1);
    EXPECT_EQ(Loops().mvecPlayed[2].mpMission->GetMissionId(), kTitheBarn);
    EXPECT_EQ(Loops().mcPhaseAtOutro, 9);
    EXPECT_EQ(Campaign().GetARES(), 10);
}

// Once the campaign has ended (the final mission won and the outro played; or the bonus mission
// after it, won or lost), its "Continue" and "Restart" go, the player's other saves stay, the main
// menu says so once, and Start begins a new campaign from Thornbury. A mission left for the main
// menu at the bonus phase is no end: its "Continue" stays.
TEST_F(MainLoopsTest, TheCampaignsEndLeavesStartToANewCampaign) {
    const std::wstring notice = Toolbox::GetMenuText(VLMainLoops::kCampaignWonText);
    ASSERT_FALSE(notice.empty());
    struct Row {
        const char* mpName;
        size_t mRelics;
        uint32_t mulBonusResult;
        bool mbEnded;
    };
    for (const Row& row : {Row{"six relics", 6, 0, true}, Row{"the bonus mission won", 7, VLGame::kResultWon, true},
                           Row{"the bonus mission lost", 7, VLGame::kResultLost, true},
                           Row{"the bonus mission left", 7, VLGame::kResultMainMenu, false}}) {
        SCOPED_TRACE(row.mpName);
        TearDown();
        SetUp();
        Save("Continue", kTitheBarn, 10);
        Save("Restart", kTitheBarn, 20);
        VLSaveGame* own = Save("Savegame_000", kTitheBarn, 30);
        CollectRelics(row.mRelics);
        Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}, {VLMenuIntro::kStart, nullptr}};
        Loops().mGame = [&](VLMission* mission, size_t game) {
            if (game == 0) return WinFinal(Campaign(), mission);
            if (game == 1 && row.mRelics >= 7) return VLMainLoops::GameOutcome{row.mulBonusResult, {}};
            return VLMainLoops::GameOutcome{VLGame::kResultMainMenu, {}};
        };
        Loops().Run();

        ASSERT_GE(Loops().mvecPlayed.size(), 2u);
        // The first Start took the raid's newer save.
        EXPECT_EQ(Loops().mvecPlayed[0].mpMission, Campaign().GetMission(kTitheBarn));
        EXPECT_EQ(Loops().mvecPlayed[0].mulOperation, VLGameOperation::kLoad);
        EXPECT_EQ(mpProfile->GetSaveGame(std::string("Continue")) == nullptr, row.mbEnded);
        EXPECT_EQ(mpProfile->GetSaveGame(std::string("Restart")) == nullptr, row.mbEnded);
        EXPECT_EQ(mpProfile->GetSaveGame(std::string("Savegame_000")), own);
        ASSERT_EQ(Loops().mvecNotices.size(), 3u);
        EXPECT_EQ(Loops().mvecNotices[0], L"");
        EXPECT_EQ(Loops().mvecNotices[1], row.mbEnded ? notice : L"");
        // The second Start: a new campaign from its first mission, or the bonus mission's save
        // (the scripted loads leave the campaign where it was).
        const ScriptedLoops::Played& next = Loops().mvecPlayed.back();
        if (row.mbEnded) {
            EXPECT_EQ(next.mpMission->GetMissionId(), kThornbury);
            EXPECT_EQ(next.mulOperation, VLGameOperation::kNone);
            EXPECT_EQ(next.mcPhase, -1);
        } else {
            EXPECT_EQ(next.mulOperation, VLGameOperation::kLoad);
            EXPECT_EQ(next.mpSaveGame, mpProfile->GetSaveGame(std::string("Continue")));
        }
    }
}

// The last mission that ends the campaign keeps the end in its "Continue" (VLGame writes it):
// the campaign's end leaves that save and removes "Restart". A later start of the program finds the
// end there: its first main menu says so, and Start begins a new campaign from Thornbury, leaving
// nothing of the old one to Start (its "Continue" removed) and the player's own saves as they were.
// A "Continue" whose campaign goes on (the bonus mission left for the main menu) is no end.
TEST_F(MainLoopsTest, TheEndKeptInContinueIsToldAtALaterStartWhoseStartBeginsANewCampaign) {
    const std::wstring notice = Toolbox::GetMenuText(VLMainLoops::kCampaignWonText);
    Save("Continue", kTitheBarn, 10);
    Save("Restart", kTitheBarn, 20);
    VLSaveGame* own = Save("Savegame_000", kTitheBarn, 30);
    CollectRelics(6);
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().mGame = [&](VLMission* mission, size_t) {
        VLMainLoops::GameOutcome outcome = WinFinal(Campaign(), mission);
        // The game wrote the campaign's end into "Continue".
        Save("Continue", kTitheBarn, 0);
        outcome.mbEndSaved = true;
        return outcome;
    };
    Loops().Run();
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "load", "game", "outro", "menu"}));
    ASSERT_EQ(Loops().mvecNotices.size(), 2u);
    EXPECT_EQ(Loops().mvecNotices[1], notice);
    ASSERT_NE(mpProfile->GetSaveGame(std::string("Continue")), nullptr);
    EXPECT_EQ(mpProfile->GetSaveGame(std::string("Restart")), nullptr);
    EXPECT_EQ(mpProfile->GetSaveGame(std::string("Savegame_000")), own);

    // The campaign as that "Continue" holds it: the raid, the final mission, won.
    const auto ended = [](VLCampaign& campaign) {
        campaign.Reset();
        campaign.ForceNextMission(campaign.GetMission(kTitheBarn));
        campaign.DetermineNextMission();
        campaign.SetMissionDone(true, nullptr);
    };
    struct Row {
        const char* mpName;
        std::function<void(VLCampaign&)> mPlayed;
        bool mbEnded;
    };
    const Row rows[] = {
        {"the campaign ended", ended, true},
        {"the bonus mission left for the main menu",
         [&ended](VLCampaign& campaign) {
             ended(campaign);
             campaign.SetARES(VLCampaign::kBonusPhase);
             campaign.ForceNextMission(VLCampaign::kBonusMission, VLCampaign::kBonusLevel, true);
             campaign.DetermineNextMission();
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        // A later start: the program's campaign and loops anew, the profiles read from the disk.
        mpLoops.reset();
        mpCampaign.reset();
        VLPlayerProfileManager::mInstance.Reset();
        ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
        mpProfile = VLPlayerProfileManager::mInstance.GetActiveProfile();
        ASSERT_NE(mpProfile, nullptr);
        ASSERT_NE(mpProfile->GetSaveGame(std::string("Continue")), nullptr);
        const std::string file = mpProfile->GetSaveGame(std::string("Continue"))->GetFileName();
        mpCampaign = std::make_unique<VLCampaign>();
        mpLoops = std::make_unique<ScriptedLoops>(*mpCampaign);
        gGlobalOptions.mbQuitRequest = false;
        Loops().mPlayedCampaign = row.mPlayed;
        Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
        Loops().Run();

        ASSERT_EQ(Loops().mvecNotices.size(), 2u);
        EXPECT_EQ(Loops().mvecNotices[0], row.mbEnded ? notice : L"");
        // "Continue" read before each main menu that has it to take up, not again for Start.
        EXPECT_EQ(Loops().mvecTakenUp.size(), row.mbEnded ? 1u : 2u);
        ASSERT_EQ(Loops().mvecPlayed.size(), 1u);
        const ScriptedLoops::Played& next = Loops().mvecPlayed[0];
        EXPECT_EQ(mpProfile->GetSaveGame(std::string("Savegame_000"))->GetMissionID(), kTitheBarn);
        if (!row.mbEnded) {
            EXPECT_EQ(next.mulOperation, VLGameOperation::kLoad);
            EXPECT_EQ(next.mpSaveGame, mpProfile->GetSaveGame(std::string("Continue")));
            continue;
        }
        EXPECT_EQ(next.mpMission->GetMissionId(), kThornbury);
        EXPECT_EQ(next.mulOperation, VLGameOperation::kNone);
        EXPECT_EQ(next.mcPhase, -1);
        EXPECT_EQ(mpProfile->GetSaveGame(std::string("Continue")), nullptr);
        EXPECT_FALSE(fs::exists(file));
        // The profiles written without it: a start after this one begins no new campaign again.
        VLPlayerProfileManager::mInstance.Reset();
        ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
        mpProfile = VLPlayerProfileManager::mInstance.GetActiveProfile();
        EXPECT_EQ(mpProfile->GetSaveGame(std::string("Continue")), nullptr);
        // Put back for the next row.
        Save("Continue", kTitheBarn, 0);
        ASSERT_TRUE(VLPlayerProfileManager::mInstance.Save());
    }
}

TEST_F(MainLoopsTest, SevenRelicsForceTheBonusMissionWithEveryVIP) {
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().mGame = [this](VLMission* mission, size_t game) {
        if (game == 1 || game == 2) return WinFinal(Campaign(), mission);
        if (game > 0) return VLMainLoops::GameOutcome{VLGame::kResultWon, {}};
        // The start reset the campaign: the first mission brings companions, VIPs and a peasant,
        // and the relics.
        const KXArray<VLCharacterProfile*>& characters = Campaign().mProfiles.marrayCharacters;
        for (int32_t i = 0; i < characters.GetSize(); ++i) {
            const std::string& key = characters[i]->mstrKey;
            if (!Campaign().IsInGang(characters[i]) && (key == "OrrinVale" || key == "TallPiers" || key == "BandManA"))
                Campaign().AddToGang(new VLPCDescription(characters[i], true));
        }
        CollectRelics(7);
        return WinFinal(Campaign(), mission);
    };
    Loops().Run();

    EXPECT_EQ(Loops().mvecSteps,
              (std::vector<std::string>{"menu", "game", "game", "game", "outro", "game", "menu"}));
    ASSERT_EQ(Loops().mvecPlayed.size(), 4u);
    VLMission* bonus = Loops().mvecPlayed[3].mpMission;
    ASSERT_NE(bonus, nullptr);
    ASSERT_NE(bonus->mpProfile, nullptr);
    EXPECT_EQ(bonus->mpProfile->mstrMissionName, "ElmswoldOutro");
    EXPECT_EQ(bonus->mpProfile->mstrLevelName, "Elmswold");
    // The demo's tables list it: no mission was made for it.
    EXPECT_EQ(Campaign().GetMissions().size(), 6u);
    EXPECT_EQ(Loops().mvecPlayed[3].mcPhase, 11);
    std::vector<VLPCDescription*> vips;
    for (VLPCDescription* member : Campaign().GetGang()) {
        if (member->mpProfile->mbVIP) vips.push_back(member);
    }
    EXPECT_EQ(Loops().mvecPlayed[3].mvecTeam, vips);
    EXPECT_LT(vips.size(), Campaign().GetGang().size());
    // Past phase 9 a finished mission leads back to the menu.
    EXPECT_EQ(Campaign().GetARES(), 11);
}

TEST_F(MainLoopsTest, TheOutroNeedsTheSoundButThePhaseMovesOnWithout) {
    gGlobalOptions.mbSound = false;
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().mGame = [this](VLMission* mission, size_t game) {
        if (game == 0) CollectRelics(6);
        return WinFinal(Campaign(), mission);
    };
    Loops().Run();
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "game", "game", "game", "menu"}));
    EXPECT_EQ(Campaign().GetARES(), 10);
}

TEST_F(MainLoopsTest, ALoadOfAnotherMissionSelectsItsMissionThenLoadsIt) {
    VLSaveGame* other = Save("Savegame_000", kTitheBarn);
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().mGame = [other](VLMission*, size_t game) {
        if (game == 0) return VLMainLoops::GameOutcome{VLGame::kResultLoadOther, {VLGameOperation::kLoad, other}};
        return VLMainLoops::GameOutcome{VLGame::kResultMainMenu, {}};
    };
    Loops().Run();

    // After the first game: a pass that determines the mission, then the load and the game.
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "game", "load", "game", "menu"}));
    ASSERT_EQ(Loops().mvecPlayed.size(), 2u);
    EXPECT_EQ(Loops().mvecPlayed[0].mpMission->GetMissionId(), kThornbury);
    EXPECT_EQ(Loops().mvecPlayed[1].mpMission, Campaign().GetMission(kTitheBarn));
    EXPECT_EQ(Loops().mvecPlayed[1].mulOperation, VLGameOperation::kLoad);
    EXPECT_EQ(Loops().mvecPlayed[1].mpSaveGame, other);
    EXPECT_EQ(Loops().mvecLoads, (std::vector<const VLSaveGame*>{other}));
}

TEST_F(MainLoopsTest, ASaveNamingNoMissionIsReportedAndItsLoadDropped) {
    // From a finished mission: reported, then the next mission determined without a load.
    {
        VLSaveGame* stray = Save("Savegame_000", kNoMission);
        zrtest::ReportLog reports;
        Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
        Loops().mGame = [stray](VLMission*, size_t game) {
            if (game == 0) return VLMainLoops::GameOutcome{VLGame::kResultLoadOther, {VLGameOperation::kLoad, stray}};
            return VLMainLoops::GameOutcome{VLGame::kResultMainMenu, {}};
        };
        Loops().Run();
        EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "game", "game", "menu"}));
        ASSERT_EQ(Loops().mvecPlayed.size(), 2u);
        EXPECT_EQ(Loops().mvecPlayed[1].mulOperation, VLGameOperation::kNone);
        EXPECT_EQ(Loops().mvecPlayed[1].mpMission->GetMissionId(), kThornbury);
        ASSERT_EQ(reports.mvecReports.size(), 1u);
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
        EXPECT_EQ(reports.mvecReports[0].mstrMessage,
                  "The save game 'Savegame_000' names no mission of the campaign (23130): it is not loaded");
    }
    // From the main menu's Load: reported, and the main menu again.
    {
        TearDown();
        SetUp();
        VLSaveGame* stray = Save("Savegame_000", kNoMission);
        zrtest::ReportLog reports;
        Loops().mdequeMenu = {{VLMenuIntro::kLoad, stray}};
        Loops().Run();
        EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "menu"}));
        EXPECT_EQ(reports.mvecReports.size(), 1u);
    }
    // From the start's "Continue": reported, and a new campaign.
    {
        TearDown();
        SetUp();
        Save("Continue", kNoMission);
        Campaign().SetValue(VLCampaign::kMoney, 5);
        zrtest::ReportLog reports;
        Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
        Loops().Run();
        EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "game", "menu"}));
        EXPECT_EQ(Loops().mvecPlayed[0].mulOperation, VLGameOperation::kNone);
        EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 100);
        EXPECT_EQ(reports.mvecReports.size(), 1u);
    }
}

// A refused load from the main menu (its campaign block, or the save handed to the game): the
// campaign as it was and the main menu again with the notice. A refused load of another mission's
// save asked in a running mission: that mission again, loading what it was when it was left.
TEST_F(MainLoopsTest, ARefusedLoadGoesBackToWhereItWasAsked) {
    const std::wstring notice = Toolbox::GetMenuText(VLGame::kRefusedLoadText);
    struct Row {
        const char* mpName;
        bool mbRefuseCampaign;
        std::vector<std::string> mvecSteps;
    };
    for (const Row& row : {Row{"the campaign block", true, {"menu", "load", "menu"}},
                           Row{"the world", false, {"menu", "load", "game", "menu"}}}) {
        SCOPED_TRACE(row.mpName);
        TearDown();
        SetUp();
        VLSaveGame* chosen = Save("Savegame_000", kTitheBarn);
        Campaign().SetValue(VLCampaign::kMoney, 5);
        // The figures of a campaign ended in an earlier run, no save left for Start.
        const ScriptedLoops::Figures figures{50, 70, 80, 20, 77};
        mpProfile->SetCampaignSummary(50, 70, 80, 20, 77);
        Loops().mbRefuseCampaign = row.mbRefuseCampaign;
        Loops().mdequeMenu = {{VLMenuIntro::kLoad, chosen}};
        Loops().mGame = [](VLMission*, size_t) { return VLMainLoops::GameOutcome{VLGame::kResultLoadRefused, {}}; };
        Loops().Run();
        EXPECT_EQ(Loops().mvecSteps, row.mvecSteps);
        EXPECT_EQ(Loops().mvecNotices, (std::vector<std::wstring>{L"", notice}));
        EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 5);
        // Nothing was played: the player's figures stay with the campaign.
        EXPECT_EQ(Loops().mvecFigures, (std::vector<ScriptedLoops::Figures>{figures, figures}));
    }

    TearDown();
    SetUp();
    VLSaveGame* other = Save("Savegame_000", kTitheBarn);
    // Thornbury as it was left: its header, then its campaign block as the save has it.
    Campaign().SetValue(VLCampaign::kMoney, 64);
    auto fallback = std::make_shared<VLSaveSnapshot>();
    ASSERT_TRUE(fallback->Write([&](KXFile& file) {
        VLSaveGame::Header header(kThornbury);
        return VLSaveGame::SerializeHeader(file, header) && Campaign().Serialize(file);
    }));
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().mGame = [&](VLMission*, size_t game) {
        if (game == 0) return VLMainLoops::GameOutcome{VLGame::kResultLoadOther, {VLGameOperation::kLoad, other}, fallback};
        if (game == 1) {
            Campaign().SetValue(VLCampaign::kMoney, 1);
            return VLMainLoops::GameOutcome{VLGame::kResultLoadRefused, {}};
        }
        // Thornbury put back, then left for the main menu as the game leaves it: its "Continue"
        // written, which the main menu takes up (its campaign kept here).
        Save("Continue", kThornbury);
        return VLMainLoops::GameOutcome{VLGame::kResultMainMenu, {}};
    };
    Loops().Run();
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "game", "load", "game", "game", "menu"}));
    ASSERT_EQ(Loops().mvecPlayed.size(), 3u);
    EXPECT_EQ(Loops().mvecPlayed[1].mpMission, Campaign().GetMission(kTitheBarn));
    EXPECT_EQ(Loops().mvecPlayed[2].mpMission, Campaign().GetMission(kThornbury));
    EXPECT_EQ(Loops().mvecPlayed[2].mulOperation, VLGameOperation::kLoad);
    EXPECT_EQ(Loops().mvecPlayed[2].mpSaveGame, nullptr);
    EXPECT_EQ(Loops().mvecPlayed[2].mpPutBack, fallback);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 64);
    // The put-back tells the player in the mission: the main menu has nothing to show.
    EXPECT_EQ(Loops().mvecPlayed[2].mstrPutBackText, notice);
    EXPECT_EQ(Loops().mvecNotices, (std::vector<std::wstring>{L"", L""}));
}

// What the main menu's Load and Start, and a running mission's load of another mission's save, tell
// of what stands at the save's name, the campaign read from its file as the game reads it: a whole
// save is loaded; a damaged or a cut one is told damaged; one the disk fails to read (its bytes may
// be whole) that it cannot be read, why in the system's words and what the player can do; a folder
// or a FIFO, whose mission nothing tells, that it is no plain file. Refused from a running mission,
// that mission comes back as it was and tells the same. What stands there is left as it lies; but
// Start never begins anew over the save it should take up: one that cannot be read is refused with
// the same words, nothing begun, and a damaged or cut one is kept beside as "Continue.damaged" (its
// entry gone), the main menu telling where and what Start does now (a new campaign: no other save).
TEST_F(MainLoopsTest, ARefusedLoadTellsWhyWhatStandsAtTheSavesNameCannotBeLoaded) {
    enum class Lying { kWhole, kDamaged, kCut, kUnread, kFolder, kFifo };
    enum class Way { kLoad, kStart, kInMission };
    NumberedTexts texts;
    const std::pair<const char*, Lying> lyings[] = {{"whole", Lying::kWhole},
                                                    {"damaged", Lying::kDamaged},
                                                    {"cut", Lying::kCut},
                                                    {"the disk failing to read it", Lying::kUnread},
                                                    {"a folder", Lying::kFolder},
                                                    {"a FIFO", Lying::kFifo}};
    const std::pair<const char*, Way> ways[] = {
        {"Load", Way::kLoad}, {"Start", Way::kStart}, {"a running mission's load", Way::kInMission}};
    for (const auto& [lyingName, lying] : lyings) {
        for (const auto& [wayName, way] : ways) {
            SCOPED_TRACE(std::string(wayName) + ", " + lyingName);
            TearDown();
            fs::remove_all("Data/Savegame");
            SetUp();
            Loops().mbReadCampaign = true;
            // Thornbury as it was left for the load, in a running mission.
            auto fallback = std::make_shared<VLSaveSnapshot>();
            ASSERT_TRUE(fallback->Write([&](KXFile& file) {
                VLSaveGame::Header header(kThornbury);
                return VLSaveGame::SerializeHeader(file, header) && Campaign().Serialize(file);
            }));
            const std::string name = way == Way::kStart ? "Continue" : "Savegame_000";
            // Nothing there tells the save's mission: the profiles read at the start found none.
            const bool untold = lying == Lying::kFolder || lying == Lying::kFifo;
            VLSaveGame* save = untold ? mpProfile->CreateSaveGame(L"save", name) : WholeSave(name, kTitheBarn);
            const std::string file = save->GetFileName();
            std::vector<uint8_t> bytes = zrtest::ReadBytes(file);
            if (lying == Lying::kDamaged) bytes[bytes.size() / 2] ^= 0x20;
            if (lying == Lying::kCut) bytes.resize(bytes.size() / 2);
            if (lying == Lying::kDamaged || lying == Lying::kCut) zrtest::WriteBytes(file, bytes);
            if (untold) {
                fs::create_directories(fs::path(file).parent_path());
                if (lying == Lying::kFolder) fs::create_directory(file);
                if (lying == Lying::kFifo) {
                    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
                }
                save->SynchronizeWithFile();
                ASSERT_EQ(save->GetMissionID(), VLSaveGame::kNoMission);
            }
            if (lying == Lying::kUnread) KXFileReplacement::SetFault({KXFileReplacement::FaultKind::kRead, 0, file});
            // The menu text told, and what filled it.
            std::wstring told = L"T270(%s|%s|%s)";
            if (lying == Lying::kUnread) told = L"T407(Input/output error|" + Wide(file) + L"|%s)";
            if (untold) told = L"T408(" + Wide(file) + L"|%s|%s)";

            if (way == Way::kLoad) Loops().mdequeMenu = {{VLMenuIntro::kLoad, save}};
            if (way != Way::kLoad) Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
            if (way == Way::kInMission) {
                Loops().mGame = [&](VLMission*, size_t game) {
                    if (game != 0) return VLMainLoops::GameOutcome{VLGame::kResultMainMenu, {}};
                    return VLMainLoops::GameOutcome{VLGame::kResultLoadOther, {VLGameOperation::kLoad, save}, fallback};
                };
            }
            Loops().Run();
            KXFileReplacement::SetFault({});
            const std::vector<ScriptedLoops::Played>& played = Loops().mvecPlayed;
            if (lying == Lying::kWhole) {
                // Loaded: its mission played with its load, nothing told.
                ASSERT_FALSE(played.empty());
                EXPECT_EQ(played.back().mpMission, Campaign().GetMission(kTitheBarn));
                EXPECT_EQ(played.back().mulOperation, VLGameOperation::kLoad);
                EXPECT_EQ(played.back().mpSaveGame, save);
                EXPECT_EQ(played.back().mstrPutBackText, L"");
                EXPECT_EQ(Loops().mvecNotices, (std::vector<std::wstring>{L"", L""}));
            } else if (way == Way::kInMission) {
                // Thornbury again as it was left, telling why.
                EXPECT_EQ(Loops().mvecSteps, untold ? (std::vector<std::string>{"menu", "game", "game", "menu"})
                                                    : (std::vector<std::string>{"menu", "game", "load", "game", "menu"}));
                ASSERT_EQ(played.size(), 2u);
                EXPECT_EQ(played[1].mpMission, Campaign().GetMission(kThornbury));
                EXPECT_EQ(played[1].mpPutBack, fallback);
                EXPECT_EQ(played[1].mstrPutBackText, told);
                EXPECT_EQ(Loops().mvecNotices, (std::vector<std::wstring>{L"", L""}));
            } else if (way == Way::kStart) {
                // Nothing begun: the main menu again, telling why, or where the damaged one is kept
                // (a cut one is told so by its readers).
                const bool damaged = lying == Lying::kDamaged || lying == Lying::kCut;
                const std::string kept = file + ".damaged";
                if (damaged) told = L"T440(" + Wide(kept) + L"|%s|%s) T442(%s|%s|%s)";
                EXPECT_EQ(Loops().mvecSteps, lying == Lying::kCut ? (std::vector<std::string>{"menu", "load", "menu"})
                                                                  : (std::vector<std::string>{"menu", "menu"}));
                EXPECT_TRUE(played.empty());
                EXPECT_EQ(Loops().mvecNotices, (std::vector<std::wstring>{L"", told}));
                if (damaged) {
                    EXPECT_FALSE(fs::exists(file));
                    EXPECT_EQ(zrtest::ReadBytes(kept), bytes);
                    EXPECT_EQ(mpProfile->GetSaveGame(name), nullptr);
                    VLPlayerProfileManager::mInstance.Reset();
                    ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
                    mpProfile = VLPlayerProfileManager::mInstance.GetActiveProfile();
                    EXPECT_EQ(mpProfile->GetSaveGame(name), nullptr) << "the profiles written without it";
                    continue;
                }
            } else {
                // The main menu again, telling why.
                EXPECT_EQ(Loops().mvecSteps, untold ? (std::vector<std::string>{"menu", "menu"})
                                                    : (std::vector<std::string>{"menu", "load", "menu"}));
                EXPECT_TRUE(played.empty());
                EXPECT_EQ(Loops().mvecNotices, (std::vector<std::wstring>{L"", told}));
            }
            if (untold) {
                EXPECT_EQ(fs::is_directory(file), lying == Lying::kFolder);
                EXPECT_EQ(fs::is_fifo(file), lying == Lying::kFifo);
            } else {
                EXPECT_EQ(zrtest::ReadBytes(file), bytes);
            }
        }
    }
}

// A save that ended its mission (its campaign, as the save plays it, holds the mission won and
// the campaign going on: the "Continue" a won mission writes before its debriefing) leads to what
// follows that mission, whether Start takes it up, the main menu's Load loads it or a running
// mission loads it: the campaign as the save played it, and the next mission the mission loop
// determines, with no load and the won mission not played again; the same camp, with the same band
// and phase, as when the win was played through. A save of a mission not yet over is loaded as
// ever.
TEST_F(MainLoopsTest, AMissionsEndLeadsToWhatFollowsItAsTheWinInPlayDid) {
    const VLMission* camp = &Campaign().GetMissions().front();
    // What the campaign holds as a mission is played: its band's places among the characters,
    // Thornbury's state, the score.
    struct AtPlay {
        std::vector<int32_t> mvecTeam;
        uint32_t mulThornbury = 0;
        int32_t mlScore = 0;
    };
    std::vector<AtPlay> atPlay;
    const auto record = [&] {
        AtPlay now;
        for (const VLPCDescription* member : Campaign().GetMissionTeam())
            now.mvecTeam.push_back(Campaign().GetDescriptionIndex(member));
        now.mulThornbury = Campaign().GetMission(kThornbury)->mulState;
        now.mlScore = Campaign().GetValue(VLCampaign::kScore);
        atPlay.push_back(now);
    };
    // The win played through: Thornbury won (the engine's end counted into the campaign), the
    // campaign as the end's save holds it, then the camp.
    VLSaveSnapshot end;
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().mGame = [&](VLMission* mission, size_t game) {
        record();
        if (game != 0) return VLMainLoops::GameOutcome{VLGame::kResultMainMenu, {}};
        Campaign().SetMissionDone(true, mission);
        Campaign().AddValue(VLCampaign::kScore, 1070);
        EXPECT_TRUE(end.Write([&](KXFile& file) {
            file.SetStreamVersion(KXFile::CurrentStreamVersion);
            return Campaign().Serialize(file);
        }));
        return VLMainLoops::GameOutcome{VLGame::kResultWon, {}};
    };
    Loops().Run();
    ASSERT_EQ(Loops().mvecPlayed.size(), 2u);
    ASSERT_EQ(Loops().mvecPlayed[1].mpMission, camp);
    const int8_t phaseInPlay = Loops().mvecPlayed[1].mcPhase;
    const AtPlay campInPlay = atPlay.back();
    EXPECT_EQ(campInPlay.mulThornbury, VLMission::Won);
    EXPECT_EQ(campInPlay.mlScore, 1070);
    ASSERT_FALSE(end.IsEmpty());

    enum class Way { kStart, kLoad, kInMission };
    const std::pair<const char*, Way> ways[] = {
        {"Start", Way::kStart}, {"Load", Way::kLoad}, {"a running mission's load", Way::kInMission}};
    for (const auto& [wayName, way] : ways) {
        for (const bool over : {true, false}) {
            SCOPED_TRACE(std::string(wayName) + (over ? ", the end of Thornbury" : ", Thornbury not over"));
            TearDown();
            fs::remove_all("Data/Savegame");
            SetUp();
            atPlay.clear();
            VLSaveGame* save = Save(way == Way::kStart ? "Continue" : "Savegame_000", kThornbury);
            // The campaign as the save plays it.
            Loops().mPlayedCampaign = [&](VLCampaign& campaign) {
                ASSERT_TRUE(end.Read([&](KXFile& file) {
                    file.SetStreamVersion(KXFile::CurrentStreamVersion);
                    return campaign.Serialize(file);
                }));
                if (!over) campaign.GetCurrentMission()->mulState = VLMission::NotFinished;
            };
            if (way == Way::kLoad) Loops().mdequeMenu = {{VLMenuIntro::kLoad, save}};
            if (way != Way::kLoad) Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
            Loops().mGame = [&](VLMission*, size_t game) {
                record();
                if (way == Way::kInMission && game == 0)
                    return VLMainLoops::GameOutcome{VLGame::kResultLoadOther, {VLGameOperation::kLoad, save}};
                return VLMainLoops::GameOutcome{VLGame::kResultMainMenu, {}};
            };
            Loops().Run();
            const std::vector<ScriptedLoops::Played>& played = Loops().mvecPlayed;
            ASSERT_FALSE(played.empty());
            const ScriptedLoops::Played& next = played.back();
            if (!over) {
                // Thornbury loaded as ever.
                EXPECT_EQ(next.mpMission, Campaign().GetMission(kThornbury));
                EXPECT_EQ(next.mulOperation, VLGameOperation::kLoad);
                EXPECT_EQ(next.mpSaveGame, save);
                continue;
            }
            // The camp next, as after the win in play: no load, Thornbury not played again, the
            // win counted once, as the save holds it.
            EXPECT_EQ(std::count(Loops().mvecSteps.begin(), Loops().mvecSteps.end(), "load"), 0);
            ASSERT_EQ(played.size(), way == Way::kInMission ? 2u : 1u);
            EXPECT_EQ(next.mpMission, camp);
            EXPECT_EQ(next.mulOperation, VLGameOperation::kNone);
            EXPECT_EQ(next.mcPhase, phaseInPlay);
            EXPECT_EQ(atPlay.back().mvecTeam, campInPlay.mvecTeam);
            EXPECT_EQ(atPlay.back().mulThornbury, VLMission::Won);
            EXPECT_EQ(atPlay.back().mlScore, 1070);
        }
    }
}

// The damaged save Start would take up (its checksum broken) goes beside with its thumbnail, under
// the first kept name free ("Continue.damaged" taken, "Continue.damaged1"), before anything could be
// written at its name, and out of the player's list: the main menu says where it is kept and what
// Start does now, and the next Start does it, taking up "Restart" (its mission's start).
TEST_F(MainLoopsTest, ADamagedSaveStartWouldTakeUpIsKeptBesideAndStartTakesUpWhatIsLeft) {
    NumberedTexts texts;
    VLSaveGame* resume = WholeSave("Continue", kTitheBarn);
    VLSaveGame* restart = Save("Restart", kThornbury);
    const std::string file = resume->GetFileName();
    std::vector<uint8_t> bytes = zrtest::ReadBytes(file);
    bytes[bytes.size() / 2] ^= 0x20;
    zrtest::WriteBytes(file, bytes);
    zrtest::WriteText(resume->GetThumbFileName(), "thumbnail");
    zrtest::WriteText(file + ".damaged", "an earlier one kept");
    zrtest::WriteBytes(mpProfile->GetStartFileName(), zrtest::Sealed("Continue"));
    const std::wstring restartText = restart->GetText();
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}, {VLMenuIntro::kStart, nullptr}};
    Loops().Run();

    // Nothing begun the first time; the second Start takes up "Restart".
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "menu", "load", "game", "menu"}));
    ASSERT_EQ(Loops().mvecNotices.size(), 3u);
    const std::string kept = file + ".damaged1";
    EXPECT_EQ(Loops().mvecNotices[1], L"T440(" + Wide(kept) + L"|%s|%s) T441(" + restartText + L"|" +
                                          Wide(Campaign().GetMissionShownName(kThornbury)) + L"|%s)");
    ASSERT_EQ(Loops().mvecPlayed.size(), 1u);
    EXPECT_EQ(Loops().mvecPlayed[0].mpSaveGame, mpProfile->GetSaveGame(std::string("Restart")));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(zrtest::ReadBytes(kept), bytes);
    EXPECT_EQ(zrtest::ReadText(kept + "_t"), "thumbnail");
    EXPECT_EQ(zrtest::ReadText(file + ".damaged"), "an earlier one kept");
    EXPECT_EQ(mpProfile->GetSaveGame(std::string("Continue")), nullptr);
}

TEST_F(MainLoopsTest, TheMenusLoadIsCarriedIntoTheGame) {
    VLSaveGame* chosen = Save("Savegame_000", kTitheBarn);
    Loops().mdequeMenu = {{VLMenuIntro::kLoad, chosen}};
    Loops().Run();
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "load", "game", "menu"}));
    EXPECT_EQ(Loops().mvecPlayed[0].mpMission, Campaign().GetMission(kTitheBarn));
    EXPECT_EQ(Loops().mvecPlayed[0].mpSaveGame, chosen);
}

// While the player's folder cannot be used (his own folder that others may write in), Start begins
// nothing over his saves: the main menu says why and what he can do, the campaign is as it was and
// no mission is played. Mended while the main menu is open (chmod go-w), the next Start takes his
// "Continue" up as if nothing had happened, its mission told by its file now. Another player's
// Start is never held back by that folder.
TEST_F(MainLoopsTest, StartBeginsNothingWhileThePlayersFolderIsHeldAndTakesHisCampaignUpOnceItIsBack) {
    Save("Continue", kTitheBarn);
    ASSERT_TRUE(VLPlayerProfileManager::mInstance.Save());
    const fs::path folder = mpProfile->GetSaveGameDirectory();
    fs::permissions(folder, fs::perms::all);
    // The profiles read at a start, his folder held: its file tells no mission.
    VLPlayerProfileManager::mInstance.Reset();
    ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
    mpProfile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    ASSERT_NE(mpProfile, nullptr);
    VLSaveGame* resume = mpProfile->GetSaveGame(std::string(VLGame::kContinueSave));
    ASSERT_NE(resume, nullptr);
    ASSERT_EQ(resume->GetMissionID(), VLSaveGame::kNoMission);
    Campaign().SetValue(VLCampaign::kMoney, 5);
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}, {VLMenuIntro::kStart, nullptr}, {VLMenuIntro::kStart, nullptr}};
    Loops().mMeanwhile = [&](size_t pass) {
        if (pass == 2) fs::permissions(folder, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    };
    {
        zrtest::ReportLog reports;
        Loops().Run();
    }
    // Two Starts refused, the third taking "Continue" up.
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "menu", "menu", "load", "game", "menu"}));
    ASSERT_EQ(Loops().mvecNotices.size(), 4u);
    // The words are the demo's texts (the screen's, which the end-to-end tests read): here, the
    // start's refusal and the folder's words as the game puts them together.
    KXOwnFolders::OwnFolder held;
    held.mstrPath = mpProfile->GetSaveGameDirectory();
    held.meReach = KXOwnFolders::Reach::kSharedFolder;
    const std::wstring refused =
        Toolbox::GetMenuText(VLMainLoops::kHeldStartText) + L" " + VLSaveGame::HeldFolderWords(held);
    EXPECT_EQ(Loops().mvecNotices[1], refused);
    EXPECT_EQ(Loops().mvecNotices[2], refused);
    EXPECT_EQ(Loops().mvecNotices[3], L"");
    ASSERT_EQ(Loops().mvecPlayed.size(), 1u);
    EXPECT_EQ(Loops().mvecPlayed[0].mpSaveGame, resume);
    EXPECT_EQ(Loops().mvecPlayed[0].mulOperation, VLGameOperation::kLoad);
    EXPECT_EQ(Loops().mvecPlayed[0].mpMission, Campaign().GetMission(kTitheBarn));
    EXPECT_EQ(resume->GetMissionID(), kTitheBarn);

    // Another player, his folder his alone, starts while the first one's is held.
    fs::permissions(folder, fs::perms::all);
    TearDown();
    SetUp();
    VLPlayerProfile* other = VLPlayerProfileManager::mInstance.AddProfile(L"Ann", VLPlayerProfile::Normal);
    fs::permissions(mpProfile->GetSaveGameDirectory(), fs::perms::all);
    VLPlayerProfileManager::mInstance.SetActiveProfile(other);
    Loops().mdequeMenu = {{VLMenuIntro::kStart, nullptr}};
    Loops().Run();
    EXPECT_EQ(Loops().mvecSteps, (std::vector<std::string>{"menu", "game", "menu"}));
    EXPECT_EQ(Loops().mvecNotices, (std::vector<std::wstring>{L"", L""}));
}

}  // namespace
