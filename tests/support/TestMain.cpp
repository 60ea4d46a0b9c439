// The main of every test program: runs headless, and gives each test a fresh temporary
// working folder, taken as the folder the program started in (zozorev/core/KXError.h), since the
// logs and crash files are written there. With
// ZR_KEEP_FOLDERS set, the folders stay (their names are printed) for what a test drew or wrote
// to be looked at. ORRIN_SIMD caps the vector unit the kernels run on, as it does the game's
// (zozorev/render/KXVectorUnit.h); a value that names no unit is told in one line, exit code 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "zozorev/core/KXError.h"
#include "zozorev/render/KXVectorUnit.h"

namespace {

class FreshFolderPerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        mHome = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "zrtest-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        mFolder = pattern;
        std::filesystem::current_path(mFolder);
        KXErrorTesting::TakeStartFolder();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        std::error_code ignored;
        std::filesystem::current_path(mHome, ignored);
        if (std::getenv("ZR_KEEP_FOLDERS") != nullptr) {
            std::printf("Working folder kept: %s\n", mFolder.c_str());
            return;
        }
        std::filesystem::remove_all(mFolder, ignored);
    }

private:
    std::filesystem::path mHome;
    std::filesystem::path mFolder;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    if (KXVectorUnit::CapFromEnvironment(error) == KXVectorUnit::Setting::kBad) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolderPerTest);
    return RUN_ALL_TESTS();
}
