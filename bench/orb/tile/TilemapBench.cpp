// Tile maps and recordings at the sizes a program may give them:
//   LoadText      a 1,000 x 1,000 map read from CSV text;
//   FindPath      a path across that map, round a wall of rows with gaps;
//   Draw          a 200 x 200 map drawn through two cameras, one zoomed, and
//                 the cameras' batches recorded (no allocation once warm);
//   ReplayText    a recording of 100,000 frames saved as text and read back.

#include <benchmark/benchmark.h>

#include <string>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/system/replay/OrbReplay.h"
#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "support/AllocationCounter.h"
#include "support/orb/SpriteScene.h"

namespace {

using orb::tile::OrbTilemap;

// Four 16 x 16 tiles in a cache entry that outlives the maps that use it.
core::Ref<orb::util::loaders::CachedGraphics> benchSheet() {
    auto entry = orb::OrbG::bitmap->add(orbscene::makeSheet(4, 16, 16), false, std::string("bench-tiles"));
    entry->persist = true;
    return entry;
}

// Ground (`ground`: 0 is open and not drawn, 1 open and drawn) with every
// tenth row a wall that has one gap, at alternating ends, so a path from the
// top-left to the bottom-right winds down the map.
std::string mapText(int32_t columns, int32_t rows, char ground = '0') {
    std::string text;
    text.reserve(static_cast<size_t>(columns) * rows * 2);
    for (int32_t r = 0; r < rows; ++r) {
        const bool wall = r % 10 == 5;
        const int32_t gap = (r / 10) % 2 == 0 ? columns - 1 : 0;
        for (int32_t c = 0; c < columns; ++c) {
            if (c > 0) text += ',';
            text += wall && c != gap ? '2' : ground;
        }
        if (r + 1 < rows) text += '\n';
    }
    return text;
}

void BM_Tilemap_LoadText(benchmark::State& state) {
    orbscene::EngineSetup engine(640, 360);
    const auto sheet = benchSheet();
    const std::string text = mapText(1000, 1000);
    for (auto _ : state) {
        auto map = core::make<OrbTilemap>();
        map->loadMap(text, sheet);
        benchmark::DoNotOptimize(map->_data.data());
        map->destroy();
    }
    state.counters["cells"] = 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_Tilemap_FindPath(benchmark::State& state) {
    orbscene::EngineSetup engine(640, 360);
    auto map = core::make<OrbTilemap>();
    map->loadMap(mapText(1000, 1000), benchSheet());
    auto start = orb::util::OrbPoint::get(8, 8);
    auto end = orb::util::OrbPoint::get(16000 - 8, 16000 - 8);
    size_t points = 0;
    for (auto _ : state) {
        auto path = map->findPath(*start, *end);
        points = path ? path->size() : 0;
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    map->destroy();
}

void BM_Tilemap_Draw(benchmark::State& state) {
    orbscene::EngineSetup engine(640, 360);
    auto zoomed = core::make<orb::OrbCamera>(320, 180, 320, 180, 2);
    orb::OrbG::cameras->add(zoomed);
    auto map = core::make<OrbTilemap>();
    // Every cell shows a tile: the whole view is drawn.
    map->loadMap(mapText(200, 200, '1'), benchSheet());
    double scroll = 0;
    int64_t tiles = 0;
    auto frame = [&] {
        // Both views move, so the drawn block changes from frame to frame.
        scroll = scroll > 2000 ? 0 : scroll + 3;
        orb::OrbG::camera->scroll->set(scroll, scroll * 0.5);
        zoomed->scroll->set(scroll * 0.5, scroll);
        orb::OrbG::cameras->lock();
        map->draw();
        orb::OrbG::cameras->render();
        orb::OrbG::cameras->unlock();
    };
    for (int i = 0; i < 10; ++i) frame();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) frame();
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    for (const auto& camera : orb::OrbG::cameras->list)
        for (auto* item = camera->_headOfDrawStack.get(); item; item = item->next.get())
            tiles += item->position / orb::system::layer::DrawStackItem::TILE_VALUES;
    state.counters["tiles"] = static_cast<double>(tiles);
    map->destroy();
}

void BM_Replay_SaveAndLoadText(benchmark::State& state) {
    orb::system::replay::OrbReplay recording;
    std::string text = "1234\n";
    for (int32_t frame = 0; frame < 100000; ++frame)
        text += std::to_string(frame) + "k37:" + std::to_string(1 + frame % 2) + ",39:1m\n";
    recording.load(text);
    for (auto _ : state) {
        const auto saved = recording.save();
        orb::system::replay::OrbReplay copy;
        copy.load(*saved);
        benchmark::DoNotOptimize(copy.frameCount);
    }
    state.counters["frames"] = recording.frameCount;
}

BENCHMARK(BM_Tilemap_LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tilemap_FindPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tilemap_Draw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replay_SaveAndLoadText)->Unit(benchmark::kMillisecond);

}  // namespace
