/*
 * Carries out what is special to a movement element: where it leads, how its walk changes pace or
 * posture, how it stops and how it is saved. The constructors gather the destination in an Aim and
 * end in one common constructor. Once the element has orders, the Make methods and StopMovement
 * rewrite them in place, and the InsertTransition methods replace the beginning or end of the walk
 * with a transition animation. A movement owns a follow-up sequence, mpPostSeekSequence, whose
 * last element may be a movement with its own follow-up; the chain methods walk down that nesting.
 */
#include "orrinvale/engine/VLSequenceElementMovement.h"

#include <cmath>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace {


// One row of the speed and posture tables: the animations that become `to`.
struct WalkRule {
    std::initializer_list<uint32_t> from;
    VLanimation to;
};

// The first rule that lists the animation decides, and its result is not matched again. An
// animation that no rule lists comes back unchanged.
VLanimation Apply(std::initializer_list<WalkRule> rules, VLanimation animation) {
    for (const WalkRule& rule : rules) {
        for (uint32_t from : rule.from) {
            if (from == animation) {
                return rule.to;
            }
        }
    }
    return animation;
}

float Length(const KXGeoVector2D& vector, bool ground) { return vector.Norm(ground ? MapYScale : 1.0f); }

// The transition methods take a target of (0, 0) to mean that an order has no position of its own,
// and pass over it when looking for where a stretch of the way begins.
bool IsZero(const KXGeoPoint2D& point) { return point.x == 0.0f && point.y == 0.0f; }

}  // namespace

VLSequenceElementMovement::VLSequenceElementMovement() : VLSequenceElement(KindMovement) {}

VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor)
    : VLSequenceElement(KindMovement, level, command, actor) {}

// Aims at the middle of the line: ends (10, 20) and (30, 60) give (20, 40). The line is read at
// once, so it must not be null; returning the Aim lets calls be chained.
VLSequenceElementMovement::Aim& VLSequenceElementMovement::Aim::Line(VLLine* line) {
    mpLine = line;
    const KXGeoPoint2D& first = line->GetFirstPoint();
    const KXGeoPoint2D& second = line->GetSecondPoint();
    mpoint = KXGeoPoint2D((first.x + second.x) / 2.0f, (first.y + second.y) / 2.0f);
    return *this;
}

// The other constructors that take an animation, a point or a target delegate to this one, so a
// new Aim field needs copying only here.
VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLanimation animation, const Aim& aim, float distance,
                                                     uint32_t flags)
    : VLSequenceElementMovement(level, command, actor) {
    meAnimation = animation;
    mptTarget = aim.mpoint;
    mpSector = aim.mpSector;
    muwLayer = aim.muwLayer;
    mpGate = aim.mpGate;
    mpLine = aim.mpLine;
    mpTargetElement = aim.mpElement;
    mswDirection = aim.mswDirection;
    mfDistance = distance;
    mulFlags = flags;
}

VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLanimation animation, const KXGeoPoint2D& point,
                                                     VLElement* target, float distance, uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, animation, Aim().Point(point).Element(target), distance, flags) {}

// FlagLineTarget is added whatever flags the caller passes, so a movement to a line always carries
// it.
VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLanimation animation, VLLine* line, float distance,
                                                     uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, animation, Aim().Line(line), distance, flags | FlagLineTarget) {}

VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLanimation animation, VLElement* target, float distance,
                                                     uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, animation, Aim().Element(target), distance, flags) {}

VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLanimation animation, VLLine* line, VLSector* sector,
                                                     uint16_t layer, float distance, uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, animation, Aim().Line(line).Sector(sector, layer), distance,
                                flags | FlagLineTarget) {}

VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLanimation animation, VLGate* gate, VLSector* sector,
                                                     uint16_t layer, float distance, uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, animation, Aim().Gate(gate).Sector(sector, layer), distance,
                                flags | FlagLineTarget) {
    // The report comes after the delegated constructor has run, so the element is filled in all
    // the same.
    KXError(false, VLSequenceElementMovement::kSource, __LINE__, "WARNING : Feature is not implemented anymore !!!");
}

VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLanimation animation, const KXGeoPoint2D& point,
                                                     VLSector* sector, uint16_t layer, float distance, uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, animation, Aim().Point(point).Sector(sector, layer), distance,
                                flags) {}

