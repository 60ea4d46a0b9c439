/*
 * Applies a rule to each input message, hands the message to the subscribers if the rule lets it
 * pass, and keeps the input state that the rules change. ForwardMessage drives this: lock check,
 * rule, delivery, follow-ups. Rules and follow-ups call it again, so a nested message is finished
 * before the outer one goes on. A rule runs before delivery and therefore sees the engine's
 * selection as it was before the message took effect; follow-ups see it afterwards. Deliver and
 * Unsubscribe share a stack of cursors, which keeps nested walks in step with a changing
 * subscriber list.
 */
#include "orrinvale/engine/VLMessenger.h"

#include <algorithm>
#include <cstdio>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLReceiverInterface.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

// Mouse subtypes; the left and right events of a button message and their values.
constexpr uint32_t kMouseLockedDirection = 2;

// Simple and PC subtypes without a name of their own.
constexpr uint32_t kSimpleViewPressed = 14;
constexpr uint32_t kSimpleSuspendPressed = 15;
constexpr uint32_t kSimpleViewReleased = 17;
constexpr uint32_t kSimpleSuspendReleased = 18;
constexpr uint32_t kSimpleShowInfo = 19;
constexpr uint32_t kSimpleSlowFrames = 21;
constexpr uint32_t kSimpleCapture = 23;
// The same numbers as MSG_HOLD_ON and MSG_HOLD_OFF, so messages sent under those names reach these
// cases too.
constexpr uint32_t kSimpleViewOn = 26;
constexpr uint32_t kSimpleViewOff = 27;
constexpr uint32_t kSimpleLockMouse = 30;
constexpr uint32_t kSimpleUnlockMouse = 31;
constexpr uint32_t kPCAdd = 15;
constexpr uint32_t kPCAddWithEcho = 16;
constexpr uint32_t kPCCentreOn = 19;
constexpr uint32_t kPCActionBySlot = 21;
constexpr uint32_t kPCSelectActionOverlay = 25;

// Keeps a delivery's cursor on the stack while it runs, whatever ends it.
class DeliveryCursor {
public:
    // The depth is taken before the push, so it is the index of this delivery's own entry. A
    // delivery started from inside a receiver gets the next index.
    explicit DeliveryCursor(std::vector<std::size_t>& cursors) : mCursors(cursors), mDepth(cursors.size()) {
        mCursors.push_back(0);
    }
    ~DeliveryCursor() { mCursors.resize(mDepth); }
    DeliveryCursor(const DeliveryCursor&) = delete;
    DeliveryCursor& operator=(const DeliveryCursor&) = delete;
    // Looked up by index on every call, since a nested delivery may grow the vector and move its
    // elements. Do not hold the returned reference across a call to a receiver.
    std::size_t& Next() { return mCursors[mDepth]; }

private:
    std::vector<std::size_t>& mCursors;
    std::size_t mDepth;
};

}  // namespace

VLMessenger* VLMessenger::mpMessenger = nullptr;

VLMessenger* VLMessenger::GetInstance() {
    if (mpMessenger == nullptr) {
        // Only the bus built here becomes the one in use; constructing a VLMessenger directly
        // registers nothing.
        mpMessenger = new VLMessenger();
        VLMessengerInterface::mpInstance = mpMessenger;
    }
    return mpMessenger;
}

// The destructor clears both static pointers, so a later GetInstance builds a fresh bus with no
// subscribers. Deleting when none exists does nothing.
void VLMessenger::DeleteInstance() { delete mpMessenger; }

VLMessenger::VLMessenger() {
    mvecSubscribers.reserve(4);
    mvecDeliveries.reserve(16);
    LoadTrailBrush();
}

VLMessenger::~VLMessenger() {
    if (mpMessenger == this) mpMessenger = nullptr;
    if (VLMessengerInterface::mpInstance == this) VLMessengerInterface::mpInstance = nullptr;
}

void VLMessenger::Subscribe(VLReceiverInterface* receiver) { mvecSubscribers.push_back(receiver); }

