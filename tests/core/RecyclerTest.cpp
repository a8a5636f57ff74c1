/*
 * Exercises a pool of reference-counted records: what comes back is reset and waits, and take
 * hands out only records nobody else holds. The fixture gives each test a fresh recycler with a
 * cap of four and resetRecord as its reset hook. Records start with visible state, so whether a
 * reset ran can be read from their fields. Raw pointers identify a record after its Ref has been
 * moved into the recycler.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "core/PeakCount.h"
#include "core/Recycler.h"
#include "support/SanitizerAllocations.h"

namespace recycler_test {

// A record that says how often it was reset, and holds a part that its
// reset lets go of.
class Record : public core::Object {
public:
    int32_t value = 0;
    int32_t resets = 0;
    core::Ref<core::Object> part;
};

// Clearing the fields twice looks the same as clearing them once, so the counter is what exposes a
// double reset.
void resetRecord(Record& record) {
    record.value = 0;
    record.part = nullptr;
    ++record.resets;
}

class RecyclerTest : public ::testing::Test {
protected:
    core::Recycler<Record> recycler{4, &resetRecord};

    // Sets both fields that resetRecord clears, so a record that missed its reset can be told from
    // one that had it.
    static core::Ref<Record> used(int32_t value) {
        auto record = core::make<Record>();
        record->value = value;
        record->part = core::make<core::Object>();
        return record;
    }
};

TEST_F(RecyclerTest, ARecordGivenBackIsResetAndTakenAgainLastFirst) {
    auto first = used(1), second = used(2);
    Record* firstAt = first.get();
    Record* secondAt = second.get();
    EXPECT_TRUE(recycler.giveBack(std::move(first)));
    EXPECT_TRUE(recycler.giveBack(std::move(second)));
    EXPECT_EQ(secondAt->resets, 1) << "reset as it comes back";
    EXPECT_FALSE(secondAt->part) << "what it held goes at once";
    // The Ref returned here dies with the statement and is not given back, so the next take
    // reaches the record below it.
    EXPECT_EQ(recycler.take().get(), secondAt);
    core::Ref<Record> again = recycler.take();
    EXPECT_EQ(again.get(), firstAt);
    EXPECT_EQ(again->value, 0);
    EXPECT_EQ(again->resets, 1) << "not reset twice";
    EXPECT_FALSE(recycler.take()) << "empty";
}

TEST_F(RecyclerTest, ARecordHeldElsewhereIsNeverHandedOut) {
    struct Case {
        const char* name;
        bool strong;
        bool onceFree;
    };
    for (const Case& c : {Case{"strong, given back", true, false}, Case{"weak, given back", false, false},
                          Case{"strong, once free", true, true}, Case{"weak, once free", false, true}}) {
        SCOPED_TRACE(c.name);
        // All four cases share the fixture's recycler, so a record left from one must not answer
        // the next one's take.
        recycler.clear();
        auto record = used(7);
        core::Ref<Record> strong = c.strong ? record : nullptr;
        core::WeakRef<Record> weak = c.strong ? nullptr : core::WeakRef<Record>(record);
        // giveBack refuses a record that is held elsewhere, while giveBackOnceFree keeps it
        // waiting until its other holders let go.
        const bool kept =
            c.onceFree ? recycler.giveBackOnceFree(std::move(record)) : recycler.giveBack(std::move(record));
        EXPECT_EQ(kept, c.onceFree);
        EXPECT_FALSE(recycler.take());
        // A weak handle does not keep its target alive, so the refused giveBack dropped the last
        // strong reference. In the once-free case the recycler still owns the record, and the weak
        // handle can go on reading it.
        if (!c.strong && !c.onceFree) {
            EXPECT_TRUE(weak.expired()) << "let go, as it would be without a recycler";
            continue;
        }
        // A raw pointer on purpose: a Ref here would itself count as a holder and keep the record
        // from being taken below.
        Record* held = c.strong ? strong.get() : weak.get();
        ASSERT_TRUE(held) << "still there for whoever holds it";
        EXPECT_EQ(held->value, 7) << "and untouched";
        EXPECT_TRUE(held->part);
        EXPECT_EQ(held->resets, 0);
        // Once they let go, a record kept until then is reset and taken.
        strong = nullptr;
        weak = nullptr;
        core::Ref<Record> taken = recycler.take();
        EXPECT_EQ(taken.get() != nullptr, c.onceFree);
        if (!taken) continue;
        EXPECT_EQ(taken->resets, 1);
        EXPECT_EQ(taken->value, 0);
    }
}

// The weak block outlives the last WeakRef to it, so its presence alone must not make a record
// look held. Otherwise a record once watched could not be reused.
TEST_F(RecyclerTest, AWeakBlockWithoutLiveHandlesDoesNotCount) {
    auto record = used(3);
    { core::WeakRef<Record> gone(record); }
    ASSERT_TRUE(record->hasWeakBlock());
    Record* at = record.get();
    EXPECT_TRUE(recycler.giveBack(std::move(record)));
    EXPECT_EQ(recycler.take().get(), at);
}

TEST_F(RecyclerTest, TheCapIsKeptAndAHeldRecordMakesRoom) {
    std::vector<Record*> kept;
    for (int32_t i = 0; i < 6; ++i) {
        auto record = used(i);
        Record* at = record.get();
        if (recycler.giveBack(std::move(record))) kept.push_back(at);
    }
    // Six records are offered and the cap is four, so the last two are refused.
    EXPECT_EQ(kept.size(), 4u);
    EXPECT_EQ(recycler.size(), 4u);
    // Full of free records: one still held is let go.
    auto held = used(9);
    // Passed as a copy, so this test stays a holder and the record is not free.
    EXPECT_FALSE(recycler.giveBackOnceFree(held));
    recycler.clear();
    // Full with one held elsewhere: a newcomer takes its place.
    for (int32_t i = 0; i < 3; ++i) recycler.giveBack(used(i));
    // Three free records and this held one fill the cap of four.
    recycler.giveBackOnceFree(held);
    auto newcomer = used(5);
    Record* newcomerAt = newcomer.get();
    EXPECT_TRUE(recycler.giveBack(std::move(newcomer)));
    // The newcomer pushed the held record out instead of raising the count. Taking it then leaves
    // the three free ones, and letting go of held brings nothing back.
    EXPECT_EQ(recycler.size(), 4u);
    EXPECT_EQ(recycler.take().get(), newcomerAt);
    held = nullptr;
    EXPECT_EQ(recycler.size(), 3u);
}

// The most records out at once, for the ledger of room made ahead: counted
// from none out, from the recycler's start as from each reserve, so that a
// pool sized one short of what its users take at once shows it.
TEST_F(RecyclerTest, MostTakenIsTheMostRecordsOutAtOnce) {
    if (!core::PeakCount::kCounted) GTEST_SKIP() << "peaks are counted in builds with assertions on";
    EXPECT_EQ(recycler.mostTaken(), 0u) << "none out yet";
    // Takes that find none count too: the taker makes the record.
    core::Ref<Record> first = recycler.take();
    EXPECT_FALSE(first);
    first = core::make<Record>();
    core::Ref<Record> second = core::make<Record>();
    EXPECT_FALSE(recycler.take());
    // Two takes came back empty, and each counts as one record out, matching the two records made
    // by hand.
    EXPECT_EQ(recycler.mostTaken(), 2u);
    EXPECT_TRUE(recycler.giveBack(std::move(first)));
    first = recycler.take();
    EXPECT_EQ(recycler.mostTaken(), 2u) << "one back and one out again";
    EXPECT_TRUE(recycler.giveBack(std::move(first)));
    EXPECT_TRUE(recycler.giveBack(std::move(second)));
    recycler.reserve(3, [] { return core::make<Record>(); });
    EXPECT_EQ(recycler.mostTaken(), 0u) << "counted afresh from the reserve";
    std::vector<core::Ref<Record>> out;
    // Nothing is given back between the takes, so the count climbs to three.
    for (int i = 0; i < 3; ++i) out.push_back(recycler.take());
    EXPECT_EQ(recycler.mostTaken(), 3u);
}

TEST_F(RecyclerTest, ReserveGivesThatManyWithoutAllocatingLater) {
    // Well above the fixture's cap of four, so reserve has to raise the cap or the returns below
    // would be refused.
    constexpr size_t kMany = 50;
    int32_t made = 0;
    recycler.reserve(kMany, [&] {
        ++made;
        return core::make<Record>();
    });
    EXPECT_EQ(made, static_cast<int32_t>(kMany));
    EXPECT_EQ(recycler.size(), kMany);
    EXPECT_GE(recycler.cap(), kMany) << "all of them come back";
    // Fifty records already wait, so asking for ten must not call the maker.
    recycler.reserve(10, [&] {
        ++made;
        return core::make<Record>();
    });
    EXPECT_EQ(made, static_cast<int32_t>(kMany)) << "enough wait already";
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    std::vector<core::Ref<Record>> inUse;
    // Room for the vector is made before the count is read, so its own growth is not charged to
    // the recycler.
    inUse.reserve(kMany);
    const int64_t before = testsupport::allocationsSoFar();
    // The first round uses the reserved records and the second the ones given back, so both paths
    // must run without allocating. clear() keeps the vector's capacity between them.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < kMany; ++i) inUse.push_back(recycler.take());
        for (core::Ref<Record>& record : inUse) EXPECT_TRUE(recycler.giveBack(std::move(record)));
        inUse.clear();
    }
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
}

}  // namespace recycler_test
