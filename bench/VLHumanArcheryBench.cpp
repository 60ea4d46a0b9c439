// Two per-tick questions of the humans. The steering of a crowd asks every human for its repulsive
// point: 150 humans in a crowd (standing, fighting, crouched, lying, riding) answer
// GetRepulsiveObjects once each; target under 20 microseconds a tick. The archers' AI asks
// whether a shot can be taken: 30 archers each ask about 10 targets, on a 4096 x 4096 level with
// 2,000 sight obstacles, the line of sight of every question asked anew (the sight cache emptied
// before each tick, outside the timing); target under 0.5 ms a tick, rays included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/IdleActors.h"
#include "bench/RandomSightObstacles.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "tests/support/ElementDoubles.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr int32_t kCrowd = 150;
constexpr int32_t kArchers = 30;
constexpr int32_t kTargets = 10;
constexpr int kObstacles = 2000;

// World shared by both benchmarks: an engine with one layer of grid and random sight obstacles,
// plus one sword and one bow profile for the humans that Add puts in. The constructor must finish
// before Add is called, as Add hands each human to the engine.
class Humans {
public:
    Humans() {
        auto* sword = new VLHtHWeaponProfile();
        sword->muwRange[2] = 40;
        mProfiles.marrayHtHWeapons.InsertLast(sword);
        auto* bow = new VLBowProfile();
        bow->mShootTypes[0].muwRange = 250;
        bow->mShootTypes[1].muwRange = 450;
        bow->mbLongShotAllowed = true;
        mProfiles.marrayBows.InsertLast(bow);
        mpEngine = idleactors::MakeEngine();
        VLFastFindGrid& grid = mpEngine->mFastFindGrid;
        // The size and the layer count are set before the obstacles go in, and Finalize comes
        // after the last of them.
        grid.SizeMap(64, 64);
        grid.SetLayerCount(1);
        benchlevel::AddRandomSightObstacles(grid, kObstacles, "VLHumanArcheryBench.obstacles");
        grid.Finalize();
        // Restarts the program-wide generator, so a run does not depend on what an earlier
        // benchmark drew from it.
        KXRandom::Seed(KXRandom::kDefaultSeed);
    }
    ~Humans() {
        // The engine goes first, by hand: left to the member's own destruction, it would outlive
        // the two releases below.
        mpEngine.reset();
        idleactors::Release();
        VLProfileManager::ResetInstance();
    }

    // Puts a human at a map point in the given posture and facing. The position is written and
    // marked valid before ComputePositionAll derives the rest from it.
    zrtest::TestHuman* Add(zrtest::TestHuman* human, const KXGeoPoint2D& at, uint32_t posture, uint16_t facing) {
        idleactors::AddIdle(*mpEngine, human, mulAdded++);
        human->InitializeWeapons(0, 0);
        zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*human);
        sprite.mpointMap = at;
        sprite.mpointCurrentFrame = at;
        sprite.mulPosture = VLposture(posture);
        sprite.musDirection = facing;
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
        return human;
    }

    VLProfileManager mProfiles;
    std::unique_ptr<VLEngine> mpEngine;
    // Humans added so far; it gives each one its own index for AddIdle.
    int32_t mulAdded = 0;
};

void CrowdRepulsiveObjects(benchmark::State& state) {
    Humans world;
    std::vector<zrtest::TestHuman*> crowd;
    // Picked by i % 10. The first two entries are equal, so both members of each fighting pair
    // below have posture 1.
    const uint32_t postures[] = {1, 1, 1, 19, 6, 10, 3, 12, 8, 21};
    for (int32_t i = 0; i < kCrowd; ++i) {
        // Rows of 15, 12 units apart across and 9 down: human 149 is in column 14 of row 9, at
        // (1168, 1081).
        const KXGeoPoint2D at(1000.0f + static_cast<float>(i % 15) * 12.0f, 1000.0f + static_cast<float>(i / 15) * 9.0f);
        auto* human = world.Add(i % 4 == 0 ? static_cast<zrtest::TestHuman*>(new zrtest::TestSoldier())
                                           : static_cast<zrtest::TestHuman*>(new zrtest::TestCivilian()),
                                at, postures[i % 10], static_cast<uint16_t>(i % 16));
        // Four riders (5, 42, 79 and 116); the next line marks eight humans, 7 to 147 in steps of
        // 20.
        human->mbRider = i % 37 == 5;
        human->mbIntersectingCorpse = i % 20 == 7;
        crowd.push_back(human);
    }
    // Every fifth standing pair fights.
    for (int32_t i = 0; i + 1 < kCrowd; i += 10) {
        // Entered from both sides, for 15 pairs from (0, 1) to (140, 141).
        crowd[i]->AddOpponent(crowd[i + 1], nullptr);
        crowd[i + 1]->AddOpponent(crowd[i], nullptr);
    }
    KXArray<VLRepulsivePoint*> points;
    KXArray<VLRepulsiveLine*> lines;
    for (auto _ : state) {
        for (zrtest::TestHuman* human : crowd) human->GetRepulsiveObjects(points, lines, nullptr);
        benchmark::DoNotOptimize(points.GetSize());
        // Without this the list would keep growing from tick to tick. It is part of the measured
        // time.
        points.Destroy();
    }
    state.counters["humans"] = kCrowd;
}
BENCHMARK(CrowdRepulsiveObjects)->Unit(benchmark::kMicrosecond);

void ArchersCanShoot(benchmark::State& state) {
    Humans world;
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> place(200.0f, 3800.0f);
    // Offsets on each axis, so a target is at most about 424 units away (300 times the root of 2):
    // some lie beyond the bow's first range of 250, none beyond its second of 450.
    std::uniform_real_distribution<float> near(-300.0f, 300.0f);
    std::vector<zrtest::TestHuman*> archers;
    std::vector<std::vector<zrtest::TestHuman*>> targets(kArchers);
    for (int32_t a = 0; a < kArchers; ++a) {
        const KXGeoPoint2D at(place(generator), place(generator));
        archers.push_back(world.Add(new zrtest::TestSoldier(), at, a % 5 == 0 ? 19 : 1, 4));
        for (int32_t t = 0; t < kTargets; ++t) {
            const KXGeoPoint2D there(at.x + near(generator), at.y + near(generator));
            targets[a].push_back(world.Add(new zrtest::TestPC(), there, t % 4 == 0 ? 19 : 1, 0));
        }
    }
    VLFastFindGrid& grid = world.mpEngine->mFastFindGrid;
    int64_t possible = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Nobody moves between ticks, so from the second tick on a filled cache would already hold
        // the answers to the same questions.
        grid.ResetSightCache();
        state.ResumeTiming();
        for (int32_t a = 0; a < kArchers; ++a) {
            for (zrtest::TestHuman* target : targets[a]) {
                // Set anew for each target, so no question starts from the previous one's shoot
                // type.
                VLBow::ShootType type = VLBow::ShootNormal;
                // An answer of 0 means the shot can be taken.
                possible += archers[a]->CanShootWithBowAt(target, type) == 0 ? 1 : 0;
                benchmark::DoNotOptimize(type);
            }
        }
    }
    state.counters["questions"] = kArchers * kTargets;
    // The sum over all ticks divided by their number: possible shots per tick, out of 300.
    state.counters["possible"] =
        benchmark::Counter(static_cast<double>(possible), benchmark::Counter::kAvgIterations);
}
BENCHMARK(ArchersCanShoot)->Unit(benchmark::kMicrosecond);

}  // namespace
