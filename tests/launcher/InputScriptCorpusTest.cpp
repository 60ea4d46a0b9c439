// The seed corpus of the input script's fuzz target (fuzz/InputScript.cpp): the demo's own
// scripts, as demo/input holds them. Run with ZR_WRITE_CORPUS=1 to copy them again into
// fuzz/corpus/InputScript.
#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/InputScript.h"
#include "tests/support/SeedCorpus.h"

namespace {

TEST(InputScriptCorpus, SeedsAreTheDemosScripts) {
    zrtest::SeedCorpus corpus("InputScript");
    const std::filesystem::path folder = zrtest::SourceTreePath("demo/input");
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::vector<char> bytes = zrtest::ReadFileBytes(entry.path());
        // Every demo script reads without a bad line.
        InputScript script;
        EXPECT_TRUE(script.Parse(std::string(bytes.begin(), bytes.end())))
            << entry.path().filename() << " line " << script.GetErrorLine() << ": " << script.GetError();
        corpus.CheckBytes(entry.path().filename().string(), bytes);
        ++count;
    }
    EXPECT_GE(count, 1);
    corpus.ExpectNothingElse();
}

}  // namespace
