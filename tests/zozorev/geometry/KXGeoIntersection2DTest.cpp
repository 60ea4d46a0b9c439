/*
 * Pins down the result object that the ^ operators produce, and the operators themselves, from
 * pairs of straight shapes up to polylines and polygons. The first tests cover how a result holds,
 * copies and compares its shape; the later ones intersect two shapes, turn the answer into a
 * string with Text and compare it exactly. Because the string shows the kind of shape, its
 * coordinates and the order of its ends, a change in walking order fails a test even when the
 * geometry is the same. Indexes are not part of the string, so they are checked on their own.
 */
#include "zozorev/geometry/KXGeoIntersection2D.h"

#include "GeoShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Point = KXGeoPoint2D;
using Line = KXGeoLine2D;
using HalfLine = KXGeoHalfLine2D;
using Segment = KXGeoSegment2D;
using geotest::Ln;
using geotest::Make;
using geotest::Text;

// Both indexes start at 0, which is also a valid segment number, so a 0 cannot by itself be told
// from an index that was not set.
TEST(KXGeoIntersection2DTest, AResultOwnsACopyOfItsShape) {
    const KXGeoIntersection2D none;
    EXPECT_EQ(none.GetType(), KXGeoIntersectionNone);
    EXPECT_EQ(none.GetFirstIndex(), 0);
    EXPECT_EQ(none.GetSecondIndex(), 0);

    KXGeoIntersection2D result(Segment({0, 0}, {1, 1}));
    result.SetFirstIndex(3);
    result.SetSecondIndex(7);
    // The copy is taken before the source gets a new shape. With shared storage, the SetPoint that
    // follows would turn the copy into a point as well.
    const KXGeoIntersection2D copy(result);
    result.SetPoint(Point(5, 5));
    EXPECT_EQ(Text(copy), "segment (0,0)-(1,1)");
    EXPECT_EQ(copy.GetFirstIndex(), 3);
    EXPECT_EQ(copy.GetSecondIndex(), 7);
    // Setters keep the indexes; ReverseIndexes swaps them.
    EXPECT_EQ(Text(result), "point (5,5)");
    result.ReverseIndexes();
    EXPECT_EQ(result.GetFirstIndex(), 7);
    EXPECT_EQ(result.GetSecondIndex(), 3);

    // Array forms are stored as list forms, with the same points and classification.
    auto polygon = Make<KXGeoPolygon2DArray>({{0, 0}, {4, 0}, {0, 4}});
    // The classification has to be computed before the result is built, because the copy is
    // expected to carry the stored value along.
    polygon.UpdateSpeciesOfPolygon();
    KXGeoIntersection2D held(polygon);
    // Growing the source afterwards must not reach the held polygon: the text expected below has
    // three vertices and no (9,9).
    polygon.AddLast(Point(9, 9));
    const KXGeoIntersection2D assigned = held;
    ASSERT_EQ(assigned.GetType(), KXGeoIntersectionPolygon);
    EXPECT_EQ(Text(assigned.GetPolygon()), "(0,0) (4,0) (0,4)");
    EXPECT_EQ(assigned.GetPolygon().GetSpeciesOfPolygon(), KXPolygonConvex);
    held.SetPolyLine(Make<KXGeoPolyLine2DArray>({{1, 2}, {3, 4}}));
    EXPECT_EQ(Text(held), "polyline (1,2) (3,4)");
    // A result may take a shape from itself.
    held.SetPolyLine(held.GetPolyLine());
    EXPECT_EQ(Text(held), "polyline (1,2) (3,4)");

    held.DeleteIntersection();
    EXPECT_EQ(held.GetType(), KXGeoIntersectionNone);
    // GetPoint on an empty result throws instead of returning a default point, so a caller has to
    // look at GetType first.
    EXPECT_THROW(held.GetPoint(), std::bad_variant_access);
}

