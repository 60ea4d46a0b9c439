// The command line, the chunk list and the language folders of start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/ExtractHunk.h"
#include "launcher/VLLauncher.h"
#include "launcher/VLCommandLine.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "tests/support/FatalReport.h"
#include "zozorev/core/KXFile.h"

namespace {

// The arguments as the program gets them, the program's name first.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> arguments) : mvecText(std::move(arguments)) {
        mvecText.insert(mvecText.begin(), "launcher");
        for (std::string& text : mvecText) mvecPointers.push_back(text.data());
        mvecPointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(mvecText.size()); }
    char** Values() { return mvecPointers.data(); }

private:
    std::vector<std::string> mvecText;
    std::vector<char*> mvecPointers;
};

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        gGlobalOptions.Reset();
        gGlobalOptions.SetDefaults();
        KXFile::ResetStatics();
    }
    void TearDown() override {
        gGlobalOptions.Reset();
        KXFile::ResetStatics();
    }
    // Parses the arguments; what was printed on standard error (standard output stays empty).
    static std::string Parse(std::vector<std::string> arguments) {
        Arguments line(std::move(arguments));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ParseCommandLine(line.Count(), line.Values());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        return errors;
    }
    static std::vector<std::string> Lines(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(CommandLineTest, EachOptionSetsItsFieldAndTheIndexSkipsItsValue) {
    struct Row {
        std::vector<std::string> mvecArguments;
        uint32_t mulIndexAfter;
        bool (*mCheck)();
    };
    const Row rows[] = {
        {{"-NOFULLSCREEN"}, 2, [] { return !gGlobalOptions.mbFullScreen; }},
        {{"-NOFULLSCREEN", "-FULLSCREEN"}, 3, [] { return gGlobalOptions.mbFullScreen; }},
        {{"-NOSCRIPT"}, 2, [] { return !gGlobalOptions.mbScripts; }},
        {{"-SOUNDDEVICE", "2"}, 3, [] { return gGlobalOptions.muwSoundDevice == 2; }},
        {{"-CHECKSOUNDDATA"}, 2, [] { return gGlobalOptions.mbCheckSoundData; }},
        {{"-GENERATESKIPDATA"}, 2, [] { return gGlobalOptions.mbGenerateSkipData; }},
        {{"-SETREG"}, 2, [] { return gGlobalOptions.mbSetReg; }},
        {{"-GETMAJORVER"}, 2, [] { return gGlobalOptions.muwVersionQuery == 1; }},
        {{"-GETMINORVER"}, 2, [] { return gGlobalOptions.muwVersionQuery == 2; }},
        {{"-GETBUILVLER"}, 2, [] { return gGlobalOptions.muwVersionQuery == 3; }},
        {{"-SIMULATE"}, 2, [] { return gGlobalOptions.mbSimulate; }},
        {{"-GAMEPAD"}, 2, [] { return gGlobalOptions.mbGamepad; }},
    };
    for (const Row& row : rows) {
        SetUp();
        Arguments line(row.mvecArguments);
        uint32_t index = 1;
        // Each option of the row in turn, the last one checked with its index.
        while (index < static_cast<uint32_t>(line.Count())) {
            ASSERT_EQ(EvaluateArg(line.Values(), index, line.Count()), 1u) << row.mvecArguments[0];
        }
        EXPECT_EQ(index, row.mulIndexAfter) << row.mvecArguments[0];
        EXPECT_TRUE(row.mCheck()) << row.mvecArguments[0];
    }
}

TEST_F(CommandLineTest, TheDeviceAndTheGamepadAreBothSetAndLaterOptionsWin) {
    EXPECT_EQ(Parse({"-SOUNDDEVICE", "2", "-GAMEPAD"}), "");
    EXPECT_EQ(gGlobalOptions.muwSoundDevice, 2);
    EXPECT_TRUE(gGlobalOptions.mbGamepad);
    EXPECT_TRUE(gGlobalOptions.mbFullScreen);
    EXPECT_TRUE(gGlobalOptions.mbScripts);

    // A version query does not stop the parsing; the last of two options wins.
    EXPECT_EQ(Parse({"-GETMINORVER", "-NOFULLSCREEN", "-GETMAJORVER", "-FULLSCREEN", "-NOFULLSCREEN"}), "");
    EXPECT_EQ(gGlobalOptions.muwVersionQuery, 1);
    EXPECT_FALSE(gGlobalOptions.mbFullScreen);
}

TEST_F(CommandLineTest, AnUnknownArgumentIsNamedAndTheRestIgnored) {
    struct Row {
        std::vector<std::string> mvecArguments;
        std::string mstrPrinted;
    };
    const Row rows[] = {
        // Options are case-sensitive.
        {{"-nofullscreen", "-GAMEPAD"}, "Invalid arguments -nofullscreen on command line\n"},
        {{"-GAMEPADS", "-GAMEPAD"}, "Invalid arguments -GAMEPADS on command line\n"},
        {{"game", "-GAMEPAD"}, "Invalid arguments game on command line\n"},
        // The device number must follow: without one the option itself is refused.
        {{"-SOUNDDEVICE"}, "Invalid arguments -SOUNDDEVICE on command line\n"},
    };
    for (const Row& row : rows) {
        SetUp();
        EXPECT_EQ(Parse(row.mvecArguments), row.mstrPrinted);
        EXPECT_FALSE(gGlobalOptions.mbGamepad) << row.mvecArguments[0];
        EXPECT_EQ(gGlobalOptions.muwSoundDevice, 0) << row.mvecArguments[0];
        EXPECT_TRUE(gGlobalOptions.mbFullScreen) << row.mvecArguments[0];
    }
    // The options before the unknown one apply.
    EXPECT_EQ(Parse({"-NOSCRIPT", "-Gamepad", "-GAMEPAD"}), "Invalid arguments -Gamepad on command line\n");
    EXPECT_FALSE(gGlobalOptions.mbScripts);
    EXPECT_FALSE(gGlobalOptions.mbGamepad);
    // EvaluateArg leaves the index of a refused argument.
    Arguments line({"-SOUNDDEVICE"});
    uint32_t index = 1;
    EXPECT_EQ(EvaluateArg(line.Values(), index, line.Count()), 0u);
    EXPECT_EQ(index, 1u);
}

TEST_F(CommandLineTest, TheChunkListIsWrittenDuringTheParsingTheSameEachTime) {
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Parse({"-EXTRACTHUNK"}), "");
        EXPECT_TRUE(gGlobalOptions.mbSetReg);
        const std::vector<std::string> lines = Lines("hunk.cfg");
        ASSERT_EQ(lines.size(), 22u) << "run " << run;
        EXPECT_EQ(lines[0], "Mask[ FACE, 2 ]");
        EXPECT_EQ(lines[5], "Bond[ 007 , 2 ]");
        EXPECT_EQ(lines[9], "Lift[  AZ , 2 ]");
        EXPECT_EQ(lines[13], "Header[ FOOT, 4 ]");
        EXPECT_EQ(lines[21], "Tenant[ CAVE, 3 ]");
        // One line feed per line and nothing after the last.
        EXPECT_EQ(std::filesystem::file_size("hunk.cfg"), 394u);
    }
}

