// Rays against shapes, outside any world: the exact tests a cast runs on each
// candidate shape (nearest hit with a shrinking limit, or every hit into a
// list), and the geometry queries, with the heap allocations per operation
// (none once the result, vector and list-node pools are warm).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "rigid/geom/Geom.h"
#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/geom/RI_Ray.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "support/AllocationCounter.h"
#include "support/NarrowScene.h"

namespace {

using rigid::geom::Ray;
using rigid::geom::RayResult;
using rigid::geom::Vec2;
using rigid_impl::shape::RI_Shape;

constexpr int32_t kRays = 64;

// Shapes scattered over a 200 x 200 field by a fixed sequence, circles or
// boxes of radius 1 to 3, and rays from the field's middle in every direction.
struct Field {
    Field(int32_t count, bool circles) {
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
        };
        for (int32_t i = 0; i < count; ++i) {
            const double x = next() * 200 - 100;
            const double y = next() * 200 - 100;
            const double size = 1 + next() * 2;
            shapes.push_back(circles ? scene.circle(size, x, y) : scene.box(size * 2, size, x, y, next() * 3));
            // A program that casts keeps its shapes' public objects, which
            // the hits then name without making new ones.
            facades.push_back(shapes.back()->wrapper());
        }
        for (int32_t i = 0; i < kRays; ++i) {
            const double angle = 2 * 3.141592653589793 * i / kRays;
            rays.push_back(core::make<Ray>(Vec2::weak(0, 0), Vec2::weak(std::cos(angle), std::sin(angle))));
            rays.back()->ri_inner->validate_dir();
        }
    }

    testsupport::NarrowScene scene;
    std::vector<RI_Shape*> shapes;
    std::vector<core::Ref<rigid::shape::Shape>> facades;
    std::vector<core::Ref<Ray>> rays;
};

// The nearest hit over every shape, each test bounded by the best so far,
// the hit it replaces given back: what a single cast does per candidate.
core::Ref<RayResult> nearest(rigid_impl::geom::RI_Ray& ray, const std::vector<RI_Shape*>& shapes) {
    core::Ref<RayResult> best;
    double limit = ray.maxdist;
    for (RI_Shape* s : shapes) {
        core::Ref<RayResult> hit =
            s->circle ? ray.circlesect(s->circle, false, limit) : ray.polysect(s->polygon, false, limit);
        if (!hit) continue;
        limit = hit->get_distance();
        if (best) best->dispose();
        best = hit;
    }
    return best;
}

void runNearest(benchmark::State& state, bool circles) {
    Field field(static_cast<int32_t>(state.range(0)), circles);
    for (auto& r : field.rays)
        if (auto hit = nearest(*r->ri_inner, field.shapes)) hit->dispose();
    const int64_t before = benchsupport::allocationCount();
    int32_t i = 0;
    for (auto _ : state) {
        core::Ref<RayResult> hit = nearest(*field.rays[i++ % kRays]->ri_inner, field.shapes);
        benchmark::DoNotOptimize(hit.get());
        if (hit) hit->dispose();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
}

void BM_RayNearestHitCircles(benchmark::State& state) { runNearest(state, true); }
BENCHMARK(BM_RayNearestHitCircles)->Arg(1000);

void BM_RayNearestHitPolygons(benchmark::State& state) { runNearest(state, false); }
BENCHMARK(BM_RayNearestHitPolygons)->Arg(1000);

// Every hit, entries and exits, merged into one list by distance; the hits
// are then disposed and the list emptied for the next ray.
void BM_RayAllHitsIntoAList(benchmark::State& state) {
    Field field(static_cast<int32_t>(state.range(0)), true);
    Field boxes(static_cast<int32_t>(state.range(0)), false);
    auto list = core::make<rigid::geom::RayResultList>();
    auto castAll = [&](rigid_impl::geom::RI_Ray& ray) {
        for (RI_Shape* s : field.shapes) ray.circlesect2(s->circle, true, list.get());
        for (RI_Shape* s : boxes.shapes) ray.polysect2(s->polygon, true, list.get());
        const int32_t hits = list->get_length();
        while (!list->empty()) list->pop()->dispose();
        return hits;
    };
    for (auto& r : field.rays) castAll(*r->ri_inner);
    const int64_t before = benchsupport::allocationCount();
    int32_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) hits += castAll(*field.rays[i++ % kRays]->ri_inner);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
    state.counters["hits/op"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RayAllHitsIntoAList)->Arg(500);

// The signed distance of two shapes on bodies, the world data brought up to
// date (and found current) first.
void BM_GeomDistance(benchmark::State& state) {
    testsupport::NarrowScene scene;
    const bool polygons = state.range(0) != 0;
    RI_Shape* a = polygons ? scene.box(2, 1, 0, 0, 0.3) : scene.circle(1, 0, 0);
    RI_Shape* b = scene.box(2, 2, 4, 1, 0.7);
    auto out1 = Vec2::get();
    auto out2 = Vec2::get();
    rigid::geom::Geom::distance(a->wrapper(), b->wrapper(), out1, out2);
    auto sa = a->wrapper();
    auto sb = b->wrapper();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(rigid::geom::Geom::distance(sa, sb, out1, out2));
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_GeomDistance)->Arg(0)->Arg(1)->ArgNames({"polygons"});

}  // namespace