// Code that drops duplicates by comparing results works for points and segments, but it would keep
// repeated polylines and polygons.
TEST(KXGeoIntersection2DTest, EqualityIgnoresIndexesAndNeverHoldsForPolylines) {
    KXGeoIntersection2D a(Point(1, 2));
    KXGeoIntersection2D b(Point(1, 2));
    b.SetFirstIndex(4);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(KXGeoIntersection2D() == KXGeoIntersection2D());
    EXPECT_TRUE(a != KXGeoIntersection2D(Point(1, 3)));
    // Both operands cover just the place (1,2), but a point and a zero-length segment are
    // different kinds, which is enough to make them unequal.
    EXPECT_TRUE(a != KXGeoIntersection2D(Segment({1, 2}, {1, 2})));
    // Segments are equal with their ends in either order.
    EXPECT_TRUE(KXGeoIntersection2D(Segment({0, 0}, {1, 1})) == KXGeoIntersection2D(Segment({1, 1}, {0, 0})));
    const auto chain = Make<KXGeoPolyLine2DList>({{0, 0}, {1, 1}});
    EXPECT_FALSE(KXGeoIntersection2D(chain) == KXGeoIntersection2D(chain));
    const auto polygon = Make<KXGeoPolygon2DList>({{0, 0}, {1, 1}, {0, 1}});
    EXPECT_FALSE(KXGeoIntersection2D(polygon) == KXGeoIntersection2D(polygon));
}

TEST(KXGeoIntersection2DTest, OnlyAPointBelongsToAPointOrASegmentEnd) {
    const KXGeoIntersection2D point(Point(1, 1));
    EXPECT_TRUE(point.BelongsTo(KXGeoIntersection2D(Point(1, 1))));
    EXPECT_TRUE(point.BelongsTo(KXGeoIntersection2D(Segment({0, 0}, {1, 1}))));
    EXPECT_TRUE(point.BelongsTo(KXGeoIntersection2D(Segment({1, 1}, {0, 0}))));
    EXPECT_FALSE(point.BelongsTo(KXGeoIntersection2D(Segment({0, 0}, {2, 2}))));  // inside, not an end
    // (1,1) is one of the two points the line was made from, yet a line has no ends, so the answer
    // is no.
    EXPECT_FALSE(point.BelongsTo(KXGeoIntersection2D(Ln({0, 0}, {1, 1}))));
    EXPECT_FALSE(point.BelongsTo(KXGeoIntersection2D()));
    // Even two identical segments give false, because the left side is not a point.
    EXPECT_FALSE(KXGeoIntersection2D(Segment({0, 0}, {1, 1})).BelongsTo(KXGeoIntersection2D(Segment({0, 0}, {1, 1}))));
}

struct Pairwise {
    const char* name;
    // Holds the operation rather than its result, so that it runs inside the loop, next to the
    // check that names it. std::function gives the differently typed lambdas one common type.
    std::function<KXGeoIntersection2D()> meet;
    std::string expected;
};

