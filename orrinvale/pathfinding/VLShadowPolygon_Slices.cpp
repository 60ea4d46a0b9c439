// The view field's floor slices: the ground and every raised floor that the cone reaches, each
// with the cone's outline on it, clipped to the view, in drawing order (the ground first, then by
// layer); and the per-slice set-up of the raster.
#include <memory>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/pathfinding/VLPathfindingCommon.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXListUnique.h"

namespace {

// An empty polygon leaves the box as its default constructor made it; the calls below pass
// polygons that hold at least one point.
KXGeoBoundingBox2D BoxOf(const KXGeoPolygon2DList& polygon) {
    KXGeoBoundingBox2D box;
    for (uint32_t k = 0; k < polygon.Size(); ++k) box.Expand(polygon.Get(k));
    return box;
}

}  // namespace

// The obstacle owns its outlines, its cut obstacle and its boundaries, so their pointers must not
// be deleted elsewhere.
VLShadowPolygon::VLvisibleObstacle::~VLvisibleObstacle() {
    FreeOutlines();
    delete mpCutObstacle;
    for (int32_t i = 0; i < mlistBoundaries.GetSize(); ++i) delete mlistBoundaries[i];
}

// Delete takes an inclusive index range, hence the size - 1; the outlines themselves are freed
// first because the list holds bare pointers.
void VLShadowPolygon::VLvisibleObstacle::FreeOutlines() {
    for (int32_t i = 0; i < mlistOutlines.GetSize(); ++i) delete mlistOutlines[i];
    mlistOutlines.Delete(0, mlistOutlines.GetSize() - 1);
}

