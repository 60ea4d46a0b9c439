// The mission loop of the demo mission on a driven clock: the lost campaign, the frame's pacing, the mission's ends
// (won, lost, with and without a debriefing, a load asked there), loads of this mission and of
// another, a quit and a start whose saves the disk refuses, an inactive application, queued
// input, the script's post-initialisation.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/engine/VLEngine.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "orrinvale/menus/VLFocusManager.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace gametest {
namespace {

// The sound double that marks each frame (its Hourglass comes once a frame, after the drawing):
// the clock at that point, the frame's work simulated by advancing the clock, and the test's
// action for the frame.
class FrameSound : public zrtest::RecordingSound {
public:
    void Hourglass() override {
        RecordingSound::Hourglass();
        mvecTimes.push_back(KXClock::GetTicks());
        const uint32_t frame = static_cast<uint32_t>(mvecTimes.size());
        mAdvance(mWork ? mWork(frame) : 0);
        if (mOnFrame) mOnFrame(frame);
    }
    std::vector<uint32_t> mvecTimes;
    std::function<uint32_t(uint32_t)> mWork;
    std::function<void(uint32_t)> mOnFrame;
    std::function<void(uint32_t)> mAdvance;
};

class VLGameLoopTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteThornbury();
        OpenScreen(640, 480);
        mFrames.mAdvance = [this](uint32_t milliseconds) { mClock.Advance(milliseconds); };
    }
    void TearDown() override {
        Toolbox::SetApplicationStateQuery(nullptr);
        KXFileReplacement::ResetStatics();
        GameTest::TearDown();
    }
    VLGame& BuildTimed(uint32_t location = 1, uint32_t type = 1) {
        mMissionProfile.meLocation = VLmissionLocation(location);
        mMissionProfile.meType = VLmissionType(type);
        mpGame.reset();
        mpGame = std::make_unique<VLGame>(&mMission, mpInput.get(), &mFrames);
        return *mpGame;
    }
    // Leaves for the main menu at the end of that frame (the next frame returns 6).
    void LeaveAt(uint32_t frame) {
        mFrames.mOnFrame = [this, frame](uint32_t now) {
            if (now == frame) mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
        };
    }
    FrameSound mFrames;
};

TEST_F(VLGameLoopTest, ALostCampaignReturnsToTheMainMenuWithoutAFrame) {
    mCampaign.mcARES = 0;
    VLGame& game = BuildTimed();
    // The campaign-lost screen shows its debriefing until the player closes it.
    zrtest::MenuDriver driver;
    bool lostScreen = false;
    driver.Wait(3).Check([&](VLMenuScreen& screen) {
        lostScreen = screen.GetLayerCount() == 1 && dynamic_cast<VLMenuDebriefing*>(screen.GetLayer(0)[0]) != nullptr;
    });
    driver.Key(VLFocusManager::kKeyReturn);
    EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    EXPECT_TRUE(driver.IsScriptDone());
    EXPECT_FALSE(driver.HasTimedOut());
    EXPECT_TRUE(lostScreen);
    EXPECT_TRUE(mFrames.mvecTimes.empty());
    EXPECT_EQ(mFrames.Count("Activate"), 0u);
    EXPECT_EQ(game.GetEngine()->mulFrameCounter, 0u);
}

TEST_F(VLGameLoopTest, AShortFrameWaitsForItsFortyMillisecondsAndALongOneIsFollowedAtOnce) {
    mFrames.mWork = [](uint32_t frame) { return frame == 2 ? 55u : 10u; };
    LeaveAt(4);
    VLGame& game = BuildTimed();
    // The first frame, once drawn (before its sound), is the run's checkpoint; the frames that
    // follow reach nothing.
    std::vector<std::pair<std::string, uint32_t>> reached;
    KXCheckpoint::SetObserver(
        [&](const char* name) { reached.emplace_back(name, static_cast<uint32_t>(mFrames.mvecTimes.size())); });
    EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    KXCheckpoint::SetObserver(nullptr);
    EXPECT_EQ(reached, (std::vector<std::pair<std::string, uint32_t>>{{KXCheckpoint::kMissionFrame, 0}}));
    const std::vector<uint32_t>& t = mFrames.mvecTimes;
    ASSERT_EQ(t.size(), 4u);
    // Frame 1 worked 10 ms and waited to 40; frame 2 worked 55 ms and frame 3 started at once.
    EXPECT_EQ(t[1] - t[0], 40u);
    EXPECT_EQ(t[2] - t[1], 55u);
    EXPECT_EQ(t[3] - t[2], 40u);
    // One tick, one drawing and one sound frame each, in the demo's world.
    EXPECT_EQ(game.GetEngine()->mulFrameCounter, 4u);
    EXPECT_EQ(game.GetEngine()->mstrMissionName, "Thornbury");
    EXPECT_EQ(game.GetEngine()->mfMapWidth, 2048.0f);
    EXPECT_EQ(mFrames.Count("Activate"), 1u);
}

// The mission's sound starts on the first frame with the level's quiet-as-alert flag: the forest
// flag the engine read with the proto-level.
TEST_F(VLGameLoopTest, TheMissionsSoundStartsWithTheLevelsForestFlagAsItsQuietAsAlertFlag) {
    for (const bool forest : {false, true}) {
        mFrames.mCalls.clear();
        mFrames.mvecTimes.clear();
        LeaveAt(2);
        VLGame& game = BuildTimed();
        game.GetEngine()->mbBandManForest = forest;
        game.GameLoop();
        EXPECT_EQ(Calls(mFrames, "Activate"),
                  std::vector<std::string>{forest ? "Activate(ptr, true)" : "Activate(ptr, false)"});
    }
}

TEST_F(VLGameLoopTest, SlowFramesLastFourHundredMilliseconds) {
    mBus.mbSlowFrames = true;
    LeaveAt(3);
    VLGame& game = BuildTimed();
    game.GameLoop();
    const std::vector<uint32_t>& t = mFrames.mvecTimes;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1] - t[0], 400u);
    EXPECT_EQ(t[2] - t[1], 400u);
}

struct EndRow {
    const char* name;
    bool win;
    int8_t phase;
    uint32_t result;
    uint32_t jingle;
    size_t debriefings;
    // The victory or defeat text the mission's script chose.
    int32_t text;
};

class VLGameEndTest : public VLGameLoopTest, public testing::WithParamInterface<EndRow> {};

