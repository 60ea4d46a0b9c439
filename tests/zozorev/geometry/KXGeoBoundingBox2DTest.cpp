/*
 * A 2-D box is two corners and a flag, read by IsSomewhere, that says whether the box is set. The
 * tests separate what the flag decides from what the corners decide, since the corners keep their
 * values and stay readable while the flag is off. ExpectCorners compares all three parts after
 * construction, copying, growth, arithmetic and reading. The record tests at the end go through
 * RecordOf and ReadRecord and fix the byte layout, including what a failed read leaves behind.
 */
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

#include "zozorev/geometry/KXGeoVector2D.h"

#include "GeoRecord.h"

#include <gtest/gtest.h>

namespace {

using Box = KXGeoBoundingBox2D;
using Point = KXGeoPoint2D;
using geotest::operator+;

// The corners are compared for unset boxes too, because several operations still use them.
void ExpectCorners(const Box& box, Point topLeft, Point bottomRight, bool set) {
    EXPECT_EQ(box.GetTopLeft(), topLeft);
    EXPECT_EQ(box.GetBottomRight(), bottomRight);
    EXPECT_EQ(box.IsSomewhere(), set);
}

TEST(KXGeoBoundingBox2DTest, AnUnsetBoxIsEmptyWhateverItsCorners) {
    const Box box;
    ExpectCorners(box, Point(0, 0), Point(0, 0), false);
    // The point coincides with both corners, so only the flag can make these answers false.
    EXPECT_FALSE(box.IsInside(Point(0, 0)));
    EXPECT_FALSE(box.IsBoxed(Point(0, 0)));
    EXPECT_FALSE(box.IsIntersecting(Point(0, 0)));
    EXPECT_FALSE(box.IsIntersecting(box));
    // An unset box is rejected from either side, whichever box is asked.
    EXPECT_TRUE(box.IsTriviallyRejected(Box(0, 0, 1, 1)));
    EXPECT_TRUE(Box(0, 0, 1, 1).IsTriviallyRejected(box));
    EXPECT_FALSE(Box(0, 0, 1, 1).IsInside(box));
    // IsOK does not ask for a set box; it fails below for reversed corners.
    EXPECT_TRUE(box.IsOK());
    EXPECT_EQ(box.GetCenter(), Point(0, 0));
    // The boundary test looks at the corners only.
    EXPECT_TRUE(box.IsOnBoundary(Point(0, 0)));
}

TEST(KXGeoBoundingBox2DTest, ConstructionStoresCornersAsGiven) {
    ExpectCorners(Box(Point(3, 4)), Point(3, 4), Point(3, 4), true);
    ExpectCorners(Box(3.0f, 4.0f), Point(3, 4), Point(3, 4), true);
    // Two corners given in the wrong order are neither exchanged nor refused.
    ExpectCorners(Box(Point(5, 6), Point(1, 2)), Point(5, 6), Point(1, 2), true);
    ExpectCorners(Box(1, 2, 5, 6), Point(1, 2), Point(5, 6), true);
    // From a point and a size, a negative size extends to the left and upwards: 10 - 4 = 6 and 10
    // - 2 = 8 become the top left, and the given point the bottom right.
    ExpectCorners(Box(Point(10, 10), -4, -2), Point(6, 8), Point(10, 10), true);
    ExpectCorners(Box(Point(10, 10), 4, 2), Point(10, 10), Point(14, 12), true);

    Box box;
    // Set answers whether the corners are in order, but it marks the box as set either way, so
    // IsSomewhere alone does not show that a box is well formed.
    EXPECT_FALSE(box.Set(Point(5, 5), Point(1, 1)));
    EXPECT_TRUE(box.IsSomewhere());
    EXPECT_FALSE(box.IsOK());
    EXPECT_TRUE(box.Set(Point(1, 1), Point(5, 5)));
    EXPECT_TRUE(box.IsOK());
    EXPECT_EQ(box.GetCenter(), Point(3, 3));
}

TEST(KXGeoBoundingBox2DTest, CopiesTakeCornersOnlyFromASetBox) {
    Box unset(1, 2, 3, 4);
    // Reset clears the flag and leaves the corners.
    unset.Reset();
    ExpectCorners(unset, Point(1, 2), Point(3, 4), false);
    // A copy constructed from an unset box does not take over its corners and has the default
    // ones.
    ExpectCorners(Box(unset), Point(0, 0), Point(0, 0), false);

    Box target(7, 7, 9, 9);
    target = unset;
    // Assigning an unset box clears the flag, while the target keeps its own old corners.
    ExpectCorners(target, Point(7, 7), Point(9, 9), false);
    target.Copy(Box(0, 0, 2, 2));
    ExpectCorners(target, Point(0, 0), Point(2, 2), true);
    ExpectCorners(Box(target), Point(0, 0), Point(2, 2), true);
    target = target;
    ExpectCorners(target, Point(0, 0), Point(2, 2), true);
}

TEST(KXGeoBoundingBox2DTest, ExpandGrowsFromNothing) {
    Box box;
    box.Expand(Point(3, 4));
    ExpectCorners(box, Point(3, 4), Point(3, 4), true);
    box.Expand(Point(1, 9));
    // Each coordinate grows separately: x from 3 to 1..3, y from 4 to 4..9.
    ExpectCorners(box, Point(1, 4), Point(3, 9), true);

    // After Reset the next point starts afresh.
    box.Reset();
    box.Expand(Point(10, 10));
    ExpectCorners(box, Point(10, 10), Point(10, 10), true);

    // By another box's corners, set or not.
    Box other(-1, 12, 0, 13);
    other.Reset();
    box.Expand(other);
    // The flag of the argument is not consulted, so an unset box still enlarges this one: x
    // becomes min(10, -1) to max(10, 0), y min(10, 12) to max(10, 13). A caller that wants unset
    // boxes ignored has to test IsSomewhere first.
    ExpectCorners(box, Point(-1, 10), Point(10, 13), true);
}

TEST(KXGeoBoundingBox2DTest, ArithmeticMovesAndScalesTheCorners) {
    Box unset(1, 1, 2, 2);
    unset.Reset();
    const KXGeoVector2D w(10, 20);
    // The sum is a set box even when the operand was not, built from the corners the operand still
    // holds.
    ExpectCorners(unset + w, Point(11, 21), Point(12, 22), true);
    ExpectCorners(unset - w, Point(-9, -19), Point(-8, -18), true);
    Box moved = unset;  // an unset copy has corners (0, 0)
    // Unlike + and -, the compound forms move the corners and leave the flag as it was.
    moved += w;
    ExpectCorners(moved, Point(10, 20), Point(10, 20), false);
    moved -= w;
    ExpectCorners(moved, Point(0, 0), Point(0, 0), false);

    Box scaled(1, 2, 3, 4);
    // Scaling is about the origin, so the box moves as well as grows.
    scaled *= 2.0f;
    ExpectCorners(scaled, Point(2, 4), Point(6, 8), true);

    Box a(1, 2, 3, 4);
    Box b(1, 2, 3, 4);
    b.Reset();
    EXPECT_TRUE(a == b);  // the flags are not compared
    EXPECT_TRUE(a != Box(1, 2, 3, 5));
}

TEST(KXGeoBoundingBox2DTest, PointTestsClosedAndHalfOpen) {
    // IsInside counts all four edges. IsBoxed counts the left and top edges but not the right and
    // bottom ones, so a point on the edge between two adjoining boxes is boxed by only one of
    // them.
    const Box box(0, 0, 10, 5);
    struct Case {
        Point p;
        bool inside, boxed, boundary;
    };
    const Case cases[] = {
        {{0, 0}, true, true, true},
        {{10, 2}, true, false, true},   // right edge
        {{5, 5}, true, false, true},    // bottom edge
        {{10, 5}, true, false, true},
        {{5, 2}, true, true, false},
        {{-0.5f, 2}, false, false, false},
        {{10, 6}, false, false, false},  // on the right edge's carrier, below the box
        {{11, 0}, false, false, false},  // on the top edge's carrier, beyond the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.IsInside(c.p), c.inside) << c.p.x << ", " << c.p.y;
        // For a point, intersecting means the same as being inside, edges included.
        EXPECT_EQ(box.IsIntersecting(c.p), c.inside) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(box.IsBoxed(c.p), c.boxed) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(box.IsOnBoundary(c.p), c.boundary) << c.p.x << ", " << c.p.y;
    }
}

TEST(KXGeoBoundingBox2DTest, BoxesMeetWhenTheyShareAnEdgeOrACorner) {
    const Box box(0, 0, 10, 10);
    struct Case {
        Box other;
        bool meeting, inside;
    };
    // The question of IsInside is whether the argument lies within the box: a larger box that
    // covers it meets it but is not inside, while an identical one is.
    const Case cases[] = {
        {Box(10, 0, 20, 10), true, false},    // shares the right edge
        {Box(10, 10, 12, 12), true, false},   // shares a corner
        {Box(10.5f, 0, 20, 10), false, false},
        {Box(-5, -5, 15, 15), true, false},   // covers it
        {Box(2, 2, 3, 3), true, true},
        {Box(0, 0, 10, 10), true, true},
        {Box(0, 11, 10, 12), false, false},
        {Box(0, -2, 10, -1), false, false},
    };
    for (const Case& c : cases) {
        const Point& a = c.other.GetTopLeft();
        EXPECT_EQ(box.IsIntersecting(c.other), c.meeting) << a.x << ", " << a.y;
        // Trivial rejection is the exact opposite of meeting, so touching boxes are not rejected.
        EXPECT_EQ(box.IsTriviallyRejected(c.other), !c.meeting) << a.x << ", " << a.y;
        EXPECT_EQ(box.IsInside(c.other), c.inside) << a.x << ", " << a.y;
    }
}

using KXGeoBoundingBox2DRecordTest = geotest::RecordTest;

TEST_F(KXGeoBoundingBox2DRecordTest, RecordIsFourFloatsAndAFlagByte) {
    using geotest::Bytes;
    // The corners go out as given, even with the right x of -3 below the left x of 1.
    EXPECT_EQ(geotest::RecordOf(Box(1, 2, -3, 0.5f)), geotest::FloatBytes({1, 2, -3, 0.5f}) + Bytes{1});

    // The corners are written whether or not the box is set.
    Box unset(4, 5, 6, 7);
    unset.Reset();
    const Bytes record = geotest::RecordOf(unset);
    ASSERT_EQ(record.size(), 17u);
    EXPECT_EQ(record, geotest::FloatBytes({4, 5, 6, 7}) + Bytes{0});

    Box read;
    ASSERT_TRUE(geotest::ReadRecord(record, read));
    // Reading replaces the corners even if the stored flag is 0, which assignment from an unset
    // box does not do.
    ExpectCorners(read, Point(4, 5), Point(6, 7), false);
    // A flag byte other than 1 also reads as set, here 0x7F.
    ASSERT_TRUE(geotest::ReadRecord(geotest::FloatBytes({-1, -2, 3, 4}) + Bytes{0x7F}, read));
    ExpectCorners(read, Point(-1, -2), Point(3, 4), true);
}

TEST_F(KXGeoBoundingBox2DRecordTest, TruncatedRecordAnswersFalseWithTheFieldsBefore) {
    Box read(9, 9, 9, 9);
    // Sixteen bytes hold the corners but no flag.
    EXPECT_FALSE(geotest::ReadRecord(geotest::FloatBytes({1, 2, 3, 4}), read));
    ExpectCorners(read, Point(1, 2), Point(3, 4), true);  // the flag was never read
    EXPECT_FALSE(geotest::ReadRecord(geotest::FloatBytes({5, 6}), read));
    // Only the top left was replaced, so the box mixes two records and its corners are out of
    // order. After a false answer the value should not be used as a box.
    ExpectCorners(read, Point(5, 6), Point(3, 4), true);
}

}  // namespace
