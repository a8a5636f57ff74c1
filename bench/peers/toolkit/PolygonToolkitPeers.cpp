// Our polygon toolkit beside the second peer engine's marching
// squares and polylines (cpMarch.h, cpPolyline.h): marching squares over a
// 256 x 256 circle field, simplification and convex decomposition of the
// traced outline, and our convex decomposition of a 1,000-vertex star and of
// 10,000 random 12-gons, with the simplicity test alone on those and on
// spiral bands of 10,000 vertices. The algorithms differ (the peer traces soft
// segments and splits by concave hulls), so each row reports its pieces
// beside its time; nothing is asserted. Allocations per call (one call after
// the timed ones, with every pool warm) are counted where the build allows
// it. Run it on one core, e.g. `taskset -c 2 bench_polygon_toolkit_peers`.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>
// These two headers declare C functions without saying so.
extern "C" {
#include <chipmunk/cpMarch.h>
#include <chipmunk/cpPolyline.h>
}

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "peers/HeapCounter.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid/geom/Vec2.h"

namespace {

using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;

constexpr double kField = 256;

// Negative inside a circle of radius 100 at the field's centre, with a
// wobble so that the outline has curves to simplify.
double circleField(double x, double y) {
    const double dx = x - kField / 2;
    const double dy = y - kField / 2;
    return std::sqrt(dx * dx + dy * dy) - (100 + 8 * std::sin(std::atan2(dy, dx) * 7));
}

cpFloat peerField(cpVect p, void*) { return circleField(p.x, p.y); }

void disposeAll(const core::Ref<GeomPolyList>& list) {
    while (!list->empty()) list->shift()->dispose();
}

core::Ref<GeomPoly> tracedOutline() {
    auto list = rigid::geom::MarchingSquares::run(circleField, core::make<rigid::geom::AABB>(0, 0, kField, kField),
                                                  Vec2::get(1, 1));
    return list->at(0)->copy();
}

cpPolyline* peerOutline() {
    cpPolylineSet* set = cpPolylineSetNew();
    cpMarchSoft(cpBBNew(0, 0, kField, kField), 257, 257, 0, (cpMarchSegmentFunc)cpPolylineSetCollectSegment, set,
                peerField, nullptr);
    cpPolyline* longest = nullptr;
    for (int i = 0; i < set->count; ++i)
        if (!longest || set->lines[i]->count > longest->count) longest = set->lines[i];
    cpPolyline* copy = cpPolylineSimplifyVertexes(longest, 0);
    cpPolylineSetFree(set, true);
    // The peer's decomposition takes counter-clockwise outlines only.
    if (cpAreaForPoly(copy->count, copy->verts, 0) < 0)
        for (int i = 0, j = copy->count - 1; i < j; ++i, --j) std::swap(copy->verts[i], copy->verts[j]);
    return copy;
}

template <class Call>
void countAllocations(benchmark::State& state, Call call) {
    if (!peers::heapCounting()) return;
    const int64_t before = peers::heapAllocations();
    call();
    state.counters["allocs/call"] = static_cast<double>(peers::heapAllocations() - before);
}

void BM_MarchOurs(benchmark::State& state) {
    auto bounds = core::make<rigid::geom::AABB>(0, 0, kField, kField);
    auto cell = Vec2::get(1, 1);
    auto out = core::make<GeomPolyList>();
    int32_t pieces = 0;
    for (auto _ : state) {
        rigid::geom::MarchingSquares::run(circleField, bounds, cell, 2, nullptr, true, out);
        pieces = out->get_length();
        disposeAll(out);
    }
    countAllocations(state, [&] {
        rigid::geom::MarchingSquares::run(circleField, bounds, cell, 2, nullptr, true, out);
        disposeAll(out);
    });
    state.counters["pieces"] = pieces;
}

void BM_MarchPeer(benchmark::State& state) {
    int pieces = 0;
    auto march = [&] {
        cpPolylineSet* set = cpPolylineSetNew();
        cpMarchSoft(cpBBNew(0, 0, kField, kField), 257, 257, 0, (cpMarchSegmentFunc)cpPolylineSetCollectSegment, set,
                    peerField, nullptr);
        pieces = set->count;
        cpPolylineSetFree(set, true);
    };
    for (auto _ : state) march();
    countAllocations(state, march);
    state.counters["pieces"] = pieces;
}

void BM_SimplifyOurs(benchmark::State& state) {
    auto outline = tracedOutline();
    int32_t kept = 0;
    for (auto _ : state) {
        auto s = outline->simplify(0.5);
        kept = s->size();
        s->dispose();
    }
    countAllocations(state, [&] { outline->simplify(0.5)->dispose(); });
    state.counters["vertices in"] = outline->size();
    state.counters["vertices out"] = kept;
}

void BM_SimplifyPeer(benchmark::State& state) {
    cpPolyline* outline = peerOutline();
    int kept = 0;
    auto simplify = [&] {
        cpPolyline* s = cpPolylineSimplifyCurves(outline, 0.5);
        kept = s->count;
        cpPolylineFree(s);
    };
    for (auto _ : state) simplify();
    countAllocations(state, simplify);
    state.counters["vertices in"] = outline->count;
    state.counters["vertices out"] = kept;
    cpPolylineFree(outline);
}

// Times the convex decomposition of one polygon, its pieces given back after
// every call.
void convexDecompositionLoop(benchmark::State& state, const core::Ref<GeomPoly>& polygon) {
    auto out = core::make<GeomPolyList>();
    int32_t pieces = 0;
    for (auto _ : state) {
        polygon->convexDecomposition(false, out);
        pieces = out->get_length();
        disposeAll(out);
    }
    countAllocations(state, [&] {
        polygon->convexDecomposition(false, out);
        disposeAll(out);
    });
    state.counters["pieces"] = pieces;
}

void BM_ConvexOutlineOurs(benchmark::State& state) { convexDecompositionLoop(state, tracedOutline()->simplify(0.5)); }

void BM_ConvexOutlinePeer(benchmark::State& state) {
    cpPolyline* raw = peerOutline();
    cpPolyline* outline = cpPolylineSimplifyCurves(raw, 0.5);
    int pieces = 0;
    auto decompose = [&] {
        cpPolylineSet* set = cpPolylineConvexDecomposition(outline, 0.5);
        pieces = set->count;
        cpPolylineSetFree(set, true);
    };
    for (auto _ : state) decompose();
    countAllocations(state, decompose);
    state.counters["pieces"] = pieces;
    cpPolylineFree(outline);
    cpPolylineFree(raw);
}

core::Ref<GeomPoly> polygonOf(const std::vector<std::pair<double, double>>& points) {
    auto array = core::make<core::Array>();
    for (const auto& [x, y] : points) array->push(Vec2::get(x, y));
    return core::make<GeomPoly>(core::Value(array));
}

core::Ref<GeomPoly> star() {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 1000; ++i) {
        const double a = i * 2 * std::numbers::pi / 1000;
        const double r = i % 2 ? 40 : 100;
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return polygonOf(points);
}

std::vector<core::Ref<GeomPoly>> random12gons() {
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<core::Ref<GeomPoly>> polygons;
    for (int n = 0; n < 10000; ++n) {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < 12; ++i) {
            const double a = (i + 0.2 + 0.6 * unit(rng)) * 2 * std::numbers::pi / 12;
            const double r = 1 + 9 * unit(rng);
            points.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        polygons.push_back(polygonOf(points));
    }
    return polygons;
}

// A band a half unit wide along a path of 5,000 points: 10,000 vertices,
// each corner of the path moved a quarter unit either way along the
// bisector of its runs' normals, as far as keeps both sides a quarter unit
// from the runs.
core::Ref<GeomPoly> bandAlong(const std::vector<std::pair<double, double>>& path) {
    const std::size_t n = path.size();
    auto normal = [&path](std::size_t run) {
        const double dx = path[run + 1].first - path[run].first;
        const double dy = path[run + 1].second - path[run].second;
        const double length = std::hypot(dx, dy);
        return std::pair<double, double>{-dy / length, dx / length};
    };
    auto side = [&](std::size_t k, double h) {
        const auto [ax, ay] = normal(k > 0 ? k - 1 : 0);
        const auto [bx, by] = normal(k + 1 < n ? k : n - 2);
        const double stretch = h / (1 + ax * bx + ay * by);
        return std::pair<double, double>{path[k].first + (ax + bx) * stretch, path[k].second + (ay + by) * stretch};
    };
    std::vector<std::pair<double, double>> points;
    for (std::size_t k = 0; k < n; ++k) points.push_back(side(k, 0.25));
    for (std::size_t k = n; k-- > 0;) points.push_back(side(k, -0.25));
    return polygonOf(points);
}

// Spirals whose turns lie a unit apart, as bands of 10,000 vertices. Round:
// 100 short runs a turn, 50 turns. Square: 4,999 straight runs, each a unit
// longer every second run, whose x ranges are wide and nested (the hard
// case for a test of edges whose boxes meet).
core::Ref<GeomPoly> spiral(bool square) {
    std::vector<std::pair<double, double>> path;
    if (square) {
        const int dx[] = {1, 0, -1, 0};
        const int dy[] = {0, 1, 0, -1};
        path.emplace_back(0, 0);
        for (int j = 0; j < 4999; ++j) {
            const double length = j / 2 + 1;
            path.emplace_back(path.back().first + dx[j % 4] * length, path.back().second + dy[j % 4] * length);
        }
    } else {
        for (int k = 0; k < 5000; ++k) {
            const double a = k * 2 * std::numbers::pi / 100;
            const double r = 2 + k / 100.0;
            path.emplace_back(r * std::cos(a), r * std::sin(a));
        }
    }
    return bandAlong(path);
}

void simplicityLoop(benchmark::State& state, const core::Ref<GeomPoly>& polygon) {
    bool simple = false;
    for (auto _ : state) benchmark::DoNotOptimize(simple = polygon->isSimple());
    state.counters["simple"] = simple;
    state.counters["vertices"] = polygon->size();
}

void BM_SimplicityTestRoundSpiral(benchmark::State& state) { simplicityLoop(state, spiral(false)); }
void BM_SimplicityTestSquareSpiral(benchmark::State& state) { simplicityLoop(state, spiral(true)); }

void BM_ConvexStarOurs(benchmark::State& state) { convexDecompositionLoop(state, star()); }

// The simplicity test that the decompositions run before their sweep, alone:
// its share of the rows above and below.
void BM_SimplicityTestStar(benchmark::State& state) {
    auto polygon = star();
    for (auto _ : state) benchmark::DoNotOptimize(polygon->isSimple());
}

void BM_SimplicityTestRandom12gons(benchmark::State& state) {
    const std::vector<core::Ref<GeomPoly>> polygons = random12gons();
    for (auto _ : state)
        for (const auto& p : polygons) benchmark::DoNotOptimize(p->isSimple());
}

void BM_ConvexRandom12gonsOurs(benchmark::State& state) {
    const std::vector<core::Ref<GeomPoly>> polygons = random12gons();
    auto out = core::make<GeomPolyList>();
    int64_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        for (const auto& p : polygons) {
            p->convexDecomposition(false, out);
            pieces += out->get_length();
            disposeAll(out);
        }
    }
    countAllocations(state, [&] {
        for (const auto& p : polygons) {
            p->convexDecomposition(false, out);
            disposeAll(out);
        }
    });
    state.counters["pieces"] = static_cast<double>(pieces);
}

BENCHMARK(BM_MarchOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarchPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimplifyOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimplifyPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvexOutlineOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvexOutlinePeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvexStarOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimplicityTestStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimplicityTestRoundSpiral)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimplicityTestSquareSpiral)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvexRandom12gonsOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimplicityTestRandom12gons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
