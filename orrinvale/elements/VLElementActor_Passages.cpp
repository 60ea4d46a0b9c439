// Door passages: command 19 lays out the fixed choreography that takes the actor through a plain
// doorway, a building entrance or the end of a lift (stairs, a ladder, a climbable wall); the
// crossing order (295) moves the actor into the far side (PassDoor). Each choreography is a table
// of steps read in order; a step may be kept for some actors only.
#include <cmath>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

using Movement = VLSequenceElementMovement;

// Animation numbers of a step that are not animations: the element's movement animation, the
// first and second of the stairs pair, and the action change to 16 (no order).
constexpr uint16_t kWalkStep = 1000;
// These markers must stay clear of real animation numbers; the highest one in the tables is 306.
constexpr uint16_t kFirst = 1001;
constexpr uint16_t kSecond = 1002;
// Handled in Lay before any order is created, so it never reaches Animation and needs no case
// there.
constexpr uint16_t kAction16 = 1003;

// The point a step goes to: none, the door's middle, the side the actor comes from, the far side.
enum class At : uint8_t { None, Middle, Near, Far };
// Marks of a step: backwards, facing flag cleared, backwards when the walk is 201.
constexpr uint8_t kBack = 0x1;
// Clears the order's mbParam3, which CheckForLineCrossing later hands to ComputeIncrementAll for
// the current order.
constexpr uint8_t kNoFacing = 0x2;
constexpr uint8_t kBackIf201 = 0x4;
// The float parameter of a step.
enum class Value : uint8_t { None, LadderIn, LadderDown, Fixed45, Fixed60, Wall19, Wall256, Wall13And24, Entry };
// Who gets a step: everybody; playable characters; a playable character entering a flagged area
// (Into) or not (NotInto: everybody else); a playable character not entering one; by door kind.
enum class Who : uint8_t { All, PC, Into, NotInto, PCNotInto, Kind6, NotKind6, Kind2 };

// The field order matters: S and Only fill the struct by position.
struct Step {
    uint16_t muwAnimation;
    At meAt;
    uint8_t mucMarks;
    Value meValue;
    Who meWho;
    // Played instead by a soldier in its stance (0: the same).
    uint16_t muwStance;
};

constexpr Step S(uint16_t animation, At at = At::None, uint8_t marks = 0, Value value = Value::None,
                 Who who = Who::All, uint16_t stance = 0) {
    return {animation, at, marks, value, who, stance};
}
// Shorthand for a step kept for some actors. It carries no float value and no stance replacement;
// a step that needs either has to use S.
constexpr Step Only(Who who, uint16_t animation, At at = At::None, uint8_t marks = 0) {
    return {animation, at, marks, Value::None, who, 0};
}

