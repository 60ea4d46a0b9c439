// A run depends on its input script and its seed alone, whatever SDL's video driver: the demo's
// fight and campaign scripts and the sword strokes' fight, each played headless (the dummy driver)
// and in a window (x11), write the same world states at the same moments, byte for byte, reach the
// same checkpoints and leave the same saves. CTest runs it under xvfb-run; without a display it is
// skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSeed = "95";

// The files under the run's folder whose paths (from the folder) pass `wanted`, in order.
std::vector<std::string> Written(const fs::path& folder, bool (*wanted)(const std::string&)) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && wanted(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A state step's file: a text file of the game folder's top that the copied game has not.
bool IsState(const std::string& name) {
    return name.find('/') == std::string::npos && fs::path(name).extension() == ".txt" && name != "out.txt" &&
           name != "err.txt";
}

bool IsSave(const std::string& name) { return name.rfind("Data/Savegame/", 0) == 0; }

TEST(Replays, TheFightAndCampaignScriptsWriteTheSameStatesHeadlessAndInAWindow) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display for SDL's x11 driver";
    const struct {
        const char* mpName;
        const char* mpScript;
        size_t mulStates;
    } scripts[] = {
        {"fight", "demo/input/fight.txt", 11},
        {"strokes", "tests/endtoend/fights/strokes.txt", 20},
        {"campaign", "demo/input/campaign.txt", 3},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.mpName);
        const fs::path path = zrtest::SourceTreePath(script.mpScript);
        const zrtest::ProgramRun headless =
            zrtest::PlayProgram(ZR_GAME_DIR, std::string(script.mpName) + "-dummy", path, kSeed, "dummy");
        const zrtest::ProgramRun windowed =
            zrtest::PlayProgram(ZR_GAME_DIR, std::string(script.mpName) + "-x11", path, kSeed, "x11");
        ASSERT_EQ(headless.mnCode, 0) << zrtest::LogTail(headless.mstrLog);
        ASSERT_EQ(windowed.mnCode, 0) << zrtest::LogTail(windowed.mstrLog);
        EXPECT_EQ(windowed.mvecCheckpoints, headless.mvecCheckpoints);
        for (const auto wanted : {&IsState, &IsSave}) {
            const std::vector<std::string> names = Written(headless.mFolder, wanted);
            EXPECT_EQ(Written(windowed.mFolder, wanted), names);
            if (wanted == &IsState) {
                EXPECT_EQ(names.size(), script.mulStates);
            }
            for (const std::string& name : names) {
                EXPECT_TRUE(zrtest::ReadFileBytes(headless.mFolder / name) == zrtest::ReadFileBytes(windowed.mFolder / name))
                    << name << " differs";
            }
        }
    }
}

}  // namespace
