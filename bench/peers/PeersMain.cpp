// Our physics engine side by side with the two engines a C++ game would
// otherwise pick, in one program and one run: the same scenes (the shared
// descriptions of tests/support/physics), the same bodies, sizes, densities,
// frictions, gravity and time step for every engine.
//
// For each scene, setting and engine: mean and median milliseconds per step
// over steps 60 to 359 (after 60 steps of warm-up), heap allocations per step
// over the same steps, and a stability figure after 600 steps (the top box's
// offset from where it rests in a perfect stack, bodies asleep, or the BEGIN
// events counted). Run it on one core, e.g. `taskset -c 2 bench_physics_peers`;
// arguments select scenes by a part of their name. It asserts nothing.
//
// A shared machine slows down for seconds at a time, long enough to move one
// engine's run and not the next one's. So every scene runs in rounds (three,
// or `--rounds=N`), each round running every engine once, starting with a
// different engine each round; a row shows the round in the middle by mean
// time, and the ratio column also gives the lowest and highest ratio of the
// rounds, where the rounds' spread says how far to trust it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "peers/HeapCounter.h"
#include "peers/SceneRunner.h"
#include "support/physics/SceneDescription.h"

namespace {

using namespace testsupport::physics;
using peers::RunnerMaker;
using peers::SceneRunner;
using peers::SolverSettings;

constexpr int32_t kSteps = 600;
constexpr int32_t kFirstTimed = 60;
constexpr int32_t kEndTimed = 360;

struct Engine {
    const char* name;
    // Null until the engine can step a world.
    RunnerMaker make;
    // Its tolerances are in metres: it runs a scene's metric form.
    bool metric;
};

const Engine kEngines[] = {
    {"ours", &peers::makeOursRunner, false},
    {"box2d", &peers::makeBox2DRunner, true},
    {"chipmunk", &peers::makeChipmunkRunner, false},
};

// A scene as the engines run it: most scenes are one description for all;
// the arena in the game's pixels is run by the metric engine in its units.
struct Scene {
    SceneDescription native;
    SceneDescription metric;
};

Scene same(SceneDescription d) {
    SceneDescription copy = d;
    return {std::move(d), std::move(copy)};
}

Scene inGamePixels(SceneDescription d) {
    SceneDescription px = scaled(d, 10);
    px.name += " px";
    d.name = px.name;
    return {std::move(px), std::move(d)};
}

const SolverSettings kSettings[] = {
    {"equal work: 10 velocity + 10 position iterations (chipmunk: 10 iterations, sleep after 0.5 s)", false, 10, 10},
    {"engine defaults (box2d: 8 + 3 iterations; chipmunk: 10 iterations, no sleeping)", true, 0, 0},
};

struct Measure {
    bool ran = false;
    double meanMs = 0, medianMs = 0, allocsPerStep = 0;
    std::string stability;
    std::string deviation;
};

Measure run(const SceneDescription& scene, const SolverSettings& settings, RunnerMaker make) {
    Measure m;
    if (!make) return m;
    std::unique_ptr<SceneRunner> runner = make(scene, settings);
    std::vector<Pose> poses(scene.bodies.size());
    std::vector<Steering> steering(scene.bodies.size());
    std::vector<double> times;
    times.reserve(kEndTimed - kFirstTimed);
    int64_t allocations = 0;
    using Clock = std::chrono::steady_clock;
    for (int32_t step = 0; step < kSteps; ++step) {
        if (scene.steered) {
            runner->readPoses(poses);
            steerArena(scene, step, poses, steering);
            runner->applySteering(steering);
        }
        if (step < kFirstTimed || step >= kEndTimed) {
            runner->step();
            continue;
        }
        const int64_t allocationsBefore = peers::heapAllocations();
        const auto start = Clock::now();
        runner->step();
        const auto end = Clock::now();
        allocations += peers::heapAllocations() - allocationsBefore;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    m.ran = true;
    double sum = 0;
    for (double t : times) sum += t;
    m.meanMs = sum / static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    const size_t half = times.size() / 2;
    m.medianMs = times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
    m.allocsPerStep = static_cast<double>(allocations) / static_cast<double>(times.size());

    char text[160];
    int32_t dynamicBodies = 0;
    for (const BodySpec& b : scene.bodies)
        if (b.kind == BodyKind::Dynamic) ++dynamicBodies;
    if (scene.topBody >= 0) {
        runner->readPoses(poses);
        const Pose& top = poses[static_cast<size_t>(scene.topBody)];
        std::snprintf(text, sizeof text, "top box off rest (%+.3f, %+.3f), asleep %d/%d", top.x - scene.topRestX,
                      top.y - scene.topRestY, runner->bodiesAsleep(), dynamicBodies);
    } else if (!scene.counted.empty()) {
        std::string counts;
        for (const CountedPair& pair : scene.counted) {
            if (!counts.empty()) counts += ", ";
            counts += std::string(pair.name) + " " + std::to_string(runner->beginCount(pair));
        }
        std::snprintf(text, sizeof text, "BEGIN %s", counts.c_str());
    } else {
        std::snprintf(text, sizeof text, "asleep %d/%d", runner->bodiesAsleep(), dynamicBodies);
    }
    m.stability = text;
    m.deviation = runner->deviation();
    return m;
}

// The middle one by mean time of an engine's rounds (the lower middle one of
// an even count).
const Measure& middle(std::vector<Measure>& rounds) {
    std::vector<const Measure*> order;
    for (const Measure& m : rounds) order.push_back(&m);
    std::sort(order.begin(), order.end(), [](const Measure* a, const Measure* b) { return a->meanMs < b->meanMs; });
    return *order[(order.size() - 1) / 2];
}

struct Options {
    int32_t rounds = 3;
    std::vector<std::string> names;
};

Options parse(int argc, char** argv) {
    Options options;
    const std::string roundsFlag = "--rounds=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(roundsFlag, 0) == 0) {
            const int n = std::atoi(arg.c_str() + roundsFlag.size());
            if (n >= 1 && n <= 99)
                options.rounds = n;
            else
                std::fprintf(stderr, "bench_physics_peers: %s is not a count of 1 to 99; running %d rounds\n",
                             arg.c_str(), options.rounds);
        } else {
            options.names.push_back(arg);
        }
    }
    return options;
}