// Plain doorway, both directions.
constexpr Step kPlain[] = {
    S(kWalkStep, At::Middle, kBackIf201), S(295),
    Only(Who::Into, kAction16), Only(Who::Into, 13), Only(Who::Into, 16, At::Far),
    Only(Who::NotInto, kWalkStep, At::Far, kBackIf201), S(295),
};
// Building entrance.
constexpr Step kBuildingToA[] = {
    S(kWalkStep, At::Middle, kNoFacing), S(306, At::None, 0, Value::Entry, Who::PC), S(295), S(kWalkStep, At::Far), S(295),
};
// A door of kind VLdoorKindBuildingNoCivilians gets one more order, 38 played backwards to the far
// point, before the closing 295.
constexpr Step kBuildingToB[] = {
    S(kWalkStep, At::Middle), S(306, At::None, 0, Value::Entry, Who::PC), S(295), S(kWalkStep, At::Far, kNoFacing),
    Only(Who::Kind2, 38, At::Far, kBack), S(295),
};
// Ladder.
constexpr Step kLadderUpAToB[] = {
    S(6, At::Middle, kBack, Value::LadderIn), S(50, At::None, kBack), Only(Who::PC, 13, At::None, kBack),
    S(37, At::Middle, kBack | kNoFacing, Value::None, Who::All, 230), S(295), S(38, At::Far, kBack | kNoFacing),
};
// A playable character entering a flagged area gets 35, 36, 295, 16, 295 and the action change;
// another playable character gets 35, 36, 18, 295, 6, 295; everybody else gets 35, 36, 295, 6,
// 295. A soldier in its stance plays 229 in place of 36.
constexpr Step kLadderUpBToA[] = {
    S(35, At::Middle, kNoFacing, Value::Fixed45), S(36, At::Middle, kNoFacing, Value::None, Who::All, 229),
    Only(Who::Into, kAction16), Only(Who::PCNotInto, 18), S(295),
    Only(Who::Into, 16, At::Far), Only(Who::NotInto, 6, At::Far), S(295),
};
constexpr Step kLadderDownAToB[] = {
    S(6, At::Middle, 0, Value::LadderDown), S(34, At::Middle, kNoFacing, Value::None, Who::All, 227), S(295),
    S(35, At::Far, kNoFacing), S(295),
};
// Entering a flagged area gives 38, 39, 295, 13, 16, 295 plus the action change; all others get
// 38, 39, 295, 6, 295, with 232 in place of 39 for a soldier in its stance.
constexpr Step kLadderDownBToA[] = {
    S(38, At::Middle, kNoFacing), S(39, At::Middle, kNoFacing, Value::None, Who::All, 232), S(295),
    Only(Who::Into, kAction16), Only(Who::Into, 13), Only(Who::Into, 16, At::Far),
    Only(Who::NotInto, 6, At::Far), S(295),
};
// Wall.
constexpr Step kWallDownAToB[] = {
    S(6, At::Middle, 0, Value::Wall19), S(19, At::Middle, kNoFacing), S(295), S(20, At::Far, kNoFacing), S(295),
};
constexpr Step kWallDownBToA[] = {
    S(21, At::Middle, kNoFacing), S(23, At::Middle, kNoFacing), S(295),
    Only(Who::Into, kAction16), Only(Who::Into, 13), Only(Who::Into, 16, At::Far),
    Only(Who::NotInto, 6, At::Far), S(295),
};
// Used only towards side B through a door of kind VLdoorKindLiftFar. It plays 256 where
// kWallUpAToB plays 50, 13 and 24, so the value of its first step is measured from 256.
constexpr Step kWallUpAToBKind6[] = {
    S(6, At::Middle, 0, Value::Wall256), S(256, At::Middle, kNoFacing), S(295), S(21, At::Far, kBack | kNoFacing),
    S(295),
};
constexpr Step kWallUpAToB[] = {
    S(6, At::Middle, kBack, Value::Wall13And24), S(50, At::None, kBack), Only(Who::PC, 13, At::None, kBack),
    S(24, At::Middle, kBack | kNoFacing), S(295), S(21, At::Far, kBack | kNoFacing), S(295),
};
// One table serves both door kinds here. A playable character not entering a flagged area gets 20,
// 255, 295, 18, 6, 295 at a VLdoorKindLiftFar door, and 22 in place of 255 at other doors.
constexpr Step kWallUpBToA[] = {
    S(20, At::Middle, kNoFacing, Value::Fixed60), Only(Who::Kind6, 255, At::Far, kNoFacing),
    Only(Who::NotKind6, 22, At::Middle, kNoFacing), S(295), Only(Who::PCNotInto, 18),
    Only(Who::Into, kAction16), Only(Who::Into, 16, At::Far), Only(Who::NotInto, 6, At::Far), S(295),
};
// Stairs.
constexpr Step kStairsAToB[] = {S(kFirst, At::Middle, kBackIf201), S(295), S(kSecond, At::Far, kBackIf201), S(295)};
// The pair is swapped for the way back: with 6 and 7, side A to B plays 6 to the middle and 7 to
// the far point, while B to A plays 7 first and then 6.
constexpr Step kStairsBToA[] = {S(kSecond, At::Middle, kBackIf201), S(295), S(kFirst, At::Far, kBackIf201), S(295)};

