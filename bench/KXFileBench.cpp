// Single-value Serialize throughput against a plain fwrite / fread of the same bytes.
#include "zozorev/core/KXFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Two write and two read benchmarks move four bytes per iteration in one call, so the cost of the
// call itself dominates. Writes go to /dev/null and reads come from /dev/zero, which keeps disk
// speed out of the figures and means a read never meets an end of file. Streams are opened before
// the timed loop, and all four report bytes the same way, so the rates compare directly.
void SerializeWrite(benchmark::State& state) {
    KXFile file("/dev/null", KXFile::ModeWrite);
    uint32_t value = 0x11223344;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.Serialize(&value, 4));
        ++value;
    }
    state.SetBytesProcessed(state.iterations() * 4);
}
BENCHMARK(SerializeWrite);

void FwriteWrite(benchmark::State& state) {
    FILE* stream = std::fopen("/dev/null", "wb");
    uint32_t value = 0x11223344;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::fwrite(&value, 1, 4, stream));
        ++value;
    }
    std::fclose(stream);
    state.SetBytesProcessed(state.iterations() * 4);
}
BENCHMARK(FwriteWrite);

void SerializeRead(benchmark::State& state) {
    KXFile file("/dev/zero", KXFile::ModeRead);
    uint32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.Serialize(&value, 4));
        // Marks the bytes read as used, not just the call's result.
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * 4);
}
BENCHMARK(SerializeRead);

void FreadRead(benchmark::State& state) {
    FILE* stream = std::fopen("/dev/zero", "rb");
    uint32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::fread(&value, 1, 4, stream));
        benchmark::DoNotOptimize(value);
    }
    std::fclose(stream);
    state.SetBytesProcessed(state.iterations() * 4);
}
BENCHMARK(FreadRead);

}  // namespace
