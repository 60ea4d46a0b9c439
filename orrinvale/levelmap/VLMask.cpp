/*
 * Loads a mask, answers whether a point or sprite box is hidden behind it, and unpacks its bitmap
 * one row at a time. The kind byte decides which optional parts are read, and on a fresh mask a
 * line that was not read stays empty and hides nothing. Points are compared with the lines on the
 * map, where y grows downwards, while obstacle masks also compare heights.
 */
#include "orrinvale/levelmap/VLMask.h"

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoLine2D.h"

namespace {

// A line of the record: an ignored byte, a u16 count, the vertices, an ignored byte. The lowest y
// starts at the first vertex's y and rises to every larger one.
void ReadLine(VLRecordReader& reader, KXGeoPolyLine2DArray& line, float& lowest) {
    reader.Read<uint8_t>();
    const uint16_t count = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < count; ++i) {
        const KXGeoPoint2D vertex = reader.ReadPoint();
        if (i == 0 || vertex.y > lowest) lowest = vertex.y;
        line.AddLast(vertex);
    }
    reader.Read<uint8_t>();
}

}  // namespace

uint32_t VLMask::InitializeFromProtoStream(KXFile& file, VLFastFindGrid* grid) {
    VLRecordReader reader(file, kSource, "mask");
    meType = reader.Read<uint8_t>();
    if ((meType & VLmaskTypeCharacter) != 0) ReadLine(reader, mCharacterLine, mfLowestY);
    if ((meType & VLmaskTypeProjectile) != 0) ReadLine(reader, mProjectileLine, mfLowestY);
    const KXGeoPoint2D topLeft = reader.ReadPoint();
    const KXGeoPoint2D size = reader.ReadPoint();
    mbox.Set(topLeft, KXGeoPoint2D(topLeft.x + size.x, topLeft.y + size.y));
    musBitmapLength = reader.Read<uint16_t>();
    mpBitmap = std::make_unique<uint8_t[]>(musBitmapLength);
    for (uint16_t i = 0; i < musBitmapLength; ++i) mpBitmap[i] = reader.Read<uint8_t>();
    if ((meType & VLmaskTypeObstacle) != 0) {
        const uint16_t count = reader.Read<uint16_t>();
        // Without a grid the count is 0, so any index is refused by reader.Index before the grid
        // pointer is used.
        const uint32_t obstacles = grid != nullptr ? grid->GetLayerObstacleCount(0) : 0;
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t index = reader.Index(reader.Read<uint16_t>(), static_cast<int32_t>(obstacles), "sight obstacle");
            marrayObstacles.InsertLast(grid->GetLayerObstacle(0, index));
        }
        if (count == 0) {
            KXError(false, kSource, __LINE__, "VERBOTEN : Obstacle-mask with no obstacle associated !");
            meType &= ~VLmaskTypeProjectile;
        }
    }
    return reader.GetBytesRead();
}

// Needs vertices from left to right: the search stops at the first segment whose right end reaches
// the x. With vertices (0,10), (10,20) the line is at y 15 for x 5, so (5,12) lies above it and
// (5,15) does not.
bool VLMask::IsAbove(const KXGeoPolyLine2DArray& line, const KXGeoPoint2D& point) {
    const uint32_t count = line.Size();
    if (count < 2 || point.x < line.Get(0).x || point.x > line.Get(count - 1).x) return false;
    uint32_t i = 1;
    while (i < count - 1 && line.Get(i).x < point.x) ++i;
    return point.y < KXGeoLine2D(line.Get(i - 1), line.Get(i)).EvalY(point.x);
}

bool VLMask::IsAppliedToPoint(const KXGeoPoint3D& point, bool underside) const {
    const KXGeoPoint2D ground(point.x, point.y);
    if (IsAppliedToPointProjectile(ground)) return true;
    if ((meType & VLmaskTypeObstacle) == 0) return false;
    for (int32_t i = 0; i < marrayObstacles.GetSize(); ++i) {
        const VLSightObstacle* obstacle = marrayObstacles[i];
        if (!obstacle->mboxGround.IsInside(ground) || !obstacle->mpolygonGround.IsInside(ground)) continue;
        const float height = underside ? obstacle->mplaneBottom.ComputeZ(point.x, point.y)
                                       : obstacle->mplaneTop.ComputeZ(point.x, point.y);
        // A point level with the top, or less than about 0.1 below it, is not hidden by this
        // obstacle: with the top at 50, z 49.95 fails the test and 49.8 passes. The underside has
        // no such margin.
        if (underside ? height > point.z : height > point.z + 0.1f) return true;
    }
    return false;
}

bool VLMask::IsAppliedToBox(const KXGeoBoundingBox2D& box) const {
    const uint32_t count = mCharacterLine.Size();
    if (count == 0) return false;
    const float left = box.GetTopLeft().x;
    const float right = box.GetBottomRight().x;
    const float top = box.GetTopLeft().y;
    const float first = mCharacterLine.Get(0).x;
    const float last = mCharacterLine.Get(count - 1).x;
    if (first > left && last < right) return top < mfLowestY;
    const bool leftOnLine = first <= left && left <= last;
    const bool rightOnLine = first <= right && right <= last;
    if (!leftOnLine && !rightOnLine) return false;
    bool inside = false;
    bool lowerOutside = false;
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& vertex = mCharacterLine.Get(i);
        if (left <= vertex.x && vertex.x <= right) {
            if (vertex.y > top) return true;
            inside = true;
        } else if (vertex.y > top) {
            lowerOutside = true;
        }
    }
    if (lowerOutside && !inside) return true;
    // The line can still dip below the top between a vertex inside the box and one outside. For
    // vertices (0,100), (50,0), (100,0) and a box from x 40 to 60 with top 10, the line is at y 20
    // at the left side, so the corner (40,10) is behind it.
    return IsAppliedToPointCharacter(KXGeoPoint2D(left, top)) || IsAppliedToPointCharacter(KXGeoPoint2D(right, top));
}

// The bytes 4, 0x82, 0xFF, 0x01, 0x3C expand to 0xFF, 0xFF, 0x3C, with count 3 and the offset
// moved on by 5. On false the offset stays where it was, but row and count may already hold part
// of the entry.
bool VLMask::DecodeRow(uint32_t& offset, uint8_t* row, uint32_t capacity, uint32_t& count) const {
    if (offset >= musBitmapLength) return false;
    const uint32_t end = offset + 1 + mpBitmap[offset];
    // This check keeps the reads below inside the bitmap, since the runs are held to `end`.
    if (end > musBitmapLength) return false;
    uint32_t at = offset + 1;
    count = 0;
    while (at < end) {
        const uint8_t control = mpBitmap[at++];
        const uint32_t run = control & 0x7F;
        if (count + run > capacity) return false;
        if ((control & 0x80) != 0) {
            if (at >= end) return false;
            const uint8_t value = mpBitmap[at++];
            for (uint32_t k = 0; k < run; ++k) row[count++] = value;
        } else {
            if (at + run > end) return false;
            for (uint32_t k = 0; k < run; ++k) row[count++] = mpBitmap[at++];
        }
    }
    offset = end;
    return true;
}
