/*
 * Checks what happens to an element's projection area when it crosses an elevation line. An
 * element standing on one side of the line moves to the other side and takes over its material.
 * One standing on neither side is reported, and the grid is searched for a plane sector under its
 * point, then under the point two frames ahead; if both fail, it keeps its area. Each test adds
 * its floors first, then finalizes the grid, then crosses the line. A last test covers choosing a
 * sector by its id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "tests/orrinvale/elements/ElementFixture.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using elementtest::ElementTest;
using zrtest::TestElement;

// The coordinates in the three expected reports are the end points that SetUp gives mLine, so a
// change there has to be repeated here.
const std::string kIllegal = "VERBOTEN : Illegal bond crossing : (0.000000,0.000000) - (100.000000,0.000000) !\n";
const std::string kFirstTry =
    "STRENG VERBOTEN !: No projection area was found for this bond : (0.000000,0.000000) - (100.000000,0.000000) !\n";
const std::string kSecondTry =
    "ABSOLUT VERBOTEN !: No projection area was found for this bond at second try : (0.000000,0.000000) - "
    "(100.000000,0.000000) !\n";

// A grid of 4 x 4 cells and one layer; raised floors whose plane sectors are registered in it.
class VLElementCrossingTest : public ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        mpGrid = std::make_unique<VLFastFindGrid>();
        mpGrid->SizeMap(4, 4);
        mpGrid->SetLayerCount(1);
        mpGrid->SetDefaultMaterial(3);
        // The element is never handed the grid; it reaches it through the current links, so this
        // has to be set before any crossing.
        VLElementLinks::mCurrent.mpGrid = mpGrid.get();
        mLine.SetFirstPoint(KXGeoPoint2D(0, 0));
        mLine.SetSecondPoint(KXGeoPoint2D(100, 0));
        mLine.mpAreaA = &mSideA;
        mLine.mpAreaB = &mSideB;
        // The sides have different materials, both unlike the grid's default of 3, so the material
        // shows which side was taken.
        mSideA.mulMaterial = 1;
        mSideB.mulMaterial = 2;
    }

    // A raised floor on a layer whose plane sector covers the square.
    VLSightObstacle& Floor(uint16_t layer, float x0, float y0, float x1, float y1, uint32_t material) {
        // The plane sector keeps a pointer to its floor, so the floor must stay at one address.
        // Holding it by unique_ptr allows that even when the vector grows.
        mFloors.push_back(std::make_unique<VLSightObstacle>(VLsightObstacleTypeFloor));
        VLSightObstacle& floor = *mFloors.back();
        floor.musLayer = layer;
        floor.mulMaterial = material;
        auto* plane = new VLSectorPlane(&floor);
        levelmaptest::Shape(*plane, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        // The 0 is the same for every floor, even one made for layer 1, so only musLayer tells the
        // floors' layers apart.
        mpGrid->AddSector(plane, 0, true);
        return floor;
    }

    // The element's sprite at the point on layer 0, standing on neither side of the line.
    zrtest::ScriptedSprite& StandElsewhere(VLElement& element, const KXGeoPoint2D& point) {
        zrtest::ScriptedSprite& sprite = Sprite(element);
        // mElsewhere is neither side of mLine, which is what makes the crossing illegal.
        sprite.SetObstacle(&mElsewhere);
        sprite.musLayer = 0;
        sprite.mpointMap = point;
        return sprite;
    }

    std::unique_ptr<VLFastFindGrid> mpGrid;
    std::vector<std::unique_ptr<VLSightObstacle>> mFloors;
    VLSightObstacle mElsewhere{VLsightObstacleTypeFloor};
    VLSightObstacle mSideA{VLsightObstacleTypeFloor};
    VLSightObstacle mSideB{VLsightObstacleTypeFloor};
    VLElevationLine mLine;
};

TEST_F(VLElementCrossingTest, FromOneSideTheElementGoesToTheOtherWithItsMaterial) {
    mpGrid->Finalize();
    TestElement element(4);
    zrtest::ScriptedSprite& sprite = Sprite(element);
    sprite.mpointMap = KXGeoPoint2D(50, 10);
    sprite.SetObstacle(&mSideB);
    zrtest::ReportLog reports;
    element.CrossElevationLine(&mLine);
    EXPECT_EQ(sprite.mpObstacle, &mSideA);
    EXPECT_EQ(sprite.mulMaterial, 1u);
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
    EXPECT_EQ(mLine.musHighlightColour, 0xFA00);
    EXPECT_EQ(mLine.musHighlightFrames, 10);
    // The second crossing leads back to side B. It comes while the ten highlight frames of the
    // first are still set, and so gets the other colour.
    element.CrossElevationLine(&mLine);
    EXPECT_EQ(sprite.mpObstacle, &mSideB);
    EXPECT_EQ(sprite.mulMaterial, 2u);
    EXPECT_EQ(mLine.musHighlightColour, 0x0FA0) << "the highlight was still running";
    EXPECT_TRUE(reports.mvecReports.empty());
}

TEST_F(VLElementCrossingTest, AnIllegalCrossingEndsOnThePlaneSectorUnderThePoint) {
    Floor(1, 0, 0, 256, 256, 7);
    Floor(0, 40, 0, 120, 60, 5);
    // The point (50, 10) lies in this square and in the one before it, so both match and the later
    // one wins. The floor added after this one misses the point and must not replace it.
    VLSightObstacle& second = Floor(0, 0, 0, 100, 100, 6);
    Floor(0, 150, 150, 200, 200, 4);
    mpGrid->Finalize();
    TestElement element(4);
    zrtest::ScriptedSprite& sprite = StandElsewhere(element, KXGeoPoint2D(50, 10));
    zrtest::ReportLog reports;
    element.CrossElevationLine(&mLine);
    // A match in the first search ends the matter, so neither of the other two reports may appear.
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{kIllegal});
    EXPECT_EQ(sprite.mpObstacle, &second) << "each match in turn; the last one stays";
    EXPECT_EQ(sprite.mulMaterial, 6u);
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
}

TEST_F(VLElementCrossingTest, WithNothingUnderItTheElementLooksTwoFramesAhead) {
    VLSightObstacle& ahead = Floor(0, 60, 60, 100, 100, 5);
    mpGrid->Finalize();
    TestElement element(4);
    zrtest::ScriptedSprite& sprite = StandElsewhere(element, KXGeoPoint2D(50, 50));
    // Two frames ahead of (50, 50) is (66, 66), inside the floor that starts at 60. A single frame
    // would reach only (58, 58) and find nothing.
    sprite.mvIncrementMap = KXGeoVector2D(8, 8);
    // Without this flag the increment counts as unknown and the look ahead is skipped, as a row of
    // the next test shows.
    sprite.mulIncrementValidity = VLPositionInterface::IncrementMapValid;
    zrtest::ReportLog reports;
    element.CrossElevationLine(&mLine);
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{kIllegal, kFirstTry}));
    EXPECT_EQ(sprite.mpObstacle, &ahead);
}

TEST_F(VLElementCrossingTest, WhenBothSearchesFailTheElementKeepsItsArea) {
    Floor(0, 200, 200, 250, 250, 5);
    mpGrid->Finalize();
    const struct {
        const char* name;
        KXGeoPoint2D point;
        // When the increment is unknown, the report of the first failure is left out too, and only
        // the illegal crossing and the final failure are reported.
        bool incrementKnown;
        std::vector<std::string> reports;
    } rows[] = {
        {"three reports", {50, 50}, true, {kIllegal, kFirstTry, kSecondTry}},
        {"second try skipped", {50, 50}, false, {kIllegal, kSecondTry}},
        {"off the grid", {-500, 30000}, true, {kIllegal, kFirstTry, kSecondTry}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestElement element(4);
        zrtest::ScriptedSprite& sprite = StandElsewhere(element, row.point);
        // No floor or side here has material 9, so any area taken by mistake would show.
        sprite.mulMaterial = 9;
        // Two such steps lead from (50, 50) to (-1950, -1950), so the second search has to cope
        // with a point outside the grid.
        sprite.mvIncrementMap = KXGeoVector2D(-1000, -1000);
        sprite.mulIncrementValidity = row.incrementKnown ? VLPositionInterface::IncrementMapValid : 0;
        // A successful change of area sets ValidAll. Starting from ValidMap alone therefore
        // reveals whether the positions were touched.
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        zrtest::ReportLog reports;
        element.CrossElevationLine(&mLine);
        EXPECT_EQ(reports.Messages(), row.reports);
        EXPECT_EQ(sprite.mpObstacle, &mElsewhere);
        EXPECT_EQ(sprite.mulMaterial, 9u);
        EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidMap) << "positions unchanged";
    }
}

TEST_F(VLElementCrossingTest, SetSectorTakesTheGridsSectorOfTheId) {
    VLSector* sector = levelmaptest::MakeSector(VLsectorTypeMotion, {{0, 0}, {10, 0}, {10, 10}});
    mpGrid->AddSector(sector, 0, true);
    mpGrid->Finalize();
    TestElement element(4);
    // SetSector receives an id, not a pointer, so the sector has to be in the grid before the
    // call.
    element.SetSector(sector->GetId());
    EXPECT_EQ(Sprite(element).mpSector, sector);
    EXPECT_EQ(element.GetSectorNumber(), sector->GetId());
}

}  // namespace
