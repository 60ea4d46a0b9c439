// The game object's share of the input bus's messages, on the small mission "Test" with its two
// characters: the tables' reach, quick saves and their previous copy, a quick save held through a
// zoom transition, quick loads and their question, quick loads with no quick save and what each
// tells of a quick save it cannot load, the quick-action slots on the portraits (tetris,
// recording, the gamepad's recording button, the choice of a slot, the jingles), the stature
// toggles, the characters' information at the camp only, and the screenshots' names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "tests/orrinvale/game/PanelGameFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXThreadedInput.h"

namespace gametest {
namespace {

class VLGameMessagesTest : public PanelGameTest {
protected:
    // The game's characters, in the engine's order.
    std::vector<zrtest::TestPC*> Characters() {
        std::vector<zrtest::TestPC*> characters;
        VLEngine* engine = mpGame->GetEngine();
        for (int32_t i = 0; i < engine->marrayPCs.GetSize(); ++i)
            characters.push_back(dynamic_cast<zrtest::TestPC*>(engine->marrayPCs[i]));
        return characters;
    }
    void Select(std::initializer_list<zrtest::TestPC*> characters) {
        VLEngine* engine = mpGame->GetEngine();
        engine->mlistSelectedPCs.Destroy();
        for (zrtest::TestPC* pc : characters) engine->mlistSelectedPCs.InsertLast(pc);
    }
    void Simple(uint32_t subType, uint32_t parameter = 0) {
        mBus.ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(subType), parameter));
    }
    void PC(uint32_t subType, VLPCInterface* pc, uint32_t parameter = 0) {
        mBus.ForwardMessage(VLMessagePC(VLsubTypePCMessage(subType), pc, parameter));
    }
    // The PC messages sent since the last call, as "subtype:parameter".
    std::vector<std::string> SentPC() {
        std::vector<std::string> sent;
        for (const auto& message : mBus.mvecMessages)
            if (message.meType == VLtypeMessagePC)
                sent.push_back(std::to_string(message.mulSubType) + ":" + std::to_string(message.mulParameter));
        mBus.mvecMessages.clear();
        return sent;
    }
    static bool QA(const VLWidgetPortrait& panel, int slot) { return panel.mabuttonQuickAction[slot].mbEnabled; }

    // The game object of a mission, the bus's record emptied of what its building sent.
    VLGame& Game(uint32_t location = 1, uint32_t type = 1) {
        VLGame& game = Build(location, type);
        mBus.mvecMessages.clear();
        return game;
    }
};

TEST_F(VLGameMessagesTest, OnlySimpleSubtypes7To46AndPCSubtypes0To42HaveRows) {
    EXPECT_EQ(VLGame::GetSimpleHandler(6), nullptr);
    EXPECT_NE(VLGame::GetSimpleHandler(7), nullptr);
    EXPECT_NE(VLGame::GetSimpleHandler(46), nullptr);
    EXPECT_EQ(VLGame::GetSimpleHandler(47), nullptr);
    EXPECT_EQ(VLGame::GetSimpleHandler(0xFFFFFFFF), nullptr);
    EXPECT_EQ(VLGame::GetSimpleHandler(20), nullptr) << "the bus's and the engine's own";
    EXPECT_NE(VLGame::GetPCHandler(1), nullptr);
    EXPECT_NE(VLGame::GetPCHandler(42), nullptr);
    EXPECT_EQ(VLGame::GetPCHandler(43), nullptr);
    EXPECT_EQ(VLGame::GetPCHandler(0), nullptr);
    EXPECT_EQ(VLGame::GetPCHandler(3), VLGame::GetPCHandler(4));
    EXPECT_EQ(VLGame::GetPCHandler(13), VLGame::GetPCHandler(15));
    EXPECT_EQ(VLGame::GetPCHandler(14), VLGame::GetPCHandler(16));
    // A mouse message is not the game object's; the zoom flags follow their start and end.
    VLGame& game = Game();
    mBus.ForwardMessage(VLMessageMouse(VLsubTypeMouseMessage(7), KXGeoPoint2D()));
    EXPECT_FALSE(game.mbZoomingIn);
    Simple(7);
    Simple(8);
    EXPECT_TRUE(game.mbZoomingIn && game.mbZoomingOut);
    Simple(9, 0x10000);
    EXPECT_FALSE(game.mbZoomingIn);
    EXPECT_TRUE(game.mbuttonZoomUp.mbEnabled);
    EXPECT_FALSE(game.mbuttonZoomDown.mbEnabled);
    Simple(10, 0x1);
    EXPECT_FALSE(game.mbZoomingOut);
    EXPECT_FALSE(game.mbuttonZoomUp.mbEnabled);
    EXPECT_TRUE(game.mbuttonZoomDown.mbEnabled);
    // The task switch makes the application inactive; hiding the console gives the mouse back the
    // switch it had before the console.
    Simple(40);
    EXPECT_EQ(active, 0);
    active = 1;
    game.mbMouseEnabledBeforeConsole = false;
    KXThreadedInput::SetMouseEnabled(true);
    Simple(37);
    EXPECT_FALSE(KXThreadedInput::mbMouseEnabled);
    KXThreadedInput::SetMouseEnabled(true);
}

