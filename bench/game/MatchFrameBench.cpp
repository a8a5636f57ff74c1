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
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/MatchScreen.h"
#include "game/states/SeededMatch.h"
#include "objects/Player.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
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

// Heap allocations per frame of a match from the frame after its
// countdown: its play, the frame in which it ends (the slow-down, the
// fly-off and the results page filled) and the results frames after it
// (the rows coming in, then the pages leafing).
struct Tally {
    int64_t frames = 0, allocations = 0, allocatingFrames = 0, worstFrame = 0;
    void add(int64_t made) {
        ++frames;
        allocations += made;
        if (made) ++allocatingFrames;
        worstFrame = std::max(worstFrame, made);
    }
    void merge(const Tally& other) {
        frames += other.frames;
        allocations += other.allocations;
        allocatingFrames += other.allocatingFrames;
        worstFrame = std::max(worstFrame, other.worstFrame);
    }
};
struct MatchTally {
    Tally play, gameOver, results;

    void report(benchmark::State& state, const std::string& match) const {
        const auto count = [](int64_t n) { return benchmark::Counter(static_cast<double>(n)); };
        state.counters[match + " play frames"] = count(play.frames);
        state.counters[match + " play allocating frames"] = count(play.allocatingFrames);
        state.counters[match + " play allocs"] = count(play.allocations);
        state.counters[match + " game over allocs"] = count(gameOver.allocations);
        state.counters[match + " results frames"] = count(results.frames);
        state.counters[match + " results allocating frames"] = count(results.allocatingFrames);
    }
};

// Every knight that took part in a match, in the order it came, with its
// score and place as it last stood: a knight that left for good keeps its
// entry when the single-player match brings it back as a new enemy.
class KnightRoll {
public:
    explicit KnightRoll(const states::PlayState& match) : _match(match) { look(); }

    // After each frame.
    void look() {
        const auto* single = dynamic_cast<const states::SinglePlayerPlayState*>(&_match);
        const int32_t made = single ? single->enemyIndex : 0;
        if (_entries.empty()) {
            for (const auto& knight : _match.players)
                if (knight) _entries.push_back({knight.get()});
        } else if (made > _enemiesMade) {
            // The newcomers stand last in the list; one that was there before
            // under another entry left for good and came back.
            const size_t count = _match.players.size();
            for (size_t i = count - static_cast<size_t>(made - _enemiesMade); i < count; ++i) {
                const objects::Player* knight = _match.players[i].get();
                for (Entry& entry : _entries)
                    if (entry.knight == knight) entry.knight = nullptr;
                _entries.push_back({knight});
            }
        }
        _enemiesMade = made;
        for (Entry& entry : _entries) {
            if (!entry.knight) continue;
            entry.kills = entry.knight->kills;
            entry.deaths = entry.knight->deaths;
            entry.x = entry.knight->x;
            entry.y = entry.knight->y;
        }
    }

    // A hash of how the match went: its frames and where each knight ended,
    // with its score; two trees that play a seed alike give the same.
    uint64_t outcome(int frames) const {
        uint64_t hash = 0xCBF29CE484222325ull;
        const auto mix = [&hash](uint64_t value) {
            for (int byte = 0; byte < 8; ++byte) {
                hash ^= (value >> (8 * byte)) & 0xFF;
                hash *= 0x100000001B3ull;
            }
        };
        mix(static_cast<uint64_t>(frames));
        for (const Entry& entry : _entries) {
            mix(static_cast<uint64_t>(entry.kills));
            mix(static_cast<uint64_t>(entry.deaths));
            mix(std::bit_cast<uint64_t>(entry.x));
            mix(std::bit_cast<uint64_t>(entry.y));
        }
        return hash;
    }

private:
    struct Entry {
        const objects::Player* knight = nullptr;
        int64_t kills = 0, deaths = 0;
        double x = 0, y = 0;
    };
    const states::PlayState& _match;
    std::vector<Entry> _entries;
    int32_t _enemiesMade = 0;
};

