// The spatial index of one mission's level. Every static object of the level map (sectors, lines,
// points, sight obstacles, masks, patches) is registered once while the level loads, in each cell
// of 64 x 64 map units that it touches, separately for each layer (floor); the queries then look
// only at the few cells under a point, a box or a segment.
//
// The mission engine owns the one grid, whose constructor sets mpFastFindGrid. Its life: empty
// construction; SizeMap from the background map; the layer count, which makes the build-time
// lists; the level readers' registrations; Finalize, which compacts the build-time lists into the
// fixed records every query reads; the mission (only active flags, static repulsive points and
// patch states change); destruction with the engine.
//
// Cells: column c and row r hold the square from (64 c, 64 r) to (64 c + 64, 64 r + 64). There are
// W columns and R = H + 4 rows (4 spare rows below the map) on each of the planes 0 to L, L being
// the layer count: planes 0 to L - 1 are the level's floors, plane L lies above the top floor. The
// cell index is (layer R + row) W + column. The grid owns every object registered in a layer list,
// every sector of its sector table, every gate of its gate table (and every gate link), the
// default sight obstacle and the static repulsive points; the cells and other tables only refer to
// objects.
//
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/levelmap/VLPoint.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLScratchList.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/core/KXListUnique.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPlane3D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class KXGeoSegment2D;
class VLElement;
class VLDoor;
class VLGate;
class VLLevelMapEngine;
class VLMobileInterface;
class VLObjectScript;
class VLPathFinder;
class VLPatch;
class VLPointScript;
class VLRepulsiveLine;
class VLSectorBuilding;
class VLSectorMaterial;
class VLSectorMotionArea;

// One kind of object of a finished cell or layer: a 16-bit count and an array of exactly that many
// pointers, none when the count is 0.
template <typename T>
struct VLgridList {
    uint16_t musCount = 0;
    std::unique_ptr<T*[]> mpObjects;

    T* const* begin() const { return mpObjects.get(); }
    T* const* end() const { return mpObjects.get() + musCount; }
};

// The finished record of one cell: points, lines, sectors, sight obstacles, masks.
struct VLgridBlock {
    VLgridList<VLPoint> mPoints;
    VLgridList<VLLine> mLines;
    VLgridList<VLSector> mSectors;
    VLgridList<VLSightObstacle> mObstacles;
    VLgridList<VLMask> mMasks;
};

// The finished record of one plane: the objects registered with the layer-list flag, in
// registration order, the same five kinds and the patches.
struct VLgridLayer : VLgridBlock {
    VLgridList<VLPatch> mPatches;
};

// The build-time lists of a cell and of a plane, which Finalize compacts.
struct VLgridBlockTemp {
    std::vector<VLPoint*> mPoints;
    std::vector<VLLine*> mLines;
    std::vector<VLSector*> mSectors;
    std::vector<VLSightObstacle*> mObstacles;
    std::vector<VLMask*> mMasks;
};

struct VLgridLayerTemp : VLgridBlockTemp {
    std::vector<VLPatch*> mPatches;
};

struct VLposition;

// The surface a projectile struck, as the bounce search tells it.
using VLimpactType = uint32_t;
inline constexpr VLimpactType VLimpactTypeGround = 1;  // also anything met by a vertical fall or rise
inline constexpr VLimpactType VLimpactTypeWall = 2;    // a side of an obstacle
inline constexpr VLimpactType VLimpactTypeTop = 3;
inline constexpr VLimpactType VLimpactTypeUnderside = 4;

