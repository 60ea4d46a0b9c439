/*
 * Keeps one sprite's place, facing and motion consistent, deriving each stale value from a valid
 * one on request. Two bit masks drive this: SetPosition and SetObstacle invalidate forms, and the
 * ComputePosition and ComputeIncrement families rebuild them and set the bits again. A change of
 * floor reaches both masks, because the floor plane supplies the height of the 3-D position and
 * the slope of the 3-D increment. The increments feed the target direction, which the Turn methods
 * then approach call by call, and they also feed the goal test, the average speed and the
 * forecast. Serialize moves the record through one field list for saving and loading alike.
 */
#include "orrinvale/pathfinding/VLPositionInterface.h"

#include <cmath>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathfindingCommon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXListUnique.h"
#include "zozorev/geometry/KXGeoPlane3D.h"

namespace {

// While steering after failed steps, a goal this close (on the larger axis) is reached.
constexpr float kBlockedGoalReach = 10.0f;

// The unit vector along v, or the zero vector for the zero vector.
KXGeoVector2D UnitOrZero(KXGeoVector2D v) {
    // The zero vector has no direction, so it skips the division by its length and comes back
    // unchanged.
    if (v.x != 0.0f || v.y != 0.0f) v.Normalize(1.0f);
    return v;
}

}  // namespace

VLPositionInterface::VLPositionInterface(uint32_t elementCode) : mulElementCode(elementCode) {
    if (VLFastFindGrid::mpFastFindGrid != nullptr) {
        mulMaterial = VLFastFindGrid::mpFastFindGrid->GetDefaultMaterial();
    }
}

void VLPositionInterface::GetPosition(VLposition& position) const {
    position.mfX = mpointMap.x;
    position.mfY = mpointMap.y;
    position.mpSector = mpSector;
    position.muwLayer = musLayer;
}

// The move box is not placed here, so mboxMoveMap still belongs to the old place until
// ComputePositionAll runs.
void VLPositionInterface::SetPosition(const VLposition& position) {
    mpointMap = KXGeoPoint2D(position.mfX, position.mfY);
    mpSector = position.mpSector;
    musLayer = position.muwLayer;
    mulPositionValidity = ValidMap;
}

// The plane gives z = A * x + B * y + C for the 3-D y, which is itself map y + z; solving for z
// yields the division by 1 - B. With A = 0, B = 0.5, C = 10 and map y = 20, z is 20 / 0.5 = 40,
// and indeed 0.5 * 60 + 10 = 40. B must not be 1.
float VLPositionInterface::FloorHeight(const KXGeoPoint2D& map) const {
    if (mpFloorPlane == nullptr) {
        return 0.0f;
    }
    const float b = mpFloorPlane->GetB();
    return (mpFloorPlane->GetA() * map.x + b * map.y + mpFloorPlane->GetC()) / (1.0f - b);
}

void VLPositionInterface::MapFrom3D() { mpointMap = KXGeoPoint2D(mvPosition3D.x, mvPosition3D.y - mvPosition3D.z); }

void VLPositionInterface::SpriteFromMap() {
    mpointSprite = KXGeoPoint2D(std::floor(mpointMap.x - mvSpriteOffset.x), std::floor(mpointMap.y - mvSpriteOffset.y));
}

void VLPositionInterface::MapFromSprite() { mpointMap = mpointSprite + mvSpriteOffset; }

void VLPositionInterface::ThreeDFromMap() {
    const float z = FloorHeight(mpointMap);
    mvPosition3D = KXGeoVector3D(mpointMap.x, mpointMap.y + z, z);
}

void VLPositionInterface::PlaceMoveBox() { mboxMoveMap = mboxMove + KXGeoVector2D(mpointMap.x, mpointMap.y); }

