// One update of a match's arena at its busiest: four hardcore computer
// knights on rapid fire (a shot each every 6 updates), three pick-ups and
// the match's hit rules for lances and shots, so knights die, bleed and
// respawn all the time. The pick-ups are never taken (a taken one would end
// the rapid fire); they drift and the knights ride for them. Beside it,
// measured on the same arena in the same run: the physics step alone and
// the collision layer alone (every hit box put onto its owner). Neither
// allocates once warm; of the whole update only a kill's blood burst does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbG.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbRandom.h"
#include "rigid/space/Space.h"
#include "support/AllocationCounter.h"
#include "support/game/KnightArena.h"
#include "support/game/RecordingSounds.h"
#include "support/motion/TweenLibraryWorld.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/PowerUpType.h"

namespace {

using utilities::Globals;

// Updates run before any measurement (about twelve kills): the shot pool,
// the blood and the world's records have grown to their working size.
constexpr int kWarmUpdates = 1200;

class BusyArena {
    // Globals' tunables and frames on time, before the arena reads them (so
    // the first member).
    struct FramesOnTime {
        FramesOnTime() {
            Globals::resetForTests();
            Globals::elapsedTime = 16;
        }
        ~FramesOnTime() {
            Globals::elapsedTime = 0;
            Globals::resetForTests();
        }
    };
    FramesOnTime _onTime;

public:
    BusyArena() {
        sounds.keep = false;
        arena.addHitRules(false);
        orb::util::OrbRandom::seedAll(1);
        for (int32_t id = 0; id < 4; ++id) {
            knights.push_back(arena.computer(id, 40));
            knights.back()->rapidFire = true;
        }
        objects::powerUps::PowerUp::updatePlayers(knights);
        arena.powerUp(utilities::PowerUpType::haste, 320, 60);
        arena.powerUp(utilities::PowerUpType::tripleShot, 160, 180);
        arena.powerUp(utilities::PowerUpType::deathRay, 480, 300);
        for (int i = 0; i < kWarmUpdates; ++i) arena.update();
    }
    ~BusyArena() {
        objects::powerUps::PowerUp::players.clear();
        testsupport::TweenLibraryWorld::emptyLibrary();
    }
    BusyArena(const BusyArena&) = delete;
    BusyArena& operator=(const BusyArena&) = delete;

    int64_t deaths() const {
        int64_t n = 0;
        for (const auto& k : knights) n += k->deaths;
        return n;
    }

    orbscene::EngineSetup engine{640, 360};
    testsupport::RecordingSounds sounds;
    testsupport::KnightArena arena;
    std::vector<core::Ref<objects::Player>> knights;
};

// The physics step's allocations over `updates` whole updates, run as the
// physics state runs them: the step, then the layers. Shots join and leave
// the world and contacts begin and end in these steps, and the hit rules run
// at their end; a kill's blood burst is the one thing there that allocates,
// so steps with a death are counted apart, per death.
struct StepAllocations {
    double perQuietStep = 0;
    double perDeath = 0;
};
StepAllocations stepAllocations(BusyArena& busy, int updates) {
    orb::addons::rigid::OrbRigidState& world = *busy.arena.world.state;
    rigid::space::Space& space = *orb::addons::rigid::OrbRigidState::space;
    int64_t quietSteps = 0, quietAllocations = 0, deaths = 0, deathAllocations = 0;
    for (int i = 0; i < updates; ++i) {
        const int64_t deathsBefore = busy.deaths();
        const int64_t before = benchsupport::allocationCount();
        space.step(orb::OrbG::elapsed, world.velocityIterations, world.positionIterations);
        const int64_t allocations = benchsupport::allocationCount() - before;
        if (busy.deaths() == deathsBefore) {
            ++quietSteps;
            quietAllocations += allocations;
        } else {
            deaths += busy.deaths() - deathsBefore;
            deathAllocations += allocations;
        }
        world.orb::OrbState::update();
    }
    return {static_cast<double>(quietAllocations) / static_cast<double>(std::max<int64_t>(quietSteps, 1)),
            static_cast<double>(deathAllocations) / static_cast<double>(std::max<int64_t>(deaths, 1))};
}

// The whole update: the physics step with the hit rules, then every layer.
void BM_ArenaUpdate(benchmark::State& state) {
    BusyArena busy;
    const StepAllocations step = stepAllocations(busy, 3000);
    state.counters["step allocs/op"] = step.perQuietStep;
    state.counters["allocs/death"] = step.perDeath;
    const int64_t deathsBefore = busy.deaths();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) busy.arena.update();
    benchsupport::reportAllocations(state, before, state.iterations());
    state.counters["deaths/op"] =
        benchmark::Counter(static_cast<double>(busy.deaths() - deathsBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ArenaUpdate)->Unit(benchmark::kMicrosecond);

// The peer: the physics step of the same arena, its bodies at rest where the
// warm updates left them (the step finds the same pairs again).
void BM_ArenaPhysicsStep(benchmark::State& state) {
    BusyArena busy;
    rigid::space::Space& space = *orb::addons::rigid::OrbRigidState::space;
    space.step(0.016, 10, 10);
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) space.step(0.016, 10, 10);
    benchsupport::reportAllocations(state, before, state.iterations());
}
BENCHMARK(BM_ArenaPhysicsStep)->Unit(benchmark::kMicrosecond);

// The collision layer of the same arena: every hit box put onto its owner.
// The knights move half a pixel to and fro, so their boxes really move.
void BM_ArenaColliderPlacement(benchmark::State& state) {
    BusyArena busy;
    orb::group::OrbGroup& boxes = *Globals::collisionLayer;
    boxes.update();
    double shift = 0.5;
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        for (const auto& k : busy.knights) k->set_x(k->x + shift);
        shift = -shift;
        boxes.update();
    }
    benchsupport::reportAllocations(state, before, state.iterations());
    state.counters["boxes"] = static_cast<double>(boxes.length);
}
BENCHMARK(BM_ArenaColliderPlacement)->Unit(benchmark::kMicrosecond);

}  // namespace
