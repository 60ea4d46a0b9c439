/*
 * Drives the profiler with a hand-moved clock and compares the semicolon-separated table it leaves
 * on the disk, byte for byte. SetUp points KXClock at gNow; a test creates keys, logs between
 * StartFrame and EndFrame, and moves gNow to make a duration. The table is read only once the
 * profiler has been reset or deleted, when it is expected to be complete.
 */
#include "zozorev/core/KXProfiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "zozorev/core/KXClock.h"

namespace {

uint32_t gNow = 0;

class KXProfilerTest : public testing::Test {
protected:
    void SetUp() override {
        gNow = 1000;
        KXClock::SetSource([] { return gNow; });
    }
    void TearDown() override {
        KXProfiler::Reset();
        KXClock::Reset();
    }

    // Binary mode keeps the "\r\n" endings, so the expected strings must spell them out. A file
    // that cannot be opened reads as an empty string, which fails the comparison.
    static std::string Table(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(KXProfilerTest, WritesOneSortedLinePerFrame) {
    KXProfiler* profiler = KXProfiler::GetInstance();
    ASSERT_EQ(KXProfiler::mpProfiler, profiler);
    const uint32_t draw = profiler->CreateKey("Draw");
    const uint32_t ai = profiler->CreateKey("AI");
    EXPECT_EQ(draw, 1u);
    EXPECT_EQ(ai, 2u);

    profiler->StartFrame();
    profiler->LogStart(ai);
    gNow += 3;
    profiler->LogEnd(ai);
    profiler->LogStart(draw);
    gNow += 12;
    profiler->LogEnd(draw);
    // Events of one frame are joined without a separator: the semicolon in "load;save" belongs to
    // the first text.
    profiler->LogEvent("load;");
    profiler->LogEvent("save");
    gNow += 1;
    profiler->EndFrame();

    profiler->StartFrame();
    profiler->LogValue(ai, 7);
    gNow += 40;
    profiler->EndFrame();

    KXProfiler::Reset();
    EXPECT_EQ(KXProfiler::mpProfiler, nullptr);
    // Columns are sorted by name, not by key number, so AI (2) precedes Draw (1). Frame 1 lasts 3
    // + 12 + 1 = 16; in frame 2 Draw exists but logged nothing, hence 0.
    EXPECT_EQ(Table("profile.csv"),
              "#;Event;AI;Draw;Ze Sum;\r\n"
              "1;\"load;save\";3;12;16;\r\n"
              "2;\"\";7;0;40;\r\n");
}

TEST_F(KXProfilerTest, MeasuresNestedRepeatedAndLoggedStretches) {
    const std::string path = "stretches.csv";
    auto* profiler = new KXProfiler(path);
    const uint32_t key = profiler->CreateKey("k");

    // Nested starts: one stretch from the outer start to the outer end, then a second pair.
    profiler->StartFrame();
    profiler->LogStart(key);
    gNow += 2;
    profiler->LogStart(key);
    gNow += 3;
    profiler->LogEnd(key);
    gNow += 4;
    profiler->LogEnd(key);
    profiler->LogStart(key);
    gNow += 1;
    profiler->LogEnd(key);
    profiler->EndFrame();

    // A logged value, then a measured pair, add up; a pair, then a value, give the value.
    profiler->StartFrame();
    profiler->LogValue(key, 7);
    profiler->LogStart(key);
    gNow += 5;
    profiler->LogEnd(key);
    profiler->EndFrame();
    profiler->StartFrame();
    profiler->LogStart(key);
    gNow += 5;
    profiler->LogEnd(key);
    profiler->LogValue(key, 7);
    profiler->EndFrame();

    // An end without a start wraps the depth: the next start only brings it back.
    profiler->StartFrame();
    EXPECT_TRUE(profiler->LogEnd(key));
    EXPECT_TRUE(profiler->LogStart(key));
    gNow += 9;
    EXPECT_TRUE(profiler->LogEnd(key));
    // Without a StartFrame, the frame lasts the whole clock.
    profiler->EndFrame();
    profiler->EndFrame();

    // Only key 1 was created, so key 2 is refused.
    EXPECT_FALSE(profiler->LogStart(2));
    EXPECT_FALSE(profiler->LogEnd(2));
    EXPECT_FALSE(profiler->LogValue(2, 1));
    const uint32_t now = gNow;
    delete profiler;

    // Upper case sorts first, so "Ze Sum" precedes "k". Row 1 is 2 + 3 + 4 + 1 = 10; in row 2 the
    // key's 7 + 5 = 12 exceeds the frame's 5, since logged values take no clock time.
    EXPECT_EQ(Table(path), "#;Event;Ze Sum;k;\r\n"
                           "1;\"\";10;10;\r\n"
                           "2;\"\";5;12;\r\n"
                           "3;\"\";5;7;\r\n"
                           "4;\"\";9;0;\r\n"
                           "5;\"\";" + std::to_string(now) + ";0;\r\n");
}

TEST_F(KXProfilerTest, FlushForgetsTheEndedFrames) {
    KXProfiler* profiler = KXProfiler::GetInstance();
    profiler->StartFrame();
    profiler->EndFrame();
    profiler->FlushLog();
    profiler->StartFrame();
    profiler->LogEvent("again");
    gNow += 25;
    profiler->EndFrame();
    // A key made after frames ended has no value for them.
    profiler->CreateKey("late");
    KXProfiler::Reset();
    // Numbering restarts at 1 after the flush.
    EXPECT_EQ(Table("profile.csv"), "#;Event;Ze Sum;late;\r\n1;\"again\";25;;\r\n");
}

TEST_F(KXProfilerTest, WithoutFramesOnlyTheHeaderIsWritten) {
    KXProfiler::GetInstance()->CreateKey("x");
    KXProfiler::Reset();
    EXPECT_EQ(Table("profile.csv"), "#;Event;Ze Sum;x;\r\n");
}

}  // namespace
