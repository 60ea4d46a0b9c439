// The engine as a subscriber of the input bus: the messages of the map, the selection and the
// chosen action.
#include <vector>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"

namespace {

// Simple subtypes.
constexpr uint32_t kSimpleHoldPressed = 15;
constexpr uint32_t kSimpleQuit = 42;
constexpr uint32_t kSimpleMarkAction = 45;
// PC subtypes.
constexpr uint32_t kPCStartQuickAction = 1;
constexpr uint32_t kPCAbortQuickAction = 3;
constexpr uint32_t kPCBlinkQuickAction = 10;
constexpr uint32_t kPCCentre = 17;
constexpr uint32_t kPCCentreAgain = 19;
constexpr uint32_t kPCKilled = 20;
constexpr uint32_t kPCHidePreviewA = 25;
constexpr uint32_t kPCHidePreviewB = 26;
constexpr uint32_t kPCDisableActionsTemp = 32;
constexpr uint32_t kPCEnableActionsTemp = 33;
constexpr uint32_t kPCCommandA = 35;
constexpr uint32_t kPCCommandB = 36;
constexpr uint32_t kPCReinforcementCalled = 39;
constexpr uint32_t kPCReinforcementArrives = 40;

// The commands launched for a character.
constexpr VLcommand kCommandMessageToCharacter = VLcommand(103);
constexpr VLcommand kCommandLeaveClimbHelp = VLcommand(94);
constexpr VLcommand kCommandLowerBow = VLcommand(32);
constexpr VLcommand kCommandStopListening = VLcommand(100);
constexpr VLcommand kCommandStopBegging = VLcommand(98);

constexpr uint16_t kReinforcementFrames = 100;
constexpr uint16_t kLineSelected = 11;
constexpr VLanimation kNoAnimation = VLanimation(283);

VLposture PostureOf(VLPCInterface* pc) { return pc->GetElement()->mpSprite->mulPosture; }

// The actions whose choice does not stop the selected characters.
bool KeepsCharactersGoing(VLaction action) {
    // The same rule serves SelectAction, which stops the selected characters for any action
    // outside this list. Action 0 has to be in it, because putting an action down also goes
    // through SelectAction and would otherwise halt a walking character.
    return action == 0 || action == 2 || action == 3 || action == 8 || action == 16;
}

// The kind of the throw preview for the actions that throw (listening shows its fan).
struct PreviewKind {
    VLaction meAction;
    VLobjectType meType;
};
// Actions without a row here leave the object type of the preview as it was, since SelectAction
// sets it only on a match.
constexpr PreviewKind kPreviewKinds[] = {
    {VLaction(1), VLElementProjectile::kArrow},    {VLaction(4), VLElementProjectile::kPurse},
    {VLaction(5), VLElementProjectile::kStone},    {VLaction(11), VLElementProjectile::kApple},
    {VLaction(15), VLElementProjectile::kListening}, {VLaction(17), VLElementProjectile::kNet},
    {VLaction(19), VLElementProjectile::kWaspNest},
};

// The new element is handed to the manager and not kept or freed here.
void LaunchFor(VLSequenceManager& manager, VLcommand command, VLPCInterface* pc) {
    manager.LaunchSequenceElement("", 0, new VLSequenceElement(1, command, pc->GetElement()));
}

}  // namespace

void VLEngine::ReceiveMessage(const VLMessage& message) {
    // The concrete message class picks the handler, because subtypes are numbered per class: 1 is
    // a quick action start among the PC messages and means something else elsewhere. A message of
    // another class is dropped.
    if (const auto* simple = dynamic_cast<const VLMessageSimple*>(&message)) {
        ReceiveSimpleMessage(simple->meSubType, message.mulParameter);
    } else if (const auto* mouse = dynamic_cast<const VLMessageMouse*>(&message)) {
        ReceiveMouseMessage(mouse->meSubType, message.mulParameter);
    } else if (const auto* pc = dynamic_cast<const VLMessagePC*>(&message)) {
        ReceivePCMessage(pc->meSubType, pc->mpPC, message.mulParameter);
    }
}

