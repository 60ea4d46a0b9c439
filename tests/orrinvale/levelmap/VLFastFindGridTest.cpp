#include <gtest/gtest.h>

#include "tests/orrinvale/levelmap/LevelMapFixture.h"

using levelmaptest::LevelMapTest;
using levelmaptest::MakeSector;

using VLFastFindGridTest = LevelMapTest;

TEST_F(VLFastFindGridTest, ASquareOfTwoByTwoCellsIsListedInExactlyThoseCells) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 1);
    VLSector* square = MakeSector(VLsectorTypeMotion, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    grid.AddSector(square, 0, true);
    grid.Finalize();
    for (int32_t row = 0; row < grid.GetRows(); ++row) {
        for (int32_t column = 0; column < grid.GetWidth(); ++column) {
            KXListUnique<VLSector*> found;
            grid.GetSectors(found, grid.GetCellIndex(0, column, row), 0);
            EXPECT_EQ(found.GetSize(), column <= 1 && row <= 1 ? 1 : 0) << column << "," << row;
        }
    }
}
