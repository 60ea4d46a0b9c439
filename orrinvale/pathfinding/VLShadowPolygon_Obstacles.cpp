// The view field's shadow casters: the sight obstacles that the cone meets, which of their faces
// the eye sees, and their silhouettes as seen from the eye (outlines of top and bottom corners),
// culled by the cone's wedge; and two debug views of them.
#include <memory>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXListUnique.h"

namespace {

using Corner = VLShadowPolygon::VLboundaryIndex;
using Outline = KXList<Corner>;

KXGeoPoint3D TopOf(const VLObstaclePoint& point) { return KXGeoPoint3D(point.x, point.y, point.fTop); }
KXGeoPoint3D BottomOf(const VLObstaclePoint& point) { return KXGeoPoint3D(point.x, point.y, point.fBottom); }

// The point index is stored in 16 bits, so an obstacle's points must be numbered within 0 to 65535
// for the corner to find its point again.
Corner Top(int32_t k) { return Corner{static_cast<uint16_t>(k), true}; }
Corner Bottom(int32_t k) { return Corner{static_cast<uint16_t>(k), false}; }

}  // namespace

// Fills mlistVisibleObstacles, which BuildBoundaries, ClipBoundaries and CutObstacles then walk.
// Entries are appended and nothing is emptied here, so a second call adds to what the list already
// holds. Without a grid the list stays as it was.
void VLShadowPolygon::GetObstacles() {
    if (mpGrid == nullptr) return;
    KXListUnique<VLSightObstacle*> found;
    mpGrid->GetObstacles(found, 0, mboxCone, VLsightObstacleTypeStopsSight);
    const float eyeX = mpointEye.x;
    const float eyeY = mpointEye.y;
    const float eyeZ = mpointEye.z;
    for (int32_t i = 0; i < found.GetSize(); ++i) {
        VLSightObstacle* obstacle = found[i];
        const KXList<VLObstaclePoint>& points = obstacle->mlistPoints;
        const int32_t n = points.GetSize();
        // Three points are the least that span a face plane; with two, the point before the last
        // would also be the first.
        if (n < 3 || !IsBoxInsideField(obstacle->mboxGround)) continue;
        auto* visible = new VLvisibleObstacle();
        visible->mpObstacle = obstacle;
        // The cheap tests come first: the plane's height under or over the eye is computed only
        // for a raised obstacle whose lowest point is not below the eye.
        visible->mbAboveBottom = obstacle->mbOnGround || obstacle->mbox3D.zmin < eyeZ ||
                                 obstacle->mplaneBottom.ComputeZ(eyeX, eyeY) < eyeZ;
        visible->mbBelowTopHead = obstacle->mbox3D.zmax + kHeadHeight > eyeZ ||
                                  obstacle->mplaneTop.ComputeZ(eyeX, eyeY) + kHeadHeight > eyeZ;

        // The faces are judged by the plane through the last two corners and the first one.
        const VLObstaclePoint& before = points[n - 2];
        const VLObstaclePoint& last = points[n - 1];
        const VLObstaclePoint& first = points[0];
        {
            // The sign of normal.z cancels the winding of the points, so the flag tells on which
            // side of the top plane the eye lies. With a flat top at 100 and the eye at 150, an
            // upward normal gives a negative product, so bFacing is true and is taken as it is; a
            // downward normal gives a positive one, and the false bFacing is negated. Both yield
            // true.
            const KXGeoVector3D normal = (TopOf(first) - TopOf(last)) ^ (TopOf(before) - TopOf(last));
            const bool bFacing = normal * (TopOf(last) - mpointEye) < 0.0f;
            visible->mbAboveTop = normal.z < 0.0f ? !bFacing : bFacing;
        }
        // An obstacle standing on the ground has no underside to see, so mbBelowBottom keeps its
        // initial value.
        if (!obstacle->mbOnGround) {
            const KXGeoVector3D normal =
                (BottomOf(before) - BottomOf(last)) ^ (BottomOf(first) - BottomOf(last));
            const bool bFacing = normal * (BottomOf(last) - mpointEye) < 0.0f;
            visible->mbBelowBottom = normal.z > 0.0f ? !bFacing : bFacing;
        }
        mlistVisibleObstacles.InsertLast(visible);
    }
}

