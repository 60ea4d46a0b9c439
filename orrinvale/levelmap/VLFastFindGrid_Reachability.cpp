// 2-D reachability on one layer: whether a point, or a body of some size, goes straight from here
// to there without crossing a motion line. The body's move is one quadrilateral test against the
// lines under its search box, whatever its length.
#include "orrinvale/levelmap/VLFastFindGrid_Walk.h"
#include "orrinvale/levelmap/VLSweep.h"

bool VLFastFindGrid::IsSweepClear(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                  const KXGeoVector2D& halfSize, bool bMobile) {
    if (from == to) return true;
    const VLsweep sweep = vlsweep::MakeSweep(from, to, halfSize.x - 1.0f, halfSize.y - 1.0f);
    marrayScratchLines.Destroy();
    vlgridwalk::CollectLines(*this, marrayScratchLines, layer, sweep.box, VLlineTypeMotion);
    if (bMobile) vlgridwalk::AddMobileLines(*this, marrayScratchLines, layer, sweep.box);
    const int32_t count = marrayScratchLines.GetSize();
    if (count == 0) return true;
    // The long sides, crossed or touched.
    const KXGeoSegment2D first(sweep.q[0], sweep.q[1]);
    const KXGeoSegment2D second(sweep.q[2], sweep.q[3]);
    for (int32_t i = 0; i < count; ++i) {
        const VLLine* line = marrayScratchLines[i];
        if (line->IsIntersecting(first) || line->IsIntersecting(second)) return false;
    }
    // A line lying inside, caught by its first end.
    for (int32_t i = 0; i < count; ++i)
        if (vlsweep::IsStrictlyInside(sweep, marrayScratchLines[i]->GetFirstPoint())) return false;
    return true;
}

bool VLFastFindGrid::IsReachableThick(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                      const KXGeoVector2D& halfSize) {
    return IsSweepClear(from, to, layer, halfSize, false);
}

bool VLFastFindGrid::IsReachableThickMobile(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                            const KXGeoVector2D& halfSize) {
    return IsSweepClear(from, to, layer, halfSize, true);
}

bool VLFastFindGrid::IsReachable(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer) {
    const KXGeoSegment2D movement(from, to);
    marrayScratchLines.Destroy();
    vlgridwalk::CollectLines(*this, marrayScratchLines, layer, KXGeoBoundingBox2D(movement), VLlineTypeMotion);
    for (int32_t i = 0; i < marrayScratchLines.GetSize(); ++i)
        if (marrayScratchLines[i]->IsIntersecting(movement)) return false;
    return true;
}

bool VLFastFindGrid::IsIntersectingSectorBoundary(uint16_t layer, const KXGeoBoundingBox2D& box) {
    marrayScratchLines.Destroy();
    vlgridwalk::CollectLines(*this, marrayScratchLines, layer, box, VLlineTypeMotion);
    for (int32_t i = 0; i < marrayScratchLines.GetSize(); ++i)
        if (box.IsIntersecting(*marrayScratchLines[i])) return true;
    return false;
}