TEST_F(VLGameMessagesTest, TheSecondQuickSaveFirstCopiesTheFirstIntoExQuickSave) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Game();
    Simple(MSG_QUICK_SAVE);
    VLSaveGame* quick = profile->GetSaveGame(std::string("QuickSave"));
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->GetText(), Toolbox::GetMenuText(248));
    EXPECT_EQ(quick->GetMissionID(), 0x3141u);
    EXPECT_EQ(profile->GetSaveGame(std::string("ExQuickSave")), nullptr) << "the first creates QuickSave only";
    const std::vector<uint8_t> first = Bytes(quick->GetFileName());
    ASSERT_GT(first.size(), 16u);
    for (int i = 0; i < 20; ++i) game.GetEngine()->PerformHourglass();
    Simple(MSG_QUICK_SAVE);
    VLSaveGame* previous = profile->GetSaveGame(std::string("ExQuickSave"));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->GetText(), Toolbox::GetMenuText(249));
    EXPECT_EQ(Bytes(previous->GetFileName()), first);
    EXPECT_TRUE(std::filesystem::exists(previous->GetThumbFileName()));
    EXPECT_FALSE(game.mbQuickSavePending);
}

TEST_F(VLGameMessagesTest, AQuickSaveDuringAZoomTransitionIsMadeByTheLoopOnceZoomingIsPossible) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Game();
    mBus.mbNoFramePacing = true;
    game.GetEngine()->mbTransitionRunning = true;
    Simple(MSG_QUICK_SAVE);
    Simple(MSG_QUICK_LOAD);
    EXPECT_TRUE(game.mbQuickSavePending);
    EXPECT_TRUE(game.mbQuickLoadPending);
    EXPECT_EQ(profile->GetSaveGame(std::string("QuickSave")), nullptr);
    // Once the transition is over, the loop's frame posts the message again and the save is made.
    game.mbQuickLoadPending = false;
    game.GetEngine()->mbTransitionRunning = false;
    mBus.mvecMessages.clear();
    uint32_t result = 0;
    EXPECT_FALSE(game.Frame(result));
    ASSERT_EQ(mBus.mvecMessages.empty(), false);
    EXPECT_TRUE(mBus.mvecMessages.back().Is(VLtypeMessageSimple, MSG_QUICK_SAVE));
    EXPECT_FALSE(game.mbQuickSavePending);
    ASSERT_NE(profile->GetSaveGame(std::string("QuickSave")), nullptr);
    EXPECT_TRUE(std::filesystem::exists(profile->GetSaveGame(std::string("QuickSave"))->GetFileName()));
}

