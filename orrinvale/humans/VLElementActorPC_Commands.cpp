// How a playable character takes a command: the commands only a character of the player gets
// (its portrait's actions, carrying, the shoulder pair, begging, listening, whistling, eating,
// healing, throwing, dropping ammunition, script targets), their priorities and transition masks,
// its extra postures, the walk behind a raised shield, and the companion it covers with its
// shield. Whatever it does not handle goes to the human's operation of the same name.
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"


namespace {

using Element = VLSequenceElement;

// TranslateShield passes this kind both when it removes a marker and when it adds one; the two
// calls must agree for the new danger point to replace the old.
constexpr VLtitbitKind kShieldTitbit = VLtitbitKind(10);
constexpr uint32_t kNextTitbitId = 0xFFFFFFFF;
// Where a shield bearer stops by the companion it covers, with no danger point to face.
constexpr float kCoverDistance = 50.0f;

// Accepts 12, 13 and 14. TranslateShield treats just 12 and 14 as already raised, so the two tests
// are not interchangeable.
bool IsShieldRaised(uint32_t state) { return state >= 12 && state <= 14; }

// A null element is fine here: the cast then gives null and the answer is false.
bool IsNetObject(const VLElement* element) {
    const auto* object = dynamic_cast<const VLElementObject*>(element);
    return object != nullptr && object->mObjectType == VLobjectTypes::kNet;
}

// The transition masks of the character's own commands: action, posture.
struct CommandMasks {
    uint16_t muwCommand;
    // Bits read by MakeActionTransition and MakePostureTransition. Posture bit 0x1 asks to leave
    // special postures, while bits such as 0x200 or 0x400 let the character keep one of them.
    uint32_t mulAction, mulPosture;
};
// Searched from the top by GetTransitionFlags, and each command has one row, so the order of rows
// does not matter. Commands 84, 160 and 161 have no row because their masks depend on the target
// or the sector.
constexpr CommandMasks kCommandMasks[] = {
    {10, 1, 1},       {87, 1, 1},      {88, 1, 1},   {89, 1, 1},    {90, 1, 1},     {91, 1, 1},     {92, 1, 1},
    {93, 1, 1},       {95, 1, 1},      {97, 1, 1},   {99, 1, 1},    {101, 1, 1},    {105, 1, 1},    {110, 1, 1},
    {111, 1, 1},      {112, 1, 1},     {113, 1, 1},  {114, 1, 1},   {115, 1, 1},    {116, 1, 1},    {117, 1, 1},
    {45, 0x103, 0x210}, {50, 0x21, 1}, {83, 0x21, 0x241}, {94, 1, 8}, {96, 1, 0x10}, {98, 1, 0x8000},
    {100, 0x2000, 1}, {102, 1, 0x20}, {103, 1, 0x41}, {104, 1, 0x41}, {109, 1, 0x41},
};

// The order that holds a posture while the character stays (0: the human decides).
uint32_t StayingOrder(uint32_t posture) {
    // Posture 23 is absent because TranslateStaying answers it beforehand from the action state.
    switch (posture) {
    case 11: return 186;
    case 14: return 182;
    case 15: return 199;
    case 16: return 130;
    case 20: return 242;
    case 21: return 134;
    case 22: return 136;
    default: return 0;
    }
}

}  // namespace

// A priority already decided on the element wins. Otherwise the single cases are tried, then the
// two ranges, and what remains is left to the human.
VLpriority VLElementActorPC::DeterminePriority(VLSequenceElement* element) {
    if (element->mePriority != Element::PriorityUndecided) {
        return element->mePriority;
    }
    const uint32_t command = element->meCommand;
    switch (command) {
    case 24: case 81: case 82:
        return VLpriority(10);
    case 45: case 83:
        return VLpriority(0);
    case 77: case 78:
        return VLpriority(7);
    case 84: case 87: case 88: case 89: case 90: case 91: case 92:
        return VLpriority(8);
    default:
        break;
    }
    if (command >= 93 && command <= 100) return VLpriority(0);
    // The gap is deliberate to keep in mind when adding commands: 106, 107 and 108 fall through to
    // the human's priority, although Translate handles 106 and 107 here.
    if ((command >= 101 && command <= 105) || (command >= 109 && command <= 117)) return VLpriority(8);
    return VLElementActorHuman::DeterminePriority(element);
}

