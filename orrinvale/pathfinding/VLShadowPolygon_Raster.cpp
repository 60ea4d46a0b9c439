// The view field's scan conversion: every outline of a slice becomes straight edges stepped along
// x in 16.16 fixed point; the edges crossing a column are kept sorted by y, and a walk down the
// column counts windings to find the runs tinted fully (first count 0 inside the limit), at half
// strength (second count 0) or not at all. Column events bring edges in and out, change the
// starting counts and swap the two alpha edges that carry the fading of the cone.
#include <algorithm>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/pathfinding/VLPathfindingCommon.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXListUnique.h"
#include "zozorev/geometry/KXGeoLine2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// 32-bit fixed point arithmetic that wraps instead of overflowing.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The order of the active list: y, then first count before second, then slope.
bool IsBefore(const VLShadowPolygon::VLdrawIterator* a, const VLShadowPolygon::VLdrawIterator* b) {
    if (a->y != b->y) return a->y < b->y;
    if (a->mulSecondCount != b->mulSecondCount) return a->mulSecondCount < b->mulSecondCount;
    // Edges that meet in one point are ordered by where they go next: the smaller slope lies
    // higher in the following column.
    return a->slope < b->slope;
}

// The end points of an edge ordered by x and truncated; whether they were swapped.
struct Ends {
    // x0 is not greater than x1 as long as the caller passes the matching bSwap. Truncation can
    // make them equal, which the callers test before dividing by the width.
    int32_t x0, y0, x1, y1;
    bool bSwapped;
};
Ends Order(const KXGeoPoint2D& p1, const KXGeoPoint2D& p2, bool bSwap) {
    const KXGeoPoint2D& start = bSwap ? p2 : p1;
    const KXGeoPoint2D& end = bSwap ? p1 : p2;
    return {vlpathfinding::Truncate(start.x), vlpathfinding::Truncate(start.y), vlpathfinding::Truncate(end.x), vlpathfinding::Truncate(end.y), bSwap};
}

}  // namespace

// x0 and x1 must differ, since the slope divides by their distance. The edge is listed in
// mvectorAllIterators whether or not it ever becomes active, and its y stays 0 until StartEdge
// sets it.
VLShadowPolygon::VLdrawIterator* VLShadowPolygon::NewIterator(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                                              uint32_t direction, uint32_t limit,
                                                              bool bSecondCount) {
    VLdrawIterator* edge = mpIteratorPool->AllocMem();
    *edge = VLdrawIterator{};
    edge->mulDirection = direction;
    edge->mulLimit = limit;
    edge->mulSecondCount = bSecondCount ? 1 : 0;
    edge->x0 = x0;
    edge->y0 = y0;
    edge->x1 = x1;
    edge->y1 = y1;
    // Rows per column in 16.16: a rise of 3 over 4 columns gives 3 * 65536 / 4 = 49152, which is
    // 0.75.
    edge->slope = Wrap(static_cast<int64_t>(y1 - y0) * 65536 / (x1 - x0));
    mvectorAllIterators.push_back(edge);
    return edge;
}

// Returns true when the edge already spans the first column and has to be in use from the start,
// false when the caller must add an event at x0 to bring it in.
bool VLShadowPolygon::StartEdge(VLdrawIterator* edge) const {
    if (edge->x0 > mlFirstColumn) {
        edge->y = Wrap(static_cast<int64_t>(edge->y0) * 65536);
        return false;
    }
    // Moves an edge that starts left of the slice to the first column: from x 0, y 10 with slope
    // 32768 and first column 20, y becomes 20 * 32768 + 10 * 65536 = 1310720, row 20.
    edge->y = Wrap(static_cast<int64_t>(mlFirstColumn - edge->x0) * edge->slope +
                   static_cast<int64_t>(edge->y0) * 65536);
    return true;
}

void VLShadowPolygon::NewEvent(uint32_t kind, uint32_t action, VLdrawIterator* iterator, int32_t column,
                               bool bSecondCount) {
    VLdrawEvent* event = mpEventPool->AllocMem();
    *event = VLdrawEvent{bSecondCount ? 1u : 0u, kind, action, iterator, column};
    AddEvent(event);
}