// Turns the face flags from GetObstacles into outlines of corner indices. Outlines are appended to
// each obstacle's mlistBoundaries, so a second run over the same entries would add them again.
void VLShadowPolygon::BuildBoundaries() {
    std::vector<float> facing;
    for (int32_t v = 0; v < mlistVisibleObstacles.GetSize(); ++v) {
        VLvisibleObstacle* visible = mlistVisibleObstacles[v];
        const KXList<VLObstaclePoint>& points = visible->mpObstacle->mlistPoints;
        const int32_t n = points.GetSize();
        // Edge k ends at point k: edge 0 is the closing edge, from the last point to the first.
        facing.assign(static_cast<size_t>(n), 0.0f);
        for (int32_t k = 0; k < n; ++k) {
            const VLObstaclePoint& start = points[k == 0 ? n - 1 : k - 1];
            const VLObstaclePoint& end = points[k];
            const KXGeoVector2D side(end.x - start.x, end.y - start.y);
            const KXGeoVector2D sight(end.x - mpointEye.x, end.y - mpointEye.y);
            // Only the sign matters later: above zero the wall counts as facing the eye. Zero
            // means the eye is in line with the wall, and each case below decides for itself where
            // that belongs.
            facing[static_cast<size_t>(k)] = side.Det(sight, 1.0f);
        }
        // The walk's order: edge 1 to edge n - 1, then the closing edge.
        const auto edgeAt = [n](int32_t step) { return step == n - 1 ? 0 : step + 1; };
        const auto startOf = [n](int32_t k) { return k == 0 ? n - 1 : k - 1; };
        KXList<Outline*>& boundaries = visible->mlistBoundaries;

        // Equal flags mean that the eye sees neither the top nor the bottom face, or both of them.
        // In either case the silhouette consists of separate strips of wall; with just one face
        // seen, it is a single ring.
        if (visible->mbAboveTop == visible->mbBelowBottom) {
            // Runs of walls facing the eye (level with the sides) or facing away (seeing both
            // faces).
            const bool bAway = visible->mbAboveTop;
            const auto inRun = [&](int32_t k) {
                const float f = facing[static_cast<size_t>(k)];
                if (!bAway) return f > 0.0f;
                // A closing edge exactly in line with the eye joins the run of walls facing away,
                // while other edges in line with it stay out.
                return k == 0 ? !(f > 0.0f) : f < 0.0f;
            };
            int32_t runEdges = 0;
            for (int32_t k = 0; k < n; ++k) runEdges += inRun(k) ? 1 : 0;
            // An eye inside the footprint sees every wall from one side: no silhouette.
            if (runEdges == 0 || runEdges == n) continue;
            // Row "level": tops at the front, bottoms at the back; row "both faces" the reverse.
            const auto front = [&](int32_t k) { return bAway ? Bottom(k) : Top(k); };
            const auto back = [&](int32_t k) { return bAway ? Top(k) : Bottom(k); };
            const bool bClosingInRun = inRun(0);
            std::unique_ptr<Outline> apart;
            Outline* current = nullptr;
            for (int32_t step = 0; step < n; ++step) {
                const int32_t k = edgeAt(step);
                if (!inRun(k)) {
                    current = nullptr;
                    continue;
                }
                if (current == nullptr) {
                    auto outline = std::make_unique<Outline>();
                    // The strip is a closed loop: front corners from the run's end back to its
                    // start, then back corners from start to end. Each further edge therefore
                    // grows it at both ends. In the level case, edges 1 and 2 give T1 T0 B0 B1,
                    // then T2 T1 T0 B0 B1 B2.
                    outline->InsertLast(front(k));
                    outline->InsertLast(front(startOf(k)));
                    outline->InsertLast(back(startOf(k)));
                    outline->InsertLast(back(k));
                    current = outline.get();
                    // Edge 1 continues the run that the closing edge belongs to, but the closing
                    // edge is visited last. The strip is held back until then, so that one run
                    // does not end up as two outlines.
                    if (k == 1 && bClosingInRun) {
                        // The outline itself does not move, so current still points to it and
                        // later edges of this run keep growing it.
                        apart = std::move(outline);
                    } else {
                        boundaries.InsertLast(outline.release());
                    }
                } else {
                    current->InsertFirst(front(k));
                    current->InsertLast(back(k));
                }
            }
            // The run through point 0: the closing edge's outline takes the first half of the
            // apart run in front of it and the second half behind it.
            if (apart != nullptr && current != nullptr && current != apart.get()) {
                const int32_t size = apart->GetSize();
                const int32_t half = size / 2;
                // Counting down keeps the order while inserting at the front. With four points and
                // edges 0 and 1 in the run, T0 T3 B3 B0 becomes T1 T0 T0 T3 B3 B0 B0 B1.
                for (int32_t j = half - 1; j >= 0; --j) current->InsertFirst((*apart)[j]);
                for (int32_t j = half; j < size; ++j) current->InsertLast((*apart)[j]);
            }
            continue;
        }

        // One outline around the whole prism: above the top, the walls facing away give top
        // corners and the others bottom corners, each corner added at the back; below the bottom
        // the kinds are exchanged and each corner goes to the front.
        const bool bAboveTop = visible->mbAboveTop;
        const auto isTopKind = [&](int32_t k) {
            const bool bAway = !(facing[static_cast<size_t>(k)] > 0.0f);
            return bAboveTop ? bAway : !bAway;
        };
        auto outline = std::make_unique<Outline>();
        const auto add = [&](int32_t point, bool bTop) {
            const Corner corner = bTop ? Top(point) : Bottom(point);
            if (bAboveTop) {
                outline->InsertLast(corner);
            } else {
                outline->InsertFirst(corner);
            }
        };
        // Edge 0 precedes edge 1 around the ring, so starting from its kind lets the first step
        // notice a change at point 0.
        bool bPreviousTop = isTopKind(0);
        for (int32_t step = 0; step < n; ++step) {
            const int32_t k = edgeAt(step);
            const bool bTop = isTopKind(k);
            // Where the kind changes, the shared point enters with both its heights, which gives
            // the outline its vertical edge. From above the top, with edges 1 and 2 facing away
            // and 3 and 0 facing the eye, the result is T0 T1 T2 B2 B3 B0.
            if (bTop != bPreviousTop) add(startOf(k), bTop);
            add(k, bTop);
            bPreviousTop = bTop;
        }
        boundaries.InsertLast(outline.release());
    }
}

