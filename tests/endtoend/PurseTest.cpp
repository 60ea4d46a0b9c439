// The hero's purse played in the real program from an input script (tests/endtoend/purse), in a
// fresh copy of the game folder with one seed, checked by the world states the script writes: the
// third action chosen with its key and thrown with a click costs a purse and fifty of the band's
// money, bursts into five coins where it lands, and the watch goes for the coins and pockets them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

// Where the click throws the purse: a few steps from the gate's guard, away from the hero.
constexpr int32_t kSpotX = 560, kSpotY = 430;

int32_t MoneyOfTheSoldiers(const zrtest::WorldState& state) {
    int32_t money = 0;
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind == "soldier") money += human.mlMoney;
    }
    return money;
}

// The distance from the spot to the soldier standing nearest it.
float NearestSoldier(const zrtest::WorldState& state) {
    zrtest::HumanState spot;
    spot.mlX = kSpotX;
    spot.mlY = kSpotY;
    float nearest = std::numeric_limits<float>::max();
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind == "soldier") nearest = std::fmin(nearest, human.DistanceTo(spot));
    }
    return nearest;
}

TEST(Purse, TheHeroThrowsAPurseAndTheWatchGoesForItsCoins) {
    const zrtest::ProgramRun run =
        zrtest::PlayProgram(ZR_GAME_DIR, "purse", zrtest::SourceTreePath("tests/endtoend/purse/throw.txt"), "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState before = zrtest::ReadWorldState(run.mFolder / "before.txt");
    const zrtest::WorldState landed = zrtest::ReadWorldState(run.mFolder / "landed.txt");
    const zrtest::WorldState after = zrtest::ReadWorldState(run.mFolder / "after.txt");
    for (const zrtest::WorldState* state : {&before, &landed, &after}) {
        ASSERT_TRUE(state->mbRead);
        ASSERT_NE(state->Hero(), nullptr);
        EXPECT_FALSE(state->mbWon || state->mbLost);
    }
    // He sets out with three purses and the band with a hundred crowns; no coin lies about.
    EXPECT_EQ(before.Hero()->mlPurses, 3);
    EXPECT_EQ(before.mlBandMoney, 100);
    EXPECT_TRUE(before.mvecCoins.empty());
    // Thrown: a purse and fifty crowns spent, five coins lying about the spot.
    EXPECT_EQ(landed.Hero()->mlPurses, 2);
    EXPECT_EQ(landed.mlBandMoney, 50);
    ASSERT_EQ(landed.mvecCoins.size(), 5u);
    for (const zrtest::CoinState& coin : landed.mvecCoins) {
        EXPECT_LT(std::hypot(coin.mlX - kSpotX, coin.mlY - kSpotY), 70.0f) << coin.mlX << "," << coin.mlY;
    }
    // The watch went for them: a soldier came up to the spot, and what the coins are worth went into
    // the soldiers' purses as the coins left the ground.
    EXPECT_LT(after.mvecCoins.size(), 5u);
    EXPECT_LT(NearestSoldier(after), NearestSoldier(before));
    EXPECT_LT(NearestSoldier(after), 45.0f);
    EXPECT_EQ(MoneyOfTheSoldiers(after) - MoneyOfTheSoldiers(before),
              10 * static_cast<int32_t>(5 - after.mvecCoins.size()));
    EXPECT_EQ(after.mlBandMoney, 50);
    // The mission's statistics count the fifty spent.
    EXPECT_EQ(after.mmapStatistics.at("gained"), -50);
}

}  // namespace
