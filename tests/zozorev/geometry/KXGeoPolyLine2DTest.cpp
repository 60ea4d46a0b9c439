/*
 * Runs the same tests on the list and the array form of a polyline, so that the two stay
 * interchangeable apart from their type number. The editing tests read the points back with
 * PointsOf and compare their whole order; the later ones intersect the polyline with straight
 * shapes, with other polylines, with itself and with a box. Intersection works on segments, so a
 * single point meets nothing there, except that a box also looks at the point itself.
 */
#include "zozorev/geometry/KXGeoPolyLine2D.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/zozorev/geometry/GeoShapes.h"

namespace {

using Point = KXGeoPoint2D;
using Box = KXGeoBoundingBox2D;

using geotest::Make;
using geotest::PointsOf;

// The base class depends on the template parameter, so test bodies must reach its members through
// this-> or a reference to *this; the bare names would not be found.
template <typename PolyLine>
class KXGeoPolyLine2DTest : public testing::Test {
protected:
    static PolyLine Of(std::initializer_list<Point> points) { return Make<PolyLine>(points); }

    // x and y are points too, not coordinates. All six differ, so an expected order shows exactly
    // which point moved.
    const Point a{1, 1}, b{2, 2}, c{3, 3}, d{4, 4}, x{10, 0}, y{20, 0};
};

using PolyLineForms = testing::Types<KXGeoPolyLine2DList, KXGeoPolyLine2DArray>;
TYPED_TEST_SUITE(KXGeoPolyLine2DTest, PolyLineForms);

TYPED_TEST(KXGeoPolyLine2DTest, StorageKindAndSegments) {
    const TypeParam empty;
    EXPECT_EQ(empty.Size(), 0u);
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ(empty.GetType(), (std::is_same_v<TypeParam, KXGeoPolyLine2DList> ? 1 : 2));
    EXPECT_EQ(PointsOf(TypeParam(this->a)), (std::vector<Point>{this->a}));

    const TypeParam polyline = this->Of({this->a, this->b, this->c});
    EXPECT_EQ(polyline.Size(), 3u);
    // Segment i joins points i and i + 1, so three points have segments 0 and 1 only.
    EXPECT_TRUE(polyline.GetSegment(1) == KXGeoSegment2D(this->b, this->c));
}

TYPED_TEST(KXGeoPolyLine2DTest, InsertionsPlacePointsByIndex) {
    const auto& t = *this;
    TypeParam polyline = t.Of({t.x, t.y});
    // An index equal to Size() is allowed and appends.
    polyline.Add(t.a, polyline.Size());
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{t.x, t.y, t.a}));
    polyline.Add(t.b, 0);
    polyline.AddFirst(t.c);
    polyline.Add(t.d, 2);
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{t.c, t.b, t.d, t.x, t.y, t.a}));
    // A point of the polyline itself.
    polyline.Add(polyline.Get(5), 1);
    // Get(5) was a, and it arrives intact at index 1 although the insertion moves the points
    // behind it.
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{t.c, t.a, t.b, t.d, t.x, t.y, t.a}));
    polyline.Set(t.y, 0);
    EXPECT_EQ(polyline.Get(0), t.y);
}

TYPED_TEST(KXGeoPolyLine2DTest, SequencesFromListsAndArrays) {
    const auto& t = *this;
    KXList<Point> list;
    KXArray<Point> array;
    for (const Point& p : {t.a, t.b, t.c}) {
        list.InsertLast(p);
        array.InsertLast(p);
    }
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "list" : "array");
        TypeParam first = t.Of({t.x, t.y});
        TypeParam last = t.Of({t.x, t.y});
        TypeParam middle = t.Of({t.x, t.y});
        if (form == 0) {
            first.AddFirst(list);
            last.AddLast(list);
            middle.Add(list, 1);
        } else {
            first.AddFirst(array);
            last.AddLast(array);
            middle.Add(array, 1);
        }
        // AddFirst on a sequence puts its points in front one after another, so a, b, c end up
        // reversed; AddLast and Add keep their order.
        EXPECT_EQ(PointsOf(first), (std::vector<Point>{t.c, t.b, t.a, t.x, t.y}));
        EXPECT_EQ(PointsOf(last), (std::vector<Point>{t.x, t.y, t.a, t.b, t.c}));
        EXPECT_EQ(PointsOf(middle), (std::vector<Point>{t.x, t.a, t.b, t.c, t.y}));
    }
}