TEST_F(VLGameMessagesTest, AQuickLoadOfAnotherMissionAsksAndLoadsOnlyOnYes) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Game();
    // Nothing saved: nothing happens but the player told so.
    Simple(MSG_QUICK_LOAD);
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kNone);
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(394));
    ASSERT_TRUE(game.Serialize(0x3141, profile->CreateSaveGame(L"q", "QuickSave"), true));
    ASSERT_TRUE(game.Serialize(0x2718, profile->CreateSaveGame(L"x", "ExQuickSave"), true));
    // The same mission: no question.
    Simple(MSG_QUICK_LOAD);
    EXPECT_TRUE(mMenus.mvecQuestions.empty());
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kLoad);
    EXPECT_EQ(game.mgameOperation.mpSaveGame, profile->GetSaveGame(std::string("QuickSave")));
    game.mgameOperation = VLGameOperation();
    // The key of 13 and 16 held: the previous quick save, of another mission, asks, naming it and
    // its mission and telling what is left of the mission; no keeps the game.
    mCampaign.mmapMissionShownNames[0x2718] = "The mill road";
    mBus.mbModifierAdd = true;
    mMenus.mbConfirmation = false;
    Simple(MSG_QUICK_LOAD);
    ASSERT_EQ(mMenus.mvecQuestions.size(), 1u);
    const std::wstring asked = L"Load the saved game \"x\" of the mission \"The mill road\"? ";
    EXPECT_EQ(mMenus.mvecQuestions[0], asked + L"This mission is left: what you have not saved of it is lost.");
    EXPECT_EQ(Calls(mMenus, "AskForConfirmation").size(), 1u);
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kNone);
    mMenus.mbConfirmation = true;
    Simple(MSG_QUICK_LOAD);
    EXPECT_EQ(mMenus.mvecQuestions.size(), 2u);
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kLoad);
    EXPECT_EQ(game.mgameOperation.mpSaveGame, profile->GetSaveGame(std::string("ExQuickSave")));
    // Over a won mission, its win goes with what is not saved of it; over the camp, the camp as it
    // stands.
    game.mgameOperation = VLGameOperation();
    game.GetEngine()->mbMissionWon = true;
    Simple(MSG_QUICK_LOAD);
    ASSERT_EQ(mMenus.mvecQuestions.size(), 3u);
    EXPECT_EQ(mMenus.mvecQuestions[2],
              asked + L"This won mission is left: what you have not saved of it is lost, its win with it.");
    VLGame& camp = Game(kCamp);
    Simple(MSG_QUICK_LOAD);
    ASSERT_EQ(mMenus.mvecQuestions.size(), 4u);
    EXPECT_EQ(mMenus.mvecQuestions[3], asked + L"The camp is left as it stands: what you have not saved of it is lost.");
    EXPECT_EQ(camp.mgameOperation.mpSaveGame, profile->GetSaveGame(std::string("ExQuickSave")));
}

// F12 and Left Shift+F12 with no quick save to load, never listed or listed with no file, say that
// there is none (not that it is damaged), and load nothing.
TEST_F(VLGameMessagesTest, AQuickLoadWithNoQuickSaveSaysThereIsNone) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Game();
    struct Row {
        const char* mpName;
        bool mbListed;
        bool mbPrevious;
        const wchar_t* mpSaid;
    };
    for (const Row& row : {Row{"F12, none listed", false, false, L"There is no quick save: F11 makes one."},
                           Row{"Left Shift+F12, none listed", false, true, L"There is no previous quick save."},
                           Row{"F12, listed without its file", true, false, L"There is no quick save: F11 makes one."},
                           Row{"Left Shift+F12, listed without its file", true, true, L"There is no previous quick save."}}) {
        SCOPED_TRACE(row.mpName);
        const std::string leaf = row.mbPrevious ? "ExQuickSave" : "QuickSave";
        if (row.mbListed) {
            // Its entry read back from the profiles after its file has gone.
            ASSERT_TRUE(game.Serialize(0x3141, profile->CreateSaveGame(L"q", leaf), true));
            std::filesystem::remove(profile->GetSaveGame(leaf)->GetFileName());
            ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
            profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
            ASSERT_NE(profile, nullptr);
            ASSERT_NE(profile->GetSaveGame(leaf), nullptr);
        }
        mBus.mbModifierAdd = row.mbPrevious;
        game.mstrMessage.clear();
        Simple(MSG_QUICK_LOAD);
        EXPECT_EQ(game.mstrMessage, row.mpSaid);
        EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kNone);
        EXPECT_TRUE(mMenus.mvecQuestions.empty());
    }
}

