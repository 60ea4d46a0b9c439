#include "zozorev/geometry/KXGeoPolygon2D.h"

#include "GeoShapes.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Point = KXGeoPoint2D;

template <typename Polygon>
class KXGeoPolygon2DClassificationTest : public testing::Test {
protected:
    // Unclassified, as built from a polyline.
    static Polygon Of(std::initializer_list<Point> points) {
        return Polygon(geotest::Make<KXGeoPolyLine2DList>(points));
    }
    static void ExpectStored(const Polygon& polygon, int16_t species, int16_t orientation, bool speciesFinal,
                             bool orientationFinal) {
        EXPECT_EQ(polygon.GetSpeciesOfPolygon(), species);
        EXPECT_EQ(polygon.GetOrientationOfPolygon(), orientation);
        EXPECT_EQ(polygon.IsSpeciesFinal(), speciesFinal);
        EXPECT_EQ(polygon.IsOrientationFinal(), orientationFinal);
    }
};

using Forms = testing::Types<KXGeoPolygon2DList, KXGeoPolygon2DArray>;
TYPED_TEST_SUITE(KXGeoPolygon2DClassificationTest, Forms);

TYPED_TEST(KXGeoPolygon2DClassificationTest, ClassifiesByTheTurnsAtTheVertices) {
    struct Case {
        const char* name;
        std::initializer_list<Point> points;
        int16_t species;
        int16_t orientation;
    };
    const Case cases[] = {
        {"clockwise square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, KXPolygonConvex, KXPolygonClockwise},
        {"counter-clockwise square", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, KXPolygonConvex, KXPolygonCounterClockwise},
        {"a fifth vertex mid-side", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, KXPolygonConvex, KXPolygonClockwise},
        {"collinear vertices", {{0, 0}, {1, 1}, {3, 3}, {2, 2}}, KXPolygonConvex, KXPolygonOnALine},
        {"notched square", {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, KXPolygonConcave, KXPolygonUndetermined},
        // Validity plays no part: a star has turns of one sign.
        {"five-pointed star", {{0, -10}, {6, 8}, {-10, -3}, {10, -3}, {-6, 8}}, KXPolygonConvex, KXPolygonClockwise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TypeParam polygon = this->Of(c.points);
        EXPECT_EQ(polygon.UpdateSpeciesOfPolygon(), c.species);
        this->ExpectStored(polygon, c.species, c.orientation, true, true);
        EXPECT_EQ(polygon.IsConvex(), c.species == KXPolygonConvex);
        EXPECT_EQ(polygon.IsConcave(), c.species == KXPolygonConcave);
        EXPECT_EQ(polygon.IsClockwise(), c.orientation == KXPolygonClockwise);
        EXPECT_EQ(polygon.IsCounterClockwise(), c.orientation == KXPolygonCounterClockwise);
        EXPECT_EQ(polygon.IsOnALine(), c.orientation == KXPolygonOnALine);
    }
}

TYPED_TEST(KXGeoPolygon2DClassificationTest, TheCheapQueriesComputeOnlyWhenNothingIsStored) {
    // A default polygon is convex and on a line without any computation.
    const TypeParam empty;
    EXPECT_TRUE(empty.IsConvex());
    EXPECT_TRUE(empty.IsOnALine());
    EXPECT_TRUE(empty.IsValid());

    // Built from a polyline: the first IsConvex validates, then classifies.
    const TypeParam square = this->Of({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    this->ExpectStored(square, KXPolygonUnclassified, KXPolygonUndetermined, false, false);
    EXPECT_TRUE(square.IsConvex());
    this->ExpectStored(square, KXPolygonConvex, KXPolygonClockwise, true, true);

    // A stale value goes on answering the cheap queries; the IsReally queries recompute.
    TypeParam edited = square;
    edited.AddLast(Point(0.5f, 0.5f));
    EXPECT_TRUE(edited.IsConvex());
    EXPECT_TRUE(edited.IsClockwise());
    EXPECT_FALSE(edited.IsReallyConvex());
    EXPECT_TRUE(edited.IsReallyConcave());
    this->ExpectStored(edited, KXPolygonConcave, KXPolygonUndetermined, true, true);
    // A concave polygon answers no orientation, but its winding is known.
    EXPECT_FALSE(edited.IsClockwise());
    EXPECT_FALSE(edited.IsCounterClockwise());
    EXPECT_FALSE(edited.IsOnALine());
    EXPECT_TRUE(edited.IsClockwiseForConcavePolygons());
    const TypeParam reversed = this->Of({{0.5f, 0.5f}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    EXPECT_TRUE(reversed.IsConcave());
    EXPECT_FALSE(reversed.IsClockwiseForConcavePolygons());
    this->ExpectStored(reversed, KXPolygonConcave, KXPolygonUndetermined, true, true);

    // The polygon of a box answers convex and counter-clockwise from its stored values, and a
    // recomputation agrees.
    TypeParam box{KXGeoBoundingBox2D(0, 0, 4, 2)};
    EXPECT_TRUE(box.IsCounterClockwise());
    EXPECT_TRUE(box.IsReallyCounterClockwise());
    EXPECT_TRUE(box.IsReallyConvex());
}

TYPED_TEST(KXGeoPolygon2DClassificationTest, ValidityFindsCrossingsOfNonAdjacentEdges) {
    // The bow-tie's edges 0 and 2 cross at (1,1).
    const TypeParam bowTie = this->Of({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_FALSE(bowTie.IsReallyValid());
    this->ExpectStored(bowTie, KXPolygonInvalid, KXPolygonUndetermined, true, false);
    EXPECT_FALSE(bowTie.IsValid());
    EXPECT_FALSE(bowTie.IsConvex());
    EXPECT_FALSE(bowTie.IsConcave());
    // An invalid polygon stays invalid through the classification.
    EXPECT_EQ(bowTie.UpdateSpeciesOfPolygon(), KXPolygonInvalid);

    // Touching at a vertex, a vertex on another edge and collinear overlaps are no crossing.
    for (const auto& points : {std::initializer_list<Point>{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}},
                               std::initializer_list<Point>{{0, 0}, {4, 0}, {2, 0}, {2, 2}},
                               std::initializer_list<Point>{{0, 0}, {1, 0}, {2, 0}}}) {
        const TypeParam polygon = this->Of(points);
        EXPECT_TRUE(polygon.IsReallyValid()) << geotest::Text(polygon);
        this->ExpectStored(polygon, KXPolygonValid, KXPolygonUndetermined, false, false);
    }
    const TypeParam empty = this->Of({});
    EXPECT_TRUE(empty.IsReallyValid());
    this->ExpectStored(empty, KXPolygonUnclassified, KXPolygonUndetermined, false, false);

    // Validating a polygon already classified stores species 2 and keeps the flag, so the species
    // stays 2 until the next edit.
    TypeParam square = this->Of({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    square.UpdateSpeciesOfPolygon();
    EXPECT_TRUE(square.IsReallyValid());
    this->ExpectStored(square, KXPolygonValid, KXPolygonClockwise, true, true);
    EXPECT_EQ(square.UpdateSpeciesOfPolygon(), KXPolygonValid);
    EXPECT_FALSE(square.IsReallyConvex());
    EXPECT_FALSE(square.IsReallyConcave());
}

TYPED_TEST(KXGeoPolygon2DClassificationTest, SmallPolygons) {
    const TypeParam none = this->Of({});
    EXPECT_EQ(none.UpdateOrientationOfPolygon(), 1);
    this->ExpectStored(none, KXPolygonUnclassified, KXPolygonUndetermined, false, false);
    EXPECT_FALSE(none.IsReallyClockwise());
    EXPECT_FALSE(none.IsReallyCounterClockwise());
    EXPECT_FALSE(none.IsReallyOnALine());
    EXPECT_EQ(none.UpdateSpeciesOfPolygon(), KXPolygonConvex);
    this->ExpectStored(none, KXPolygonConvex, KXPolygonUndetermined, true, false);

    for (const auto& points : {std::initializer_list<Point>{{1, 1}}, std::initializer_list<Point>{{1, 1}, {3, 2}}}) {
        const TypeParam polygon = this->Of(points);
        EXPECT_EQ(polygon.UpdateOrientationOfPolygon(), KXPolygonOnALine);
        EXPECT_EQ(polygon.UpdateSpeciesOfPolygon(), KXPolygonConvex);
        this->ExpectStored(polygon, KXPolygonConvex, KXPolygonOnALine, true, true);
        EXPECT_TRUE(polygon.IsClockwiseForConcavePolygons());
    }
}

TYPED_TEST(KXGeoPolygon2DClassificationTest, TheOrientationIsTheFirstTurnsSign) {
    // The first non-zero turn decides, which gives the winding of a convex polygon only: this
    // notched square starts at its notch, where it turns negatively, although it winds clockwise.
    const TypeParam hook = this->Of({{5, 5}, {0, 10}, {0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(hook.UpdateOrientationOfPolygon(), KXPolygonCounterClockwise);
    EXPECT_TRUE(hook.IsClockwiseForConcavePolygons());
    const TypeParam straightStart = this->Of({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(straightStart.UpdateOrientationOfPolygon(), KXPolygonClockwise);
    // The stored value is returned while its flag holds.
    TypeParam fixed = straightStart;
    fixed.SetOrientationOfPolygon(KXPolygonCounterClockwise);
    EXPECT_EQ(fixed.UpdateOrientationOfPolygon(), KXPolygonCounterClockwise);
}

}  // namespace
