/*
 * Draws a level line for debugging, tells whether a step crosses it, and reads its ends from a
 * stream.
 */
#include "orrinvale/levelmap/VLLine.h"

#include "orrinvale/levelmap/VLDebugDrawing.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "zozorev/render/KXDrawManager.h"

void VLLine::Display(KXDrawManager* drawManager, const KXGeoBoundingBox2D& view, float zoom, uint16_t colour) {
    KXGeoPoint2D p, q;
    if (VLSegmentToScreen(*this, view, zoom, p, q)) drawManager->DrawLine(0, p, q, colour);
}

// A step that ends on the line counts and the next one, starting there, does not: for a line
// (0,0)-(10,0), the step (5,-5)-(5,0) crosses, but (5,0)-(5,5) gives determinant 0.
bool VLLine::IsCrossed(const KXGeoSegment2D& movement) const {
    if (!IsIntersecting(movement)) return false;
    const KXGeoPoint2D& from = movement.GetFirstPoint();
    if (KXGeoDet(mSecondPoint - mFirstPoint, from - mFirstPoint) == 0.0f) return false;
    return KXGeoDet(movement.GetSecondPoint() - from, from - mFirstPoint) != 0.0f;
}

uint32_t VLLine::InitializeFromProtoStream(KXFile& file) {
    VLRecordReader reader(file, "orrinvale/VLline", "line");
    ReadEnds(reader);
    return reader.GetBytesRead();
}

// Named locals fix the stream order; reads written as constructor arguments would be evaluated in
// an unspecified order.
void VLLine::ReadEnds(VLRecordReader& reader) {
    const int16_t x1 = reader.Read<int16_t>();
    const int16_t y1 = reader.Read<int16_t>();
    const int16_t x2 = reader.Read<int16_t>();
    const int16_t y2 = reader.Read<int16_t>();
    mFirstPoint = KXGeoPoint2D(x1, y1);
    mSecondPoint = KXGeoPoint2D(x2, y2);
}
