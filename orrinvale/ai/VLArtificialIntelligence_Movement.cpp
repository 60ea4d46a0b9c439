// The brain's movement and gestures: going to places and waypoints, near, a few steps, around a
// point; facing and pointing; panic and the seek points to flee to; the 3-D point of a place and
// the distances to elements; stopping everything. Every move is a sequence launched for the NPC
// through the sequence manager, as the player's orders are.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {

using AI = VLArtificialIntelligence;

// The commands the brain launches.
constexpr VLcommand kWaitingForPath = VLcommand(23);
constexpr VLcommand kTurn = VLcommand(26);
constexpr VLcommand kTurnAtOnce = VLcommand(28);
constexpr VLcommand kBend = VLcommand(50);
constexpr VLcommand kLeaveSwordfight = VLcommand(51);
constexpr VLcommand kLowerShield = VLcommand(107);
constexpr VLcommand kLeaveState15 = VLcommand(139);
// The generic fields of bending: its element, line and flag.
constexpr VLfield kBendLineField = VLfield(24);
constexpr VLfield kBendElementField = VLfield(33);
constexpr VLfield kBendFlagField = VLfield(34);
// The rider's lance charge, the walk besides walking and running.
constexpr VLanimation kLanceCharge = VLanimation(290);
// The movement flags GoTo's flags become.
constexpr uint32_t kMoveStraight = 0x1;
constexpr uint32_t kMoveBackwards = 0x10;
constexpr uint32_t kMovePassThrough = 0x40;
constexpr uint32_t kMoveBent = 0x200;
constexpr uint16_t kGoFlag1000 = 0x1000;
constexpr uint16_t kGoFlag4000 = 0x4000;
// The flags of the straight steps of GoSomeStepsToward and Surround: forwards (running), backwards.
constexpr uint16_t kStepFlags = AI::GoStraight | AI::GoKeepStep;
// GoNear's flag that clears mbGoingNearFlag.
constexpr uint16_t kGoNearFlag = 0x40;
// Nearer than this (max-norm) a standing NPC is where it is sent.
constexpr float kAlreadyThere = 5.0f;
// Nearer than this GoSomeStepsToward's target counts as reached.
constexpr int32_t kStepsReached = 20;
// A building's door whose inner side lies nearer than this gives the floor of a place inside.
constexpr float kDoorReach = 20.0f;
// The sectors the floor under a place is looked for in: walkable motion areas.
constexpr VLsectorType kFloorSector = VLsectorTypeWalkable | VLsectorTypeMotion;
// A seek point in another sector, on the side of the panic's source; the searches' start cost.
constexpr uint32_t kOtherSectorCost = 1000;
constexpr uint32_t kSourceSideCost = 5000;
// A seek point on another layer than the place counts as this much further.
constexpr int32_t kOtherLayerCost = 100;

// The animation of a walk asked with the flags.
VLanimation WalkOf(uint16_t flags) {
    if ((flags & AI::GoWalk) != 0) return VLanimations::kWalk;
    if ((flags & AI::GoLance) != 0) return kLanceCharge;
    if ((flags & AI::GoRun) != 0) return VLanimations::kRun;
    return VLanimations::kWalk;
}

// The movement flags of a walk asked with the flags; the straight step only within the NPC's
// sector and layer, and not when the level is asked about the straight line.
uint32_t MovementFlagsOf(uint16_t flags, bool inOwnSector) {
    uint32_t movement = 0;
    if ((flags & AI::GoBackwards) != 0) movement |= kMoveBackwards;
    if ((flags & AI::GoKeepStep) != 0 && inOwnSector && (flags & AI::GoStraight) == 0) movement |= kMoveStraight;
    if ((flags & AI::GoPassThrough) != 0) movement |= kMovePassThrough;
    if ((flags & AI::GoBent) != 0) movement |= kMoveBent;
    movement |= flags & (kGoFlag1000 | kGoFlag4000);
    return movement;
}

// The NPC stands where it is: no order, its idle wait, or an order that does not move it.
bool IsStanding(const VLElementActorNPC& npc) {
    const VLOrder* order = npc.mpCurrentOrder;
    if (order == nullptr || npc.GetCommand() == VLcommands::kIdle) return true;
    const uint32_t animation = order->meAnimation;
    return animation == 3 || animation == 140 || animation == VLanimations::kNoOrder;
}

