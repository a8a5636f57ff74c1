// Tile drawing throughput of the software rasteriser: 32x32 sprites, rotated
// and tinted, into a 640x360 frame, one core.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/display/Raster.h"

namespace {

using namespace platform;

// A round sprite: opaque inside, a soft rim, transparent corners.
core::Ref<display::BitmapData> makeTile() {
    auto tile = core::make<display::BitmapData>(32, 32, true, 0);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
            const double a = std::clamp((15.5 - d) * 128, 0.0, 255.0);
            tile->setPixel32(x, y, uint32_t(a) << 24 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x80);
        }
    return tile;
}

void drawTiles(benchmark::State& state, bool smooth, bool tinted) {
    auto frame = core::make<display::BitmapData>(640, 360, false, 0xFF202020);
    auto tile = makeTile();
    display::raster::Tint tint;
    if (tinted) tint.transform = geom::ColorTransform(0.9, 0.6, 1.0, 0.8);
    const display::raster::Clip clip{0, 0, 640, 360};
    int64_t n = 0;
    for (auto _ : state) {
        // Positions and angles wander over the frame so that every tile is
        // fully inside, as sprites mostly are.
        const double angle = double(n % 360) * 0.0174533 + 0.1;
        geom::Matrix m(1, 0, 0, 1, -16, -16);
        m.rotate(angle);
        m.translate(24 + double((n * 37) % 592), 24 + double((n * 53) % 312));
        display::raster::drawImage(*frame, *tile, tile->get_rect(), m, tint, display::BlendMode::NORMAL, clip, smooth);
        ++n;
    }
    benchmark::DoNotOptimize(frame->data());
    state.SetItemsProcessed(n);
    state.counters["tiles/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void BM_RotatedTintedTiles(benchmark::State& state) { drawTiles(state, false, true); }
void BM_RotatedTintedTilesSmooth(benchmark::State& state) { drawTiles(state, true, true); }
void BM_RotatedTiles(benchmark::State& state) { drawTiles(state, false, false); }

BENCHMARK(BM_RotatedTintedTiles);
BENCHMARK(BM_RotatedTintedTilesSmooth);
BENCHMARK(BM_RotatedTiles);

}  // namespace
