#include "tests/support/DemoInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tools/font/FontList.h"
#include "tools/resource/ResourceManifest.h"

namespace zrtest {

namespace {

// The one copy, in a folder of its own that goes with the program.
class MadeInterface {
public:
    MadeInterface() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrdemo-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            mstrError = "no temporary folder";
            return;
        }
        mFolder = pattern;
        const std::filesystem::path fonts = mFolder / "Fonts";
        std::filesystem::create_directories(fonts);
        std::vector<FontListEntry> list;
        std::error_code failure;
        if (!ResourceManifest::Build(SourceTreePath("demo/interface/DEFAULT.txt").string(),
                                     (mFolder / "DEFAULT.RES").string(), mstrError) ||
            !FontList::Read(SourceTreePath("demo/interface/Fonts/fonts.txt").string(), list, mstrError) ||
            !FontList::Write(list, fonts.string(), mstrError)) {
            return;
        }
        std::filesystem::copy_file(SourceTreePath("demo/interface/Fonts/manager.cfg"), fonts / "manager.cfg", failure);
        if (failure) {
            mstrError = "cannot copy the font table: " + failure.message();
            return;
        }
        mbMade = true;
    }
    ~MadeInterface() {
        std::error_code ignored;
        if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ignored);
    }

    bool mbMade = false;
    std::string mstrError;
    std::filesystem::path mFolder;
};

}  // namespace

std::string InstallDemoInterface() {
    static MadeInterface made;
    if (!made.mbMade) {
        ADD_FAILURE() << "the demo's interface cannot be made: " << made.mstrError;
        return std::string();
    }
    std::error_code failure;
    std::filesystem::create_directories("Data/Interface", failure);
    std::filesystem::create_symlink(made.mFolder / "DEFAULT.RES", "Data/Interface/DEFAULT.RES", failure);
    if (!failure) std::filesystem::create_directory_symlink(made.mFolder / "Fonts", "Data/Interface/Fonts", failure);
    if (failure) {
        ADD_FAILURE() << "the demo's interface cannot be linked: " << failure.message();
        return std::string();
    }
    return "Data/Interface/DEFAULT.RES";
}

}  // namespace zrtest
