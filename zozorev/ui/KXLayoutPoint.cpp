/*
 * Keeps a point in layout coordinates and calls the layout's two axis maps whenever a screen point
 * comes in or goes out; with no layout the numbers pass through unchanged.
 */
#include "zozorev/ui/KXLayoutPoint.h"

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXLayout.h"

KXLayoutPoint::KXLayoutPoint(const KXLayout* layout, const KXGeoPoint2D& point) : KXLayoutObject(layout) {
    *this = point;
}

KXLayoutPoint& KXLayoutPoint::operator=(const KXGeoPoint2D& point) {
    mfX = point.x;
    mfY = point.y;
    if (mpLayout != nullptr) {
        mpLayout->HorizontalMapTo(mfX, KXLayout::kScreenToLayout);
        mpLayout->VerticalMapTo(mfY, KXLayout::kScreenToLayout);
    }
    return *this;
}

// The vector is added to the stored coordinates without mapping, so it must already be in layout
// units.
KXLayoutPoint& KXLayoutPoint::operator+=(const KXGeoVector2D& vector) {
    mfX += vector.x;
    mfY += vector.y;
    return *this;
}

KXLayoutPoint::operator KXGeoPoint2D() const {
    KXGeoPoint2D point(mfX, mfY);
    if (mpLayout != nullptr) {
        mpLayout->HorizontalMapTo(point.x, KXLayout::kLayoutToScreen);
        mpLayout->VerticalMapTo(point.y, KXLayout::kLayoutToScreen);
    }
    return point;
}

// The test runs on the screen: both the layout's box and this point are converted first.
bool KXLayoutPoint::IsInsideLayout() const {
    if (mpLayout == nullptr) return false;
    return static_cast<KXGeoBoundingBox2D>(mpLayout->GetBoundingBox()).IsInside(static_cast<KXGeoPoint2D>(*this));
}
