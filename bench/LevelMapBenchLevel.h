// The level the level map's benchmarks run on: 4096 x 4096 map units (64 x 64 cells) and 3
// layers. On each layer, walkable areas of 128 x 128 units tile the map (the upper layers a third
// and two thirds of it), each with an obstacle of 40 x 40 units; 5,000 motion lines of 20 to 100
// units are spread over the layers. Random map points are drawn from fixed seeds.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"

namespace levelbench {

inline constexpr size_t kSamples = 1 << 16;  // a power of two, cycled through
inline constexpr uint16_t kCells = 64;
inline constexpr uint16_t kLayers = 3;
inline constexpr int kMotionLines = 5000;

inline VLSector* Square(VLsectorType type, float x0, float y0, float x1, float y1) {
    auto* sector = type == 0x43 ? new VLSectorMotionArea() : new VLSector();
    sector->meType = type;
    for (const KXGeoPoint2D& corner : {KXGeoPoint2D(x0, y0), KXGeoPoint2D(x1, y0), KXGeoPoint2D(x1, y1),
                                       KXGeoPoint2D(x0, y1)}) {
        sector->AddLast(corner);
        sector->mbox.Expand(corner);
    }
    sector->UpdateSpeciesOfPolygon();
    return sector;
}

struct Level {
    Level() : grid(nullptr) {
        VLSector::ResetCounter();
        grid.SizeMap(kCells, kCells);
        grid.SetLayerCount(kLayers);
        for (uint16_t layer = 0; layer < kLayers; ++layer) {
            const float extent = 4096.0f * static_cast<float>(kLayers - layer) / kLayers;
            for (float y = 0; y + 128 <= extent; y += 128) {
                for (float x = 0; x + 128 <= 4096.0f; x += 128) {
                    grid.AddSector(Square(0x43, x, y, x + 128, y + 128), layer, true);
                    grid.AddSector(Square(0x42, x + 44, y + 44, x + 84, y + 84), layer, true);
                }
            }
        }
        std::mt19937 generator(5);
        std::uniform_real_distribution<float> place(0.0f, 4000.0f);
        std::uniform_real_distribution<float> reach(-70.0f, 70.0f);
        for (int i = 0; i < kMotionLines; ++i) {
            const KXGeoPoint2D from(place(generator), place(generator));
            KXGeoPoint2D to(from.x + reach(generator), from.y + reach(generator));
            grid.AddLine(new VLLine(from, to, VLlineTypeMotion | VLlineTypeRepulsive),
                         static_cast<uint16_t>(i % kLayers), true);
        }
        grid.Finalize();
    }

    VLFastFindGrid grid;
};

inline Level& TheLevel() {
    static Level level;
    return level;
}

inline std::vector<KXGeoPoint2D> RandomPoints(uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> place(0.0f, 4095.0f);
    std::vector<KXGeoPoint2D> points(kSamples);
    for (KXGeoPoint2D& point : points) point = KXGeoPoint2D(place(generator), place(generator));
    return points;
}

}  // namespace levelbench
