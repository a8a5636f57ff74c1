// The game's per-step services: the input questions of four knights and the
// menus, and the effect plugins stepping many sprites. Both run every update
// step, so neither may allocate once warm.

#include <benchmark/benchmark.h>

#include <vector>

#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/util/OrbPoint.h"
#include "platform/events/Event.h"
#include "support/AllocationCounter.h"
#include "support/game/KnightArena.h"
#include "support/orb/SpriteScene.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/controllers/Controller.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace {

using utilities::ButtonTypes;
using utilities::InputHelper;
using utilities::controllers::Controller;

// Every question four knights and a menu page ask in one update step.
void BM_InputQueriesOfOneStep(benchmark::State& state) {
    // The shared keyboard is swapped for a fresh one for the length of the run, and this reference
    // is kept so that the last line can put the old one back.
    auto keys = orb::OrbG::keys;
    orb::OrbG::keys = core::make<orb::input::keyboard::OrbKeyboard>();
    // The benchmark's argument picks the mode, so the same questions are timed with the flag off
    // (0) and on (1).
    InputHelper::twoPlayersPerGamepad = state.range(0) != 0;
    Controller::Reset();
    // Four devices each report five axes at 0.3, handed straight to the handler, so the questions
    // below run with stick input from every device already received.
    for (int32_t device = 0; device < 4; ++device) {
        platform::events::JoystickEvent e(platform::events::JoystickEvent::AXIS_MOVE);
        e.device = device;
        e.axis = std::vector<double>(5, 0.3);
        Controller::onJoystickAxisMove(e);
    }
    const ButtonTypes knightButtons[] = {ButtonTypes::Shoot, ButtonTypes::Slide, ButtonTypes::Left, ButtonTypes::Right};
    const ButtonTypes menuButtons[] = {ButtonTypes::Up,         ButtonTypes::Down, ButtonTypes::Left,
                                       ButtonTypes::Right,      ButtonTypes::A,    ButtonTypes::Accept,
                                       ButtonTypes::StartButton};
    // The answers are summed and the sum is handed to DoNotOptimize after the loop; otherwise the
    // compiler could drop questions whose results nobody reads.
    int64_t answers = 0;
    // One step updates the controllers once, then asks 59 questions: 4 players x 4 buttons x 3
    // kinds is 48, one stick axis for each player makes 52, and the 7 menu buttons make 59.
    auto step = [&] {
        Controller::update();
        for (int32_t p = 0; p < 4; ++p) {
            for (ButtonTypes b : knightButtons)
                answers +=
                    InputHelper::justPressed(p, b) + InputHelper::pressed(p, b) + InputHelper::justReleased(p, b);
            answers += InputHelper::axis(p, ButtonTypes::AnalogStick) != 0;
        }
        for (ButtonTypes b : menuButtons) answers += InputHelper::justPressedOnAny(b);
    };
    // An unmeasured step comes before the count is read, so that allocations made on first use are
    // not charged to the loop.
    step();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) step();
    benchsupport::reportAllocations(state, before, state.iterations());
    benchmark::DoNotOptimize(answers);
    // The controllers, the flag and the keyboard are static state that outlives this function, so
    // they are put back for whatever runs next in the process.
    Controller::Reset();
    InputHelper::twoPlayersPerGamepad = false;
    orb::OrbG::keys = keys;
}
BENCHMARK(BM_InputQueriesOfOneStep)->Arg(0)->Arg(1);

// One update step of both effect plugins with n sprites blinking and shaking
// without end.
void BM_EffectPluginsStep(benchmark::State& state) {
    orbscene::EngineSetup engine(640, 360);
    auto fade = core::make<utilities::plugins::AlphaFade>();
    auto shake = core::make<utilities::plugins::Shake>();
    // The plugins are handed raw pointers, so this vector keeps the sprites alive until both
    // plugins have been reset at the end.
    std::vector<core::Ref<orb::OrbSprite>> sprites;
    for (int64_t i = 0; i < state.range(0); ++i) {
        // Positions wrap at the picture's size: sprite 700 lands at x 60, y 340.
        sprites.push_back(core::make<orb::OrbSprite>(static_cast<double>(i % 640), static_cast<double>(i % 360)));
        utilities::plugins::AlphaFade::blink(sprites.back().get(), 0.5);
        utilities::plugins::Shake::shake(sprites.back().get(), 2, -1);
    }
    // A fixed step length keeps the work independent of how fast the loop really runs.
    orb::OrbG::elapsed = 0.016;
    fade->update();
    shake->update();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        fade->update();
        shake->update();
    }
    benchsupport::reportAllocations(state, before, state.iterations());
    // An item is one sprite taken through both plugins, which makes the runs of 100 and 1000
    // comparable per sprite.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    utilities::plugins::AlphaFade::resetForTests();
    utilities::plugins::Shake::resetForTests();
}
BENCHMARK(BM_EffectPluginsStep)->Arg(100)->Arg(1000);

// One update step of the arena's star field, every star out and following
// four moving knights.
void BM_StarFieldStep(benchmark::State& state) {
    orbscene::EngineSetup engine(640, 360);
    utilities::Globals::screenBorderLayer = core::make<orb::group::OrbGroup>();
    auto field = utilities::BackgroundGenerator::GenerateEmitterBackground();
    testsupport::KnightArena arena;
    std::vector<core::Ref<objects::Player>> knights;
    for (int32_t p = 0; p < 4; ++p) {
        knights.push_back(arena.knight(p));
        // The velocities fan out from (150, 0) for knight 0 to (-150, 120) for knight 3. The timed
        // loop calls the field's update alone, not the knights'.
        knights.back()->velocity->set(150 - 100 * p, 40 * p);
    }
    utilities::BackgroundGenerator::SetPlayersForParticles(knights);
    // Long steps shorten the warm-up: 250 of 0.1 cover 25 seconds of game time, before the step
    // drops to 0.016 for the measurement.
    orb::OrbG::elapsed = 0.1;
    for (int i = 0; i < 250; ++i) field->update();  // every star streamed out
    orb::OrbG::elapsed = 0.016;
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) field->update();
    benchsupport::reportAllocations(state, before, state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * utilities::BackgroundGenerator::STAR_COUNT);
    // The field is destroyed before the generator's and the globals' static state is reset.
    field->destroy();
    utilities::BackgroundGenerator::resetForTests();
    utilities::Globals::resetForTests();
}
BENCHMARK(BM_StarFieldStep);

}  // namespace
