// Registering the level's objects in the build-time lists of the grid.
#include <algorithm>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

namespace {

// The square of a cell.
KXGeoBoundingBox2D CellSquare(int32_t column, int32_t row) {
    const KXGeoPoint2D corner(64.0f * static_cast<float>(column), 64.0f * static_cast<float>(row));
    return KXGeoBoundingBox2D(corner, corner + VLFastFindGrid::mvGridsetDiagonal);
}

}  // namespace

// Each Add method here goes through this guard before it changes a list, so a finalized grid or a
// layer past the last plane is reported first. AddSectorLines calls it for the check alone.
VLgridLayerTemp& VLFastFindGrid::LayerTemp(uint16_t layer) {
    if (IsFinalized()) KXError(true, kSource, __LINE__, "Registration in a level map already finalized");
    if (layer >= mvectorLayersTemp.size())
        KXError(true, kSource, __LINE__, "Registration on layer %u of a level map of %u planes",
                static_cast<unsigned>(layer), static_cast<unsigned>(mvectorLayersTemp.size()));
    return mvectorLayersTemp[layer];
}

// Turns a box into a range of cells and hands each one to the visitor with its square. The visitor
// decides whether the object goes in, since its shape may miss a cell that its box covers.
template <typename Visit>
void VLFastFindGrid::ForEachCell(uint16_t layer, const KXGeoBoundingBox2D& box, Visit visit) {
    if (musWidth == 0 || musRows == 0) return;
    int16_t column0 = GetCell(box.GetTopLeft().x);
    int16_t row0 = GetCell(box.GetTopLeft().y);
    int16_t column1 = GetCell(box.GetBottomRight().x);
    int16_t row1 = GetCell(box.GetBottomRight().y);
    GetInsideGrid(column0, row0);
    GetInsideGrid(column1, row1);
    // Both ends are included, so a box within one cell still visits it once. The 32-bit counters
    // can step past the largest 16-bit bound without wrapping.
    for (int32_t row = row0; row <= row1; ++row)
        for (int32_t column = column0; column <= column1; ++column)
            visit(mvectorBlocksTemp[GetCellIndex(layer, column, row)], CellSquare(column, row));
}

void VLFastFindGrid::AddSector(VLSector* sector, uint16_t layer, bool bLayerList) {
    VLgridLayerTemp& layerTemp = LayerTemp(layer);
    const uint16_t id = sector->GetId();
    // The index in marraySectors is the sector's id, so gaps are filled with null: with size 3 and
    // id 5, slots 3 and 4 become null and the sector lands in 5. Registering the same sector
    // again, say on a second layer, leaves the table as it is.
    if (marraySectors.GetSize() <= id) {
        while (marraySectors.GetSize() < id) marraySectors.InsertLast(nullptr);
        marraySectors.InsertLast(sector);
    } else if (marraySectors[id] != sector) {
        // The sector it replaces stays in the cells and stays the grid's.
        if (marraySectors[id] != nullptr) mvectorSpareSectors.push_back(marraySectors[id]);
        marraySectors[id] = sector;
    }
    // A sector without vertices keeps its id slot but enters neither the layer list nor a cell.
    if (sector->Size() == 0) return;
    if (bLayerList) layerTemp.mSectors.push_back(sector);
    const KXGeoBoundingBox2D box = sector->mbox.IsSomewhere() ? sector->mbox : KXGeoBoundingBox2D(*sector);
    ForEachCell(layer, box, [sector](VLgridBlockTemp& cell, const KXGeoBoundingBox2D& square) {
        if (sector->IsIntersecting(square)) cell.mSectors.push_back(sector);
    });
}

void VLFastFindGrid::AddLine(VLLine* line, uint16_t layer, bool bLayerList) {
    VLgridLayerTemp& layerTemp = LayerTemp(layer);
    // Without the layer list only the cells refer to the line, which is why AddSectorLines then
    // keeps it in mvectorSpareLines.
    if (bLayerList) layerTemp.mLines.push_back(line);
    const KXGeoBoundingBox2D box(line->GetXMin(), line->GetYMin(), line->GetXMax(), line->GetYMax());
    ForEachCell(layer, box, [line](VLgridBlockTemp& cell, const KXGeoBoundingBox2D& square) {
        if (line->IsIntersecting(square)) cell.mLines.push_back(line);
    });
}

void VLFastFindGrid::AddPoint(VLPoint* point, uint16_t layer, bool bLayerList) {
    VLgridLayerTemp& layerTemp = LayerTemp(layer);
    if (bLayerList) layerTemp.mPoints.push_back(point);
    ForEachCell(layer, KXGeoBoundingBox2D(*point),
                [point](VLgridBlockTemp& cell, const KXGeoBoundingBox2D&) { cell.mPoints.push_back(point); });
}

void VLFastFindGrid::AddObstacle(VLSightObstacle* obstacle, uint16_t, bool bLayerList) {
    // The layer argument is ignored: obstacles go to layer 0, where IsReachable collects them for
    // its sight test.
    VLgridLayerTemp& layerTemp = LayerTemp(0);
    if (bLayerList) layerTemp.mObstacles.push_back(obstacle);
    ForEachCell(0, obstacle->mboxGround, [obstacle](VLgridBlockTemp& cell, const KXGeoBoundingBox2D& square) {
        if (obstacle->mpolygonGround.IsIntersecting(square)) cell.mObstacles.push_back(obstacle);
    });
}

void VLFastFindGrid::AddMask(VLMask* mask, uint16_t layer, bool bLayerList) {
    VLgridLayerTemp& layerTemp = LayerTemp(layer);
    if (bLayerList) layerTemp.mMasks.push_back(mask);
    // A mask without a box can be in the layer list but is in no cell.
    if (!mask->mbox.IsSomewhere()) return;
    ForEachCell(layer, mask->mbox, [mask](VLgridBlockTemp& cell, const KXGeoBoundingBox2D&) { cell.mMasks.push_back(mask); });
}
