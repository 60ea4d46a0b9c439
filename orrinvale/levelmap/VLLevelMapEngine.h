// What the level map reads of the mission engine. The engine implements it and hands itself to
// the grid it owns; tests give the grid a double.
#pragma once

#include <cstdint>

class KXFile;
class VLElement;

class VLLevelMapEngine {
public:
    virtual ~VLLevelMapEngine() = default;

    // The mission's ambiance, one bit read from the mission's header: 2 fog, 4 night.
    virtual uint32_t GetAmbiance() const = 0;
    // The engine's frame counter, raised once per world tick.
    virtual uint32_t GetFrameCounter() const = 0;
    // An element in a save stream: its creation id (0xFFFFFFFF for none) written, or read back
    // as the engine's element of that id (none when there is none). False after a report when
    // the transfer fails.
    virtual bool SerializeElementPointer(KXFile& file, VLElement*& element) = 0;
};