TEST_P(VLGameEndTest, TheMissionsEndPlaysItsJingleShowsTheDebriefingAndReturns) {
    const EndRow& row = GetParam();
    mCampaign.mcARES = row.phase;
    mFrames.mOnFrame = [this, &row](uint32_t frame) {
        if (frame != 2) return;
        mpGame->GetEngine()->mlVictoryDefeatText = row.text;
        if (row.win) mpGame->GetEngine()->Win(true);
        mpGame->GetEngine()->QuitMission();
    };
    VLGame& game = BuildTimed();
    EXPECT_EQ(game.GameLoop(), row.result);
    EXPECT_EQ(Calls(mFrames, "PlayJingle"), std::vector<std::string>{"PlayJingle(" + std::to_string(row.jingle) + ")"});
    const std::vector<std::string> debriefing{"DisplayDebriefing(" + std::to_string(row.text) + ", " +
                                              (row.win ? "true" : "false") + ", true)"};
    EXPECT_EQ(Calls(mMenus, "DisplayDebriefing"), row.debriefings != 0 ? debriefing : std::vector<std::string>{});
    // The sound went to the menu.
    ASSERT_FALSE(Calls(mFrames, "SetMode").empty());
    EXPECT_EQ(Calls(mFrames, "SetMode").back(), "SetMode(2)");
}

INSTANTIATE_TEST_SUITE_P(Ends, VLGameEndTest,
                         testing::Values(EndRow{"Won", true, 1, VLGame::kResultWon, 1, 1, 0},
                                         EndRow{"WonWithTheScriptsText", true, 1, VLGame::kResultWon, 1, 1, 3},
                                         EndRow{"WonAtPhaseTen", true, 10, VLGame::kResultWon, 1, 0, 0},
                                         EndRow{"Lost", false, 1, VLGame::kResultLost, 2, 1, 0},
                                         EndRow{"LostWithTheScriptsText", false, 1, VLGame::kResultLost, 2, 1, 2}),
                         [](const testing::TestParamInfo<EndRow>& info) { return info.param.name; });

// A won mission, and the mission whose end ends the campaign (the campaign says so once the mission
// is won or lost), write the world and the campaign as they end into "Continue" before the
// debriefing shows, the Start file naming it: a stop on the debriefing or anywhere after it takes
// up that end. A lost mission that leaves the campaign going on writes none. A "Continue" the disk
// refuses is not counted as written, and one that had no file loses its entry.
TEST_F(VLGameLoopTest, AWonMissionAndTheCampaignsEndAreKeptInContinueBeforeTheDebriefing) {
    using Fault = KXFileReplacement::Fault;
    struct Row {
        const char* mpName;
        bool mbWin;
        bool mbEnds;
        bool mbRefused;
    };
    const Row rows[] = {{"the final mission won", true, true, false},
                        {"the bonus mission lost", false, true, false},
                        {"a mission won, the campaign going on", true, false, false},
                        {"a mission lost, the campaign going on", false, false, false},
                        {"the final mission won, the disk refusing the save", true, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        KXFileReplacement::ResetStatics();
        VLPlayerProfileManager::mInstance.Reset();
        std::filesystem::remove_all("Data/Savegame");
        VLPlayerProfile* profile = ActiveProfile();
        mCampaign.mbEnded = row.mbEnds;
        mFrames.mvecTimes.clear();
        mFrames.mOnFrame = [&](uint32_t frame) {
            if (frame != 2) return;
            if (row.mbRefused) KXFileReplacement::SetFault(Fault{KXFileReplacement::FaultKind::kWrite, 0, ""});
            if (row.mbWin) mpGame->GetEngine()->Win(true);
            mpGame->GetEngine()->QuitMission();
        };
        // What lies on the disk when the debriefing shows.
        bool keptAtDebriefing = false;
        std::vector<uint8_t> startAtDebriefing;
        mMenus.mOnDebriefing = [&] {
            const VLSaveGame* kept = profile->GetSaveGame(std::string("Continue"));
            keptAtDebriefing = kept != nullptr && std::filesystem::exists(kept->GetFileName());
            if (std::filesystem::exists(profile->GetStartFileName()))
                startAtDebriefing = zrtest::ReadBytes(profile->GetStartFileName());
        };
        VLGame& game = BuildTimed();
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(game.GameLoop(), row.mbWin ? VLGame::kResultWon : VLGame::kResultLost);
        }
        mMenus.mOnDebriefing = nullptr;
        KXFileReplacement::SetFault(Fault{});
        const uint32_t ticksAtEnd = game.GetEngine()->mulFrameCounter;
        const bool saved = (row.mbWin || row.mbEnds) && !row.mbRefused;
        EXPECT_EQ(game.mbCampaignEndSaved, saved && row.mbEnds);
        EXPECT_EQ(keptAtDebriefing, saved);
        VLSaveGame* end = profile->GetSaveGame(std::string("Continue"));
        EXPECT_EQ(end != nullptr, saved);
        if (!saved) continue;
        ASSERT_TRUE(std::filesystem::exists(end->GetFileName()));
        EXPECT_EQ(startAtDebriefing, zrtest::Sealed("Continue"));
        // The world as the mission ended: read back, it stands at the end's frame.
        VLGame& later = BuildTimed();
        zrtest::ReportLog reports;
        ASSERT_TRUE(later.Serialize(0x3141, end, false));
        EXPECT_EQ(later.GetEngine()->mulFrameCounter, ticksAtEnd);
        EXPECT_EQ(later.GetEngine()->mbMissionWon, row.mbWin);
        // The profiles on the disk name it.
        VLPlayerProfileManager::mInstance.Reset();
        ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
        bool named = false;
        for (uint32_t i = 0; const VLPlayerProfile* written = VLPlayerProfileManager::mInstance.GetProfile(i); ++i)
            named = named || written->GetSaveGame(std::string("Continue")) != nullptr;
        EXPECT_TRUE(named);
    }
}