// Slices are only appended here, so those of an earlier cone must have been freed by CleanUp
// first. Each kept slice gets its radii, its outline on the screen, the outline clipped to the
// view, and its boxes in map, screen and view coordinates. mboxUnion ends up covering the screen
// boxes of all kept slices, which ApplyMasks needs later.
void VLShadowPolygon::GetProjectionAreas() {
    const uint32_t count = mpolygonCone.Size();
    const KXGeoVector2D corner(mboxView.GetTopLeft().x, mboxView.GetTopLeft().y);
    mboxUnion.Reset();

    // The radii of a slice; false when the cone does not reach its floor.
    const auto setRadii = [&](VLprojectionArea* area) {
        // The radius is worked out per slice, and a result of exactly 0 drops the slice. It has to
        // be set before the outline is built, since the cone's points are scaled by it. In fog or
        // at night the drawn radius is derived from the day radius, and both are kept.
        const float radius = ComputeRadius(area);
        if (radius == 0.0f) return false;
        area->mfDayRadius = radius;
        area->mfRadius = mbFogOrNight ? ComputeNightRadius(radius, area) : radius;
        return true;
    };

    if (mboxView.IsIntersecting(mboxCone)) {
        auto* ground = new VLprojectionArea();
        // Point 0 of the outline is the eye itself, which is why the loop over the cone's points
        // starts at 1. The others are offsets scaled by the radius: with the eye at (1000, 600),
        // radius 400 and offset (0.5, 0.25), the point is (1200, 700).
        ground->mpolygonCone.AddLast(mpointEyeGround);
        bool bKept = setRadii(ground);
        if (bKept) {
            for (uint32_t i = 1; i < count; ++i) {
                ground->mpolygonCone.AddLast(mpointEyeGround + ground->mfRadius * KXGeoVector2D(mpolygonCone.Get(i)));
            }
            mboxView.ClipAttached(ground->mpolygonCone, ground->mpolygonClipped);
            bKept = ground->mpolygonClipped.Size() != 0;
        }
        if (bKept) {
            // The ground has height 0, so map and screen boxes start out equal. The screen box is
            // copied before the map box is stretched to the eye; otherwise an eye outside the view
            // would enlarge the area to be drawn.
            ground->mboxMap = BoxOf(ground->mpolygonClipped);
            ground->mboxScreen = ground->mboxMap;
            ground->mboxView = ground->mboxScreen - corner;
            ground->mboxMap.Expand(mpointEyeGround);
            mlistProjectionAreas.InsertLast(ground);
            mboxUnion = ground->mboxScreen;
        } else {
            delete ground;
            mboxUnion.Reset();
        }
    }

    if (mpGrid != nullptr) {
        KXListUnique<VLSightObstacle*> floors;
        mpGrid->GetObstacles(floors, 0, mboxCone, VLsightObstacleTypeFloor | VLsightObstacleTypeViewFieldFloor);
        for (int32_t f = 0; f < floors.GetSize(); ++f) {
            VLSightObstacle* floor = floors[f];
            // The unique_ptr frees the slice on every continue below; only the release at the end
            // hands it to the list, which CleanUp empties.
            auto area = std::make_unique<VLprojectionArea>();
            area->mpObstacle = floor;
            area->mboxMap = floor->mboxGround.Clip(mboxCone);
            if (!area->mboxMap.IsSomewhere() || !IsBoxInsideField(area->mboxMap)) continue;
            // The eye joins the box only after the wedge test. A box that holds the cone's apex
            // would pass that test wherever the floor lies.
            area->mboxMap.Expand(mpointEyeGround);
            area->mboxScreen = mboxView.Clip(floor->mboxScreen);
            if (!area->mboxScreen.IsSomewhere()) continue;
            const KXGeoPlane3D& top = floor->mplaneTop;
            const float eyeFloor = top.ComputeZ(mpointEyeGround.x, mpointEyeGround.y);
            // On the screen a point stands higher by its height: an eye at (500, 400) over a floor
            // plane at 60 gives (500, 340).
            area->mpolygonCone.AddLast(KXGeoPoint2D(mpointEyeGround.x, mpointEyeGround.y - eyeFloor));
            if (!setRadii(area.get())) continue;
            for (uint32_t i = 1; i < count; ++i) {
                // The point is found on the map first and then raised by the plane's height at
                // that very place, so on a sloping floor each point gets its own lift.
                KXGeoPoint2D point = mpointEyeGround + area->mfRadius * KXGeoVector2D(mpolygonCone.Get(i));
                point.y -= top.ComputeZ(point.x, point.y);
                area->mpolygonCone.AddLast(point);
            }
            // The box is narrowed to the outline before the polygon is clipped to it, and
            // afterwards shrunk once more to what the clipping left.
            area->mboxScreen = area->mboxScreen.Clip(BoxOf(area->mpolygonCone));
            if (!area->mboxScreen.IsSomewhere()) continue;
            area->mboxScreen.ClipAttached(area->mpolygonCone, area->mpolygonClipped);
            if (area->mpolygonClipped.Size() == 0) continue;
            area->mboxScreen = BoxOf(area->mpolygonClipped);
            area->mboxView = area->mboxScreen - corner;
            mboxUnion.Expand(area->mboxScreen);
            mlistProjectionAreas.InsertLast(area.release());
        }
    }

    // By layer, the ground counting as 0; slices of one layer keep the grid's order.
    for (int32_t end = mlistProjectionAreas.GetSize(); end > 1; --end) {
        bool bSwapped = false;
        for (int32_t i = 1; i < end; ++i) {
            // The strict comparison never swaps equal layers, so their order holds and they end up
            // side by side, which ApplyMasks relies on to skip repeats. Layers 0, 3, 1, 3 become
            // 0, 1, 3, 3 in the first pass, and the second pass finds nothing to swap and stops.
            if (vlpathfinding::LayerOf(mlistProjectionAreas[i]) < vlpathfinding::LayerOf(mlistProjectionAreas[i - 1])) {
                VLprojectionArea* later = mlistProjectionAreas[i];
                mlistProjectionAreas[i] = mlistProjectionAreas[i - 1];
                mlistProjectionAreas[i - 1] = later;
                bSwapped = true;
            }
        }
        if (!bSwapped) break;
    }
}

// For each edge, only the box corner that lies deepest on the inner side is tested; if even that
// one is outside, the whole box is. The two tests may use different corners, so a true result
// means that the box reaches both half planes, not that it surely shares a point with the wedge.
bool VLShadowPolygon::IsBoxInsideField(const KXGeoBoundingBox2D& box) const {
    const float x0 = box.GetTopLeft().x;
    const float y0 = box.GetTopLeft().y;
    const float x1 = box.GetBottomRight().x;
    const float y1 = box.GetBottomRight().y;
    // The corner of the box farthest into the wedge from each edge's line.
    const auto corner = [&](const KXGeoVector2D& edge, bool bFirst) {
        const bool bRight = edge.x > 0.0f;
        const bool bDown = edge.y > 0.0f;
        if (!bRight && !bDown) return bFirst ? KXGeoPoint2D(x1, y0) : KXGeoPoint2D(x0, y1);
        if (!bRight) return bFirst ? KXGeoPoint2D(x0, y0) : KXGeoPoint2D(x1, y1);
        if (!bDown) return bFirst ? KXGeoPoint2D(x1, y1) : KXGeoPoint2D(x0, y0);
        return bFirst ? KXGeoPoint2D(x0, y1) : KXGeoPoint2D(x1, y0);
    };
    const KXGeoVector2D first = corner(mvFirstEdge, true) - mpointEyeGround;
    const KXGeoVector2D second = corner(mvSecondEdge, false) - mpointEyeGround;
    return mvFirstEdge.Det(first, 1.0f) >= 0.0f && mvSecondEdge.Det(second, 1.0f) <= 0.0f;
}

