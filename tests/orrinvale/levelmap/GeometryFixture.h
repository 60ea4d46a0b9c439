// Builders of the level's solid geometry for the tests of the 3-D and 2-D searches: sight obstacles
// read from the records their writer makes, raised floors with their floor planes, and motion lines
// with the normal the searches push along.
#pragma once

#include <initializer_list>
#include <string>

#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tools/levelmap/LevelRecordWriter.h"

namespace levelmaptest {

// The record of a prism over the corners (clockwise on the screen) from the bottom to the top
// height, solid and stopping sight.
inline levelrecords::SightObstacle Prism(std::initializer_list<KXGeoPoint2D> corners, float bottom, float top) {
    levelrecords::SightObstacle record;
    for (const KXGeoPoint2D& corner : corners) record.corners.push_back({corner.x, corner.y, bottom, top});
    record.FitBox();
    return record;
}

// The prism over the box's corners.
inline levelrecords::SightObstacle Block(float x0, float y0, float x1, float y1, float bottom, float top) {
    return Prism({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, bottom, top);
}

// A new obstacle read from its record by the game's reader.
inline VLSightObstacle* ReadObstacle(const levelrecords::SightObstacle& record) {
    const std::string name = "obstacle" + std::to_string(gulTotalNumberOfSightObstacles) + ".bin";
    WriteFile(name.c_str(), [&](DataWriter& out) { EXPECT_TRUE(levelrecords::PutSightObstacle(out, record)); });
    KXFile file(name.c_str(), KXFile::ModeRead);
    auto* obstacle = new VLSightObstacle();
    obstacle->InitializeFromProtoStream(file, KXArray<VLSectorMaterial*>());
    return obstacle;
}

// The grid's tests of solid geometry: obstacles registered on layer 0, floors with their planes,
// motion lines.
class GeometryTest : public LevelMapActorTest {
protected:
    // The obstacle of the record, registered (and owned by the grid).
    VLSightObstacle* AddObstacle(const levelrecords::SightObstacle& record) {
        VLSightObstacle* obstacle = ReadObstacle(record);
        mpGrid->AddObstacle(obstacle, 0, true);
        return obstacle;
    }

    // A raised floor of the layer (kind 0x4 besides the record's) with its floor plane registered on
    // layer 0, as the level reader makes them.
    VLSightObstacle* AddFloor(levelrecords::SightObstacle record, uint16_t layer) {
        record.hasFloor = true;
        record.layer = layer;
        VLSightObstacle* floor = AddObstacle(record);
        floor->mpSectorPlane = floor->CreateSectorPlane();
        mpGrid->AddSector(floor->mpSectorPlane, 0, true);
        return floor;
    }

    // A motion line of the layer from a to b pushing towards `normal`.
    VLRepulsiveLine* AddMotionLine(uint16_t layer, KXGeoPoint2D a, KXGeoPoint2D b, KXGeoVector2D normal) {
        auto* line = new VLRepulsiveLine(a, b, 0.0f, 5.0f);
        line->InitializeNormal();
        line->mvNormal = normal;
        mpGrid->AddLine(line, layer, true);
        return line;
    }
};

inline std::string Text(const KXGeoPoint3D& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// Within a thousandth on each axis.
inline void ExpectNear(const KXGeoPoint3D& actual, const KXGeoPoint3D& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what << ": " << Text(actual);
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what << ": " << Text(actual);
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what << ": " << Text(actual);
}

}  // namespace levelmaptest
