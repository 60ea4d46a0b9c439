// The level record writers refuse what no game reader takes; what they write is read back by the
// game's readers in the level-map and path-finding tests.
#include <gtest/gtest.h>

#include "tools/DataWriter.h"
#include "tools/levelmap/LevelRecordWriter.h"
#include "tools/levelmap/PassageRecordWriter.h"
#include "zozorev/core/KXFile.h"

using Record = levelrecords::SightObstacle;

TEST(LevelRecordWriter, RefusesRecordsNoReaderTakes) {
    KXFile file("refused.bin", KXFile::ModeWrite);
    {
        // Each refusal gets its own writer, because a refused record leaves the writer in a failed
        // state that would spoil the next check.
        DataWriter out(file);
        Record twoCorners;
        twoCorners.corners.resize(2);
        EXPECT_FALSE(levelrecords::PutSightObstacle(out, twoCorners));
        EXPECT_FALSE(out.IsFine());
    }
    {
        DataWriter out(file);
        levelrecords::Sector huge;
        // 0x10000 is 65536, one more than a 16-bit count can hold.
        huge.vertices.resize(0x10000);
        EXPECT_FALSE(levelrecords::PutSector(out, huge));
    }
    // Both writers are gone by now, so a position of 0 shows that neither refused record left a
    // byte in the file.
    EXPECT_EQ(file.Tell(), 0u);
}

TEST(LevelRecordWriter, FitBoxSpansTheCornersAndTheirHeights) {
    Record record;
    // A corner is x, y, bottom and top. The box's lowest height comes from the bottoms (0, 3, 1
    // gives 0) and its highest from the tops (40, 12, 50 gives 50).
    record.corners = {{10, 5, 0, 40}, {-2, 30, 3, 12}, {7, -1, 1, 50}};
    record.FitBox();
    EXPECT_EQ(record.boxMinimum[0], -2.0f);
    EXPECT_EQ(record.boxMinimum[1], -1.0f);
    EXPECT_EQ(record.boxMinimum[2], 0.0f);
    EXPECT_EQ(record.boxMaximum[0], 10.0f);
    EXPECT_EQ(record.boxMaximum[1], 30.0f);
    EXPECT_EQ(record.boxMaximum[2], 50.0f);
}

TEST(LevelRecordWriter, PassageWritersRefuseRecordsBeforeWritingAnyOfThem) {
    KXFile file("refused.bin", KXFile::ModeWrite);
    {
        DataWriter out(file);
        levelrecords::Lift lift;
        lift.doors.resize(0x10000);
        EXPECT_FALSE(levelrecords::PutLift(out, lift));
        EXPECT_EQ(out.GetError(), "more than 65535 doors");
    }
    {
        DataWriter out(file);
        levelrecords::Building building;
        building.doors.resize(2);
        // Only the second door is too large, so the writer has to check all doors before it writes
        // the first; otherwise the position below would not be 0.
        building.doors[1].sector.vertices.resize(0x10000);
        EXPECT_FALSE(levelrecords::PutBuilding(out, building));
        EXPECT_EQ(out.GetError(), "a door sector of more than 65535 vertices");
    }
    EXPECT_EQ(file.Tell(), 0u);
}
