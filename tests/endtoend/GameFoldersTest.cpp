// The folders the game writes in, played in the real program over the saves of a first run: the
// game plays only in folders that are its user's alone, and checks them at the start.
// - A folder another user may write in (the save folder of mode 777 or 1777, or 775 with a group
//   that holds another user, or one whose ACL lets another user write; the game folder;
//   Data/Configuration) or another user's: the run ends with exit code 4 before its window opens,
//   one line on standard error names the folder, says why and gives every command that mends it,
//   and nothing is written anywhere (the game folder byte for byte as it was, no log, no lock, no
//   crash file). One round of the printed commands, run as printed, mends the start: a folder
//   refused for its ACL and its mode at once, a link of another user's on the way, a game folder
//   copied back by root.
// - A folder the game makes under a default ACL that lets another user write is the user's alone.
// - A start from a folder others may write in (a sticky one of root's, as /tmp) costs only its logs:
//   the game plays, writes nothing there, and says so once.
// - Folders of mode 775 whose group holds the user alone (the group of his own a system gives each
//   user) are his: the game plays and saves there as anywhere else.
// - Under a file mask of 000, nothing the game makes may be written by another user.
// - A player's folder of the highest nine-digit id and no profiles: the new player's folder is the
//   next id's, of ten digits, and he saves there.
// - A profiles file of another user's in the user's save folder is set aside unread, told as his
//   with the command that makes it the player's, and the players are brought back from their own
//   files.
// - What is no plain file where a file of the game's belongs (a FIFO in place of "Profiles", of a
//   save the Load window lists) is never waited on.
// - The folder the program was started from renamed while it runs, and another put at its path
//   holding links at the names of its logs and crash files: they go to the folder started from.
// Another user running the game in the user's folder is refused at the door too (SaveTest.cpp's
// second copy).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "launcher/VLLauncher.h"
#include "tests/support/AccessAcl.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/SystemGroups.h"
#include "zozorev/core/KXOwnFolders.h"

namespace gamefolders {

namespace fs = std::filesystem;

fs::path Scripts() { return zrtest::SourceTreePath("tests/endtoend/game-folders"); }
fs::path SaveScripts() { return zrtest::SourceTreePath("tests/endtoend/save"); }

std::string Message(const zrtest::WorldState& state) { return state.mvecMessage.empty() ? std::string() : state.mvecMessage[0]; }

// A first run's game folder: the player "rob" with two quick saves, "Continue" and "Restart".
fs::path FirstRun(const std::string& name) {
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, name, SaveScripts() / "quick-saves.txt", "7");
    EXPECT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    return first.mFolder;
}

