// The shared double of the level map's straight-walk test: records each question and answers
// the value the test sets.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "tests/support/CallLog.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace zrtest {

class ReachabilityDouble : public VLReachabilityInterface, public CallLog {
public:
    bool IsReachableThick(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                          const KXGeoVector2D& halfSize) override {
        Record("IsReachableThick", from, to, layer, halfSize);
        return mbReachable;
    }

    bool mbReachable = true;
};

}  // namespace zrtest
