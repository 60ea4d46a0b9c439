// The actor's command pipeline: taking a command (Instruct), the per-frame update (Hourglass),
// moving on from order to order and from element to element, idling, freezing and stopping,
// the changes asked for while a command runs, and the end of an element.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"

namespace {

using Element = VLSequenceElement;

// The command of an element of the actor's own: crouch, stand up.
constexpr uint32_t kCrouch = 77;
constexpr uint32_t kStandUp = 78;

// Answers null for an element whose order list is empty; callers take that as a sign that there is
// nothing to carry out.
VLOrder* FrontOrder(const VLSequenceElement* element) {
    return element->mlistOrders.GetSize() > 0 ? element->mlistOrders[0] : nullptr;
}

}  // namespace

// The order pointer is cleared together with the change of element, so that an order of the
// previous element is not carried out for the new one. Instruct or Hourglass then fetches the
// front order.
void VLElementActor::MakeCurrent(VLSequenceElement* element) {
    mpCurrentElement = element;
    mpCurrentOrder = nullptr;
}

// The return value does not tell whether the command runs: true also covers an element that was
// postponed, that finished at once, or that was merged behind a door passage. False means that the
// element ended here.
bool VLElementActor::Instruct(VLSequenceElement* element) {
    // A new command lifts the freeze, even the empty command 0, so Hourglass may idle again
    // afterwards.
    mbFrozen = false;
    if (element->meCommand == 0) {
        element->SetState(Element::StateFinished, Element::LaterLevels);
        return true;
    }
    // Records how the actor stands now. PostProcessPath picks the transitions of an element that
    // is not yet running from these two values, so they must be set before Translate.
    element->mePosture = mpSprite->mulPosture;
    element->meActionState = mulActionState;

    // Nothing displaces an element of priority 0: the new one waits, except that a walk given in
    // the very frame a door passage began is dropped.
    if (mpCurrentElement != nullptr && mpCurrentElement->mePriority == 0) {
        if (element->mePriority == Element::PriorityUndecided) {
            element->mePriority = DeterminePriority(element);
        }
        // mbElementStarted stays set from the start of an element until Hourglass has executed
        // once. A walk given later during the passage is therefore postponed, not merged.
        if (mbElementStarted && mpCurrentElement->meCommand == 19 && element->meCommand == 20) {
            element->SetState(Element::StateMerged, Element::LaterLevels);
        } else {
            element->Postpone(mpCurrentElement);
        }
        return true;
    }

    if (!GenerateTransition(element) || element->meState == Element::StateMerged) {
        // Dropped; what waited behind it goes. An element a transition ended already stays so.
        if (element->meState != Element::StateFinished && element->meState != Element::StateStopped) {
            element->SetState(Element::StateMerged, Element::LaterLevels);
        }
        return false;
    }
    // GenerateTransition can succeed and still leave the element ended; such an element must not
    // become the current one.
    if (element->meState == Element::StateFinished || element->meState == Element::StateStopped) {
        return false;
    }
    if (element->mePriority == Element::PriorityUndecided) {
        element->mePriority = DeterminePriority(element);
    }

    VLSequenceElement* const old = mpCurrentElement;
    if (old == nullptr) {
        MakeCurrent(element);
    } else {
        // Example: a plain walk (command 20, priority 8) is running. Command 172 has priority 5,
        // and row 8, column 5 gives 2: the walk waits behind it. Another walk of priority 8 gives
        // 3 and stops the old one. A command of priority 10 gives 0 and is merged.
        switch (DecidePriorities(old, element)) {
        case 0:
            // What waits behind the new element is handed to the old one before the new one ends;
            // after the merge it would be lost with it.
            old->TakeOverPostponedSequenceElementFrom(element);
            element->SetState(Element::StateMerged, Element::LaterLevels);
            return false;
        case 1:
            element->Postpone(old);
            return true;
        case 2:
            MakeCurrent(element);
            old->Postpone(element);
            break;
        default:
            // The new element becomes current before the old one is stopped. SendCondolationCard
            // compares its element with mpCurrentElement, so the end of the old one then leaves
            // the new one in place.
            MakeCurrent(element);
            element->TakeOverPostponedSequenceElementFrom(old);
            old->SetState(Element::StateStopped, Element::LaterLevels);
            break;
        }
    }

    Translate(element, VLcommand(0));
    // Translate can end the element or put another in its place; the states below must then not be
    // set on it.
    if (mpCurrentElement != element) {
        return true;
    }
    mulStatus = StatusGoesOn;
    element->SetState(Element::StateRunning, Element::LaterLevels);
    mbElementStarted = true;
    mpCurrentOrder = FrontOrder(element);
    if (mpCurrentOrder != nullptr) {
        mbNewOrder = true;
    } else {
        // An element without orders has nothing to wait for and finishes at once. The actor is
        // left without a current element, and the next update looks for something to do.
        MakeCurrent(nullptr);
        element->SetState(Element::StateFinished, Element::LaterLevels);
    }
    return true;
}