// The program of the game folder `game` started from the folder `start` (driven by `script` when
// given, played by who `runner` names when given), its output kept outside both: its exit code and
// its standard error.
struct Started {
    int mnCode = -1;
    std::string mstrError;
};
Started StartFrom(const fs::path& start, const fs::path& game, const fs::path& output, const fs::path& script = fs::path(),
                  const std::string& runner = std::string()) {
    fs::create_directories(output);
    const std::string driven = script.empty() ? std::string() : "export ORRIN_INPUT_SCRIPT='" + script.string() + "' ORRIN_SEED=7 && ";
    const std::string command = "cd '" + start.string() + "' && " + zrtest::RunBounds() + driven + runner + " '" + (game / "launcher").string() +
                                "' -NOFULLSCREEN > '" + (output / "out.txt").string() + "' 2> '" +
                                (output / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    Started started;
    started.mnCode = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    started.mstrError = zrtest::ReadText(output / "err.txt");
    return started;
}

// The line that refuses a folder, named from the root, why, and what mends it (the folder named
// again for "%s", the game folder for "%g").
std::string Refusal(const fs::path& folder, const std::string& why, std::string mend, const fs::path& game) {
    const std::string named = "'" + folder.string() + "'";
    if (mend.find("%s") != std::string::npos) mend.replace(mend.find("%s"), 2, named);
    if (mend.find("%g") != std::string::npos) mend.replace(mend.find("%g"), 2, "'" + game.string() + "'");
    return "The game plays only in folders that are yours alone: " + named + " is " + why + "; " + mend + ".\n";
}

// A folder every user, or a group that holds another user, may write in, or another user's, in
// the place of each folder the game writes in: the run ends at the door with exit code 4 and one
// line that names the folder, says why and gives the command that mends it; nothing is written,
// the game folder (and the folder the program was started from) byte for byte as they were.
TEST(GameFolders, AFolderNotTheUsersAloneEndsTheRunBeforeAnythingIsWritten) {
    const fs::path first = FirstRun("first");
    ASSERT_FALSE(HasFailure());
    const bool superuser = geteuid() == 0;
    const std::string others = "a folder other users may write in";
    const std::string chmod = "make it yours alone: chmod go-w %s";
    struct Row {
        const char* mpCase;
        // The folder changed, from the game folder.
        const char* mpFolder;
        fs::perms mPermissions;
        std::string mstrWhy;
        std::string mstrMend;
        gid_t mGroup = static_cast<gid_t>(-1);
        uid_t mOwner = static_cast<uid_t>(-1);
        // Its ACL's bytes, none when empty.
        std::vector<uint8_t> mAcl = {};
    };
    const fs::perms mine = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec;
    std::vector<Row> rows = {
        {"the save folder every user may write in", "Data/Savegame", fs::perms::all, others, chmod},
        {"the save folder sticky, every user may write in", "Data/Savegame", fs::perms::all | fs::perms::sticky_bit, others, chmod},
        {"the game folder every user may write in", ".", fs::perms::all, others, chmod},
        {"the configuration folder every user may write in", "Data/Configuration", fs::perms::all, others, chmod},
        // Its mode then 775, the mask's: the ACL tells who may write.
        {"the save folder an ACL lets another user write in", "Data/Savegame", mine, "a folder an ACL lets other users write in",
         "remove its ACL: setfacl -b %s", static_cast<gid_t>(-1), static_cast<uid_t>(-1),
         zrtest::FolderAcl({{zrtest::AclEntry::kUser, 7, 65534}}, 7)},
    };
    if (superuser) {
        rows.push_back({"the save folder another user's", "Data/Savegame", fs::perms::owner_all, "a folder of another user's",
                        "make it and all it holds yours (as root: chown -R root %s)", static_cast<gid_t>(-1), 65534});
        if (zrtest::AreGroupsAsTaken())
            rows.push_back({"the save folder of a group that holds another user, which may write in it", "Data/Savegame",
                            fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec, others,
                            chmod, zrtest::kOthersGroup});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const fs::path root = fs::absolute(std::string("row-") + std::to_string(&row - rows.data()));
        const fs::path game = root / "game";
        fs::create_directories(root);
        zrtest::CopyFolder(first, game);
        const fs::path changed = game / row.mpFolder;
        fs::permissions(changed, row.mPermissions);
        if (row.mGroup != static_cast<gid_t>(-1) || row.mOwner != static_cast<uid_t>(-1)) {
            ASSERT_EQ(chown(changed.c_str(), row.mOwner, row.mGroup), 0);
        }
        if (!row.mAcl.empty()) {
            ASSERT_TRUE(zrtest::SetAcl(changed, row.mAcl));
        }
        const auto before = zrtest::EntriesAsTheyLie(root);

        const Started run = StartFrom(game, game, root.string() + "-output");
        EXPECT_EQ(run.mnCode, VLLauncher::kExitFolders) << run.mstrError;
        EXPECT_EQ(run.mstrError, Refusal(fs::canonical(changed), row.mstrWhy, row.mstrMend, fs::canonical(game)));
        EXPECT_EQ(zrtest::EntriesAsTheyLie(root), before);
    }
}

// The save folder, a player's folder and the game folder of mode 775, whose group is the user's
// own, which holds him alone: the game plays and saves there as anywhere else.
TEST(GameFolders, FoldersOfAGroupThatHoldsTheUserAlonePlayAsAnyOther) {
    if (geteuid() != 0 || !zrtest::AreGroupsAsTaken()) GTEST_SKIP() << "only the superuser can give folders to a group";
    const fs::path game = FirstRun("group");
    ASSERT_FALSE(HasFailure());
    const fs::path player = zrtest::QuickSaveFolder(game);
    ASSERT_FALSE(player.empty());
    const fs::perms grouped = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& folder : {game, game / "Data/Savegame", player, game / "Data/Configuration"}) {
        fs::permissions(folder, grouped);
        ASSERT_EQ(chown(folder.c_str(), static_cast<uid_t>(-1), zrtest::kSuperuserGroup), 0);
    }
    const std::vector<uint8_t> quick = zrtest::ReadBytes(player / "QuickSave");
    const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "start-save-quit.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const auto after = zrtest::ReadWorldStates(game, {"started", "saved", "quit"});
    EXPECT_TRUE(after.at("started").mbMission);
    EXPECT_EQ(Message(after.at("saved")), "Game saved");
    EXPECT_EQ(zrtest::ReadBytes(player / "ExQuickSave"), quick);
    EXPECT_NE(zrtest::ReadBytes(player / "QuickSave"), quick);
}

// A first start and a play (two quick saves, Quit game) under a file mask of 000: every file and
// folder the run makes, in the game folder and the save folder, may be written by the user alone.
TEST(GameFolders, UnderAnEmptyFileMaskNothingTheGameMakesMayBeWrittenByOthers) {
    const fs::path game = fs::absolute("masked");
    zrtest::CopyFolder(ZR_GAME_DIR, game);
    std::map<std::string, bool> was;
    for (const auto& entry : fs::recursive_directory_iterator(game)) was[entry.path().string()] = true;
    const zrtest::ProgramRun run =
        zrtest::RunProgram(game, SaveScripts() / "quick-saves.txt", "7", "sh -c 'umask 000 && exec \"$0\" \"$@\"'");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    ASSERT_FALSE(zrtest::QuickSaveFolder(game).empty());
    size_t made = 0;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const std::string name = entry.path().filename().string();
        // The harness's own files (the shell's output, the script's copy) are none of the game's.
        if (was.count(entry.path().string()) != 0 || name == "out.txt" || name == "err.txt" || name == zrtest::kRunnerScript)
            continue;
        struct stat status;
        ASSERT_EQ(lstat(entry.path().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & (S_IWGRP | S_IWOTH), 0u) << entry.path() << " " << std::oct << (status.st_mode & 07777);
        ++made;
    }
    // The saves, their thumbnails, the profiles and the player's file, the logs, the lock, the
    // player's folder and the save folder.
    EXPECT_GE(made, 12u);
}

