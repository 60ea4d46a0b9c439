// Sight obstacles at random places for the benchmarks that look through a level: 16 to 64 units
// a side over a 4000 x 4000 area (or a smaller square from the origin), seven in ten walls on the ground 20 to 80 high, the others
// slabs from 20 to 40 up, 10 to 30 thick. Written by the level's record writer into a temporary
// file and read by the game's reader into the grid's layer 0 (the grid owns them).
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/LevelRecordWriter.h"

namespace benchlevel {

inline void AddRandomSightObstacles(VLFastFindGrid& grid, int count, const std::string& fileName,
                                    float extent = 4000.0f) {
    const std::string name = fileName;
    {
        KXFile file(name.c_str(), KXFile::ModeWrite);
        DataWriter out(file);
        std::mt19937 generator(11);
        std::uniform_real_distribution<float> place(0.0f, extent);
        std::uniform_real_distribution<float> side(16.0f, 64.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            const float x = place(generator), y = place(generator);
            const float x1 = x + side(generator), y1 = y + side(generator);
            const bool slab = unit(generator) < 0.3f;
            const float bottom = slab ? 20.0f + 20.0f * unit(generator) : 0.0f;
            const float top = slab ? bottom + 10.0f + 20.0f * unit(generator) : 20.0f + 60.0f * unit(generator);
            levelrecords::SightObstacle record;
            for (const KXGeoPoint2D& corner :
                 {KXGeoPoint2D(x, y), KXGeoPoint2D(x1, y), KXGeoPoint2D(x1, y1), KXGeoPoint2D(x, y1)}) {
                record.corners.push_back({corner.x, corner.y, bottom, top});
            }
            record.FitBox();
            levelrecords::PutSightObstacle(out, record);
        }
    }
    KXFile file(name.c_str(), KXFile::ModeRead);
    for (int i = 0; i < count; ++i) {
        auto* obstacle = new VLSightObstacle();
        obstacle->InitializeFromProtoStream(file, KXArray<VLSectorMaterial*>());
        grid.AddObstacle(obstacle, 0, true);
    }
    std::filesystem::remove(name);
}

}  // namespace benchlevel
