// The projectiles' hot paths:
// - BM_ComputeTrajectory: one stone's whole flight of 50 free steps over a level of 500 solid
//   walls along its way (each step an impact test against the grid), the level written by the
//   level's record writer and read by the game's reader. Target: under 50 us.
// - BM_ProjectileTick: one tick of 60 wasps (each choosing among 300 soldiers every 7 to 9
//   ticks) and 20 flying arrows (each looking for shields, human victims among the same 300 and
//   script targets), in a world of 300 soldiers. Target: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementWasp.h"
#include "orrinvale/elements/VLElementWaspNest.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/LevelRecordWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr int kObstacles = 500;

class Stone : public VLElementProjectile {
public:
    // The type is set in the body because it is a member the base constructor has already built,
    // and this class takes no arguments, so Add can make one from a position alone.
    Stone() : VLElementProjectile(VLaction(5), nullptr) { mObjectType = kStone; }
};

// A mission engine on the doubles with a 64 x 64 cell level of one layer holding the walls.
class World {
public:
    // The doubles go in before the engine is built, so that whatever it makes through them is
    // already a double. With 0 obstacles both loops do nothing and the grid is still sized and
    // finalized.
    explicit World(int obstacles) {
        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
        VLFastFindGrid& grid = mpEngine->mFastFindGrid;
        grid.SizeMap(64, 64);
        grid.SetLayerCount(1);
        const std::string name = "VLProjectileBench.obstacles";
        {
            // The braces end the writer's life before the same name is opened for reading. No
            // count is stored in the file, so the reading loop must run exactly as often as this
            // one.
            KXFile file(name.c_str(), KXFile::ModeWrite);
            DataWriter out(file);
            // A fixed seed gives each run of a build the same walls, which the 50-step check of
            // the stone's flight depends on.
            std::mt19937 generator(39);
            std::uniform_real_distribution<float> along(200.0f, 3800.0f);
            std::uniform_real_distribution<float> across(1950.0f, 2050.0f);
            std::uniform_real_distribution<float> side(8.0f, 30.0f);
            std::uniform_real_distribution<float> height(20.0f, 80.0f);
            for (int i = 0; i < obstacles; ++i) {
                const float x = along(generator), y = across(generator);
                const float x1 = x + side(generator), y1 = y + side(generator);
                const float top = height(generator);
                levelrecords::SightObstacle record;
                // The corners go round the rectangle in order, all with base 0 and the same top. A
                // wall drawn at 200, 1950 with sides 10 and 20 runs to 210, 1970.
                for (const KXGeoPoint2D& corner : {KXGeoPoint2D(x, y), KXGeoPoint2D(x1, y), KXGeoPoint2D(x1, y1),
                                                   KXGeoPoint2D(x, y1)})
                    record.corners.push_back({corner.x, corner.y, 0.0f, top});
                // Needs the corners, so it follows the loop and precedes the writing.
                record.FitBox();
                levelrecords::PutSightObstacle(out, record);
            }
        }
        {
            KXFile file(name.c_str(), KXFile::ModeRead);
            for (int i = 0; i < obstacles; ++i) {
                auto* obstacle = new VLSightObstacle();
                obstacle->InitializeFromProtoStream(file, KXArray<VLSectorMaterial*>());
                grid.AddObstacle(obstacle, 0, true);
            }
        }
        std::filesystem::remove(name);
        // Comes after the last AddObstacle, once the grid holds all its walls.
        grid.Finalize();
    }
    // The engine goes first, while the path finder factory and the links its elements may use are
    // still in place.
    ~World() {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
    }

    // Adds a new element to the engine, then writes its 3D position straight into the sprite,
    // marks that form as the valid one and has the others computed from it. The caller gets a
    // plain pointer and must not use it after the World is gone.
    template <typename T, typename... Args>
    T* Add(const KXGeoPoint3D& at, Args&&... args) {
        T* element = new T(std::forward<Args>(args)...);
        mpEngine->AddElement(element, false, true);
        element->mpSprite->mvPosition3D = at;
        element->mpSprite->mulPositionValidity = VLPositionInterface::Valid3D;
        element->mpSprite->ComputePositionAll();
        element->mpSprite->musLayer = 0;
        return element;
    }

    std::unique_ptr<VLEngine> mpEngine;
};

