#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "rigid_impl/util/RI_RadixSort.h"

namespace ri_radix_sort_test {

using rigid_impl::util::ri_radixKey;
using rigid_impl::util::ri_radixSort;

struct Item {
    double v;
    int64_t i;
    uint32_t index;
};

std::vector<uint32_t> order(const std::vector<Item>& items) {
    std::vector<uint32_t> out;
    for (const Item& item : items) out.push_back(item.index);
    return out;
}

// Values of a kind: few or many of them, so that both the comparison sort
// and the radix passes run.
std::vector<Item> make(int kind, std::size_t n, std::mt19937& rng) {
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    std::uniform_int_distribution<int> few(-3, 3);
    std::uniform_int_distribution<int64_t> wide(std::numeric_limits<int64_t>::min(),
                                                std::numeric_limits<int64_t>::max());
    std::uniform_int_distribution<int> exponent(-1070, 1020);
    const double special[] = {0.0,
                              -0.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest()};
    std::vector<Item> items;
    for (std::size_t k = 0; k < n; ++k) {
        Item item{0, 0, static_cast<uint32_t>(k)};
        switch (kind) {
            case 0:  // anywhere, no ties to speak of
                item.v = any(rng);
                item.i = wide(rng);
                break;
            case 1:  // many ties, zeros of both signs among them
                item.v = few(rng) == 0 ? (k % 2 ? -0.0 : 0.0) : few(rng) * 0.5;
                item.i = few(rng);
                break;
            case 2:  // every magnitude and sign, with the extremes
                item.v = k % 7 == 0 ? special[k / 7 % 8] : std::ldexp(any(rng) / 1e6, exponent(rng));
                item.i = k % 5 == 0 ? std::numeric_limits<int64_t>::min() + (few(rng) + 3) : wide(rng);
                break;
            default:  // one value
                item.v = 2.5;
                item.i = -7;
                break;
        }
        items.push_back(item);
    }
    return items;
}

// The sort agrees with a stable comparison sort: by a double (-0 and 0
// tied), by a signed integer, the other way round by the complement, and by
// two keys in turn; on few items and on many, with values anywhere, with
// many ties, across every magnitude with zeros, infinities and extremes,
// and all alike.
TEST(RadixSortTest, SortsAsAStableComparisonSortDoes) {
    std::mt19937 rng(5);
    std::vector<Item> spare;
    std::vector<std::size_t> counts;
    for (const std::size_t n :
         {std::size_t{0}, std::size_t{1}, std::size_t{300}, std::size_t{2047}, std::size_t{2048}, std::size_t{20000}}) {
        for (int kind = 0; kind < 4; ++kind) {
            const std::vector<Item> items = make(kind, n, rng);
            auto check = [&](auto key, auto less, const char* what) {
                std::vector<Item> got = items;
                ri_radixSort(got, spare, counts, key);
                std::vector<Item> want = items;
                std::stable_sort(want.begin(), want.end(), less);
                EXPECT_EQ(order(got), order(want)) << what << ", kind " << kind << ", " << n << " items";
            };
            check([](const Item& a) { return ri_radixKey(a.v); },
                  [](const Item& a, const Item& b) { return a.v < b.v; }, "double");
            check([](const Item& a) { return ~ri_radixKey(a.v); },
                  [](const Item& a, const Item& b) { return a.v > b.v; }, "double, falling");
            check([](const Item& a) { return ri_radixKey(a.i); },
                  [](const Item& a, const Item& b) { return a.i < b.i; }, "integer");
            // By the integer, then by the double: ordered by the double,
            // ties by the integer, then as they came.
            std::vector<Item> got = items;
            ri_radixSort(got, spare, counts, [](const Item& a) { return ri_radixKey(a.i); });
            ri_radixSort(got, spare, counts, [](const Item& a) { return ri_radixKey(a.v); });
            std::vector<Item> want = items;
            std::stable_sort(want.begin(), want.end(),
                             [](const Item& a, const Item& b) { return a.v < b.v || (a.v == b.v && a.i < b.i); });
            EXPECT_EQ(order(got), order(want)) << "two keys, kind " << kind << ", " << n << " items";
        }
    }
}

// Keys that differ in their lowest w bits only, for every w: each pass
// takes 11 bits, so some widths end a digit short of a full pass, and the
// last pass must still be made.
TEST(RadixSortTest, SortsKeysOfEveryWidth) {
    std::mt19937_64 rng(11);
    std::vector<Item> spare;
    std::vector<std::size_t> counts;
    for (int width = 1; width <= 63; ++width) {
        std::vector<Item> items;
        for (uint32_t k = 0; k < 3000; ++k) items.push_back({0, static_cast<int64_t>(rng() >> (64 - width)), k});
        std::vector<Item> got = items;
        ri_radixSort(got, spare, counts, [](const Item& a) { return ri_radixKey(a.i); });
        std::vector<Item> want = items;
        std::stable_sort(want.begin(), want.end(), [](const Item& a, const Item& b) { return a.i < b.i; });
        EXPECT_EQ(order(got), order(want)) << width << " bits";
    }
}

}  // namespace ri_radix_sort_test