// What a choreography is laid out for.
class Choreography {
public:
    // Everything the steps are filtered by is read once here. The movement animation is copied as
    // well, so DetermineMovementAnimation has to run before construction when the table contains
    // kWalkStep.
    Choreography(VLElementActor& actor, Movement& element, const VLDoor& door, bool direction)
        : mActor(actor), mElement(element), mDoor(door), mbDirection(direction) {
        mbPC = AsPC(&actor) != nullptr;
        VLSoldierInterface* soldier = AsSoldier(&actor);
        mbSoldier = soldier != nullptr;
        mbStance = soldier != nullptr && soldier->IsInStance();
        // Passing the negated direction gives the sector on the far side. Without a motion area
        // there, mbInto stays false.
        const auto* far = dynamic_cast<const VLSectorMotionArea*>(door.GetSector(!direction));
        mbInto = mbPC && far != nullptr && far->mbAreaFlag;
        muwWalk = static_cast<uint16_t>(element.meAnimation);
    }

    // A plain doorway: a PC already crouched (posture 10) walks out with its movement animation.
    void NotWhenCrouched() { mbInto = mbInto && mElement.mePosture != 10; }
    // Has to be called before a stairs table is laid; until then kFirst and kSecond both resolve
    // to animation 0.
    void Pair(uint16_t first, uint16_t second) {
        muwFirst = first;
        muwSecond = second;
    }

    template <size_t N>
    void Lay(const Step (&steps)[N]) {
        // Steps that do not apply are skipped, and the rest are appended in table order, so the
        // table order is the playing order.
        for (const Step& step : steps) {
            if (Takes(step.meWho)) {
                Lay(step);
            }
        }
    }

private:
    bool Takes(Who who) const {
        switch (who) {
        case Who::All: return true;
        case Who::PC: return mbPC;
        case Who::Into: return mbInto;
        // Since mbInto requires a playable character, this accepts soldiers and civilians as well.
        // PCNotInto is the narrower test that leaves them out.
        case Who::NotInto: return !mbInto;
        case Who::PCNotInto: return mbPC && !mbInto;
        case Who::Kind6: return mDoor.mulDoorKind == VLdoorKindLiftFar;
        case Who::NotKind6: return mDoor.mulDoorKind != VLdoorKindLiftFar;
        case Who::Kind2: return mDoor.mulDoorKind == VLdoorKindBuildingNoCivilians;
        }
        return false;
    }

    uint16_t Animation(const Step& step) const {
        // The stance replacement wins over everything else, and is checked before the markers are
        // resolved. It applies only to steps that name one, such as 37 with 230.
        if (step.muwStance != 0 && mbStance) {
            return step.muwStance;
        }
        switch (step.muwAnimation) {
        case kWalkStep: return muwWalk;
        case kFirst: return muwFirst;
        case kSecond: return muwSecond;
        default: return step.muwAnimation;
        }
    }

    float Distance(VLanimation animation) const {
        return static_cast<float>(mActor.mpSprite->GetDistanceForAnimation(animation));
    }

