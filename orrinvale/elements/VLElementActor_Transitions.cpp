// The transitions an element gets in front of its own orders: from the posture and action state
// the actor has when the element arrives to those its command needs. Each transition reads the
// element's recorded posture and action state and writes them as it appends orders.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// Each set drives one step of GenerateTransition: mulAction feeds MakeActionTransition, mulPosture
// MakePostureTransition and mulFinal MakeFinalActionTransition. In the first two, some bits demand
// a state and others excuse states that may stay as they are. A set of 0 asks for nothing, and its
// step succeeds without an order.
struct TransitionFlags {
    uint32_t mulAction, mulPosture, mulFinal;
};

// Commands 20 and 21 by the movement's animation.
TransitionFlags MovementFlags(VLanimation animation) {
    // For animation 6 the posture set 0x31C1 asks for posture 1 by its bit 0x1, while 0x40, 0x80
    // and 0x100 let postures 10, 4 and 5 stand. Animation 10 has 0x3181, without 0x40, so an actor
    // in posture 10 first goes through command 78.
    switch (animation) {
    case 6: case 7: return {0x2A3, 0x31C1, 0};
    case 10: return {0xA5, 0x3181, 0};
    case 16: return {0x85, 0x182, 0};
    case 20: case 21: case 298: case 299: return {0x7, 0x101, 0};
    case 35: case 38: return {0x7, 0x81, 0};
    case 290: case 304: return {0xA5, 0x181, 0};
    case 303: return {0xA3, 0x181, 0};
    case 305: return {0x283, 0x1, 0};
    default: return {0, 0, 0};
    }
}

// Command 19 by the door's kind and, for a lift door, the kind of the lift on its far side.
TransitionFlags DoorFlags(const VLElementActor& actor, const VLDoor* door) {
    if (door == nullptr) {
        return {0, 0, 0};
    }
    switch (door->mulDoorKind) {
    case 0:
        return {0x2A7, 0x3041, 0};
    case 1: case 2: case 3: case 7:
        return {0x2A7, 0x1041, 0};
    case 4: case 5: {
        // The far side is mpSectorB only for an actor in mpSectorA; otherwise it is mpSectorA. A
        // far sector that is null or no lift fails the cast below and asks for no transition.
        VLSector* far = actor.mpSprite->mpSector == door->mpSectorA ? door->mpSectorB : door->mpSectorA;
        const auto* lift = dynamic_cast<const VLSectorLift*>(far);
        if (lift == nullptr) {
            return {0, 0, 0};
        }
        if (lift->mulKind == VLliftKindStairs) {
            return {0x2A7, 0x3041, 0};
        }
        if (lift->mulKind == VLliftKindLadder || lift->mulKind == VLliftKindWall) {
            // Only posture 1 is asked for; with an action set of 0 the actor keeps its action
            // state.
            return {0, 0x1, 0};
        }
        return {0, 0, 0};
    }
    default:
        return {0, 0, 0};
    }
}

// The simple message 34 (stature) on the bus.
void SendStature() {
    if (VLMessengerInterface::mpInstance != nullptr) {
        VLMessengerInterface::mpInstance->ForwardMessage(VLMessageSimple(MSG_STATURE_CHANGE_END));
    }
}

}  // namespace

void VLElementActor::GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                                        uint32_t& finalAction) {
    TransitionFlags flags{0, 0, 0};
    const bool movement = element->mucKind == VLSequenceElement::KindMovement;
    auto* move = movement ? static_cast<VLSequenceElementMovement*>(element) : nullptr;
    switch (element->meCommand) {
    case 19:
        flags = DoorFlags(*this, move != nullptr ? dynamic_cast<VLDoor*>(move->mpGate) : nullptr);
        break;
    case 20: case 21:
        if (move != nullptr) {
            flags = MovementFlags(move->meAnimation);
        }
        break;
    case 26: case 27: case 28:
        flags = {0xA1, 0x401, 0};
        break;
    case 77:
        flags = {0x7, 0x1, 0};
        break;
    case 78:
        flags = {0x7, 0x2, 0};
        break;
    case 160: case 161:
        // In posture 1 and action state 2, the action step appends order 8 and records state 0,
        // then the final step appends 3 and 4 and records state 1.
        flags = {0x1, 0, 0x4};
        break;
    default:
        break;
    }
    action = flags.mulAction;
    posture = flags.mulPosture;
    finalAction = flags.mulFinal;
}

bool VLElementActor::GenerateTransition(VLSequenceElement* element) {
    uint32_t action = 0;
    uint32_t posture = 0;
    uint32_t finalAction = 0;
    GetTransitionFlags(element, action, posture, finalAction);
    // The sequence of the steps matters. The action step picks its order by the posture the
    // element still has (state 2 is left by 8 in posture 1, by 17 in posture 10), and the final
    // step builds on the posture and state the other two leave. The first failure skips the rest,
    // while orders appended so far stay in the list.
    if (!MakeActionTransition(action, element) || !MakePostureTransition(posture, element) ||
        !MakeFinalActionTransition(finalAction, element)) {
        return false;
    }
    // Counted before the element's own orders join the list, so the number tells where the
    // transitions end.
    element->muwTransitionOrders = static_cast<uint16_t>(element->mlistOrders.GetSize());
    return true;
}

