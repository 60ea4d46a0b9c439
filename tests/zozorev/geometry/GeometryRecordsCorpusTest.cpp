// The seed corpus of the geometry records' fuzz target (fuzz/GeometryRecords.cpp), made with the
// records' own serializers. The test checks that the committed seeds are what the serializers
// make; run it with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/GeometryRecords.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoBoundingBox3D.h"
#include "zozorev/geometry/KXGeoPlane3D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

namespace {

// The fuzz target's input: a map point (8 bytes), a 2-D box (17), a 3-D vector (12), a plane (88)
// and a 3-D box (24), in this order, the seed cut after as many bytes as it keeps.
struct Records {
    KXGeoPoint2D point;
    KXGeoBoundingBox2D box;
    KXGeoVector3D vector;
    KXGeoPlane3D plane;
    KXGeoBoundingBox3D box3D;

    void Write(KXFile& file) {
        EXPECT_TRUE(point.Serialize(file));
        EXPECT_TRUE(box.Serialize(file));
        EXPECT_TRUE(vector.Serialize(file));
        EXPECT_TRUE(plane.Serialize(file));
        EXPECT_TRUE(box3D.Serialize(file));
    }
};

constexpr uint32_t kAll = 8 + 17 + 12 + 88 + 24;

Records Sample() {
    Records records;
    records.point = KXGeoPoint2D(320.5f, 240.25f);
    records.box = KXGeoBoundingBox2D(KXGeoPoint2D(0, 0), KXGeoPoint2D(640, 480));
    records.vector = KXGeoVector3D(1, 2, 3);
    records.plane = KXGeoPlane3D(KXGeoPoint3D(0, 0, 2), KXGeoPoint3D(10, 0, 3), KXGeoPoint3D(0, 10, 1));
    records.plane.InitializeAll();
    records.box3D.SetTopLeftFront(KXGeoVector3D(-5, 2, 0));
    records.box3D.SetBottomRightBack(KXGeoVector3D(40, 12, 80));
    return records;
}

struct Seed {
    const char* name;
    Records (*make)();
    uint32_t size;  // the bytes kept
};

const Seed kSeeds[] = {
    {"all-records", Sample, kAll},
    {"point-and-box",
     [] {
         Records records;
         records.point = KXGeoPoint2D(7, 8);
         records.box = KXGeoBoundingBox2D(KXGeoPoint2D(6, 8), KXGeoPoint2D(10, 10));
         return records;
     },
     8 + 17},
    {"unset-box",  // the records as constructed: the box unset, the 3-D box empty
     [] {
         Records records;
         records.point = KXGeoPoint2D(-1, 0.57357645f);
         return records;
     },
     kAll},
    {"plane-cut", Sample, 8 + 17 + 12 + 40},  // ends inside the plane
};

void Write(const Seed& seed) {
    Records records = seed.make();
    {
        KXFile file(seed.name, KXFile::ModeWrite);
        records.Write(file);
    }
    std::filesystem::resize_file(seed.name, seed.size);
}

}  // namespace

TEST(GeometryRecordsCorpus, SeedsAreWhatTheSerializersMake) {
    zrtest::SeedCorpus corpus("GeometryRecords");
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        Write(seed);
        corpus.Check(seed.name);
    }
    corpus.ExpectNothingElse();
}
