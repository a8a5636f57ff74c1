// Public vector arithmetic through the pools, and a walk over a public typed
// list, with the number of heap allocations per operation (zero once the free
// lists hold what a loop gives back).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/util/RIListImpl.h"
#include "rigid_impl/util/RI_Facade.h"
#include "support/AllocationCounter.h"
#include "support/TypedListMembers.h"

RI_INSTANTIATE_POOLED_LIST(typed_list_test::Twin)
RI_FACADE_MAKER(typed_list_test::TwinList)

namespace {

using rigid::geom::Mat23;
using rigid::geom::Vec2;

void reportAllocations(benchmark::State& state, int64_t before) {
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
}

// A weak temporary into a releasing operation, the result disposed: the
// engine's everyday pattern.
void BM_Vec2WeakArithmetic(benchmark::State& state) {
    auto base = Vec2::get(1, 2);
    base->add(Vec2::weak(3, 4))->dispose();  // fill the pools
    int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        auto sum = base->add(Vec2::weak(3, 4), true);
        benchmark::DoNotOptimize(sum->get_x());
        sum->dispose();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_Vec2WeakArithmetic);

void BM_Mat23TransformWeakPoint(benchmark::State& state) {
    auto m = Mat23::rotation(0.5);
    m->transform(Vec2::weak(1, 1))->dispose();
    int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        auto p = m->transform(Vec2::weak(1, 1));
        benchmark::DoNotOptimize(p->get_y());
        p->dispose();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_Mat23TransformWeakPoint);

// A full loop over a list by its pooled iterator, per element.
void BM_TypedListWalk(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<core::Ref<typed_list_test::Element>> elements;
    auto list = core::make<typed_list_test::TwinList>();
    for (int32_t i = 0; i < n; ++i) {
        elements.push_back(core::make<typed_list_test::Element>(i));
        list->add(elements.back());
    }
    for (auto it = list->iterator(); it->hasNext();) it->next();
    int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        for (auto it = list->iterator(); it->hasNext();) benchmark::DoNotOptimize(it->next().get());
    }
    state.SetItemsProcessed(state.iterations() * n);
    reportAllocations(state, before);
}
BENCHMARK(BM_TypedListWalk)->Arg(1000);

}  // namespace
