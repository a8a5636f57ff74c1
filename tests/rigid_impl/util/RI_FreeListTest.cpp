#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "rigid_impl/util/RI_FreeList.h"

namespace ri_free_list_test {

using rigid_impl::util::ri_drainFreeList;
using rigid_impl::util::ri_orderFreeList;

struct RawRecord {
    RawRecord* next = nullptr;
};

class SharedRecord final : public core::Object {
public:
    core::Ref<SharedRecord> next;
};

std::vector<const void*> chain(const RawRecord* first) {
    std::vector<const void*> records;
    for (; first; first = first->next) records.push_back(first);
    return records;
}

std::vector<const void*> chain(const core::Ref<SharedRecord>& first) {
    std::vector<const void*> records;
    for (const SharedRecord* r = first.get(); r; r = r->next.get()) records.push_back(r);
    return records;
}

// Records pushed in these orders (indices into an array of seven) and then
// ordered: the list holds the same records, each once, lowest address first.
const std::vector<std::vector<int>> kOrders = {
    {}, {0}, {3, 1}, {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {2, 6, 0, 5, 1, 4, 3},
};

template <class R>
std::vector<const void*> sortedAddresses(const std::vector<R>& records) {
    std::vector<const void*> addresses;
    for (const R& r : records) addresses.push_back(&*r);
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

TEST(RI_FreeList, OrderingARawListSortsItsRecordsByAddress) {
    RawRecord raw[7];
    for (const std::vector<int>& order : kOrders) {
        std::vector<RawRecord*> records;
        for (int i : order) records.push_back(&raw[i]);
        RawRecord* pool = nullptr;
        for (RawRecord* r : records) r->next = std::exchange(pool, r);
        ri_orderFreeList(pool);
        EXPECT_EQ(chain(pool), sortedAddresses(records));
    }
}

// Readying a list for `count` takes sorts its first 2 * count records and
// leaves the rest behind them as they were.
TEST(RI_FreeList, ReadyingTheFrontOfAListSortsTwiceWhatWillBeTaken) {
    RawRecord raw[7];
    const std::vector<int> order = {2, 6, 0, 5, 1, 4, 3};
    for (std::size_t count : {0, 1, 2, 3, 4}) {
        RawRecord* pool = nullptr;
        for (auto it = order.rbegin(); it != order.rend(); ++it) raw[*it].next = std::exchange(pool, &raw[*it]);
        rigid_impl::util::ri_orderFreeListFront(pool, count);
        std::vector<const void*> expected;
        for (int i : order) expected.push_back(&raw[i]);
        const auto front = expected.begin() + static_cast<std::ptrdiff_t>(std::min(2 * count, order.size()));
        std::sort(expected.begin(), front);
        EXPECT_EQ(chain(pool), expected) << count;
    }
}

// Records in three blocks of the heap, so that their offsets take several
// digits of the sort, and in a shuffled list.
TEST(RI_FreeList, ReadyingSortsRecordsSpreadOverTheHeap) {
    std::vector<std::vector<RawRecord>> blocks;
    for (std::size_t size : {70000, 3, 5000}) blocks.emplace_back(size);
    std::vector<RawRecord*> records;
    for (auto& block : blocks)
        for (RawRecord& r : block) records.push_back(&r);
    std::mt19937 random(7);
    std::shuffle(records.begin(), records.end(), random);
    RawRecord* pool = nullptr;
    for (RawRecord* r : records) rigid_impl::util::ri_pushFree(pool, r);
    rigid_impl::util::ri_orderFreeListFront(pool, records.size());
    std::vector<const void*> expected(records.begin(), records.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(chain(pool), expected);
}

TEST(RI_FreeList, OrderingAStrongListSortsItsRecordsAndKeepsOneHoldOnEach) {
    for (const std::vector<int>& order : kOrders) {
        std::vector<core::Ref<SharedRecord>> shared(7);
        for (auto& r : shared) r = core::make<SharedRecord>();
        std::vector<core::Ref<SharedRecord>> records;
        for (int i : order) records.push_back(shared[static_cast<size_t>(i)]);
        core::Ref<SharedRecord> pool;
        for (const auto& r : records) rigid_impl::util::ri_pushFree(pool, r);
        ri_orderFreeList(pool);
        EXPECT_EQ(chain(pool), sortedAddresses(records));
        ri_drainFreeList(pool);
        // Held by `shared` and `records` only once the list let go.
        for (const auto& r : records) EXPECT_EQ(r->refCount(), 2);
    }
}

}  // namespace ri_free_list_test
