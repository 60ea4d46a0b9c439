// A motion line: an edge of a motion area, which walking may not cross.
#pragma once

#include "orrinvale/levelmap/VLLine.h"

class VLMotionLine : public VLLine {
public:
    VLMotionLine() : VLLine(VLlineTypeMotion) {}
    VLMotionLine(const KXGeoPoint2D& start, const KXGeoPoint2D& end) : VLLine(start, end, VLlineTypeMotion) {}

    // The id of the motion-area sector whose edge this is; 0xFFFF when none.
    uint16_t musMotionArea = 0xFFFF;
};
