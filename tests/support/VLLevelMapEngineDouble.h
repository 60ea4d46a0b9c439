// The mission engine as the level map reads it, answering from fields the test sets.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "zozorev/core/KXArray.h"

class VLLevelMapEngineDouble : public VLLevelMapEngine {
public:
    uint32_t GetAmbiance() const override { return mulAmbiance; }
    uint32_t GetFrameCounter() const override { return mulFrameCounter; }
    const KXArray<VLMobileInterface*>& GetMobiles() const override { return marrayMobiles; }
    // Elements by their place in marrayElements as the creation id: u32, 0xFFFFFFFF for none or
    // an element the array lacks; an id outside the array reads as none.
    bool SerializeElementPointer(KXFile& file, VLElement*& element) override;

    uint32_t mulAmbiance = 1;
    uint32_t mulFrameCounter = 0;
    KXArray<VLMobileInterface*> marrayMobiles;
    KXArray<VLElement*> marrayElements;
};
