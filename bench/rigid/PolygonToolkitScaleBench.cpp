// The polygon toolkit's simplicity test and swept decompositions (monotone,
// triangular and convex, with and without the Delaunay flips) on large
// simple rings, at 10,000 and at 100,000 vertices, to hold how a call grows
// with its ring: a call that grows much more than tenfold from the first size
// to the second has a step that grows as n². The four rings of
// bench/support/LargeRings.h, each hard for a different step. And the simple
// decomposition of rings whose holes are joined to their shore
// (tests/support/physics/ToolkitRingKinds.h): a square of lakes reached
// through zero-width slits, at 400 and 4,000 lakes, and a rectangle of
// holes joined at pinch points and one of holes reached through twin slits,
// at 10,000 and 100,000 vertices.
// Compare sizes within one run, on one core, e.g. `taskset -c 2 bench_rigid
// --benchmark_filter=ToolkitScale --benchmark_repetitions=7
// --benchmark_enable_random_interleaving=true`.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/Record.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"
#include "support/LargeRings.h"
#include "support/physics/ToolkitRingKinds.h"

namespace {

using benchsupport::LargeRing;
using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;

enum Call : int64_t { kIsSimple, kMonotone, kTriangular, kTriangularDelaunay, kConvex, kConvexDelaunay };

core::Ref<GeomPoly> polygonOf(const benchsupport::RingPoints& points) {
    auto p = GeomPoly::get();
    for (const auto& [x, y] : points) p->push(Vec2::weak(x, y));
    p->skipForward(1);
    return p;
}

core::Ref<GeomPolyList> decompose(GeomPoly& p, Call call, const core::Ref<GeomPolyList>& out) {
    switch (call) {
        case kMonotone:
            return p.monotoneDecomposition(out);
        case kTriangular:
        case kTriangularDelaunay:
            return p.triangularDecomposition(call == kTriangularDelaunay, out);
        default:
            return p.convexDecomposition(call == kConvexDelaunay, out);
    }
}

// One call per iteration on a ring made once, after a first call that
// fills the pools; the pieces are disposed outside the timing. Arguments:
// ring, vertices, call.
void BM_ToolkitScale(benchmark::State& state) {
    const auto ring = static_cast<LargeRing>(state.range(0));
    const auto n = static_cast<int>(state.range(1));
    const auto call = static_cast<Call>(state.range(2));
    auto p = polygonOf(benchsupport::largeRing(ring, n));
    state.SetLabel(benchsupport::largeRingName(ring));
    auto out = core::make<GeomPolyList>();
    auto dispose = [&out] {
        while (!out->empty()) out->shift()->dispose();
    };
    if (call != kIsSimple) decompose(*p, call, out);
    dispose();
    int64_t pieces = 0;
    for (auto _ : state) {
        if (call == kIsSimple) {
            benchmark::DoNotOptimize(p->isSimple());
            continue;
        }
        pieces = decompose(*p, call, out)->get_length();
        state.PauseTiming();
        dispose();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}

void toolkitScaleArguments(benchmark::internal::Benchmark* b) {
    for (LargeRing ring : {LargeRing::star, LargeRing::comb, LargeRing::hangingComb, LargeRing::turnedComb})
        for (int64_t n : {10000, 100000})
            for (int64_t call : {kIsSimple, kMonotone, kTriangular, kTriangularDelaunay, kConvex, kConvexDelaunay})
                b->Args({static_cast<int64_t>(ring), n, call});
    b->ArgNames({"ring", "n", "call"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ToolkitScale)->Apply(toolkitScaleArguments);

// One simple decomposition per iteration of the ring; the pieces are
// disposed outside the timing.
void timeSimpleDecomposition(benchmark::State& state, const benchsupport::RingPoints& ring) {
    auto p = polygonOf(ring);
    auto out = core::make<GeomPolyList>();
    int64_t pieces = 0;
    for (auto _ : state) {
        pieces = p->simpleDecomposition(out)->get_length();
        state.PauseTiming();
        while (!out->empty()) out->shift()->dispose();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}

// The square of range(0) lakes.
void BM_SimpleDecompositionOfLakes(benchmark::State& state) {
    timeSimpleDecomposition(state, ringkinds::lakes(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SimpleDecompositionOfLakes)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

// Holes joined at pinch points (joins 0) or through twin slits (1), about
// range(1) vertices.
void BM_SimpleDecompositionOfJoinedHoles(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(1));
    const bool pinched = state.range(0) == 0;
    state.SetLabel(pinched ? "pinched" : "twin-slit");
    timeSimpleDecomposition(state, pinched ? ringkinds::pinchedHoles(n) : ringkinds::twinSlitHoles(n));
}
BENCHMARK(BM_SimpleDecompositionOfJoinedHoles)
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->ArgNames({"joins", "n"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
