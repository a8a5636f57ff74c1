#pragma once
// A stable sort by a 64-bit key, for the toolkit's sorts of a whole ring
// (points by cell, sweep events by place): least significant digit first,
// in digits of 11 bits, over only the bits in which the keys differ (each
// key less the least), with every pass's counts taken in one read of the
// keys and a pass whose digit is the same for every key left out. Its work
// grows as the number of items, where a comparison sort's grows as n log n;
// fewer items than a digit has values are sorted by comparison, as each
// pass clears and sums its 2,048 counts.
//
// Keys that order as their items should: ri_radixKey of a double (x < y
// gives a lesser key, -0 and 0 one key) and of a signed integer; its
// complement orders the other way. Sorting by one key and then, stably, by
// another orders by the second, ties by the first.
//
// Ownership: the caller's scratch (`spare`, `counts`) keeps its room
// between sorts.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rigid_impl::util {

// The key of a finite double or an infinity: its bits read as an unsigned
// number with the sign bit turned over (every bit, for a negative value),
// which rise as the value does; -0 takes 0's key.
inline uint64_t ri_radixKey(double v) noexcept {
    const uint64_t bits = std::bit_cast<uint64_t>(v + 0.0);
    return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

// The key of a signed integer: its bits with the sign bit turned over.
inline uint64_t ri_radixKey(int64_t v) noexcept { return static_cast<uint64_t>(v) ^ (uint64_t{1} << 63); }

// The fewest items sorted by radix: a digit's number of values.
inline constexpr std::size_t kRadixFewest = std::size_t{1} << 11;

// Sorts the items, stably, by key(item), a uint64_t.
template <class T, class Key>
void ri_radixSort(std::vector<T>& items, std::vector<T>& spare, std::vector<std::size_t>& counts, Key key) {
    constexpr int kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    static_assert(kBuckets == kRadixFewest);
    const std::size_t n = items.size();
    if (n < kBuckets) {
        std::stable_sort(items.begin(), items.end(), [&key](const T& a, const T& b) { return key(a) < key(b); });
        return;
    }
    uint64_t low = UINT64_MAX;
    uint64_t high = 0;
    for (const T& item : items) {
        const uint64_t k = key(item);
        low = std::min(low, k);
        high = std::max(high, k);
    }
    const int passes = (static_cast<int>(std::bit_width(high - low)) + kDigit - 1) / kDigit;
    counts.assign(static_cast<std::size_t>(passes) * kBuckets, 0);
    for (const T& item : items) {
        const uint64_t k = key(item) - low;
        for (int pass = 0; pass < passes; ++pass)
            ++counts[static_cast<std::size_t>(pass) * kBuckets + ((k >> (pass * kDigit)) & (kBuckets - 1))];
    }
    spare.resize(n);
    T* from = items.data();
    T* to = spare.data();
    for (int pass = 0; pass < passes; ++pass) {
        std::size_t* count = counts.data() + static_cast<std::size_t>(pass) * kBuckets;
        const int shift = pass * kDigit;
        const auto digit = [&](const T& item) { return ((key(item) - low) >> shift) & (kBuckets - 1); };
        if (count[digit(from[0])] == n) continue;
        std::size_t start = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) start += std::exchange(count[b], start);
        for (std::size_t k = 0; k < n; ++k) to[count[digit(from[k])]++] = from[k];
        std::swap(from, to);
    }
    if (from != items.data()) std::copy(from, from + n, items.data());
}

}  // namespace rigid_impl::util