// The countdown is over once the first knight may shoot ("GO").
bool countdownOver(const states::PlayState& match) {
    for (const auto& knight : match.players)
        if (knight) return knight->allowShooting;
    return false;
}

constexpr int kResultsFrames = 60 * 10;

// The match on the screen from its creation to ten seconds of its results,
// or to maxFrames: the frames after the countdown counted into the tally.
// beforeFrame runs before each frame (a human's keys).
// Gives the hash of the match's outcome as it ended (or as it stood after
// maxFrames).
template <class BeforeFrame>
uint64_t playCounted(matchbench::MatchScreen& screen, const states::PlayState& match, int maxFrames, MatchTally& tally,
                     BeforeFrame beforeFrame) {
    int frames = 0, afterEnd = 0;
    uint64_t hash = 0;
    KnightRoll roll(match);
    while (frames < maxFrames && afterEnd < kResultsFrames) {
        const bool counted = countdownOver(match);
        const bool ended = match._gameOver;
        beforeFrame();
        const int64_t before = benchsupport::allocationCount();
        screen.frame();
        const int64_t made = benchsupport::allocationCount() - before;
        ++frames;
        roll.look();
        if (ended) {
            ++afterEnd;
            tally.results.add(made);
        } else if (match._gameOver) {
            ++afterEnd;
            tally.gameOver.add(made);
            hash = roll.outcome(frames);
        } else if (counted) {
            tally.play.add(made);
        }
    }
    return match._gameOver ? hash : roll.outcome(frames);
}
uint64_t playCounted(matchbench::MatchScreen& screen, const states::PlayState& match, int maxFrames,
                     MatchTally& tally) {
    return playCounted(screen, match, maxFrames, tally, [] {});
}

// A single-player run in which a seeded player mashes the human's keys
// through the waves of enemies to the end of his lives (or maxFrames), and
// ten seconds of its results; prints its enemies, kills and outcome to
// standard error (standard output is the benchmark's report, which
// --benchmark_format=json makes a JSON document). Gives the enemies made.
int32_t playSinglePlayerRun(matchbench::MatchScreen& screen, uint64_t seed, int maxFrames, MatchTally& tally) {
    seeded_match::seedRandomSources(seed);
    const auto& run = screen.start<states::SinglePlayerPlayState>(1);
    seeded_match::RandomHuman human(seed);
    const auto pressKey = [&screen](uint32_t code, bool down) {
        screen.world.keyboard->updateKeyStates(static_cast<int32_t>(code), down);
    };
    const uint64_t hash = playCounted(screen, run, maxFrames, tally, [&] { human.play(pressKey); });
    human.releaseAll(pressKey);
    std::fprintf(stderr, "single-player run of seed %llu: %d enemies, %d kills, outcome %016llx\n",
                 static_cast<unsigned long long>(seed), run.enemyIndex, run.players.front()->kills,
                 static_cast<unsigned long long>(hash));
    return run.enemyIndex;
}