void AppendPlain(VLSequence* sequence, uint16_t& level, VLcommand command, VLElement* actor) {
    (new VLSequenceElement(level++, command, actor))->AppendToSequence(sequence);
}

void AppendFacing(VLSequence* sequence, uint16_t& level, VLcommand command, VLElement* actor, uint16_t direction) {
    auto* element = new VLSequenceElementGeneric(level++, command, actor);
    element->SetProperty(VLfields::kDirection, static_cast<uint32_t>(direction & 15));
    element->AppendToSequence(sequence);
}

// The largest of |dx| and |dy| between two places, as a whole number.
int32_t WholeMaxNorm(const KXGeoVector2D& gap) { return KXFloatToInt<int32_t>(gap.MaxNorm(1.0f)); }

}  // namespace

void VLArtificialIntelligence::Launch(VLSequence* sequence) {
    VLSequenceManager* manager = mpBrainOwner->mpSequenceManager;
    if (sequence->mlistElements.GetSize() == 0 || manager == nullptr) {
        delete sequence;
        return;
    }
    manager->LaunchSequence("", 0, sequence);
}

bool VLArtificialIntelligence::GoTo(VLposition& target, uint16_t flags, float speed) {
    mLastGoToTarget = target;
    muwLastGoToFlags = flags;
    if ((flags & GoAccessible) != 0 && !FindAccessiblePosition(target)) {
        mbPendingCouldntReach = true;
        return false;
    }
    VLElementActorNPC& owner = *mpBrainOwner;
    VLSpriteInterface& sprite = *owner.mpSprite;
    if (owner.IsCivilian()) flags &= GoCivilianMask;

    // There already: thought at once outside a think, else when it ends.
    const VLposition own = Position(&owner, true);
    const KXGeoVector2D gap = target - own;
    bool arrived = gap.MaxNorm(1.0f) < kAlreadyThere && !mbPostInPosture8 && !mbPostInPosture24 && IsStanding(owner);
    if (!arrived && (flags & GoApproach) != 0) {
        const float reach = muwApproachDistance;
        arrived = gap.SquareNorm(1.0f) <= reach * reach && target.muwLayer == sprite.musLayer;
    }
    if (arrived) {
        if (Statics().mubThinkMethodRecursionDepth == 0) {
            VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
            Think(reached);
        } else {
            mbPendingReachPoint = true;
        }
        return true;
    }

    const VLEngine* engine = VLEngine::mpEngine;
    const bool onMap = engine != nullptr && target.mfX > 0.0f && target.mfX < engine->mfMapWidth && target.mfY > 0.0f &&
                       target.mfY < engine->mfMapHeight;
    const KXGeoPoint2D from = vlai::PointOf(own);
    const KXGeoPoint2D to = vlai::PointOf(target);
    if (!onMap || target.mpSector == nullptr || static_cast<int16_t>(target.muwLayer) < 0 ||
        ((flags & GoStraight) != 0 &&
         (owner.mpGrid == nullptr ||
          !owner.mpGrid->IsStraightMovementAutorized(from, to, sprite.musLayer, sprite.GetMoveBox(sprite.mulPosture))))) {
        mbPendingCouldntReach = true;
        return false;
    }

    auto* sequence = new VLSequence();
    uint16_t level = 1;
    // Out of the sword fight, the shield or action state 15 first; bent, into the stance.
    const uint32_t state = owner.mulActionState;
    const bool fighting = state >= 7 && state <= 11;
    if ((flags & GoBent) != 0) {
        if (!fighting) {
            auto* bend = new VLSequenceElementGeneric(level++, kBend, &owner);
            bend->SetProperty(kBendElementField, static_cast<VLElement*>(nullptr));
            bend->SetProperty(kBendLineField, static_cast<VLLine*>(nullptr));
            bend->SetProperty(kBendFlagField, false);
            bend->AppendToSequence(sequence);
        }
    } else if (fighting) {
        AppendPlain(sequence, level, kLeaveSwordfight, &owner);
    } else if (state == 15) {
        AppendPlain(sequence, level, kLeaveState15, &owner);
    }
    if (state >= 12 && state <= 14) AppendPlain(sequence, level, kLowerShield, &owner);

    const bool inOwnSector = target.mpSector == sprite.mpSector && target.muwLayer == sprite.musLayer;
    const VLanimation walk = WalkOf(flags);
    const float distance = (flags & GoApproach) != 0 ? static_cast<float>(muwApproachDistance) : 0.0f;
    const uint32_t movementFlags = MovementFlagsOf(flags, inOwnSector);
    if (inOwnSector) {
        auto* move = new VLSequenceElementMovement(level++, VLcommands::kWalk, &owner, walk, to, nullptr, distance, movementFlags);
        move->mfSpeedFactor = speed;
        move->AppendToSequence(sequence);
    } else if (!sequence->AppendMoveToSequence(level, &owner, walk, sprite.mpointMap, sprite.mpSector, sprite.musLayer,
                                               to, target.mpSector, target.muwLayer, nullptr, distance, movementFlags,
                                               speed)) {
        delete sequence;
        mbPendingCouldntReach = true;
        return false;
    }
    if ((flags & GoTakePost) != 0) {
        AppendFacing(sequence, level, kTurn, &owner, owner.mvPostDirection.GetSector0to15(MapYScale));
        AppendPlain(sequence, level, mbPostInPosture24 ? VLcommands::kPostStance24 : VLcommands::kPostStance, &owner);
    }
    // A path still searched for is given up for the new way. (Halted after the launch, the NPC
    // would drop the new sequence with the old one.)
    if (owner.GetCommand() == kWaitingForPath) owner.Halt();
    Launch(sequence);
    return true;
}

