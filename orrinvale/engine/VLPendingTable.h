// The bookkeeping behind the game layer's tables of operations declared but not built yet (the
// game object's GAME_PENDING): a name's place in its table, found when
// compiling, the zero value a pending operation answers, and the calls counted per place with the
// first noted in the logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VLPendingTable {

constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The place of a name in the table; -1 when it is not there.
template <std::size_t N>
constexpr int32_t IndexOf(const char* const (&names)[N], const char* name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (SameName(names[i], name)) return static_cast<int32_t>(i);
    }
    return -1;
}

// What a pending operation answers: the zero value of whatever the operation returns.
struct Nothing {
    template <typename T>
    operator T() const {
        return T{};
    }
};

// The calls of one table's operations. The owner names the table in the log line.
class Counter {
public:
    template <std::size_t N>
    Counter(const char* owner, const char* const (&names)[N])
        : mpOwner(owner), mpNames(names), mulCounts(N, 0) {}

    // Counts a call of the operation at that place and notes the first in the logs.
    Nothing Reach(int32_t index);
    // The calls of the named operation so far (0 for a name not in the table).
    uint32_t Count(const std::string& name) const;
    // The names reached, in table order.
    std::vector<std::string> Reached() const;
    bool IsPending(const std::string& name) const { return Find(name) >= 0; }
    void ResetCounts();

private:
    int32_t Find(const std::string& name) const;

    const char* mpOwner;
    const char* const* mpNames;
    std::vector<uint32_t> mulCounts;
};

}  // namespace VLPendingTable