// The moment a mission is won in play, before the band leaves the map, "Continue" takes the world
// as it stands, won, the Start file naming it, quietly (no "Game saved" over the question): a stop
// there takes the won mission up. Once: the frames after it write nothing more, and a world loaded
// won (its win kept where it was saved) writes nothing of itself. A win the disk refuses is told
// as a refused save.
TEST_F(VLGameLoopTest, AWinInPlayIsKeptInContinueTheMomentItIsWon) {
    using Fault = KXFileReplacement::Fault;
    VLPlayerProfile* profile = ActiveProfile();
    std::vector<uint8_t> keptAtWin;
    uint32_t ticksAtWin = 0;
    std::wstring messageAtWin = L"-";
    mFrames.mOnFrame = [&](uint32_t frame) {
        if (frame == 2) {
            ticksAtWin = mpGame->GetEngine()->mulFrameCounter;
            mpGame->GetEngine()->Win(true);
        }
        const VLSaveGame* kept = profile->GetSaveGame(std::string("Continue"));
        if (frame == 3 && kept != nullptr) {
            keptAtWin = zrtest::ReadBytes(kept->GetFileName());
            messageAtWin = mpGame->mulMessageFrames != 0 ? mpGame->mstrMessage : std::wstring();
        }
        // Nothing written again in the frames after.
        if (frame == 6 && kept != nullptr && zrtest::ReadBytes(kept->GetFileName()) != keptAtWin)
            ADD_FAILURE() << "written again";
        if (frame == 6) mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
    };
    VLGame& game = BuildTimed();
    {
        zrtest::ReportLog reports;
        // Quit game writes "Continue" again, of the world as it is left.
        EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    }
    ASSERT_FALSE(keptAtWin.empty()) << "the win was not kept";
    EXPECT_EQ(messageAtWin, L"");
    EXPECT_EQ(zrtest::ReadBytes(profile->GetStartFileName()), zrtest::Sealed("Continue"));
    // Read back: the world won, at the frame after the win's tick.
    const std::filesystem::path won = "won-kept";
    zrtest::WriteBytes(won, keptAtWin);
    VLSaveGame* copy = profile->CreateSaveGame(L"won", "Savegame_007");
    std::filesystem::copy_file(won, copy->GetFileName());
    copy->SynchronizeWithFile();
    {
        VLGame& later = BuildTimed();
        zrtest::ReportLog reports;
        ASSERT_TRUE(later.Serialize(0x3141, copy, false));
        EXPECT_TRUE(later.GetEngine()->mbMissionWon);
        EXPECT_EQ(later.GetEngine()->mulFrameCounter, ticksAtWin + 1);
    }

    // A world loaded won writes nothing of its own: "Continue" is the load's copy, as it stays.
    std::filesystem::remove(profile->GetSaveGame(std::string("Continue"))->GetFileName());
    mFrames.mvecTimes.clear();
    std::vector<uint8_t> copied;
    mFrames.mOnFrame = [&](uint32_t frame) {
        const VLSaveGame* kept = profile->GetSaveGame(std::string("Continue"));
        const std::vector<uint8_t> now = kept != nullptr && std::filesystem::exists(kept->GetFileName())
                                             ? zrtest::ReadBytes(kept->GetFileName())
                                             : std::vector<uint8_t>();
        if (frame == 1) copied = now;
        if (frame > 1 && now != copied) ADD_FAILURE() << "written at frame " << frame;
        if (frame == 4) mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
    };
    {
        VLGame& loaded = BuildTimed();
        loaded.mgameOperation = VLGameOperation{VLGameOperation::kLoad, copy};
        zrtest::ReportLog reports;
        EXPECT_EQ(loaded.GameLoop(), VLGame::kResultMainMenu);
        EXPECT_TRUE(loaded.mbWinKept);
    }
    EXPECT_EQ(copied, zrtest::ReadBytes(copy->GetFileName()));

    // Refused by a full disk: told as every refused save is.
    mFrames.mvecTimes.clear();
    std::wstring told;
    mFrames.mOnFrame = [&](uint32_t frame) {
        if (frame == 2) {
            KXFileReplacement::SetFault(Fault{KXFileReplacement::FaultKind::kWrite, 0, ""});
            mpGame->GetEngine()->Win(true);
        }
        if (frame == 3) {
            KXFileReplacement::SetFault(Fault{});
            told = mpGame->mstrMessage;
            mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
        }
    };
    {
        VLGame& refused = BuildTimed();
        zrtest::ReportLog reports;
        EXPECT_EQ(refused.GameLoop(), VLGame::kResultMainMenu);
    }
    EXPECT_EQ(told,
              Toolbox::GetMenuText(VLGame::kSaveRefusedText) + L" " + Toolbox::GetMenuText(VLSaveGame::kDiskFullText));
}

// A save of this very mission read in place that brings the campaign back with the mission won and
// over (the end a won mission keeps before its debriefing, loaded from its pause menu after a
// restart, say) is not played on: the loop returns as after the win, for what follows it, without
// a debriefing or a tick of that world. A save of the mission going on is played on.
TEST_F(VLGameLoopTest, ALoadInPlaceOfTheMissionsEndLeavesForWhatFollowsIt) {
    VLPlayerProfile* profile = ActiveProfile();
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "the mission's end" : "the mission going on");
        mMission.mulState = VLMission::NotFinished;
        mFrames.mvecTimes.clear();
        VLSaveGame* save = profile->CreateSaveGame(L"end", "Savegame_003");
        uint32_t ticksAtLoad = 0;
        mFrames.mOnFrame = [&](uint32_t frame) {
            if (frame == 2) {
                ASSERT_TRUE(mpGame->Serialize(0x3141, save, true));
                // What the read brings back.
                if (over) mMission.mulState = VLMission::Won;
                ticksAtLoad = mpGame->GetEngine()->mulFrameCounter;
                mpGame->mgameOperation = VLGameOperation{VLGameOperation::kLoad, save};
            }
            if (frame == 4) mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
        };
        VLGame& game = BuildTimed();
        zrtest::ReportLog reports;
        EXPECT_EQ(game.GameLoop(), over ? VLGame::kResultWon : VLGame::kResultMainMenu);
        EXPECT_EQ(mMenus.Count("DisplayDebriefing"), 0u);
        EXPECT_EQ(mFrames.mvecTimes.size(), over ? 2u : 4u);
        if (over) EXPECT_EQ(game.GetEngine()->mulFrameCounter, ticksAtLoad) << "no tick of the world read";
    }
    mMission.mulState = VLMission::NotFinished;
}

