// A plane through three points, with its frame, unit normal, homogeneous equation n . P + d = 0
// and height equation z = a x + b y + c.
//
// Storing points or a frame updates nothing: the derived fields are computed on request
// (InitializeAll). The normal follows the order of the points; the height equation is the same
// for either order. A plane parallel to the z axis has no height equation (a, b and c become
// infinite or not-a-number).
#pragma once

#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class KXGeoVector2D;

class KXGeoPlane3D {
public:
    KXGeoPlane3D() = default;
    KXGeoPlane3D(const KXGeoPoint3D& p0, const KXGeoPoint3D& p1, const KXGeoPoint3D& p2) : mP0(p0), mP1(p1), mP2(p2) {}

    void SetPoints(const KXGeoPoint3D& p0, const KXGeoPoint3D& p1, const KXGeoPoint3D& p2) {
        mP0 = p0;
        mP1 = p1;
        mP2 = p2;
    }
    // Stores p0 and the frame only; p1 and p2 stay.
    void SetFrame(const KXGeoPoint3D& p0, const KXGeoVector3D& u, const KXGeoVector3D& v) {
        mP0 = p0;
        mU = u;
        mV = v;
    }

    // u = p1 - p0, v = p2 - p0.
    void ComputeVectors() {
        mU = mP1 - mP0;
        mV = mP2 - mP0;
    }
    // n = u x v over its length.
    void ComputeNormal();
    // d = -(n . p0).
    void ComputeHomogenEquation() { mD = -(mN.x * mP0.x + mN.y * mP0.y + mN.z * mP0.z); }
    // a, b and c from n and d.
    void ComputeZEquation();
    // The four steps above in order.
    void InitializeAll() {
        ComputeVectors();
        ComputeNormal();
        ComputeHomogenEquation();
        ComputeZEquation();
    }

    // The height of the plane above (x, y).
    float ComputeZ(float x, float y) const { return mA * x + mB * y + mC; }
    // The height at p0 moved by (dx, dy), less the height of p0.
    float ComputeZIncrement(float dx, float dy) const { return mA * (mP0.x + dx) + mB * (mP0.y + dy) + mC - mP0.z; }

    // Moves the plane's points; the normal, the frame, a and b stay, d and c follow.
    KXGeoPlane3D& operator+=(const KXGeoVector3D& t);
    // Moves the points on the map, keeping their heights.
    KXGeoPlane3D& operator+=(const KXGeoVector2D& t);

    const KXGeoVector3D& GetNormal() const { return mN; }
    const KXGeoPoint3D& GetP0() const { return mP0; }
    const KXGeoPoint3D& GetP1() const { return mP1; }
    const KXGeoPoint3D& GetP2() const { return mP2; }
    const KXGeoVector3D& GetU() const { return mU; }
    const KXGeoVector3D& GetV() const { return mV; }
    float GetA() const { return mA; }
    float GetB() const { return mB; }
    float GetC() const { return mC; }
    float GetD() const { return mD; }

    // The 88-byte record: p1, p2, n, p0, u, v, a, b, c, d, 22 floats. Reading restores the derived
    // fields as stored. False after a report when a transfer fails.
    bool Serialize(KXFile& file);

private:
    // d and c for the moved p0.
    void FollowMove();

    KXGeoPoint3D mP0;
    KXGeoPoint3D mP1;
    KXGeoPoint3D mP2;
    KXGeoVector3D mU;
    KXGeoVector3D mV;
    KXGeoVector3D mN;
    float mD = 0.0f;
    float mA = 0.0f;
    float mB = 0.0f;
    float mC = 0.0f;
};
