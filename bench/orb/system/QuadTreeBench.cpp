// Overlap queries through the quad tree: 1,000 objects against 1,000 others
// spread over a 640 x 360 world, moving a little each step, the way a game
// would ask once per step.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbRect.h"
#include "support/AllocationCounter.h"

namespace {

// Objects 8 x 8 at scattered places, each having moved 2 units this step.
core::Ref<orb::group::OrbGroup> scatter(int64_t count, int64_t seed) {
    auto group = core::make<orb::group::OrbGroup>();
    for (int64_t i = 0; i < count; ++i) {
        const double x = static_cast<double>((i * 7919 + seed * 104729) % 632);
        const double y = static_cast<double>((i * 6271 + seed * 7907) % 352);
        auto object = core::make<orb::OrbObject>(x, y, 8, 8);
        object->last->set(x - 2, y);
        group->add(object);
    }
    return group;
}

int64_t pairs = 0;
void countPair(orb::OrbBasic*, orb::OrbBasic*) { ++pairs; }

void BM_QuadTreeOverlap(benchmark::State& state) {
    orb::OrbG::worldBounds->set(-10, -10, 660, 380);
    orb::OrbG::worldDivisions = 6;
    auto first = scatter(state.range(0), 1);
    auto second = scatter(state.range(0), 2);
    // One query warms the free lists.
    orb::OrbG::overlap(first.get(), second.get(), &countPair);
    pairs = 0;
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(orb::OrbG::overlap(first.get(), second.get(), &countPair));
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.counters["pairs/query"] = benchmark::Counter(static_cast<double>(pairs) / state.iterations());
}
BENCHMARK(BM_QuadTreeOverlap)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same sets, separated: collide with the objects' separation.
void BM_QuadTreeCollide(benchmark::State& state) {
    orb::OrbG::worldBounds->set(-10, -10, 660, 380);
    orb::OrbG::worldDivisions = 6;
    auto first = scatter(state.range(0), 1);
    auto second = scatter(state.range(0), 2);
    orb::OrbG::collide(first.get(), second.get());
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(orb::OrbG::collide(first.get(), second.get()));
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_QuadTreeCollide)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