// F12 and Left Shift+F12 tell why what stands at the quick save's name cannot be loaded, as the
// profiles found it at the start: a whole quick save loads; a damaged or a cut one is told damaged
// once its bytes are read; a file the disk fails to read, whose bytes may be whole, that it cannot be
// read, why in the system's words and what the player can do; a folder or a FIFO in its place, whose
// mission nothing tells, that it is no plain file. Refused, the game goes on where it was, nothing
// is written and what lies there is left as it lies.
TEST_F(VLGameMessagesTest, AQuickLoadTellsWhyWhatStandsAtTheQuickSavesNameCannotBeLoaded) {
    namespace fs = std::filesystem;
    ActiveProfile();
    VLGame& game = Game();
    enum class Lying { kWhole, kDamaged, kCut, kUnread, kFolder, kFifo };
    struct Row {
        const char* mpName;
        Lying meLying;
        bool mbAsked;  // F12 asks for the load (its mission told by the file)
    };
    const Row rows[] = {{"whole", Lying::kWhole, true},       {"damaged", Lying::kDamaged, true},
                        {"cut", Lying::kCut, true},           {"a disk that fails to read it", Lying::kUnread, true},
                        {"a folder", Lying::kFolder, false}, {"a FIFO", Lying::kFifo, false}};
    // Every file of the player's folder with its bytes (what is no file, by its name alone).
    const auto files = [](const fs::path& folder) {
        std::map<std::string, std::vector<uint8_t>> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found[entry.path().filename().string()] =
                entry.is_regular_file() ? zrtest::ReadBytes(entry.path()) : std::vector<uint8_t>();
        return found;
    };
    for (const Row& row : rows) {
        for (const bool previous : {false, true}) {
            SCOPED_TRACE(std::string(previous ? "Left Shift+F12, " : "F12, ") + row.mpName);
            const std::string leaf = previous ? "ExQuickSave" : "QuickSave";
            VLSaveGame* written = VLPlayerProfileManager::mInstance.GetActiveProfile()->CreateSaveGame(L"q", leaf);
            ASSERT_TRUE(game.Serialize(0x3141, written, true));
            const std::string file = written->GetFileName();
            std::vector<uint8_t> bytes = Bytes(file);
            switch (row.meLying) {
                case Lying::kWhole:
                case Lying::kUnread:
                    break;
                case Lying::kDamaged:
                    bytes[bytes.size() / 2] ^= 0x20;
                    zrtest::WriteBytes(file, bytes);
                    break;
                case Lying::kCut:
                    bytes.resize(bytes.size() / 2);
                    zrtest::WriteBytes(file, bytes);
                    break;
                case Lying::kFolder:
                    fs::remove(file);
                    fs::create_directory(file);
                    break;
                case Lying::kFifo:
                    fs::remove(file);
                    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
                    break;
            }
            // The profiles as a start reads them, each entry told its mission by what lies there.
            ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
            VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
            ASSERT_NE(profile, nullptr);
            VLSaveGame* save = profile->GetSaveGame(leaf);
            ASSERT_NE(save, nullptr);
            if (row.meLying == Lying::kUnread)
                KXFileReplacement::SetFault({KXFileReplacement::FaultKind::kRead, 0, file});
            const fs::path folder = fs::path(file).parent_path();
            const auto before = files(folder);
            VLSaveSnapshot world;
            ASSERT_TRUE(world.Write([&](KXFile& out) { return game.TransferSave(out, 0x3141); }));

            mBus.mbModifierAdd = previous;
            game.mstrMessage.clear();
            game.mgameOperation = VLGameOperation();
            Simple(MSG_QUICK_LOAD);
            EXPECT_TRUE(mMenus.mvecQuestions.empty());
            ASSERT_EQ(game.mgameOperation.mulType, row.mbAsked ? VLGameOperation::kLoad : VLGameOperation::kNone);
            bool loaded = false;
            if (row.mbAsked) {
                // The load the loop's next frame carries out for this mission.
                EXPECT_EQ(game.mgameOperation.mpSaveGame, save);
                zrtest::ReportLog reports;
                loaded = game.Serialize(0x3141, save, false);
                game.mgameOperation = VLGameOperation();
            }
            EXPECT_EQ(loaded, row.meLying == Lying::kWhole);
            const std::wstring path(file.begin(), file.end());
            switch (row.meLying) {
                case Lying::kWhole:
                    EXPECT_EQ(game.mstrMessage, L"Game loaded");
                    break;
                case Lying::kDamaged:
                case Lying::kCut:
                    EXPECT_EQ(game.mstrMessage, L"This saved game is damaged and cannot be loaded.");
                    break;
                case Lying::kUnread:
                    EXPECT_EQ(game.mstrMessage, L"This saved game cannot be read (Input/output error): " + path +
                                                    L". Make it readable and load it again.");
                    break;
                case Lying::kFolder:
                case Lying::kFifo:
                    EXPECT_EQ(game.mstrMessage, L"This saved game cannot be read: " + path +
                                                    L" is no plain file (a folder, a link, a FIFO or a device), which "
                                                    L"the game does not read. Put the saved game's own file there and "
                                                    L"load it again.");
                    break;
            }
            if (!loaded) {
                VLSaveSnapshot after;
                ASSERT_TRUE(after.Write([&](KXFile& out) { return game.TransferSave(out, 0x3141); }));
                EXPECT_EQ(after.GetBytes(), world.GetBytes());
                EXPECT_EQ(files(folder), before);
            }
            KXFileReplacement::SetFault({});
            fs::remove_all(file);
        }
    }
}

