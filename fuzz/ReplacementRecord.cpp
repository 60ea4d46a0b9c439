// Fuzzes a set's record as a start finds it, and checks what matters of it: whatever the record
// says, nothing outside the save folder and the player's folder it links to changes. The input,
// sealed as a set seals its record, lies in a scratch save folder and in a player's folder kept
// elsewhere, which the save folder reaches by a link the start is told to follow, each beside a
// file and temporary files of its own; a folder beside them holds files and temporary files of
// the same names, reached from inside both by links at every level (a subfolder, a subfolder's
// subfolder, a file, a temporary file), and by a link the start is told to follow by its name but
// which leads to a folder that every user may write in; it holds a record of its own. Then the start
// puts the sets of the save folder in place (opened once, as the game's own save folder), then
// those of the players' folders it is told of; a
// change anywhere in the folder beside (a file's
// bytes, a name gone or made, a link's target) aborts. In the input, "@" stands for the scratch
// folder's absolute path, so that seeds can name absolute paths.
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXOwnFolders.h"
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
    const fs::path player = scratch / "player";
    const fs::path beside = scratch / "beside";
    std::error_code error;
    fs::remove_all(scratch, error);
    for (const fs::path& made : {folder / "sub", player / "sub", beside / "sub"}) fs::create_directories(made, error);
    for (const fs::path& place : {folder, folder / "sub", player, player / "sub", beside, beside / "sub"}) {
        Write(place / "Profiles", "old");
        Write(place / "Player", "old");
        Write(place / ".Profiles.1.1.writing", "new");
        Write(place / ".Player.1.2.writing", "new");
    }
    Write(beside / ".Profiles.commit", "planted");
    fs::permissions(beside, fs::perms::all, error);
    for (const fs::path& place : {folder, player}) {
        fs::create_directory_symlink("../beside", place / "link", error);
        fs::create_directory_symlink("../../beside", place / "sub" / "link", error);
        fs::create_symlink("../beside/Profiles", place / "linked", error);
        fs::create_symlink("../../beside/Player", place / "sub" / ".Player.1.3.writing", error);
    }
    fs::create_directory_symlink("../player", folder / "own", error);
    fs::create_directory_symlink("../beside", folder / "shared", error);

    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + scratch.string().size()))
        text.replace(at, 1, scratch.string());
    std::vector<uint8_t> bytes(text.begin(), text.end());
    KXChecksum::AppendRecord(bytes);
    for (const fs::path& place : {folder, player})
        std::ofstream(place / ".Profiles.commit", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const std::map<std::string, std::string> before = Snapshot(beside);
    KXOwnFolders::SetOwnSubfolders(folder.string(), [](const std::string& leaf) { return leaf == "own" || leaf == "shared"; });
    KXReplacementSet::FinishCommits(folder.string(), true);
    for (const char* own : {"own", "shared"}) KXOwnFolders::ReachOwnSubfolder(own);
    KXOwnFolders::SetOwnSubfolders(std::string(), nullptr);
    KXReplacementSet::ForgetUnfinished();
    if (Snapshot(beside) != before) {
        std::fprintf(stderr, "The record changed the folder beside the save folder:\n%s\n", text.c_str());
        std::abort();
    }
    fs::remove_all(scratch, error);
    return 0;
}
