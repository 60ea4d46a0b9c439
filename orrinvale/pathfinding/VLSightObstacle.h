// A sight obstacle: a vertical prism standing on the map, a polygon of corners each with a bottom
// and a top height, closed by a bottom and a top plane. Obstacles stop sight, shots and blows; one
// with a floor on top (a projection area) is also a raised floor on which actors stand.
//
// Moving scenery translates its obstacles; a human's shield is a small box obstacle that follows
// its holder (InitializeBox, then UpdateBox each frame). Each obstacle also keeps the view radius
// that one NPC computed against it in the current engine frame, and the class keeps the same for
// the level ground.
//
// Every obstacle takes its number from the counter gulTotalNumberOfSightObstacles when it is
// constructed, and the counter moves on. The mission engine sets it back to 0 before a level, so
// the ground's default obstacle takes 0 and the level's obstacles 1, 2 ... in file order: a saved
// obstacle is its number minus one, its index in the level's obstacle array.
#pragma once

#include <cstdint>

#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoBoundingBox3D.h"
#include "zozorev/geometry/KXGeoPlane3D.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"

class KXDrawManager;
class KXFile;
class VLElementActorNPC;
class VLSectorMaterial;
class VLSectorPlane;
template <typename T> class KXArray;

// Kind bits of a sight obstacle. A query for a set of bits takes the obstacles that hold all of
// them.
using VLsightObstacleType = uint32_t;
inline constexpr VLsightObstacleType VLsightObstacleTypeSolid = 0x01;           // stops bodies and blows
inline constexpr VLsightObstacleType VLsightObstacleTypeStopsSight = 0x02;
inline constexpr VLsightObstacleType VLsightObstacleTypeFloor = 0x04;           // a raised floor
inline constexpr VLsightObstacleType VLsightObstacleTypeWalkableTop = 0x08;     // of solid obstacles only
inline constexpr VLsightObstacleType VLsightObstacleTypeCarried = 0x10;         // a human's shield
inline constexpr VLsightObstacleType VLsightObstacleTypeViewFieldFloor = 0x20;  // the view field's floors

// The number the next sight obstacle takes.
extern uint32_t gulTotalNumberOfSightObstacles;

// A corner of an obstacle: its map position and heights (the top first).
struct VLObstaclePoint {
    float x = 0.0f;
    float y = 0.0f;
    float fTop = 0.0f;
    float fBottom = 0.0f;

    bool operator==(const VLObstaclePoint& point) const {
        return x == point.x && y == point.y && fTop == point.fTop && fBottom == point.fBottom;
    }
};

class VLSightObstacle {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLsightobstacle";

    // Of kind 0x03, or of the kind given; a number; on the ground; no layer or motion area; active.
    VLSightObstacle();
    explicit VLSightObstacle(VLsightObstacleType type);
    VLSightObstacle(const VLSightObstacle&) = delete;
    VLSightObstacle& operator=(const VLSightObstacle&) = delete;

    // Reads one obstacle record of the level (u16 corner count; per corner f32 x, y, bottom height,
    // top height; the 3-D box's minimum and maximum; the floor flag with its u16 motion area and
    // u16 layer; the flags for kind bits 2, 1, 8 (only when solid) and 0x20; the u8 material; a u16
    // count of u16 indices into `materials`). Each material sector named is appended to the
    // obstacle's list and, on a raised floor, registered with its lines on the floor's layer in the
    // grid. Answers the bytes read. A truncated record, fewer than 3 corners, or a material index
    // outside `materials` is a fatal report.
    uint32_t InitializeFromProtoStream(KXFile& file, const KXArray<VLSectorMaterial*>& materials);
    // A new plane sector (the caller owns it) whose polygon is the top face as drawn on the map,
    // (x, y - top height) per corner, with the screen box as its box and this obstacle as owner.
    VLSectorPlane* CreateSectorPlane();

    // The shield: four corners (0, 0), (0, 1), (1, 1), (1, 0), 1 high, off the ground, of kind
    // 0x11. Its geometry means something only after the first UpdateBox.
    void InitializeBox();
    // Places the shield box in front of its holder: centred 20 map units ahead along the facing
    // (on the ground: y shortened by the map's tilt), at the holder's height, size.x across,
    // size.y deep and size.z high. Rebuilds the corners, the footprint, both planes, the 3-D and
    // screen boxes; the ground box only grows.
    void UpdateBox(const KXGeoPoint3D& holder, const KXGeoVector2D& facing, const KXGeoVector3D& size);
    // Move the corners, the planes and the boxes (the 3-D form also lifts the heights); neither
    // moves the footprint polygon.
    void Translate(const KXGeoVector2D& v);
    void Translate(const KXGeoVector3D& v);
    // Draws the outline in the view: each corner's vertical edge, and the top and bottom edges
    // from the previous corner.
    void Display(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view, float zoom,
                 uint16_t colour) const;
    // The geometry in a save stream (no tag): per corner its four floats and the footprint
    // vertex of the same index, then the planes, the 3-D, ground and screen boxes and the
    // on-ground flag. The corner count is not stored: the loading obstacle has its corners. A
    // failed transfer is reported and answers false.
    bool Serialize(KXFile& file);

    // The view radius an NPC computed against this obstacle, valid for that NPC during the engine
    // frame it was stored in; 0.0 otherwise.
    void ResetLastViewed();
    float GetLastViewedRadius(const VLElementActorNPC* viewer) const;
    void SetLastViewedRadius(VLElementActorNPC* viewer, float radius);
    // The same for the level ground.
    static void ResetLastViewedGround();
    static float GetLastViewedRadiusGround(const VLElementActorNPC* viewer);
    static void SetLastViewedRadiusGround(VLElementActorNPC* viewer, float radius);

    // Whether the kind holds every bit of `type`.
    bool IsOfType(VLsightObstacleType type) const { return (meType & type) == type; }

    // Test seam: the counter back to 0, as the mission engine does before a level.
    static void ResetCounter() { gulTotalNumberOfSightObstacles = 0; }

    VLsightObstacleType meType;
    uint32_t mulNumber;
    KXGeoBoundingBox3D mbox3D;
    KXGeoBoundingBox2D mboxGround;
    KXGeoBoundingBox2D mboxScreen;
    KXList<VLObstaclePoint> mlistPoints;
    KXGeoPolygon2DArray mpolygonGround;
    KXGeoPlane3D mplaneTop;
    KXGeoPlane3D mplaneBottom;
    bool mbOnGround = true;
    uint16_t musLayer = 0xFFFF;
    uint16_t musMotionArea = 0xFFFF;
    uint32_t mulMaterial = 0;
    KXList<VLSectorMaterial*> mlistMaterials;
    // How much of a bouncing projectile's speed the obstacle gives back, across the map and in
    // height; the level records carry none, so every obstacle gives back all of it.
    float mfHorizontalBounce = 1.0f;
    float mfVerticalBounce = 1.0f;
    VLSectorPlane* mpSectorPlane = nullptr;
    // The view radius last computed against this obstacle, by one NPC in one engine frame.
    VLElementActorNPC* mpLastViewer = nullptr;
    float mfLastViewRadius = 0.0f;
    uint32_t mulTimeViewed = 0;
    // Patches switch obstacles on and off; queries skip inactive ones.
    bool mbActive = true;

    // The same cache for the level ground, one for the whole level.
    static VLElementActorNPC* mpLastViewerGround;
    static float mfLastViewRadiusGround;
    static uint32_t mulTimeViewedGround;

private:
    // The top plane through three corners at their top heights, the bottom one at their bottom
    // heights.
    void SetPlanes(int32_t first, int32_t second, int32_t third);
};
