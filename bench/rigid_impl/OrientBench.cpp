// The polygon toolkit's exact predicates (RI_Orient.h) per call: the side
// of a point clearly off a line (the plain product decides), of a point
// within rounding of it (worked out exactly), and the in-circle test of
// four points on one circle (worked out exactly).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "rigid_impl/geom/RI_Orient.h"

namespace {

struct Triple {
    double px, py, qx, qy, rx, ry;
};

// Points a + (b - a) t for random a, b and t: rounding puts them a hair
// off the line through a and b, or on it. `off` moves r clear of it.
std::vector<Triple> triples(bool off) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> any(-10, 10);
    std::uniform_real_distribution<double> along(-0.5, 1.5);
    std::vector<Triple> out;
    for (int i = 0; i < 1024; ++i) {
        const double px = any(rng), py = any(rng), qx = any(rng), qy = any(rng);
        const double t = along(rng);
        out.push_back({px, py, qx, qy, px + t * (qx - px), py + t * (qy - py) + (off ? 1 : 0)});
    }
    return out;
}

void runOrient(benchmark::State& state, bool off) {
    const std::vector<Triple> cases = triples(off);
    std::size_t i = 0;
    for (auto _ : state) {
        const Triple& c = cases[i++ & 1023];
        benchmark::DoNotOptimize(rigid_impl::geom::ri_orient(c.px, c.py, c.qx, c.qy, c.rx, c.ry));
    }
}

void BM_OrientClearOfTheLine(benchmark::State& state) { runOrient(state, true); }
BENCHMARK(BM_OrientClearOfTheLine);

void BM_OrientWithinRounding(benchmark::State& state) { runOrient(state, false); }
BENCHMARK(BM_OrientWithinRounding);

// Four corners of squares turned by random angles about random centres:
// on one circle, up to rounding.
void BM_IncircleOnTheCircle(benchmark::State& state) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> any(-1000, 1000);
    std::vector<double> points;
    for (int i = 0; i < 256; ++i) {
        const double x = any(rng), y = any(rng), dx = any(rng) / 100, dy = any(rng) / 100;
        points.insert(points.end(), {x + dx, y + dy, x - dy, y + dx, x - dx, y - dy, x + dy, y - dx});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const double* p = &points[8 * (i++ & 255)];
        benchmark::DoNotOptimize(rigid_impl::geom::ri_incircle(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]));
    }
}
BENCHMARK(BM_IncircleOnTheCircle);

}  // namespace