void VLShadowPolygon::CreateIterator(const KXGeoPoint2D& p1, const KXGeoPoint2D& p2, bool bSecondCount) {
    // The edge is stored from left to right; bSwapped keeps the original direction, on which its
    // winding depends.
    const Ends e = Order(p1, p2, p1.x > p2.x);
    // An edge whose ends truncate to the same column crosses no column and can be left out without
    // changing a count.
    if (e.x0 > mlLastColumn || e.x1 < mlFirstColumn || e.x0 == e.x1) return;
    // The walk goes down from the top, so an edge wholly below the last row cannot affect a row
    // that is drawn.
    if (e.y0 > mlBottomRow && e.y1 > mlBottomRow) return;

    if (e.y0 <= mlTopRow && e.y1 <= mlTopRow) {
        // Above the slice: only the counts of the columns it spans change.
        const int32_t sign = e.bSwapped ? -1 : 1;
        // An edge that already spans the first column has no later event to start it, so the
        // starting count is changed at once.
        if (e.x0 > mlFirstColumn) {
            NewEvent(kEventCounter, sign > 0 ? kActionBegin : kActionEnd, nullptr, e.x0, bSecondCount);
        } else if (bSecondCount) {
            msSecondCount = static_cast<int16_t>(msSecondCount + sign);
        } else {
            msFirstCount = static_cast<int16_t>(msFirstCount + sign);
        }
        if (e.x1 <= mlLastColumn) {
            NewEvent(kEventCounter, sign > 0 ? kActionEnd : kActionBegin, nullptr, e.x1, bSecondCount);
        }
        return;
    }

    const int32_t rise = e.y1 - e.y0;
    // The whole part of a 16.16 number holds no more than this range; a greater rise would wrap
    // the slope over a single column.
    if (rise >= -32767 && rise <= 32767) {
        VLdrawIterator* edge = NewIterator(e.x0, e.y0, e.x1, e.y1, e.bSwapped ? 1 : 0, 0, bSecondCount);
        if (StartEdge(edge)) {
            // Put at the front without regard to order. PrepareSlice sorts the list at its end, so
            // starting edges have to be made before that.
            mvectorActiveIterators.insert(mvectorActiveIterators.begin(), edge);
        } else {
            NewEvent(kEventEdge, kActionBegin, edge, e.x0, bSecondCount);
        }
        if (e.x1 < mlLastColumn) NewEvent(kEventEdge, kActionEnd, edge, e.x1, bSecondCount);
        return;
    }

    // A rise too steep for the fixed point: the part above row 0 is laid along it, the part below
    // row 1000 is dropped.
    const KXGeoLine2D line(p1, p2);
    // Each call below keeps the direction from p1 to p2, so the windings stay the same. The
    // recursion ends because every cut puts an end on row 0 or row 1000, and between those two the
    // rise fits.
    if (p1.y < 0.0f) {
        const KXGeoPoint2D top(line.EvalX(0.0f), 0.0f);
        // This flat piece on row 0 stands for the part above it. Without it, the columns between
        // p1.x and the crossing would lose the edge's count.
        CreateIterator(KXGeoPoint2D(p1.x, 0.0f), top, bSecondCount);
        CreateIterator(top, p2, bSecondCount);
    } else if (p1.y > 1000.0f) {
        CreateIterator(KXGeoPoint2D(line.EvalX(1000.0f), 1000.0f), p2, bSecondCount);
    } else if (p2.y < 0.0f) {
        const KXGeoPoint2D top(line.EvalX(0.0f), 0.0f);
        CreateIterator(p1, top, bSecondCount);
        CreateIterator(top, KXGeoPoint2D(p2.x, 0.0f), bSecondCount);
    } else if (p2.y > 1000.0f) {
        CreateIterator(p1, KXGeoPoint2D(line.EvalX(1000.0f), 1000.0f), bSecondCount);
    }
}

// A limit edge above the slice stays a real edge and does not become a counter event: WalkColumn
// starts every column outside the limit and gets in only by crossing such an edge.
void VLShadowPolygon::CreateLimitIterator(const KXGeoPoint2D& p1, const KXGeoPoint2D& p2) {
    const bool bLeftToRight = p1.x <= p2.x;
    const Ends e = Order(p1, p2, !bLeftToRight);
    if (e.x0 == e.x1) return;
    // The second-count flag matters here only for the order among edges at the same y. WalkColumn
    // tests mulLimit first and changes both counts.
    VLdrawIterator* edge = NewIterator(e.x0, e.y0, e.x1, e.y1, bLeftToRight ? 1 : 0, 1, true);
    if (StartEdge(edge)) {
        mvectorActiveIterators.insert(mvectorActiveIterators.begin(), edge);
    } else {
        NewEvent(kEventEdge, kActionBegin, edge, e.x0, true);
    }
    if (e.x1 <= mlLastColumn) NewEvent(kEventEdge, kActionEnd, edge, e.x1, true);
}

