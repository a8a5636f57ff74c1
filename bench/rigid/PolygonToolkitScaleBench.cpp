// The polygon toolkit's simplicity test and swept decompositions (monotone,
// triangular and convex, with and without the Delaunay flips) on large
// simple rings, at 10,000 and at 100,000 vertices, to hold how a call grows
// with its ring: a call that grows much more than tenfold from the first size
// to the second has a step that grows as n². Four rings, each hard for a
// different step:
//   - star: points at sorted random angles, radii 500..1000; many short
//     monotone pieces;
//   - comb: a zig-zag of teeth 10..16 high standing on a base, along x;
//   - hanging comb: the comb upside down, its teeth hanging from the base,
//     which the sweep meets base first and whose teeth all open at once;
//   - turned comb: the comb turned a quarter, its teeth along x, so that
//     every edge spans most of the ring's width.
// Compare sizes within one run, on one core, e.g. `taskset -c 2 bench_rigid
// --benchmark_filter=ToolkitScale --benchmark_repetitions=7
// --benchmark_enable_random_interleaving=true`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"

namespace {

using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;
using Points = std::vector<std::pair<double, double>>;

enum Ring : int64_t { kStar, kComb, kHangingComb, kTurnedComb };
enum Call : int64_t { kIsSimple, kMonotone, kTriangular, kTriangularDelaunay, kConvex, kConvexDelaunay };

Points star(int n) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    std::uniform_real_distribution<double> radius(500, 1000);
    std::vector<double> angles(static_cast<std::size_t>(n));
    for (double& a : angles) a = angle(rng);
    std::sort(angles.begin(), angles.end());
    Points out;
    for (double a : angles) {
        const double r = radius(rng);
        out.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return out;
}

// Counter-clockwise with y up: the base from left to right, then the teeth
// from right to left, n vertices in all.
Points comb(int n) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> height(10, 16);
    const int teeth = (n - 2) / 2;
    Points out{{0, -10}, {teeth, -10}};
    for (int k = teeth - 1; k >= 0; --k) {
        out.emplace_back(k + 1, 0);
        out.emplace_back(k + 0.5, height(rng));
    }
    return out;
}

Points ringOf(Ring ring, int n) {
    Points points = ring == kStar ? star(n) : comb(n);
    if (ring == kHangingComb) {
        for (auto& [x, y] : points) y = -y;
        std::reverse(points.begin(), points.end());
    }
    if (ring == kTurnedComb) {
        for (auto& [x, y] : points) {
            std::swap(x, y);
            x = -x;
        }
    }
    return points;
}

core::Ref<GeomPoly> polygonOf(const Points& points) {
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
    const auto ring = static_cast<Ring>(state.range(0));
    const auto n = static_cast<int>(state.range(1));
    const auto call = static_cast<Call>(state.range(2));
    auto p = polygonOf(ringOf(ring, n));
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
    for (int64_t ring : {kStar, kComb, kHangingComb, kTurnedComb})
        for (int64_t n : {10000, 100000})
            for (int64_t call : {kIsSimple, kMonotone, kTriangular, kTriangularDelaunay, kConvex, kConvexDelaunay})
                b->Args({ring, n, call});
    b->ArgNames({"ring", "n", "call"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ToolkitScale)->Apply(toolkitScaleArguments);

}  // namespace