void VLEngine::ReceiveSimpleMessage(uint32_t subType, uint32_t parameter) {
    // The Process_ handlers take a message pointer, so the subtype and parameter are packed again
    // into a local one. It lives only for this call, so no handler may keep the pointer.
    const VLMessageSimple message(VLsubTypeSimpleMessage(subType), parameter);
    switch (subType) {
    case MSG_SCROLL_DOWN:
        Process_MSG_SCROLL_DOWN(&message);
        break;
    case MSG_SCROLL_UP:
        Process_MSG_SCROLL_UP(&message);
        break;
    case MSG_SCROLL_RIGHT:
        Process_MSG_SCROLL_RIGHT(&message);
        break;
    case MSG_SCROLL_LEFT:
        Process_MSG_SCROLL_LEFT(&message);
        break;
    case MSG_ZOOM_UP:
        Process_MSG_ZOOM_UP(&message);
        break;
    case MSG_ZOOM_DOWN:
        Process_MSG_ZOOM_DOWN(&message);
        break;
    case MSG_ADD_KEY_PRESSED:
    case MSG_ADD_KEY_RELEASED:
        // The cursor follows the add switch at once.
        if (mbMapHasFocus) {
            KXGeoPoint2D point;
            GetMousePositionMap(point);
            UpdateMouseLocation(point);
            UpdateMouse(point);
        }
        break;
    case kSimpleHoldPressed:
        for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
            // Each selected character remembers his own current action, so a mixed selection keeps
            // its differences.
            mlistSelectedPCs[i]->SetActionToRestore(mlistSelectedPCs[i]->GetCurrentAction());
        }
        break;
    case MSG_UI_HAS_FOCUS:
        Process_MSG_UI_HAS_FOCUS(nullptr);
        break;
    case MSG_LOCK_USER:
        HideTrajectoryPreview();
        // The selection has to be copied before the unselect message below is posted, since
        // handling that message empties mlistSelectedPCs.
        mlistSavedSelection = mlistSelectedPCs;
        if (mlistSelectedPCs.GetSize() > 0) {
            // One message for the first character is enough: SelectAction applies the action to
            // the whole selection once the named character is found in it. It is posted before the
            // unselect, because for a character no longer selected only his stored action would
            // change.
            PostPC(MSG_SELECT_ACTION, mlistSelectedPCs[0], 0);
        }
        PostPC(MSG_UNSELECT_CHARACTER, nullptr);
        break;
    case MSG_UNLOCK_USER: {
        // The loop runs over a local copy, so it does not depend on the member while the add
        // messages are handled.
        const KXList<VLPCInterface*> saved = mlistSavedSelection;
        for (int32_t i = 0; i < saved.GetSize(); ++i) {
            // Adding rather than selecting matters here: a select message first empties the
            // selection, so of three saved characters only the last would remain.
            PostPC(MSG_ADD_CHARACTER, saved[i]);
        }
        break;
    }
    case kSimpleQuit:
        QuitMission();
        break;
    case kSimpleMarkAction:
        // Only the low 16 bits of the parameter carry the action.
        MarkPCWithAction(VLaction(parameter & 0xFFFF));
        break;
    case MSG_RESET_INPUT:
        mbIgnoreClick = false;
        mbIgnoreDrag = false;
        ClearDrags();
        break;
    default:
        break;
    }
}

void VLEngine::ReceiveMouseMessage(uint32_t subType, uint32_t parameter) {
    // Mouse messages count only while the map has the focus; Process_MSG_UI_HAS_FOCUS takes it
    // away.
    if (!mbMapHasFocus || (subType != MSG_MOUSE_MOVED && subType != MSG_MOUSE_BUTTONS)) {
        return;
    }
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    // The location is brought up to date before the buttons are handled, so a click acts on the
    // point under the cursor now and not on that of the last move.
    UpdateMouseLocation(point);
    if (subType == MSG_MOUSE_BUTTONS) {
        PerformMouseButtons(parameter);
    }
}

