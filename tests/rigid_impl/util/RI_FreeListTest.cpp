#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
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

// A record of a stack pool: made with new, let go by its one reference;
// counts those alive.
class StackRecord final : public core::Object {
public:
    static inline int alive = 0;
    StackRecord() { ++alive; }
    ~StackRecord() override { --alive; }
    StackRecord* next = nullptr;
};

using Stack = rigid_impl::util::RI_AddressStack<StackRecord>;

// Takes every record of a stack, in the order it gives them.
std::vector<const void*> takeAll(Stack& pool) {
    std::vector<const void*> taken;
    while (pool.size > 0) taken.push_back(rigid_impl::util::ri_takeFree(pool));
    return taken;
}

// A stack of addresses gives records back last in, first out, as a list
// threaded through them does; readied, the first twice `count` to be taken
// come lowest first and the rest as they were; draining lets each go.
TEST(RI_FreeList, AStackOfAddressesTakesAsAThreadedListDoes) {
    using rigid_impl::util::ri_pushFree;
    const std::vector<int> order = {2, 6, 0, 5, 1, 4, 3};
    for (std::size_t count : {0, 1, 2, 3, 4}) {
        std::vector<StackRecord*> made;
        for (int k = 0; k < 7; ++k) made.push_back(new StackRecord());
        Stack pool;
        // Pushed last to first, so that they are taken in `order`.
        for (auto it = order.rbegin(); it != order.rend(); ++it) ri_pushFree(pool, made[static_cast<std::size_t>(*it)]);
        rigid_impl::util::ri_orderFreeListFront(pool, count);
        std::vector<const void*> expected;
        for (int i : order) expected.push_back(made[static_cast<std::size_t>(i)]);
        const auto front = expected.begin() + static_cast<std::ptrdiff_t>(std::min(2 * count, order.size()));
        std::sort(expected.begin(), front);
        EXPECT_EQ(takeAll(pool), expected) << count;
        for (StackRecord* r : made) ri_pushFree(pool, r);
        ri_drainFreeList(pool);
        EXPECT_EQ(pool.size, 0u);
        EXPECT_EQ(StackRecord::alive, 0);
    }
    // An empty stack makes a record.
    Stack empty;
    StackRecord* made = rigid_impl::util::ri_takeFree(empty);
    EXPECT_EQ(StackRecord::alive, 1);
    made->release();
}

// Taking many at once gives the ones that taking one by one would, the
// last given back, in address order; a stack that runs short makes the
// rest. Records made one by one over the heap, given back shuffled.
TEST(RI_FreeList, TakingManyInOrderGivesTheLastGivenBackByAddress) {
    std::vector<StackRecord*> records;
    for (int k = 0; k < 75003; ++k) records.push_back(new StackRecord());
    std::mt19937 random(11);
    std::shuffle(records.begin(), records.end(), random);
    Stack pool;
    for (StackRecord* r : records) rigid_impl::util::ri_pushFree(pool, r);
    std::vector<StackRecord*> taken;
    rigid_impl::util::ri_takeFreeInOrder(pool, 40000, taken);
    std::vector<StackRecord*> expected(records.end() - 40000, records.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(pool.size, 35003u);
    // 35,003 left: five more are made.
    std::vector<StackRecord*> rest;
    rigid_impl::util::ri_takeFreeInOrder(pool, 35008, rest);
    EXPECT_EQ(pool.size, 0u);
    EXPECT_EQ(StackRecord::alive, 75008);
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end(), std::less<StackRecord*>()));
    for (StackRecord* r : taken) r->release();
    for (StackRecord* r : rest) r->release();
    EXPECT_EQ(StackRecord::alive, 0);
    // The empty stack still holds its room.
    ri_drainFreeList(pool);
}

}  // namespace ri_free_list_test
