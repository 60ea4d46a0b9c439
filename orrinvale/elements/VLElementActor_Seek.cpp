// Seeking: an actor walks towards another element (or a point) and keeps its goal up to date
// while the sought element moves; on arrival it launches the sequence the seek carried (the
// post-seek sequence). The seek runs as plain movement elements marked with flag 0x4, whose
// motion orders go through PerformSeek. Also the post-processing of a walk's orders (start and
// stop transitions, a walk ending on a line) and two seek services of the AI and the animals.
#include <cmath>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXArray.h"

namespace {

using Element = VLSequenceElement;
using Movement = VLSequenceElementMovement;

// Movement flags of a seek.
constexpr uint32_t kNoStopTransition = 0x40;
// The walk ends at the nearest point of its line instead of at a given point.
constexpr uint32_t kLineGoal = 0x80;
// The sought element's current sprite point is used as goal and for distances, in place of its map
// point.
constexpr uint32_t kSeekSpritePoint = 0x400;
constexpr uint32_t kRunStop156 = 0x1000;
// The y part of a distance is scaled by GroundYScale before it is measured.
constexpr uint32_t kGroundLengths = 0x10000;
// Heeded only when the seeker is a playable character: the distance then runs to the movement's
// own target, not to the sought element.
constexpr uint32_t kBesideProtector = 0x20000;
constexpr uint32_t kWarnSought = 0x40000;
// If both are in the same building, the seeker is put at the sought element's place, provided a
// post-seek sequence waits.
constexpr uint32_t kPlaceInBuilding = 0x80000;
// The stimulus of a soldier or civilian warned that a seeker comes close.
constexpr uint32_t kWarningStimulus = 70;

// How far the sought element may move before the seek is planned again.
constexpr float kMovedEnough = 10.0f;
// Frames before a seek checks whether the sought element moved.
constexpr int32_t kRecheckFrames = 25;
// Arrival within 1.05 times the distance, compared squared.
constexpr float kArrivalSquared = 1.1025f;
// GetFarestSeekPoint: the nearest a candidate may be, and the wider search.
constexpr float kFarestMinimum = 10.0f;
constexpr uint16_t kFarestRetry = 10000;
// No transition.
constexpr uint32_t kNoTransition = 283;

// The planned seek replaces the current element (stopped); without a way the sequence is dropped
// and the current element ends in state 5. Whether the seek was launched.
bool ReplaceBySeek(VLElementActor& actor, VLSequence* sequence, bool built) {
    // The sequence belongs to this function: it is either handed to the manager or deleted, and
    // the caller must not touch it afterwards.
    if (!built) {
        delete sequence;
        if (actor.mpCurrentElement != nullptr) {
            actor.mpCurrentElement->SetState(Element::StateMerged, Element::LaterLevels);
        }
        return false;
    }
    // The old element is stopped before the launch, so that the new walk is not weighed against it
    // by DecidePriorities.
    if (actor.mpCurrentElement != nullptr) {
        actor.mpCurrentElement->SetState(Element::StateStopped, Element::LaterLevels);
    }
    if (actor.mpSequenceManager != nullptr) {
        actor.mpSequenceManager->LaunchSequence("", 0, sequence);
    } else {
        delete sequence;
    }
    return true;
}

// Takes the distance squared but the limit plain. For a limit of 20 the bound is 400 * 1.1025 =
// 441, so anything nearer than 21 counts as arrived.
bool Arrived(float distanceSquared, float distance) {
    return distanceSquared < distance * distance * kArrivalSquared;
}

// The transitions of PostProcessPath for a walk animation, posture and action state.
struct Transitions {
    uint32_t mulPosture = kNoTransition;
    uint32_t mulAction = kNoTransition;
    uint32_t mulEnd = kNoTransition;
};

// Picks up to three transitions; an unknown walk gets none. Example: walk 6 in posture 10 and
// state 2 gives posture transition 82, no action transition and end 8. Walk 10 in posture 10 and
// state 1 gives 84 and 12, since posture 10 rules out the action transitions for states up to 2.
Transitions ChooseTransitions(uint32_t walk, uint32_t posture, uint32_t state, uint32_t flags) {
    Transitions t;
    switch (walk) {
    case 6:
        if (posture == 8) t.mulPosture = 160;
        if (posture == 10) t.mulPosture = state == 2 ? 82 : 18;
        if (state <= 1) t.mulAction = 5;
        if (state == 3) t.mulAction = 11;
        t.mulEnd = 8;
        break;
    case 10:
        if (posture == 8) t.mulPosture = 160;
        if (posture == 10) t.mulPosture = 84;
        if (posture == 19) t.mulPosture = 208;
        if (state <= 1 && posture != 10) t.mulAction = 51;
        if (state == 2 && posture != 10) t.mulAction = 9;
        if (state >= 12 && state <= 14) t.mulAction = 173;
        t.mulEnd = (flags & kRunStop156) != 0 ? 156 : 12;
        break;
    case 16:
        if (posture == 1) t.mulPosture = state == 2 ? 81 : state == 3 ? 83 : 13;
        if (state <= 1) t.mulAction = 15;
        t.mulEnd = 17;
        break;
    default:
        break;
    }
    return t;
}

}  // namespace