void VLPositionInterface::ComputePositionAll() {
    if (mulPositionValidity == ValidAll) {
        return;
    }
    // When several forms are marked valid, the 3-D one wins and overwrites the others. The map
    // position has to come first in each branch, since the box, the sprite and the height are
    // derived from it.
    if ((mulPositionValidity & Valid3D) != 0) {
        MapFrom3D();
        PlaceMoveBox();
        SpriteFromMap();
    } else if ((mulPositionValidity & ValidMap) != 0) {
        PlaceMoveBox();
        SpriteFromMap();
        ThreeDFromMap();
    } else if ((mulPositionValidity & ValidSprite) != 0) {
        MapFromSprite();
        PlaceMoveBox();
        ThreeDFromMap();
    }
    mulPositionValidity = ValidAll;
}

void VLPositionInterface::ComputePositionMap() {
    if ((mulPositionValidity & ValidMap) != 0) {
        return;
    }
    // Unlike ComputePositionAll, this prefers the sprite to the 3-D form. The 3-D form is the
    // fallback and is used without testing its bit.
    if ((mulPositionValidity & ValidSprite) != 0) {
        MapFromSprite();
    } else {
        MapFrom3D();
    }
    PlaceMoveBox();
    mulPositionValidity |= ValidMap;
}

void VLPositionInterface::ComputePositionSprite() {
    if ((mulPositionValidity & ValidSprite) != 0) {
        return;
    }
    if ((mulPositionValidity & ValidMap) != 0) {
        SpriteFromMap();
        mulPositionValidity |= ValidSprite;
        return;
    }
    MapFrom3D();
    PlaceMoveBox();
    SpriteFromMap();
    // The 3-D form was the source here, and map and sprite have just been made from it, so all
    // three agree.
    mulPositionValidity = ValidAll;
}

void VLPositionInterface::ComputePosition3D() {
    if ((mulPositionValidity & Valid3D) != 0) {
        return;
    }
    if ((mulPositionValidity & ValidMap) != 0) {
        ThreeDFromMap();
        mulPositionValidity |= Valid3D;
        return;
    }
    // Neither 3-D nor map is valid here, so the sprite is the remaining source; its bit is not
    // tested.
    MapFromSprite();
    PlaceMoveBox();
    ThreeDFromMap();
    mulPositionValidity = ValidAll;
}

// The plane pointer points into the obstacle, which must therefore outlive its use here. The map
// or sprite form should be valid beforehand, because the 3-D position is rebuilt from one of them
// once its bit is cleared.
void VLPositionInterface::SetObstacle(VLSightObstacle* obstacle) {
    mpObstacle = obstacle;
    mpFloorPlane = obstacle != nullptr ? &obstacle->mplaneTop : nullptr;
    mulPositionValidity &= ~Valid3D;
    mulIncrementValidity &= ~Increment3DValid;
}

// On false, `cell` is left untouched. A coordinate of 200 falls in column or row 3, as 200 >> 6 is
// 3.
bool VLPositionInterface::GetGridCell(const VLFastFindGrid& grid, const KXGeoPoint2D& point, uint16_t layer,
                                      uint32_t& cell) {
    const int16_t column = VLFastFindGrid::GetCell(point.x);
    const int16_t row = VLFastFindGrid::GetCell(point.y);
    if (column < 0 || row < 0 || column >= grid.GetWidth() || row >= grid.GetRows() || layer > grid.GetLayerCount()) {
        return false;
    }
    cell = grid.GetCellIndex(layer, column, row);
    return true;
}

// On the level ground the lookup reads mpointMap and musLayer as they stand, so both must be
// current before the call. Without a grid the previous material stays.
void VLPositionInterface::SetObstacleAndMaterial(VLSightObstacle* obstacle) {
    SetObstacle(obstacle);
    if (obstacle != nullptr) {
        mulMaterial = obstacle->mulMaterial;
        return;
    }
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    if (grid == nullptr) {
        return;
    }
    // The default is set before the search, so it holds when the cell is off the grid or no sector
    // contains the point.
    mulMaterial = grid->GetDefaultMaterial();
    uint32_t cell = 0;
    if (!GetGridCell(*grid, mpointMap, musLayer, cell)) {
        return;
    }
    KXListUnique<VLSector*> sectors;
    grid->GetSectors(sectors, cell, VLsectorTypeMaterial);
    for (int32_t i = 0; i < sectors.GetSize(); ++i) {
        VLSector* sector = sectors[i];
        // The bounding box is a quick rejection before the exact test. Where material sectors
        // overlap, the first in the cell's list decides.
        if (sector->mbox.IsInside(mpointMap) && sector->IsInside(mpointMap)) {
            mulMaterial = static_cast<VLSectorMaterial*>(sector)->mulMaterial;
            return;
        }
    }
}

