// Deletions refused where the player meets them, played in the real program from input scripts
// (tests/endtoend/deletion/) over the player and quick saves of a first run
// (tests/endtoend/save/quick-saves.txt), and checked by the notices the world states catch and
// the files the runs leave:
// - the Load window's Delete of a save while every write is refused (a full disk, which the notice
//   names with what the player can do), or while a record of the player's own that he cannot read
//   holds his folder: the save's files and its entry are kept, and the notice says so, and why;
// - the choose-a-player window's Delete of a player whose folder the game does not act in (one
//   every user may write in): he is kept, every file of his as it was, and told why; of a player
//   whose folder holds a file of his own beside the game's: he and his saves go, the file and the
//   folder stay, and the notice names them; the same with a folder of the player's at the profiles'
//   record's name, which blocks neither the new player nor the deletion and stays as he made it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace deletion {
namespace {

namespace fs = std::filesystem;

fs::path Scripts() { return zrtest::SourceTreePath("tests/endtoend/deletion"); }

// The lines of the notice a world state caught, as one text.
std::string Told(const zrtest::WorldState& state) {
    std::string words;
    for (const std::string& line : state.mvecAsked) words += (words.empty() ? "" : " ") + line;
    return words;
}

// Every file under the folder, with its bytes.
std::map<std::string, std::vector<uint8_t>> Files(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) found[entry.path().string()] = zrtest::ReadBytes(entry.path());
    return found;
}

// The first run: the player "rob", his quick save and the previous one, in a game folder of its
// own; the leaf of his folder.
zrtest::ProgramRun FirstRun(std::string& player) {
    const zrtest::ProgramRun first =
        zrtest::PlayProgram(ZR_GAME_DIR, "players", zrtest::SourceTreePath("tests/endtoend/save/quick-saves.txt"), "7");
    const fs::path folder = zrtest::QuickSaveFolder(first.mFolder);
    player = folder.empty() ? std::string() : folder.filename().string();
    return first;
}

// The Load window's Delete refused, by a disk that refuses every write or by a record of the
// player's folder that he cannot read (his own, of mode 0: the superuser, who may read it, runs
// the game as another user to whom he gives the game folder): the save's files, every file of
// the player's folder and the profiles' entries are as they were, and the notice tells it, with
// the record and why it cannot be read.
TEST(Deletion, ASaveTheDiskRefusesToDeleteIsKeptWithItsEntryAndTheNoticeSaysSo) {
    std::string player;
    const zrtest::ProgramRun first = FirstRun(player);
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    ASSERT_FALSE(player.empty()) << "no player's folder holds the quick save";
    const std::string script = zrtest::ReadText(Scripts() / "delete-save.txt");
    const std::string refusal = "disk refuse\n";
    ASSERT_NE(script.find(refusal), std::string::npos);
    const std::string kept = "This saved game could not be deleted: it is kept.";
    const std::string record = "Data/Savegame/" + player + "/.QuickSave.commit";
    struct Row {
        const char* mpCase;
        bool mbRecord;
        std::string mstrTold;
    };
    for (const Row& row : {Row{"every write refused", false, kept + " " + zrtest::kFullDiskWords},
                           Row{"a record he cannot read", true,
                               kept + " " + record +
                                   " cannot be read (Permission denied): make it readable, or remove it, and the game "
                                   "saves again."}}) {
        SCOPED_TRACE(row.mpCase);
        const fs::path game = fs::absolute(row.mbRecord ? "record" : "refused");
        zrtest::CopyFolder(first.mFolder, game);
        std::string played = script;
        std::string runner;
        if (row.mbRecord) {
            played.erase(played.find(refusal), refusal.size());
            zrtest::WriteText(game / record, "R\t.QuickSave.00000001.00000001.writing\tQuickSave\n");
            if (geteuid() == 0) {
                runner = "setpriv --reuid=65534 --regid=65534 --clear-groups";
                for (fs::path folder = game.parent_path(); folder != folder.parent_path() && folder != fs::temp_directory_path();
                     folder = folder.parent_path())
                    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
                ASSERT_EQ(std::system(("chown -R 65534:65534 '" + game.string() + "'").c_str()), 0);
            }
            fs::permissions(game / record, fs::perms::none);
        }
        const fs::path rowScript = fs::absolute(std::string(row.mbRecord ? "record" : "refused") + ".txt");
        zrtest::WriteText(rowScript, played);
        const auto before = Files(game / "Data/Savegame" / player);
        ASSERT_TRUE(zrtest::ListsSave(game / "Data/Savegame/Profiles", "QuickSave"));

        const zrtest::ProgramRun run = zrtest::RunProgram(game, rowScript, "7", runner);
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        const std::vector<std::string> reached = {"start-picture", "slides", "movie", "main-menu", "exit"};
        EXPECT_EQ(run.mvecCheckpoints, reached);
        const zrtest::WorldState told = zrtest::ReadWorldState(game / "told.txt");
        ASSERT_TRUE(told.mbRead);
        EXPECT_EQ(Told(told), row.mstrTold);
        // The quick save, the list's first, and everything else of his as it was; its entry kept.
        for (const auto& [name, bytes] : Files(game / "Data/Savegame" / player))
            EXPECT_TRUE(before.count(name) == 1 && before.at(name) == bytes) << name;
        EXPECT_EQ(Files(game / "Data/Savegame" / player).size(), before.size());
        EXPECT_TRUE(zrtest::ListsSave(game / "Data/Savegame/Profiles", "QuickSave"));
        EXPECT_EQ(zrtest::UnfinishedFiles(game / "Data/Savegame").size(), row.mbRecord ? 1u : 0u);
    }
}

