/*
 * Decides whether two stimuli mean the same thing. Type and info kind must match first; the kind
 * then picks which members of the info are compared, so members the kind does not use can hold
 * anything.
 */
#include "orrinvale/ai/VLStimulus.h"

namespace {

bool SamePoint(const VLposition& first, const VLposition& second) {
    // Exact float comparison, with no tolerance: points a fraction of a unit apart count as
    // different.
    return first.mfX == second.mfX && first.mfY == second.mfY;
}

}  // namespace

bool operator==(const VLStimulus& first, const VLStimulus& second) {
    if (first.meType != second.meType || first.mlInfoKind != second.mlInfoKind) return false;
    const VLstimulusInfo& a = first.mInfo;
    const VLstimulusInfo& b = second.mInfo;
    switch (first.mlInfoKind) {
    case VLStimulus::InfoNone:
        return true;
    case VLStimulus::InfoNoise:
        return SamePoint(a.mNoise.mPosition, b.mNoise.mPosition) && a.mNoise.meType == b.mNoise.meType;
    case VLStimulus::InfoPosition:
    // Kind 8 is judged by place alone: different values or elements at one point still compare
    // equal.
    case VLStimulus::InfoValuesPositionElement:
        return SamePoint(a.mPosition, b.mPosition);
    case VLStimulus::InfoElement:
    case VLStimulus::InfoObject:
        return a.mpElement == b.mpElement;
    case VLStimulus::InfoHint:
        return SamePoint(a.mPosition, b.mPosition) && a.muwValue == b.muwValue;
    case VLStimulus::InfoElementPair:
        return a.mpElement == b.mpElement && a.mpSecondElement == b.mpSecondElement;
    case VLStimulus::InfoElementAtPosition:
        return a.mpElement == b.mpElement && SamePoint(a.mPosition, b.mPosition);
    case VLStimulus::InfoValue:
        return a.muwValue == b.muwValue;
    // With an unknown kind even a stimulus and its own copy are unequal.
    default:
        return false;
    }
}