// This is the floor equation without C, because an increment is a difference between two points
// and the constant cancels out. With A = 0 and B = 0.5, the map increment (0, 1) becomes y = 2, z
// = 1, and y - z gives 1 again.
void VLPositionInterface::LiftIncrement() {
    const KXGeoVector2D& i = mvIncrementMap;
    const float z =
        mpFloorPlane != nullptr ? (mpFloorPlane->GetA() * i.x + mpFloorPlane->GetB() * i.y) / (1.0f - mpFloorPlane->GetB())
                                : 0.0f;
    mvIncrement3D = KXGeoVector3D(i.x, i.y + z, z);
}

// The direction is taken from x and y of the 3-D increment, not from the map increment, so a
// sloping floor can change it. Walking backwards adds half a turn: 12 becomes 20 & 15 = 4.
void VLPositionInterface::TargetFromIncrement() {
    const uint16_t direction = KXGeoVector2D(mvIncrement3D.x, mvIncrement3D.y).GetSector0to15(1.0f);
    musTargetDirection = mbBackwards ? (direction + 8) & 15 : direction;
}

void VLPositionInterface::ComputeIncrementMap() {
    if ((mulIncrementValidity & IncrementMapValid) != 0) {
        return;
    }
    if ((mulIncrementValidity & Increment3DValid) != 0) {
        mvIncrementMap = KXGeoVector2D(mvIncrement3D.x, mvIncrement3D.y - mvIncrement3D.z);
    } else {
        mvIncrementMap = UnitOrZero(mpointGoal - mpointMap);
    }
    mulIncrementValidity |= IncrementMapValid;
}

// The map increment is lifted without checking its bit, so it must have been set or computed
// first, for example by ComputeIncrementMap.
void VLPositionInterface::ComputeIncrement() {
    if ((mulIncrementValidity & Increment3DValid) != 0) {
        return;
    }
    LiftIncrement();
    TargetFromIncrement();
    mulIncrementValidity = ValidAll;
}

// The early return also skips the direction update, so `updateDirection` has no effect while
// everything is marked valid.
void VLPositionInterface::ComputeIncrementAll(bool updateDirection) {
    if (mulIncrementValidity == ValidAll) {
        return;
    }
    bool closeToGoal = false;
    if ((mulIncrementValidity & Increment3DValid) != 0) {
        mvIncrementMap = KXGeoVector2D(mvIncrement3D.x, mvIncrement3D.y - mvIncrement3D.z);
    } else if ((mulIncrementValidity & IncrementMapValid) != 0) {
        LiftIncrement();
    } else {
        const KXGeoVector2D toGoal = mpointGoal - mpointMap;
        closeToGoal = toGoal.MaxNorm(1.0f) < 1.0f;
        mvIncrementMap = UnitOrZero(toGoal);
        // On the goal the 3-D increment stays as it was.
        if (toGoal.x != 0.0f || toGoal.y != 0.0f) {
            LiftIncrement();
        }
    }
    if (updateDirection && !closeToGoal) {
        TargetFromIncrement();
    }
    // ValidAll has one bit more than the two increment bits. Increments marked one by one (1 | 2 =
    // 3) do not equal it, so the next call still runs and takes the 3-D branch.
    mulIncrementValidity = ValidAll;
}

// The mask wraps the difference round the circle: facing 14 with target 1 gives -13 & 15 = 3,
// three steps clockwise. Results 1 to 7 are clockwise, 8 to 15 anticlockwise.
uint16_t VLPositionInterface::TurnNeeded() const { return (musTargetDirection - musDirection) & 15; }

