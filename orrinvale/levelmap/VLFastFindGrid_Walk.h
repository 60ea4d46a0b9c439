// The walks of the finished grid that its area queries share: the cells under a box or a segment,
// the objects a cell gives for a wanted kind, the moving sceneries of a layer, and the gathering
// of lines and sight obstacles into any list that takes each value once (the callers'
// KXListUnique, or the grid's own VLScratchList). For the grid's concern files only.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

namespace vlgridwalk {

// The active objects of one kind of a cell whose kind holds every wanted bit, once each.
template <typename List, typename T>
void TakeFromCell(List& list, const VLgridList<T>& objects, uint32_t wanted) {
    for (T* object : objects) {
        if (object->mbActive && (object->meType & wanted) == wanted) list.InsertLast(object);
    }
}

// The square of a cell.
inline KXGeoBoundingBox2D CellSquare(int32_t column, int32_t row) {
    const KXGeoPoint2D corner(64.0f * static_cast<float>(column), 64.0f * static_cast<float>(row));
    return KXGeoBoundingBox2D(corner, corner + VLFastFindGrid::mvGridsetDiagonal);
}

// The finished cells of a box's range on a plane, row by row from the top: clamped into the
// grid, or, unclamped, nothing when the range begins left of or above the grid and no cell beyond
// its right or bottom. `visit(block, square)`.
template <typename Visit>
void ForEachBlock(const VLFastFindGrid& grid, uint16_t layer, const KXGeoBoundingBox2D& box, bool clamp, Visit visit) {
    if (!grid.IsFinalized() || layer > grid.GetLayerCount() || grid.GetWidth() == 0 || grid.GetRows() == 0) return;
    int16_t column0 = VLFastFindGrid::GetCell(box.GetTopLeft().x);
    int16_t row0 = VLFastFindGrid::GetCell(box.GetTopLeft().y);
    int16_t column1 = VLFastFindGrid::GetCell(box.GetBottomRight().x);
    int16_t row1 = VLFastFindGrid::GetCell(box.GetBottomRight().y);
    if (clamp) {
        grid.GetInsideGrid(column0, row0);
        grid.GetInsideGrid(column1, row1);
    } else {
        if (column0 < 0 || row0 < 0) return;
        if (column1 >= grid.GetWidth()) column1 = static_cast<int16_t>(grid.GetWidth() - 1);
        if (row1 >= grid.GetRows()) row1 = static_cast<int16_t>(grid.GetRows() - 1);
    }
    for (int32_t row = row0; row <= row1; ++row)
        for (int32_t column = column0; column <= column1; ++column)
            visit(*grid.GetBlock(grid.GetCellIndex(layer, column, row)), CellSquare(column, row));
}

// The cells of a segment's box whose square the segment meets, clamped.
template <typename Visit>
void ForEachBlockOnSegment(const VLFastFindGrid& grid, uint16_t layer, const KXGeoSegment2D& segment, Visit visit) {
    ForEachBlock(grid, layer, KXGeoBoundingBox2D(segment), true,
                 [&](const VLgridBlock& block, const KXGeoBoundingBox2D& square) {
                     if (segment.IsIntersecting(square)) visit(block);
                 });
}

// Drops from the entries after `start` those that fail the test; the others keep their order.
template <typename List, typename Keep>
void KeepAdded(List& list, int32_t start, Keep keep) {
    for (int32_t i = list.GetSize() - 1; i >= start; --i)
        if (!keep(list[i])) list.Delete(i);
}

// The moving sceneries of the engine standing on the layer.
template <typename Visit>
void ForEachMobile(const VLFastFindGrid& grid, uint16_t layer, Visit visit) {
    const VLLevelMapEngine* engine = grid.GetEngine();
    if (engine == nullptr) return;
    const KXArray<VLMobileInterface*>& mobiles = engine->GetMobiles();
    for (int32_t i = 0; i < mobiles.GetSize(); ++i) {
        VLMobileInterface* mobile = mobiles[i];
        const VLElement* element = mobile->GetElement();
        if (element != nullptr && element->mpSprite != nullptr && element->mpSprite->musLayer == layer) visit(*mobile);
    }
}

// The sceneries' sight obstacles whose box meets the shape, of sceneries whose obstacles' box
// meets it.
template <typename List, typename Shape>
void AddMobileObstacles(const VLFastFindGrid& grid, List& obstacles, uint16_t layer, const Shape& shape) {
    ForEachMobile(grid, layer, [&](VLMobileInterface& mobile) {
        if (!mobile.GetBounds().IsIntersecting(shape)) return;
        const KXArray<VLSightObstacle*>& carried = mobile.GetObstacles();
        for (int32_t i = 0; i < carried.GetSize(); ++i)
            if (carried[i]->mboxGround.IsIntersecting(shape)) obstacles.InsertLast(carried[i]);
    });
}

// The sceneries' repulsive lines meeting the box, of sceneries whose footprint's box meets it.
template <typename List>
void AddMobileLines(const VLFastFindGrid& grid, List& lines, uint16_t layer, const KXGeoBoundingBox2D& box) {
    ForEachMobile(grid, layer, [&](VLMobileInterface& mobile) {
        if (!mobile.GetFootprint().mbox.IsIntersecting(box)) return;
        const KXArray<VLRepulsiveLine*>& carried = mobile.GetRepulsiveLines();
        for (int32_t i = 0; i < carried.GetSize(); ++i)
            if (carried[i]->IsIntersecting(box)) lines.InsertLast(carried[i]);
    });
}

// The sceneries' repulsive points inside the box, of sceneries whose box meets it.
template <typename List>
void AddMobilePoints(const VLFastFindGrid& grid, List& points, uint16_t layer, const KXGeoBoundingBox2D& box) {
    ForEachMobile(grid, layer, [&](VLMobileInterface& mobile) {
        if (!mobile.GetBounds().IsIntersecting(box)) return;
        const KXArray<VLRepulsivePoint*>& carried = mobile.GetRepulsivePoints();
        for (int32_t i = 0; i < carried.GetSize(); ++i)
            if (box.IsInside(*carried[i])) points.InsertLast(carried[i]);
    });
}

// Every point of the cells under the box, whatever its place, with the sceneries' repulsive points
// for kind bit 0x2.
template <typename List>
void CollectPoints(const VLFastFindGrid& grid, List& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                   VLpointType type) {
    ForEachBlock(grid, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(points, block.mPoints, type);
    });
    if ((type & VLpointTypeRepulsive) != 0) AddMobilePoints(grid, points, layer, box);
}

