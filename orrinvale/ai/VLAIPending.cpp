/*
 * Everything here forwards to one counter, a function-local static built over kPending on first
 * use, so even a call during static initialisation finds it constructed.
 */
#include "orrinvale/ai/VLAIPending.h"

namespace VLAIPending {

namespace {

VLPendingTable::Counter& Calls() {
    static VLPendingTable::Counter calls("AI", kPending);
    return calls;
}

}  // namespace

Nothing Reach(int32_t index) { return Calls().Reach(index); }
uint32_t Count(const std::string& name) { return Calls().Count(name); }
std::vector<std::string> Reached() { return Calls().Reached(); }
bool IsPending(const std::string& name) { return Calls().IsPending(name); }
void ResetCounts() { Calls().ResetCounts(); }

}  // namespace VLAIPending
