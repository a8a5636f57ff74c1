// Tiles per second of the software renderer: one sprite whose graphics hold a
// batch of 32 x 32 tiles, each turned and tinted, composed into a 640 x 360
// frame the way the engine's cameras draw every frame (clear, drawTiles,
// render).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "support/AllocationCounter.h"

namespace {

using namespace platform::display;

// A round, partly transparent 32 x 32 picture, like a sprite's frame.
core::Ref<BitmapData> ballPicture() {
    auto b = core::make<BitmapData>(32, 32, true, 0);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5);
            if (d < 15) b->setPixel32(x, y, 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x80);
        }
    return b;
}

void BM_RenderRotatedTintedTiles(benchmark::State& state) {
    const int32_t tiles = static_cast<int32_t>(state.range(0));
    auto stage = core::make<Stage>(640, 360, 0x202020);
    stage->set_scaleMode(StageScaleMode::NO_SCALE);
    auto sprite = core::make<Sprite>();
    stage->addChild(sprite);
    auto sheet = core::make<Tilesheet>(ballPicture());
    platform::geom::Point centre(16, 16);
    sheet->addTileRect({0, 0, 32, 32}, &centre);

    // x, y, id, a, b, c, d, r, g, b, alpha
    std::vector<double> data;
    for (int32_t i = 0; i < tiles; ++i) {
        const double angle = i * 0.37;
        data.insert(data.end(), {20.0 + (i * 53) % 600, 20.0 + (i * 31) % 320, 0, std::cos(angle), std::sin(angle),
                                 -std::sin(angle), std::cos(angle), 1, 0.5 + (i % 5) * 0.1, 0.8, 0.9});
    }
    Renderer renderer;
    auto frame = [&] {
        Graphics& g = sprite->get_graphics();
        g.clear();
        sheet->drawTiles(g, data, false, 0x1C);
        benchmark::DoNotOptimize(renderer.renderStage(*stage).data());
    };
    frame();  // warm: the frame and the graphics' storage exist from here on

    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) frame();
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * tiles);
    state.SetLabel("items = tiles");
}
BENCHMARK(BM_RenderRotatedTintedTiles)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
