// What the level map reads of the mission engine. The engine implements it and hands itself to
// the grid it owns; tests give the grid a double.
#pragma once

#include <cstdint>

class VLLevelMapEngine {
public:
    virtual ~VLLevelMapEngine() = default;

    // The mission's ambiance, one bit read from the mission's header: 2 fog, 4 night.
    virtual uint32_t GetAmbiance() const = 0;
};
