/*
 * Counts calls to operations that are only declared, each at the index in mulCounts that its name
 * has in mpNames; Reach needs an index within the table.
 */
#include "orrinvale/engine/VLPendingTable.h"

#include "zozorev/core/KXError.h"

namespace VLPendingTable {

Nothing Counter::Reach(int32_t index) {
    // The test sees the value before the increment, so only the step from 0 to 1 prints; after
    // ResetCounts the next call prints again.
    if (mulCounts[static_cast<std::size_t>(index)]++ == 0) {
        HDU::HercPrintf("%s: %s is not built yet; it answers nothing.", mpOwner, mpNames[index]);
    }
    return Nothing{};
}

int32_t Counter::Find(const std::string& name) const {
    for (std::size_t i = 0; i < mulCounts.size(); ++i) {
        if (SameName(mpNames[i], name.c_str())) return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t Counter::Count(const std::string& name) const {
    const int32_t index = Find(name);
    return index >= 0 ? mulCounts[static_cast<std::size_t>(index)] : 0;
}

std::vector<std::string> Counter::Reached() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < mulCounts.size(); ++i) {
        if (mulCounts[i] != 0) names.emplace_back(mpNames[i]);
    }
    return names;
}

void Counter::ResetCounts() {
    for (uint32_t& count : mulCounts) count = 0;
}

}  // namespace VLPendingTable
