// The character's three quick-action slots and its seek builders. While the player records a
// quick action, the orders given to the character are stored in the slot being recorded (with a
// marker on the map) instead of being carried out; starting the slot later launches copies of the
// stored orders. The seek builders send the character to an element first and then let it act,
// launching the whole at once or storing it as the recorded quick action.
#include <cstdint>
#include <vector>

#include "orrinvale/elements/VLElementApproach.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr uint16_t kSlots = 3;
constexpr uint16_t kLastSlot = kSlots - 1;
constexpr VLquickitos kStoredSequence = VLquickitos(0);
constexpr VLquickitos kCrouch = VLquickitos(1);
constexpr VLquickitos kStandUp = VLquickitos(2);
constexpr VLquickitos kClick = VLquickitos(3);
constexpr uint16_t kSingleClick = 1;
// Commands: walking and seeking (allowed in a sword fight from the main sequence), the sword
// fight's own (allowed from the second), and those of the posture recovery.
constexpr VLcommand kWalkCommand = VLcommand(20);
constexpr VLcommand kSwordfight = VLcommand(81);
constexpr VLcommand kBowShot = VLcommand(35);
constexpr VLcommand kBowShotLowered = VLcommand(178);
constexpr VLcommand kCrouchCommand = VLcommand(77);
constexpr VLcommand kStandUpCommand = VLcommand(78);
constexpr VLcommand kBowReady = VLcommand(29);
constexpr VLcommand kHelpClimbStance = VLcommand(93);
constexpr VLcommand kBeggarStance = VLcommand(97);
constexpr VLposture kCrouched = VLposture(10);
constexpr VLposture kBegging = VLposture(20);
constexpr VLanimation kWalkAnimation = VLanimation(6);
constexpr VLtitbitKind kActionTarget = VLtitbitKind(3);
constexpr uint32_t kNewMarker = 0xFFFFFFFF;

bool IsBowReady(VLactionState state) { return state >= 4 && state <= 6; }

bool Recording() { return VLMessengerInterface::mpInstance != nullptr && VLMessengerInterface::mpInstance->IsRecordingQuickAction(); }

// A seek element of the copy whose follow-up sequence came from the stored one (CreateCopy
// moves it): given back to the stored element when the trial fails.
struct MovedFollowUp {
    VLSequenceElementMovement* mpStored;
    VLSequenceElementMovement* mpCopy;
};

void GiveBack(std::vector<MovedFollowUp>& moved) {
    for (const MovedFollowUp& follow : moved) {
        follow.mpStored->mpPostSeekSequence = follow.mpCopy->mpPostSeekSequence;
        follow.mpCopy->mpPostSeekSequence = nullptr;
    }
    moved.clear();
}

void RemoveMarkers(VLPCInterface& pc, uint16_t slot) {
    if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
        titbits->RemoveQuickActionTitbitsFor(&pc, slot);
    }
}

}  // namespace

// Slots ------------------------------------------------------------------------------------------

bool VLElementActorPC::IsQuickActionInUse(uint16_t slot) const {
    // A stored sequence, or a quick action of another kind (crouch, stand up, a click), which
    // keeps no sequence; starting or aborting a slot sets its kind back.
    return slot < kSlots &&
           (marraypQuickActionSequence[slot] != nullptr || marraypQuickActionPostSeek[slot] != nullptr ||
            marrayQuickActionKind[slot] != kStoredSequence);
}

void VLElementActorPC::SetQuickActionSequence(VLSequence* main, VLSequence* second, uint16_t slot, uint32_t marker) {
    if (slot >= kSlots) {
        // The character owns what it is given.
        delete main;
        delete second;
        return;
    }
    marrayQuickActionKind[slot] = kStoredSequence;
    if (marraypQuickActionPostSeek[slot] != second) {
        delete marraypQuickActionPostSeek[slot];
    }
    marraypQuickActionPostSeek[slot] = second;
    if (marraypQuickActionSequence[slot] != main) {
        delete marraypQuickActionSequence[slot];
    }
    marrayuwQuickActionState[slot] = 0;
    marraypQuickActionSequence[slot] = main;
    RemoveMarkers(*this, slot);
    marrayulQuickActionParameter[slot] = marker;
}