// Runs after BuildBoundaries and frees the outlines it drops. The obstacle stays in the list even
// when no outline is left.
void VLShadowPolygon::ClipBoundaries() {
    for (int32_t v = 0; v < mlistVisibleObstacles.GetSize(); ++v) {
        VLvisibleObstacle* visible = mlistVisibleObstacles[v];
        KXList<Outline*>& boundaries = visible->mlistBoundaries;
        // Going backwards keeps the remaining indices valid when an entry is deleted.
        for (int32_t i = boundaries.GetSize() - 1; i >= 0; --i) {
            if (IsBoundaryInsideField(&visible->mpObstacle->mlistPoints, boundaries[i])) continue;
            delete boundaries[i];
            boundaries.Delete(i);
        }
    }
}

// The two conditions may be met by different corners. A wide wall that crosses the cone with both
// ends outside it has no corner in the wedge, yet must be kept. Corners exactly on an edge line do
// not count, and an empty outline gives false.
bool VLShadowPolygon::IsBoundaryInsideField(const KXList<VLObstaclePoint>* points, const KXList<VLboundaryIndex>* outline) const {
    bool bRightOfFirst = false;
    bool bLeftOfSecond = false;
    for (int32_t i = 0; i < outline->GetSize(); ++i) {
        const VLObstaclePoint& point = (*points)[(*outline)[i].muwPoint];
        const KXGeoVector2D sight(point.x - mpointEye.x, point.y - mpointEye.y);
        bRightOfFirst = bRightOfFirst || mvFirstEdge.Det(sight, 1.0f) > 0.0f;
        bLeftOfSecond = bLeftOfSecond || mvSecondEdge.Det(sight, 1.0f) < 0.0f;
        if (bRightOfFirst && bLeftOfSecond) return true;
    }
    return false;
}

// Compares bounding boxes only, so true means that the outline may touch the current area, not
// that it does.
bool VLShadowPolygon::IsBoundaryInsideBox(const KXList<KXGeoPoint3D>* outline) const {
    if (mpCurrentArea == nullptr) return false;
    KXGeoBoundingBox2D box;
    for (int32_t i = 0; i < outline->GetSize(); ++i) box.Expand(KXGeoPoint2D((*outline)[i].x, (*outline)[i].y));
    return box.IsSomewhere() && box.IsIntersecting(mpCurrentArea->mboxMap);
}

