// Recording tile batches into a Graphics the way a camera does every frame:
// clear, then one appendTiles per batch, the number and sizes of the batches
// changing from frame to frame as objects move. After warm-up the recording
// allocates nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "support/AllocationCounter.h"

namespace {

using namespace platform::display;

void BM_GraphicsAppendTiles_ChangingBatches(benchmark::State& state) {
    auto sheet = core::make<Tilesheet>(core::make<BitmapData>(16, 16, true, 0));
    sheet->addTileRect({0, 0, 16, 16});
    // Up to 64 tiles of 11 values.
    const std::vector<double> values(64 * 11, 0.0);
    auto g = core::make<Graphics>();
    uint32_t seed = 1;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int64_t recorded = 0;
    auto frame = [&] {
        g->clear();
        // 200 to 263 batches of 1 to 64 tiles; about the same total each frame.
        const uint32_t batches = 200 + (next() >> 26);
        for (uint32_t i = 0; i < batches; ++i) {
            const size_t tiles = 1 + ((next() >> 16) % 64) * ((next() >> 28) == 0 ? 1 : 0);
            g->appendTiles(sheet, std::span<const double>(values).first(tiles * 11), false, 0x1C);
            recorded += static_cast<int64_t>(tiles);
        }
    };
    for (int i = 0; i < 100; ++i) frame();
    recorded = 0;
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) frame();
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.counters["tiles/frame"] = static_cast<double>(recorded) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GraphicsAppendTiles_ChangingBatches)->Unit(benchmark::kMicrosecond);

}  // namespace