// A folder of the user's own named for the highest nine-digit id, holding a file of his, and no
// profiles: the new player takes a later id, a folder of ten digits, which is a player's folder as
// any other: his quick saves are written there, and the folder he found is left as it was.
TEST(GameFolders, APlayerPastNineDigitsSavesInHisOwnFolder) {
    const fs::path game = fs::absolute("ten-digits");
    zrtest::CopyFolder(ZR_GAME_DIR, game);
    fs::create_directories(game / "Data/Savegame/Profile_999999999");
    zrtest::WriteText(game / "Data/Savegame/Profile_999999999/notes.txt", "the sheriff's men by the mill");
    const zrtest::ProgramRun run = zrtest::RunProgram(game, SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    // The first start's own player takes 1000000000, and gives way to the player named then.
    const fs::path player = game / "Data/Savegame/Profile_1000000001";
    EXPECT_EQ(zrtest::QuickSaveFolder(game), player);
    for (const char* save : {"QuickSave", "ExQuickSave", "Player"}) EXPECT_TRUE(fs::is_regular_file(player / save)) << save;
    EXPECT_TRUE(zrtest::ListsSave(player / "Player", "ExQuickSave"));
    EXPECT_EQ(zrtest::FilesAndLinks(game / "Data/Savegame/Profile_999999999").size(), 1u);
    EXPECT_EQ(zrtest::ReadText(game / "Data/Savegame/Profile_999999999/notes.txt"), "the sheriff's men by the mill");
}

// "Profiles" another user's (a copy of the player's own, which the game would take as it is): the
// start reads nothing of it and brings the player back from his own "Player" file, keeping it
// beside unread, never as damaged, before the profiles are written; the main menu tells first
// whose it is, where it is kept and the command that makes it the player's, and so does the log.
// He plays and saves.
TEST(GameFolders, AnotherUsersProfilesIsSetAsideUnread) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
    const fs::path game = FirstRun("others-profiles");
    ASSERT_FALSE(HasFailure());
    const fs::path top = game / "Data/Savegame";
    const std::vector<uint8_t> theirs = zrtest::ReadBytes(top / "Profiles");
    ASSERT_EQ(chown((top / "Profiles").c_str(), 65534, 65534), 0);
    const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "others-profiles.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const auto played = zrtest::ReadWorldStates(game, {"notice", "started", "saved"});
    const std::string kept = (top / "Profiles.unread").string();
    std::string told;
    for (const std::string& line : played.at("notice").mvecAsked) told += (told.empty() ? "" : " ") + line;
    EXPECT_EQ(told, "The player profiles file Data/Savegame/Profiles is a file of another user, which the game does not read: "
                    "it is kept beside as Data/Savegame/Profiles.unread, as it was. Make it yours (as root, in the game's "
                    "folder: chown root Data/Savegame/Profiles.unread).");
    EXPECT_TRUE(played.at("started").mbMission);
    EXPECT_EQ(Message(played.at("saved")), "Game saved");
    struct stat status;
    ASSERT_EQ(stat(kept.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(zrtest::ReadBytes(kept), theirs);
    EXPECT_FALSE(fs::exists(top / "Profiles.damaged"));
    struct stat written;
    ASSERT_EQ(stat((top / "Profiles").c_str(), &written), 0);
    EXPECT_EQ(written.st_uid, geteuid());
    // Written anew from his "Player" file, his saves listed.
    for (const char* save : {"QuickSave", "ExQuickSave"}) EXPECT_TRUE(zrtest::ListsSave(top / "Profiles", save)) << save;
    const std::string log = zrtest::ReadText(game / "zozorev.log");
    EXPECT_NE(log.find("Warning : the profile archive Data/Savegame/Profiles belongs to the user nobody (65534), not to this "
                       "one: it is not read. Make it yours (as root: chown root '" +
                       (top / "Profiles").string() + "')."),
              std::string::npos)
        << zrtest::LogTail(log);
    EXPECT_EQ(log.find("damaged profile archive"), std::string::npos);
}

// A FIFO in place of "Profiles", which nobody ever opens for writing: the start does not wait on
// it, keeps it beside as a damaged profiles file and brings the player back from his folder; he
// plays and saves. Then a FIFO in place of the quick save the main menu's Load lists first: its
// Load is refused and told that it is no plain file (never that it is damaged), and Start plays on.
TEST(GameFolders, AFifoIsNeverWaitedOn) {
    const fs::path game = FirstRun("fifo");
    ASSERT_FALSE(HasFailure());
    const fs::path top = game / "Data/Savegame";
    fs::remove(top / "Profiles");
    ASSERT_EQ(mkfifo((top / "Profiles").c_str(), 0644), 0);
    const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "start-save-quit.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const std::vector<std::string> checkpoints = {"start-picture", "slides", "movie", "main-menu", "mission", "main-menu", "exit"};
    EXPECT_EQ(run.mvecCheckpoints, checkpoints);
    const auto played = zrtest::ReadWorldStates(game, {"started", "saved"});
    EXPECT_TRUE(played.at("started").mbMission);
    EXPECT_EQ(Message(played.at("saved")), "Game saved");
    EXPECT_TRUE(fs::is_fifo(top / "Profiles.damaged"));
    EXPECT_TRUE(fs::is_regular_file(top / "Profiles"));

    // The quick save, the Load window's first, a FIFO of the player's.
    const fs::path quick = zrtest::QuickSaveFolder(game) / "ExQuickSave";
    fs::remove(quick);
    ASSERT_EQ(mkfifo(quick.c_str(), 0644), 0);
    const zrtest::ProgramRun again = zrtest::RunProgram(game, Scripts() / "unreadable-save.txt", "7");
    ASSERT_EQ(again.mnCode, 0) << zrtest::LogTail(again.mstrLog);
    const std::vector<std::string> reached = {"start-picture", "slides", "movie", "main-menu", "main-menu",
                                              "mission", "main-menu", "exit"};
    EXPECT_EQ(again.mvecCheckpoints, reached);
    const auto told = zrtest::ReadWorldStates(game, {"refused", "played"});
    const std::string named = "Data/Savegame/" + quick.parent_path().filename().string() + "/ExQuickSave";
    EXPECT_EQ(told.at("refused").mvecAsked,
              std::vector<std::string>{"This saved game cannot be read: " + named +
                                       " is no plain file (a folder, a link, a FIFO or a device), which the game does "
                                       "not read. Put the saved game's own file there and load it again."});
    EXPECT_TRUE(told.at("played").mbMission);
    EXPECT_TRUE(fs::is_fifo(quick));
}

// One round mends a refused start: the game folder, Data, Configuration and Savegame all of mode
// 777 (and a game folder whose path holds a tab) are told in one refused run, one line each (a
// folder named as its command names it), and
// the commands printed, run as they stand (by sh, or by bash for the $'...' of a tab), mend them:
// the next start plays.
TEST(GameFolders, OneRoundOfThePrintedCommandsMendsARefusedStart) {
    const fs::path first = FirstRun("round");
    ASSERT_FALSE(HasFailure());
    struct Row {
        const char* mpCase;
        const char* mpLeaf;
        const char* mpShell;
    };
    const std::vector<Row> rows = {{"plain names", "game", "sh"}, {"a tab in the game folder's name", "tab\tgame", "bash"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const fs::path game = fs::absolute(std::string("round-") + std::to_string(&row - rows.data())) / row.mpLeaf;
        fs::create_directories(game.parent_path());
        zrtest::CopyFolder(first, game);
        const std::vector<fs::path> folders = {game, game / "Data", game / "Data/Configuration", game / "Data/Savegame"};
        for (const fs::path& folder : folders) fs::permissions(folder, fs::perms::all);
        const Started refused = StartFrom(game, game, game.parent_path() / "refused");
        EXPECT_EQ(refused.mnCode, VLLauncher::kExitFolders) << refused.mstrError;
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = refused.mstrError.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(refused.mstrError.substr(start, end - start));
        ASSERT_EQ(lines.size(), folders.size()) << refused.mstrError;
        for (const std::string& line : lines) {
            // The folder is named as the command names it, a tab as $'...' writes it.
            EXPECT_EQ(line.find("\\x09"), std::string::npos) << line;
            const size_t command = line.find("chmod go-w ");
            ASSERT_NE(command, std::string::npos) << line;
            const std::string run = std::string(row.mpShell) + " -c \"" + line.substr(command, line.size() - command - 1) + "\"";
            EXPECT_EQ(std::system(run.c_str()), 0) << run;
        }
        for (const fs::path& folder : folders)
            EXPECT_EQ(fs::status(folder).permissions() & (fs::perms::group_write | fs::perms::others_write), fs::perms::none) << folder;
        const Started played = StartFrom(game, game, game.parent_path() / "played", Scripts() / "start-save-quit.txt");
        EXPECT_EQ(played.mnCode, 0) << played.mstrError;
        EXPECT_TRUE(zrtest::ReadWorldStates(game, {"started"}).at("started").mbMission);
    }
}

// The lines of a program's standard error.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The commands a refusal's line gives, as printed: after its last ": ", up to its closing "." (and
// the ")" of "(as root: ...)").
std::string PrintedCommand(const std::string& line) {
    const size_t colon = line.rfind(": ");
    if (colon == std::string::npos || line.back() != '.') return std::string();
    std::string command = line.substr(colon + 2, line.size() - colon - 3);
    if (line.find("(as root: ") != std::string::npos && !command.empty() && command.back() == ')') command.pop_back();
    return command;
}

// Runs each refusal's commands as printed, through sh: whether each ran.
bool RunPrinted(const std::vector<std::string>& lines) {
    bool ran = !lines.empty();
    for (const std::string& line : lines) {
        const std::string command = PrintedCommand(line);
        const std::string run = "sh -c \"" + command + "\"";
        EXPECT_FALSE(command.empty()) << line;
        EXPECT_EQ(std::system(run.c_str()), 0) << run;
        ran = ran && !command.empty();
    }
    return ran;
}

// A folder refused for several reasons at once, and a link of another user's on the way: the
// refused start tells each in one line with every command it needs, and one round of them, run
// as printed, mends the start, which plays and saves.
// - The save folder 777 with an ACL that lets another user write: its ACL removed, then its mode's
//   write bits for others (the removal leaves the mode's own: the mask no longer hides them).
// - The save folder 775, of a group that holds another user, with such an ACL: the same, the
//   owning group's own entry then the mode's.
// - The save folder the user's link through a link of another user's: that link made his.
// - The save folder the user's link through a folder of another user's: a copy of what it leads to
//   put in the link's place, the saves with it.
TEST(GameFolders, OneRoundOfThePrintedCommandsMendsEveryReason) {
    using Entry = zrtest::AclEntry;
    const fs::path first = FirstRun("reasons");
    ASSERT_FALSE(HasFailure());
    struct Row {
        const char* mpCase;
        // Makes the refused tree under `root` from the game folder `game`.
        void (*mpMake)(const fs::path& root, const fs::path& game);
        // What the line says of the folder after its path ("%r" the root).
        std::string mstrWhy;
    };
    std::vector<Row> rows = {
        {"the save folder 777 with an ACL",
         [](const fs::path&, const fs::path& game) {
             ASSERT_TRUE(zrtest::SetAcl(game / "Data/Savegame", zrtest::AclBytes({{Entry::kUserObj, 7}, {Entry::kUser, 7, 65534},
                                                                                  {Entry::kGroupObj, 7}, {Entry::kMask, 7}, {Entry::kOther, 7}})));
         },
         " is a folder an ACL and its mode let other users write in"},
    };
    if (geteuid() == 0) {
        if (zrtest::AreGroupsAsTaken())
            rows.push_back({"the save folder 775 of a group of others, with an ACL",
                            [](const fs::path&, const fs::path& game) {
                                ASSERT_EQ(chown((game / "Data/Savegame").c_str(), static_cast<uid_t>(-1), zrtest::kOthersGroup), 0);
                                ASSERT_TRUE(zrtest::SetAcl(game / "Data/Savegame", zrtest::FolderAcl({{Entry::kUser, 7, 65534}}, 7, 7)));
                            },
                            " is a folder an ACL and its mode let other users write in"});
        rows.push_back({"the save folder through a link of another user's",
                        [](const fs::path& root, const fs::path& game) {
                            fs::create_directories(root / "disk");
                            fs::rename(game / "Data/Savegame", root / "disk/saves");
                            fs::create_directory_symlink(root / "disk", root / "hop");
                            ASSERT_EQ(lchown((root / "hop").c_str(), 65534, 65534), 0);
                            fs::create_directory_symlink(root / "hop/saves", game / "Data/Savegame");
                        },
                        " leads to '%r/hop/saves' by way of '%r/hop', a link of another user's"});
        rows.push_back({"the save folder the user's link through a folder of another user's",
                        [](const fs::path& root, const fs::path& game) {
                            fs::create_directories(root / "theirs");
                            fs::rename(game / "Data/Savegame", root / "theirs/saves");
                            ASSERT_EQ(chown((root / "theirs").c_str(), 65534, 65534), 0);
                            fs::create_directory_symlink(root / "theirs/saves", game / "Data/Savegame");
                        },
                        " leads to '%r/theirs/saves' by way of '%r/theirs', a folder of another user's"});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const fs::path root = fs::canonical(fs::current_path()) / ("reasons-" + std::to_string(&row - rows.data()));
        const fs::path game = root / "game";
        fs::create_directories(root);
        zrtest::CopyFolder(first, game);
        row.mpMake(root, game);
        ASSERT_FALSE(HasFailure());
        const Started refused = StartFrom(game, game, root.string() + "-refused");
        EXPECT_EQ(refused.mnCode, VLLauncher::kExitFolders) << refused.mstrError;
        const std::vector<std::string> lines = Lines(refused.mstrError);
        ASSERT_EQ(lines.size(), 1u) << refused.mstrError;
        std::string why = row.mstrWhy;
        for (size_t at; (at = why.find("%r")) != std::string::npos;) why.replace(at, 2, root.string());
        EXPECT_EQ(lines[0].find("The game plays only in folders that are yours alone: '" + (game / "Data/Savegame").string() + "'" + why + "; "),
                  0u)
            << lines[0];
        ASSERT_TRUE(RunPrinted(lines));
        const Started played = StartFrom(game, game, root.string() + "-played", Scripts() / "start-save-quit.txt");
        EXPECT_EQ(played.mnCode, 0) << played.mstrError;
        const auto told = zrtest::ReadWorldStates(game, {"started", "saved"});
        EXPECT_TRUE(told.at("started").mbMission);
        EXPECT_EQ(Message(told.at("saved")), "Game saved");
    }
}

// A game folder copied back by root (cp -r, as a backup is restored), the player another user
// ("nobody"): his start is refused in one line that makes the game folder his with everything it
// holds; run as root, that one command mends it, his files included, and Start takes his
// campaign up where he left it.
TEST(GameFolders, OneRoundMendsAGameFolderCopiedBackByRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can copy a game folder of another user's as his own";
    const fs::path first = FirstRun("restored-first");
    ASSERT_FALSE(HasFailure());
    const zrtest::WorldState left = zrtest::ReadWorldStates(first, {"second"}).at("second");
    const fs::path root = fs::absolute("restored");
    const fs::path theirs = root / "backup";
    const fs::path game = root / "game";
    fs::create_directories(root);
    zrtest::CopyFolder(first, theirs);
    fs::copy_file(Scripts() / "start-save-quit.txt", theirs / "start-save-quit.txt");
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + theirs.string() + "'").c_str()), 0);
    zrtest::OpenWayForEveryone(root);
    // Root's copy: every folder and file of it root's.
    ASSERT_EQ(std::system(("cp -r '" + theirs.string() + "' '" + game.string() + "'").c_str()), 0);
    const std::string player = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    const Started refused = StartFrom(game, game, root / "refused", fs::path(), player);
    EXPECT_EQ(refused.mnCode, VLLauncher::kExitFolders) << refused.mstrError;
    EXPECT_EQ(refused.mstrError, "The game plays only in folders that are yours alone: '" + game.string() +
                                     "' is a folder of another user's; make it and all it holds yours (as root: chown -R nobody '" +
                                     game.string() + "').\n");
    ASSERT_TRUE(RunPrinted(Lines(refused.mstrError)));
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        struct stat status;
        ASSERT_EQ(lstat(entry.path().c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u) << entry.path();
    }
    const Started played = StartFrom(game, game, root / "played", game / "start-save-quit.txt", player);
    EXPECT_EQ(played.mnCode, 0) << played.mstrError;
    const auto told = zrtest::ReadWorldStates(game, {"started", "saved"});
    EXPECT_TRUE(told.at("started").mbMission);
    // Taken up from his "Continue", left after his second quick save, not begun anew.
    EXPECT_GT(told.at("started").mulFrame, left.mulFrame);
    EXPECT_EQ(Message(told.at("saved")), "Game saved");
}

