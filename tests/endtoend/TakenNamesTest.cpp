// What lies at the name of a file the game saves into and never writes over (a folder the player
// made, a FIFO, a link, another user's file), played in the real program from input scripts
// (tests/endtoend/save/) over a play's saves, and checked by the world states the scripts write
// and the files the runs leave: it is left as it lies, whatever it holds; F11 whose rotation or
// thumbnail it would take is refused with the message that names it, what lies there and what the
// player can do, the run after as well, and saves once it is moved away; Start's own file in its
// way is passed by, every save written; "Continue" in its way is told at F11, and Quit game stays
// in the mission and says why. No record or unfinished file is left to block a later save. A
// record an earlier version left for good (its rename over a folder refused) is finished at the
// start, the file it was to put there kept beside the folder, every byte of it. A new named save
// takes a name nothing on the disk bears.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

namespace fs = std::filesystem;

fs::path Scripts() { return zrtest::SourceTreePath("tests/endtoend/save"); }

// What may lie at a save's name.
enum class Lying { kFolder, kFifo, kLink, kOthers };

const char* WordsOf(Lying lying) {
    switch (lying) {
        case Lying::kFolder: return "a folder";
        case Lying::kFifo: return "a FIFO";
        case Lying::kLink: return "a link";
        case Lying::kOthers: return "another user's file";
    }
    return "";
}

// Puts it at the path, in place of what was there: a folder with a file of the player's in it, a
// FIFO, a link to a file of the player's beside it, or a file of the user "nobody" (the file that
// lay there given to him, as another user's copy of it would be, or one that holds no save).
void Plant(Lying lying, const fs::path& path, bool bGiven = true) {
    if (lying == Lying::kOthers && bGiven) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        return;
    }
    fs::remove_all(path);
    switch (lying) {
        case Lying::kFolder:
            zrtest::WriteText(path / "notes.txt", "mine");
            break;
        case Lying::kFifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Lying::kLink:
            zrtest::WriteText(path.parent_path() / "mine.txt", "mine");
            fs::create_symlink("mine.txt", path);
            break;
        case Lying::kOthers:
            zrtest::WriteText(path, "theirs");
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
            break;
    }
}

// What lies at the path and under it, and whose it is: what a run must leave as it lay.
std::map<std::string, zrtest::Bytes> AsItLies(const fs::path& path) {
    std::map<std::string, zrtest::Bytes> found;
    const std::string at = path.string();
    for (const auto& [name, bytes] : zrtest::FilesAndLinks(path.parent_path()))
        if (name == at || name == "link " + at || name == "other " + at || name.rfind(at + "/", 0) == 0) found[name] = bytes;
    struct stat status;
    if (lstat(path.c_str(), &status) == 0) found["owner"] = {static_cast<uint8_t>(status.st_uid & 0xFF)};
    return found;
}

// The words that follow a refusal for the file at `leaf` of the player's folder.
std::string TakenWords(const fs::path& player, const std::string& leaf, Lying lying) {
    return "'Data/Savegame/" + player.filename().string() + "/" + leaf + "' is " + WordsOf(lying) +
           ", which the game never writes over: it is left as it lies. Move it away, and the game saves there again.";
}

// The message a state holds, or an empty one.
std::string MessageOf(const zrtest::WorldState& state) { return state.mvecMessage.empty() ? std::string() : state.mvecMessage[0]; }

// A first play's saves, in the test's folder: a new player, two quick saves, Quit game
// (quick-saves.txt).
zrtest::ProgramRun Played() { return zrtest::PlayProgram(ZR_GAME_DIR, "played", Scripts() / "quick-saves.txt", "7"); }

}  // namespace

