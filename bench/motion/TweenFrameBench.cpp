// One frame of the tween library with 10,000 tweens running at once, each of
// a display object's "x" (a property with a setter, reached by name): the
// frame driver's pass as the stage's frame event runs it. Targets: under
// 1 ms per frame, no allocation in a warm frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "platform/display/Sprite.h"
#include "support/AllocationCounter.h"
#include "support/motion/TweenLibraryWorld.h"

namespace {

constexpr int kTweens = 10000;

void BM_TweenLibraryFrame(benchmark::State& state) {
    testsupport::TweenLibraryWorld world;
    std::vector<core::Ref<platform::display::Sprite>> sprites;
    sprites.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        sprites.push_back(core::make<platform::display::Sprite>());
        // Long enough never to end while measured; the default easing.
        motion::Animator::tween(sprites.back(), 1e6, testsupport::record({{"x", 640}}));
    }
    uint64_t now = 0;
    // Warm: the first update of each tween reads its start values.
    world.frameAt(now += 16);
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) world.passAt(now += 16);
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.counters["tweens"] = kTweens;
    benchmark::DoNotOptimize(sprites.front()->get_x());
}
BENCHMARK(BM_TweenLibraryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
