// Fuzzes the directory archive reader: an input is extracted into an empty folder, which must
// hold everything that was written; nothing may land beside it.
#include "zozorev/core/KXArchiver.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A private folder holding the input file and the folder the input is extracted into.
struct Workspace {
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "zrfuzz-DirectoryArchive-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        input = (root / "input.pak").string();
        target = root / "target";
    }
    ~Workspace() {
        std::error_code error;
        fs::remove_all(root, error);
    }
    fs::path root;
    std::string input;
    fs::path target;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Workspace workspace;
    std::error_code error;
    fs::create_directory(workspace.target, error);

    FILE* out = std::fopen(workspace.input.c_str(), "wb");
    if (out == nullptr)
        return 0;
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written)
        return 0;

    KXArchiver::ExtractArchiveToDirectory(workspace.input, workspace.target.string(), nullptr);

    // The workspace holds the input and the target, and nothing else.
    for (const auto& entry : fs::directory_iterator(workspace.root))
        if (entry.path() != workspace.input && entry.path() != workspace.target)
            std::abort();
    fs::remove_all(workspace.target, error);
    return 0;
}