// Removes the first entry only, so a receiver subscribed twice stays on the list once. An unknown
// receiver is ignored.
void VLMessenger::Unsubscribe(VLReceiverInterface* receiver) {
    const auto entry = std::find(mvecSubscribers.begin(), mvecSubscribers.end(), receiver);
    if (entry == mvecSubscribers.end()) return;
    const auto index = static_cast<std::size_t>(entry - mvecSubscribers.begin());
    mvecSubscribers.erase(entry);
    // A delivery that has called the receiver removed moves back with the list.
    for (std::size_t& next : mvecDeliveries) {
        // With next at 2 while the receiver at index 1 runs, removing index 1 sets next to 1,
        // where the former third subscriber now stands. Without this step that subscriber would
        // miss the message. Removing an entry not yet called needs no change.
        if (index < next) --next;
    }
}

void VLMessenger::Deliver(const VLMessage& message) {
    DeliveryCursor cursor(mvecDeliveries);
    // The size is read again on each pass, so a receiver that subscribes during the delivery is
    // appended and still gets this message.
    while (cursor.Next() < mvecSubscribers.size()) {
        // The cursor advances before the call, not after it. Unsubscribe relies on this to count
        // the running receiver as already called.
        VLReceiverInterface* receiver = mvecSubscribers[cursor.Next()++];
        receiver->ReceiveMessage(message);
    }
}

void VLMessenger::ForwardMessage(const VLMessage& message) {
    // The type field and the actual class must agree. If they differ, all three pointers stay null
    // and the message ends in the error branch below.
    const auto* simple = message.meType == VLtypeMessageSimple ? dynamic_cast<const VLMessageSimple*>(&message) : nullptr;
    const auto* mouse = message.meType == VLtypeMessageMouse ? dynamic_cast<const VLMessageMouse*>(&message) : nullptr;
    const auto* pc = message.meType == VLtypeMessagePC ? dynamic_cast<const VLMessagePC*>(&message) : nullptr;
    // Locked-direction messages still pass, as do simple and character messages; the unlock
    // message itself must get through.
    if (mbUserLocked && mouse != nullptr && (mouse->meSubType == MSG_MOUSE_MOVED || mouse->meSubType == MSG_MOUSE_BUTTONS)) {
        return;
    }
    bool forward = false;
    if (simple != nullptr) {
        forward = ApplySimpleRule(*simple);
    } else if (mouse != nullptr) {
        forward = ApplyMouseRule(*mouse);
    } else if (pc != nullptr) {
        forward = ApplyPCRule(*pc);
    } else {
        std::fprintf(stderr, "Error, unknown message type in forward message\n");
        return;
    }
    // A swallowed message has no follow-ups either. Where a rule sent a replacement, that message
    // has already brought its own.
    if (!forward) return;
    Deliver(message);
    SendFollowUps(message);
}

bool VLMessenger::ApplySimpleRule(const VLMessageSimple& message) {
    switch (static_cast<uint32_t>(message.meSubType)) {
    case MSG_QUICK_LOAD:
        // Ends a running recording before any subscriber sees the load. When nothing is being
        // recorded, the stop message is swallowed by its own rule.
        ForwardMessage(VLMessagePC(MSG_STOP_RECORDING_MACRO, nullptr, 1));
        break;
    case MSG_ADD_KEY_PRESSED:
        mbModifierAdd = true;
        break;
    case kSimpleViewPressed:
        mbModifierView = true;
        break;
    case kSimpleSuspendPressed:
        mbActionSuspended = true;
        break;
    case MSG_ADD_KEY_RELEASED:
        mbModifierAdd = false;
        break;
    case kSimpleViewReleased:
        mbModifierView = false;
        break;
    case kSimpleSuspendReleased:
        // A release without a suspension in force is swallowed, for instance when a selection
        // change has already cleared the flag.
        if (!mbActionSuspended) return false;
        mbActionSuspended = false;
        break;
    case kSimpleShowInfo:
        mbShowInfo = !mbShowInfo;
        break;
    case kSimpleSlowFrames:
        mbSlowFrames = !mbSlowFrames;
        break;
    case kSimpleCapture:
        mbCapture = !mbCapture;
        break;
    case MSG_UI_HAS_FOCUS:
        mbUIHasFocus = true;
        break;
    case kSimpleViewOn:
        mbViewElement = true;
        break;
    case kSimpleViewOff:
        mbViewElement = false;
        break;
    case MSG_LOCK_USER:
        mbUserLocked = true;
        break;
    case MSG_UNLOCK_USER:
        mbUserLocked = false;
        break;
    case kSimpleLockMouse:
        // Each new lock starts from level 0; unlocking leaves the level as it is.
        muwLockedMouseLevel = 0;
        mbMouseLocked = true;
        KXThreadedInput::mbMouseLocked = true;
        break;
    case kSimpleUnlockMouse:
        mbMouseLocked = false;
        KXThreadedInput::mbMouseLocked = false;
        break;
    case MSG_SWITCH_MASKED_DISPLAY:
        mbOutlineDisplay = !mbOutlineDisplay;
        break;
    case MSG_RESET_INPUT:
        Reset();
        break;
    default:
        break;
    }
    return true;
}