// Answers true once a command has been taken and false when it is refused. Cases that merely
// prepare the character break out of the switch and continue with the human's Instruct.
bool VLElementActorPC::Instruct(VLSequenceElement* element) {
    // Done ahead of the switch, so even a command refused below ends the frozen state.
    mbFrozen = false;
    switch (element->meCommand) {
    case 20: {
        auto* move = VLSequenceElementMovement::From(element);
        VLElementActorHuman* carrier = AsHumanActor(mpCarrier != nullptr ? mpCarrier->GetElement() : nullptr);
        // All four conditions are needed: a movement element, flag 0x800, the posture on the
        // shoulders (16), and a carrier that is a human actor. If one fails, the character takes
        // the movement itself.
        if (move != nullptr && (move->mulFlags & 0x800) != 0 && mpSprite->mulPosture == 16 && carrier != nullptr) {
            // The companion underneath walks with this character on its shoulders.
            move->mulFlags &= ~(0x800u | 0x4u);
            // The element must belong to the carrier before the carrier is instructed. With 0x800
            // already cleared, the carrier's own Instruct cannot take this branch again and pass
            // the movement on.
            move->mpActor = carrier;
            carrier->Instruct(move);
            return true;
        }
        break;
    }
    case 77:
    case 78:
        // With opponents present the posture change is refused, and simple command 34 is sent in
        // its place.
        if (mlistOpponents.GetSize() > 0) {
            pcorders::SendSimple(34);
            return false;
        }
        // A movement under way is left running; any other current element is stopped with 7, the
        // same priority DeterminePriority gives to 77 and 78.
        if (mpCurrentElement != nullptr && !mpCurrentElement->IsPartOfMovement()) {
            Stop(VLpriority(7));
        }
        break;
    case 81:
    case 82:
        // These commands consist of speech alone: the element is finished at once and no order is
        // appended to it.
        pcorders::SetState(element, Element::StateFinished);
        HeroSpeaking(element->meCommand == 81 ? 13 : 6, 0, 255);
        return true;
    default:
        break;
    }
    return VLElementActorHuman::Instruct(element);
}

// Handles 146 on a generic element, whose fields 15 and 17 feed HeroSpeaking. The element is
// marked finished straight after, since no order will do it later.
void VLElementActorPC::ExecuteImmediately(VLSequenceElement* element) {
    const VLSequenceElementGeneric* generic = pcorders::GenericOf(element);
    if (element->meCommand != 146 || generic == nullptr) {
        VLElementActorHuman::ExecuteImmediately(element);
        return;
    }
    HeroSpeaking(static_cast<uint16_t>(generic->GetPropertyAsInteger(VLfield(15))), 4,
                 static_cast<uint16_t>(generic->GetPropertyAsInteger(VLfield(17))));
    pcorders::SetState(element, Element::StateFinished);
}

