// The contact solver as the world step drives it: for each of 100 boxes
// resting on a static ground, the narrow phase renews the box's two corner
// contacts, then the pre-step, the warm start, 10 velocity iterations and 10
// position iterations run over all the arbiters. One item is one arbiter
// through one step. After the first step, which makes the contacts, a step allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rigid/phys/BodyType.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/AllocationCounter.h"
#include "support/ArbiterScene.h"

namespace {

using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::phys::RI_Body;

constexpr double kDt = 1.0 / 60;

void BM_ContactSolverStep(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    std::vector<RI_ColArbiter*> arbiters;
    int64_t operations = 0;
    int64_t before = 0;
    {
        testsupport::ArbiterScene scene;
        for (int32_t i = 0; i < count; ++i) {
            const double x = i * 4.0;
            auto* ground = scene.box(3, 2, x, -1, 0, rigid::phys::BodyType::get_STATIC());
            auto* box = scene.box(2, 2, x, 0.99);
            RI_Body& b = *box->body;
            b.imass = b.smass = 1;
            b.iinertia = b.sinertia = 1.5;
            RI_ColArbiter* a = scene.assigned<RI_ColArbiter>(ground, box);
            a->ptype = 0;
            a->lnormx = 0;
            a->lnormy = 1;
            a->lproj = 1;
            arbiters.push_back(a);
        }
        int32_t stamp = 0;
        auto step = [&] {
            ++stamp;
            for (RI_ColArbiter* a : arbiters) {
                RI_Body& b = *a->b2;
                // Gravity, and the box back at its resting depth.
                b.vely -= 10 * kDt;
                b.posy = 0.99;
                a->stamp = stamp;
                auto* left = a->injectContact(b.posx - 1, 0, 0, 1, -0.01, 1);
                auto* right = a->injectContact(b.posx + 1, 0, 0, 1, -0.01, 2);
                left->inner.lr1x = -1;
                left->inner.lr1y = -1;
                right->inner.lr1x = 1;
                right->inner.lr1y = -1;
                a->up_stamp = stamp;
                a->active = !a->preStep(kDt);
            }
            for (RI_ColArbiter* a : arbiters)
                if (a->active) a->warmStart();
            for (int i = 0; i < 10; ++i)
                for (RI_ColArbiter* a : arbiters)
                    if (a->active) a->applyImpulseVel();
            for (int i = 0; i < 10; ++i)
                for (RI_ColArbiter* a : arbiters)
                    if (a->active) a->applyImpulsePos();
        };
        // The first step makes the contacts; later ones renew them.
        step();
        before = benchsupport::allocationCount();
        for (auto _ : state) {
            step();
            operations += count;
        }
        benchsupport::reportAllocations(state, before, operations);
        state.SetItemsProcessed(operations);
        benchmark::DoNotOptimize(arbiters.front()->c1->jnAcc);
    }
    rigid_impl::util::RI_Context::reset();
}
BENCHMARK(BM_ContactSolverStep)->Arg(100);

}  // namespace
