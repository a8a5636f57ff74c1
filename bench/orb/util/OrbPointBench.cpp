// The point pool: taking and giving back the per-frame temporaries.

#include <benchmark/benchmark.h>

#include "orb/util/OrbMath.h"
#include "orb/util/OrbPoint.h"

namespace {

using orb::util::OrbPoint;

// get then put, the steady state of a warm pool: no allocation.
void BM_PointGetPut(benchmark::State& state) {
    OrbPoint::_pool.clear();
    OrbPoint::_pool.preAllocate(16);
    for (auto _ : state) {
        auto p = OrbPoint::get(1, 2);
        benchmark::DoNotOptimize(p.get());
        p->put();
    }
    OrbPoint::_pool.clear();
}
BENCHMARK(BM_PointGetPut);

// A burst of points taken in one frame and given back at its end.
void BM_PointBurst(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<core::Ref<OrbPoint>> taken;
    taken.reserve(count);
    OrbPoint::_pool.clear();
    OrbPoint::_pool.preAllocate(static_cast<int32_t>(count));
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) taken.push_back(OrbPoint::get(static_cast<double>(i), 0));
        for (auto& p : taken) p->put();
        taken.clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    OrbPoint::_pool.clear();
}
BENCHMARK(BM_PointBurst)->Arg(1000);

// A weak point handed to an operation that gives it back.
void BM_WeakPointDistance(benchmark::State& state) {
    OrbPoint::_pool.clear();
    OrbPoint::_pool.preAllocate(4);
    OrbPoint origin(0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(origin.distanceTo(*OrbPoint::weak(3, 4)));
    OrbPoint::_pool.clear();
}
BENCHMARK(BM_WeakPointDistance);

// The same operation without the pool, for comparison: a fresh point each time.
void BM_PointAllocate(benchmark::State& state) {
    for (auto _ : state) {
        auto p = core::make<OrbPoint>(1, 2);
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(BM_PointAllocate);

}  // namespace
