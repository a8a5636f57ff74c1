// The fluid overlap of one pair, as the narrow phase runs it for every fluid
// pair of every step: one item is one call. The pairs are each kind's general
// case (the most work): two circles in a lens, a circle over a box's corner,
// two turned boxes whose boundaries cross, and a turned box half in a large
// box (a fluid pool's case). A resting pair allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/AllocationCounter.h"
#include "support/NarrowScene.h"

namespace {

using rigid_impl::geom::RI_Collide;
using rigid_impl::shape::RI_Shape;
using testsupport::NarrowScene;

enum PairKind : int64_t { kCircles, kCircleBox, kBoxes, kBoxInPool };

void BM_FlowCollide(benchmark::State& state) {
    {
        NarrowScene scene;
        RI_Shape* s1 = nullptr;
        RI_Shape* s2 = nullptr;
        switch (state.range(0)) {
            case kCircles:
                state.SetLabel("circle/circle lens");
                s1 = scene.circle(10, 0, 0);
                s2 = scene.circle(15, 18, 4);
                break;
            case kCircleBox:
                state.SetLabel("circle/box corner");
                s1 = scene.circle(6, 12, 11);
                s2 = scene.box(20, 20, 0, 0);
                break;
            case kBoxes:
                state.SetLabel("box/box crossing");
                s1 = scene.box(20, 20, 0, 0, 0.3);
                s2 = scene.box(20, 20, 12, 9, 1.1);
                break;
            default:
                state.SetLabel("box half in a pool");
                s1 = scene.box(200, 60, 0, -30);
                s2 = scene.box(20, 20, 3, 1, 0.2);
                break;
        }
        auto arb = core::make<rigid_impl::dynamics::RI_FluidArbiter>();
        // The first call sizes the working storage; later ones reuse it.
        if (!RI_Collide::flowCollide(s1, s2, arb.get())) state.SkipWithError("the pair does not overlap");
        const int64_t before = benchsupport::allocationCount();
        int64_t calls = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(RI_Collide::flowCollide(s1, s2, arb.get()));
            ++calls;
        }
        benchsupport::reportAllocations(state, before, calls);
        state.SetItemsProcessed(calls);
        benchmark::DoNotOptimize(arb->overlap);
    }
    rigid_impl::util::RI_Context::reset();
}
BENCHMARK(BM_FlowCollide)->Arg(kCircles)->Arg(kCircleBox)->Arg(kBoxes)->Arg(kBoxInPool);

}  // namespace