// The sight obstacles of the cells asked: wanted kind bits 0x1 or 0x2 add the sceneries'.
inline constexpr VLsightObstacleType kMobileObstacleKinds = VLsightObstacleTypeSolid | VLsightObstacleTypeStopsSight;

// The cells under a shape: those of a box, or those of a segment's box that the segment crosses.
template <typename Visit>
void ForEachBlockUnder(const VLFastFindGrid& grid, uint16_t layer, const KXGeoBoundingBox2D& box, Visit visit) {
    ForEachBlock(grid, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) { visit(block); });
}

template <typename Visit>
void ForEachBlockUnder(const VLFastFindGrid& grid, uint16_t layer, const KXGeoSegment2D& segment, Visit visit) {
    ForEachBlockOnSegment(grid, layer, segment, visit);
}

// The lines of the cells under the shape (a box or a segment) that meet the shape.
template <typename List, typename Shape>
void CollectLines(const VLFastFindGrid& grid, List& lines, uint16_t layer, const Shape& shape, VLlineType type) {
    const int32_t start = lines.GetSize();
    ForEachBlockUnder(grid, layer, shape, [&](const VLgridBlock& block) { TakeFromCell(lines, block.mLines, type); });
    KeepAdded(lines, start, [&](const VLLine* line) { return line->IsIntersecting(shape); });
}

