// The short log every brain keeps of what happened to it (the stimuli it thought about, the ones
// it refused and why, its state changes, decisions, speech and timers): the last 26 lines, oldest
// first. A fixed ring: adding a line never allocates.
#pragma once

#include <array>
#include <cstdint>

#include "orrinvale/ai/VLAIVocabulary.h"

// One line: its kind, the value the kind says, and the universal frame when it was added.
struct VLlogLine {
    VLlogLineType meType = LOG_EVENT;
    uint16_t muwValue = 0;
    uint32_t mulFrame = 0;
};

class VLAILog {
public:
    static constexpr int32_t kCapacity = 26;

    // Appends the line; with the log full, the oldest line goes.
    void Add(const VLlogLine& line) {
        if (mlCount < kCapacity) {
            maLines[(mlFirst + mlCount++) % kCapacity] = line;
        } else {
            maLines[mlFirst] = line;
            mlFirst = (mlFirst + 1) % kCapacity;
        }
    }
    int32_t GetSize() const { return mlCount; }
    // The line of that place, 0 the oldest.
    const VLlogLine& operator[](int32_t index) const { return maLines[(mlFirst + index) % kCapacity]; }
    void Clear() {
        mlFirst = 0;
        mlCount = 0;
    }

private:
    std::array<VLlogLine, kCapacity> maLines{};
    int32_t mlFirst = 0;
    int32_t mlCount = 0;
};