TEST_F(VLGameMessagesTest, TetrisClosesUpTheSlotsFromTheParameterOnEnabledPanelsOnly) {
    VLGame& game = Game();
    std::vector<zrtest::TestPC*> team = Characters();
    ASSERT_EQ(team.size(), 2u);
    VLWidgetPortrait& a = Panel(team[0]);
    VLWidgetPortrait& b = Panel(team[1]);
    game.UpdatePortraitsDelayed();
    b.SetEnable(false);
    struct Row {
        uint32_t mulSlot;
        bool mabAfter[3];
    };
    // Every slot shows an icon, none holds a quick action: a closed-up slot loses its icon.
    for (const Row& row : {Row{1, {true, false, false}}, Row{0, {false, false, false}}, Row{3, {true, true, true}},
                           Row{2, {true, true, false}}}) {
        for (VLWidgetPortrait* panel : {&a, &b})
            for (auto& button : panel->mabuttonQuickAction) button.SetEnable(true);
        PC(MSG_DO_TETRIS_ON_MACRO, nullptr, row.mulSlot);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(QA(a, k), row.mabAfter[k]) << "slot " << k << " after tetris " << row.mulSlot;
            EXPECT_TRUE(QA(b, k)) << "a disabled panel is left alone";
        }
    }
    // A slot still held keeps its icon.
    team[0]->mabQuickActionInUse[2] = true;
    PC(MSG_DO_TETRIS_ON_MACRO, nullptr, 1);
    EXPECT_FALSE(QA(a, 1));
    EXPECT_TRUE(QA(a, 2));
}

TEST_F(VLGameMessagesTest, TheGamepadsRecordingButtonStartsInAFreeSlotAndThenTurnsTheSlots) {
    VLGame& game = Game();
    std::vector<zrtest::TestPC*> team = Characters();
    Select({team[0], team[1]});
    team[0]->mabQuickActionInUse[0] = true;
    team[1]->mabQuickActionInUse[1] = true;
    game.StartRecordingMacroFromOutside();
    EXPECT_EQ(SentPC(), (std::vector<std::string>{"5:2"}));
    EXPECT_EQ(game.muwRecordingSlot, 2u);
    EXPECT_TRUE(game.mbRecordingMacro);
    EXPECT_TRUE(KXThreadedInput::mbPulseMode);
    // Recording in slot 2: the next is slot 0, which the handler of 9 takes.
    game.StartRecordingMacroFromOutside();
    EXPECT_EQ(SentPC(), (std::vector<std::string>{"9:0"}));
    EXPECT_EQ(game.muwRecordingSlot, 0u);
    PC(MSG_STOP_RECORDING_MACRO, nullptr);
    EXPECT_FALSE(game.mbRecordingMacro);
    EXPECT_FALSE(KXThreadedInput::mbPulseMode);
}

TEST_F(VLGameMessagesTest, TheRecordingPlaceIsTheFirstSlotFreeForEverySelectedCharacter) {
    VLGame& game = Game();
    std::vector<zrtest::TestPC*> team = Characters();
    struct Row {
        bool mabFirst[3];
        bool mabSecond[3];
        uint16_t muwSlot;
    };
    const Row rows[] = {
        {{false, false, false}, {false, false, false}, 0},
        {{true, false, false}, {false, false, false}, 1},
        {{true, false, false}, {false, true, false}, 2},
        {{true, false, true}, {false, true, false}, 0},  // all taken
        {{false, true, true}, {true, false, false}, 0},  // all taken
    };
    Select({team[0], team[1]});
    for (const Row& row : rows) {
        for (int k = 0; k < 3; ++k) {
            team[0]->mabQuickActionInUse[k] = row.mabFirst[k];
            team[1]->mabQuickActionInUse[k] = row.mabSecond[k];
        }
        EXPECT_EQ(game.ChooseRecordingPlace(), row.muwSlot);
    }
    // Only the selection counts.
    Select({team[1]});
    team[1]->mabQuickActionInUse[0] = false;
    EXPECT_EQ(game.ChooseRecordingPlace(), 0u);
}