void VLShadowPolygon::CreateAlphaIterator(const KXGeoPoint2D& p1, int32_t alpha1, const KXGeoPoint2D& p2,
                                          int32_t alpha2) {
    const bool bLeftToRight = p1.x <= p2.x;
    const Ends e = Order(p1, p2, !bLeftToRight);
    // Alpha edges left or right of the slice are dropped, yet those above or below it are kept,
    // since the fading is computed from their rows even where they are not visible.
    if (e.x0 == e.x1 || e.x0 > mlLastColumn || e.x1 <= mlFirstColumn) return;
    // The weights follow the ends when the edge is turned round, so alphaStart belongs to the left
    // end.
    const int32_t alphaStart = bLeftToRight ? alpha1 : alpha2;
    const int32_t alphaEnd = bLeftToRight ? alpha2 : alpha1;
    VLdrawIterator* edge = NewIterator(e.x0, e.y0, e.x1, e.y1, bLeftToRight ? 1 : 0, 0, false);
    edge->alpha = Wrap(static_cast<int64_t>(alphaStart) * 65536);
    // Change of alpha per column in 16.16: from 100 down to 36 over 64 columns gives -65536, one
    // less in each column.
    edge->alphaSlope = Wrap(static_cast<int64_t>(alphaEnd - alphaStart) * 65536 / (e.x1 - e.x0));
    if (StartEdge(edge)) {
        // The alpha moves on to the first column just as StartEdge moved y.
        edge->alpha = Wrap(static_cast<int64_t>(mlFirstColumn - e.x0) * edge->alphaSlope + edge->alpha);
        (bLeftToRight ? mpLeadingAlpha : mpTrailingAlpha) = edge;
    } else {
        // For alpha events begin and end do not mean in and out: begin replaces the leading edge,
        // end the trailing one.
        NewEvent(kEventAlpha, bLeftToRight ? kActionBegin : kActionEnd, edge, e.x0, false);
    }
}

void VLShadowPolygon::CreateIteratorAroundBox(const KXGeoPoint2D& p1, uint8_t side1, const KXGeoPoint2D& p2,
                                              uint8_t side2, bool bSecondCount) {
    // The joint runs from top to right to bottom to left. Only its stretches along the top become
    // edges: the sides are vertical and cross no column, and the bottom lies beneath the rows
    // walked.
    const VLprojectionArea* area = mpCurrentArea;
    const auto isSide = [](uint8_t side) {
        return side == kSideTop || side == kSideRight || side == kSideBottom || side == kSideLeft;
    };
    // A joint from or to no known side makes nothing.
    if (area == nullptr || !isSide(side1) || !isSide(side2)) return;
    const KXGeoPoint2D topLeft = area->mboxView.GetTopLeft();
    const KXGeoPoint2D topRight(area->mboxView.GetBottomRight().x, topLeft.y);
    // Whether p2 comes after p1 on their common side in the walking direction. The tolerance of
    // 0.001 keeps two nearly equal points from causing a full turn round the box.
    const auto ahead = [&]() {
        switch (side1) {
            case kSideTop: return p2.x + 0.001f >= p1.x;
            case kSideRight: return p2.y >= p1.y - 0.001f;
            case kSideBottom: return p2.x <= p1.x + 0.001f;
            default: return p2.y <= p1.y + 0.001f;
        }
    };
    if (side1 == kSideTop) {
        if (side2 == kSideTop && ahead()) {
            CreateIterator(p1, p2, bSecondCount);
        } else {
            // The walk leaves by the top-right corner. If p2 is on the top but behind p1, it comes
            // all the way round: from x 300 to x 100 in a box from 0 to 640 this gives 300 to 640
            // and then 0 to 100.
            CreateIterator(p1, topRight, bSecondCount);
            if (side2 == kSideTop) CreateIterator(topLeft, p2, bSecondCount);
        }
        return;
    }
    if (side2 == kSideTop) {
        // Coming from another side, the walk reaches the top at its left corner.
        CreateIterator(topLeft, p2, bSecondCount);
        return;
    }
    // Both off the top: the walk crosses the whole top side when it passes the top-left corner.
    const bool bAcross = (side1 == side2 && side1 != kSideTop && !ahead()) ||
                         (side1 == kSideLeft && (side2 == kSideRight || side2 == kSideBottom)) ||
                         (side1 == kSideBottom && side2 == kSideRight);
    // From bottom to right, for example, the way leads over the left side and the whole top. From
    // right to bottom it never touches the top, and nothing is made.
    if (bAcross) CreateIterator(topLeft, topRight, bSecondCount);
}