bool VLMessenger::ApplyMouseRule(const VLMessageMouse& message) {
    switch (static_cast<uint32_t>(message.meSubType)) {
    case MSG_MOUSE_MOVED: {
        VLEngine* engine = Engine();
        if (mbGestureArmed && !mbModifierView && muwChosenAction == 0 && engine != nullptr &&
            engine->IsSelectedPCSwordfighting()) {
            // Adds the position held before this move, so the trail runs one move behind the
            // mouse. Points and intensities are added and removed in pairs, because they are
            // matched by position in their lists. At the 351st point the oldest pair goes.
            mMouseWay.AddLast(mptMouse);
            mlistTrailIntensity.InsertLast(kNewPointIntensity);
            if (mMouseWay.Size() > kMaxTrailPoints) {
                mMouseWay.DeleteFirst();
                mlistTrailIntensity.DeleteFirst();
            }
        }
        mptMousePrevious = mptMouse;
        mptMouse = message.mptPoint;
        return true;
    }
    case kMouseLockedDirection:
        if (message.mulParameter == 1) {
            // Parameter 1 raises the level, 2 keeps it and any other value lowers it. The tests
            // stop it at 6 and at 0, so the unsigned value cannot wrap. Subscribers never receive
            // this message.
            if (muwLockedMouseLevel <= 5) ++muwLockedMouseLevel;
        } else if (message.mulParameter != 2) {
            if (muwLockedMouseLevel > 0) --muwLockedMouseLevel;
        }
        return false;
    case MSG_MOUSE_BUTTONS: {
        const uint32_t left = message.mulParameter & VLmouseButtons::LeftEvents;
        const uint32_t right = message.mulParameter & VLmouseButtons::RightEvents;
        // The comparison is with the whole masked side, so 0x09, a click and a double click
        // together, matches no branch. The right side is judged separately: 0x03 is a click on
        // both.
        if (left == VLmouseButtons::LeftClick) {
            // Disarming stops the trail from growing but keeps its points, so they can still be
            // classified when this click is delivered. They are cleared by the next drag that arms
            // the gesture, or by Reset.
            mbGestureArmed = false;
            if (mbSkipNextClick) {
                // The skip is used up by one click. That click is still delivered, but the
                // snapshot of the earlier one stays.
                mbSkipNextClick = false;
            } else {
                Commit();
            }
        } else if (left == VLmouseButtons::LeftDoubleClick) {
            // A double click repeats the action of the click before it, which may have been
            // dropped since. It needs a selection in which every character can still do that
            // action; otherwise the message is swallowed with the state unchanged. Without an
            // action at the click there is nothing to check.
            if (muwChosenActionAtClick != 0) {
                bool disabled = GetSelectionSize() == 0;
                const VLEngine* engine = Engine();
                // The engine pointer is used only when the selection size is above 0, which
                // implies that an engine exists.
                for (int32_t i = 0; !disabled && i < GetSelectionSize(); ++i) {
                    disabled = IsActionDisabled(engine->mlistSelectedPCs[i], muwChosenActionAtClick);
                }
                if (disabled) return false;
            }
            muwChosenAction = muwChosenActionAtClick;
            mbRecordingQuickAction = mbRecordingAtClick;
            mptMouse = mptMouseAtClick;
            mbGestureArmed = false;
        } else if (left == VLmouseButtons::LeftDrag && !mbGestureArmed) {
            mMouseWay.Delete();
            mlistTrailIntensity.Destroy();
            mbGestureArmed = true;
        }
        // Makes a later left double click restore no action. The action chosen at present is not
        // touched here.
        if (right == VLmouseButtons::RightClick || right == VLmouseButtons::RightDoubleClick) muwChosenActionAtClick = 0;
        return true;
    }
    default:
        return true;
    }
}

