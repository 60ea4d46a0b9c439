#include "orrinvale/ai/VLAIPending.h"

#include "zozorev/core/KXError.h"

namespace VLAIPending {

namespace {

uint32_t gaulCounts[kCount] = {};

}  // namespace

Nothing Reach(int32_t index) {
    if (gaulCounts[index]++ == 0) {
        HDU::HercPrintf("AI: %s is not built yet; it answers nothing.", kPending[index]);
    }
    return Nothing{};
}

uint32_t Count(const std::string& name) {
    const int32_t index = IndexOf(name.c_str());
    return index >= 0 ? gaulCounts[index] : 0;
}

std::vector<std::string> Reached() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < kCount; ++i) {
        if (gaulCounts[i] != 0) names.emplace_back(kPending[i]);
    }
    return names;
}

bool IsPending(const std::string& name) { return IndexOf(name.c_str()) >= 0; }

void ResetCounts() {
    for (uint32_t& count : gaulCounts) count = 0;
}

}  // namespace VLAIPending