// At the names F11 writes (the previous quick save's, the thumbnail's) and Start's file: each run
// on previous-after-start.txt. F11 over a taken rotation or thumbnail is refused and says what lies
// where, in this run and the next; moved away, F11 saves. Start's file taken passes by: F11 and
// Quit game save, and every start takes a mission up.
TEST(TakenName, IsLeftAsItLiesToldAndBlocksNoSaveOnceMovedAway) {
    const zrtest::ProgramRun played = Played();
    ASSERT_EQ(played.mnCode, 0) << zrtest::LogTail(played.mstrLog);
    struct Row {
        const char* mpLeaf;
        Lying meLying;
        // Whether F11 is refused while it lies there.
        bool mbRefused;
    };
    std::vector<Row> rows = {{"ExQuickSave", Lying::kFolder, true}, {"ExQuickSave", Lying::kFifo, true},
                             {"ExQuickSave", Lying::kLink, true},   {"QuickSave_t", Lying::kFolder, true},
                             {"QuickSave_t", Lying::kLink, true},   {"Start", Lying::kFolder, false},
                             {"Start", Lying::kFifo, false}};
    if (geteuid() == 0) {
        rows.push_back({"ExQuickSave", Lying::kOthers, true});
        rows.push_back({"Start", Lying::kOthers, false});
    }
    for (const Row& row : rows) {
        const std::string name = std::string(row.mpLeaf) + " " + WordsOf(row.meLying);
        SCOPED_TRACE(name);
        std::string folder = "taken-" + name;
        for (char& c : folder)
            if (c == ' ' || c == '\'') c = '-';
        const fs::path game = fs::absolute(folder);
        zrtest::CopyFolder(played.mFolder, game);
        const fs::path player = zrtest::QuickSaveFolder(game);
        ASSERT_FALSE(player.empty());
        const fs::path taken = player / row.mpLeaf;
        const std::vector<uint8_t> quick = zrtest::ReadBytes(player / "QuickSave");
        const std::vector<uint8_t> previous = zrtest::ReadBytes(player / "ExQuickSave");
        ASSERT_NO_FATAL_FAILURE(Plant(row.meLying, taken));
        const auto lying = AsItLies(taken);
        // Two runs with it there, then one with it moved away.
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE("run " + std::to_string(run + 1));
            if (run == 2) fs::remove_all(taken);
            const zrtest::ProgramRun next = zrtest::RunProgram(game, Scripts() / "previous-after-start.txt", "7");
            ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
            ASSERT_FALSE(next.mvecCheckpoints.empty());
            EXPECT_EQ(next.mvecCheckpoints.back(), "exit");
            const auto states = zrtest::ReadWorldStates(game, {"previous-first", "saved", "told", "previous"}, true);
            for (const auto& [state, read] : states) ASSERT_TRUE(read.mbRead && read.mbMission) << state;
            const bool refused = row.mbRefused && run < 2;
            EXPECT_EQ(MessageOf(states.at("told")),
                      refused ? "The game could not be saved: the saved games are as they were. " +
                                    TakenWords(player, row.mpLeaf, row.meLying)
                              : std::string("Game saved"));
            if (run < 2) EXPECT_EQ(AsItLies(taken), lying);
            if (refused) {
                // The quick saves as they were.
                EXPECT_EQ(zrtest::ReadBytes(player / "QuickSave"), quick);
                if (std::string(row.mpLeaf) != "ExQuickSave") EXPECT_EQ(zrtest::ReadBytes(player / "ExQuickSave"), previous);
            } else {
                // The new quick save in place, the one before it the previous one.
                EXPECT_TRUE(fs::is_regular_file(player / "QuickSave"));
                EXPECT_TRUE(fs::is_regular_file(player / "ExQuickSave"));
            }
            EXPECT_TRUE(zrtest::UnfinishedFiles(game).empty());
        }
    }
}

// "Continue" taken while Start names the mission's start: F11 saves and says the copy onto "Continue"
// was not written, and why; Quit game stays in the mission and says why, Quit game again leaving
// without saving. Moved away, F11 says "Game saved" alone and Quit game leaves.
TEST(TakenName, AtContinueQuitGameStaysAndSaysWhy) {
    const zrtest::ProgramRun played = Played();
    ASSERT_EQ(played.mnCode, 0) << zrtest::LogTail(played.mstrLog);
    std::vector<Lying> lyings = {Lying::kFolder, Lying::kLink};
    if (geteuid() == 0) lyings.push_back(Lying::kOthers);
    for (const Lying lying : lyings) {
        SCOPED_TRACE(WordsOf(lying));
        std::string folder = std::string("continue-") + WordsOf(lying);
        for (char& c : folder)
            if (c == ' ' || c == '\'') c = '-';
        const fs::path game = fs::absolute(folder);
        zrtest::CopyFolder(played.mFolder, game);
        const fs::path player = zrtest::QuickSaveFolder(game);
        ASSERT_FALSE(player.empty());
        const fs::path taken = player / "Continue";
        ASSERT_NO_FATAL_FAILURE(Plant(lying, taken, false));
        // Start takes up the mission's start: a "Continue" it cannot read it never begins anew over.
        zrtest::WriteBytes(player / "Start", zrtest::Sealed("Restart"));
        const auto lay = AsItLies(taken);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run + 1));
            if (run == 1) fs::remove_all(taken);
            const zrtest::ProgramRun next = zrtest::RunProgram(game, Scripts() / "continue-taken.txt", "7");
            ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
            const auto states = zrtest::ReadWorldStates(game, {"saved", "told", "quit"});
            for (const auto& [state, read] : states) ASSERT_TRUE(read.mbRead) << state;
            ASSERT_TRUE(states.at("told").mbMission);
            if (run == 0) {
                const std::string words = TakenWords(player, "Continue", lying);
                EXPECT_EQ(MessageOf(states.at("told")), "Game saved. \"Continue\" could not follow it: " + words);
                EXPECT_TRUE(states.at("quit").mbMission) << "Quit game stays in the mission";
                EXPECT_EQ(MessageOf(states.at("quit")),
                          "The game could not be saved: Quit game again to leave without saving. " + words);
                EXPECT_EQ(AsItLies(taken), lay);
            } else {
                EXPECT_EQ(MessageOf(states.at("told")), "Game saved");
                EXPECT_FALSE(states.at("quit").mbMission) << "Quit game leaves for the main menu";
                EXPECT_TRUE(fs::is_regular_file(taken));
            }
            EXPECT_TRUE(zrtest::UnfinishedFiles(game).empty());
        }
    }
}

