// The geometric answers of the search about one actor size in one walkable area: docking places
// and points, the usefulness of a node from a point, the straight tests against the area's wall
// segments and against the grid's wall lines, the free standing place, and the seeding of the
// open list.
#include <algorithm>
#include <cmath>
#include <vector>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSweep.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLPathfindingCommon.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// A wall of the grid: a motion line switched on.
bool IsWall(const VLLine* line) { return line->mbActive && (line->meType & VLlineTypeMotion) != 0; }

// The wall lines a test has looked at, each once (the worker's; one test at a time).
std::vector<const VLLine*> gvectorSeenWalls;

bool FirstSight(const VLLine* line) {
    if (std::find(gvectorSeenWalls.begin(), gvectorSeenWalls.end(), line) != gvectorSeenWalls.end()) return false;
    gvectorSeenWalls.push_back(line);
    return true;
}

// The finished cell of the current layer at a column and row, null outside the grid.
const VLgridBlock* CellAt(const VLFastFindGrid& grid, int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= grid.GetWidth() || row >= grid.GetRows()) return nullptr;
    return grid.GetBlock(grid.GetCellIndex(VLPathFinder::muwCurrentLayer, column, row));
}

KXGeoBoundingBox2D CellSquare(int32_t column, int32_t row) {
    const KXGeoPoint2D corner(64.0f * static_cast<float>(column), 64.0f * static_cast<float>(row));
    return KXGeoBoundingBox2D(corner, corner + VLFastFindGrid::mvGridsetDiagonal);
}

// The columns from `first` to `last` in which a segment may meet the band of rows from y0 to y1,
// widened by a column on each side (the exact test follows); false when it cannot meet the band.
bool ColumnsInBand(const KXGeoSegment2D& segment, float y0, float y1, int32_t& first, int32_t& last) {
    const KXGeoPoint2D& a = segment.GetFirstPoint();
    const KXGeoPoint2D& b = segment.GetSecondPoint();
    if (std::max(a.y, b.y) < y0 || std::min(a.y, b.y) > y1) return false;
    float x0 = std::min(a.x, b.x);
    float x1 = std::max(a.x, b.x);
    if (a.y != b.y) {
        const float t0 = std::clamp((y0 - a.y) / (b.y - a.y), 0.0f, 1.0f);
        const float t1 = std::clamp((y1 - a.y) / (b.y - a.y), 0.0f, 1.0f);
        const float xa = a.x + (b.x - a.x) * t0;
        const float xb = a.x + (b.x - a.x) * t1;
        x0 = std::min(xa, xb);
        x1 = std::max(xa, xb);
    }
    first = KXFloatToInt<int32_t>(std::floor(x0 / 64.0f)) - 1;
    last = KXFloatToInt<int32_t>(std::floor(x1 / 64.0f)) + 1;
    return true;
}

}  // namespace

bool VLPathFinder::SelectSearch(uint16_t layer, uint16_t area, uint16_t sizeIndex) {
    if (layer >= mListPathGraphLayers.GetSize() || area >= mListPathGraphLayers[layer].GetSize() ||
        sizeIndex >= mListHalfDiagonals.GetSize() || mlpListMoveLayers == nullptr ||
        layer >= mlpListMoveLayers->GetSize() || area >= (*mlpListMoveLayers)[layer]->GetSize())
        return false;
    muwCurrentLayer = layer;
    mlpCurrentPathGraphArea = &mListPathGraphLayers[layer][area];
    mlpCurrentMotionArea = (*(*mlpListMoveLayers)[layer])[area];
    muwCurrentHalfDiagonal = sizeIndex;
    mCurrentHalfDiagonal = mListHalfDiagonals[sizeIndex];
    return true;
}

KXGeoPoint2D VLPathFinder::DockingPoint(const VLpathGraphNode* node, uint8_t place, const KXGeoVector2D& h) {
    const KXGeoPoint2D& n = node->mpointPosition;
    switch (place) {
        case 1: return KXGeoPoint2D(n.x - h.x, n.y - h.y);
        case 2: return KXGeoPoint2D(n.x + h.x, n.y - h.y);
        case 4: return KXGeoPoint2D(n.x + h.x, n.y + h.y);
        case 8: return KXGeoPoint2D(n.x - h.x, n.y + h.y);
        default: return KXGeoPoint2D(0.0f, 0.0f);
    }
}

uint8_t VLPathFinder::NextDockingPlace(uint8_t place, bool clockwise) {
    if (clockwise) return place == 8 ? 1 : static_cast<uint8_t>(place << 1);
    return place == 1 ? 8 : static_cast<uint8_t>(place >> 1);
}

uint8_t VLPathFinder::NumberOfPlaces(uint8_t mask) {
    if (mask > 15) return 0;
    return static_cast<uint8_t>((mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1) + ((mask >> 3) & 1));
}