void VLArtificialIntelligence::CheckStuck(bool walking, bool idle) {
    // The check acts at the fourth idle check in a row.
    constexpr uint16_t kStuckChecks = 3;
    const VLElementActorNPC& npc = *mpBrainOwner;
    const VLSequenceManager* manager = npc.mpSequenceManager;
    if (!walking || (manager != nullptr && manager->SequenceElementIsAboutToBeLaunched(&npc, VLcommand(0)))) {
        muwIdleChecks = 0;
        return;
    }
    if (!idle) return;
    if (muwIdleChecks < kStuckChecks) {
        ++muwIdleChecks;
        return;
    }
    muwIdleChecks = 0;
    if (mLastGoToTarget.mpSector != nullptr) {
        VLposition target = mLastGoToTarget;
        GoTo(target, muwLastGoToFlags, 1.0f);
    } else {
        VLStimulus stuck = MakeStimulus(EVENT_COULDNT_REACHPOINT);
        Think(stuck);
    }
}

void VLArtificialIntelligence::GoTo(VLWaypoint* waypoint, uint16_t flags) {
    VLposition target{static_cast<float>(waypoint->msX), static_cast<float>(waypoint->msY), waypoint->mpSector,
                      waypoint->musLayer};
    GoTo(target, flags, 1.0f);
}

void VLArtificialIntelligence::GoNear(const VLposition& target, uint16_t distance, uint16_t flags) {
    mbGoingNear = true;
    mbGoingNearFlag = (flags & kGoNearFlag) == 0;
    const int32_t depth = Statics().mubThinkMethodRecursionDepth;
    muwApproachDistance =
        depth <= 9 ? distance : static_cast<uint16_t>(std::max<int32_t>(0, (100 - depth) * distance / 100));
    VLposition place = target;
    GoTo(place, static_cast<uint16_t>(flags | GoApproach), 1.0f);
}

void VLArtificialIntelligence::ProceedOnPath() {
    SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
    const VLPath::Waypoints* waypoints = mPath.GetWaypoints();
    if (waypoints == nullptr || waypoints->GetSize() < 2) {
        mbPendingReachPoint = true;
        return;
    }
    ++mPath;
    uint16_t flags = static_cast<uint16_t>(muwPathWalkingFlags | GoKeepStep);
    if (!WillStopAtNextWaypoint()) flags |= GoPassThrough;
    if (VLWaypoint* waypoint = vlai::CurrentWaypoint(mPath)) GoTo(waypoint, flags);
}

