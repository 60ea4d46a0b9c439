/*
 * Checks that KXRandom replays from a seed, resumes after a borrowed stretch of draws, and stays
 * in range. The sequence is static state shared by the tests, so each one seeds before it draws.
 */
#include "zozorev/core/KXRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Draws(int count) {
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(KXRandom::Draw());
    return draws;
}

TEST(KXRandom, SeedingReplaysTheSameSequence) {
    KXRandom::Seed(1234);
    const std::vector<int32_t> first = Draws(100);
    KXRandom::Seed(1234);
    EXPECT_EQ(Draws(100), first);
    KXRandom::Seed(4321);
    EXPECT_NE(Draws(100), first);
}

// What seeds and draws while the sequence is kept leaves the draws after it as they would have
// been without it.
TEST(KXRandom, AKeptSequenceGoesOnAsIfNothingHadDrawnMeanwhile) {
    KXRandom::Seed(77);
    // Moves past the seed, so that a restore which merely reseeded with 77 would fail.
    Draws(10);
    const std::vector<int32_t> untouched = Draws(50);
    KXRandom::Seed(77);
    Draws(10);
    {
        // Must be a named object: it holds the sequence until the closing brace, while an unnamed
        // temporary would end at once.
        const KXRandom::Kept kept;
        KXRandom::Seed(99);
        Draws(30);
    }
    EXPECT_EQ(Draws(50), untouched);
}

TEST(KXRandom, DrawsStayInTheirRanges) {
    KXRandom::Seed(KXRandom::kDefaultSeed);
    bool sawLargeDraw = false;
    for (int i = 0; i < 10000; ++i) {
        const int32_t draw = KXRandom::Draw();
        ASSERT_GE(draw, 0);
        sawLargeDraw |= draw > KXRandom::kLargest / 2;
        const int32_t below = KXRandom::Below(7);
        ASSERT_GE(below, 0);
        ASSERT_LT(below, 7);
    }
    EXPECT_TRUE(sawLargeDraw);
    EXPECT_EQ(KXRandom::Below(0), 0);
    EXPECT_EQ(KXRandom::Below(-3), 0);
}

}  // namespace
