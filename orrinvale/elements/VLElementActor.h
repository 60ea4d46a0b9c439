// The element that takes orders: every command for an actor (player input, the AI, the engine,
// a mission script) arrives as a sequence element that the sequence manager hands to its
// Instruct. The actor weighs it against the element it carries out, puts transition orders in
// front, has it translated into orders and executes one order per frame. Humans override most of
// its operations and call these versions from theirs; animals use them as they are.
//
// Priorities: a sequence element carries one (0 cannot be displaced ... 10, 11 not decided
// yet); the actor decides an undecided one by its command (DeterminePriority), and decides
// between its current element and a new one by both priorities (DecidePriorities): 0 the new one
// is absorbed (merged), 1 it waits behind the current one, 2 it interrupts (the current one waits
// behind it), 3 it replaces the current one (which is stopped). The sequence elements consult
// the same two when they are stopped or postponed.
//
// Transitions: before its own orders, an element gets the orders that bring the actor from the
// posture and action state it has when the element arrives into those the command needs (an
// action transition, a posture transition, a final action transition, each asked for by flag
// words that GetTransitionFlags gives per command). Each transition writes the element's recorded
// posture or action state as it appends orders, so the next works from where it leads.
//
// Order status (Execute's answer, kept in mulStatus): 0 the order reached its effect frame, 1 it
// started in this frame, 2 it goes on (also while frozen or paused), 3 it is done, 4 the actor
// cannot carry it out (its element is dropped), 5 it cannot start yet (tried again next frame).
//
// An actor with nothing to do launches an idle element (command 161, priority 9) for itself.
// Each actor carries a script object that a mission script class may be bound to; it reports
// the actor's animation changes to it ("ActionChange") and runs its "ProcessMessage".
//
// One header, one source file per concern: the pipeline (VLElementActor_Pipeline.cpp), the
// transitions (_Transitions), the priorities (_Priorities), order execution (_Execute), command
// translation (_Translate), door passages (_Passages), seeking and the post-processing of paths
// (_Seek), line crossing (_LineCrossing), the script (_Script) and the save part (_Save).
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "virtualmachine/IActorScript.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class VLDoor;
class VLElementProjectile;
class VLOrder;
class VLSeekPoint;
class VLSector;
class VLSequence;
class VLSequenceElement;
class VLSequenceElementMovement;

class VLElementActor : public VLElement, public IActorScript, public VMCoreCustom {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLelementactor";

    // Order status.
    static constexpr uint32_t StatusEffect = 0;
    static constexpr uint32_t StatusStarted = 1;
    static constexpr uint32_t StatusGoesOn = 2;
    static constexpr uint32_t StatusDone = 3;
    static constexpr uint32_t StatusImpossible = 4;
    static constexpr uint32_t StatusNotYet = 5;
    // No order executed yet.
    static constexpr uint32_t NoOrderId = 0xFFFFFFFF;

    // The element of that code (family 0), active, with an unbound script object; takes the
    // engine's path finder.
    VLElementActor(uint32_t code, bool undiscovered);
    // Stops no sequence element and deletes neither the current nor the idle element (they
    // belong to the sequence manager); deletes the post-seek sequence it holds.
    ~VLElementActor() override;