TEST_F(VLGameLoopTest, ADebriefingAskingForTheRestartSaveLoadsItInPlaceNextFrame) {
    VLPlayerProfile* profile = ActiveProfile();
    uint32_t messageAfterLoad = 1;
    mFrames.mOnFrame = [this, &messageAfterLoad](uint32_t frame) {
        if (frame == 2) mpGame->GetEngine()->QuitMission();
        if (frame != 5) return;
        messageAfterLoad = mpGame->mulMessageFrames;
        mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
    };
    mMenus.mOnDebriefing = [this, profile] {
        mMenus.mDebriefingOperation.mulType = VLGameOperation::kLoad;
        mMenus.mDebriefingOperation.mpSaveGame = profile->GetSaveGame(std::string("Restart"));
    };
    VLGame& game = BuildTimed();
    zrtest::ReportLog reports;
    EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    // The world read in place asks for a resource 0 that the test mission does not have (the
    // world's own reading, not the game object's).
    for (const std::string& message : reports.Messages())
        if (message.find("PATHFINDER") == std::string::npos && message.find("resource") == std::string::npos)
            ADD_FAILURE() << message;
    // The loop went on after the debriefing: the load, then frames until the leave.
    EXPECT_EQ(mMenus.Count("DisplayDebriefing"), 1u);
    EXPECT_EQ(mFrames.mvecTimes.size(), 5u);
    // Loading "Restart" shows no message.
    EXPECT_EQ(messageAfterLoad, 0u);
}

// Past the final mission no debriefing is shown: what an earlier debriefing asked for (its answers
// stay until the next one) is not taken up again.
TEST_F(VLGameLoopTest, WithoutADebriefingAnEarlierDebriefingsLoadIsNotRepeated) {
    VLPlayerProfile* profile = ActiveProfile();
    mCampaign.mcARES = 11;
    mFrames.mOnFrame = [this](uint32_t frame) {
        if (frame == 2) {
            mpGame->GetEngine()->Win(true);
            mpGame->GetEngine()->QuitMission();
        }
        if (frame == 8) mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
    };
    VLGame& game = BuildTimed();
    mMenus.mDebriefingOperation = VLGameOperation{VLGameOperation::kLoad, profile->GetSaveGame(std::string("Restart"))};
    zrtest::ReportLog reports;
    EXPECT_EQ(game.GameLoop(), VLGame::kResultWon);
    EXPECT_EQ(mMenus.Count("DisplayDebriefing"), 0u);
    EXPECT_EQ(mFrames.mvecTimes.size(), 3u);
}

// The quick-load key ends the debriefing at once: the load it set in the game is carried out, not
// replaced by the debriefing's empty operation.
TEST_F(VLGameLoopTest, AQuickLoadThatEndsTheDebriefingIsCarriedOutNextFrame) {
    VLPlayerProfile* profile = ActiveProfile();
    uint32_t ticksAtLeave = 0;
    mFrames.mOnFrame = [this, &ticksAtLeave](uint32_t frame) {
        if (frame == 3) mpGame->GetEngine()->QuitMission();
        if (frame != 6) return;
        ticksAtLeave = mpGame->GetEngine()->mulFrameCounter;
        mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
    };
    mMenus.mOnDebriefing = [this, profile] {
        // Only the first debriefing is left by the key.
        mMenus.mbEmergencyExit = mMenus.Count("DisplayDebriefing") == 1;
        if (!mMenus.mbEmergencyExit) return;
        mpGame->mgameOperation = VLGameOperation{VLGameOperation::kLoad, profile->GetSaveGame(std::string("Restart"))};
    };
    VLGame& game = BuildTimed();
    zrtest::ReportLog reports;
    EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    EXPECT_EQ(mMenus.Count("DisplayDebriefing"), 1u);
    EXPECT_EQ(mFrames.mvecTimes.size(), 6u);
    // Frame 4 ticks the end, frame 5 shows the debriefing, frame 6 loads "Restart" (the world
    // before its first tick) and ticks once.
    EXPECT_EQ(ticksAtLeave, 1u);
}

TEST_F(VLGameLoopTest, ASaveOfAnotherMissionReturnsSevenWithTheOperationKept) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = BuildTimed();
    VLSaveGame* other = profile->CreateSaveGame(L"Other", "Other");
    ASSERT_TRUE(game.Serialize(0x4242, other, true));
    game.mgameOperation = VLGameOperation{VLGameOperation::kLoad, other};
    EXPECT_EQ(game.GameLoop(), VLGame::kResultLoadOther);
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kLoad);
    EXPECT_EQ(game.mgameOperation.mpSaveGame, other);
    // A missing file is dropped and play goes on.
    VLSaveGame* missing = profile->CreateSaveGame(L"Missing", "Missing");
    game.mgameOperation = VLGameOperation{VLGameOperation::kLoad, missing};
    LeaveAt(2);
    EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
}

