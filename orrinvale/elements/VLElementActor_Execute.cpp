// Order execution: one frame of the current order by its animation (played in place, a step of a
// walk or run, a fixed step of a door, ladder, wall or stairs passage, a lift entry, a door
// crossing), keeping the actor's posture and action state in step with what is played; and the
// commands carried out at once (a message to the script, a teleport, an animation replaced and
// restored).
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace {

using Actor = VLElementActor;

// Which step results change the states: one bit per result.
constexpr uint8_t On0 = 1 << 0;
constexpr uint8_t On1 = 1 << 1;
constexpr uint8_t On3 = 1 << 3;
// Result 0 is the animation's effect frame, 1 its start and 3 its end; this mask takes the effect
// frame and the end, bits 0 and 3, which make 9.
constexpr uint8_t OnEffectOrEnd = On0 | On3;
constexpr uint8_t OnEvery = 0xFF;

// The animations played in place and the steps of walks and runs: one rule each.
enum class StepKind : uint8_t { Play, TurnPlay, Move };
// One row tells OrderFrame::Simple how to play the animation and which results then set the
// posture and action state.
struct Rule {
    uint16_t muwAnimation;
    StepKind meStep;
    // Move: the motion method, and whether the speed is the element's speed factor (else 1.0).
    uint8_t mucMethod;
    bool mbSpeedFactor;
    // The results that set the states (posture, action state); a playable character then also
    // sends the simple message 34.
    uint8_t mucOn;
    // Both values are written together by SetStates, on the results named in mucOn.
    uint8_t mucPosture;
    uint8_t mucActionState;
    bool mbStature;
};

// Animations 8 and 12 stop a walk inside a movement element and put the hands down elsewhere;
// 17 does the same crouched. The rows of 2 and 5 (and the two of 17) serve them.
constexpr Rule kRules[] = {
    {2, StepKind::Play, 0, false, OnEffectOrEnd, 1, 0, false},
    {3, StepKind::Play, 0, false, On1, 1, 0, false},
    {4, StepKind::Play, 0, false, OnEffectOrEnd, 1, 1, false},
    {13, StepKind::TurnPlay, 0, false, OnEffectOrEnd, 10, 0, true},
    {17, StepKind::Play, 0, false, OnEffectOrEnd, 10, 0, false},
    {18, StepKind::TurnPlay, 0, false, OnEffectOrEnd, 1, 0, true},
    {5, StepKind::Move, 5, false, OnEffectOrEnd, 1, 0, false},
    {6, StepKind::Move, 1, true, On1, 1, 2, false},
    {7, StepKind::Move, 1, true, On1, 1, 2, false},
    {9, StepKind::Move, 5, false, OnEffectOrEnd, 1, 3, false},
    {51, StepKind::Move, 5, false, OnEffectOrEnd, 1, 3, false},
    {10, StepKind::Move, 2, true, OnEvery, 1, 3, false},
    {11, StepKind::Move, 5, false, OnEffectOrEnd, 1, 2, false},
    {15, StepKind::Move, 5, false, OnEffectOrEnd, 10, 2, false},
    {81, StepKind::Move, 5, false, OnEffectOrEnd, 10, 2, true},
    {82, StepKind::Move, 5, false, OnEffectOrEnd, 1, 2, true},
    {83, StepKind::Move, 5, false, OnEffectOrEnd, 10, 2, true},
    {84, StepKind::Move, 5, false, OnEffectOrEnd, 1, 3, true},
};
// Kept outside the table because animation 17 already has a row there for playing in place;
// FindRule picks between the two.
constexpr Rule kMovingCrouchedStop = {17, StepKind::Move, 5, false, OnEffectOrEnd, 10, 0, false};

// Finds the row for an animation, or null. Only the row is borrowed for 8 and 12: inside a
// movement element 8 takes the row of 5, yet Simple still plays the order's own animation 8.
const Rule* FindRule(uint32_t animation, bool movement) {
    switch (animation) {
    case 8: case 12:
        animation = movement ? 5 : 2;
        break;
    case 17:
        if (movement) {
            return &kMovingCrouchedStop;
        }
        break;
    default:
        break;
    }
    for (const Rule& rule : kRules) {
        if (rule.muwAnimation == animation) {
            return &rule;
        }
    }
    return nullptr;
}

// The steps of door, ladder, wall and stairs passages. At a new order the target facing turns to
// the door (the facing of the lift behind it), to its opposite, or to the lift the actor stands
// in; the last also clears the order's facing flag. Each result may set the states (fixed, or
// crouched for a playable character and standing for others when it lands) and snap the actor
// to the door's middle or its side B point.
enum class Facing : uint8_t { Door, Opposite, Own };
enum class States : uint8_t { None, Fixed, Landing };
enum class Snap : uint8_t { None, Middle, SideB };
// What one step result does to the actor. The defaults change nothing, which is what kNone stands
// for.
struct Effect {
    States meStates = States::None;
    uint8_t mucPosture = 0;
    uint8_t mucActionState = 0;
    Snap meSnap = Snap::None;
    // The snap comes before the states.
    bool mbSnapFirst = false;
};
// One row per passage animation: how the actor faces, how it moves, and what happens at its effect
// frame, start and end.
struct Passage {
    uint16_t muwAnimation;
    Facing meFacing;
    // The actor hangs (posture 9) from the order's first frame.
    bool mbHanging;
    uint8_t mucMethod;
    bool mbSpeedFactor;
    // Effects of the results 0, 1 and 3.
    Effect mOn0, mOn1, mOn3;
};

// Shortens the table rows: fixed states first, then the optional snap. Fixed(5, 2, Snap::Middle)
// sets posture 5 and action state 2, then puts the actor on the door's middle.
constexpr Effect Fixed(uint8_t posture, uint8_t actionState, Snap snap = Snap::None) {
    return {States::Fixed, posture, actionState, snap, false};
}
constexpr Effect kLanding{States::Landing, 0, 0, Snap::None, false};
constexpr Effect kNone{};

// Reading a row: 19 faces the door's lift, moves by method 5, takes posture 5 at its effect frame,
// and at its end takes it again and snaps to the middle. The effects of 0 for 255 and 256 are
// empty because PassageStep handles them itself.
constexpr Passage kPassages[] = {
    {19, Facing::Door, false, 5, false, Fixed(5, 2), kNone, Fixed(5, 2, Snap::Middle)},
    {20, Facing::Own, false, 1, true, kNone, Fixed(5, 2), kNone},
    {21, Facing::Own, false, 1, true, kNone, Fixed(5, 2), kNone},
    {22, Facing::Door, false, 5, false, {States::Landing, 0, 0, Snap::Middle, true}, kNone, kNone},
    {23, Facing::Door, false, 5, false, Fixed(1, 0), kNone, Fixed(1, 0)},
    {39, Facing::Door, false, 5, false, Fixed(1, 0), kNone, Fixed(1, 0)},
    {232, Facing::Door, false, 5, false, Fixed(1, 0), kNone, Fixed(1, 0)},
    {24, Facing::Door, false, 5, false, Fixed(5, 2, Snap::SideB), kNone, kNone},
    {34, Facing::Door, false, 5, false, Fixed(4, 2), kNone, Fixed(4, 2, Snap::Middle)},
    {227, Facing::Door, false, 5, false, Fixed(4, 2), kNone, Fixed(4, 2, Snap::Middle)},
    {35, Facing::Own, false, 1, true, kNone, kNone, kNone},
    {38, Facing::Own, false, 1, true, kNone, kNone, kNone},
    {228, Facing::Own, false, 1, true, kNone, kNone, kNone},
    {231, Facing::Own, false, 1, true, kNone, kNone, kNone},
    {36, Facing::Door, false, 5, false, kLanding, {States::None, 0, 0, Snap::Middle, false}, kNone},
    {229, Facing::Door, false, 5, false, kLanding, {States::None, 0, 0, Snap::Middle, false}, kNone},
    {37, Facing::Door, false, 5, false, kNone, kNone, Fixed(4, 2, Snap::SideB)},
    {230, Facing::Door, false, 5, false, kNone, kNone, Fixed(4, 2, Snap::SideB)},
    {255, Facing::Door, true, 5, false, kNone, kNone, kLanding},
    {256, Facing::Opposite, true, 5, false, kNone, kNone, kNone},
};

const Passage* FindPassage(uint32_t animation) {
    for (const Passage& passage : kPassages) {
        if (passage.muwAnimation == animation) {
            return &passage;
        }
    }
    return nullptr;
}

// The floor of a motion area under a point, or none.
VLSightObstacle* FloorAt(const VLSector* sector, const KXGeoPoint2D& point) {
    // The cast also yields null for a null sector or one of another kind, so callers may pass
    // whatever sector they have.
    const VLSectorMotionArea* area = dynamic_cast<const VLSectorMotionArea*>(sector);
    return area != nullptr ? area->GetProjectionArea(point) : nullptr;
}

void SendSimple(uint32_t subType) {
    if (VLMessengerInterface::mpInstance != nullptr) {
        VLMessengerInterface::mpInstance->ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(subType)));
    }
}