// One update in fixed order: apply a pending position, pick the order or idle, execute it, adjust
// the status for commands 160 and 169, then act on the status. The animation report comes last so
// that it sees the order chosen for the next update.
bool VLElementActor::Hourglass() {
    VLSpriteInterface& sprite = *mpSprite;
    // One pending position is applied per update. If both are set, the map position goes first and
    // the 3D position waits for the next update.
    if (mbPendingMapPosition || mbPending3DPosition) {
        sprite.mvPreviousPosition3D = sprite.mvPosition3D;
        sprite.mpointAuxiliaryB = sprite.mpointMap;
        if (mbPendingMapPosition) {
            SnapTo(mPendingMapPosition, false);
            mbPendingMapPosition = false;
        } else {
            sprite.mvPosition3D = mPending3DPosition;
            sprite.mulPositionValidity = VLPositionInterface::Valid3D;
            mbPending3DPosition = false;
        }
        sprite.ComputePositionAll();
        sprite.ComputeDisplayOrder(nullptr, true);
        CheckForLineCrossing();
    }

    // Remembered because Execute may change the current element: StatusImpossible has to end the
    // element this update began with. It is null when the actor had none, so an idle element
    // launched below is not merged by it.
    VLSequenceElement* const began = mpCurrentElement;
    if (mpCurrentElement != nullptr) {
        mpCurrentOrder = FrontOrder(mpCurrentElement);
        if (mpCurrentOrder == nullptr) {
            DoNextOrder();
        }
    } else {
        mpCurrentOrder = nullptr;
    }
    if (mpCurrentOrder == nullptr) {
        // A frozen actor without an order stops here: no idle element, no execution and no
        // animation report until Instruct clears the flag.
        if (mbFrozen) {
            return true;
        }
        Wait();
    }

    sprite.mvPreviousPosition3D = sprite.mvPosition3D;
    sprite.mpointAuxiliaryB = sprite.mpointMap;
    // Orders are told apart by id, not by address, so an order given a new id counts as new again
    // even though it is the same object.
    if (mpCurrentOrder != nullptr && mpCurrentOrder->mulID != mulLastOrderId) {
        mbNewOrder = true;
        mulLastOrderId = mpCurrentOrder->mulID;
    }

    mulStatus = Execute(mpCurrentOrder);
    // Cleared only after Execute, so that the first execution of an element can still see the
    // mark.
    mbElementStarted = false;

    switch (GetCommand()) {
    // The wait counts down by one per update and is done on the update that finds zero. With
    // mlCountdown 2, two updates count down and the third ends the command.
    case 160:
        if (mlCountdown > 0) {
            --mlCountdown;
        } else {
            mulStatus = StatusDone;
        }
        break;
    case 169:
        if (EnterLift(mpCurrentElement) == StatusDone) {
            mulStatus = StatusDone;
        }
        break;
    default:
        break;
    }

    // Must come before the status is handled: DoNextOrder raises the flag again for the next
    // order, and that mark has to survive until the next update.
    mbNewOrder = false;
    // The passage mark lasts until the end of the actor's next update.
    if (sprite.mbAuxiliaryFlagC) {
        sprite.mbAuxiliaryFlagC = false;
    }
    CheckForLineCrossing();

    switch (mulStatus) {
    case StatusDone:
        DoNextOrder();
        break;
    case StatusImpossible:
        if (began != nullptr) {
            began->SetState(Element::StateMerged, Element::LaterLevels);
        }
        break;
    // The order goes on; it is merely marked as started.
    case StatusEffect:
        if (mpCurrentOrder != nullptr) {
            mpCurrentOrder->mbStarted = true;
        }
        break;
    default:
        break;
    }

    ReportAnimationChange();
    return true;
}

// Proceed supplies the next order; null means that the element has run out and finishes. The
// current element is not cleared here but in SendCondolationCard.
void VLElementActor::DoNextOrder() {
    if (mpCurrentElement == nullptr) {
        return;
    }
    mbNewOrder = true;
    VLOrder* next = mpCurrentElement->Proceed();
    if (next != nullptr) {
        mpCurrentOrder = next;
        mulStatus = StatusGoesOn;
        return;
    }
    mpCurrentOrder = nullptr;
    mpCurrentElement->SetState(Element::StateFinished, Element::LaterLevels);
}

// Launches command 161 as the idle element. The priority is set by hand, since DeterminePriority
// would give this command 10. mpIdleElement is set before the launch, so that Stop can already
// tell the element from a real command.
void VLElementActor::Wait() {
    if (mpSequenceManager == nullptr) {
        return;
    }
    auto* idle = new VLSequenceElement(1, VLcommand(161), this);
    idle->mePriority = Element::PriorityIdle;
    mpIdleElement = idle;
    mpSequenceManager->LaunchSequenceElement("", 0, idle);
}

void VLElementActor::FreezeExecution() {
    // Set before the element is stopped, so that the actor does not start idling once it has no
    // order left.
    mbFrozen = true;
    if (mpCurrentElement != nullptr) {
        mpCurrentElement->SetState(Element::StateStopped, Element::LaterLevels);
    }
}

