/*
 * Derives a plane's unit normal and height equation from its frame and keeps them valid when the
 * plane is moved. The steps depend on each other: the normal needs the frame, d needs the normal,
 * and the height equation needs both.
 */
#include "zozorev/geometry/KXGeoPlane3D.h"

#include <cmath>

#include "zozorev/geometry/KXGeoRecord.h"
#include "zozorev/geometry/KXGeoVector2D.h"

void KXGeoPlane3D::ComputeNormal() {
    const KXGeoVector3D cross = mU ^ mV;
    const float length = std::sqrt(cross * cross);
    // Collinear points give length 0 and a not-a-number normal.
    mN = KXGeoVector3D(cross.x / length, cross.y / length, cross.z / length);
}

void KXGeoPlane3D::ComputeZEquation() {
    // Solves n . P + d = 0 for z: n = (0,0,1) and d = -5 give k = -1 and c = 5.
    const float k = -1.0f / mN.z;
    mA = mN.x * k;
    mB = mN.y * k;
    mC = mD * k;
}

KXGeoPlane3D& KXGeoPlane3D::operator+=(const KXGeoVector3D& t) {
    mP0 = mP0 + t;
    mP1 = mP1 + t;
    mP2 = mP2 + t;
    FollowMove();
    return *this;
}

KXGeoPlane3D& KXGeoPlane3D::operator+=(const KXGeoVector2D& t) {
    const KXGeoVector3D flat(t, 0.0f);
    mP0 = mP0 + flat;
    mP1 = mP1 + flat;
    mP2 = mP2 + flat;
    FollowMove();
    return *this;
}

void KXGeoPlane3D::FollowMove() {
    // Needs p0 already moved and the normal computed; d must be refreshed before c, which is taken
    // from it.
    ComputeHomogenEquation();
    mC = -mD / mN.z;
}

bool KXGeoPlane3D::Serialize(KXFile& file) {
    return KXGeoRecord::SerializeFloats(file,
                                        {&mP1.x, &mP1.y, &mP1.z, &mP2.x, &mP2.y, &mP2.z, &mN.x, &mN.y, &mN.z,
                                         &mP0.x, &mP0.y, &mP0.z, &mU.x, &mU.y, &mU.z, &mV.x, &mV.y, &mV.z,
                                         &mA, &mB, &mC, &mD},
                                        "kx3dstuff", __LINE__);
}
