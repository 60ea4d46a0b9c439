// The polygon questions of every sector and zone lookup, and of drawing: the point test on
// convex and concave polygons of 8, 32 and 256 vertices, and clipping 10,000 polygons to a
// screen box.
#include "zozorev/geometry/KXGeoPolygon2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr size_t QueryCount = 4096;
constexpr size_t PolygonCount = 10000;

std::vector<KXGeoPoint2D> RandomPoints(size_t count, float low, float high, uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> coordinate(low, high);
    std::vector<KXGeoPoint2D> points(count);
    for (KXGeoPoint2D& p : points) p = KXGeoPoint2D(coordinate(generator), coordinate(generator));
    return points;
}

// A regular polygon of radius 100, or a star whose every other vertex lies at radius 60;
// classified, as the level's sectors are once loaded.
template <typename Polygon>
Polygon Ring(int32_t vertexCount, bool concave) {
    KXGeoPolyLine2DList points;
    for (int32_t i = 0; i < vertexCount; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(vertexCount);
        const float radius = concave && i % 2 == 1 ? 60.0f : 100.0f;
        points.AddLast(KXGeoPoint2D(radius * std::cos(angle), radius * std::sin(angle)));
    }
    Polygon polygon(points);
    polygon.UpdateSpeciesOfPolygon();
    return polygon;
}

// Arguments: the vertex count, then 1 for the concave star.
template <typename Polygon>
void IsInsidePoint(benchmark::State& state) {
    const Polygon polygon = Ring<Polygon>(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    const std::vector<KXGeoPoint2D> queries = RandomPoints(QueryCount, -120.0f, 120.0f, 7);
    for (auto _ : state) {
        uint32_t inside = 0;
        for (const KXGeoPoint2D& q : queries) inside += polygon.IsInside(q);
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * QueryCount);
}
BENCHMARK_TEMPLATE(IsInsidePoint, KXGeoPolygon2DArray)->ArgsProduct({{8, 32, 256}, {0, 1}});
BENCHMARK_TEMPLATE(IsInsidePoint, KXGeoPolygon2DList)->ArgsProduct({{8, 32, 256}, {0, 1}});

// Hexagons of 50 to 300 pixels scattered over a 2000 x 2000 map, clipped to a 640 x 480 view.
template <typename Polygon>
void ClipToScreen(benchmark::State& state) {
    const std::vector<KXGeoPoint2D> centres = RandomPoints(PolygonCount, -700.0f, 1300.0f, 8);
    std::mt19937 generator(9);
    std::uniform_real_distribution<float> size(25.0f, 150.0f);
    std::vector<Polygon> polygons;
    polygons.reserve(PolygonCount);
    for (const KXGeoPoint2D& centre : centres) {
        const float radius = size(generator);
        Polygon polygon;
        for (int32_t i = 0; i < 6; ++i) {
            const float angle = 1.0471976f * static_cast<float>(i);
            polygon.AddLast(KXGeoPoint2D(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)));
        }
        polygons.push_back(polygon);
    }
    const KXGeoBoundingBox2D screen(0.0f, 0.0f, 640.0f, 480.0f);
    KXGeoPolygon2DList output;
    for (auto _ : state) {
        uint32_t vertices = 0;
        for (const Polygon& polygon : polygons) {
            screen.ClipAttached(polygon, output);
            vertices += output.Size();
        }
        benchmark::DoNotOptimize(vertices);
    }
    state.SetItemsProcessed(state.iterations() * PolygonCount);
}
BENCHMARK_TEMPLATE(ClipToScreen, KXGeoPolygon2DArray)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ClipToScreen, KXGeoPolygon2DList)->Unit(benchmark::kMillisecond);

}  // namespace
