// The recorders of movements: walking or running to a script point (or near it), into a building
// through its nearest door, to a body to take it up, onto the map from beyond its edge and off it
// again, and seeking another element, with a message on arrival or without.
//
// A walk to a point is recorded as its whole way at once: VLSequence::AppendMoveToSequence plans
// the legs through the level's gates and gives each leg a level of its own, from the current one
// on; the recorder then steps the level back to the last leg's, so that what follows without a
// Then goes together with the last leg. Successive walks of one actor in one recording are
// chained: each starts where the actor's previous recorded walk ends (the motion lists).
#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptCommon.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// The two walks: a single click's on open ground and a double click's.
constexpr VLanimation kWalk = VLanimation(6);
constexpr VLanimation kRun = VLanimation(10);
constexpr VLcommand kGo = VLcommand(20);
constexpr VLcommand kSeek = VLcommand(21);
constexpr VLcommand kTakeBody = VLcommand(101);
// The pick-up whose reach measures how near a body the taker stops.
constexpr VLanimation kPickUpReach = VLanimation(185);
// The movement flag of entering and leaving the map: the walk goes straight, across the map's
// edge, without a path.
constexpr uint32_t kFlagEdge = 0x2;
// A door is looked for within 300 units (90000 squared) of the point.
constexpr uint32_t kDoorSearch = 90000;

constexpr char kMoveLevel[] = "Script Error: To create a sequence you must initialize the sequence at first";
constexpr char kMoveStyle[] = "Script Error: You tried to create a move sequence with an illegal style";

// The two forms of the move recorders: "move" and "move-near", and the priority their styles 2
// and 3 give.
struct MoveForm {
    const char* mpNative;
    const char* mpWord;
    VLpriority mePriority;
};
constexpr MoveForm kMove{"RecordMove", "move", VLpriority(6)};
constexpr MoveForm kMoveNear{"RecordMoveNear", "move-near", VLpriority(7)};

VLposition PositionOf(const VLPointScript& point) { return VLposition{point.x, point.y, point.mpSector, point.musLayer}; }

KXGeoPoint2D PointOf(const VLposition& position) { return KXGeoPoint2D(position.mfX, position.mfY); }

VLposition PositionOf(const VLElement& element) {
    VLposition position;
    if (element.mpSprite != nullptr) element.mpSprite->GetPosition(position);
    return position;
}

void ReportMove(const MoveForm& form, const char* what) {
    KXError(false, VLScript::kSource, __LINE__, "Script Error: You tried to create a %s sequence with %s", form.mpWord, what);
}

// The place of an actor in the motion lists, -1 when it has no recorded movement yet.
int32_t MovingActorIndex(VLElementActor* actor) { return VLScript::mlistMovingActors.Find(actor, true); }

// After the legs of a walk: the level steps back by one, never below the level of the sequence's
// last element (a walk without legs leaves it where it was) nor below 1, so that a recording
// stays open.
void StepBack() {
    const KXListAutoDelete<VLSequenceElement*>& elements = VLScript::mpSequence->mlistElements;
    uint16_t lowest = 1;
    if (elements.GetSize() > 0 && elements[elements.GetSize() - 1]->GetLevel() > lowest) {
        lowest = elements[elements.GetSize() - 1]->GetLevel();
    }
    if (VLScript::muwSequenceLevel > lowest) --VLScript::muwSequenceLevel;
}

// The legs of a walk from the start to the position, appended at the current level on.
void AppendWalk(VLElementActor* actor, VLanimation animation, const VLposition& start, const VLposition& goal,
                float distance) {
    VLScript::mpSequence->AppendMoveToSequence(VLScript::muwSequenceLevel, actor, animation, PointOf(start),
                                               start.mpSector, start.muwLayer, PointOf(goal), goal.mpSector,
                                               goal.muwLayer, nullptr, distance, 0, 1.0f);
}

