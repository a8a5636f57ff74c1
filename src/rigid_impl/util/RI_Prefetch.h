#pragma once
// Asks the cache for a record some places ahead of a walk that will read it:
// a hint only, which reads nothing and never faults. Each use quotes the
// figure that keeps it (docs/PERFORMANCE.md, "Prefetch hints").
#include <cstddef>

namespace rigid_impl::util {

inline constexpr std::ptrdiff_t kCacheLine = 64;

// The line that holds `at`.
inline void ri_prefetchLine(const void* at) noexcept { __builtin_prefetch(at); }

// Every line of the bytes from `first` to `last`, both included, of one
// record.
inline void ri_prefetchBytes(const void* first, const void* last) noexcept {
    const char* at = static_cast<const char*>(first);
    const char* const end = static_cast<const char*>(last);
    for (; at < end; at += kCacheLine) ri_prefetchLine(at);
    ri_prefetchLine(end);
}

// The whole of `*record`.
template <class T>
void ri_prefetchRecord(const T* record) noexcept {
    ri_prefetchBytes(record, reinterpret_cast<const char*>(record) + sizeof(T) - 1);
}

}  // namespace rigid_impl::util
