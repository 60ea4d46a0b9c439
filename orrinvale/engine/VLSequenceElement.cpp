/*
 * Carries one command from creation to its end. Go hands a new or postponed element to its actor,
 * or to the engine when it has none. SetState then makes the later changes take effect: it keeps
 * the sequence's running count, informs the actor, reports Ready and hands on a waiting element.
 * Two links tie elements together: mpNext to the follower in the sequence, mpPostponed to the one
 * waiting for this one to end. Stop and Postpone decide by priority and act through SetState.
 */
#include "orrinvale/engine/VLSequenceElement.h"

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"

namespace {

// How ExecutedImmediately carries a command out.
enum class Immediate { No, Engine, Actor, ActorOrEngine };

Immediate ImmediateKind(VLcommand command) {
    switch (command) {
    case 4: case 5: case 7: case 11: case 79: case 80: case 175:
        return Immediate::Engine;
    case 24: case 127: case 128: case 129: case 146: case 156: case 157: case 158: case 159: case 170: case 171:
        return Immediate::Actor;
    case 15:
        return Immediate::ActorOrEngine;
    default:
        return Immediate::No;
    }
}

// The actor of an element when it decides priorities (an element whose code has both low bits
// clear), else null.
VLElementActor* DecidingActor(VLElement* actor) { return AsActor(actor); }

void ExecuteByEngine(VLSequenceElement* element) {
    if (VLEngine::mpEngine != nullptr) {
        VLEngine::mpEngine->PerformExecuteCommand(element);
    }
}

}  // namespace

VLSequenceElement::VLSequenceElement(uint16_t level, VLcommand command, VLElement* actor)
    : VLSequenceElement(KindPlain, level, command, actor) {}

VLSequenceElement::VLSequenceElement() : VLSequenceElement(KindPlain) {}

VLSequenceElement::VLSequenceElement(uint8_t kind, uint16_t level, VLcommand command, VLElement* actor)
    : mucKind(kind), mulID(mulNextID++), meCommand(command), muwLevel(level), mpActor(actor) {
    VLSequenceManager::Register(this);
}

// Draws no id from mulNextID; an element made for loading gets its saved one in Serialize.
VLSequenceElement::VLSequenceElement(uint8_t kind) : mucKind(kind) { VLSequenceManager::Register(this); }

VLSequenceElement::~VLSequenceElement() { VLSequenceManager::Forget(this); }

VLSequenceElement* VLSequenceElement::CreateCopy() {
    // The constructor gives the copy its own id and registers it; Copy then adds state and links,
    // but the orders are not carried over.
    auto* copy = new VLSequenceElement(muwLevel, meCommand, mpActor);
    copy->Copy(this);
    return copy;
}

void VLSequenceElement::Copy(const VLSequenceElement* from) {
    mePosture = from->mePosture;
    meActionState = from->meActionState;
    mpNext = from->mpNext;
    mpPostponed = from->mpPostponed;
    mpSequence = from->mpSequence;
    meState = from->meState;
    mePriority = from->mePriority;
}

void VLSequenceElement::AppendToSequence(VLSequence* sequence) {
    KXListAutoDelete<VLSequenceElement*>& elements = sequence->mlistElements;
    // Linked before the insert, because afterwards the last entry is this element and it would
    // point to itself.
    if (elements.GetSize() > 0) {
        elements[elements.GetSize() - 1]->mpNext = this;
    }
    elements.InsertLast(this);
    mpSequence = sequence;
}

void VLSequenceElement::Go() {
    // An element stopped, merged or finished while it waited to be started is ignored here, so a
    // late Go changes nothing.
    if (meState != StateNew && meState != StatePostponed) {
        return;
    }
    if (mpActor != nullptr) {
        mpActor->Instruct(this);
    } else {
        ExecuteByEngine(this);
    }
}

