/*
 * Swaps element pointers for creation ids in save streams, because addresses do not survive a
 * reload. Loading resolves the id through the current engine, so elements must be registered there
 * before pointers to them are read.
 */
#include "orrinvale/engine/VLElementPointers.h"

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXFile.h"

namespace VLElementPointers {

bool Serialize(KXFile& file, VLElement*& element) {
    VLSaveFields fields(file, "VLengine");
    uint32_t id = 0xFFFFFFFF;
    if (!fields.IsLoading() && element != nullptr) {
        id = element->mulCreationId;
    }
    if (!fields.Value(id)) {
        return false;
    }
    if (fields.IsLoading()) {
        element = id == 0xFFFFFFFF ? nullptr : Find(id);
    }
    return true;
}

bool IsReading(const KXFile& file) { return file.IsLoading(); }

VLElement* Find(uint32_t creationId) {
    VLEngine* engine = VLEngine::mpEngine;
    // Without an engine, a valid id also reads back as null.
    return engine != nullptr ? engine->FindElement(creationId) : nullptr;
}

}  // namespace VLElementPointers