// Keeps mvectorEvents sorted by column, which DrawColumns relies on to read it once from front to
// back. Within one column the order of adding is not kept, so no handler may depend on it.
void VLShadowPolygon::AddEvent(VLdrawEvent* event) {
    std::vector<VLdrawEvent*>& events = mvectorEvents;
    if (events.empty()) {
        events.push_back(event);
        return;
    }
    // Binary search by column; an event of the same column met on the way takes the new one just
    // before it.
    int32_t low = 0;
    int32_t high = static_cast<int32_t>(events.size()) - 1;
    int32_t at = 0;
    while (low <= high) {
        at = (low + high) / 2;
        const int32_t column = events[at]->lColumn;
        if (event->lColumn == column) break;
        if (event->lColumn < column) {
            high = at - 1;
        } else {
            low = at + 1;
        }
    }
    // Without a match, the last column probed decides the side. For 25 among 10, 20, 30 the search
    // ends at 30, and the event goes in before it.
    const int32_t position = event->lColumn <= events[at]->lColumn ? at : at + 1;
    events.insert(events.begin() + position, event);
}

// The list must already be in order; the edge goes behind those with the same y and slope. The
// kind of count is not compared here.
void VLShadowPolygon::AddToActiveIterators(VLdrawIterator* iterator) {
    auto it = mvectorActiveIterators.begin();
    for (; it != mvectorActiveIterators.end(); ++it) {
        if ((*it)->y > iterator->y || ((*it)->y == iterator->y && (*it)->slope > iterator->slope)) break;
    }
    mvectorActiveIterators.insert(it, iterator);
}

void VLShadowPolygon::RemoveFromActiveIterators(VLdrawIterator* iterator) {
    // An edge that is not in the list is passed over without effect.
    auto it = std::find(mvectorActiveIterators.begin(), mvectorActiveIterators.end(), iterator);
    if (it != mvectorActiveIterators.end()) mvectorActiveIterators.erase(it);
}

void VLShadowPolygon::SortActiveIterators() {
    std::vector<VLdrawIterator*>& active = mvectorActiveIterators;
    // Each pass brings the last edge of the range to its end, so the range shrinks by one. On a
    // list that is nearly in order, the test for swaps stops the work after a pass or two.
    for (size_t end = active.size(); end > 1; --end) {
        bool bSwapped = false;
        for (size_t i = 1; i < end; ++i) {
            if (IsBefore(active[i], active[i - 1])) {
                std::swap(active[i], active[i - 1]);
                bSwapped = true;
            }
        }
        if (!bSwapped) break;
    }
}

void VLShadowPolygon::FloorEdges(const KXGeoPolygon2DArray& polygon, bool bBackwards, bool bSecondCount) {
    const uint32_t count = polygon.Size();
    if (count < 2) return;
    // Taking off the view box's corner puts the outline in the same coordinates as the limit and
    // alpha edges.
    const KXGeoVector2D corner(mboxView.GetTopLeft().x, mboxView.GetTopLeft().y);
    // From vertex 0 backwards (0, n-1, ..., 0) or forwards from the last vertex (n-1, 0, ..., n-1).
    KXGeoPoint2D previous = polygon.Get(bBackwards ? 0 : count - 1) - corner;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t index = bBackwards ? (count - 1 - k) : k;
        const KXGeoPoint2D next = polygon.Get(index) - corner;
        CreateIterator(previous, next, bSecondCount);
        previous = next;
    }
}

