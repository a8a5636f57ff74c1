#pragma once
// Counts the heap allocations of a test program through AddressSanitizer's
// allocator, which owns malloc and operator new and reports every
// allocation, C and C++ alike, to a hook. Builds without the sanitizer have
// no hook: a test that counts skips there (the tests' CI counts).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// AddressSanitizer, as each compiler tells it.
#if defined(__SANITIZE_ADDRESS__)
#define TESTSUPPORT_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTSUPPORT_ALLOCATION_HOOKS 1
#endif
#endif

#if defined(TESTSUPPORT_ALLOCATION_HOOKS)
#include <sanitizer/allocator_interface.h>
#endif

namespace testsupport {

namespace detail {
inline std::atomic<int64_t> allocations{0};
}  // namespace detail

// Whether allocations are counted: installs the hooks on the first call.
inline bool countingAllocations() {
#if defined(TESTSUPPORT_ALLOCATION_HOOKS)
    // The sanitizer takes a pair of hooks or none.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(
            [](const volatile void*, size_t) { detail::allocations.fetch_add(1, std::memory_order_relaxed); },
            [](const volatile void*) {}) != 0;
    return installed;
#else
    return false;
#endif
}

// Allocations since the hooks were installed.
inline int64_t allocationsSoFar() noexcept { return detail::allocations.load(std::memory_order_relaxed); }

// Calls `step` `count` times and names every call that allocated, numbered
// from `first` (" step 42: 3"); empty when none did.
template <class Step>
std::string allocatingSteps(Step&& step, int32_t first, int32_t count) {
    std::string allocating;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t before = allocationsSoFar();
        step();
        const int64_t made = allocationsSoFar() - before;
        if (made) allocating += " step " + std::to_string(first + i) + ": " + std::to_string(made);
    }
    return allocating;
}

}  // namespace testsupport
