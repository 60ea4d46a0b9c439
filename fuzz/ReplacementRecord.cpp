// Fuzzes a set's record as a start finds it, and checks what matters of it: whatever the record
// says, nothing outside the save folder changes. The input, sealed as a set seals its record, lies
// in a scratch save folder beside a file and temporary files of its own; a folder beside the save
// folder holds files and temporary files of the same names, reached from inside by links at
// every level (a subfolder, a subfolder's subfolder, a file, a temporary file), and holds a record
// of its own. Then the start puts the sets of the save folder in place; a change anywhere in the
// folder beside (a file's bytes, a name gone or made, a link's target) aborts. In the input, "@"
// stands for the scratch folder's absolute path, so that seeds can name absolute paths.
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXReplacementSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Everything under the folder, links not followed: each file's bytes, each link's target.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> found;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        const std::string name = entry->path().string();
        if (entry->is_symlink()) {
            found["link " + name] = fs::read_symlink(entry->path(), error).string();
        } else if (entry->is_regular_file()) {
            std::ifstream in(entry->path(), std::ios::binary);
            found[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            found["folder " + name] = std::string();
        }
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path scratch = fs::absolute("replacement-record");
    const fs::path folder = scratch / "saves";
    const fs::path beside = scratch / "beside";
    std::error_code error;
    fs::remove_all(scratch, error);
    for (const fs::path& made : {folder / "sub", beside / "sub"}) fs::create_directories(made, error);
    for (const fs::path& place : {folder, folder / "sub", beside, beside / "sub"}) {
        Write(place / "Profiles", "old");
        Write(place / "Player", "old");
        Write(place / ".Profiles.1.1.writing", "new");
        Write(place / ".Player.1.2.writing", "new");
    }
    Write(beside / ".Profiles.commit", "planted");
    fs::create_directory_symlink("../beside", folder / "link", error);
    fs::create_directory_symlink("../../beside", folder / "sub" / "link", error);
    fs::create_symlink("../beside/Profiles", folder / "linked", error);
    fs::create_symlink("../../beside/Player", folder / "sub" / ".Player.1.3.writing", error);

    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + scratch.string().size()))
        text.replace(at, 1, scratch.string());
    std::vector<uint8_t> bytes(text.begin(), text.end());
    KXChecksum::AppendRecord(bytes);
    std::ofstream(folder / ".Profiles.commit", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const std::map<std::string, std::string> before = Snapshot(beside);
    KXReplacementSet::FinishCommits(folder.string(), true);
    KXReplacementSet::ForgetUnfinished();
    if (Snapshot(beside) != before) {
        std::fprintf(stderr, "The record changed the folder beside the save folder:\n%s\n", text.c_str());
        std::abort();
    }
    fs::remove_all(scratch, error);
    return 0;
}
