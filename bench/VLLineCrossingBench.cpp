// The crossing check of walking actors: 200 actors walk to and fro across a level of 100 x 100
// cells (6400 x 6400 map units) crossed every 64 units by a bond between two floors and, 16 units
// on, by the edge of a material strip; each tick every actor takes a step of 3 units and checks
// the lines it crossed. Target: at most 0.3 ms per tick, with no allocation per step (counted by
// the program's own operator new over the timed ticks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"

namespace {

constexpr int32_t kWalkers = 200;
constexpr int32_t kCells = 100;
constexpr float kSide = 64.0f * kCells;
constexpr float kStep = 3.0f;
constexpr int32_t kStrips = kCells;

class CrossingWorld {
public:
    CrossingWorld() {
        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
        VLFastFindGrid& grid = mpEngine->mFastFindGrid;
        grid.SizeMap(kCells, kCells);
        grid.SetLayerCount(1);
        // Floor k lies between the bonds k - 1 and k (x = 64 k + 32).
        for (int32_t k = 0; k <= kStrips; ++k) {
            mvecFloors.push_back(std::make_unique<VLSightObstacle>(VLsightObstacleTypeFloor));
        }
        for (int32_t k = 0; k < kStrips; ++k) {
            const float x = 64.0f * static_cast<float>(k) + 32.0f;
            auto* bond = new VLElevationLine();
            bond->SetFirstPoint(KXGeoPoint2D(x, 0.0f));
            bond->SetSecondPoint(KXGeoPoint2D(x, kSide - 1.0f));
            bond->mpAreaA = mvecFloors[static_cast<size_t>(k)].get();
            bond->mpAreaB = mvecFloors[static_cast<size_t>(k) + 1].get();
            grid.AddLine(bond, 0, true);
            // A material strip from 16 beyond the bond to 48 beyond it; its left edge is a line.
            auto strip = std::make_unique<VLSectorMaterial>();
            for (const KXGeoPoint2D& corner : {KXGeoPoint2D(x + 16.0f, 0.0f), KXGeoPoint2D(x + 48.0f, 0.0f),
                                               KXGeoPoint2D(x + 48.0f, kSide - 1.0f),
                                               KXGeoPoint2D(x + 16.0f, kSide - 1.0f)}) {
                strip->AddLast(corner);
                strip->mbox.Expand(corner);
            }
            strip->mulMaterial = 5;
            auto* edge = new VLLine(KXGeoPoint2D(x + 16.0f, 0.0f), KXGeoPoint2D(x + 16.0f, kSide - 1.0f),
                                    VLlineTypeCrossing | VLlineTypeMaterial);
            edge->mpOwner = strip.get();
            grid.AddLine(edge, 0, true);
            mvecStrips.push_back(std::move(strip));
        }
        grid.Finalize();

        for (int32_t i = 0; i < kWalkers; ++i) {
            auto* walker = new zrtest::TestActor();
            mpEngine->AddElement(walker, false, true);
            VLSpriteInterface& sprite = *walker->mpSprite;
            // Half units: no step ends on a line.
            const float x = 100.5f + static_cast<float>(i * 29 % 6000);
            sprite.musLayer = 0;
            sprite.mpointMap = KXGeoPoint2D(x, 20.0f + 30.0f * static_cast<float>(i));
            sprite.mulPositionValidity = VLPositionInterface::ValidMap;
            sprite.ComputePositionAll();
            // The floor under it: the strip between the bonds around x.
            const auto floor = static_cast<size_t>(x < 32.0f ? 0 : (x - 32.0f) / 64.0f + 1);
            sprite.SetObstacle(mvecFloors[floor].get());
            mvecWalkers.push_back(walker);
            mvecWays.push_back(i % 2 == 0 ? kStep : -kStep);
        }
    }
    ~CrossingWorld() {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
    }

    void Tick() {
        for (size_t i = 0; i < mvecWalkers.size(); ++i) {
            VLElementActor& walker = *mvecWalkers[i];
            VLSpriteInterface& sprite = *walker.mpSprite;
            float& way = mvecWays[i];
            if (sprite.mpointMap.x + way < 50.0f || sprite.mpointMap.x + way > kSide - 50.0f) {
                way = -way;
            }
            sprite.mpointAuxiliaryB = sprite.mpointMap;
            sprite.mpointMap.x += way;
            sprite.mulPositionValidity = VLPositionInterface::ValidMap;
            sprite.ComputePositionAll();
            walker.CheckForLineCrossing();
        }
    }

    std::unique_ptr<VLEngine> mpEngine;
    std::vector<std::unique_ptr<VLSightObstacle>> mvecFloors;
    std::vector<std::unique_ptr<VLSectorMaterial>> mvecStrips;
    std::vector<VLElementActor*> mvecWalkers;
    std::vector<float> mvecWays;
};

void BM_LineCrossingTick(benchmark::State& state) {
    CrossingWorld world;
    // The working lists reach their size.
    for (int tick = 0; tick < 200; ++tick) {
        world.Tick();
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        world.Tick();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    // Every walker still stands on the floor of its strip: the bonds were crossed in order.
    for (const VLElementActor* walker : world.mvecWalkers) {
        const float x = walker->mpSprite->mpointMap.x;
        const auto floor = static_cast<size_t>(x < 32.0f ? 0 : (x - 32.0f) / 64.0f + 1);
        if (walker->mpSprite->mpObstacle != world.mvecFloors[floor].get()) {
            state.SkipWithError("a walker stands on the wrong floor");
            return;
        }
    }
    state.counters["walkers"] = kWalkers;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("the crossing check allocates per step");
    }
}
BENCHMARK(BM_LineCrossingTick)->Unit(benchmark::kMicrosecond);

}  // namespace