bool VLSequenceElement::ExecutedImmediately() {
    switch (ImmediateKind(meCommand)) {
    case Immediate::No:
        return false;
    case Immediate::Engine:
        ExecuteByEngine(this);
        return true;
    case Immediate::ActorOrEngine:
        if (mpActor != nullptr) {
            mpActor->ExecuteImmediately(this);
        } else {
            ExecuteByEngine(this);
        }
        return true;
    case Immediate::Actor:
        if (mpActor != nullptr) {
            mpActor->ExecuteImmediately(this);
        } else {
            // An actor's command given to nobody: finished, so that its sequence goes on.
            KXError(false, kSource, __LINE__, "Sequence element %u: command %u needs an actor", mulID,
                    static_cast<uint32_t>(meCommand));
            SetState(StateFinished, LaterLevels);
        }
        return true;
    }
    return false;
}

void VLSequenceElement::DeleteOrders() { mlistOrders.Destroy(); }

VLOrder* VLSequenceElement::Proceed() {
    if (mlistOrders.GetSize() == 0) {
        return nullptr;
    }
    mlistOrders.DeleteFirst();
    return mlistOrders.GetSize() > 0 ? mlistOrders[0] : nullptr;
}

void VLSequenceElement::InsertOrderAsLast(VLOrder* order) { InsertOrder(order, static_cast<uint16_t>(mlistOrders.GetSize())); }

void VLSequenceElement::InsertOrderAsFirst(VLOrder* order) { InsertOrder(order, 0); }

void VLSequenceElement::InsertOrder(VLOrder* order, uint16_t position) {
    // The element takes over the order it is given; one without animation is deleted at once, so
    // the caller must not count on the pointer afterwards.
    if (order->meAnimation == VLOrder::NoAnimation) {
        delete order;
        return;
    }
    order->mpSequenceElement = this;
    const int32_t count = mlistOrders.GetSize();
    // A position past the end is clamped: position 5 with 2 orders inserts at 2, the end.
    mlistOrders.Insert(order, position < count ? position : count);
}

bool VLSequenceElement::ContainsAction(VLanimation animation) const {
    for (int32_t i = 0; i < mlistOrders.GetSize(); ++i) {
        if (mlistOrders[i]->meAnimation == animation) {
            return true;
        }
    }
    return false;
}

bool VLSequenceElement::IsPartOfMovement() const {
    switch (meCommand) {
    case 2: case 19: case 20: case 21: case 22: case 83:
        return true;
    default:
        return false;
    }
}

void VLSequenceElement::SetState(VLsequenceState state, uint16_t flags) {
    // Ends the recursion through the followers at the first one already in this state, and keeps
    // the actor and the sequence from being told twice.
    if (state == meState) {
        return;
    }
    const VLsequenceState old = meState;
    meState = state;
    if (mpSequence != nullptr) {
        if (state == StateRunning) {
            ++mpSequence->muwRunningElements;
        } else if (old == StateRunning && mpSequence->muwRunningElements > 0) {
            --mpSequence->muwRunningElements;
        }
    }
    if (state == StateFinished) {
        // One already stopped or merged does not report Ready. Ready comes before the waiting
        // element is handed on, so elements of a next level it launches reach the manager first.
        if (old == StateRunning || old == StateNew || old == StatePostponed) {
            if (mpActor != nullptr) {
                mpActor->SendCondolationCard(this);
            }
            if (mpSequence != nullptr) {
                mpSequence->Ready(this);
            }
            StartPostponedSequenceElement();
        }
        // The flags play no part for a finished element: its followers are started by the
        // sequence, not changed here.
        return;
    }
    if (state != StateMerged && state != StateStopped) {
        return;
    }
    // A stop leaves the waiting element linked; Stop itself decides about it afterwards.
    if (state == StateMerged) {
        StartPostponedSequenceElement();
    }
    DeleteOrders();
    if (mpActor != nullptr) {
        mpActor->SendCondolationCard(this);
    }
    if ((flags & Followers) != 0) {
        if (mpNext != nullptr) {
            mpNext->SetState(state, Followers);
        }
    } else if ((flags & LaterLevels) != 0) {
        // Elements of the same level are passed over and keep their state. From the first of
        // levels 1, 1, 2, 3 the change goes to 2 and, through Followers, to 3.
        VLSequenceElement* next = mpNext;
        while (next != nullptr && next->muwLevel == muwLevel) {
            next = next->mpNext;
        }
        if (next != nullptr) {
            next->SetState(state, Followers);
        }
    }
}

