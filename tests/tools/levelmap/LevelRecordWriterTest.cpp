// The level record writers refuse what no game reader takes; what they write is read back by the
// game's readers in the level-map and path-finding tests.
#include <gtest/gtest.h>

#include "tools/DataWriter.h"
#include "tools/levelmap/LevelRecordWriter.h"
#include "zozorev/core/KXFile.h"

using Record = levelrecords::SightObstacle;

TEST(LevelRecordWriter, RefusesRecordsNoReaderTakes) {
    KXFile file("refused.bin", KXFile::ModeWrite);
    {
        DataWriter out(file);
        Record twoCorners;
        twoCorners.corners.resize(2);
        EXPECT_FALSE(levelrecords::PutSightObstacle(out, twoCorners));
        EXPECT_FALSE(out.IsFine());
    }
    {
        DataWriter out(file);
        levelrecords::Sector huge;
        huge.vertices.resize(0x10000);
        EXPECT_FALSE(levelrecords::PutSector(out, huge));
    }
    EXPECT_EQ(file.Tell(), 0u);
}

TEST(LevelRecordWriter, FitBoxSpansTheCornersAndTheirHeights) {
    Record record;
    record.corners = {{10, 5, 0, 40}, {-2, 30, 3, 12}, {7, -1, 1, 50}};
    record.FitBox();
    EXPECT_EQ(record.boxMinimum[0], -2.0f);
    EXPECT_EQ(record.boxMinimum[1], -1.0f);
    EXPECT_EQ(record.boxMinimum[2], 0.0f);
    EXPECT_EQ(record.boxMaximum[0], 10.0f);
    EXPECT_EQ(record.boxMaximum[1], 30.0f);
    EXPECT_EQ(record.boxMaximum[2], 50.0f);
}
