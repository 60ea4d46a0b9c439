// A player's folder kept elsewhere through a link, played in the real program from input scripts
// (tests/endtoend/player-folder/ and tests/endtoend/save/) in fresh copies of the game folder with
// one seed, and checked by the world states the scripts write and the files the runs leave:
// - a rotation left to the next start in the folder the link leads to, at the next start with
//   every kind of link: the player's own link to a folder of his alone is followed (Left
//   Shift+F12 loads the previous quick save put in place, F11 saves), a group of his alone
//   counting as his; a link through another link, to a folder every user or a group that holds
//   another user may write in, or to nowhere (a disk not plugged in) is not: every save of his is refused and told why, and every file there is left as it lay; the
//   disk plugged in again, the next start finishes the rotation;
// - another player's saves while the first one's disk is not plugged in: F11, Restart and Quit
//   game are written; plugged in again, the first player's quick save loads and he saves again;
// - another program exchanging the player's link with a link the game must never follow while the
//   game starts: nothing is ever done behind the other link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/SystemGroups.h"
#include "zozorev/core/KXChecksum.h"

namespace {

namespace fs = std::filesystem;

// The script's folder of this test, and of the save tests whose plays it takes up.
fs::path Scripts() { return zrtest::SourceTreePath("tests/endtoend/player-folder"); }
fs::path SaveScripts() { return zrtest::SourceTreePath("tests/endtoend/save"); }

std::string Message(const zrtest::WorldState& state) { return state.mvecMessage.empty() ? std::string() : state.mvecMessage[0]; }

// The world states a run wrote, by name, each read and of a mission.
std::map<std::string, zrtest::WorldState> States(const fs::path& folder, std::initializer_list<const char*> names) {
    std::map<std::string, zrtest::WorldState> read;
    for (const char* name : names) {
        read[name] = zrtest::ReadWorldState(folder / (std::string(name) + ".txt"));
        EXPECT_TRUE(read[name].mbRead && read[name].mbMission) << name;
    }
    return read;
}

// A game folder whose player's folder is moved to `elsewhere` and reached by a link to it.
void LinkAway(const fs::path& folder, const fs::path& elsewhere) {
    fs::create_directories(elsewhere.parent_path());
    fs::rename(folder, elsewhere);
    fs::create_directory_symlink(elsewhere, folder);
}

// Every kind of link in a player's folder's place, at the next start over a rotation left there
// (quick-saves.txt, then rotation-waits-resumed.txt through the player's own link). Only his own
// link straight to a folder of his alone is followed: the start puts the previous quick save in
// place, Left Shift+F12 loads it, F11 saves, and nothing unfinished is left. Any other holds back
// his saves alone, nothing read, written or removed there: Start finds none of his saves to resume
// and begins the mission afresh, whose "Restart" is refused, and so are Left Shift+F12, F11 and
// Quit game's "Continue", each told which folder and why; nothing is promised, and every file where
// the link leads is left as it lay. With a disk that was not plugged in plugged in again, the next
// start finishes the rotation as for his own link.
TEST(PlayerFolder, ALinkIsFollowedOnlyWhereNobodyButThePlayerChoseWhereItLeads) {
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, "first", SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    const auto quickSaves = States(first.mFolder, {"first", "second"});
    const fs::path folder = zrtest::QuickSaveFolder(first.mFolder);
    ASSERT_FALSE(folder.empty()) << "no player's folder holds the quick save";
    const std::string leaf = folder.filename().string();
    const std::string named = "Data/Savegame/" + leaf;
    const fs::path disk = fs::absolute("disk") / leaf;
    LinkAway(folder, disk);
    const zrtest::ProgramRun waits = zrtest::RunProgram(first.mFolder, SaveScripts() / "rotation-waits-resumed.txt", "7");
    ASSERT_EQ(waits.mnCode, 0) << zrtest::LogTail(waits.mstrLog);
    const auto rotation = States(first.mFolder, {"first", "second", "refused"});
    ASSERT_EQ(Message(rotation.at("second")),
              "Game saved. The previous quick save could not take its place yet: it will by the next start.");
    ASSERT_TRUE(fs::exists(disk / ".QuickSave.commit"));
    // The game folder without the player's folder, and the player's folder alone, each as it lies.
    fs::remove(folder);
    const fs::path game = fs::absolute("rotation-left");
    zrtest::CopyFolder(first.mFolder, game);

    enum class Way { kOwn, kChain, kNowhere };
    struct Row {
        const char* mpCase;
        Way meWay;
        fs::perms mPermissions;
        bool mbFollowed;
        // The words that tell why his saves are refused, after the folder and where it leads.
        const char* mpWhy;
        // The folder's group, when it is given one.
        gid_t mGroup = static_cast<gid_t>(-1);
    };
    const fs::perms mine = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    const char* const shared = ", a folder other users may write in: the game does not save there until only you may.";
    std::vector<Row> rows = {
        {"his own folder", Way::kOwn, mine, true, nullptr},
        {"his folder alone", Way::kOwn, fs::perms::owner_all, true, nullptr},
        {geteuid() == 0 ? "through another user's link" : "through another link", Way::kChain, mine, false,
         " through another link: the game does not save there. Make it lead to the folder itself."},
        {"a sticky folder every user may write in", Way::kOwn, fs::perms::all | fs::perms::sticky_bit, false, shared},
        {"nowhere", Way::kNowhere, mine, false, ", which cannot be reached (No such file or directory): the game saves there again once it can."},
    };
    // Only the superuser can give a folder to a group: his own, which holds him alone, counts as his.
    if (geteuid() == 0 && zrtest::AreGroupsAsTaken()) {
        rows.push_back({"a folder his own group, him alone, may write in", Way::kOwn, mine | fs::perms::group_write, true, nullptr,
                        zrtest::kSuperuserGroup});
        rows.push_back({"a folder a group that holds another user may write in", Way::kOwn, mine | fs::perms::group_write, false,
                        shared, zrtest::kOthersGroup});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const fs::path root = fs::absolute(std::string("row-") + std::to_string(&row - rows.data()));
        const fs::path played = root / "game";
        const fs::path elsewhere = root / "disk" / leaf;
        fs::create_directories(root);
        zrtest::CopyFolder(game, played);
        fs::create_directories(elsewhere.parent_path());
        zrtest::CopyFolder(disk, elsewhere);
        fs::permissions(elsewhere, row.mPermissions);
        if (row.mGroup != static_cast<gid_t>(-1)) {
            ASSERT_EQ(chown(elsewhere.c_str(), static_cast<uid_t>(-1), row.mGroup), 0);
        }
        fs::path target = elsewhere;
        if (row.meWay == Way::kChain) {
            fs::create_directories(root / "chain");
            target = root / "chain" / leaf;
            fs::create_directory_symlink(elsewhere, target);
            if (geteuid() == 0) {
                ASSERT_EQ(lchown(target.c_str(), 65534, 65534), 0);
            }
        }
        fs::create_directory_symlink(target, played / named);
        const fs::path lying = row.meWay == Way::kNowhere ? root / "unplugged" / leaf : elsewhere;
        if (row.meWay == Way::kNowhere) fs::rename(root / "disk", root / "unplugged");
        const auto before = zrtest::FilesAndLinks(lying);
        ASSERT_EQ(zrtest::UnfinishedFiles(lying).size(), 3u);

        // A start that follows the link: the rotation put in place there, Left Shift+F12 loading it,
        // F11 saving, nothing unfinished left.
        const auto expectFollowed = [&] {
            const zrtest::ProgramRun next = zrtest::RunProgram(played, SaveScripts() / "previous-after-start.txt", "7");
            ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
            const auto after = States(played, {"previous-first", "told", "previous"});
            EXPECT_EQ(after.at("previous-first").mulFrame, rotation.at("first").mulFrame + 3);
            EXPECT_EQ(Message(after.at("told")), "Game saved");
            EXPECT_EQ(after.at("previous").mulFrame, rotation.at("second").mulFrame);
            EXPECT_TRUE(fs::is_symlink(played / named));
            EXPECT_TRUE(zrtest::UnfinishedFiles(elsewhere).empty());
            EXPECT_TRUE(zrtest::UnfinishedFiles(played).empty());
        };
        if (row.mbFollowed) {
            expectFollowed();
            continue;
        }
        const std::string why = named + " leads to " + target.string() + row.mpWhy;
        const std::string refused = "The game could not be saved: the saved games are as they were. " + why;
        const std::string quit = "The game could not be saved: Quit game again to leave without saving. " + why;
        // Nothing of his is read there either: Start finds no save of his to resume and begins the
        // mission afresh, and every load is refused and told why.
        const zrtest::ProgramRun next = zrtest::RunProgram(played, Scripts() / "held-folder.txt", "7");
        ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
        const auto after = States(played, {"started", "previous-first", "told", "quit"});
        EXPECT_EQ(Message(after.at("started")), "The start of this mission could not be saved: it cannot be restarted. " + why);
        EXPECT_EQ(Message(after.at("previous-first")),
                  row.meWay == Way::kNowhere ? "This saved game cannot be loaded: " + named + " leads to " + target.string() +
                                                   ", which cannot be reached (No such file or directory)."
                                             : "This saved game cannot be loaded. " + why);
        EXPECT_EQ(Message(after.at("told")), refused);
        EXPECT_EQ(Message(after.at("quit")), quit);
        // Nothing was loaded: the mission begun afresh goes on frame after frame as the script
        // waits (70 waits, the keys, 2 waits), far from the quick saves' frames.
        EXPECT_EQ(after.at("previous-first").mulFrame, after.at("started").mulFrame + 75);
        EXPECT_LT(after.at("started").mulFrame, quickSaves.at("first").mulFrame);
        EXPECT_EQ(zrtest::FilesAndLinks(lying), before);
        // His saves' entries are kept all along.
        for (const char* save : {"QuickSave", "ExQuickSave", "Continue"})
            EXPECT_TRUE(zrtest::ListsSave(played / "Data/Savegame/Profiles", save)) << save;
        EXPECT_NE(zrtest::ReadText(played / "zozorev.log").find("The folder of the player rob: '" + named + "'"),
                  std::string::npos);
        if (row.meWay != Way::kNowhere) continue;

        // The disk plugged in again.
        fs::rename(root / "unplugged", root / "disk");
        expectFollowed();
    }
}

// Two players, the first one's folder a link to a disk that is not plugged in: the second's quick
// save, Restart and Quit game are written (she is told "Game saved", Restart takes her to the
// mission's start, Quit game leaves to the main menu), the profiles with them, the first player's
// entries kept and nothing written where his link leads. Plugged in again, the first player,
// chosen on the main menu, resumes his mission, F12 loads his quick save, and F11 saves.
TEST(PlayerFolder, AnotherPlayersUnpluggedFolderCostsNoSave) {
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, "two-players", SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    const auto his = States(first.mFolder, {"second"});
    const fs::path folder = zrtest::QuickSaveFolder(first.mFolder);
    ASSERT_FALSE(folder.empty());
    const zrtest::ProgramRun other = zrtest::RunProgram(first.mFolder, SaveScripts() / "other-player-saves.txt", "7");
    ASSERT_EQ(other.mnCode, 0) << zrtest::LogTail(other.mstrLog);
    fs::path hers;
    for (const auto& entry : fs::directory_iterator(first.mFolder / "Data/Savegame"))
        if (entry.path() != folder && fs::is_directory(entry.path())) hers = entry.path();
    ASSERT_FALSE(hers.empty()) << "no folder of the second player";
    const fs::path disk = fs::absolute("disk") / folder.filename();
    LinkAway(folder, disk);
    fs::rename(disk.parent_path(), fs::absolute("unplugged"));
    const fs::path lying = fs::absolute("unplugged") / folder.filename();
    const auto before = zrtest::FilesAndLinks(lying);
    const auto continued = zrtest::ReadBytes(hers / "Continue");
    const auto quick = zrtest::ReadBytes(hers / "QuickSave");

    const zrtest::ProgramRun plays = zrtest::RunProgram(first.mFolder, Scripts() / "other-player-plays.txt", "7");
    ASSERT_EQ(plays.mnCode, 0) << zrtest::LogTail(plays.mstrLog);
    const std::vector<std::string> checkpoints = {"start-picture", "slides", "movie", "main-menu", "mission", "main-menu", "exit"};
    EXPECT_EQ(plays.mvecCheckpoints, checkpoints);
    const auto played = States(first.mFolder, {"saved", "restarted"});
    EXPECT_EQ(Message(played.at("saved")), "Game saved");
    EXPECT_LT(played.at("restarted").mulFrame, played.at("saved").mulFrame);
    for (const std::string& message : played.at("restarted").mvecMessage)
        EXPECT_EQ(message.find("could not"), std::string::npos) << message;
    EXPECT_NE(zrtest::ReadBytes(hers / "QuickSave"), quick);
    EXPECT_NE(zrtest::ReadBytes(hers / "Continue"), continued);
    EXPECT_EQ(zrtest::FilesAndLinks(lying), before);
    for (const char* save : {"QuickSave", "ExQuickSave", "Continue", "Restart"})
        EXPECT_TRUE(zrtest::ListsSave(first.mFolder / "Data/Savegame/Profiles", save)) << save;
    const std::string log = zrtest::ReadText(first.mFolder / "zozorev.log");
    EXPECT_NE(log.find("The player file Data/Savegame/" + folder.filename().string() + "/Player is not written"),
              std::string::npos);
    EXPECT_EQ(log.find("Unable to WRITE Data/Savegame/" + folder.filename().string() + "/Player"), std::string::npos);

    // Plugged in again.
    fs::rename(fs::absolute("unplugged"), disk.parent_path());
    const auto player = zrtest::ReadBytes(disk / "Player");
    const zrtest::ProgramRun again = zrtest::RunProgram(first.mFolder, Scripts() / "first-player-again.txt", "7");
    ASSERT_EQ(again.mnCode, 0) << zrtest::LogTail(again.mstrLog);
    const auto back = States(first.mFolder, {"loaded", "saved"});
    EXPECT_EQ(back.at("loaded").mulFrame, his.at("second").mulFrame + 3);
    EXPECT_EQ(Message(back.at("saved")), "Game saved");
    // His own file is written again (he is the active player now).
    EXPECT_NE(zrtest::ReadBytes(disk / "Player"), player);
    EXPECT_TRUE(zrtest::UnfinishedFiles(disk).empty());
    EXPECT_TRUE(zrtest::UnfinishedFiles(first.mFolder).empty());
}

// Another program exchanges, again and again while the game starts, the player's own link with a
// link the game must never follow (another user's, where the tests may give one away; else one
// through another link) that leads to a folder of the player's holding the same saves, a set's
// record, unfinished files and no "Player" file, which his own folder lacks too (the start writes
// it). Whichever name each step of each start meets, nothing is done behind the other link.
TEST(PlayerFolder, LinksExchangedDuringTheStartsNeverLeadItElsewhere) {
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, "exchanged", SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    const fs::path folder = zrtest::QuickSaveFolder(first.mFolder);
    ASSERT_FALSE(folder.empty());
    const fs::path disk = fs::absolute("disk") / folder.filename();
    LinkAway(folder, disk);
    const fs::path privy = fs::absolute("private");
    fs::create_directories(privy);
    fs::permissions(privy, fs::perms::owner_all);
    // The same saves, which the game reads by their names whichever folder it meets.
    fs::remove(disk / "Player");
    for (const auto& entry : fs::directory_iterator(disk)) fs::copy_file(entry.path(), privy / entry.path().filename());
    zrtest::WriteText(privy / ".QuickSave.00000001.00000001.writing", "unfinished");
    std::vector<uint8_t> record = {'D', '\t', 'Q', 'u', 'i', 'c', 'k', 'S', 'a', 'v', 'e', '\n'};
    KXChecksum::AppendRecord(record);
    zrtest::WriteBytes(privy / ".QuickSave.commit", record);
    const fs::path decoy = first.mFolder / "Data/Savegame/Decoy";
    if (geteuid() == 0) {
        fs::create_directory_symlink(privy, decoy);
        ASSERT_EQ(lchown(decoy.c_str(), 65534, 65534), 0);
    } else {
        fs::create_directory_symlink(privy, fs::absolute("chain"));
        fs::create_directory_symlink(fs::absolute("chain"), decoy);
    }
    const auto before = zrtest::FilesAndLinks(privy);

    std::atomic<bool> done{false};
    std::thread exchanger([&] {
        while (!done.load()) renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE);
    });
    std::vector<int> codes;
    std::string logs;
    for (int start = 0; start < 3; ++start) {
        const zrtest::ProgramRun run = zrtest::RunProgram(first.mFolder, Scripts() / "start-and-exit.txt", "7");
        codes.push_back(run.mnCode);
        if (run.mnCode != 0) logs += zrtest::LogTail(run.mstrLog);
    }
    done = true;
    exchanger.join();
    EXPECT_EQ(codes, std::vector<int>(3, 0)) << logs;
    EXPECT_EQ(zrtest::FilesAndLinks(privy), before);
}

}  // namespace
