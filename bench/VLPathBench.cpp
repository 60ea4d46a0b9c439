// Benchmark of the patrol's follower places: VLPath::ComputePatrolPositions for 8 followers over a
// full history (the leader's last 1000 ground units in steps of 5), beside a wall that draws some
// followers in (goal: under 5 microseconds). Each run works on a fresh copy of the history, since
// the computation drops the entries behind the last follower; the copy is made outside the timing
// (and measured alone beside it).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/QuietErrors.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelmap/ProtoLevelLoader.h"
#include "tools/levelmap/ProtoLevelWriter.h"

namespace {

const char* const kHall = R"(
layers 1
size 8 6
area hall 0 0,0 1600,0 1600,600 0,600
block wall hall 100,280 1500,280 1500,290 100,290
)";

struct Patrol {
    Patrol() {
        std::filesystem::create_directories("Data/Configuration");
        levelgen::Level level;
        std::string error;
        levelgen::ReadLevelSource(kHall, level, error);
        levelrecords::WriteProtoLevel("bench.vlp", level.records, error);
        ProtoLevelLoader::Options options;
        options.width = 26;
        options.height = 10;
        mpLoader = std::make_unique<ProtoLevelLoader>(options);
        mpLoader->Load("bench.vlp");
        zrtest::ScriptedSprite::Install();
        mpLeader = std::make_unique<zrtest::TestActor>(20);
        mpLeader->mpSprite->mboxMove = KXGeoBoundingBox2D(-4, -2, 4, 2);
        mpLeader->mpSprite->musLayer = 0;
        mpLeader->mpSprite->musDirection = 4;
        // Along the wall, 8 below it: the left followers are drawn in.
        for (int x = 200; x <= 1400; x += 5) {
            mpLeader->mpSprite->mpointMap = KXGeoPoint2D(static_cast<float>(x), 300.0f);
            mPath.AddHistoryEntry(mpLeader.get());
        }
    }
    ~Patrol() {
        mpLeader.reset();
        mpLoader.reset();
        VLElementLinks::Reset();
    }
    std::unique_ptr<ProtoLevelLoader> mpLoader;
    std::unique_ptr<zrtest::TestActor> mpLeader;
    VLPath mPath;
};

Patrol& Shared() {
    static Patrol patrol;
    return patrol;
}

void BM_ComputePatrolPositions8(benchmark::State& state) {
    QuietErrors quiet;
    Patrol& patrol = Shared();
    KXList<VLposition> positions;
    KXList<uint16_t> directions;
    for (auto _ : state) {
        state.PauseTiming();
        VLPath path = patrol.mPath;
        positions.Destroy();
        directions.Destroy();
        state.ResumeTiming();
        path.ComputePatrolPositions(positions, directions, 8, patrol.mpLeader.get());
        benchmark::DoNotOptimize(positions.GetSize());
    }
    state.counters["history"] = patrol.mPath.GetHistory().GetSize();
}
BENCHMARK(BM_ComputePatrolPositions8);

void BM_HistoryCopyAlone(benchmark::State& state) {
    Patrol& patrol = Shared();
    for (auto _ : state) {
        VLPath path = patrol.mPath;
        benchmark::DoNotOptimize(path.GetHistory().GetSize());
    }
}
BENCHMARK(BM_HistoryCopyAlone);

}  // namespace
