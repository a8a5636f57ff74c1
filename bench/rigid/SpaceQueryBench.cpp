// The world's queries on a 1,000-shape scene: 1,000 rays (nearest hit and
// every hit), and point and box queries, each into a list the caller reuses,
// with the heap allocations per operation (none once the pools are warm).
// Each runs with the tree broadphase (sweep 0) and the sweep along x
// (sweep 1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "rigid/geom/AABB.h"
#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Broadphase.h"
#include "rigid/space/Space.h"
#include "support/AllocationCounter.h"

namespace {

using rigid::geom::Vec2;

constexpr int32_t kShapes = 1000;
constexpr int32_t kQueries = 1000;

// Circles and boxes of size 1 to 3 scattered over a 300 x 300 field by a
// fixed sequence, a fifth of them static; probes (ray origins, points, box
// corners) from the same sequence.
struct QueryScene {
    explicit QueryScene(bool sweep) {
        space = core::make<rigid::space::Space>(nullptr, sweep ? rigid::space::Broadphase::get_SWEEP_AND_PRUNE()
                                                               : rigid::space::Broadphase::get_DYNAMIC_AABB_TREE());
        for (int32_t i = 0; i < kShapes; ++i) {
            const double x = next() * 300 - 150;
            const double y = next() * 300 - 150;
            const double size = 1 + next() * 2;
            auto type = i % 5 == 0 ? rigid::phys::BodyType::get_STATIC() : nullptr;
            auto body = core::make<rigid::phys::Body>(type, Vec2::weak(x, y));
            core::Ref<rigid::shape::Shape> shape;
            if (i % 2 == 0)
                shape = core::make<rigid::shape::Circle>(size);
            else
                shape = core::make<rigid::shape::Polygon>(core::Value(rigid::shape::Polygon::box(size * 2, size)));
            body->get_shapes()->push(shape);
            space->get_bodies()->push(body);
            // A program that queries keeps its shapes' and bodies' public
            // objects, which the results then show without making new ones.
            kept.push_back(shape);
            keptBodies.push_back(body);
        }
        for (int32_t i = 0; i < kQueries; ++i) {
            const double angle = next() * 2 * 3.141592653589793;
            rays.push_back(core::make<rigid::geom::Ray>(Vec2::weak(next() * 300 - 150, next() * 300 - 150),
                                                        Vec2::weak(std::cos(angle), std::sin(angle))));
            points.push_back(Vec2::get(next() * 300 - 150, next() * 300 - 150));
            const double bx = next() * 300 - 150;
            const double by = next() * 300 - 150;
            boxes.push_back(core::make<rigid::geom::AABB>(bx, by, 5 + next() * 20, 5 + next() * 20));
        }
    }

    double next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    }

    uint32_t seed = 2024;
    core::Ref<rigid::space::Space> space;
    std::vector<core::Ref<rigid::shape::Shape>> kept;
    std::vector<core::Ref<rigid::phys::Body>> keptBodies;
    std::vector<core::Ref<rigid::geom::Ray>> rays;
    std::vector<core::Ref<Vec2>> points;
    std::vector<core::Ref<rigid::geom::AABB>> boxes;
};

// Each iteration: every ray once, its hit given back.
void BM_SpaceRayCast(benchmark::State& state) {
    QueryScene scene(state.range(0) != 0);
    int64_t hits = 0;
    auto castAll = [&] {
        for (auto& ray : scene.rays) {
            if (auto hit = scene.space->rayCast(ray)) {
                ++hits;
                hit->dispose();
            }
        }
    };
    castAll();  // warm the pools
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) castAll();
    benchsupport::reportAllocations(state, before, state.iterations() * kQueries);
    state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>((state.iterations() + 1) * kQueries);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_SpaceRayCast)->ArgName("sweep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each iteration: every ray once into one list, its hits then given back.
void BM_SpaceRayMultiCast(benchmark::State& state) {
    QueryScene scene(state.range(0) != 0);
    auto list = core::make<rigid::geom::RayResultList>();
    int64_t hits = 0;
    auto castAll = [&] {
        for (auto& ray : scene.rays) {
            scene.space->rayMultiCast(ray, true, nullptr, list);
            hits += list->get_length();
            while (!list->empty()) list->pop()->dispose();
        }
    };
    castAll();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) castAll();
    benchsupport::reportAllocations(state, before, state.iterations() * kQueries);
    state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>((state.iterations() + 1) * kQueries);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_SpaceRayMultiCast)->ArgName("sweep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SpaceShapesUnderPoint(benchmark::State& state) {
    QueryScene scene(state.range(0) != 0);
    auto list = core::make<rigid::shape::ShapeList>();
    auto queryAll = [&] {
        for (auto& p : scene.points) {
            scene.space->shapesUnderPoint(p, nullptr, list);
            list->clear();
        }
    };
    queryAll();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) queryAll();
    benchsupport::reportAllocations(state, before, state.iterations() * kQueries);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_SpaceShapesUnderPoint)->ArgName("sweep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// strict and containment as the arguments say; shapes (0) or bodies (1);
// the tree (0) or the sweep (1).
void BM_SpaceInAABB(benchmark::State& state) {
    QueryScene scene(state.range(3) != 0);
    const bool strict = state.range(0) != 0;
    const bool containment = state.range(1) != 0;
    const bool bodies = state.range(2) != 0;
    auto shapes = core::make<rigid::shape::ShapeList>();
    auto bodyList = core::make<rigid::phys::BodyList>();
    int64_t found = 0;
    auto queryAll = [&] {
        for (auto& box : scene.boxes) {
            if (bodies) {
                scene.space->bodiesInAABB(box, containment, strict, nullptr, bodyList);
                found += bodyList->get_length();
                bodyList->clear();
            } else {
                scene.space->shapesInAABB(box, containment, strict, nullptr, shapes);
                found += shapes->get_length();
                shapes->clear();
            }
        }
    };
    queryAll();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) queryAll();
    benchsupport::reportAllocations(state, before, state.iterations() * kQueries);
    state.counters["found/query"] =
        static_cast<double>(found) / static_cast<double>((state.iterations() + 1) * kQueries);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_SpaceInAABB)
    ->ArgNames({"strict", "containment", "bodies", "sweep"})
    ->ArgsProduct({{1}, {0, 1}, {0, 1}, {0, 1}})
    ->Args({0, 0, 0, 0})
    ->Args({0, 0, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
