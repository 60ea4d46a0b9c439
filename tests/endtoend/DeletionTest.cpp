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
//   record's name, which blocks neither the new player nor the deletion and stays as he made it;
//   of one whose folder holds a save of the game's that his profile does not list: it goes with
//   the rest, and so does the folder;
// - that Delete stopped at a step (the disk stops as a program stopped there), then a start: the
//   player is whole, or gone with his folder, nothing of the deletion half left;
// - the choose-a-player window's Delete at 640 x 480 of a player whose folder is his own link to a
//   disk not plugged in, its target 95 characters long: he is kept, and the notice is told whole,
//   to its advice, the target shortened in its middle; of one whose folder holds thirty notes of
//   his own: he goes, and the notice is told whole, naming the first notes and counting the rest.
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
#include "zozorev/render/KXPictureTarga.h"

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

// The first run, checked: its game folder, and the leaf of the player's folder.
void FirstPlayer(zrtest::ProgramRun& first, std::string& player) {
    first = FirstRun(player);
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    ASSERT_FALSE(player.empty()) << "no player's folder holds the quick save";
}

// The Load window's Delete refused, by a disk that refuses every write or by a record of the
// player's folder that he cannot read (his own, of mode 0: the superuser, who may read it, runs
// the game as another user to whom he gives the game folder): the save's files, every file of
// the player's folder and the profiles' entries are as they were, and the notice tells it, with
// the record and why it cannot be read.
TEST(Deletion, ASaveTheDiskRefusesToDeleteIsKeptWithItsEntryAndTheNoticeSaysSo) {
    std::string player;
    zrtest::ProgramRun first;
    ASSERT_NO_FATAL_FAILURE(FirstPlayer(first, player));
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
                runner = zrtest::NobodyRunner();
                ASSERT_TRUE(zrtest::GiveToNobody(game));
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
// notice names them; his folder holding a save of the game's that his profile does not list (its
// entry lost, or the file brought from another copy of the game), it goes with the rest, and so
// does his folder, with nothing to tell. Either way ann is played next. A folder of the player's at
// the profiles' record's name blocks neither ann nor his deletion: the profiles name ann and no
// longer him, the folder stays as he made it, and the log tells it.
TEST(Deletion, APlayerWhoseFolderIsHeldIsKeptAndOneWithFilesOfHisOwnLeavesThem) {
    std::string player;
    zrtest::ProgramRun first;
    ASSERT_NO_FATAL_FAILURE(FirstPlayer(first, player));
    const std::string folder = "Data/Savegame/" + player;
    const std::string record = "Data/Savegame/.Profiles.commit";
    enum class Case { kHeld, kNotes, kRecordFolder, kUnlisted };
    struct Row {
        const char* mpCase;
        Case meCase;
        std::string mstrTold;
    };
    const std::string notes = "The player is forgotten and every saved game of theirs deleted. Their folder " + folder +
                              " is kept for the files in it that the game did not write: notes.txt.";
    for (const Row& row :
         {Row{"his folder every user may write in", Case::kHeld,
              "This player could not be forgotten: the player and every saved game of theirs are kept. " + folder +
                  " is a folder other users may write in: the game does not use it until only you may (in the game's folder: "
                  "chmod go-w " + folder + ")."},
          Row{"his folder holding his notes", Case::kNotes, notes},
          Row{"his notes, a folder at the profiles' record's name", Case::kRecordFolder, notes},
          Row{"his folder holding a save his profile does not list", Case::kUnlisted, ""}}) {
        SCOPED_TRACE(row.mpCase);
        const bool held = row.meCase == Case::kHeld;
        const fs::path game = fs::absolute(held                             ? "held"
                                           : row.meCase == Case::kNotes       ? "notes"
                                           : row.meCase == Case::kRecordFolder ? "record-folder"
                                                                               : "unlisted");
        zrtest::CopyFolder(first.mFolder, game);
        if (held) {
            fs::permissions(game / folder, fs::perms::all);
        } else if (row.meCase == Case::kUnlisted) {
            fs::copy_file(game / folder / "QuickSave", game / folder / "Savegame_000");
            fs::copy_file(game / folder / "QuickSave_t", game / folder / "Savegame_000_t");
            ASSERT_FALSE(zrtest::ListsSave(game / "Data/Savegame/Profiles", "Savegame_000"));
        } else {
            zrtest::WriteText(game / folder / "notes.txt", "the sheriff's men by the mill");
        }
        if (row.meCase == Case::kRecordFolder) zrtest::WriteText(game / record / "mine.txt", "kept by hand");
        const auto before = Files(game / folder);

        const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "delete-player.txt", "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        const std::vector<std::string> reached = {"start-picture", "slides", "movie", "main-menu", "new-player", "exit"};
        EXPECT_EQ(run.mvecCheckpoints, reached);
        const zrtest::WorldState told = zrtest::ReadWorldState(game / "told.txt");
        ASSERT_TRUE(told.mbRead);
        EXPECT_EQ(Told(told), row.mstrTold);
        EXPECT_EQ(zrtest::ListsSave(game / "Data/Savegame/Profiles", "QuickSave"), held);
        EXPECT_TRUE(zrtest::NamesPlayer(game / "Data/Savegame/Profiles", "ann"));
        EXPECT_EQ(zrtest::NamesPlayer(game / "Data/Savegame/Profiles", "rob"), held);
        if (row.meCase == Case::kRecordFolder) {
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
        if (held) {
            EXPECT_EQ(Files(game / folder), before);
            continue;
        }
        if (row.meCase == Case::kUnlisted) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(game / folder)));
            continue;
        }
        const std::string kept = "the sheriff's men by the mill";
        const std::map<std::string, std::vector<uint8_t>> left = {
            {(game / folder / "notes.txt").string(), std::vector<uint8_t>(kept.begin(), kept.end())}};
        EXPECT_EQ(Files(game / folder), left);
    }
}