// Turns a command into orders appended to the element, in the sequence they are to run. A command
// of 0 means the element's own; MakePostureTransition passes an explicit one to insert the orders
// that leave a posture first.
void VLElementActorPC::Translate(VLSequenceElement* element, VLcommand command) {
    const bool explicitCommand = command != 0;
    const uint32_t c = explicitCommand ? static_cast<uint32_t>(command) : static_cast<uint32_t>(element->meCommand);
    // This is the posture planned for the element, which transitions may already have changed, and
    // not necessarily the one the sprite shows now.
    const uint32_t posture = element->mePosture;
    const bool crouched = posture == 10;
    VLElement* const target = pcorders::TargetOf(element);
    const VLSequenceElementGeneric* const generic = pcorders::GenericOf(element);
    switch (c) {
    case 10: {
        // A missing field or a door of another class leaves this null, and the order is then 239.
        const auto* door = generic != nullptr ? dynamic_cast<const VLDoor*>(generic->GetPropertyAsDoor(VLfield(36)))
                                              : nullptr;
        pcorders::Append(element, door != nullptr && door->mulDoorKind == VLdoorKindBuildingNoCivilians ? 271 : 239);
        return;
    }
    case 45:
        if (mpSprite->mulPosture == 16) {
            VLElement* carrier = mpCarrier != nullptr ? mpCarrier->GetElement() : nullptr;
            VLOrder* fall = pcorders::Append(element, 301);
            // The carrier's position has to be copied before the link to it is cleared below.
            if (carrier != nullptr) fall->mv3D = carrier->mpSprite->mvPosition3D;
            mpCarrier = nullptr;
        } else {
            pcorders::Append(element, 44);
            mpCarriedBody = nullptr;
        }
        return;
    case 77: pcorders::Append(element, 13); return;
    case 78: pcorders::Append(element, 18); return;
    case 83: TranslateJump(element); return;
    case 84:
        // GetTransitionFlags makes the same distinction for command 84: a net gets posture mask 1,
        // other targets 0x41. The two must stay in step, since the order for a net does not vary
        // with crouching.
        if (target != nullptr && IsNetObject(target)) {
            pcorders::Append(element, 169, target);
        } else {
            pcorders::Append(element, crouched ? 248 : 126, target);
        }
        return;
    case 87: pcorders::Append(element, 217, target); return;
    case 88: pcorders::Append(element, 218, target); return;
    case 89: pcorders::Append(element, 220, target); return;
    case 90: pcorders::Append(element, 124); return;
    case 91:
        pcorders::Append(element, 243)->mv3D = generic != nullptr ? generic->GetPropertyAs3DPoint(VLfield(32)) : KXGeoPoint3D();
        return;
    case 92:
        pcorders::Append(element, 168)->mv3D = generic != nullptr ? generic->GetPropertyAs3DPoint(VLfield(31)) : KXGeoPoint3D();
        return;
    case 93: pcorders::Append(element, 180); return;
    case 94: {
        // Given by a transition, the posture the transitions lead to; as the element's own
        // command, the posture the character holds now.
        const uint32_t from = explicitCommand ? posture : static_cast<uint32_t>(mpSprite->mulPosture);
        // Example: MakePostureTransition calls this with 94 while the planned posture is still 15.
        // With a carried body that gives 200 and then 181, without one 249 alone. From posture 14
        // it gives just 181.
        if (from == 15 && mpCarriedBody != nullptr) {
            pcorders::Append(element, 200);
            pcorders::Append(element, 181);
        } else {
            pcorders::Append(element, from == 15 ? 249 : 181);
        }
        return;
    }
    case 95: {
        auto* companion = dynamic_cast<VLElementActorPC*>(target);
        // The test looks for solid obstacles from 50 to 90 above the companion's position, and
        // passes when the companion has no grid.
        if (companion != nullptr && companion->CanCarryOnShoulders()) {
            pcorders::Append(element, 128, target);
        } else {
            // No room above the companion: it ends its help.
            if (companion != nullptr && mpSequenceManager != nullptr) {
                mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, VLcommand(94), companion));
            }
            // No order is appended on this path, so the state has to be set here. A target that is
            // not a playable character ends up here too.
            pcorders::SetState(element, Element::StateMerged);
        }
        return;
    }
    case 96: pcorders::Append(element, 129); return;
    case 97:
        Stop(VLpriority(8));
        pcorders::Append(element, 246);
        return;
    case 98: pcorders::Append(element, 247); return;
    case 99:
        // Order 252 is also what TranslateStaying appends, with the same countdown of 25, when
        // posture 1 is held in action state 17. Order 253, the last of the three, is what command
        // 100 appends alone.
        mlCountdown = 25;
        pcorders::Append(element, 251);
        pcorders::Append(element, 252);
        pcorders::Append(element, 253);
        return;
    case 100: pcorders::Append(element, 253); return;
    case 101: pcorders::Append(element, 185, target); return;
    case 102: pcorders::Append(element, 188); return;
    case 103: {
        const VLaction action = VLaction(generic != nullptr ? generic->GetPropertyAsInteger(VLfield(11)) : 0);
        KXGeoPoint2D place;
        // 0xFFFF marks an action without a counter, which cannot be dropped. The place found is
        // used just as a test that one exists; it is not stored in the order.
        if (GetAmmoAmount(action) != 0xFFFF && GetDropPosition(place)) {
            pcorders::Append(element, crouched ? 322 : 321, nullptr, true);
        } else {
            pcorders::SetState(element, Element::StateFinished);
        }
        return;
    }
    case 104: pcorders::Append(element, crouched ? 323 : 241, nullptr, true); return;
    case 105:
        // An action without a counter reports 0xFFFF, so it passes this test and gets the order.
        if (GetAmmoAmount(VLaction(13)) == 0) {
            pcorders::SetState(element, Element::StateFinished);
        } else {
            pcorders::Append(element, 238);
        }
        return;
    case 106: TranslateShield(element); return;
    case 107: pcorders::Append(element, 173); return;
    case 109: {
        auto* bearer = dynamic_cast<VLElementActorPC*>(target);
        // The bearer must be a playable character in state 12 to 14 and must not yet cover
        // anybody. Otherwise the element is stopped without an order.
        if (bearer == nullptr || !IsShieldRaised(bearer->mulActionState) || bearer->mpShieldProtected != nullptr) {
            pcorders::SetState(element, Element::StateStopped);
            return;
        }
        // Order 13 is the one command 77 appends; a character already crouched skips it and gets
        // 319 directly.
        if (!crouched) pcorders::Append(element, 13);
        pcorders::Append(element, 319, target);
        return;
    }
    case 110: pcorders::Append(element, 184); return;
    case 111: pcorders::Append(element, 138, target); return;
    case 112:
        pcorders::Append(element, 52);
        pcorders::Append(element, 139, target);
        pcorders::Append(element, 53);
        return;
    case 113: pcorders::Append(element, 125, target); return;
    case 114: pcorders::Append(element, 240, target); return;
    case 115: {
        pcorders::Append(element, 244, target);
        VLElementActorHuman* victim = AsHumanActor(target);
        VLNPCInterface* brain = target != nullptr && target->IsNPC() ? AsNPC(target) : nullptr;
        // The stimulus goes out while the command is being translated, before order 244 has run.
        // SendCondolationCard later clears brain flag 0x4 and sends stimulus 14 if this command
        // ends early.
        if (victim != nullptr && brain != nullptr && (victim->mulActionState == 2 || victim->mulActionState == 3)) {
            VLStimulus stop = MakeStimulus(VLstimulusType(70));
            brain->Think(stop);
        }
        return;
    }
    case 116: pcorders::Append(element, 327, target); return;
    case 117:
        mlCountdown = 25;
        pcorders::Append(element, 254);
        return;
    case 160:
        // Set before translating, because TranslateStaying replaces it with 25 for posture 1 in
        // action state 17.
        mlCountdown = generic != nullptr ? generic->GetPropertyAsInteger(VLfield(2)) : 0;
        TranslateStaying(element, command);
        return;
    case 161:
    case 169:
        TranslateStaying(element, command);
        return;
    default:
        VLElementActorHuman::Translate(element, command);
        return;
    }
}