TEST_F(VLGameMessagesTest, RecordingSwapsTheSelectedPanelsSlotAndItsEndKeepsTheIconOfAHeldAction) {
    VLGame& game = Game();
    std::vector<zrtest::TestPC*> team = Characters();
    VLWidgetPortrait& a = Panel(team[0]);
    VLWidgetPortrait& b = Panel(team[1]);
    game.UpdatePortraitsDelayed();
    Select({team[0]});
    game.muwRecordingSlot = 1;
    for (auto& button : b.mabuttonQuickAction) button.SetEnable(true);
    const int32_t before = a.mabuttonQuickAction[1].GetRenderer().GetResource();
    PC(MSG_START_RECORDING_MACRO, nullptr, 1);
    EXPECT_NE(a.mabuttonQuickAction[1].GetRenderer().GetResource(), before) << "the recording picture";
    EXPECT_FALSE(QA(a, 1));
    EXPECT_TRUE(QA(b, 1)) << "not selected";
    // The selection changes while recording: the one left ends, the new one starts.
    Select({team[1]});
    team[0]->mabQuickActionInUse[1] = true;
    PC(MSG_UPDATE_RECORDING_MACRO, nullptr);
    EXPECT_EQ(a.mabuttonQuickAction[1].GetRenderer().GetResource(), before);
    EXPECT_TRUE(QA(a, 1));
    EXPECT_FALSE(QA(b, 1));
    EXPECT_TRUE(game.mbuttonQuickStart.mbEnabled) << "someone holds a quick action";
    PC(MSG_STOP_RECORDING_MACRO, nullptr);
    EXPECT_FALSE(QA(b, 1));
    team[0]->mabQuickActionInUse[1] = false;
    PC(MSG_DELETE_MACRO, team[0], 1);
    EXPECT_FALSE(QA(a, 1));
    EXPECT_FALSE(game.mbuttonQuickStart.mbEnabled);
}

TEST_F(VLGameMessagesTest, AStartedQuickActionPlaysJingleFourWhenItsSlotEmptiedAndFiveWhenItIsStillHeld) {
    VLGame& game = Game();
    std::vector<zrtest::TestPC*> team = Characters();
    Panel(team[0]);
    Panel(team[1]);
    game.UpdatePortraitsDelayed();
    VLEngine* engine = game.GetEngine();
    // The engine tells whether the message started a quick action of somebody.
    team[0]->mabQuickActionInUse[0] = true;
    PC(MSG_START_MACRO, nullptr, 0);
    EXPECT_TRUE(engine->mbQuickActionStarted);
    EXPECT_EQ(team[0]->mvecQuickCalls, (std::vector<std::string>{"start 0"}));
    team[0]->mabQuickActionInUse[0] = false;
    PC(MSG_START_MACRO, nullptr, 0);
    EXPECT_FALSE(engine->mbQuickActionStarted);
    mSound.mCalls.clear();
    SentPC();
    // The game object's share alone: without the engine's word no jingle, and the slot emptied
    // for all closes up.
    engine->mbQuickActionStarted = false;
    game.ReceiveMessage(VLMessagePC(MSG_START_MACRO, nullptr, 0));
    EXPECT_TRUE(Calls(mSound, "PlayJingle").empty());
    EXPECT_EQ(SentPC(), (std::vector<std::string>{"8:0"}));
    engine->mbQuickActionStarted = true;
    team[1]->mabQuickActionInUse[0] = true;
    game.ReceiveMessage(VLMessagePC(MSG_START_MACRO, nullptr, 0));
    EXPECT_TRUE(SentPC().empty()) << "still held: no tetris";
    EXPECT_TRUE(Calls(mSound, "PlayJingle").empty()) << "still held by somebody: no jingle either";
    // For one character: 5 while he still holds the slot, 4 once it is empty.
    game.ReceiveMessage(VLMessagePC(MSG_START_MACRO, team[1], 0));
    game.ReceiveMessage(VLMessagePC(MSG_START_MACRO, team[0], 0));
    const std::vector<std::string> jingles = Calls(mSound, "PlayJingle");
    ASSERT_EQ(jingles.size(), 2u);
    EXPECT_EQ(jingles[0], "PlayJingle(5)");
    EXPECT_EQ(jingles[1], "PlayJingle(4)");
    EXPECT_TRUE(game.mbuttonQuickStart.mbEnabled);
}

