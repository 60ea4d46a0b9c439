// The input bus double: records a copy of every message forwarded (in order), then hands it to
// the subscribers like the bus, without interpreting it. Its switches are public fields.
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "tests/support/CallLog.h"
#include "tests/support/FixedRecord.h"

namespace zrtest {

// One forwarded message: its type, subtype and parameter, and the character of a PC message.
struct RecordedMessage {
    VLtypeMessage meType;
    uint32_t mulSubType;
    uint32_t mulParameter;
    // Null unless the message was a VLMessagePC. The pointer is copied, not the character, so it
    // must still be alive if a test follows it.
    VLPCInterface* mpPC;
    // Filled from mouse messages; the others leave it default.
    KXGeoPoint2D mptPoint;

    // The subtypes of several message classes share one integer field, so a subtype is compared
    // together with its type. A message without a subtype matches 0.
    bool Is(VLtypeMessage type, uint32_t subType) const { return meType == type && mulSubType == subType; }
};

// Messages go to mvecMessages and a handful of other calls to the call log, while the plain
// getters answer straight from the public fields and leave no log entry. A test sets those fields
// before running the code that asks.
class RecordingMessenger : public VLMessengerInterface, public CallLog {
public:
    // Appends without looking for duplicates: a receiver subscribed twice hears each message twice
    // and needs two Unsubscribe calls to be gone.
    void Subscribe(VLReceiverInterface* receiver) override { mvecSubscribers.push_back(receiver); }
    void Unsubscribe(VLReceiverInterface* receiver) override;
    void ForwardMessage(const VLMessage& message) override;
    void BringDownState() override { Record("BringDownState"); }
    // Only logged, like BringDownState: subscribers, recorded messages and switches stay as they
    // are.
    void Reset() override { Record("Reset"); }
    bool Serialize(KXFile& file) override {
        Record("Serialize");
        // The name tells this record from the one SerializeLockUser passes, so the two calls use
        // different records.
        return zrtest::SerializeFixedRecord(file, "RecordingMessenger");
    }
    bool SerializeLockUser(KXFile& file) override {
        Record("SerializeLockUser");
        return zrtest::SerializeFixedRecord(file, "RecordingLockUser");
    }
    uint32_t EvaluateMouseWay(const KXGeoPoint2D& screenPoint, const KXGeoVector2D& facing) override {
        Record("EvaluateMouseWay", screenPoint, facing);
        // The answer is the field's value, whatever the point and facing; those can be checked in
        // the log.
        return mulMouseWay;
    }
    void DisplayMouseWay(uint16_t level) override { Record("DisplayMouseWay", level); }
    // The lines themselves are not kept, just the fact of the call.
    void SetMouseWay(const KXGeoPolyLine2DList&) override { Record("SetMouseWay"); }
    VLaction GetChosenAction() const override { return meChosenAction; }
    bool IsRecordingQuickAction() const override { return mbRecordingQuickAction; }
    bool IsRecordingAtClick() const override { return mbRecordingAtClick; }
    uint16_t GetRecordedSlot() const override { return muwRecordedSlot; }
    bool IsModifierAdd() const override { return mbModifierAdd; }
    bool IsModifierView() const override { return mbModifierView; }
    bool IsActionSuspended() const override { return mbActionSuspended; }
    bool IsViewElement() const override { return mbViewElement; }
    bool IsGestureArmed() const override { return mbGestureArmed; }
    bool IsUserLocked() const override { return mbUserLocked; }
    bool IsOutlineDisplay() const override { return mbOutlineDisplay; }
    bool IsNoActionBlock() const override { return mbNoActionBlock; }
    bool IsUIHasFocus() const override { return mbUIHasFocus; }
    KXGeoPoint2D GetMousePosition() const override { return mptMouse; }
    uint32_t GetStillFrames() const override { return mulStillFrames; }
    // Stored for the test to look at; nothing here clears it again or acts on it in
    // ForwardMessage.
    void SetSkipNextClick(bool skip) override { mbSkipNextClick = skip; }
    bool IsSlowFrames() const override { return mbSlowFrames; }
    bool IsNoFramePacing() const override { return mbNoFramePacing; }
    bool IsCapture() const override { return mbCapture; }
    bool IsShowInfo() const override { return mbShowInfo; }
    // Goes to a field of its own, so IsShowInfo keeps answering mbShowInfo until the test changes
    // that.
    void SetShowInfoRequest(bool show) override { mbShowInfoRequest = show; }
    bool IsMouseLocked() const override { return mbMouseLocked; }
    uint16_t GetLockedMouseLevel() const override { return muwLockedMouseLevel; }
    void Commit() override { Record("Commit"); }

    // Not owned, and in the order they are called. A receiver must unsubscribe before it dies if
    // more messages are to be forwarded.
    std::vector<VLReceiverInterface*> mvecSubscribers;
    // Grows with each forward until the test clears it.
    std::vector<RecordedMessage> mvecMessages;
    uint32_t mulMouseWay = 0;
    VLaction meChosenAction = VLaction(0);
    bool mbRecordingQuickAction = false;
    bool mbRecordingAtClick = false;
    uint16_t muwRecordedSlot = 0;
    bool mbModifierAdd = false;
    bool mbModifierView = false;
    bool mbActionSuspended = false;
    bool mbViewElement = false;
    bool mbGestureArmed = false;
    bool mbUserLocked = false;
    bool mbOutlineDisplay = false;
    bool mbNoActionBlock = false;
    bool mbUIHasFocus = false;
    KXGeoPoint2D mptMouse;
    uint32_t mulStillFrames = 0;
    bool mbSkipNextClick = false;
    bool mbSlowFrames = false;
    bool mbNoFramePacing = false;
    bool mbCapture = false;
    bool mbShowInfo = false;
    bool mbShowInfoRequest = false;
    bool mbMouseLocked = false;
    uint16_t muwLockedMouseLevel = 0;
};

}  // namespace zrtest
