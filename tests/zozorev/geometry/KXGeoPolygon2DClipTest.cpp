/*
 * Checks how polygons cut lines, half-lines, segments, polylines and other polygons down to the
 * shared part, in the list and the array form alike. Results are compared as text, so vertex order
 * and piece direction count as well as coordinates. Straight shapes give segments, polylines give
 * chains plus the indexes of their source segments, and operator ^ turns both into intersection
 * records. Polygon against polygon goes through ClipAttached, and the last test drives the cut by
 * a single half-plane.
 */
#include "zozorev/geometry/KXGeoPolygon2D.h"

#include "GeoShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace {

using Point = KXGeoPoint2D;
using HalfLine = KXGeoHalfLine2D;
using Segment = KXGeoSegment2D;
using geotest::Ln;
using geotest::Make;
using geotest::Text;

// Unclassified, as built from a polyline: the first query classifies it. (A default polygon
// grown by AddLast keeps answering its stored "convex, on a line" to the cheap queries.)
KXGeoPolygon2DList Poly(std::initializer_list<Point> points) { return KXGeoPolygon2DList(Make<KXGeoPolyLine2DList>(points)); }

template <typename Polygon>
class KXGeoPolygon2DClipTest : public testing::Test {
protected:
    static Polygon Of(std::initializer_list<Point> points) { return Polygon(Make<KXGeoPolyLine2DList>(points)); }
    static Polygon Square() { return Of({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }
};

using Forms = testing::Types<KXGeoPolygon2DList, KXGeoPolygon2DArray>;
// Runs the typed tests once per form. The fixture is a dependent base class there, which is why
// the bodies reach its helpers through this->.
TYPED_TEST_SUITE(KXGeoPolygon2DClipTest, Forms);

// The clip is a closure because the Clip overloads take different shape types. The closures refer
// to polygons local to the test, so the table must not outlive that test body.
struct LineCase {
    const char* name;
    std::function<KXList<Segment>()> clip;
    std::string pieces;
};

TYPED_TEST(KXGeoPolygon2DClipTest, StraightShapesArePiecesAlongTheirDirection) {
    const TypeParam square = this->Square();
    const TypeParam notched = this->Of({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
    const TypeParam step = this->Of({{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 10}, {0, 10}});
    const TypeParam towers = this->Of({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 5}, {3, 5}, {3, 10}, {0, 10}});
    // A half-line runs on past its second point: from (20,5) through (12,5) it enters at x 10 and
    // leaves at x 0, though both given points lie outside. At y 7 the notch sides are met at x 3
    // and x 7, which splits the line in two. A corner touch still gives a piece, of zero length,
    // while one vertex or two coincident points give none.
    const LineCase cases[] = {
        {"line across", [&] { return square.Clip(Ln({-5, 5}, {15, 5})); }, "(0,5)-(10,5)"},
        {"segment from inside", [&] { return square.Clip(Segment({5, 5}, {20, 5})); }, "(5,5)-(10,5)"},
        {"segment outside", [&] { return square.Clip(Segment({12, 5}, {20, 5})); }, ""},
        {"half-line from outside", [&] { return square.Clip(HalfLine({20, 5}, {12, 5})); }, "(10,5)-(0,5)"},
        {"half-line away", [&] { return square.Clip(HalfLine({5, 5}, {5, 12})); }, "(5,5)-(5,10)"},
        {"line along an edge", [&] { return square.Clip(Ln({-5, 0}, {15, 0})); }, "(0,0)-(10,0)"},
        {"line through two vertices", [&] { return square.Clip(Ln({-5, -5}, {15, 15})); }, "(0,0)-(10,10)"},
        {"line touching a corner", [&] { return square.Clip(Ln({-5, 5}, {5, -5})); }, "(0,0)-(0,0)"},
        {"line missing", [&] { return square.Clip(Ln({-5, 11}, {15, 11})); }, ""},
        {"notch touching from inside", [&] { return notched.Clip(Ln({-5, 5}, {15, 5})); }, "(0,5)-(10,5)"},
        {"across the notch", [&] { return notched.Clip(Ln({-5, 7}, {15, 7})); }, "(0,7)-(3,7) | (7,7)-(10,7)"},
        {"segment ending in the notch", [&] { return notched.Clip(Segment({-5, 7}, {5, 7})); }, "(0,7)-(3,7)"},
        {"along a step", [&] { return step.Clip(Ln({-5, 5}, {25, 5})); }, "(0,5)-(15,5)"},
        {"along a step, reversed", [&] { return step.Clip(Ln({25, 5}, {-5, 5})); }, "(15,5)-(0,5)"},
        {"along two tower tops", [&] { return towers.Clip(Ln({-5, 10}, {15, 10})); }, "(0,10)-(10,10)"},
        {"one vertex", [&] { return this->Of({{5, 5}}).Clip(Ln({0, 5}, {10, 5})); }, ""},
        {"coincident points", [&] { return square.Clip(Ln({5, 5}, {5, 5})); }, ""},
        {"empty polygon", [&] { return TypeParam().Clip(Ln({0, 5}, {10, 5})); }, ""},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(Text(c.clip()), c.pieces) << c.name;
    }
    // The line clip itself, without the bounding-box test.
    EXPECT_EQ(Text(square.ClipSegmentOrWhatever(Segment({2, 5}, {8, 5}), true, false)), "(2,5)-(10,5)");
    // A true flag keeps the piece within that end of the segment, a false one lets it run on to
    // the boundary: here the start moves from 2 to 0 and the end stays at 8.
    EXPECT_EQ(Text(square.ClipSegmentOrWhatever(Segment({2, 5}, {8, 5}), false, true)), "(0,5)-(8,5)");
}

TYPED_TEST(KXGeoPolygon2DClipTest, PolylinePiecesChainAcrossTheirPoints) {
    const TypeParam square = this->Square();
    KXList<uint32_t> indexes;
    const auto across = Make<KXGeoPolyLine2DList>({{-5, 5}, {5, 5}, {15, 5}});
    // A piece has one index per segment, so three points come with two indexes.
    EXPECT_EQ(Text(square.MyClip(across, indexes)), "(0,5) (5,5) (10,5)");
    EXPECT_EQ(Text(indexes), "0 | 1");

    // Out and back in: two pieces; a touch from outside is a piece of one point without index.
    indexes.Destroy();
    const auto weave = Make<KXGeoPolyLine2DList>({{5, -5}, {5, 5}, {15, 5}, {15, 8}, {8, 8}, {-5, 21}});
    // Segment 2, from (15,5) to (15,8), lies outside and adds neither points nor an index, so the
    // numbers jump from 1 to 3.
    EXPECT_EQ(Text(square.MyClip(weave, indexes)), "(5,0) (5,5) (10,5) | (10,8) (8,8) (6,10)");
    EXPECT_EQ(Text(indexes), "0 | 1 | 3 | 4");
    indexes.Destroy();
    const auto touch = Make<KXGeoPolyLine2DList>({{-5, 5}, {5, -5}, {6, -5}});
    EXPECT_EQ(Text(square.MyClip(touch, indexes)), "(0,0)");
    EXPECT_EQ(Text(indexes), "");

    // A polyline of one point has no segment to clip: the point is returned if it is inside and
    // dropped if not.
    EXPECT_EQ(Text(square.Clip(Make<KXGeoPolyLine2DArray>({{3, 3}}))), "(3,3)");
    EXPECT_EQ(Text(square.Clip(Make<KXGeoPolyLine2DList>({{13, 3}}))), "");
    EXPECT_EQ(Text(square.Clip(KXGeoPolyLine2DList())), "");
    EXPECT_EQ(Text(square.Clip(Make<KXGeoPolyLine2DArray>({{20, 20}, {30, 20}}))), "");
    EXPECT_EQ(Text(TypeParam().Clip(across)), "");
}

TYPED_TEST(KXGeoPolygon2DClipTest, OperatorsReturnTheInsidePartsAsResults) {
    const TypeParam square = this->Square();
    // A piece of zero length becomes a point record.
    EXPECT_EQ(Text(square ^ Ln({-5, 5}, {5, -5})), "point (0,0)");
    EXPECT_EQ(Text(square ^ Segment({5, 5}, {20, 5})), "segment (5,5)-(10,5)");
    EXPECT_EQ(Text(square ^ HalfLine({20, 5}, {12, 5})), "segment (10,5)-(0,5)");

    // Polyline pieces: a point, a segment or a polyline, the first index naming the source segment
    // of the piece's first segment.
    const auto weave = Make<KXGeoPolyLine2DArray>(
        {{-5, 5}, {5, -5}, {5, 3}, {15, 3}, {15, 8}, {8, 8}, {8, 12}, {12, 12}, {12, 9}, {5, 9}});
    const KXList<KXGeoIntersection2D> results = square ^ weave;
    ASSERT_EQ(Text(results),
              "point (0,0) | polyline (5,0) (5,3) (10,3) | polyline (10,8) (8,8) (8,10) | segment (10,9)-(5,9)");
    // The index list holds nothing for a touching point, so that record stays at 0. The conversion
    // has to pass two entries for each three-point piece to reach 4 and then 8.
    EXPECT_EQ(results[0].GetFirstIndex(), 0);
    EXPECT_EQ(results[1].GetFirstIndex(), 1);
    EXPECT_EQ(results[2].GetFirstIndex(), 4);
    EXPECT_EQ(results[3].GetFirstIndex(), 8);
    for (int32_t k = 0; k < results.GetSize(); ++k) EXPECT_EQ(results[k].GetSecondIndex(), 0);
    EXPECT_EQ(Text(square ^ KXGeoPolyLine2DList(weave)), Text(results));

    // The conversion reads only what it is given: an index list too short leaves indexes 0.
    KXListAutoDelete<KXGeoPolyLine2DList*> pieces;
    // Two equal points make a piece of no length, which becomes a point record.
    pieces.InsertLast(new KXGeoPolyLine2DList(Make<KXGeoPolyLine2DList>({{1, 1}, {1, 1}})));
    pieces.InsertLast(new KXGeoPolyLine2DList(Make<KXGeoPolyLine2DList>({{1, 1}, {2, 2}, {3, 1}})));
    const KXList<KXGeoIntersection2D> converted = TypeParam::ConvertToIntersectionList(pieces, KXList<uint32_t>());
    EXPECT_EQ(Text(converted), "point (1,1) | polyline (1,1) (2,2) (3,1)");
    EXPECT_EQ(converted[1].GetFirstIndex(), 0);
}

TYPED_TEST(KXGeoPolygon2DClipTest, AConvexPolygonClipsAnother) {
    const TypeParam a = this->Square();
    const KXGeoPolygon2DList b = Poly({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    struct Case {
        const char* name;
        KXGeoPolygon2DList other;
        std::string common;
    };
    // The first vertex of a result depends on the order of the cuts. For the overlapping square,
    // the cut at x 10 leaves (5,5) (10,5) (10,15) (5,15); the cut at y 10 then starts with the
    // closing edge, which yields (5,10) before (5,5).
    const Case cases[] = {
        {"overlapping", b, "(5,10) (5,5) (10,5) (10,10)"},
        {"inside", Poly({{2, 2}, {8, 2}, {8, 8}, {2, 8}}), "(2,2) (8,2) (8,8) (2,8)"},
        {"enclosing diamond", Poly({{5, -5}, {15, 5}, {5, 15}, {-5, 5}}),
         "(0,0) (10,0) (10,10) (0,10)"},
        {"meeting at a corner", Poly({{10, 10}, {20, 10}, {20, 20}, {10, 20}}), "(10,10)"},
        {"sharing an edge", Poly({{10, 0}, {20, 0}, {20, 10}, {10, 10}}), "(10,0) (10,10)"},
        {"apart", Poly({{20, 20}, {30, 20}, {30, 30}, {20, 30}}), ""},
        {"on a line", Poly({{2, 2}, {4, 4}, {6, 6}}), ""},
        {"one vertex", Poly({{2, 2}}), ""},
    };
    for (const Case& c : cases) {
        // The stray vertex shows that old content is replaced even when nothing is in common. The
        // array call then writes over the result of the list call.
        KXGeoPolygon2DList output = Poly({{99, 99}});
        a.ClipAttached(c.other, output);
        EXPECT_EQ(Text(output), c.common) << c.name;
        a.ClipAttached(KXGeoPolygon2DArray(c.other), output);
        EXPECT_EQ(Text(output), c.common) << c.name << ", array";
    }
    // The output runs in the subject's direction, whichever way the clipper winds.
    KXGeoPolygon2DList output;
    // Despite its name this polygon is the clipper; the square passed as the argument is the
    // subject.
    const TypeParam subjectFirst(b);
    subjectFirst.ClipAttached(a, output);
    EXPECT_EQ(Text(output), "(5,5) (10,5) (10,10) (5,10)");
    this->Of({{0, 10}, {10, 10}, {10, 0}, {0, 0}}).ClipAttached(b, output);
    EXPECT_EQ(Text(output), "(10,10) (5,10) (5,5) (10,5)");
    // A repeated vertex of the clipper is an edge of no length, skipped.
    this->Of({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}).ClipAttached(b, output);
    EXPECT_EQ(Text(output), "(5,10) (5,5) (10,5) (10,10)");
    // The output is left unclassified, whatever it held before.
    EXPECT_EQ(output.GetSpeciesOfPolygon(), KXPolygonUnclassified);
    // The stored values are read before IsConvex and IsClockwise, whose answers have to come from
    // the vertices.
    EXPECT_EQ(output.GetOrientationOfPolygon(), KXPolygonUndetermined);
    EXPECT_FALSE(output.IsSpeciesFinal());
    EXPECT_TRUE(output.IsConvex());
    EXPECT_TRUE(output.IsClockwise());
}

TYPED_TEST(KXGeoPolygon2DClipTest, OneOfTheTwoMustBeConvex) {
    const TypeParam notched = this->Of({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
    const auto otherNotched = Poly({{2, 2}, {12, 2}, {12, 12}, {7, 7}, {2, 12}});
    KXGeoPolygon2DList output = Poly({{99, 99}});
    // The two shapes overlap, yet the result is empty, because neither can serve as the convex
    // clipper.
    notched.ClipAttached(otherNotched, output);
    EXPECT_EQ(Text(output), "");
    // A concave polygon hands the work to the convex one, which clips it.
    const KXGeoPolygon2DArray band(Make<KXGeoPolyLine2DList>({{-5, 2}, {15, 2}, {15, 8}, {-5, 8}}));
    notched.ClipAttached(band, output);
    // At y 8 the notch sides are met at x 8 and x 2, and the tip (5,5) survives between them, so
    // the result is itself concave.
    EXPECT_EQ(Text(output), "(0,8) (0,2) (10,2) (10,8) (8,8) (5,5) (2,8)");
    // The clip stored the classification it had to find out, although the polygon is const.
    EXPECT_EQ(notched.GetSpeciesOfPolygon(), KXPolygonConcave);
}

TEST(KXGeoPolygon2DHalfplaneTest, KeepsTheSideTheNormalPointsTo) {
    const auto square = Make<KXGeoPolygon2DList>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    KXGeoPolygon2DList output;
    // The closing edge lies wholly at x 0 and adds nothing; the next edge adds its crossing (4,0)
    // and then its end (10,0).
    KXGeoPolygon2DList::ClipPolygonAgainstHalfplane(square, KXGeoVector2D(1, 0), Point(4, 0), output);
    EXPECT_EQ(Text(output), "(4,0) (10,0) (10,10) (4,10)");
    // Vertices on the line stay as they are and add no crossing.
    KXGeoPolygon2DArray::ClipPolygonAgainstHalfplane(square, KXGeoVector2D(-1, 0), Point(10, 0), output);
    EXPECT_EQ(Text(output), "(0,0) (10,0) (10,10) (0,10)");
    KXGeoPolygon2DList::ClipPolygonAgainstHalfplane(square, KXGeoVector2D(1, 1), Point(20, 20), output);
    EXPECT_EQ(Text(output), "");
    KXGeoPolygon2DList::ClipPolygonAgainstHalfplane(KXGeoPolygon2DList(), KXGeoVector2D(1, 1), Point(0, 0), output);
    EXPECT_EQ(Text(output), "");
    // The input may be the output.
    output = square;
    // The closing edge from (0,10) to (0,0) is walked first, so its crossing (0,5) leads the
    // result. Vertices still to be read must not be lost while the output is written.
    KXGeoPolygon2DList::ClipPolygonAgainstHalfplane(output, KXGeoVector2D(0, -1), Point(0, 5), output);
    EXPECT_EQ(Text(output), "(0,5) (0,0) (10,0) (10,5)");
}

}  // namespace
