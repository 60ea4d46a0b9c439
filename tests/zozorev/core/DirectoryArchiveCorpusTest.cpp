// The seed corpus of the directory archive reader's fuzz target (fuzz/DirectoryArchive.cpp), made
// with the directory archiver from folder trees. The test checks that the committed seeds are what
// the archiver makes; run it with ZR_WRITE_CORPUS=1 to write them again into
// fuzz/corpus/DirectoryArchive.
//
// The archiver packs a folder's entries in the order the file system lists them, which differs
// between file systems, so every folder of these trees holds a single entry.
#include "zozorev/core/KXArchiver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/SeedCorpus.h"

namespace {

struct DirectorySeed {
    const char* name;
    const char* source;                                      // the folder packed, as given
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    uint32_t cut;                                            // bytes cut off the end
    bool extracts;                                           // whether the seed extracts whole
};

const DirectorySeed kDirectorySeeds[] = {
    {"empty-folder", "empty", {}, 0, true},
    // Extraction makes no missing parent folder, so it refuses every entry below "Data".
    {"nested-source", "Data/Levels", {{"Data/Levels/map.dat", "map"}}, 0, false},
    {"tree", "Levels", {{"Levels/x/y/b.dat", std::string(300, 'b')}}, 0, true},
    // Every path steps out of the source and back in; extraction refuses them.
    {"parent-step", "Data/../Data/Levels", {{"Data/Levels/map.dat", "map"}}, 0, false},
    {"truncated", "Levels", {{"Levels/x/y/b.dat", std::string(300, 'b')}}, 20, false},
};

}  // namespace

TEST(DirectoryArchiveCorpus, SeedsAreWhatTheArchiverMakes) {
    zrtest::SeedCorpus corpus("DirectoryArchive");
    for (const DirectorySeed& seed : kDirectorySeeds) {
        SCOPED_TRACE(seed.name);
        std::filesystem::create_directories(seed.source);
        for (const auto& file : seed.files) {
            std::filesystem::create_directories(std::filesystem::path(file.first).parent_path());
            std::ofstream(file.first, std::ios::binary) << file.second;
        }
        ASSERT_TRUE(KXArchiver::CreateArchiveFromDirectory(seed.name, seed.source, nullptr));
        std::filesystem::resize_file(seed.name, std::filesystem::file_size(seed.name) - seed.cut);
        const std::string target = std::string("extracted-") + seed.name;
        std::filesystem::create_directory(target);
        EXPECT_EQ(KXArchiver::ExtractArchiveToDirectory(seed.name, target, nullptr), seed.extracts);
        corpus.Check(seed.name);
    }
    corpus.ExpectNothingElse();
}