    float FloatValue(Value value) const {
        switch (value) {
        case Value::None: return 0.0f;
        // Measures the animations that follow in kLadderUpAToB. Step 13 is laid for playable
        // characters only, so a soldier's value counts just its climbing animation, 230 in its
        // stance and 37 otherwise. The absolute value is taken after adding, so distances of
        // opposite sign offset each other: 5 and -20 give 15.
        case Value::LadderIn:
            if (!mbSoldier) return std::fabs(Distance(VLanimation(13)) + Distance(VLanimation(37)));
            return std::fabs(Distance(VLanimation(mbStance ? 230 : 37)));
        case Value::LadderDown: return std::fabs(Distance(VLanimation(34)));
        case Value::Fixed45: return 45.0f;
        case Value::Fixed60: return 60.0f;
        case Value::Wall19: return std::fabs(Distance(VLanimation(19)));
        case Value::Wall256: return std::fabs(Distance(VLanimation(256)));
        case Value::Wall13And24: return std::fabs(Distance(VLanimation(13)) + Distance(VLanimation(24)));
        case Value::Entry: {
            // The side the actor comes from.
            const KXGeoVector2D span(mDoor.mpointMiddle, mDoor.GetPoint(mbDirection));
            // Scales with the way to the middle of the door: a norm of 200 gives 6.
            return 0.03f * span.Norm(1.0f);
        }
        }
        return 0.0f;
    }

    void Lay(const Step& step) {
        // The action is changed on the element at once, while the table is being laid, not when
        // the orders around it are played. Its place in the table therefore does not delay it.
        if (step.muwAnimation == kAction16) {
            mElement.SetActionRecursive(VLanimation(16));
            return;
        }
        // The order is handed to the element at the end and not deleted here. Whatever a step
        // leaves unset, such as the target for At::None, keeps the value VLOrder starts with.
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(Animation(step));
        switch (step.meAt) {
        case At::None: break;
        case At::Middle: order->mptTarget = mDoor.mpointMiddle; break;
        case At::Near: order->mptTarget = mDoor.GetPoint(mbDirection); break;
        case At::Far: order->mptTarget = mDoor.GetPoint(!mbDirection); break;
        }
        // The 201 test looks at the resolved animation, so it also works for kWalkStep and the
        // stairs pair, whose numbers are known only at this point.
        if ((step.mucMarks & kBack) != 0 || ((step.mucMarks & kBackIf201) != 0 && order->meAnimation == 201)) {
            order->mbParam2 = true;
        }
        if ((step.mucMarks & kNoFacing) != 0) {
            order->mbParam3 = false;
        }
        order->mfValue = FloatValue(step.meValue);
        mElement.InsertOrderAsLast(order);
    }

    VLElementActor& mActor;
    Movement& mElement;
    const VLDoor& mDoor;
    bool mbDirection;
    bool mbPC = false;
    bool mbSoldier = false;
    bool mbStance = false;
    // Set in the constructor and only ever narrowed afterwards, by NotWhenCrouched; that call has
    // to come before Lay.
    bool mbInto = false;
    uint16_t muwWalk = 0;
    uint16_t muwFirst = 0;
    uint16_t muwSecond = 0;
};

// The side is kept in the actor's mbDoorSide; the steps go through the door recorded in its
// position, none without one.
template <typename Steps>
void LayRecorded(VLElementActor& actor, Movement& element, bool direction, Steps steps) {
    // Stored even when no door is recorded and no steps follow.
    actor.mbDoorSide = direction;
    // The door comes from the sprite, not from the element, so mpGate must be set before any of
    // the building, ladder, wall or stairs methods is called. TranslatePassDoor does this.
    const auto* door = dynamic_cast<const VLDoor*>(actor.mpSprite->mpGate);
    if (door != nullptr) {
        Choreography choreography(actor, element, *door, direction);
        steps(choreography, *door);
    }
}

}  // namespace