// No animation and no layer are asked for here: both are set to 0, as in the next constructor.
VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLSector* sector, const KXGeoPoint2D& point, VLElement* target,
                                                     float distance, uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, VLanimation(0),
                                Aim().Point(point).Sector(sector, 0).Element(target), distance, flags) {}

VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     const KXGeoPoint2D& point, VLSector* sector, int16_t direction,
                                                     uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, VLanimation(0),
                                Aim().Point(point).Sector(sector, 0).Direction(direction), 0.0f, flags) {}

VLSequenceElementMovement::VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor,
                                                     VLanimation animation, uint32_t flags)
    : VLSequenceElementMovement(level, command, actor, animation, Aim(), 0.0f, flags) {}

VLSequenceElementMovement::~VLSequenceElementMovement() { delete mpPostSeekSequence; }

VLSequenceElement* VLSequenceElementMovement::CreateCopy() {
    auto* copy = new VLSequenceElementMovement(muwLevel, meCommand, mpActor);
    copy->Copy(this);
    copy->meAnimation = meAnimation;
    copy->mfDistance = mfDistance;
    copy->mpGate = mpGate;
    copy->mpTargetElement = mpTargetElement;
    copy->mpLine = mpLine;
    copy->mpSector = mpSector;
    copy->mpLinkedElement = mpLinkedElement;
    copy->mptTarget = mptTarget;
    copy->muwLayer = muwLayer;
    copy->mulFlags = mulFlags;
    copy->mswDirection = mswDirection;
    // The follow-up moves to the copy.
    copy->mpPostSeekSequence = mpPostSeekSequence;
    // Both destructors would otherwise delete the same sequence. Copying therefore changes the
    // original: it has no follow-up afterwards, and a second copy of it gets none.
    mpPostSeekSequence = nullptr;
    return copy;
}

// Takes two rule sets because the orders may hold transitions that the element's own animation
// does not name. With MakeFast, an order with animation 5 becomes a run, while an element with 5
// keeps it. The orders of a new element are left alone.
template <typename ElementRule, typename OrderRule>
void VLSequenceElementMovement::ChangeWalk(ElementRule element, OrderRule order) {
    meAnimation = element(meAnimation);
    if (meState != StateNew) {
        for (int32_t i = 0; i < mlistOrders.GetSize(); ++i) {
            mlistOrders[i]->meAnimation = order(mlistOrders[i]->meAnimation);
        }
    }
}

// Sets the flag and rewrites this element before the base method passes the change on to the
// neighbours of the same actor.
void VLSequenceElementMovement::MakeFast() {
    mulFlags |= FlagFast;
    ChangeWalk([](VLanimation a) { return Apply({{{6, 16, 305}, VLanimations::kRun}, {{303}, VLanimation(304)}}, a); },
               [](VLanimation a) { return Apply({{{5, 6, 8, 15, 16, 17, 305}, VLanimations::kRun}, {{303}, VLanimation(304)}}, a); });
    VLSequenceElement::MakeFast();
}

// This does not restore what MakeFast found: there 6, 16 and 305 all become a run, and a run turns
// into a plain walk here.
void VLSequenceElementMovement::MakeSlow() {
    mulFlags &= ~FlagFast;
    ChangeWalk([](VLanimation a) { return Apply({{{10}, VLanimations::kWalk}, {{304}, VLanimation(303)}}, a); },
               [](VLanimation a) { return Apply({{{10, 12, 51, 84}, VLanimations::kWalk}, {{304}, VLanimation(303)}}, a); });
    VLSequenceElement::MakeSlow();
}

// Crouched animations become a walk, while a run (10) is in neither rule set and stays. The fast
// flag is untouched for the same reason.
void VLSequenceElementMovement::MakeUpright() {
    ChangeWalk([](VLanimation a) { return Apply({{{16}, VLanimations::kWalk}}, a); },
               [](VLanimation a) { return Apply({{{15, 16, 17, 81, 83}, VLanimations::kWalk}}, a); });
    VLSequenceElement::MakeUpright();
}

void VLSequenceElementMovement::MakeCrouched() {
    // A run turns into a crouched walk below, so the fast flag must not stay set.
    mulFlags &= ~FlagFast;
    ChangeWalk([](VLanimation a) { return Apply({{{6, 10}, VLanimations::kCrouchedWalk}}, a); },
               [](VLanimation a) { return Apply({{{5, 6, 8, 10, 11, 12, 82}, VLanimations::kCrouchedWalk}}, a); });
    VLSequenceElement::MakeCrouched();
}