// RecordMove and RecordMoveNear (and RecordMoveIntoBuilding through RecordMove). `named` tells
// whether a location was given at all; `location` is its script point.
bool RecordWalk(const MoveForm& form, VMHandle actorHandle, bool named, VLPointScript* location, int32_t style,
                float distance) {
    if (actorHandle == 0 && &form == &kMove) {
        KXError(false, VLScript::kSource, __LINE__, "Script error in RecordMove: invalid actor.");
        return false;
    }
    if (VLScript::muwSequenceLevel == 0) {
        KXError(false, VLScript::kSource, __LINE__, "%s", kMoveLevel);
        return false;
    }
    if (!named) {
        ReportMove(form, "a location that was NULL");
        return false;
    }
    if (location == nullptr) {
        ReportMove(form, "an illegal location type");
        return false;
    }
    VLElementActor* actor = AsActor(VLScript::GetScriptObject<VLElement>(actorHandle));
    if (actor == nullptr) {
        ReportMove(form, "an illegal actor");
        return false;
    }
    // The refused style too leaves the point as the actor's recorded end.
    VLposition start;
    VLScript::UpdateMotionStartPosition(actor, start, location);
    if (style < 0 || style > 3) {
        KXError(false, VLScript::kSource, __LINE__, "%s", kMoveStyle);
        return false;
    }
    const int32_t before = VLScript::mpSequence->mlistElements.GetSize();
    AppendWalk(actor, style % 2 == 0 ? kWalk : kRun, start, PositionOf(*location), distance);
    if (style >= 2) {
        KXListAutoDelete<VLSequenceElement*>& elements = VLScript::mpSequence->mlistElements;
        for (int32_t i = before; i < elements.GetSize(); ++i) elements[i]->mePriority = form.mePriority;
    }
    StepBack();
    return true;
}

// The entering and leaving recorders' checks: a script point, a character, style 0 or 1. The
// actor, or null after a report.
VLElementActor* EdgeChecks(VMHandle actorHandle, const VLPointScript* location, int32_t style) {
    if (location == nullptr) {
        ReportMove(kMove, "an illegal location type");
        return nullptr;
    }
    VLElementActor* actor = AsActor(VLScript::GetScriptObject<VLElement>(actorHandle));
    if (actor == nullptr) {
        ReportMove(kMove, "an illegal actor");
        return nullptr;
    }
    if (style != 0 && style != 1) {
        KXError(false, VLScript::kSource, __LINE__, "%s", kMoveStyle);
        return nullptr;
    }
    return actor;
}

// The direction a script names for the map's edge: -1 the actor's facing, else its low 16 bits.
uint16_t EdgeDirection(const VLElementActor& actor, int32_t direction) {
    if (direction == -1) return actor.mpSprite != nullptr ? actor.mpSprite->musDirection : 0;
    return static_cast<uint16_t>(direction & 0xFFFF);
}

// The point beyond the map's edge that a ray from the point in the direction leaves the map
// towards (where a standing body lies wholly off the map).
KXGeoPoint2D OutsidePoint(const VLFastFindGrid& grid, const KXGeoPoint2D& from, uint16_t direction) {
    KXGeoPoint2D border = from;
    KXGeoPoint2D outside = from;
    grid.ComputeBorderPoint(border, outside, from, static_cast<int16_t>(direction & 15));
    return outside;
}

// The actor stands at once beyond the map's edge, at the height of the point, on its layer and
// sector; an actor that had walked off the map is back in play.
void PlaceBeyondTheEdge(VLElementActor& actor, const VLPointScript& location, uint16_t direction) {
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    VLSpriteInterface* sprite = actor.mpSprite;
    if (grid == nullptr || sprite == nullptr) return;
    const KXGeoPoint2D outside = OutsidePoint(*grid, location, direction);
    const float height = grid->PositionToPoint3D(PositionOf(location)).z;
    sprite->mvPosition3D = KXGeoVector3D(outside.x, outside.y + height, height);
    sprite->mulPositionValidity = VLPositionInterface::Valid3D;
    sprite->musLayer = location.musLayer;
    sprite->mpSector = location.mpSector;
    if (actor.mbOffMap) {
        actor.mbActive = true;
        actor.mbOffMap = false;
    }
    sprite->ComputePositionAll();
}

// The seeks: the movement element towards the target element, in the recorder's name; null when
// refused.
VLSequenceElementMovement* RecordSeek(VMHandle actor, VMHandle target, VLanimation animation, float distance,
                                      const char* name) {
    auto* seek = new VLSequenceElementMovement(VLScript::muwSequenceLevel, kSeek,
                                               VLScript::GetScriptObject<VLElement>(actor), animation,
                                               VLScript::GetScriptObject<VLElement>(target), distance, 0);
    return VLScript::AddToSequence(seek, name) ? seek : nullptr;
}