// One frame of an order of the current element.
class OrderFrame {
public:
    // Lives for one call of Execute and owns nothing. The order must not be null, which Execute
    // checks before; the current element may be, so the methods test it before use.
    OrderFrame(Actor& actor, VLOrder* order)
        : mActor(actor), mSprite(*actor.mpSprite), mpOrder(order), mpElement(actor.mpCurrentElement) {}

    bool IsMovementElement() const {
        return mpElement != nullptr && mpElement->mucKind == VLSequenceElement::KindMovement;
    }
    // The current element is part of a seek: its motion orders go through PerformSeek.
    bool IsSeek() const {
        // The kind is checked first, as the static cast is valid for movement elements only.
        return IsMovementElement() && (static_cast<const VLSequenceElementMovement*>(mpElement)->mulFlags & 0x4) != 0;
    }
    VLcommand Command() const { return mActor.GetCommand(); }
    bool IsPC() const { return AsPC(&mActor) != nullptr; }

    int32_t Play(VLanimation animation, uint32_t progression) {
        return mSprite.PerformAction(mpOrder, animation, VLframeProgression(progression), false);
    }
    // A Turn, then one motion step of the animation.
    int32_t Move(VLanimation animation, uint32_t method, bool speedFactor) {
        // The sprite turns before it moves, so the step is made with the facing already updated.
        mSprite.Turn();
        return Motion(animation, method, speedFactor);
    }
    int32_t Motion(VLanimation animation, uint32_t method, bool speedFactor) {
        // The element's own factor applies only where the rule asks for it and an element exists;
        // otherwise the speed is 1.0.
        const float speed = speedFactor && mpElement != nullptr ? mpElement->GetSpeedFactor() : 1.0f;
        return mSprite.PerformMotion(mpOrder, NextOrder(), animation, VLmotionMethod(method), speed,
                                     VLframeProgression(0), false);
    }

