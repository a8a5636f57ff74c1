// A multiplayer match at its busiest: four hardcore computer knights on
// rapid fire with the pick-ups dropping, so knights die, bleed, respawn and
// score all the time. One frame is the match's update (the physics step
// with the hit rules, every layer, the drops, the tween library) and its
// draw, the cameras composited into the 640 x 360 picture, as the game runs
// it 60 times a second, its sounds played through the engine's sound front
// end into the headless mixer. Deaths per frame say how busy the measured
// frames were.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "game/MatchScreen.h"
#include "objects/Player.h"
#include "states/PlayState.h"
#include "support/AllocationCounter.h"
#include "utilities/Globals.h"

namespace match_frame_bench {

using utilities::Globals;

// The countdown, then a minute of play: the shot pool, the blood, the
// world's records and the draw path's buffers have grown to their working
// size, and the pick-ups are at their cap.
constexpr int kWarmFrames = 60 * 65;
// The highest frag limit the settings offer: no knight gets there while
// the benchmark runs, and the score bars are at their finest.
constexpr int32_t kHighestFragLimit = 50;
constexpr int32_t kHardcore = 35;

int64_t deathsOf(const states::PlayState& match) {
    int64_t n = 0;
    for (const auto& knight : match.players)
        if (knight) n += knight->deaths;
    return n;
}

void BM_MatchFrameBusiest(benchmark::State& state) {
    matchbench::MatchScreen screen;
    Globals::multiplayerAISetting = kHardcore;
    states::PlayState& match = screen.start(kHighestFragLimit);
    auto frame = [&] {
        // A pick-up may end a knight's rapid fire; the busiest match has it
        // on all the time.
        for (const auto& knight : match.players)
            if (knight) knight->rapidFire = true;
        screen.frame();
    };
    for (int i = 0; i < kWarmFrames; ++i) frame();
    const int64_t deathsBefore = deathsOf(match);
    const int64_t before = benchsupport::allocationCount();
    // Frames without a death counted apart: a kill's blood burst and respawn
    // are the frame's busiest work, so they are told apart from the rest.
    int64_t quietFrames = 0, quietAllocations = 0;
    for (auto _ : state) {
        const int64_t deaths = deathsOf(match);
        const int64_t allocations = benchsupport::allocationCount();
        frame();
        if (deathsOf(match) == deaths) {
            ++quietFrames;
            quietAllocations += benchsupport::allocationCount() - allocations;
        }
    }
    benchsupport::reportAllocations(state, before, state.iterations());
    state.counters["quiet allocs/op"] = benchmark::Counter(static_cast<double>(quietAllocations) /
                                                           static_cast<double>(std::max<int64_t>(quietFrames, 1)));
    if (match._gameOver) state.SkipWithError("the match ended: the frames measured were not all play");
    state.counters["deaths/op"] = benchmark::Counter(static_cast<double>(deathsOf(match) - deathsBefore) /
                                                     static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MatchFrameBusiest)->Unit(benchmark::kMicrosecond);

// A match of four computer knights as the game plays it (the settings'
// computer skill, no forced rapid fire) to the highest frag limit, for ten
// minutes of game time or to its game over and ten seconds of its results:
// the heap allocations per frame of the play after the countdown and the
// first minute (which fill the pools), of the frame in which the match ends
// (the slow-down, the fly-off and the results page filled with the ranking)
// and of the results frames after it (the rows coming in, then the pages
// leafing), if it comes. One iteration is one match.
void BM_MatchWholeAllocations(benchmark::State& state) {
    constexpr int kMaxFrames = 60 * 60 * 10;
    constexpr int kResultsFrames = 60 * 10;
    struct Tally {
        int64_t frames = 0, allocations = 0, allocatingFrames = 0, worstFrame = 0;
        void add(int64_t made) {
            ++frames;
            allocations += made;
            if (made) ++allocatingFrames;
            worstFrame = std::max(worstFrame, made);
        }
    };
    Tally play, gameOver, results;
    for (auto _ : state) {
        matchbench::MatchScreen screen;
        const states::PlayState& match = screen.start(kHighestFragLimit);
        int frames = 0, afterEnd = 0;
        while (frames < kMaxFrames && afterEnd < kResultsFrames) {
            const bool ended = match._gameOver;
            const int64_t before = benchsupport::allocationCount();
            screen.frame();
            const int64_t made = benchsupport::allocationCount() - before;
            ++frames;
            if (ended) {
                ++afterEnd;
                results.add(made);
            } else if (match._gameOver) {
                ++afterEnd;
                gameOver.add(made);
            } else if (frames > kWarmFrames) {
                play.add(made);
            }
        }
    }
    const auto perFrame = [](const Tally& tally) {
        return benchmark::Counter(static_cast<double>(tally.allocations) /
                                  static_cast<double>(std::max<int64_t>(tally.frames, 1)));
    };
    const auto count = [](int64_t n) { return benchmark::Counter(static_cast<double>(n)); };
    state.counters["play frames"] = count(play.frames);
    state.counters["play allocs/frame"] = perFrame(play);
    state.counters["allocating frames"] = count(play.allocatingFrames);
    state.counters["most allocs in a frame"] = count(play.worstFrame);
    state.counters["game over allocs"] = count(gameOver.allocations);
    state.counters["results frames"] = count(results.frames);
    state.counters["results allocs/frame"] = perFrame(results);
    state.counters["results allocating frames"] = count(results.allocatingFrames);
    state.counters["most allocs in a results frame"] = count(results.worstFrame);
}
BENCHMARK(BM_MatchWholeAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace match_frame_bench
