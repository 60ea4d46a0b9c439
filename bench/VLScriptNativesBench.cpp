// A native as scripts call it: a script loop asks IsActorPC a million times of the last of 2,000
// elements of the script element table (the table test finds it at its own slot), beside the same
// loop asking IsNull, which reads no table. Target: at most 100 ns a call, loop included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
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

const char kSource[] = R"(
class Bench
function AskPC h n              ; 7 instructions a call
    temp handle limit i one r sum
    BeginFunction
    GetParam handle, h
    GetParam limit, n
    Affect0ConstantInteger one, 1
again:
    NativeParam handle
    NativeCall IsActorPC
    NativeGetReturn r
    Affect2IntegerAdd sum, sum, r
    Affect2IntegerAdd i, i, one
    Affect2IntegerInf r, i, limit
    IfNotZeroGoto r, again
    ReturnVal sum
function AskNull h n
    temp handle limit i one r sum
    BeginFunction
    GetParam handle, h
    GetParam limit, n
    Affect0ConstantInteger one, 1
again:
    NativeParam handle
    NativeCall IsNull
    NativeGetReturn r
    Affect2IntegerAdd sum, sum, r
    Affect2IntegerAdd i, i, one
    Affect2IntegerInf r, i, limit
    IfNotZeroGoto r, again
    ReturnVal sum
)";

// The table of 2,000 elements (the last a playable character) and a script object bound to the
// bench class.
struct World {
    World() {
        zrtest::ScriptedSprite::Install();
        ScriptAssembler assembler;
        assembler.DefineGameNatives();
        if (!assembler.Assemble(kSource, KXSimpleVirtualMachine::mCodeManager)) {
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

    int32_t Ask(const char* function) {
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

void PerCall(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["time_per_call"] =
        benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IsActorPCOnTheLastOf2000(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        if (world.Ask("AskPC") != kCalls) state.SkipWithError("the last element is not a playable character");
    }
    PerCall(state);
}
BENCHMARK(BM_IsActorPCOnTheLastOf2000)->Unit(benchmark::kMillisecond);

void BM_IsNullReference(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(world.Ask("AskNull"));
    PerCall(state);
}
BENCHMARK(BM_IsNullReference)->Unit(benchmark::kMillisecond);

}  // namespace