bool VLMessenger::ApplyPCRule(const VLMessagePC& message) {
    VLPCInterface* pc = message.mpPC;
    const uint32_t parameter = message.mulParameter;
    switch (static_cast<uint32_t>(message.meSubType)) {
    case MSG_START_RECORDING_MACRO:
        mbRecordingQuickAction = true;
        muwRecordedSlot = static_cast<uint16_t>(parameter);
        // Kept so that the end of the recording can choose it again (SendFollowUps).
        // MSG_CHANGE_QA_MEMORY also turns recording on but leaves this value alone.
        muwActionBeforeRecording = muwChosenAction;
        return true;
    case MSG_STOP_RECORDING_MACRO:
        if (!mbRecordingQuickAction) return false;
        mbRecordingQuickAction = false;
        return true;
    case MSG_CHANGE_QA_MEMORY:
        muwRecordedSlot = static_cast<uint16_t>(parameter);
        mbRecordingQuickAction = true;
        return true;
    case MSG_DISABLE_CHARACTER:
        // Drops the chosen action only if the sole selected character is the one disabled, or if
        // the message concerns all of them. With several selected, the others may still carry it
        // out.
        if (GetSelectionSize() == 1 && (pc == nullptr || Engine()->mlistSelectedPCs[0] == pc)) {
            ForwardMessage(VLMessagePC(MSG_SELECT_ACTION, nullptr, 0));
        }
        return true;
    case MSG_SELECT_CHARACTER:
    case MSG_SELECT_CHARACTER_WITH_ECHO: {
        bool forward = false;
        ApplySelectRule(message, forward);
        return forward;
    }
    case kPCAdd:
    case kPCAddWithEcho:
        if (!IsSelectable(pc)) return false;
        mbActionSuspended = false;
        return true;
    case MSG_UNSELECT_CHARACTER:
        if (pc == nullptr ? GetSelectionSize() == 0 : !IsSelected(pc)) return false;
        mbActionSuspended = false;
        // The character is still on the list at this point, so a size of 1 means the selection is
        // about to become empty, and no action may outlive it.
        if (pc == nullptr || GetSelectionSize() == 1) muwChosenAction = 0;
        return true;
    case kPCActionBySlot:
        if (GetSelectionSize() == 1) {
            VLPCInterface* selected = Engine()->mlistSelectedPCs[0];
            // Turns a slot number into the action that the single selected character has there,
            // then sends it as MSG_SELECT_ACTION. The slot message itself is always swallowed,
            // also when the slot is empty or its button is disabled.
            const auto slot = static_cast<uint16_t>(parameter);
            const VLaction action = selected->GetAction(slot);
            const VLPortraitInterface* portrait = selected->GetPortrait();
            if (action != 0 && portrait != nullptr && portrait->IsActionWidgetEnabled(slot)) {
                ForwardMessage(VLMessagePC(MSG_SELECT_ACTION, selected, action));
            }
        }
        return false;
    case MSG_SELECT_ACTION:
    case kPCSelectActionOverlay:
        ApplyChooseActionRule(message);
        return true;
    case MSG_UNSELECT_ACTION:
        // 0 stands for no action, so a request to drop 0 is swallowed, as is one for an action
        // other than the chosen one.
        if (muwChosenAction == 0 || muwChosenAction != parameter) return false;
        muwChosenAction = 0;
        return true;
    case MSG_DISABLE_ACTION:
        if (pc != nullptr) {
            const auto slot = static_cast<uint16_t>(parameter);
            // The sender must have disabled the slot before sending this, as the flag is read from
            // the character here. The chosen action is then dropped through the bus.
            if (muwChosenAction == pc->GetAction(slot) && IsSelected(pc) && pc->IsActionSlotDisabled(slot)) {
                ForwardMessage(VLMessagePC(VLsubTypePCMessage(kPCSelectActionOverlay), nullptr, 0));
            }
        }
        return true;
    case MSG_DISABLE_ALL_ACTIONS:
        // The action stays chosen and is only marked as suspended, so MSG_ENABLE_ALL_ACTIONS can
        // bring it back by clearing the flag.
        if (muwChosenAction != 0) mbActionSuspended = true;
        return true;
    case MSG_ENABLE_ALL_ACTIONS:
        if (muwChosenAction != 0) mbActionSuspended = false;
        return true;
    default:
        return true;
    }
}

