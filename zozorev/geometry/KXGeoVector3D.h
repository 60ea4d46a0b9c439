// The small 3-D geometry of heights: x and y on the map plane in the units of the 2-D geometry,
// z the height.
#pragma once

#include <cmath>

#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;

class KXGeoVector3D {
public:
    KXGeoVector3D() = default;
    KXGeoVector3D(float px, float py, float pz) : x(px), y(py), z(pz) {}
    // b - a.
    KXGeoVector3D(const KXGeoVector3D& a, const KXGeoVector3D& b) : x(b.x - a.x), y(b.y - a.y), z(b.z - a.z) {}
    // The map point at height z.
    KXGeoVector3D(const KXGeoPoint2D& p, float pz) : x(p.x), y(p.y), z(pz) {}

    KXGeoVector3D operator+(const KXGeoVector3D& t) const { return KXGeoVector3D(x + t.x, y + t.y, z + t.z); }
    KXGeoVector3D operator-(const KXGeoVector3D& t) const { return KXGeoVector3D(x - t.x, y - t.y, z - t.z); }
    KXGeoVector3D operator*(float f) const { return KXGeoVector3D(x * f, y * f, z * f); }
    // The dot product.
    float operator*(const KXGeoVector3D& t) const { return x * t.x + y * t.y + z * t.z; }
    // The cross product.
    KXGeoVector3D operator^(const KXGeoVector3D& t) const {
        return KXGeoVector3D(y * t.z - z * t.y, z * t.x - x * t.z, x * t.y - y * t.x);
    }

    // The largest of abs(x), abs(y), abs(z).
    float Norm() const { return std::sqrt(*this * *this); }
    float MaxNorm() const;
    // The offset of this position from its projection on the line through a and b: its length is
    // the distance from the line. a = b divides by zero.
    KXGeoVector3D DistanceVectorToLine(const KXGeoVector3D& a, const KXGeoVector3D& b) const;

    // The 12-byte record x, y, z. False after a report when a transfer fails.
    bool Serialize(KXFile& file);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A position in 3-D: the difference of two positions is a vector.
using KXGeoPoint3D = KXGeoVector3D;