// Copies what the seek needs out of the movement into the actor, because the refresh stops the
// current element and later refreshes have just these fields to go by.
void VLElementActor::StartSeek(VLSequenceElementMovement* move) {
    if (move->mpPostSeekSequence != nullptr) {
        SetPostSeekSequence(move->mpPostSeekSequence);
        // Ownership passes to the actor; the movement must let go, or the sequence would have two
        // owners.
        move->mpPostSeekSequence = nullptr;
    }
    mfSeekDistance = move->mfDistance;
    const VLanimation animation = move->meAnimation;
    if (move->mpTargetElement != nullptr) {
        mbSeekToPoint = false;
        // A sought element is never approached closer than 4 by request: a distance of 0 becomes
        // 4, while 20 stays 20. RefreshSeek may still reduce it for moving actors.
        mfSeekDistance = std::max(mfSeekDistance, 4.0f);
        // Set here as well, since RefreshSeek can return before it sets the countdown.
        mlCountdown = kRecheckFrames;
        RefreshSeek(move->mpTargetElement, animation);
    } else {
        mbSeekToPoint = true;
        mpSeekTarget = nullptr;
        // Sector and layer must be stored before the refresh to a point, which reads them from the
        // actor.
        mpSeekSector = move->mpSector;
        muwSeekLayer = move->muwLayer;
        RefreshSeek(move->mptTarget, animation);
    }
}

