// A sector: a polygon on one layer (floor) of the level map with a word of kind bits. Sectors
// say what a place is (walkable areas and obstacles, floor planes, patches, script zones,
// materials, shadows, doors, lifts, buildings, jump zones); each kind is a subclass adding its
// own data.
//
// Every sector takes its id from the program-wide counter gswTotalNumberOfSectors when it is
// constructed, the copy constructor too, and the counter moves on by one. The mission engine sets
// the counter back to 0 before it builds a level, so a level's sectors are numbered 0, 1, 2 ... in
// creation order: the level files and the save games name sectors by these ids, which makes the
// creation order part of the file formats. Sectors are therefore never assigned to each other.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"

class KXDrawManager;
class KXFile;

// Kind bits of a sector. A query for a set of bits takes the sectors that hold all of them.
using VLsectorType = uint32_t;
inline constexpr VLsectorType VLsectorTypeWalkable = 0x1;         // walkable motion areas (else obstacles)
inline constexpr VLsectorType VLsectorTypeMotion = 0x2;           // motion areas, lifts, buildings, obstacle sectors
inline constexpr VLsectorType VLsectorTypePatch = 0x4;            // patch sectors
inline constexpr VLsectorType VLsectorTypeScript = 0x8;           // script zones
inline constexpr VLsectorType VLsectorTypeMaterial = 0x10;        // ground material sectors
inline constexpr VLsectorType VLsectorTypePlane = 0x20;           // floor planes (tops of raised floors)
inline constexpr VLsectorType VLsectorTypeLayerGeometry = 0x40;   // candidates of the point-to-sector query on a layer
inline constexpr VLsectorType VLsectorTypeEdgeLines = 0x80;       // a patch's own area gets lines along its edges
inline constexpr VLsectorType VLsectorTypePatchArea = 0x100;      // the first area sector of a patch
inline constexpr VLsectorType VLsectorTypeLift = 0x200;
inline constexpr VLsectorType VLsectorTypeAssociated = 0x400;     // stands for a lift on another layer
inline constexpr VLsectorType VLsectorTypeArchery = 0x800;
inline constexpr VLsectorType VLsectorTypeDoor = 0x1000;
inline constexpr VLsectorType VLsectorTypeBuilding = 0x2000;
inline constexpr VLsectorType VLsectorTypeShadow = 0x4000;
inline constexpr VLsectorType VLsectorTypeJump = 0x8000;
inline constexpr VLsectorType VLsectorTypeBorderLines = 0x10000;  // its edges become lines of kind 0x808
inline constexpr VLsectorType VLsectorTypeApex = 0x20000;

// The running sector counter: the id the next sector takes.
extern uint16_t gswTotalNumberOfSectors;

class VLSector : public KXGeoPolygon2DArray {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLsector";

    // Kind 0, or the kind given; active, layer 0xFFFF, no vertex, unset box; a new id.
    VLSector();
    explicit VLSector(VLsectorType type);
    // The polygon, box, kind, active flag, layer and state condition of the other sector, and a
    // new id.
    VLSector(const VLSector& sector);
    VLSector& operator=(const VLSector&) = delete;
    virtual ~VLSector();

    // Reads one sector record (u8 flags, u16 vertex count n, n times i16 x and i16 y, u8 end) into
    // the polygon and the box; answers the bytes read, 4 n + 4. With `clamp`, a coordinate below
    // 0 becomes 0 and one beyond the running grid (64 times its width in cells, or its rows for y)
    // becomes that bound. A truncated record is a fatal report.
    virtual uint32_t InitializeFromProtoStream(KXFile& file, bool clamp);
    // Draws the doors of a motion area on the map view; nothing here.
    virtual void DisplayDoors(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view, float zoom,
                              uint16_t colour);
    // Saves or loads the state that changes during play; a plain sector keeps none and answers
    // true without touching the file.
    virtual bool Serialize(KXFile& file);

    // Debug drawing of the outline on a surface: each edge clipped to the view, moved by minus the
    // view's top-left corner and scaled by the zoom. The antialiased form draws thin lines at zoom
    // 0.5 and lines twice the zoom wide otherwise.
    void Display(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view, float zoom,
                 uint16_t colour) const;
    void DisplayAntialiased(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view, float zoom,
                            uint16_t colour) const;
    // Fills an active sector of more than two vertices with a 24-bit colour at a constant alpha
    // through the map view's drawing primitives; nothing when they do not exist.
    void DisplayAlpha(uint32_t colour, uint32_t alpha, bool flag) const;

    uint16_t GetId() const { return musId; }
    // Whether the kind holds every bit of `type`.
    bool IsOfType(VLsectorType type) const { return (meType & type) == type; }

    // Test seam: the counter back to 0, as the mission engine does before a level.
    static void ResetCounter() { gswTotalNumberOfSectors = 0; }

    VLsectorType meType = 0;
    bool mbActive = true;
    uint16_t musLayer = 0xFFFF;
    KXGeoBoundingBox2D mbox;
    // The u32 the level file stores with each sector of the motion chunk: the bits that an area's
    // state word must hold for the sector to be switched on.
    uint32_t mulStateCondition = 0;

private:
    uint16_t musId;
};
