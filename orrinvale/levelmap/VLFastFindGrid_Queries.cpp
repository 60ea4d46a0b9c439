// Queries of the finished grid.
#include "orrinvale/levelmap/VLFastFindGrid.h"

namespace {

// The active objects of one kind of a cell whose kind holds every wanted bit, once each.
template <typename T>
void TakeFromCell(KXListUnique<T*>& list, const VLgridList<T>& objects, uint32_t wanted) {
    for (T* object : objects) {
        if (object->mbActive && (object->meType & wanted) == wanted) list.InsertLast(object);
    }
}

}  // namespace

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