// Plans a new walk to where the sought element is now and replaces the current element by it. On
// return the old movement has ended unless one of the early returns was taken, so callers should
// leave at once.
void VLElementActor::RefreshSeek(VLElement* sought, VLanimation animation) {
    if (sought == nullptr) {
        return;
    }
    VLSpriteInterface& me = *mpSprite;
    const VLSpriteInterface& it = *sought->mpSprite;
    const Movement* current = Movement::From(mpCurrentElement);
    // The flags of the running movement are carried into the new one; otherwise a seek would lose
    // its special behaviour at the first refresh.
    const uint32_t flags = current != nullptr ? current->mulFlags : 0;
    VLElementActor* soughtActor = AsActor(sought);
    if (soughtActor != nullptr && it.mpSector == me.mpSector) {
        // Inside a shared building no walk is planned. The seeker either takes the sought
        // element's place and starts the post-seek sequence, or nothing happens.
        if (me.mpSector != nullptr && me.mpSector->IsOfType(VLsectorTypeBuilding)) {
            if ((flags & kPlaceInBuilding) != 0 && mpPostSeekSequence != nullptr) {
                SnapTo(it.mpointMap, true);
                StartPostSeekSequence();
            }
            return;
        }
        // Returning here leaves the countdown as it is. One that has run out stays so, and
        // PerformSeek asks again on the next update.
        if (soughtActor->GetCommand() == 19) {
            // The sought actor is passing a door: the seek waits for the far side.
            return;
        }
    }

    mpSeekTarget = sought;
    mlCountdown = kRecheckFrames;
    float distance = mfSeekDistance;
    float speed = 1.0f;
    KXGeoPoint2D goal = it.mpointMap;
    if ((flags & kSeekSpritePoint) != 0) {
        goal = it.GetCurrentPointMap();
    } else if (soughtActor != nullptr) {
        const uint32_t t = soughtActor->mulActionState;
        const uint32_t s = mulActionState;
        const float d2 = mfSeekDistance * mfSeekDistance;
        float warning = 0.0f;
        // Goal distance, speed and warning radius depend on both action states. With a seek
        // distance of 20, sought 2 and seeker 2 or 3 give distance 10, speed 1.2 and a squared
        // warning bound of 1600, a radius of 40. Sought 3 and seeker 3 give distance 1 and a
        // radius of 60. Other pairs keep the distance and warn nobody.
        if (t == 2 && (s == 2 || s == 3)) {
            distance = mfSeekDistance * 0.5f;
            speed = 1.2f;
            warning = 4.0f * d2;
        } else if (t == 3 && s == 2) {
            distance = mfSeekDistance * 0.5f;
            warning = 4.0f * d2;
        } else if (t == 3 && s == 3) {
            distance = 1.0f;
            speed = 1.2f;
            warning = 9.0f * d2;
        }
        VLNPCInterface* npc = AsNPC(sought);
        if ((flags & kWarnSought) != 0 && warning > 0.0f && npc != nullptr) {
            // Both 3D positions are brought up to date before the gap is taken from them.
            me.ComputePositionAll();
            sought->mpSprite->ComputePositionAll();
            const KXGeoVector3D gap = sought->mpSprite->mvPosition3D - me.mvPosition3D;
            if (gap.x * gap.x + gap.y * gap.y + gap.z * gap.z < warning) {
                VLStimulus stimulus = MakeStimulus(VLstimulusType(kWarningStimulus));
                npc->Think(stimulus);
            }
        }
    }
    // The move box of the present posture is laid on the goal, and its centre becomes the target
    // of the walk. Without a level, or if no place or way is found, the seek counts as not built.
    KXGeoBoundingBox2D box = me.GetMoveBox(me.mulPosture) + KXGeoVector2D(goal);
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    auto* sequence = new VLSequence();
    uint16_t number = 1;
    const bool built = level != nullptr && level->FindAutorizedPosition(box, it.mpointMap, it.musLayer) &&
                       sequence->AppendMoveToSequence(number, this, animation, me.mpointMap, me.mpSector, me.musLayer,
                                                      box.GetCenter(), it.mpSector, it.musLayer, sought, distance,
                                                      flags | vlelements::kSeekPart, speed);
    if (ReplaceBySeek(*this, sequence, built)) {
        // The reference point for SoughtMoved is renewed only when a seek was planned, so it
        // matches the walk under way.
        mSeekTargetPosition = it.mpointMap;
    }
}

// The same for a fixed goal. Needs mpSeekSector and muwSeekLayer. A movement into a door sector is
// planned first of all, with an empty point; next comes a line goal, and the given point is used
// in the remaining cases.
void VLElementActor::RefreshSeek(const KXGeoPoint2D& point, VLanimation animation) {
    VLSpriteInterface& me = *mpSprite;
    const Movement* current = Movement::From(mpCurrentElement);
    const uint32_t flags = (current != nullptr ? current->mulFlags : 0) | vlelements::kSeekPart;
    auto* sequence = new VLSequence();
    uint16_t number = 1;
    bool built;
    if (current != nullptr && current->mpSector != nullptr && current->mpSector->IsOfType(VLsectorTypeDoor)) {
        built = sequence->AppendMoveToSequence(number, this, animation, me.mpointMap, me.mpSector, me.musLayer,
                                               KXGeoPoint2D(0.0f, 0.0f), mpSeekSector, muwSeekLayer, nullptr,
                                               mfSeekDistance, flags, 1.0f);
    } else if (current != nullptr && (flags & kLineGoal) != 0) {
        built = sequence->AppendMoveToLineToSequence(number, this, animation, me.mpointMap, me.mpSector, me.musLayer,
                                                     mpSeekSector, muwSeekLayer, nullptr, current->mpLine,
                                                     mfSeekDistance, flags);
    } else {
        built = sequence->AppendMoveToSequence(number, this, animation, me.mpointMap, me.mpSector, me.musLayer, point,
                                               mpSeekSector, muwSeekLayer, nullptr, mfSeekDistance, flags, 1.0f);
    }
    ReplaceBySeek(*this, sequence, built);
}

