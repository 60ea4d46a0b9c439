// Command translation: an element that becomes the actor's current one is turned into orders
// (appended after its transitions), ended at once, or started as a longer process (a path
// request, a seek); and the choice of a movement's animation.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "zozorev/core/KXError.h"

namespace {

using Element = VLSequenceElement;
using Movement = VLSequenceElementMovement;

// Movement flags read here.
constexpr uint32_t kStraight = 0x1;
// Like kStraight it bypasses the reachability test and the path finder; it also resets the
// sprite's mcAntiVibration.
constexpr uint32_t kStraightOffMap = 0x2;
// Copied into the direct order or the path request; DetermineMovementAnimation sets it for posture
// 15.
constexpr uint32_t kBackwards = 0x10;
// Has an effect in SoughtOf only together with kSeekPart.
constexpr uint32_t kSeekBeside = 0x400;
// Picks animation 10 over 6, or 304 over 303, in DetermineMovementAnimation.
constexpr uint32_t kFast = 0x8000;

// How far beyond its distance the sought element may stand from the point of an arrival test.
constexpr float kArrivalMargin = 5.0f;

void Finish(Element* element) { element->SetState(Element::StateFinished, Element::LaterLevels); }

// The sought element of a movement's orders and path request: none for a seek beside it.
VLElement* SoughtOf(const Movement& move) {
    // Both bits must be set to suppress the element, hence the comparison with the whole mask. The
    // direct order and the path request both use this, so the two ways of walking agree on whom
    // they follow.
    return (move.mulFlags & (vlelements::kSeekPart | kSeekBeside)) == (vlelements::kSeekPart | kSeekBeside) ? nullptr : move.mpTargetElement;
}

// The element an element of command 27 faces.
VLElement* FacingTargetOf(Element* element) {
    // The kind is checked before each static_cast. For other kinds the null result makes command
    // 27 do nothing.
    if (element->mucKind == Element::KindMovement) {
        return static_cast<Movement*>(element)->mpTargetElement;
    }
    if (element->mucKind == Element::KindInteraction) {
        return static_cast<VLSequenceElementInteraction*>(element)->mpTarget;
    }
    return nullptr;
}

// The idle animation of a posture and action state (291: none, the order is dropped).
uint32_t IdleAnimation(uint32_t posture, uint32_t actionState) {
    // Posture 1 yields 0 as a real animation, so 0 cannot stand for "none". In posture 12, action
    // state 5 gives 113, state 8 gives 106 and state 0 gives 47; posture 13 also groups state 15
    // with 7 to 11.
    switch (posture) {
    case 1: return 0;
    case 3: return 48;
    case 4: case 5: return 292;
    case 8: return 159;
    case 10: return 14;
    case 12:
        if (actionState >= 4 && actionState <= 6) return 113;
        if (actionState >= 7 && actionState <= 11) return 106;
        return 47;
    case 13:
        if (actionState >= 4 && actionState <= 6) return 116;
        if ((actionState >= 7 && actionState <= 11) || actionState == 15) return 109;
        return 45;
    default:
        return 291;
    }
}

}  // namespace

