// The level map's free places and straight walks for a body of some size, as the position
// records, the steering and the actors ask them. The grid answers them (its free positions and
// 2-D reachability); tests install a double.
#pragma once

#include <cstdint>

class KXGeoBoundingBox2D;
class KXGeoPoint2D;
class KXGeoVector2D;

class VLReachabilityInterface {
public:
    virtual ~VLReachabilityInterface() = default;

    // Whether a body of that half-size (half width, half height of its move box) walks straight
    // from one point to the other on the layer without crossing a motion line.
    virtual bool IsReachableThick(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                  const KXGeoVector2D& halfSize) = 0;
    // Whether the box lies on the map and meets no motion line of the layer: a free place for a
    // body.
    virtual bool IsPositionAutorized(const KXGeoBoundingBox2D& box, uint16_t layer) = 0;
    // Moves the box to the nearest free place on the layer (the second form on the side of the
    // lines where `near` lies); whether it stands free now.
    virtual bool FindAutorizedPosition(KXGeoBoundingBox2D& box, uint16_t layer) = 0;
    virtual bool FindAutorizedPosition(KXGeoBoundingBox2D& box, const KXGeoPoint2D& near, uint16_t layer) = 0;
    // The same for a box reached in a straight line from `from`: the way from the box's centre to
    // `from` is cleared first, then the box is freed.
    virtual bool FindAutorizedPositionStraight(KXGeoBoundingBox2D& box, const KXGeoPoint2D& from, uint16_t layer) = 0;

    // Whether the mover's box (relative to its point) placed at `to` is a free position and a
    // body of half-size its maximum corner sweeps from `from` to `to`.
    virtual bool IsStraightMovementAutorized(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                             const KXGeoBoundingBox2D& box);

    // The level's, or null.
    inline static VLReachabilityInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
