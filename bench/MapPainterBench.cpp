// The map painter's share of the demo data: Thornbury's 2048 x 1376 day picture painted from the
// level's and the mission's sources (goal: under 1 s), and its reduction to the mini-map.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelgen/MissionSource.h"
#include "tools/mappainter/MapPainter.h"

namespace {

// Times painting and reduction apart from file reading: each benchmark loads the level and mission
// through this helper and the struct below before its loop begins. A file that cannot be opened
// comes back as empty text, so the failure has to show in the parsers' result. The painted vectors
// are created and destroyed inside the loop, which makes their allocation part of the measured
// time.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(ZR_SOURCE_ROOT) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Thornbury {
    levelgen::Level level;
    levelgen::Mission mission;
    bool ok = false;

    Thornbury() {
        std::string error;
        // The level must be read first, because the mission reader takes it as an argument. If the
        // level fails, the && skips the mission and ok stays false.
        ok = levelgen::ReadLevelSource(ReadSource("demo/levels/thornbury.level"), level, error) &&
             levelgen::ReadMissionSource(ReadSource("demo/levels/thornbury.mission"), level, mission, error);
    }
};

void BM_PaintThornburyDay(benchmark::State& state) {
    const Thornbury thornbury;
    if (!thornbury.ok) {
        // Marks the run as failed and leaves before the loop, so no time is reported for a map
        // without its sources.
        state.SkipWithError("the demo's sources do not read");
        return;
    }
    for (auto _ : state) {
        std::vector<uint16_t> map = mappainter::PaintMap(thornbury.level.records, thornbury.mission.records,
                                                         thornbury.mission.mapWidth, thornbury.mission.mapHeight,
                                                         mappainter::kDay);
        benchmark::DoNotOptimize(map.data());
    }
    state.SetLabel("2048 x 1376, goal under 1 s");
}
BENCHMARK(BM_PaintThornburyDay)->Unit(benchmark::kMillisecond);

void BM_PaintThornburyNight(benchmark::State& state) {
    const Thornbury thornbury;
    for (auto _ : state) {
        std::vector<uint16_t> map = mappainter::PaintMap(thornbury.level.records, thornbury.mission.records,
                                                         thornbury.mission.mapWidth, thornbury.mission.mapHeight,
                                                         mappainter::kNight);
        // Passing the pixels' address out keeps the painting from being discarded as unused.
        benchmark::DoNotOptimize(map.data());
    }
}
BENCHMARK(BM_PaintThornburyNight)->Unit(benchmark::kMillisecond);

void BM_ReduceToMiniMap(benchmark::State& state) {
    const Thornbury thornbury;
    // Painted once, outside the loop, so that the iterations time the reduction alone.
    const std::vector<uint16_t> map = mappainter::PaintMap(thornbury.level.records, thornbury.mission.records, 2048,
                                                           1376, mappainter::kDay);
    for (auto _ : state) {
        uint16_t width = 0, height = 0;
        std::vector<uint16_t> mini = mappainter::ReduceMap(map, 2048, 1376, 16, width, height);
        benchmark::DoNotOptimize(mini.data());
    }
}
BENCHMARK(BM_ReduceToMiniMap)->Unit(benchmark::kMillisecond);

}  // namespace
