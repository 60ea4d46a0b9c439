// Counts the program's allocations through the global operator new, for the benchmarks that show
// a search allocating nothing per call once warm. Include it in the one source file of a benchmark
// program: it replaces the global operator new and delete of that program.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<int64_t> gBenchAllocations{0};

// Kept out of line, so that the compiler does not pair an inlined free with a new-expression.
__attribute__((noinline)) void* operator new(std::size_t size) {
    gBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* memory) noexcept { std::free(memory); }
__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