// A default ACL on Data that lets another user write, at a first start: the save folder and the
// player's folder the game makes inherit it, their modes masking it, so that both are the user's
// alone: the player is saved, and both folders are judged his.
TEST(GameFolders, AFolderTheGameMakesUnderADefaultAclIsTheUsersAlone) {
    using Entry = zrtest::AclEntry;
    const fs::path game = fs::absolute("inherited");
    zrtest::CopyFolder(ZR_GAME_DIR, game);
    fs::remove_all(game / "Data/Savegame");
    ASSERT_TRUE(zrtest::SetDefaultAcl(game / "Data", zrtest::FolderAcl({{Entry::kUser, 7, 65534}}, 7)));
    const zrtest::ProgramRun run = zrtest::RunProgram(game, SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const fs::path player = zrtest::QuickSaveFolder(game);
    ASSERT_FALSE(player.empty());
    EXPECT_TRUE(fs::is_regular_file(player / "ExQuickSave"));
    for (const fs::path& folder : {game / "Data/Savegame", player}) {
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0) << folder;
        struct stat status;
        ASSERT_EQ(fstat(descriptor, &status), 0);
        // The ACL inherited, masked.
        EXPECT_GT(getxattr(folder.c_str(), "system.posix_acl_access", nullptr, 0), 0) << folder;
        EXPECT_EQ(KXOwnFolders::Judge(descriptor, status), KXOwnFolders::Reach::kPlain) << folder;
        close(descriptor);
    }
}

