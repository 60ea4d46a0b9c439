#include "zozorev/geometry/KXGeoBoundingBox2D.h"

#include "GeoShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

using Point = KXGeoPoint2D;
using HalfLine = KXGeoHalfLine2D;
using Segment = KXGeoSegment2D;
using Box = KXGeoBoundingBox2D;
using geotest::Ln;
using geotest::Make;
using geotest::Text;

TEST(KXGeoBoundingBox2DClipTest, BoxesKeepTheirCommonPart) {
    const Box box(0, 0, 10, 10);
    const Box overlap = box.Clip(Box(5, -5, 15, 5));
    EXPECT_TRUE(overlap.IsSomewhere());
    EXPECT_EQ(overlap, Box(5, 0, 10, 5));
    // Sharing one edge gives a set box of zero width.
    const Box edge = box.Clip(Box(10, 2, 20, 8));
    EXPECT_TRUE(edge.IsSomewhere());
    EXPECT_EQ(edge, Box(10, 2, 10, 8));
    EXPECT_FALSE(box.Clip(Box(11, 0, 20, 10)).IsSomewhere());
    Box unset(2, 2, 3, 3);
    unset.Reset();
    EXPECT_FALSE(box.Clip(unset).IsSomewhere());
    EXPECT_FALSE(unset.Clip(box).IsSomewhere());
}

struct StraightCase {
    const char* name;
    std::function<KXGeoIntersection2D()> clip;
    std::string expected;
};

TEST(KXGeoBoundingBox2DClipTest, StraightShapesBecomeSegmentsInTheirDirection) {
    const Box box(0, 0, 10, 10);
    const StraightCase cases[] = {
        {"segment inside", [&] { return box.Clip(Segment({2, 3}, {7, 1})); }, "segment (2,3)-(7,1)"},
        {"segment across", [&] { return box.Clip(Segment({-5, 5}, {15, 10})); }, "segment (0,6.25)-(10,8.75)"},
        {"segment backwards", [&] { return box.Clip(Segment({15, 10}, {-5, 5})); }, "segment (10,8.75)-(0,6.25)"},
        {"segment at a corner", [&] { return box.Clip(Segment({-5, 5}, {5, -5})); }, "segment (0,0)-(0,0)"},
        {"segment left of the box", [&] { return box.Clip(Segment({-5, 0}, {-1, 10})); }, "none"},
        {"vertical segment left of it", [&] { return box.Clip(Segment({-1, 0}, {-1, 10})); }, "none"},
        {"segment past a corner", [&] { return box.Clip(Segment({-5, 4}, {4, -5})); }, "none"},
        {"vertical segment from inside", [&] { return box.Clip(Segment({5, 5}, {5, 20})); }, "segment (5,5)-(5,10)"},
        {"horizontal segment", [&] { return box.Clip(Segment({-5, 2}, {4, 2})); }, "segment (0,2)-(4,2)"},
        {"line", [&] { return box.Clip(Ln({0, 5}, {1, 6})); }, "segment (0,5)-(5,10)"},
        {"line rightwards", [&] { return box.Clip(Ln({3, 4}, {4, 4})); }, "segment (0,4)-(10,4)"},
        {"line leftwards", [&] { return box.Clip(Ln({4, 4}, {3, 4})); }, "segment (10,4)-(0,4)"},
        {"line beside the box", [&] { return box.Clip(Ln({0, 11}, {1, 11})); }, "none"},
        {"half-line from inside", [&] { return box.Clip(HalfLine({5, 5}, {6, 4})); }, "segment (5,5)-(10,0)"},
        {"half-line from outside", [&] { return box.Clip(HalfLine({20, 5}, {19, 5})); }, "segment (10,5)-(0,5)"},
        {"half-line away", [&] { return box.Clip(HalfLine({20, 5}, {21, 5})); }, "none"},
        // Starting above and running down, also with its second point above the box.
        {"vertical half-line", [&] { return box.Clip(HalfLine({4, -5}, {4, -3})); }, "segment (4,0)-(4,10)"},
        {"upward half-line", [&] { return box.Clip(HalfLine({4, 5}, {4, 3})); }, "segment (4,5)-(4,0)"},
    };
    for (const StraightCase& c : cases) {
        const KXGeoIntersection2D result = c.clip();
        EXPECT_EQ(Text(result), c.expected) << c.name;
        EXPECT_EQ(result.GetFirstIndex() + result.GetSecondIndex(), 0) << c.name;
    }
    // The bounds of MyClip: between the parameters 0.25 and 0.5 of the segment.
    EXPECT_EQ(Text(box.MyClip(Segment({-10, 0}, {30, 8}), 0.25, 0.5)), "segment (0,2)-(10,4)");
    EXPECT_EQ(Text(box.MyClip(Segment({-10, 0}, {30, 8}), 0.3, 0.5)), "segment (2,2.4)-(10,4)");
}

