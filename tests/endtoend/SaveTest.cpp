// Saves the disk refuses, played in the real program from input scripts (tests/endtoend/save) in
// fresh copies of the game folder with one seed, and checked by the world states the scripts write
// and the files the runs leave: the refused quick save leaves the first one whole, which the quick
// load brings back, and rotates nothing; the player is told; no temporary file is left, and those
// that an earlier run stopped mid-write left are cleared at the start. Quit game whose "Continue"
// the disk refuses keeps the player in the mission, told so; Quit game again leaves without it, and
// once the disk takes the save, Start resumes the world as it was left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

namespace fs = std::filesystem;

// The temporary files under a folder: ".<name>.writing".
std::vector<std::string> TemporaryFiles(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string leaf = entry.path().filename().string();
        if (leaf.size() > 9 && leaf[0] == '.' && leaf.compare(leaf.size() - 8, 8, ".writing") == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

TEST(Save, AQuickSaveTheDiskRefusesLeavesTheFirstOneWholeAndTheQuickLoadBringsItBack) {
    // The game folder as a run stopped mid-write leaves it: the temporary files of the profiles, of
    // a key set and of the campaign's backup.
    const fs::path game = fs::absolute("game");
    fs::copy(ZR_GAME_DIR, game, fs::copy_options::recursive);
    for (const char* file : {"Data/Savegame/.Profiles.writing", "Data/Configuration/.keyset1.cfg.writing",
                             ".Campaign.bck.writing"})
        zrtest::WriteText(game / file, "cut sho");
    ASSERT_EQ(TemporaryFiles(game).size(), 3u);

    const zrtest::ProgramRun run =
        zrtest::PlayProgram(game, "refused", zrtest::SourceTreePath("tests/endtoend/save/refused.txt"), "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState saved = zrtest::ReadWorldState(run.mFolder / "saved.txt");
    const zrtest::WorldState refused = zrtest::ReadWorldState(run.mFolder / "refused.txt");
    const zrtest::WorldState loaded = zrtest::ReadWorldState(run.mFolder / "loaded.txt");
    for (const zrtest::WorldState* state : {&saved, &refused, &loaded}) {
        ASSERT_TRUE(state->mbRead);
        ASSERT_TRUE(state->mbMission);
        ASSERT_NE(state->Hero(), nullptr);
    }
    // The hero walked between the two saves.
    EXPECT_GT(refused.mulFrame, saved.mulFrame + 150);
    EXPECT_GT(refused.Hero()->DistanceTo(*saved.Hero()), 30.0f);
    // The quick load brings back the first save: its frame (the state is written three frames
    // after the load, as the first one was written right after the save), the hero where he stood.
    EXPECT_EQ(loaded.mulFrame, saved.mulFrame + 3);
    EXPECT_LT(loaded.Hero()->DistanceTo(*saved.Hero()), 1.0f);

    // The refused save was told to the log, rotated nothing, and left no temporary file; the
    // earlier run's were cleared at the start.
    fs::path folder;
    for (const auto& entry : fs::directory_iterator(run.mFolder / "Data/Savegame"))
        if (fs::exists(entry.path() / "QuickSave")) folder = entry.path();
    ASSERT_FALSE(folder.empty()) << "no player's folder holds the quick save";
    const std::string refusal =
        "Unable to WRITE Data/Savegame/" + folder.filename().string() + "/QuickSave: No space left on device";
    EXPECT_NE(run.mstrLog.find(refusal), std::string::npos) << zrtest::LogTail(run.mstrLog);
    EXPECT_TRUE(fs::exists(folder / "QuickSave_t"));
    EXPECT_FALSE(fs::exists(folder / "ExQuickSave")) << "the refused save rotated the first one";
    EXPECT_TRUE(TemporaryFiles(run.mFolder).empty());
}

TEST(RefusedQuit, KeepsTheMissionRunningAndSaysSoAndQuitAgainLeavesWithoutTheSave) {
    const zrtest::ProgramRun run = zrtest::PlayProgram(
        ZR_GAME_DIR, "quit-refused", zrtest::SourceTreePath("tests/endtoend/save/quit-refused.txt"), "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const std::vector<std::string> checkpoints = {"start-picture", "slides", "movie", "main-menu", "new-player",
                                                  "mission", "main-menu", "mission", "main-menu", "mission",
                                                  "main-menu", "exit"};
    EXPECT_EQ(run.mvecCheckpoints, checkpoints);
    const auto state = [&run](const char* name) { return zrtest::ReadWorldState(run.mFolder / name); };
    const zrtest::WorldState saved = state("saved.txt"), stayed = state("stayed.txt"), unsaved = state("unsaved.txt"),
                             earlier = state("earlier.txt"), again = state("stayed-again.txt"), quit = state("quit.txt"),
                             later = state("later.txt");
    for (const zrtest::WorldState* mission : {&saved, &stayed, &earlier, &again, &quit, &later}) {
        ASSERT_TRUE(mission->mbRead);
        ASSERT_TRUE(mission->mbMission);
        ASSERT_NE(mission->Hero(), nullptr);
    }
    const std::vector<std::string> told = {"The game could not be saved: Quit game again to leave without saving."};
    // The first refused quit: the mission goes on, the hero having walked on since the quick save,
    // and the foot of the map says so.
    EXPECT_GT(stayed.mulFrame, saved.mulFrame + 150);
    EXPECT_GT(stayed.Hero()->DistanceTo(*saved.Hero()), 30.0f);
    EXPECT_EQ(stayed.mvecMessage, told);
    // Quit game again leaves without the save: Start resumes the quick save, the last "Continue"
    // written, not the world the player left.
    ASSERT_TRUE(unsaved.mbRead);
    EXPECT_FALSE(unsaved.mbMission);
    EXPECT_GE(earlier.mulFrame, saved.mulFrame);
    EXPECT_LE(earlier.mulFrame, saved.mulFrame + 8);
    EXPECT_LT(earlier.Hero()->DistanceTo(*saved.Hero()), 1.0f);
    // Refused again after the walk on; once the disk takes it, Quit game writes the world as it is
    // left, which Start resumes.
    EXPECT_GT(again.mulFrame, earlier.mulFrame + 100);
    EXPECT_EQ(again.mvecMessage, told);
    // The hero still walks: a resumed world is a few frames on, and so a few steps.
    EXPECT_GT(quit.mulFrame, again.mulFrame);
    EXPECT_GE(later.mulFrame, quit.mulFrame);
    EXPECT_LE(later.mulFrame, quit.mulFrame + 8);
    EXPECT_LT(later.Hero()->DistanceTo(*quit.Hero()), 10.0f);
    EXPECT_GT(later.Hero()->DistanceTo(*saved.Hero()), 30.0f);
    EXPECT_TRUE(TemporaryFiles(run.mFolder).empty());
}

}  // namespace