TEST_F(VLGameMessagesTest, TheStatureValuesSetTheTogglesAndAnyOtherValueChangesNothing) {
    VLGame& game = Game();
    struct Row {
        uint32_t mulStature;
        bool mbDown;
        bool mbUp;
    };
    for (const Row& row : {Row{1, true, false}, Row{2, false, true}, Row{3, true, true}, Row{0, false, false}}) {
        game.mtoggleDownArrow.SetSelected(true);
        game.mtoggleUpArrow.SetSelected(true);
        game.ApplyStature(row.mulStature);
        EXPECT_EQ(game.mtoggleDownArrow.mbEnabled, row.mbDown) << row.mulStature;
        EXPECT_EQ(game.mtoggleDownArrow.mbFocusOnHover, row.mbDown) << row.mulStature;
        EXPECT_EQ(game.mtoggleUpArrow.mbEnabled, row.mbUp) << row.mulStature;
        EXPECT_EQ(game.mtoggleUpArrow.mbFocusOnHover, row.mbUp) << row.mulStature;
        EXPECT_FALSE(game.mtoggleDownArrow.IsSelected());
        EXPECT_FALSE(game.mtoggleUpArrow.IsSelected());
    }
    game.mtoggleUpArrow.SetSelected(true);
    game.ApplyStature(4);
    EXPECT_FALSE(game.mtoggleDownArrow.mbEnabled);
    EXPECT_TRUE(game.mtoggleUpArrow.IsSelected());
    // Through the message: a standing selection offers to crouch.
    Select({Characters()[0]});
    Simple(MSG_STATURE);
    EXPECT_TRUE(game.mtoggleDownArrow.mbEnabled);
    EXPECT_FALSE(game.mtoggleUpArrow.mbEnabled);
    // The stature change and its end.
    PC(37, nullptr, 1);
    EXPECT_TRUE(game.mbCrouching);
    PC(37, nullptr, 0);
    EXPECT_TRUE(game.mbStandingUp);
    Simple(MSG_STATURE_CHANGE_END);
    EXPECT_FALSE(game.mbCrouching || game.mbStandingUp);
}

// A stature change holds the pressed arrow out of the frame; once the selection may use that arrow
// again it is back in the frame, not left enabled out of sight.
TEST_F(VLGameMessagesTest, AnArrowHeldOutOfTheFrameByAStatureChangeComesBackWhenItMayBeUsed) {
    VLGame& game = Game();
    const auto shown = [&game](KXWidget& arrow) { return !game.mframeCharacterSelection.IsExcluded(&arrow); };
    game.mbCrouching = true;
    game.SimulatePersistentWidget();
    game.mbCrouching = false;
    ASSERT_FALSE(shown(game.mtoggleDownArrow));
    // Crouched: the crouch arrow stays out while it may not be used.
    game.ApplyStature(2);
    EXPECT_FALSE(shown(game.mtoggleDownArrow));
    // A standing character selected: the crouch arrow is offered again.
    game.ApplyStature(1);
    EXPECT_TRUE(game.mtoggleDownArrow.mbEnabled);
    EXPECT_TRUE(shown(game.mtoggleDownArrow));
    // The same for the stand-up arrow after standing up, with a selection of both statures.
    game.mbStandingUp = true;
    game.SimulatePersistentWidget();
    game.mbStandingUp = false;
    ASSERT_FALSE(shown(game.mtoggleUpArrow));
    game.ApplyStature(3);
    EXPECT_TRUE(shown(game.mtoggleUpArrow));
    EXPECT_TRUE(shown(game.mtoggleDownArrow));
}

TEST_F(VLGameMessagesTest, CharacterInformationShowsAtTheCampOnly) {
    VLPCDescription description;
    VLGame& mission = Game(1, 1);
    zrtest::TestPC* pc = Characters()[0];
    pc->mpDescription = &description;
    const KXGeoBoundingBox2D before = mission.minfoPopup.GetPosition();
    KXThreadedInput::mpointPosition = KXGeoPoint2D(100.0f, 120.0f);
    PC(MSG_SHOW_PC_INFORMATION, pc);
    EXPECT_EQ(mission.minfoPopup.GetPosition(), before);
    VLGame& camp = Game(8, 1);
    pc = Characters()[0];
    pc->mpDescription = &description;
    camp.mui.mpMouse.reset();
    ASSERT_TRUE(camp.minfoPopup.IsExcluded(&camp.minfoPopup.mpictureSmallBackground));
    PC(MSG_SHOW_PC_INFORMATION, pc);
    EXPECT_FALSE(camp.minfoPopup.IsExcluded(&camp.minfoPopup.mpictureSmallBackground));
    EXPECT_EQ(camp.minfoPopup.GetPosition().GetTopLeft(), KXGeoPoint2D(125.0f, 130.0f));
    PC(MSG_HIDE_PC_INFORMATION, nullptr);
    EXPECT_TRUE(camp.minfoPopup.IsExcluded(&camp.minfoPopup.mpictureSmallBackground));
}

