// The allocations of a benchmark program, counted: the program's own allocation functions add one
// to gAllocations for every allocation. A benchmark reads the count around its timed part to show
// that a hot path allocates nothing in steady state. Include it in the program's one source file:
// it defines the program's operator new and operator delete.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<uint64_t> gAllocations{0};

// They allocate with malloc, so they free with free (which the compiler cannot see through the
// replacement).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

#pragma GCC diagnostic pop