bool VLPathFinder::IsGoodDockingPlace(const KXGeoPoint2D& point, const VLpathGraphNode* node, uint8_t place,
                                      const KXGeoVector2D& h, bool side) {
    // The two axis vectors of each place, side true then side false.
    struct Axes {
        KXGeoVector2D e1, e2;
    };
    static const Axes kTrue[] = {{{-1, 0}, {0, 1}}, {{0, -1}, {-1, 0}}, {{1, 0}, {0, -1}}, {{0, 1}, {1, 0}}};
    static const Axes kFalse[] = {{{1, 0}, {0, -1}}, {{0, 1}, {1, 0}}, {{-1, 0}, {0, 1}}, {{0, -1}, {-1, 0}}};
    int32_t index = -1;
    for (int32_t i = 0; i < 4; ++i)
        if (vlpathfinding::kPlaces[i] == place) index = i;
    if (index < 0) return false;
    const KXGeoVector2D v = point - DockingPoint(node, place, h);
    const Axes& axes = side ? kTrue[index] : kFalse[index];
    const float d1 = axes.e1.Det(v, 1.0f);
    const float d2 = axes.e2.Det(v, 1.0f);
    return side ? d1 < 0.0f && d2 >= 0.0f : d1 <= 0.0f && d2 > 0.0f;
}

bool VLPathFinder::IsUsefulLink(const KXGeoPoint2D& point, const VLpathGraphNode* node) {
    const float hx = mCurrentHalfDiagonal.x;
    const float hy = mCurrentHalfDiagonal.y;
    const KXGeoPoint2D corners[] = {KXGeoPoint2D(point.x - hx, point.y - hy), KXGeoPoint2D(point.x + hx, point.y - hy),
                                    KXGeoPoint2D(point.x + hx, point.y + hy), KXGeoPoint2D(point.x - hx, point.y + hy)};
    for (const KXGeoPoint2D& corner : corners) {
        const KXGeoVector2D w = corner - node->mpointPosition;
        if (node->mvFirstEdge.Det(w, 1.0f) > 0.0f || node->mvSecondEdge.Det(w, 1.0f) > 0.0f) return true;
    }
    return false;
}

