// A menu window's passes as a benchmark's iterations: the window is shown modally, a few passes
// settle the screen (the opening flip among them), then every pass is one iteration, and the
// window closes itself when the iterations are done. Counts the allocations of the timed passes
// (include it, like AllocationCounter.h, in the program's one source file).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCounter.h"
#include "orrinvale/menus/VLMenuScreen.h"

// Returns the allocations per timed pass.
template <typename Window>
double TimeMenuPasses(benchmark::State& state, Window& window) {
    uint64_t allocations = 0;
    bool bStarted = false;
    int warm = 0;
    VLMenuScreen::SetPassObserver([&](VLMenuScreen&) {
        if (!bStarted && ++warm < 5) return;
        if (!bStarted) allocations = gAllocations.load();
        bStarted = true;
        if (!state.KeepRunning()) {
            allocations = gAllocations.load() - allocations;
            window.Close();
        }
    });
    window.Show(true, true);
    VLMenuScreen::SetPassObserver(nullptr);
    return static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