TEST(KXGeoIntersection2DTest, PairwiseOperators) {
    // Several rows capture this line by reference, so it must be declared before the table and
    // outlive the loop that runs them.
    const Line diagonal = Ln({0, 0}, {1, 1});
    // In the tolerance rows the second segment ends at x = 0. A crossing at 1e-10 is past that end
    // by less than 1e-9 and is accepted, with its x kept as computed; one at 2e-9 is too far and
    // gives none. Among the half-lines, origins 0 and 5 facing each other leave the stretch
    // between them as a segment, while two of the same sense leave the one that starts further
    // along.
    const Pairwise cases[] = {
        // Lines: no tolerance; the same carrier gives the left operand.
        {"line with itself", [&] { return diagonal ^ diagonal; }, "line (0,0)-(1,1)"},
        {"lines on one carrier", [&] { return diagonal ^ Ln({3, 3}, {2, 2}); }, "line (0,0)-(1,1)"},
        {"vertical lines, same x", [] { return Ln({2, 0}, {2, 1}) ^ Ln({2, 5}, {2, 9}); }, "line (2,0)-(2,1)"},
        {"parallel lines", [&] { return diagonal ^ Ln({0, 1}, {1, 2}); }, "none"},
        {"vertical lines apart", [] { return Ln({2, 0}, {2, 1}) ^ Ln({3, 0}, {3, 1}); }, "none"},
        {"crossing lines", [] { return Ln({0, 0}, {3, 1}) ^ Ln({0, 1}, {1, 0}); }, "point (0.75,0.25)"},
        {"line and vertical line", [] { return Ln({0, 1}, {2, 2}) ^ Ln({4, -7}, {4, 7}); }, "point (4,3)"},
        // A line with a bounded shape on it gives that shape.
        {"line and half-line on it", [&] { return diagonal ^ HalfLine({5, 5}, {4, 4}); }, "half-line (5,5)-(4,4)"},
        {"half-line and line on it", [&] { return HalfLine({5, 5}, {4, 4}) ^ diagonal; }, "half-line (5,5)-(4,4)"},
        {"vertical line and half-line", [] { return Ln({1, 0}, {1, 1}) ^ HalfLine({1, 9}, {1, 12}); },
         "half-line (1,9)-(1,12)"},
        {"line and segment on it", [&] { return diagonal ^ Segment({7, 7}, {2, 2}); }, "segment (7,7)-(2,2)"},
        {"segment and line on it", [&] { return Segment({7, 7}, {2, 2}) ^ diagonal; }, "segment (7,7)-(2,2)"},
        // Crossings accepted on each bounded shape's side.
        {"line meets half-line ahead", [] { return Ln({0, 0}, {1, 0}) ^ HalfLine({5, 5}, {5, 4}); }, "point (5,0)"},
        {"line misses half-line behind", [] { return Ln({0, 0}, {1, 0}) ^ HalfLine({5, 5}, {5, 6}); }, "none"},
        {"half-lines cross", [] { return HalfLine({0, 0}, {1, 1}) ^ HalfLine({0, 4}, {1, 3}); }, "point (2,2)"},
        {"half-lines would cross behind", [] { return HalfLine({0, 0}, {-1, -1}) ^ HalfLine({0, 4}, {1, 3}); }, "none"},
        {"half-line and segment cross", [] { return HalfLine({0, 0}, {1, 0}) ^ Segment({3, -1}, {3, 1}); }, "point (3,0)"},
        {"segment and half-line cross", [] { return Segment({3, -1}, {3, 1}) ^ HalfLine({0, 0}, {1, 0}); }, "point (3,0)"},
        {"segment short of half-line", [] { return HalfLine({0, 0}, {1, 0}) ^ Segment({3, 1}, {3, 2}); }, "none"},
        {"segments cross in their middles", [] { return Segment({0, 0}, {4, 4}) ^ Segment({0, 4}, {4, 0}); }, "point (2,2)"},
        {"segments meet at a shared end", [] { return Segment({0, 0}, {4, 4}) ^ Segment({4, 4}, {8, 0}); }, "point (4,4)"},
        {"horizontal short of vertical", [] { return Segment({0, 0}, {10, 0}) ^ Segment({5, 1}, {5, 10}); }, "none"},
        {"vertical short of horizontal", [] { return Segment({5, 1}, {5, 10}) ^ Segment({0, 0}, {10, 0}); }, "none"},
        // The tolerance of 1e-9 on the axis of the bounded shape.
        {"just beyond an end", [] { return Segment({1e-10f, -1}, {1e-10f, 1}) ^ Segment({-1, 0}, {0, 0}); },
         "point (1e-10,0)"},
        {"beyond the tolerance", [] { return Segment({2e-9f, -1}, {2e-9f, 1}) ^ Segment({-1, 0}, {0, 0}); }, "none"},
        // Collinear segments: ranges on x, or on y when vertical.
        {"overlapping", [] { return Segment({0, 0}, {10, 0}) ^ Segment({15, 0}, {5, 0}); }, "segment (5,0)-(10,0)"},
        {"overlapping, left higher", [] { return Segment({5, 0}, {15, 0}) ^ Segment({10, 0}, {0, 0}); },
         "segment (5,0)-(10,0)"},
        {"one inside the other", [] { return Segment({0, 0}, {10, 0}) ^ Segment({3, 0}, {2, 0}); }, "segment (3,0)-(2,0)"},
        {"other inside this one", [] { return Segment({3, 0}, {2, 0}) ^ Segment({0, 0}, {10, 0}); }, "segment (3,0)-(2,0)"},
        {"a segment with itself", [] { return Segment({1, 1}, {4, 4}) ^ Segment({1, 1}, {4, 4}); }, "segment (1,1)-(4,4)"},
        {"end to end", [] { return Segment({0, 0}, {5, 0}) ^ Segment({9, 0}, {5, 0}); }, "point (5,0)"},
        {"end to end, other first", [] { return Segment({5, 0}, {9, 0}) ^ Segment({0, 0}, {5, 0}); }, "point (5,0)"},
        {"apart", [] { return Segment({0, 0}, {4, 0}) ^ Segment({5, 0}, {9, 0}); }, "none"},
        {"vertical overlapping", [] { return Segment({0, 0}, {0, 10}) ^ Segment({0, 5}, {0, 15}); }, "segment (0,5)-(0,10)"},
        {"vertical end to end", [] { return Segment({0, 0}, {0, 5}) ^ Segment({0, 5}, {0, 9}); }, "point (0,5)"},
        {"vertical apart", [] { return Segment({0, 0}, {0, 4}) ^ Segment({0, 5}, {0, 9}); }, "none"},
        // A half-line and a segment on its carrier.
        {"segment partly behind", [] { return HalfLine({0, 0}, {1, 0}) ^ Segment({5, 0}, {-5, 0}); }, "segment (0,0)-(5,0)"},
        {"segment wholly behind", [] { return HalfLine({0, 0}, {1, 0}) ^ Segment({-5, 0}, {-1, 0}); }, "none"},
        {"segment ending at the origin", [] { return HalfLine({0, 0}, {1, 0}) ^ Segment({-5, 0}, {0, 0}); }, "point (0,0)"},
        {"segment wholly ahead", [] { return HalfLine({0, 0}, {1, 0}) ^ Segment({5, 0}, {2, 0}); }, "segment (5,0)-(2,0)"},
        {"decreasing half-line", [] { return HalfLine({0, 0}, {0, -1}) ^ Segment({0, 3}, {0, -3}); }, "segment (0,0)-(0,-3)"},
        // Two half-lines on one carrier.
        {"same sense", [] { return HalfLine({0, 0}, {1, 0}) ^ HalfLine({3, 0}, {4, 0}); }, "half-line (3,0)-(4,0)"},
        {"same sense, left further", [] { return HalfLine({3, 0}, {4, 0}) ^ HalfLine({0, 0}, {9, 0}); }, "half-line (3,0)-(4,0)"},
        {"same sense, same origin", [] { return HalfLine({0, 0}, {1, 0}) ^ HalfLine({0, 0}, {9, 0}); }, "half-line (0,0)-(1,0)"},
        {"facing each other", [] { return HalfLine({0, 0}, {1, 0}) ^ HalfLine({5, 0}, {4, 0}); }, "segment (0,0)-(5,0)"},
        {"facing apart", [] { return HalfLine({0, 0}, {1, 0}) ^ HalfLine({-5, 0}, {-6, 0}); }, "none"},
        {"opposite from one origin", [] { return HalfLine({0, 0}, {1, 0}) ^ HalfLine({0, 0}, {-1, 0}); }, "none"},
    };
    for (const Pairwise& c : cases) {
        // The intersection is computed here. EXPECT lets the remaining rows run after a mismatch,
        // and the name tells which row failed.
        EXPECT_EQ(Text(c.meet()), c.expected) << c.name;
    }
}

