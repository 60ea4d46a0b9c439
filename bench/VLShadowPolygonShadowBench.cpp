// The view field with shadows: a cone of radius 400 on a 1024 x 688 map view holding 30 sight
// obstacles (walls, blocks, L-shaped buildings and floating slabs) and 2 raised floors, at each
// zoom. The geometry (slices, visible obstacles, silhouettes, both passes of the projection on
// every slice) and the raster (stencil, edges, column walk and span writers) are timed apart; the
// target is under 2 ms a cone for both together.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/support/ViewFieldEngineDouble.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/LevelRecordWriter.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Builds one fixed scene, passes its obstacles through a record file into a grid, and times the
// view field's renderer drawing a cone over it. Records makes the data, Scene loads it and owns
// the screen, grid and renderer, and Shot adds the zoom, view and eye of one run. One benchmark
// times the whole DisplayDebug call. The other calls the renderer's steps itself, in an order
// where later steps use what earlier ones left in the renderer, and splits the time between
// geometry and raster.
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 688;
constexpr int kObstacles = 30;
constexpr int kFloors = 2;

// The scene's records: obstacles scattered over the cone's reach, then the two floors.
std::vector<levelrecords::SightObstacle> Records() {
    std::vector<levelrecords::SightObstacle> records;
    // The fixed seed gives every run and zoom the same scene. Adding, removing or reordering a
    // draw changes every obstacle after it, so timings from before and after such a change do not
    // compare.
    std::mt19937 generator(47);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < kObstacles + kFloors; ++i) {
        const float x = 260 + 420 * unit(generator), y = 200 + 300 * unit(generator);
        const float w = 12 + 40 * unit(generator), h = 12 + 40 * unit(generator);
        float bottom = 0, top = 20 + 70 * unit(generator);
        // Every fifth obstacle (4, 9, ... 29) floats: its bottom lies 20 to 40 up and it is 10 to
        // 30 thick. The others stand on the ground.
        if (i % 5 == 4) {
            bottom = 20 + 20 * unit(generator);
            top = bottom + 10 + 20 * unit(generator);
        }
        std::vector<KXGeoPoint2D> corners = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        // An L: a strip of full width and a third of the depth, then an arm a third of the width
        // down to the full depth. With w = h = 30 that is a 30 x 10 strip above a 10 x 20 arm.
        // Obstacles 4 and 19 are both L-shaped and floating.
        if (i % 3 == 1) {
            corners = {{x, y}, {x + w, y}, {x + w, y + h / 3}, {x + w / 3, y + h / 3}, {x + w / 3, y + h}, {x, y + h}};
        }
        levelrecords::SightObstacle record;
        // The last two records replace the random shape and heights but keep the random place: 60
        // x 40 floors with tops at 15 and 25, on layers 1 and 2. With the ground's layer 0, that
        // makes the three layers Scene gives the grid.
        if (i >= kObstacles) {
            corners = {{x, y}, {x + 60, y}, {x + 60, y + 40}, {x, y + 40}};
            bottom = 0;
            top = 15 + 10 * (i - kObstacles);
            record.hasFloor = true;
            record.viewFieldFloor = true;
            record.layer = static_cast<uint16_t>(1 + i - kObstacles);
        }
        for (const KXGeoPoint2D& corner : corners) record.corners.push_back({corner.x, corner.y, bottom, top});
        record.FitBox();
        records.push_back(record);
    }
    return records;
}

struct Scene {
    Scene() : grid(nullptr) {
        // The final 0 keeps a driver already set in the environment. Both must be set before the
        // draw manager starts SDL.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        manager = std::make_unique<KXDrawManager>(false);
        bScreen = manager->OpenScreen(kWidth, kHeight + 80, 0);
        // Large enough for the widest view, 2048 x 1376 at zoom 0.5.
        engine.mulBackgroundSurface = manager->CreateSurface(2 * kWidth + 64, 2 * kHeight + 64, 0, false);
        manager->Fill(engine.mulBackgroundSurface, nullptr, 0x8410, 0);
        VLSightObstacle::ResetCounter();
        // Cells of 64 units, rounded up: 33 x 22 cells cover 2112 x 1408 units.
        grid.SizeMap(2 * kWidth / 64 + 1, 2 * kHeight / 64 + 1);
        grid.SetLayerCount(3);
        const std::string name = "VLShadowPolygonShadowBench";
        const std::vector<levelrecords::SightObstacle> records = Records();
        {
            // The inner scope ends the writer's life before the same file is opened for reading.
            KXFile file(name.c_str(), KXFile::ModeWrite);
            DataWriter out(file);
            for (const auto& record : records) levelrecords::PutSightObstacle(out, record);
        }
        KXFile file(name.c_str(), KXFile::ModeRead);
        // The records are read back in the order written, so `record` describes the obstacle just
        // loaded and its hasFloor can decide on the sector plane.
        for (const auto& record : records) {
            auto* obstacle = new VLSightObstacle();
            obstacle->InitializeFromProtoStream(file, KXArray<VLSectorMaterial*>());
            grid.AddObstacle(obstacle, 0, true);
            if (record.hasFloor) {
                obstacle->mpSectorPlane = obstacle->CreateSectorPlane();
                grid.AddSector(obstacle->mpSectorPlane, 0, true);
            }
        }
        std::filesystem::remove(name);
        grid.Finalize();
        renderer = std::make_unique<VLShadowPolygon>(&engine);
        renderer->Initialize(false, kWidth, kHeight + 80);
        parameters.mvFacing = KXGeoVector2D(1, 0.15f);
        parameters.musViewRadius = 400;
    }
    ~Scene() {
        // The renderer goes before the manager it draws through, and the instance is reset last,
        // so that the next run can build its own.
        renderer.reset();
        manager.reset();
        KXDrawManager::ResetInstance();
    }

