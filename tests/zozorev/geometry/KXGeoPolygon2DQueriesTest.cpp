#include "zozorev/geometry/KXGeoPolygon2D.h"

#include "GeoShapes.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Point = KXGeoPoint2D;
using Segment = KXGeoSegment2D;
using Box = KXGeoBoundingBox2D;

template <typename Polygon>
class KXGeoPolygon2DQueriesTest : public testing::Test {
protected:
    static Polygon Of(std::initializer_list<Point> points) {
        return Polygon(geotest::Make<KXGeoPolyLine2DList>(points));
    }
    // Classified concave: a square whose bottom side is notched up to (5,5).
    static Polygon Notched() {
        Polygon polygon = Of({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
        polygon.UpdateSpeciesOfPolygon();
        return polygon;
    }
    static Polygon Square(std::initializer_list<Point> points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}}) {
        Polygon polygon = Of(points);
        polygon.UpdateSpeciesOfPolygon();
        return polygon;
    }
};

using Forms = testing::Types<KXGeoPolygon2DList, KXGeoPolygon2DArray>;
TYPED_TEST_SUITE(KXGeoPolygon2DQueriesTest, Forms);

TYPED_TEST(KXGeoPolygon2DQueriesTest, PointsOnTheBoundaryAreInside) {
    const TypeParam notched = this->Notched();
    ASSERT_EQ(notched.GetSpeciesOfPolygon(), KXPolygonConcave);
    struct Case {
        Point point;
        bool inside;
    };
    const Case cases[] = {
        {{5, 2}, true},    {{1, 9}, true},    {{9, 9}, true},    // inside
        {{5, 8}, false},   {{11, 5}, false},  {{-1, 5}, false},  {{5, -1}, false},  {{5, 11}, false},
        {{0, 0}, true},    {{10, 10}, true},  {{5, 5}, true},    {{0, 10}, true},   // vertices
        {{5, 0}, true},                                                             // horizontal edge
        {{7.5f, 7.5f}, true}, {{2.5f, 7.5f}, true},                                 // slanted edges
        {{0, 5}, true},    {{10, 5}, true},                                         // vertical edges
        {{-1, 0}, false},  {{11, 0}, false},  {{-1, 10}, false},                    // on an edge's line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notched.IsInside(c.point), c.inside) << geotest::Text(c.point);
    }
    EXPECT_FALSE(TypeParam().IsInside(Point(0, 0)));
    EXPECT_TRUE(this->Of({{3, 4}}).IsInside(Point(3, 4)));
    EXPECT_FALSE(this->Of({{3, 4}}).IsInside(Point(3, 5)));
}

TYPED_TEST(KXGeoPolygon2DQueriesTest, TheConvexShortcutEndsAtTheSecondCrossing) {
    // The right side is met before the left one: for a polygon stored as convex the left side's
    // points are outside, since the walk ends at its crossing before the boundary check.
    TypeParam square = this->Square({{10, 0}, {10, 10}, {0, 10}, {0, 0}});
    ASSERT_EQ(square.GetSpeciesOfPolygon(), KXPolygonConvex);
    EXPECT_FALSE(square.IsInside(Point(0, 5)));
    EXPECT_TRUE(square.IsInside(Point(10, 5)));
    EXPECT_TRUE(square.IsInside(Point(5, 10)));  // horizontal edges are found before any crossing
    square.SetSpeciesOfPolygon(KXPolygonConcave);
    EXPECT_TRUE(square.IsInside(Point(0, 5)));
    // When the point's edge comes first, it is inside.
    EXPECT_TRUE(this->Square().IsInside(Point(0, 5)));

    // A convex square edited into a U keeps its stored species, and the shortcut calls the
    // point in the left prong outside (three crossings to its right) until it is classified again.
    TypeParam u = this->Square();
    for (const Point& p : {Point(3, 0), Point(3, 7), Point(7, 7), Point(7, 0)}) u.Add(p, u.Size() - 3);
    ASSERT_EQ(geotest::Text(u), "(0,0) (3,0) (3,7) (7,7) (7,0) (10,0) (10,10) (0,10)");
    EXPECT_FALSE(u.IsInside(Point(1, 3)));
    EXPECT_TRUE(u.IsReallyConcave());
    EXPECT_TRUE(u.IsInside(Point(1, 3)));
}