TEST(KXGeoIntersection2DTest, WalksOverAPolylineListEachCrossingOnce) {
    // The line passes through the inner point (5,5): found on both segments, listed once with the
    // index of the earlier one.
    const auto roof = Make<KXGeoPolyLine2DArray>({{0, 0}, {5, 5}, {10, 0}, {15, 5}});
    // The line goes on past the two points that define it, so it also reaches x = 15, where the
    // roof comes back up to y = 5.
    const KXList<KXGeoIntersection2D> byLine = Ln({-1, 5}, {11, 5}) ^ roof;
    // An ASSERT, because the two entries are read by position below.
    ASSERT_EQ(Text(byLine), "point (5,5) | point (15,5)");
    EXPECT_EQ(byLine[0].GetSecondIndex(), 0);
    // Segment 1 adds no entry of its own, so list positions and segment numbers drift apart: entry
    // 1 carries index 2.
    EXPECT_EQ(byLine[1].GetSecondIndex(), 2);
    // The line has no segments to number, so its index stays at the default 0.
    EXPECT_EQ(byLine[0].GetFirstIndex(), 0);
    // In the order of the segments, whatever the shape's direction.
    EXPECT_EQ(Text(HalfLine({20, 5}, {19, 5}) ^ roof), "point (5,5) | point (15,5)");

    // A segment drops a result equal to the last one: a collinear piece followed by its end point
    // does not count as equal, so both are listed.
    const auto zigzag = Make<KXGeoPolyLine2DList>({{0, 0}, {4, 0}, {4, 4}});
    // Only the piece from (0,0) to (4,0) is met at x = 2; the other piece runs along x = 4,
    // parallel to the segment.
    EXPECT_EQ(Text(Segment({2, 0}, {2, 2}) ^ zigzag), "point (2,0)");
    // The first piece shares the x range 0 to 4 and gives a segment. The second piece starts at
    // (4,0) and gives a point.
    EXPECT_EQ(Text(Segment({-1, 0}, {4, 0}) ^ zigzag), "segment (0,0)-(4,0) | point (4,0)");
    // One point makes no segment, so the walk has nothing to intersect and the list stays empty.
    EXPECT_EQ(Text(Ln({0, 2}, {1, 2}) ^ Make<KXGeoPolyLine2DList>({{0, 0}})), "");
    EXPECT_EQ(Text(Ln({0, 2}, {1, 2}) ^ KXGeoPolyLine2DList()), "");
}

