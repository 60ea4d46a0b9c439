// The README's pictures as scripts/pictures takes them, without its install and build steps: the
// shell function take_pictures (scripts/lib.sh) plays demo/input/pictures.txt in a fresh copy of
// the build's game folder, headless, and converts the screenshots into PNG files of a folder of
// this test's own. The run ends with exit code 0; each picture is a valid PNG of the screen's
// size; the start picture is no blank screen; the mission's picture is neither the main menu's,
// the mission-state window's nor the debriefing's; the camp is neither the mission nor its
// campaign map.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/PngFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace fs = std::filesystem;

namespace {

TEST(Pictures, TheCommandTakesEveryPictureAsAPNGOfTheScreen) {
    const fs::path out = fs::absolute("docs");
    // Bounded by what the program does, as the end-to-end runs are.
    const std::string command = zrtest::RunBounds() + "bash -c 'source \"" +
                                zrtest::SourceTreePath("scripts/lib.sh").string() + "\" && take_pictures \"" ZR_BUILD_DIR
                                "\" \"" + out.string() + "\"'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // Every picture is the first start's 800 x 600 screen (the start picture cut to it).
    const std::map<std::string, std::pair<uint32_t, uint32_t>> sizes = {{"start", {800, 600}},
                                                                        {"main-menu", {800, 600}},
                                                                        {"mission", {800, 600}},
                                                                        {"mission-state", {800, 600}},
                                                                        {"debriefing", {800, 600}},
                                                                        {"camp", {800, 600}},
                                                                        {"campaign-map", {800, 600}}};
    std::map<std::string, zrtest::PngPicture> pictures;
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        zrtest::PngPicture& picture = pictures[name];
        std::string error;
        ASSERT_TRUE(zrtest::ReadPngFile((out / (name + ".png")).string(), picture, error)) << error;
        EXPECT_EQ(picture.mulWidth, size.first);
        EXPECT_EQ(picture.mulHeight, size.second);
    }
    // The start picture is shown, not a blank screen.
    const std::vector<uint8_t>& start = pictures["start"].mvecRGB;
    ASSERT_GE(start.size(), 3u);
    bool varied = false;
    for (size_t i = 3; i < start.size() && !varied; ++i) varied = start[i] != start[i % 3];
    EXPECT_TRUE(varied) << "the start picture is one colour";
    EXPECT_FALSE(pictures["mission"].mvecRGB == pictures["main-menu"].mvecRGB);
    EXPECT_FALSE(pictures["mission"].mvecRGB == pictures["debriefing"].mvecRGB);
    EXPECT_FALSE(pictures["mission"].mvecRGB == pictures["mission-state"].mvecRGB);
    EXPECT_FALSE(pictures["camp"].mvecRGB == pictures["mission"].mvecRGB);
    EXPECT_FALSE(pictures["camp"].mvecRGB == pictures["campaign-map"].mvecRGB);
}

}  // namespace
