/*
 * Turns a click into either a walk to perform now or a stored quick action. The recording state
 * decides between the two, so a caller asks for it first, passes it on to the choice of animation,
 * and stores the finished approach only while the bus records.
 */
#include "orrinvale/elements/VLElementApproach.h"

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr uint16_t kDoubleClick = 8;
constexpr VLposture kCrouched = VLposture(10);
constexpr VLanimation kWalk = VLanimation(6);
constexpr VLanimation kSneak = VLanimation(16);
constexpr VLtitbitKind kActionTarget = VLtitbitKind(3);

}  // namespace

namespace VLElementApproach {

bool IsRecording() {
    const VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    return bus != nullptr && bus->IsRecordingQuickAction();
}

bool ChooseAnimation(VLPCInterface& pc, uint16_t clickFlags, bool recording, VLanimation& animation) {
    VLElement* character = pc.GetElement();
    if ((clickFlags & kDoubleClick) != 0) {
        // Outside a recording there is no animation to choose, so the output argument stays unset
        // and false tells the caller to build no approach.
        if (!recording) {
            if (VLElementActor* actor = AsActor(character)) {
                actor->MakeFast();
            }
            return false;
        }
        animation = VLanimations::kRun;
        return true;
    }
    animation = character->mpSprite->mulPosture == kCrouched ? kSneak : kWalk;
    return true;
}

void StoreRecorded(VLPCInterface& pc, VLSequence* approach, VLElement& target, uint16_t markerValue, bool run) {
    const VLSpriteInterface& at = *target.mpSprite;
    // Without a titbits instance the quick action is stored with this default id in place of a
    // real marker.
    uint32_t marker = VLTitbitsInterface::kNextId;
    if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
        marker = titbits->AddTitbit(at.mvPosition3D, at.musLayer, kActionTarget, &target, markerValue, &pc, run,
                                    VLTitbitsInterface::kNextId);
    }
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    // The slot is read from the bus before the stop message goes out, while the recording it
    // belongs to is still open. The bus must exist here, which a true result of IsRecording
    // guarantees.
    pc.SetQuickActionSequence(approach, nullptr, bus->GetRecordedSlot(), marker);
    bus->ForwardMessage(VLMessagePC(MSG_STOP_RECORDING_MACRO, nullptr));
}

}  // namespace VLElementApproach
