/*
 * Keeps a flat record of each forwarded message and passes the original on to the subscribers in
 * subscription order. The record is stored before the first receiver runs, so messages that
 * receivers forward from inside land after it.
 */
#include "tests/support/RecordingMessenger.h"

#include <algorithm>

#include "orrinvale/engine/VLReceiverInterface.h"

namespace zrtest {

void RecordingMessenger::Unsubscribe(VLReceiverInterface* receiver) {
    const auto entry = std::find(mvecSubscribers.begin(), mvecSubscribers.end(), receiver);
    // A receiver that isn't subscribed is ignored.
    if (entry != mvecSubscribers.end()) {
        mvecSubscribers.erase(entry);
    }
}

void RecordingMessenger::ForwardMessage(const VLMessage& message) {
    // A message of none of the three classes below keeps subtype 0, a null character and a default
    // point.
    RecordedMessage record{message.meType, 0, message.mulParameter, nullptr, KXGeoPoint2D()};
    if (const auto* simple = dynamic_cast<const VLMessageSimple*>(&message)) {
        record.mulSubType = simple->meSubType;
    } else if (const auto* mouse = dynamic_cast<const VLMessageMouse*>(&message)) {
        record.mulSubType = mouse->meSubType;
        record.mptPoint = mouse->mptPoint;
    } else if (const auto* pc = dynamic_cast<const VLMessagePC*>(&message)) {
        record.mulSubType = pc->meSubType;
        record.mpPC = pc->mpPC;
    }
    mvecMessages.push_back(record);
    // Receivers may subscribe or unsubscribe from inside: walk by index, and stay on the index
    // when the receiver just called has left it.
    for (std::size_t i = 0; i < mvecSubscribers.size();) {
        VLReceiverInterface* receiver = mvecSubscribers[i];
        receiver->ReceiveMessage(message);
        // With A, B, C subscribed, if A unsubscribes itself, B slides to index 0 and is called
        // next.
        if (i < mvecSubscribers.size() && mvecSubscribers[i] == receiver) {
            ++i;
        }
    }
}

}  // namespace zrtest
