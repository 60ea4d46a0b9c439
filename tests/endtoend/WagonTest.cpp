// The carter's wagon in the real program from input scripts (tests/endtoend/wagon), each in a fresh
// copy of the game folder with one seed, checked by the world states the scripts write: the wagon
// waits, not stopped, before whoever stands or lies in its lane, as near as its next step would
// meet him, and hurts nobody; it rolls on, past him, once he has walked out of the lane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "7";
// The wagon's lane along the garden's north edge (demo/levels/thornbury.mission): its middle line,
// and the half width of its 40 x 40 footprint; a man's move box, standing or lying, is 16 x 12 about
// his point (demo/levels/thornbury.level); the wagon runs 3 a frame.
constexpr int32_t kLaneY = 80;
constexpr int32_t kHalfFootprint = 20;
constexpr int32_t kHalfMan = 8;
constexpr int32_t kStep = 3;

zrtest::ProgramRun Play(const std::string& name) {
    return zrtest::PlayProgram(ZR_GAME_DIR, name, zrtest::SourceTreePath("tests/endtoend/wagon/" + name + ".txt"),
                               kSeed);
}

const zrtest::CartState& Wagon(const zrtest::WorldState& state) {
    EXPECT_EQ(state.mvecCarts.size(), 1u);
    return state.mvecCarts.front();
}

// In the lane: across it he overlaps the footprint's width.
bool InTheLane(const zrtest::HumanState& human, int32_t half = kHalfMan) {
    return std::abs(human.mlY - kLaneY) < kHalfFootprint + half;
}

// The wagon held before him: still, travelling (not stopped), its front within a step of him.
void ExpectHeldBefore(const std::vector<zrtest::WorldState>& states, uint32_t id, int32_t half) {
    ASSERT_GE(states.size(), 3u);
    const zrtest::CartState& first = Wagon(states.front());
    for (const zrtest::WorldState& state : states) {
        SCOPED_TRACE(state.mulFrame);
        ASSERT_TRUE(state.mbRead);
        const zrtest::CartState& wagon = Wagon(state);
        const zrtest::HumanState* human = state.Find(id);
        ASSERT_NE(human, nullptr);
        EXPECT_TRUE(InTheLane(*human, half));
        EXPECT_EQ(wagon.mlX, first.mlX) << "held";
        EXPECT_EQ(wagon.mlY, kLaneY);
        EXPECT_FALSE(wagon.mbStopped);
        EXPECT_TRUE(wagon.mbActive);
        // Its front (the side towards him) stands a step or less from him, never on him.
        const int32_t gap = std::abs(wagon.mlX - human->mlX) - kHalfFootprint - half;
        EXPECT_GE(gap, -1);
        EXPECT_LE(gap, kStep + 1);
    }
    EXPECT_GE(states.back().mulFrame - states.front().mulFrame, 150u);
}

// The hero runs into the lane before the wagon: it waits there, before him; he walks off out of the
// lane, and it rolls on along it, past where he stood, though he stands beside it.
TEST(Wagon, ItWaitsBeforeWhoeverStandsInItsLaneAndRollsOnOnceHeHasGone) {
    const zrtest::ProgramRun run = Play("lane");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    std::vector<zrtest::WorldState> standing = zrtest::ReadWorldStates(run.mFolder, "standing");
    ASSERT_EQ(standing.size(), 7u);
    // He is there from the third state on (the first ones see him arrive).
    standing.erase(standing.begin(), standing.begin() + 2);
    ASSERT_NE(standing.front().Hero(), nullptr);
    const uint32_t hero = standing.front().Hero()->mulId;
    const int32_t stood = standing.front().Hero()->mlX;
    ExpectHeldBefore(standing, hero, kHalfMan);
    for (const zrtest::WorldState& state : standing) EXPECT_EQ(state.Hero()->mlLife, 100) << "it hurts nobody";

    const std::vector<zrtest::WorldState> aside = zrtest::ReadWorldStates(run.mFolder, "aside");
    ASSERT_EQ(aside.size(), 8u);
    const zrtest::HumanState* walker = aside.back().Hero();
    ASSERT_NE(walker, nullptr);
    EXPECT_FALSE(InTheLane(*walker)) << "he stands beside the lane";
    EXPECT_EQ(walker->mlLife, 100);
    bool past = false;
    int32_t moves = 0;
    for (size_t i = 1; i < aside.size(); ++i) {
        moves += Wagon(aside[i]).mlX != Wagon(aside[i - 1]).mlX;
        past = past || Wagon(aside[i]).mlX < stood - kHalfFootprint;
    }
    EXPECT_EQ(moves, static_cast<int32_t>(aside.size()) - 1) << "it rolls on";
    EXPECT_TRUE(past) << "along the lane past where he stood";
}

// The hero puts the guard's body down in the lane before the wagon and walks off: it waits before
// the body, travelling, for as long as the body lies there.
TEST(Wagon, ItWaitsBeforeABodyLyingInItsLane) {
    const zrtest::ProgramRun run = Play("body");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState down = zrtest::ReadWorldState(run.mFolder / "down.txt");
    ASSERT_TRUE(down.mbRead);
    // The body: the soldier lying dead in the lane.
    const zrtest::HumanState* body = nullptr;
    for (const zrtest::HumanState& human : down.mvecHumans) {
        if (human.mstrKind == "soldier" && human.mlLife <= 0 && InTheLane(human)) body = &human;
    }
    ASSERT_NE(body, nullptr) << "the guard's body lies in the lane";
    const std::vector<zrtest::WorldState> lying = zrtest::ReadWorldStates(run.mFolder, "lying");
    ASSERT_EQ(lying.size(), 6u);
    ExpectHeldBefore(lying, body->mulId, kHalfMan);
    for (const zrtest::WorldState& state : lying) {
        ASSERT_NE(state.Hero(), nullptr);
        EXPECT_FALSE(InTheLane(*state.Hero())) << "the hero is out of the lane";
        EXPECT_EQ(state.Find(body->mulId)->mlX, body->mlX) << "the body lies where he put it";
    }
}

}  // namespace
