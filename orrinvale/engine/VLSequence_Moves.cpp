// Building movement into sequences: a move across the level cut into one element per step along
// the gates the level map finds.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace {

// The commands the builders make.
constexpr VLcommand kPositionCheck = VLcommand(2);
constexpr VLcommand kDoorAction = VLcommand(10);
constexpr VLcommand kPassGate = VLcommand(19);
constexpr VLcommand kWalkCommand = VLcommand(20);
constexpr VLcommand kPlacement = VLcommand(25);
constexpr VLcommand kTurn = VLcommand(26);
constexpr VLcommand kJump = VLcommand(83);
constexpr VLcommand kTimedWait = VLcommand(160);
constexpr VLcommand kLiftStep = VLcommand(169);
// Their keys.
constexpr VLfield kWaitTicks = VLfield(2);
constexpr VLfield kTurnPoint = VLfield(8);
constexpr VLfield kNearJumpLine = VLfield(23);
constexpr VLfield kFarJumpLine = VLfield(24);
constexpr VLfield kDoor = VLfield(36);

constexpr uint32_t kFlagDoorSearch = 0x2;
constexpr uint32_t kFlagWalkToLastGate = 0x4;
constexpr uint32_t kFlagBeforeJump = 0x800;
constexpr VLaction kLockpick = VLaction(28);
// Between two placements inside buildings.
constexpr uint32_t kBuildingWait = 50;
// A point check passes within this (plus 5) of the point.
constexpr float kPointCheckDistance = 10.0f;

bool IsBuilding(const VLSector* sector) { return sector != nullptr && sector->IsOfType(VLsectorTypeBuilding); }

// A gate as the way crosses it: from its near end (the first when its direction mark is set) to
// its far end.
struct Crossing {
    explicit Crossing(VLGate* gate) : mpGate(gate), mbFromA(gate->mulDirection == 1) {}
    const KXGeoPoint2D& NearPoint() const { return mpGate->GetPoint(mbFromA); }
    const KXGeoPoint2D& FarPoint() const { return mpGate->GetPoint(!mbFromA); }
    VLSector* FarSector() const { return mpGate->GetSector(!mbFromA); }

    VLGate* mpGate;
    bool mbFromA;
};

// Appends the elements of one move to a sequence, numbering their levels.
class MoveBuilder {
public:
    // Where the actor starts, then the sector its way has reached.
    KXGeoPoint2D mptStart;
    VLSector* mpSector;
    uint16_t muwLayer;

    // The start: the end of the gate that the actor's sprite passes that the sprite names (the
    // second when its end flag is set), else the point, sector and layer given.
    MoveBuilder(VLSequence& sequence, uint16_t& level, VLElementActor* actor, VLanimation animation, VLElement* reach,
                float speedFactor, const KXGeoPoint2D& start, VLSector* startSector, uint16_t startLayer)
        : mptStart(start),
          mpSector(startSector),
          muwLayer(startLayer),
          mSequence(sequence),
          muwLevel(level),
          mpActor(actor),
          meAnimation(animation),
          mpReach(reach),
          mfSpeedFactor(speedFactor),
          mpPC(AsPC(actor)),
          muwLevelAtSearch(level) {
        const VLSpriteInterface* sprite = actor->mpSprite;
        if (sprite == nullptr || sprite->mpGate == nullptr) return;
        const VLGate* gate = sprite->mpGate;
        const bool sideA = !sprite->mbAuxiliaryFlagB;
        mptStart = gate->GetPoint(sideA);
        mpSector = gate->GetSector(sideA);
        muwLayer = sideA ? gate->musLayerA : gate->musLayerB;
    }

