// Pooled list and red-black set throughput at 100,000 elements, with the
// number of heap allocations per operation (zero once the free lists hold
// enough records). The set's two workloads are also run on std::multiset with
// the same order (BM_StdMultiset...), the baseline the pooled set is measured
// against: compare the two in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <vector>

#include "rigid_impl/util/RIListImpl.h"
#include "rigid_impl/util/RI_SetImpl.h"
#include "support/AllocationCounter.h"

namespace bench_elements {
class Item : public core::Object {
public:
    explicit Item(int32_t v = 0) : value(v) {}
    int32_t value;
};
}  // namespace bench_elements

template <>
struct rigid_impl::util::RI_ElementName<bench_elements::Item> {
    static constexpr const char* value = "BenchItem";
};

RI_INSTANTIATE_POOLED_LIST(bench_elements::Item)
RI_INSTANTIATE_SET(bench_elements::Item)

namespace {

using bench_elements::Item;
using rigid_impl::util::RI_Set;
using rigid_impl::util::RIList;

constexpr int32_t kElements = 100000;

std::vector<core::Ref<Item>> makeItems() {
    std::vector<core::Ref<Item>> items;
    items.reserve(kElements);
    // A spread of values so the set is not fed in sorted order.
    for (int32_t i = 0; i < kElements; ++i) items.push_back(core::make<Item>((i * 7919) % kElements));
    return items;
}

bool itemLess(Item* a, Item* b) { return a->value < b->value; }

void reportAllocations(benchmark::State& state, int64_t before, int64_t operations) {
    benchsupport::reportAllocations(state, before, operations);
    state.SetItemsProcessed(operations);
}

// One add and one pop on a list that holds 100,000 elements.
void BM_ListPushPopAt100k(benchmark::State& state) {
    auto items = makeItems();
    auto list = core::make<RIList<Item>>();
    for (auto& item : items) list->add(item.get());
    Item* extra = items[0].get();
    list->add(extra);
    list->pop();  // one spare node in the free list
    const int64_t before = benchsupport::allocationCount();
    int64_t operations = 0;
    for (auto _ : state) {
        list->add(extra);
        list->pop();
        operations += 2;
    }
    reportAllocations(state, before, operations);
    benchmark::DoNotOptimize(list->length);
}
BENCHMARK(BM_ListPushPopAt100k);

// Filling a list to 100,000 elements and emptying it again.
void BM_ListFillAndDrain100k(benchmark::State& state) {
    auto items = makeItems();
    auto list = core::make<RIList<Item>>();
    for (auto& item : items) list->add(item.get());
    list->clear();  // the free list now holds 100,000 nodes
    const int64_t before = benchsupport::allocationCount();
    int64_t operations = 0;
    for (auto _ : state) {
        for (auto& item : items) list->add(item.get());
        while (list->head) list->pop();
        operations += 2 * kElements;
    }
    reportAllocations(state, before, operations);
}
BENCHMARK(BM_ListFillAndDrain100k)->Unit(benchmark::kMillisecond);

// One insertion and one removal on a set that holds 100,000 elements.
void BM_SetInsertRemoveAt100k(benchmark::State& state) {
    auto items = makeItems();
    auto* set = RI_Set<Item>::take();
    set->lt = RI_Set<Item>::Lt::of<&itemLess>();
    for (auto& item : items) set->insert(item.get());
    auto probe = core::make<Item>(kElements / 2);
    set->remove_node(set->insert(probe.get()));  // one spare record
    const int64_t before = benchsupport::allocationCount();
    int64_t operations = 0;
    int32_t value = 0;
    for (auto _ : state) {
        probe->value = value;  // a new place in the tree each time
        value = (value + 4099) % kElements;
        set->remove_node(set->insert(probe.get()));
        operations += 2;
    }
    reportAllocations(state, before, operations);
    set->clear();
    RI_Set<Item>::giveBack(set);
}
BENCHMARK(BM_SetInsertRemoveAt100k);

// Filling a set to 100,000 elements and emptying it by removals.
void BM_SetFillAndDrain100k(benchmark::State& state) {
    auto items = makeItems();
    auto* set = RI_Set<Item>::take();
    set->lt = RI_Set<Item>::Lt::of<&itemLess>();
    for (auto& item : items) set->insert(item.get());
    set->clear();
    const int64_t before = benchsupport::allocationCount();
    int64_t operations = 0;
    for (auto _ : state) {
        for (auto& item : items) set->insert(item.get());
        for (auto& item : items) set->remove(item.get());
        operations += 2 * kElements;
    }
    reportAllocations(state, before, operations);
    RI_Set<Item>::giveBack(set);
}
BENCHMARK(BM_SetFillAndDrain100k)->Unit(benchmark::kMillisecond);

// The same workloads on the standard library's balanced tree, ordered alike.
struct ItemLess {
    bool operator()(const Item* a, const Item* b) const { return a->value < b->value; }
};
using StdItemSet = std::multiset<Item*, ItemLess>;

void BM_StdMultisetInsertRemoveAt100k(benchmark::State& state) {
    auto items = makeItems();
    StdItemSet set;
    for (auto& item : items) set.insert(item.get());
    auto probe = core::make<Item>(kElements / 2);
    const int64_t before = benchsupport::allocationCount();
    int64_t operations = 0;
    int32_t value = 0;
    for (auto _ : state) {
        probe->value = value;
        value = (value + 4099) % kElements;
        set.erase(set.insert(probe.get()));
        operations += 2;
    }
    reportAllocations(state, before, operations);
}
BENCHMARK(BM_StdMultisetInsertRemoveAt100k);

void BM_StdMultisetFillAndDrain100k(benchmark::State& state) {
    auto items = makeItems();
    StdItemSet set;
    const int64_t before = benchsupport::allocationCount();
    int64_t operations = 0;
    for (auto _ : state) {
        for (auto& item : items) set.insert(item.get());
        // Values are distinct, so the element found is the one to remove.
        for (auto& item : items) set.erase(set.find(item.get()));
        operations += 2 * kElements;
    }
    reportAllocations(state, before, operations);
}
BENCHMARK(BM_StdMultisetFillAndDrain100k)->Unit(benchmark::kMillisecond);

}  // namespace
