// The contact order: exact orders of small lists (falling list order for
// equal depths, the places of inactive arbiters and NaN depths, both zeros),
// and the order of long seeded lists of each kind against the merges that
// define it, across the sizes where the radix sort takes over (depths that
// differ only in their last digits included, around several depths or one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "rigid_impl/space/RI_ContactOrder.h"

namespace ri_contact_order_test {

using rigid_impl::space::RI_ContactOrder;

struct Arbiter {
    double dist;
    bool active;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The definition: a bottom-up merge sort whose merges take the later run's
// arbiter when both are active and its depth is not greater (NaN included),
// and the earlier run's otherwise.
std::vector<uint32_t> mergedOrder(const std::vector<Arbiter>& list) {
    std::vector<uint32_t> order(list.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<uint32_t> merged(order.size());
    auto takeQ = [&list](uint32_t p, uint32_t q) {
        return list[p].active && list[q].active && !(list[q].dist > list[p].dist);
    };
    const size_t n = order.size();
    for (size_t k = 1; k < n; k *= 2) {
        for (size_t start = 0; start < n; start += 2 * k) {
            size_t p = start;
            const size_t pEnd = std::min(start + k, n);
            size_t q = pEnd;
            const size_t qEnd = std::min(start + 2 * k, n);
            size_t out = start;
            while (p < pEnd && q < qEnd) merged[out++] = takeQ(order[p], order[q]) ? order[q++] : order[p++];
            while (p < pEnd) merged[out++] = order[p++];
            while (q < qEnd) merged[out++] = order[q++];
        }
        order.swap(merged);
    }
    return order;
}

std::vector<uint32_t> sorted(RI_ContactOrder& order, const std::vector<Arbiter>& list) {
    order.clear();
    for (const Arbiter& a : list) order.add(a.dist, a.active);
    const std::span<const uint32_t> places = order.sort();
    return {places.begin(), places.end()};
}

TEST(RI_ContactOrderTest, SmallListsComeOutInTheMergesOrder) {
    struct Case {
        const char* name;
        std::vector<Arbiter> list;
        std::vector<uint32_t> order;
    };
    const std::vector<Case> cases = {
        {"empty", {}, {}},
        {"one", {{0.5, true}}, {0}},
        {"deepest first", {{0.1, true}, {-0.3, true}, {-0.1, true}}, {1, 2, 0}},
        {"equal depths fall in list order", {{0.2, true}, {0.2, true}, {0.2, true}}, {2, 1, 0}},
        {"both zeros are equal", {{0.0, true}, {-0.0, true}}, {1, 0}},
        {"an inactive later arbiter lets the earlier run pass",
         {{0.5, true}, {0.1, true}, {0.0, false}, {0.0, true}},
         {1, 0, 2, 3}},
        {"an inactive earlier arbiter goes first", {{0.0, false}, {-1.0, true}}, {0, 1}},
        {"a NaN is taken from the later run", {{-1.0, true}, {kNaN, true}}, {1, 0}},
    };
    RI_ContactOrder order;
    for (const Case& c : cases) {
        EXPECT_EQ(sorted(order, c.list), c.order) << c.name;
        EXPECT_EQ(mergedOrder(c.list), c.order) << c.name;
    }
}

// Long lists of each kind, short and long enough for the radix sort, the
// same order object reused from list to list.
TEST(RI_ContactOrderTest, SeededListsComeOutInTheMergesOrder) {
    enum Kind {
        Distinct,
        FewDepths,
        CloseDepths,
        OneCloseDepth,
        OneInactive,
        SomeInactive,
        ManyInactive,
        WithNaNs,
        SignedZeros
    };
    std::mt19937_64 random(17);
    RI_ContactOrder order;
    for (const size_t size : {2, 63, 64, 65, 200, 1000, 1500, 4097}) {
        for (const Kind kind : {Distinct, FewDepths, CloseDepths, OneCloseDepth, OneInactive, SomeInactive,
                                ManyInactive, WithNaNs, SignedZeros}) {
            for (int round = 0; round < 4; ++round) {
                std::vector<Arbiter> list(size);
                for (Arbiter& a : list) {
                    a.active = true;
                    a.dist = std::uniform_real_distribution<double>(-0.3, 0.05)(random);
                    if (kind == FewDepths) a.dist = static_cast<double>(random() % 6) * 0.125 - 0.25;
                    // Depths that differ in their last digits only, some of
                    // them equal.
                    if (kind == CloseDepths)
                        a.dist = static_cast<double>(random() % 4) * 0.01 - 0.025 +
                                 static_cast<double>(random() % 500) * 1e-15;
                    // Depths that share their upper halves, so that no
                    // byte of the radix sort's first pass tells them apart.
                    if (kind == OneCloseDepth) a.dist = -0.025 + static_cast<double>(random() % 50) * 1e-17;
                    if (kind == SomeInactive) a.active = random() % 40 != 0;
                    if (kind == ManyInactive) a.active = random() % 2 != 0;
                    if (kind == WithNaNs && random() % 30 == 0) a.dist = kNaN;
                    if (kind == SignedZeros && random() % 3 == 0) a.dist = random() % 2 ? 0.0 : -0.0;
                }
                if (kind == OneInactive) list[random() % size].active = false;
                EXPECT_EQ(sorted(order, list), mergedOrder(list)) << "size " << size << ", kind " << kind;
            }
        }
    }
}

// A world's list arrives in the order of its last sort, give or take what
// moved since: lists in their own merges' order with a few depths nudged,
// some inactive, equal or NaN, the deepest arbiter last, or all shuffled
// (more moves than the insertion may take). Each list goes through a fresh
// order object, which tries the insertion, and through one shared by all,
// which after a failed insertion goes to the radix sort for a while.
TEST(RI_ContactOrderTest, ListsInTheOrderOfTheirLastSortComeOutInTheMergesOrder) {
    enum Change { None, Nudged, Inactive, EqualDepths, NaNs, DeepestLast, Shuffled };
    std::mt19937_64 random(29);
    RI_ContactOrder shared;
    for (const size_t size : {64, 65, 300, 1000, 2500}) {
        for (int round = 0; round < 3; ++round) {
            for (const Change change : {None, Nudged, Shuffled, None, Inactive, DeepestLast, EqualDepths, NaNs}) {
                std::vector<Arbiter> drawn(size);
                for (Arbiter& a : drawn) a = {std::uniform_real_distribution<double>(-0.3, 0.05)(random), true};
                std::vector<Arbiter> list;
                for (const uint32_t i : mergedOrder(drawn)) list.push_back(drawn[i]);
                for (int k = 0; k < 12; ++k) {
                    Arbiter& a = list[random() % size];
                    if (change == Nudged) a.dist += std::uniform_real_distribution<double>(-0.01, 0.01)(random);
                    if (change == Inactive) a.active = false;
                    if (change == EqualDepths) a.dist = list[random() % size].dist;
                    if (change == NaNs) a.dist = kNaN;
                }
                if (change == DeepestLast) list.back().dist = -1.0;
                if (change == Shuffled) std::shuffle(list.begin(), list.end(), random);
                const std::vector<uint32_t> expected = mergedOrder(list);
                RI_ContactOrder fresh;
                EXPECT_EQ(sorted(fresh, list), expected) << "size " << size << ", change " << change;
                EXPECT_EQ(sorted(shared, list), expected) << "size " << size << ", change " << change;
            }
        }
    }
}

}  // namespace ri_contact_order_test