    int32_t Seek(VLanimation animation, uint32_t method) {
        return static_cast<int32_t>(mActor.PerformSeek(mpOrder, NextOrder(), animation, VLmotionMethod(method)));
    }

    void SetStates(uint32_t posture, uint32_t actionState) {
        mActor.SetStates(VLposture(posture), VLactionState(actionState));
    }
    // Crouched for a playable character, standing for the others.
    void Land() { SetStates(IsPC() ? 10 : 1, 0); }
    void Stature() {
        if (IsPC()) {
            SendSimple(34);
        }
    }

    // Plays or moves one frame by the rule, then sets the states if the rule lists the result. The
    // result itself is returned as the status of the order.
    uint32_t Simple(const Rule& rule) {
        const VLanimation animation = mpOrder->meAnimation;
        int32_t result = 0;
        switch (rule.meStep) {
        case StepKind::Play:
            result = Play(animation, 0);
            break;
        case StepKind::TurnPlay:
            mSprite.Turn();
            result = Play(animation, 0);
            break;
        case StepKind::Move:
            // A seek goes through PerformSeek, which is given the motion method but not the rule's
            // speed factor flag.
            result = IsSeek() ? Seek(animation, rule.mucMethod) : Move(animation, rule.mucMethod, rule.mbSpeedFactor);
            break;
        }
        if (rule.muwAnimation == 13 && result == 1 && IsPC()) {
            // A character standing in a flagged area passes on crouched.
            const VLSectorMotionArea* area = dynamic_cast<const VLSectorMotionArea*>(mSprite.mpSector);
            if (area != nullptr && area->mbAreaFlag && VLMessengerInterface::mpInstance != nullptr) {
                VLMessengerInterface::mpInstance->ForwardMessage(
                    VLMessagePC(MSG_DISABLE_ALL_ACTIONS_FOR_NOW, AsPC(&mActor)));
            }
        }
        // The range is tested before the shift, since shifting by a negative result would be
        // undefined. With the mask 9, result 3 gives bit 8 and sets the states, while result 2
        // gives bit 4 and does not.
        if (result >= 0 && result < 8 && (rule.mucOn & (1 << result)) != 0) {
            SetStates(rule.mucPosture, rule.mucActionState);
            if (rule.mbStature) {
                Stature();
            }
        }
        return static_cast<uint32_t>(result);
    }