void VLMessenger::ApplySelectRule(const VLMessagePC& message, bool& forward) {
    VLPCInterface* pc = message.mpPC;
    VLEngine* engine = Engine();
    forward = false;
    if (pc == nullptr) {
        // Each character of the engine in turn, added to the selection (the bus swallows those
        // that cannot be selected).
        for (int32_t i = 0; engine != nullptr && i < engine->marrayPCs.GetSize(); ++i) {
            ForwardMessage(VLMessagePC(VLsubTypePCMessage(kPCAdd), engine->marrayPCs[i]));
        }
        return;
    }
    if (!IsSelectable(pc)) return;
    mbActionSuspended = false;
    // Keeps a double click that follows the selection from repeating an action committed before
    // it.
    muwChosenActionAtClick = 0;
    // With the add modifier held, the message is replaced by an add of the same kind, with or
    // without echo, and the original is swallowed.
    if (mbModifierAdd) {
        const uint32_t add = message.meSubType == MSG_SELECT_CHARACTER ? kPCAdd : kPCAddWithEcho;
        ForwardMessage(VLMessagePC(VLsubTypePCMessage(add), pc));
        return;
    }
    if (IsSelected(pc)) {
        ForwardMessage(VLMessagePC(VLsubTypePCMessage(kPCCentreOn), pc));
        pc->RestartOutlineBlink();
    }
    forward = true;
}

void VLMessenger::ApplyChooseActionRule(const VLMessagePC& message) {
    VLPCInterface* pc = message.mpPC;
    const auto action = static_cast<uint16_t>(message.mulParameter);
    if (pc == nullptr) {
        const VLEngine* engine = Engine();
        for (int32_t i = 0; i < GetSelectionSize(); ++i) {
            // One selected character able to do the action is enough: if the first has it disabled
            // and the second does not, it is chosen. Action 0 clears the choice. With nothing
            // selected the loop does not run and the choice stays.
            if (action == 0 || !IsActionDisabled(engine->mlistSelectedPCs[i], action)) muwChosenAction = action;
        }
        return;
    }
    if (action != 0 && IsActionDisabled(pc, action)) return;
    if (IsSelected(pc)) {
        // An action meant for one of several selected characters narrows the selection to that
        // one. Everyone is unselected first, so this works even while the add modifier turns the
        // selection into an add.
        if (action != 0 && GetSelectionSize() > 1) {
            ForwardMessage(VLMessagePC(MSG_UNSELECT_CHARACTER, nullptr));
            ForwardMessage(VLMessagePC(MSG_SELECT_CHARACTER, pc));
        }
        // Must come after the two messages above, because unselecting everyone sets the chosen
        // action to 0.
        muwChosenAction = action;
        if (action != 0) mbActionSuspended = false;
    } else {
        // For a character outside the selection only its own current action changes; the bus keeps
        // its chosen action.
        pc->SetCurrentAction(VLaction(action));
    }
}

// Runs after delivery, so the subscribers have already handled the message. None of the messages
// sent here has a follow-up of its own, which ends the recursion.
void VLMessenger::SendFollowUps(const VLMessage& message) {
    if (const auto* simple = dynamic_cast<const VLMessageSimple*>(&message)) {
        switch (static_cast<uint32_t>(simple->meSubType)) {
        case kSimpleSuspendPressed:
            // Drops the action while leaving the suspended flag set, since choosing without a
            // character does not touch that flag.
            ForwardMessage(VLMessagePC(MSG_SELECT_ACTION, nullptr, 0));
            break;
        case MSG_STATURE_CHANGE_END:
            ForwardMessage(VLMessageSimple(MSG_STATURE));
            break;
        case MSG_HIDE_CONSOLE:
        case MSG_SWITCH_TASK:
            ForwardMessage(VLMessageSimple(MSG_RESET_INPUT));
            break;
        default:
            break;
        }
    } else if (const auto* pc = dynamic_cast<const VLMessagePC*>(&message)) {
        switch (static_cast<uint32_t>(pc->meSubType)) {
        case MSG_STOP_RECORDING_MACRO:
            ForwardMessage(VLMessagePC(MSG_SELECT_ACTION, nullptr, muwActionBeforeRecording));
            break;
        case MSG_SELECT_CHARACTER:
        case MSG_SELECT_CHARACTER_WITH_ECHO:
        case kPCAdd:
        case kPCAddWithEcho:
        case MSG_UNSELECT_CHARACTER:
            ForwardMessage(VLMessageSimple(MSG_STATURE));
            ForwardMessage(VLMessagePC(MSG_UPDATE_RECORDING_MACRO, nullptr));
            // After a change of selection the remembered action may not suit the new characters,
            // so stopping the recording then restores none.
            muwActionBeforeRecording = 0;
            break;
        default:
            break;
        }
    }
}