// Chooses the order that holds the planned posture: first the two cases that depend on the action
// state, then StayingOrder, then the human. The command is handed on unchanged, so a 0 still means
// the element's own.
void VLElementActorPC::TranslateStaying(VLSequenceElement* element, VLcommand command) {
    const uint32_t posture = element->mePosture;
    if (posture == 1 && element->meActionState == 17) {
        mlCountdown = 25;
        pcorders::Append(element, 252);
        return;
    }
    if (posture == 23) {
        switch (element->meActionState) {
        case 4: pcorders::Append(element, 276); break;
        case 5: pcorders::Append(element, 279); break;
        default: pcorders::Append(element, 326, nullptr, true); break;
        }
        return;
    }
    if (const uint32_t order = StayingOrder(posture)) {
        pcorders::Append(element, order);
        return;
    }
    VLElementActorHuman::Translate(element, command);
}

// Updates the danger point and the covered companion first, then either raises the shield or, if
// it is already up, walks to the companion. Fields that are absent leave the earlier values in
// place.
void VLElementActorPC::TranslateShield(VLSequenceElement* element) {
    const VLSequenceElementGeneric* generic = pcorders::GenericOf(element);
    if (generic != nullptr) {
        const KXGeoPoint3D danger = generic->GetPropertyAs3DPoint(VLfield(26));
        // Exactly (0, 0, 0) stands for no danger point, so the stored point and its marker are
        // kept.
        if (danger.x != 0.0f || danger.y != 0.0f || danger.z != 0.0f) {
            mvDangerPoint = danger;
            if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
                titbits->RemoveTitbit(kShieldTitbit, this);
                titbits->AddTitbit(danger, static_cast<uint16_t>(generic->GetPropertyAsInteger(VLfield(27))),
                                   kShieldTitbit, this, 0, this, false, kNextTitbitId);
            }
        }
        if (auto* companion = dynamic_cast<VLElementActorPC*>(generic->GetPropertyAsPointerToElement(VLfield(28)))) {
            SetShieldProtected(companion);
        }
    }
    // The shield needs no raising order here, so the element finishes at once and the walk is
    // launched as a separate element.
    if (mulActionState == 12 || mulActionState == 14) {
        pcorders::SetState(element, Element::StateFinished);
        if (mpShieldProtected != nullptr && mpSequenceManager != nullptr) {
            // Tests the stored point, so one given by an earlier command still counts. With a
            // danger point the distance is 0; without one the character stops 50 from the
            // companion.
            const bool noDanger = mvDangerPoint.x == 0.0f && mvDangerPoint.y == 0.0f && mvDangerPoint.z == 0.0f;
            auto* seek = new VLSequenceElementMovement(1, VLcommand(21), this, VLanimation(6), mpShieldProtected,
                                                       noDanger ? kCoverDistance : 0.0f, 0);
            mpSequenceManager->LaunchSequenceElement("", 0, seek);
        }
        return;
    }
    pcorders::Append(element, 170);
}

