// One frame of 1,000 animated sprites seen through two cameras, as the game
// loop runs it, and each of its three parts alone:
//   Update       the update step (motion, animation, camera follow);
//   DrawRecords  the draw: draw stacks filled, then one batched tile draw per
//                batch recorded into each camera's canvas;
//   Pixels       the cameras composed into a 640 x 360 frame by the renderer;
//   Whole        all three.

#include <benchmark/benchmark.h>

#include "orb/system/layer/TileSheetExt.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "support/AllocationCounter.h"
#include "support/orb/SpriteScene.h"

namespace {

constexpr int32_t kSprites = 1000;

enum Part { kUpdate = 1, kDrawRecords = 2, kPixels = 4, kWhole = kUpdate | kDrawRecords | kPixels };

// The cameras' display sprites on a stage of the game's size, as the game
// shows them; they go back to no parent afterwards, as the cameras keep them.
class CameraStage {
public:
    CameraStage() : _stage(core::make<platform::display::Stage>(640, 360, 0x000000)) {
        _stage->set_scaleMode(platform::display::StageScaleMode::NO_SCALE);
        for (const auto& camera : orb::OrbG::cameras->list)
            if (camera && camera->flashSprite) _stage->addChild(camera->flashSprite);
    }
    ~CameraStage() { _stage->removeChildren(); }
    CameraStage(const CameraStage&) = delete;
    CameraStage& operator=(const CameraStage&) = delete;

    const platform::display::BitmapData& render() { return _renderer.renderStage(*_stage); }

private:
    core::Ref<platform::display::Stage> _stage;
    platform::display::Renderer _renderer;
};

void runFrames(benchmark::State& state, int parts) {
    orbscene::EngineSetup engine(640, 360);
    orbscene::SpriteScene scene(kSprites);
    CameraStage display;
    // Warm: the draw records, their arrays and the frame reach their steady
    // size.
    for (int i = 0; i < 10; ++i) {
        scene.step();
        scene.draw();
        display.render();
    }
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        if (parts & kUpdate) scene.step();
        if (parts & kDrawRecords) scene.draw();
        if (parts & kPixels) benchmark::DoNotOptimize(display.render().data());
    }
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.counters["batches"] = orb::system::layer::TileSheetExt::_DRAWCALLS;
    state.counters["sprites"] = kSprites;
}

void BM_SpriteFrame_Whole(benchmark::State& state) { runFrames(state, kWhole); }
void BM_SpriteFrame_Update(benchmark::State& state) { runFrames(state, kUpdate); }
void BM_SpriteFrame_DrawRecords(benchmark::State& state) { runFrames(state, kDrawRecords); }
void BM_SpriteFrame_Pixels(benchmark::State& state) { runFrames(state, kPixels); }

BENCHMARK(BM_SpriteFrame_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrame_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrame_DrawRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrame_Pixels)->Unit(benchmark::kMicrosecond);

}  // namespace
