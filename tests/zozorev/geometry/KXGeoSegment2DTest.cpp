/*
 * Checks where points, segments, half-lines, lines and boxes meet, and the coordinates, equality
 * and distances of the straight shapes. Most tests walk a table of named cases and ask each
 * question from both sides, so an answer that depends on the order of the operands shows up as a
 * "swapped" failure. Touching counts as meeting throughout. Coordinates are screen ones, with y
 * growing downwards, so "below" in a case name means a larger y. The box tests keep the exact
 * question apart from the trivial rejection, which may leave a miss undecided.
 */
#include "zozorev/geometry/KXGeoSegment2D.h"

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Point = KXGeoPoint2D;
using Segment = KXGeoSegment2D;
using HalfLine = KXGeoHalfLine2D;
using Line = KXGeoLine2D;
using Box = KXGeoBoundingBox2D;

// Shared by two tests; the line test leaves `a` empty and reads only `b`.
struct SegmentPair {
    const char* name;
    Segment a, b;
    bool meeting;
};

TEST(KXGeoSegment2DTest, SegmentsMeetWhenTheyTouchOrOverlap) {
    // Collinear pairs need a range check, because every cross product is zero whether they overlap
    // or leave a gap. In "boxes overlap, one side" the bounding boxes share x 6 to 10 and y 0 to
    // 3, yet (6, 0) and (10, 3) both lie on the same side of the diagonal, so comparing boxes
    // alone would answer wrongly.
    const SegmentPair cases[] = {
        {"crossing", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, true},
        {"shared end", {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, true},
        {"end on interior", {{0, 0}, {10, 0}}, {{5, 0}, {5, 5}}, true},
        {"collinear overlap", {{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}, true},
        {"collinear inside", {{0, 0}, {10, 10}}, {{2, 2}, {3, 3}}, true},
        {"same segment reversed", {{1, 2}, {3, 4}}, {{3, 4}, {1, 2}}, true},
        {"collinear gap, horizontal", {{0, 0}, {4, 0}}, {{5, 0}, {9, 0}}, false},
        {"collinear gap, vertical", {{0, 0}, {0, 4}}, {{0, 5}, {0, 9}}, false},
        {"collinear gap, diagonal", {{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}, false},
        {"parallel", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, false},
        {"near miss", {{0, 0}, {10, 0}}, {{5, 1}, {5, 0.001f}}, false},
        {"boxes overlap, one side", {{0, 0}, {10, 10}}, {{6, 0}, {10, 3}}, false},
        {"T short of the bar", {{0, 0}, {10, 0}}, {{5, -5}, {5, -0.5f}}, false},
    };
    for (const SegmentPair& c : cases) {
        EXPECT_EQ(c.a.IsIntersecting(c.b), c.meeting) << c.name;
        // The answer must not depend on which segment is asked.
        EXPECT_EQ(c.b.IsIntersecting(c.a), c.meeting) << c.name << ", swapped";
    }
}

TEST(KXGeoSegment2DTest, PointOnSegmentIsExact) {
    const Segment diagonal(Point(0, 0), Point(3, 7));
    // The cross product 3 * 3.5 - 7 * 1.5 is exactly 0 in floats, so a test without tolerance
    // accepts the point.
    EXPECT_TRUE(diagonal.IsIntersecting(Point(1.5f, 3.5f)));
    EXPECT_TRUE(diagonal.IsIntersecting(Point(3, 7)));
    // 0.1 of the way, computed in floats, lies off the carrier by a rounding error.
    EXPECT_FALSE(diagonal.IsIntersecting(Point(0.0f + 3.0f * 0.1f, 0.0f + 7.0f * 0.1f)));
    EXPECT_FALSE(diagonal.IsIntersecting(Point(6, 14)));  // on the carrier, beyond the end

    const Segment horizontal(Point(0, 2), Point(10, 2));
    EXPECT_TRUE(horizontal.IsIntersecting(Point(3.3f, 2)));
    EXPECT_FALSE(horizontal.IsIntersecting(Point(10.5f, 2)));
    // No tolerance here either: a y off by 0.0001 is already a miss.
    EXPECT_FALSE(horizontal.IsIntersecting(Point(3.3f, 2.0001f)));
}

TEST(KXGeoSegment2DTest, LinesMeetUnlessParallelAndApart) {
    // The two points only fix the carrier. The line runs on past both, which is why it meets
    // shapes far outside x 0 to 10.
    const Line line(Point(0, 0), Point(10, 0));
    EXPECT_TRUE(line.IsIntersecting(Line(Point(5, 5), Point(6, 7))));
    EXPECT_FALSE(line.IsIntersecting(Line(Point(0, 1), Point(10, 1))));
    EXPECT_TRUE(line.IsIntersecting(Line(Point(20, 0), Point(30, 0))));  // the same carrier
    // Built from a point and a direction; the opposite sense still gives the same carrier.
    EXPECT_TRUE(line.IsIntersecting(Line(Point(3, 0), KXGeoVector2D(-1, 0))));
}

TEST(KXGeoSegment2DTest, LineAgainstHalfLineAndSegment) {
    const Line line(Point(0, 0), Point(10, 0));
    struct Case {
        const char* name;
        HalfLine halfLine;
        bool meeting;
    };
    // The second pair is a point the half-line passes through, not a direction. From (5, -5)
    // through (-60, -4) the step is (-65, 1), so y rises to 0 after five steps, at x = -320, and
    // the two meet far to the left.
    const Case halfLines[] = {
        {"origin on the line, heading away", {{5, 0}, {5, 5}}, true},
        {"origin on the line, along it", {{5, 0}, {6, 0}}, true},
        {"below, heading up", {{5, 5}, {6, 4}}, true},
        {"below, heading down", {{5, 5}, {6, 6}}, false},
        {"above, heading down", {{5, -5}, {-60, -4}}, true},
        {"above, heading up", {{5, -5}, {-60, -6}}, false},
        {"parallel", {{0, 3}, {10, 3}}, false},
    };
    for (const Case& c : halfLines) {
        EXPECT_EQ(line.IsIntersecting(c.halfLine), c.meeting) << c.name;
        EXPECT_EQ(c.halfLine.IsIntersecting(line), c.meeting) << c.name << ", swapped";
    }

    // The line above stands in for `a`. The x values near 50 and -50 lie outside its defining
    // points, so treating the line as a segment would fail the first three cases.
    const SegmentPair segments[] = {
        {"crossing", {}, {{50, -1}, {51, 1}}, true},
        {"touching by an end", {}, {{50, 0}, {51, 1}}, true},
        {"along the line", {}, {{-50, 0}, {-40, 0}}, true},
        {"beside", {}, {{50, 1}, {-50, 2}}, false},
    };
    for (const SegmentPair& c : segments) {
        EXPECT_EQ(line.IsIntersecting(c.b), c.meeting) << c.name;
        EXPECT_EQ(c.b.IsIntersecting(line), c.meeting) << c.name << ", swapped";
    }
}

TEST(KXGeoSegment2DTest, HalfLineMeetsASegmentOnlyWhenPointingAtIt) {
    const Segment segment(Point(10, -5), Point(10, 5));
    const HalfLine towards(Point(0, 0), Point(1, 0));
    const HalfLine away(Point(0, 0), Point(-1, 0));
    EXPECT_TRUE(towards.IsIntersecting(segment));
    EXPECT_FALSE(away.IsIntersecting(segment));
    // Negation turns the direction about the same origin, so the half-line pointing away now
    // reaches the segment, and the other one no longer does.
    EXPECT_TRUE((-away).IsIntersecting(segment));
    EXPECT_FALSE((-towards).IsIntersecting(segment));
    EXPECT_TRUE(segment.IsIntersecting(towards));
    EXPECT_FALSE(segment.IsIntersecting(away));

    EXPECT_TRUE(HalfLine(Point(10, 0), Point(20, 20)).IsIntersecting(segment));  // origin on it
    EXPECT_TRUE(HalfLine(Point(0, 0), Point(1, 0.5f)).IsIntersecting(segment));  // reaches its end
    // At x = 10 this slope gives y = 5.1, past the segment's end at 5, while 0.5 above gives
    // exactly 5.
    EXPECT_FALSE(HalfLine(Point(0, 0), Point(1, 0.51f)).IsIntersecting(segment));
    EXPECT_TRUE(HalfLine(Point(10, -20), Point(10, -19)).IsIntersecting(segment));  // along its carrier
    // Same origin and carrier as the line above but heading up, away from the segment, so being
    // collinear is not enough.
    EXPECT_FALSE(HalfLine(Point(10, -20), Point(10, -21)).IsIntersecting(segment));
}

TEST(KXGeoSegment2DTest, HalfLineThroughAnEndOfASegment) {
    // An end lying on the half-line's carrier meets it when it is at or ahead of the origin,
    // whichever end of the segment it is; the intersection operator agrees.
    struct Case {
        const char* name;
        HalfLine halfLine;
        Segment segment;
        bool meeting;
    };
    // In "start ahead" the direction is (-5, -5) and the end (1, -2) lies 0.4 of it from the
    // origin (3, 0). In "start behind" the direction is (-6, -6) and (5, 4) lies at -1/6, while
    // the other end is off the carrier, so the only common point is behind the origin. The last
    // two cases have ends on both sides of the origin and must meet in either order.
    const Case cases[] = {
        {"start ahead", {{3, 0}, {-2, -5}}, {{1, -2}, {6, 0}}, true},
        {"end ahead", {{3, 0}, {-2, -5}}, {{6, 0}, {1, -2}}, true},
        {"start ahead, horizontal", {{-4, -4}, {6, -4}}, {{2, -4}, {-5, 5}}, true},
        {"start at the origin", {{0, 0}, {1, 0}}, {{0, 0}, {0, 5}}, true},
        {"start behind", {{4, 3}, {-2, -3}}, {{5, 4}, {-1, -5}}, false},
        {"end behind", {{4, 3}, {-2, -3}}, {{-1, -5}, {5, 4}}, false},
        {"start behind, end ahead on the carrier", {{0, 0}, {1, 0}}, {{-5, 0}, {5, 0}}, true},
        {"start ahead, end behind on the carrier", {{0, 0}, {1, 0}}, {{5, 0}, {-5, 0}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.halfLine.IsIntersecting(c.segment), c.meeting) << c.name;
        EXPECT_EQ(c.segment.IsIntersecting(c.halfLine), c.meeting) << c.name << ", swapped";
        // The operator computes the intersection itself; any type other than none has to go with a
        // true predicate.
        EXPECT_EQ((c.halfLine ^ c.segment).GetType() != KXGeoIntersectionNone, c.meeting) << c.name << ", operator";
    }
}

TEST(KXGeoSegment2DTest, HalfLinesMeetAheadOfBothOrigins) {
    struct Case {
        const char* name;
        HalfLine a, b;
        bool meeting;
    };
    // A crossing of the carriers counts only when it is ahead of both origins. On a shared carrier
    // the senses decide: facing each other or following one another meets, back to back does not.
    const Case cases[] = {
        {"crossing ahead", {{0, 0}, {1, 0}}, {{5, -5}, {5, -4}}, true},
        {"crossing behind the second", {{0, 0}, {1, 0}}, {{5, -5}, {5, -6}}, false},
        {"crossing behind the first", {{0, 0}, {-1, 0}}, {{5, -5}, {5, -4}}, false},
        {"facing each other", {{0, 0}, {1, 0}}, {{9, 0}, {8, 0}}, true},
        {"back to back", {{0, 0}, {-1, 0}}, {{9, 0}, {10, 0}}, false},
        {"one behind the other", {{0, 0}, {1, 0}}, {{-9, 0}, {-8, 0}}, true},
        {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, false},
        {"shared origin", {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsIntersecting(c.b), c.meeting) << c.name;
        EXPECT_EQ(c.b.IsIntersecting(c.a), c.meeting) << c.name << ", swapped";
    }
}

TEST(KXGeoSegment2DTest, EvalGivesTheOtherCoordinate) {
    const Line line(Point(0, 1), Point(10, 6));
    // The slope is 0.5, so y = 1 + 4 * 0.5 = 3, and going back, x = (3 - 1) / 0.5 = 4.
    EXPECT_EQ(line.EvalY(4), 3.0f);
    EXPECT_EQ(line.EvalX(3), 4.0f);
    // A vertical line has one x whatever y is asked for, and a horizontal one has one y for every
    // x.
    EXPECT_EQ(Line(Point(3, 0), Point(3, 10)).EvalX(123), 3.0f);
    EXPECT_EQ(Line(Point(0, 7), Point(5, 7)).EvalY(-40), 7.0f);
    // A horizontal line has no single x for a given y: a y off the line comes out infinite and the
    // line's own y as NaN. Callers that may hold such a line must be ready for both.
    EXPECT_TRUE(std::isinf(Line(Point(0, 7), Point(5, 7)).EvalX(8)));
    EXPECT_TRUE(std::isnan(Line(Point(0, 7), Point(5, 7)).EvalX(7)));

    Line moved(Point(1, 1), Point(0, 0));
    // The first point stays and the second is placed from it: (1, 1) + (2, 4) = (3, 5).
    moved.SetVector(KXGeoVector2D(2, 4));
    EXPECT_EQ(moved.GetSecondPoint(), Point(3, 5));
    EXPECT_EQ(Line(Point(1, 1), KXGeoVector2D(2, 4)).GetSecondPoint(), Point(3, 5));
}

TEST(KXGeoSegment2DTest, EqualityOfEachShape) {
    // Lines are equal when they share a carrier, whatever points or sense define them. Parallel
    // verticals are the case where comparing slopes alone would not tell them apart.
    EXPECT_FALSE(Line(Point(1, 0), Point(1, 5)) == Line(Point(2, 0), Point(2, 5)));
    EXPECT_TRUE(Line(Point(1, 0), Point(1, 5)) == Line(Point(1, 9), Point(1, -3)));
    EXPECT_TRUE(Line(Point(0, 0), Point(1, 1)) == Line(Point(5, 5), Point(7, 7)));
    // Parallel but shifted by 1 in y, so equal directions are not enough.
    EXPECT_TRUE(Line(Point(0, 0), Point(1, 1)) != Line(Point(5, 6), Point(7, 8)));
    EXPECT_TRUE(Line(Point(0, 0), Point(1, 1)) != Line(Point(0, 0), Point(1, 2)));

    const HalfLine halfLine(Point(1, 1), Point(2, 3));
    EXPECT_TRUE(halfLine == -halfLine);  // the sense is not compared
    EXPECT_EQ((-halfLine).GetSecondPoint(), Point(0, -1));
    // (2, 3) lies on the same carrier and the direction is the same, yet the origin differs, and
    // origins are compared.
    EXPECT_FALSE(halfLine == HalfLine(Point(2, 3), Point(3, 5)));
    EXPECT_TRUE(halfLine != HalfLine(Point(2, 3), Point(3, 5)));

    const Segment segment(Point(1, 2), Point(3, 4));
    // The order of the ends does not matter for segments.
    EXPECT_TRUE(segment == Segment(Point(3, 4), Point(1, 2)));
    EXPECT_TRUE(segment != Segment(Point(1, 2), Point(5, 6)));  // same carrier, other ends
    // Conversion from a line takes its two defining points as the ends, and a half-line made from
    // a segment starts at its first point.
    EXPECT_TRUE(Segment(Line(Point(1, 2), Point(3, 4))) == segment);
    EXPECT_TRUE(HalfLine(segment).GetOrigin() == Point(1, 2));
}

TEST(KXGeoSegment2DTest, DistanceAndNearestPoint) {
    const Segment segment(Point(0, 0), Point(10, 0));
    struct Case {
        Point p;
        bool between;
        float distance;
        Point nearest;
        float t;
    };
    // `t` is the position along the segment, held to 0 to 1. For (13, 4) the projection falls at x
    // = 13, beyond the end, so the nearest point is (10, 0), the distance is that of a 3-4-5
    // triangle, and `between` is false. Projections exactly on an end still count as between.
    const Case cases[] = {
        {{5, 3}, true, 3, {5, 0}, 0.5f},
        {{2.5f, -7}, true, 7, {2.5f, 0}, 0.25f},
        {{13, 4}, false, 5, {10, 0}, 1},
        {{10, 5}, true, 5, {10, 0}, 1},   // projects exactly on the end
        {{-3, -4}, false, 5, {0, 0}, 0},
        {{0, 2}, true, 2, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(segment.IsBetween(c.p), c.between) << c.p.x << ", " << c.p.y;
        EXPECT_FLOAT_EQ(segment.ComputeDistance(c.p), c.distance) << c.p.x << ", " << c.p.y;
        Point nearest;
        segment.ComputeNearestPoint(nearest, c.p);
        EXPECT_EQ(nearest, c.nearest) << c.p.x << ", " << c.p.y;
        // This overload returns the position along the segment instead of writing the point.
        EXPECT_EQ(segment.ComputeNearestPoint(c.p), c.t) << c.p.x << ", " << c.p.y;
    }
    // (4, -3) is perpendicular to (3, 4), so the nearest point is the origin, at distance 5.
    EXPECT_FLOAT_EQ(Segment(Point(0, 0), Point(3, 4)).ComputeDistance(Point(4, -3)), 5.0f);
    // A segment of no length is its single point.
    EXPECT_FLOAT_EQ(Segment(Point(1, 1), Point(1, 1)).ComputeDistance(Point(4, 5)), 5.0f);
}

TEST(KXGeoSegment2DTest, BoxAgainstStraightShapes) {
    const Box box(0, 0, 10, 10);
    struct Case {
        const char* name;
        Segment shape;
        bool line, halfLine, segment;
    };
    // Each shape is tested as a line, as a half-line and as a segment from its first point.
    const Case cases[] = {
        {"through a corner only", {{-5, 5}, {-4, 4}}, true, true, false},
        {"along the top edge", {{-5, 0}, {-4, 0}}, true, true, false},
        {"across, ends outside", {{-5, 5}, {15, 5}}, true, true, true},
        {"one end inside", {{5, 5}, {50, 50}}, true, true, true},
        {"beside a corner", {{9, -2}, {12, 1}}, false, false, false},
        {"pointing away", {{15, 5}, {20, 5}}, true, false, false},
        {"ending short", {{-5, 5}, {-1, 5}}, true, true, false},
        {"vertical beside", {{11, -50}, {11, 50}}, false, false, false},
    };
    for (const Case& c : cases) {
        const Line line(c.shape.GetFirstPoint(), c.shape.GetSecondPoint());
        const HalfLine halfLine(c.shape.GetFirstPoint(), c.shape.GetSecondPoint());
        // Edges and corners belong to the box: the first case runs along x + y = 0 and touches
        // only (0, 0). The one beside a corner follows y = x - 11 and passes (10, -1) and (11, 0),
        // just outside.
        EXPECT_EQ(box.IsIntersecting(line), c.line) << c.name;
        EXPECT_EQ(box.IsIntersecting(halfLine), c.halfLine) << c.name;
        EXPECT_EQ(box.IsIntersecting(c.shape), c.segment) << c.name;
        EXPECT_EQ(c.shape.IsIntersecting(box), c.segment) << c.name;
    }

    Box unset = box;
    // After a reset the box holds nothing, so even shapes starting at (5, 5), inside its former
    // bounds, are rejected.
    unset.Reset();
    EXPECT_FALSE(unset.IsIntersecting(Segment(Point(-5, 5), Point(15, 5))));
    EXPECT_TRUE(unset.IsTriviallyRejected(Line(Point(-5, 5), Point(15, 5))));
    EXPECT_TRUE(unset.IsTriviallyRejected(HalfLine(Point(5, 5), Point(15, 5))));
    EXPECT_TRUE(unset.IsTriviallyRejected(Segment(Point(5, 5), Point(15, 5))));
}

TEST(KXGeoSegment2DTest, BoxTrivialRejectionOfStraightShapes) {
    // True proves that the shape misses the box; false only means the quick test could not tell,
    // and an exact test has to follow.
    const Box box(0, 0, 10, 10);
    EXPECT_TRUE(box.IsTriviallyRejected(Segment(Point(-5, 1), Point(-1, 20))));
    // This segment misses too, since at x = 0 it is already near y = 16.8, but its ends are not
    // both beyond one side, so it stays undecided.
    EXPECT_FALSE(box.IsTriviallyRejected(Segment(Point(-5, 1), Point(1, 20))));
    EXPECT_TRUE(box.IsTriviallyRejected(HalfLine(Point(12, 5), Point(12, 6))));  // beyond x1, not heading back
    // Heading back towards the box it reaches x = 10 at y = 7, so a rejection here would lose a
    // real hit.
    EXPECT_FALSE(box.IsTriviallyRejected(HalfLine(Point(12, 5), Point(11, 6))));
    EXPECT_TRUE(box.IsTriviallyRejected(HalfLine(Point(5, -1), Point(9, -1))));
    // Without ends, a line is rejected here when it runs parallel to an axis and lies outside the
    // box.
    EXPECT_TRUE(box.IsTriviallyRejected(Line(Point(11, 0), Point(11, 1))));
    EXPECT_TRUE(box.IsTriviallyRejected(Line(Point(0, -1), Point(1, -1))));
    EXPECT_FALSE(box.IsTriviallyRejected(Line(Point(20, 0), Point(21, 1))));  // beside, not proven
}

TEST(KXGeoSegment2DTest, BoxOfASegment) {
    const Segment segment(Point(5, 1), Point(2, 7));
    const Box box(segment);
    // The ends are given with x falling and y rising, so each corner has to take its minimum or
    // maximum per axis: x from 2 to 5, y from 1 to 7.
    EXPECT_EQ(box.GetTopLeft(), Point(2, 1));
    EXPECT_EQ(box.GetBottomRight(), Point(5, 7));
    EXPECT_TRUE(box.IsSomewhere());
    // The segment's ends lie on the box's corners, so the edges count as inside.
    EXPECT_TRUE(box.IsInside(segment));
    EXPECT_FALSE(Box(2, 1, 5, 6.5f).IsInside(segment));

    Box grown(Point(0, 0));
    // Expanding keeps what the box already covered, so (0, 0) remains the top left corner.
    grown.Expand(segment);
    EXPECT_EQ(grown.GetTopLeft(), Point(0, 0));
    EXPECT_EQ(grown.GetBottomRight(), Point(5, 7));
}

}  // namespace
