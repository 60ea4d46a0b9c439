// The transitions a human makes before a command's own orders: the bow, the sword, the guard and
// the shield put away or kept as the command's masks say, the bow raised or lowered for a shot,
// and posture 24 left. Each appends the orders of another command (or its own) and records on the
// element the posture and action state they lead to; the rest is the actor core's.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

struct Masks {
    uint16_t muwCommand;
    uint32_t mulAction, mulPosture, mulFinal;
};

// The masks of the human's commands, one row per command.
constexpr Masks kMasks[] = {
    {29, 0x10099, 0x40001, 0x80}, {31, 0x10099, 0x40001, 0x80}, {32, 0x89, 0x40001, 0},
    {33, 0x99, 0x40001, 0x10},    {34, 0x99, 0x40001, 0x8},     {35, 0x10099, 0x44001, 0x8},
    {178, 0x10099, 0x44001, 0x8}, {36, 0x10089, 0x1, 0x8},      {38, 0, 0, 0},
    {39, 0, 0, 0},                {40, 0, 0, 0},                {41, 0, 0, 0},
    {42, 0, 0, 0},                {43, 0, 0, 0},                {44, 0, 0, 0},
    {71, 0, 0, 0},                {74, 0, 0, 0},                {51, 0xa1, 0x1, 0x20},
    {69, 0xa1, 0x1, 0x20},        {52, 0x8a1, 0x1, 0x20},       {53, 0x8a1, 0x1, 0x20},
    {55, 0x8a1, 0x1, 0x20},       {56, 0x8a1, 0x1, 0x20},       {57, 0x8a1, 0x1, 0x20},
    {58, 0x8a1, 0x1, 0x20},       {59, 0x8a1, 0x1, 0x20},       {60, 0x8a1, 0x1, 0x20},
    {61, 0x8a1, 0x1, 0x20},       {62, 0x8a1, 0x1, 0x20},       {63, 0x8a1, 0x1, 0x20},
    {64, 0x8a1, 0x1, 0x20},       {65, 0x8a1, 0x1, 0x20},       {66, 0x8a1, 0x1, 0x20},
    {67, 0x8a1, 0x1, 0x20},       {68, 0x8a1, 0x1, 0x20},       {70, 0x8a1, 0x1, 0x20},
    {54, 0xe1, 0x1, 0x40},        {75, 0x81, 0x1, 0},           {86, 0x81, 0x1, 0},
    {85, 0x81, 0x41, 0},          {106, 0x281, 0x1, 0},         {107, 0x281, 0x1, 0},
    {108, 0x681, 0x1, 0x100},     {160, 0x1dff9, 0, 0x4},       {161, 0x1dff9, 0, 0x4},
    {176, 0x87, 0x1, 0},
};

void SetAction(VLSequenceElement* element, uint32_t state) { element->meActionState = VLactionState(state); }

}  // namespace

void VLElementActorHuman::GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                                             uint32_t& finalAction) {
    for (const Masks& row : kMasks) {
        if (row.muwCommand == element->meCommand) {
            action = row.mulAction;
            posture = row.mulPosture;
            finalAction = row.mulFinal;
            return;
        }
    }
    VLElementActor::GetTransitionFlags(element, action, posture, finalAction);
}

bool VLElementActorHuman::MakeActionTransition(uint32_t flags, VLSequenceElement* element) {
    const bool freeHands = (flags & 0x1) != 0;
    // Puts away what the human holds unless the mask keeps it.
    auto leave = [&](uint32_t keep, uint32_t command, uint32_t state) {
        if (freeHands && (flags & keep) == 0) {
            Translate(element, VLcommand(command));
            SetAction(element, state);
        }
        return true;
    };
    switch (mulActionState) {
    case 4:
        return leave(0x8, 32, 0);
    case 5:
        if (freeHands && (flags & 0x10) == 0) {
            Translate(element, VLcommand(33));
            if ((flags & 0x8) != 0) {
                SetAction(element, 4);
            } else {
                Translate(element, VLcommand(32));
                SetAction(element, 0);
            }
        }
        return true;
    case 7: case 8: case 9:
        return leave(0x20, 51, 0);
    case 10:
        // The guard is left whatever the hands need, unless the mask keeps it.
        if ((flags & 0x40) == 0) {
            Translate(element, VLcommand(54));
            SetAction(element, 7);
        }
        return true;
    case 11:
        return true;
    case 12: case 13: case 14:
        return leave(0x200, 107, 0);
    case 15:
        return leave(0x800, 139, 0);
    case 16:
        return leave(0x1000, 142, 0);
    default:
        return VLElementActor::MakeActionTransition(flags, element);
    }
}

bool VLElementActorHuman::MakePostureTransition(uint32_t flags, VLSequenceElement* element) {
    if (mpSprite->mulPosture != 24) {
        return VLElementActor::MakePostureTransition(flags, element);
    }
    if ((flags & 0x1) != 0 && (flags & 0x20000) == 0) {
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(269);
        order->mbParam3 = false;
        element->InsertOrderAsLast(order);
        element->mePosture = VLposture(1);
    }
    return true;
}

bool VLElementActorHuman::MakeFinalActionTransition(uint32_t flags, VLSequenceElement* element) {
    const uint32_t state = element->meActionState;
    if ((flags & 0x8) != 0) {
        if (state == 0) {
            Translate(element, VLcommand(29));
            SetAction(element, 4);
        }
    } else if ((flags & 0x10) != 0) {
        if (state == 0) {
            Translate(element, VLcommand(29));
            Translate(element, VLcommand(34));
        } else if (state == 4 || state == 6) {
            Translate(element, VLcommand(34));
        }
        SetAction(element, 5);
    } else if ((flags & 0x80) == 0) {
        return VLElementActor::MakeFinalActionTransition(flags, element);
    }
    return true;
}
