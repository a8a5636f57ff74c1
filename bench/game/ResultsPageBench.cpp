// The multiplayer results after a match to the highest frag limit: four
// knights' rows, each with its fifty kill bars and a victim strip under
// every kill, over the frozen arena. One frame is the match's update (the
// results page and its rows, the tween library) and its draw, the cameras
// composited into the 640 x 360 picture, with the rows at rest and the
// computers' rows leafing through their statistics pages by themselves.
// The argument says how the rows' resting kill marks are drawn: 1 as one
// picture, as the game does, 0 one by one (as before the picture). The
// arena under the overlay is put back as the picture kept of it whenever
// it is drawn the same as the frame before.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "game/MatchScreen.h"
#include "objects/Player.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "platform/display/BackdropPicture.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "states/PlayState.h"
#include "states/menuSubStates/KillMarks.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "support/AllocationCounter.h"
#include "utilities/Globals.h"

namespace results_page_bench {

using utilities::Globals;

constexpr int32_t kHighestFragLimit = 50;
// The kills of the knights in their slots: the winner at the limit.
constexpr std::array<int32_t, 4> kKills = {37, 50, 29, 44};

// A frag-50 outcome: each knight's kills spread over the other three, the
// victims in a fixed scramble, every death counted.
void settleScores(states::PlayState& match) {
    auto& knights = match.players;
    for (const auto& knight : knights) {
        knight->deaths = 0;
        knight->killedOther.clear();
    }
    for (size_t slot = 0; slot < knights.size(); ++slot) {
        objects::Player& killer = *knights[slot];
        killer.kills = kKills[slot];
        for (int32_t k = 0; k < killer.kills; ++k) {
            const size_t other = (slot + 1 + static_cast<size_t>((k * 7 + k / 3) % 3)) % knights.size();
            killer.killedOther.emplace_back(knights[other].get());
            ++knights[other]->deaths;
        }
    }
}

void BM_ResultsPageFrame(benchmark::State& state) {
    matchbench::MatchScreen screen;
    Globals::initialPowerupDelay = 1e9;
    states::PlayState& match = screen.start(kHighestFragLimit);
    // The countdown, then the game over with the page coming in: its rows
    // are at rest and every shake has settled twelve seconds on.
    while (screen.world.now() < 5.5) screen.frame();
    settleScores(match);
    match.GameOver();
    for (int i = 0; i < 60 * 12; ++i) screen.frame();
    states::menuSubStates::KillMarks::drawRestingMarksAsOne = state.range(0) != 0;
    const platform::display::BackdropPicture& arena = orb::OrbG::camera->canvas->get_graphics().backdropPicture();
    const int64_t putBackBefore = arena.timesPutBack();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) screen.frame();
    benchsupport::reportAllocations(state, before, state.iterations());
    // The share of frames that put the arena under the overlay back rather
    // than drawing it (the stars behind it change ten times a second).
    state.counters["putBack"] =
        static_cast<double>(arena.timesPutBack() - putBackBefore) / static_cast<double>(state.iterations());
    if (!match.scoreScreen || !match.scoreScreen->active) state.SkipWithError("the results page is not shown");
    states::menuSubStates::KillMarks::drawRestingMarksAsOne = true;
}
BENCHMARK(BM_ResultsPageFrame)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

}  // namespace results_page_bench