// A null floor means the ground at height 0. The result is relative to the view's top left corner,
// and it is built in full before it is stored, so in and out may be the same point.
void VLShadowPolygon::SetScreenCoords(KXGeoPoint2D& out, const KXGeoPoint2D& in, const KXGeoPlane3D* floor) const {
    const float height = floor != nullptr ? floor->ComputeZ(in.x, in.y) : 0.0f;
    out = KXGeoPoint2D(in.x - mboxView.GetTopLeft().x, in.y - height - mboxView.GetTopLeft().y);
}

// The visible obstacles are deleted and their list emptied before CleanUpSlice runs, so its loop
// over them finds nothing left to touch.
void VLShadowPolygon::CleanUp() {
    for (int32_t i = 0; i < mlistProjectionAreas.GetSize(); ++i) delete mlistProjectionAreas[i];
    mlistProjectionAreas.Delete(0, mlistProjectionAreas.GetSize() - 1);
    for (int32_t i = 0; i < mlistVisibleObstacles.GetSize(); ++i) delete mlistVisibleObstacles[i];
    mlistVisibleObstacles.Delete(0, mlistVisibleObstacles.GetSize() - 1);
    mpCurrentArea = nullptr;
    CleanUpSlice();
}

// Between slices the visible obstacles stay and only their outlines go, as those belong to one
// slice's projection.
void VLShadowPolygon::CleanUpSlice() {
    mpIteratorPool->FreeAll();
    mpEventPool->FreeAll();
    mvectorAllIterators.clear();
    mvectorActiveIterators.clear();
    mvectorEvents.clear();
    // Alpha edges of an earlier slice are gone with the pool.
    mpLeadingAlpha = nullptr;
    mpTrailingAlpha = nullptr;
    for (int32_t i = 0; i < mlistVisibleObstacles.GetSize(); ++i) mlistVisibleObstacles[i]->FreeOutlines();
}

// Sets the raster bounds and the eye's height for this slice, which the passes then work with.
// False comes back without any pass when no even pixel lies within the bounds.
bool VLShadowPolygon::ProjectObstacles(VLprojectionArea* area) {
    mpCurrentArea = area;
    const auto truncate = [](float value) { return KXFloatToInt<int32_t>(value); };
    mlFirstColumn = truncate(area->mboxView.GetTopLeft().x);
    mlLastColumn = truncate(area->mboxView.GetBottomRight().x);
    mlTopRow = truncate(area->mboxView.GetTopLeft().y);
    mlBottomRow = truncate(area->mboxView.GetBottomRight().y);
    // The bounds are rounded inwards to even numbers: columns 5 to 9 become 6 to 8. Columns 7 to 7
    // become 8 to 6, an empty range, and the slice is left out.
    if (mfZoom < 1.0f) {
        // Screen pixels stand on even raster pixels.
        mlFirstColumn += mlFirstColumn & 1;
        mlTopRow += mlTopRow & 1;
        mlLastColumn -= mlLastColumn & 1;
        mlBottomRow -= mlBottomRow & 1;
        if (mlLastColumn < mlFirstColumn || mlBottomRow < mlTopRow) return false;
    }

    if (area->mpObstacle == nullptr) {
        msFirstCount = 1;
        msSecondCount = 1;
        mfEyeHeightOverFloor = mpointEye.z;
        mbEyeAboveFloor = mfEyeHeightOverFloor >= 0.0f;
    } else {
        msFirstCount = 2;
        msSecondCount = 2;
        // The height is measured against the floor's plane at the eye's own position, even if the
        // floor itself does not extend that far. An eye exactly at floor height does not count as
        // above a raised floor, while at height 0 it does count as above the ground.
        mfEyeHeightOverFloor = mpointEye.z - area->mpObstacle->mplaneTop.ComputeZ(mpointEye.x, mpointEye.y);
        mbEyeAboveFloor = mfEyeHeightOverFloor > 0.0f;
    }
    return ProjectPasses(area);
}