void VLElementActorPC::SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker) {
    if (slot >= kSlots) {
        return;
    }
    RemoveMarkers(*this, slot);
    SetQuickActionSequence(nullptr, nullptr, slot, NoQuickActionParameter);
    marrayulQuickActionParameter[slot] = marker;
    marrayQuickActionKind[slot] = kind;
}

void VLElementActorPC::SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker, VLElement* element,
                                              uint16_t clickCode) {
    if (slot >= kSlots) {
        return;
    }
    SetQuickActionSequence(kind, slot, marker);
    marrayuwQuickActionArgument[slot] = clickCode;
    marraypQuickActionTarget[slot] = element;
}

void VLElementActorPC::AbortQuickAction(uint16_t slot) {
    if (slot >= kSlots) {
        return;
    }
    RemoveMarkers(*this, slot);
    marraypQuickActionTarget[slot] = nullptr;
    marrayuwQuickActionArgument[slot] = 0;
    marrayQuickActionKind[slot] = kStoredSequence;
    SetQuickActionSequence(nullptr, nullptr, slot, NoQuickActionParameter);
}

void VLElementActorPC::DoTetris(uint16_t slot) {
    for (uint16_t i = slot; i < kLastSlot; ++i) {
        marrayQuickActionKind[i] = marrayQuickActionKind[i + 1];
        marraypQuickActionSequence[i] = marraypQuickActionSequence[i + 1];
        marraypQuickActionPostSeek[i] = marraypQuickActionPostSeek[i + 1];
        marrayulQuickActionParameter[i] = marrayulQuickActionParameter[i + 1];
        marraypQuickActionTarget[i] = marraypQuickActionTarget[i + 1];
        marrayuwQuickActionArgument[i] = marrayuwQuickActionArgument[i + 1];
    }
    marraypQuickActionSequence[kLastSlot] = nullptr;
    marraypQuickActionPostSeek[kLastSlot] = nullptr;
    marrayQuickActionKind[kLastSlot] = kStoredSequence;
    marrayulQuickActionParameter[kLastSlot] = NoQuickActionParameter;
    marraypQuickActionTarget[kLastSlot] = nullptr;
    marrayuwQuickActionArgument[kLastSlot] = 0;
}

uint32_t VLElementActorPC::GetQuickActionMarker(uint16_t slot) const {
    return slot < kSlots ? marrayulQuickActionParameter[slot] : NoQuickActionParameter;
}

void VLElementActorPC::MakeFastQA(uint16_t slot) {
    if (slot >= kSlots) {
        return;
    }
    for (VLSequence* stored : {marraypQuickActionPostSeek[slot], marraypQuickActionSequence[slot]}) {
        if (stored != nullptr && stored->mlistElements.GetSize() > 0) {
            stored->mlistElements[0]->MakeFast();
        }
    }
}

// Starting a slot --------------------------------------------------------------------------------