void VLSequenceElement::Stop(VLpriority priority) {
    if (mePriority == PriorityUndecided) {
        VLElementActor* actor = DecidingActor(mpActor);
        // The result is stored, so the actor is not asked again. Without a deciding actor, or when
        // it answers 10, the priority becomes 8.
        const VLpriority decided = actor != nullptr ? actor->DeterminePriority(this) : VLpriority(8);
        mePriority = decided == 10 ? VLpriority(8) : decided;
    }
    // The higher number gives way: Stop(5) stops an element of priority 8 and leaves one of 3
    // going, but still passes the request to its follower.
    if (mePriority >= priority) {
        if (mucKind == KindMovement && meState == StateRunning) {
            // The movement plays its own stop; what follows it is stopped.
            if (mpNext != nullptr) {
                mpNext->SetState(StateStopped, LaterLevels);
            }
        } else {
            SetState(StateStopped, LaterLevels);
        }
    } else if (mpNext != nullptr) {
        mpNext->Stop(priority);
        if (mpNext->meState == StateStopped) {
            mpNext = nullptr;
        }
    }
    if (mpPostponed != nullptr) {
        mpPostponed->Stop(priority);
        // Unlinked so that StartPostponedSequenceElement does not hand a stopped element to the
        // manager.
        if (mpPostponed->meState == StateStopped) {
            mpPostponed = nullptr;
        }
    }
}

void VLSequenceElement::Postpone(VLSequenceElement* current) {
    // An element holds one waiting element; longer queues form through that one's own mpPostponed.
    VLSequenceElement* waiting = current->mpPostponed;
    if (waiting != nullptr) {
        VLElementActor* actor = DecidingActor(mpActor);
        if (actor == nullptr) {
            Postpone(waiting);
            return;
        }
        switch (actor->DecidePriorities(waiting, this)) {
        case 0:
            // The queue behind this element is moved first; otherwise the change to merged would
            // start it.
            waiting->TakeOverPostponedSequenceElementFrom(this);
            SetState(StateMerged, LaterLevels);
            return;
        case 1:
            Postpone(waiting);
            return;
        case 2:
            // This element takes the waiting one's place, the waiting one goes behind it.
            current->mpPostponed = nullptr;
            waiting->Postpone(this);
            break;
        case 3:
            current->mpPostponed = nullptr;
            // With X waiting behind the old element, the new one takes X over before the old one
            // is stopped, which leaves current, this, X.
            TakeOverPostponedSequenceElementFrom(waiting);
            waiting->SetState(StateStopped, LaterLevels);
            break;
        default:
            break;
        }
    }
    // Read before DeleteOrders empties the list. When the last order has started, the element
    // counts as finished rather than waiting, and its sequence goes on; command 22 waits in any
    // case.
    const bool started = mlistOrders.GetSize() > 0 && meCommand != 22 &&
                         mlistOrders[mlistOrders.GetSize() - 1]->mbStarted;
    DeleteOrders();
    if (started) {
        SetState(StateFinished, LaterLevels);
        return;
    }
    current->mpPostponed = this;
    SetState(StatePostponed, LaterLevels);
}

void VLSequenceElement::StartPostponedSequenceElement() {
    VLSequenceElement* waiting = mpPostponed;
    if (waiting == nullptr) {
        return;
    }
    // Command 22 stays only if both actors' sprites share a posture; otherwise it becomes command
    // 20 without orders. For one and the same actor the postures cannot differ.
    if (waiting->meCommand == 22 && waiting->mpActor != nullptr && mpActor != nullptr &&
        waiting->mpActor->mpSprite->mulPosture != mpActor->mpSprite->mulPosture) {
        waiting->DeleteOrders();
        waiting->meCommand = VLcommand(20);
    }
    mpPostponed = nullptr;
    if (VLSequenceManager::mpInstance != nullptr) {
        VLSequenceManager::mpInstance->RegisterSequenceElementToGo(waiting);
    }
}

