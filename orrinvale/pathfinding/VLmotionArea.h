// One walkable area of a layer as the path finder sees it: the area's sector (a motion area or a
// lift), the obstacle sectors inside it that are switched on, and the segments of the walls that
// the fast straight-line test looks at. The level map's motion reader makes two records per area,
// this one and an empty twin that holds the obstacle sectors switched off; the path finder owns
// both, not the sectors.
#pragma once

#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

class VLSector;
class VLSectorMotionArea;

struct VLmotionArea {
    KXList<VLSector*> mlistObstacles;
    VLSectorMotionArea* mpArea = nullptr;
    KXArray<KXGeoSegment2D> marraySegments;
};
