/*
 * Carries the brains' pointers through a save game as numbers, each function serving both saving
 * and loading. The number passes through the stream first, and only when loading is the pointer
 * rebuilt from it. False means that the stream failed or that the number cannot be resolved.
 */
#include "orrinvale/ai/VLAIStreams.h"

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXError.h"

namespace VLAIStreams {

bool Element(VLSaveFields& fields, VLElement*& element) {
    VLEngine* engine = VLEngine::mpEngine;
    uint16_t index = kNoElement;
    // Null, no engine and an element missing from marrayElements all leave kNoElement, which loads
    // as null.
    if (!fields.IsLoading() && element != nullptr && engine != nullptr) {
        const int32_t place = engine->marrayElements.Find(element, true);
        // An element past the u16 range cannot be named; it is written as none.
        if (place >= 0 && place < kNoElement) index = static_cast<uint16_t>(place);
    }
    if (!fields.Value(index)) return false;
    if (!fields.IsLoading()) return true;
    if (index == kNoElement) {
        element = nullptr;
        return true;
    }
    // The index is a place in marrayElements, so loading needs the elements in their saved order;
    // on failure the caller's pointer stays unchanged.
    if (engine == nullptr || index >= engine->marrayElements.GetSize()) return false;
    element = engine->marrayElements[index];
    return true;
}

bool EngineElement(VLSaveFields& fields, VLElement*& element) { return VLElementPointers::Serialize(fields.GetFile(), element); }

bool Sector(VLSaveFields& fields, VLSector*& sector) {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine != nullptr) return engine->mFastFindGrid.SerializeSectorPointer(fields.GetFile(), &sector);
    // Without a level no sector can be named.
    uint16_t id = 0xFFFF;
    if (!fields.Value(id)) return false;
    if (fields.IsLoading()) sector = nullptr;
    // Saving leaves 0xFFFF and succeeds; loading id 12 nulls the pointer and returns false.
    return id == 0xFFFF;
}

bool Gate(VLSaveFields& fields, VLGate*& gate) {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine != nullptr) return engine->mFastFindGrid.SerializeGatePointer(fields.GetFile(), &gate);
    int16_t index = -1;
    if (!fields.Value(index)) return false;
    if (fields.IsLoading()) gate = nullptr;
    return index == -1;
}

// The order is the stream's layout; a failure midway leaves the earlier members already loaded.
bool StimulusPosition(VLSaveFields& fields, VLposition& position) {
    return fields.Value(position.mfX) && fields.Value(position.mfY) && Sector(fields, position.mpSector) &&
           fields.Value(position.muwLayer);
}

bool Fatal(const char* source, int32_t line) {
    KXError(true, source, line, "Serialization failed");
    return false;
}

}  // namespace VLAIStreams