// Cases answered here set the action and posture masks and leave finalAction as the caller passed
// it.
void VLElementActorPC::GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                                          uint32_t& finalAction) {
    const uint32_t command = element->meCommand;
    if (command == 84) {
        action = 1;
        posture = IsNetObject(pcorders::TargetOf(element)) ? 1 : 0x41;
        return;
    }
    if (command == 160 || command == 161) {
        // Outside a flagged motion area these two commands match no table row either, and so reach
        // the human's masks.
        const auto* area = dynamic_cast<const VLSectorMotionArea*>(mpSprite->mpSector);
        if (area != nullptr && area->mbAreaFlag) {
            action = 0x8001;
            posture = 2;
            return;
        }
    }
    for (const CommandMasks& row : kCommandMasks) {
        if (row.muwCommand == command) {
            action = row.mulAction;
            posture = row.mulPosture;
            return;
        }
    }
    VLElementActorHuman::GetTransitionFlags(element, action, posture, finalAction);
}

bool VLElementActorPC::MakeActionTransition(uint32_t flags, VLSequenceElement* element) {
    // A command that ends the listening needs a listening character.
    if ((flags & 0x2000) != 0 && element->meActionState != 17) {
        return false;
    }
    return VLElementActorHuman::MakeActionTransition(flags, element);
}

// False refuses the command; true means the posture already fits or the orders to change it were
// appended. The exact demand of 0x20 comes first, then leaving through 0x1, then the demand of
// 0x10.
bool VLElementActorPC::MakePostureTransition(uint32_t flags, VLSequenceElement* element) {
    const uint32_t p = element->mePosture;
    // Used by command 102, which needs a character already in posture 11; no order is inserted to
    // get there.
    if ((flags & 0x20) != 0) {
        return p == 11;
    }
    if ((flags & 0x1) != 0) {
        // Leaves the posture through a command unless the mask accepts it.
        auto leave = [&](uint32_t accepted, uint32_t through) {
            // Example: command 93 has mask 1, so posture 14 (accepted by 0x400) is left through
            // 94, which appends 181. Command 83 has mask 0x241, which contains 0x200, so posture
            // 16 is kept.
            if ((flags & accepted) == 0) {
                Translate(element, VLcommand(through));
                // Must follow Translate, which reads the old posture to choose its orders: for 94,
                // posture 15 gives other orders than 14. The orders translated afterwards then
                // start from posture 1.
                element->mePosture = VLposture(1);
            }
            return true;
        };
        switch (p) {
        case 11: return leave(0x1000, 102);
        case 14: return leave(0x400, 94);
        case 15: return leave(0x2000, 94);
        case 16: return leave(0x200, 96);
        case 20: return leave(0x10000, 98);
        case 21:
            pcorders::Append(element, 135);
            return true;
        case 22:
            pcorders::Append(element, 137);
            return true;
        case 23:
            if ((flags & 0x40000) == 0) pcorders::Append(element, 135);
            return true;
        default:
            break;
        }
    }
    // Command 96 carries this bit, so it is refused unless the planned posture is 16.
    if ((flags & 0x10) != 0 && p != 16) {
        return false;
    }
    return VLElementActorHuman::MakePostureTransition(flags, element);
}

// Behind a raised shield, animations 6 and 187 become 305 and others stay as they are. The walk
// launched by TranslateShield asks for 6, so it is replaced here while the shield is up.
void VLElementActorPC::DetermineMovementAnimation(VLSequenceElementMovement* element) {
    if (element->mePosture == 1 && IsShieldRaised(element->meActionState)) {
        if (element->meAnimation == 6 || element->meAnimation == 187) {
            element->meAnimation = VLanimation(305);
        }
        return;
    }
    VLElementActorHuman::DetermineMovementAnimation(element);
}

void VLElementActorPC::SetShieldProtected(VLElementActorPC* companion) {
    if (companion != nullptr) {
        companion->mpShieldProtector = this;
    } else {
        // The old companion's link back must be cleared while mpShieldProtected still points to
        // it; the assignment at the end overwrites it.
        if (mpShieldProtected != nullptr) mpShieldProtected->mpShieldProtector = nullptr;
        // TranslateShield reads this value as no danger point, so a later walk to a companion uses
        // the cover distance again.
        mvDangerPoint = KXGeoVector3D(0.0f, 0.0f, 0.0f);
    }
    mpShieldProtected = companion;
}
