// 10,000 simultaneous tweens of a sprite's "x" (OrbObject's setter, reached
// by name), in both tween systems: one update step of the engine's tween
// manager, and one frame pass of the tween library. Targets: under 1 ms per
// frame, no allocation in a warm frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/plugin/TweenManager.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/misc/VarTween.h"
#include "orb/util/OrbPoint.h"
#include "support/AllocationCounter.h"
#include "support/motion/TweenLibraryWorld.h"
#include "support/orb/SpriteScene.h"

namespace {

constexpr int kTweens = 10000;

std::vector<core::Ref<orb::OrbSprite>> makeSprites() {
    std::vector<core::Ref<orb::OrbSprite>> sprites;
    sprites.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) sprites.push_back(core::make<orb::OrbSprite>());
    return sprites;
}

void BM_EngineTweensStep(benchmark::State& state) {
    orbscene::EngineSetup engine(640, 360);
    auto saved = orb::tweens::OrbTween::manager;
    auto manager = core::make<orb::plugin::TweenManager>();
    orb::tweens::OrbTween::manager = manager;
    auto sprites = makeSprites();
    for (const auto& sprite : sprites)
        orb::tweens::OrbTween::tween(sprite, core::Value(testsupport::record({{"x", 640}})), 1e6);
    orb::OrbG::elapsed = 0.016;
    manager->update();  // warm: start values read
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) manager->update();
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.counters["tweens"] = kTweens;
    manager->clear();
    orb::tweens::OrbTween::manager = saved;
}
BENCHMARK(BM_EngineTweensStep)->Unit(benchmark::kMicrosecond);

void BM_TweenLibraryFrameOfSprites(benchmark::State& state) {
    orbscene::EngineSetup engine(640, 360);
    testsupport::TweenLibraryWorld world;
    auto sprites = makeSprites();
    for (const auto& sprite : sprites) motion::Animator::tween(sprite, 1e6, testsupport::record({{"x", 640}}));
    uint64_t now = 0;
    world.frameAt(now += 16);
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) world.passAt(now += 16);
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_TweenLibraryFrameOfSprites)->Unit(benchmark::kMicrosecond);

// A point given back to the pool stops the tween library's tweens of it:
// what that costs while the library runs tweens of other objects (compare
// BM_PointGetPut, with no library tween).
void BM_PointGetPutWhileTweening(benchmark::State& state) {
    testsupport::TweenLibraryWorld world;
    std::vector<core::Ref<core::Record>> targets;
    for (int i = 0; i < 100; ++i) {
        targets.push_back(testsupport::record({{"x", 0}}));
        motion::Animator::tween(targets.back(), 1e6, testsupport::record({{"x", 1}}));
    }
    orb::util::OrbPoint::_pool.clear();
    orb::util::OrbPoint::_pool.preAllocate(16);
    for (auto _ : state) {
        auto p = orb::util::OrbPoint::get(1, 2);
        benchmark::DoNotOptimize(p.get());
        p->put();
    }
    orb::util::OrbPoint::_pool.clear();
}
BENCHMARK(BM_PointGetPutWhileTweening);

}  // namespace
