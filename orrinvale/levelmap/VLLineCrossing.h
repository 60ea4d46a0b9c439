// The order in which the lines crossed by one step of a moving body are applied, shared by the
// actors and the moving sceneries: twin elevation lines are dropped (reported), lines the step
// only grazes from their supporting line are dropped, elevation lines go first in chain order
// (each joining the floor reached by the one before), and the other lines follow by the distance
// along the step at which they are crossed.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLScratchList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

class VLLine;
class VLSightObstacle;

namespace VLLineCrossing {

// Every elevation line's later twins (the same kind word, the same two ends in either order)
// are reported as "Double bond : (%f,%f) - (%f,%f) !\n" under the caller's source file name and
// removed.
void DropTwins(VLScratchList<VLLine*>& lines, const char* source);
// Removes the lines on whose supporting line the step's start lies (determinant exactly 0).
void DropGrazing(VLScratchList<VLLine*>& lines, const KXGeoPoint2D& start);
// Moves the elevation lines to the front in chain order from the floor `floor` (null: the level
// ground); the count of elevation lines.
int32_t ChainElevationLines(VLScratchList<VLLine*>& lines, VLSightObstacle* floor);
// Sorts the lines from `first` on by the squared distance from the step's start to where the step
// crosses each (0 when it does not cross in one point), when there are two or more.
void SortAlongStep(VLScratchList<VLLine*>& lines, int32_t first, const KXGeoSegment2D& step);

}  // namespace VLLineCrossing
