// A point of the level map: a position with a word of kind bits. The grid registers a point on
// one layer, in the one cell that holds it, and owns it.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;

// Kind bits of a point. A query for a set of bits takes the active points that hold all of them.
using VLpointType = uint32_t;
inline constexpr VLpointType VLpointTypeRepulsive = 0x2;   // steering (with the mobile sceneries' points)
inline constexpr VLpointType VLpointTypeAllAround = 0x4;   // repels all around: no action field
inline constexpr VLpointType VLpointTypeScript = 0x40;

class VLPoint : public KXGeoPoint2D {
public:
    // At (0, 0) unless given, kind 0 unless given, active.
    VLPoint() = default;
    explicit VLPoint(VLpointType type) : meType(type) {}
    VLPoint(const KXGeoPoint2D& position, VLpointType type) : KXGeoPoint2D(position), meType(type) {}
    VLPoint(float x, float y, VLpointType type) : KXGeoPoint2D(x, y), meType(type) {}
    virtual ~VLPoint() = default;

    // Reads the older point record, i16 x and i16 y; answers the bytes read. A truncated record is
    // a fatal report.
    uint32_t InitializeFromOldLevelFile(KXFile& file);

    // Whether the kind holds every bit of `type`.
    bool IsOfType(VLpointType type) const { return (meType & type) == type; }

    VLpointType meType = 0;
    bool mbActive = true;
};
