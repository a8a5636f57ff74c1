// One cut of a comb of n vertices whose teeth run along x, at 1,000, 10,000
// and 100,000 vertices, so that the rows tell how a cut grows (the pieces
// are disposed of outside the timing): by a line across every tooth (x = 5:
// n crossings, n / 2 + 1 pieces), and by a line beside the comb (x = -5: no
// crossing, the ring whole), whose steps are passes over the ring alone, the
// floor of what a pass over n pooled vertices costs at each size. Run it
// on one core, e.g. `taskset -c 2 bench_rigid --benchmark_filter=Cut`.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "core/Record.h"
#include "core/Value.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"

namespace {

using rigid::geom::GeomPoly;
using rigid::geom::Vec2;

// A base from (0, 0) up the y axis, with n / 2 teeth 10 to 16 long along x,
// each one unit wide.
core::Ref<GeomPoly> combAlongX(int64_t n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> length(10, 16);
    auto points = core::make<core::Array>();
    const int64_t teeth = n / 2 - 1;
    points->push(Vec2::get(0, 0));
    for (int64_t k = 0; k < teeth; ++k) {
        points->push(Vec2::get(length(rng), static_cast<double>(k) + 0.25));
        points->push(Vec2::get(1, static_cast<double>(k) + 0.75));
    }
    points->push(Vec2::get(0, static_cast<double>(teeth)));
    return core::make<GeomPoly>(core::Value(points));
}

// The line through (kX, -1) and (kX, 1).
template <int kX>
void BM_CutAComb(benchmark::State& state) {
    auto comb = combAlongX(state.range(0));
    int64_t pieces = 0;
    for (auto _ : state) {
        auto list = comb->cut(Vec2::weak(kX, -1), Vec2::weak(kX, 1));
        state.PauseTiming();
        pieces = list->get_length();
        while (!list->empty()) list->shift()->dispose();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CutAComb<5>)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutAComb<-5>)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