// A save of the player's folder that his profile does not list (another copy's "Savegame_000"), or
// its thumbnail alone: the new named save takes the next name nothing bears, listed, and what lay
// there is as it was.
TEST(TakenName, ANewSaveTakesANameNothingOnTheDiskBears) {
    const zrtest::ProgramRun played = Played();
    ASSERT_EQ(played.mnCode, 0) << zrtest::LogTail(played.mstrLog);
    for (const bool thumbnailAlone : {false, true}) {
        SCOPED_TRACE(thumbnailAlone ? "its thumbnail alone" : "a save and its thumbnail");
        const fs::path game = fs::absolute(thumbnailAlone ? "unlisted-thumbnail" : "unlisted-save");
        zrtest::CopyFolder(played.mFolder, game);
        const fs::path player = zrtest::QuickSaveFolder(game);
        ASSERT_FALSE(player.empty());
        ASSERT_FALSE(zrtest::ListsSave(game / "Data/Savegame/Profiles", "Savegame_000"));
        if (!thumbnailAlone) fs::copy_file(player / "QuickSave", player / "Savegame_000");
        fs::copy_file(player / "QuickSave_t", player / "Savegame_000_t");
        const auto lying = zrtest::FilesAndLinks(player);
        const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "named-save.txt", "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        const auto states = zrtest::ReadWorldStates(game, {"named"}, true);
        EXPECT_EQ(MessageOf(states.at("named")), "Game saved");
        const auto now = zrtest::FilesAndLinks(player);
        for (const char* leaf : {"Savegame_000", "Savegame_000_t"}) {
            const std::string path = (player / leaf).string();
            EXPECT_EQ(now.count(path), lying.count(path)) << leaf;
            if (lying.count(path) == 1 && now.count(path) == 1) EXPECT_EQ(now.at(path), lying.at(path)) << leaf;
        }
        EXPECT_FALSE(zrtest::ListsSave(game / "Data/Savegame/Profiles", "Savegame_000"));
        EXPECT_TRUE(zrtest::ListsSave(game / "Data/Savegame/Profiles", "Savegame_001"));
        EXPECT_TRUE(fs::is_regular_file(player / "Savegame_001"));
        EXPECT_TRUE(fs::is_regular_file(player / "Savegame_001_t"));
        EXPECT_TRUE(zrtest::UnfinishedFiles(game).empty());
    }
}

// The tester's folder at "ExQuickSave" under an earlier run's record: the rotation's renames left to
// the record (rotation-waits.txt), then a folder of the player's made at "ExQuickSave". The next
// start finishes the record all the same: the folder as it lies, the previous quick save kept beside
// it as "ExQuickSave.kept", every byte of it, its thumbnail in place; no record is left, and F11
// says why it cannot rotate, in that run and the next.
TEST(TakenName, ARecordLeftForGoodByAnEarlierRunIsFinishedAtTheStart) {
    const zrtest::ProgramRun waits = zrtest::PlayProgram(ZR_GAME_DIR, "record-waits", Scripts() / "rotation-waits.txt", "7");
    ASSERT_EQ(waits.mnCode, 0) << zrtest::LogTail(waits.mstrLog);
    const fs::path player = zrtest::QuickSaveFolder(waits.mFolder);
    ASSERT_FALSE(player.empty());
    ASSERT_TRUE(fs::is_regular_file(player / ".QuickSave.commit"));
    // The file the record was to put at "ExQuickSave".
    std::vector<uint8_t> previous;
    for (const auto& entry : fs::directory_iterator(player))
        if (entry.path().filename().string().rfind(".ExQuickSave.", 0) == 0 &&
            entry.path().filename().string().find("_t.") == std::string::npos)
            previous = zrtest::ReadBytes(entry.path());
    ASSERT_FALSE(previous.empty());
    ASSERT_FALSE(fs::exists(player / "ExQuickSave"));
    ASSERT_NO_FATAL_FAILURE(Plant(Lying::kFolder, player / "ExQuickSave"));
    const auto lying = AsItLies(player / "ExQuickSave");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        const zrtest::ProgramRun next = zrtest::RunProgram(waits.mFolder, Scripts() / "previous-after-start.txt", "7");
        ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
        EXPECT_FALSE(fs::exists(player / ".QuickSave.commit"));
        EXPECT_TRUE(zrtest::UnfinishedFiles(waits.mFolder).empty());
        EXPECT_EQ(AsItLies(player / "ExQuickSave"), lying);
        EXPECT_EQ(zrtest::ReadBytes(player / "ExQuickSave.kept"), previous);
        EXPECT_FALSE(fs::exists(player / "ExQuickSave.kept1"));
        EXPECT_TRUE(fs::is_regular_file(player / "ExQuickSave_t"));
        const auto states = zrtest::ReadWorldStates(waits.mFolder, {"told"}, true);
        EXPECT_EQ(MessageOf(states.at("told")), "The game could not be saved: the saved games are as they were. " +
                                                    TakenWords(player, "ExQuickSave", Lying::kFolder));
    }
}
