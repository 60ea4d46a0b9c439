/*
 * Computes the longer 3-D vector operations and passes x, y and z to the shared float transfer,
 * whose argument order fixes the record's layout.
 */
#include "zozorev/geometry/KXGeoVector3D.h"

#include <algorithm>
#include <cmath>

#include "zozorev/geometry/KXGeoRecord.h"

float KXGeoVector3D::MaxNorm() const { return std::max({std::fabs(x), std::fabs(y), std::fabs(z)}); }

KXGeoVector3D KXGeoVector3D::DistanceVectorToLine(const KXGeoVector3D& a, const KXGeoVector3D& b) const {
    const KXGeoVector3D d = b - a;
    const KXGeoVector3D unit = d * (1.0f / std::sqrt(d * d));
    const KXGeoVector3D offset = *this - a;
    // Subtracts the part along the line: for a = (0,0,0), b = (2,0,0), position (1,3,0) leaves
    // (0,3,0).
    return offset - unit * (offset * unit);
}

bool KXGeoVector3D::Serialize(KXFile& file) {
    return KXGeoRecord::SerializeFloats(file, {&x, &y, &z}, "kx3dstuff", __LINE__);
}
