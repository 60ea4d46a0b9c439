// The mission engine as the level map reads it, answering from fields the test sets.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

class VLLevelMapEngineDouble : public VLLevelMapEngine {
public:
    uint32_t GetAmbiance() const override { return mulAmbiance; }
    uint32_t GetFrameCounter() const override { return mulFrameCounter; }
    // The creation id, resolved on loading as the engine does (ConvertToPointer over
    // marrayElements); a failed transfer is reported and answers false.
    bool SerializeElementPointer(KXFile& file, VLElement*& element) override {
        uint32_t id = element != nullptr ? element->mulCreationId : 0xFFFFFFFF;
        if (file.Serialize(&id, 4) < 0) {
            KXError(false, "VLengine", __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
            return false;
        }
        if (file.IsLoading()) element = id == 0xFFFFFFFF ? nullptr : ConvertToPointer(id, marrayElements);
        return true;
    }

    uint32_t mulAmbiance = 1;
    uint32_t mulFrameCounter = 0;
    // The elements that saved creation ids resolve to.
    KXArray<VLElement*> marrayElements;
};
