// The words in which the world talks to an NPC's brain: a noise (VLnoise) and the event record
// (VLStimulus) that perception, the command pipeline, other NPCs and the humans hand to a
// brain's Think. Values: copied, queued and saved by the brains; they own nothing.
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLPositionInterface.h"

class VLElement;
class VLNPCInterface;

// The kind of a noise, 0 to 14 (3 a playable character's movement, 7 an NPC's cry, 8 a human's
// order, 10 a playable character's order, 13 a fighting character's movement, 14 silent).
enum VLnoiseType : uint32_t {};

// A noise: where it is made, its kind, its volume (at the source, or as a receiver heard it), the
// height of its source above the ground and the low 16 bits of its emitter's creation id.
struct VLnoise {
    VLposition mPosition;
    VLnoiseType meType = VLnoiseType(0);
    uint16_t muwVolume = 0;
    uint16_t muwHeight = 0;
    uint16_t muwEmitterId = 0;
};

// What happened (0 to 70: EVENT-VIEW ... EVENT-STOP; 13 EVENT-FITAGAIN, 14 EVENT-GOTHIT, 22
// EVENT-PANIC, 23 EVENT-ENTER-SWORDFIGHT, 24 EVENT-QUIT-SWORDFIGHT, 29 EVENT-NET, 54
// EVENT-ARROW-LAUNCHED, 56 EVENT-ADVERSARY-WEAK, 57 EVENT-AFTER-COMBAT-INJURY, 65
// EVENT-GOOD-STRIKE, 66 EVENT-LETHAL-STRIKE, 70 EVENT-STOP).
enum VLstimulusType : uint32_t {};

// What an event is about; the info kind of the stimulus says which members count: 0 none, 1 the
// noise, 2 the position, 3 the element, 4 position, value and element, 5 the element (an object),
// 6 both elements, 7 element and position, 8 both values, position and element, 9 the value.
struct VLstimulusInfo {
    VLnoise mNoise;
    VLposition mPosition;
    VLElement* mpElement = nullptr;
    VLElement* mpSecondElement = nullptr;
    uint16_t muwValue = 0;
    uint16_t muwSecondValue = 0;
};

struct VLStimulus {
    // The info kinds the humans send.
    static constexpr int32_t InfoNone = 0;
    static constexpr int32_t InfoElement = 3;

    VLstimulusInfo mInfo;
    int32_t mlInfoKind = InfoNone;
    VLstimulusType meType = VLstimulusType(0);
    // The NPC that sent it; null from the world.
    VLNPCInterface* mpSender = nullptr;
    // A copy a soldier passed on to his patrol.
    bool mbRelayed = false;
};

// A stimulus of that type about nothing, or about an element; no sender.
inline VLStimulus MakeStimulus(VLstimulusType type) {
    VLStimulus stimulus;
    stimulus.meType = type;
    return stimulus;
}
inline VLStimulus MakeStimulus(VLstimulusType type, VLElement* element) {
    VLStimulus stimulus = MakeStimulus(type);
    stimulus.mlInfoKind = VLStimulus::InfoElement;
    stimulus.mInfo.mpElement = element;
    return stimulus;
}