// Started from a folder others may write in (a fresh sticky folder that every user may write in, as
// /tmp is; one of mode 777; one a group holding another user may write in; one an ACL lets another
// user write in) or another user's, the game plays as from anywhere else: it writes nothing there
// (no log, no crash file), and says once on standard error that it writes none, why, and how to
// have them.
TEST(GameFolders, AStartFolderOthersMayWriteInCostsOnlyItsLogs) {
    const fs::path first = FirstRun("shared-start");
    ASSERT_FALSE(HasFailure());
    const fs::path root = fs::canonical(fs::current_path());
    const fs::path game = root / "game";
    zrtest::CopyFolder(first, game);
    const bool superuser = geteuid() == 0;
    const std::string others = "a folder other users may write in";
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec;
    struct Row {
        const char* mpCase;
        fs::perms mPermissions;
        std::string mstrWhy;
        gid_t mGroup = static_cast<gid_t>(-1);
        uid_t mOwner = static_cast<uid_t>(-1);
        std::vector<uint8_t> mAcl = {};
    };
    std::vector<Row> rows = {
        {"sticky, every user may write in", fs::perms::all | fs::perms::sticky_bit, others},
        {"every user may write in", fs::perms::all, others},
        {"an ACL lets another user write in", open, "a folder an ACL lets other users write in", static_cast<gid_t>(-1),
         static_cast<uid_t>(-1), zrtest::FolderAcl({{zrtest::AclEntry::kUser, 7, 65534}}, 7)},
    };
    if (superuser) {
        rows.push_back({"another user's", open, "a folder of another user's", static_cast<gid_t>(-1), 65534});
        if (zrtest::AreGroupsAsTaken())
            rows.push_back({"a group that holds another user may write in", open | fs::perms::group_write, others,
                            zrtest::kOthersGroup});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const fs::path shared = root / ("shared-" + std::to_string(&row - rows.data()));
        fs::create_directory(shared);
        fs::permissions(shared, row.mPermissions);
        if (row.mGroup != static_cast<gid_t>(-1) || row.mOwner != static_cast<uid_t>(-1)) {
            ASSERT_EQ(chown(shared.c_str(), row.mOwner, row.mGroup), 0);
        }
        if (!row.mAcl.empty()) {
            ASSERT_TRUE(zrtest::SetAcl(shared, row.mAcl));
        }
        const Started played = StartFrom(shared, game, root / ("output-" + std::to_string(&row - rows.data())),
                                         Scripts() / "start-save-quit.txt");
        EXPECT_EQ(played.mnCode, 0) << played.mstrError;
        const std::string told = "The game writes no log and no crash file: '" + shared.string() + "' is " + row.mstrWhy +
                                 "; to have them, start the game from its own folder: cd '" + game.string() + "'.";
        const std::vector<std::string> lines = Lines(played.mstrError);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), told), 1) << played.mstrError;
        EXPECT_TRUE(zrtest::ReadWorldStates(game, {"started"}).at("started").mbMission);
        EXPECT_TRUE(fs::is_empty(shared));
    }
}