TEST(KXGeoIntersection2DTest, WalksOverAPolygonFromItsClosingEdge) {
    const auto square = Make<KXGeoPolygon2DList>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const KXList<KXGeoIntersection2D> across = Ln({-5, 5}, {15, 5}) ^ square;
    // The closing edge runs from (0,10) to (0,0) and is tried first, which puts (0,5) ahead of
    // (10,5).
    EXPECT_EQ(Text(across), "point (0,5) | point (10,5)");
    EXPECT_EQ(across[0].GetSecondIndex(), 0);
    // This crossing lies on the edge from (10,0) to (10,10), the second one, and its index is
    // still 0. With a polygon the index does not tell which edge was hit.
    EXPECT_EQ(across[1].GetSecondIndex(), 0);
    // The segment starts inside the square, and only its crossing with the boundary is reported;
    // the stretch from (5,5) to (5,10) is not returned as a segment.
    EXPECT_EQ(Text(Segment({5, 5}, {5, 20}) ^ Make<KXGeoPolygon2DArray>({{0, 0}, {10, 0}, {10, 10}, {0, 10}})),
              "point (5,10)");
    // A crossing at the last vertex is found on the closing edge first and again on the last edge;
    // only the last result is compared, so it is listed twice.
    EXPECT_EQ(Text(Ln({0, 10}, {5, 0}) ^ square), "point (0,10) | point (5,0) | point (0,10)");
    // The half-line walks the same way.
    EXPECT_EQ(Text(HalfLine({5, 5}, {5, 6}) ^ square), "point (5,10)");
    EXPECT_EQ(Text(Ln({0, 2}, {1, 2}) ^ KXGeoPolygon2DList()), "");
}

// With the polyline on the left, its segment number is the first index, the mirror of the walks
// above, where it is the second.
TEST(KXGeoIntersection2DTest, PolylineOperatorsNameTheirOwnSegmentFirst) {
    const auto stairs = Make<KXGeoPolyLine2DList>({{0, 0}, {0, 2}, {2, 2}, {2, 4}, {4, 4}});
    // Only segment 2, the rise from (2,2) to (2,4), passes y = 3.
    const KXList<KXGeoIntersection2D> byLine = stairs ^ Ln({0, 3}, {1, 3});
    ASSERT_EQ(Text(byLine), "point (2,3)");
    EXPECT_EQ(byLine[0].GetFirstIndex(), 2);
    EXPECT_EQ(byLine[0].GetSecondIndex(), 0);
    const KXGeoPolyLine2DArray stairsArray(stairs);
    // x = 1 falls within segment 1, from (0,2) to (2,2), hence the index 1 below.
    const KXList<KXGeoIntersection2D> bySegment = stairsArray ^ Segment({1, -1}, {1, 5});
    ASSERT_EQ(Text(bySegment), "point (1,2)");
    EXPECT_EQ(bySegment[0].GetFirstIndex(), 1);
    // Only the last piece, from (2,4) to (4,4), is in the way at x = 3; the step at y = 2 already
    // ends at x = 2.
    EXPECT_EQ(Text(stairs ^ HalfLine({3, 0}, {3, 1})), "point (3,4)");

    // Two polylines crossing once, away from their points.
    const auto cross = Make<KXGeoPolyLine2DArray>({{-1, 1}, {5, 1}, {5, 3}, {1, 3}});
    // Each entry carries a segment number from both operands. Piece 0 of cross, along y = 1, meets
    // the rise at x = 0 and gives 0 and 0. Its piece 2, along y = 3 from x = 5 back to 1, meets
    // the rise at x = 2 and gives 2 and 2.
    const KXList<KXGeoIntersection2D> both = stairs ^ cross;
    ASSERT_EQ(Text(both), "point (0,1) | point (2,3)");
    EXPECT_EQ(both[0].GetFirstIndex(), 0);
    EXPECT_EQ(both[0].GetSecondIndex(), 0);
    EXPECT_EQ(both[1].GetFirstIndex(), 2);
    EXPECT_EQ(both[1].GetSecondIndex(), 2);
    // A crossing at a shared point of two segments is listed for each pair that finds it.
    const auto vee = Make<KXGeoPolyLine2DList>({{0, 0}, {2, 2}, {4, 0}});
    EXPECT_EQ(Text(vee ^ Make<KXGeoPolyLine2DList>({{0, 2}, {4, 2}})), "point (2,2) | point (2,2)");
    EXPECT_EQ(Text(vee ^ KXGeoPolyLine2DList()), "");
}

}  // namespace