    // Slots of the element ----------------------------------------------------------------------
    // 6: the position record's unit motion direction.
    KXGeoVector2D GetMotionDirection() override;
    // 8, 9: no change record, no click taken.
    VLChange* MouseFocus(VLPCInterface*) override { return nullptr; }
    bool MouseClicked(const KXGeoPoint2D&, uint16_t, VLPCInterface*) override { return false; }
    // 11: the per-frame update (VLElementActor_Pipeline.cpp); always true, an actor never asks
    // to be deactivated.
    bool Hourglass() override;
    // 17: the actor's save part, then the element's (VLElementActor_Save.cpp).
    bool Serialize(KXFile& file) override;
    // 19: an actor is alive; the humans say when they are dead.
    bool IsDead() const override { return false; }
    // 20: an element of the actor ends (finished, merged or stopped).
    void SendCondolationCard(VLSequenceElement* element) override;
    // 21: takes a command; true when the element was taken (made current, postponed, or finished
    // at once), false when it was absorbed or dropped.
    bool Instruct(VLSequenceElement* element) override;
    // 22: the commands carried out at once: 15 a message to the actor's script, 24 a teleport,
    // 170 and 171 an animation of the sprite replaced and restored (VLElementActor_Execute.cpp).
    void ExecuteImmediately(VLSequenceElement* element) override;
    // 24, 26: nothing.
    void Kill(VLElement*) override {}
    void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>&, KXArray<VLRepulsiveLine*>&, VLElementActor*) override {}

    // Virtual operations added to the element's, in slot order -------------------------------
    // 27
    virtual bool IsIgnored() { return false; }
    // 28, 29: a thrown knife or tomahawk stuck in the actor; nothing.
    virtual void SetKnife(VLElementProjectile*) {}
    virtual void SetTomahawk(VLElementProjectile*) {}
    // 30: the goal point differs from the map point and is not (0, 0).
    virtual bool IsInMotion();
    // 31: turns the element's command (`command`, or the element's own for 0) into orders
    // appended to the element's (VLElementActor_Translate.cpp).
    virtual void Translate(VLSequenceElement* element, VLcommand command);
    // 32: the three flag words of the command's transitions (0 unless the table lists them).
    virtual void GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                                    uint32_t& finalAction);
    // 33, 34, 35: the transitions (VLElementActor_Transitions.cpp); false drops the element.
    virtual bool MakeActionTransition(uint32_t flags, VLSequenceElement* element);
    virtual bool MakePostureTransition(uint32_t flags, VLSequenceElement* element);
    virtual bool MakeFinalActionTransition(uint32_t flags, VLSequenceElement* element);
    // 36: one frame of the order; the order status.
    virtual uint32_t Execute(VLOrder* order);
    // 37: rewrites the movement's animation for the actor's posture and action state, its speed
    // flag and the lift under the actor (and may set the backwards flag 0x10).
    virtual void DetermineMovementAnimation(VLSequenceElementMovement* element);
    // 38: the priority of an element's command: 19 -> 0; 20 -> 0 with movement flag 0x2, else 8;
    // 1, 2, 10, 21, 25 to 28, 71, 160, 164 to 167, 169 -> 8; 172 -> 5; 173, 174 -> 7; others 10.
    virtual VLpriority DeterminePriority(VLSequenceElement* element);
    // 39: fits start and stop transitions onto a movement's motion orders (paths and straight
    // walks of commands 22 and 19), ends a path to a line on the line, and drops repeated orders
    // (VLElementActor_Seek.cpp).
    virtual void PostProcessPath(VLSequenceElementMovement* element);
    // 40
    virtual void SoundIsFinished(uint16_t) {}
    // 41: moves the actor to a layer and a sector (its sprite's); humans take along what they
    // carry.
    virtual void ChangeLayerAndSector(uint16_t layer, VLSector* sector);
    // 42
    virtual void ShowDetectionPolygon(KXGeoBoundingBox2D&, float, uint32_t, bool) {}

    // Orders and elements ---------------------------------------------------------------------
    // The current element drops its front order; the next becomes current (status 2), or, with
    // none, the element is finished.
    void DoNextOrder();
    // Launches the idle element (level 1, command 161, priority 9), kept as mpIdleElement.
    void Wait();
    // Execution stops (Execute answers 2, no idle element) until the next Instruct; the current
    // element is stopped.
    void FreezeExecution();
    // The current element, unless it is the idle one, is stopped by the priority; so are the
    // actor's elements not launched yet.
    void Stop(VLpriority priority);
    // The three transitions in order; the element's transition-order count on success.
    bool GenerateTransition(VLSequenceElement* element);
    // The decision between the current element and a new one, from the table of both
    // priorities (rows the current one's, columns the new one's; above 10 counts as 11).
    uint32_t DecidePriorities(VLSequenceElement* current, VLSequenceElement* next);
    // Whether two elements of the same command are kept apart whatever the table says; never.
    bool ShouldNotAccumulate(VLcommand) const { return false; }

    // Changes asked for while a command runs: the current element is told; a movement's path
    // request or motion follows; without a movement, crouching and standing up are commands of
    // their own (77, 78).
    void MakeCrouched();
    void MakeUpright();
    void MakeSlow();
    void MakeFast();
    // A straight movement under way (command 22) is translated afresh as a command 20.
    void InvalidateMovements();

    // States -----------------------------------------------------------------------------------
    // The posture (slot 18), then the action state.
    void SetStates(VLposture posture, VLactionState actionState);
    void SetActionState(VLactionState actionState) { mulActionState = actionState; }
    // The action state while moving: stopping or starting a move (a state above 17 stays).
    void SetMovingActionState(bool stop, bool start);
    // The current element's command, 161 (idle) without one.
    VLcommand GetCommand() const;
    // The current command is 19.
    bool IsPassingDoor() const;
    // Animation 159 puts the actor in posture 8; any other does nothing.
    void SetInitialAnimation(VLanimation animation);

    // The world around ---------------------------------------------------------------------------
    // The map point becomes `point`, the move box follows and the map position is the valid
    // one; with `recompute` every position is recomputed.
    void SnapTo(const KXGeoPoint2D& point, bool recompute);
    // Knocks standing humans ahead of the actor's 3-D motion over (a human falling).
    void ApplyDominoEffect(VLElement* by);
    // The approximate distance from the map point to the boundary of mpMaterialSector (y scaled
    // by 1.7434468), measured again only when the actor has moved; 0 without the sector.
    float GetDistanceToBoundaryOfMaterialSector();
    bool IsUnderAttack() const { return false; }
    void CheckForProjectileVictims(VLElementProjectile*) {}
    void MakeWithoutSword() {}

    // Door passages (VLElementActor_Passages.cpp) -------------------------------------------------
    // The choreography of a building entrance, a ladder, a wall and stairs, appended to the
    // element (`direction` true: from side A to side B; `orientation` the lift end's).
    void TranslatePassDoorBuilding(VLSequenceElementMovement* element, bool direction);
    void TranslatePassDoorLadder(VLSequenceElementMovement* element, bool orientation, bool direction);
    void TranslatePassDoorWall(VLSequenceElementMovement* element, bool orientation, bool direction);
    void TranslatePassDoorStairs(VLSequenceElementMovement* element, bool orientation, bool direction);
    // The crossing itself: leaves the building or the climbed lift, enters the far side's sector
    // and layer (side B when `direction`), forgets the door, enters a building, switches the
    // door's patch.
    void PassDoor(VLDoor* door, bool direction);
    // In the middle of a passage (postures 4, 5, 9; commands 19, 45): not to be disturbed.
    bool IsVeryVeryBusy() const;

    // Seeking (VLElementActor_Seek.cpp) -----------------------------------------------------------
    // Plans the seek again towards an element, or towards a point of mpSeekSector and
    // muwSeekLayer: a fresh movement sequence replaces the current element.
    void RefreshSeek(VLElement* sought, VLanimation animation);
    void RefreshSeek(const KXGeoPoint2D& point, VLanimation animation);
    // One frame of a seek's motion order: 2 goes on, 3 done (a point seek answers the motion's
    // result while it walks).
    uint32_t PerformSeek(VLOrder* order, VLOrder* next, VLanimation animation, VLmotionMethod method);
    // Launches the post-seek sequence (the current element finishes); false without one.
    bool StartPostSeekSequence();
    // The actor takes the sequence, deleting the one it held.
    void SetPostSeekSequence(VLSequence* sequence);
    // The current element is a seek (command 21, or 20 with flag 0x4), of that actor.
    bool IsSeeking() const;
    bool IsSeeking(VLElementActor* sought) const;
    // The AI's seek point farthest (max-norm, above 10) from `from` but not beyond `maximum`,
    // reachable through gates when in another sector; searched again up to 10000 when none.
    VLSeekPoint* GetFarestSeekPoint(KXGeoPoint2D& from, uint16_t maximum);
    // The target facing towards the element, or the point when the element is null.
    void TurnSprite(VLElement* element, KXGeoPoint2D* point);
    // A path to a line (flag 0x80) ends at the line's point nearest to where the walk comes from.
    void PostProcessPathToLine(VLSequenceElementMovement* element);

    // Line crossing (VLElementActor_LineCrossing.cpp) ---------------------------------------------
    // The lines the last step crossed, applied in order: elevation lines in chain order, then
    // patch, script and material lines by distance along the step.
    void CheckForLineCrossing();

    // The script (VLElementActor_Script.cpp) --------------------------------------------------------
    // Binds the script object to the class of that name of the mission's bytecode and runs its
    // "Initialize"; callers call it only with scripts on and a name. A class the bytecode lacks
    // is fatal.
    void InitializeScript(const std::string& className);
    // After a fall or a throw: enters the script zones the actor now stands in and leaves those
    // it stood in.
    void UpdateScriptSectorsAfterFlight();

    // Fields, in declaration order ---------------------------------------------------------------
    // The animation last reported to the script's "ActionChange".
    VLanimation mulReportedAnimation = VLanimation(291);
    // The human layer switched anti-collision off: the actor blocks a door.
    bool mbAnticollisionDisabled = false;
    // The id of the order executed last; a different id marks a new order.
    uint32_t mulLastOrderId = NoOrderId;
    // Only saved and loaded.
    bool mbReservedA = false;
    bool mbReservedB = false;
    VLElement* mpReservedNPC = nullptr;
    // The material sector whose boundary distance is measured; nothing in the actor sets it.
    VLSector* mpMaterialSector = nullptr;
    // The measure and the map point it holds for; the start point matches no real position.
    float mfMaterialDistance = 0.0f;
    KXGeoPoint2D mMaterialDistancePoint{19841984.0f, 19841984.0f};
    // The element the actor carries out, its front order executed each frame, and the idle
    // element the actor launched for itself. Not owned.
    VLSequenceElement* mpCurrentElement = nullptr;
    VLOrder* mpCurrentOrder = nullptr;
    VLSequenceElement* mpIdleElement = nullptr;
    // The current element became current in this frame (cleared after the next Execute).
    bool mbElementStarted = false;
    // The status of the last Execute.
    uint32_t mulStatus = StatusEffect;
    VLactionState mulActionState = VLactionState(0);
    // The current order is new in this frame.
    bool mbNewOrder = true;
    bool mbFrozen = false;
    // Frames a wait command (160) still lasts; also a seek's re-check countdown.
    int32_t mlCountdown = 0;
    // A seek: the element sought, where it stood when the seek started, the sequence launched on
    // arrival (owned), the distance at which it stops, whether it goes to a point (then its
    // sector and layer).
    VLElement* mpSeekTarget = nullptr;
    KXGeoPoint2D mSeekTargetPosition;
    VLSequence* mpPostSeekSequence = nullptr;
    float mfSeekDistance = 4.0f;
    bool mbReservedC = false;
    bool mbSeekToPoint = false;
    VLSector* mpSeekSector = nullptr;
    uint16_t muwSeekLayer = 0;
    // Only saved and loaded; the element and the points are forgotten when an element of the
    // actor ends.
    bool mbReservedD = false;
    bool mbReservedE = false;
    VLElement* mpReservedElement = nullptr;
    KXGeoPoint2D mReservedPoint;
    KXList<KXGeoPoint2D> mlistReservedPoints;
    // The side of the door being passed, set by the door translations.
    bool mbDoorSide = false;
    // The script object has been bound to mstrScriptClass.
    bool mbScriptBound = false;
    std::string mstrScriptClass;