void VLElementActor::Translate(VLSequenceElement* element, VLcommand command) {
    // A command other than 0 overrides the element's own, which is how MakePostureTransition
    // borrows the element for a change of posture.
    if (command == 0) {
        command = element->meCommand;
    }
    VLSpriteInterface& sprite = *mpSprite;
    switch (command) {
    case 2:
        if (Movement* move = Movement::From(element)) {
            const VLElement* sought = move->mpTargetElement;
            bool arrived = false;
            // Without a sector the gap to the target point decides: with mfDistance 20 the limit
            // is 25, so a norm of 24 has arrived and 25 has not. With a sector, being in it is
            // enough and distance is ignored. With no sought element the test fails and the
            // element is stopped.
            if (sought != nullptr && move->mpSector == nullptr) {
                const KXGeoVector2D gap = sought->mpSprite->mpointMap - move->mptTarget;
                arrived = gap.MaxNorm(1.0f) < move->mfDistance + kArrivalMargin;
            } else if (sought != nullptr) {
                arrived = sought->mpSprite->mpSector == move->mpSector;
            }
            element->SetState(arrived ? Element::StateFinished : Element::StateStopped, Element::LaterLevels);
        }
        return;
    case 18:
        vlelements::Append(element, 292);
        return;
    case 19:
        if (Movement* move = Movement::From(element)) {
            TranslatePassDoor(move);
        }
        return;
    case 20:
    case 21:
        if (Movement* move = Movement::From(element)) {
            TranslateMovement(move, command);
        }
        return;
    case 25:
        if (Movement* move = Movement::From(element)) {
            // The actor is placed only within the sector it already stands in; a different sector
            // stops the element before anything is changed.
            if (sprite.mpSector != move->mpSector) {
                element->SetState(Element::StateStopped, Element::LaterLevels);
                return;
            }
            SnapTo(move->mptTarget, false);
            // The mask wraps the direction into 0 to 15, so 17 becomes 1 and -1 becomes 15.
            // Setting the target direction to the same value leaves no turn to make.
            sprite.musDirection = static_cast<uint16_t>(move->mswDirection & 15);
            sprite.musTargetDirection = sprite.musDirection;
            sprite.ComputePositionAll();
            Finish(element);
        }
        return;
    case 26:
    case 28:
        if (element->mucKind == Element::KindGeneric && element->mePosture == 1) {
            const auto* generic = static_cast<VLSequenceElementGeneric*>(element);
            const KXGeoPoint2D point = generic->GetPropertyAs2DPoint(VLfield(8));
            vlelements::Append(element, 50);
            // The point (0, 0) means that no point was given, and field 0 then supplies the
            // direction. The turn's goal is written to the sprite at once, not stored in the
            // order.
            sprite.musTargetDirection =
                point == KXGeoPoint2D(0.0f, 0.0f)
                    ? static_cast<uint16_t>(generic->GetPropertyAsInteger(VLfield(0)) & 15)
                    : KXGeoVector2D(point - sprite.mpointMap).GetSector0to15(MapYScale);
        }
        return;
    case 27:
        if (const VLElement* target = FacingTargetOf(element)) {
            const KXGeoVector2D towards = target->mpSprite->mpointMap - sprite.mpointMap;
            sprite.musTargetDirection = towards.GetSector0to15(MapYScale);
            // The target direction is set in every posture, but only posture 1 gets the order 50.
            if (element->mePosture == 1) {
                vlelements::Append(element, 50);
            }
        }
        return;
    case 160:
        // Only command 160 sets the countdown; 161 and 169 share the idle order below and leave
        // mlCountdown as it was.
        mlCountdown = element->mucKind == Element::KindGeneric
                          ? static_cast<VLSequenceElementGeneric*>(element)->GetPropertyAsInteger(VLfield(2))
                          : 0;
        [[fallthrough]];
    case 161:
    case 169:
        vlelements::Append(element, IdleAnimation(element->mePosture, element->meActionState));
        return;
    case 164:
    case 165:
    case 166:
    case 167: {
        auto* order = new VLOrder();
        // Commands 164 to 167 map one to one onto animations 284 to 287, so 166 gives 286. The
        // offset relies on the four commands staying consecutive.
        order->meAnimation = VLanimation(284 + (command - 164));
        order->mbParam3 = false;
        element->InsertOrderAsLast(order);
        return;
    }
    case 177: {
        // A refresh that carries no walk of its own walks.
        const Movement* move = Movement::From(element);
        RefreshSeek(mpSeekTarget, move != nullptr ? move->meAnimation : VLanimation(6));
        return;
    }
    default:
        // Every other command makes no order.
        return;
    }
}