// The sight obstacles of the cells under the shape, with the sceneries' for kind bits 0x1 or 0x2,
// whose box meets the shape.
template <typename List, typename Shape>
void CollectObstacles(const VLFastFindGrid& grid, List& obstacles, uint16_t layer, const Shape& shape,
                      VLsightObstacleType type) {
    const int32_t start = obstacles.GetSize();
    ForEachBlockUnder(grid, layer, shape,
                      [&](const VLgridBlock& block) { TakeFromCell(obstacles, block.mObstacles, type); });
    if ((type & kMobileObstacleKinds) != 0) AddMobileObstacles(grid, obstacles, layer, shape);
    KeepAdded(obstacles, start,
              [&](const VLSightObstacle* obstacle) { return obstacle->mboxGround.IsIntersecting(shape); });
}

}  // namespace vlgridwalk

namespace vlgridwalk {

// Each wall of an obstacle's footprint, from its corner list: the closing wall from the last
// corner to corner 0 first (index 0), then the wall from corner k - 1 to corner k (index k).
// `visit(wall, k)` answers true to stop the walk; so does this.
template <typename Visit>
bool AnyObstacleWall(const VLSightObstacle& obstacle, Visit visit) {
    const KXList<VLObstaclePoint>& corners = obstacle.mlistPoints;
    const int32_t count = corners.GetSize();
    if (count == 0) return false;
    const VLObstaclePoint& last = corners[count - 1];
    KXGeoPoint2D previous(last.x, last.y);
    for (int32_t k = 0; k < count; ++k) {
        const VLObstaclePoint& corner = corners[k];
        const KXGeoPoint2D current(corner.x, corner.y);
        if (visit(KXGeoSegment2D(previous, current), k)) return true;
        previous = current;
    }
    return false;
}

// Whether the footprint point lies in the obstacle's box and then in its footprint polygon (both
// closed).
inline bool HoldsFootprintPoint(const VLSightObstacle& obstacle, const KXGeoPoint2D& point) {
    return obstacle.mboxGround.IsInside(point) && obstacle.mpolygonGround.IsInside(point);
}

// The footprint of the point at parameter t along the segment from p1 to p2.
inline KXGeoPoint2D FootprintAt(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2, float t) {
    return KXGeoPoint2D(p1.x + (p2.x - p1.x) * t, p1.y + (p2.y - p1.y) * t);
}

// The ray of a 3-D segment along its footprint, its equation computed the first time a height is
// asked.
class Ray {
public:
    Ray(const KXGeoPoint3D& from, const KXGeoPoint3D& to)
        : mFrom(from), mTo(to), mFootprint(KXGeoPoint2D(from.x, from.y), KXGeoPoint2D(to.x, to.y)) {}

    const KXGeoPoint3D& GetFrom() const { return mFrom; }
    const KXGeoPoint3D& GetTo() const { return mTo; }
    const KXGeoSegment2D& GetFootprint() const { return mFootprint; }
    // The ray's height over a footprint point of the segment.
    float HeightAt(const KXGeoPoint2D& point) {
        Equation();
        return mfSlope * (mbByX ? point.x : point.y) + mfOffset;
    }
    // Whether the equation runs along x; the slope and offset.
    bool Equation(float& slope, float& offset) {
        Equation();
        slope = mfSlope;
        offset = mfOffset;
        return mbByX;
    }

private:
    void Equation() {
        if (mbComputed) return;
        mbByX = VLFastFindGrid::ComputeRayEquation(mFrom, mTo, mfSlope, mfOffset);
        mbComputed = true;
    }

    const KXGeoPoint3D& mFrom;
    const KXGeoPoint3D& mTo;
    KXGeoSegment2D mFootprint;
    bool mbComputed = false;
    bool mbByX = false;
    float mfSlope = 0.0f;
    float mfOffset = 0.0f;
};

}  // namespace vlgridwalk