TEST_F(CommandLineTest, AChunkListThatCannotBeMadeIsLeftUnwritten) {
    std::filesystem::create_directory("hunk.cfg");
    ExtractHunk();
    EXPECT_TRUE(std::filesystem::is_directory("hunk.cfg"));
}

// The language folders the file layer looks into, in order: a file in every folder of the table
// names its own folder, so the file found is the first folder's; the registered folders answer
// that they are listed already.
TEST_F(CommandLineTest, TheLanguageFoldersAreTheBaseOneThenTheFirstOfTheTableThatExists) {
    struct Row {
        std::vector<std::string> mvecPresent;
        std::string mstrSecond;
    };
    const Row rows[] = {
        {{"1036"}, "1036"},
        {{"1031", "1036"}, "1031"},
        {{"1036", "1054"}, "1036"},
        {{}, ""},
        // The end marker is no folder.
        {{"0000"}, ""},
    };
    for (const Row& row : rows) {
        SetUp();
        std::filesystem::remove_all("lang");
        std::filesystem::create_directory("lang");
        std::filesystem::current_path("lang");
        for (const std::string& folder : row.mvecPresent) {
            std::filesystem::create_directory(folder);
            std::ofstream(folder + "/only.txt") << folder;
        }
        AddLanguageFolder();
        const std::string label = row.mvecPresent.empty() ? "none" : row.mvecPresent[0];
        EXPECT_EQ(KXFile::AddAlternatePath("1033"), KXFile::ErrorPathListed) << label;
        for (const char* folder : gLanguageFolders) {
            const int32_t expected = folder == row.mstrSecond ? KXFile::NoError : KXFile::ErrorPathNotListed;
            EXPECT_EQ(KXFile::RemoveAlternatePath(folder), expected) << label << " " << folder;
        }
        std::filesystem::current_path("..");
    }
}

TEST_F(CommandLineTest, TheBaseFolderIsLookedIntoBeforeTheLanguageFolder) {
    for (const char* folder : {"1033", "1040"}) {
        std::filesystem::create_directory(folder);
        std::ofstream(std::string(folder) + "/both.txt") << folder;
    }
    AddLanguageFolder();
    FILE* found = KXFile::TryAlternatePath("both.txt", "rb");
    ASSERT_NE(found, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, 4, found), 4u);
    std::fclose(found);
    EXPECT_STREQ(text, "1033");
}

TEST_F(CommandLineTest, TheDrawsAreSeededFromTheEnvironmentElseFromTheTime) {
    setenv("ORRIN_SEED", "1234", 1);
    EXPECT_EQ(VLLauncher::ChooseSeed(), 1234u);
    // Set empty: no seed, a fatal report as any value that is no number (the shell has told it as
    // a usage error before; see the input script's tests), never the time.
    setenv("ORRIN_SEED", "", 1);
    EXPECT_FATAL_REPORT(VLLauncher::ChooseSeed(), "ORRIN_SEED is set empty: no seed");
    // Unset: the time.
    unsetenv("ORRIN_SEED");
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    const uint32_t seed = VLLauncher::ChooseSeed();
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, static_cast<uint32_t>(std::time(nullptr)));
}

}  // namespace