void BM_ComputeTrajectory(benchmark::State& state) {
    World world(kObstacles);
    Stone* stone = world.Add<Stone>(KXGeoPoint3D(100.0f, 2000.0f, 100.0f));
    // The stone starts in the middle of the walls' band (y 1950 to 2050), before the first
    // possible wall at x 200 and 20 units above the highest possible top of 80.
    const KXGeoPoint3D start(100.0f, 2000.0f, 100.0f);
    const KXGeoVector3D velocity(38.0f, 0.0f, 40.0f);
    for (auto _ : state) {
        stone->ComputeTrajectory(start, velocity);
        benchmark::DoNotOptimize(stone->mlistTrajectory.size());
    }
    // Every iteration flies the same path, so checking the last one is enough. An empty list fails
    // the size test first, and back() is then not called on it.
    if (stone->mlistTrajectory.size() != 50 || stone->mlistTrajectory.back().mbImpact) {
        state.SkipWithError("the flight should be 50 free steps");
    }
    state.counters["obstacles"] = kObstacles;
    state.counters["points"] = static_cast<double>(stone->mlistTrajectory.size());
}
BENCHMARK(BM_ComputeTrajectory)->Unit(benchmark::kMicrosecond);

void BM_ProjectileTick(benchmark::State& state) {
    World world(0);
    KXRandom::Seed(39);
    std::mt19937 generator(39);
    std::uniform_real_distribution<float> place(100.0f, 3900.0f);
    // Soldiers of the wasps' camp, none within reach of the nest: every choice weighs them all.
    for (int placed = 0; placed < 300;) {
        const KXGeoPoint3D at(place(generator), place(generator), 0.0f);
        if (std::fabs(at.x - 2000.0f) < 400.0f && std::fabs(at.y - 2000.0f) < 400.0f) continue;
        world.Add<zrtest::TestSoldier>(at, 1u);
        ++placed;
    }
    auto* shooter = world.Add<zrtest::TestPC>(KXGeoPoint3D(2000.0f, 2000.0f, 0.0f));
    auto* nest = world.Add<VLElementWaspNest>(KXGeoPoint3D(2000.0f, 2000.0f, 0.0f));
    std::vector<VLElementWasp*> wasps;
    for (int i = 0; i < 60; ++i) wasps.push_back(world.Add<VLElementWasp>(KXGeoPoint3D(2000.0f, 2000.0f, 5.0f), nest));
    // The wasps were made by hand above, so the nest's count is set to match them.
    nest->mulWaspsAlive = 60;
    std::vector<VLElementArrow*> arrows;
    // Each arrow has its own lane, 190 units apart: arrow 0 starts at y 100, arrow 19 at y 3710.
    // The obstacle flag is set before the trajectory is computed.
    const auto shoot = [&](VLElementArrow* arrow, int i) {
        arrow->mbIgnoreObstacles = true;
        arrow->ComputeTrajectory(KXGeoPoint3D(100.0f, 100.0f + 190.0f * i, 3000.0f), KXGeoVector3D(20.0f, 0.0f, 40.0f));
    };
    for (int i = 0; i < 20; ++i) {
        arrows.push_back(world.Add<VLElementArrow>(KXGeoPoint3D(100.0f, 100.0f, 3000.0f), shooter, nullptr));
        shoot(arrows.back(), i);
    }
    int64_t ticks = 0;
    for (auto _ : state) {
        // Only the wasps and arrows are ticked; the engine's own frame is not run, so the soldiers
        // serve purely as candidates to search.
        for (VLElementWasp* wasp : wasps) benchmark::DoNotOptimize(wasp->Hourglass());
        for (VLElementArrow* arrow : arrows) benchmark::DoNotOptimize(arrow->Hourglass());
        // Relaunching every 150 ticks keeps arrows in flight however many iterations run. The
        // timer is paused so that computing 20 trajectories does not count towards a tick.
        if (++ticks % 150 == 0) {
            state.PauseTiming();
            for (int i = 0; i < 20; ++i) shoot(arrows[static_cast<size_t>(i)], i);
            state.ResumeTiming();
        }
    }
    // Fixed figures, to be changed together with the loops above.
    state.counters["wasps"] = 60;
    state.counters["soldiers"] = 300;
    state.counters["arrows"] = 20;
}
BENCHMARK(BM_ProjectileTick)->Unit(benchmark::kMicrosecond);

}  // namespace