// Adds the limit, the floors and the alpha edges to the slice, then sorts the active list once. It
// has to come before DrawColumns, whose walk depends on that order.
void VLShadowPolygon::PrepareSlice(VLprojectionArea* area) {
    const KXGeoVector2D corner(mboxView.GetTopLeft().x, mboxView.GetTopLeft().y);

    // The limit: the clipped cone on this floor.
    const KXGeoPolygon2DList& clipped = area->mpolygonClipped;
    const uint32_t clippedCount = clipped.Size();
    for (uint32_t k = 0; k < clippedCount; ++k) {
        const KXGeoPoint2D& previous = clipped.Get(k == 0 ? clippedCount - 1 : k - 1);
        CreateLimitIterator(previous - corner, clipped.Get(k) - corner);
    }

    // The floors' outlines.
    if (mpGrid != nullptr) {
        KXListUnique<VLSector*> sectors;
        mpGrid->GetSectors(sectors, 0, area->mboxScreen, VLsectorTypePlane);
        const VLSightObstacle* floor = area->mpObstacle;
        const VLSectorPlane* ownPlane = floor != nullptr ? floor->mpSectorPlane : nullptr;
        const uint16_t floorLayer = floor != nullptr ? floor->musLayer : 0;
        const uint16_t topLayer = static_cast<uint16_t>(mpGrid->GetLayerCount() - 1);
        if (ownPlane != nullptr) {
            // The floor's own outline runs backwards, so its windings are opposite to those of the
            // other planes. It enters the first count only when the eye is above the floor.
            FloorEdges(*ownPlane, true, true);
            if (mbEyeAboveFloor) FloorEdges(*ownPlane, true, false);
        }
        const bool bEveryPlane = mbEyeAboveFloor && floor == nullptr;
        for (int32_t i = 0; i < sectors.GetSize(); ++i) {
            const auto* plane = static_cast<const VLSectorPlane*>(sectors[i]);
            // On the ground seen from above every plane found is used. Otherwise a plane needs an
            // owner on the floor's layer or higher, but not on the top layer, and the floor's own
            // plane was dealt with before the loop.
            if (!bEveryPlane) {
                if (plane == ownPlane || plane->mpOwner == nullptr) continue;
                const uint16_t layer = plane->mpOwner->musLayer;
                if (layer < floorLayer || layer == topLayer) continue;
            }
            FloorEdges(*plane, false, true);
        }
    }

    // The alpha edges: from the eye's weight down to the far weight along the cone's sides.
    const KXGeoPolygon2DList& cone = area->mpolygonCone;
    const uint32_t coneCount = cone.Size();
    int32_t eyeAlpha = musAlphaMaximum;
    if (mfViewRadius > area->mfDayRadius) {
        // The weight at the eye shrinks as the view radius outgrows the day radius: a maximum of
        // 200 with radii 300 and 400 gives 150. It never falls below kAlphaFar.
        eyeAlpha = std::max(kAlphaFar, vlpathfinding::Truncate(musAlphaMaximum * area->mfDayRadius / mfViewRadius));
    }
    for (uint32_t k = 0; k < coneCount; ++k) {
        const uint32_t previous = k == 0 ? coneCount - 1 : k - 1;
        // Vertex 0 of the cone carries the eye's weight and all others the far weight, so only the
        // two edges meeting at vertex 0 can change in alpha.
        CreateAlphaIterator(cone.Get(previous) - corner, previous == 0 ? eyeAlpha : kAlphaFar, cone.Get(k) - corner,
                            k == 0 ? eyeAlpha : kAlphaFar);
    }

    SortActiveIterators();
}

bool VLShadowPolygon::LockSurfaces() {
    if (mbSurfacesLocked) return true;
    if (mpDrawManager == nullptr ||
        !mpDrawManager->GetSurfaceViewport(mulDestinationSurface, mDestinationViewport, 0)) {
        return false;
    }
    if (!mpDrawManager->GetSurfaceViewport(mulSourceSurface, mSourceViewport, 0)) {
        // Both surfaces are locked or neither is; without this release the destination would stay
        // locked after a failure.
        mpDrawManager->ReleaseSurfaceViewport(mDestinationViewport);
        return false;
    }
    mpDestinationPixels = mDestinationViewport.mpPixels;
    mulDestinationPitch = mDestinationViewport.mulPitch / 2;
    mpSourcePixels = mSourceViewport.mpPixels;
    mulSourcePitch = mSourceViewport.mulPitch / 2;
    mbSurfacesLocked = true;
    return true;
}

void VLShadowPolygon::ReleaseSurfaces() {
    // A call without a lock does nothing. The pixel pointers are not cleared below, so they may be
    // used only while mbSurfacesLocked is set.
    if (!mbSurfacesLocked) return;
    mpDrawManager->ReleaseSurfaceViewport(mSourceViewport);
    mpDrawManager->ReleaseSurfaceViewport(mDestinationViewport);
    mbSurfacesLocked = false;
}

