// An axis-aligned 3-D box. The empty box has every minimum at +1e30 and every maximum at -1e30,
// so that the first point added sets both.
#pragma once

#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;

class KXGeoBoundingBox3D {
public:
    KXGeoBoundingBox3D() = default;

    void SetTopLeftFront(const KXGeoVector3D& t) {
        xmin = t.x;
        ymin = t.y;
        zmin = t.z;
    }
    void SetBottomRightBack(const KXGeoVector3D& t) {
        xmax = t.x;
        ymax = t.y;
        zmax = t.z;
    }
    // On each axis, the minimum drops to q and the maximum rises to it.
    void Expand(const KXGeoPoint3D& q);
    // Closed on every axis.
    bool IsInside(const KXGeoVector3D& q) const {
        return xmin <= q.x && q.x <= xmax && ymin <= q.y && q.y <= ymax && zmin <= q.z && q.z <= zmax;
    }

    // The 24-byte record xmin, xmax, ymin, ymax, zmin, zmax. False after a report when a transfer
    // fails.
    bool Serialize(KXFile& file);

    float xmin = Empty;
    float xmax = -Empty;
    float ymin = Empty;
    float ymax = -Empty;
    float zmin = Empty;
    float zmax = -Empty;

private:
    static constexpr float Empty = 1e30f;
};