bool VLPathFinder::IsReachableFast(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    if (mlpCurrentMotionArea == nullptr) return true;
    const KXGeoSegment2D way(a, b);
    const float left = std::min(a.x, b.x);
    const float right = std::max(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float bottom = std::max(a.y, b.y);
    const KXArray<KXGeoSegment2D>& segments = mlpCurrentMotionArea->marraySegments;
    for (int32_t i = 0; i < segments.GetSize(); ++i) {
        const KXGeoSegment2D& segment = segments[i];
        const KXGeoPoint2D& p = segment.GetFirstPoint();
        const KXGeoPoint2D& q = segment.GetSecondPoint();
        // The boxes apart: no meeting (the same first test the segments' own makes, inline).
        if (std::max(p.x, q.x) < left || std::min(p.x, q.x) > right || std::max(p.y, q.y) < top ||
            std::min(p.y, q.y) > bottom)
            continue;
        if (way.IsIntersecting(segment)) return false;
    }
    return true;
}

bool VLPathFinder::IsReachableGrid(KXGeoPoint2D a, KXGeoPoint2D b) {
    // 1, 2.
    if (a == b) return true;
    if (b.x - a.x < 0.0f) std::swap(a, b);
    if (mlpFastFindGrid == nullptr) return true;
    const VLFastFindGrid& grid = *mlpFastFindGrid;
    // 3. The sweep of the box less one unit on each side.
    const VLsweep sweep = vlsweep::MakeSweep(a, b, mCurrentHalfDiagonal.x - 1.0f, mCurrentHalfDiagonal.y - 1.0f);
    const KXGeoSegment2D first(sweep.q[0], sweep.q[1]);
    const KXGeoSegment2D second(sweep.q[2], sweep.q[3]);

    // 4 to 7. The walls of the cells of the box that a long side crosses, each looked at once, row
    // by row: none may meet a long side nor start strictly inside. Only the cells near a long side
    // in each row are tried, which finds the same cells as trying every cell of the box.
    const int32_t column0 = KXFloatToInt<int32_t>(sweep.box.GetTopLeft().x / 64.0f);
    const int32_t row0 = KXFloatToInt<int32_t>(sweep.box.GetTopLeft().y / 64.0f);
    const int32_t column1 = KXFloatToInt<int32_t>(sweep.box.GetBottomRight().x / 64.0f);
    const int32_t row1 = KXFloatToInt<int32_t>(sweep.box.GetBottomRight().y / 64.0f);
    gvectorSeenWalls.clear();
    for (int32_t row = std::max(row0, 0); row <= row1 && row < grid.GetRows(); ++row) {
        const float y0 = 64.0f * static_cast<float>(row);
        int32_t from = column1 + 1;
        int32_t to = column0 - 1;
        for (const KXGeoSegment2D* side : {&first, &second}) {
            int32_t left = 0;
            int32_t right = 0;
            if (!ColumnsInBand(*side, y0, y0 + 64.0f, left, right)) continue;
            from = std::min(from, left);
            to = std::max(to, right);
        }
        const int32_t last = std::min({to, column1, static_cast<int32_t>(grid.GetWidth()) - 1});
        for (int32_t column = std::max({from, column0, 0}); column <= last; ++column) {
            const VLgridBlock* cell = CellAt(grid, column, row);
            if (cell == nullptr) continue;
            const KXGeoBoundingBox2D square = CellSquare(column, row);
            if (!square.IsIntersecting(first) && !square.IsIntersecting(second)) continue;
            for (const VLLine* line : cell->mLines) {
                if (!IsWall(line) || !FirstSight(line)) continue;
                if (line->IsIntersecting(first) || line->IsIntersecting(second)) return false;
                if (vlsweep::IsStrictlyInside(sweep, line->GetFirstPoint())) return false;
            }
        }
    }
    return true;
}

bool VLPathFinder::ObjectPositionAutorized(const KXGeoPoint2D& point) {
    if (mlpFastFindGrid == nullptr) return false;
    const VLFastFindGrid& grid = *mlpFastFindGrid;
    const KXGeoVector2D reduced(mCurrentHalfDiagonal.x - 1.0f, mCurrentHalfDiagonal.y - 1.0f);
    const KXGeoBoundingBox2D box(point - reduced, point + reduced);
    auto cellOf = [](float coordinate) { return KXFloatToInt<int32_t>(coordinate) >> 6; };
    const int32_t left = cellOf(box.GetTopLeft().x);
    const int32_t top = cellOf(box.GetTopLeft().y);
    const int32_t right = cellOf(box.GetBottomRight().x);
    const int32_t bottom = cellOf(box.GetBottomRight().y);
    if (left < 0 || top < 0 || right >= grid.GetWidth() || bottom >= grid.GetRows()) return false;
    gvectorSeenWalls.clear();
    for (int32_t row = top; row <= bottom; ++row) {
        for (int32_t column = left; column <= right; ++column) {
            const VLgridBlock* cell = CellAt(grid, column, row);
            if (cell == nullptr) continue;
            for (const VLLine* line : cell->mLines)
                if (IsWall(line) && FirstSight(line) && box.IsIntersecting(*line)) return false;
        }
    }
    return true;
}

uint8_t VLPathFinder::ReachedPlaces(const KXGeoPoint2D& point, const VLpathGraphNode* node, uint8_t mask) {
    const KXGeoVector2D& h = mCurrentHalfDiagonal;
    uint8_t places = 0;
    for (const uint8_t place : vlpathfinding::kPlaces) {
        if ((mask & place) == 0) continue;
        if (!IsGoodDockingPlace(point, node, place, h, true) && !IsGoodDockingPlace(point, node, place, h, false))
            continue;
        if (IsReachableGrid(point, DockingPoint(node, place, h))) places |= place;
    }
    return places;
}

void VLPathFinder::LinkSource(const KXGeoPoint2D& start, const KXGeoPoint2D& goal) {
    if (mlpCurrentPathGraphArea == nullptr) return;
    // 1. The box of start and goal, 400 more on every side.
    KXGeoBoundingBox2D box;
    box.Expand(start);
    box.Expand(goal);
    box = KXGeoBoundingBox2D(box.GetTopLeft() - KXGeoVector2D(400.0f, 400.0f),
                             box.GetBottomRight() + KXGeoVector2D(400.0f, 400.0f));
    for (int32_t o = 0; o < mlpCurrentPathGraphArea->GetSize(); ++o) {
        const KXList<VLpathGraphNode*>& nodes = *(*mlpCurrentPathGraphArea)[o];
        for (int32_t n = 0; n < nodes.GetSize(); ++n) {
            VLpathGraphNode* node = nodes[n];
            // 2.
            const uint8_t mask = node->marrayDockingMasks[muwCurrentHalfDiagonal];
            if (mask == 0 || !box.IsInside(node->mpointPosition) || !IsUsefulLink(start, node) ||
                !IsReachableFast(start, node->mpointPosition))
                continue;
            // 3.
            const uint8_t places = ReachedPlaces(start, node, mask);
            if (places == 0) continue;
            // 4.
            node->mubDeparturePlaces = places;
            node->mfCost = (node->mpointPosition - start).Norm(1.0f);
            node->mfEstimate = EstimateDistance(node->mpointPosition, goal);
            node->mulVisited = 1;
            node->mpParentLink = nullptr;
            node->mfTotal = node->mfCost + node->mfEstimate;
            AddToListOpenNodes(node);
        }
    }
}
