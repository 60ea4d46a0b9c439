/*
 * Checks the conversion between screen coordinates and the coordinates of a layout, which has
 * bounds, an origin and a direction for each axis. Points and boxes hold layout coordinates
 * together with their layout: building or assigning them from a screen value maps it in, and
 * casting them to a KXGeo type maps it out. Arithmetic, ordering and clipping work on the layout
 * coordinates in between. In the shared mirrored layout a screen point (x, y) reads (640 - x, 480
 * - y).
 */
#include <gtest/gtest.h>

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXLayout.h"

namespace {

// A layout anchored at the bottom-right corner of a 640 x 480 screen, both axes mirrored.
class KXLayoutTest : public testing::Test {
protected:
    KXLayout mCorner{KXGeoBoundingBox2D(320, 240, 640, 480), KXGeoPoint2D(640, 480), KXLayout::kLeftwards,
                     KXLayout::kUpwards};
};

TEST_F(KXLayoutTest, MapsEachAxisByItsDirection) {
    // With the origin at 100, direction 0 subtracts it on the way in (150 - 100 = 50) and adds it
    // on the way out. Direction 1 is mirrored and uses 100 - v both ways, so 70 gives 30 and 30
    // gives 70.
    const struct {
        uint32_t direction;
        uint32_t type;
        float in, out;
    } cases[] = {
        {0, KXLayout::kScreenToLayout, 150, 50}, {0, KXLayout::kLayoutToScreen, 50, 150},
        {1, KXLayout::kScreenToLayout, 70, 30},  {1, KXLayout::kLayoutToScreen, 30, 70},
        {2, KXLayout::kScreenToLayout, 70, 70},  {0, 7, 70, 70},  // others leave it alone
    };
    for (const auto& c : cases) {
        // One number is cast to both orientation enums, which relies on them using the same values
        // for plain and mirrored.
        const KXLayout layout(KXGeoBoundingBox2D(0, 0, 10, 10), KXGeoPoint2D(100, 100),
                              KXLayout::HorizontalOrientation(c.direction), KXLayout::VerticalOrientation(c.direction));
        // The mapping calls overwrite their argument, so each axis works on its own copy of the
        // input.
        float x = c.in, y = c.in;
        layout.HorizontalMapTo(x, KXLayout::MapType(c.type));
        layout.VerticalMapTo(y, KXLayout::MapType(c.type));
        EXPECT_EQ(x, c.out) << c.direction << " " << c.type;
        EXPECT_EQ(y, c.out) << c.direction << " " << c.type;
    }
}

TEST_F(KXLayoutTest, PointsRoundTripThroughAMirroredLayout) {
    const KXLayoutPoint point(&mCorner, KXGeoPoint2D(600, 470));
    EXPECT_EQ(point.GetX(), 40);
    EXPECT_EQ(point.GetY(), 10);
    EXPECT_EQ(static_cast<KXGeoPoint2D>(KXLayoutPoint(&mCorner, 40, 10)), KXGeoPoint2D(600, 470));

    KXLayoutPoint moved(&mCorner, 40, 10);
    moved += KXGeoVector2D(10, 0);  // along the layout's x: leftwards on the screen
    EXPECT_EQ(static_cast<KXGeoPoint2D>(moved), KXGeoPoint2D(590, 470));
    // Assigning a screen point keeps the point's layout and maps through it: 640 - 630 = 10 and
    // 480 - 400 = 80.
    moved = KXGeoPoint2D(630, 400);
    EXPECT_EQ(moved.GetX(), 10);
    EXPECT_EQ(moved.GetY(), 80);

    EXPECT_TRUE(KXLayoutPoint(&mCorner, 40, 10).IsInsideLayout());
    EXPECT_FALSE(KXLayoutPoint(&mCorner, 400, 10).IsInsideLayout());
    EXPECT_FALSE(KXLayoutPoint().IsInsideLayout());  // no layout: inside nothing, converted unmapped
    EXPECT_EQ(static_cast<KXGeoPoint2D>(KXLayoutPoint(nullptr, 3, 4)), KXGeoPoint2D(3, 4));
}

// One point is greater only if it is greater on both axes. Two different points can therefore be
// unordered, as (6, 5) and (5, 5) are, and a false result does not mean less or equal.
TEST_F(KXLayoutTest, PointOrderIsStrictOnBothAxes) {
    const KXLayoutPoint a(&mCorner, 5, 5);
    EXPECT_TRUE(KXLayoutPoint(&mCorner, 6, 6) > a);
    EXPECT_FALSE(KXLayoutPoint(&mCorner, 6, 5) > a);
    EXPECT_FALSE(KXLayoutPoint(&mCorner, 5, 9) > a);
    EXPECT_FALSE(a > a);
}

TEST_F(KXLayoutTest, BoxesOrderTheirCornersAndConvertToOrderedScreenBoxes) {
    // The corners come in swapped and are sorted to (0, 0) and (100, 20). Mirroring reverses them
    // on the screen, so the cast has to sort once more to give (540, 460)-(640, 480).
    const KXLayoutBox box(&mCorner, 100, 20, 0, 0);
    EXPECT_EQ(box.GetFirst().GetX(), 0);
    EXPECT_EQ(box.GetSecond().GetY(), 20);
    EXPECT_EQ(static_cast<KXGeoBoundingBox2D>(box), KXGeoBoundingBox2D(540, 460, 640, 480));

    // The screen form maps both corners in, and the size form spans along the layout's axes.
    const KXLayoutBox fromScreen(&mCorner, KXGeoBoundingBox2D(540, 460, 640, 480));
    EXPECT_EQ(static_cast<KXGeoBoundingBox2D>(fromScreen), KXGeoBoundingBox2D(540, 460, 640, 480));
    EXPECT_EQ(fromScreen.GetFirst().GetX(), 0);
    // A negative width extends back from the corner: 10 - 5 = 5, so x runs from 5 to 10 while y
    // runs from 10 to 40.
    const KXLayoutBox sized(KXLayoutPoint(&mCorner, 10, 10), -5, 30);
    EXPECT_EQ(sized.GetFirst().GetX(), 5);
    EXPECT_EQ(sized.GetSecond().GetY(), 40);
    EXPECT_EQ(sized.GetLayout(), &mCorner);

    KXLayoutBox moved(box);
    // The vector is added in layout coordinates, giving (10, 5)-(110, 25), so on the screen the
    // box moves left and up.
    moved += KXGeoVector2D(10, 5);
    EXPECT_EQ(static_cast<KXGeoBoundingBox2D>(moved), KXGeoBoundingBox2D(530, 455, 630, 475));

    EXPECT_TRUE(box.IsInsideLayout());
    EXPECT_FALSE(KXLayoutBox(&mCorner, 0, 0, 400, 10).IsInsideLayout());
    // The layout's own bounds are held in layout coordinates.
    EXPECT_EQ(mCorner.GetBoundingBox().GetSecond().GetX(), 320);
}

TEST_F(KXLayoutTest, ClipKeepsTheCommonPartAndLeavesDisjointBoxesInverted) {
    const KXLayoutBox a(&mCorner, 0, 0, 50, 50), b(&mCorner, 20, 30, 80, 90);
    // The result takes the larger of the first corners and the smaller of the second ones.
    const KXLayoutBox common = a.Clip(b);
    EXPECT_EQ(common.GetFirst().GetX(), 20);
    EXPECT_EQ(common.GetFirst().GetY(), 30);
    EXPECT_EQ(common.GetSecond().GetX(), 50);
    EXPECT_EQ(common.GetSecond().GetY(), 50);

    // The first corner becomes (60, 60) and the second (50, 50), and they are not sorted, so the
    // inversion marks an empty result. Since > needs both axes, boxes apart on one axis alone
    // would not show up in this comparison.
    const KXLayoutBox apart = a.Clip(KXLayoutBox(&mCorner, 60, 60, 70, 70));
    EXPECT_TRUE(apart.GetFirst() > apart.GetSecond());
}

}  // namespace
