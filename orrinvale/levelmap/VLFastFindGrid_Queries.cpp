// Queries of the finished grid: one cell, an area (a box or a segment), and what the moving
// sceneries carry.
#include "orrinvale/levelmap/VLFastFindGrid_Walk.h"

using vlgridwalk::AddMobileLines;
using vlgridwalk::AddMobileObstacles;
using vlgridwalk::ForEachBlock;
using vlgridwalk::ForEachMobile;
using vlgridwalk::KeepAdded;
using vlgridwalk::TakeFromCell;

// One cell ---------------------------------------------------------------------------------------

void VLFastFindGrid::GetPoints(KXListUnique<VLPoint*>& points, uint32_t cell, VLpointType type) const {
    // A cell without a block adds nothing and leaves the caller's list as it was; the other
    // queries of one cell do the same.
    if (const VLgridBlock* block = GetBlock(cell)) TakeFromCell(points, block->mPoints, type);
}

void VLFastFindGrid::GetLines(KXListUnique<VLLine*>& lines, uint32_t cell, VLlineType type) const {
    if (const VLgridBlock* block = GetBlock(cell)) TakeFromCell(lines, block->mLines, type);
}

// Selects by cell and type alone. A sector is not tested against a position, so the result is a
// set of candidates for the caller to narrow.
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
    vlgridwalk::CollectPoints(*this, points, layer, box, type);
}

// Runs the same walk as the overload above and differs only in the list that receives the points,
// so a change to CollectPoints reaches both.
void VLFastFindGrid::GetPoints(VLScratchList<VLPoint*>& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                               VLpointType type) const {
    vlgridwalk::CollectPoints(*this, points, layer, box, type);
}

void VLFastFindGrid::GetLines(KXListUnique<VLLine*>& lines, uint16_t layer, const KXGeoBoundingBox2D& box,
                              VLlineType type) const {
    vlgridwalk::CollectLines(*this, lines, layer, box, type);
}

void VLFastFindGrid::GetLines(VLScratchList<VLLine*>& lines, uint16_t layer, const KXGeoBoundingBox2D& box,
                              VLlineType type) const {
    vlgridwalk::CollectLines(*this, lines, layer, box, type);
}

// Walks along the segment itself, not its bounding box, which for a slanting segment would cover
// far more ground.
void VLFastFindGrid::GetLines(KXListUnique<VLLine*>& lines, uint16_t layer, const KXGeoSegment2D& segment,
                              VLlineType type) const {
    vlgridwalk::CollectLines(*this, lines, layer, segment, type);
}

void VLFastFindGrid::GetLines(VLScratchList<VLLine*>& lines, uint16_t layer, const KXGeoSegment2D& segment,
                              VLlineType type) const {
    vlgridwalk::CollectLines(*this, lines, layer, segment, type);
}

// Takes the sectors of the blocks that the walk visits for the box, and does not test the sectors
// themselves against it. One that shares a block with the box but lies beside it can be returned,
// so callers that need a true overlap must check it.
void VLFastFindGrid::GetSectors(KXListUnique<VLSector*>& sectors, uint16_t layer, const KXGeoBoundingBox2D& box,
                                VLsectorType type) const {
    ForEachBlock(*this, layer, box, false, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(sectors, block.mSectors, type);
    });
}

void VLFastFindGrid::GetObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                                  const KXGeoBoundingBox2D& box, VLsightObstacleType type) const {
    vlgridwalk::CollectObstacles(*this, obstacles, layer, box, type);
}

void VLFastFindGrid::GetObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                                  const KXGeoSegment2D& segment, VLsightObstacleType type) const {
    vlgridwalk::CollectObstacles(*this, obstacles, layer, segment, type);
}

// Gathers in two steps: the blocks give candidates of the character type, then the filter keeps
// those whose own box meets the query box and that apply to the point.
void VLFastFindGrid::GetMasksAppliedToCharacter(KXListUnique<VLMask*>& masks, uint16_t layer,
                                                const KXGeoBoundingBox2D& box, const KXGeoPoint2D& point) const {
    // Marks where this call's additions begin, so that the filter leaves the caller's earlier
    // masks alone. If the list held three masks and the walk adds four, only places 3 to 6 are
    // tested.
    const int32_t start = masks.GetSize();
    ForEachBlock(*this, layer, box, true, [&](const VLgridBlock& block, const KXGeoBoundingBox2D&) {
        TakeFromCell(masks, block.mMasks, VLmaskTypeCharacter);
    });
    KeepAdded(masks, start, [&](const VLMask* mask) {
        // The box test comes first, so the point test runs only for masks that meet the box.
        return mask->mbox.IsIntersecting(box) && mask->IsAppliedToPointCharacter(point);
    });
}

// Works as the character query does, but with a point in space and the side asked for.
// InitializeMaskFromProtoStream also adds projectile masks under musLayerCount, which serves a
// query one layer above the top.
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

// Has no point to test, so each mask of the box type whose own box meets the query box is kept.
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
    // The type asked for is ignored here and in the other queries of moving sceneries, so the
    // caller gets lines of whatever type they carry.
    AddMobileLines(*this, lines, layer, box);
}

void VLFastFindGrid::GetMobilePoints(KXListUnique<VLPoint*>& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                                     VLpointType) const {
    vlgridwalk::AddMobilePoints(*this, points, layer, box);
}

void VLFastFindGrid::GetMobileObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                                        const KXGeoBoundingBox2D& box, VLsightObstacleType) const {
    AddMobileObstacles(*this, obstacles, layer, box);
}

// Differs from the box version in that the segment itself is handed to the walk over the moving
// sceneries.
void VLFastFindGrid::GetMobileObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer,
                                        const KXGeoSegment2D& segment, VLsightObstacleType) const {
    AddMobileObstacles(*this, obstacles, layer, segment);
}

// Appends to the three arrays without clearing them, and returns whether this call added
// something. The arrays are not parallel: a scenery with two lines and one point in the box adds
// one entry, two entries and one entry.
bool VLFastFindGrid::GetMobileRepulsiveObjects(KXArray<VLElement*>& sceneries, KXArray<VLRepulsivePoint*>& points,
                                               KXArray<VLRepulsiveLine*>& lines, uint16_t layer,
                                               const KXGeoBoundingBox2D& box) const {
    bool added = false;
    ForEachMobile(*this, layer, [&](VLMobileInterface& mobile) {
        // Skips the whole scenery on its bounds, so these must enclose everything it carries; a
        // line or point outside them would be missed.
        if (!mobile.GetBounds().IsIntersecting(box)) return;
        bool taken = false;
        const KXArray<VLRepulsiveLine*>& carriedLines = mobile.GetRepulsiveLines();
        for (int32_t i = 0; i < carriedLines.GetSize(); ++i) {
            // A line counts when it merely crosses the box, whereas a point below has to lie
            // inside it.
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
        // Added after both loops so that a scenery appears once however much it carries, and not
        // at all when only its bounds meet the box.
        if (taken) {
            sceneries.InsertLast(mobile.GetElement());
            added = true;
        }
    });
    return added;
}
