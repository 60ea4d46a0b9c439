// The seed corpus of the level records' fuzz target (fuzz/LevelRecords.cpp), made with the level
// record writers. The test checks that the committed seeds are what the writers make; run it with
// ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/LevelRecords.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/support/SeedCorpus.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/LevelRecordWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

// The fuzz target's input: a sector record, an elevation line record naming two sight obstacles,
// and a sight obstacle record naming two material sectors.
struct Records {
    levelrecords::Sector sector;
    levelrecords::ElevationLine line;
    levelrecords::SightObstacle obstacle;

    void Write(DataWriter& out) const {
        EXPECT_TRUE(levelrecords::PutSector(out, sector));
        EXPECT_TRUE(levelrecords::PutElevationLine(out, line));
        EXPECT_TRUE(levelrecords::PutSightObstacle(out, obstacle));
    }
};

Records Raised() {
    Records records;
    records.sector.vertices = {{0, 0}, {200, 0}, {200, 150}, {0, 150}};
    records.line = {{20, 30}, {120, 30}, 0, 1};
    records.obstacle.corners = {{20, 20, 0, 30}, {120, 20, 0, 30}, {120, 80, 0.5f, 30}, {20, 80, 0, 30}};
    records.obstacle.FitBox();
    records.obstacle.hasFloor = true;
    records.obstacle.motionArea = 0;
    records.obstacle.layer = 1;
    records.obstacle.walkableTop = true;
    records.obstacle.viewFieldFloor = true;
    records.obstacle.material = 2;
    records.obstacle.materials = {1, 0};
    return records;
}

Records Wall() {
    Records records;
    records.sector.vertices = {{-20, 10}, {400, 10}, {100, 900}};  // clamped into the grid
    records.obstacle.corners = {{200, 10, 0, 50}, {210, 10, 0, 50}, {205, 20, 0, 50}};
    records.obstacle.FitBox();
    records.obstacle.stopsSight = false;
    records.obstacle.materials = {0};
    return records;
}

struct RecordSeed {
    const char* name;
    Records (*make)();
    int32_t cut;  // bytes cut off the end
};

const RecordSeed kRecordSeeds[] = {
    {"raised-floor", Raised, 0},
    {"wall", Wall, 0},
    {"empty-sector",
     [] {
         Records records = Wall();
         records.sector.vertices.clear();
         return records;
     },
     0},
    {"unknown-floor-area",
     [] {
         Records records = Raised();
         records.line.areaB = 2;
         return records;
     },
     0},
    {"unknown-material",
     [] {
         Records records = Raised();
         records.obstacle.materials = {2};
         return records;
     },
     0},
    {"obstacle-cut", Raised, 3},
};

}  // namespace

TEST(LevelRecordsCorpus, SeedsAreWhatTheWritersMake) {
    zrtest::SeedCorpus corpus("LevelRecords");
    for (const RecordSeed& seed : kRecordSeeds) {
        SCOPED_TRACE(seed.name);
        {
            KXFile file(seed.name, KXFile::ModeWrite);
            DataWriter out(file);
            seed.make().Write(out);
            EXPECT_TRUE(out.Finish());
        }
        std::filesystem::resize_file(seed.name, std::filesystem::file_size(seed.name) - seed.cut);
        corpus.Check(seed.name);
    }
    corpus.ExpectNothingElse();
}
