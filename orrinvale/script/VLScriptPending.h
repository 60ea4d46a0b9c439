// The natives that are not built yet (the rows of VLScriptPending.def). Their wrappers take their
// arguments off the buffer and call Call(name) instead of a game side: the call is counted, reported
// the first time and answered 0. Tests read the counts to fail on a pending native they did not
// expect.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "orrinvale/script/VLScriptNatives.h"

class VLScriptPending {
public:
    // Whether a native is pending, at compile time: State::Start is true while "Start" is listed.
    struct Built {
#define VL_NATIVE(number, name, result, arguments) static constexpr bool name = false;
#include "orrinvale/script/VLScriptNatives.def"
#undef VL_NATIVE
    };
    struct State : Built {
#define SCRIPT_PENDING(name)                                                          \
    static_assert(!Built::name, "a pending native is a native of the list, once"); \
    static constexpr bool name = true;
#include "orrinvale/script/VLScriptPending.def"
#undef SCRIPT_PENDING
    };

    // A pending native was called: counted, and reported the first time since the last reset.
    static void Call(const char* name);
    // The calls counted since the last reset, by name.
    static const std::map<std::string, uint32_t>& GetCalls() { return mmapCalls; }
    // Whether the native of that name is listed as pending.
    static bool IsPending(const std::string& name);
    // Test seam: forgets the counted calls (and so reports each again).
    static void Reset() { mmapCalls.clear(); }

private:
    inline static std::map<std::string, uint32_t> mmapCalls;
};
