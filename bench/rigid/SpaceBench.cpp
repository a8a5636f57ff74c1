// Our world stepping the shared scenes (tests/support/physics): time per step
// after ten seconds of warm-up, and the heap allocations per step, which the
// free lists bring to none once they hold what the scene needs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/AllocationCounter.h"
#include "support/physics/RigidScene.h"
#include "support/physics/SceneDescription.h"

namespace {

using testsupport::physics::RigidScene;
using testsupport::physics::SceneDescription;

// Ten seconds: the free lists reach what the scene needs at its busiest.
constexpr int kWarmUp = 600;

void runScene(benchmark::State& state, const SceneDescription& description) {
    RigidScene scene(description);
    for (int i = 0; i < kWarmUp; ++i) scene.step();
    const int64_t before = benchsupport::allocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        scene.step();
        ++steps;
    }
    benchsupport::reportAllocations(state, before, steps);
}

void BM_SpaceStepPyramid20(benchmark::State& state) { runScene(state, testsupport::physics::pyramid(20)); }
void BM_SpaceStepPyramid40(benchmark::State& state) { runScene(state, testsupport::physics::pyramid(40)); }
void BM_SpaceStepBallPool500(benchmark::State& state) { runScene(state, testsupport::physics::ballPool(500)); }
void BM_SpaceStepSensorArena(benchmark::State& state) { runScene(state, testsupport::physics::sensorArena(4, 1000)); }

BENCHMARK(BM_SpaceStepPyramid20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceStepPyramid40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceStepBallPool500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceStepSensorArena)->Unit(benchmark::kMillisecond);

}  // namespace