bool selected(const std::string& name, const Options& options) {
    if (options.names.empty()) return true;
    for (const std::string& part : options.names)
        if (name.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const Scene scenes[] = {same(pyramid(40)), same(pyramid(100)), same(ballPool(1000)), same(sensorArena(4, 1000)),
                            inGamePixels(sensorArena(4, 1000))};
    constexpr size_t kEngineCount = std::size(kEngines);
    std::printf("Physics engines side by side: %d steps of 1/60 s per scene; milliseconds per step over steps %d-%d\n",
                kSteps, kFirstTimed, kEndTimed - 1);
    std::printf("after warm-up; allocations per step over the same steps%s.\n",
                peers::heapCounting() ? "" : " (not counted in this build: sanitizers own malloc)");
    std::printf("Each scene runs in %d rounds of every engine; a row is the engine's middle round by mean time.\n\n",
                options.rounds);
    std::printf("%-22s %-9s %-8s %9s %9s %11s  %-52s %s\n", "scene", "setting", "engine", "mean ms", "median ms",
                "allocs/step", "stability", "ours/engine (rounds' low-high)");
    std::vector<std::string> notes = {
        "chipmunk: Debian's library is built with its debug checks on (it says so when it makes its first space)",
        "sensor arena ... px: the arena in the game's pixels (every length x 10) for chipmunk; ours runs both arena "
        "rows in the game's pixels, where its constants (fat margin 3, slops, thresholds) are made, so its two rows "
        "are one world; box2d runs the same arena in metres, as its tolerances ask"};
    for (size_t si = 0; si < std::size(kSettings); ++si) {
        const SolverSettings& settings = kSettings[si];
        const char* settingName = si == 0 ? "equal" : "defaults";
        notes.push_back(std::string(settingName) + ": " + settings.name);
        for (const Scene& both : scenes) {
            if (!selected(both.native.name, options)) continue;
            std::vector<Measure> rounds[kEngineCount];
            for (int32_t round = 0; round < options.rounds; ++round) {
                for (size_t k = 0; k < kEngineCount; ++k) {
                    const size_t e = (static_cast<size_t>(round) + k) % kEngineCount;
                    const Engine& engine = kEngines[e];
                    rounds[e].push_back(run(engine.metric ? both.metric : both.native, settings, engine.make));
                }
            }
            const Measure& ours = middle(rounds[0]);
            for (size_t e = 0; e < kEngineCount; ++e) {
                const Engine& engine = kEngines[e];
                const SceneDescription& scene = engine.metric ? both.metric : both.native;
                const Measure& m = middle(rounds[e]);
                if (!m.ran) {
                    std::printf("%-22s %-9s %-8s %9s %9s %11s  %-52s %s\n", scene.name.c_str(), settingName,
                                engine.name, "-", "-", "-", "(world not stepping yet)", "-");
                    continue;
                }
                char ratio[64] = "-";
                if (e != 0 && ours.ran) {
                    double low = 0, high = 0;
                    for (size_t r = 0; r < rounds[e].size(); ++r) {
                        const double q = rounds[0][r].meanMs / rounds[e][r].meanMs;
                        low = r == 0 ? q : std::min(low, q);
                        high = r == 0 ? q : std::max(high, q);
                    }
                    std::snprintf(ratio, sizeof ratio, "%.2f (%.2f-%.2f)", ours.meanMs / m.meanMs, low, high);
                }
                // Any allocation in any round shows.
                double allocsPerStep = 0;
                for (const Measure& r : rounds[e]) allocsPerStep = std::max(allocsPerStep, r.allocsPerStep);
                char allocs[32];
                if (peers::heapCounting())
                    std::snprintf(allocs, sizeof allocs, "%.2f", allocsPerStep);
                else
                    std::snprintf(allocs, sizeof allocs, "n/a");
                std::printf("%-22s %-9s %-8s %9.3f %9.3f %11s  %-52s %s\n", scene.name.c_str(), settingName,
                            engine.name, m.meanMs, m.medianMs, allocs, m.stability.c_str(), ratio);
                std::fflush(stdout);
                if (!m.deviation.empty()) {
                    const std::string note = std::string(engine.name) + ", " + scene.name + ": " + m.deviation;
                    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
                }
            }
        }
    }
    std::printf("\nNotes:\n");
    for (const std::string& note : notes) std::printf("- %s\n", note.c_str());
    return 0;
}