void VLEngine::ReceivePCMessage(uint32_t subType, VLPCInterface* pc, uint32_t parameter) {
    // The parameter is cut to 16 bits for the cases that read a slot or an action, so 65537 would
    // arrive as 1. Cases that need the full value use parameter itself.
    const auto slot = static_cast<uint16_t>(parameter);
    switch (subType) {
    case kPCStartQuickAction:
    case kPCAbortQuickAction:
        // The flag is cleared before the start, and ProcessQuickAction sets it again only if a
        // character has this slot in use. Afterwards it tells whether anything was really started.
        if (subType == kPCStartQuickAction) mbQuickActionStarted = false;
        ProcessQuickAction(pc, slot, subType == kPCStartQuickAction);
        break;
    case MSG_ABORT_ALL_MACROS:
        // Slots 0, 1 and 2 are aborted in turn; with a null character each pass covers all of
        // marrayPCs.
        for (uint16_t each = 0; each < 3; ++each) {
            ProcessQuickAction(pc, each, false);
        }
        break;
    case MSG_DO_TETRIS_ON_MACRO: {
        const VLMessagePC message(MSG_DO_TETRIS_ON_MACRO, pc, parameter);
        Process_MSG_DO_TETRIS_ON_MACRO(&message);
        break;
    }
    case kPCBlinkQuickAction:
        if (VLTitbitsInterface::mpInstance != nullptr) {
            // A null character stands for all of them: the loop then runs over marrayPCs,
            // otherwise it runs once for the given one.
            for (int32_t i = 0; i < (pc != nullptr ? 1 : marrayPCs.GetSize()); ++i) {
                VLTitbitsInterface::mpInstance->SetBlinking(pc != nullptr ? pc : marrayPCs[i], slot, true);
            }
        }
        break;
    case MSG_DISABLE_CHARACTER:
        // Nothing is posted when there is nothing to unselect. A null character asks for the whole
        // selection to be dropped.
        if (pc != nullptr ? IsSelected(pc) : mlistSelectedPCs.GetSize() > 0) {
            PostPC(MSG_UNSELECT_CHARACTER, pc);
        }
        break;
    case MSG_SELECT_CHARACTER:
    case MSG_SELECT_CHARACTER_WITH_ECHO:
        // The old selection is cleared through the bus, so other subscribers can hear of it too;
        // SelectPC also empties the list itself when it is not adding.
        PostPC(MSG_UNSELECT_CHARACTER, nullptr);
        SelectPC(pc, false, subType == MSG_SELECT_CHARACTER_WITH_ECHO);
        break;
    case MSG_ADD_CHARACTER:
    case MSG_ADD_CHARACTER_WITH_ECHO:
        SelectPC(pc, true, subType == MSG_ADD_CHARACTER_WITH_ECHO);
        break;
    case kPCCentre:
    case kPCCentreAgain:
        if (pc != nullptr) {
            CenterOn(pc->GetElement());
        }
        break;
    case MSG_UNSELECT_CHARACTER:
        UnselectPC(pc);
        break;
    case kPCKilled:
        if (pc != nullptr) {
            const VLHumanInterface* human = AsHuman(pc->GetElement());
            // Only the death of a VIP is noted, and a later one replaces the earlier in mpLostVIP.
            if (human != nullptr && human->IsVIP()) {
                mpLostVIP = pc;
            }
        }
        break;
    case MSG_SELECT_ACTION:
        SelectAction(pc, VLaction(slot));
        break;
    case MSG_UNSELECT_ACTION:
        if (pc != nullptr) {
            UnSelectAction(pc);
        }
        break;
    case kPCHidePreviewA:
    case kPCHidePreviewB:
        HideTrajectoryPreview();
        break;
    case kPCDisableActionsTemp:
    case kPCEnableActionsTemp: {
        // The targets are one named character or, for null, a snapshot of the selection.
        const std::vector<VLPCInterface*> targets = pc != nullptr ? std::vector<VLPCInterface*>{pc} : GetSelectionCopy();
        for (VLPCInterface* target : targets) {
            if (subType == kPCDisableActionsTemp) {
                target->DisableAllActionsTemp();
            } else {
                target->EnableAllActionsTemp();
            }
        }
        break;
    }
    case kPCCommandA:
    case kPCCommandB:
        if (pc != nullptr) {
            auto* element = new VLSequenceElementGeneric(1, kCommandMessageToCharacter, pc->GetElement());
            element->SetProperty(VLfield(11), parameter);
            // Both commands launch the same element and differ only in this property, 1 for A and
            // 5 for B; the parameter goes along in full.
            element->SetProperty(VLfield(25), uint32_t(subType == kPCCommandA ? 1 : 5));
            mSequenceManager.LaunchSequenceElement("", 0, element);
        }
        break;
    case MSG_STATURE_CHANGE:
        // Any parameter but 0 means crouching. The recording flag can be true only with a
        // messenger present, which SwitchStandUp relies on.
        SwitchStandUp(parameter != 0, mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction());
        break;
    case MSG_TELEPORT: {
        KXGeoPoint2D point;
        GetMousePositionMap(point);
        ManageInputProcessTeleport(point);
        break;
    }
    case kPCReinforcementArrives:
        CreateReinforcement(pc);
        break;
    case kPCReinforcementCalled:
        if (mpSound != nullptr) {
            mpSound->PlayJingle(VLjingle(0));
        }
        if (pc != nullptr) {
            pc->SetReinforcementCountdown(kReinforcementFrames);
        }
        break;
    default:
        break;
    }
}