// Adding 16 keeps the sum from going negative: facing 0 with step -1 gives 15.
void VLPositionInterface::Step(int32_t steps) { musDirection = (musDirection + steps + 16) & 15; }

bool VLPositionInterface::Turn() {
    if (mbSteering) {
        return TurnAntiVibration();
    }
    const uint16_t needed = TurnNeeded();
    if (needed == 0) {
        return false;
    }
    Step(needed < 8 ? 1 : -1);
    return true;
}

bool VLPositionInterface::TurnFast() {
    const uint16_t needed = TurnNeeded();
    if (needed == 0) {
        return false;
    }
    // A remainder of one step either way (1 or 15) takes a single step, as a double one would pass
    // the target and swing back.
    Step(needed == 1 ? 1 : needed < 8 ? 2 : needed < 15 ? -2 : -1);
    return true;
}

bool VLPositionInterface::TurnSlow(uint8_t frames) {
    // The wait is counted before the facing is looked at, so calls answer true during it even when
    // the target is already met. With `frames` = 3, a step is followed by three waiting calls and
    // the fifth call may step again.
    if (mucTurnSlowCounter != 0) {
        --mucTurnSlowCounter;
        return true;
    }
    const uint16_t needed = TurnNeeded();
    if (needed == 0) {
        return false;
    }
    Step(needed < 8 ? 1 : -1);
    mucTurnSlowCounter = frames;
    return true;
}

bool VLPositionInterface::TurnAntiVibration() {
    const uint16_t needed = TurnNeeded();
    if (needed == 0) {
        return false;
    }
    // The tendency counts up for clockwise wishes and down for anticlockwise ones.
    const int8_t sense = needed < 8 ? 1 : -1;
    // From 0, two calls raise the tendency to 2 and the third turns. Turning leaves the tendency
    // at 2, so a lasting wish then turns on every call. A contrary wish spends its first call on
    // the reset to 0.
    if (mcAntiVibration * sense >= 2) {
        Step(sense);
    } else if (mcAntiVibration * sense < 0) {
        mcAntiVibration = 0;
    } else {
        mcAntiVibration = static_cast<int8_t>(mcAntiVibration + sense);
    }
    return true;
}

bool VLPositionInterface::IsGoalReached() const {
    KXGeoVector2D remaining = mpointGoal - mpointMap;
    if (!mbSteering || (musBlockedCount == 0 && !mbNextGoal)) {
        if (mbGroundDistanceGoal) {
            remaining.y *= GroundYScale;
        }
        // The product is the remaining way measured along the motion, so it goes negative once the
        // goal is passed and an overshoot still counts as reached. With increment (1, 0),
        // tolerance 2 and the goal 5 ahead, 5 > 2 means not yet.
        return mvIncrementMap * remaining <= mfGoalTolerance;
    }
    // With a next goal the tolerance plays no part: the order ends as soon as a body of the move
    // box's size can go straight to the next point. Without a level the answer is false.
    if (mbNextGoal) {
        VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
        return level != nullptr &&
               level->IsReachableThick(mpointMap, mpointNextGoal, musLayer, KXGeoVector2D(mboxMove.GetBottomRight()));
    }
    const float distance = remaining.MaxNorm(1.0f);
    if (distance < kBlockedGoalReach) {
        return true;
    }
    // A target element is approached to its edge: radii 4 and 6 give a reach of 4 + 6 + 10 = 20.
    // For a rider only the plain reach applies.
    return mpTargetElement != nullptr && mpTargetElement->mulCode != vlpathfinding::kRiderCode &&
           distance < mfRadius + mpTargetElement->mpSprite->mfRadius + kBlockedGoalReach;
}

void VLPositionInterface::InitializeAverageSpeedMap(const KXGeoPoint2D& from) { mvAverageSpeed = mpointMap - from; }

void VLPositionInterface::UpdateAverageSpeedMap(float step) { mvAverageSpeed = mvAverageSpeed + mvIncrementMap * step; }

