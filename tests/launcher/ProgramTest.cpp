// The program itself, run as the player runs it: a copy of the executable in the test's folder
// (the program works in its own folder), its exit code, what it prints and the files it leaves.
// No data folder is given, and the video driver named does not exist: a program that made a
// window or any manager would fail.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "zozorev/render/KXVectorUnit.h"

namespace {

namespace fs = std::filesystem;

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        std::error_code failure;
        fs::create_hard_link(ZR_LAUNCHER_PATH, "launcher", failure);
        if (failure) fs::copy_file(ZR_LAUNCHER_PATH, "launcher", failure);
        ASSERT_FALSE(failure) << failure.message();
    }
    // Runs the program with the arguments, and the environment's settings given; its exit code.
    static int Run(const std::string& arguments, const std::string& environment = std::string()) {
        const std::string command = "env -u ORRIN_INPUT_SCRIPT -u ORRIN_SEED -u ORRIN_STALL_SECONDS -u ORRIN_SIMD " +
                                    environment + " SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy ./launcher " +
                                    arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> Lines(const std::string& path) {
        std::istringstream in(Read(path));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(ProgramTest, AVersionQueryEndsWithTheVersionBeforeAnyWindow) {
    fs::create_directory("Data");
    EXPECT_EQ(Run("-GETMINORVER -NOFULLSCREEN"), 1);
    const std::string errors = Read("err.txt");
    EXPECT_EQ(errors.find("Checkpoint start-picture"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("attached"), std::string::npos) << errors;
    EXPECT_EQ(Read("out.txt"), "");
    // The save folder is made before the command line is read.
    EXPECT_TRUE(fs::is_directory("Data/Savegame"));
    EXPECT_EQ(Run("-GETBUILVLER"), 0);
    EXPECT_EQ(Run("-GETMAJORVER"), 1);
}

TEST_F(ProgramTest, TheChunkListIsLeftBesideTheProgramTheSameOnEveryRun) {
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Run("-EXTRACTHUNK -GETMAJORVER"), 1) << Read("err.txt");
        const std::vector<std::string> lines = Lines("hunk.cfg");
        ASSERT_EQ(lines.size(), 22u) << "run " << run;
        EXPECT_EQ(lines[0], "Mask[ FACE, 2 ]");
        EXPECT_EQ(lines[5], "Bond[ 007 , 2 ]");
        EXPECT_EQ(fs::file_size("hunk.cfg"), 394u);
    }
}

TEST_F(ProgramTest, TheProgramWorksInItsOwnFolderWhereverItIsStartedFrom) {
    fs::create_directory("elsewhere");
    const int status =
        std::system("cd elsewhere && SDL_VIDEODRIVER=no-such-driver ../launcher -EXTRACTHUNK -GETMAJORVER >/dev/null 2>&1");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_TRUE(fs::exists("hunk.cfg"));
    EXPECT_FALSE(fs::exists("elsewhere/hunk.cfg"));
}

TEST_F(ProgramTest, AnUnknownArgumentIsNamedOnStandardErrorAndTheRestIgnored) {
    // The options before the unknown argument apply, the ones after it are ignored.
    // Its line is the first the program writes, the only one that tells it.
    const auto told = [] {
        const std::vector<std::string> lines = Lines("err.txt");
        std::vector<std::string> invalid;
        for (const std::string& line : lines) {
            if (line.find("Invalid") != std::string::npos) invalid.push_back(line);
        }
        EXPECT_TRUE(invalid.empty() || lines[0] == invalid[0]) << Read("err.txt");
        return invalid;
    };
    EXPECT_EQ(Run("-GETMINORVER -getbuilvler -GETBUILVLER"), 1);
    EXPECT_EQ(told(), std::vector<std::string>{"Invalid arguments -getbuilvler on command line"});
    EXPECT_EQ(Read("out.txt"), "");
    // An argument that holds a line break is still told in one line.
    EXPECT_EQ(Run("-GETMINORVER \"$(printf 'two\\nlines')\""), 1);
    EXPECT_EQ(told(), std::vector<std::string>{"Invalid arguments two\\x0alines on command line"});
    EXPECT_EQ(Read("out.txt"), "");
    // A "-psn" argument of a desktop launcher is dropped before the parsing.
    EXPECT_EQ(Run("-psn_0_12345 -GETMINORVER"), 1);
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(Read("out.txt"), "");
}

// A bad input script, a bad seed, stall seconds or vector unit, is told in one line before anything
// starts: the exit code of a usage error, no crash file, the save folder not even made.
TEST_F(ProgramTest, ABadScriptSeedOrVectorUnitIsToldInOneLineAndLeavesNoCrashFile) {
    fs::create_directory("Data");
    std::ofstream("bad.txt") << "# a comment\nfrobnicate 3\n";
    const struct {
        const char* environment;
        const char* told;
    } cases[] = {
        {"ORRIN_INPUT_SCRIPT=bad.txt", "Input script bad.txt, line 2: no step 'frobnicate'\n"},
        {"ORRIN_INPUT_SCRIPT=none.txt", "Input script none.txt: cannot be read (No such file or directory)\n"},
        // A bad seed or stall seconds is quoted as the vector unit's is, a blank in it seen.
        {"ORRIN_SEED=12a", "ORRIN_SEED '12a' is no seed\n"},
        {"ORRIN_SEED='12 '", "ORRIN_SEED '12 ' is no seed\n"},
        {"ORRIN_INPUT_SCRIPT=bad.txt ORRIN_SEED=\"$(printf 'x\\033')\"", "ORRIN_SEED 'x\\x1b' is no seed\n"},
        {"ORRIN_STALL_SECONDS='10 '", "ORRIN_STALL_SECONDS '10 ' is no number\n"},
        {"ORRIN_STALL_SECONDS=\"$(printf '10\\t')\"", "ORRIN_STALL_SECONDS '10\\x09' is no number\n"},
        // The vector unit's cap is read first of all; its bad value is quoted, a blank in it seen.
        {"ORRIN_SIMD=AVX9", "ORRIN_SIMD 'AVX9' is no vector unit\n"},
        {"ORRIN_SIMD='SSE4 '", "ORRIN_SIMD 'SSE4 ' is no vector unit\n"},
        {"ORRIN_SIMD= ORRIN_SEED=12a ORRIN_INPUT_SCRIPT=bad.txt", "ORRIN_SIMD is set empty: no vector unit\n"},
        {"ORRIN_SIMD=\"$(printf 'SSE4\\033')\"", "ORRIN_SIMD 'SSE4\\x1b' is no vector unit\n"},
    };
    for (const auto& bad : cases) {
        EXPECT_EQ(Run("-GETMINORVER", bad.environment), 2) << bad.environment;
        EXPECT_EQ(Read("err.txt"), bad.told);
        EXPECT_EQ(Read("out.txt"), "");
        EXPECT_FALSE(fs::exists("Data/Savegame")) << bad.environment;
        for (const auto& entry : fs::directory_iterator("."))
            EXPECT_NE(entry.path().filename().string().rfind("crash", 0), 0u) << entry.path();
    }
}

// The program runs its kernels on the vector unit ORRIN_SIMD caps them at, and its log says which:
// the same unit as this process takes for the same name.
TEST_F(ProgramTest, TheLogNamesTheVectorUnitTheCapLeaves) {
    fs::create_directory("Data");
    for (const char* name : {"SSE4", "SCALAR", ""}) {
        SCOPED_TRACE(name);
        fs::remove("zozorev.log");
        if (name[0] != '\0') {
            ASSERT_TRUE(KXVectorUnit::Cap(name));
            EXPECT_EQ(Run("-GETMINORVER", std::string("ORRIN_SIMD=") + name), 1);
        } else {
            KXVectorUnit::Uncap();
            EXPECT_EQ(Run("-GETMINORVER"), 1);
        }
        const std::string line = std::string("The pixel kernels run on the vector unit ") + KXVectorUnit::InUse() + ".";
        const std::vector<std::string> log = Lines("zozorev.log");
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << Read("zozorev.log");
        EXPECT_EQ(Read("err.txt").find("vector unit"), std::string::npos);
    }
    KXVectorUnit::Uncap();
    std::string error;
    KXVectorUnit::CapFromEnvironment(error);
}

}  // namespace