// The choose-a-player window's Delete stopped at a step, as a program stopped there (the disk
// stops before the deletion's rename or removal of that number: its record put in place, the
// profiles, ann's file and his mark taking their places, his saves' removals, his mark's, his
// folder's), then a start: before the commit he is whole, listed with every file of his folder
// as it was; after it he is gone with his folder, whatever the step; and nothing of the deletion
// is left half done (no record, no unfinished file, no empty folder).
TEST(Deletion, APlayerDeletionStoppedAtAStepIsWholeOrNotAtAllAfterTheNextStart) {
    std::string player;
    zrtest::ProgramRun first;
    ASSERT_NO_FATAL_FAILURE(FirstPlayer(first, player));
    const std::string folder = "Data/Savegame/" + player;
    const std::string script = zrtest::ReadText(Scripts() / "delete-player.txt");
    const std::string begins = "# The deletion begins here.\n";
    ASSERT_NE(script.find(begins), std::string::npos);
    struct Row {
        uint32_t mulStep;
        bool mbCommitted;
    };
    // His folder holds "Player" and four saves with their thumbnails, all listed: steps 4 to 11
    // remove the saves, 12 the mark, 13 the folder.
    for (const Row& row : {Row{0, false}, Row{1, true}, Row{6, true}, Row{12, true}, Row{13, true}}) {
        SCOPED_TRACE("stopped at step " + std::to_string(row.mulStep));
        const fs::path game = fs::absolute("stopped-" + std::to_string(row.mulStep));
        zrtest::CopyFolder(first.mFolder, game);
        const auto before = Files(game / folder);
        std::string played = script;
        played.insert(played.find(begins) + begins.size(), "disk stop " + std::to_string(row.mulStep) + "\n");
        const fs::path rowScript = fs::absolute("stopped-" + std::to_string(row.mulStep) + ".txt");
        zrtest::WriteText(rowScript, played);

        const zrtest::ProgramRun stopped = zrtest::RunProgram(game, rowScript, "7");
        ASSERT_EQ(stopped.mnCode, 0) << zrtest::LogTail(stopped.mstrLog);
        const zrtest::ProgramRun start =
            zrtest::RunProgram(game, Scripts() / (row.mbCommitted ? "start-unchosen.txt" : "start.txt"), "7");
        ASSERT_EQ(start.mnCode, 0) << zrtest::LogTail(start.mstrLog);
        EXPECT_EQ(zrtest::ListsSave(game / "Data/Savegame/Profiles", "QuickSave"), !row.mbCommitted);
        if (row.mbCommitted) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(game / folder)));
        } else {
            EXPECT_EQ(Files(game / folder), before);
        }
        EXPECT_TRUE(zrtest::UnfinishedFiles(game / "Data/Savegame").empty());
        for (const auto& entry : fs::directory_iterator(game / "Data/Savegame"))
            if (entry.is_directory()) EXPECT_FALSE(fs::is_empty(entry.path())) << entry.path();
    }
}

