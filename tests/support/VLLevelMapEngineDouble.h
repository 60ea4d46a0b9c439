// The mission engine as the level map reads it, answering from fields the test sets.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLLevelMapEngine.h"

class VLLevelMapEngineDouble : public VLLevelMapEngine {
public:
    uint32_t GetAmbiance() const override { return mulAmbiance; }

    uint32_t mulAmbiance = 1;
};
