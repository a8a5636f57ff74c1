// One frame of 1,000 animated sprites seen through two cameras: the update
// step (motion, animation, camera follow) and the draw (draw stacks filled,
// then one batched tile draw per batch), as the game loop runs them.

#include <benchmark/benchmark.h>

#include "orb/system/layer/TileSheetExt.h"
#include "support/AllocationCounter.h"
#include "support/orb/SpriteScene.h"

namespace {

constexpr int32_t kSprites = 1000;

enum class Part { UpdateAndDraw, UpdateOnly, DrawOnly };

void runFrames(benchmark::State& state, Part part) {
    orbscene::EngineSetup engine(640, 360);
    orbscene::SpriteScene scene(kSprites);
    // Warm: the draw records and their arrays reach their steady size.
    for (int i = 0; i < 10; ++i) {
        scene.step();
        scene.draw();
    }
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        if (part != Part::DrawOnly) scene.step();
        if (part != Part::UpdateOnly) scene.draw();
    }
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.counters["batches"] = orb::system::layer::TileSheetExt::_DRAWCALLS;
    state.counters["sprites"] = kSprites;
}

void BM_SpriteFrame_UpdateAndDraw(benchmark::State& state) { runFrames(state, Part::UpdateAndDraw); }
void BM_SpriteFrame_UpdateOnly(benchmark::State& state) { runFrames(state, Part::UpdateOnly); }
void BM_SpriteFrame_DrawOnly(benchmark::State& state) { runFrames(state, Part::DrawOnly); }

BENCHMARK(BM_SpriteFrame_UpdateAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrame_UpdateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrame_DrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
