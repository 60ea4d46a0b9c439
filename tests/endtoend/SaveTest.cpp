// A save the disk refuses, played in the real program from an input script
// (tests/endtoend/save/refused.txt) in a fresh copy of the game folder with one seed, and checked
// by the world states the script writes and the files the run leaves: the refused quick save
// leaves the first one whole, which the quick load brings back, and rotates nothing; the player is
// told; no temporary file is left, and those that an earlier run stopped mid-write left are
// cleared at the start.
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

}  // namespace