// A seek with a message on arrival: the receiver (none: the mission script) gets it through a
// sequence of its own that the seeker launches when it reaches its target.
bool RecordSeekWithMessage(const char* name, VMHandle actor, VMHandle target, int32_t style, float distance,
                           VMHandle receiver, int32_t message, int32_t first, int32_t second, bool custom) {
    VLElement* to = VLScript::GetScriptObject<VLElement>(receiver);
    if (receiver != 0 && AsActor(to) == nullptr) {
        KXError(false, VLScript::kSource, __LINE__, "Script Error: Wrong parameters for %s method", name);
        return false;
    }
    if (custom && message <= 999) {
        KXError(false, VLScript::kSource, __LINE__, "Script Error: ID for custom event is %u, must be >= 1000.",
                static_cast<uint32_t>(message));
        return false;
    }
    VLSequenceElementMovement* seek = RecordSeek(actor, target, style == 0 ? kWalk : kRun, distance, name);
    if (seek == nullptr) return false;
    auto* element = new VLSequenceElementGeneric(1, VLcommands::kMessage, to);
    element->SetProperty(VLfield(3), message);
    element->SetProperty(VLfield(4), first);
    element->SetProperty(VLfield(5), second);
    auto* arrival = new VLSequence();
    element->AppendToSequence(arrival);
    seek->mpPostSeekSequence = arrival;
    return true;
}

}  // namespace

// Walks to a point --------------------------------------------------------------------------------

bool VLScript::RecordMove(VMHandle actor, VMHandle location, int32_t style) {
    return RecordWalk(kMove, actor, location != 0, GetScriptPoint(location), style, 0.0f);
}

bool VLScript::RecordMoveNear(VMHandle actor, VMHandle location, int32_t style, int32_t distance) {
    return RecordWalk(kMoveNear, actor, location != 0, GetScriptPoint(location), style, static_cast<float>(distance));
}

bool VLScript::RecordMoveIntoBuilding(VMHandle actor, VMHandle location, int32_t style) {
    const VLPointScript* point = GetScriptPoint(location);
    if (point == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to walk into a building using a wrong location type.");
        return false;
    }
    // The first door nearest the point within the radius, in the grid's order.
    const VLDoor* nearest = nullptr;
    uint32_t best = kDoorSearch;
    if (VLFastFindGrid::mpFastFindGrid != nullptr) {
        const KXArray<VLGate*>& gates = VLFastFindGrid::mpFastFindGrid->GetGates();
        for (int32_t i = 0; i < gates.GetSize(); ++i) {
            const auto* door = gates[i]->mulKind == VLgateKindDoor ? dynamic_cast<const VLDoor*>(gates[i]) : nullptr;
            if (door == nullptr) continue;
            const KXGeoVector2D way(*point, door->mpointMiddle);
            const uint32_t squared = KXFloatToInt<uint32_t>(way * way);
            if (squared < best) {
                best = squared;
                nearest = door;
            }
        }
    }
    if (nearest == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script Error: Trying to walk into a building, but no door found in a radius of 300 points around "
                "(%u, %u)",
                static_cast<uint32_t>(static_cast<uint16_t>(KXFloatToInt<int32_t>(point->x))),
                static_cast<uint32_t>(static_cast<uint16_t>(KXFloatToInt<int32_t>(point->y))));
        return false;
    }
    // Through the door to its inner side.
    VLPointScript inside;
    inside.x = nearest->mpointB.x;
    inside.y = nearest->mpointB.y;
    inside.mpSector = nearest->mpSectorB;
    inside.musLayer = nearest->musLayerB;
    return RecordWalk(kMove, actor, true, &inside, style, 0.0f);
}

// Taking up a body ---------------------------------------------------------------------------------

bool VLScript::RecordTakeCorpse(VMHandle taker, VMHandle corpse, int32_t style) {
    if (muwSequenceLevel == 0) {
        KXError(false, kSource, __LINE__,
                "Script Error: to declare a play anim sequence you must initialize the sequence at first");
        return false;
    }
    VLElement* takerElement = GetScriptObject<VLElement>(taker);
    VLElementActor* actor = AsActor(takerElement);
    VLPCInterface* pc = AsPC(takerElement);
    if (actor == nullptr || pc == nullptr || !(pc->HasAction(VLaction(25)) || pc->HasAction(VLaction(26)))) {
        KXError(false, kSource, __LINE__, "Script Error: In RecordTakeCorpse, the taker is not a valid actor");
        return false;
    }
    VLElement* body = GetScriptObject<VLElement>(corpse);
    if (AsActor(body) == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: In RecordTakeCorpse, the corpse is not valid");
        return false;
    }
    // From the end of its last recorded walk, which stays; else from where it stands, and the
    // body's place becomes its recorded end.
    const VLposition goal = PositionOf(*body);
    VLposition start;
    const int32_t index = MovingActorIndex(actor);
    if (index >= 0) {
        start = mlistMotionTargets[index];
    } else {
        start = PositionOf(*takerElement);
        mlistMotionTargets.InsertLast(goal);
        mlistMovingActors.InsertLast(actor);
    }
    AppendWalk(actor, style == 0 ? kWalk : kRun, start, goal, VLEngine::GetReachExact(pc, kPickUpReach));
    // The taking one level above the last leg; what follows without a Then goes with the last leg.
    auto* take = new VLSequenceElementInteraction(muwSequenceLevel, kTakeBody, takerElement, body);
    StepBack();
    return AddToSequence(take, "RecordTakeCorpse");
}