// Needs a sought element. Compares its map point with the one the walk was planned for; a shift of
// exactly 10 is not yet enough.
bool VLElementActor::SoughtMoved() const {
    const KXGeoVector2D moved(mSeekTargetPosition, mpSeekTarget->mpSprite->mpointMap);
    return moved.MaxNorm(1.0f) > kMovedEnough;
}

// Measured from the actor's map point and left squared, so callers must compare it with squared
// limits.
float VLElementActor::SoughtDistanceSquared(uint32_t flags) const {
    const VLSpriteInterface& it = *mpSeekTarget->mpSprite;
    KXGeoPoint2D towards = it.mpointMap;
    if ((flags & kSeekSpritePoint) != 0) {
        const KXGeoPoint2D point = it.GetCurrentPointMap();
        if (point != towards) {
            towards = point;
        }
    }
    KXGeoVector2D way(mpSprite->mpointMap, towards);
    if ((flags & kGroundLengths) != 0) {
        way.y *= GroundYScale;
    }
    return way * way;
}

// The action state is set before the refresh, because RefreshSeek reads it to choose distance and
// speed. The answer is StatusGoesOn, so that Hourglass does not advance the newly planned element.
uint32_t VLElementActor::RestartSeek(VLanimation animation) {
    SetMovingActionState(false, false);
    RefreshSeek(mpSeekTarget, animation);
    return StatusGoesOn;
}