// Reads the FIFO at `path` to its end, once the program `program` has written it; false when the
// program ends before (its status in `status`).
bool ReadFifo(const fs::path& path, pid_t program, int& status) {
    const int fifo = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) return false;
    bool ended = false;
    for (;;) {
        // Woken each tenth of a second to see that the program still runs.
        pollfd waiting = {fifo, POLLIN, 0};
        if (poll(&waiting, 1, 100) == 0) {
            if (waitpid(program, &status, WNOHANG) != program) continue;
            break;
        }
        char bytes[4096];
        const ssize_t got = read(fifo, bytes, sizeof bytes);
        if (got == 0) {
            ended = true;
            break;
        }
    }
    close(fifo);
    return ended;
}

// The folder the program was started from renamed once the program runs, and another folder (of
// another user's, where the tests run as the superuser) put at its path, holding its crash file's
// and debug log's names as links to a private file: the fatal report that follows is written in
// the folder started from, named as it is named now; the private file, and the new folder, are left
// as they were.
TEST(GameFolders, TheLogsAndCrashFilesGoToTheFolderStartedFromWhateverItsPathNamesLater) {
    const fs::path root = fs::absolute("renamed");
    const fs::path game = root / "game";
    const fs::path start = root / "start";
    const fs::path judged = root / "judged";
    fs::create_directories(start);
    zrtest::CopyFolder(ZR_GAME_DIR, game);
    const fs::path secret = root / "secret";
    zrtest::WriteText(secret, "the player's own");
    for (const char* fifo : {"shown.txt", "moved.txt"}) ASSERT_EQ(mkfifo((game / fifo).c_str(), 0600), 0);
    const std::string command = "cd '" + start.string() + "' && " + zrtest::RunBounds() + "ORRIN_INPUT_SCRIPT='" +
                                (Scripts() / "renamed-start.txt").string() + "' ORRIN_SEED=7 exec '" +
                                (game / "launcher").string() + "' -NOFULLSCREEN > '" + (root / "out.txt").string() +
                                "' 2> '" + (root / "err.txt").string() + "'";
    const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t program = 0;
    ASSERT_EQ(posix_spawn(&program, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
    int status = 0;
    ASSERT_TRUE(ReadFifo(game / "shown.txt", program, status)) << zrtest::LogTail(zrtest::ReadText(root / "err.txt"));

    // The program waits to write its second state meanwhile.
    fs::rename(start, judged);
    fs::create_directory(start);
    for (const char* name : {"crash000.dat", "zozorev.log"}) fs::create_symlink(secret, start / name);
    if (geteuid() == 0) {
        for (const fs::path& taken : {start, start / "crash000.dat", start / "zozorev.log"})
            ASSERT_EQ(lchown(taken.c_str(), 65534, 65534), 0);
    }
    const auto before = zrtest::EntriesAsTheyLie(start);
    ASSERT_TRUE(ReadFifo(game / "moved.txt", program, status)) << zrtest::LogTail(zrtest::ReadText(root / "err.txt"));
    ASSERT_EQ(waitpid(program, &status, 0), program);

    const std::string error = zrtest::ReadText(root / "err.txt");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255) << zrtest::LogTail(error);
    const std::string crash = (fs::canonical(judged) / "crash000.dat").string();
    const std::string told = "checkpoint debriefing not reached; error information in " + crash + "\n";
    EXPECT_EQ(error.substr(error.size() - std::min(error.size(), told.size())), told) << zrtest::LogTail(error);
    EXPECT_EQ(zrtest::ReadText(judged / "crash000.dat").rfind("Fatal Exception in File InputScript, Line ", 0), 0u);
    EXPECT_NE(zrtest::ReadText(judged / "zozorev.log").find("Writing error information to " + crash + "\n"), std::string::npos);
    EXPECT_EQ(zrtest::ReadText(secret), "the player's own");
    EXPECT_EQ(zrtest::EntriesAsTheyLie(start), before);
}

// A folder of root's that nobody else may write in is no danger as the folder started from: the
// root itself lets the game in, which plays and saves in its own folder and writes nothing where
// the player may not write (no log, no crash file). Where the tests run as the superuser, the
// game is played by "nobody", whose game folder it is.
TEST(GameFolders, TheRootAsTheFolderStartedFromLetsTheGameIn) {
    const fs::path first = FirstRun("from-root");
    ASSERT_FALSE(HasFailure());
    const fs::path game = fs::absolute("rooted/game");
    fs::create_directories(game.parent_path());
    zrtest::CopyFolder(first, game);
    fs::copy_file(Scripts() / "start-save-quit.txt", game / "start-save-quit.txt");
    ASSERT_TRUE(zrtest::GiveToNobody(game));
    std::vector<std::string> before;
    for (const fs::directory_entry& entry : fs::directory_iterator("/")) before.push_back(entry.path().string());
    const Started played = StartFrom("/", game, fs::absolute("rooted/output"), game / "start-save-quit.txt",
                                     zrtest::NobodyRunner());
    EXPECT_EQ(played.mnCode, 0) << played.mstrError;
    const auto told = zrtest::ReadWorldStates(game, {"started", "saved", "quit"});
    EXPECT_TRUE(told.at("started").mbMission);
    EXPECT_TRUE(told.at("saved").mbMission);
    std::vector<std::string> after;
    for (const fs::directory_entry& entry : fs::directory_iterator("/")) after.push_back(entry.path().string());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// The way to the folders the game writes in is judged from the root: a folder above the game that
// others may write in, or a link on the way into such a folder, is told at the door with what
// mends it; a sticky folder above, and the save folder reached by the user's link through his own
// link, let the game in, which plays and saves there.
TEST(GameFolders, TheWayToTheGamesFoldersIsJudgedFromTheRoot) {
    const fs::path first = FirstRun("way");
    ASSERT_FALSE(HasFailure());
    const std::string others = "', a folder other users may write in; make it yours alone: chmod go-w '";
    struct Row {
        const char* mpCase;
        // Makes the tree under `root` from the game folder `game`; the line told ({} to play).
        std::string (*mpMake)(const fs::path& root, const fs::path& game, const std::string& others);
    };
    const std::vector<Row> rows = {
        {"a folder above the game others may write in",
         [](const fs::path& root, const fs::path& game, const std::string& others) {
             fs::permissions(root, fs::perms::all);
             return "The game plays only in folders that are yours alone: '" + game.string() + "' lies in '" + root.string() +
                    others + root.string() + "'.\n";
         }},
        {"a sticky folder above the game others may write in",
         [](const fs::path& root, const fs::path&, const std::string&) {
             fs::permissions(root, fs::perms::all | fs::perms::sticky_bit);
             return std::string();
         }},
        {"the save folder his link into a folder others may write in",
         [](const fs::path& root, const fs::path& game, const std::string& others) {
             fs::create_directories(root / "shared");
             fs::rename(game / "Data/Savegame", root / "shared/saves");
             fs::permissions(root / "shared", fs::perms::all);
             fs::create_directory_symlink(root / "shared/saves", game / "Data/Savegame");
             return "The game plays only in folders that are yours alone: '" + (game / "Data/Savegame").string() + "' leads to '" +
                    (root / "shared/saves").string() + "' by way of '" + (root / "shared").string() + others +
                    (root / "shared").string() + "'.\n";
         }},
        {"the save folder his link through his own link",
         [](const fs::path& root, const fs::path& game, const std::string&) {
             fs::create_directories(root / "disk");
             fs::rename(game / "Data/Savegame", root / "disk/saves");
             fs::create_directory_symlink(root / "disk", root / "hop");
             fs::create_directory_symlink(root / "hop/saves", game / "Data/Savegame");
             return std::string();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const fs::path root = fs::canonical(fs::current_path()) / ("way-" + std::to_string(&row - rows.data()));
        const fs::path game = root / "game";
        fs::create_directories(root);
        zrtest::CopyFolder(first, game);
        const std::string told = row.mpMake(root, game, others);
        const auto before = zrtest::EntriesAsTheyLie(root);
        const Started run = StartFrom(game, game, root.string() + "-output", told.empty() ? Scripts() / "start-save-quit.txt" : fs::path());
        if (!told.empty()) {
            EXPECT_EQ(run.mnCode, VLLauncher::kExitFolders);
            EXPECT_EQ(run.mstrError, told);
            EXPECT_EQ(zrtest::EntriesAsTheyLie(root), before);
            continue;
        }
        EXPECT_EQ(run.mnCode, 0) << run.mstrError;
        const auto saved = zrtest::ReadWorldStates(game, {"saved"}).at("saved");
        EXPECT_TRUE(saved.mbMission);
        EXPECT_EQ(saved.mvecMessage, std::vector<std::string>{"Game saved"});
    }
}

}  // namespace gamefolders