TEST_F(VLGameMessagesTest, SelectionShowsPortraitsForcedAtTheCampAndOnlyOpensThemElsewhere) {
    VLGame& mission = Game(1, 1);
    mBus.Unsubscribe(mission.GetEngine());
    std::vector<zrtest::TestPC*> team = Characters();
    VLWidgetPortrait& a = Panel(team[0]);
    Panel(team[1]);
    mission.UpdatePortraitsDelayed();
    team[1]->mbSelectable = false;
    PC(MSG_SELECT_CHARACTER, nullptr);
    EXPECT_TRUE(a.IsOpen());
    EXPECT_FALSE(mission.mpPortraitBar->FindPortrait(team[1])->IsOpen()) << "not selectable";
    EXPECT_TRUE(team[0]->mvecInterfaceShown.empty());
    PC(MSG_UNSELECT_CHARACTER, team[0]);
    EXPECT_FALSE(a.IsOpen());
    PC(MSG_ENABLE_CHARACTER, team[0]);
    PC(MSG_DISABLE_CHARACTER, team[0]);
    EXPECT_EQ(team[0]->mvecInterfaceShown, (std::vector<bool>{false}));
    EXPECT_EQ(team[0]->mvecInterfaceHidden, (std::vector<bool>{false}));
    // At the camp every selectable character's portrait is shown, forced; enabling shows nothing.
    VLGame& camp = Game(8, 1);
    mBus.Unsubscribe(camp.GetEngine());
    team = Characters();
    // What the camp's building did is forgotten.
    for (zrtest::TestPC* pc : team) {
        pc->mvecInterfaceShown.clear();
        pc->mvecInterfaceHidden.clear();
    }
    team[1]->mbSelectable = false;
    PC(MSG_ENABLE_CHARACTER, team[0]);
    EXPECT_TRUE(team[0]->mvecInterfaceShown.empty());
    PC(MSG_SELECT_CHARACTER, nullptr);
    EXPECT_EQ(team[0]->mvecInterfaceShown, (std::vector<bool>{true}));
    EXPECT_TRUE(team[1]->mvecInterfaceShown.empty());
    PC(MSG_SELECT_CHARACTER_WITH_ECHO, team[1]);
    EXPECT_EQ(team[1]->mvecInterfaceShown, (std::vector<bool>{true}));
    PC(MSG_UNSELECT_CHARACTER, team[0]);
    EXPECT_EQ(team[0]->mvecInterfaceHidden, (std::vector<bool>{true}));
}

TEST_F(VLGameMessagesTest, TheScreenshotTakesTheFirstFreeNumberAndOverwrites998) {
    Game();
    for (const char* name : {"screen000.tga", "screen001.tga"}) std::ofstream(name) << "x";
    Simple(MSG_PRINT_SCREEN);
    ASSERT_TRUE(std::filesystem::exists("screen002.tga"));
    EXPECT_GT(std::filesystem::file_size("screen002.tga"), 640u * 480u);
    EXPECT_EQ(std::filesystem::file_size("screen000.tga"), 1u);
    EXPECT_EQ(VLGame::GetScreenshotFileName(), "screen003.tga");
    char name[32];
    for (unsigned i = 0; i <= 998; ++i) {
        std::snprintf(name, sizeof name, "screen%03u.tga", i);
        std::ofstream(name) << "x";
    }
    EXPECT_EQ(VLGame::GetScreenshotFileName(), "screen998.tga");
    // The median filter while the key of 13 and 16 is held still writes the screen.
    std::filesystem::remove("screen500.tga");
    mBus.mbModifierAdd = true;
    Simple(MSG_PRINT_SCREEN);
    EXPECT_GT(std::filesystem::file_size("screen500.tga"), 640u * 480u);
}

}  // namespace
}  // namespace gametest