bool VLElementActor::MakeActionTransition(uint32_t flags, VLSequenceElement* element) {
    if ((flags & 0x1) == 0 || element->meActionState == 0) {
        return true;
    }
    // The order that puts the actor's hands down, or 0 when the flags excuse it; false when the
    // actor cannot get out of its action state.
    uint32_t animation = 0;
    const bool movement = element->IsPartOfMovement();
    if (element->mePosture == 1) {
        switch (element->meActionState) {
        case 1:
            animation = (flags & 0x100) != 0 ? 0 : 2;
            break;
        case 2:
            // Part of a movement, an element keeps states 2 and 3 even without the excusing flag.
            // The animation stays 0, so the recorded state is left alone too.
            animation = (flags & 0x2) != 0 || movement ? 0 : 8;
            break;
        case 3:
            animation = (flags & 0x4) != 0 || movement ? 0 : 12;
            break;
        case 12:
            // Command 106 ends as finished in this state instead of getting order 173, and the
            // false result stops GenerateTransition.
            if (element->meCommand == 106) {
                element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
                return false;
            }
            animation = (flags & 0x200) != 0 ? 0 : 173;
            break;
        case 17:
            animation = (flags & 0x4000) != 0 ? 0 : 253;
            break;
        default:
            // In posture 1 a state not listed has no order that leads out of it, so the transition
            // fails. In the other postures such a state passes unchanged.
            return false;
        }
    } else if (element->mePosture == 10 && element->meActionState == 2) {
        animation = (flags & 0x2) != 0 || movement ? 0 : 17;
    }
    if (animation != 0) {
        vlelements::Append(element, animation);
        element->meActionState = VLactionState(0);
    }
    return true;
}

bool VLElementActor::MakePostureTransition(uint32_t flags, VLSequenceElement* element) {
    // Translates the element with the command that brings the actor into the posture.
    auto through = [this, element](uint32_t command, uint32_t posture) {
        // The command is passed as an override: the element's own meCommand stays, and any orders
        // land in the same list. The posture is recorded whether or not an order was appended, and
        // the constant true lets the cases below chain this after their excusing bit.
        Translate(element, VLcommand(command));
        element->mePosture = VLposture(posture);
        return true;
    };
    // Bit 0x1 is tested first, so it wins over 0x2 when both are set.
    if ((flags & 0x1) != 0) {
        switch (element->mePosture) {
        case 1:
            return true;
        case 3:
            return (flags & 0x800) != 0 || through(71, 1);
        case 4:
            // Postures 4 and 5 are either accepted as they are or fail the transition; no command
            // leads out of them here.
            return (flags & 0x80) != 0;
        case 5:
            return (flags & 0x100) != 0;
        case 10:
            if ((flags & 0x40) != 0) {
                return true;
            }
            // The actor already has the posture command 77 leads to, so only the stature message
            // goes out and false ends the transition. Command 78 in posture 1 is the mirror case
            // below.
            if (element->meCommand == 77) {
                SendStature();
                return false;
            }
            return through(78, 1);
        case 14:
            return (flags & 0x400) != 0 || through(94, 1);
        case 20:
            return (flags & 0x10000) != 0 || through(98, 1);
        default:
            return false;
        }
    }
    if ((flags & 0x2) != 0) {
        switch (element->mePosture) {
        case 4:
            return (flags & 0x80) != 0;
        case 5:
            return (flags & 0x100) != 0;
        case 10:
            return true;
        case 1:
            if (element->meCommand == 78) {
                SendStature();
                return false;
            }
            return through(77, 10);
        default:
            return false;
        }
    }
    return true;
}

bool VLElementActor::MakeFinalActionTransition(uint32_t flags, VLSequenceElement* element) {
    // Read after the posture step, so an actor just brought to posture 1 counts as standing.
    const bool standing = element->mePosture == 1;
    const VLactionState state = element->meActionState;
    // The first bit found among 0x4, 0x1, 0x2 and 0x8 decides alone. Under 0x4 the state is
    // recorded only together with its two orders.
    if ((flags & 0x4) != 0) {
        if (standing && state == 0) {
            vlelements::Append(element, 3);
            vlelements::Append(element, 4);
            element->meActionState = VLactionState(1);
        }
    } else if ((flags & 0x1) != 0) {
        if (standing && state == 0) {
            vlelements::Append(element, 5);
        } else if (standing && state == 3) {
            vlelements::Append(element, 11);
        }
        element->meActionState = VLactionState(2);
    } else if ((flags & 0x2) != 0) {
        if (standing && state == 0) {
            vlelements::Append(element, 5);
            vlelements::Append(element, 9);
        } else if (standing && state == 3) {
            vlelements::Append(element, 9);
        }
        element->meActionState = VLactionState(3);
    } else if ((flags & 0x8) != 0) {
        Translate(element, VLcommand(29));
        element->meActionState = VLactionState(4);
    }
    return true;
}
