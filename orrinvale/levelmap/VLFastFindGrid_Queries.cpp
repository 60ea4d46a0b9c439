// Queries of the finished grid: one cell, an area (a box or a segment), and what the moving
// sceneries carry.
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

namespace {

// The active objects of one kind of a cell whose kind holds every wanted bit, once each.
template <typename T>
void TakeFromCell(KXListUnique<T*>& list, const VLgridList<T>& objects, uint32_t wanted) {
    for (T* object : objects) {
        if (object->mbActive && (object->meType & wanted) == wanted) list.InsertLast(object);
    }
}

// The square of a cell.
KXGeoBoundingBox2D CellSquare(int32_t column, int32_t row) {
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
template <typename T, typename Keep>
void KeepAdded(KXListUnique<T*>& list, int32_t start, Keep keep) {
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
template <typename Shape>
void AddMobileObstacles(const VLFastFindGrid& grid, KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                        const Shape& shape) {
    ForEachMobile(grid, layer, [&](VLMobileInterface& mobile) {
        if (!mobile.GetBounds().IsIntersecting(shape)) return;
        const KXArray<VLSightObstacle*>& carried = mobile.GetObstacles();
        for (int32_t i = 0; i < carried.GetSize(); ++i)
            if (carried[i]->mboxGround.IsIntersecting(shape)) obstacles.InsertLast(carried[i]);
    });
}

// The sight obstacles of the cells asked: wanted kind bits 0x1 or 0x2 add the sceneries'.
constexpr VLsightObstacleType kMobileObstacleKinds = VLsightObstacleTypeSolid | VLsightObstacleTypeStopsSight;

}  // namespace

// One cell ---------------------------------------------------------------------------------------

void VLFastFindGrid::GetPoints(KXListUnique<VLPoint*>& points, uint32_t cell, VLpointType type) const {
    if (const VLgridBlock* block = GetBlock(cell)) TakeFromCell(points, block->mPoints, type);
}

void VLFastFindGrid::GetLines(KXListUnique<VLLine*>& lines, uint32_t cell, VLlineType type) const {
    if (const VLgridBlock* block = GetBlock(cell)) TakeFromCell(lines, block->mLines, type);
}

void VLFastFindGrid::GetSectors(KXListUnique<VLSector*>& sectors, uint32_t cell, VLsectorType type) const {
    if (const VLgridBlock* block = GetBlock(cell)) TakeFromCell(sectors, block->mSectors, type);
}

void VLFastFindGrid::GetObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint32_t cell,
                                  VLsightObstacleType type) const {
    if (const VLgridBlock* block = GetBlock(cell)) TakeFromCell(obstacles, block->mObstacles, type);
}

void VLFastFindGrid::GetMasks(KXListUnique<VLMask*>& masks, uint32_t cell, VLmaskType type) const {
    if (const VLgridBlock* block = GetBlock(cell)) TakeFromCell(masks, block->mMasks, type);
}

// An area ---------------------------------------------------------------------------------------

void VLFastFindGrid::GetPoints(KXListUnique<VLPoint*>& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                               VLpointType type) const {
    ForEachBlock(*this, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(points, block.mPoints, type);
    });
    if ((type & VLpointTypeRepulsive) != 0) GetMobilePoints(points, layer, box, type);
}

void VLFastFindGrid::GetLines(KXListUnique<VLLine*>& lines, uint16_t layer, const KXGeoBoundingBox2D& box,
                              VLlineType type) const {
    const int32_t start = lines.GetSize();
    ForEachBlock(*this, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(lines, block.mLines, type);
    });
    KeepAdded(lines, start, [&](const VLLine* line) { return line->IsIntersecting(box); });
}

void VLFastFindGrid::GetLines(KXListUnique<VLLine*>& lines, uint16_t layer, const KXGeoSegment2D& segment,
                              VLlineType type) const {
    const int32_t start = lines.GetSize();
    ForEachBlockOnSegment(*this, layer, segment,
                          [&](const VLgridBlock& block) { TakeFromCell(lines, block.mLines, type); });
    KeepAdded(lines, start, [&](const VLLine* line) { return line->IsIntersecting(segment); });
}

void VLFastFindGrid::GetSectors(KXListUnique<VLSector*>& sectors, uint16_t layer, const KXGeoBoundingBox2D& box,
                                VLsectorType type) const {
    ForEachBlock(*this, layer, box, false, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(sectors, block.mSectors, type);
    });
}

void VLFastFindGrid::GetObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                                  const KXGeoBoundingBox2D& box, VLsightObstacleType type) const {
    const int32_t start = obstacles.GetSize();
    ForEachBlock(*this, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(obstacles, block.mObstacles, type);
    });
    if ((type & kMobileObstacleKinds) != 0) GetMobileObstacles(obstacles, layer, box, type);
    KeepAdded(obstacles, start, [&](const VLSightObstacle* obstacle) { return obstacle->mboxGround.IsIntersecting(box); });
}

