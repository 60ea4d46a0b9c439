// The position record of one sprite on the mission map. Every element's sprite is a
// VLPositionInterface (its first and only base), so every element carries exactly one.
//
// It keeps one place in three forms, recomputed lazily from the valid one: the map position
// (the element's ground point as seen on the map), the sprite position (map position less the
// sprite offset, floored) and the 3-D position (x = map x, z = height above the level ground,
// y = map y + z). It also keeps the facing in 16 directions, the move box and path-finder size
// index, the floor under the sprite with its ground material, and the motion state of the
// current motion order.
//
// A plain record: no virtual operations and no base.
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class KXGeoPlane3D;
class VLElement;
class VLElementActor;
class VLFastFindGrid;
class VLRepulsiveLine;
class VLRepulsivePoint;
class VLGate;
class VLSector;
class VLSightObstacle;

// A place on the map: a map point with its sector and layer.
struct VLposition {
    float mfX = 0.0f;
    float mfY = 0.0f;
    VLSector* mpSector = nullptr;
    uint16_t muwLayer = 0xFFFF;
};

// The arithmetic of places (the AI's): differences are vectors between the points; moving a place
// keeps its sector and layer; two places are equal when point, sector and layer all are.
inline KXGeoVector2D operator-(const VLposition& a, const VLposition& b) {
    return KXGeoVector2D(a.mfX - b.mfX, a.mfY - b.mfY);
}
inline KXGeoVector2D operator-(const KXGeoPoint2D& p, const VLposition& b) { return KXGeoVector2D(p.x - b.mfX, p.y - b.mfY); }
inline KXGeoVector2D operator-(const VLposition& a, const KXGeoPoint2D& p) { return KXGeoVector2D(a.mfX - p.x, a.mfY - p.y); }
inline VLposition operator+(VLposition a, const KXGeoPoint2D& p) {
    a.mfX += p.x;
    a.mfY += p.y;
    return a;
}
inline VLposition operator+(const KXGeoPoint2D& p, const VLposition& a) { return a + p; }
inline VLposition operator-(VLposition a, const KXGeoVector2D& v) {
    a.mfX -= v.x;
    a.mfY -= v.y;
    return a;
}
inline KXGeoBoundingBox2D operator+(const KXGeoBoundingBox2D& box, const VLposition& a) {
    return box + KXGeoVector2D(a.mfX, a.mfY);
}
inline bool operator==(const VLposition& a, const VLposition& b) {
    return a.mfX == b.mfX && a.mfY == b.mfY && a.mpSector == b.mpSector && a.muwLayer == b.muwLayer;
}
inline bool operator!=(const VLposition& a, const VLposition& b) { return !(a == b); }

class VLPositionInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLpositioninterface";

    // Bits of mulPositionValidity: which forms are up to date.
    static constexpr uint32_t Valid3D = 1;
    static constexpr uint32_t ValidMap = 2;
    static constexpr uint32_t ValidSprite = 4;
    static constexpr uint32_t ValidAll = 7;
    // Bits of mulIncrementValidity.
    static constexpr uint32_t IncrementMapValid = 1;
    static constexpr uint32_t Increment3DValid = 2;

    // The defaults of the fields below, for an element of that code; the ground material is the
    // level grid's default material (0 when no grid is loaded).
    explicit VLPositionInterface(uint32_t elementCode);

    // Map x, map y, sector and layer.
    void GetPosition(VLposition& position) const;
    // Sets map x, map y, sector and layer, and marks only the map position valid.
    void SetPosition(const VLposition& position);

    // Bring the stale forms up to date from the first valid one, in the order 3-D, map,
    // sprite; afterwards every form is valid (also when none was: then nothing is computed).
    void ComputePositionAll();
    void ComputePositionMap();
    void ComputePositionSprite();
    void ComputePosition3D();

    // The move box, relative to the map position; the same box for every posture.
    const KXGeoBoundingBox2D& GetMoveBox(VLposture) const { return mboxMove; }
    // The path-finder size index; the same for every posture.
    uint16_t GetPathFinderIndex(VLposture) const { return musPathFinderIndex; }
    // The move box placed at the map position.
    const KXGeoBoundingBox2D& GetMoveBoxMap() const { return mboxMoveMap; }

    // The floor under the sprite (null: the level ground): sets the obstacle and its top plane,
    // and marks the 3-D position and the 3-D increment stale.
    void SetObstacle(VLSightObstacle* obstacle);
    // As SetObstacle, and takes the ground material: the obstacle's own, or on the level ground
    // the first material sector under the map position, else the level's default material.
    void SetObstacleAndMaterial(VLSightObstacle* obstacle);

    // Increments ----------------------------------------------------------------------------------
    // The map increment, when stale: from the 3-D increment when that one is valid, else the unit
    // vector from the map position to the goal (the zero vector on the goal).
    void ComputeIncrementMap();
    // The 3-D increment, when stale: the map increment lifted onto the floor plane; the target
    // direction becomes its direction (turned round when walking backwards). Both increments
    // count as valid afterwards.
    void ComputeIncrement();
    // Both increments from the first valid one (3-D, then map), else from the goal: the unit
    // vector towards it, or zero (the 3-D increment then stays as it was) on the goal. With
    // `updateDirection`, the target direction follows the 3-D increment, unless the increment
    // came from a goal closer than 1 on both axes.
    void ComputeIncrementAll(bool updateDirection);

    // Turning towards musTargetDirection; true when something was done (turned or counted),
    // false when the facing already is the target direction ------------------------------------
    // One step, the shorter way (the exact opposite turns anticlockwise); while steering,
    // TurnAntiVibration instead.
    bool Turn();
    // Two steps the shorter way, without overshooting.
    bool TurnFast();
    // One step, then `frames` calls of waiting (counted down) before the next.
    bool TurnSlow(uint8_t frames);
    // One step only once the wish to turn the same way has lasted three calls; a wish the other
    // way starts the count again.
    bool TurnAntiVibration();

    // Whether the current motion order's goal is reached: the remaining way along the increment
    // is within the tolerance; while steering, the next goal is in reach, or after failed steps
    // the goal (or the target element) is close.
    bool IsGoalReached() const;

    // The average speed: the displacement not yet reported, handed out a tenth at a time.
    void InitializeAverageSpeedMap(const KXGeoPoint2D& from);
    void UpdateAverageSpeedMap(float step);
    KXGeoVector2D GetAverageSpeedMap();
    // The movement forecast per frame: a step along the 3-D increment spread over the frames.
    void UpdateForecastedMovement(float step, uint16_t frames);

    // Steering round the actors, objects and repulsive fields near the way (VLPositionInterface_Steering.cpp)

    // A repulsive object of one steering step and its clearance from the step.
    template <typename Object>
    struct Repulsive {
        Object* mpObject;
        float mfClearance;
    };
    using RepulsivePoints = std::vector<Repulsive<VLRepulsivePoint>>;
    using RepulsiveLines = std::vector<Repulsive<VLRepulsiveLine>>;

    // One step of `step` along the map increment, bent round the repulsive objects of the other
    // actors and objects a little ahead, of the moving sceneries, the script's static points and,
    // when any of those is near, the level's own; while bending leads nowhere it counts failed
    // steps, narrows the radius, nudges straight at the goal and finally jumps to the nearest free
    // place. False when the step was taken straight without steering; sets `blockedByMobile` when
    // a moving scenery stops the step.
    bool UpdatePositionAntiCollision(VLElementActor* actor, float step, bool& blockedByMobile, bool backwards);
    // Gives each object its clearance from the step to the candidate, drops those out of reach and
    // sorts both lists by clearance (equal clearances keep their order).
    void SortRepulsiveObjects(const KXGeoPoint2D& candidate, RepulsivePoints& points, RepulsiveLines& lines) const;
    // Whether a moving scenery of the list stops the move: the way, with the sceneries' lines, is
    // not free for the move box, or a scenery's footprint meets the move box at `to`. The first
    // such scenery is kept in mpBlockingMobile.
    bool IsBlockedByMobile(const KXGeoPoint2D& from, const KXGeoPoint2D& to, const std::vector<VLElement*>& mobiles);
    // More than 50 failed steps.
    bool IsBlocked() const { return musBlockedCount > 50; }
    // A new motion order: nothing covered, the initial radius, no failed step.
    void ResetBoxBlocked();
    // Progress: a point outside the area covered since the reset grows it and resets the count and
    // the radius (true); a point inside counts a failed step and narrows the radius (false).
    bool UpdateBoxBlocked(const KXGeoPoint2D& point);
    void GetAnticollisionData(KXGeoPoint2D& map, KXGeoVector2D& increment, bool& steering, KXGeoBoundingBox2D& blocked,
                              uint16_t& blockedCount, float& radius) const;
    void SetAnticollisionData(const KXGeoPoint2D& map, const KXGeoVector2D& increment, bool steering,
                              const KXGeoBoundingBox2D& blocked, uint16_t blockedCount, float radius);

    // The record's part of a save stream: the tag of "VLPositionInterface"; the validities,
    // material and postures; facing, turning and layers; the motion flags and radius; the sector,
    // landing sector, gate and floor as the level's pointers (the floor as a sight obstacle when
    // the layer is 0xFFFF, else as a raised floor; its top plane follows on loading); the target
    // element by creation id; the position forms, auxiliary points, goals and vectors; the map
    // move box and the blocked box. What the element and its sprite script give (code, offset,
    // sizes, indices, initial radius) is not saved. A failed transfer is reported and answers
    // false at once.
    bool Serialize(KXFile& file);

    // The grid cell under a map point on a layer (the point's coordinates truncated and shifted
    // right by 6); false when the point or the layer lies off the grid.
    static bool GetGridCell(const VLFastFindGrid& grid, const KXGeoPoint2D& point, uint16_t layer, uint32_t& cell);

    uint32_t mulElementCode;
    uint32_t mulPositionValidity = 0;
    // Which increments are up to date; the humans' logic reads and sets it as their motion mode.
    uint32_t mulIncrementValidity = 0;
    KXGeoVector3D mvPosition3D;
    KXGeoPoint2D mpointSprite;
    KXGeoPoint2D mpointMap;
    // The 3-D position of the previous frame, copied by the element's per-frame update.
    KXGeoVector3D mvPreviousPosition3D;
    // Points kept for the map view and element logic; B is the previous map position. They mirror
    // the present forms: declared A then B (as the sprite and the map forms), saved B then A.
    KXGeoPoint2D mpointAuxiliaryA;
    KXGeoPoint2D mpointAuxiliaryB;
    // The goal of the current motion order, and the point of the next order when it continues
    // the same move (mbNextGoal).
    KXGeoPoint2D mpointGoal;
    KXGeoPoint2D mpointNextGoal;
    KXGeoVector3D mvFlightTarget;
    KXGeoVector3D mvIncrement3D;
    // Unit vector of the current motion on the map.
    KXGeoVector2D mvIncrementMap;
    // The facing is opposite to the motion.
    bool mbBackwards = false;
    float mfGoalTolerance = 0.0f;
    bool mbGroundDistanceGoal = false;
    // From the sprite position to the map position.
    KXGeoVector2D mvSpriteOffset;
    VLposture mulPosture = VLposture(1);
    VLposture mulPreviousPosture = VLposture(1);
    uint16_t musPathFinderIndex = 0xFFFF;
    uint16_t musAlternatePathFinderIndex = 0xFFFF;
    KXGeoBoundingBox2D mboxMove;
    KXGeoBoundingBox2D mboxMoveAlternate;
    // Kept for the element logic (the folded body of a carried human); cleared by every
    // posture change.
    bool mbAuxiliaryFlagA = false;
    KXGeoBoundingBox2D mboxMoveMap;
    // Facing and the direction to turn to, 0 to 15, clockwise from up the map.
    uint16_t musDirection = 0;
    uint16_t musTargetDirection = 0;
    uint8_t mucTurnSlowCounter = 2;
    int8_t mcAntiVibration = 0;
    uint16_t musLayer = 0xFFFF;
    VLSector* mpSector = nullptr;
    uint16_t musLandingLayer = 0xFFFF;
    VLSector* mpLandingSector = nullptr;
    // The raised floor the sprite stands on (a projection area), null on the level ground, and
    // its top plane.
    VLSightObstacle* mpObstacle = nullptr;
    const KXGeoPlane3D* mpFloorPlane = nullptr;
    // The gate (door) on the actor's way: the door being passed.
    VLGate* mpGate = nullptr;
    // Kept for the sprite's motion; saved. The door translations record in it the side the door
    // is passed from.
    bool mbAuxiliaryFlagB = false;
    VLmaterial mulMaterial = 0;
    bool mbNextGoal = false;
    bool mbAntiCollision = true;
    bool mbSteering = false;
    uint16_t musBlockedCount = 0;
    KXGeoBoundingBox2D mboxBlocked;
    float mfRadius = 4.0f;
    float mfInitialRadius = 4.0f;
    VLElement* mpTargetElement = nullptr;
    // Kept for the sprite's motion; saved. The passage mark: set where a door passage or a walk
    // onto the map ends, cleared at the end of the actor's next update.
    bool mbAuxiliaryFlagC = false;
    KXGeoVector2D mvAverageSpeed;
    VLElement* mpBlockingMobile = nullptr;
    // Forecast movement per frame.
    KXGeoVector3D mvForecast;