// Turns one door movement into orders: finds the side the actor is on, checks that it may pass,
// records the door in the sprite, and then lays the table for the kind of door. A missing gate, or
// a kind above VLdoorKindReinforcement, lays nothing and leaves the element's state alone.
void VLElementActor::TranslatePassDoor(VLSequenceElementMovement* move) {
    VLSpriteInterface& sprite = *mpSprite;
    sprite.mcAntiVibration = 0;
    auto* door = dynamic_cast<VLDoor*>(move->mpGate);
    if (door == nullptr || door->mulDoorKind > VLdoorKindReinforcement) {
        return;
    }
    const VLdoorKind kind = door->mulDoorKind;
    const bool plain = kind == VLdoorKindPlain || kind == VLdoorKindGate || kind == VLdoorKindPassage ||
                       kind == VLdoorKindReinforcement;
    const bool building = kind == VLdoorKindBuilding || kind == VLdoorKindBuildingNoCivilians;
    // True means from side A to side B. Any actor not in sector B counts as coming from A, even if
    // its sector is neither of the two.
    const bool direction = sprite.mpSector != door->mpSectorB;
    // Bit 0x2 of the movement flags counts only at plain doors; for buildings and lifts the option
    // is always false.
    const bool option = plain && (move->mulFlags & 0x2) != 0;
    if (!door->IsActorAutorized(direction, this, true, false, option)) {
        // A refused actor gets no orders, and the return comes before the sprite's gate and side
        // are overwritten.
        move->SetState(VLSequenceElement::StateMerged, VLSequenceElement::LaterLevels);
        return;
    }
    // Recorded before any table is laid, because LayRecorded reads the door back from here and
    // PassDoor clears it again.
    sprite.mpGate = door;
    sprite.mbAuxiliaryFlagB = direction;
    // The plain and building tables contain kWalkStep, so the movement animation must be settled
    // first. Stairs do this in their own method; the ladder and wall tables use fixed numbers.
    if (plain || building) {
        DetermineMovementAnimation(move);
    }
    if (plain) {
        Choreography choreography(*this, *move, *door, direction);
        choreography.NotWhenCrouched();
        choreography.Lay(kPlain);
        return;
    }
    if (building) {
        TranslatePassDoorBuilding(move, direction);
        return;
    }
    // The lift is looked for on side B only. If B is not a lift sector, no orders are laid
    // although the door is already recorded.
    const auto* lift = dynamic_cast<const VLSectorLift*>(door->mpSectorB);
    if (lift == nullptr) {
        return;
    }
    const bool orientation = kind != VLdoorKindLift;
    switch (lift->mulKind) {
    case VLliftKindStairs: TranslatePassDoorStairs(move, orientation, direction); break;
    case VLliftKindLadder: TranslatePassDoorLadder(move, orientation, direction); break;
    case VLliftKindWall: TranslatePassDoorWall(move, orientation, direction); break;
    default: break;
    }
}

void VLElementActor::TranslatePassDoorBuilding(VLSequenceElementMovement* element, bool direction) {
    LayRecorded(*this, *element, direction, [&](Choreography& choreography, const VLDoor&) {
        direction ? choreography.Lay(kBuildingToB) : choreography.Lay(kBuildingToA);
    });
}

// Orientation picks the Up or Down pair of tables, and direction the way through: true for A to B.
void VLElementActor::TranslatePassDoorLadder(VLSequenceElementMovement* element, bool orientation, bool direction) {
    LayRecorded(*this, *element, direction, [&](Choreography& choreography, const VLDoor&) {
        if (orientation) {
            direction ? choreography.Lay(kLadderUpAToB) : choreography.Lay(kLadderUpBToA);
        } else {
            direction ? choreography.Lay(kLadderDownAToB) : choreography.Lay(kLadderDownBToA);
        }
    });
}

void VLElementActor::TranslatePassDoorWall(VLSequenceElementMovement* element, bool orientation, bool direction) {
    LayRecorded(*this, *element, direction, [&](Choreography& choreography, const VLDoor& door) {
        if (!orientation) {
            direction ? choreography.Lay(kWallDownAToB) : choreography.Lay(kWallDownBToA);
        } else if (!direction) {
            choreography.Lay(kWallUpBToA);
        } else if (door.mulDoorKind == VLdoorKindLiftFar) {
            choreography.Lay(kWallUpAToBKind6);
        } else {
            choreography.Lay(kWallUpAToB);
        }
    });
}