void VLArtificialIntelligence::SetPathWalkingFlags(uint16_t flags) {
    muwPathWalkingFlags = flags;
    if (!mbOnRoute || (mSubstate != SUBSTATE_DEFAULT_GOTOROUTE && mSubstate != SUBSTATE_DEFAULT_ENROUTE)) return;
    if (!WillStopAtNextWaypoint()) flags |= GoPassThrough;
    if (VLWaypoint* waypoint = vlai::CurrentWaypoint(mPath)) GoTo(waypoint, flags);
}

void VLArtificialIntelligence::GoSomeStepsToward(VLposition& target, int16_t steps, bool run) {
    const VLposition own = Position(mpBrainOwner, true);
    const KXGeoVector2D gap = target - own;
    const int32_t d = WholeMaxNorm(gap);
    if (d < kStepsReached) {
        mbPendingReachPoint = true;
        return;
    }
    VLposition place = own + KXGeoPoint2D(gap * (static_cast<float>(steps) / static_cast<float>(d)));
    uint16_t flags = kStepFlags;
    if (steps < 0) {
        flags |= GoBackwards;
    } else if (steps > 0 && run) {
        flags |= GoRun;
    }
    GoTo(place, flags, 1.0f);
}

void VLArtificialIntelligence::Surround(VLposition centre, uint16_t minimum, uint16_t maximum) {
    const KXGeoVector2D away = Position(mpBrainOwner, true) - centre;
    const float n = away.Norm(1.0f);
    VLposition place = centre;
    if (n == 0.0f) {
        place.mfY += minimum;
        GoTo(place, kStepFlags | GoBackwards, 1.0f);
    } else if (n > maximum) {
        place = centre + KXGeoPoint2D(away * (maximum / n));
        GoTo(place, kStepFlags, 1.0f);
    } else if (n < minimum) {
        place = centre + KXGeoPoint2D(away * (minimum / n));
        GoTo(place, kStepFlags | GoBackwards, 1.0f);
    } else {
        Face(vlai::PointOf(centre), false);
    }
}

// Facing and pointing ---------------------------------------------------------------------------

bool VLArtificialIntelligence::FaceTo(uint16_t direction, bool immediately) {
    VLElementActorNPC& owner = *mpBrainOwner;
    direction &= 15;
    if (owner.mpSprite->musDirection == direction && owner.mulActionState < 2) {
        mbPendingDone = true;
        return true;
    }
    owner.Halt();
    auto* sequence = new VLSequence();
    uint16_t level = 1;
    AppendFacing(sequence, level, immediately ? kTurnAtOnce : kTurn, &owner, direction);
    Launch(sequence);
    return true;
}

bool VLArtificialIntelligence::FaceTo(const KXGeoVector2D& direction, bool immediately) {
    return FaceTo(static_cast<uint16_t>(direction.GetSector0to15(MapYScale)), immediately);
}

void VLArtificialIntelligence::Face(KXGeoPoint2D point, bool immediately) {
    FaceTo(point - Position(mpBrainOwner, true), immediately);
}

void VLArtificialIntelligence::Face(VLposition target, int16_t height, bool immediately) {
    const KXGeoVector3D& eye = mpBrainOwner->mpSprite->mvPosition3D;
    KXGeoVector2D towards;
    if (height == -1) {
        const KXGeoVector3D point = PositionToPoint3D(target, true);
        towards = KXGeoVector2D(point.x - eye.x, point.y - eye.y);
    } else {
        towards = target - Position(mpBrainOwner, true);
        towards.y += static_cast<float>(height) - eye.z;
    }
    FaceTo(towards, immediately);
}

void VLArtificialIntelligence::PointTo(VLposition target) {
    const KXGeoVector3D point = PositionToPoint3D(target, true);
    const KXGeoVector3D& eye = mpBrainOwner->mpSprite->mvPosition3D;
    const uint16_t direction = KXGeoVector2D(point.x - eye.x, point.y - eye.y).GetSector0to15(MapYScale);
    auto* sequence = new VLSequence();
    uint16_t level = 1;
    AppendFacing(sequence, level, kTurn, mpBrainOwner, direction);
    AppendFacing(sequence, level, VLcommands::kPoint, mpBrainOwner, direction);
    Launch(sequence);
}