    // Animations 0 and 1 take turns in the same order: 0 passes to 1 now and then, and 1 returns
    // to 0 at its end. The order itself never reports that it is done.
    uint32_t Idle(uint32_t animation) {
        const int32_t result = Play(VLanimation(animation), 0);
        if (result == 1) {
            SetStates(1, 1);
        }
        if (animation == 0) {
            // At the end of animation 0 there is one chance in ten to switch, except under command
            // 160, which keeps the actor on animation 0.
            if (result == 3 && Command() != 160 && KXRandom::Draw() % 10 == 0) {
                Rewrite(1);
            }
            return result == 1 ? Actor::StatusStarted : Actor::StatusGoesOn;
        }
        if (result == 3) {
            Rewrite(0);
        }
        // An officer looks about while he stands.
        VLSoldierInterface* soldier = AsSoldier(&mActor);
        VLNPCInterface* npc = AsNPC(&mActor);
        if (soldier != nullptr && npc != nullptr && soldier->GetRank() == 1 && (result == 0 || result == 1)) {
            // The start of animation 1 sets view status 3 and its effect frame sets it to 1.
            npc->SetViewStatus(result == 0 ? 1 : 3);
        }
        return Actor::StatusGoesOn;
    }

    uint32_t TurnInPlace() {
        // Both turns answer true while there is still some way to go, so the order ends in the
        // first frame that needs no turning.
        const bool turned = Command() == 28 ? mSprite.TurnFast() : mSprite.Turn();
        // The animation is played whatever the turn answered; its result does not decide the
        // status.
        Play(mpOrder->meAnimation, 0);
        return turned ? Actor::StatusGoesOn : Actor::StatusDone;
    }

    // 284 to 287: the animation of the element's field 21.
    uint32_t FieldAnimation(uint32_t order) {
        if (mpElement == nullptr || mpElement->mucKind != VLSequenceElement::KindGeneric) {
            return Actor::StatusImpossible;
        }
        const auto* generic = static_cast<const VLSequenceElementGeneric*>(mpElement);
        const VLanimation animation = VLanimation(generic->GetPropertyAsInteger(VLfield(21)));
        // Indexed by order minus 284: 284 and 286 play with progression 0, 285 with 1 and 287 with
        // 12.
        static constexpr uint32_t kProgressions[] = {0, 1, 0, 12};
        const int32_t result = Play(animation, kProgressions[order - 284]);
        // When 286 reaches its end, the same animation is launched again as an element of its own
        // with command 167.
        if (order == 286 && result == 3) {
            LaunchFieldAnimation(animation);
        }
        // 287 reports that it goes on whatever the animation returns, so it has to be ended from
        // elsewhere.
        return order == 287 ? Actor::StatusGoesOn : static_cast<uint32_t>(result);
    }

    // 294: two running steps in one frame.
    uint32_t Sprint() {
        int32_t result;
        if (IsSeek()) {
            Seek(VLanimation(294), 2);
            result = Seek(VLanimation(294), 2);
        } else {
            // Outside a seek animation 7 is played with motion method 2, not 294 itself. The
            // result of the first step is dropped; the second alone decides the states and the
            // status.
            Move(VLanimation(7), 2, true);
            result = Move(VLanimation(7), 2, true);
        }
        if (result == 1) {
            SetStates(1, 2);
        }
        return static_cast<uint32_t>(result);
    }

    uint32_t Crossing() {
        // With a door recorded on the sprite the actor passes through it; otherwise only a flag is
        // raised on the sprite. Message 33 is sent in both cases and the order ends in one frame.
        if (auto* door = dynamic_cast<VLDoor*>(mSprite.mpGate)) {
            mActor.PassDoor(door, mSprite.mbAuxiliaryFlagB);
        } else {
            mSprite.mbAuxiliaryFlagC = true;
        }
        SendSimple(33);
        return Actor::StatusDone;
    }