// Chooses two animations from the walk, one for each half of the passage. The movement animation
// is determined here because TranslatePassDoor does so only for plain doors and buildings.
void VLElementActor::TranslatePassDoorStairs(VLSequenceElementMovement* element, bool, bool direction) {
    DetermineMovementAnimation(element);
    const auto walk = static_cast<uint16_t>(element->meAnimation);
    LayRecorded(*this, *element, direction, [&](Choreography& choreography, const VLDoor&) {
        switch (walk) {
        case 6: choreography.Pair(6, 7); break;
        case 10: choreography.Pair(10, 294); break;
        // Any other walk is used for both halves. With 201 both orders resolve to 201, so the
        // kBackIf201 marks make both of them play backwards.
        default: choreography.Pair(walk, walk); break;
        }
        direction ? choreography.Lay(kStairsAToB) : choreography.Lay(kStairsBToA);
    });
}

// Moves the actor across in a fixed order: release the old sector, change layer and sector, fix up
// the position, then enter the new sector. Direction true leads to side B. The door pointer is
// used without a test and must not be null.
void VLElementActor::PassDoor(VLDoor* door, bool direction) {
    VLSpriteInterface& sprite = *mpSprite;
    VLSoldierInterface* soldier = AsSoldier(this);
    // Looked up before the sector changes, because the floor is set further down only for an actor
    // that came out of a building.
    auto* leftBuilding = dynamic_cast<VLSectorBuilding*>(sprite.mpSector);
    if (leftBuilding != nullptr) {
        if (soldier != nullptr) {
            soldier->PassHouseDoor(false);
        }
        leftBuilding->Leave(this);
    } else if (auto* lift = dynamic_cast<VLSectorLift*>(sprite.mpSector)) {
        // Only ladders and walls have their occupation released here; stairs are left alone. The
        // kind of the door being passed decides which of the two directions is freed.
        if (lift->mulKind == VLliftKindLadder || lift->mulKind == VLliftKindWall) {
            if (door->mulDoorKind == VLdoorKindLiftDown) {
                lift->SetOccupiedUpwards(this, false);
            } else {
                lift->SetOccupiedDownwards(this, false);
            }
        }
    }

    if (direction) {
        ChangeLayerAndSector(door->musLayerB, door->mpSectorB);
    } else {
        ChangeLayerAndSector(door->musLayerA, door->mpSectorA);
    }
    // The floor is taken from side A at that side's door point. If A is not a motion area, a null
    // obstacle is passed on.
    if (leftBuilding != nullptr) {
        const auto* area = dynamic_cast<const VLSectorMotionArea*>(door->mpSectorA);
        sprite.SetObstacleAndMaterial(area != nullptr ? area->GetProjectionArea(door->mpointA) : nullptr);
    }
    if (!direction) {
        sprite.ComputePositionAll();
    }
    // From here on LayRecorded finds no door and lays nothing until TranslatePassDoor records one
    // again.
    sprite.mpGate = nullptr;

    // Reads the sector again after the change, so a door joining two buildings runs both Leave on
    // the old one and Enter on the new one.
    if (auto* entered = dynamic_cast<VLSectorBuilding*>(sprite.mpSector)) {
        if (soldier != nullptr) {
            soldier->PassHouseDoor(true);
        }
        entered->Enter(this);
    }
    // Applied on every pass in either direction; unlike at patch lines, neither mbOn nor the
    // occupants are looked at.
    if (door->mpPatch != nullptr) {
        door->mpPatch->Apply();
    }
}

// True in postures 4, 5 and 9 whatever the command, and otherwise only while a current element
// runs command 19, the door passage, or 45. Posture 9 also keeps CheckForLineCrossing from
// applying lines.
bool VLElementActor::IsVeryVeryBusy() const {
    const uint32_t posture = mpSprite->mulPosture;
    if (posture == 4 || posture == 5 || posture == 9) {
        return true;
    }
    const VLcommand command = GetCommand();
    return mpCurrentElement != nullptr && (command == 19 || command == 45);
}
