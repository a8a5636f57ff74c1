// The body and shape model: making and dropping bodies with a box each, and
// keeping the world boxes of moved polygons up to date, with the heap
// allocations per operation (none once the free lists are warm when moving).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rigid/geom/AABB.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/phys/RI_Body.h"
#include "support/AllocationCounter.h"
#include "support/RigidModel.h"

namespace {

using rigid::geom::Vec2;
using rigid::phys::Body;

constexpr int32_t kBodies = 10000;

// Makes kBodies kinematic bodies with a 2 x 1 box each and drops them again.
void BM_MakeAndDropBodiesWithABox(benchmark::State& state) {
    std::vector<core::Ref<Body>> bodies;
    bodies.reserve(kBodies);
    auto makeAll = [&] {
        for (int32_t i = 0; i < kBodies; ++i) {
            auto body = core::make<Body>(rigid::phys::BodyType::get_KINEMATIC(), Vec2::weak(i, 0));
            body->get_shapes()->add(testsupport::boxPolygon(2, 1));
            bodies.push_back(body);
        }
        bodies.clear();
    };
    makeAll();  // warm the free lists
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) makeAll();
    state.SetItemsProcessed(state.iterations() * kBodies);
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()) * kBodies);
}
BENCHMARK(BM_MakeAndDropBodiesWithABox)->Unit(benchmark::kMillisecond);

// Moves and turns kBodies bodies with a box each, then brings every body's
// world box up to date (world vertices recomputed once per move).
void BM_UpdateWorldBoxesOfMovedPolygons(benchmark::State& state) {
    std::vector<core::Ref<Body>> bodies;
    std::vector<core::Ref<Vec2>> positions;
    for (int32_t i = 0; i < kBodies; ++i) {
        auto body = testsupport::bodyWith(testsupport::boxPolygon(2, 1), i, 0);
        positions.push_back(body->get_position());
        bodies.push_back(body);
    }
    double step = 0;
    auto moveAll = [&] {
        step += 1;
        for (int32_t i = 0; i < kBodies; ++i) {
            Body& body = *bodies[static_cast<size_t>(i)];
            positions[static_cast<size_t>(i)]->setxy(i + step, step);
            body.set_rotation(step * 0.01);
            body.ri_inner->validate_aabb();
            benchmark::DoNotOptimize(body.ri_inner->aabb->maxx);
        }
    };
    moveAll();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) moveAll();
    state.SetItemsProcessed(state.iterations() * kBodies);
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()) * kBodies);
}
BENCHMARK(BM_UpdateWorldBoxesOfMovedPolygons)->Unit(benchmark::kMillisecond);

// The game's road every frame: write a kinematic body's position and rotation
// through the public properties with weak vectors, then read its bounds.
void BM_MoveASensorBodyThroughThePublicInterface(benchmark::State& state) {
    auto body = testsupport::bodyWith(testsupport::boxPolygon(20, 4), 0, 0, rigid::phys::BodyType::get_KINEMATIC());
    auto bounds = body->get_bounds();
    double t = 0;
    auto frame = [&] {
        t += 1;
        body->set_position(Vec2::weak(t, 2 * t));
        body->set_rotation(t * 0.01);
        benchmark::DoNotOptimize(bounds->get_x());
    };
    frame();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) frame();
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MoveASensorBodyThroughThePublicInterface);

}  // namespace