void VLEngine::ProcessQuickAction(VLPCInterface* pc, uint16_t slot, bool start) {
    // The preview is hidden and the recording stop is posted on every call, even if no character
    // turns out to use the slot.
    HideTrajectoryPreview();
    PostPC(MSG_STOP_RECORDING_MACRO, nullptr, 1);
    for (int32_t i = 0; i < (pc != nullptr ? 1 : marrayPCs.GetSize()); ++i) {
        VLPCInterface* each = pc != nullptr ? pc : marrayPCs[i];
        // Characters whose slot is empty are passed over, for starting as well as for aborting.
        if (!each->IsQuickActionInUse(slot)) {
            continue;
        }
        if (start) {
            mbQuickActionStarted = true;
            each->StartQuickAction(slot);
        } else {
            each->AbortQuickAction(slot);
        }
    }
}

void VLEngine::PostPC(uint32_t subType, VLPCInterface* pc, uint32_t parameter) {
    // Without a messenger the message is silently dropped, so callers need no check of their own.
    if (mpMessenger != nullptr) {
        mpMessenger->ForwardMessage(VLMessagePC(VLsubTypePCMessage(subType), pc, parameter));
    }
}

// Gives the callers a list of their own to walk, so changes to mlistSelectedPCs during the walk
// cannot upset it. The pointers are shared, not the characters.
std::vector<VLPCInterface*> VLEngine::GetSelectionCopy() const {
    std::vector<VLPCInterface*> copy;
    copy.reserve(static_cast<size_t>(mlistSelectedPCs.GetSize()));
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        copy.push_back(mlistSelectedPCs[i]);
    }
    return copy;
}

bool VLEngine::IsSelectedElement(VLElement* element) const {
    // An element that is no player character gives null here and counts as not selected.
    const VLPCInterface* pc = AsPC(element);
    return pc != nullptr && IsSelected(pc);
}

bool VLEngine::IsSelectable(VLPCInterface* pc) const { return pc->IsSelectable(); }

