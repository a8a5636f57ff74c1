// One cut of the turned comb of bench/support/LargeRings.h (n vertices, its
// teeth along -x), at 20, 1,000, 10,000 and 100,000 vertices, so that the
// rows tell what a small cut costs and how a cut grows (the pieces are
// disposed of outside the timing): by a line across every tooth (x = -5:
// n - 2 crossings, n / 2 pieces), and by a line beside the comb (x = 20: no
// crossing, the ring whole), whose steps are passes over the ring alone,
// the floor of what a pass over n pooled vertices costs at each size. And a
// cut of the random polygon of tests/support/physics/ToolkitRingKinds.h
// (edges every way) through its middle, at 100,000 and 1,000,000 vertices:
// a cut that grows much more than tenfold has a step that grows as n^2. Run
// it on one core, e.g. `taskset -c 2 bench_rigid --benchmark_filter=Cut`.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/Record.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"
#include "support/LargeRings.h"
#include "support/physics/ToolkitRingKinds.h"

namespace {

using rigid::geom::GeomPoly;
using rigid::geom::Vec2;

core::Ref<GeomPoly> combAlongX(int64_t n) {
    auto p = GeomPoly::get();
    for (const auto& [x, y] : benchsupport::largeRing(benchsupport::LargeRing::turnedComb, static_cast<int>(n)))
        p->push(Vec2::weak(x, y));
    p->skipForward(1);
    return p;
}

// Times the cut of `p` along the line through (ax, ay) and (bx, by), the
// pieces given back outside the timing.
void timeCuts(benchmark::State& state, GeomPoly& p, double ax, double ay, double bx, double by) {
    int64_t pieces = 0;
    for (auto _ : state) {
        auto list = p.cut(Vec2::weak(ax, ay), Vec2::weak(bx, by));
        state.PauseTiming();
        pieces = list->get_length();
        while (!list->empty()) list->shift()->dispose();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The line through (kX, -1) and (kX, 1).
template <int kX>
void BM_CutAComb(benchmark::State& state) {
    auto comb = combAlongX(state.range(0));
    timeCuts(state, *comb, kX, -1, kX, 1);
}
BENCHMARK(BM_CutAComb<-5>)->Arg(20)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutAComb<20>)->Arg(20)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The line through (500.3125, -1e6) and (499.6875, 1e6), across the random
// polygon's square of 1000.
void BM_CutARandomPolygon(benchmark::State& state) {
    auto p = GeomPoly::get();
    for (const auto& [x, y] : ringkinds::randomPolygon(static_cast<int>(state.range(0)))) p->push(Vec2::weak(x, y));
    p->skipForward(1);
    timeCuts(state, *p, 500.3125, -1e6, 499.6875, 1e6);
}
BENCHMARK(BM_CutARandomPolygon)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
