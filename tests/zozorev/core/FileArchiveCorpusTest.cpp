// The seed corpus of the file archive reader's fuzz target (fuzz/FileArchive.cpp), made with the
// file archive writer. The test checks that the committed seeds are what the writer makes; run it
// with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/FileArchive.
#include "tools/archive/FileArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/SeedCorpus.h"

namespace {

struct ArchiveSeed {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    uint32_t cut;                                            // bytes cut off the end
};

const std::vector<std::pair<std::string, std::string>> kSeveral = {
    {"Data/Levels/zeta.dat", std::string("\x01\x02\x03\x04", 4)},
    {"Data/Levels/alpha.dat", "alpha bytes"},
    {"empty", ""},
    {"alpha", "dup one"},
    {std::string(FileArchiveWriter::MaxNameLength, 'n'), "long name"},
};

const ArchiveSeed kArchiveSeeds[] = {
    {"empty", {}, 0},
    {"one", {{"one.txt", "0123456789"}}, 0},
    {"duplicate", {{"twice", "first"}, {"twice", "second"}}, 0},
    {"several", kSeveral, 0},
    {"bytes-cut", {{"one.txt", "0123456789"}}, 4},  // the file's range runs past the end
    {"table-cut", kSeveral, 187},                   // the table ends in its fourth entry
};

}  // namespace

TEST(FileArchiveCorpus, SeedsAreWhatTheWriterMakes) {
    zrtest::SeedCorpus corpus("FileArchive");
    for (const ArchiveSeed& seed : kArchiveSeeds) {
        SCOPED_TRACE(seed.name);
        FileArchiveWriter writer;
        for (const auto& file : seed.files) ASSERT_TRUE(writer.Add(file.first, file.second));
        ASSERT_TRUE(writer.Write(seed.name));
        std::filesystem::resize_file(seed.name, std::filesystem::file_size(seed.name) - seed.cut);
        corpus.Check(seed.name);
    }
    corpus.ExpectNothingElse();
}