// The idle element is spared, as stopping it would merely make the actor launch another. Elements
// that wait in the manager are stopped as well, with the same priority.
void VLElementActor::Stop(VLpriority priority) {
    if (mpCurrentElement != nullptr && mpCurrentElement != mpIdleElement) {
        mpCurrentElement->Stop(priority);
    }
    if (mpSequenceManager != nullptr) {
        mpSequenceManager->StopNotYetLaunchedSequenceElements(this, priority);
    }
}

// Clears up after an element that has ended. The reserved points are judged first, while the
// current element and its front order can still be read; they are kept as long as that order has
// animation 302.
void VLElementActor::SendCondolationCard(VLSequenceElement* element) {
    const VLOrder* front = mpCurrentElement != nullptr ? FrontOrder(mpCurrentElement) : nullptr;
    if (front == nullptr || front->meAnimation != 302) {
        mlistReservedPoints.Destroy();
        mpReservedElement = nullptr;
    }
    VLSpriteInterface& sprite = *mpSprite;
    if (element->mucKind == Element::KindMovement &&
        (static_cast<VLSequenceElementMovement*>(element)->mulFlags & 0x2) != 0 && mpGrid != nullptr) {
        // A walk off or onto the map: the actor is in the game while it stands on the map.
        if (mpGrid->GetMapBounds().IsInside(sprite.mpointMap)) {
            sprite.mbAuxiliaryFlagC = true;
            mbActive = true;
            mbOffMap = false;
        } else {
            mbActive = false;
            mbOffMap = true;
        }
    }
    // An element that was already displaced fails this test, so the goal and the orders of its
    // successor stay untouched.
    if (element == mpCurrentElement) {
        sprite.mpointGoal = KXGeoPoint2D(0.0f, 0.0f);
        sprite.mulIncrementValidity = 0;
        MakeCurrent(nullptr);
    }
    if (element == mpIdleElement) {
        mpIdleElement = nullptr;
    }
}

namespace {

// Tells the current element of a change of its way of moving: a movement passes it to its path
// request while the request is pending (command 23), else its path is fitted again. Answers
// whether the current element is a movement.
template <typename Tell, typename TellRequest>
bool ChangeMovement(VLElementActor& actor, Tell tell, TellRequest tellRequest) {
    VLSequenceElement* current = actor.mpCurrentElement;
    if (current == nullptr) {
        return false;
    }
    // Any kind of current element is told, also one that is no movement. In that case the answer
    // is false, and MakeCrouched or MakeUpright launches a command of its own as well.
    tell(current);
    if (current->mucKind != Element::KindMovement) {
        return false;
    }
    if (current->meCommand == 23) {
        if (actor.mpPathFinder != nullptr) {
            tellRequest(*actor.mpPathFinder);
        }
    } else {
        actor.PostProcessPath(static_cast<VLSequenceElementMovement*>(current));
    }
    return true;
}

}  // namespace

void VLElementActor::LaunchOwnCommand(uint32_t command) {
    if (mpSequenceManager != nullptr) {
        mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, VLcommand(command), this));
    }
}

void VLElementActor::MakeCrouched() {
    if (!ChangeMovement(
            *this, [](VLSequenceElement* element) { element->MakeCrouched(); },
            [this](VLPathFinderInterface& finder) { finder.MakeCrouched(this); })) {
        LaunchOwnCommand(kCrouch);
    }
}

void VLElementActor::MakeUpright() {
    if (!ChangeMovement(
            *this, [](VLSequenceElement* element) { element->MakeUpright(); },
            [this](VLPathFinderInterface& finder) { finder.MakeUpright(this); })) {
        LaunchOwnCommand(kStandUp);
    }
}

// Unlike MakeCrouched, this ignores the answer: an actor that is not moving has no speed to
// change, so no command is launched.
void VLElementActor::MakeSlow() {
    ChangeMovement(
        *this, [](VLSequenceElement* element) { element->MakeSlow(); },
        [this](VLPathFinderInterface& finder) { finder.MakeSlow(this); });
}

void VLElementActor::MakeFast() {
    // Nobody runs in postures 11 and 15, nor in an area that playable characters pass crouched.
    const VLposture posture = mpSprite->mulPosture;
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(mpSprite->mpSector);
    if (posture == 11 || posture == 15 || (area != nullptr && area->mbAreaFlag)) {
        return;
    }
    ChangeMovement(
        *this, [](VLSequenceElement* element) { element->MakeFast(); },
        [this](VLPathFinderInterface& finder) { finder.MakeFast(this); });
}

// Plans the current walk anew from where the actor stands. Only command 22 qualifies; it is set
// back to 20 and loses its orders, so that Translate treats it like a fresh walk.
void VLElementActor::InvalidateMovements() {
    VLSequenceElement* current = mpCurrentElement;
    if (current == nullptr || current->meCommand != 22) {
        return;
    }
    current->meCommand = VLcommand(20);
    current->DeleteOrders();
    // The order pointer went stale with DeleteOrders and must not be seen by Translate.
    mpCurrentOrder = nullptr;
    Translate(current, VLcommand(0));
    if (mpCurrentElement == current) {
        mpCurrentOrder = FrontOrder(current);
    }
}