// Crosses the active edges from the top down, keeping both counts and the inside flag, and hands
// every run it finds to AddSpan. The list must be sorted by y. The slice's starting counts are
// copied, so the walk leaves them as they are.
void VLShadowPolygon::WalkColumn(int32_t x, int32_t step) {
    const VLdrawIterator* leading = mpLeadingAlpha;
    const VLdrawIterator* trailing = mpTrailingAlpha;
    // Without both alpha edges over the column its alpha is undefined: nothing is drawn.
    if (leading == nullptr || trailing == nullptr || x < leading->x0 || x > leading->x1 || x < trailing->x0 ||
        x > trailing->x1) {
        return;
    }
    const std::vector<VLdrawIterator*>& active = mvectorActiveIterators;
    const size_t count = active.size();
    int32_t countA = msFirstCount;
    int32_t countB = msSecondCount;
    bool bInside = false;
    // One step above the top row, so that previousEnd + step would be the first row of the slice.
    int32_t previousEnd = mlTopRow - step;
    // True when the next run starts at an edge still to be crossed; false when the edge that ended
    // the last run also opened the next one.
    bool bAtEdge = true;
    bool bFirstRun = true;
    int32_t alphaStep = 0;
    size_t next = 0;
    const VLdrawIterator* current = nullptr;
    const auto cross = [&]() {
        current = active[next++];
        const int32_t sign = current->Sign();
        if (current->mulLimit != 0) {
            bInside = !bInside;
            countA += sign;
            countB += sign;
        } else if (current->mulSecondCount != 0) {
            countB += sign;
        } else {
            countA += sign;
        }
    };
    const auto draw = [&](int32_t first, int32_t last, bool bHalf) {
        if (step == 2) {
            // With step 2 only even rows are drawn, so the run shrinks inwards: 5 to 9 becomes 6
            // to 8, and 5 to 5 becomes 6 to 4, which is then dropped as empty.
            first = (first + 1) & ~1;
            last &= ~1;
        }
        first = std::max(first, mlTopRow);
        last = std::min(last, mlBottomRow);
        if (last < first) return;
        if (bFirstRun) {
            bFirstRun = false;
            // The change of alpha per row is worked out once per column, when a run is first
            // drawn: 200 at row 10 and 100 at row 110 give -1 per row. Edges on the same row give
            // 0 and avoid the division.
            const int32_t distance = trailing->Row() - leading->Row();
            alphaStep = distance != 0 ? (trailing->alpha - leading->alpha) / distance : 0;
        }
        const int32_t alpha =
            first > leading->Row() ? leading->alpha + alphaStep * (first - leading->Row()) : leading->alpha;
        // A half run is drawn with half the tint.
        AddSpan(x, first, last, alpha, alphaStep, bHalf);
    };
    // A run starts at the current edge, or right after the previous run when it ended on an edge
    // that opened the next one.
    const auto runStart = [&]() {
        if (!bAtEdge) return previousEnd + step;
        const int32_t row = current->Row();
        // The previous run includes its last row, so a run opening on that row starts one step
        // lower; otherwise the row would be tinted twice.
        return row == previousEnd ? previousEnd + step : row;
    };

    while (true) {
        // Inside the limit and not at an edge, the edge that ended the last run has already been
        // counted. Crossing another one here would swallow the start of the next run.
        if (bAtEdge || !bInside) {
            if (next >= count) break;
            cross();
            if (!bInside) continue;
        }
        if (countA == 0 || countB == 0) {
            // A full run lasts while the first count is 0, a half run while only the second is.
            const bool bHalf = countA != 0;
            const int32_t first = runStart();
            bool bEnded = false;
            while (next < count) {
                cross();
                // A half run ends also when the first count comes to 0, because a full run starts
                // there.
                if (!bInside || (bHalf ? countB != 0 || countA == 0 : countA != 0)) {
                    bEnded = true;
                    break;
                }
            }
            // A run that no further edge closes is not drawn.
            if (!bEnded) break;
            const int32_t last = current->Row();
            // When the first count leaves 0 at row 50 while the second is still 0, the full run
            // ends at 50 and bAtEdge becomes false, so a half run follows from row 51 without
            // crossing another edge.
            bAtEdge = (bHalf ? countA : countB) != 0;
            if (last >= first) draw(first, last, bHalf);
            previousEnd = last;
        } else {
            bAtEdge = true;
        }
    }
}

