// The forms in which the AI's save streams name the world: an element in the brain's form (its
// index in the engine's list of all elements, 0xD431 for none or for an element not listed) and
// in the engine's (its creation id), a sector, a gate, and a place inside a stimulus. The
// stimulus, the brain, the NPC and the soldier brain share them.
#pragma once

#include <cstdint>

#include "orrinvale/engine/VLSaveFields.h"

class VLElement;
class VLGate;
class VLSector;
struct VLposition;

namespace VLAIStreams {

// The brain form's none.
inline constexpr uint16_t kNoElement = 0xD431;

// One element in the brain form. Reading: 0xD431 gives none; an index past the engine's list
// answers false without a report (the caller's report follows); a failed transfer is reported.
bool Element(VLSaveFields& fields, VLElement*& element);
// One element in the engine form (creation id, 0xFFFFFFFF none).
bool EngineElement(VLSaveFields& fields, VLElement*& element);
// A sector as the level grid's u16 id (0xFFFF none); a gate as its i16 index (-1 none).
bool Sector(VLSaveFields& fields, VLSector*& sector);
bool Gate(VLSaveFields& fields, VLGate*& gate);
// A place inside a stimulus: x, y, the sector, the layer.
bool StimulusPosition(VLSaveFields& fields, VLposition& position);

// The fatal "Serialization failed" of a reference, a record or a list that cannot be resolved;
// false.
bool Fatal(const char* source, int32_t line);

// The element of a typed slot, both ways: the element read is kept when it is of the slot's type,
// else the slot becomes none. Read, the slot is replaced without a look at what it held.
template <typename T>
bool Element(VLSaveFields& fields, T*& slot) {
    VLElement* element = fields.IsLoading() ? nullptr : slot;
    if (!Element(fields, element)) return false;
    if (fields.IsLoading()) slot = dynamic_cast<T*>(element);
    return true;
}
template <typename T>
bool EngineElement(VLSaveFields& fields, T*& slot) {
    VLElement* element = fields.IsLoading() ? nullptr : slot;
    if (!EngineElement(fields, element)) return false;
    if (fields.IsLoading()) slot = dynamic_cast<T*>(element);
    return true;
}

}  // namespace VLAIStreams