    // One frame of a passage: the facing is prepared at a new order, the sprite moves, and the
    // result selects the effect to apply.
    uint32_t PassageStep(const Passage& passage) {
        const VLDoor* door = RecordedDoor();
        // Done once per order, so the target facing is not reset on the frames that follow.
        if (mActor.mbNewOrder) {
            TurnTarget(passage.meFacing, door);
            if (passage.mbHanging) {
                mActor.SetPosture(VLposture(9));
            }
        }
        const int32_t result = Move(mpOrder->meAnimation, passage.mucMethod, passage.mbSpeedFactor);
        // The effect frames of 255 and 256 need more than a snap and states, so they have methods
        // of their own. Without a door they fall through to the table, whose entry for them is
        // empty.
        if (passage.muwAnimation == 255 && result == 0 && door != nullptr) {
            ArriveAtMiddle(*door);
        } else if (passage.muwAnimation == 256 && result == 0 && door != nullptr) {
            ArriveOnSideB(*door);
        } else if (result == 0) {
            Apply(passage.mOn0, door);
        } else if (result == 1) {
            Apply(passage.mOn1, door);
        } else if (result == 3) {
            Apply(passage.mOn3, door);
        }
        return static_cast<uint32_t>(result);
    }

    // 296 to 299: up to two climbing steps in one frame.
    uint32_t Climb(uint32_t order) {
        if (mActor.mbNewOrder) {
            TurnTarget(Facing::Own, nullptr);
        }
        // Indexed by order minus 296: 296 plays 35, 297 plays 38, 298 plays 20 and 299 plays 21.
        static constexpr uint32_t kPlayed[] = {35, 38, 20, 21};
        const VLanimation animation = VLanimation(kPlayed[order - 296]);
        int32_t result = 0;
        for (int step = 0; step < 2; ++step) {
            mSprite.Turn();
            result = Motion(animation, 2, true);
            // The end of the motion stops the loop, so no second step is made past it.
            if (result == 3) {
                break;
            }
        }
        return static_cast<uint32_t>(result);
    }

private:
    // The current order is entry 0 of the list, so the next one exists only from two entries on.
    // PerformMotion and PerformSeek receive null when there is none.
    VLOrder* NextOrder() const {
        return mpElement != nullptr && mpElement->mlistOrders.GetSize() >= 2 ? mpElement->mlistOrders[1] : nullptr;
    }

    // The order plays another animation from its first frame.
    void Rewrite(uint32_t animation) {
        mpOrder->meAnimation = VLanimation(animation);
        mpOrder->NewID();
    }

    void LaunchFieldAnimation(VLanimation animation) {
        VLScriptInterface* script = VLScriptInterface::mpInstance;
        // Tested before the element is created, so that nothing is left without an owner.
        if (mActor.mpSequenceManager == nullptr) {
            return;
        }
        // The script's sequence level is used when there is a script, otherwise level 1.
        auto* element =
            new VLSequenceElementGeneric(script != nullptr ? script->GetSequenceLevel() : 1, VLcommand(167), &mActor);
        element->SetProperty(VLfield(21), static_cast<int32_t>(animation));
        mActor.mpSequenceManager->LaunchSequenceElement("", 0, element);
    }

    const VLDoor* RecordedDoor() const { return dynamic_cast<const VLDoor*>(mSprite.mpGate); }

    void TurnTarget(Facing facing, const VLDoor* door) {
        const VLSectorLift* lift = nullptr;
        if (facing == Facing::Own) {
            // The flag is cleared even when the actor turns out not to stand in a lift and the
            // target facing stays as it is.
            mpOrder->mbParam3 = false;
            lift = dynamic_cast<const VLSectorLift*>(mSprite.mpSector);
        } else if (door != nullptr) {
            // The lift of a door is the sector on its side B; a door that leads elsewhere leaves
            // the target facing alone.
            lift = dynamic_cast<const VLSectorLift*>(door->mpSectorB);
        }
        if (lift == nullptr) {
            return;
        }
        const uint16_t direction = lift->GetFacing();
        // The opposite lies half a turn of 16 sectors away: facing 12 gives 20, which the mask
        // brings to 4.
        mSprite.musTargetDirection = facing == Facing::Opposite ? (direction + 8) & 15 : direction;
    }

    // Applies states and snap in the order the row asks for. Row 22 snaps to the middle before it
    // lands; the other rows set their states first.
    void Apply(const Effect& effect, const VLDoor* door) {
        if (effect.mbSnapFirst) {
            SnapOnto(effect.meSnap, door);
        }
        if (effect.meStates == States::Fixed) {
            SetStates(effect.mucPosture, effect.mucActionState);
        } else if (effect.meStates == States::Landing) {
            Land();
        }
        if (!effect.mbSnapFirst) {
            SnapOnto(effect.meSnap, door);
        }
    }

