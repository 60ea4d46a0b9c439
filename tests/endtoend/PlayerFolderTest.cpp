// A player's folder kept elsewhere through a link, played in the real program from input scripts
// (tests/endtoend/player-folder/ and tests/endtoend/save/) in fresh copies of the game folder with
// one seed, and checked by the world states the scripts write and the files the runs leave:
// - a rotation left to the next start in the folder the link leads to, at the next start with
//   every kind of link: the player's own link to a folder of his alone is followed (Left
//   Shift+F12 loads the previous quick save put in place, F11 saves), a group of his alone
//   counting as his; a link through another link, to a folder every user or a group that holds
//   another user may write in, or to nowhere (a disk not plugged in) is not: Start and his loads
//   are refused and told why, and every file there is left as it lay; the disk plugged in again,
//   the next start finishes the rotation;
// - another player's saves while the first one's disk is not plugged in: F11, Restart and Quit
//   game are written; plugged in again, the first player's quick save loads and he saves again;
// - another program exchanging the player's link with a link the game must never follow while the
//   game starts: nothing is ever done behind the other link;
// - a won campaign whose player's folder others may write in: Start begins nothing, told why and
//   what to do; mended during the run, Start takes the camp up, its figures whole;
// - a mission whose folder is lost during the play in each way and got back: its loads and saves
//   refused, told, until it is back, when it saves there again;
// - the save folder removed under two linked players and made anew: the next save goes there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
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

// A game folder whose player's folder is moved to `elsewhere` and reached by a link to it.
void LinkAway(const fs::path& folder, const fs::path& elsewhere) {
    fs::create_directories(elsewhere.parent_path());
    fs::rename(folder, elsewhere);
    fs::create_directory_symlink(elsewhere, folder);
}

