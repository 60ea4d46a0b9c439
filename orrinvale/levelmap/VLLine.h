// A line of the level map: a segment with a word of kind bits. Movement, steering and the
// crossing checks test against lines: edges of walkable areas, borders of patches, material
// sectors and script zones, boundaries between floors, edges of jump zones. The grid registers a
// line on one layer, in every cell its segment meets, and owns it.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoSegment2D.h"

class KXDrawManager;
class KXFile;
class KXGeoBoundingBox2D;
class VLRecordReader;
class VLSector;

// Kind bits of a line. A query for a set of bits takes the active lines that hold all of them.
using VLlineType = uint32_t;
inline constexpr VLlineType VLlineTypeWalkableSide = 0x1;  // the walkable bit of the sector it borders
inline constexpr VLlineType VLlineTypeMotion = 0x2;        // may not be crossed by walking
inline constexpr VLlineType VLlineTypeElevation = 0x4;     // boundary between two floor areas
inline constexpr VLlineType VLlineTypeCrossing = 0x8;      // the actor's crossing check asks for it
inline constexpr VLlineType VLlineTypeScript = 0x10;       // edge of a script zone
inline constexpr VLlineType VLlineTypeMaterial = 0x20;     // edge of a material sector, which is its owner
inline constexpr VLlineType VLlineTypePatch = 0x40;        // edge of a patch's sector
inline constexpr VLlineType VLlineTypeRepulsive = 0x80;    // steers moving bodies away
inline constexpr VLlineType VLlineTypeTwoSided = 0x100;    // a repulsive line that repels on both sides
inline constexpr VLlineType VLlineTypeCover = 0x200;
inline constexpr VLlineType VLlineTypeJump = 0x400;        // edge of a jump zone
inline constexpr VLlineType VLlineTypeBorder = 0x800;      // edge of a sector of kind 0x10000

class VLLine : public KXGeoSegment2D {
public:
    // From (0, 0) to (0, 0), active, no owner.
    VLLine() = default;
    explicit VLLine(VLlineType type) : meType(type) {}
    VLLine(const KXGeoPoint2D& start, const KXGeoPoint2D& end, VLlineType type = 0)
        : KXGeoSegment2D(start, end), meType(type) {}
    virtual ~VLLine() = default;

    // Debug drawing on the screen (surface 0): the segment clipped to the view box, moved by minus
    // its top-left corner, multiplied by the zoom unless it is exactly 1, in the colour.
    virtual void Display(KXDrawManager* drawManager, const KXGeoBoundingBox2D& view, float zoom, uint16_t colour);

    // The smaller or larger x (or y) of the two ends.
    float GetXMin() const { return mFirstPoint.x < mSecondPoint.x ? mFirstPoint.x : mSecondPoint.x; }
    float GetXMax() const { return mFirstPoint.x < mSecondPoint.x ? mSecondPoint.x : mFirstPoint.x; }
    float GetYMin() const { return mFirstPoint.y < mSecondPoint.y ? mFirstPoint.y : mSecondPoint.y; }
    float GetYMax() const { return mFirstPoint.y < mSecondPoint.y ? mSecondPoint.y : mFirstPoint.y; }

    // Whether a movement from P to Q crosses the line from S to E: the closed segments meet, P is
    // not on the line's carrier and S is not on the movement's carrier (exact comparisons).
    bool IsCrossed(const KXGeoSegment2D& movement) const;

    // Reads the bare older record: i16 start x, start y, end x, end y; answers the bytes read. A
    // truncated record is a fatal report.
    uint32_t InitializeFromProtoStream(KXFile& file);

    // Whether the kind holds every bit of `type`.
    bool IsOfType(VLlineType type) const { return (meType & type) == type; }

    VLlineType meType = 0;
    bool mbActive = true;
    // The sector whose edge this is, for material lines and 0x808 lines; for jump lines a motion
    // area. Not owned.
    VLSector* mpOwner = nullptr;

protected:
    // Reads the ends as whole map units: i16 start x, start y, end x, end y.
    void ReadEnds(VLRecordReader& reader);
};
