// The harness that runs the program (tests/support/ProgramRun.h), on a game folder of its own
// whose program is a shell script.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// A game folder whose program runs the shell's `body`, then tells the exit checkpoint and ends;
// long (a few megabytes of comment after its end), so that copying it takes a while.
fs::path MakeGame(const std::string& body = std::string()) {
    const fs::path game = fs::absolute("game");
    fs::create_directories(game / "Data");
    std::ofstream program(game / "launcher", std::ios::binary);
    program << "#!/bin/sh\n" << body << "\necho 'Checkpoint exit' >&2\nexit 0\n";
    const std::string padding(1023, '#');
    for (int line = 0; line < 4096; ++line) program << padding << '\n';
    program.close();
    fs::permissions(game / "launcher", fs::perms::owner_all, fs::perm_options::add);
    return game;
}

fs::path MakeScript() {
    std::ofstream("script.txt") << "checkpoint exit\n";
    return fs::absolute("script.txt");
}

// A run is bounded by the processor time it uses, not by the time it takes: one that waits three
// seconds with a second of processor time plays to its end; one that spins is ended after its
// second, and told so. The program is told to watch itself for a quarter of that.
TEST(ProgramRun, ARunIsEndedByTheProcessorTimeItUsesNotByTheTimeItTakes) {
    unsetenv("ORRIN_STALL_SECONDS");
    const fs::path script = MakeScript();
    {
        const fs::path game = MakeGame("echo \"stall $ORRIN_STALL_SECONDS\" >&2\nsleep 3");
        const zrtest::ProgramRun waits = zrtest::PlayProgram(game, "waits", script, "1", std::string(), 4);
        EXPECT_EQ(waits.mnCode, 0) << waits.mstrLog;
        EXPECT_FALSE(waits.mbTimedOut);
        EXPECT_EQ(waits.mvecCheckpoints, std::vector<std::string>{"exit"});
        EXPECT_EQ(waits.mstrLog, "stall 1\nCheckpoint exit\n");
        fs::remove_all(game);
    }
    const fs::path game = MakeGame("while :; do :; done");
    const zrtest::ProgramRun spins = zrtest::PlayProgram(game, "spins", script, "1", std::string(), 1);
    EXPECT_TRUE(spins.mbTimedOut) << spins.mnCode;
    EXPECT_TRUE(spins.mvecCheckpoints.empty());
}

// The copy a run plays in keeps each file's time of last writing, to the nanosecond, whatever the
// order it copies them in: in a folder without the player's Start file the game takes up the newer
// of "Continue" and "Restart" by those times, and a copy dating each file by when it was made gave
// "Restart" the later time whenever the copy of the two straddled a tick of the file system's
// clock (the more often on a busy machine).
TEST(ProgramRun, TheRunsCopyKeepsEachFilesTimeOfLastWriting) {
    const fs::path game = MakeGame();
    const fs::path saves = game / "Data/Savegame/rob";
    fs::create_directories(saves);
    const fs::file_time_type written = fs::last_write_time(game / "launcher") - std::chrono::hours(1);
    const std::vector<std::pair<std::string, fs::file_time_type>> files = {
        {"Continue", written + std::chrono::nanoseconds(1)},
        {"Restart", written},
        {"Player", written - std::chrono::hours(24)},
    };
    for (const auto& [name, time] : files) {
        std::ofstream(saves / name) << name;
        fs::last_write_time(saves / name, time);
    }
    const zrtest::ProgramRun run = zrtest::PlayProgram(game, "played", MakeScript(), "1");
    ASSERT_EQ(run.mnCode, 0) << run.mstrLog;
    for (const auto& [name, time] : files) {
        EXPECT_EQ(fs::last_write_time(run.mFolder / "Data/Savegame/rob" / name), time) << name;
        EXPECT_EQ(zrtest::ReadText(run.mFolder / "Data/Savegame/rob" / name), name);
    }
}

// Runs started from several threads at once all start: a run whose copy of the program is still
// being written while another thread starts its own (the start's child holding that file open for
// writing) would fail to run it, "Text file busy", exit code 126.
TEST(ProgramRun, RunsStartedFromSeveralThreadsAtOnceAllStart) {
    const fs::path game = MakeGame();
    const fs::path script = MakeScript();
    constexpr int kThreads = 8, kRuns = 6;
    std::vector<std::vector<int>> codes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int run = 0; run < kRuns; ++run) {
                const std::string name = "run-" + std::to_string(t) + "-" + std::to_string(run);
                const zrtest::ProgramRun played = zrtest::PlayProgram(game, name, script, "1");
                codes[t].push_back(played.mnCode);
                if (played.mnCode != 0) ADD_FAILURE() << name << ": exit code " << played.mnCode << "\n" << played.mstrLog;
                fs::remove_all(played.mFolder);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::vector<int>& runs : codes) EXPECT_EQ(runs, std::vector<int>(kRuns, 0));
}

// A program started by a runner reads its script in its own folder: it is handed a copy there,
// named from the folder and readable by every user, since the user it runs as may be unable to
// reach the source tree (a clone in a folder only its owner may enter). The script here lies in a
// folder of mode 700; where the tests run as the superuser the program runs as "nobody", who could
// not read it there (nor go through the test's folder above his own), and elsewhere the runner is
// `env`. A second run in the folder is handed the second script.
TEST(ProgramRun, AProgramStartedByARunnerReadsItsScriptInItsOwnFolder) {
    const bool superuser = geteuid() == 0;
    const std::string runner = superuser ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "env";
    const fs::path game =
        MakeGame("echo \"user $(id -u) script $ORRIN_INPUT_SCRIPT\" >&2\ncat \"$ORRIN_INPUT_SCRIPT\" >&2 || exit 9");
    fs::permissions(game, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(game / "launcher", fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const fs::path hidden = fs::absolute("hidden");
    fs::create_directory(hidden);
    fs::permissions(hidden, fs::perms::owner_all);
    const std::string user = superuser ? "65534" : std::to_string(geteuid());
    for (const char* text : {"checkpoint exit\n", "# the second\ncheckpoint exit\n"}) {
        SCOPED_TRACE(text);
        zrtest::WriteText(hidden / "script.txt", text);
        fs::permissions(hidden / "script.txt", fs::perms::owner_read | fs::perms::owner_write);
        const zrtest::ProgramRun run = zrtest::RunProgram(game, hidden / "script.txt", "1", runner);
        EXPECT_EQ(run.mnCode, 0) << run.mstrLog;
        EXPECT_EQ(run.mstrLog, "user " + user + " script " + zrtest::kRunnerScript + "\n" + text + "Checkpoint exit\n");
        EXPECT_EQ(zrtest::ReadText(game / zrtest::kRunnerScript), text);
        EXPECT_EQ(fs::status(game / zrtest::kRunnerScript).permissions() & fs::perms::others_read, fs::perms::others_read);
    }
}

}  // namespace
