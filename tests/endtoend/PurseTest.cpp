// The hero's purse played in the real program from input scripts (tests/endtoend/purse), each in a
// fresh copy of the game folder with one seed, checked by the world states the scripts write: the
// third action chosen with its key and thrown with a click costs a purse and fifty of the band's
// money, bursts into five coins where it lands, and the watch goes for the coins and pockets them,
// every one and each once, and goes back to its duty: the round walks on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// Thrown ahead of the round as it walks east from under the loft: the men go for the coins, pocket
// every one (the soldiers' money and the coins still lying add up to what they had and the purse,
// at every look: no coin is paid twice, none is lost), brawl over them as they may, and go back to
// their duty: the round walks its way again.
TEST(Purse, TheRoundPocketsEveryCoinAndWalksOn) {
    const zrtest::ProgramRun run =
        zrtest::PlayProgram(ZR_GAME_DIR, "round", zrtest::SourceTreePath("tests/endtoend/purse/round.txt"), "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState before = zrtest::ReadWorldState(run.mFolder / "before.txt");
    const zrtest::WorldState landed = zrtest::ReadWorldState(run.mFolder / "landed.txt");
    ASSERT_TRUE(before.mbRead);
    ASSERT_TRUE(landed.mbRead);
    ASSERT_NE(landed.Hero(), nullptr);
    EXPECT_EQ(landed.Hero()->mlPurses, 2);
    EXPECT_EQ(landed.mvecCoins.size(), 5u);
    // The round: the soldiers walking their way as the purse is thrown.
    std::vector<uint32_t> round;
    for (const zrtest::HumanState& human : before.mvecHumans) {
        if (human.mstrKind == "soldier" && human.mlAnimation == 6) round.push_back(human.mulId);
    }
    ASSERT_EQ(round.size(), 3u);
    const int32_t worth = MoneyOfTheSoldiers(before) + 50;

    const std::vector<zrtest::WorldState> states = zrtest::ReadWorldStates(run.mFolder, "round");
    ASSERT_EQ(states.size(), 14u);
    size_t pocketed = states.size();
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(states[i].mulFrame);
        ASSERT_TRUE(states[i].mbRead);
        EXPECT_FALSE(states[i].mbLost);
        EXPECT_EQ(MoneyOfTheSoldiers(states[i]) + 10 * static_cast<int32_t>(states[i].mvecCoins.size()), worth);
        if (states[i].mvecCoins.empty() && pocketed == states.size()) pocketed = i;
    }
    ASSERT_LT(pocketed, 6u) << "every coin pocketed within 600 frames";
    int32_t roundMoney = 0, roundBefore = 0;
    for (const uint32_t id : round) {
        roundMoney += states.back().Find(id)->mlMoney;
        roundBefore += before.Find(id)->mlMoney;
    }
    EXPECT_GT(roundMoney, roundBefore) << "the round pocketed some";
    // Back on duty, every soldier; the round walks on: its men move between the last looks.
    for (const zrtest::HumanState& human : states.back().mvecHumans) {
        if (human.mstrKind == "soldier") {
            EXPECT_EQ(human.mlMind, 1) << human.mulId << " substate " << human.mlSubstate;
        }
    }
    for (const uint32_t id : round) {
        const zrtest::HumanState* early = states[states.size() - 7].Find(id);
        const zrtest::HumanState* late = states[states.size() - 4].Find(id);
        ASSERT_NE(early, nullptr);
        ASSERT_NE(late, nullptr);
        EXPECT_GT(early->DistanceTo(*late), 100.0f) << id << " walks his round";
    }
}

}  // namespace
