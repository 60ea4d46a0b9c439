// The level map's straight-walk test for a body of some size, as the position records and the
// steering ask it. The grid answers it (its 2-D reachability); tests install a double.
#pragma once

#include <cstdint>

class KXGeoPoint2D;
class KXGeoVector2D;

class VLReachabilityInterface {
public:
    virtual ~VLReachabilityInterface() = default;

    // Whether a body of that half-size (half width, half height of its move box) walks straight
    // from one point to the other on the layer without crossing a motion line.
    virtual bool IsReachableThick(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                  const KXGeoVector2D& halfSize) = 0;

    // The level's, or null.
    inline static VLReachabilityInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
