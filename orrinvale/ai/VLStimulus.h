// The words in which the world talks to an NPC's brain: a noise (VLnoise) and the event record
// (VLStimulus) that perception, the command pipeline, other NPCs and the humans hand to a
// brain's Think. Values: copied, queued and saved by the brains; they own nothing.
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLAIVocabulary.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"

class KXFile;
class VLElement;
class VLNPCInterface;

// The kind of a noise, 0 to 14, named after what makes it.
enum VLnoiseType : uint32_t {
    NOISE_PROJECTILE_FLIGHT = 0,
    NOISE_NET_IMPACT = 1,
    NOISE_PROJECTILE_IMPACT = 2,
    NOISE_PC_MOVEMENT = 3,  // a playable character's steps
    NOISE_ANIMAL = 4,       // a restless animal
    NOISE_UNUSED_5 = 5,
    NOISE_UNUSED_6 = 6,
    NOISE_OUCH = 7,         // an NPC crying out when hurt
    NOISE_HUMAN_ORDER = 8,
    NOISE_PURSE_IMPACT = 9,
    NOISE_PC_ORDER = 10,
    NOISE_SCRIPT_0 = 11,    // the script's MakeNoise 0
    NOISE_SCRIPT_1 = 12,    // the script's MakeNoise 1
    NOISE_PC_FIGHTING = 13, // a playable character's steps in a sword fight
    NOISE_SILENT = 14,
};

// A noise: where it is made, its kind, its volume (at the source, or as a receiver heard it), the
// height of its source above the ground and the low 16 bits of its emitter's creation id.
struct VLnoise {
    VLposition mPosition;
    VLnoiseType meType = VLnoiseType(0);
    uint16_t muwVolume = 0;
    uint16_t muwHeight = 0;
    uint16_t muwEmitterId = 0;
};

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
    // The info kinds.
    static constexpr int32_t InfoNone = 0;
    static constexpr int32_t InfoNoise = 1;
    static constexpr int32_t InfoPosition = 2;
    static constexpr int32_t InfoElement = 3;
    static constexpr int32_t InfoHint = 4;
    static constexpr int32_t InfoObject = 5;
    static constexpr int32_t InfoElementPair = 6;
    static constexpr int32_t InfoElementAtPosition = 7;
    static constexpr int32_t InfoValuesPositionElement = 8;
    static constexpr int32_t InfoValue = 9;

    VLstimulusInfo mInfo;
    int32_t mlInfoKind = InfoNone;
    VLstimulusType meType = VLstimulusType(0);
    // The NPC that sent it; null from the world.
    VLNPCInterface* mpSender = nullptr;
    // A copy a soldier passed on to his patrol.
    bool mbRelayed = false;

    // Its record in the brains' save streams, both ways: the tag, the relayed flag, type and info
    // kind, the sender (creation id), then the info by kind. False after a report; an info kind
    // above 9 answers false without one.
    bool Serialize(KXFile& file);
};

// Two stimuli are equal when they have the same type and info kind and, by kind, the same
// meaning: 0 always; 1 x, y and noise type (not the volume); 2 x and y; 3 and 5 the element; 4 x,
// y and value; 6 both elements in order; 7 the element, x and y; 8 x and y; 9 the value. Kinds
// above 9 are never equal. Sender, relayed flag, sectors and layers are not compared.
bool operator==(const VLStimulus& first, const VLStimulus& second);
inline bool operator!=(const VLStimulus& first, const VLStimulus& second) { return !(first == second); }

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
