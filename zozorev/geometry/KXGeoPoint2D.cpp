/*
 * Turns and floors a map point, either in place or as a changed copy, and passes both coordinates
 * to a file.
 */
#include "zozorev/geometry/KXGeoPoint2D.h"

#include <cmath>

#include "zozorev/geometry/KXGeoRecord.h"
#include "zozorev/geometry/KXGeoVector2D.h"

void KXGeoPoint2D::Rotate(const KXGeoPoint2D& c, float angle) {
    // The arm is taken before the point is overwritten, so c may be this very point.
    KXGeoVector2D arm = *this - c;
    arm.Rotate(angle, 1.0f);
    *this = c + arm;
}

KXGeoPoint2D KXGeoPoint2D::GetRotated(const KXGeoPoint2D& c, float angle) const {
    KXGeoPoint2D turned = *this;
    turned.Rotate(c, angle);
    return turned;
}

void KXGeoPoint2D::Floor() {
    // Floors go towards minus infinity: -0.5 becomes -1, not 0.
    x = std::floor(x);
    y = std::floor(y);
}

KXGeoPoint2D KXGeoPoint2D::GetFloored() const { return KXGeoPoint2D(std::floor(x), std::floor(y)); }

bool KXGeoPoint2D::Serialize(KXFile& file) {
    return KXGeoRecord::SerializeFloats(file, {&x, &y}, "zozorev/KXGeoPoint2D", __LINE__);
}
