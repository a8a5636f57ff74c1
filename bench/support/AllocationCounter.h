#pragma once
// Counts the program's heap allocations, so benchmarks can report how many an
// operation makes (zero in steady state for the hot paths).

#include <benchmark/benchmark.h>

#include <cstdint>

namespace benchsupport {

// Allocations made by the whole program so far.
int64_t allocationCount() noexcept;

// Adds an "allocs/op" counter: allocations since `before`, per operation.
inline void reportAllocations(benchmark::State& state, int64_t before, int64_t operations) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before) / static_cast<double>(operations));
}

}  // namespace benchsupport
