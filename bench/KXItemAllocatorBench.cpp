// A frame's worth of small records from the pool, released at once by FreeAll, against the same
// records taken and given back one by one with new and delete.
#include "zozorev/core/KXItemAllocator.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct DrawEvent {
    float x, y;
    int32_t kind;
    DrawEvent* next;
};

void PoolFrame(benchmark::State& state) {
    const int64_t count = state.range(0);
    KXItemAllocator<DrawEvent> pool(500);
    for (auto _ : state) {
        for (int64_t i = 0; i < count; ++i) {
            DrawEvent* event = pool.AllocMem();
            event->kind = static_cast<int32_t>(i);
            benchmark::DoNotOptimize(event);
        }
        pool.FreeAll();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(PoolFrame)->Arg(400)->Arg(2000);

void NewDeleteFrame(benchmark::State& state) {
    const int64_t count = state.range(0);
    std::vector<DrawEvent*> events(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (int64_t i = 0; i < count; ++i) {
            events[i] = new DrawEvent;
            events[i]->kind = static_cast<int32_t>(i);
            benchmark::DoNotOptimize(events[i]);
        }
        for (DrawEvent* event : events) {
            delete event;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(NewDeleteFrame)->Arg(400)->Arg(2000);

}  // namespace