// One process's matches as the game plays them, one after another: four
// computer knights (the settings' computer skill, no forced rapid fire) to
// the highest frag limit for up to ten minutes, then a second match of
// three of them to frag limit 5, then a single-player run in which a
// seeded player mashes the human's keys through the waves of enemies to
// the end of his lives; each with ten seconds of its results. The heap
// allocations of each match's frames from the first after its countdown:
// play, the frame that ends it, the results frames. One iteration is the
// three.
void BM_MatchWholeAllocations(benchmark::State& state) {
    constexpr int kMaxFrames = 60 * 60 * 10;
    constexpr int32_t kSecondFragLimit = 5;
    constexpr uint64_t kHumanSeed = 3;
    MatchTally first, second, single;
    int32_t enemies = 0;
    for (auto _ : state) {
        matchbench::MatchScreen screen;
        const uint64_t firstOutcome = playCounted(screen, screen.start(kHighestFragLimit), kMaxFrames, first);
        const uint64_t secondOutcome = playCounted(screen, screen.start(kSecondFragLimit, "CC-C"), kMaxFrames, second);
        std::fprintf(stderr, "matches: outcomes %016llx, %016llx\n", static_cast<unsigned long long>(firstOutcome),
                     static_cast<unsigned long long>(secondOutcome));
        enemies = playSinglePlayerRun(screen, kHumanSeed, kMaxFrames, single);
    }
    first.report(state, "1st match");
    second.report(state, "2nd match");
    single.report(state, "single");
    state.counters["single enemies"] = benchmark::Counter(static_cast<double>(enemies));
}
BENCHMARK(BM_MatchWholeAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

// Real play beyond the benchmark's three matches: computer-only matches
// drawn from seeds as the soak draws them (line-up, skill, speed, drops,
// lances only), one after another in one process, each to the frag limit
// given (0: the one drawn) or for up to half an hour, and ten seconds of
// its results. Prints each match's draw, its allocations and the hash of
// its outcome to standard error; the counters add up every match. Arguments: the first
// seed, the number of matches, the frag limit.
void BM_SeededMatchesAllocations(benchmark::State& state) {
    constexpr int kMaxFrames = 60 * 60 * 30;
    const auto firstSeed = static_cast<uint64_t>(state.range(0));
    const int64_t matches = state.range(1);
    const int64_t fragLimit = state.range(2);
    MatchTally all;
    for (auto _ : state) {
        matchbench::MatchScreen screen;
        for (int64_t m = 0; m < matches; ++m) {
            const uint64_t seed = firstSeed + static_cast<uint64_t>(m);
            const std::string lineUp = seeded_match::drawMatch(seed, fragLimit);
            seeded_match::printMatch(stderr, "probe", seed, lineUp);
            MatchTally tally;
            const uint64_t hash = playCounted(screen, screen.start(Globals::fragLimit, lineUp), kMaxFrames, tally);
            std::fprintf(
                stderr,
                "probe: match seed %llu: %lld play frames, %lld allocating (%lld allocations), game over %lld, "
                "results frames allocating %lld; outcome %016llx\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(tally.play.frames),
                static_cast<long long>(tally.play.allocatingFrames), static_cast<long long>(tally.play.allocations),
                static_cast<long long>(tally.gameOver.allocations),
                static_cast<long long>(tally.results.allocatingFrames), static_cast<unsigned long long>(hash));
            all.play.merge(tally.play);
            all.gameOver.merge(tally.gameOver);
            all.results.merge(tally.results);
        }
    }
    all.report(state, "all");
}
// Single-player runs of seeds one after another in one process, each as
// the one of BM_MatchWholeAllocations, and the allocations of all their
// frames from the first after each countdown. Arguments: the first seed,
// the number of runs.
void BM_SeededSinglePlayerAllocations(benchmark::State& state) {
    constexpr int kMaxFrames = 60 * 60 * 30;
    const auto firstSeed = static_cast<uint64_t>(state.range(0));
    MatchTally all;
    int64_t enemies = 0;
    for (auto _ : state) {
        matchbench::MatchScreen screen;
        for (int64_t run = 0; run < state.range(1); ++run)
            enemies += playSinglePlayerRun(screen, firstSeed + static_cast<uint64_t>(run), kMaxFrames, all);
    }
    all.report(state, "all");
    state.counters["enemies"] = benchmark::Counter(static_cast<double>(enemies));
}
BENCHMARK(BM_SeededSinglePlayerAllocations)->Unit(benchmark::kMillisecond)->Iterations(1)->Args({1, 6});

BENCHMARK(BM_SeededMatchesAllocations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Args({1000, 12, 20})
    ->Args({1000, 12, 0});

}  // namespace match_frame_bench
