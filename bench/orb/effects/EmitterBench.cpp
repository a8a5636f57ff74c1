// A particle stream that keeps 1,000 particles alive, updated and drawn into
// the camera's draw stack once per frame the way the game loop does it (and,
// in the second benchmark, rendered too).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "orb/effects/particles/OrbEmitter.h"
#include "support/AllocationCounter.h"
#include "support/orb/SpriteScene.h"

namespace {

using orb::effects::particles::OrbEmitter;

// 1,000 particles of 4 x 4, about 16 launched per step with a life of one
// second: a full group, recycled in turn.
core::Ref<OrbEmitter> busyEmitter(orb::OrbState& state) {
    auto emitter = core::make<OrbEmitter>(320, 180);
    emitter->setSize(200, 100);
    emitter->makeParticles(orbscene::makeSheet(1, 4, 4), 1000, 16, false, 0);
    emitter->setAlpha(1, 1, 0, 0);
    emitter->setColor(0xFFFFFF, 0xFF4000);
    emitter->set_gravity(50);
    emitter->start(false, 1.0, 0.001);
    state.add(emitter);
    return emitter;
}

void BM_EmitterUpdateDraw(benchmark::State& state) {
    orbscene::EngineSetup engine;
    auto world = core::make<orb::OrbState>();
    auto emitter = busyEmitter(*world);
    // A second's worth of steps fills the group.
    for (int i = 0; i < 120; ++i) {
        orbscene::stepState(*world);
        orbscene::drawState(*world);
    }
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        orbscene::stepState(*world);
        orbscene::drawState(*world);
    }
    benchsupport::reportAllocations(state, before, static_cast<int64_t>(state.iterations()));
    state.counters["particles"] = emitter->countLiving();
    world->destroy();
}
BENCHMARK(BM_EmitterUpdateDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