// The grid also answers the free places and straight walks that the position records, the steering
// and the actors ask through VLReachabilityInterface: the grid last built is the instance until it
// is destroyed.
class VLFastFindGrid : public VLReachabilityInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLfastfindgrid";

    // The sight obstacles of one impact search whose boxes overlap, and the box holding them all.
    // The grid keeps a pool of them, emptied and refilled by each search.
    struct VLobstacleGroup {
        KXArray<VLSightObstacle*> marrayObstacles;
        KXGeoBoundingBox2D mbox;
    };

    // The grid of the running mission; null when there is none.
    static VLFastFindGrid* mpFastFindGrid;
    // The diagonal of one cell, (64, 64).
    static const KXGeoVector2D mvGridsetDiagonal;
    static constexpr int32_t kCellShift = 6;
    static constexpr uint16_t kSpareRows = 4;

    // Empty: no cell, no layer. The grid reads the mission's state through `engine`, which may be
    // null (ambiance 0 then). Sets mpFastFindGrid and VLReachabilityInterface's instance.
    explicit VLFastFindGrid(VLLevelMapEngine* engine = nullptr);
    // Deletes what the grid owns, whether or not it reached Finalize; clears mpFastFindGrid and
    // VLReachabilityInterface's instance when they are this grid.
    ~VLFastFindGrid() override;
    VLFastFindGrid(const VLFastFindGrid&) = delete;
    VLFastFindGrid& operator=(const VLFastFindGrid&) = delete;

    // Sizes and cells ------------------------------------------------------------------------------

    // The map's width and height in cells (the map's pixels / 64, kept to 10 bits by the caller):
    // W = width, R = height + 4, the map bounds (0, 0) to (64 W - 1, 64 height - 1). Makes no cell.
    void SizeMap(uint16_t width, uint16_t height);
    // Sets the layer count L and makes the build-time lists of the L + 1 planes and their cells.
    void SetLayerCount(uint16_t layerCount);

    uint16_t GetWidth() const { return musWidth; }
    // The rows of cells, the 4 spare rows included.
    uint16_t GetRows() const { return musRows; }
    uint16_t GetLayerCount() const { return musLayerCount; }
    const KXGeoBoundingBox2D& GetMapBounds() const { return mboxMap; }
    // (L + 1) R W.
    uint32_t GetCellCount() const { return static_cast<uint32_t>(musLayerCount + 1) * musRows * musWidth; }

    // The cell of a map coordinate: truncated toward zero, its low 16 bits taken as a signed value
    // and shifted right arithmetically by 6. -0.99 to 63.99 give 0, -1 to -64.99 give -1.
    static int16_t GetCell(float coordinate);
    // A column below 0 becomes 0 and one of W or more W - 1; a row likewise within 0 to R - 1.
    void GetInsideGrid(int16_t& column, int16_t& row) const;
    // (layer R + row) W + column, unclamped.
    uint32_t GetCellIndex(uint16_t layer, int32_t column, int32_t row) const {
        return (static_cast<uint32_t>(layer) * musRows + static_cast<uint32_t>(row)) * musWidth +
               static_cast<uint32_t>(column);
    }

    // Registration, between SetLayerCount and Finalize ----------------------------------------------
    // Each takes a layer (plane) and whether the object also goes into that layer's list (and so is
    // owned by the grid). Coordinates outside the grid are clamped into it. Registering on a plane
    // the grid does not have, before SetLayerCount or after Finalize is a fatal report.

    // The sector table entry at the sector's id (growing the table with null entries, or replacing
    // the entry); then, for a sector with vertices, the layer list and every cell of its box whose
    // square its polygon meets.
    void AddSector(VLSector* sector, uint16_t layer, bool bLayerList);
    // Every cell of the line's extent whose square its segment meets.
    void AddLine(VLLine* line, uint16_t layer, bool bLayerList);
    // The one cell that holds the point.
    void AddPoint(VLPoint* point, uint16_t layer, bool bLayerList);
    // Always on layer 0, whatever `layer`: every cell of its box whose square its footprint meets.
    void AddObstacle(VLSightObstacle* obstacle, uint16_t layer, bool bLayerList);
    // Every cell of the mask's box, with no shape test.
    void AddMask(VLMask* mask, uint16_t layer, bool bLayerList);

    // The patch table (always), the layer's patch list (flag, and so owned by the grid), then the
    // patch's off sectors, on sectors and trigger area, each with AddSector on the layer and its
    // layer list; the trigger area's edges become patch lines when its kind has bit 0x80.
    void AddPatch(VLPatch* patch, uint16_t layer, bool bLayerList);

    // Compacts the build-time lists into the cell and layer records, links every pair of gates of
    // the gate table (gate i with gate j, i < j, in order), prepares the shadow sectors on
    // ambiances 2 and 4, and empties the material table. Runs once; more than 65535 objects of one
    // kind in one cell or layer is a fatal report.
    void Finalize();
    bool IsFinalized() const { return mpBlocks != nullptr; }

    // Lines and points derived from sectors ---------------------------------------------------------

    // One line per edge, from the previous vertex to the current one, registered with AddLine: a
    // repulsive motion line for a motion sector; else a patch line (patch without layer geometry), a
    // material line, a script line (the zone's) or a 0x808 line; nothing for other sectors.
    void AddSectorLines(VLSector* sector, uint16_t layer, bool bLayerList);
    // Sets the active flag of the motion lines of the layer's line list that belong to the sector.
    void SetLineForMotionSectorActive(bool bActive, uint16_t layer, VLSector* sector);
    // One repulsive line per edge, force (0, 5), appended to the list; the caller owns them.
    void CreateRepulsiveLines(KXList<VLRepulsiveLine*>& lines, VLSector* sector) const;
    // Repulsive corner points, force (0, 5) with their action fields, registered with AddPoint in
    // the layer list (`bLayerList` has no effect): at the corners turning anticlockwise of a
    // walkable sector, clockwise of any other; corners visited in the order 1, 2, ..., n - 1, 0.
    void AddSectorPoints(VLSector* sector, uint16_t layer, bool bLayerList);
    // The same points, appended to the list; the caller owns them.
    void CreateRepulsivePoints(KXList<VLRepulsivePoint*>& points, VLSector* sector) const;

    // Static repulsive points placed by scripts. A new point at the script point, with the force
    // and the actor kinds of the flags' bits 0 to 3 (playable characters, soldiers, civilians, code
    // 0), on the script point's layer; answers its id.
    uint32_t AddStaticRepulsivePoint(VLPointScript* point, float inner, float band, uint32_t flags);
    // Removes the first static point of that id; reports an unknown id.
    void DeleteStaticRepulsivePoint(uint32_t id);
    // Appends the static points of the layer inside the box that act on the element code (12, 20,
    // 4, 0); answers true. The pointers are the grid's own, valid until the next addition or
    // deletion.
    bool GetStaticRepulsivePoints(KXArray<VLRepulsivePoint*>& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                                  uint32_t elementCode);
    KXArray<VLRepulsivePoint>& GetStaticRepulsivePointArray() { return marrayStaticRepulsivePoints; }
    KXArray<uint16_t>& GetStaticRepulsivePointLayers() { return marrayStaticRepulsivePointLayers; }

    // Queries of one cell, after Finalize --------------------------------------------------------------
    // Append to the list, once each, the active objects of the cell whose kind holds every bit of the
    // wanted one, in registration order. A cell index outside the grid gives nothing.

    void GetPoints(KXListUnique<VLPoint*>& points, uint32_t cell, VLpointType type) const;
    void GetLines(KXListUnique<VLLine*>& lines, uint32_t cell, VLlineType type) const;
    void GetSectors(KXListUnique<VLSector*>& sectors, uint32_t cell, VLsectorType type) const;
    void GetObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint32_t cell, VLsightObstacleType type) const;
    void GetMasks(KXListUnique<VLMask*>& masks, uint32_t cell, VLmaskType type) const;

    // Queries of an area, after Finalize (VLFastFindGrid_Queries.cpp) ------------------------------
    // Each visits the cells of the box (or of the segment's box, only the cells whose square the
    // segment meets) on the layer's plane, row by row from the top, clamped into the grid; appends
    // what the cells hold, then what the moving sceneries add; then drops from what it appended
    // what fails its final test. They never empty the list given.

    // Every point of the visited cells, also outside the box; with kind bit 0x2 the moving
    // sceneries' points.
    void GetPoints(KXListUnique<VLPoint*>& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                   VLpointType type) const;
    // The same into a working list that keeps its capacity (the steering of every step).
    void GetPoints(VLScratchList<VLPoint*>& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                   VLpointType type) const;
    // The lines meeting the box, or the segment.
    void GetLines(KXListUnique<VLLine*>& lines, uint16_t layer, const KXGeoBoundingBox2D& box, VLlineType type) const;
    void GetLines(KXListUnique<VLLine*>& lines, uint16_t layer, const KXGeoSegment2D& segment,
                  VLlineType type) const;
    // The same into a working list that keeps its capacity (the steering and the crossing check of
    // every step).
    void GetLines(VLScratchList<VLLine*>& lines, uint16_t layer, const KXGeoBoundingBox2D& box, VLlineType type) const;
    void GetLines(VLScratchList<VLLine*>& lines, uint16_t layer, const KXGeoSegment2D& segment,
                  VLlineType type) const;
    // Every sector of the cells, the range not clamped: a box beginning left of or above the map
    // finds nothing; cells beyond its right or bottom are left out.
    void GetSectors(KXListUnique<VLSector*>& sectors, uint16_t layer, const KXGeoBoundingBox2D& box,
                    VLsectorType type) const;
    // The same into a working list that keeps its capacity (the lamps around every NPC's cone).
    void GetSectors(VLScratchList<VLSector*>& sectors, uint16_t layer, const KXGeoBoundingBox2D& box,
                    VLsectorType type) const;
    // The sight obstacles whose box meets the box, or the segment; with kind bit 0x1 or 0x2 the
    // moving sceneries' too.
    void GetObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer, const KXGeoBoundingBox2D& box,
                      VLsightObstacleType type) const;
    void GetObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer, const KXGeoSegment2D& segment,
                      VLsightObstacleType type) const;
    // The character masks whose box meets the box and behind which a character standing at the
    // point is.
    void GetMasksAppliedToCharacter(KXListUnique<VLMask*>& masks, uint16_t layer, const KXGeoBoundingBox2D& box,
                                    const KXGeoPoint2D& point) const;
    // The projectile masks whose box meets the box and that hide the projectile at the point
    // (`underside` passed on, VLMask::IsAppliedToPoint).
    void GetMasksAppliedToProjectile(KXListUnique<VLMask*>& masks, uint16_t layer, const KXGeoBoundingBox2D& box,
                                     const KXGeoPoint3D& point, bool underside) const;
    // The box masks whose box meets the box.
    void GetMasksAppliedToBox(KXListUnique<VLMask*>& masks, uint16_t layer, const KXGeoBoundingBox2D& box) const;

    // What travels with the engine's moving sceneries on the layer, whatever its kind and active
    // flag: the repulsive lines meeting the box (of sceneries whose footprint meets it), the
    // repulsive points inside it and the sight obstacles whose box meets the box or the segment (of
    // sceneries whose obstacles' box meets it).
    void GetMobileLines(KXListUnique<VLLine*>& lines, uint16_t layer, const KXGeoBoundingBox2D& box,
                        VLlineType type) const;
    void GetMobilePoints(KXListUnique<VLPoint*>& points, uint16_t layer, const KXGeoBoundingBox2D& box,
                         VLpointType type) const;
    void GetMobileObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer, const KXGeoBoundingBox2D& box,
                            VLsightObstacleType type) const;
    void GetMobileObstacles(KXListUnique<VLSightObstacle*>& obstacles, uint16_t layer, const KXGeoSegment2D& segment,
                            VLsightObstacleType type) const;
    // For the steering: the repulsive lines and points near the box of each scenery of the layer
    // whose obstacles' box meets it, and each scenery that gave one (once); nothing is searched
    // before appending, and the arrays keep their capacity. True when a scenery was appended.
    bool GetMobileRepulsiveObjects(KXArray<VLElement*>& sceneries, KXArray<VLRepulsivePoint*>& points,
                                   KXArray<VLRepulsiveLine*>& lines, uint16_t layer,
                                   const KXGeoBoundingBox2D& box) const;

    // The sector under a map point (VLFastFindGrid_Sectors.cpp) -------------------------------------
    // Answers are sector ids as signed 16-bit values; the reference point chooses between
    // overlapping jump zones (the first line's middle nearest to it).

    // On one layer, among the active layer-geometry sectors of the point's cell: a patch, lift or
    // door sector holding the point at once; else the last walkable motion sector holding it, -1
    // when a non-walkable one holds it (the point lies in an obstacle); with one, the jump zone
    // holding the point nearest to the reference replaces it. -2 for nothing (also off the map),
    // leaving the sector untouched.
    int32_t GetSector(const KXGeoPoint2D& point, const KXGeoPoint2D& reference, uint16_t layer,
                      VLSector*& sector) const;
    // The answer of the topmost layer that has something under the point; an associated sector
    // leads to its lift, on the lift's own layer. -1 on layer 65535 for nothing.
    int32_t GetSectorScreen(const KXGeoPoint2D& point, const KXGeoPoint2D& reference, VLSector*& sector,
                            uint16_t& layer) const;
    // The same with the second such layer from the top, or the first when there is no second; -2
    // for nothing.
    int32_t GetSectorScreenHidden(const KXGeoPoint2D& point, const KXGeoPoint2D& reference, VLSector*& sector,
                                  uint16_t& layer) const;
    // The topmost place under the point where an actor may be sent: a walkable motion area; a lift
    // through its associated sector (the layer then the layer count); a jump zone's target on the
    // zone's layer. -1 for none.
    int32_t GetSectorScreenAccessible(const KXGeoPoint2D& point, VLSector*& sector, uint16_t& layer) const;
    // Whether an active shadow sector of the layer holds the point (false off the map).
    bool IsInShadowSector(const KXGeoPoint2D& point, uint16_t layer) const;

    // 3-D line of sight (VLFastFindGrid_Sight.cpp) -------------------------------------------------
    // A 3-D point is (x, y, z): the map x, the ground y of its footprint and the height above the
    // ground (z = 0); it is drawn at the map point (x, y - z), and a map point (x, y) standing at
    // height z is (x, y + z, z). The sight obstacles asked are those of layer 0 (where they are all
    // registered) and, for kind bits 0x1 or 0x2, the moving sceneries'. The edges of an obstacle
    // are read from its corner list and the inside test from its footprint polygon.

    // The ray p1-p2 parameterised by x (answers true; |dx| > |dy|) or by y (false; equal spans and
    // a vertical segment too): its height is slope t + offset, t the x or the y of a footprint
    // point of the segment.
    static bool ComputeRayEquation(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2, float& slope, float& offset);
    // Whether the segment passes clear of the sight obstacles of the kind. A segment with one end
    // strictly above the ground and the other strictly below is blocked at once; otherwise the
    // answer comes from the cache, or from the obstacles along the footprint and is cached.
    bool IsReachable(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2, VLsightObstacleType type);
    // The same against the obstacles listed, in list order: the ground-sides rule only when asked,
    // and the cache neither read nor written when bypassed.
    bool IsReachable(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2, const KXListUnique<VLSightObstacle*>& obstacles,
                     bool bCheckGroundSides, bool bBypassCache);
    // The cache of the line of sight: 2000 slots of (key, result, valid), filled by the questions
    // and never invalidated during a mission, so that a repeated question costs one key. The key
    // depends only on the sums of the two points' coordinates, so swapped ends and different
    // pairs with the same sums share an answer (an obstacle that moves later does not change it).
    static constexpr uint32_t kSightCacheSize = 2000;
    // 3 sz^3 + 7 sy^2 + sx in single precision, brought to at most 4e9 by divisions by 123.4,
    // then truncated to 32 bits (from 2^31 as unsigned; a negative sum as its signed value).
    static uint32_t ComputeSightKey(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2);
    // Test seam: every slot empty again, as after construction.
    void ResetSightCache();
    // The 3-D point of a map position: on the raised floor that the position's motion area
    // projects it onto, else on the ground. The layer is not read.
    KXGeoPoint3D PositionToPoint3D(const VLposition& position) const;
    // The 3-D point seen at a map point: the first surface of an obstacle of the kind met by the
    // line of sight down through the point, else the ground under it.
    void Convert2DTo3D(KXGeoPoint3D& out, const KXGeoPoint2D& point, VLsightObstacleType type);
    // The top plane of the highest active floor plane of layer 0 holding the map point, and its
    // height there; null and height 0 over no floor plane (and off the map).
    KXGeoPlane3D* GetPlane(const KXGeoPoint2D& point, float& height) const;

    // Projectile trajectories and impacts (VLFastFindGrid_Impacts.cpp) ------------------------------
    // Each answers true when nothing of the kind, nor the ground, is struck; false when something
    // is, with the impact point and the obstacle struck (null for the ground) written. On true the
    // outputs are left alone.

    // The first impact along the segment: a vertical segment is a fall or a rise; otherwise the
    // obstacles along its footprint are grouped by overlapping boxes and the groups examined in
    // order along the main direction until one yields a hit; the ground counts where the segment
    // crosses it. The hit nearest to `from` wins, the first of equals.
    bool IsReachableImpact(const KXGeoPoint3D& from, const KXGeoPoint3D& to, KXGeoPoint3D& impact,
                           VLSightObstacle*& obstacle, VLsightObstacleType type);
    // The same, and the surface struck with the normal to bounce off: a vertical segment struck
    // gives surface 1 with (0, 0, 1) on the ground or the top's normal; the ground gives 1 and
    // leaves `bounce` alone; a top 3 and an underside 4 with their plane's normal; a wall 2 with
    // the wall's unit normal in x and y (pointing back at the ray), z left alone.
    bool IsReachableImpactBounce(const KXGeoPoint3D& from, const KXGeoPoint3D& to, KXGeoPoint3D& impact,
                                 KXGeoVector3D& bounce, VLimpactType& surface, VLSightObstacle*& obstacle,
                                 VLsightObstacleType type);
    // A vertical fall from the point down to the height: the highest top between the two, else
    // the ground when the height is 0 or below. A target above the start is struck at once, and
    // a start off the map is struck on the ground.
    bool IsReachableImpactFall(const KXGeoPoint3D& from, float height, KXGeoPoint3D& impact,
                               VLSightObstacle*& obstacle, VLsightObstacleType type) const;
    // A vertical rise from the point up to the height: the lowest underside between the two.
    bool IsReachableImpactUp(const KXGeoPoint3D& from, float height, KXGeoPoint3D& impact,
                             VLSightObstacle*& obstacle, VLsightObstacleType type) const;

    // Free positions (VLFastFindGrid_FreePositions.cpp) --------------------------------------------
    // A place is free when the box meets no active motion line (kind 0x2) of the layer. The
    // searches push the box across the lines along their normals (a repulsive line's), at most 50
    // passes a loop, and move the box given in place; false when a loop runs out (the box stays
    // where the last pass left it).

    // Whether the box meets the map bounds and no motion line of the layer.
    bool IsPositionAutorized(const KXGeoBoundingBox2D& box, uint16_t layer) override;
    // A box wholly off the map is first brought back to its edge; then each pass pushes it off the
    // lines it meets, towards the side of the box's centre.
    bool FindAutorizedPosition(KXGeoBoundingBox2D& box, uint16_t layer) override;
    // Each pass pushes the box off the lines crossing the way from its centre to the point and
    // the lines it meets, towards the point's side; lines with the point behind them stay.
    bool FindAutorizedPosition(KXGeoBoundingBox2D& box, const KXGeoPoint2D& point, uint16_t layer) override;
    // First clears the way from the box's centre to the point, then frees the box; towards the
    // point's side.
    bool FindAutorizedPositionStraight(KXGeoBoundingBox2D& box, const KXGeoPoint2D& point, uint16_t layer) override;
    // The box form, then rings of 16 trials around the box's centre (the 16 map directions, from
    // up clockwise) at the trial distance, twice it, three times it ... up to the largest distance
    // (one ring at least), each trial the towards-a-point form back to the centre.
    bool FindAutorizedPositionApprox(KXGeoBoundingBox2D& box, uint16_t layer, float largest, float trial);
    // A walkable place just beside and below a 3-D point (raised by 5 first): four probes cast
    // 10 units out and down through the solid obstacles; the first that strikes, within 10
    // units, a raised floor over a walkable motion sector of the floor's layer gives the point (the
    // impact), the sector and the layer. The box is not read.
    bool FindAutorizedPosition(KXGeoPoint3D& point, const KXGeoBoundingBox2D& box, VLSector*& sector,
                               uint16_t& layer);
    // Where the ray from the start in the direction (0 to 15, from up clockwise) meets the edge of
    // the map nearest to the start (`border`, left alone when it meets none), and the first point
    // back from it by steps of 10 where a standing body's box, (-50, -70) to (50, 20), lies wholly
    // off the map (`outside`).
    void ComputeBorderPoint(KXGeoPoint2D& border, KXGeoPoint2D& outside, const KXGeoPoint2D& start,
                            int16_t direction) const;

    // 2-D reachability (VLFastFindGrid_Reachability.cpp) ------------------------------------------
    // Straight moves on one layer against its active motion lines (kind 0x2).

    // IsStraightMovementAutorized: the reachability interface's own.
    // Whether a body of that half-size sweeps from one point to the other without meeting a line:
    // the quadrilateral swept by the body (the half-size less 1; a horizontal move reaches one
    // more on the left and one less on the right) meets no line along its long sides and holds no
    // line's first end strictly inside. From a point to itself: true.
    bool IsReachableThick(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                          const KXGeoVector2D& halfSize) override;
    // The same, the repulsive lines of the moving sceneries of the layer included.
    bool IsReachableThickMobile(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                const KXGeoVector2D& halfSize);
    // Whether the segment meets no motion line (touching counts, a point on a line too).
    bool IsReachable(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer);
    // Whether a motion line of the layer meets the box, wherever the box lies.
    bool IsIntersectingSectorBoundary(uint16_t layer, const KXGeoBoundingBox2D& box);

    // The finished record of a cell or a plane; null before Finalize or outside the grid.
    const VLgridBlock* GetBlock(uint32_t cell) const;
    // The finished record of the cell of a map point on a plane; null off the plane.
    const VLgridBlock* GetBlockAt(const KXGeoPoint2D& point, uint16_t layer) const;
    const VLgridLayer* GetLayer(uint16_t layer) const;

    // Tables -----------------------------------------------------------------------------------------

    // The sectors by id; ids never given hold null.
    const KXArray<VLSector*>& GetSectorTable() const { return marraySectors; }
    // The sector of an id; null for an id the table does not hold.
    VLSector* GetSectorById(uint16_t id) const {
        return id < marraySectors.GetSize() ? marraySectors[id] : nullptr;
    }
    // The level's material sectors by material index, filled by the level reader; emptied by
    // Finalize. Until then the grid owns those not entered in the sector table.
    KXArray<VLSectorMaterial*>& GetMaterials() { return marrayMaterials; }
    // The level's patches in registration order (a patch's script index and saved form is its
    // place here).
    KXArray<VLPatch*>& GetPatches() { return marrayPatches; }
    // The door's own patch, else the first patch whose doors it swaps, else null.
    VLPatch* GetPatch(const VLDoor* door) const;
    // The masks of a layer's list in registration order, finished or still being built (the
    // patches name masks by their place in it); null outside the list.
    uint32_t GetLayerMaskCount(uint16_t layer) const;
    VLMask* GetLayerMask(uint16_t layer, uint32_t index) const;
    // Entry 0 is the ground's default obstacle (owned by the grid), then every raised floor.
    KXArray<VLSightObstacle*>& GetProjectionAreas() { return marrayProjectionAreas; }
    // Every sight obstacle of the level in reading order.
    KXArray<VLSightObstacle*>& GetSightObstacles() { return marraySightObstacles; }
    // The obstacles of a layer's list in registration order, finished or still being built (the
    // level's masks name those of layer 0 by their place in it); null outside the list.
    uint32_t GetLayerObstacleCount(uint16_t layer) const;
    VLSightObstacle* GetLayerObstacle(uint16_t layer, uint32_t index) const;
    // The level's gates in reading order (buildings' and other doors, lifts' doors, jump gates,
    // reinforcement doors), appended by the level readers; the grid owns them.
    KXArray<VLGate*>& GetGates() { return marrayGates; }
    // The level's buildings in reading order (a building's script index is its place here).
    KXArray<VLSectorBuilding*>& GetBuildings() { return marrayBuildings; }
    // The motion area standing for the space outside every area: made after the level's motion
    // areas, without a polygon, and entered in the sector table; null until then.
    VLSectorMotionArea* CreateDefaultMotionArea();
    VLSectorMotionArea* GetDefaultMotionArea() const { return mpDefaultMotionArea; }

    // The ground material where no material sector lies, set by the engine from the level.
    uint32_t GetDefaultMaterial() const { return mulDefaultMaterial; }
    void SetDefaultMaterial(uint32_t material) { mulDefaultMaterial = material; }

    VLLevelMapEngine* GetEngine() const { return mpEngine; }

    // Pointers of the level in save streams (VLFastFindGrid_Pointers.cpp) ---------------------------
    // Each writes its object's place, or reads it back; a file failure reports "Serialize failed
    // reason is %s" and answers false, and so does a place read outside its table ("Serializing
    // unknown %s (%d).").
    // A sector as its u16 id, 0xFFFF for none; an id outside the sector table is fatal.
    bool SerializeSectorPointer(KXFile& file, VLSector** sector);
    // A gate as its i16 index in the gate table, -1 for none or a gate the table lacks.
    bool SerializeGatePointer(KXFile& file, VLGate** gate);
    // A raised floor as its i16 index in the projection-area table, -1 for none or one the table
    // lacks.
    bool SerializeProjectionAreaPointer(KXFile& file, VLSightObstacle** obstacle);
    // A sight obstacle as its number - 1 (i16; the level's obstacles are numbered from 1), -1 for
    // none; read back as that index in the sight-obstacle table.
    bool SerializeSightObstaclePointer(KXFile& file, VLSightObstacle** obstacle);
    // A line as u16 layer and i16 index in that layer's line list (the first layer that lists
    // it); (0xFFFF, -1) for none or a line that no list holds.
    bool SerializeLinePointer(KXFile& file, VLLine*& line);
    // A patch as its i16 index in the patch table, -1 for none.
    bool SerializePatchPointer(KXFile& file, VLPatch*& patch);

    // The level map's part of a save game (VLFastFindGrid_Save.cpp): the tag "VLFastFindGrid";
    // the patches of the layers 0 to L - 1 in list order (loading resets every patch first, from
    // the last to the first of each layer, so that each replays its saved state); the gates in
    // table order; the script zones of the script-object table in order; the door, building and
    // lift sectors in id order; in streams of version 3 or less an older block (read and dropped);
    // the static repulsive points (u32 count, each point and its u16 layer). The counts of what
    // the level holds are not stored. Progress words go to the error stream. False after the
    // first failure (reported); the repulsive point counter is left as it was.
    bool Serialize(KXFile& file);

    // Patch chunks -----------------------------------------------------------------------------------
    // "TUPO" of the proto-level (`bProtoLevel`) or "POUF" of the mission, version 3: a u16 count,
    // then each patch's record, the patch registered on its layer with AddPatch. The patches'
    // scenery elements are appended to `elements` for the caller to add to the world: the caller
    // owns them. A wrong tag, version or size, or a fault of a patch record, is a fatal report.
    void InitializePatchesFromStream(KXFile& file, bool bProtoLevel, KXList<VLElement*>& elements);

    // Mission chunks (VLFastFindGrid_Mission.cpp) -----------------------------------------------
    // The readers of the level map's chunks of the mission file, each called with the file at its
    // chunk after the whole proto-level file was read and before Finalize, and leaving it after
    // the chunk. A wrong tag, version or size, a truncated record, or a sector id or layer that
    // the level does not have is a fatal report. The AI's tables are those of the AI in use
    // (VLAIInterface); without one the records are read and dropped.

    // "HIRN" 2: empties the AI's ambush and seek points, then reads the u16 count of sub-chunks
    // "POW ", "BUSH", "HOLE" and "NLIP", each by its reader; another tag is skipped whole with a
    // report.
    void InitializeTacticalInfosFromMissionStream(KXFile& file);
    // "POW " 2: each reinforcement point (in a walkable motion area, or the default one) becomes a
    // reinforcement door of kind 8 from outside the map edge to the point.
    void InitializeReinforcementPointsFromMissionStream(KXFile& file);
    // "BUSH" 2: the ambush points, appended to the AI's table.
    void InitializeAmbushPointsFromMissionStream(KXFile& file);
    // "HOLE" 2: the search records, each offered to the AI's seek points.
    void InitializeSearchPointsFromMissionStream(KXFile& file);
    // "NLIP" 2: empties the AI's archery zones and appends those read (not registered here).
    void InitializeArcherySectorsFromMissionStream(KXFile& file);
    // "GULP" 2: the script points, each registered on its layer, then the script zones, each
    // registered on its layer with its script lines (a zone of fewer than 3 points is reported and
    // kept out of the grid); the script-object table takes them all in that order.
    void InitializeScriptStuffFromMissionStream(KXFile& file);
    // Appends a reinforcement door to the reinforcement-door table and to the gate table (not to
    // its sectors' gates nor to the cells). Fatal after Finalize.
    void AddReinforcementDoor(VLDoor* door);
    KXArray<VLDoor*>& GetReinforcementDoors() { return marrayReinforcementDoors; }
    // The mission's script points, then its script zones, as scripts address them (a location's
    // index is its place here).
    KXArray<VLObjectScript*>& GetScriptObjects() { return marrayScriptObjects; }
    // Empties the occupants of every script zone of the script-object table.
    void EmptyAllScriptSectors();
    // Each engine actor standing on the map joins every active script zone of its cell and layer
    // that it is really inside (no handler runs, no earlier entry is looked for).
    void InitializeScriptSectorOccupants();

    // Test levels built in code (VLFastFindGrid_TestLevels.cpp) -----------------------------------
    // For the levels "DEMOLEVEL", "TABLEDANCE" and "TESTLEVEL" (any case), whose proto-level files
    // hold no jump data: when their expected areas are walkable motion areas, the pairs of jump
    // lines and jump zones of the level, and for "DEMOLEVEL" a reinforcement door entering from
    // below the map. Nothing for other levels. Between the proto-level's readers and Finalize.
    void CreateHardcodedObjects(const std::string& level);

    // Proto-level chunks (VLFastFindGrid_ProtoLevel.cpp) --------------------------------------------
    // The readers of the level map's chunks of the proto-level file, each called with the file at
    // its chunk and leaving it after the chunk. They write progress lines to the error stream. The
    // motion chunk "STAT" comes first (it sets the layer count and numbers the sectors, so nothing
    // may make a sector before it), once; "TEXT" before "WOAW", once, before "007 ". A chunk out of
    // that order, a wrong tag, version or size, a truncated record, or a sector id, index or layer
    // that the level does not have is a fatal report.

    // The grid's part of "STAT", opened by the caller, which then lets the path finder read the
    // rest: the layer count; per layer and area the area (a lift or a motion area) with its state
    // condition, polygon, wall segments, area flag and obstacle sectors, each registered on the
    // layer with its corner points and edge lines, and two motion-area records appended to the path
    // finder's lists; then the default motion area. The path finder is not used.
    void InitializeMotionObstaclesFromProtoStream(KXFile& file, VLPathFinder* pathFinder);
    // "TEXT" 2: the material sectors, a kind above 8 taking the default material; none registered.
    void InitializeMaterialSectorsFromProtoStream(KXFile& file);
    // "WOAW" 3: the ground's default obstacle (projection area 0), the ground's materials on layer
    // 0, then the sight obstacles; a raised floor must name a walkable motion area by sector id,
    // joins its projection areas and gets its plane sector on layer 0.
    void InitializeSightObstaclesFromProtoStream(KXFile& file);
    // "007 " 2: the elevation lines, each on its layer.
    void InitializeElevationLinesFromProtoStream(KXFile& file);
    // " AZ " 2: each lift's own record, read by the lift sector its id names.
    void InitializeLiftsFromProtoStream(KXFile& file);
    // "FARM" 4: buildings (on the top layer, L - 1) and groups of free doors (kinds 0, 3, 7).
    void InitializeBuildingsFromProtoStream(KXFile& file);
    // "DARK" 2: the light sectors; one whose ambiance mask shares no bit with the mission's is
    // dropped.
    void InitializeLightSectorsFromProtoStream(KXFile& file);
    // "PPPP" 4: the jump zones, the pairs of jump lines with their jump gates, then each zone's jump
    // heights and registration; a zone without a line is fatal.
    void InitializeJumpStuffFromProtoStream(KXFile& file);
    // "FACE" 2: the masks, each on its layer; one of kind 0x2 a second time on plane L.
    void InitializeMaskFromProtoStream(KXFile& file);
    // The half-diagonals of the path graph's sizes, in size-index order, filled by its reader.
    KXArray<KXGeoVector2D>& GetHalfDiagonals() { return marrayHalfDiagonals; }

    // Gate graph search (VLFastFindGrid_GateSearch.cpp) ---------------------------------------------
    // Best-first searches over the gates (nodes) and their links (edges) with an open list sorted
    // by total cost; the gates' own fields keep the search's state. Gates refused by
    // IsActorAutorized are left out; `reinforcements` allows the reinforcement doors. The gates of
    // the way are inserted at the front of `gates` (callers pass an empty list). One search at a
    // time, on the main thread.

    // The gates from the start sector to the goal sector, first to last; false when there is none
    // or when it would take more than 102 gates (the list then holds the gates inserted so far).
    bool FindPathGates(KXList<VLGate*>& gates, VLElement* actor, const KXGeoPoint2D& start, VLSector* startSector,
                       uint16_t startLayer, const KXGeoPoint2D& goal, VLSector* goalSector, uint16_t goalLayer,
                       bool reinforcements);
    // The search loop: the last gate of the way (the first removed from the open list whose exit
    // sector is the goal sector), or null.
    VLGate* FindPathGatesNodes(VLElement* actor, const KXGeoPoint2D& start, VLSector* startSector, uint16_t startLayer,
                               const KXGeoPoint2D& goal, VLSector* goalSector, uint16_t goalLayer,
                               bool reinforcements);
    // The gates from the start sector through the door, the door last.
    bool FindPathIntoDoor(KXList<VLGate*>& gates, VLElement* actor, const KXGeoPoint2D& start, VLSector* startSector,
                          uint16_t startLayer, VLDoor* door, bool reinforcements);
    // The search loop towards a door: the door when reached, or null.
    VLGate* FindPathToDoorNodes(VLElement* actor, const KXGeoPoint2D& start, VLSector* startSector,
                                uint16_t startLayer, VLDoor* door, bool reinforcements);
    // The gates to pass before the door, and the point, sector and layer of the door's side that
    // the way reaches.
    bool FindPathToDoor(KXList<VLGate*>& gates, KXGeoPoint2D& point, VLSector*& sector, uint16_t& layer,
                        VLElement* actor, const KXGeoPoint2D& start, VLSector* startSector, uint16_t startLayer,
                        VLDoor* door, bool reinforcements);
    // Empties the open list; every gate of the gate table unreached, reached by no link.
    void ResetGraphGates();
    // Inserts the gate into the open list before the first entry (after the first) whose total is
    // not below its own, unless the walk steps onto the gate itself; among equal totals the gate
    // inserted last comes first, and older entries of a gate stay.
    void AddToListOpenGates(VLGate* gate);
    const KXList<VLGate*>& GetOpenGates() const { return mlistOpenGates; }