    void SnapOnto(Snap snap, const VLDoor* door) {
        // Without a recorded door there is no point to snap to; the states of the effect are still
        // set.
        if (snap == Snap::None || door == nullptr) {
            return;
        }
        mActor.SnapTo(snap == Snap::Middle ? door->mpointMiddle : door->mpointB, true);
    }

    // 255 at its effect frame: on the door's middle, coming from side A.
    void ArriveAtMiddle(const VLDoor& door) {
        // The actor is put on the door's middle, but its floor and its new goal are those of side
        // A, so the rest of the motion leads to point A.
        mActor.SnapTo(door.mpointMiddle, false);
        mSprite.SetObstacleAndMaterial(FloorAt(door.mpSectorA, door.mpointA));
        mSprite.mpointAuxiliaryB = door.mpointA;
        mSprite.mpointGoal = door.mpointA;
        // The increments are marked invalid and the position computed before they are worked out
        // again, because they must fit the new place and goal.
        mSprite.mulIncrementValidity = 0;
        mSprite.ComputePositionAll();
        mSprite.ComputeIncrementAll(true);
    }

    // 256 at its effect frame: on side B.
    void ArriveOnSideB(const VLDoor& door) {
        SetStates(5, 2);
        const VLSectorLift* lift = dynamic_cast<const VLSectorLift*>(door.mpSectorB);
        if (lift != nullptr) {
            // The current and the target direction are set together, so no turn is left over from
            // the passage.
            mSprite.musDirection = lift->GetFacing();
            mSprite.musTargetDirection = lift->GetFacing();
        }
        mSprite.SetObstacleAndMaterial(FloorAt(door.mpSectorB, door.mpointB));
        mActor.SnapTo(door.mpointB, false);
        // The previous position is made equal to the current one after the snap, so the jump to
        // side B is not taken for a movement.
        mSprite.mvPreviousPosition3D = mSprite.mvPosition3D;
        mSprite.mpointAuxiliaryB = mSprite.mpointMap;
        mSprite.ComputePositionAll();
        mSprite.ComputeIncrementAll(false);
    }

    Actor& mActor;
    VLSpriteInterface& mSprite;
    VLOrder* mpOrder;
    VLSequenceElement* mpElement;
};

}  // namespace

// Plays one frame of the order and returns its status. Special animations are handled by the
// switch; the rest are looked up among the simple rules and then the passages, which share no
// animation number.
uint32_t VLElementActor::Execute(VLOrder* order) {
    // A frozen actor keeps its order untouched: this comes before the test for a missing order, so
    // even that does not report done.
    if (mbFrozen) {
        return StatusGoesOn;
    }
    if (order == nullptr) {
        return StatusDone;
    }
    // The number is copied because Idle may rewrite the order's animation during the call.
    const uint32_t animation = order->meAnimation;
    OrderFrame frame(*this, order);
    switch (animation) {
    case 0:
    case 1:
        return frame.Idle(animation);
    case 50:
        return frame.TurnInPlace();
    case 284: case 285: case 286: case 287:
        return frame.FieldAnimation(animation);
    case 292:
        // A pure wait: nothing is played and the order does not end by itself.
        return StatusGoesOn;
    case 293:
        return EnterLift(mpCurrentElement);
    case 294:
        return frame.Sprint();
    case 295:
        return frame.Crossing();
    case 296: case 297: case 298: case 299:
        return frame.Climb(animation);
    case 328:
        // Inside a building the seek is planned again towards its element while it lasts.
        if (mbSeekToPoint) {
            // A seek towards a point has no element to follow, so there is nothing to plan again.
            return StatusDone;
        }
        // The new plan keeps the animation of the current movement element, or walks with 6 when
        // there is none.
        RefreshSeek(mpSeekTarget, mpCurrentElement != nullptr && frame.IsMovementElement()
                                      ? static_cast<VLSequenceElementMovement*>(mpCurrentElement)->meAnimation
                                      : VLanimation(6));
        return StatusGoesOn;
    default:
        break;
    }
    if (const Rule* rule = FindRule(animation, frame.IsMovementElement())) {
        return frame.Simple(*rule);
    }
    if (const Passage* passage = FindPassage(animation)) {
        return frame.PassageStep(*passage);
    }
    // An animation in neither table cannot be executed, and the caller is told so instead of
    // waiting on it.
    return StatusImpossible;
}

