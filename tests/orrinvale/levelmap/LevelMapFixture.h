// The frame of the level-map tests: counters back to 0, logs in the test's own folder, and small
// builders of sectors and grids.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/VLLevelMapEngineDouble.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/LevelRecordWriter.h"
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

// The sector record of a square of the size with its top-left corner at (x, y).
inline levelrecords::Sector SquareRecord(int16_t x, int16_t y, int16_t size) {
    levelrecords::Sector sector;
    sector.vertices = {{x, y},
                       {static_cast<int16_t>(x + size), y},
                       {static_cast<int16_t>(x + size), static_cast<int16_t>(y + size)},
                       {x, static_cast<int16_t>(y + size)}};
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

// Writes the file `name` through a data writer and opens it for reading.
template <typename Write>
std::unique_ptr<KXFile> WriteAndOpen(const char* name, Write write) {
    WriteFile(name, write);
    return std::make_unique<KXFile>(name, KXFile::ModeRead);
}

// Actors of the kinds that the rights tell apart: humans of any code (4 civilian, 20 soldier),
// animals of a species, playable characters; alive unless told.
struct Human : zrtest::AnsweringElement<VLElementActor>, zrtest::HumanQueries {
    explicit Human(uint32_t code) : AnsweringElement(code, false) {}
    bool IsDead() const override { return mbDead; }
    bool mbDead = false;
};
struct Animal : zrtest::AnsweringElement<VLElementActor>, zrtest::AnimalQueries {
    explicit Animal(uint32_t species) : AnsweringElement(0, false) { meSpecies = VLspecies(species); }
};
struct PC : zrtest::AnsweringElement<VLElementActor>, zrtest::HumanQueries, zrtest::PCQueries {
    PC() : AnsweringElement(12, false) {}
    bool IsDead() const override { return mbDead; }
    bool mbDead = false;
};

class LevelMapTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
        VLSector::ResetCounter();
        VLSightObstacle::ResetCounter();
        VLRepulsivePoint::ResetCounter();
    }
    void TearDown() override {
        mpGrid.reset();
        DeleteAllGateLinks();
        KXErrorTesting::Reset();
    }

    // A grid of the size in cells with the layer count set, reading the engine double.
    VLFastFindGrid& MakeGrid(uint16_t width, uint16_t height, uint16_t layers) {
        mpGrid = std::make_unique<VLFastFindGrid>(&mEngine);
        mpGrid->SizeMap(width, height);
        mpGrid->SetLayerCount(layers);
        return *mpGrid;
    }

    // A motion area of the kind (walkable and motion unless given) with the vertices, read for the
    // layer (layer geometry added) and registered on it.
    template <typename Area = VLSectorMotionArea>
    Area* AddArea(uint16_t layer, std::initializer_list<KXGeoPoint2D> vertices,
                  VLsectorType type = VLsectorTypeWalkable | VLsectorTypeMotion) {
        Area* area = MakeSector<Area>(type | VLsectorTypeLayerGeometry, vertices);
        area->musLayer = layer;
        mpGrid->AddSector(area, layer, true);
        return area;
    }

    VLLevelMapEngineDouble mEngine;
    std::unique_ptr<VLFastFindGrid> mpGrid;
};

// The level-map tests whose actors are elements: sprites made by the scripted sprite double.
class LevelMapActorTest : public LevelMapTest {
protected:
    void SetUp() override {
        LevelMapTest::SetUp();
        VLElementLinks::Reset();
        zrtest::ScriptedSprite::Install();
        VLElement::ResetCreationCounter();
    }
    void TearDown() override {
        LevelMapTest::TearDown();
        VLElementLinks::Reset();
    }
};

// A moving scenery carrying what the test gives it.
struct Cart : zrtest::TestElement, zrtest::MobileQueries {
    Cart() : TestElement(2) {}
};

}  // namespace levelmaptest