namespace {

// A copy of a stored sequence for a start: each element copied (CreateCopy, marked as a quick
// action's) unless refused; null at the first refusal, the follow-ups moved so far given back.
// The main sequence allows walks and seeks in a sword fight, the second one the fight's own
// command; a seek of the character is refused too when its follow-up is not valid.
VLSequence* CopyForStart(VLElementActorPC& pc, const VLSequence& stored, bool main, std::vector<MovedFollowUp>& moved) {
    const bool fighting = pc.mlistOpponents.GetSize() > 0;
    auto* copy = new VLSequence();
    for (int32_t i = 0; i < stored.mlistElements.GetSize(); ++i) {
        VLSequenceElement* element = stored.mlistElements[i];
        const VLcommand command = element->meCommand;
        const bool allowedInFight = main ? command == kWalkCommand || command == VLcommands::kSeek : command == kSwordfight;
        bool refused = fighting && !allowedInFight;
        VLElementActorHuman* actor = AsHumanActor(element->mpActor);
        auto* storedSeek = VLSequenceElementMovement::From(element);
        if (!refused && actor != nullptr && AsPC(actor) != nullptr) {
            refused = !actor->CheckSequenceElementValidity(element, false) ||
                      (main && command == VLcommands::kSeek && storedSeek != nullptr &&
                       storedSeek->mpPostSeekSequence != nullptr &&
                       !pc.CheckSequenceValidity(storedSeek->mpPostSeekSequence, false));
        }
        if (refused) {
            GiveBack(moved);
            delete copy;
            return nullptr;
        }
        VLSequenceElement* duplicate = element->CreateCopy();
        duplicate->mbQuickAction = true;
        duplicate->AppendToSequence(copy);
        auto* copiedSeek = VLSequenceElementMovement::From(duplicate);
        if (storedSeek != nullptr && copiedSeek != nullptr && copiedSeek->mpPostSeekSequence != nullptr) {
            moved.push_back({storedSeek, copiedSeek});
        }
    }
    return copy;
}

void Launch(VLElementActorPC& pc, VLSequence* sequence) {
    if (pc.mpSequenceManager != nullptr) {
        pc.mpSequenceManager->LaunchSequence("", 0, sequence);
    } else {
        delete sequence;
    }
}

// Kind 0: copies of the stored sequences, the second one the character's follow-up, the main one
// launched; the slot keeps its sequences when a copy is refused or the main one is empty.
bool StartStored(VLElementActorPC& pc, uint16_t slot) {
    std::vector<MovedFollowUp> moved;
    VLSequence* secondCopy = nullptr;
    if (pc.marraypQuickActionPostSeek[slot] != nullptr) {
        secondCopy = CopyForStart(pc, *pc.marraypQuickActionPostSeek[slot], false, moved);
        if (secondCopy == nullptr) {
            return false;
        }
    }
    VLSequence* mainCopy = pc.marraypQuickActionSequence[slot] != nullptr
                               ? CopyForStart(pc, *pc.marraypQuickActionSequence[slot], true, moved)
                               : new VLSequence();
    pc.marrayuwQuickActionState[slot] = 0;
    if (mainCopy == nullptr || mainCopy->mlistElements.GetSize() == 0) {
        GiveBack(moved);
        delete mainCopy;
        delete secondCopy;
        return false;
    }
    RemoveMarkers(pc, slot);
    pc.AppendPostureRecovery(secondCopy != nullptr ? secondCopy : mainCopy);
    pc.SetPostSeekSequence(secondCopy);
    Launch(pc, mainCopy);
    delete pc.marraypQuickActionSequence[slot];
    delete pc.marraypQuickActionPostSeek[slot];
    pc.marraypQuickActionSequence[slot] = nullptr;
    pc.marraypQuickActionPostSeek[slot] = nullptr;
    return true;
}

// Kind 3: the stored click on the element again, at (0, 0); a double click is preceded by a single
// one whose order the sequence manager starts at once.
bool ReplayClick(VLElementActorPC& pc, uint16_t slot) {
    VLElement* target = pc.marraypQuickActionTarget[slot];
    const uint16_t argument = pc.marrayuwQuickActionArgument[slot];
    const KXGeoPoint2D origin(0.0f, 0.0f);
    if (target == nullptr) {
        return false;
    }
    if (argument == vlhumans::kDoubleClick) {
        if (!target->MouseClicked(origin, kSingleClick, &pc)) {
            return false;
        }
        if (pc.mpSequenceManager != nullptr) {
            pc.mpSequenceManager->Hourglass();
        }
    }
    return target->MouseClicked(origin, argument, &pc);
}

}  // namespace

void VLElementActorPC::StartQuickAction(uint16_t slot) {
    if (slot >= kSlots) {
        return;
    }
    bool started = true;
    switch (marrayQuickActionKind[slot]) {
    case kStoredSequence:
        started = StartStored(*this, slot);
        break;
    case kCrouch:
        MakeCrouched();
        break;
    case kStandUp:
        MakeUpright();
        break;
    case kClick:
        started = ReplayClick(*this, slot);
        break;
    default:
        break;
    }
    if (started && marrayQuickActionKind[slot] != kStoredSequence) {
        RemoveMarkers(*this, slot);
        marraypQuickActionTarget[slot] = nullptr;
        marrayuwQuickActionArgument[slot] = 0;
        marrayQuickActionKind[slot] = kStoredSequence;
    }
    if (!started && VLMessengerInterface::mpInstance != nullptr) {
        VLMessengerInterface::mpInstance->ForwardMessage(VLMessagePC(MSG_FIZZLE_MACRO, this, slot));
    }
}

