// What the map draws, played in the real program from input scripts (tests/endtoend/drawn) in fresh
// copies of the game folder with one seed, checked by the world states the scripts write: each
// human's posture and the animation his sprite plays, each cart's pictures and the frame each
// shows. A body taken up lies across its carrier's shoulders, playing the carried rows wherever he
// walks, and lies on the ground again once put down; the carter's wagon rolls its lane drawn as a
// wagon, its wheels turning as it rolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "7";
// The gate's guard stands at his post, here.
constexpr int32_t kGuardX = 520, kGuardY = 380;
// A body carried, a character carrying one, a dead body on the ground (postures), and the rows a
// body carried plays over its carrier's shoulders (a farmer's carry: the hero in town's).
constexpr int32_t kCarried = 7, kCarrying = 11, kDead = 13, kCarriedRows = 121;
// The carrier's animations: carrying, standing and walking.
constexpr int32_t kCarryIdle = 186, kCarryWalk = 187;

zrtest::ProgramRun Play(const std::string& script) {
    return zrtest::PlayProgram(ZR_GAME_DIR, script, zrtest::SourceTreePath("tests/endtoend/drawn/" + script + ".txt"),
                               kSeed);
}

// The soldier nearest the point.
const zrtest::HumanState* SoldierNearest(const zrtest::WorldState& state, int32_t x, int32_t y) {
    zrtest::HumanState at;
    at.mlX = x;
    at.mlY = y;
    const zrtest::HumanState* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind != "soldier" || human.DistanceTo(at) >= best) continue;
        best = human.DistanceTo(at);
        nearest = &human;
    }
    return nearest;
}

TEST(Drawn, ABodyTakenUpLiesAcrossItsCarriersShouldersWhereverHeWalksAndLiesDownWhenPutDown) {
    const zrtest::ProgramRun run = Play("carry");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState lying = zrtest::ReadWorldState(run.mFolder / "lying.txt");
    ASSERT_TRUE(lying.mbRead);
    const zrtest::HumanState* guard = SoldierNearest(lying, kGuardX, kGuardY);
    ASSERT_NE(guard, nullptr);
    const uint32_t guardId = guard->mulId;
    EXPECT_LE(guard->mlLife, 0) << "finished off";
    EXPECT_EQ(guard->mlPosture, kDead);

    // Taken up, standing, walking, stopped: the body is where its carrier is, turned across him,
    // and plays its carried rows; he carries it.
    const struct {
        const char* mpFile;
        int32_t mlAnimation;
    } carried[] = {{"carried.txt", kCarryIdle}, {"walking.txt", kCarryWalk}, {"walking2.txt", kCarryWalk},
                   {"arrived.txt", kCarryIdle}};
    std::vector<std::pair<int32_t, int32_t>> places;
    for (const auto& look : carried) {
        SCOPED_TRACE(look.mpFile);
        const zrtest::WorldState state = zrtest::ReadWorldState(run.mFolder / look.mpFile);
        ASSERT_TRUE(state.mbRead);
        const zrtest::HumanState* hero = state.Hero();
        const zrtest::HumanState* body = state.Find(guardId);
        ASSERT_TRUE(hero != nullptr && body != nullptr);
        EXPECT_EQ(hero->mlPosture, kCarrying);
        EXPECT_EQ(hero->mlAnimation, look.mlAnimation);
        EXPECT_EQ(body->mlPosture, kCarried);
        EXPECT_EQ(body->mlSprite, kCarriedRows) << "drawn carried, not standing";
        EXPECT_EQ(body->mlX, hero->mlX);
        EXPECT_EQ(body->mlY, hero->mlY);
        EXPECT_EQ(body->mlFacing, (hero->mlFacing + 12) % 16) << "across his shoulders";
        places.emplace_back(hero->mlX, hero->mlY);
    }
    EXPECT_NE(places.front(), places.back()) << "the body went where he walked";

    // Put down: dead on the ground by him, no longer carried; he stands free.
    const zrtest::WorldState down = zrtest::ReadWorldState(run.mFolder / "down.txt");
    ASSERT_TRUE(down.mbRead);
    const zrtest::HumanState* hero = down.Hero();
    const zrtest::HumanState* body = down.Find(guardId);
    ASSERT_TRUE(hero != nullptr && body != nullptr);
    EXPECT_EQ(body->mlPosture, kDead);
    EXPECT_NE(body->mlSprite, kCarriedRows);
    EXPECT_NE(hero->mlPosture, kCarrying);
    EXPECT_LT(body->DistanceTo(*hero), 40.0f);
    for (const char* shot : {"lying.tga", "carried.tga", "walking.tga", "putting.tga", "down.tga"})
        EXPECT_TRUE(std::filesystem::exists(run.mFolder / shot)) << shot;
}

TEST(Drawn, TheCartersWagonRollsItsLaneDrawnAsAWagonItsWheelsTurning) {
    const zrtest::ProgramRun run = Play("wagon");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const std::vector<zrtest::WorldState> looks = zrtest::ReadWorldStates(run.mFolder, "wagon");
    ASSERT_EQ(looks.size(), 40u);
    std::vector<int32_t> xs, frames;
    for (size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_EQ(looks[i].mvecCarts.size(), 1u);
        const zrtest::CartState& cart = looks[i].mvecCarts[0];
        EXPECT_TRUE(cart.mbActive);
        EXPECT_EQ(cart.mlY, 80) << "on its lane";
        ASSERT_EQ(cart.mvecParts.size(), 1u);
        EXPECT_EQ(cart.mvecParts[0].first, "wagon");
        xs.push_back(cart.mlX);
        frames.push_back(cart.mvecParts[0].second);
    }
    // It rolls both ways along its lane, and its wheels turn: both of its pictures are shown.
    bool east = false, west = false;
    for (size_t i = 1; i < xs.size(); ++i) {
        east = east || xs[i] > xs[i - 1];
        west = west || xs[i] < xs[i - 1];
    }
    EXPECT_TRUE(east && west);
    EXPECT_NE(std::find(frames.begin(), frames.end(), 0), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), 1), frames.end());
}

}  // namespace