private:
    // Makes the element current (no current order yet).
    void MakeCurrent(VLSequenceElement* element);
    // The end of Hourglass: reports a changed animation to the script.
    void ReportAnimationChange();
    // Binds the script object to mstrScriptClass; fatal when the class is missing.
    void BindScript();
    // Launches an element of the command (level 1) for the actor.
    void LaunchOwnCommand(uint32_t command);
    // The entry into the lift of the current element (a lift step, command 169, naming the door
    // and the lift): 5 when the actor does not stand in the door's side A sector, 2 while the
    // lift refuses the way (down through a door of kind 4, else up), 3 when the actor is counted
    // on it.
    uint32_t EnterLift(VLSequenceElement* element);
    // Commands 20 and 21: a straight walk, a path request, or arrival at once.
    void TranslateMovement(VLSequenceElementMovement* move, VLcommand command);
    // Command 19: the door's passage, by its kind and the lift behind it.
    void TranslatePassDoor(VLSequenceElementMovement* move);
    // Command 21: the seek's state taken from the element, then planned.
    void StartSeek(VLSequenceElementMovement* move);
    // The sought element, and whether it moved more than 10 since the seek was planned.
    bool SoughtMoved() const;
    // The squared distance to the sought element (its sprite point with flag 0x400, y scaled
    // with flag 0x10000).
    float SoughtDistanceSquared(uint32_t flags) const;
    // A refresh from inside PerformSeek: 2.
    uint32_t RestartSeek(VLanimation animation);
    // The teleport of command 24.
    void Teleport(VLSequenceElement* element);
};

// The actor of an element of family 0 (code & 3 == 0); null for any other element.
VLElementActor* AsActor(VLElement* element);