// At 640 x 480 (the options' Graphics), a new player "ann" made, the choose-a-player window's
// Delete of the first player:
// - his folder his own link to a folder of his alone on a disk, the path of which is 95 characters
//   long, while the disk is not plugged in: he is kept with every file of his, and the notice says
//   so whole, to its last words, the target shortened in its middle to its start and its end;
// - his folder holding thirty notes of his own: he goes, his notes and his folder stay, and the
//   notice, too long for the panel with every name, is told whole: the first notes by name, as
//   many as the panel holds, and how many more.
TEST(Deletion, At640x480ANoticeIsToldWholeItsLongPathShortenedAndItsLongListCounted) {
    std::string player;
    zrtest::ProgramRun first;
    ASSERT_NO_FATAL_FAILURE(FirstPlayer(first, player));
    const std::string folder = "Data/Savegame/" + player;
    std::vector<std::string> notes;
    for (int i = 1; i <= 30; ++i) notes.push_back("notes-" + std::to_string(100 + i).substr(1) + ".txt");
    for (const bool farLink : {true, false}) {
        SCOPED_TRACE(farLink ? "his link leads far" : "his thirty notes");
        const fs::path game = fs::absolute(farLink ? "far-link" : "notes");
        zrtest::CopyFolder(first.mFolder, game);
        // A target of 95 characters on a disk: the player's folder moved there, his link in its
        // place; then the disk is unplugged (its folder taken away).
        const fs::path disk = fs::absolute("disk");
        fs::path target = disk / "games" / "orrin-vale-saves" / player;
        const size_t length = target.string().size();
        ASSERT_LT(length, 95u);
        target = disk / "games" / ("orrin-vale-saves" + std::string(95 - length, 'x')) / player;
        ASSERT_EQ(target.string().size(), 95u);
        const fs::path unplugged = fs::absolute("unplugged");
        std::map<std::string, std::vector<uint8_t>> before;
        if (farLink) {
            fs::create_directories(target.parent_path());
            fs::rename(game / folder, target);
            fs::create_directory_symlink(target, game / folder);
            before = Files(target);
            fs::rename(disk, unplugged);
        } else {
            for (const std::string& note : notes) zrtest::WriteText(game / folder / note, "the sheriff's men by the mill");
        }

        const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "delete-player-640.txt", "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        // The main menu made anew at 640 x 480.
        const std::vector<std::string> reached = {"start-picture", "slides",     "movie", "main-menu",
                                                  "main-menu",     "new-player", "exit"};
        EXPECT_EQ(run.mvecCheckpoints, reached);
        KXPictureTarga shot;
        ASSERT_TRUE(shot.LoadFromFile((game / "told.tga").string()));
        EXPECT_EQ(shot.GetWidth(), 640u);
        EXPECT_EQ(shot.GetHeight(), 480u);
        const zrtest::WorldState told = zrtest::ReadWorldState(game / "told.txt");
        ASSERT_TRUE(told.mbRead);
        const std::string said = Told(told);
        EXPECT_TRUE(zrtest::NamesPlayer(game / "Data/Savegame/Profiles", "ann"));
        if (!farLink) {
            // Whole: the first notes, sorted, as many as the panel holds, and the rest counted.
            const std::string start = "The player is forgotten and every saved game of theirs deleted. Their folder " + folder +
                                      " is kept for the files in it that the game did not write: ";
            ASSERT_GT(said.size(), start.size()) << said;
            EXPECT_EQ(said.substr(0, start.size()), start);
            const std::string list = said.substr(start.size());
            std::string named;
            size_t shown = 0;
            while (shown < notes.size() && list.compare(0, named.size() + notes[shown].size(), named + notes[shown]) == 0)
                named += notes[shown++] + ", ";
            EXPECT_GT(shown, 1u) << said;
            EXPECT_LT(shown, notes.size()) << said;
            if (shown > 0) named.resize(named.size() - 2);
            EXPECT_EQ(list, named + " and " + std::to_string(notes.size() - shown) + " more.");
            // He is gone; his notes and his folder stay.
            EXPECT_FALSE(zrtest::NamesPlayer(game / "Data/Savegame/Profiles", "rob"));
            EXPECT_FALSE(zrtest::ListsSave(game / "Data/Savegame/Profiles", "QuickSave"));
            std::map<std::string, std::vector<uint8_t>> left;
            const std::string kept = "the sheriff's men by the mill";
            for (const std::string& note : notes) left[(game / folder / note).string()] = {kept.begin(), kept.end()};
            EXPECT_EQ(Files(game / folder), left);
            continue;
        }
        // Whole, to the advice; the target named by its start and its end.
        const std::string start = "This player could not be forgotten: the player and every saved game of theirs are kept. " +
                                  folder + " leads to ";
        const std::string end =
            ", which cannot be reached (No such file or directory): the game uses it again once it can. Plug in the disk it "
            "leads to, or make the link lead to a folder of yours.";
        ASSERT_GT(said.size(), start.size() + end.size()) << said;
        EXPECT_EQ(said.substr(0, start.size()), start);
        EXPECT_EQ(said.substr(said.size() - end.size()), end);
        const std::string named = said.substr(start.size(), said.size() - start.size() - end.size());
        const std::string whole = target.string();
        const size_t cut = named.find("...");
        ASSERT_NE(cut, std::string::npos) << named;
        EXPECT_LT(named.size(), whole.size());
        EXPECT_EQ(named.substr(0, cut), whole.substr(0, cut)) << named;
        EXPECT_EQ(named.substr(cut + 3), whole.substr(whole.size() - (named.size() - cut - 3))) << named;
        EXPECT_EQ(named.substr(named.size() - player.size() - 1), "/" + player);
        // He is kept, his link and every file of his as they were.
        EXPECT_TRUE(zrtest::ListsSave(game / "Data/Savegame/Profiles", "QuickSave"));
        EXPECT_TRUE(zrtest::NamesPlayer(game / "Data/Savegame/Profiles", "rob"));
        EXPECT_TRUE(fs::is_symlink(game / folder));
        fs::rename(unplugged, disk);
        EXPECT_EQ(Files(target), before);
    }
}

}  // namespace
}  // namespace deletion