bool VLElementActorPC::CheckSequenceValidity(VLSequence* sequence, bool withDistance) {
    for (int32_t i = 0; i < sequence->mlistElements.GetSize(); ++i) {
        VLSequenceElement* element = sequence->mlistElements[i];
        VLElementActorHuman* actor = AsHumanActor(element->mpActor);
        if (actor != nullptr && !actor->CheckSequenceElementValidity(element, withDistance)) {
            return false;
        }
    }
    return true;
}

void VLElementActorPC::AppendPostureRecovery(VLSequence* sequence) {
    VLSequence* target = sequence;
    VLSequenceElementMovement* seek = nullptr;
    const int32_t count = sequence->mlistElements.GetSize();
    if (count > 0 && sequence->mlistElements[count - 1]->meCommand == VLcommands::kSeek) {
        seek = VLSequenceElementMovement::From(sequence->mlistElements[count - 1]);
        if (seek != nullptr) {
            target = seek->mpPostSeekSequence;
        }
    }
    VLSequenceElement* last = nullptr;
    if (target != nullptr && target->mlistElements.GetSize() > 0) {
        last = target->mlistElements[target->mlistElements.GetSize() - 1];
    }
    const uint16_t level = last != nullptr ? static_cast<uint16_t>(last->muwLevel + 1) : 1;
    if (last != nullptr && last->meCommand == kBowShot && !IsBowReady(mulActionState)) {
        last->meCommand = kBowShotLowered;
        return;
    }
    VLcommand recovery = VLcommand(0);
    switch (mpSprite->mulPosture) {
    case kCrouched:
        if (last == nullptr || last->meCommand != kStandUpCommand) recovery = kCrouchCommand;
        break;
    case VLpostures::kStanding:
        if (IsBowReady(mulActionState)) recovery = kBowReady;
        break;
    case VLpostures::kHelpingClimb:
        recovery = kHelpClimbStance;
        break;
    case kBegging:
        recovery = kBeggarStance;
        break;
    default:
        break;
    }
    if (recovery == VLcommand(0)) {
        return;
    }
    if (target == nullptr) {
        target = new VLSequence();
        seek->mpPostSeekSequence = target;
    }
    (new VLSequenceElement(level, recovery, this))->AppendToSequence(target);
}

void VLElementActorPC::TransferPostSeekSequence(VLElementActor* actor) {
    VLSequence* follow = mpPostSeekSequence;
    mpPostSeekSequence = nullptr;
    if (actor != nullptr) {
        actor->SetPostSeekSequence(follow);
    } else {
        delete follow;
    }
}

// Seek builders ----------------------------------------------------------------------------------

namespace {

// The marker of a recorded seek's target: an action's target (kind 3) for the character.
uint32_t AddSeekMarker(VLElementActorPC& pc, VLElement* target, uint16_t markerValue, bool run) {
    VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (titbits == nullptr || target == nullptr) {
        return kNewMarker;
    }
    const VLSpriteInterface& at = *target->mpSprite;
    return titbits->AddTitbit(at.mvPosition3D, at.musLayer, kActionTarget, target, markerValue, &pc, run, kNewMarker);
}

// Launched at once, or stored as the recorded quick action (the marker its parameter), which ends
// the recording; a generic or a sequence recorded while climbing or in a building disables the
// character's actions for a while.
void LaunchOrStore(VLElementActorPC& pc, VLSequence* sequence, bool recording, uint32_t marker, bool mayDisable) {
    if (!recording) {
        Launch(pc, sequence);
        return;
    }
    pc.SetQuickActionSequence(sequence, nullptr, VLMessengerInterface::mpInstance->GetRecordedSlot(), marker);
    const VLEngine* engine = VLEngine::mpEngine;
    if (mayDisable && engine != nullptr && engine->IsClimbingOrInBuilding(&pc)) {
        pc.DisableAllActionsTemp();
    }
    VLMessengerInterface::mpInstance->ForwardMessage(VLMessagePC(MSG_STOP_RECORDING_MACRO, &pc));
}

// The seek (command 21) of the target to within the reach, then the follow-up.
VLSequenceElementMovement* SeekThen(VLElementActorPC& pc, VLElement* target, VLanimation animation, uint32_t reach,
                                    uint32_t flags, VLSequence* then) {
    auto* seek = new VLSequenceElementMovement(1, VLcommands::kSeek, &pc, animation, target, static_cast<float>(reach), flags);
    seek->mpPostSeekSequence = then;
    return seek;
}

VLSequence* Holding(VLSequenceElement* element) {
    auto* sequence = new VLSequence();
    element->AppendToSequence(sequence);
    return sequence;
}

bool Beyond(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint32_t reach) {
    const KXGeoVector2D apart(from, to);
    return apart * apart > static_cast<float>(reach) * static_cast<float>(reach);
}

}  // namespace