// Panic ------------------------------------------------------------------------------------------

void VLArtificialIntelligence::Panic(KXGeoPoint2D source, uint8_t runs, VLalert alert) {
    mPanicSource = source;
    Panic(runs, true, alert);
}

void VLArtificialIntelligence::Panic(uint8_t runs, bool fromSource, VLalert alert) {
    VLElementActorNPC& owner = *mpBrainOwner;
    const bool civilian = owner.IsCivilian();
    mbPanicFromPoint = fromSource;
    bool start = mSubstate != SUBSTATE_FLEEING_PANIC && mSubstate != SUBSTATE_FLEEING_RUN_TO_DOOR;
    VLGate* door = GetNearestDoor(fromSource ? &mPanicSource : nullptr, false);
    // No door away from the source: the one nearest to the NPC, which no longer flees the point.
    // Without any door the runs keep fleeing the point.
    if (door == nullptr && fromSource) {
        door = GetNearestDoor(nullptr, false);
        if (door != nullptr) mbPanicFromPoint = false;
    }
    BreakMacro();
    SetEmoticon(EMOTICON_PANIC);

    // Into the nearest house; when the door away from the source cannot be reached, the one
    // nearest to the NPC.
    const auto runInto = [this](VLGate* gate) {
        VLposition inside{gate->mpointB.x, gate->mpointB.y, gate->mpSectorB, gate->musLayerB};
        GoTo(inside, GoRun, 1.0f);
        if (!mbPendingCouldntReach) return true;
        mbPendingCouldntReach = false;
        return false;
    };
    if (door != nullptr) {
        if (civilian) Say(REMARK_A_L_AIDE, 0);
        SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_RUN_TO_DOOR);
        SetAlertStatus(alert, 0);
        mubPanicRuns = 0;
        if (runInto(door)) return;
        if (mbPanicFromPoint) {
            mbPanicFromPoint = false;
            VLGate* nearest = GetNearestDoor(nullptr, false);
            if (nearest != nullptr && runInto(nearest)) return;
        }
    }

    // In the open: a new panic, or one more reason for the one under way (unless the NPC faces
    // the new source).
    if (fromSource) {
        KXGeoVector2D facing;
        facing.SetSector0to15(static_cast<uint8_t>(owner.mpSprite->musDirection), MapYScale);
        if (facing * KXGeoVector2D(mPanicSource - Position(&owner, true)) > 0.0f) start = true;
    }
    if (start) {
        SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_PANIC);
        Say(civilian ? REMARK_A_L_AIDE : REMARK_ALLONS_CHERCHER_DES_SECOURS, 0);
        SetAlertStatus(alert, 0);
        mubPanicRuns = static_cast<uint8_t>(runs + 1);
        VLStimulus first = MakeStimulus(EVENT_REACHPOINT);
        Think(first);
    } else if (mubPanicRuns < runs) {
        mubPanicRuns = runs;
    }
}

VLSeekPoint* VLArtificialIntelligence::GetNearestSeekPointToFlee() {
    const VLposition own = Position(mpBrainOwner, true);
    const KXGeoVector2D toSource = mPanicSource - own;
    const KXArray<VLSeekPoint*>& points = Statics().marraySeekPoints;
    VLSeekPoint* best = nullptr;
    uint32_t bestCost = VLArtificialIntelligence::kNoCost;
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        VLSeekPoint* point = points[i];
        const KXGeoVector2D toPoint = point->mPosition - own;
        uint32_t cost = static_cast<uint16_t>(WholeMaxNorm(toPoint));
        if (point->mPosition.mpSector != own.mpSector) cost += kOtherSectorCost;
        if (mbPanicFromPoint && toPoint * toSource > 0.0f) cost += kSourceSideCost;
        if (cost < bestCost) {
            bestCost = cost;
            best = point;
        }
    }
    return best;
}

