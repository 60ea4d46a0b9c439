// The jump pairs and the reinforcement door built in code for the three test levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"

namespace {

// Builds small synthetic levels and checks which jump zones, jump lines and doors the grid adds to
// them for a given level name. Each test calls Level for a grid with known sector ids, then
// CreateHardcodedObjects with a name, then Finalize, and only then reads the result. The ids
// matter because the built objects are tied to sectors looked up by id, such as 0 and 36. Jumps
// reduces the layers to counts, which the tests compare per level.
class VLTestLevelsTest : public levelmaptest::LevelMapTest {
protected:
    // A grid whose sectors 0 to `count` - 1 are numbered in order: motion areas at the ids given
    // (walkable unless listed as obstacles, on layer 1 but for id 0), spare ids in between; then
    // the default motion area.
    VLFastFindGrid& Level(uint16_t count, const std::vector<uint16_t>& areas, const std::vector<uint16_t>& obstacles = {}) {
        // Tests call this once per case, so the previous grid goes first and the counter restarts.
        // Otherwise the second case's areas would not get the ids 0, 36 and 37 again.
        mpGrid.reset();
        VLSector::ResetCounter();
        VLFastFindGrid& grid = MakeGrid(20, 15, 2);
        for (uint16_t id = 0; id < count; ++id) {
            const bool area = std::find(areas.begin(), areas.end(), id) != areas.end();
            if (!area) {
                // Creating a sector takes the next id and deleting it does not give the id back,
                // so the next area lands on its intended number.
                delete new VLSector();  // the id is spent
                continue;
            }
            const bool obstacle = std::find(obstacles.begin(), obstacles.end(), id) != obstacles.end();
            AddArea(id == 0 ? 0 : 1, {{0, 0}, {1200, 0}, {1200, 900}, {0, 900}},
                    obstacle ? VLsectorTypeMotion : VLsectorTypeWalkable | VLsectorTypeMotion);
        }
        // Made last, so that it takes the id after the spare ones and shifts none of the ids asked
        // for.
        grid.CreateDefaultMotionArea();
        return grid;
    }
    // The jump zones and jump lines in the layers' lists, by layer.
    static std::vector<std::pair<size_t, size_t>> Jumps(VLFastFindGrid& grid) {
        std::vector<std::pair<size_t, size_t>> counts;
        for (uint16_t layer = 0; layer < 2; ++layer) {
            size_t zones = 0;
            size_t lines = 0;
            // Motion areas sit in the same list as jump zones, so the cast picks out the zones and
            // adds 1 for each.
            for (VLSector* sector : grid.GetLayer(layer)->mSectors) zones += dynamic_cast<VLSectorJump*>(sector) != nullptr;
            for (VLLine* line : grid.GetLayer(layer)->mLines) lines += dynamic_cast<VLLineJump*>(line) != nullptr;
            counts.emplace_back(zones, lines);
        }
        return counts;
    }
};

TEST_F(VLTestLevelsTest, TheDemoLevelGetsTwoJumpPairsAndADoorFromBelowTheMap) {
    VLFastFindGrid& grid = Level(38, {0, 36, 37});
    grid.CreateHardcodedObjects("demoLevel");
    grid.Finalize();
    EXPECT_EQ(Jumps(grid), (std::vector<std::pair<size_t, size_t>>{{2, 2}, {2, 2}}));

    // The first pair: line a on the loft (area 36, layer 1), its zone B holding it; line b below.
    VLLineJump* a = nullptr;
    // Keeps the first jump line in list order; later ones leave it unchanged.
    for (VLLine* line : grid.GetLayer(1)->mLines)
        if (auto* jump = dynamic_cast<VLLineJump*>(line)) a = a == nullptr ? jump : a;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetFirstPoint(), KXGeoPoint2D(307, 623));
    EXPECT_EQ(a->GetSecondPoint(), KXGeoPoint2D(379, 570));
    EXPECT_EQ(a->mpOwner, grid.GetSectorById(36));
    EXPECT_EQ(a->mfStartHeight, 62.0f);
    EXPECT_EQ(a->mfEndHeight, 62.0f);
    VLLineJump* b = a->mpOpposite;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mpOpposite, a);
    EXPECT_EQ(b->musLayer, 0);
    EXPECT_EQ(b->mpOwner, grid.GetSectorById(0));
    EXPECT_EQ(a->mpZone->Get(0), KXGeoPoint2D(307, 695)) << "zone B holds line a";
    EXPECT_EQ(b->mpZone->Get(0), KXGeoPoint2D(283, 619));
    EXPECT_EQ(a->mpZone->mpTarget, grid.GetSectorById(36));
    // The sign depends on the line asked about: -62 for the one at height 62 on the loft, +62 for
    // its opposite on layer 0.
    EXPECT_EQ(a->mpZone->GetJumpHeight(a), -62.0f);
    EXPECT_EQ(b->mpZone->GetJumpHeight(b), 62.0f);
    auto* loft = dynamic_cast<VLSectorMotionArea*>(grid.GetSectorById(36));
    EXPECT_GE(loft->mlistJumpLines.Find(a, true), 0);

    // Must hold before the door at index 0 is read.
    ASSERT_EQ(grid.GetReinforcementDoors().GetSize(), 1);
    const VLDoor* door = grid.GetReinforcementDoors()[0];
    EXPECT_EQ(grid.GetGates().GetSize(), 1);
    EXPECT_EQ(door->mulDoorKind, VLdoorKindReinforcement);
    EXPECT_EQ(door->mulActionA1, 6u);
    EXPECT_EQ(door->mpPatch, nullptr);
    EXPECT_EQ(door->mpSectorA, grid.GetDefaultMotionArea());
    // The grid has layers 0 and 1, so 2 is one past the last.
    EXPECT_EQ(door->musLayerA, 2);
    EXPECT_EQ(door->mpSectorB, grid.GetSectorById(0));
    EXPECT_EQ(door->musLayerB, 0);
    // 20 columns, 15 + 4 rows.
    EXPECT_EQ(door->mpointMiddle, KXGeoPoint2D(640, 1216));
    // Cells are 64 units wide: x is 20 * 64 / 2 = 640 and the middle's y is 19 * 64 = 1216. A lies
    // 70 below it and B 100 above, which gives the 170 in the length. The map ends at 15 * 64 =
    // 960, so even B is outside it.
    EXPECT_EQ(door->mpointA, KXGeoPoint2D(640, 1286));
    EXPECT_EQ(door->mpointB, KXGeoPoint2D(640, 1116));
    EXPECT_EQ(door->mfLength, 170.0f + 50.0f);
}