private:
    // Registration checks: the plane exists and the build-time lists are there.
    VLgridLayerTemp& LayerTemp(uint16_t layer);
    // The visit of a box's cell range on a plane, clamped, row by row.
    template <typename Visit>
    void ForEachCell(uint16_t layer, const KXGeoBoundingBox2D& box, Visit visit);

    // The corner points of a sector, handed to `take`.
    template <typename Take>
    void MakeCornerPoints(VLSector* sector, Take take) const;
    void DeleteOwnedObjects();
    // Finalize's linking of the gates.
    void LinkGates();

    VLLevelMapEngine* mpEngine;
    uint16_t musWidth = 0;
    uint16_t musRows = 0;
    uint16_t musLayerCount = 0;
    KXGeoBoundingBox2D mboxMap;

    std::vector<VLgridBlockTemp> mvectorBlocksTemp;
    std::vector<VLgridLayerTemp> mvectorLayersTemp;
    std::unique_ptr<VLgridBlock[]> mpBlocks;
    std::unique_ptr<VLgridLayer[]> mpLayers;

    // The working state of the 3-D and 2-D searches, kept between calls so that they do not
    // allocate once warm. One search uses one list at a time and calls no other search that
    // uses the same list while it holds it.
    struct VLsightCacheEntry {
        uint32_t mulKey;
        uint32_t mulResult;
        uint32_t mulValid;
    };
    // One hit of an impact search: the point, the obstacle (null for the ground) and the surface
    // code: the index k of the wall from corner k - 1 to corner k (the closing wall 0), -1 the
    // top, -2 the underside, 0 the ground.
    struct VLimpactHit {
        KXGeoPoint3D mpoint;
        VLSightObstacle* mpObstacle;
        int32_t mlSurface;
    };
    VLsightCacheEntry marraySightCache[kSightCacheSize] = {};
    VLScratchList<VLLine*> marrayScratchLines;
    VLScratchList<VLSightObstacle*> marrayScratchObstacles;
    std::vector<VLobstacleGroup> mvectorGroups;
    std::vector<VLimpactHit> mvectorHits;

    // The line-of-sight test against the obstacles of a list (a KXListUnique or the grid's own
    // scratch list), with the cache unless bypassed.
    template <typename List>
    bool IsClearOf(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2, const List& obstacles, bool bCheckGroundSides,
                   bool bBypassCache);
    // The segment search of both impact forms: false with the chosen hit when something is struck
    // (a vertical segment's with the surface code kVerticalImpact).
    static constexpr int32_t kVerticalImpact = -3;
    bool SearchImpact(const KXGeoPoint3D& from, const KXGeoPoint3D& to, VLsightObstacleType type, VLimpactHit& hit);
    // One loop of at most 50 passes of the free-position searches: each pass gathers the motion
    // lines of the layer crossing the way from the box's centre to the point (`bWay`) and then
    // those meeting the box (`bBox`); with none the loop answers true, otherwise each line pushes
    // the box, towards the point or, without one, towards the box's centre.
    bool PushOffLines(KXGeoBoundingBox2D& box, const KXGeoPoint2D* point, uint16_t layer, bool bWay, bool bBox);
    // Both forms of the sweep.
    bool IsSweepClear(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer, const KXGeoVector2D& halfSize,
                      bool bMobile);

    KXArray<VLSector*> marraySectors;
    KXArray<VLSectorMaterial*> marrayMaterials;
    KXArray<VLSightObstacle*> marrayProjectionAreas;
    KXArray<VLSightObstacle*> marraySightObstacles;
    KXArray<VLGate*> marrayGates;
    KXArray<VLSectorBuilding*> marrayBuildings;
    KXArray<VLPatch*> marrayPatches;
    KXArray<VLDoor*> marrayReinforcementDoors;
    KXArray<VLObjectScript*> marrayScriptObjects;
    VLSectorMotionArea* mpDefaultMotionArea = nullptr;
    KXArray<VLRepulsivePoint> marrayStaticRepulsivePoints;
    KXArray<uint16_t> marrayStaticRepulsivePointLayers;
    // Objects the grid owns that no table holds: sectors replaced in the sector table, material
    // sectors that never entered it, lines it derived outside the layer lists.
    std::vector<VLSector*> mvectorSpareSectors;
    std::vector<VLLine*> mvectorSpareLines;
    uint32_t mulDefaultMaterial = 0;

    // Proto-level chunks: the chunks read so far (bits of VLFastFindGrid_ProtoLevel.cpp), checked
    // against the order the readers rely on when each chunk begins.
    void BeginProtoChunk(KXFile& file, uint32_t chunk);
    // Begins the chunk, hands each of its counted records to `read`, and ends the chunk.
    template <typename ReadRecord>
    void ReadCountedChunk(KXFile& file, uint32_t chunk, const char* record, ReadRecord read);
    uint32_t mulProtoChunks = 0;
    KXArray<KXGeoVector2D> marrayHalfDiagonals;

    // Gate graph search: the open list, by ascending total.
    template <typename Goal>
    VLGate* SearchGates(VLElement* actor, const KXGeoPoint2D& target, bool withLength, bool reinforcements, Goal goal);
    void StartGates(VLElement* actor, const KXGeoPoint2D& start, VLSector* startSector, const KXGeoPoint2D& target,
                    bool reinforcements);
    KXList<VLGate*> mlistOpenGates;
};