TYPED_TEST(KXGeoPolygon2DQueriesTest, SegmentsInside) {
    const TypeParam notched = this->Notched();
    struct Case {
        const char* name;
        Segment segment;
        bool inside;
    };
    const Case cases[] = {
        {"wholly inside", {{1, 1}, {9, 2}}, true},
        {"an end outside", {{5, 2}, {5, 8}}, false},
        {"ends inside, across the notch", {{1, 8}, {9, 8}}, false},
        {"through the notch's tip", {{1, 5}, {9, 5}}, true},
        {"an end on the boundary", {{0, 5}, {5, 2}}, true},
        {"both ends on the notch", {{2, 8}, {8, 8}}, false},
        {"along an edge", {{0, 0}, {10, 0}}, true},
        {"a point", {{3, 3}, {3, 3}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notched.IsInside(c.segment), c.inside) << c.name;
    }
    EXPECT_FALSE(TypeParam().IsInside(Segment({0, 0}, {0, 0})));
    // A polygon stored as convex needs only the ends: this one is notched from the right, and the
    // segment crosses the notch.
    TypeParam stale = this->Of({{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}});
    stale.SetSpeciesOfPolygon(KXPolygonConvex);
    EXPECT_TRUE(stale.IsInside(Segment({7, 1}, {7, 9})));
    stale.SetSpeciesOfPolygon(KXPolygonConcave);
    EXPECT_FALSE(stale.IsInside(Segment({7, 1}, {7, 9})));
}

TYPED_TEST(KXGeoPolygon2DQueriesTest, PolygonsInside) {
    const auto triangle = geotest::Make<KXGeoPolygon2DList>({{1, 8}, {9, 8}, {5, 1}});
    const auto small = geotest::Make<KXGeoPolygon2DArray>({{1, 1}, {4, 1}, {1, 4}});
    // Every vertex of the triangle is inside the notched square, one of its edges is not.
    TypeParam notched = this->Notched();
    EXPECT_FALSE(notched.IsInside(triangle));
    EXPECT_TRUE(notched.IsInside(small));
    EXPECT_TRUE(this->Square().IsInside(triangle));
    EXPECT_FALSE(this->Square().IsInside(geotest::Make<KXGeoPolygon2DList>({{1, 1}, {11, 1}, {1, 4}})));
    EXPECT_TRUE(notched.IsInside(geotest::Make<KXGeoPolygon2DList>({{2, 2}})));
    EXPECT_FALSE(notched.IsInside(KXGeoPolygon2DArray()));
    // An unclassified container is classified by the test.
    TypeParam fresh = this->Of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(fresh.IsInside(triangle));
    EXPECT_EQ(fresh.GetSpeciesOfPolygon(), KXPolygonConvex);
}

TYPED_TEST(KXGeoPolygon2DQueriesTest, ContactTestsCompareBoundaries) {
    const TypeParam square = this->Square();
    // Straight shapes meet an edge; the closing edge is walked last.
    EXPECT_TRUE(square.IsIntersecting(KXGeoHalfLine2D({5, 5}, {-1, 5})));
    EXPECT_FALSE(square.IsIntersecting(Segment({2, 2}, {8, 8})));
    EXPECT_TRUE(square.IsIntersecting(KXGeoLine2D(Point(2, 2), Point(8, 8))));
    EXPECT_FALSE(Segment({0, 0}, {1, 1}).IsIntersecting(this->Of({{0, 0}})));

    // Polygons: only the boundaries count.
    const auto inner = geotest::Make<KXGeoPolygon2DList>({{2, 2}, {8, 2}, {8, 8}});
    const auto overlapping = geotest::Make<KXGeoPolygon2DArray>({{5, 5}, {15, 5}, {15, 15}});
    const auto touching = geotest::Make<KXGeoPolygon2DList>({{0, 12}, {10, 12}, {10, 10}});
    EXPECT_FALSE(square.IsIntersecting(inner));
    EXPECT_TRUE(square.IsIntersecting(overlapping));
    EXPECT_TRUE(square.IsIntersecting(touching));
    EXPECT_FALSE(TypeParam().IsIntersecting(overlapping));

    // Polylines: rejected by the box first; a polyline wholly inside does not meet the boundary.
    EXPECT_TRUE(square.IsIntersecting(geotest::Make<KXGeoPolyLine2DList>({{5, 5}, {6, 6}, {12, 6}})));
    EXPECT_TRUE(square.IsIntersecting(geotest::Make<KXGeoPolyLine2DArray>({{-1, 5}, {5, 15}})));
    EXPECT_FALSE(square.IsIntersecting(geotest::Make<KXGeoPolyLine2DList>({{5, 5}, {6, 6}, {7, 5}})));
    EXPECT_FALSE(square.IsIntersecting(geotest::Make<KXGeoPolyLine2DArray>({{20, 20}, {30, 30}})));
    EXPECT_FALSE(TypeParam().IsIntersecting(geotest::Make<KXGeoPolyLine2DList>({{20, 20}, {30, 30}})));
    // A polyline meets a polygon when one of its segments meets an edge.
    EXPECT_TRUE(geotest::Make<KXGeoPolyLine2DList>({{5, 5}, {6, 6}, {12, 6}}).IsIntersecting(square));
    EXPECT_FALSE(geotest::Make<KXGeoPolyLine2DArray>({{5, 5}, {6, 6}}).IsIntersecting(square));
}

TYPED_TEST(KXGeoPolygon2DQueriesTest, BoxesAgainstAPolygon) {
    const TypeParam square = this->Square();
    // A box wholly inside the polygon meets it; one outside does not.
    EXPECT_TRUE(square.IsIntersecting(Box(4, 4, 6, 6)));
    EXPECT_TRUE(Box(4, 4, 6, 6).IsIntersecting(square));
    EXPECT_TRUE(Box(8, 8, 16, 16).IsIntersecting(square));
    EXPECT_FALSE(Box(11, 11, 16, 16).IsIntersecting(square));
    EXPECT_FALSE(Box(4, 4, 6, 6).IsIntersecting(TypeParam()));
    EXPECT_TRUE(Box(4, 4, 6, 6).IsIntersecting(this->Of({{5, 5}})));
    EXPECT_FALSE(Box(4, 4, 6, 6).IsIntersecting(this->Of({{7, 5}})));
    // The last step reads the corner of the box whatever its set flag says.
    Box unset(4, 4, 6, 6);
    unset.Reset();
    EXPECT_TRUE(unset.IsIntersecting(square));

    // Trivial rejection: only the closing edge of this polygon runs past the box.
    const TypeParam cup = this->Of({{-5, 5}, {-5, -5}, {15, -5}, {15, 5}});
    EXPECT_FALSE(Box(0, 0, 10, 10).IsTriviallyRejected(cup));
    EXPECT_TRUE(Box(0, 0, 10, 10).IsTriviallyRejected(this->Of({{-5, 15}, {-5, -5}, {-1, 5}})));
    EXPECT_TRUE(unset.IsTriviallyRejected(square));
    EXPECT_TRUE(Box(0, 0, 10, 10).IsTriviallyRejected(TypeParam()));
    EXPECT_FALSE(Box(0, 0, 10, 10).IsTriviallyRejected(this->Of({{5, 5}})));

    // The edges meeting the box, the closing edge (index n - 1) last.
    EXPECT_EQ(geotest::Text(Box(0, 0, 10, 10).IntersectionIndexList(cup)), "3");
    EXPECT_EQ(geotest::Text(Box(-6, -6, 0, 0).IntersectionIndexList(cup)), "0 | 1");
    EXPECT_EQ(geotest::Text(Box(-6, 4, 0, 6).IntersectionIndexList(cup)), "0 | 3");
    EXPECT_EQ(geotest::Text(Box(0, 0, 10, 10).IntersectionIndexList(this->Of({{5, 5}}))), "");
}

TYPED_TEST(KXGeoPolygon2DQueriesTest, ApproximateDistanceToTheBoundary) {
    const TypeParam square = this->Square();
    EXPECT_EQ(TypeParam().GetApproximativeDistanceToBoundary(Point(0, 0), 1.0f), 1.7014117e38f);
    EXPECT_EQ(square.GetApproximativeDistanceToBoundary(Point(10, 10), 1.0f), 0.0f);
    // Beyond both ends of every edge only the vertices count, by the Manhattan distance.
    EXPECT_EQ(square.GetApproximativeDistanceToBoundary(Point(13, 14), 1.0f), 7.0f);
    EXPECT_EQ(square.GetApproximativeDistanceToBoundary(Point(5, 12), 1.0f), 2.0f);
    EXPECT_EQ(square.GetApproximativeDistanceToBoundary(Point(3, 5), 1.0f), 3.0f);
    // yFactor scales every y first.
    EXPECT_EQ(square.GetApproximativeDistanceToBoundary(Point(5, 12), 2.0f), 4.0f);
    EXPECT_EQ(square.GetApproximativeDistanceToBoundary(Point(12, 5), 2.0f), 2.0f);
    // A slanted edge is measured along the axis across it, never less than the true distance.
    const TypeParam triangle = this->Of({{0, 0}, {10, 0}, {0, 10}});
    EXPECT_EQ(triangle.GetApproximativeDistanceToBoundary(Point(6, 6), 1.0f), 2.0f);
}

TYPED_TEST(KXGeoPolygon2DQueriesTest, DegenerateShapes) {
    // Repeated vertices answer as if each were given once.
    const TypeParam square = this->Of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const TypeParam repeated = this->Of({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}});
    for (float y = -1; y <= 11; y += 2.5f) {
        for (float x = -1; x <= 11; x += 2.5f) {
            EXPECT_EQ(repeated.IsInside(Point(x, y)), square.IsInside(Point(x, y))) << x << "," << y;
        }
    }
    const KXGeoLine2D across(Point(-5, 5), Point(15, 4));
    EXPECT_EQ(geotest::Text(repeated.Clip(across)), geotest::Text(square.Clip(across)));
    KXGeoPolygon2DList clipped;
    KXGeoPolygon2DList expected;
    Box(2, -2, 8, 8).ClipAttached(repeated, clipped);
    Box(2, -2, 8, 8).ClipAttached(square, expected);
    EXPECT_EQ(geotest::Text(clipped), geotest::Text(expected));
    EXPECT_TRUE(repeated.IsReallyValid());
    EXPECT_TRUE(repeated.IsConvex());

    // Collinear vertices: the polygon is its own boundary, a line touched at single points.
    const TypeParam diagonal = this->Of({{0, 0}, {5, 5}, {10, 10}});
    EXPECT_TRUE(diagonal.IsInside(Point(5, 5)));
    EXPECT_TRUE(diagonal.IsInside(Point(2, 2)));
    EXPECT_FALSE(diagonal.IsInside(Point(6, 5)));
    EXPECT_EQ(geotest::Text(diagonal.Clip(KXGeoLine2D(Point(-5, 5), Point(15, 5)))), "(5,5)-(5,5)");
    EXPECT_TRUE(diagonal.IsOnALine());
    diagonal.ClipAttached(square, clipped);
    EXPECT_EQ(clipped.Size(), 0u);

    // One vertex, or two equal ones.
    const TypeParam dot = this->Of({{5, 5}});
    const TypeParam doubled = this->Of({{5, 5}, {5, 5}});
    for (const TypeParam* point : {&dot, &doubled}) {
        EXPECT_TRUE(point->IsInside(Point(5, 5)));
        EXPECT_FALSE(point->IsInside(Point(5, 6)));
        EXPECT_EQ(point->Clip(across).GetSize(), 0);
        EXPECT_EQ(point->Clip(geotest::Make<KXGeoPolyLine2DList>({{0, 5}, {10, 5}})).GetSize(), 0);
        Box(0, 0, 10, 10).ClipAttached(*point, clipped);
        EXPECT_EQ(clipped.Size(), 0u);
        EXPECT_EQ(point->GetApproximativeDistanceToBoundary(Point(6, 7), 1.0f), 3.0f);
    }
}

}  // namespace
