// One command of a sequence: a command (VLcommand) for one actor, or for the engine when it has
// no actor, with a level, a priority and a state. Every action of a mission travels as one:
// player input, the AI, the engine and the mission scripts build elements, group them into
// sequences (VLSequence) and launch them through the sequence manager (VLSequenceManager).
//
// Starting an element (Go) hands it to its actor's Instruct, which weighs it against the
// actor's current element, translates it into orders (VLOrder, owned here, the first being the
// current one) and plays them; without an actor the engine carries the command out. Commands
// that need no orders are carried out when the manager registers the element
// (ExecutedImmediately). The end of an element reaches its actor (SendCondolationCard) and its
// sequence (Ready); stopping or merging one takes the later levels of its sequence with it.
//
// States (VLsequenceState): 3 new, 4 postponed (waiting without orders behind another element
// of its actor), 2 running, 0 finished, 5 merged (absorbed or dropped), 6 stopped; 1 is never
// used. Priorities (VLpriority): lower is harder to stop; 0 cannot be displaced, 9 starts as
// soon as its level comes up, 10 the actor's answer for a command without a priority of its own,
// 11 not decided yet. Kinds: 0 plain, 1 damage, 2 generic, 3 interaction, 4 movement.
//
// Elements take their ids from the class counter mulNextID, saved with the world; the
// constructor for loading takes none (the id is read).
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/core/KXListAutoDelete.h"
#include "zozorev/core/KXPool.h"

class KXFile;
class VLElement;
class VLOrder;
class VLSequence;

class VLSequenceElement {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLsequenceelement";

    // Elements come and go every frame (each idle wait is one).
    KX_POOLED_CLASS
    enum Kind : uint8_t { KindPlain = 0, KindDamage = 1, KindGeneric = 2, KindInteraction = 3, KindMovement = 4 };

    static constexpr VLsequenceState StateFinished = VLsequenceState(0);
    static constexpr VLsequenceState StateRunning = VLsequenceState(2);
    static constexpr VLsequenceState StateNew = VLsequenceState(3);
    static constexpr VLsequenceState StatePostponed = VLsequenceState(4);
    static constexpr VLsequenceState StateMerged = VLsequenceState(5);
    static constexpr VLsequenceState StateStopped = VLsequenceState(6);
    static constexpr VLpriority PriorityUndecided = VLpriority(11);
    static constexpr VLpriority PriorityIdle = VLpriority(9);
    // SetState's flags: pass the state on along the sequence, to the later levels (1) or to
    // every following element (2).
    static constexpr uint16_t LaterLevels = 1;
    static constexpr uint16_t Followers = 2;

    VLSequenceElement(uint16_t level, VLcommand command, VLElement* actor);
    // Only before reading the element from a save stream: no id is taken.
    VLSequenceElement();
    VLSequenceElement(const VLSequenceElement&) = delete;
    VLSequenceElement& operator=(const VLSequenceElement&) = delete;

    // Virtual operations, in slot order -----------------------------------------------------------
    // Deletes the orders.
    virtual ~VLSequenceElement();
    // A new element of the same kind with the same level, command and actor (and the kind's
    // data), then Copy from this one; no orders, a new id, mbDeleted and mbQuickAction false.
    virtual VLSequenceElement* CreateCopy();
    // The element's save part; `links` says whether mpNext, mpPostponed and mpSequence are part of
    // the stream (the elements of live sequences). Reading registers the element as loaded.
    virtual bool Serialize(KXFile& file, bool links);
    virtual void SetState(VLsequenceState state, uint16_t flags);
    // Stops the element when its priority is `priority` or more (an undecided one is decided
    // first), else passes the stop on along the sequence; the waiting chain likewise.
    virtual void Stop(VLpriority priority);
    // Changes of the way a movement is made; the plain element passes them on to the following
    // and the first waiting element of the same actor.
    virtual void MakeSlow();
    virtual void MakeFast();
    virtual void MakeUpright();
    virtual void MakeCrouched();
    virtual void SetActionRecursive(VLanimation animation);
    virtual float GetSpeedFactor() { return 1.0f; }