void VLSequenceElementMovement::SetActionRecursive(VLanimation animation) {
    // Only the element's own animation is replaced here; orders that already exist keep theirs.
    meAnimation = animation;
    VLSequenceElement::SetActionRecursive(animation);
}

// Ends the movement in one of two ways. If the first order is a walk, run or crouched walk, it is
// turned into the matching stopping animation and the element keeps its state, so the stop can be
// played out. Otherwise, also when there are no orders, the element is stopped at once together
// with the later levels.
void VLSequenceElementMovement::StopMovement() {
    mulFlags &= ~FlagStopFollows;
    VLOrder* current = mlistOrders.GetSize() > 0 ? mlistOrders[0] : nullptr;
    const VLanimation animation = current != nullptr ? current->meAnimation : VLOrder::NoAnimation;
    if (animation != VLanimations::kWalk && animation != VLanimations::kRun && animation != VLanimations::kCrouchedWalk) {
        SetState(StateStopped, LaterLevels);
        return;
    }
    // The three gaits map to 8, 12 and 17: a first order with animation 10 goes on as 12.
    current->meAnimation = Apply({{{6}, VLanimation(8)}, {{10}, VLanimation(12)}, {{16}, VLanimation(17)}}, animation);
    current->NewID();
    // Orders are removed from the end, so the first one stays in place and the pointer to it
    // remains valid.
    while (mlistOrders.GetSize() > 1) {
        mlistOrders.DeleteLast();
    }
    if (mpActor == nullptr) {
        return;
    }
    const KXGeoPoint2D& position = mpActor->mpSprite->mpointMap;
    const KXGeoVector2D way = current->mptTarget - position;
    const float length = way.Norm(1.0f);
    // The element's target is pulled in to at most 10 units from the actor, in the direction of
    // the current order. With the actor at (0, 0) and the order leading to (30, 40), the length is
    // 50 and the target becomes (6, 8). Shorter ways are left alone, which also avoids dividing by
    // zero.
    if (length > 10.0f) {
        mptTarget = position + way * (10.0f / length);
    }
}

// Acts only on command 23 and turns it into 20, so calling it again does nothing. The actor is
// removed from the path finder's requests and from the engine's failed ones; without an engine or
// actor that step is skipped, but the command still changes.
void VLSequenceElementMovement::MaybeCancelPathRequest() {
    if (meCommand != 23) {
        return;
    }
    VLElementActor* actor = AsActor(mpActor);
    VLEngine* engine = VLEngine::mpEngine;
    if (engine != nullptr && actor != nullptr) {
        if (engine->mpPathFinder != nullptr) {
            engine->mpPathFinder->CancelPathRequest(actor);
        }
        engine->RemoveFailedPathRequest(actor);
    }
    meCommand = VLcommand(20);
}

// The orders are reshaped before the base method handles the stop. The comparison uses the
// priority as it stands, so an undecided one (11) passes for every limit up to 11. An element that
// is not running goes straight to the base method.
void VLSequenceElementMovement::Stop(VLpriority priority) {
    if (mePriority >= priority && meState == StateRunning) {
        StopMovement();
    }
    VLSequenceElement::Stop(priority);
}

void VLSequenceElementMovement::SetState(VLsequenceState state, uint16_t flags) {
    // Repeating the current state does nothing at all: no request is cancelled, no linked element
    // is stopped, and the flags are not passed on along the sequence.
    if (state == meState) {
        return;
    }
    if (state == StatePostponed) {
        MaybeCancelPathRequest();
        // Together with the call before, this leaves a postponed element with command 20 whether
        // it held 22 or 23.
        if (meCommand == 22) {
            meCommand = VLcommand(20);
        }
    } else if (state == StateStopped) {
        MaybeCancelPathRequest();
        if (mpLinkedElement != nullptr) {
            // The linked element is stopped along with everything that follows it, whatever flags
            // this call was given.
            mpLinkedElement->SetState(StateStopped, Followers);
        }
    }
    VLSequenceElement::SetState(state, flags);
}

