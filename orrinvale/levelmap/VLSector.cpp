/*
 * Numbers sectors as they are constructed, fills their polygons and boxes from level records and
 * draws them for debugging. The reading depends on the running grid only for its clamping bounds.
 * Both outline drawings share one walk over the edges, while the filled form goes through the map
 * view's draw manager instead.
 */
#include "orrinvale/levelmap/VLSector.h"

#include <algorithm>
#include <cstdint>

#include "orrinvale/levelmap/VLDebugDrawing.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// A coordinate of the record, clamped to [0, bound] when asked.
float Coordinate(int16_t value, bool clamp, int32_t bound) {
    // Widened to 32 bits because a bound can exceed the range of the record's values: a grid 600
    // cells wide gives 38400.
    int32_t v = value;
    if (clamp) v = std::clamp(v, 0, bound);
    return static_cast<float>(v);
}

// Each edge from the last vertex to the first, then along the polygon.
template <typename Draw>
void ForEachEdgeSegment(const VLSector& sector, Draw draw) {
    const uint32_t count = sector.Size();
    // Without this, count - 1 would wrap around for an empty polygon.
    if (count == 0) return;
    uint32_t previous = count - 1;
    // previous takes the old value of i before i moves on, so four vertices give the edges 3-0,
    // 0-1, 1-2 and 2-3.
    for (uint32_t i = 0; i < count; previous = i++) draw(KXGeoSegment2D(sector.Get(previous), sector.Get(i)));
}

}  // namespace

// Sixteen bits wide, so it wraps to 0 after 65535. The records give 0xFFFF a meaning of its own,
// so no sector they name may carry that id.
uint16_t gswTotalNumberOfSectors = 0;

VLSector::VLSector() : musId(gswTotalNumberOfSectors++) {}

VLSector::VLSector(VLsectorType type) : meType(type), musId(gswTotalNumberOfSectors++) {}

VLSector::VLSector(const VLSector& sector)
    : KXGeoPolygon2DArray(sector), meType(sector.meType), mbActive(sector.mbActive), musLayer(sector.musLayer),
      mbox(sector.mbox), mulStateCondition(sector.mulStateCondition), musId(gswTotalNumberOfSectors++) {}

VLSector::~VLSector() = default;

uint32_t VLSector::InitializeFromProtoStream(KXFile& file, bool clamp) {
    VLRecordReader reader(file, kSource, "sector");
    // The flags are not used, but the byte must be consumed for the count to be read from its
    // right place.
    reader.Read<uint8_t>();
    const uint16_t count = reader.Read<uint16_t>();
    // Without a grid only the negative coordinates are clamped.
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    const int32_t right = grid != nullptr ? 64 * grid->GetWidth() : INT16_MAX;
    const int32_t bottom = grid != nullptr ? 64 * grid->GetRows() : INT16_MAX;
    for (uint16_t i = 0; i < count; ++i) {
        const int16_t x = reader.Read<int16_t>();
        const int16_t y = reader.Read<int16_t>();
        const KXGeoPoint2D vertex(Coordinate(x, clamp, right), Coordinate(y, clamp, bottom));
        // Vertices the polygon already holds are overwritten in place, and further ones are
        // appended.
        if (i < Size()) {
            Set(vertex, i);
        } else {
            AddLast(vertex);
        }
        // The box grows by the clamped vertex, so it agrees with the stored polygon and not with
        // the raw record.
        mbox.Expand(vertex);
    }
    reader.Read<uint8_t>();
    UpdateSpeciesOfPolygon();
    // Four vertices give 1 + 2 + 16 + 1 = 20 bytes.
    return reader.GetBytesRead();
}

void VLSector::DisplayDoors(KXDrawManager*, uint32_t, const KXGeoBoundingBox2D&, float, uint16_t) {}

bool VLSector::Serialize(KXFile&) { return true; }

void VLSector::Display(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view, float zoom,
                       uint16_t colour) const {
    ForEachEdgeSegment(*this, [&](const KXGeoSegment2D& edge) {
        KXGeoPoint2D p, q;
        if (VLSegmentToScreen(edge, view, zoom, p, q)) drawManager->DrawLine(surface, p, q, colour);
    });
}

void VLSector::DisplayAntialiased(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view,
                                  float zoom, uint16_t colour) const {
    ForEachEdgeSegment(*this, [&](const KXGeoSegment2D& edge) {
        KXGeoPoint2D p, q;
        if (!VLSegmentToScreen(edge, view, zoom, p, q)) return;
        // 0.5 has an exact binary form, so the comparison is dependable for a zoom set to that
        // value. Elsewhere the width follows the zoom: zoom 1 draws 2 wide.
        if (zoom == 0.5f) {
            drawManager->DrawAntiAliasedLine(surface, p, q, colour);
        } else {
            drawManager->DrawThickAntiAliasedLine(surface, p, q, 2.0f * zoom, colour);
        }
    });
}

void VLSector::DisplayAlpha(uint32_t colour, uint32_t alpha, bool flag) const {
    VLDrawManagerInterface* drawManager = VLDrawManagerInterface::mpDrawManager;
    // Fewer than three vertices enclose no area to fill.
    if (drawManager == nullptr || Size() <= 2 || !mbActive) return;
    drawManager->DrawAlphaConstantPolygon(KXGeoPolygon2DList(*this), colour, alpha, flag);
}