VLSequenceElement* VLSequenceElement::TakeOverPostponedSequenceElementFrom(VLSequenceElement* other) {
    // Joins the queues: this with A behind it and other with B, C gives this, A, B, C and answers
    // A, the end before joining. The other element itself is not added.
    VLSequenceElement* end = this;
    while (end->mpPostponed != nullptr) {
        end = end->mpPostponed;
    }
    if (other->mpPostponed != nullptr) {
        end->mpPostponed = other->mpPostponed;
        other->mpPostponed = nullptr;
    }
    return end;
}

void VLSequenceElement::MakeSlow() {
    // A plain element changes nothing of its own here and only forwards through PassOn; MakeFast,
    // MakeCrouched and SetActionRecursive work the same way.
    PassOn([](VLSequenceElement* element) { element->MakeSlow(); });
}

void VLSequenceElement::MakeFast() {
    PassOn([](VLSequenceElement* element) { element->MakeFast(); });
}

void VLSequenceElement::MakeUpright() {
    // Changed in place, before passing on, so the element keeps its spot in the sequence and still
    // counts for its level.
    if (meCommand == 77) {
        meCommand = VLcommand(0);
    }
    PassOn([](VLSequenceElement* element) { element->MakeUpright(); });
}

void VLSequenceElement::MakeCrouched() {
    PassOn([](VLSequenceElement* element) { element->MakeCrouched(); });
}

void VLSequenceElement::SetActionRecursive(VLanimation animation) {
    PassOn([animation](VLSequenceElement* element) { element->SetActionRecursive(animation); });
}

bool VLSequenceElement::Serialize(KXFile& file, bool links) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLSequenceElement::Serialize")) {
        return false;
    }
    const bool loading = fields.IsLoading();
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    if (loading && manager != nullptr) {
        manager->mlistLoadedElements.InsertLast(this);
    }
    // meState is read straight into the field: SetState would inform the actor and change the
    // sequence's running count, which is loaded on its own.
    if (!fields.Value(meCommand) || !fields.Value(meState) || !fields.Value(muwLevel) || !fields.Value(mePriority) ||
        !fields.Value(mulID) || !fields.Value(mePosture) || !fields.Value(meActionState) || !fields.Bool(mbDeleted)) {
        return false;
    }
    // Streams below version 40 hold no mbQuickAction, so nothing may be read for it there and the
    // flag becomes false.
    if (file.GetStreamVersion() >= 40) {
        if (!fields.Bool(mbQuickAction)) {
            return false;
        }
    } else if (loading) {
        mbQuickAction = false;
    }
    if (!SerializeElementPointerForEngine(file, &mpActor)) {
        return false;
    }
    uint32_t count = static_cast<uint32_t>(mlistOrders.GetSize());
    if (!fields.Value(count)) {
        return false;
    }
    if (loading) {
        DeleteOrders();
        // Each order belongs to the element before it is read; the count never sizes anything.
        for (uint32_t i = 0; i < count; ++i) {
            auto* order = new VLOrder();
            mlistOrders.InsertLast(order);
            if (!order->Serialize(file, this)) {
                return false;
            }
        }
    } else {
        for (int32_t i = 0; i < mlistOrders.GetSize(); ++i) {
            if (!mlistOrders[i]->Serialize(file, this)) {
                return false;
            }
        }
    }
    // Live elements store their links, to be resolved after loading. Stored ones save none: mpNext
    // is rebuilt by VLSequence::Serialize and mpPostponed stays null.
    if (links) {
        return VLSequenceManager::PreSerializePointer(file, &mpNext, false) &&
               VLSequenceManager::PreSerializePointer(file, &mpPostponed, false) &&
               VLSequenceManager::PreSerializePointer(file, &mpSequence);
    }
    if (loading) {
        mpNext = nullptr;
        mpPostponed = nullptr;
    }
    return true;
}

bool VLSequenceElement::SerializeStaticStuff(KXFile& file) {
    // The counter has to come back with the world, or new elements could repeat the ids of loaded
    // ones.
    VLSaveFields fields(file, kSource);
    return fields.Tag("VLSequenceElement::SerializeStaticStuff") && fields.Value(mulNextID);
}