void VLElementActor::TranslateMovement(VLSequenceElementMovement* move, VLcommand command) {
    VLSpriteInterface& sprite = *mpSprite;
    // This test comes before the search for a free place, so a seek of itself ends without moving
    // the actor.
    if (command == 21 && move->mpTargetElement == this) {
        // Sought itself: arrived at once.
        Finish(move);
        // A reference to whichever member holds the sequence, the actor's own first. Clearing it
        // after the launch therefore clears that member, and the sequence cannot be launched from
        // it twice.
        VLSequence*& after = mpPostSeekSequence != nullptr ? mpPostSeekSequence : move->mpPostSeekSequence;
        if (after != nullptr && mpSequenceManager != nullptr) {
            mpSequenceManager->LaunchSequence("", 0, after);
            after = nullptr;
        }
        return;
    }

    // An actor standing where a body may not stand is moved to the nearest free place first.
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    if (level != nullptr && !level->IsPositionAutorized(sprite.GetMoveBoxMap(), sprite.musLayer)) {
        const KXGeoBoundingBox2D& here = sprite.GetMoveBoxMap();
        // The search starts from a copy of the move box grown by 0.5 on each side, so 10 to 20
        // becomes 9.5 to 20.5. The place found comes back in the box itself, whose centre is the
        // actor's new position. If none is found, the actor stays and the movement goes on.
        KXGeoBoundingBox2D box(here.GetTopLeft() - KXGeoVector2D(0.5f, 0.5f),
                               here.GetBottomRight() + KXGeoVector2D(0.5f, 0.5f));
        if (level->FindAutorizedPosition(box, sprite.musLayer)) {
            SnapTo(box.GetCenter(), true);
        }
    }

    // Unlike command 21 above, this comes after the correction of the place, and it launches no
    // sequence.
    if (command == 20 && move->mpTargetElement == this) {
        Finish(move);
        return;
    }
    if (sprite.mulPosture == 23 && AsPC(this) != nullptr) {
        if (VLHumanInterface* human = AsHuman(this)) {
            human->HeroSpeaking(14, 0, 255);
        }
        move->SetState(Element::StateMerged, Element::LaterLevels);
        return;
    }
    if (IsDead()) {
        KXError(false, kSource, __LINE__, "VERBOTEN: Dead man walking !");
        return;
    }
    // Must run before the order or the path request is built, since both copy meAnimation and the
    // backwards flag. A command 21 goes on to StartSeek with its animation as given.
    if (command == 20) {
        DetermineMovementAnimation(move);
    }
    if ((move->mulFlags & kStraightOffMap) != 0) {
        sprite.mcAntiVibration = 0;
    }
    if (command == 21) {
        // The element becomes a seek's walk; planning the seek replaces it.
        move->mulFlags |= vlelements::kSeekPart;
        move->meCommand = VLcommand(20);
        StartSeek(move);
        return;
    }

    if (sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding)) {
        // Inside a building the actor steps to its goal at once.
        if ((move->mulFlags & vlelements::kSeekPart) == 0 || move->mpNext != nullptr) {
            SnapTo(move->mptTarget, true);
            Finish(move);
        } else if (mpPostSeekSequence != nullptr && move->mpTargetElement == nullptr) {
            if (mpSequenceManager != nullptr) {
                mpSequenceManager->LaunchSequence("", 0, mpPostSeekSequence);
                mpPostSeekSequence = nullptr;
            }
        } else {
            vlelements::Append(move, 328);
        }
        return;
    }

    // The clearance is taken from the move box of the recorded posture, so it already reflects the
    // transitions made before.
    const KXGeoVector2D thickness(sprite.GetMoveBox(move->mePosture).GetBottomRight());
    // Either straight flag skips the reachability test. Without a level and without these flags
    // the move goes to the path finder.
    if ((move->mulFlags & (kStraight | kStraightOffMap)) != 0 ||
        (level != nullptr &&
         level->IsReachableThick(sprite.mpointMap, move->mptTarget, sprite.musLayer, thickness))) {
        auto* order = new VLOrder();
        order->meAnimation = move->meAnimation;
        order->mptTarget = move->mptTarget;
        order->mfValue = move->mfDistance;
        order->mpElement = SoughtOf(*move);
        order->mbParam2 = (move->mulFlags & kBackwards) != 0;
        move->InsertOrderAsLast(order);
        // Commands 22 and 23 have no case in Translate, so translating the move again by its own
        // command adds no second walk.
        move->meCommand = VLcommand(22);
        PostProcessPath(move);
        return;
    }

    if (mpPathFinder != nullptr) {
        // The request carries the same data as the direct order above: goal, animation, distance,
        // sought element and backwards flag. A change to one has to be matched in the other, or
        // walks will differ by whether the way was clear.
        auto* request = new VLpathRequest();
        request->muwLayer = sprite.musLayer;
        request->muwSector = GetSectorNumber();
        request->mpointStart = sprite.mpointMap;
        request->mpointGoal = move->mptTarget;
        request->mpSequenceElement = move;
        request->mpActor = this;
        request->mpTarget = SoughtOf(*move);
        request->muwPathFinderIndex = sprite.GetPathFinderIndex(move->mePosture);
        request->meAnimation = move->meAnimation;
        request->mulOrderFlag = (move->mulFlags & kBackwards) != 0 ? 1 : 0;
        request->mubPriority = AsPC(this) != nullptr ? 0 : 1;
        request->mfEndValue = move->mfDistance;
        mpPathFinder->AddPathRequest(request);
    }
    move->meCommand = VLcommand(23);
    // The same order command 18 gives; it stands in the list while the path is requested.
    vlelements::Append(move, 292);
}