private:
    // The height of the floor plane above a map position (0 on the level ground).
    float FloorHeight(const KXGeoPoint2D& map) const;
    // The map increment lifted onto the floor plane, as the 3-D increment.
    void LiftIncrement();
    // The target direction from the 3-D increment.
    void TargetFromIncrement();
    // The facing one step clockwise (+1) or anticlockwise (-1), or two.
    void Step(int32_t steps);
    // (target - facing) mod 16.
    uint16_t TurnNeeded() const;
    void MapFrom3D();
    void SpriteFromMap();
    void MapFromSprite();
    void ThreeDFromMap();
    void PlaceMoveBox();
    // The map position moved to a point: the move box follows, only the map form is valid.
    void MoveTo(const KXGeoPoint2D& point);
    // Whether the goal is in straight reach of a body of the move box's half-size from the point.
    bool IsGoalReachableFrom(const KXGeoPoint2D& point) const;
    // A failed step: counted, and the radius narrowed while it is above 1.
    void CountFailedStep();
    // The end of the steering from a free candidate (step 5): the step taken, the increments anew.
    void EndSteering(const KXGeoPoint2D& candidate);
    // Straight at the goal by the step, shortened by 0.8 while the place is not free, else the
    // nearest free place.
    void Nudge(float step);
};