void VLElementActorPC::AddInteractionWithSeek(VLSequenceElementInteraction* interaction, bool run, uint32_t reach,
                                              uint16_t markerValue, bool warn, bool atReference,
                                              uint32_t movementFlags) {
    const bool recording = Recording();
    VLanimation animation = kWalkAnimation;
    if (!VLElementApproach::ChooseAnimation(*this, run ? vlhumans::kDoubleClick : kSingleClick, recording, animation)) {
        delete interaction;
        return;
    }
    VLElement* target = interaction->mpTarget;
    const uint32_t marker = recording ? AddSeekMarker(*this, target, markerValue, run) : kNewMarker;
    bool seek = false;
    if (target != nullptr) {
        const VLSpriteInterface& at = *target->mpSprite;
        const KXGeoPoint2D aim = atReference ? at.mpointSprite + at.GetPoint(at.GetCurrentRow()) : at.mpointMap;
        seek = Beyond(mpSprite->mpointMap, aim, reach) || mpSprite->mpSector != at.mpSector;
    }
    VLSequence* sequence = nullptr;
    if (seek) {
        const uint32_t flags = movementFlags | (warn ? vlhumans::kSeekWarning : 0);
        sequence = Holding(SeekThen(*this, target, animation, reach, flags, Holding(interaction)));
    } else {
        sequence = Holding(interaction);
    }
    LaunchOrStore(*this, sequence, recording, marker, false);
}

void VLElementActorPC::AddInteractionWithSeek(VLSequenceElementInteraction* interaction, uint16_t clickFlags,
                                              uint32_t reach, uint16_t markerValue, bool warn, bool atReference,
                                              uint32_t movementFlags) {
    AddInteractionWithSeek(interaction, (clickFlags & vlhumans::kDoubleClick) != 0, reach, markerValue, warn, atReference,
                           movementFlags);
}

void VLElementActorPC::AddGenericWithSeek(VLSequenceElementGeneric* generic, bool run, uint32_t reach,
                                          uint16_t markerValue, VLElementActorHuman* npc, bool warn) {
    auto* sequence = new VLSequence();
    generic->AppendToSequence(sequence);
    AddSequenceWithSeek(sequence, run, reach, markerValue, npc, warn);
}

void VLElementActorPC::AddSequenceWithSeek(VLSequence* sequence, bool run, uint32_t reach, uint16_t markerValue,
                                           VLElementActorHuman* npc, bool warn) {
    const bool recording = Recording();
    VLanimation animation = kWalkAnimation;
    if (!VLElementApproach::ChooseAnimation(*this, run ? vlhumans::kDoubleClick : kSingleClick, recording, animation)) {
        delete sequence;
        return;
    }
    const uint32_t marker = recording ? AddSeekMarker(*this, npc, markerValue, run) : kNewMarker;
    VLSequence* launched = sequence;
    if (npc != nullptr && Beyond(mpSprite->mpointMap, npc->mpSprite->mpointMap, reach)) {
        launched = Holding(SeekThen(*this, npc, animation, reach, warn ? vlhumans::kSeekWarning : 0, sequence));
    }
    LaunchOrStore(*this, launched, recording, marker, true);
}
