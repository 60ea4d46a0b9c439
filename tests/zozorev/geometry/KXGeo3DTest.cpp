/*
 * Small hand-computed cases pin down the 3-D vector, segment, plane and bounding box, first their
 * arithmetic and then the bytes of their records. Planes come from PlaneThrough, which constructs
 * from three points and then runs InitializeAll, so the height equation and normal are ready
 * before a test asks for them. The record tests use the RecordTest fixture and pass data through
 * RecordOf and ReadRecord, which share the file record.bin in the working folder. Reading a plane
 * needs no InitializeAll, because its derived fields are part of the record.
 */
#include "zozorev/geometry/KXGeoBoundingBox3D.h"
#include "zozorev/geometry/KXGeoPlane3D.h"
#include "zozorev/geometry/KXGeoSegment3D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

#include "GeoRecord.h"

#include <gtest/gtest.h>

namespace {

using V = KXGeoVector3D;
using geotest::operator+;

// EXPECT_FLOAT_EQ allows a few units in the last place and takes -0 as equal to 0, so the sign of
// a zero component is not tested here.
void ExpectVector(const V& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// The order of the points matters: p0 is the origin, U runs from p0 to p1 and V from p0 to p2, and
// exchanging p1 and p2 reverses the normal.
KXGeoPlane3D PlaneThrough(V p0, V p1, V p2) {
    KXGeoPlane3D plane(p0, p1, p2);
    plane.InitializeAll();
    return plane;
}

TEST(KXGeoVector3DTest, Arithmetic) {
    // The operator ^ is the cross product, so exchanging the operands flips the sign.
    ExpectVector(V(1, 0, 0) ^ V(0, 1, 0), 0, 0, 1);
    ExpectVector(V(0, 1, 0) ^ V(1, 0, 0), 0, 0, -1);
    // Between two vectors * is the dot product: 1*4 + 2*5 + 3*6 = 32.
    EXPECT_EQ(V(1, 2, 3) * V(4, 5, 6), 32.0f);
    ExpectVector(V(1, 2, 3) + V(4, 5, 6), 5, 7, 9);
    ExpectVector(V(1, 2, 3) - V(4, 5, 7), -3, -3, -4);
    // The constructor from two vectors gives the second minus the first, the reverse of the
    // operand order of the subtraction above.
    ExpectVector(V(V(1, 2, 3), V(4, 5, 7)), 3, 3, 4);
    ExpectVector(V(KXGeoPoint2D(1, 2), 7), 1, 2, 7);
    EXPECT_EQ(V(-7, 3, 5).MaxNorm(), 7.0f);
    EXPECT_EQ(V(1, -2, -9).MaxNorm(), 9.0f);
    ExpectVector(V(), 0, 0, 0);
}

TEST(KXGeoVector3DTest, DistanceVectorToLine) {
    const V a(0, 0, 0);
    const V b(10, 0, 0);
    ExpectVector(V(0, 5, 0).DistanceVectorToLine(a, b), 0, 5, 0);
    ExpectVector(V(3, 0, 0).DistanceVectorToLine(a, b), 0, 0, 0);
    // The result runs from the nearest point of the line to the tested point. That nearest point
    // is (-4, 0, 0), before a, so the line is not cut off at its two points.
    ExpectVector(V(-4, 1, -2).DistanceVectorToLine(a, b), 0, 1, -2);
    // A diagonal line: the offset is perpendicular to it.
    const V offset = V(2, 0, 0).DistanceVectorToLine(V(0, 0, 0), V(1, 1, 0));
    // The nearest point of the diagonal to (2, 0, 0) is (1, 1, 0), which leaves (1, -1, 0).
    ExpectVector(offset, 1, -1, 0);
}

TEST(KXGeoSegment3DTest, EqualInEitherOrder) {
    KXGeoSegment3D s;
    s.Set(V(1, 2, 3), V(4, 5, 6));
    EXPECT_TRUE(s == KXGeoSegment3D(V(4, 5, 6), V(1, 2, 3)));
    EXPECT_TRUE(s == KXGeoSegment3D(V(1, 2, 3), V(4, 5, 6)));
    EXPECT_TRUE(s != KXGeoSegment3D(V(1, 2, 3), V(4, 5, 7)));
    // Both ends of the right-hand segment occur in s, yet the two differ: the ends must match as a
    // pair.
    EXPECT_TRUE(s != KXGeoSegment3D(V(4, 5, 6), V(4, 5, 6)));
}

TEST(KXGeoPlane3DTest, HeightEquationThroughThreePoints) {
    const KXGeoPlane3D slope = PlaneThrough(V(0, 0, 0), V(1, 0, 1), V(0, 1, 0));
    EXPECT_FLOAT_EQ(slope.GetA(), 1.0f);
    EXPECT_FLOAT_EQ(slope.GetB(), 0.0f);
    EXPECT_FLOAT_EQ(slope.GetC(), 0.0f);
    EXPECT_FLOAT_EQ(slope.ComputeZ(2, 3), 2.0f);
    // The increment is the change of height for a step on the map, here 1*1 + 0*0.
    EXPECT_FLOAT_EQ(slope.ComputeZIncrement(1, 0), 1.0f);
    ExpectVector(slope.GetU(), 1, 0, 1);
    ExpectVector(slope.GetV(), 0, 1, 0);

    // Exchanging two points turns the normal around but keeps the height equation.
    const KXGeoPlane3D swapped = PlaneThrough(V(0, 0, 0), V(0, 1, 0), V(1, 0, 1));
    ExpectVector(swapped.GetNormal(), -slope.GetNormal().x, -slope.GetNormal().y, -slope.GetNormal().z);
    EXPECT_FLOAT_EQ(swapped.ComputeZ(2, 3), 2.0f);

    // A slanted plane: z = 0.5 x - 2 y + 3.
    const KXGeoPlane3D slanted = PlaneThrough(V(0, 0, 3), V(2, 0, 4), V(0, 1, 1));
    // 0.5*4 - 2*2 + 3 = 1.
    EXPECT_FLOAT_EQ(slanted.ComputeZ(4, 2), 1.0f);
    EXPECT_NEAR(slanted.GetNormal() * slanted.GetNormal(), 1.0f, 1e-6f);
}

TEST(KXGeoPlane3DTest, MovingAPlane) {
    const KXGeoPlane3D flat = PlaneThrough(V(0, 0, 5), V(1, 0, 5), V(0, 1, 5));
    ExpectVector(flat.GetNormal(), 0, 0, 1);
    EXPECT_FLOAT_EQ(flat.ComputeZ(-7, 9), 5.0f);

    KXGeoPlane3D raised = flat;
    // A 3-D move shifts the points by the whole vector, but on a level plane only its z part
    // changes the height: 5 + 2 = 7 everywhere.
    raised += V(3, 4, 2);
    EXPECT_FLOAT_EQ(raised.ComputeZ(0, 0), 7.0f);
    EXPECT_FLOAT_EQ(raised.ComputeZ(100, -50), 7.0f);
    ExpectVector(raised.GetP1(), 4, 4, 7);

    KXGeoPlane3D slid = flat;
    slid += KXGeoVector2D(3, 4);
    EXPECT_FLOAT_EQ(slid.ComputeZ(10, 10), 5.0f);
    ExpectVector(slid.GetP0(), 3, 4, 5);

    // On a slope the map move changes the height over a fixed ground point.
    KXGeoPlane3D slope = PlaneThrough(V(0, 0, 0), V(1, 0, 1), V(0, 1, 0));
    slope += KXGeoVector2D(2, 0);
    // The plane z = x becomes z = x - 2, so the height at x = 2 falls from 2 to 0. The absolute
    // tolerance is needed because a comparison in last places allows almost nothing around zero.
    EXPECT_NEAR(slope.ComputeZ(2, 0), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(slope.GetA(), 1.0f);
}

TEST(KXGeoBoundingBox3DTest, GrowsFromEmpty) {
    KXGeoBoundingBox3D box;
    // The empty box has its minima above its maxima, so no ordinary point is inside and the first
    // Expand can replace both bounds without a separate flag.
    EXPECT_EQ(box.xmin, 1e30f);
    EXPECT_EQ(box.zmax, -1e30f);
    EXPECT_FALSE(box.IsInside(V(0, 0, 0)));
    box.Expand(V(1, 2, 3));
    EXPECT_TRUE(box.IsInside(V(1, 2, 3)));
    EXPECT_FALSE(box.IsInside(V(1, 2, 3.5f)));
    // The box now spans x -1 to 1, y 2 to 5 and z 3 to 3; the bounds belong to it, so a depth of
    // zero still holds points.
    box.Expand(V(-1, 5, 3));
    EXPECT_TRUE(box.IsInside(V(0, 4, 3)));
    EXPECT_EQ(box.xmin, -1.0f);
    EXPECT_EQ(box.ymax, 5.0f);

    KXGeoBoundingBox3D set;
    set.SetTopLeftFront(V(0, 0, 0));
    set.SetBottomRightBack(V(1, 1, 1));
    EXPECT_TRUE(set.IsInside(V(1, 0, 0.5f)));
    EXPECT_FALSE(set.IsInside(V(1, 1.1f, 0.5f)));
}

using KXGeo3DRecordTest = geotest::RecordTest;

TEST_F(KXGeo3DRecordTest, VectorAndBoxRecords) {
    EXPECT_EQ(geotest::RecordOf(V(1, -2, 0.5f)), geotest::FloatBytes({1, -2, 0.5f}));
    V vector;
    ASSERT_TRUE(geotest::ReadRecord(geotest::FloatBytes({4, 5, 6}), vector));
    ExpectVector(vector, 4, 5, 6);
    // A failed read is not undone: x and y are already 7 and 8 when z is missing, and z keeps the
    // 6 of the previous read.
    EXPECT_FALSE(geotest::ReadRecord(geotest::FloatBytes({7, 8}), vector));
    ExpectVector(vector, 7, 8, 6);

    KXGeoBoundingBox3D box;
    box.SetTopLeftFront(V(1, 2, 3));
    box.SetBottomRightBack(V(4, 5, 6));
    const geotest::Bytes record = geotest::RecordOf(box);
    // The record goes axis by axis, minimum before maximum, and not corner by corner.
    EXPECT_EQ(record, geotest::FloatBytes({1, 4, 2, 5, 3, 6}));
    KXGeoBoundingBox3D read;
    ASSERT_TRUE(geotest::ReadRecord(record, read));
    EXPECT_TRUE(read.IsInside(V(1, 2, 3)) && read.IsInside(V(4, 5, 6)));
    EXPECT_EQ(read.zmax, 6.0f);
    EXPECT_FALSE(geotest::ReadRecord(geotest::FloatBytes({1, 2, 3, 4, 5}), read));
}

TEST_F(KXGeo3DRecordTest, PlaneRecordIs22FloatsInRecordOrder) {
    KXGeoPlane3D plane = PlaneThrough(V(0, 0, 0), V(1, 0, 1), V(0, 1, 0));
    const V n = plane.GetNormal();
    const geotest::Bytes record = geotest::RecordOf(plane);
    ASSERT_EQ(record.size(), 88u);
    // The order is P1, P2, normal, P0, U, V, then A to D. The computed values are taken from the
    // plane itself because the comparison is by bytes, where rounding or even -0 against 0 would
    // count as a difference.
    EXPECT_EQ(record, geotest::FloatBytes({1, 0, 1, 0, 1, 0, n.x, n.y, n.z, 0, 0, 0, 1, 0, 1, 0, 1, 0,
                                           plane.GetA(), plane.GetB(), plane.GetC(), plane.GetD()}));

    // Reading restores the derived fields as stored, without InitializeAll.
    const geotest::Bytes stored = geotest::FloatBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                                       17, 18, 0.5f, -2, 3, 19});
    KXGeoPlane3D read;
    ASSERT_TRUE(geotest::ReadRecord(stored, read));
    // Consecutive numbers show which place in the record fills which field; they describe no
    // consistent plane, so recomputed values would be noticed.
    ExpectVector(read.GetP1(), 1, 2, 3);
    ExpectVector(read.GetP2(), 4, 5, 6);
    ExpectVector(read.GetNormal(), 7, 8, 9);
    ExpectVector(read.GetP0(), 10, 11, 12);
    ExpectVector(read.GetU(), 13, 14, 15);
    ExpectVector(read.GetV(), 16, 17, 18);
    // The stored A, B and C are used: 0.5*4 - 2*2 + 3 = 1.
    EXPECT_EQ(read.ComputeZ(4, 2), 1.0f);
    EXPECT_EQ(read.GetD(), 19.0f);
    EXPECT_EQ(geotest::RecordOf(read), stored);

    // Any truncation fails, also in the points.
    EXPECT_FALSE(geotest::ReadRecord(geotest::Bytes(stored.begin(), stored.begin() + 40), read));
    // One byte less leaves only D, the last float, incomplete, and that is enough to fail.
    EXPECT_FALSE(geotest::ReadRecord(geotest::Bytes(stored.begin(), stored.end() - 1), read));
}

}  // namespace
