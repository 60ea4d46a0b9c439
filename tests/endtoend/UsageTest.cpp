// What the real program says when it is set up wrong, and when a script's run ends on a report
// (tests/endtoend/usage):
// - a bad input script (an unknown step, an unknown key, a wait without a number, no file at all)
//   is the user's mistake, no crash: one line on standard error naming the file, the line and
//   what is wrong, the exit code of a usage error, and the game folder as it was but for that line
//   in the debug log (no crash file, the release log untouched);
// - a seed or stall seconds that are no decimal number (set empty included) are told the same way,
//   the script good, and the stall seconds without a script too;
// - an unknown argument is named on standard error and ends the reading of the command line (a
//   version query after it is not read), and start-up goes on: the script plays to its Exit;
// - a run that ends on a fatal report of its own (a state the folder cannot take, a checkpoint not
//   reached in its frames) says what ended it on standard error, with the crash file it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "launcher/VLLauncher.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSeed = "7";

fs::path Script(const std::string& name) { return zrtest::SourceTreePath("tests/endtoend/usage/" + name); }

// The files under the folder, by their paths relative to it, with their bytes.
std::map<std::string, std::vector<char>> Files(const fs::path& folder) {
    std::map<std::string, std::vector<char>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = zrtest::ReadFileBytes(entry.path());
    }
    return files;
}

// The crash files left in the folder.
std::vector<std::string> CrashFiles(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash", 0) == 0 && entry.path().extension() == ".dat") found.push_back(name);
    }
    return found;
}

// A run told as a usage error: the exit code, the one line on standard error and nothing else
// said, no crash file, and nothing started: the game folder as it was (the release log included),
// but for the line in its debug log and the run's own output.
void ExpectToldAndNothingStarted(const zrtest::ProgramRun& run, const std::string& line,
                                 const std::map<std::string, std::vector<char>>& game) {
    EXPECT_EQ(run.mnCode, VLLauncher::kExitUsage) << zrtest::LogTail(run.mstrLog);
    EXPECT_EQ(run.mstrLog, line);
    EXPECT_EQ(zrtest::ReadText(run.mFolder / "out.txt"), "");
    EXPECT_TRUE(CrashFiles(run.mFolder).empty());
    std::map<std::string, std::vector<char>> expected = game;
    std::vector<char>& log = expected["zozorev.log"];
    log.insert(log.end(), line.begin(), line.end());
    std::map<std::string, std::vector<char>> after = Files(run.mFolder);
    after.erase("out.txt");
    after.erase("err.txt");
    EXPECT_TRUE(after == expected) << "files were written";
}

TEST(Usage, ABadInputScriptIsToldInOneLineAndEndsTheRunWithoutACrash) {
    const std::map<std::string, std::vector<char>> game = Files(ZR_GAME_DIR);
    const struct {
        std::string script;
        std::string line;
    } cases[] = {
        {"step.txt", ", line 3: no step 'frobnicate'"},
        {"key.txt", ", line 4: no key 'nosuchkey'"},
        {"wait.txt", ", line 1: wait takes a number of pumps from 1 to 1000000"},
        {"none.txt", ": cannot be read (No such file or directory)"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.script);
        const fs::path script = Script(bad.script);
        const zrtest::ProgramRun run = zrtest::PlayProgram(ZR_GAME_DIR, "bad-" + bad.script, script, kSeed);
        ExpectToldAndNothingStarted(run, "Input script " + script.string() + bad.line + "\n", game);
    }
}

