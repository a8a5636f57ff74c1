#pragma once
// Counts every heap allocation of the benchmark program, C and C++ alike: the
// peer engines allocate with malloc and calloc, ours with operator new, and
// both must be counted the same way. Not available in sanitizer builds, whose
// runtime owns malloc.

#include <cstdint>

namespace peers {

// True when allocations are counted in this build.
bool heapCounting() noexcept;
// Allocations (malloc, calloc, realloc, aligned forms) made so far.
int64_t heapAllocations() noexcept;

}  // namespace peers