// Keeps of each obstacle the part above the plane, which must not be null. The previous cut is
// freed first, so the call can be repeated with another plane.
void VLShadowPolygon::CutObstacles(const KXGeoPlane3D* plane, bool /*unused*/) {
    for (int32_t v = 0; v < mlistVisibleObstacles.GetSize(); ++v) {
        VLvisibleObstacle* visible = mlistVisibleObstacles[v];
        delete visible->mpCutObstacle;
        visible->mpCutObstacle = nullptr;
        const VLSightObstacle* obstacle = visible->mpObstacle;
        const KXList<VLObstaclePoint>& points = obstacle->mlistPoints;
        const int32_t n = points.GetSize();
        auto cut = std::make_unique<VLSightObstacle>(obstacle->meType);
        cut->mbOnGround = false;
        cut->musLayer = obstacle->musLayer;
        for (int32_t k = 0; k < n; ++k) {
            const VLObstaclePoint& previous = points[k == 0 ? n - 1 : k - 1];
            const VLObstaclePoint& point = points[k];
            const float planeHere = plane->ComputeZ(point.x, point.y);
            const float planeBefore = plane->ComputeZ(previous.x, previous.y);
            const float above = point.fTop - planeHere;
            const float aboveBefore = previous.fTop - planeBefore;
            // The top edge crosses the plane: a corner of no height where it does.
            if ((above >= 0.0f) != (aboveBefore >= 0.0f)) {
                // The heights above the plane have different signs here, so the divisor cannot be
                // zero and t stays within 0 to 1. From 20 above to 10 below, t is 20 / 30, two
                // thirds of the way along the edge.
                const float t = aboveBefore / (aboveBefore - above);
                VLObstaclePoint crossing;
                crossing.x = previous.x + t * (point.x - previous.x);
                crossing.y = previous.y + t * (point.y - previous.y);
                crossing.fTop = plane->ComputeZ(crossing.x, crossing.y);
                crossing.fBottom = crossing.fTop;
                cut->mlistPoints.InsertLast(crossing);
            }
            if (above >= 0.0f) {
                VLObstaclePoint kept = point;
                // The plane becomes the new underside where it lies higher: a corner from 0 to 100
                // cut at 80 keeps 80 to 100.
                if (planeHere > kept.fBottom) kept.fBottom = planeHere;
                cut->mlistPoints.InsertLast(kept);
            }
        }
        // No top corner reaches the plane: mpCutObstacle stays null and the empty piece is freed.
        if (cut->mlistPoints.GetSize() == 0) continue;
        for (int32_t k = 0; k < cut->mlistPoints.GetSize(); ++k) {
            const VLObstaclePoint& point = cut->mlistPoints[k];
            cut->mbox3D.Expand(KXGeoPoint3D(point.x, point.y, point.fTop));
            cut->mbox3D.Expand(KXGeoPoint3D(point.x, point.y, point.fBottom));
            cut->mboxGround.Expand(KXGeoPoint2D(point.x, point.y));
        }
        visible->mpCutObstacle = cut.release();
    }
}

// Draws the whole obstacle, not its outlines, for each one that still has an outline.
void VLShadowPolygon::DisplayBoundaries(uint16_t colour) const {
    for (int32_t v = 0; v < mlistVisibleObstacles.GetSize(); ++v) {
        const VLvisibleObstacle* visible = mlistVisibleObstacles[v];
        if (visible->mlistBoundaries.GetSize() == 0) continue;
        visible->mpObstacle->Display(mpDrawManager, mulDestinationSurface, mboxView, mfZoom, colour);
    }
}

// Shows the pieces from the latest CutObstacles; obstacles without one are passed over.
void VLShadowPolygon::DisplayCutObstacles(uint16_t colour) const {
    for (int32_t v = 0; v < mlistVisibleObstacles.GetSize(); ++v) {
        const VLvisibleObstacle* visible = mlistVisibleObstacles[v];
        if (visible->mpCutObstacle == nullptr) continue;
        visible->mpCutObstacle->Display(mpDrawManager, mulDestinationSurface, mboxView, mfZoom, colour);
    }
}
