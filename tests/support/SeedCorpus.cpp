/*
 * Compares seeds that tests have just made in the working folder with the committed ones, and can
 * rewrite the committed ones first. Check and Source collect the known names, and
 * ExpectNothingElse measures the corpus folder against them, so it has to run after all the
 * others.
 */
#include "tests/support/SeedCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zrtest {

namespace {

// This file is tests/support/SeedCorpus.cpp.
// The source tree, given by the build: __FILE__ may be relative to the build folder (ccache).
const std::filesystem::path kSourceRoot = ZR_SOURCE_ROOT;

}  // namespace

std::filesystem::path SourceTreePath(const std::string& relative) { return kSourceRoot / relative; }

// The variable only has to exist: even an empty or 0 value turns rewriting on.
SeedCorpus::SeedCorpus(const std::string& target)
    : mFolder(kSourceRoot / "fuzz" / "corpus" / target), mbRewrite(std::getenv("ZR_WRITE_CORPUS") != nullptr) {
    if (mbRewrite) std::filesystem::create_directories(mFolder);
}

void SeedCorpus::Check(const std::string& name) {
    // Noted before the assertion can return, so a seed that was not made is not also reported, or
    // removed, as unknown.
    mKnown.insert(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(name)) << "the seed " << name << " was not made";
    // Copied before the comparison, which then reads the new bytes.
    if (mbRewrite) std::filesystem::copy_file(name, mFolder / name, std::filesystem::copy_options::overwrite_existing);
    const std::vector<char> made = ReadFileBytes(name);
    const std::vector<char> committed = ReadFileBytes(mFolder / name);
    // Given both ends, the search stops at the shorter file, so a truncated seed reports its
    // length as the first difference.
    const auto difference = std::mismatch(made.begin(), made.end(), committed.begin(), committed.end());
    EXPECT_TRUE(made == committed) << "the seed " << name << ": made " << made.size() << " bytes, committed "
                                   << committed.size() << ", first difference at byte "
                                   << (difference.first - made.begin())
                                   << "; run with ZR_WRITE_CORPUS=1 to write the seeds again";
}

void SeedCorpus::CheckBytes(const std::string& name, const std::vector<char>& bytes) {
    WriteFileBytes(name, bytes);
    Check(name);
}

std::filesystem::path SeedCorpus::Source(const std::string& name) {
    mKnown.insert(name);
    return mFolder / name;
}

void SeedCorpus::ExpectNothingElse() const {
    for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
        const std::string name = entry.path().filename().string();
        if (mKnown.count(name) != 0) continue;
        if (mbRewrite)
            std::filesystem::remove_all(entry.path());
        else
            ADD_FAILURE() << mFolder.string() << " holds " << name << ", which no test makes";
    }
}

}  // namespace zrtest