    // Before the way is searched: unless the goal is the start sector, a check that the actor is
    // still in it. True when the goal is the start sector (one walk is then the whole move).
    bool IsInGoalSector(const VLSector* goal) {
        if (goal != mpSector) SectorCheck(mpSector);
        // A later placement in a building waits for the actor to settle only when something was
        // appended since.
        muwLevelAtSearch = muwLevel;
        return goal == mpSector;
    }
    // No way: a playable character says so. False.
    bool NoWay() const {
        VLHumanInterface* human = mpPC != nullptr ? AsHuman(mpActor) : nullptr;
        if (human != nullptr) human->HeroSpeaking(14, 0, 255);
        return false;
    }

    void SectorCheck(VLSector* sector) {
        Movement(new VLSequenceElementMovement(Level(), kPositionCheck, mpActor, sector, KXGeoPoint2D(), mpActor, 0.0f,
                                               0));
    }
    void PointCheck(const KXGeoPoint2D& point) {
        Movement(new VLSequenceElementMovement(Level(), kPositionCheck, mpActor, nullptr, point, mpActor,
                                               kPointCheckDistance, 0));
    }
    void Walk(const KXGeoPoint2D& point, float distance, uint32_t flags) {
        Movement(new VLSequenceElementMovement(Level(), kWalkCommand, mpActor, meAnimation, point, mpReach, distance, flags));
    }
    void WalkToLine(VLLine* line, float distance, uint32_t flags) {
        auto* walk = new VLSequenceElementMovement(Level(), kWalkCommand, mpActor, meAnimation, line, distance, flags);
        walk->mpTargetElement = mpReach;
        Movement(walk);
    }
    // A wait of 0 to 30 ticks: the low four bits of two draws.
    void RandomWait() {
        const uint32_t first = static_cast<uint32_t>(KXRandom::Draw()) & 15;
        Wait(first + (static_cast<uint32_t>(KXRandom::Draw()) & 15));
    }
    void Wait(uint32_t ticks) { Generic(kTimedWait)->SetProperty(kWaitTicks, ticks); }
    // At the point in the sector, facing from `from` to `to`.
    void Placement(const KXGeoPoint2D& point, VLSector* sector, const KXGeoPoint2D& from, const KXGeoPoint2D& to,
                   uint32_t flags) {
        const auto direction = static_cast<int16_t>((to - from).GetSector0to15(1.0f));
        Movement(new VLSequenceElementMovement(Level(), kPlacement, mpActor, point, sector, direction, flags));
    }
    void Turn(const KXGeoPoint2D& point) { Generic(kTurn)->SetProperty(kTurnPoint, point); }
    void DoorAction(VLDoor* door) { Generic(kDoorAction)->SetProperty(kDoor, static_cast<VLGate*>(door)); }