// Carries out one motion order of a seek. A fixed goal is a plain walk with a sequence at its end;
// a sought element is also checked for arrival and for having moved. The following order is read
// from the movement itself, so the second parameter stays unused.
uint32_t VLElementActor::PerformSeek(VLOrder* order, VLOrder*, VLanimation animation, VLmotionMethod method) {
    VLSpriteInterface& me = *mpSprite;
    Movement* move = Movement::From(mpCurrentElement);
    if (move == nullptr) {
        return StatusDone;
    }
    VLOrder* const next = move->mlistOrders.GetSize() >= 2 ? move->mlistOrders[1] : nullptr;
    const float speed = move->GetSpeedFactor();
    if (mbSeekToPoint) {
        me.Turn();
        const int32_t result = me.PerformMotion(order, next, animation, method, speed, VLframeProgression(0), false);
        if (result != StatusDone) {
            return static_cast<uint32_t>(result);
        }
        // The post-seek sequence starts only with the last order and in the goal's sector. An
        // earlier leg just reports that it is done, and the walk goes on.
        if (me.mpSector == mpSeekSector && next == nullptr) {
            StartPostSeekSequence();
        }
        return StatusDone;
    }

    if (mpSeekTarget == nullptr) {
        return StatusDone;
    }
    const uint32_t flags = move->mulFlags;
    const float d = move->mfDistance;
    const VLanimation walk = move->meAnimation;
    float distanceSquared;
    if (AsPC(this) != nullptr && (flags & kBesideProtector) != 0) {
        // Here the check for a moved goal comes before the arrival test, because the distance
        // below is taken to a target that would be out of date.
        if (mlCountdown <= 0 && SoughtMoved()) {
            RefreshSeek(mpSeekTarget, walk);
            return StatusGoesOn;
        }
        const KXGeoVector2D way(me.mpointMap, move->mptTarget);
        distanceSquared = way * way;
    } else {
        distanceSquared = SoughtDistanceSquared(flags);
    }
    const bool soughtIsActor = AsActor(mpSeekTarget) != nullptr;
    if (soughtIsActor && mulActionState == 14) {
        // The further behind, the faster: below 5 the factor is 1, below 10 it is 1.5, beyond that
        // 2. The limits are squared like the distance.
        move->mfSpeedFactor = distanceSquared < 25.0f ? 1.0f : distanceSquared < 100.0f ? 1.5f : 2.0f;
    }
    // Nearness counts as arrival only within one sector; a short distance across a sector border
    // does not end the seek.
    const bool sameSector = me.mpSector == mpSeekTarget->mpSprite->mpSector;
    if (sameSector && Arrived(distanceSquared, d)) {
        if (StartPostSeekSequence()) {
            return StatusDone;
        }
        // Arrived with nothing to launch: the actor holds its place and the seek stays alive. The
        // countdown runs on, so that it can follow as soon as the sought element leaves.
        me.PerformAction(order, animation, VLframeProgression(10), false);
        // The new id makes Hourglass treat the order as new on the next update.
        order->NewID();
        --mlCountdown;
        return StatusGoesOn;
    }
    // The countdown is not restarted when the sought element has stood still. Once it has run out,
    // each further update that gets here checks again.
    if (mlCountdown <= 0 && SoughtMoved()) {
        return RestartSeek(walk);
    }

    --mlCountdown;
    me.Turn();
    // The speed factor is asked for again, since it may have been changed above after the first
    // reading.
    const int32_t result = me.PerformMotion(order, next, animation, method, move->GetSpeedFactor(),
                                            VLframeProgression(0), false);
    // Results other than done, also an impossible motion, let the seek go on; the seek to a point
    // passes them to the caller instead.
    if (result != static_cast<int32_t>(StatusDone)) {
        return StatusGoesOn;
    }

    // True when the sought element is exactly where the walk was planned to, so the remaining
    // orders still fit.
    const bool stood = mpSeekTarget->mpSprite->mpointMap == mSeekTargetPosition;
    if (next == nullptr) {
        // More elements follow in the sequence, so this was only one leg of the way.
        if (move->mpNext != nullptr) {
            return StatusDone;
        }
        // The way has ended but the sought element is in another sector: a new way is needed.
        if (!sameSector) {
            return RestartSeek(walk);
        }
        if (stood || Arrived(distanceSquared, d)) {
            if (StartPostSeekSequence()) {
                return StatusDone;
            }
            // Nothing to launch, so the order stays; the empty countdown makes the next update
            // check at once whether the sought element has moved.
            mlCountdown = 0;
            return StatusGoesOn;
        }
        return RestartSeek(walk);
    }
    if (stood) {
        return StatusDone;
    }
    const uint32_t following = next->meAnimation;
    // The next order is a stop transition, which covers ground itself. With a transition length of
    // 30 and a distance of 20 the reach is 50 * 1.05 = 52.5. If the sought element is further away
    // now, stopping would end short of it, and the seek is planned again.
    if (following == 8 || following == 12 || following == 17) {
        const float reach = (static_cast<float>(me.GetDistanceForAnimation(VLanimation(following))) + d) * 1.05f;
        return SoughtDistanceSquared(flags) <= reach * reach ? StatusDone : RestartSeek(walk);
    }
    return StatusDone;
}

// Answers false and changes nothing when no sequence waits; PerformSeek relies on that to keep
// following.
bool VLElementActor::StartPostSeekSequence() {
    if (mpPostSeekSequence == nullptr) {
        return false;
    }
    // A playable character who was sought is stopped with priority 8 before the sequence starts.
    if (mpSeekTarget != nullptr && AsPC(mpSeekTarget) != nullptr) {
        if (VLElementActor* sought = AsActor(mpSeekTarget)) {
            sought->Stop(VLpriority(8));
        }
    }
    mpSeekTarget = nullptr;
    if (mpCurrentElement != nullptr) {
        // The seek ends before the launch, so that the elements of the sequence do not have to
        // compete with it.
        mpCurrentElement->SetState(Element::StateFinished, Element::LaterLevels);
    }
    VLSequence* const sequence = mpPostSeekSequence;
    // Cleared before the launch: the sequence may begin another seek, and SetPostSeekSequence
    // would delete a sequence still held here.
    mpPostSeekSequence = nullptr;
    if (mpSequenceManager != nullptr) {
        mpSequenceManager->LaunchSequence("", 0, sequence);
    } else {
        delete sequence;
    }
    return true;
}

