// Our world stepping the shared scenes (tests/support/physics): the time of
// the scene's first ten seconds, from a fresh scene each time (stacks and
// pools fall asleep later, which would time an idle world), and the heap
// allocations per step in the second five seconds, once the world's free
// lists hold what the scene needs. The pyramid and the ball pool also run
// with each broadphase in the same run: the bounding-box trees (argument 0)
// and the sweep along x (argument 1). One pyramid runs in a world made after
// another world went away. The teardown benchmarks time a whole world's
// life: built, stepped a little and let go, or emptied body by body.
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

// Ten seconds at 60 steps a second (two for the short runs); allocations are
// counted in the second half.
constexpr int kSteps = 600;
constexpr int kShortSteps = 120;

// Builds a world of `description`, steps it `steps` times and lets it go:
// the records it gave back are what the next world takes.
void runBefore(const SceneDescription* description, int steps) {
    if (!description) return;
    RigidScene scene(*description, 10, 10);
    for (int i = 0; i < steps; ++i) scene.step();
}

void runScene(benchmark::State& state, const SceneDescription& description,
              const core::Ref<rigid::space::Broadphase>& broadphase = nullptr, const SceneDescription* before = nullptr,
              int steps = kSteps) {
    const int warmUp = steps / 2;
    int64_t allocations = 0;
    int64_t counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runBefore(before, kSteps);
        auto scene = std::make_unique<RigidScene>(description, 10, 10, 10, broadphase);
        state.ResumeTiming();
        for (int i = 0; i < warmUp; ++i) scene->step();
        const int64_t before = benchsupport::allocationCount();
        for (int i = warmUp; i < steps; ++i) scene->step();
        allocations += benchsupport::allocationCount() - before;
        counted += steps - warmUp;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * steps);
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(counted));
}

void BM_SpaceStepPyramid20(benchmark::State& state) { runScene(state, testsupport::physics::pyramid(20)); }
void BM_SpaceStepPyramid40(benchmark::State& state) { runScene(state, testsupport::physics::pyramid(40)); }
// The pyramid in a world made after a ball pool was stepped and let go, as a
// game makes one world after another.
void BM_SpaceStepPyramid40AfterBallPool(benchmark::State& state) {
    const SceneDescription pool = testsupport::physics::ballPool(500);
    runScene(state, testsupport::physics::pyramid(40), nullptr, &pool);
}
// The large pyramid's first two seconds only, short enough for a profiler
// that simulates the machine.
void BM_SpaceStepPyramid100Short(benchmark::State& state) {
    runScene(state, testsupport::physics::pyramid(100), nullptr, nullptr, kShortSteps);
}
void BM_SpaceStepBallPool500(benchmark::State& state) { runScene(state, testsupport::physics::ballPool(500)); }
// The arena in the game's pixels (the scene builder's 10 per unit).
void BM_SpaceStepSensorArena(benchmark::State& state) { runScene(state, testsupport::physics::sensorArena(4, 1000)); }

// The broadphase named by the benchmark's argument.
void runWithBroadphase(benchmark::State& state, const SceneDescription& description) {
    const bool sweep = state.range(0) != 0;
    state.SetLabel(sweep ? "sweep and prune" : "tree");
    runScene(
        state, description,
        sweep ? rigid::space::Broadphase::get_SWEEP_AND_PRUNE() : rigid::space::Broadphase::get_DYNAMIC_AABB_TREE());
}
void BM_BroadphasePyramid40(benchmark::State& state) { runWithBroadphase(state, testsupport::physics::pyramid(40)); }
void BM_BroadphaseBallPool500(benchmark::State& state) {
    runWithBroadphase(state, testsupport::physics::ballPool(500));
}

// Builds the scene, steps it ten times and lets the world go, which takes
// every body, shape and arbiter out of its lists.
void runBuildAndTearDown(benchmark::State& state, const SceneDescription& description) {
    for (auto _ : state) {
        RigidScene scene(description, 10, 10);
        for (int i = 0; i < 10; ++i) scene.step();
    }
}
// The pyramid of the argument's rows: 50 and 100 rows show how the cost grows.
void BM_SpaceBuildAndTearDownPyramid(benchmark::State& state) {
    runBuildAndTearDown(state, testsupport::physics::pyramid(static_cast<int32_t>(state.range(0))));
}
void BM_SpaceBuildAndTearDownSensorArena(benchmark::State& state) {
    runBuildAndTearDown(state, testsupport::physics::sensorArena(4, 1000));
}
// The pyramid of the first argument's rows, built and stepped ten times,
// then its bodies taken out of the world one by one before the world goes:
// bottom row first (the order they joined in), or top first when the second
// argument is 1.
void BM_SpaceRemoveBodiesOneByOne(benchmark::State& state) {
    const SceneDescription description = testsupport::physics::pyramid(static_cast<int32_t>(state.range(0)));
    const bool topFirst = state.range(1) != 0;
    const size_t count = description.bodies.size();
    for (auto _ : state) {
        RigidScene scene(description, 10, 10);
        for (int i = 0; i < 10; ++i) scene.step();
        for (size_t i = 0; i < count; ++i) scene.body(topFirst ? count - 1 - i : i).set_space(nullptr);
    }
}

BENCHMARK(BM_SpaceStepPyramid20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceStepPyramid40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceStepPyramid40AfterBallPool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceStepPyramid100Short)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceStepBallPool500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceStepSensorArena)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BroadphasePyramid40)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BroadphaseBallPool500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceBuildAndTearDownPyramid)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceBuildAndTearDownSensorArena)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceRemoveBodiesOneByOne)
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->ArgNames({"rows", "topFirst"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