    // Whether the actor is a playable character with the lockpick before a door locked for it.
    bool PicksTheLock(const VLDoor& door) const {
        return mpPC != nullptr && mpPC->HasContextualAction(kLockpick) && door.mRights.mbLockedPC;
    }
    // The steps of the way through the gates from the start sector: afterwards the sector is the
    // one reached, and `flags` the flags of the last step (the flags themselves without a gate).
    // With `markJump` the steps up to and including the first jump gate's carry 0x800. False when
    // the way stopped at a door whose lock the actor picks.
    bool CrossGates(const KXList<VLGate*>& gates, uint32_t& flags, bool markJump) {
        VLSector*& sector = mpSector;
        int32_t firstJump = -1;
        for (int32_t i = 0; markJump && firstJump < 0 && i < gates.GetSize(); ++i) {
            if (gates[i]->mulKind == VLgateKindJump) firstJump = i;
        }
        const uint32_t plainFlags = flags;
        for (int32_t i = 0; i < gates.GetSize(); ++i) {
            flags = i <= firstJump ? plainFlags | kFlagBeforeJump : plainFlags;
            const Crossing crossing(gates[i]);
            if (IsBuilding(sector)) {
                if (muwLevel != muwLevelAtSearch) Wait(kBuildingWait);
                RandomWait();
                Placement(crossing.NearPoint(), sector, crossing.NearPoint(), crossing.FarPoint(), flags);
            } else {
                Walk(crossing.NearPoint(), 0.0f, flags);
                PointCheck(crossing.NearPoint());
            }
            if (!Cross(crossing)) return false;
            sector = crossing.FarSector();
        }
        return true;
    }

private:
    // The passage of a door (a lift step first onto a ladder) or the jump; false when the actor
    // picks the door's lock instead.
    bool Cross(const Crossing& crossing) {
        if (crossing.mpGate->mulKind != VLgateKindDoor) {
            const auto* jump = dynamic_cast<const VLGateJump*>(crossing.mpGate);
            VLLine* nearLine = jump == nullptr ? nullptr : crossing.mbFromA ? jump->mpLineB : jump->mpLineA;
            VLLine* farLine = jump == nullptr ? nullptr : crossing.mbFromA ? jump->mpLineA : jump->mpLineB;
            VLSequenceElementGeneric* element = Generic(kJump);
            element->SetProperty(kNearJumpLine, nearLine);
            element->SetProperty(kFarJumpLine, farLine);
            return true;
        }
        auto* door = static_cast<VLDoor*>(crossing.mpGate);
        if (PicksTheLock(*door)) {
            Turn(crossing.FarPoint());
            DoorAction(door);
            return false;
        }
        const auto* lift = dynamic_cast<const VLSectorLift*>(crossing.FarSector());
        if (lift != nullptr && crossing.FarSector()->IsOfType(VLsectorTypeLift) && lift->mulKind == VLliftKindLadder) {
            auto* step = new VLSequenceElementMovement(Level(), kLiftStep, mpActor, crossing.FarSector(), KXGeoPoint2D(),
                                                       nullptr, 0.0f, 0);
            step->mpGate = door;
            Movement(step);
        }
        auto* passage = new VLSequenceElementMovement(Level(), kPassGate, mpActor, meAnimation, 0);
        passage->mpGate = door;
        Movement(passage);
        PointCheck(crossing.FarPoint());
        return true;
    }

    uint16_t Level() { return muwLevel++; }
    void Movement(VLSequenceElementMovement* element) {
        element->mfSpeedFactor = mfSpeedFactor;
        element->AppendToSequence(&mSequence);
    }
    VLSequenceElementGeneric* Generic(VLcommand command) {
        auto* element = new VLSequenceElementGeneric(Level(), command, mpActor);
        element->AppendToSequence(&mSequence);
        return element;
    }

    VLSequence& mSequence;
    uint16_t& muwLevel;
    VLElementActor* mpActor;
    VLanimation meAnimation;
    VLElement* mpReach;
    float mfSpeedFactor;
    VLPCInterface* mpPC;
    uint16_t muwLevelAtSearch;
};

// The door of a door sector, or null.
VLDoor* DoorOf(VLSector* sector) {
    const auto* doorSector = dynamic_cast<const VLSectorDoor*>(sector);
    return doorSector != nullptr ? doorSector->mpOwner : nullptr;
}

}  // namespace