// A damaged save asked for in the running mission (as the pause menu and the quick load ask) is
// refused with the message and the mission plays on to its leave; handed to a new game object
// (as from the main menu) it is refused before a frame is played or a save written. Cut, or with
// 64 bytes flipped in its middle, where the readers would read it whole: its checksum refuses it.
// Sealed again over a tag its readers refuse: its checksum holds, and its readers refuse it. A
// whole save that the disk fails to read is refused alike, told that it cannot be read and why,
// and so is it by the main loops when its handed load is refused (VLGame::RefusedLoadText).
TEST_F(VLGameLoopTest, ADamagedOrUnreadSaveIsRefusedInTheRunningMissionAndBeforeAHandedOne) {
    enum Damage { kCut, kFlipped, kResealed, kUnread };
    for (const Damage damage : {kCut, kFlipped, kResealed, kUnread}) {
        SCOPED_TRACE(damage == kCut       ? "cut"
                     : damage == kFlipped ? "64 bytes flipped in the middle"
                     : damage == kUnread  ? "whole, the disk failing to read it"
                                          : "sealed again over a tag changed");
        VLPlayerProfile* profile = ActiveProfile();
        mFrames.mvecTimes.clear();
        mFrames.mOnFrame = nullptr;
        VLGame& game = BuildTimed();
        VLSaveGame* damaged = profile->CreateSaveGame(L"Damaged", "Damaged");
        ASSERT_TRUE(game.Serialize(0x3141, damaged, true));
        std::vector<uint8_t> bytes = Bytes(damaged->GetFileName());
        if (damage == kFlipped) {
            for (size_t i = bytes.size() / 2 - 32; i < bytes.size() / 2 + 32; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
        } else if (damage == kCut) {
            bytes.resize(bytes.size() * 3 / 4);
        } else if (damage == kResealed) {
            // The game object's tag inside the world, then the checksum record of what is left.
            const std::string digest = Toolbox::MD5_string("VLGame").raw_digest();
            const std::vector<uint8_t> tag(digest.begin(), digest.end());
            const auto found = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
            ASSERT_NE(found, bytes.end());
            found[3] = static_cast<uint8_t>(found[3] ^ 0x20);
            bytes.resize(bytes.size() - KXChecksum::kRecordSize);
            KXChecksum::AppendRecord(bytes);
            size_t content = 0;
            ASSERT_EQ(KXChecksum::Check(bytes, content), KXChecksum::Seal::kWhole);
        }
        zrtest::WriteBytes(damaged->GetFileName(), bytes);
        damaged->SynchronizeWithFile();
        if (damage == kUnread)
            KXFileReplacement::SetFault({KXFileReplacement::FaultKind::kRead, 0, damaged->GetFileName()});
        const std::wstring refused =
            damage == kUnread ? L"This saved game cannot be read (Input/output error): " +
                                    Toolbox::Convert(damaged->GetFileName()) + L". Make it readable and load it again."
                              : Toolbox::GetMenuText(VLGame::kRefusedLoadText);
        std::wstring message;
        uint32_t ticksAtLoad = 0;
        uint32_t ticksAtLeave = 0;
        mFrames.mOnFrame = [&](uint32_t frame) {
            if (frame == 2) {
                ticksAtLoad = mpGame->GetEngine()->mulFrameCounter;
                mpGame->mgameOperation = VLGameOperation{VLGameOperation::kLoad, damaged};
            }
            if (frame == 3) message = mpGame->mstrMessage;
            if (frame == 6) {
                ticksAtLeave = mpGame->GetEngine()->mulFrameCounter;
                mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
            }
        };
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
        }
        EXPECT_EQ(mFrames.mvecTimes.size(), 6u);
        EXPECT_EQ(message, refused);
        // A refused load holds nothing up: every frame ticks the world.
        EXPECT_EQ(ticksAtLeave, ticksAtLoad + 4);
        EXPECT_EQ(Bytes(damaged->GetFileName()), bytes);

        const std::vector<uint8_t> restart = Bytes(profile->GetSaveGame(std::string("Restart"))->GetFileName());
        const std::vector<uint8_t> resume = Bytes(profile->GetSaveGame(std::string("Continue"))->GetFileName());
        mFrames.mvecTimes.clear();
        // Were it played, a fresh mission would be left at once.
        LeaveAt(1);
        VLGame& handed = BuildTimed();
        handed.mgameOperation = VLGameOperation{VLGameOperation::kLoad, damaged};
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(handed.GameLoop(), VLGame::kResultLoadRefused);
        }
        EXPECT_TRUE(mFrames.mvecTimes.empty());
        EXPECT_EQ(handed.mpFallback, nullptr);
        EXPECT_EQ(VLGame::RefusedLoadText(damaged), refused);
        EXPECT_EQ(Bytes(profile->GetSaveGame(std::string("Restart"))->GetFileName()), restart);
        EXPECT_EQ(Bytes(profile->GetSaveGame(std::string("Continue"))->GetFileName()), resume);
        KXFileReplacement::SetFault({});
    }
}

// The player's play time counts each second of play once, whatever is loaded from where: the
// campaign's play time (the mission's length, which the debriefing shows) comes back with every
// load, the seconds already counted do not. Left for the main menu, the mission's time so far is
// counted and its "Continue" save keeps its length; continued, only what is played after counts.
// A mission lost, then a quick save of before the defeat loaded from its debriefing and the
// mission lost again: the second end counts the seconds played since the load, not the save's.
TEST_F(VLGameLoopTest, EachSecondOfPlayIsCountedOnceWhateverIsLoadedFromWhere) {
    VLPlayerProfile* profile = ActiveProfile();
    ASSERT_NE(profile, nullptr);
    mFrames.mWork = [](uint32_t) { return 1000u; };
    {
        SCOPED_TRACE("left, then continued");
        LeaveAt(3);
        VLGame& game = BuildTimed();
        EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
        const int32_t left = mCampaign.GetValue(VLCampaignInterface::kPlayTime);
        EXPECT_EQ(left, 3);
        EXPECT_EQ(profile->GetPlayTime(), 3u);
        VLSaveGame* resume = profile->GetSaveGame(std::string("Continue"));
        ASSERT_NE(resume, nullptr);
        // A new game object continues it, as Start does; it is lost after two more frames.
        mFrames.mvecTimes.clear();
        mFrames.mOnFrame = [this](uint32_t frame) {
            if (frame == 2) mpGame->GetEngine()->QuitMission();
        };
        VLGame& next = BuildTimed();
        next.mgameOperation = VLGameOperation{VLGameOperation::kLoad, resume};
        zrtest::ReportLog reports;
        EXPECT_EQ(next.GameLoop(), VLGame::kResultLost);
        const int32_t length = mCampaign.GetValue(VLCampaignInterface::kPlayTime);
        EXPECT_GT(length, left);
        EXPECT_EQ(profile->GetPlayTime(), static_cast<uint32_t>(length));
    }
    {
        SCOPED_TRACE("lost, a quick save loaded from the debriefing, lost again");
        const uint32_t before = profile->GetPlayTime();
        VLSaveGame* quick = profile->CreateSaveGame(L"Quick", "QuickSave");
        std::vector<int32_t> lengths;
        std::vector<uint32_t> counted;
        int32_t saved = -1;
        // The frame that waits for the load asked in the debriefing is a short one, as in play.
        mFrames.mWork = [this](uint32_t) {
            return mpGame != nullptr && mpGame->mgameOperation.mulType == VLGameOperation::kLoad ? 0u : 1000u;
        };
        mFrames.mvecTimes.clear();
        mFrames.mOnFrame = [&](uint32_t frame) {
            if (frame == 3) mpGame->mgameOperation = VLGameOperation{VLGameOperation::kSave, quick};
            if (frame == 4) saved = mCampaign.GetValue(VLCampaignInterface::kPlayTime);
            if (frame == 6 || frame == 10) mpGame->GetEngine()->QuitMission();
        };
        mMenus.mOnDebriefing = [&] {
            lengths.push_back(mCampaign.GetValue(VLCampaignInterface::kPlayTime));
            counted.push_back(profile->GetPlayTime());
            mMenus.mDebriefingOperation =
                lengths.size() == 1 ? VLGameOperation{VLGameOperation::kLoad, quick} : VLGameOperation{};
        };
        VLGame& game = BuildTimed();
        zrtest::ReportLog reports;
        EXPECT_EQ(game.GameLoop(), VLGame::kResultLost);
        ASSERT_EQ(lengths.size(), 2u);
        ASSERT_GT(saved, 0);
        // Each debriefing shows the mission's length; the first end counts it whole, the second
        // only what followed the save it was loaded from.
        EXPECT_EQ(counted[0], before + static_cast<uint32_t>(lengths[0]));
        EXPECT_GT(lengths[1], saved);
        EXPECT_EQ(counted[1], counted[0] + static_cast<uint32_t>(lengths[1] - saved));
        // Counted before the debriefing shows: the profiles file has it, whatever follows.
        VLActiveProfileInterface* const active = VLActiveProfileInterface::mpInstance;
        {
            VLPlayerProfileManager written;
            ASSERT_TRUE(written.Load());
            ASSERT_NE(written.GetActiveProfile(), nullptr);
            EXPECT_EQ(written.GetActiveProfile()->GetPlayTime(), counted[1]);
        }
        VLActiveProfileInterface::mpInstance = active;
    }
}