// The actor takes ownership and deletes the one it held. Setting the same sequence again must not
// delete it, hence the comparison.
void VLElementActor::SetPostSeekSequence(VLSequence* sequence) {
    if (sequence != mpPostSeekSequence) {
        delete mpPostSeekSequence;
    }
    mpPostSeekSequence = sequence;
}

bool VLElementActor::IsSeeking() const {
    const Movement* move = Movement::From(mpCurrentElement);
    return move != nullptr && (move->meCommand == 21 || (move->meCommand == 20 && (move->mulFlags & vlelements::kSeekPart) != 0));
}

bool VLElementActor::IsSeeking(VLElementActor* sought) const {
    // The cast relies on the order of the test: IsSeeking has already made sure that the current
    // element is a movement.
    return IsSeeking() && static_cast<const Movement*>(mpCurrentElement)->mpTargetElement == sought;
}

// Finds the seek point furthest from the given place, yet within the maximum, that the actor can
// get to. With maximum 500 the first pass takes distances above 10 and up to 500; if it finds
// none, a second pass goes up to 10000. A maximum of 10000 or more gets a single pass, and the
// answer may be null.
VLSeekPoint* VLElementActor::GetFarestSeekPoint(KXGeoPoint2D& from, uint16_t maximum) {
    VLAIInterface* ai = VLAIInterface::mpInstance;
    if (ai == nullptr) {
        return nullptr;
    }
    const KXArray<VLSeekPoint*>& points = ai->GetSeekPoints();
    const VLSpriteInterface& me = *mpSprite;
    for (;;) {
        VLSeekPoint* best = nullptr;
        float bestDistance = kFarestMinimum;
        for (int32_t i = 0; i < points.GetSize(); ++i) {
            VLSeekPoint* point = points[i];
            const KXGeoPoint2D at(point->mPosition.mfX, point->mPosition.mfY);
            const float distance = KXGeoVector2D(from, at).MaxNorm(1.0f);
            // Points that do not beat the best so far drop out here, which spares them the
            // costlier search for a route. Of equally distant points the first stays.
            if (distance <= bestDistance || distance > maximum) {
                continue;
            }
            // A point in another sector needs a route through gates. The route starts at the
            // actor's own position, while the distance is measured from the given place.
            if (point->mPosition.mpSector != me.mpSector) {
                KXList<VLGate*> gates;
                if (mpGrid == nullptr ||
                    !mpGrid->FindPathGates(gates, this, me.mpointMap, me.mpSector, me.musLayer, at,
                                           point->mPosition.mpSector, point->mPosition.muwLayer, false)) {
                    continue;
                }
            }
            best = point;
            bestDistance = distance;
        }
        if (best != nullptr || maximum >= kFarestRetry) {
            return best;
        }
        maximum = kFarestRetry;
    }
}

// Sets the direction to turn to, as one of 16 sectors. The element takes precedence over the
// point; with neither, the direction stays as it was.
void VLElementActor::TurnSprite(VLElement* element, KXGeoPoint2D* point) {
    VLSpriteInterface& me = *mpSprite;
    me.ComputePositionAll();
    KXGeoVector2D way;
    if (element != nullptr) {
        element->mpSprite->ComputePositionAll();
        way = KXGeoVector2D(element->mpSprite->mvPosition3D.x - me.mvPosition3D.x,
                            element->mpSprite->mvPosition3D.y - me.mvPosition3D.y);
    } else if (point != nullptr) {
        way = KXGeoVector2D(point->x - me.mvPosition3D.x, point->y - me.mvPosition3D.y);
    } else {
        return;
    }
    // The y part is scaled before the sector is taken; without it the direction would be skewed.
    way.y *= MapYScale;
    me.musTargetDirection = way.GetSector0to15(1.0f);
}

