// The shared double of the level map's free places and straight walks: records each question and
// answers the values the test sets. A free place is found where the box stands, or, when asked,
// with its centre moved onto `mpointFree`.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "tests/support/CallLog.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace zrtest {

class ReachabilityDouble : public VLReachabilityInterface, public CallLog {
public:
    bool IsReachableThick(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                          const KXGeoVector2D& halfSize) override {
        Record("IsReachableThick", from, to, layer, halfSize);
        return mbReachable;
    }
    bool IsPositionAutorized(const KXGeoBoundingBox2D& box, uint16_t layer) override {
        Record("IsPositionAutorized", box.GetTopLeft(), box.GetBottomRight(), layer);
        return mbAuthorised;
    }
    bool FindAutorizedPosition(KXGeoBoundingBox2D& box, uint16_t layer) override {
        Record("FindAutorizedPosition", box.GetTopLeft(), box.GetBottomRight(), layer);
        return Place(box);
    }
    bool FindAutorizedPosition(KXGeoBoundingBox2D& box, const KXGeoPoint2D& near, uint16_t layer) override {
        Record("FindAutorizedPosition", box.GetTopLeft(), box.GetBottomRight(), near, layer);
        return Place(box);
    }
    bool FindAutorizedPositionStraight(KXGeoBoundingBox2D& box, const KXGeoPoint2D& from, uint16_t layer) override {
        Record("FindAutorizedPositionStraight", box.GetTopLeft(), box.GetBottomRight(), from, layer);
        return Place(box);
    }

    bool mbReachable = true;
    bool mbAuthorised = true;
    bool mbFreePlace = true;
    bool mbMoveToFree = false;
    KXGeoPoint2D mpointFree;

private:
    bool Place(KXGeoBoundingBox2D& box) const {
        if (mbFreePlace && mbMoveToFree) {
            box += KXGeoVector2D(box.GetCenter(), mpointFree);
        }
        return mbFreePlace;
    }
};

}  // namespace zrtest
