// A segment between two 3-D positions.
#pragma once

#include "zozorev/geometry/KXGeoVector3D.h"

// Holds two 3-D positions by value, both at the origin by default, and compares segments as
// unordered pairs of ends. Swapping the ends therefore keeps equality, though GetFirst and
// GetSecond then answer differently.
class KXGeoSegment3D {
public:
    KXGeoSegment3D() = default;
    KXGeoSegment3D(const KXGeoPoint3D& first, const KXGeoPoint3D& second) : mFirst(first), mSecond(second) {}

    void Set(const KXGeoPoint3D& first, const KXGeoPoint3D& second) {
        mFirst = first;
        mSecond = second;
    }
    const KXGeoPoint3D& GetFirst() const { return mFirst; }
    const KXGeoPoint3D& GetSecond() const { return mSecond; }

    // The same ends in the same or in the opposite order, compared exactly.
    bool operator==(const KXGeoSegment3D& segment) const {
        return (Equal(mFirst, segment.mFirst) && Equal(mSecond, segment.mSecond)) ||
               (Equal(mFirst, segment.mSecond) && Equal(mSecond, segment.mFirst));
    }
    bool operator!=(const KXGeoSegment3D& segment) const { return !(*this == segment); }

private:
    // There is no tolerance: ends that differ by the least rounding are different, and a
    // not-a-number coordinate makes a segment unequal even to itself.
    static bool Equal(const KXGeoPoint3D& a, const KXGeoPoint3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    KXGeoPoint3D mFirst;
    KXGeoPoint3D mSecond;
};