// Selects one character, or all selectable ones if pc is null, and then posts the action that
// suits the new selection. The result is false if nobody could be selected: with a named character
// the list is then left as it was, with null it has already been emptied.
bool VLEngine::SelectPC(VLPCInterface* pc, bool add, bool echo) {
    // The hero heads the selection; the others follow in the order they came.
    const auto insert = [this](VLPCInterface* each) {
        // A character already in the list is skipped, so adding him twice neither duplicates nor
        // moves him.
        if (IsSelected(each)) {
            return;
        }
        if (each->IsOrrin()) {
            mlistSelectedPCs.InsertFirst(each);
        } else {
            mlistSelectedPCs.InsertLast(each);
        }
    };
    if (pc == nullptr) {
        mlistSelectedPCs.Destroy();
        for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
            if (IsSelectable(marrayPCs[i])) {
                insert(marrayPCs[i]);
            }
        }
        if (mlistSelectedPCs.GetSize() == 0) {
            return false;
        }
    } else {
        if (!IsSelectable(pc)) {
            return false;
        }
        if (!add) {
            mlistSelectedPCs.Destroy();
        }
        insert(pc);
        if (echo) {
            if (VLHumanInterface* human = AsHuman(pc->GetElement())) {
                human->HeroSpeaking(kLineSelected, 0, 255);
            }
        }
    }
    // Several characters share no action: each puts his own down and action 0 is posted for the
    // group. If one with action 1 is joined by a second, both end at 0.
    if (mlistSelectedPCs.GetSize() > 1) {
        for (VLPCInterface* each : GetSelectionCopy()) {
            UnSelectAction(each);
        }
        PostPC(MSG_SELECT_ACTION, nullptr, 0);
    } else {
        // The list cannot be empty here, as both branches above return early or insert someone.
        // Posting his current action again lets SelectAction set up the preview and the rest for
        // it.
        VLPCInterface* only = mlistSelectedPCs[0];
        PostPC(MSG_SELECT_ACTION, only, only->GetCurrentAction());
    }
    return true;
}

bool VLEngine::UnselectPC(VLPCInterface* pc) {
    if (pc == nullptr) {
        mlistSelectedPCs.Destroy();
    } else {
        // A character who is not in the list is ignored, and the result is true all the same.
        const int32_t index = mlistSelectedPCs.Find(pc, true);
        if (index >= 0) {
            mlistSelectedPCs.Delete(index);
        }
    }
    return true;
}

// For a character outside the selection only the stored action changes. Otherwise, also for null,
// the action goes to everyone selected. While a quick action is being recorded, the characters
// themselves are left alone: no old action is put down, nobody is stopped and no bow is raised.
void VLEngine::SelectAction(VLPCInterface* pc, VLaction action) {
    const bool recording = mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction();
    if (pc != nullptr && !IsSelected(pc)) {
        pc->SetCurrentAction(action);
        return;
    }
    HideTrajectoryPreview();
    mpTrajectoryProjectile->ClearTrajectory();
    const std::vector<VLPCInterface*> selection = GetSelectionCopy();
    for (VLPCInterface* each : selection) {
        // A character who already has the action skips this step, so choosing it again does not
        // make him put it down first.
        if (each->GetCurrentAction() != action) {
            if (!recording) {
                UnSelectAction(each);
            }
            each->SetCurrentAction(action);
        }
    }
    if (!recording && !KeepsCharactersGoing(action)) {
        for (VLPCInterface* each : selection) {
            VLElementActor* actor = vlengine::ActorOf(each);
            // States 4 to 6 are spared only when the bow action itself is chosen; with action 5,
            // for instance, an actor in state 5 is stopped like the others.
            const uint32_t state = actor->mulActionState;
            // An archer who holds his bow keeps it.
            if (action != 1 || state < 4 || state > 6) {
                actor->Stop(VLpriority(8));
            }
        }
    }
    // The throw preview takes the kind of the chosen throw; the bow is raised at once.
    for (const PreviewKind& row : kPreviewKinds) {
        if (row.meAction == action) {
            mpTrajectoryProjectile->SetObjectType(row.meType);
        }
    }
    if (action == 1 && !recording) {
        ManageInputPreActionBow(false);
    }
    if (action == 6 || action == 7) {
        // The shield actions begin by choosing whom to protect, so the aim point and the protectee
        // of an earlier choice are cleared.
        mbShieldChoosingProtectee = true;
        mShieldAimPoint = KXGeoPoint3D();
        mpShieldProtectee = nullptr;
    }
    ClearDrags();
    if (action != 0 && mpMessenger != nullptr && !mpMessenger->IsRecordingAtClick()) {
        IgnoreMouseEvent(false, false, true);
    }
}

