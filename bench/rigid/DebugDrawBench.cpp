// The vector-shape debug drawer: a stepped world of 1,000 bodies with its
// contacts, sensors, fluid and 100 joints of every kind drawn once per frame
// with every option on, onto a surface that discards what it is given (the
// drawer's own cost), with the heap allocations per draw (none once warm);
// and a 10,000-body world drawn whole against drawn culled, with a tenth of
// it in view, also without allocating once warm.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "rigid/geom/Mat23.h"
#include "rigid/util/DebugSurface.h"
#include "rigid/util/ShapeDebug.h"
#include "support/AllocationCounter.h"
#include "support/physics/DebugDrawScene.h"

namespace {

// Takes every call and keeps nothing, so that only the drawer is timed.
class DiscardingSurface : public rigid::util::DebugSurface {
public:
    int64_t calls = 0;
    core::Ref<core::Object> display() override { return core::Ref<core::Object>(this); }
    void clear() override { ++calls; }
    void lineStyle(double, uint32_t, double) override { ++calls; }
    void beginFill(uint32_t, double) override { ++calls; }
    void endFill() override { ++calls; }
    void moveTo(double, double) override { ++calls; }
    void lineTo(double, double) override { ++calls; }
    void curveTo(double, double, double, double) override { ++calls; }
    void drawCircle(double, double, double) override { ++calls; }
    void drawRect(double, double, double, double) override { ++calls; }
};

core::Ref<rigid::util::DebugSurface> makeDiscardingSurface(int32_t, int32_t) { return core::make<DiscardingSurface>(); }

core::Ref<rigid::util::ShapeDebug> benchDrawer() {
    rigid::util::DebugSurface::install(&makeDiscardingSurface);
    return core::make<rigid::util::ShapeDebug>(640, 360);
}

void BM_DrawSteppedWorld(benchmark::State& state) {
    // 30 bodies and 9 joints of the scene itself, and 91 more joints between
    // the extra balls.
    testsupport::physics::DebugDrawScene scene(970, 91);
    scene.step(120);
    auto drawer = benchDrawer();
    drawer->drawBodyDetail = drawer->drawShapeDetail = true;
    drawer->drawCollisionArbiters = drawer->drawFluidArbiters = drawer->drawSensorArbiters = true;
    drawer->drawConstraints = true;
    drawer->draw(scene.space);
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) drawer->draw(scene.space);
    benchsupport::reportAllocations(state, before, state.iterations());
    auto* surface = static_cast<DiscardingSurface*>(drawer->get_display().get());
    state.counters["calls/draw"] =
        benchmark::Counter(static_cast<double>(surface->calls) / static_cast<double>(state.iterations() + 1));
    state.counters["bodies"] = static_cast<double>(scene.bodies.size());
    state.counters["joints"] = static_cast<double>(scene.joints.size());
}
BENCHMARK(BM_DrawSteppedWorld)->Unit(benchmark::kMicrosecond);

// 10,000 balls in a field of about 1,800 x 450, seen through a view zoomed
// in by 1.7 that shows a tenth of it, drawn whole (0) or culled (1). The
// whole drawing reads every body once and is bound by memory: its time moves
// by a third with where the heap puts the records (one more benchmark
// registered before it is enough), so compare it only within one program.
void BM_DrawLargeWorld(benchmark::State& state) {
    testsupport::physics::DebugDrawScene scene(10000);
    scene.step(1);
    auto drawer = benchDrawer();
    drawer->cullingEnabled = state.range(0) == 1;
    // The balls lie in rows of 200 from x = 10, 9 apart, up to y = -470;
    // the view shows about 376 x 212 of it from (0, -470).
    drawer->set_transform(core::make<rigid::geom::Mat23>(1.7, 0, 0, 1.7, 0, 799));
    drawer->draw(scene.space);
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) drawer->draw(scene.space);
    benchsupport::reportAllocations(state, before, state.iterations());
    auto* surface = static_cast<DiscardingSurface*>(drawer->get_display().get());
    state.counters["calls/draw"] =
        benchmark::Counter(static_cast<double>(surface->calls) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_DrawLargeWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