// Leaving for another mission's save keeps the mission as it was, for the mission loops to go
// back to should that load be refused.
TEST_F(VLGameLoopTest, LeavingForAnotherMissionsSaveKeepsTheMissionAsItWas) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = BuildTimed();
    VLSaveGame* other = profile->CreateSaveGame(L"Other", "Other");
    ASSERT_TRUE(game.Serialize(0x4242, other, true));
    game.mgameOperation = VLGameOperation{VLGameOperation::kLoad, other};
    EXPECT_EQ(game.GameLoop(), VLGame::kResultLoadOther);
    ASSERT_NE(game.mpFallback, nullptr);
    EXPECT_EQ(game.mpFallback->GetMissionId(), 0x3141u);
    VLSaveSnapshot now;
    ASSERT_TRUE(now.Write([&](KXFile& file) { return game.TransferSave(file, 0x3141); }));
    EXPECT_EQ(now.GetBytes(), game.mpFallback->GetBytes());
}

// Quit game whose "Continue" the disk refuses keeps the player in the mission, told so, with the
// world and the play-time clock going on and the saves as they were; Quit game again leaves:
// without the save while the disk still refuses it, with the later world once it takes it.
TEST_F(VLGameLoopTest, AQuitWhoseContinueIsRefusedStaysAndSaysSoAndTheNextQuitLeaves) {
    using Fault = KXFileReplacement::Fault;
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "the disk takes the second quit's save" : "the disk still refuses it");
        KXFileReplacement::ResetStatics();
        VLPlayerProfile* profile = ActiveProfile();
        VLSaveGame* named = profile->CreateSaveGame(L"Named", "Named");
        std::vector<uint8_t> resume;
        std::wstring message;
        uint32_t pending = VLGameOperation::kLeave, ticksAtQuit = 0, ticksAfter = 0, ticksAtLeave = 0;
        bool clockRuns = false;
        mFrames.mvecTimes.clear();
        mFrames.mOnFrame = [&](uint32_t frame) {
            VLGame& game = *mpGame;
            const uint32_t ticks = game.GetEngine()->mulFrameCounter;
            // A save, which "Continue" follows; the quit, refused; the quit again.
            if (frame == 1) game.mgameOperation = VLGameOperation{VLGameOperation::kSave, named};
            if (frame == 2) {
                resume = Bytes(profile->GetSaveGame(std::string("Continue"))->GetFileName());
                KXFileReplacement::SetFault(Fault{KXFileReplacement::FaultKind::kWrite, 0, ""});
                ticksAtQuit = ticks;
                game.mgameOperation.mulType = VLGameOperation::kLeave;
            }
            if (frame == 3) {
                message = game.mulMessageFrames != 0 ? game.mstrMessage : std::wstring();
                pending = game.mgameOperation.mulType;
                clockRuns = game.mulPlayTimeStart != 0;
                ticksAfter = ticks;
            }
            if (frame == 5) {
                if (accepted) KXFileReplacement::SetFault(Fault{});
                ticksAtLeave = ticks;
                game.mgameOperation.mulType = VLGameOperation::kLeave;
            }
        };
        VLGame& game = BuildTimed();
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
        }
        EXPECT_EQ(mFrames.mvecTimes.size(), 5u);
        EXPECT_EQ(message, FullDiskRefusal(VLGame::kQuitRefusedText));
        EXPECT_EQ(pending, VLGameOperation::kNone);
        EXPECT_TRUE(clockRuns);
        EXPECT_EQ(ticksAfter, ticksAtQuit + 1);
        VLSaveGame* left = profile->GetSaveGame(std::string("Continue"));
        ASSERT_NE(left, nullptr);
        ASSERT_FALSE(resume.empty());
        if (!accepted) {
            EXPECT_EQ(Bytes(left->GetFileName()), resume);
            continue;
        }
        // The later world: read back, it stands where the second quit left it.
        EXPECT_NE(Bytes(left->GetFileName()), resume);
        VLGame& resumed = BuildTimed();
        zrtest::ReportLog reports;
        ASSERT_TRUE(resumed.Serialize(0x3141, left, false));
        EXPECT_EQ(resumed.GetEngine()->mulFrameCounter, ticksAtLeave);
    }
}

