// Pixel-perfect tests of two 32 x 32 sprites whose boxes overlap by a
// quarter: upright (the frames' pixels compared where they meet) and with one
// sprite turned (both drawn into pooled scratch bitmaps first), plus the test
// of a point against a sprite.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/util/OrbBitmapDataPool.h"
#include "orb/util/OrbCollision.h"
#include "support/AllocationCounter.h"
#include "support/orb/SpriteScene.h"

namespace {

using orb::util::OrbCollision;

core::Ref<orb::OrbSprite> square(double x, double y, uint32_t color = 0xFFFFFFFF) {
    auto sprite = core::make<orb::OrbSprite>(x, y);
    sprite->makeGraphic(32, 32, static_cast<int32_t>(color), true);
    return sprite;
}

// Arguments: the first sprite's angle, and whether the second is clear, so
// that no pixel hits and the whole overlap is read.
void BM_PixelPerfectOverlap(benchmark::State& state) {
    orbscene::EngineSetup engine;
    auto a = square(100, 100);
    auto b = square(116, 116, state.range(1) ? 0x00FFFFFFu : 0xFFFFFFFFu);
    a->set_angle(static_cast<double>(state.range(0)));
    // The first test fills the bitmap pool.
    benchmark::DoNotOptimize(OrbCollision::pixelPerfectCheck(a.get(), b.get()));
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(OrbCollision::pixelPerfectCheck(a.get(), b.get()));
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    orb::util::OrbBitmapDataPool::clear();
}
BENCHMARK(BM_PixelPerfectOverlap)
    ->ArgNames({"angle", "miss"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_PixelPerfectPoint(benchmark::State& state) {
    orbscene::EngineSetup engine;
    auto target = square(100, 100);
    int32_t x = 90;
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(OrbCollision::pixelPerfectPointCheck(x, 116, target.get()));
        x = x == 140 ? 90 : x + 1;
    }
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PixelPerfectPoint)->Unit(benchmark::kNanosecond);

}  // namespace
