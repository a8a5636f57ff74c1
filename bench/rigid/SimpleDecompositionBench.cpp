// The simple decomposition of the rings that join holes to their outline or
// run along one line (tests/support/physics/ToolkitRingKinds.h): a square
// of 400 and of 4,000 lakes reached through zero-width slits, whose time
// should grow about tenfold with them (n log n); the engine's own outline of
// a rough field; n points at random places on one line and an apex above
// it, at 1,000 and 2,000 points, whose overlapping edges are cut along their
// line in one step. The pieces are disposed of outside the timing. Run it on
// one core, e.g. `taskset -c 2 bench_rigid --benchmark_filter=SimpleDecomposition`.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "core/Record.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"
#include "support/physics/ToolkitRingKinds.h"

namespace simple_decomposition_bench {

using rigid::geom::GeomPoly;
using rigid::geom::Vec2;

core::Ref<GeomPoly> polygonOf(const ringkinds::Ring& ring) {
    auto p = GeomPoly::get();
    for (const auto& [x, y] : ring) p->push(Vec2::weak(x, y));
    p->skipForward(1);
    return p;
}

void timeSimpleDecomposition(benchmark::State& state, const ringkinds::Ring& ring) {
    auto polygon = polygonOf(ring);
    int64_t pieces = 0;
    for (auto _ : state) {
        auto list = polygon->simpleDecomposition();
        state.PauseTiming();
        pieces = list->get_length();
        while (!list->empty()) list->shift()->dispose();
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(ring.size());
    state.counters["pieces"] = static_cast<double>(pieces);
}

void BM_SimpleDecompositionOfLakes(benchmark::State& state) {
    timeSimpleDecomposition(state, ringkinds::lakes(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SimpleDecompositionOfLakes)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_SimpleDecompositionOfRoughOutline(benchmark::State& state) {
    timeSimpleDecomposition(state, ringkinds::roughOutline(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SimpleDecompositionOfRoughOutline)->Arg(118000)->Unit(benchmark::kMillisecond);

void BM_SimpleDecompositionOfLineAndApex(benchmark::State& state) {
    timeSimpleDecomposition(state, ringkinds::collinearWithApex(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SimpleDecompositionOfLineAndApex)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace simple_decomposition_bench