void VLMessenger::Commit() {
    muwChosenActionAtClick = muwChosenAction;
    mbRecordingAtClick = mbRecordingQuickAction;
    // The position comes from the bus's own state, not from the point in the button message.
    mptMouseAtClick = mptMouse;
}

// Counts the frames without movement and expects one call per frame. A move leaves the two
// positions different, so the next call sets 0 and levels them; two further calls without a move
// give 2. The overlay focus is cleared each time and has to be announced again by
// MSG_UI_HAS_FOCUS.
void VLMessenger::BringDownState() {
    if (mptMouse == mptMousePrevious) {
        ++mulStillFrames;
    } else {
        mulStillFrames = 0;
        mptMousePrevious = mptMouse;
    }
    mbUIHasFocus = false;
}

void VLMessenger::Reset() {
    mbModifierAdd = false;
    mbModifierView = false;
    mbActionSuspended = false;
    // Read before the request is cleared a few lines below; the other order would lose it. The
    // locks, the chosen action, the recording and the outline display are left alone by a reset.
    mbShowInfo = mbShowInfoRequest;
    mbViewElement = false;
    mbNoFramePacing = false;
    mbShowInfoRequest = false;
    mbGestureArmed = false;
    mbUIHasFocus = false;
    mMouseWay.Delete();
    mlistTrailIntensity.Destroy();
    // Both positions get the same value, so the jump to the input thread's position does not count
    // as movement.
    mptMouse = KXThreadedInput::mpointPosition;
    mptMousePrevious = KXThreadedInput::mpointPosition;
    mbSkipNextClick = false;
    mptMouseAtClick = KXGeoPoint2D();
    mulStillFrames = 0;
}

bool VLMessenger::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLMessenger") || !fields.Bool(mbNoActionBlock) || !fields.Bool(mbMouseLocked) ||
        !fields.Value(muwLockedMouseLevel) || !fields.Value(muwChosenAction)) {
        return false;
    }
    if (file.GetStreamVersion() > 16) {
        if (!fields.Bool(mbOutlineDisplay)) return false;
    } else if (file.IsLoading()) {
        mbOutlineDisplay = false;
    }
    // Runs when saving as well as when loading. It changes none of the values transferred above.
    Reset();
    if (file.IsLoading() && file.GetStreamVersion() <= 41) {
        uint8_t ignored = 0;
        // Read only to move past it; otherwise whatever is read next would start one byte early.
        if (!fields.Value(ignored)) return false;
    }
    return true;
}

bool VLMessenger::SerializeLockUser(KXFile& file) {
    VLSaveFields fields(file, kSource);
    // A copy is transferred so that the lock changes only through the message below, which also
    // informs the subscribers.
    bool locked = mbUserLocked;
    if (!fields.Bool(locked)) return false;
    if (file.IsLoading() && locked != mbUserLocked) {
        ForwardMessage(VLMessageSimple(locked ? MSG_LOCK_USER : MSG_UNLOCK_USER));
    }
    return true;
}

VLEngine* VLMessenger::Engine() { return VLEngine::mpEngine; }

int32_t VLMessenger::GetSelectionSize() {
    const VLEngine* engine = Engine();
    return engine != nullptr ? engine->mlistSelectedPCs.GetSize() : 0;
}

bool VLMessenger::IsSelectable(VLPCInterface* pc) {
    const VLEngine* engine = Engine();
    return engine != nullptr && pc != nullptr && engine->IsSelectable(pc);
}

bool VLMessenger::IsSelected(VLPCInterface* pc) {
    const VLEngine* engine = Engine();
    return engine != nullptr && engine->mlistSelectedPCs.Find(pc, true) >= 0;
}

bool VLMessenger::IsActionDisabled(const VLPCInterface* pc, uint16_t action) {
    const uint32_t slot = pc->GetActionIndex(VLaction(action));
    // Slots run from 0 to 2. A larger index means the character lacks the action, and the test
    // must come first so that such an index is never used as a slot.
    return slot > 2 || pc->IsActionSlotDisabled(static_cast<uint16_t>(slot));
}