// Ends whatever the current action has left the character doing, then sets action 0. The command
// depends on posture or state as well as on the action, so one who chose the bow but never raised
// it gets no command to lower it.
void VLEngine::UnSelectAction(VLPCInterface* pc) {
    const VLHumanInterface* human = AsHuman(pc->GetElement());
    // A swordfighter is given no command, but his preview is still hidden and his action still
    // goes back to 0.
    if (human == nullptr || !human->IsSwordfighting()) {
        VLElementActor* actor = vlengine::ActorOf(pc);
        const uint32_t posture = PostureOf(pc);
        const uint32_t state = actor->mulActionState;
        switch (pc->GetCurrentAction()) {
        case 10:
            if (posture == 14 || posture == 15) {
                LaunchFor(mSequenceManager, kCommandLeaveClimbHelp, pc);
            }
            break;
        case 1:
            if (state == 4 || state == 5) {
                // The stop comes first, so that it meets what the archer was doing and not the
                // lowering launched after it.
                actor->Stop(VLpriority(7));
                LaunchFor(mSequenceManager, kCommandLowerBow, pc);
            }
            break;
        case 15:
            if (state == 17) {
                LaunchFor(mSequenceManager, kCommandStopListening, pc);
            }
            break;
        case 18:
            if (posture == 20) {
                LaunchFor(mSequenceManager, kCommandStopBegging, pc);
            }
            break;
        default:
            break;
        }
    }
    HideTrajectoryPreview();
    pc->SetCurrentAction(VLaction(0));
}

VLanimation VLEngine::RetrieveAction(VLPCInterface* pc) const {
    const VLElementActor* actor = vlengine::ActorOf(pc);
    // An actor without a current order yields kNoAnimation, so the caller needs no null check.
    return actor->mpCurrentOrder != nullptr ? actor->mpCurrentOrder->meAnimation : kNoAnimation;
}

bool VLEngine::HasQuickAction(VLPCInterface* pc, uint32_t slot) const {
    return pc->IsQuickActionInUse(static_cast<uint16_t>(slot));
}

void VLEngine::SwitchStandUp(bool crouch, bool recording) {
    for (VLPCInterface* pc : GetSelectionCopy()) {
        // Outside a recording the posture changes at once. During one the character stays as he
        // is, and the change is stored in his quick action slot instead.
        if (!recording) {
            if (crouch) {
                vlengine::ActorOf(pc)->MakeCrouched();
            } else {
                vlengine::ActorOf(pc)->MakeUpright();
            }
            continue;
        }
        // This value is passed on as the marker when there is no titbits instance to create one.
        uint32_t marker = 0xFFFFFFFF;
        if (VLTitbitsInterface::mpInstance != nullptr) {
            marker = VLTitbitsInterface::mpInstance->AddTitbit(KXGeoPoint3D(), 0, VLtitbitKind(3), pc->GetElement(),
                                                               crouch ? 5 : 4, pc, false, 0xFFFFFFFF);
        }
        // The slot is asked from the messenger, which must exist whenever recording is true.
        pc->SetQuickActionSequence(VLquickitos(crouch ? 1 : 2), mpMessenger->GetRecordedSlot(), marker);
    }
    if (recording) {
        // The stop is posted once, after the loop, so that every selected character has stored his
        // step in the recorded slot before the recording ends.
        PostPC(MSG_STOP_RECORDING_MACRO, nullptr);
    }
}

void VLEngine::Process_MSG_DO_TETRIS_ON_MACRO(const VLMessage* message) {
    const auto slot = static_cast<uint16_t>(message->mulParameter);
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        // The slot is handled for all characters in marrayPCs, whichever one the message names.
        marrayPCs[i]->DoTetris(slot);
    }
}

// The message is not read, and ReceiveSimpleMessage passes null for it. With the flag down, mouse
// messages and the add key no longer move the cursor on the map.
void VLEngine::Process_MSG_UI_HAS_FOCUS(const VLMessage*) {
    mbMapHasFocus = false;
    PostPC(MSG_HIDE_PC_INFORMATION, nullptr);
}
