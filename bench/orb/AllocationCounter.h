#pragma once
// Counts the program's allocations (the global operator new is replaced in
// AllocationCounter.cpp), so a benchmark can report allocations per
// operation.

#include <cstdint>

namespace orbbench {

int64_t allocationsSoFar();

}  // namespace orbbench
