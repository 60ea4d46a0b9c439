// The frame of the level-map tests: counters back to 0, logs in the test's own folder, and small
// builders of sectors and grids.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/support/VLLevelMapEngineDouble.h"
#include "tools/DataWriter.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace levelmaptest {

// Gives the sector the vertices and their box.
inline void Shape(VLSector& sector, std::initializer_list<KXGeoPoint2D> vertices) {
    for (const KXGeoPoint2D& vertex : vertices) {
        sector.AddLast(vertex);
        sector.mbox.Expand(vertex);
    }
}

// A new sector of the kind with the vertices and their box.
template <typename Sector = VLSector>
Sector* MakeSector(VLsectorType type, std::initializer_list<KXGeoPoint2D> vertices) {
    auto* sector = new Sector();
    sector->meType = type;
    Shape(*sector, vertices);
    return sector;
}

// Writes the file `name` through a data writer (the level record writers take one).
template <typename Write>
void WriteFile(const char* name, Write write) {
    KXFile file(name, KXFile::ModeWrite);
    DataWriter out(file);
    write(out);
    ASSERT_TRUE(out.Finish()) << out.GetError();
}

class LevelMapTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
        VLSector::ResetCounter();
        VLSightObstacle::ResetCounter();
        VLRepulsivePoint::ResetCounter();
    }
    void TearDown() override { KXErrorTesting::Reset(); }

    // A grid of the size in cells with the layer count set, reading the engine double.
    VLFastFindGrid& MakeGrid(uint16_t width, uint16_t height, uint16_t layers) {
        mpGrid = std::make_unique<VLFastFindGrid>(&mEngine);
        mpGrid->SizeMap(width, height);
        mpGrid->SetLayerCount(layers);
        return *mpGrid;
    }

    VLLevelMapEngineDouble mEngine;
    std::unique_ptr<VLFastFindGrid> mpGrid;
};

}  // namespace levelmaptest