TEST_F(VLTestLevelsTest, ALevelWhoseAreasAreNotWalkableOrThatIsNoTestLevelGetsNothing) {
    struct Case {
        const char* name;
        std::vector<uint16_t> obstacles;
    };
    // One unwalkable area, at either end of a pair, is enough to drop every pair and the door. The
    // third name shows that merely beginning like a test level's name does not count.
    for (const Case& c : {Case{"DEMOLEVEL", {36}}, Case{"DEMOLEVEL", {0}}, Case{"DEMOLEVELS", {}}, Case{"Thornbury", {}}}) {
        SCOPED_TRACE(std::string(c.name) + (c.obstacles.empty() ? "" : " with an obstacle"));
        VLFastFindGrid& grid = Level(38, {0, 36, 37}, c.obstacles);
        // Taken after the default area exists, so any sector added by the call would show, even
        // one missing from the layers' lists.
        const int32_t sectors = grid.GetSectorTable().GetSize();
        grid.CreateHardcodedObjects(c.name);
        grid.Finalize();
        EXPECT_EQ(Jumps(grid), (std::vector<std::pair<size_t, size_t>>{{0, 0}, {0, 0}}));
        EXPECT_EQ(grid.GetGates().GetSize(), 0);
        EXPECT_EQ(grid.GetSectorTable().GetSize(), sectors);
    }
}

TEST_F(VLTestLevelsTest, TheOtherTestLevelsGetTheirPairsAndNoDoor) {
    struct Case {
        const char* name;
        uint16_t count;
        std::vector<uint16_t> areas;
        std::vector<std::pair<size_t, size_t>> jumps;
    };
    // Each count is the highest area id plus one. TestLevel's four lines make two pairs; with only
    // one line on layer 0, the other pair lies wholly on layer 1.
    for (const Case& c : {Case{"tabledance", 42, {0, 40, 41}, {{4, 4}, {4, 4}}},
                          Case{"TestLevel", 8, {0, 6, 7}, {{1, 1}, {3, 3}}}}) {
        SCOPED_TRACE(c.name);
        VLFastFindGrid& grid = Level(c.count, c.areas);
        grid.CreateHardcodedObjects(c.name);
        grid.Finalize();
        EXPECT_EQ(Jumps(grid), c.jumps);
        EXPECT_EQ(grid.GetGates().GetSize(), 0);
    }
}

}  // namespace
