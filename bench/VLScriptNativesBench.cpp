// A native as scripts call it: a script loop asks IsActorPC a million times of the last of 2,000
// elements of the script element table (the table test finds it at its own slot), beside the same
// loop asking IsNull, which reads no table. Target: at most 100 ns a call, loop included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/ScriptAssembler.h"

namespace {

constexpr int32_t kElements = 2000;
constexpr int32_t kCalls = 1000000;

// The script function Ask<native> h n: asks the native n times of the handle and sums its
// answers, 7 instructions a call.
std::string AskingFunction(const std::string& native) {
    return "function Ask" + native + R"( h n
    temp handle limit i one r sum
    BeginFunction
    GetParam handle, h
    GetParam limit, n
    Affect0ConstantInteger one, 1
again:
    NativeParam handle
    NativeCall )" + native + R"(
    NativeGetReturn r
    Affect2IntegerAdd sum, sum, r
    Affect2IntegerAdd i, i, one
    Affect2IntegerInf r, i, limit
    IfNotZeroGoto r, again
    ReturnVal sum
)";
}

// The natives measured: the benchmark's name, the native, and the sum of its million answers.
struct AskedNative {
    const char* mpBenchmark;
    const char* mpNative;
    int32_t mlSum;
};
const AskedNative kAsked[] = {
    // The last element is a playable character: every call answers 1.
    {"BM_IsActorPCOnTheLastOf2000", "IsActorPC", kCalls},
    // The reference: a native that reads no table, answering 0 for a live handle.
    {"BM_IsNullReference", "IsNull", 0},
};

// The table of 2,000 elements (the last a playable character) and a script object bound to the
// bench class.
struct World {
    World() {
        zrtest::ScriptedSprite::Install();
        ScriptAssembler assembler;
        assembler.DefineGameNatives();
        std::string source = "class Bench\n";
        for (const AskedNative& asked : kAsked) source += AskingFunction(asked.mpNative);
        if (!assembler.Assemble(source, KXSimpleVirtualMachine::mCodeManager)) {
            std::cerr << assembler.FormatErrors("bench");
            std::abort();
        }
        for (int32_t i = 0; i < kElements; ++i) {
            mvecElements.push_back(std::make_unique<zrtest::TestElement>(i + 1 < kElements ? 3 : 12));
            VLScript::AddElement(mvecElements.back().get());
        }
        mhLast = VLScript::GetScriptHandle(static_cast<VLElement*>(mvecElements.back().get()));
        if (!mScript.Bind("Bench")) std::abort();
    }

    int32_t Ask(const std::string& function) {
        const uint32_t arguments[] = {mhLast, static_cast<uint32_t>(kCalls)};
        for (uint32_t argument : arguments) mScript.PushParameter(reinterpret_cast<const uint8_t*>(&argument), 4);
        mScript.Call(function);
        int32_t result = 0;
        mScript.GetReturnValue(result);
        return result;
    }

    std::vector<std::unique_ptr<zrtest::TestElement>> mvecElements;
    VMHandle mhLast = 0;
    VMCoreCustom mScript;
};

World& TheWorld() {
    static World* world = new World();
    return *world;
}

// The native asked a million times of the last element by the script loop.
void BM_NativeInAScriptLoop(benchmark::State& state, const AskedNative& asked) {
    World& world = TheWorld();
    const std::string function = std::string("Ask") + asked.mpNative;
    for (auto _ : state) {
        if (world.Ask(function) != asked.mlSum) state.SkipWithError("the native's answers do not add up");
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["time_per_call"] =
        benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool gRegistered = [] {
    for (const AskedNative& asked : kAsked)
        benchmark::RegisterBenchmark(asked.mpBenchmark, BM_NativeInAScriptLoop, asked)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