// Turns the first `length` units of the walk into the transition. From (0, 0) with walks to (30,
// 0) and (100, 0) and a length of 50, the first order becomes a transition whole, leaving 20. The
// second is 70 long, so a transition to (50, 0) is put before it and the walk goes on to (100, 0).
// If the walk is shorter than the length, all of it becomes transition.
void VLSequenceElementMovement::InsertTransitionStart(VLanimation transition, VLanimation walk, float length,
                                                      const KXGeoPoint2D& start) {
    // A length of zero is raised a little so that the remainder stays above zero. An order that
    // covers no distance then fails the test below, and the division by its length is not reached.
    float remaining = length == 0.0f ? 0.01f : length;
    KXGeoPoint2D previous = start;
    for (int32_t i = 0; i < mlistOrders.GetSize(); ++i) {
        VLOrder* order = mlistOrders[i];
        if (order->meAnimation == walk) {
            const KXGeoVector2D way = order->mptTarget - previous;
            const float d = way.Norm(1.0f);
            if (d >= remaining) {
                auto* cut = new VLOrder();
                cut->meAnimation = transition;
                cut->mbParam3 = true;
                cut->mptTarget = previous + way * (remaining / d);
                InsertOrder(cut, static_cast<uint16_t>(i));
                return;
            }
            remaining -= d;
            order->meAnimation = transition;
        }
        // An order without a position does not move the actor along the way, so the next stretch
        // is still measured from the last real point.
        if (!IsZero(order->mptTarget)) {
            previous = order->mptTarget;
        }
    }
}

// Works from the last order back, turning walks into the transition until the length is used up.
// From (0, 0) with one walk to (100, 0), a length of 30 and an mfDistance of 10, 40 units remain.
// The order becomes the transition to (100, 0), and a walk to (60, 0) is put before it.
void VLSequenceElementMovement::InsertTransitionEnd(VLanimation transition, VLanimation walk, float length,
                                                    const KXGeoPoint2D& start) {
    float remaining = (length == 0.0f ? 0.01f : length) + mfDistance;
    const bool ground = (mulFlags & FlagGroundLengths) != 0;
    // The inserted walk carries the target element unless FlagStopAtPoint and FlagStopFollows are
    // both set; one of them alone is not enough to drop it.
    const bool followTarget = (mulFlags & (FlagStopAtPoint | FlagStopFollows)) != (FlagStopAtPoint | FlagStopFollows);
    // The walking order that ends the walk `remaining` units before E, on the way from Q.
    auto insertWalk = [&](int32_t position, const KXGeoPoint2D& end, const KXGeoPoint2D& from, float d) {
        auto* cut = new VLOrder();
        cut->meAnimation = walk;
        cut->mbParam3 = true;
        cut->mptTarget = d == 0.0f ? end : end + (from - end) * (remaining / d);
        cut->mfValue = 0.0f;
        cut->mpElement = followTarget ? mpTargetElement : nullptr;
        InsertOrder(cut, static_cast<uint16_t>(position));
    };
    for (int32_t i = mlistOrders.GetSize() - 1; i >= 0; --i) {
        VLOrder* order = mlistOrders[i];
        if (order->meAnimation != walk) {
            continue;
        }
        order->meAnimation = transition;
        const KXGeoPoint2D end = order->mptTarget;
        // The start of this stretch is the nearest earlier order with a real target, so orders at
        // (0, 0) in between are skipped.
        int32_t earlier = i - 1;
        while (earlier >= 0 && IsZero(mlistOrders[earlier]->mptTarget)) {
            --earlier;
        }
        // This is the first stretch of the way, measured from the given start. If it is too short
        // for what remains, no walk is inserted and the stretch stays entirely a transition.
        if (earlier < 0) {
            const float d = Length(start - end, ground);
            if (d >= remaining) {
                insertWalk(i, end, start, d);
            }
            return;
        }
        const KXGeoPoint2D from = mlistOrders[earlier]->mptTarget;
        const float d = Length(from - end, ground);
        // One percent of slack avoids splitting an earlier stretch for a tiny rest. With d = 100
        // and 100.5 remaining, the walk is placed here and ends half a unit before the start of
        // the stretch. The first stretch above has no such slack.
        if (d * 1.01f >= remaining) {
            insertWalk(i, end, from, d);
            return;
        }
        remaining -= d;
    }
}

// Removes an order that repeats the animation and target of the one before it. After a deletion
// the index stays put, because the next order has moved into that place: A, A, A, B becomes A, B.
// Lists with fewer than two orders are left as they are.
void VLSequenceElementMovement::CleanUp() {
    int32_t kept = 0;
    for (int32_t i = 1; i < mlistOrders.GetSize();) {
        const VLOrder* previous = mlistOrders[kept];
        const VLOrder* order = mlistOrders[i];
        if (order->meAnimation == previous->meAnimation && order->mptTarget == previous->mptTarget) {
            mlistOrders.Delete(i);
        } else {
            kept = i;
            ++i;
        }
    }
}

