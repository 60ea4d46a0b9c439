/*
 * Loads elevation lines from two record forms and draws them, lit or unlit. Both loaders read the
 * same fields and resolve the two area indices through one helper; they differ in the table
 * searched and in the index that means none.
 */
#include "orrinvale/levelmap/VLElevationLine.h"

#include "orrinvale/levelmap/VLDebugDrawing.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXError.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The floor area an index names: null for `none`, else the table's entry; an index outside the
// table is a fatal report.
VLSightObstacle* FloorArea(uint16_t index, uint16_t none, const KXArray<VLSightObstacle*>* table) {
    if (index == none) return nullptr;
    // A missing table counts as empty, so an index other than the none value is reported before
    // the table is dereferenced.
    const int32_t size = table != nullptr ? table->GetSize() : 0;
    if (index >= size)
        KXError(true, VLElevationLine::kSource, __LINE__, "Elevation line with floor area %u outside the %d sight obstacles",
                static_cast<unsigned>(index), size);
    return (*table)[index];
}

}  // namespace

uint32_t VLElevationLine::InitializeFromProtoStream(KXFile& file, const KXArray<VLSightObstacle*>& obstacles) {
    VLRecordReader reader(file, kSource, "elevation line");
    ReadEnds(reader);
    const uint16_t a = reader.Read<uint16_t>();
    const uint16_t b = reader.Read<uint16_t>();
    mpAreaA = FloorArea(a, 0xFFFF, &obstacles);
    mpAreaB = FloorArea(b, 0xFFFF, &obstacles);
    return reader.GetBytesRead();
}

uint32_t VLElevationLine::InitializeFromOldLevelFile(KXFile& file, VLFastFindGrid* grid) {
    VLRecordReader reader(file, kSource, "elevation line");
    ReadEnds(reader);
    const uint16_t a = reader.Read<uint16_t>();
    const uint16_t b = reader.Read<uint16_t>();
    const KXArray<VLSightObstacle*>* areas = grid != nullptr ? &grid->GetProjectionAreas() : nullptr;
    // Here 0 means none, so entry 0 of the projection areas is never linked by this form.
    mpAreaA = FloorArea(a, 0, areas);
    mpAreaB = FloorArea(b, 0, areas);
    return reader.GetBytesRead();
}

void VLElevationLine::Display(KXDrawManager* drawManager, const KXGeoBoundingBox2D& view, float zoom,
                              uint16_t colour) {
    if (musHighlightFrames == 0) {
        VLLine::Display(drawManager, view, zoom, colour);
        return;
    }
    // Counts draw calls, even those where the line lies out of view, so 3 lights the next three.
    --musHighlightFrames;
    // The shift is made in map units before the zoom, so at zoom 2 the two lines lie 4 apart on
    // the screen.
    for (const float shift : {1.0f, -1.0f}) {
        const KXGeoSegment2D shifted(KXGeoPoint2D(mFirstPoint.x, mFirstPoint.y + shift),
                                     KXGeoPoint2D(mSecondPoint.x, mSecondPoint.y + shift));
        KXGeoPoint2D p, q;
        if (VLSegmentToScreen(shifted, view, zoom, p, q)) drawManager->DrawLine(0, p, q, musHighlightColour);
    }
}
