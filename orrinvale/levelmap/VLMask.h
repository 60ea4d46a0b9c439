// A mask: a piece of the pre-drawn map (a wall, a roof edge, a tree) standing in front of what is
// behind it, so drawn again over the sprites behind it. A 1-bit bitmap over a rectangle of the map
// says which pixels are foreground; a character is behind the mask when its feet lie above (at a
// smaller y than) the character line at that x, a projectile when its ground point lies above the
// projectile line or it is below the surface of one of the mask's sight obstacles. The grid
// registers masks in the cells of their box and owns them; patches switch them on and off.
//
// The bitmap has one entry per pixel row of the box, from the top: a byte L, then L bytes of runs.
// A run is a control byte c with k = c & 0x7F: with c & 0x80 the next byte is repeated k times,
// otherwise k literal bytes follow. Each byte holds eight pixels, the most significant bit
// leftmost; a set bit is a foreground pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "zozorev/core/KXArray.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class VLFastFindGrid;
class VLSightObstacle;

// Kind bits of a mask. A query for a set of bits takes the active masks that hold all of them.
using VLmaskType = uint32_t;
inline constexpr VLmaskType VLmaskTypeCharacter = 0x1;   // has a character line
inline constexpr VLmaskType VLmaskTypeProjectile = 0x2;  // has a projectile line
inline constexpr VLmaskType VLmaskTypeBox = 0x4;         // asked for by sprite boxes
inline constexpr VLmaskType VLmaskTypeObstacle = 0x10;   // has sight obstacles

class VLMask {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLmask";

    // Active, kind 0, an unset box, no bitmap, no lines.
    VLMask() = default;
    VLMask(const VLMask&) = delete;
    VLMask& operator=(const VLMask&) = delete;

    // Reads the mask record of the level: the kind; with bit 0x1 the character line (a byte, a u16
    // count, the i16 vertices, a byte), with bit 0x2 the projectile line in the same form; the
    // box's top-left corner and size (i16 each); the u16 bitmap length and the bitmap; with bit
    // 0x10 a u16 count of u16 indices into layer 0's list of sight obstacles. An obstacle mask
    // without obstacles is reported ("VERBOTEN : Obstacle-mask with no obstacle associated !") and
    // loses bit 0x2. Answers the bytes read. A truncated record, or an obstacle index outside layer
    // 0's list, is a fatal report.
    uint32_t InitializeFromProtoStream(KXFile& file, VLFastFindGrid* grid);

    // A character standing at the point is behind the mask: the point lies strictly above the
    // character line at its x, within the line's x range (ends included). A line of fewer than two
    // vertices hides nothing.
    bool IsAppliedToPointCharacter(const KXGeoPoint2D& point) const { return IsAbove(mCharacterLine, point); }
    // The same with the projectile line.
    bool IsAppliedToPointProjectile(const KXGeoPoint2D& point) const { return IsAbove(mProjectileLine, point); }
    // A projectile at the 3-D point is hidden: behind the projectile line, or under one of the
    // obstacles holding (x, y): its top more than 0.1 above z, or, `underside`, its bottom above z.
    bool IsAppliedToPoint(const KXGeoPoint3D& point, bool underside) const;
    // A sprite box is behind the mask (by the character line).
    bool IsAppliedToBox(const KXGeoBoundingBox2D& box) const;

    // The bitmap byte at the index; 0 beyond the bitmap.
    uint8_t operator[](uint32_t index) const { return index < musBitmapLength ? mpBitmap[index] : 0; }
    // Expands the row entry at `offset` into `row` (up to `capacity` bytes), answers the bytes in
    // `count` and moves `offset` to the next entry. False when the entry runs past the bitmap or
    // expands beyond `capacity`.
    bool DecodeRow(uint32_t& offset, uint8_t* row, uint32_t capacity, uint32_t& count) const;

    bool mbActive = true;
    VLmaskType meType = 0;
    KXGeoBoundingBox2D mbox;
    // The greatest y of the last line read.
    float mfLowestY = 0.0f;
    uint16_t musBitmapLength = 0;
    std::unique_ptr<uint8_t[]> mpBitmap;
    // Vertices from left to right.
    KXGeoPolyLine2DArray mCharacterLine;
    KXGeoPolyLine2DArray mProjectileLine;
    // The sight obstacles of an obstacle mask; not owned.
    KXArray<VLSightObstacle*> marrayObstacles;

private:
    static bool IsAbove(const KXGeoPolyLine2DArray& line, const KXGeoPoint2D& point);
};