bool VLSequenceElementMovement::IsNextMovement() const {
    return mpNext != nullptr && mpNext->mpActor == mpActor && mpNext->mucKind == KindMovement;
}

bool VLSequenceElementMovement::IsNextMovementOrJump() const {
    // Command 83 counts whatever the kind of its element, but it must belong to the same actor.
    return IsNextMovement() || (mpNext != nullptr && mpNext->mpActor == mpActor && mpNext->meCommand == 83);
}

// Follows the last element of each follow-up down to the innermost sequence. If this element's
// follow-up ends in a movement that has a follow-up of its own, the search continues there. The
// answer is null when a sequence on the way is missing, empty or ends in something other than a
// movement, even if an outer one would have qualified.
VLSequence* VLSequenceElementMovement::GetLastPostSeekSequenceInChain() const {
    if (mpPostSeekSequence == nullptr || mpPostSeekSequence->mlistElements.GetSize() == 0) {
        return nullptr;
    }
    KXListAutoDelete<VLSequenceElement*>& elements = mpPostSeekSequence->mlistElements;
    VLSequenceElement* last = elements[elements.GetSize() - 1];
    if (last->mucKind != KindMovement) {
        return nullptr;
    }
    auto* movement = static_cast<VLSequenceElementMovement*>(last);
    return movement->mpPostSeekSequence == nullptr ? mpPostSeekSequence : movement->GetLastPostSeekSequenceInChain();
}

// Goes down the chain as long as the last element of the follow-up is a movement with command 21.
// If that last movement has another command, this element is the answer whatever its own command
// is. Without a movement at the end, it is the answer only if its own command is 21, else null.
VLSequenceElementMovement* VLSequenceElementMovement::GetLastSeekElementInChain() {
    VLSequenceElement* last = nullptr;
    if (mpPostSeekSequence != nullptr && mpPostSeekSequence->mlistElements.GetSize() > 0) {
        KXListAutoDelete<VLSequenceElement*>& elements = mpPostSeekSequence->mlistElements;
        last = elements[elements.GetSize() - 1];
    }
    if (last == nullptr || last->mucKind != KindMovement) {
        return meCommand == 21 ? this : nullptr;
    }
    if (last->meCommand != 21) {
        return this;
    }
    return static_cast<VLSequenceElementMovement*>(last)->GetLastSeekElementInChain();
}

bool VLSequenceElementMovement::Serialize(KXFile& file, bool links) {
    if (!VLSequenceElement::Serialize(file, links)) {
        return false;
    }
    VLSaveFields fields(file, kSource);
    if (!fields.Value(meAnimation) || !fields.Value(mfDistance) || !fields.Value(mswDirection) ||
        !fields.Value(mulFlags) || !fields.Value(muwLayer) || !fields.Value(mfSpeedFactor) ||
        !fields.Point(mptTarget) || !SerializeElementPointerForEngine(file, &mpTargetElement)) {
        return false;
    }
    // Gates, lines and sectors are stored through the level grid, so both saving and loading fail
    // without one. By then the base part and the plain fields have already gone through the
    // stream.
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    if (grid == nullptr) {
        KXError(false, kSource, __LINE__, "A movement is saved without a level");
        return false;
    }
    if (!grid->SerializeGatePointer(file, &mpGate) || !grid->SerializeLinePointer(file, mpLine) ||
        !grid->SerializeSectorPointer(file, &mpSector)) {
        return false;
    }
    // On saving, this records whether a follow-up comes next in the stream; on loading, the value
    // read replaces it and decides whether a sequence is created.
    bool followUp = mpPostSeekSequence != nullptr;
    if (!fields.Bool(followUp)) {
        return false;
    }
    if (fields.IsLoading()) {
        delete mpPostSeekSequence;
        // The new sequence is stored in the member before it is read, so the destructor frees it
        // even if reading fails.
        mpPostSeekSequence = followUp ? new VLSequence() : nullptr;
    }
    if (followUp && !mpPostSeekSequence->Serialize(file, false)) {
        return false;
    }
    if (links) {
        return VLSequenceManager::PreSerializePointer(file, &mpLinkedElement, false);
    }
    // Without links the stream holds no linked element, so a loaded movement must not keep an old
    // pointer. Saving leaves the pointer as it is.
    if (fields.IsLoading()) {
        mpLinkedElement = nullptr;
    }
    return true;
}