bool VLArtificialIntelligence::SetPosOnNearSeekPoint(VLposition& position, float factor, uint16_t extra) {
    const int32_t limit =
        KXFloatToInt<int32_t>(static_cast<float>(WholeMaxNorm(position - Position(mpBrainOwner, true))) * factor + extra);
    const KXArray<VLSeekPoint*>& points = Statics().marraySeekPoints;
    const auto isNear = [&](const VLSeekPoint* point) {
        const int32_t layer = point->mPosition.muwLayer != position.muwLayer ? kOtherLayerCost : 0;
        return WholeMaxNorm(point->mPosition - position) + layer < limit;
    };
    int32_t count = 0;
    for (int32_t i = 0; i < points.GetSize(); ++i) count += isNear(points[i]) ? 1 : 0;
    if (count == 0) return false;
    int32_t drawn = static_cast<int32_t>(KXRandom::Draw() % static_cast<uint32_t>(count));
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        if (!isNear(points[i])) continue;
        if (drawn-- == 0) {
            position = points[i]->mPosition;
            break;
        }
    }
    return true;
}

// Places and distances ----------------------------------------------------------------------------

bool VLArtificialIntelligence::FindAccessiblePosition(VLposition& position) {
    VLElementActorNPC& owner = *mpBrainOwner;
    const VLSpriteInterface& sprite = *owner.mpSprite;
    KXGeoBoundingBox2D box = sprite.GetMoveBox(sprite.mulPosture) + position;
    if (owner.mpGrid == nullptr || !owner.mpGrid->FindAutorizedPosition(box, position.muwLayer)) return false;
    const KXGeoPoint2D centre = box.GetCenter();
    position.mfX = centre.x;
    position.mfY = centre.y;
    return true;
}

KXGeoVector3D VLArtificialIntelligence::PositionToPoint3D(const VLposition& position, bool) {
    const VLSector* sector = position.mpSector;
    const VLEngine* engine = VLEngine::mpEngine;
    float z = 0.0f;
    if (engine != nullptr && sector != nullptr && sector->IsOfType(kFloorSector)) {
        if (sector->IsOfType(VLsectorTypeBuilding)) {
            // Inside a house: the floor at its door's outer side.
            const auto* house = static_cast<const VLSectorBuilding*>(sector);
            for (int32_t i = 0; i < house->mlistGates.GetSize(); ++i) {
                const VLGate* gate = house->mlistGates[i];
                const KXGeoVector2D gap = gate->mpointB - KXGeoPoint2D(position.mfX, position.mfY);
                if (gap.MaxNorm(1.0f) >= kDoorReach) continue;
                const VLposition outside{gate->mpointA.x, gate->mpointA.y, gate->mpSectorA, gate->musLayerA};
                z = engine->mFastFindGrid.PositionToPoint3D(outside).z;
                break;
            }
        } else {
            z = engine->mFastFindGrid.PositionToPoint3D(position).z;
        }
    }
    return KXGeoVector3D(position.mfX, position.mfY + z, z);
}

float VLArtificialIntelligence::SquareDistance(VLElement* element) {
    const KXGeoVector3D gap = element->mpSprite->mvPosition3D - mpBrainOwner->mpSprite->mvPosition3D;
    const float dy = GroundYScale * gap.y;
    return gap.x * gap.x + dy * dy + gap.z * gap.z;
}

float VLArtificialIntelligence::Distance(VLElement* element) { return std::sqrt(SquareDistance(element)); }

float VLArtificialIntelligence::MaxNormDistance(VLElement* element) {
    const KXGeoVector3D gap = element->mpSprite->mvPosition3D - mpBrainOwner->mpSprite->mvPosition3D;
    return std::max({std::fabs(gap.x), std::fabs(GroundYScale * gap.y), std::fabs(gap.z)});
}

uint16_t VLArtificialIntelligence::ValueBetween(uint16_t a, uint16_t b, uint8_t percent) {
    return static_cast<uint16_t>(a + (b - a) * (percent / 100));
}

void VLArtificialIntelligence::StopAll() {
    const bool checking =
        mSubstate == SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE || mSubstate == SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE;
    if (checking) SetCheckpointWendle(nullptr);
    mpBrainOwner->Halt();
    if (!checking && mSubstate != SUBSTATE_SEEKING_GROUP_GET_INSTRUCTED_BY_OFFICER) BreakMacro();
}