// Waits at a lift until its direction of travel is open, then marks it as occupied by this actor.
// The door and the lift come from the movement element, not from the sprite.
uint32_t VLElementActor::EnterLift(VLSequenceElement* element) {
    if (element == nullptr || element->mucKind != VLSequenceElement::KindMovement) {
        return StatusImpossible;
    }
    const auto* step = static_cast<VLSequenceElementMovement*>(element);
    const auto* door = dynamic_cast<const VLDoor*>(step->mpGate);
    auto* lift = dynamic_cast<VLSectorLift*>(step->mpSector);
    if (door == nullptr || lift == nullptr) {
        return StatusImpossible;
    }
    // The actor has to stand on the door's side A before the lift is asked.
    if (mpSprite->mpSector != door->mpSectorA) {
        return StatusNotYet;
    }
    const bool down = door->mulDoorKind == VLdoorKindLiftDown;
    // A closed direction is not a failure: the order goes on and asks again at the next frame.
    if (!(down ? lift->IsAutorizedDownwards() : lift->IsAutorizedUpwards())) {
        return StatusGoesOn;
    }
    if (down) {
        // The lift is taken in the same call that found it open, so no other actor can be let in
        // between the test and the marking.
        lift->SetOccupiedDownwards(this, true);
    } else {
        lift->SetOccupiedUpwards(this, true);
    }
    return StatusDone;
}

// Commands carried out at once ---------------------------------------------------------------------

namespace {

const VLSequenceElementGeneric* Generic(const VLSequenceElement* element) {
    return element->mucKind == VLSequenceElement::KindGeneric ? static_cast<const VLSequenceElementGeneric*>(element)
                                                              : nullptr;
}

// An element of another kind reads as 0, so the callers need no check of their own.
int32_t IntegerField(const VLSequenceElement* element, uint32_t key) {
    const VLSequenceElementGeneric* generic = Generic(element);
    return generic != nullptr ? generic->GetPropertyAsInteger(VLfield(key)) : 0;
}

VLanimation AnimationField(const VLSequenceElement* element, uint32_t key) {
    const VLSequenceElementGeneric* generic = Generic(element);
    return generic != nullptr ? generic->GetPropertyAsAnimation(VLfield(key)) : VLanimation(0);
}

// A column of five markers on the human from its feet to its eyes, the first at the feet moved
// by -4 on x and y.
void LayTeleportMarkers(VLElementActor& actor, VLHumanInterface& human) {
    VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (titbits == nullptr) {
        return;
    }
    KXGeoPoint3D feet;
    KXGeoPoint3D eyes;
    human.ComputeFeetPoint(feet);
    human.ComputeEyesPoint(eyes, VLposture(0));
    // A quarter of the way from feet to eyes: five markers at 0, 1, 2, 3 and 4 steps cover the
    // whole height.
    const KXGeoVector3D step = (eyes - feet) * 0.25f;
    KXGeoPoint3D point = feet - KXGeoVector3D(4.0f, 4.0f, 0.0f);
    // One value per marker from the feet upwards, the largest in the middle.
    static constexpr uint16_t kValues[] = {4, 12, 20, 12, 4};
    for (uint16_t value : kValues) {
        titbits->AddTitbit(point, actor.mpSprite->musLayer, VLtitbitKind(1), nullptr, value, nullptr, false,
                           0xFFFFFFFF);
        point = point + step;
    }
}

}  // namespace

// Handles four commands and marks the element finished in the same call. That also holds when the
// command could not be carried out, such as a message to an unbound actor, so the sequence is not
// held up.
void VLElementActor::ExecuteImmediately(VLSequenceElement* element) {
    switch (element->meCommand) {
    case 15: {
        if (!IsBound()) {
            KXError(false, kSource, __LINE__, "Can't process a send message command on a npc without a script class");
        } else {
            VLScriptInterface* script = VLScriptInterface::mpInstance;
            // The script's current object is saved and put back after the message, because this
            // may run while another object's script is active.
            void* previous = script != nullptr ? script->GetScriptThis() : nullptr;
            if (script != nullptr) {
                // The pointer becomes a VLElement before it is stored as void: with several base
                // classes the address may differ, and whoever reads it back must cast to the same
                // type.
                script->SetScriptThis(static_cast<VLElement*>(this));
            }
            ProcessMessage(IntegerField(element, 3), IntegerField(element, 4), IntegerField(element, 5));
            if (script != nullptr) {
                script->SetScriptThis(previous);
            }
        }
        break;
    }
    case 24:
        Teleport(element);
        break;
    case 170:
        // Field 37 names the animation to replace and 38 its substitute; command 171 needs only 37
        // to restore it.
        mpSprite->ReplaceAnim(AnimationField(element, 37), AnimationField(element, 38));
        break;
    case 171:
        mpSprite->RestoreAnim(AnimationField(element, 37));
        break;
    default:
        // Other commands leave the element's state unchanged, so they are not reported as finished
        // here.
        return;
    }
    element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
}

