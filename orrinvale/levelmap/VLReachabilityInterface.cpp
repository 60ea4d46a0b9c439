/*
 * Builds the straight-walk test from two of the interface's virtual queries, the end position
 * first and then the way to it.
 */
#include "orrinvale/levelmap/VLReachabilityInterface.h"

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

bool VLReachabilityInterface::IsStraightMovementAutorized(const KXGeoPoint2D& from, const KXGeoPoint2D& to,
                                                          uint16_t layer, const KXGeoBoundingBox2D& box) {
    const KXGeoVector2D toVector(to);
    // The box is relative to the mover: a maximum corner of (5, 3) with `to` at (100, 50) is
    // tested at (105, 53).
    if (!IsPositionAutorized(box + toVector, layer)) return false;
    // Only the maximum corner gives the body's size.
    return IsReachableThick(from, to, layer, KXGeoVector2D(box.GetBottomRight()));
}