TYPED_TEST(KXGeoPolyLine2DTest, Deletions) {
    const auto& t = *this;
    TypeParam polyline = t.Of({t.a, t.b, t.c, t.d});
    polyline.Delete(1, 2);
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{t.a, t.d}));

    polyline = t.Of({t.a, t.b, t.c, t.d, t.x});
    polyline.DeleteFirst();
    polyline.DeleteLast();
    // The two calls before this leave b, c, d, so index 1 is now c.
    polyline.Delete(1);
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{t.b, t.d}));
    polyline.Destroy();
    EXPECT_EQ(polyline.Size(), 0u);
}

TYPED_TEST(KXGeoPolyLine2DTest, AssignmentReplacesAndCopyAppends) {
    const auto& t = *this;
    TypeParam polyline = t.Of({t.x, t.y});
    polyline = t.Of({t.a, t.b});
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{t.a, t.b}));
    // Self-assignment must not empty the target before reading the source, as both are the same
    // object.
    polyline = polyline;
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{t.a, t.b}));

    polyline.Copy(Make<KXGeoPolyLine2DList>({t.c}));
    polyline.Copy(Make<KXGeoPolyLine2DArray>({t.d}));
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{t.a, t.b, t.c, t.d}));

    // Into the other kind and back.
    const KXGeoPolyLine2DList asList(polyline);
    const KXGeoPolyLine2DArray asArray(asList);
    EXPECT_EQ(PointsOf(TypeParam(asArray)), PointsOf(polyline));

    // The vector is added to each point: (1,1) becomes (2,0).
    polyline += KXGeoVector2D(1, -1);
    EXPECT_EQ(PointsOf(polyline), (std::vector<Point>{{2, 0}, {3, 1}, {4, 2}, {5, 3}}));
}

TYPED_TEST(KXGeoPolyLine2DTest, StraightShapesWalkTheSegments) {
    const TypeParam zigzag = this->Of({{0, 0}, {10, 10}, {20, 0}});
    const KXGeoSegment2D crossing(Point(15, 0), Point(15, 20));
    const KXGeoSegment2D under(Point(0, 20), Point(20, 20));
    // At x = 15 the second segment has come down to y = 5, within the crossing's range of 0 to 20.
    EXPECT_TRUE(zigzag.IsIntersecting(crossing));
    EXPECT_TRUE(crossing.IsIntersecting(zigzag));
    EXPECT_FALSE(zigzag.IsIntersecting(under));
    // The peak is at y = 10, so even the endless line along y = 20 stays clear.
    EXPECT_FALSE(zigzag.IsIntersecting(KXGeoLine2D(under)));
    EXPECT_TRUE(zigzag.IsIntersecting(KXGeoLine2D(Point(100, 5), Point(101, 5))));
    EXPECT_TRUE(KXGeoHalfLine2D(Point(10, 20), Point(10, 19)).IsIntersecting(zigzag));
    EXPECT_FALSE(KXGeoHalfLine2D(Point(10, 20), Point(10, 21)).IsIntersecting(zigzag));

    // Fewer than two points meet nothing.
    for (const TypeParam& small : {TypeParam(), this->Of({{15, 5}})}) {
        // The single point (15,5) lies on the crossing segment and on the zigzag, and still does
        // not count.
        EXPECT_FALSE(small.IsIntersecting(crossing));
        EXPECT_FALSE(small.IsIntersecting(KXGeoLine2D(crossing)));
        EXPECT_FALSE(small.IsIntersecting(KXGeoHalfLine2D(crossing)));
        EXPECT_FALSE(small.IsIntersecting(zigzag));
        EXPECT_FALSE(zigzag.IsIntersecting(small));
    }
    EXPECT_TRUE(zigzag.IsIntersecting(this->Of({{15, 0}, {15, 20}})));
    EXPECT_FALSE(zigzag.IsIntersecting(this->Of({{0, 20}, {20, 20}, {30, 0}})));
}