// Stops the actor, looks for a free place at the target and moves it there. If no place is found
// the actor stays where it is, but it has been stopped all the same and ends up waiting.
void VLElementActor::Teleport(VLSequenceElement* element) {
    if (element->mucKind != VLSequenceElement::KindMovement) {
        KXError(false, kSource, __LINE__, "A teleport needs a movement sequence element");
        return;
    }
    // Copied before Stop, which may end the element it comes from, and adjusted further down to
    // the place really found.
    KXGeoPoint2D target = static_cast<VLSequenceElementMovement*>(element)->mptTarget;
    Stop(VLpriority(8));
    if (VLEngine::mpEngine != nullptr) {
        VLEngine::mpEngine->mulCheatFlags |= 1;
    }
    VLSpriteInterface& sprite = *mpSprite;
    // Compared before the move, while the sprite still holds the old position.
    const bool moved = target != sprite.mpointMap;
    VLPCInterface* pc = AsPC(this);
    VLHumanInterface* human = AsHuman(this);
    bool markers = false;
    if (pc != nullptr && moved) {
        VLteleportEffect& effect = pc->GetTeleportEffect();
        // Read before the counter is set to 20 below. A second teleport while it still runs lays
        // no markers; the test for a human also covers both later calls.
        markers = effect.muwCounterA == 0 && human != nullptr;
        if (effect.mpoint != sprite.mpointMap) {
            effect.mpoint = sprite.mpointMap;
            effect.muwCounterA = 20;
            effect.muwCounterB = 20;
        }
        // The first column is laid at the old place, before the sprite moves; the call near the
        // end uses the position it has by then.
        if (markers) {
            LayTeleportMarkers(*this, *human);
        }
    }

    VLSector* sector = nullptr;
    uint16_t layer = 0xFFFF;
    // Without a grid the id is -1, which is treated like a target outside the accessible sectors.
    const int32_t id = mpGrid != nullptr ? mpGrid->GetSectorScreenAccessible(target, sector, layer) : -1;
    if (id >= 0 && sector != nullptr) {
        // The move box of the present posture is shifted to the target, so the search looks for
        // room for the whole actor and not just for a point.
        KXGeoBoundingBox2D box = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(target.x, target.y);
        VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
        if (level != nullptr && level->FindAutorizedPosition(box, target, layer)) {
            target = box.GetCenter();
        } else {
            // A null sector is the sign of refusal for the block below, so the actor is not moved
            // onto a spot without room.
            sector = nullptr;
        }
    }
    if (sector != nullptr) {
        SnapTo(target, false);
        sprite.musLayer = layer;
        // The sector is set before the floor is looked up, since FloorAt reads the sprite's
        // sector. Position and display order come last because they depend on the new point, layer
        // and floor.
        SetSector(static_cast<uint16_t>(id));
        sprite.SetObstacleAndMaterial(FloorAt(sprite.mpSector, target));
        sprite.ComputePositionAll();
        sprite.ComputeDisplayOrder(nullptr, true);
        if (const VLSectorLift* lift = dynamic_cast<const VLSectorLift*>(sprite.mpSector)) {
            // An actor put into a lift must hang on it: posture 4 on a ladder, 5 on a wall. Other
            // lifts leave the posture alone.
            if (lift->mulKind == VLliftKindLadder) {
                SetStates(VLposture(4), VLactionState(0));
            } else if (lift->mulKind == VLliftKindWall) {
                SetStates(VLposture(5), VLactionState(0));
            }
        }
        // The loop runs for a playable character only. What it carries on its two links is brought
        // along, or it would stay behind at the old place.
        for (uint32_t link = 0; pc != nullptr && link < 2; ++link) {
            if (VLElement* carried = pc->GetCarryingLink(link)) {
                carried->CopyPositionMapEtc(this, false);
            }
        }
    }
    if (markers) {
        LayTeleportMarkers(*this, *human);
    }
    Wait();
}