// Fits transitions to the path orders of commands 22 and 19; for other commands it merely cleans
// up. A line goal is settled first, because it changes the last target, on which the end
// transition depends.
void VLElementActor::PostProcessPath(VLSequenceElementMovement* element) {
    if ((element->mulFlags & kLineGoal) != 0) {
        PostProcessPathToLine(element);
    }
    const VLcommand command = element->meCommand;
    if (command == 22 || command == 19) {
        const VLSpriteInterface& me = *mpSprite;
        // A running element is judged by how the actor stands now, a waiting one by the posture
        // and state that Instruct recorded in it.
        const bool running = element->meState == Element::StateRunning;
        const uint32_t posture = running ? static_cast<uint32_t>(me.mulPosture) : element->mePosture;
        const uint32_t state = running ? static_cast<uint32_t>(mulActionState) : element->meActionState;
        const VLanimation walk = element->meAnimation;
        const Transitions t = ChooseTransitions(walk, posture, state, element->mulFlags);
        const KXGeoPoint2D from = me.mpointMap;
        auto length = [&](uint32_t transition) {
            return static_cast<float>(me.GetDistanceForAnimation(VLanimation(transition)));
        };
        if (t.mulPosture != kNoTransition) {
            element->InsertTransitionStart(VLanimation(t.mulPosture), walk, length(t.mulPosture), from);
        }
        if (t.mulAction != kNoTransition) {
            element->InsertTransitionStart(VLanimation(t.mulAction), walk, length(t.mulAction), from);
        }
        // No stop is inserted if another movement or a jump follows, so that the actor does not
        // halt between two legs.
        if (t.mulEnd != kNoTransition && !element->IsNextMovementOrJump() && (element->mulFlags & kNoStopTransition) == 0) {
            element->InsertTransitionEnd(VLanimation(t.mulEnd), walk, length(t.mulEnd), from);
        }
    }
    element->CleanUp();
}

void VLElementActor::PostProcessPathToLine(VLSequenceElementMovement* element) {
    const VLLine* line = element->mpLine;
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    KXListAutoDelete<VLOrder*>& orders = element->mlistOrders;
    // The leading transition orders are not part of the path and must be neither moved nor
    // deleted.
    const int32_t first = element->muwTransitionOrders;
    const int32_t pathOrders = orders.GetSize() - first;
    if (line == nullptr || level == nullptr || pathOrders <= 0) {
        return;
    }
    const VLSpriteInterface& me = *mpSprite;
    const int32_t last = orders.GetSize() - 1;
    // The nearest point is sought from the last waypoint before the end, or from the actor itself
    // if the path has a single order.
    const KXGeoPoint2D from = pathOrders <= 1 ? me.mpointMap : orders[last - 1]->mptTarget;
    KXGeoPoint2D goal;
    line->ComputeNearestPoint(goal, from);
    const KXGeoVector2D thickness(me.GetMoveBox(element->mePosture).GetBottomRight());
    // If the straight way to the line is blocked for the width of the actor, the path keeps its
    // old end.
    if (!level->IsReachableThick(from, goal, me.musLayer, thickness)) {
        return;
    }
    orders[last]->mptTarget = goal;
    // Drops waypoints that the new end makes needless, going backwards while the goal can be
    // reached directly. With orders A, B, C and the goal: if B sees the goal, C goes; if A does
    // too, B goes. A and the goal remain, and the first blocked waypoint ends the search.
    for (int32_t k = orders.GetSize() - 3; k >= first && orders.GetSize() - first > 2; --k) {
        if (!level->IsReachableThick(orders[k]->mptTarget, goal, me.musLayer, thickness)) {
            break;
        }
        orders.Delete(k + 1);
    }
}
