// The distribution table of one axis of a stretched copy: for each of n source pixels, how many
// of the m destination pixels it produces. The counts add up to m; being bytes, one source
// pixel produces at most 255 destination pixels.
#pragma once

#include <cstdint>
#include <vector>

class Reference {
public:
    Reference() = default;
    // Builds the table for n source and m destination pixels; throws std::runtime_error
    // "No memory for reference" when it cannot be allocated.
    Reference(int n, int m);

    // Rebuilds the table in place, keeping the storage of earlier builds. False when it cannot
    // be allocated or a size is not positive; the table is then empty.
    bool build_ref(int n, int m);

    const uint8_t* table() const { return mvectorCount.data(); }
    int size() const { return static_cast<int>(mvectorCount.size()); }
    uint8_t operator[](int i) const { return mvectorCount[i]; }

private:
    std::vector<uint8_t> mvectorCount;
};