    // Other operations ------------------------------------------------------------------------------
    // Appends the element to the sequence and links the previous last element to it.
    void AppendToSequence(VLSequence* sequence);
    // Starts an element that is new or postponed: to its actor's Instruct, or to the engine.
    void Go();
    // Carries out at once a command that needs no orders; true when it did.
    bool ExecutedImmediately();
    // The current order is done: deletes it and answers the new first order, or null.
    VLOrder* Proceed();
    // Add an order (it then belongs to this element); an order without animation (291) is
    // deleted instead. InsertOrder puts it before the order at `position` (at the end when the
    // position is the order count).
    void InsertOrderAsLast(VLOrder* order);
    void InsertOrderAsFirst(VLOrder* order);
    void InsertOrder(VLOrder* order, uint16_t position);
    // Deletes every order.
    void DeleteOrders();
    bool ContainsAction(VLanimation animation) const;
    bool CanInterruptNow() const { return true; }
    // Commands 2, 19, 20, 21, 22 and 83.
    bool IsPartOfMovement() const;
    // Puts this (new) element into the waiting chain of `current`, by its actor's decisions.
    void Postpone(VLSequenceElement* current);
    // Hands the first waiting element to the sequence manager.
    void StartPostponedSequenceElement();
    // Appends the waiting chain of `other` to the end of this element's chain and empties the
    // other's; answers the end of this element's chain before the append (this element when it
    // had none).
    VLSequenceElement* TakeOverPostponedSequenceElementFrom(VLSequenceElement* other);
    // Copies the posture, action state, links, state and priority of the other element.
    void Copy(const VLSequenceElement* from);

    VLcommand GetCommand() const { return meCommand; }
    uint16_t GetLevel() const { return muwLevel; }
    VLElement* GetActor() const { return mpActor; }
    VLsequenceState GetState() const { return meState; }
    VLpriority GetPriority() const { return mePriority; }

    // The ids and the element counter, behind its own tag.
    static bool SerializeStaticStuff(KXFile& file);
    inline static uint32_t mulNextID = 0;
    // Test seam.
    static void ResetCounter() { mulNextID = 0; }

    // Fields ---------------------------------------------------------------------------------------
    uint8_t mucKind = KindPlain;
    uint32_t mulID = 0;
    // Its sequence was marked deleted.
    bool mbDeleted = false;
    VLcommand meCommand = VLcommand(0);
    uint16_t muwLevel = 0;
    KXListAutoDelete<VLOrder*> mlistOrders;
    // The posture and action state from which the orders start: the actor's when it receives the
    // element, updated by each transition it puts in front.
    VLposture mePosture = VLposture(0);
    VLactionState meActionState = VLactionState(0);
    // Who carries the command out; null: the engine.
    VLElement* mpActor = nullptr;
    // The element appended to the same sequence right after this one.
    VLSequenceElement* mpNext = nullptr;
    // The first element waiting behind this one; each waiting element points to the next.
    VLSequenceElement* mpPostponed = nullptr;
    VLSequence* mpSequence = nullptr;
    VLsequenceState meState = StateNew;
    VLpriority mePriority = PriorityUndecided;
    // Launched as a quick action's copy or recorded by the mission script: the playable
    // character sends no action message when it finishes it.
    bool mbQuickAction = false;
    // The transition orders the actor put in front of the command's own orders; not saved.
    uint16_t muwTransitionOrders = 0;

protected:
    // Construction for a kind: as the public constructor (with or without an id).
    VLSequenceElement(uint8_t kind, uint16_t level, VLcommand command, VLElement* actor);
    explicit VLSequenceElement(uint8_t kind);
    // The plain passing on of the changes, to mpNext and mpPostponed when they have the same
    // actor.
    template <typename Change>
    void PassOn(Change change) {
        if (mpNext != nullptr && mpNext->mpActor == mpActor) {
            change(mpNext);
        }
        if (mpPostponed != nullptr && mpPostponed->mpActor == mpActor) {
            change(mpPostponed);
        }
    }
};