    std::unique_ptr<KXDrawManager> manager;
    bool bScreen = false;
    ViewFieldEngineDouble engine;
    VLFastFindGrid grid;
    std::unique_ptr<VLShadowPolygon> renderer;
    VLviewParameters parameters;
};

// The benchmark's zoom (argument 0, 1, 2: zoom 1, 2, 0.5), the view at it and the eye; labels the
// run, or marks it failed when there is no screen.
struct Shot {
    // The members are initialized in declaration order: the scene first, then the zoom, which the
    // view divides by. Zoom 2 shows 512 x 344 units, with the eye at y = 340 just inside the lower
    // edge.
    explicit Shot(benchmark::State& state)
        : zoom(state.range(0) == 0 ? 1.0f : state.range(0) == 1 ? 2.0f : 0.5f),
          view(0, 0, kWidth / zoom, kHeight / zoom),
          eye(190, 340, 45) {
        state.SetLabel(zoom == 1.0f ? "zoom 1" : zoom == 2.0f ? "zoom 2" : "zoom 0.5");
        if (!scene.bScreen) state.SkipWithError("no screen");
    }
    Scene scene;
    float zoom;
    KXGeoBoundingBox2D view;
    KXGeoPoint3D eye;
};

// The whole cone as the map view draws it.
void DisplayDebugWithShadows(benchmark::State& state) {
    Shot shot(state);
    // SkipWithError only marks the run; the function has to return by itself.
    if (!shot.scene.bScreen) return;
    for (auto _ : state) {
        shot.scene.renderer->DisplayDebug(shot.view, shot.zoom, nullptr, shot.eye, shot.scene.parameters, 0);
    }
}
BENCHMARK(DisplayDebugWithShadows)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The pipeline's steps one by one, the geometry's and the raster's times added up apart.
void GeometryAndRasterApart(benchmark::State& state) {
    Shot shot(state);
    if (!shot.scene.bScreen) return;
    const float zoom = shot.zoom;
    VLShadowPolygon& renderer = *shot.scene.renderer;
    using Clock = std::chrono::steady_clock;
    double geometry = 0, raster = 0;
    int64_t edges = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        renderer.InitializeDisplay(shot.view, zoom, nullptr, shot.eye, shot.scene.parameters);
        renderer.CleanUp();
        renderer.GetProjectionAreas();
        renderer.GetObstacles();
        renderer.BuildBoundaries();
        renderer.ClipBoundaries();
        auto stop = Clock::now();
        geometry += std::chrono::duration<double>(stop - start).count();
        // Each phase starts at the instant the previous one stopped, so no time falls between the
        // two sums.
        start = stop;
        renderer.ApplyMasks();
        stop = Clock::now();
        raster += std::chrono::duration<double>(stop - start).count();
        for (int32_t i = 0; i < renderer.mlistProjectionAreas.GetSize(); ++i) {
            VLShadowPolygon::VLprojectionArea* area = renderer.mlistProjectionAreas[i];
            start = Clock::now();
            renderer.CleanUpSlice();
            const bool bDrawn = renderer.ProjectObstacles(area);
            stop = Clock::now();
            geometry += std::chrono::duration<double>(stop - start).count();
            // A slice with nothing to draw still counts its projection as geometry, but adds no
            // raster time or edges.
            if (!bDrawn) continue;
            edges += static_cast<int64_t>(renderer.mvectorAllIterators.size());
            start = stop;
            renderer.PrepareSlice(area);
            if (zoom == 1.0f) {
                renderer.DisplaySlice(area);
            } else if (zoom > 1.0f) {
                renderer.DisplaySliceDouble(area);
            } else {
                renderer.DisplaySliceHalf(area);
            }
            raster += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    // Seconds summed over the run become microseconds per cone: 0.5 s over 1,000 iterations gives
    // 500.
    state.counters["geometry_us"] = geometry / iterations * 1e6;
    state.counters["raster_us"] = raster / iterations * 1e6;
    state.counters["shadow_edges"] = static_cast<double>(edges) / iterations;
    // These two are not averages: they are the sizes of the lists as the last iteration left them.
    state.counters["visible"] = renderer.mlistVisibleObstacles.GetSize();
    state.counters["slices"] = renderer.mlistProjectionAreas.GetSize();
}
BENCHMARK(GeometryAndRasterApart)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