// A seed or stall seconds that are no decimal number, set empty included, are told the same way,
// though the script is good: the run starts neither on the clock's draws (an empty seed was taken
// for none) nor without the watch it was set up with. Bad stall seconds are told without a script
// too, though they watch a script's run alone; that run asks for the version, which ends it at
// once should they be let through (they were, and the game started).
TEST(Usage, ABadOrEmptySeedOrStallIsToldInOneLineAndEndsTheRunWithoutACrash) {
    const std::map<std::string, std::vector<char>> game = Files(ZR_GAME_DIR);
    const struct {
        const char* mpName;
        std::string seed;
        const char* mpStall;  // null: unset
        bool mbScript;
        std::string line;
    } cases[] = {
        {"seed-empty", "", nullptr, true, "ORRIN_SEED is set empty: no seed\n"},
        {"seed-letters", "12a", nullptr, true, "ORRIN_SEED '12a' is no seed\n"},
        {"seed-too-large", "4294967296", nullptr, true, "ORRIN_SEED '4294967296' is no seed\n"},
        {"stall-letters", kSeed, "10s", true, "ORRIN_STALL_SECONDS '10s' is no number\n"},
        {"stall-letters-unscripted", kSeed, "10s", false, "ORRIN_STALL_SECONDS '10s' is no number\n"},
        {"stall-empty-unscripted", kSeed, "", false, "ORRIN_STALL_SECONDS is set empty: no number\n"},
    };
    // The harness's own watch (RunBounds) gives way to the environment's setting, which the
    // program inherits; the test's environment is put back after each run.
    const char* const set = std::getenv("ORRIN_STALL_SECONDS");
    const bool bSet = set != nullptr;
    const std::string before = bSet ? set : "";
    const auto putBack = [&] {
        if (bSet) {
            setenv("ORRIN_STALL_SECONDS", before.c_str(), 1);
        } else {
            unsetenv("ORRIN_STALL_SECONDS");
        }
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.mpName);
        if (bad.mpStall != nullptr) setenv("ORRIN_STALL_SECONDS", bad.mpStall, 1);
        // Without a script: ORRIN_INPUT_SCRIPT set empty, which names none.
        const zrtest::ProgramRun run =
            bad.mbScript ? zrtest::PlayProgram(ZR_GAME_DIR, bad.mpName, Script("exit.txt"), bad.seed)
                         : zrtest::PlayProgram(ZR_GAME_DIR, bad.mpName, fs::path(), bad.seed, std::string(), 0,
                                               "-NOFULLSCREEN -GETMAJORVER");
        putBack();
        ExpectToldAndNothingStarted(run, bad.line, game);
    }
}

TEST(Usage, AnUnknownArgumentIsToldEndsTheReadingAndStartUpGoesOn) {
    // The version query after the unknown argument is not read: the game starts and plays the
    // script to its Exit.
    const zrtest::ProgramRun run =
        zrtest::PlayProgram(ZR_GAME_DIR, "bogus", Script("exit.txt"), kSeed, std::string(), 0, "-NOFULLSCREEN -BOGUS -GETMAJORVER");
    EXPECT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    ASSERT_FALSE(run.mvecCheckpoints.empty());
    EXPECT_EQ(run.mvecCheckpoints.back(), "exit");
    EXPECT_EQ(zrtest::ReadText(run.mFolder / "out.txt"), "");
    // Its line, once, the first the program writes.
    const std::string line = "Invalid arguments -BOGUS on command line\n";
    EXPECT_EQ(run.mstrLog.substr(0, line.size()), line) << zrtest::LogTail(run.mstrLog);
    EXPECT_EQ(run.mstrLog.find(line, 1), std::string::npos);
    EXPECT_TRUE(CrashFiles(run.mFolder).empty());
}

TEST(Usage, ARunEndedByAFatalReportSaysWhatEndedItAndWhereItsCrashFileIs) {
    const struct {
        std::string script;
        std::string folder;
        // The report's message, and the lines standard error has before it.
        std::string message;
        std::string before;
    } cases[] = {
        {"state-into-folder.txt", "state", ", line 4: cannot write Data", ""},
        {"never.txt", "never", ", line 3: checkpoint debriefing not reached",
         ", line 3: checkpoint debriefing not reached in 40 frames, after these steps:\n"},
    };
    for (const auto& end : cases) {
        SCOPED_TRACE(end.script);
        const fs::path script = Script(end.script);
        const zrtest::ProgramRun run = zrtest::PlayProgram(ZR_GAME_DIR, end.folder, script, kSeed);
        const fs::path crash = fs::canonical(run.mFolder) / "crash000.dat";
        EXPECT_EQ(run.mnCode, 255) << zrtest::LogTail(run.mstrLog);
        EXPECT_EQ(CrashFiles(run.mFolder), std::vector<std::string>{"crash000.dat"});
        // The last line tells the report and the crash file.
        const std::string& log = run.mstrLog;
        const size_t last = log.rfind('\n', log.size() - 2) + 1;
        const std::string told = log.substr(last);
        EXPECT_EQ(told.rfind("Fatal Exception in File InputScript, Line ", 0), 0u) << zrtest::LogTail(log);
        EXPECT_NE(told.find(": Input script " + script.string() + end.message + "; error information in " +
                            crash.string() + "\n"),
                  std::string::npos)
            << told;
        if (!end.before.empty()) {
            EXPECT_NE(log.find("Input script " + script.string() + end.before), std::string::npos) << zrtest::LogTail(log);
            EXPECT_TRUE(fs::exists(run.mFolder / "stall.txt"));
        }
    }
}

}  // namespace
