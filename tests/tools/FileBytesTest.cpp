// The tests' whole-file helpers, which the readers' tests write their cut and damaged files with: what
// they write reads back byte for byte, and a file they cannot write fails the test that asked.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FileBytes.h"

TEST(FileBytes, WhatIsWrittenReadsBackAndAFileThatCannotBeWrittenFailsTheTest) {
    const std::vector<char> bytes = {'\0', '\xFF', 'a', '\n', '\r'};
    zrtest::WriteFileBytes("deep/er/file", bytes);
    EXPECT_EQ(zrtest::ReadFileBytes("deep/er/file"), bytes);
    EXPECT_EQ(zrtest::ReadBytes("deep/er/file"), zrtest::Bytes({0, 0xFF, 'a', '\n', '\r'}));
    zrtest::WriteBytes("empty", {});
    EXPECT_TRUE(zrtest::ReadBytes("empty").empty());
    EXPECT_TRUE(std::filesystem::is_regular_file("empty"));
    EXPECT_TRUE(zrtest::ReadFileBytes("missing").empty());

    // A folder stands where the file would go.
    EXPECT_NONFATAL_FAILURE(zrtest::WriteFileBytes("deep", bytes), "could not write deep");
    EXPECT_NONFATAL_FAILURE(zrtest::WriteText("deep/er", "text"), "could not write deep/er");
}
