// How a playable character's click on an object or a script target becomes its approach: the
// walk it takes, and the quick action stored instead while one is being recorded.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"

class VLElement;
class VLPCInterface;
class VLSequence;

namespace VLElementApproach {

// The message bus is recording a quick action.
bool IsRecording();
// The walk of a click: a double click runs while recording, otherwise it only hurries the
// character's current movement and the click is done (false); a single click sneaks (16) when
// the character crouches, else walks (6).
bool ChooseAnimation(VLPCInterface& pc, uint16_t clickFlags, bool recording, VLanimation& animation);
// Stores the approach as the character's quick action in the slot being recorded, with a map
// marker of an action's target (kind 3) at the target with the value, running when `run`; then
// ends the recording (PC message 6).
void StoreRecorded(VLPCInterface& pc, VLSequence* approach, VLElement& target, uint16_t markerValue, bool run);

}  // namespace VLElementApproach