void VLFastFindGrid::GetObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                                  const KXGeoSegment2D& segment, VLsightObstacleType type) const {
    const int32_t start = obstacles.GetSize();
    ForEachBlockOnSegment(*this, layer, segment,
                          [&](const VLgridBlock& block) { TakeFromCell(obstacles, block.mObstacles, type); });
    if ((type & kMobileObstacleKinds) != 0) GetMobileObstacles(obstacles, layer, segment, type);
    KeepAdded(obstacles, start,
              [&](const VLSightObstacle* obstacle) { return obstacle->mboxGround.IsIntersecting(segment); });
}

void VLFastFindGrid::GetMasksAppliedToCharacter(KXListUnique<VLMask*>& masks, uint16_t layer,
                                                const KXGeoBoundingBox2D& box, const KXGeoPoint2D& point) const {
    const int32_t start = masks.GetSize();
    ForEachBlock(*this, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(masks, block.mMasks, VLmaskTypeCharacter);
    });
    KeepAdded(masks, start, [&](const VLMask* mask) {
        return mask->mbox.IsIntersecting(box) && mask->IsAppliedToPointCharacter(point);
    });
}

void VLFastFindGrid::GetMasksAppliedToProjectile(KXListUnique<VLMask*>& masks, uint16_t layer,
                                                 const KXGeoBoundingBox2D& box, const KXGeoPoint3D& point,
                                                 bool underside) const {
    const int32_t start = masks.GetSize();
    ForEachBlock(*this, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(masks, block.mMasks, VLmaskTypeProjectile);
    });
    KeepAdded(masks, start, [&](const VLMask* mask) {
        return mask->mbox.IsIntersecting(box) && mask->IsAppliedToPoint(point, underside);
    });
}

void VLFastFindGrid::GetMasksAppliedToBox(KXListUnique<VLMask*>& masks, uint16_t layer,
                                          const KXGeoBoundingBox2D& box) const {
    const int32_t start = masks.GetSize();
    ForEachBlock(*this, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(masks, block.mMasks, VLmaskTypeBox);
    });
    KeepAdded(masks, start, [&](const VLMask* mask) { return mask->mbox.IsIntersecting(box); });
}

// The moving sceneries -----------------------------------------------------------------------------

void VLFastFindGrid::GetMobileLines(KXListUnique<VLLine*>& lines, uint16_t layer, const KXGeoBoundingBox2D& box,
                                    VLlineType) const {
    ForEachMobile(*this, layer, [&](VLMobileInterface& mobile) {
        if (!mobile.GetFootprint().mbox.IsIntersecting(box)) return;
        const KXArray<VLRepulsiveLine*>& carried = mobile.GetRepulsiveLines();
        for (int32_t i = 0; i < carried.GetSize(); ++i)
            if (carried[i]->IsIntersecting(box)) lines.InsertLast(carried[i]);
    });
}

void VLFastFindGrid::GetMobilePoints(KXListUnique<VLPoint*>& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                                     VLpointType) const {
    ForEachMobile(*this, layer, [&](VLMobileInterface& mobile) {
        if (!mobile.GetBounds().IsIntersecting(box)) return;
        const KXArray<VLRepulsivePoint*>& carried = mobile.GetRepulsivePoints();
        for (int32_t i = 0; i < carried.GetSize(); ++i)
            if (box.IsInside(*carried[i])) points.InsertLast(carried[i]);
    });
}

void VLFastFindGrid::GetMobileObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                                        const KXGeoBoundingBox2D& box, VLsightObstacleType) const {
    AddMobileObstacles(*this, obstacles, layer, box);
}

void VLFastFindGrid::GetMobileObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                                        const KXGeoSegment2D& segment, VLsightObstacleType) const {
    AddMobileObstacles(*this, obstacles, layer, segment);
}

bool VLFastFindGrid::GetMobileRepulsiveObjects(KXList<VLElement*>& sceneries, KXList<VLRepulsivePoint*>& points,
                                               KXList<VLRepulsiveLine*>& lines, uint16_t layer,
                                               const KXGeoBoundingBox2D& box) const {
    bool added = false;
    ForEachMobile(*this, layer, [&](VLMobileInterface& mobile) {
        if (!mobile.GetBounds().IsIntersecting(box)) return;
        bool taken = false;
        const KXArray<VLRepulsiveLine*>& carriedLines = mobile.GetRepulsiveLines();
        for (int32_t i = 0; i < carriedLines.GetSize(); ++i) {
            if (!carriedLines[i]->IsIntersecting(box)) continue;
            lines.InsertLast(carriedLines[i]);
            taken = true;
        }
        const KXArray<VLRepulsivePoint*>& carriedPoints = mobile.GetRepulsivePoints();
        for (int32_t i = 0; i < carriedPoints.GetSize(); ++i) {
            if (!box.IsInside(*carriedPoints[i])) continue;
            points.InsertLast(carriedPoints[i]);
            taken = true;
        }
        if (taken) {
            sceneries.InsertLast(mobile.GetElement());
            added = true;
        }
    });
    return added;
}