bool VLSequence::AppendMoveToSequence(uint16_t& level, VLElementActor* actor, VLanimation animation,
                                      const KXGeoPoint2D& start, VLSector* startSector, uint16_t startLayer,
                                      const KXGeoPoint2D& target, VLSector* targetSector, uint16_t targetLayer,
                                      VLElement* reach, float distance, uint32_t flags, float speedFactor) {
    MoveBuilder builder(*this, level, actor, animation, reach, speedFactor, start, startSector, startLayer);
    if (builder.IsInGoalSector(targetSector)) {
        builder.Walk(target, distance, flags);
        return true;
    }
    KXList<VLGate*> gates;
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    const bool intoDoor = targetSector != nullptr && targetSector->IsOfType(VLsectorTypeDoor);
    VLDoor* door = intoDoor ? DoorOf(targetSector) : nullptr;
    const bool found = grid != nullptr && (intoDoor ? door != nullptr && grid->FindPathIntoDoor(
                                                                             gates, actor, builder.mptStart,
                                                                             builder.mpSector, builder.muwLayer, door,
                                                                             (flags & kFlagDoorSearch) != 0)
                                                    : grid->FindPathGates(gates, actor, builder.mptStart,
                                                                          builder.mpSector, builder.muwLayer, target,
                                                                          targetSector, targetLayer, false));
    if (!found) return builder.NoWay();

    uint32_t stepFlags = flags;
    if (!builder.CrossGates(gates, stepFlags, true)) return true;
    if (!intoDoor && !IsBuilding(builder.mpSector)) builder.Walk(target, distance, stepFlags);
    if ((stepFlags & kFlagWalkToLastGate) != 0 && IsBuilding(builder.mpSector) && gates.GetSize() > 0) {
        builder.Walk(gates[gates.GetSize() - 1]->mpointB, distance, stepFlags);
    }
    return true;
}

bool VLSequence::AppendMoveToDoorToSequence(uint16_t& level, VLElementActor* actor, VLanimation animation,
                                            const KXGeoPoint2D& start, VLSector* startSector, uint16_t startLayer,
                                            KXGeoPoint2D& point, VLSector*& sector, uint16_t& layer, VLElement* reach,
                                            VLSectorDoor* doorSector, float distance, uint32_t flags) {
    MoveBuilder builder(*this, level, actor, animation, reach, 1.0f, start, startSector, startLayer);
    if (builder.IsInGoalSector(sector)) {
        builder.Walk(point, distance, flags);
        return true;
    }
    KXList<VLGate*> gates;
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    VLDoor* door = doorSector != nullptr ? doorSector->mpOwner : nullptr;
    if (grid == nullptr || door == nullptr ||
        !grid->FindPathToDoor(gates, point, sector, layer, actor, builder.mptStart, builder.mpSector, builder.muwLayer,
                              door, (flags & kFlagDoorSearch) != 0)) {
        return builder.NoWay();
    }

    uint32_t stepFlags = flags;
    if (!builder.CrossGates(gates, stepFlags, false)) return true;
    if (!IsBuilding(sector)) {
        builder.Walk(point, distance, flags);
    } else {
        builder.RandomWait();
        builder.Placement(point, builder.mpSector, door->mpointB, door->mpointA, flags);
    }
    if (builder.PicksTheLock(*door)) {
        builder.Turn(door->GetPoint(door->mulDirection != 1));
        builder.DoorAction(door);
    }
    return true;
}

bool VLSequence::AppendMoveToLineToSequence(uint16_t& level, VLElementActor* actor, VLanimation animation,
                                            const KXGeoPoint2D& start, VLSector* startSector, uint16_t startLayer,
                                            VLSector* sector, uint16_t layer, VLElement* reach, VLLine* line,
                                            float distance, uint32_t flags) {
    flags &= ~VLSequenceElementMovement::FlagLineTarget;
    const KXGeoPoint2D middle((line->GetFirstPoint().x + line->GetSecondPoint().x) / 2.0f,
                              (line->GetFirstPoint().y + line->GetSecondPoint().y) / 2.0f);
    MoveBuilder builder(*this, level, actor, animation, reach, 1.0f, start, startSector, startLayer);
    if (builder.IsInGoalSector(sector)) {
        builder.WalkToLine(line, distance, flags);
        return true;
    }
    KXList<VLGate*> gates;
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    if (grid == nullptr || !grid->FindPathGates(gates, actor, builder.mptStart, builder.mpSector, builder.muwLayer,
                                                middle, sector, layer, (flags & kFlagDoorSearch) != 0)) {
        return builder.NoWay();
    }

    uint32_t stepFlags = flags;
    if (!builder.CrossGates(gates, stepFlags, false)) return true;
    if (!IsBuilding(builder.mpSector)) builder.WalkToLine(line, distance, flags);
    return true;
}
