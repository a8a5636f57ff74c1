/*
 * Checks a hash table keyed by pairs of ints, together with the pool its entries come from. A key
 * is hashed to a slot, and entries sharing a slot are chained through `hnext`. Entries are taken
 * from a static free list, linked into the table, and handed back by the caller after `remove`.
 * `clear` works differently: it drops the entries without refilling the pool.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "core/Error.h"
#include "rigid_impl/util/FastHash2_Hashable2_Boolfalse.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_TestSupport.h"
#include "support/FreshPhysics.h"

namespace fast_hash2_test {

using namespace rigid_impl::util;
using Entry = Hashable2_Boolfalse;
using Table = FastHash2_Hashable2_Boolfalse;

// The table is let go through `release()` instead of `delete`, so the pointer needs this custom
// deleter.
class FastHash2Fixture : public testsupport::FreshPhysics {
protected:
    std::unique_ptr<Table, void (*)(Table*)> table{new Table(), [](Table* t) { t->release(); }};
};

TEST(FastHash2, HashValues) {
    struct Case {
        int32_t id, di, slot;
    };
    // The slot is (id * 106039 + di) masked to 20 bits. For {3, 7} that is 318117 + 7 = 318124;
    // for id -1 the wrapped product leaves 942537, so negative ids still give a slot in range.
    const Case cases[] = {
        {0, 0, 0},
        {1, 0, 106039},
        {0, 1048576, 0},
        {0, 1048577, 1},
        {3, 7, (3 * 106039 + 7) & 0xFFFFF},
        // Products past 32 bits wrap before the mask, without overflow.
        {1 << 20, 5, 5},
        {std::numeric_limits<int32_t>::max(), 0, static_cast<int32_t>((0x7FFFFFFFu * 106039u) & 0xFFFFFu)},
        {-1, 0, static_cast<int32_t>((0xFFFFFFFFu * 106039u) & 0xFFFFFu)},
        {std::numeric_limits<int32_t>::min(), -1, 0xFFFFF},
    };
    for (const Case& k : cases) {
        const int32_t slot = Table::hash(k.id, k.di);
        EXPECT_EQ(slot, k.slot) << k.id << "," << k.di;
        EXPECT_GE(slot, 0);
        EXPECT_LT(slot, Table::kSlots);
    }
}

TEST_F(FastHash2Fixture, BucketReadsOldestThenNewestFirst) {
    EXPECT_TRUE(table->empty());
    // The three `di` values are multiples of 1048576, so the mask sends them all to slot 0. A
    // later entry goes in right behind the first one, which gives a, c, b.
    Entry* a = Entry::get(0, 0, true);
    Entry* b = Entry::get(0, 1048576, true);
    Entry* c = Entry::get(0, 2097152, true);
    table->add(a);
    table->add(b);
    table->add(c);
    EXPECT_EQ(table->table[0], a);
    EXPECT_EQ(a->hnext, c);
    EXPECT_EQ(c->hnext, b);
    EXPECT_EQ(b->hnext, nullptr);
    EXPECT_EQ(table->cnt, 3);

    // Removing the bucket's first entry makes its successor first.
    table->remove(a);
    EXPECT_EQ(table->table[0], c);
    EXPECT_EQ(a->hnext, nullptr);
    EXPECT_EQ(table->cnt, 2);
    EXPECT_FALSE(table->has(0, 0));
    EXPECT_THROW(table->remove(a), core::Error);
    Entry::giveBack(a);  // remove hands the entry back to the caller
    table->remove(b);
    EXPECT_EQ(c->hnext, nullptr);
    Entry::giveBack(b);
}

TEST_F(FastHash2Fixture, EqualKeysChainAndGetAnswersTheFirstInBucketOrder) {
    Entry* first = Entry::get(5, 9, true);
    Entry* second = Entry::get(5, 9, false);
    table->add(first);
    // `maybeAdd` accepts a duplicate key; it lands behind `first`, so `get` meets `first` before
    // it.
    table->maybeAdd(second);
    EXPECT_EQ(table->cnt, 2);
    EXPECT_EQ(table->get(5, 9), first);
}

TEST_F(FastHash2Fixture, OrderedLookupsNormaliseThePair) {
    Entry* e = Entry::ordered_get(7, 3, true);
    EXPECT_EQ(e->id, 3);
    EXPECT_EQ(e->di, 7);
    EXPECT_TRUE(e->value);
    table->add(e);
    // Only the ordered calls swap the pair. Plain `get(7, 3)` looks in slot 742276, while the
    // entry stored as (3, 7) sits in slot 318124.
    EXPECT_EQ(table->ordered_get(7, 3), e);
    EXPECT_EQ(table->get(7, 3), nullptr);
    EXPECT_TRUE(table->has(3, 7));
    Entry* same = Entry::ordered_get(4, 4, false);
    EXPECT_EQ(same->id, 4);
    EXPECT_EQ(same->di, 4);
    Entry::giveBack(same);
}

TEST_F(FastHash2Fixture, ClearEmptiesEveryBucket) {
    Entry* a = Entry::get(1, 2, true);
    Entry* b = Entry::get(-5, 12, true);
    Entry* c = Entry::get(0, 1048578, true);
    table->add(a);
    table->add(b);
    table->add(c);
    // A weak reference does not keep the entry alive, so it can show that `clear` let go of the
    // last owner.
    core::WeakRef<Entry> watch(a);
    table->clear();
    EXPECT_TRUE(table->empty());
    EXPECT_FALSE(table->has(1, 2));
    EXPECT_FALSE(table->has(-5, 12));
    EXPECT_TRUE(watch.expired());  // cleared entries are dropped, not pooled
    EXPECT_EQ(Entry::ri_pool, nullptr);
}

TEST_F(FastHash2Fixture, EntryPoolIsLastInFirstOut) {
    Entry* a = Entry::get(1, 1, true);
    Entry* b = Entry::get(2, 2, false);
    Entry::giveBack(a);
    Entry::giveBack(b);
    // `b` was given back last and so comes out first, with its `next` link cut and only its key
    // rewritten.
    Entry* again = Entry::getpersist(8, 9);
    EXPECT_EQ(again, b);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_FALSE(again->value);  // getpersist keeps the old payload
    Entry* other = Entry::ordered_get_persist(6, 2);
    EXPECT_EQ(other, a);
    EXPECT_TRUE(other->value);
    EXPECT_EQ(other->id, 2);
    EXPECT_EQ(other->di, 6);
    Entry::giveBack(again);
    Entry::giveBack(other);
    RI_Context::clearPools();
    EXPECT_EQ(Entry::ri_pool, nullptr);
}

}  // namespace fast_hash2_test