// What is handed out is deducted, so the rest decays: a store of 10 reports 1, then 0.9 of the
// remaining 9. Each call changes the state, so an extra call per frame would drain it faster.
KXGeoVector2D VLPositionInterface::GetAverageSpeedMap() {
    const KXGeoVector2D reported = mvAverageSpeed * 0.1f;
    mvAverageSpeed = mvAverageSpeed - reported;
    return reported;
}

// `frames` must not be 0, as it is the divisor. A step of 6 over 3 frames along (1, 0, 0)
// forecasts 2 per frame.
void VLPositionInterface::UpdateForecastedMovement(float step, uint16_t frames) {
    const KXGeoVector3D movement = mvIncrement3D * step;
    const float count = frames;
    mvForecast = KXGeoVector3D(movement.x / count, movement.y / count, movement.z / count);
}

// The order of the transfers is the stream's format, so reordering, adding or dropping a field
// makes existing saves unreadable.
bool VLPositionInterface::Serialize(KXFile& file) {
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr;
    if (engine == nullptr) {
        KXError(true, kSource, __LINE__, "A position record is saved or loaded without a mission's level");
    }
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLPositionInterface") || !fields.Value(mulPositionValidity) ||
        !fields.Value(mulIncrementValidity) || !fields.Value(mulMaterial) || !fields.Value(mulPosture) ||
        !fields.Value(mulPreviousPosture)) {
        return false;
    }
    // The layer has to be transferred before the floor, since its value selects which kind of
    // pointer is read below.
    if (!fields.Value(musDirection) || !fields.Value(musTargetDirection) || !fields.Value(mucTurnSlowCounter) ||
        !fields.Value(musLayer) || !fields.Value(musLandingLayer)) {
        return false;
    }
    if (!fields.Value(mfGoalTolerance) || !fields.Bool(mbGroundDistanceGoal) || !fields.Bool(mbAuxiliaryFlagC) ||
        !fields.Bool(mbAntiCollision) || !fields.Bool(mbNextGoal) || !fields.Bool(mbSteering) ||
        !fields.Value(mcAntiVibration) || !fields.Bool(mbAuxiliaryFlagB) || !fields.Bool(mbBackwards) ||
        !fields.Value(musBlockedCount) || !fields.Value(mfRadius) || !fields.Bool(mbAuxiliaryFlagA)) {
        return false;
    }
    // A floor on no layer is one of the level's sight obstacles, else a raised floor.
    if (!grid->SerializeSectorPointer(file, &mpSector) || !grid->SerializeSectorPointer(file, &mpLandingSector) ||
        !grid->SerializeGatePointer(file, &mpGate) ||
        !(musLayer == 0xFFFF ? grid->SerializeSightObstaclePointer(file, &mpObstacle)
                             : grid->SerializeProjectionAreaPointer(file, &mpObstacle))) {
        return false;
    }
    // The plane is not in the stream; it is derived again from the obstacle just loaded, as in
    // SetObstacle, but without clearing the validity bits that were loaded.
    if (file.IsLoading()) {
        mpFloorPlane = mpObstacle != nullptr ? &mpObstacle->mplaneTop : nullptr;
    }
    if (!engine->SerializeElementPointer(file, mpTargetElement)) {
        return false;
    }
    return mvPosition3D.Serialize(file) && mpointMap.Serialize(file) && mpointSprite.Serialize(file) &&
           mvPreviousPosition3D.Serialize(file) && mpointAuxiliaryB.Serialize(file) &&
           mpointAuxiliaryA.Serialize(file) && mpointGoal.Serialize(file) && mpointNextGoal.Serialize(file) &&
           mvFlightTarget.Serialize(file) && mvIncrement3D.Serialize(file) && mvIncrementMap.Serialize(file) &&
           mvAverageSpeed.Serialize(file) && mvForecast.Serialize(file) && mboxMoveMap.Serialize(file) &&
           mboxBlocked.Serialize(file);
}