// Every kind of link in a player's folder's place, at the next start over a rotation left there
// (quick-saves.txt, then rotation-waits-resumed.txt through the player's own link). Only his own
// link to a folder of his alone, by a way of root's and his own folders and links, is followed: the start puts the previous quick save in
// place, Left Shift+F12 loads it, F11 saves, and nothing unfinished is left. Any other holds back
// his saves alone, nothing read, written or removed there, nothing begun over them: Start takes
// nothing up and the Load window's load is refused, each told which folder, why and what he can do;
// every file where the link leads is left as it lay. With a disk that was not plugged in plugged in again, the next
// start finishes the rotation as for his own link.
TEST(PlayerFolder, ALinkIsFollowedOnlyWhereNobodyButThePlayerChoseWhereItLeads) {
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, "first", SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    const fs::path folder = zrtest::QuickSaveFolder(first.mFolder);
    ASSERT_FALSE(folder.empty()) << "no player's folder holds the quick save";
    const std::string leaf = folder.filename().string();
    const std::string named = "Data/Savegame/" + leaf;
    const fs::path disk = fs::absolute("disk") / leaf;
    LinkAway(folder, disk);
    const zrtest::ProgramRun waits = zrtest::RunProgram(first.mFolder, SaveScripts() / "rotation-waits-resumed.txt", "7");
    ASSERT_EQ(waits.mnCode, 0) << zrtest::LogTail(waits.mstrLog);
    const auto rotation = zrtest::ReadWorldStates(first.mFolder, {"first", "second", "refused"}, true);
    ASSERT_EQ(Message(rotation.at("second")),
              "Game saved. The previous quick save could not take its place yet: it will as soon as the disk lets the game rename it (it tries again at each save and at each start).");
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
    const char* const shared =
        ", a folder other users may write in: the game does not use it until only you may (in the game's folder: chmod go-w %s).";
    std::vector<Row> rows = {
        {"his own folder", Way::kOwn, mine, true, nullptr},
        {"his folder alone", Way::kOwn, fs::perms::owner_all, true, nullptr},
        // His own link on the way is followed; another user's is not.
        {geteuid() == 0 ? "through another user's link" : "through his own link", Way::kChain, mine, geteuid() != 0,
         " by way of %t, which is not yours alone (another user's, or others may write in it): the game does not use it. Make "
         "the link lead to a folder of yours alone."},
        {"a sticky folder every user may write in", Way::kOwn, fs::perms::all | fs::perms::sticky_bit, false, shared},
        {"nowhere", Way::kNowhere, mine, false,
         ", which cannot be reached (No such file or directory): the game uses it again once it can. Plug in the disk it leads "
         "to, or make the link lead to a folder of yours."},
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
            const auto after = zrtest::ReadWorldStates(played, {"previous-first", "told", "previous"}, true);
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
        std::string why = named + " leads to " + target.string() + row.mpWhy;
        if (why.find("%s") != std::string::npos) why.replace(why.find("%s"), 2, named);
        if (why.find("%t") != std::string::npos) why.replace(why.find("%t"), 2, target.string());
        // Nothing of his is read or begun there: Start begins nothing, and the Load window's load
        // is refused, each told why and what he can do.
        const zrtest::ProgramRun next = zrtest::RunProgram(played, Scripts() / "held-folder.txt", "7");
        ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
        const auto after = zrtest::ReadWorldStates(played, {"started", "loaded"});
        for (const auto& [name, state] : after) EXPECT_FALSE(state.mbMission) << name;
        EXPECT_EQ(after.at("started").mvecAsked,
                  std::vector<std::string>{"Your campaign cannot be taken up now: nothing is begun over its saved games. " + why});
        EXPECT_EQ(after.at("loaded").mvecAsked, std::vector<std::string>{"This saved game cannot be loaded. " + why});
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
    const auto his = zrtest::ReadWorldStates(first.mFolder, {"second"}, true);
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
    const auto played = zrtest::ReadWorldStates(first.mFolder, {"saved", "restarted"}, true);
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
    const auto back = zrtest::ReadWorldStates(first.mFolder, {"loaded", "saved"}, true);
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

// What is done while the program is held still, once the script has written the state `mstrHeld`.
struct Pause {
    std::string mstrHeld;
    std::function<void()> mMeanwhile;
};

// The program run on the script in the game folder as PlayProgram runs it, held still at each
// pause in turn while its work is done, then let go to its end: its exit code (-1 when it ended
// before a pause's state was written).
int RunWithPauses(const fs::path& game, const fs::path& script, const std::string& seed, const std::vector<Pause>& pauses) {
    const std::string command = "cd '" + game.string() + "' && " + zrtest::RunBounds() + "ORRIN_INPUT_SCRIPT='" +
                                script.string() + "' ORRIN_SEED=" + seed + " exec ./launcher -NOFULLSCREEN > out.txt 2> err.txt";
    const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t program = 0;
    if (posix_spawn(&program, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments), environ) != 0) return -1;
    int status = 0;
    for (const Pause& pause : pauses) {
        while (!fs::exists(game / pause.mstrHeld)) {
            if (waitpid(program, &status, WNOHANG) == program) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(program, SIGSTOP);
        waitpid(program, &status, WUNTRACED);
        pause.mMeanwhile();
        kill(program, SIGCONT);
    }
    if (waitpid(program, &status, 0) != program || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A won campaign (Thornbury won, the camp its "Continue", demo/input/win.txt), the player's own
// folder then opened to every user. Start begins nothing over his saves: the main menu tells why
// and what he can do, and nothing of his is written. He takes the others' right away while the
// game runs, as told; Start then takes the camp up as if nothing had happened, the main menu's
// figures (score, money, progression) those of his won campaign before, after and at the camp.
TEST(PlayerFolder, AWonCampaignHeldThenMendedDuringTheRunIsTakenUpWhole) {
    const zrtest::ProgramRun first =
        zrtest::PlayProgram(ZR_GAME_DIR, "won", zrtest::SourceTreePath("demo/input/win.txt"), "95");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    const fs::path game = first.mFolder;
    fs::path folder;
    for (const auto& entry : fs::directory_iterator(game / "Data/Savegame"))
        if (fs::exists(entry.path() / "Continue")) folder = entry.path();
    ASSERT_FALSE(folder.empty()) << "no player's folder holds the camp's \"Continue\"";
    fs::permissions(folder, fs::perms::all);
    const auto kept = zrtest::FilesAndLinks(folder);

    // Once Start is refused, held still while the folder is looked at and mended.
    const int code = RunWithPauses(game, Scripts() / "held-then-mended.txt", "95", {{"refused.txt", [&] {
                                       EXPECT_EQ(zrtest::FilesAndLinks(folder), kept);
                                       fs::permissions(folder, fs::perms::group_write | fs::perms::others_write,
                                                       fs::perm_options::remove);
                                   }}});
    ASSERT_EQ(code, 0) << zrtest::LogTail(zrtest::ReadText(game / "err.txt"));

    const auto states = zrtest::ReadWorldStates(game, {"before", "refused", "resumed", "saved", "quit"});
    const std::string named = "Data/Savegame/" + folder.filename().string();
    EXPECT_EQ(states.at("refused").mvecAsked,
              std::vector<std::string>{"Your campaign cannot be taken up now: nothing is begun over its saved games. " + named +
                                       " is a folder other users may write in: the game does not use it until only you may "
                                       "(in the game's folder: chmod go-w " + named + ")."});
    EXPECT_FALSE(states.at("refused").mbMission);
    // The camp taken up, and saved again.
    EXPECT_TRUE(states.at("resumed").mbMission);
    EXPECT_EQ(states.at("resumed").mstrName, "Elmswold");
    EXPECT_EQ(Message(states.at("saved")), "Game saved");
    const std::map<std::string, int32_t>& before = states.at("before").mmapProfile;
    ASSERT_GT(before.at("score"), 0);
    ASSERT_GT(before.at("progression"), 0);
    for (const char* figure : {"score", "money", "progression"}) {
        EXPECT_EQ(states.at("refused").mmapProfile.at(figure), before.at(figure)) << figure;
        EXPECT_EQ(states.at("resumed").mmapCampaign.at(figure), before.at(figure)) << figure;
        EXPECT_EQ(states.at("quit").mmapProfile.at(figure), before.at(figure)) << figure;
    }
}

// Two players whose folders are each his own link to a folder elsewhere, both reached at the
// start; during the second one's play the save folder is removed and made anew (empty). Her quick
// save goes into a folder of hers made anew in it, the game plays on to its end, and the folders the
// links led to are as they were.
TEST(PlayerFolder, TheSaveFolderRemovedUnderLinkedPlayersIsSavedInAnew) {
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, "removed", SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    const zrtest::ProgramRun other = zrtest::RunProgram(first.mFolder, SaveScripts() / "other-player-saves.txt", "7");
    ASSERT_EQ(other.mnCode, 0) << zrtest::LogTail(other.mstrLog);
    const fs::path top = first.mFolder / "Data/Savegame";
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(top))
        if (entry.is_directory()) folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 2u);
    std::vector<fs::path> disks;
    for (const fs::path& folder : folders) {
        disks.push_back(fs::absolute("disk") / folder.filename());
        LinkAway(folder, disks.back());
    }

    // Her mission taken up (its "Continue" written through her link), the folders as they are then.
    std::map<fs::path, std::map<std::string, std::vector<uint8_t>>> away;
    const int code = RunWithPauses(first.mFolder, Scripts() / "save-folder-removed.txt", "7", {{"started.txt", [&] {
                                       for (const fs::path& disk : disks) away[disk] = zrtest::FilesAndLinks(disk);
                                       fs::remove_all(top);
                                       fs::create_directory(top);
                                   }}});
    ASSERT_EQ(code, 0) << zrtest::LogTail(zrtest::ReadText(first.mFolder / "err.txt"));
    const auto after = zrtest::ReadWorldStates(first.mFolder, {"started", "saved"}, true);
    EXPECT_EQ(Message(after.at("saved")), "Game saved");
    const fs::path hers = zrtest::QuickSaveFolder(first.mFolder);
    ASSERT_FALSE(hers.empty()) << "no quick save in the save folder made anew";
    EXPECT_FALSE(fs::is_symlink(hers));
    for (const auto& [disk, files] : away) EXPECT_EQ(zrtest::FilesAndLinks(disk), files) << disk;
}

// A mission taken up from the player's own link to a folder elsewhere, which the game loses during
// the play in each way it may (the disk unplugged, the folder opened to every user, the link made to
// go through a folder others may write in, the save folder itself opened to every user) and gets
// back. Meanwhile Left Shift+F12, F11 and Quit game are refused,
// each told which folder, why and what he can do; nothing is loaded (the mission goes on frame after
// frame) and nothing there is written. Back, F11 saves there again and Quit game leaves with
// "Continue" written.
TEST(PlayerFolder, AFolderLostDuringThePlayRefusesItsSavesUntilItIsBack) {
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, "lost", SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    const std::string leaf = zrtest::QuickSaveFolder(first.mFolder).filename().string();
    ASSERT_FALSE(leaf.empty());
    const std::string named = "Data/Savegame/" + leaf;
    enum class Way { kUnplugged, kOpened, kChained, kSaveFolderOpened };
    struct Row {
        const char* mpCase;
        Way meWay;
        // The words after the refusal's: "%t" where the link leads, "%n" the folder, "%w" the
        // folder on the link's way that fails.
        std::string mstrWhy;
    };
    const Row rows[] = {
        {"the disk unplugged", Way::kUnplugged,
         "%n leads to %t, which cannot be reached (No such file or directory): the game uses it again once it can. Plug in "
         "the disk it leads to, or make the link lead to a folder of yours."},
        {"the folder opened to every user", Way::kOpened,
         "%n leads to %t, a folder other users may write in: the game does not use it until only you may (in the game's "
         "folder: chmod go-w %n)."},
        {"the link made to go through a folder others may write in", Way::kChained,
         "%n leads to %t by way of %w, which is not yours alone (another user's, or others may write in it): the game does "
         "not use it. Make the link lead to a folder of yours alone."},
        // The save folder itself, judged at each use as a player's folder is.
        {"the save folder opened to every user", Way::kSaveFolderOpened,
         "Data/Savegame is a folder other users may write in: the game does not use it until only you may (in the game's "
         "folder: chmod go-w Data/Savegame)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const fs::path root = fs::absolute(std::string("lost-") + std::to_string(&row - rows));
        const fs::path game = root / "game";
        const fs::path disk = root / "disk" / leaf;
        const fs::path chain = root / "chain" / leaf;
        fs::create_directories(root);
        zrtest::CopyFolder(first.mFolder, game);
        LinkAway(game / named, disk);
        fs::path target = disk;
        const fs::path lying = row.meWay == Way::kUnplugged ? root / "unplugged" / leaf : disk;
        std::map<std::string, std::vector<uint8_t>> lost;
        const auto loseIt = [&] {
            switch (row.meWay) {
                case Way::kUnplugged:
                    fs::rename(root / "disk", root / "unplugged");
                    break;
                case Way::kOpened:
                    fs::permissions(disk, fs::perms::all);
                    break;
                case Way::kChained:
                    fs::create_directories(chain.parent_path());
                    fs::create_directory_symlink(disk, chain);
                    fs::permissions(chain.parent_path(), fs::perms::all);
                    fs::remove(game / named);
                    fs::create_directory_symlink(chain, game / named);
                    target = chain;
                    break;
                case Way::kSaveFolderOpened:
                    fs::permissions(game / "Data/Savegame", fs::perms::all);
                    break;
            }
            lost = zrtest::FilesAndLinks(lying);
        };
        const auto getItBack = [&] {
            // Nothing was written there meanwhile.
            EXPECT_EQ(zrtest::FilesAndLinks(lying), lost);
            switch (row.meWay) {
                case Way::kUnplugged:
                    fs::rename(root / "unplugged", root / "disk");
                    break;
                case Way::kOpened:
                    fs::permissions(disk, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
                    break;
                case Way::kChained:
                    fs::remove(game / named);
                    fs::create_directory_symlink(disk, game / named);
                    break;
                case Way::kSaveFolderOpened:
                    fs::permissions(game / "Data/Savegame", fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
                    break;
            }
        };
        const std::vector<uint8_t> quick = zrtest::ReadBytes(disk / "QuickSave");
        const int code =
            RunWithPauses(game, Scripts() / "lost-during-play.txt", "7", {{"started.txt", loseIt}, {"quit.txt", getItBack}});
        ASSERT_EQ(code, 0) << zrtest::LogTail(zrtest::ReadText(game / "err.txt"));

        std::string why = row.mstrWhy;
        for (size_t at; (at = why.find("%n")) != std::string::npos;) why.replace(at, 2, named);
        if (why.find("%t") != std::string::npos) why.replace(why.find("%t"), 2, target.string());
        if (why.find("%w") != std::string::npos) why.replace(why.find("%w"), 2, chain.parent_path().string());
        const auto after = zrtest::ReadWorldStates(game, {"started", "previous-first", "told", "quit", "saved"}, true);
        EXPECT_EQ(Message(after.at("previous-first")), "This saved game cannot be loaded. " + why);
        EXPECT_EQ(Message(after.at("told")), "The game could not be saved: the saved games are as they were. " + why);
        EXPECT_EQ(Message(after.at("quit")), "The game could not be saved: Quit game again to leave without saving. " + why);
        // Nothing was loaded: the mission went on frame after frame as the script waits (400 waits,
        // the three key steps, 2 waits).
        EXPECT_EQ(after.at("previous-first").mulFrame, after.at("started").mulFrame + 405);
        // Back, it saves there again.
        EXPECT_EQ(Message(after.at("saved")), "Game saved");
        EXPECT_EQ(zrtest::ReadBytes(disk / "ExQuickSave"), quick);
        EXPECT_NE(zrtest::ReadBytes(disk / "QuickSave"), quick);
        EXPECT_TRUE(fs::is_symlink(game / named));
        EXPECT_TRUE(zrtest::UnfinishedFiles(disk).empty());
    }
}

}  // namespace
