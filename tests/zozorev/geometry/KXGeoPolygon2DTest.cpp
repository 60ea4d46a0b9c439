/*
 * Checks what a polygon stores beside its vertices: a species, an orientation and a flag for each
 * that says whether the value is final. Constructors choose the starting values, the setters
 * change them and may raise the flags, and edits to the vertex sequence lower the flags but leave
 * the values. The tests follow that state through construction, editing, copying and conversion
 * between the list and the array form, mostly by way of one shared expectation helper.
 */
#include "zozorev/geometry/KXGeoPolygon2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "tests/zozorev/geometry/GeoShapes.h"

namespace {

using Point = KXGeoPoint2D;

using geotest::PointsOf;

// The four getters report stored values without classifying the polygon, so this check does not
// alter what it examines. Failures are reported at the lines in here, which is why the loop over
// edits adds a trace with the name of the edit.
template <typename Polygon>
void ExpectClassification(const Polygon& polygon, int16_t species, int16_t orientation, bool speciesFinal,
                          bool orientationFinal) {
    EXPECT_EQ(polygon.GetSpeciesOfPolygon(), species);
    EXPECT_EQ(polygon.GetOrientationOfPolygon(), orientation);
    EXPECT_EQ(polygon.IsSpeciesFinal(), speciesFinal);
    EXPECT_EQ(polygon.IsOrientationFinal(), orientationFinal);
}

template <typename Polygon>
class KXGeoPolygon2DTest : public testing::Test {
protected:
    // A triangle classified as convex and clockwise, both final.
    static Polygon Classified() {
        // The vertices go in before the values are set, because AddLast lowers both flags.
        Polygon polygon;
        for (const Point& p : {Point(0, 0), Point(4, 0), Point(0, 4)}) polygon.AddLast(p);
        polygon.SetSpeciesOfPolygon(KXPolygonConvex);
        polygon.SetOrientationOfPolygon(KXPolygonClockwise);
        return polygon;
    }
};

using Forms = testing::Types<KXGeoPolygon2DList, KXGeoPolygon2DArray>;
TYPED_TEST_SUITE(KXGeoPolygon2DTest, Forms);

TYPED_TEST(KXGeoPolygon2DTest, ConstructionClassifiesAsTheTableSays) {
    const TypeParam empty;
    EXPECT_EQ(empty.Size(), 0u);
    ExpectClassification(empty, KXPolygonConvex, KXPolygonOnALine, true, true);

    // Vertices taken from a polyline say nothing about the shape, so nothing is classified,
    // whereas the default polygon starts with final values.
    KXGeoPolyLine2DList chain;
    chain.AddLast(Point(1, 2));
    chain.AddLast(Point(3, 4));
    const TypeParam fromChain(chain);
    EXPECT_EQ(PointsOf(fromChain), PointsOf(chain));
    ExpectClassification(fromChain, KXPolygonUnclassified, KXPolygonUndetermined, false, false);
    // The outer parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(fromChain.GetType(), (std::is_same_v<TypeParam, KXGeoPolygon2DList> ? 1 : 2));
}

TYPED_TEST(KXGeoPolygon2DTest, ABoxGivesItsCornersCounterClockwise) {
    const TypeParam polygon{KXGeoBoundingBox2D(0, 0, 4, 2)};
    EXPECT_EQ(PointsOf(polygon), (std::vector<Point>{{4, 0}, {0, 0}, {0, 2}, {4, 2}}));
    ExpectClassification(polygon, KXPolygonConvex, KXPolygonCounterClockwise, false, false);
    // Every turn det(b - a, c - b) is negative: counter-clockwise on the screen.
    for (uint32_t i = 0; i < 4; ++i) {
        // The index wraps so that the turn at the closing edge is tested too. For i = 0 the edges
        // are (-4,0) and (0,2), with the determinant -4 * 2 - 0 * 0 = -8.
        const KXGeoVector2D in = polygon.GetSegment(i).GetVector();
        const KXGeoVector2D out = polygon.GetSegment((i + 1) % 4).GetVector();
        EXPECT_LT(in.Det(out, 1.0f), 0.0f) << i;
    }

    KXGeoBoundingBox2D unset(0, 0, 4, 2);
    unset.Reset();
    // A box that is not set gives no vertices but the same stored values as one that is.
    const TypeParam none{unset};
    EXPECT_EQ(none.Size(), 0u);
    ExpectClassification(none, KXPolygonConvex, KXPolygonCounterClockwise, false, false);
}

TYPED_TEST(KXGeoPolygon2DTest, TheLastEdgeClosesThePolygon) {
    const TypeParam polygon = this->Classified();
    EXPECT_TRUE(polygon.GetSegment(0) == KXGeoSegment2D(Point(0, 0), Point(4, 0)));
    const KXGeoSegment2D last = polygon.GetSegment(polygon.Size() - 1);
    EXPECT_EQ(last.GetFirstPoint(), Point(0, 4));
    EXPECT_EQ(last.GetSecondPoint(), Point(0, 0));
}

TYPED_TEST(KXGeoPolygon2DTest, EveryEditMarksTheClassificationOutOfDate) {
    KXArray<Point> sequence;
    sequence.InsertLast(Point(9, 9));
    const std::vector<std::pair<const char*, std::function<void(TypeParam&)>>> edits = {
        {"Add", [](TypeParam& p) { p.Add(Point(1, 1), 1); }},
        {"AddFirst", [](TypeParam& p) { p.AddFirst(Point(1, 1)); }},
        {"AddLast", [](TypeParam& p) { p.AddLast(Point(1, 1)); }},
        {"Add sequence", [&](TypeParam& p) { p.Add(sequence, 1); }},
        {"AddFirst sequence", [&](TypeParam& p) { p.AddFirst(sequence); }},
        {"AddLast sequence", [&](TypeParam& p) { p.AddLast(sequence); }},
        {"Set", [](TypeParam& p) { p.Set(Point(1, 1), 0); }},
        {"Delete all", [](TypeParam& p) { p.Delete(); }},
        {"DeleteFirst", [](TypeParam& p) { p.DeleteFirst(); }},
        {"DeleteLast", [](TypeParam& p) { p.DeleteLast(); }},
        {"Delete", [](TypeParam& p) { p.Delete(1); }},
        {"Delete range", [](TypeParam& p) { p.Delete(0, 1); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // A fresh triangle for each edit: flags lowered by one edit would hide that the next one
        // fails to lower them.
        TypeParam polygon = this->Classified();
        edit(polygon);
        // The old values stay readable after an edit, even when all vertices are gone; the flags
        // alone tell that they are out of date.
        ExpectClassification(polygon, KXPolygonConvex, KXPolygonClockwise, false, false);
    }

    // Moving every vertex keeps the shape and its classification; Destroy keeps the vertices.
    TypeParam polygon = this->Classified();
    polygon += KXGeoVector2D(1, 1);
    polygon.Destroy();
    EXPECT_EQ(polygon.Size(), 3u);
    ExpectClassification(polygon, KXPolygonConvex, KXPolygonClockwise, true, true);
}

TYPED_TEST(KXGeoPolygon2DTest, StoredValuesAndTheirFlags) {
    // Braces are needed, since with round brackets this line would declare a function.
    TypeParam polygon{KXGeoPolyLine2DList()};
    polygon.SetSpeciesOfPolygon(KXPolygonValid);
    polygon.SetOrientationOfPolygon(KXPolygonUndetermined);
    ExpectClassification(polygon, KXPolygonValid, KXPolygonUndetermined, false, false);
    for (int16_t species : {KXPolygonInvalid, KXPolygonConvex, KXPolygonConcave}) {
        TypeParam fresh{KXGeoPolyLine2DList()};
        fresh.SetSpeciesOfPolygon(species);
        EXPECT_TRUE(fresh.IsSpeciesFinal()) << species;
    }
    polygon.SetOrientationOfPolygon(KXPolygonOnALine);
    EXPECT_TRUE(polygon.IsOrientationFinal());
    // Values that do not finalise leave a final flag as it was.
    polygon.SetOrientationOfPolygon(KXPolygonUndetermined);
    EXPECT_TRUE(polygon.IsOrientationFinal());
    polygon.SetSpeciesOfPolygon(KXPolygonConcave);
    polygon.SetSpeciesOfPolygon(KXPolygonValid);
    // The value was overwritten with KXPolygonValid, but the flag raised by KXPolygonConcave stays
    // up.
    ExpectClassification(polygon, KXPolygonValid, KXPolygonUndetermined, true, true);
}

TYPED_TEST(KXGeoPolygon2DTest, CopiesCarryTheClassification) {
    const TypeParam source = this->Classified();
    // Both targets start with four vertices and another orientation, so a copy that left something
    // behind would show.
    KXGeoPolygon2DList list{KXGeoBoundingBox2D(0, 0, 1, 1)};
    KXGeoPolygon2DArray array{KXGeoBoundingBox2D(0, 0, 1, 1)};
    list.Copy(source);
    array = source;
    for (const auto& copy : {PointsOf(list), PointsOf(array), PointsOf(TypeParam(source))}) {
        EXPECT_EQ(copy, PointsOf(source));
    }
    ExpectClassification(list, KXPolygonConvex, KXPolygonClockwise, true, true);
    ExpectClassification(array, KXPolygonConvex, KXPolygonClockwise, true, true);
    ExpectClassification(TypeParam(source), KXPolygonConvex, KXPolygonClockwise, true, true);

    TypeParam self = source;
    // Copying onto itself must not empty the vertices before they are read.
    self.Copy(self);
    self = self;
    EXPECT_EQ(PointsOf(self), PointsOf(source));
    ExpectClassification(self, KXPolygonConvex, KXPolygonClockwise, true, true);
}

TEST(KXGeoPolygon2DFormsTest, ConstructorsBetweenTheForms) {
    KXGeoPolygon2DArray array;
    array.AddLast(Point(0, 0));
    array.AddLast(Point(1, 0));
    array.SetSpeciesOfPolygon(KXPolygonInvalid);
    // The list form takes an array polygon with its classification.
    const KXGeoPolygon2DList list(array);
    EXPECT_EQ(PointsOf(list), PointsOf(array));
    // Adding points lowered both flags of the default polygon, and setting the species raised its
    // own again. The orientation keeps its initial value without being final.
    ExpectClassification(list, KXPolygonInvalid, KXPolygonOnALine, true, false);
    // The array form takes a list polygon as a polyline.
    const KXGeoPolygon2DArray back(list);
    EXPECT_EQ(PointsOf(back), PointsOf(array));
    // The classification is lost in this constructor, whereas assigning a list polygon to an array
    // polygon carries it over.
    ExpectClassification(back, KXPolygonUnclassified, KXPolygonUndetermined, false, false);
    const KXGeoPolygon2DArray fromArrayChain{KXGeoPolyLine2DArray(Point(5, 5))};
    EXPECT_EQ(PointsOf(fromArrayChain), (std::vector<Point>{{5, 5}}));
}

}  // namespace
