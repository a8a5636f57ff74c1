// Tiles per second of the software renderer: one sprite whose graphics hold a
// batch of 32 x 32 tiles, each turned and tinted, composed into a 640 x 360
// frame the way the engine's cameras draw every frame (clear, drawTiles,
// render).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"

namespace {

std::atomic<int64_t> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions; GCC cannot see
// that the pair below matches and warns about free on new'd memory.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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

    const int64_t before = allocations.load();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * tiles);
    state.SetLabel("items = tiles");
}
BENCHMARK(BM_RenderRotatedTintedTiles)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
