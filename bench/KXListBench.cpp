// Index walks and value searches over a list of 10,000 items, with a std::vector walk beside them
// as the floor of what an index walk can cost.
#include "zozorev/core/KXList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int32_t kCount = 10000;

KXList<uint32_t> MakeList() {
    KXList<uint32_t> list;
    for (int32_t i = 0; i < kCount; ++i) {
        list.InsertLast(static_cast<uint32_t>(i));
    }
    return list;
}

void ListWalkForward(benchmark::State& state) {
    const KXList<uint32_t> list = MakeList();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int32_t i = 0; i < kCount; ++i) {
            sum += list[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ListWalkForward);

void ListWalkBackward(benchmark::State& state) {
    const KXList<uint32_t> list = MakeList();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int32_t i = kCount - 1; i >= 0; --i) {
            sum += list[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ListWalkBackward);

// Random access walks from the nearest of the first element, the end and the cursor: on average
// about a sixth of the list per access.
void ListRandomAccess(benchmark::State& state) {
    const KXList<uint32_t> list = MakeList();
    std::mt19937 generator(7);
    std::uniform_int_distribution<int32_t> pick(0, kCount - 1);
    std::vector<int32_t> indexes(1000);
    for (int32_t& index : indexes) {
        index = pick(generator);
    }
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int32_t index : indexes) {
            sum += list[index];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(indexes.size()));
}
BENCHMARK(ListRandomAccess);

// Find of the last item (forward) and the first (backward): a full scan either way.
void ListFind(benchmark::State& state) {
    const KXList<uint32_t> list = MakeList();
    const bool forward = state.range(0) != 0;
    const uint32_t value = forward ? kCount - 1 : 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.Find(value, forward));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ListFind)->Arg(1)->Arg(0);

void VectorWalkReference(benchmark::State& state) {
    std::vector<uint32_t> values(kCount);
    for (int32_t i = 0; i < kCount; ++i) {
        values[i] = static_cast<uint32_t>(i);
    }
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int32_t i = 0; i < kCount; ++i) {
            sum += values[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(VectorWalkReference);

}  // namespace
