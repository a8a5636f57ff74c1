/*
 * Checks the block storage behind records made with new: slots are carved from growing blocks,
 * handed out, and taken back when a record's last reference goes. Tests follow two figures,
 * `capacity` for the slots in the blocks and `spare` for the free ones, whose difference is the
 * number of records in use. Releasing raises `spare` and leaves `capacity` alone.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "rigid_impl/util/RI_RecordBlocks.h"

namespace ri_record_blocks_test {

using rigid_impl::util::RI_RecordBlocks;

// Each test uses its own record class: the blocks of a class are process-wide.
template <int Tag>
class Record : public core::Object {
    RI_BLOCK_RECORD(Record)
public:
    explicit Record(double v = 0) : value(v) {}
    double value;
    int32_t tag = Tag;
};

// A class derived from a record class that did not opt in itself.
class Larger final : public Record<9> {
public:
    // Makes the class bigger than a slot of its base; the values show that the whole object got
    // usable storage.
    double more[4] = {1, 2, 3, 4};
};

// The caller owns one reference to each record and must release it once. Record i carries the
// value i, so overlapping slots would show as overwritten values.
template <class R>
std::vector<R*> makeRecords(int64_t n) {
    std::vector<R*> made;
    for (int64_t i = 0; i < n; ++i) made.push_back(new R(static_cast<double>(i)));
    return made;
}

template <class R>
void releaseAll(const std::vector<R*>& records) {
    for (R* r : records) r->release();
}

TEST(RI_RecordBlocks, SlotsOfANewBlockComeInAddressOrderAndAligned) {
    using R = Record<1>;
    using Blocks = RI_RecordBlocks<R>;
    const std::vector<R*> made = makeRecords<R>(Blocks::kFirstBlockSlots);
    EXPECT_EQ(Blocks::capacity(), Blocks::kFirstBlockSlots);
    EXPECT_EQ(Blocks::spare(), 0);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made[i]) % alignof(R), 0u);
        EXPECT_EQ(made[i]->value, static_cast<double>(i));
        if (i == 0) continue;
        // Measured in bytes through char pointers: a gap below the record size means overlap, and
        // a negative one means descending addresses.
        EXPECT_GE(reinterpret_cast<char*>(made[i]) - reinterpret_cast<char*>(made[i - 1]),
                  static_cast<std::ptrdiff_t>(sizeof(R)));
    }
    releaseAll(made);
    EXPECT_EQ(Blocks::spare(), Blocks::kFirstBlockSlots);
    EXPECT_EQ(Blocks::capacity(), Blocks::kFirstBlockSlots);
}

TEST(RI_RecordBlocks, TheLastSlotGivenBackIsTakenFirst) {
    using R = Record<2>;
    const std::vector<R*> made = makeRecords<R>(3);
    // Addresses are noted before the release, since the records themselves may not be touched
    // afterwards.
    void* second = made[1];
    void* third = made[2];
    made[2]->release();
    made[1]->release();
    R* a = new R();
    R* b = new R();
    EXPECT_EQ(static_cast<void*>(a), second);
    EXPECT_EQ(static_cast<void*>(b), third);
    a->release();
    b->release();
    made[0]->release();
}

TEST(RI_RecordBlocks, OrderingTheFreeSlotsHandsThemOutInAddressOrder) {
    using R = Record<6>;
    using Blocks = RI_RecordBlocks<R>;
    // Two blocks, given back shuffled: the next records would scatter.
    std::vector<R*> made = makeRecords<R>(Blocks::kFirstBlockSlots + 10);
    // With a first block of 64 slots, 74 records need a second block, giving 128 slots and 54
    // spare.
    const int64_t spare = Blocks::spare();
    // Three passes with a stride of 3 (0, 3, 6, then 2, 5, 8, then 1, 4, 7) keep neighbours apart
    // in the free list.
    for (size_t i = 0; i < made.size(); i += 3) made[i]->release();
    for (size_t i = 2; i < made.size(); i += 3) made[i]->release();
    for (size_t i = 1; i < made.size(); i += 3) made[i]->release();
    Blocks::orderFree();
    EXPECT_EQ(Blocks::spare(), spare + static_cast<int64_t>(made.size()));
    // Takes exactly the free slots, 74 + 54 = 128 in the example, so no new block can blur the
    // order.
    const std::vector<R*> again = makeRecords<R>(static_cast<int64_t>(made.size()) + spare);
    for (size_t i = 1; i < again.size(); ++i) EXPECT_LT(again[i - 1], again[i]) << i;
    // Every slot is handed out once: the free list is whole.
    EXPECT_EQ(Blocks::spare(), 0);
    releaseAll(again);
}

TEST(RI_RecordBlocks, BlocksDoubleTheCapacityUpToTheCap) {
    using R = Record<3>;
    using Blocks = RI_RecordBlocks<R>;
    struct Case {
        int64_t records, capacity;
    };
    // Each row is a total of live records and the capacity it leads to. The 65th record adds a
    // block of 64 and the 129th one of 128, doubling each time; from 8192 the step stays at 4096,
    // hence 12288 and then 16384.
    const Case cases[] = {
        {1, 64}, {64, 64}, {65, 128}, {129, 256}, {257, 512}, {2049, 4096}, {4097, 8192}, {8193, 12288}, {12289, 16384},
    };
    std::vector<R*> live;
    for (const Case& c : cases) {
        // Rows add up: going from 1 to 64 makes 63 more. The totals must therefore rise from row
        // to row.
        const std::vector<R*> more = makeRecords<R>(c.records - static_cast<int64_t>(live.size()));
        live.insert(live.end(), more.begin(), more.end());
        EXPECT_EQ(Blocks::capacity(), c.capacity) << c.records << " records";
        EXPECT_EQ(Blocks::spare(), c.capacity - c.records);
    }
    releaseAll(live);
}

TEST(RI_RecordBlocks, ReserveMakesRoomForThatManyRecordsInAll) {
    using R = Record<4>;
    using Blocks = RI_RecordBlocks<R>;
    Blocks::reserve(1000);
    const int64_t capacity = Blocks::capacity();
    EXPECT_GE(capacity, 1000);
    const std::vector<R*> made = makeRecords<R>(1000);
    Blocks::reserve(1000);  // the records in use count
    EXPECT_EQ(Blocks::capacity(), capacity);
    EXPECT_EQ(Blocks::spare(), capacity - 1000);
    // One more than the present capacity, so a new block is unavoidable. As 1000 records are live,
    // at least the remainder must be spare.
    Blocks::reserve(capacity + 1);
    EXPECT_GT(Blocks::capacity(), capacity);
    EXPECT_GE(Blocks::spare(), capacity + 1 - 1000);
    releaseAll(made);
}

TEST(RI_RecordBlocks, ADerivedClassOfAnotherSizeUsesTheHeap) {
    using Blocks = RI_RecordBlocks<Record<9>>;
    core::Ref<Record<9>> small = core::make<Record<9>>(1.0);
    // Read while `small` holds a slot, so a block already exists and a slot taken or given back by
    // `large` would change the figure.
    const int64_t spare = Blocks::spare();
    core::Ref<Larger> large = core::make<Larger>();
    EXPECT_EQ(Blocks::spare(), spare);
    EXPECT_EQ(large->more[3], 4);
    large = nullptr;
    EXPECT_EQ(Blocks::spare(), spare);
    // The base class does use the blocks: its slot comes back, which `large` going did not bring
    // about.
    small = nullptr;
    EXPECT_EQ(Blocks::spare(), spare + 1);
}

#if defined(__SANITIZE_ADDRESS__)
// A record used after its destruction still fails in the sanitizer build,
// though its slot stays in the block.
TEST(RI_RecordBlocksDeathTest, AFreeSlotIsPoisoned) {
    using R = Record<5>;
    R* r = new R(3);
    // Volatile, so that the compiler must perform the read in the death test although its result
    // is discarded.
    const volatile double* value = &r->value;
    r->release();
    EXPECT_DEATH((void)*value, "use-after-poison");
}
#endif

}  // namespace ri_record_blocks_test