// The choose-a-player window's Delete, a new player "ann" beside him: his folder one every user
// may write in keeps him, every file of his folder as it was, and the notice says why; his folder
// holding notes of his own, he goes with every save of his, his notes and his folder stay, and the
// notice names them. Either way ann is played next. A folder of the player's at the profiles'
// record's name blocks neither ann nor his deletion: the profiles name ann and no longer him, the
// folder stays as he made it, and the log tells it.
TEST(Deletion, APlayerWhoseFolderIsHeldIsKeptAndOneWithFilesOfHisOwnLeavesThem) {
    std::string player;
    const zrtest::ProgramRun first = FirstRun(player);
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    ASSERT_FALSE(player.empty()) << "no player's folder holds the quick save";
    const std::string folder = "Data/Savegame/" + player;
    const std::string record = "Data/Savegame/.Profiles.commit";
    struct Row {
        const char* mpCase;
        bool mbHeld;
        bool mbRecordFolder;
        std::string mstrTold;
    };
    const std::string notes = "The player is forgotten and every saved game of theirs deleted. Their folder " + folder +
                              " is kept for the files in it that the game did not write: notes.txt.";
    for (const Row& row :
         {Row{"his folder every user may write in", true, false,
              "This player could not be forgotten: the player and every saved game of theirs are kept. " + folder +
                  " is a folder other users may write in: the game does not use it until only you may (in the game's folder: "
                  "chmod go-w " + folder + ")."},
          Row{"his folder holding his notes", false, false, notes},
          Row{"his notes, a folder at the profiles' record's name", false, true, notes}}) {
        SCOPED_TRACE(row.mpCase);
        const fs::path game = fs::absolute(row.mbHeld ? "held" : row.mbRecordFolder ? "record-folder" : "notes");
        zrtest::CopyFolder(first.mFolder, game);
        if (row.mbHeld) {
            fs::permissions(game / folder, fs::perms::all);
        } else {
            zrtest::WriteText(game / folder / "notes.txt", "the sheriff's men by the mill");
        }
        if (row.mbRecordFolder) zrtest::WriteText(game / record / "mine.txt", "kept by hand");
        const auto before = Files(game / folder);

        const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "delete-player.txt", "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        const std::vector<std::string> reached = {"start-picture", "slides", "movie", "main-menu", "new-player", "exit"};
        EXPECT_EQ(run.mvecCheckpoints, reached);
        const zrtest::WorldState told = zrtest::ReadWorldState(game / "told.txt");
        ASSERT_TRUE(told.mbRead);
        EXPECT_EQ(Told(told), row.mstrTold);
        EXPECT_EQ(zrtest::ListsSave(game / "Data/Savegame/Profiles", "QuickSave"), row.mbHeld);
        EXPECT_TRUE(zrtest::NamesPlayer(game / "Data/Savegame/Profiles", "ann"));
        EXPECT_EQ(zrtest::NamesPlayer(game / "Data/Savegame/Profiles", "rob"), row.mbHeld);
        if (row.mbRecordFolder) {
            const std::string mine = "kept by hand";
            EXPECT_EQ(Files(game / record), (std::map<std::string, std::vector<uint8_t>>{
                                                {(game / record / "mine.txt").string(), {mine.begin(), mine.end()}}}));
            const std::string log = zrtest::ReadText(game / "zozorev.log");
            EXPECT_NE(log.find("'" + record + "' bears a record's name but is a folder, which the game never writes; it is "
                               "left as it lies, and the set is recorded under another name."),
                      std::string::npos)
                << zrtest::LogTail(log);
            EXPECT_EQ(zrtest::UnfinishedFiles(game / "Data/Savegame"), std::vector<std::string>{(game / record).string()});
        }
        if (row.mbHeld) {
            EXPECT_EQ(Files(game / folder), before);
            continue;
        }
        const std::string notes = "the sheriff's men by the mill";
        const std::map<std::string, std::vector<uint8_t>> left = {
            {(game / folder / "notes.txt").string(), std::vector<uint8_t>(notes.begin(), notes.end())}};
        EXPECT_EQ(Files(game / folder), left);
    }
}

}  // namespace
}  // namespace deletion
