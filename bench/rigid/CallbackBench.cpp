// The callback machinery on its own (a stand-in world): queueing and
// delivering interaction callbacks, finding the listeners of a pair of
// callback-type sets, and a listener joining and leaving a world with many
// interned sets, with the heap allocations per operation (none once the
// free lists are warm).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "core/Record.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "support/AllocationCounter.h"
#include "support/FakeWorld.h"

namespace {

using rigid::callbacks::CbEvent;
using rigid::callbacks::CbType;
using rigid::callbacks::InteractionListener;
using rigid::callbacks::InteractionType;
using rigid_impl::callbacks::RI_Callback;

constexpr int32_t kCallbacks = 1000;

core::Ref<InteractionListener> sensorListener(const core::Ref<CbType>& a, const core::Ref<CbType>& b, int64_t* calls) {
    auto h = core::make<core::Function>([calls](std::span<const core::Value>) {
        ++*calls;
        return core::Value();
    });
    return core::make<InteractionListener>(CbEvent::get_BEGIN(), InteractionType::get_SENSOR(), core::Value(a),
                                           core::Value(b), h);
}

// Queues kCallbacks BEGIN callbacks of one pair and delivers them, as the
// end of a world's step does.
void BM_QueueAndDeliverInteractionCallbacks(benchmark::State& state) {
    testsupport::FakeWorld world;
    auto lance = core::make<CbType>();
    auto horse = core::make<CbType>();
    int64_t calls = 0;
    auto listener = sensorListener(lance, horse, &calls);
    listener->set_space(world.publicSpace);
    auto x = core::make<rigid::phys::Body>();
    auto y = core::make<rigid::phys::Body>();
    x->get_cbTypes()->add(lance);
    y->get_cbTypes()->add(horse);
    auto set = rigid_impl::space::RI_CallbackSet::get(x->ri_inner.get(), y->ri_inner.get());
    auto queue = core::make<RI_Callback>();
    auto round = [&] {
        for (int32_t i = 0; i < kCallbacks; ++i) {
            RI_Callback* r = RI_Callback::push_callback(queue.get(), listener->ri_inner.get());
            r->event = 0;
            r->set = set;
            rigid_impl::phys::RI_Interactor::int_callback(set.get(), listener->ri_inner_zn, r);
        }
        RI_Callback::deliver(queue.get());
    };
    round();  // warm the free lists and make the records' public callbacks
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) round();
    state.SetItemsProcessed(state.iterations() * kCallbacks);
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()) * kCallbacks);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_QueueAndDeliverInteractionCallbacks);

// Finds the validated listeners of pairs of interned sets, as the narrow
// phase and the arbiter pre-step do for every pair they handle.
void BM_PairLookup(benchmark::State& state) {
    testsupport::FakeWorld world;
    std::vector<core::Ref<CbType>> types;
    std::vector<rigid_impl::callbacks::RI_CbSet*> sets;
    for (int32_t i = 0; i < 16; ++i) {
        types.push_back(core::make<CbType>());
        auto list = core::make<rigid_impl::util::RIList_RI_CbType>();
        list->add(types.back()->ri_inner.get());
        sets.push_back(world.manager->get(list.get()));
    }
    int64_t calls = 0;
    std::vector<core::Ref<InteractionListener>> listeners;
    for (int32_t i = 0; i + 1 < 16; ++i) {
        listeners.push_back(sensorListener(types[static_cast<size_t>(i)], types[static_cast<size_t>(i) + 1], &calls));
        listeners.back()->set_space(world.publicSpace);
    }
    world.manager->validate();
    int64_t found = 0;
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        for (auto* a : sets)
            for (auto* b : sets) found += world.manager->pair(a, b)->listeners->length;
    }
    state.SetItemsProcessed(state.iterations() * 16 * 16);
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()) * 16 * 16);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_PairLookup);

// A listener joins and leaves a world whose two types are carried by 64
// interned sets each: registration, cache invalidation and the walk that
// tells the world which pairs of sets the listener alone covers.
void BM_ListenerJoinAndLeave(benchmark::State& state) {
    testsupport::FakeWorld world;
    auto lance = core::make<CbType>();
    auto horse = core::make<CbType>();
    std::vector<core::Ref<CbType>> extra;
    for (int32_t i = 0; i < 64; ++i) {
        extra.push_back(core::make<CbType>());
        for (const auto& tag : {lance, horse}) {
            auto list = core::make<rigid_impl::util::RIList_RI_CbType>();
            list->add(extra.back()->ri_inner.get());
            list->add(tag->ri_inner.get());  // the tag has the smaller id: first
            world.manager->get(list.get());
        }
    }
    // The stand-in world records announcements in growing vectors: count
    // them instead, as a world's bookkeeping does not allocate either.
    static int64_t announced = 0;
    rigid_impl::util::RI_CallbackSeam::freshListenerType = [](rigid_impl::space::RI_Space*,
                                                              rigid_impl::callbacks::RI_CbSet*,
                                                              rigid_impl::callbacks::RI_CbSet*) { ++announced; };
    rigid_impl::util::RI_CallbackSeam::nullListenerType = rigid_impl::util::RI_CallbackSeam::freshListenerType;
    int64_t calls = 0;
    auto listener = sensorListener(lance, horse, &calls);
    auto cycle = [&] {
        listener->set_space(world.publicSpace);
        listener->set_space(nullptr);
    };
    cycle();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) cycle();
    state.SetItemsProcessed(state.iterations());
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    benchmark::DoNotOptimize(announced);
}
BENCHMARK(BM_ListenerJoinAndLeave)->Unit(benchmark::kMicrosecond);

}  // namespace
