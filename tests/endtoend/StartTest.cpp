// What Start takes up, played in the real program from input scripts (tests/endtoend/start/) with
// one seed, and checked by the world states the scripts write and the files the runs leave:
// - a mission left with Quit game and resumed by Start, whose run then ends before any save: its
//   window closed, or the program killed (SIGKILL, which runs nothing of it, as a machine that
//   loses its power): the next Start takes up the play as it was resumed, not the mission's start
//   that the resume wrote as "Restart", and Quit game then saves the play on;
// - a won Thornbury (the camp in "Continue") copied with `cp -r` into a fresh folder, every file
//   dated by its copy and "Restart" made the newest: the main menu shows the camp's figures, and
//   Start takes the camp up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

namespace fs = std::filesystem;

fs::path Scripts() { return zrtest::SourceTreePath("tests/endtoend/start"); }

// The player's folder of a game folder that holds his "Continue"; empty when none does.
fs::path ContinueFolder(const fs::path& game) {
    for (const auto& entry : fs::directory_iterator(game / "Data/Savegame"))
        if (fs::exists(entry.path() / "Continue")) return entry.path();
    return fs::path();
}

// The state a Start took up stands where the save it took up was written: that state's frame (or
// a few frames on, the load's own) and its hero's place.
void ExpectTakenUp(const zrtest::WorldState& taken, const zrtest::WorldState& saved) {
    ASSERT_TRUE(taken.mbRead && taken.mbMission);
    ASSERT_TRUE(saved.mbRead && saved.mbMission);
    ASSERT_NE(taken.Hero(), nullptr);
    ASSERT_NE(saved.Hero(), nullptr);
    EXPECT_GE(taken.mulFrame, saved.mulFrame);
    EXPECT_LE(taken.mulFrame, saved.mulFrame + 8);
    EXPECT_LT(taken.Hero()->DistanceTo(*saved.Hero()), 10.0f);
}

// Left with Quit game, resumed, then the window closed (the first run); in a copy of that folder
// Start takes the resumed play up, the hero walks, Quit game saves it and Start takes that up
// (the second run), and the program is killed there; in a copy of that folder Start takes up what
// the second run's Quit game saved (the third run). Each resume wrote "Restart" anew at the
// mission's start, after "Continue": the Start file names "Continue" all along.
TEST(StartAfterAStop, TakesUpThePlayResumedBeforeAClosedWindowOrAKill) {
    const zrtest::ProgramRun closed = zrtest::PlayProgram(ZR_GAME_DIR, "closed", Scripts() / "resume-then-close.txt", "7");
    ASSERT_EQ(closed.mnCode, 0) << zrtest::LogTail(closed.mstrLog);
    ASSERT_FALSE(closed.mvecCheckpoints.empty());
    EXPECT_NE(closed.mvecCheckpoints.back(), "exit") << "the window closed ends the run where it stands";
    const auto first = zrtest::ReadWorldStates(closed.mFolder, {"left", "resumed", "walked"}, true);
    EXPECT_GT(first.at("left").mulFrame, 150u);
    ExpectTakenUp(first.at("resumed"), first.at("left"));
    EXPECT_GT(first.at("walked").mulFrame, first.at("resumed").mulFrame + 100);
    const fs::path player = ContinueFolder(closed.mFolder);
    ASSERT_FALSE(player.empty()) << "no player's folder holds \"Continue\"";
    // The resume's "Restart", the mission's start, is the newer file.
    EXPECT_GT(fs::last_write_time(player / "Restart"), fs::last_write_time(player / "Continue"));
    EXPECT_EQ(zrtest::ReadBytes(player / "Start"), zrtest::Sealed("Continue"));

    // The second run ends killed, where the script would go on to Quit game and Exit.
    const std::string text = zrtest::ReadText(Scripts() / "take-up.txt");
    const size_t end = text.find("# The end:");
    ASSERT_NE(end, std::string::npos);
    const fs::path killing = fs::absolute("take-up-killed.txt");
    zrtest::WriteText(killing, text.substr(0, end) + "kill\n");
    const zrtest::ProgramRun killed = zrtest::PlayProgram(closed.mFolder, "killed", killing, "7");
    EXPECT_NE(killed.mnCode, 0) << "a killed run";
    EXPECT_FALSE(killed.mbTimedOut);
    const auto second = zrtest::ReadWorldStates(killed.mFolder, {"taken", "kept"}, true);
    ExpectTakenUp(second.at("taken"), first.at("resumed"));
    // Quit game kept the play: Start took up the world it left, not the mission's start.
    EXPECT_GT(second.at("kept").mulFrame, second.at("taken").mulFrame + 100);
    EXPECT_GT(second.at("kept").Hero()->DistanceTo(*second.at("taken").Hero()), 10.0f);

    const zrtest::ProgramRun last = zrtest::PlayProgram(killed.mFolder, "after-kill", Scripts() / "take-up.txt", "7");
    ASSERT_EQ(last.mnCode, 0) << zrtest::LogTail(last.mstrLog);
    EXPECT_EQ(last.mvecCheckpoints.back(), "exit");
    const auto third = zrtest::ReadWorldStates(last.mFolder, {"taken"}, true);
    ExpectTakenUp(third.at("taken"), second.at("kept"));
    EXPECT_TRUE(zrtest::UnfinishedFiles(last.mFolder).empty());
}

// A won Thornbury (demo/input/win.txt: the camp in "Continue", left for the main menu) copied as a
// player copies a folder, `cp -r`, each file dated by its copy, and "Restart" (Thornbury's start)
// made the newest: the main menu shows the won campaign's figures, and Start takes the camp up
// with them.
TEST(CopiedGameFolder, ShowsAndTakesUpTheSameCampaign) {
    const zrtest::ProgramRun won = zrtest::PlayProgram(ZR_GAME_DIR, "won", zrtest::SourceTreePath("demo/input/win.txt"), "95");
    ASSERT_EQ(won.mnCode, 0) << zrtest::LogTail(won.mstrLog);
    const fs::path game = fs::absolute("copied");
    ASSERT_EQ(std::system(("cp -r '" + won.mFolder.string() + "' '" + game.string() + "'").c_str()), 0);
    const fs::path player = ContinueFolder(game);
    ASSERT_FALSE(player.empty()) << "no player's folder holds the camp's \"Continue\"";
    ASSERT_TRUE(fs::exists(player / "Restart"));
    fs::last_write_time(player / "Restart", fs::file_time_type::clock::now() + std::chrono::minutes(1));

    const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "copied-camp.txt", "95");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const auto states = zrtest::ReadWorldStates(game, {"menu", "camp"});
    const zrtest::WorldState& camp = states.at("camp");
    ASSERT_TRUE(camp.mbMission);
    EXPECT_EQ(camp.mstrName, "Elmswold");
    const std::map<std::string, int32_t>& menu = states.at("menu").mmapProfile;
    ASSERT_GT(menu.at("score"), 0);
    ASSERT_GT(menu.at("progression"), 0);
    for (const char* figure : {"score", "money", "progression"})
        EXPECT_EQ(camp.mmapCampaign.at(figure), menu.at(figure)) << figure;
}

}  // namespace
