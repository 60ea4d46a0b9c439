#include "tests/support/DemoInterface.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tools/font/FontList.h"
#include "tools/resource/ResourceManifest.h"
#include "tools/screens/SlideShowWriter.h"
#include "zozorev/core/MD5.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXResourceManager.h"

namespace zrtest {

namespace {

namespace fs = std::filesystem;

// The build tree, given by the build.
const fs::path kBinaryRoot = ZR_BINARY_ROOT;

// Each test program keeps its own copy, named after it, so that one program clearing away its
// copies of older builds never takes the copy another program is reading.
std::string CachePrefix() {
    std::error_code failure;
    const std::string program = fs::read_symlink("/proc/self/exe", failure).filename().string();
    return "demo-interface-" + (program.empty() ? std::string("program") : program) + "-";
}

// The demo's interface sources, in a fixed order.
std::vector<fs::path> Sources() {
    const fs::path interface = SourceTreePath("demo/interface");
    std::vector<fs::path> sources = {interface / "DEFAULT.txt", interface / "menutexts.txt",
                                     interface / "Fonts/fonts.txt", interface / "Fonts/manager.cfg"};
    std::vector<fs::path> pictures;
    std::error_code failure;
    // The pictures' folder and its own folders (the cursors').
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(interface / "pictures", failure))
        if (entry.is_regular_file(failure)) pictures.push_back(entry.path());
    std::sort(pictures.begin(), pictures.end());
    sources.insert(sources.end(), pictures.begin(), pictures.end());
    return sources;
}

// What the made data depends on: the sources' bytes and the test program itself (its writers).
std::string Key() {
    MD5 digest;
    for (const fs::path& source : Sources()) {
        const std::vector<char> bytes = ReadFileBytes(source);
        const std::string name = source.filename().string();
        digest.update(reinterpret_cast<const unsigned char*>(name.data()), static_cast<uint32_t>(name.size()));
        digest.update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }
    std::error_code failure;
    const auto built = fs::last_write_time("/proc/self/exe", failure).time_since_epoch().count();
    digest.update(reinterpret_cast<const unsigned char*>(&built), sizeof built);
    digest.finalize();
    return digest.hex_digest();
}

// Makes the interface into the folder; the reason when it cannot.
std::string Make(const fs::path& folder) {
    std::string error;
    std::error_code failure;
    fs::create_directories(folder / "Fonts", failure);
    std::vector<FontListEntry> list;
    if (!ResourceManifest::Build(SourceTreePath("demo/interface/DEFAULT.txt").string(),
                                 (folder / "DEFAULT.RES").string(), error) ||
        !FontList::Read(SourceTreePath("demo/interface/Fonts/fonts.txt").string(), list, error) ||
        !FontList::Write(list, (folder / "Fonts").string(), error))
        return error.empty() ? "cannot be made" : error;
    fs::copy_file(SourceTreePath("demo/interface/Fonts/manager.cfg"), folder / "Fonts/manager.cfg", failure);
    return failure ? "cannot copy the font table: " + failure.message() : std::string();
}

// The one copy for this build of the test program, in the build tree: made by the first process
// that needs it (in a folder of its own, then renamed into place, so that processes running at
// the same time never see half of it), reused by the others. This program's copies of other
// builds go.
class MadeInterface {
public:
    MadeInterface() {
        const fs::path cache = kBinaryRoot / "tests";
        const std::string prefix = CachePrefix();
        const std::string name = prefix + Key();
        mFolder = cache / name;
        std::error_code failure;
        if (fs::is_directory(mFolder, failure)) return;
        const fs::path making = cache / (name + ".making-" + std::to_string(getpid()));
        fs::remove_all(making, failure);
        mstrError = Make(making);
        if (!mstrError.empty()) {
            fs::remove_all(making, failure);
            return;
        }
        fs::rename(making, mFolder, failure);
        // Another process may have put its copy in place first.
        if (failure) fs::remove_all(making, failure);
        if (!fs::is_directory(mFolder, failure)) {
            mstrError = "cannot put the interface in place";
            return;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(cache, failure)) {
            const std::string other = entry.path().filename().string();
            if (other.compare(0, name.size(), name) != 0 && other.rfind(prefix, 0) == 0 &&
                other.find(".making-") == std::string::npos)
                fs::remove_all(entry.path(), failure);
        }
    }

    std::string mstrError;
    fs::path mFolder;
};

}  // namespace

std::string InstallDemoInterface() {
    static MadeInterface made;
    if (!made.mstrError.empty()) {
        ADD_FAILURE() << "the demo's interface cannot be made: " << made.mstrError;
        return std::string();
    }
    std::error_code failure;
    fs::create_directories("Data/Interface", failure);
    fs::create_symlink(made.mFolder / "DEFAULT.RES", "Data/Interface/DEFAULT.RES", failure);
    if (!failure) fs::create_directory_symlink(made.mFolder / "Fonts", "Data/Interface/Fonts", failure);
    if (failure) {
        ADD_FAILURE() << "the demo's interface cannot be linked: " << failure.message();
        return std::string();
    }
    return "Data/Interface/DEFAULT.RES";
}

bool AttachDemoInterface(std::unique_ptr<KXResourceManager>& resources, std::unique_ptr<KXThreadedInput>& input) {
    resources = std::make_unique<KXResourceManager>();
    const std::string interface = InstallDemoInterface();
    if (interface.empty() || !resources->AttachResourceFile(interface)) return false;
    input = std::make_unique<KXThreadedInput>();
    if (!input->BuildSurfaces()) return false;
    KXThreadedInput::AttachToDisplay(0);
    return true;
}

bool WritePlainLoadingScreen() {
    const char* arguments[] = {"slidemake", "Data/Interface/Loading.pak", "640", "480", "203050:000000"};
    return SlideShowWriterMain(5, const_cast<char**>(arguments)) == 0;
}

}  // namespace zrtest
