// The world's two broadphases on the same scenes in one run: the pyramid and
// the ball pool stepped for their first ten seconds from a fresh scene, with
// the bounding-box trees (argument 0) and with the sweep along x (argument
// 1), and the heap allocations per step in the second five seconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "rigid/space/Broadphase.h"
#include "support/AllocationCounter.h"
#include "support/physics/RigidScene.h"
#include "support/physics/SceneDescription.h"

namespace {

using testsupport::physics::RigidScene;
using testsupport::physics::SceneDescription;

constexpr int kBroadphaseSteps = 600;
constexpr int kBroadphaseWarmUp = 300;

void stepWithBroadphase(benchmark::State& state, const SceneDescription& description) {
    const bool sweep = state.range(0) != 0;
    state.SetLabel(sweep ? "sweep and prune" : "tree");
    int64_t allocations = 0;
    int64_t counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<RigidScene>(description, 10, 10, 10,
                                                  sweep ? rigid::space::Broadphase::get_SWEEP_AND_PRUNE()
                                                        : rigid::space::Broadphase::get_DYNAMIC_AABB_TREE());
        state.ResumeTiming();
        for (int i = 0; i < kBroadphaseWarmUp; ++i) scene->step();
        const int64_t before = benchsupport::allocationCount();
        for (int i = kBroadphaseWarmUp; i < kBroadphaseSteps; ++i) scene->step();
        allocations += benchsupport::allocationCount() - before;
        counted += kBroadphaseSteps - kBroadphaseWarmUp;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBroadphaseSteps);
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(counted));
}

void BM_BroadphasePyramid40(benchmark::State& state) { stepWithBroadphase(state, testsupport::physics::pyramid(40)); }
void BM_BroadphaseBallPool500(benchmark::State& state) {
    stepWithBroadphase(state, testsupport::physics::ballPool(500));
}

BENCHMARK(BM_BroadphasePyramid40)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BroadphaseBallPool500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