void VLElementActor::DetermineMovementAnimation(VLSequenceElementMovement* element) {
    const uint32_t a = element->meAnimation;
    const bool fast = (element->mulFlags & kFast) != 0;
    // The action state is the actor's current one, while the posture below is the one recorded in
    // the element.
    const uint32_t state = mulActionState;
    const VLSectorLift* lift = dynamic_cast<const VLSectorLift*>(mpSprite->mpSector);
    const bool pc = AsPC(this) != nullptr;
    // Cases that assign nothing, such as postures 14 and 20, keep the requested animation.
    uint32_t result = a;
    switch (element->mePosture) {
    case 1:
        if (lift != nullptr) {
            result = lift->GetActionUpwards(VLanimation(a));
            // Where the lift answers 187 for posture 1, the plain 6 is used instead.
            result = result == 187 ? 6 : result;
        } else if (state <= 6 || state == 16 || state == 17) {
            switch (a) {
            case 7: case 187:
                result = 6;
                break;
            case 16: case 20: case 21: case 35: case 38: case 201: case 296: case 297: case 298: case 299:
                // A requested 298 becomes 10 with kFast and 6 without it. Animations not listed,
                // 10 among them, pass unchanged, and 303 and 304 are replaced only for a PC.
                result = fast ? 10 : 6;
                break;
            case 303:
                result = pc ? 6 : a;
                break;
            case 304:
                result = pc ? 10 : a;
                break;
            default:
                break;
            }
        } else if ((state >= 7 && state <= 11) || state == 15) {
            // These action states ignore the requested animation; only kFast matters.
            result = fast ? 304 : 303;
        } else if (state >= 12 && state <= 14) {
            result = 305;
        } else if (a == 187) {
            result = 6;
        }
        break;
    case 4:
    case 5:
        if (lift != nullptr && lift->mpTopDoor != nullptr && lift->mpBottomDoor != nullptr) {
            // Down the lift is from its upper door's side B towards its lower door's.
            const KXGeoVector2D down(lift->mpTopDoor->mpointB, lift->mpBottomDoor->mpointB);
            const KXGeoVector2D way(mpSprite->mpointMap, element->mptTarget);
            // The sign of the dot product tells the direction. With side B of the upper door at
            // (0, 0) and of the lower at (0, 100), going from (0, 80) to (0, 20) gives 100 * -60 =
            // -6000, so upwards. Zero counts as downwards. If a door is missing, the requested
            // animation stays.
            result = down * way >= 0.0f ? lift->GetActionDownwards(VLanimation(a))
                                        : lift->GetActionUpwards(VLanimation(a));
        }
        break;
    case 10:
        result = 16;
        break;
    case 11:
        result = 187;
        break;
    case 14:
    case 20:
        break;
    case 15:
        result = 201;
        // The flag stays on the element, and TranslateMovement reads it afterwards for the order
        // or the request.
        element->mulFlags |= kBackwards;
        break;
    default:
        if (lift != nullptr) {
            result = lift->GetActionUpwards(VLanimation(a));
        }
        break;
    }
    element->meAnimation = VLanimation(result);
}