TYPED_TEST(KXGeoPolyLine2DTest, SelfIntersection) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        bool crossing;
    };
    // The results fit a check of segments that are not neighbours in the sequence. Going back over
    // the previous segment is no crossing, but the closed square's first and last segments meet at
    // (0,0). A repeated point adds a zero-length segment, so the ones before and after it are no
    // longer neighbours and their contact at (5,0) counts. The last spiral leaves through the side
    // y = 30 at (20,30).
    const Case cases[] = {
        {"empty", {}, false},
        {"back and forth", {{0, 0}, {5, 5}, {0, 0}}, false},
        {"closed square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true},
        {"open square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
        {"figure of eight", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true},
        {"repeated point", {{0, 0}, {5, 0}, {5, 0}, {5, 5}}, true},
        {"spiral in", {{0, 0}, {30, 0}, {30, 30}, {10, 30}, {10, 10}, {20, 10}, {20, 20}}, false},
        {"spiral crossing out", {{0, 0}, {30, 0}, {30, 30}, {10, 30}, {10, 10}, {20, 10}, {20, 40}}, true},
    };
    for (const Case& c : cases) {
        TypeParam polyline;
        // Of needs an initializer_list, which a vector cannot supply, so the points are appended
        // one by one.
        for (const Point& p : c.points) polyline.AddLast(p);
        EXPECT_EQ(polyline.IsSelfIntersecting(), c.crossing) << c.name;
    }
}

TYPED_TEST(KXGeoPolyLine2DTest, BoxAgainstPolylines) {
    const Box box(0, 0, 10, 10);
    Box unset = box;
    unset.Reset();
    const TypeParam empty;
    const TypeParam inside = this->Of({{1, 1}, {9, 9}});
    // No point inside; segment 1 crosses the box and segment 2 touches its corner (10, 10).
    const TypeParam across = this->Of({{-5, 5}, {-5, -5}, {15, 5}, {5, 15}});
    const TypeParam outside = this->Of({{-5, 5}, {-5, -5}, {-1, -5}});
    const TypeParam single = this->Of({{5, 5}});

    // An empty polyline has no point outside, so it is inside any box, even an unset one, although
    // it intersects none.
    EXPECT_TRUE(box.IsInside(empty));
    EXPECT_TRUE(unset.IsInside(empty));
    EXPECT_FALSE(unset.IsInside(inside));
    EXPECT_TRUE(box.IsInside(inside));
    EXPECT_FALSE(box.IsInside(across));

    EXPECT_FALSE(box.IsIntersecting(empty));
    EXPECT_TRUE(box.IsIntersecting(single));
    EXPECT_TRUE(box.IsIntersecting(inside));
    EXPECT_TRUE(box.IsIntersecting(across));
    EXPECT_TRUE(across.IsIntersecting(box));
    EXPECT_FALSE(box.IsIntersecting(outside));
    EXPECT_FALSE(unset.IsIntersecting(inside));

    EXPECT_TRUE(box.IsTriviallyRejected(empty));
    EXPECT_TRUE(unset.IsTriviallyRejected(inside));
    EXPECT_FALSE(box.IsTriviallyRejected(single));
    EXPECT_TRUE(box.IsTriviallyRejected(this->Of({{11, 5}})));
    EXPECT_FALSE(box.IsTriviallyRejected(across));
    // The three points share no outer side, but each segment does: the first stays at x = -5 and
    // the second at y = -5. Rejection is therefore decided per segment.
    EXPECT_TRUE(box.IsTriviallyRejected(this->Of({{-5, 5}, {-5, -5}, {20, -5}})));

    const std::vector<uint32_t> expected = {1, 2};
    // Both methods must give the same segment numbers in the same order.
    for (const KXList<uint32_t>& indexes : {box.IntersectionIndexList(across), box.MyIntersectionIndexList(across)}) {
        std::vector<uint32_t> found;
        for (int32_t i = 0; i < indexes.GetSize(); ++i) found.push_back(indexes[i]);
        EXPECT_EQ(found, expected);
    }
    // The box intersects this point, but there is no segment whose index could be listed.
    EXPECT_EQ(box.IntersectionIndexList(single).GetSize(), 0);

    const Box bounds(across);
    // Top left holds the smallest x and y, and bottom right the largest.
    EXPECT_EQ(bounds.GetTopLeft(), Point(-5, -5));
    EXPECT_EQ(bounds.GetBottomRight(), Point(15, 15));
    EXPECT_FALSE(Box(empty).IsSomewhere());
    Box grown(Point(0, 20));
    // Expanding by an empty polyline changes nothing. The next call adds (1,1) and (9,9) to
    // (0,20), which gives x from 0 to 9 and y from 1 to 20.
    grown.Expand(empty);
    grown.Expand(inside);
    EXPECT_EQ(grown.GetTopLeft(), Point(0, 1));
    EXPECT_EQ(grown.GetBottomRight(), Point(9, 20));
}

}  // namespace
