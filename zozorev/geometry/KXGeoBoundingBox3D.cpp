/*
 * Grows a 3-D box by points, testing both bounds of each axis every time because the first point
 * must replace both, and serializes the six bounds.
 */
#include "zozorev/geometry/KXGeoBoundingBox3D.h"

#include <algorithm>

#include "zozorev/geometry/KXGeoRecord.h"

void KXGeoBoundingBox3D::Expand(const KXGeoPoint3D& q) {
    xmin = std::min(xmin, q.x);
    xmax = std::max(xmax, q.x);
    ymin = std::min(ymin, q.y);
    ymax = std::max(ymax, q.y);
    zmin = std::min(zmin, q.z);
    zmax = std::max(zmax, q.z);
}

bool KXGeoBoundingBox3D::Serialize(KXFile& file) {
    return KXGeoRecord::SerializeFloats(file, {&xmin, &xmax, &ymin, &ymax, &zmin, &zmax}, "kx3dstuff", __LINE__);
}
