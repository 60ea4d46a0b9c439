// The interpreter's inner loop: an add/compare/branch loop of 10 million iterations and a
// recursive fib(25), with the time per instruction; and calling a handler by name.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "tools/ScriptAssembler.h"
#include "virtualmachine/IEngineScript.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"

namespace {

// Bytecode source for the shared machine. Loop adds 1 to i before anything assigns it, so its
// iteration count depends on temps starting at zero. Fib reads x and two again after its first
// Call, so each call needs its own temps. Adding or removing an instruction here changes the
// totals passed to PerInstruction.
const char kSource[] = R"(
class Bench
    member int ticks

function Loop n                 ; 3 instructions an iteration
    temp i one limit t
    BeginFunction
    GetParam limit, n
    Affect0ConstantInteger one, 1
again:
    Affect2IntegerAdd i, i, one
    Affect2IntegerInf t, i, limit
    IfNotZeroGoto t, again
    ReturnVal i

function Fib n                  ; a leaf runs 6 instructions, an inner call 16
    temp x two t a
    BeginFunction
    GetParam x, n
    Affect0ConstantInteger two, 2
    Affect2IntegerInf t, x, two
    IfZeroGoto t, recurse
    ReturnVal x
recurse:
    Affect0ConstantInteger t, 1
    Affect2IntegerSub t, x, t
    Param t
    Call Fib
    GetReturn a
    Affect2IntegerSub t, x, two
    Param t
    Call Fib
    GetReturn t
    Affect2IntegerAdd a, a, t
    ReturnVal a

function Hourglass seconds
    temp t
    BeginFunction
    GetParam t, seconds
    Affect0Integer ticks, t
    ReturnVal t
)";

// One machine bound to the bench class, over code loaded once.
KXSimpleVirtualMachine& Machine() {
    // Built on the first call and shared by all three benchmarks; the machine is never deleted.
    static KXSimpleVirtualMachine* machine = [] {
        ScriptAssembler assembler;
        if (!assembler.Assemble(kSource, KXSimpleVirtualMachine::mCodeManager)) {
            std::cerr << assembler.FormatErrors("bench");
            std::abort();
        }
        auto* m = new KXSimpleVirtualMachine();
        // Binding by name comes after assembly, which is what puts Bench into the code manager.
        if (!m->Bind("Bench")) std::abort();
        return m;
    }();
    return *machine;
}

int32_t CallWith(KXSimpleVirtualMachine& machine, const char* function, int32_t argument) {
    // The argument goes in as its four raw bytes and must be pushed before the call that reads it.
    machine.PushParameter(reinterpret_cast<const uint8_t*>(&argument), 4);
    machine.Call(function);
    int32_t result;
    machine.GetReturnValue(result);
    return result;
}

void PerInstruction(benchmark::State& state, double instructionsPerCall) {
    state.counters["instructions"] = instructionsPerCall;
    // The rate flag multiplies by the iterations and divides by the time, and the invert flag
    // turns that into seconds per instruction: 30,000,004 instructions in 60 ms show as about 2
    // ns.
    state.counters["time_per_instruction"] = benchmark::Counter(
        instructionsPerCall, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AddCompareBranchLoop(benchmark::State& state) {
    KXSimpleVirtualMachine& machine = Machine();
    constexpr int32_t kIterations = 10000000;
    for (auto _ : state) benchmark::DoNotOptimize(CallWith(machine, "Loop", kIterations));
    // The 4 are BeginFunction, GetParam, the constant load and ReturnVal, which run once per call.
    PerInstruction(state, 3.0 * kIterations + 4);
}
BENCHMARK(BM_AddCompareBranchLoop)->Unit(benchmark::kMillisecond);

void BM_RecursiveFib25(benchmark::State& state) {
    KXSimpleVirtualMachine& machine = Machine();
    for (auto _ : state) {
        if (CallWith(machine, "Fib", 25) != 75025) state.SkipWithError("fib(25) is not 75025");
    }
    // fib(25) makes 121393 leaf calls (n < 2) and 121392 inner ones.
    PerInstruction(state, 121393.0 * 6 + 121392.0 * 16);
}
BENCHMARK(BM_RecursiveFib25)->Unit(benchmark::kMillisecond);

void BM_HandlerByName(benchmark::State& state) {
    IEngineScript engine(&Machine());
    // With a million calls per iteration, the milliseconds reported read directly as nanoseconds
    // per call: 50 ms means 50 ns.
    constexpr int32_t kCalls = 1000000;
    for (auto _ : state) {
        for (int32_t i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(engine.Hourglass(i));
    }
    // Counts handler calls, not iterations, so the item rate is calls per second.
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_HandlerByName)->Unit(benchmark::kMillisecond);

}  // namespace