TEST(KXGeoBoundingBox2DClipTest, PolylinesArePiecesInsideTheBox) {
    const Box box(0, 0, 10, 10);
    // In and out twice gives two pieces, in order; the first starts at the first point.
    const auto twice = Make<KXGeoPolyLine2DList>({{5, 5}, {15, 5}, {15, 8}, {5, 8}, {5, 15}});
    EXPECT_EQ(Text(box.Clip(twice)), "(5,5) (10,5) | (10,8) (5,8) (5,10)");
    EXPECT_EQ(Text(box.Clip(KXGeoPolyLine2DArray(twice))), "(5,5) (10,5) | (10,8) (5,8) (5,10)");
    // Repeated points inside give one point; a polyline ending inside keeps its last piece.
    EXPECT_EQ(Text(box.Clip(Make<KXGeoPolyLine2DArray>({{-5, 5}, {2, 5}, {2, 5}, {3, 6}}))), "(0,5) (2,5) (3,6)");
    // A touch gives a piece of one point.
    EXPECT_EQ(Text(box.Clip(Make<KXGeoPolyLine2DList>({{-5, 5}, {5, -5}, {5, -6}}))), "(0,0)");
    EXPECT_EQ(Text(box.Clip(Make<KXGeoPolyLine2DList>({{10, 10}}))), "(10,10)");
    EXPECT_EQ(Text(box.Clip(Make<KXGeoPolyLine2DList>({{11, 10}}))), "");
    EXPECT_EQ(Text(box.Clip(KXGeoPolyLine2DArray())), "");
    EXPECT_EQ(Text(box.Clip(Make<KXGeoPolyLine2DList>({{-5, -5}, {-5, 15}, {-1, 20}}))), "");
    Box unset(box);
    unset.Reset();
    EXPECT_EQ(Text(unset.Clip(twice)), "");
}

struct PolygonCase {
    const char* name;
    KXGeoPolygon2DList polygon;
    std::string clipped;
};

TEST(KXGeoBoundingBox2DClipTest, PolygonsAreClippedWithTurningCorners) {
    const Box box(0, 0, 10, 10);
    const PolygonCase cases[] = {
        {"triangle", Make<KXGeoPolygon2DList>({{-5, 5}, {5, -5}, {15, 15}}),
         "(5,10) (0,7.5) (0,0) (7.5,0) (10,5) (10,10)"},
        {"enclosing square", Make<KXGeoPolygon2DList>({{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}),
         "(0,0) (10,0) (10,10) (0,10)"},
        {"inside", Make<KXGeoPolygon2DList>({{2, 2}, {8, 3}, {5, 7}}), "(2,2) (8,3) (5,7)"},
        {"along two sides", Make<KXGeoPolygon2DList>({{2, 0}, {10, 0}, {10, 5}}), "(2,0) (10,0) (10,5)"},
        {"enclosing diamond", Make<KXGeoPolygon2DList>({{5, -20}, {30, 5}, {5, 30}, {-20, 5}}),
         "(0,0) (10,0) (10,10) (0,10)"},
        {"half out", Make<KXGeoPolygon2DList>({{5, 2}, {15, 2}, {15, 8}, {5, 8}}), "(5,2) (10,2) (10,8) (5,8)"},
        {"left of the box", Make<KXGeoPolygon2DList>({{-9, 0}, {-1, 0}, {-1, 10}}), ""},
        {"touching an edge", Make<KXGeoPolygon2DList>({{10, 2}, {15, 2}, {15, 8}}), ""},
        {"a point", Make<KXGeoPolygon2DList>({{5, 5}}), ""},
        {"empty", KXGeoPolygon2DList(), ""},
    };
    for (const PolygonCase& c : cases) {
        KXGeoPolygon2DList output = Make<KXGeoPolygon2DList>({{99, 99}});
        box.ClipAttached(c.polygon, output);
        EXPECT_EQ(Text(output), c.clipped) << c.name;
        const KXGeoPolygon2DArray array(c.polygon);
        array.ClipAttached(box, output);
        EXPECT_EQ(Text(output), c.clipped) << c.name << ", array";
    }
    // The output is left unclassified, whatever it held before (a default polygon is stored as
    // convex), so that the first query classifies it: this U is concave.
    KXGeoPolygon2DList output;
    Make<KXGeoPolygon2DList>({{-5, -5}, {3, -5}, {3, 7}, {7, 7}, {7, -5}, {15, -5}, {15, 15}, {-5, 15}})
        .ClipAttached(box, output);
    EXPECT_EQ(Text(output), "(0,0) (3,0) (3,7) (7,7) (7,0) (10,0) (10,10) (0,10)");
    EXPECT_EQ(output.GetSpeciesOfPolygon(), KXPolygonUnclassified);
    EXPECT_EQ(output.GetOrientationOfPolygon(), KXPolygonUndetermined);
    EXPECT_FALSE(output.IsSpeciesFinal());
    EXPECT_TRUE(output.IsInside(Point(1, 3)));  // no convex shortcut
    EXPECT_TRUE(output.IsConcave());
}

TEST(KXGeoBoundingBox2DClipTest, TheArrayFormRemovesCornersByTheirNeighboursOnly) {
    // A corner is a spike for the list form when it shares an edge with each neighbour and the
    // neighbours share one; the array form only asks the latter. The corner (0,0) of this triangle
    // shares no edge with (10,10), whose edge it shares with (10,0): the list form keeps the
    // triangle, the array form removes the corner and empties what is left.
    const Box box(0, 0, 10, 10);
    for (const auto& [polygon, kept] :
         {std::pair(Make<KXGeoPolygon2DList>({{0, 0}, {10, 0}, {10, 10}}), "(0,0) (10,0) (10,10)"),
          std::pair(Make<KXGeoPolygon2DList>({{10, 10}, {-6, -5}, {-1, -1}}), "(0,0) (10,10) (0,0.625)")}) {
        KXGeoPolygon2DList output;
        box.ClipAttached(polygon, output);
        EXPECT_EQ(Text(output), kept);
        box.ClipAttached(KXGeoPolygon2DArray(polygon), output);
        EXPECT_EQ(Text(output), "") << kept;
    }
}

}  // namespace