// A mission whose start the disk refuses says so on its first frame, over the word of the load
// handed to it, and cannot be restarted: the "Restart" save on the disk, an earlier start's, is
// never read in its place.
TEST_F(VLGameLoopTest, AStartTheDiskRefusesIsToldAndTheMissionCannotBeRestarted) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& earlier = BuildTimed();
    ASSERT_TRUE(earlier.SerializeForRestart(true));
    EXPECT_TRUE(earlier.IsRestartPossible());
    VLSaveGame* named = profile->CreateSaveGame(L"Named", "Named");
    ASSERT_TRUE(earlier.Serialize(0x3141, named, true));
    VLSaveGame* restart = profile->GetSaveGame(std::string("Restart"));
    ASSERT_NE(restart, nullptr);
    const std::vector<uint8_t> start = Bytes(restart->GetFileName());
    std::wstring firstWords, restartWords;
    bool possible = true;
    uint32_t ticksAtRestart = 0, ticksAfter = 0;
    mFrames.mOnFrame = [&](uint32_t frame) {
        VLGame& game = *mpGame;
        const uint32_t ticks = game.GetEngine()->mulFrameCounter;
        if (frame == 1) {
            firstWords = game.mstrMessage;
            possible = game.IsRestartPossible();
        }
        if (frame == 3) {
            ticksAtRestart = ticks;
            game.mgameOperation.mulType = VLGameOperation::kRestart;
        }
        if (frame == 4) {
            restartWords = game.mstrMessage;
            ticksAfter = ticks;
            game.mgameOperation.mulType = VLGameOperation::kLeave;
        }
    };
    KXFileReplacement::SetFault(KXFileReplacement::Fault{KXFileReplacement::FaultKind::kWrite, 0, "Restart"});
    VLGame& game = BuildTimed();
    game.mgameOperation = VLGameOperation{VLGameOperation::kLoad, named};
    {
        zrtest::ReportLog reports;
        EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    }
    EXPECT_EQ(firstWords, FullDiskRefusal(VLGame::kRestartRefusedText));
    EXPECT_FALSE(possible);
    EXPECT_EQ(restartWords, FullDiskRefusal(VLGame::kRestartRefusedText));
    // Not read: the world went on from where it stood.
    EXPECT_EQ(ticksAfter, ticksAtRestart + 1);
    EXPECT_EQ(Bytes(restart->GetFileName()), start);
}

// What Start takes up is written in the set of the save it names, and only when it changes: a
// mission's start names "Restart"; a save's copy onto "Continue" and Quit game name "Continue". A
// mission resumed from "Continue" writes its "Restart" without it, Start still naming "Continue"; one
// handed a load of another save writes its "Restart" without it too, the load's copy onto
// "Continue" naming "Continue"; one handed "Restart" (the debriefing's restart) names "Restart"; one
// put back from memory names nothing. The disk refusing the Start file refuses Quit game's save:
// the player stays, "Continue" and the Start file as they were.
TEST_F(VLGameLoopTest, WhatStartTakesUpIsWrittenInTheSetOfTheSaveItNames) {
    VLPlayerProfile* profile = ActiveProfile();
    VLSaveGame* named = profile->CreateSaveGame(L"Named", "Named");
    const std::string start = profile->GetStartFileName();
    // What the Start file names ("" when there is none, "?" for anything else).
    const auto startNames = [&]() -> std::string {
        if (!std::filesystem::exists(start)) return "";
        for (const char* leaf : {"Continue", "Restart"})
            if (Bytes(start) == zrtest::Sealed(leaf)) return leaf;
        return "?";
    };
    // The sets written since the fault was last set: their files up to their record, in order.
    using Sets = std::vector<std::vector<std::string>>;
    const auto written = [] {
        Sets sets(1);
        for (const KXFileReplacement::Written& file : KXFileReplacement::GetWrittenFiles()) {
            const std::string leaf = std::filesystem::path(file.mstrPath).filename().string();
            if (!KXReplacementSet::IsRecordName(leaf)) {
                sets.back().push_back(leaf);
            } else {
                sets.emplace_back();
            }
        }
        sets.pop_back();
        return sets;
    };
    // The set that holds the file; empty when none does.
    const auto holding = [](const Sets& sets, const std::string& leaf) {
        for (const std::vector<std::string>& set : sets)
            if (std::find(set.begin(), set.end(), leaf) != set.end()) return set;
        return std::vector<std::string>();
    };
    const std::vector<std::string> restartAlone = {"Restart", "Restart_t"};
    const std::vector<std::string> restartNamed = {"Restart", "Restart_t", "Start"};
    // Each game: the operation handed to it, the Start file before it (none: as the game before
    // left it); the sets its start wrote and what Start names at its first frame; a save at that
    // frame, the leave at the next.
    struct Row {
        const char* mpName;
        VLGameOperation mHanded;
        bool mbPutBack;
        const char* mpStartBefore;
        std::vector<std::string> mvecRestartSet;
        const char* mpStartAtFirst;
        bool mbSave;
    };
    const Row rows[] = {
        {"a new mission", {}, false, nullptr, restartNamed, "Restart", false},
        {"a save, then Quit game", {}, false, nullptr, restartNamed, "Restart", true},
        {"resumed from Continue", {VLGameOperation::kLoad, nullptr}, false, nullptr, restartAlone, "Continue", false},
        {"another save loaded", {VLGameOperation::kLoad, named}, false, "Restart", restartAlone, "Continue", false},
        {"Restart loaded", {VLGameOperation::kLoad, nullptr}, false, "Continue", restartNamed, "Restart", false},
        {"put back from memory", {VLGameOperation::kLoad, nullptr}, true, "Continue", restartAlone, "Continue", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        VLGameOperation handed = row.mHanded;
        if (std::string(row.mpName) == "resumed from Continue") handed.mpSaveGame = profile->GetSaveGame(std::string("Continue"));
        if (std::string(row.mpName) == "Restart loaded") handed.mpSaveGame = profile->GetSaveGame(std::string("Restart"));
        std::shared_ptr<VLSaveSnapshot> putBack;
        if (row.mbPutBack) {
            putBack = std::make_shared<VLSaveSnapshot>();
            ASSERT_TRUE(putBack->Write([&](KXFile& file) { return mpGame->TransferSave(file, 0x3141); }));
        }
        if (row.mpStartBefore != nullptr) zrtest::WriteBytes(start, zrtest::Sealed(row.mpStartBefore));
        std::string atFirst, afterSave;
        Sets atStart, saved;
        mFrames.mvecTimes.clear();
        mFrames.mOnFrame = [&](uint32_t frame) {
            if (frame == 1) {
                atStart = written();
                atFirst = startNames();
                KXFileReplacement::SetFault({});
                if (row.mbSave) mpGame->mgameOperation = VLGameOperation{VLGameOperation::kSave, named};
            }
            if (frame == 2) {
                saved = written();
                afterSave = startNames();
                KXFileReplacement::SetFault({});
                mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
            }
        };
        KXFileReplacement::SetFault({});
        VLGame& game = BuildTimed();
        game.mgameOperation = handed;
        game.mpLoadSnapshot = putBack;
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
        }
        EXPECT_EQ(holding(atStart, "Restart"), row.mvecRestartSet);
        EXPECT_EQ(atFirst, row.mpStartAtFirst);
        // A load of another save is copied onto "Continue", which names it in the copy's set.
        const bool copied = handed.mpSaveGame == named || row.mbSave;
        if (copied) {
            const std::vector<std::string> copy = holding(row.mbSave ? saved : atStart, "Start");
            ASSERT_FALSE(copy.empty());
            EXPECT_EQ(copy.front(), "Continue");
        }
        if (row.mbSave) {
            EXPECT_EQ(holding(saved, "Named"), (std::vector<std::string>{"Named", "Named_t"}));
            EXPECT_EQ(afterSave, "Continue");
        }
        // Quit game names "Continue", in its set when it changes.
        const Sets left = written();
        const std::vector<std::string> quit = holding(left, "Continue");
        ASSERT_FALSE(quit.empty());
        EXPECT_EQ(quit.back() == "Start", std::string(row.mpStartAtFirst) != "Continue" && !copied);
        EXPECT_EQ(startNames(), "Continue");
    }

    // The Start file refused: Quit game stays, told; "Continue" and the Start file as they were.
    zrtest::WriteBytes(start, zrtest::Sealed("Restart"));
    const std::vector<uint8_t> resume = Bytes(profile->GetSaveGame(std::string("Continue"))->GetFileName());
    std::wstring message;
    mFrames.mvecTimes.clear();
    mFrames.mOnFrame = [&](uint32_t frame) {
        if (frame == 1) {
            EXPECT_EQ(startNames(), "Restart");
            KXFileReplacement::SetFault({KXFileReplacement::FaultKind::kWrite, 0, "Start"});
            mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
        }
        if (frame == 2) message = mpGame->mstrMessage;
        if (frame == 3) {
            EXPECT_EQ(startNames(), "Restart");
            EXPECT_EQ(Bytes(profile->GetSaveGame(std::string("Continue"))->GetFileName()), resume);
            KXFileReplacement::SetFault({});
            mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
        }
    };
    VLGame& game = BuildTimed();
    {
        zrtest::ReportLog reports;
        EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    }
    EXPECT_EQ(message, FullDiskRefusal(VLGame::kQuitRefusedText));
    EXPECT_EQ(startNames(), "Continue");
}