bool VLShadowPolygon::FlushSpans(uint16_t level, SpanWriter writer) {
    // With no runs collected the surfaces are not locked at all, and this counts as success.
    if (mvectorSpans.empty()) return true;
    if (!LockSurfaces()) {
        // The runs are dropped when the surfaces cannot be locked, and the false result makes
        // DrawColumns give up the rest of the slice.
        mvectorSpans.clear();
        return false;
    }
    (this->*writer)(level);
    ReleaseSurfaces();
    return true;
}

void VLShadowPolygon::DrawColumns(VLprojectionArea* area, int32_t step, SpanWriter writer) {
    const uint16_t level = area->mpObstacle != nullptr ? area->mpObstacle->musLayer : 0;
    size_t nextEvent = 0;
    mvectorSpans.clear();
    // The runs of each band of columns are kept, then drawn together.
    int32_t bandEnd = mlFirstColumn + kBandColumns * step;
    for (int32_t x = mlFirstColumn; x <= mlLastColumn; x += step) {
        if (x >= bandEnd) {
            if (!FlushSpans(level, writer)) return;
            bandEnd = x + kBandColumns * step;
        }
        // Events are applied before the column is walked: an edge with begin at 10 and end at 15
        // counts in columns 10 to 14. The comparison with <= also takes in events of columns that
        // a step of 2 passes over.
        while (nextEvent < mvectorEvents.size() && mvectorEvents[nextEvent]->lColumn <= x) {
            const VLdrawEvent* event = mvectorEvents[nextEvent++];
            const bool bBegin = event->mulAction == kActionBegin;
            switch (event->mulKind) {
                case kEventEdge:
                    if (bBegin) {
                        AddToActiveIterators(event->mpIterator);
                    } else {
                        RemoveFromActiveIterators(event->mpIterator);
                    }
                    break;
                case kEventCounter: {
                    int16_t& counter = event->mulSecondCount != 0 ? msSecondCount : msFirstCount;
                    counter = static_cast<int16_t>(counter + (bBegin ? 1 : -1));
                    break;
                }
                // Alpha events only exchange the pointer. The old edge is simply no longer used,
                // and there is no event that leaves a side empty.
                default:
                    (bBegin ? mpLeadingAlpha : mpTrailingAlpha) = event->mpIterator;
                    break;
            }
        }

        WalkColumn(x, step);

        // Step the edges and repair their order in one pass; a crossing one exchange does not
        // mend sorts the whole list again.
        std::vector<VLdrawIterator*>& active = mvectorActiveIterators;
        for (VLdrawIterator* edge : active) edge->y = Wrap(static_cast<int64_t>(edge->y) + int64_t(edge->slope) * step);
        bool bResort = false;
        // After small steps neighbours mostly need one exchange. With y values 5, 7, 3 the 3
        // changes places with 7 but still belongs before 5, so the whole list is sorted.
        for (size_t i = 1; i < active.size() && !bResort; ++i) {
            if (IsBefore(active[i], active[i - 1])) {
                std::swap(active[i], active[i - 1]);
                if (i >= 2 && IsBefore(active[i - 1], active[i - 2])) bResort = true;
            }
        }
        if (bResort) SortActiveIterators();

        // The alpha edges are not in the active list, so they are stepped separately, and not
        // after the last column.
        if (x != mlLastColumn) {
            for (VLdrawIterator* edge : {mpLeadingAlpha, mpTrailingAlpha}) {
                if (edge == nullptr) continue;
                edge->y = Wrap(static_cast<int64_t>(edge->y) + int64_t(edge->slope) * step);
                edge->alpha = Wrap(static_cast<int64_t>(edge->alpha) + int64_t(edge->alphaSlope) * step);
            }
        }
    }
    // Draws the runs of the last band, which the test at the head of the loop never reaches.
    FlushSpans(level, writer);
}

// The three display methods share DrawColumns and differ in step and span writer; the half version
// walks every second column and draws every second row.
void VLShadowPolygon::DisplaySlice(VLprojectionArea* area) { DrawColumns(area, 1, mSpanWriter); }

void VLShadowPolygon::DisplaySliceDouble(VLprojectionArea* area) { DrawColumns(area, 1, mSpanWriterDouble); }

void VLShadowPolygon::DisplaySliceHalf(VLprojectionArea* area) { DrawColumns(area, 2, mSpanWriterHalf); }
