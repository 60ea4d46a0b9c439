// Benchmarks of a level's loading and of the gate graph search, on levels written by the level
// generator:
// - the load of a 4-layer level over 64 x 64 cells through the chunk readers, with the grid's
//   Finalize (goal: under 50 ms);
// - 10^4 gate searches between random areas of a level of 13 x 13 areas joined by 312 doors (goal:
//   under 50 microseconds each).
// The readers' progress lines go to a closed error stream while the timings run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/QuietErrors.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "tools/levelgen/LevelCheck.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelmap/ProtoLevelLoader.h"

namespace {

// The areas of a layer: a square of `count` x `count` areas of 480 map units, 512 apart, with
// plain doors between neighbours; on request two blocks in each (one switched by the area's first
// switch).
void AddLayer(std::ostringstream& source, int layer, int count, bool blocks) {
    const auto name = [layer](int i, int j) {
        return "a" + std::to_string(layer) + "_" + std::to_string(i) + "_" + std::to_string(j);
    };
    const auto point = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y) + " "; };
    for (int j = 0; j < count; ++j) {
        for (int i = 0; i < count; ++i) {
            const int x = 512 * i + 16;
            const int y = 512 * j + 16;
            source << "area " << name(i, j) << ' ' << layer << ' ' << point(x, y) << point(x + 480, y)
                   << point(x + 480, y + 480) << point(x, y + 480) << "\n";
            if (!blocks) continue;
            source << "block " << name(i, j) << "-wall " << name(i, j) << ' ' << point(x + 100, y + 100)
                   << point(x + 160, y + 100) << point(x + 160, y + 160) << point(x + 100, y + 160) << "\n";
            source << "block " << name(i, j) << "-cart " << name(i, j) << ' ' << point(x + 300, y + 300)
                   << point(x + 360, y + 300) << point(x + 360, y + 360) << point(x + 300, y + 360) << "when 1\n";
        }
    }
    for (int j = 0; j < count; ++j) {
        for (int i = 0; i < count; ++i) {
            const int x = 512 * i + 16;
            const int y = 512 * j + 16;
            if (i + 1 < count)
                source << "door " << name(i, j) << "-east plain " << name(i, j) << ' ' << point(x + 474, y + 240)
                       << name(i + 1, j) << ' ' << point(x + 518, y + 240) << "passage " << point(x + 480, y + 230)
                       << point(x + 512, y + 230) << point(x + 512, y + 250) << point(x + 480, y + 250) << "\n";
            if (j + 1 < count)
                source << "door " << name(i, j) << "-south plain " << name(i, j) << ' ' << point(x + 240, y + 474)
                       << name(i, j + 1) << ' ' << point(x + 240, y + 518) << "\n";
        }
    }
}

// Four layers of 8 x 8 areas with their blocks and doors, a material and a sight obstacle in each
// area of layer 0, a raised floor in each area of layer 1, lights and masks.
std::string FourLayerSource() {
    std::ostringstream source;
    source << "layers 4\nsize 8 6\nsize 14 10\n";
    for (int layer = 0; layer < 4; ++layer) AddLayer(source, layer, 8, true);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            const int x = 512 * i + 16;
            const int y = 512 * j + 16;
            const std::string id = std::to_string(i) + "_" + std::to_string(j);
            source << "material m" << id << " grass " << x + 200 << ',' << y + 20 << ' ' << x + 280 << ',' << y + 20
                   << ' ' << x + 280 << ',' << y + 80 << "\nground m" << id << "\n";
            source << "sight s" << id << ' ' << x + 20 << ',' << y + 300 << ",0,40 " << x + 80 << ',' << y + 300
                   << ",0,40 " << x + 80 << ',' << y + 360 << ",0,40\n";
            source << "sight f" << id << ' ' << x + 20 << ',' << y + 20 << ",0,60 " << x + 460 << ',' << y + 20
                   << ",0,60 " << x + 460 << ',' << y + 460 << ",0,60 " << x + 20 << ',' << y + 460
                   << ",0,60 floor a1_" << id << "\n";
            if ((i + j) % 4 == 0)
                source << "light l" << id << " 0 night " << x + 400 << ',' << y + 20 << ' ' << x + 460 << ',' << y + 20
                       << ' ' << x + 460 << ',' << y + 80 << "\n";
            if ((i + j) % 2 == 0)
                source << "mask k" << id << " 0 " << x + 100 << ',' << y + 380 << " 96,64 character " << x + 100
                       << ',' << y + 440 << ' ' << x + 196 << ',' << y + 440 << "\n";
        }
    }
    return source.str();
}

std::string GateSource() {
    std::ostringstream source;
    source << "layers 1\nsize 8 6\n";
    AddLayer(source, 0, 13, false);
    return source.str();
}

// Writes the level of the source in the working folder; its path.
std::string WriteLevel(const std::string& source, const char* name, levelgen::Level& level) {
    std::string error;
    const std::string path = name;
    if (!levelgen::ReadLevelSource(source, level, error) || !levelrecords::WriteProtoLevel(path, level.records, error))
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return path;
}

ProtoLevelLoader::Options MapOptions(uint16_t cells) {
    ProtoLevelLoader::Options options;
    options.width = cells;
    options.height = cells;
    options.ambiance = 4;
    return options;
}

void BM_LoadAndFinalizeFourLayers(benchmark::State& state) {
    levelgen::Level level;
    const std::string path = WriteLevel(FourLayerSource(), "bench-four-layers.vlp", level);
    QuietErrors quiet;
    for (auto _ : state) {
        auto loader = std::make_unique<ProtoLevelLoader>(MapOptions(64));
        loader->Load(path);
        benchmark::DoNotOptimize(loader->GetGrid().GetLayer(3));
        state.PauseTiming();
        loader.reset();
        state.ResumeTiming();
    }
    state.counters["sectors"] = static_cast<double>(level.nextSector);
    state.counters["gates"] = static_cast<double>(level.gates);
}
BENCHMARK(BM_LoadAndFinalizeFourLayers)->Unit(benchmark::kMillisecond);

void BM_GateSearch(benchmark::State& state) {
    levelgen::Level level;
    const std::string path = WriteLevel(GateSource(), "bench-gates.vlp", level);
    QuietErrors quiet;
    ProtoLevelLoader loader(MapOptions(108));
    loader.Load(path);
    VLFastFindGrid& grid = loader.GetGrid();
    std::vector<VLSector*> areas;
    for (const levelgen::LevelId& id : level.ids)
        if (id.kind == "area" && id.layer == 0) areas.push_back(grid.GetSectorById(static_cast<uint16_t>(id.sector)));
    const std::unique_ptr<VLElement> walker = levelgen::MakeCivilianWalker();
    uint32_t seed = 12345;
    const auto next = [&seed](size_t count) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<size_t>((seed >> 8) % count);
    };
    uint32_t found = 0;
    for (auto _ : state) {
        VLSector* start = areas[next(areas.size())];
        VLSector* goal = areas[next(areas.size())];
        KXList<VLGate*> way;
        found += grid.FindPathGates(way, walker.get(), start->mbox.GetCenter(), start, 0, goal->mbox.GetCenter(), goal,
                                    0, false);
        benchmark::DoNotOptimize(way.GetSize());
    }
    state.counters["gates"] = static_cast<double>(grid.GetGates().GetSize());
    state.counters["found"] = found;
}
BENCHMARK(BM_GateSearch)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