uint32_t gStateQueries = 0;
uint8_t ActiveAfterAQuery() {
    ++gStateQueries;
    return 0x07;
}

TEST_F(VLGameLoopTest, AnInactiveApplicationNeitherTicksNorDraws) {
    gStateQueries = 0;
    Toolbox::SetApplicationStateQuery(&ActiveAfterAQuery);
    mFrames.mOnFrame = [this](uint32_t frame) {
        if (frame == 2) active = 0;
        if (frame == 4) mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
    };
    VLGame& game = BuildTimed();
    game.GameLoop();
    // The inactive pass asked the platform once and did no frame: four ticks for four frames.
    EXPECT_EQ(gStateQueries, 1u);
    EXPECT_EQ(active, 1) << "the platform made it active again";
    EXPECT_EQ(mFrames.mvecTimes.size(), 4u);
    EXPECT_EQ(game.GetEngine()->mulFrameCounter, 4u);
}

TEST_F(VLGameLoopTest, TwoQueuedMouseEventsMakeTwoInputPasses) {
    mFrames.mOnFrame = [this](uint32_t frame) {
        if (frame == 2) {
            mBus.mvecMessages.clear();
            zrtest::ScriptedInput::Press();
            zrtest::ScriptedInput::Release();
        }
        if (frame == 3) mpGame->mgameOperation.mulType = VLGameOperation::kLeave;
    };
    mSource.x = 300;
    mSource.y = 200;
    VLGame& game = BuildTimed();
    game.GameLoop();
    // Frame 3 popped the press and the release apart: the map heard the button held, then the
    // click.
    std::vector<uint32_t> buttons;
    for (const auto& message : mBus.mvecMessages)
        if (message.meType == VLtypeMessageMouse && message.mulSubType == 3) buttons.push_back(message.mulParameter);
    EXPECT_EQ(buttons.size(), 2u);
}

TEST_F(VLGameLoopTest, RefreshShowsTheMessageAboveThePanelsAndCountsItsFramesDown) {
    VLGame& game = BuildTimed();
    // The game installed its own markers; the double takes their place to show what is drawn.
    VLTitbitsInterface::mpInstance = &mTitbits;
    game.DisplayMessage(L"Game saved", 2);
    for (int i = 0; i < 3; ++i) game.Refresh(true, true);
    ASSERT_EQ(mTitbits.mvecMessages.size(), 2u);
    const auto& shown = mTitbits.mvecMessages.front();
    EXPECT_EQ(shown.mText, L"Game saved");
    // At 640 x 480: 8 pixels in from each side, from below the zoom-out button at the top right
    // down to 3 pixels above the wooden panels, whose corners stand at 315.
    EXPECT_EQ(shown.mBox.GetTopLeft().x, 8.0f);
    EXPECT_EQ(shown.mBox.GetTopLeft().y, game.mbuttonZoomDown.GetPosition().GetBottomRight().y);
    EXPECT_GT(shown.mBox.GetTopLeft().y, 46.0f);
    EXPECT_EQ(shown.mBox.GetBottomRight().x, 632.0f);
    EXPECT_EQ(shown.mBox.GetBottomRight().y, 312.0f);
    EXPECT_EQ(game.mulMessageFrames, 0u);
    // A user lock (a script's cinematic) still draws: the message counts its frame down.
    mBus.mbUserLocked = true;
    game.DisplayMessage(L"Held", 1);
    game.Refresh(true, true);
    EXPECT_EQ(game.mulMessageFrames, 0u);
}

TEST_F(VLGameLoopTest, AUserLockedOutByAScriptLeavesTheWorldTickingDrawnAndPaced) {
    // The sequence that lifts a script's lock runs in the world's tick: a lock that held the tick
    // would never end.
    mBus.mbUserLocked = true;
    LeaveAt(3);
    VLGame& game = BuildTimed();
    EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    EXPECT_EQ(game.GetEngine()->mulFrameCounter, 3u);
    const std::vector<uint32_t>& t = mFrames.mvecTimes;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1] - t[0], 40u);
    EXPECT_EQ(t[2] - t[1], 40u);
}

TEST_F(VLGameLoopTest, PostInitializeRunsOnceWithScriptsOn) {
    gGlobalOptions.mbScripts = true;
    LeaveAt(3);
    VLGame& game = BuildTimed();
    EXPECT_FALSE(game.mbPostInitialized);
    game.GameLoop();
    EXPECT_TRUE(game.mbPostInitialized);
}

}  // namespace
}  // namespace gametest
