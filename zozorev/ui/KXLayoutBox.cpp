/*
 * Keeps a box as two corners in layout coordinates, the first holding the smaller x and y. Each
 * constructor here ends in CheckCorners to set up that order, which Clip relies on when it
 * compares corners.
 */
#include "zozorev/ui/KXLayoutBox.h"

#include <algorithm>

#include "zozorev/geometry/KXGeoVector2D.h"

KXLayoutBox::KXLayoutBox(const KXLayoutPoint& first, const KXLayoutPoint& second)
    : KXLayoutObject(first.GetLayout()), mpointFirst(first), mpointSecond(second) {
    CheckCorners();
}

KXLayoutBox::KXLayoutBox(const KXLayoutPoint& point, float width, float height)
    : KXLayoutObject(point.GetLayout()), mpointFirst(point), mpointSecond(point) {
    mpointSecond += KXGeoVector2D(width, height);
    CheckCorners();
}

KXLayoutBox::KXLayoutBox(const KXLayout* layout, const KXGeoBoundingBox2D& box)
    : KXLayoutObject(layout), mpointFirst(layout, box.GetTopLeft()), mpointSecond(layout, box.GetBottomRight()) {
    CheckCorners();
}

KXLayoutBox::KXLayoutBox(const KXLayout* layout, float x1, float y1, float x2, float y2)
    : KXLayoutObject(layout), mpointFirst(layout, x1, y1), mpointSecond(layout, x2, y2) {
    CheckCorners();
}

// Corners (50, 5) and (10, 20) become (10, 5) and (50, 20). All four values are read before either
// corner is overwritten.
void KXLayoutBox::CheckCorners() {
    const float x1 = mpointFirst.GetX(), y1 = mpointFirst.GetY();
    const float x2 = mpointSecond.GetX(), y2 = mpointSecond.GetY();
    mpointFirst = KXLayoutPoint(mpLayout, std::min(x1, x2), std::min(y1, y2));
    mpointSecond = KXLayoutPoint(mpLayout, std::max(x1, x2), std::max(y1, y2));
}

// Coordinates are compared as they stand, so both boxes should belong to the same layout. The
// result is not sorted: 0 to 10 clipped by 20 to 30 gives 20 to 10, which marks boxes that do not
// meet.
KXLayoutBox KXLayoutBox::Clip(const KXLayoutBox& box) const {
    KXLayoutBox clipped(*this);
    clipped.mpointFirst.SetPosition(std::max(mpointFirst.GetX(), box.mpointFirst.GetX()),
                                    std::max(mpointFirst.GetY(), box.mpointFirst.GetY()));
    clipped.mpointSecond.SetPosition(std::min(mpointSecond.GetX(), box.mpointSecond.GetX()),
                                     std::min(mpointSecond.GetY(), box.mpointSecond.GetY()));
    return clipped;
}

KXLayoutBox& KXLayoutBox::operator+=(const KXGeoVector2D& vector) {
    mpointFirst += vector;
    mpointSecond += vector;
    return *this;
}

KXLayoutBox::operator KXGeoBoundingBox2D() const {
    const KXGeoPoint2D a = mpointFirst, b = mpointSecond;
    // A mirrored axis reverses the order: with origin 800, layout x 10 to 50 is screen x 790 to
    // 750, so the corners are sorted again.
    return KXGeoBoundingBox2D(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool KXLayoutBox::IsInsideLayout() const {
    return mpointFirst.IsInsideLayout() && mpointSecond.IsInsideLayout();
}