// The map's edge ----------------------------------------------------------------------------------

void VLScript::RecordEnterGame(VMHandle actor, VMHandle location, int32_t direction, int32_t style) {
    VLPointScript* point = GetScriptPoint(location);
    VLElementActor* entering = EdgeChecks(actor, point, style);
    if (entering == nullptr) return;
    // A second entry of the same actor only moves its recorded end; the first places it beyond
    // the edge at once, recording or not.
    const int32_t index = MovingActorIndex(entering);
    if (index >= 0) {
        mlistMotionTargets[index] = PositionOf(*point);
    } else {
        mlistMotionTargets.InsertLast(PositionOf(*point));
        mlistMovingActors.InsertLast(entering);
        PlaceBeyondTheEdge(*entering, *point, EdgeDirection(*entering, direction));
    }
    AddToSequence(new VLSequenceElementMovement(muwSequenceLevel, kGo, entering, style == 0 ? kWalk : kRun, *point,
                                                nullptr, 0.0f, kFlagEdge),
                  "RecordEnterGame");
}

bool VLScript::RecordLeaveGame(VMHandle actor, VMHandle location, int32_t direction, int32_t style) {
    VLPointScript* point = GetScriptPoint(location);
    VLElementActor* leaving = EdgeChecks(actor, point, style);
    if (leaving == nullptr) return false;
    if (mpSequence == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script error in RecordLeaveGame: trying to record in a sequence without having started one.");
        return false;
    }
    const int32_t index = MovingActorIndex(leaving);
    VLposition start;
    if (index >= 0) {
        start = mlistMotionTargets[index];
    } else {
        start = PositionOf(*leaving);
        mlistMotionTargets.InsertLast(PositionOf(*point));
        mlistMovingActors.InsertLast(leaving);
    }
    const VLanimation animation = style == 0 ? kWalk : kRun;
    AppendWalk(leaving, animation, start, PositionOf(*point), 0.0f);
    // Off the map the other way round from the point: a ray cast backwards leaves the map ahead.
    KXGeoPoint2D outside = *point;
    if (VLFastFindGrid::mpFastFindGrid != nullptr) {
        outside = OutsidePoint(*VLFastFindGrid::mpFastFindGrid, *point,
                               static_cast<uint16_t>((EdgeDirection(*leaving, direction) + 8) % 16));
    }
    // One level above the last leg, where the level stays.
    auto* exit = new VLSequenceElementMovement(muwSequenceLevel, kGo, leaving, animation, outside, nullptr, 0.0f,
                                               kFlagEdge);
    exit->AppendToSequence(mpSequence);
    return true;
}

// Seeking ----------------------------------------------------------------------------------------------

bool VLScript::RecordSeekActor(VMHandle actor, VMHandle target, int32_t style, float distance) {
    return RecordSeek(actor, target, style == 1 ? kWalk : kRun, distance, "RecordSeekActor") != nullptr;
}

bool VLScript::RecordSeekActorMessage(VMHandle actor, VMHandle target, int32_t style, float distance,
                                      VMHandle receiver, int32_t message) {
    return RecordSeekWithMessage("RecordSeekActorMessage", actor, target, style, distance, receiver, message, 0, 0,
                                 false);
}

bool VLScript::RecordSeekActorMessageWithArguments(VMHandle actor, VMHandle target, int32_t style, float distance,
                                                   VMHandle receiver, int32_t message, int32_t first,
                                                   int32_t second) {
    return RecordSeekWithMessage("RecordSeekActorMessageWithArguments", actor, target, style, distance, receiver,
                                 message, first, second, true);
}

void VLScript::RecordStopSeek(VMHandle) {}
