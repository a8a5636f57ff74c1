// Our physics engine side by side with the two engines a C++ game would
// otherwise pick, in one program and one run: the same scenes (the shared
// descriptions of tests/support/physics), the same bodies, sizes, densities,
// frictions, gravity, time step, solver iterations and time at rest before
// sleep for every engine, each engine in the units its tolerances are made
// for: ours and the second peer in pixels (10 per unit of a description),
// the first peer in metres (a unit of a description).
//
// For each scene and engine: mean and median milliseconds per step over
// steps 60 to 599 of 600 (the first second is warm-up), by the thread's CPU
// time (what a step cost the thread that ran it, whatever else the shared
// machine was running) and by the wall clock beside it; microseconds per
// moving body, heap allocations per step over the same steps, and a
// stability figure after 600 steps (the top box's offset from where it rests
// in a perfect stack, bodies asleep, or the BEGIN events counted). Bodies
// that fall asleep cost next to nothing, and engines put a scene to sleep at
// different steps: so the time is also given per awake body-step (moving
// bodies not asleep when a timed step begins, summed over the timed steps),
// which compares the cost of a body that is being solved. Ours also
// runs with the world's drag off, for the stability column only. Run it on
// one core, e.g. `taskset -c 2 bench_physics_peers`; arguments select scenes
// by a part of their name, and `--defaults` runs every engine with its own
// iterations and sleep instead of equal work. It asserts nothing.
//
// A shared machine slows down for seconds at a time, long enough to move one
// engine's run and not the next one's (the thread's CPU time less than the
// wall clock, but a busy machine's caches and memory bus slow it too). So
// every scene runs in rounds (five, or `--rounds=N`), each round running
// every engine once, starting with a different engine each round. A row
// shows the engine's middle round by mean CPU time and the ratio ours/engine
// of every round (ours and the engine of the same round), with their median
// and spread: the spread says how far to trust the ratio. A summary table
// closes the run.
//
// The peers are release builds of their sources (static, -O3 -DNDEBUG) when
// the build found them, else Debian's packages; the output says which.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "peers/HeapCounter.h"
#include "peers/SceneRunner.h"
#include "support/physics/SceneDescription.h"

#ifndef ZV_BUILD_TYPE
#define ZV_BUILD_TYPE "unknown"
#endif
#ifndef ZV_BOX2D_PACKAGE
#define ZV_BOX2D_PACKAGE "unknown"
#endif
#ifndef ZV_CHIPMUNK_PACKAGE
#define ZV_CHIPMUNK_PACKAGE "unknown"
#endif
#ifndef ZV_PEERS_RELEASE
#define ZV_PEERS_RELEASE 0
#endif

namespace {

using namespace testsupport::physics;
using peers::RunnerMaker;
using peers::SceneRunner;
using peers::SolverSettings;

constexpr int32_t kSteps = 600;
constexpr int32_t kFirstTimed = 60;
constexpr int32_t kEndTimed = 600;
// Of the peers' scenes in pixels.
constexpr double kPixelsPerUnit = 10;

enum class Units {
    // The description as it stands: ours builds it in pixels itself.
    Description,
    Metres,
    Pixels,
};

struct Engine {
    const char* name;
    RunnerMaker make;
    Units units;
    // Timed against ours: a ratio column.
    bool compared;
    // Runs only where something can fall down (not in steered scenes).
    bool stabilityOnly;
};

// Ours first: every ratio is against it.
const Engine kEngines[] = {
    {"ours", &peers::makeOursRunner, Units::Description, false, false},
    {"ours drag 0", &peers::makeOursDragFreeRunner, Units::Description, false, true},
    {"box2d", &peers::makeBox2DRunner, Units::Metres, true, false},
    {"chipmunk tree", &peers::makeChipmunkRunner, Units::Pixels, true, false},
    {"chipmunk hash", &peers::makeChipmunkHashRunner, Units::Pixels, true, false},
};
constexpr size_t kEngineCount = std::size(kEngines);

// The first peer's time at rest before sleep is built into it (half a
// second); the others are given the same.
constexpr double kSleepSeconds = 0.5;

const SolverSettings kEqualWork = {
    "equal work: 10 velocity + 10 position iterations (chipmunk: 10 iterations), sleep after 0.5 s at rest", false, 10,
    10, kSleepSeconds};
const SolverSettings kDefaults = {
    "engine defaults (ours: 10 + 10 iterations, sleep after 1 s; box2d: 8 + 3 iterations, sleep after 0.5 s; "
    "chipmunk: 10 iterations, no sleeping)",
    true, 0, 0, 0};

struct Measure {
    bool ran = false;
    // By the thread's CPU time, then by the wall clock.
    double meanMs = 0, medianMs = 0, wallMeanMs = 0, wallMedianMs = 0, allocsPerStep = 0;
    // Moving bodies awake at the start of each timed step, summed.
    int64_t awakeBodySteps = 0;
    std::string stability;
    std::string deviation;
};

int32_t movingBodies(const SceneDescription& scene) {
    int32_t n = 0;
    for (const BodySpec& b : scene.bodies)
        if (b.kind != BodyKind::Static && b.parts.empty()) ++n;
    return n;
}

// Where a body's anchor is in the world.
Pose anchorAt(const Pose& body, const Point& anchor) {
    const double c = std::cos(body.angle), s = std::sin(body.angle);
    return {body.x + c * anchor.x - s * anchor.y, body.y + s * anchor.x + c * anchor.y, 0};
}

// How far the pivots of a jointed scene have come apart and the distance
// joints have stretched past their limits, the worst of each.
void jointErrors(const SceneDescription& scene, std::span<const Pose> poses, double& pivotGap, double& stretch) {
    pivotGap = stretch = 0;
    for (const JointDescription& j : scene.joints) {
        if (j.kind != JointKind::Pivot && j.kind != JointKind::Distance) continue;
        const Pose a = anchorAt(poses[static_cast<size_t>(j.bodies[0])], j.anchors[0]);
        const Pose b = anchorAt(poses[static_cast<size_t>(j.bodies[1])], j.anchors[1]);
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        if (j.kind == JointKind::Pivot)
            pivotGap = std::max(pivotGap, d);
        else
            stretch = std::max(stretch, std::max(d - j.jointMax, j.jointMin - d));
    }
}

std::string stabilityOf(SceneRunner& runner, const SceneDescription& scene) {
    char text[160];
    int32_t dynamicBodies = 0;
    for (const BodySpec& b : scene.bodies)
        if (b.kind == BodyKind::Dynamic) ++dynamicBodies;
    if (!scene.joints.empty()) {
        std::vector<Pose> poses(scene.bodies.size());
        runner.readPoses(poses);
        double pivotGap = 0, stretch = 0;
        jointErrors(scene, poses, pivotGap, stretch);
        // In units of the description, whatever units the engine ran in.
        const double unit = scene.scale;
        std::snprintf(text, sizeof text, "%s %.3f, asleep %d/%d", pivotGap > 0 ? "pivot gap" : "stretch",
                      (pivotGap > 0 ? pivotGap : stretch) / unit, runner.bodiesAsleep(), dynamicBodies);
    } else if (scene.topBody >= 0) {
        std::vector<Pose> poses(scene.bodies.size());
        runner.readPoses(poses);
        const Pose& top = poses[static_cast<size_t>(scene.topBody)];
        // In units of the description, whatever units the engine ran in.
        const double unit = scene.scale;
        std::snprintf(text, sizeof text, "top off rest (%+.3f, %+.3f), asleep %d/%d", (top.x - scene.topRestX) / unit,
                      (top.y - scene.topRestY) / unit, runner.bodiesAsleep(), dynamicBodies);
    } else if (!scene.counted.empty()) {
        std::string counts;
        for (const CountedPair& pair : scene.counted) {
            if (!counts.empty()) counts += ", ";
            counts += std::string(pair.name) + " " + std::to_string(runner.beginCount(pair));
        }
        std::snprintf(text, sizeof text, "BEGIN %s", counts.c_str());
    } else {
        std::snprintf(text, sizeof text, "asleep %d/%d", runner.bodiesAsleep(), dynamicBodies);
    }
    return text;
}

// Microseconds per awake body-step of a measure; 0 when none was awake.
double microsPerAwakeBody(const Measure& m) {
    const double timedSteps = kEndTimed - kFirstTimed;
    return m.awakeBodySteps > 0 ? 1000 * m.meanMs * timedSteps / static_cast<double>(m.awakeBodySteps) : 0;
}

// Milliseconds of CPU time this thread has run.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

double meanOf(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

Measure run(const SceneDescription& scene, const SolverSettings& settings, RunnerMaker make) {
    Measure m;
    const int32_t moving = movingBodies(scene);
    std::unique_ptr<SceneRunner> runner = make(scene, settings);
    std::vector<Pose> poses(scene.bodies.size());
    std::vector<Steering> steering(scene.bodies.size());
    std::vector<double> times, wallTimes;
    times.reserve(kEndTimed - kFirstTimed);
    wallTimes.reserve(kEndTimed - kFirstTimed);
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
        // Counted outside the timed span: a peer may walk its bodies to count.
        m.awakeBodySteps += std::max(0, moving - runner->bodiesAsleep());
        const int64_t allocationsBefore = peers::heapAllocations();
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        runner->step();
        const double cpuEnd = threadCpuMs();
        const auto end = Clock::now();
        allocations += peers::heapAllocations() - allocationsBefore;
        times.push_back(cpuEnd - cpuStart);
        wallTimes.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    m.ran = true;
    m.meanMs = meanOf(times);
    m.medianMs = medianOf(times);
    m.wallMeanMs = meanOf(wallTimes);
    m.wallMedianMs = medianOf(wallTimes);
    m.allocsPerStep = static_cast<double>(allocations) / static_cast<double>(times.size());
    m.stability = stabilityOf(*runner, scene);
    m.deviation = runner->deviation();
    return m;
}

// The middle one by mean CPU time of an engine's rounds (the lower middle one of
// an even count).
const Measure& middle(const std::vector<Measure>& rounds) {
    std::vector<const Measure*> order;
    for (const Measure& m : rounds) order.push_back(&m);
    std::sort(order.begin(), order.end(), [](const Measure* a, const Measure* b) { return a->meanMs < b->meanMs; });
    return *order[(order.size() - 1) / 2];
}

struct Options {
    int32_t rounds = 5;
    bool defaults = false;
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
        } else if (arg == "--defaults") {
            options.defaults = true;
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

// One line of the closing summary: a scene's ratios (median of the rounds and
// their spread) against every peer, ours' time per body and its stability.
struct SummaryRow {
    std::string scene;
    double oursMs = 0, oursWallMs = 0, oursMicrosPerBody = 0, oursMicrosPerAwakeBody = 0;
    std::string ratios[kEngineCount];
    std::string stability, stabilityDragFree;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const SolverSettings& settings = options.defaults ? kDefaults : kEqualWork;
    std::vector<SceneDescription> scenes = {pyramid(40), pyramid(100), tumbler(500)};
    for (int32_t count : {250, 500, 1000, 2000, 4000}) scenes.push_back(levelBallPool(count));
    scenes.push_back(sensorArena(4, 1000));
    scenes.push_back(pivotChain(100));
    scenes.push_back(plankBridge(40, 40));
    scenes.push_back(ragdolls(50));
    scenes.push_back(softCloth(30, 30));

    std::printf("Physics engines side by side: %d steps of 1/60 s per scene; milliseconds per step over steps %d-%d\n",
                kSteps, kFirstTimed, kEndTimed - 1);
    std::printf("after warm-up, by the thread's CPU time (cpu) and by the wall clock (wall); allocations per step\n");
    std::printf("over the same steps%s.\n",
                peers::heapCounting() ? "" : " (not counted in this build: sanitizers own malloc)");
    std::printf("Each scene runs in %d rounds of every engine; a row is the engine's middle round by mean CPU time,\n",
                options.rounds);
    std::printf("its ratio ours/engine the median of the rounds' ratios of CPU time (lowest-highest), then each\n");
    std::printf("round's, then the median ratio of wall time.\n");
    std::printf("Setting: %s.\n", settings.name);
    std::printf("Builds: ours %s build of this tree; box2d (reports %s), %s; chipmunk %s, %s.\n", ZV_BUILD_TYPE,
                peers::box2dVersion().c_str(), ZV_BOX2D_PACKAGE, peers::chipmunkVersion().c_str(), ZV_CHIPMUNK_PACKAGE);
    if (ZV_PEERS_RELEASE)
        std::printf("The peers are release builds of their sources: the target against them is ours/peer <= 1.0.\n\n");
    else
        std::printf(
            "The peers are Debian's builds (-O2, debug checks kept), not release builds (their sources were not\n"
            "found when this was built: see ZV_PEERS_DIR): the target against them is ours/peer <= 0.75\n"
            "(<= 1.0 against release builds of the peers).\n\n");
    std::printf("%-22s %-13s %8s %8s %8s %8s %8s %7s  %-44s %s\n", "scene", "engine", "cpu ms", "median", "wall ms",
                "us/body", "us/awake", "allocs", "stability", "ours/engine by cpu: median (low-high) | rounds | wall");

    std::vector<std::string> notes = {
        "units: ours builds every scene in pixels (10 per unit); chipmunk runs it scaled to pixels; box2d runs it "
        "in metres (one per unit)",
        "cpu ms, median: the thread's CPU time per step, mean and median; wall ms: the wall clock's mean",
        "us/body: mean microseconds of CPU time per step per moving body (the tumbler's box not counted)",
        "us/awake: microseconds per awake body-step: the timed steps' CPU time over the moving bodies awake as each "
        "timed step began, summed (- when none was)",
        "ours drag 0: ours with the world's linear and angular drag off, shown for its stability only",
        "joints: our pivot is box2d's revolute joint and chipmunk's pivot joint; our soft distance joint is "
        "box2d's distance joint with a stiffness and damping (its limits out of reach) and chipmunk's damped "
        "spring, both of the stiffness and damping that give the same frequency and damping ratio on the pair's "
        "reduced mass; jointed bodies never touch each other in any engine",
        "joint stability: the widest gap at a pivot (chain, bridge, ragdolls) or the most a distance joint is "
        "stretched "
        "past its length (cloth), in units, after 600 steps"};
    std::vector<SummaryRow> summary;
    for (const SceneDescription& description : scenes) {
        if (!selected(description.name, options)) continue;
        const SceneDescription inPixels = scaled(description, kPixelsPerUnit);
        auto sceneFor = [&](const Engine& engine) -> const SceneDescription& {
            return engine.units == Units::Pixels ? inPixels : description;
        };
        auto runs = [&](const Engine& engine) { return !(engine.stabilityOnly && description.steered); };
        std::vector<Measure> rounds[kEngineCount];
        for (int32_t round = 0; round < options.rounds; ++round) {
            for (size_t k = 0; k < kEngineCount; ++k) {
                const size_t e = (static_cast<size_t>(round) + k) % kEngineCount;
                const Engine& engine = kEngines[e];
                if (!runs(engine)) continue;
                rounds[e].push_back(run(sceneFor(engine), settings, engine.make));
            }
        }
        const Measure& ours = middle(rounds[0]);
        const int32_t moving = movingBodies(description);
        SummaryRow row;
        row.scene = description.name;
        row.oursMs = ours.meanMs;
        row.oursWallMs = ours.wallMeanMs;
        row.oursMicrosPerBody = 1000 * ours.meanMs / moving;
        row.oursMicrosPerAwakeBody = microsPerAwakeBody(ours);
        row.stability = ours.stability;
        for (size_t e = 0; e < kEngineCount; ++e) {
            const Engine& engine = kEngines[e];
            if (!runs(engine)) continue;
            const Measure& m = middle(rounds[e]);
            if (e == 1) row.stabilityDragFree = m.stability;
            std::string ratio = "-";
            if (engine.compared) {
                std::vector<double> q, wall;
                std::string each;
                for (size_t r = 0; r < rounds[e].size(); ++r) {
                    q.push_back(rounds[0][r].meanMs / rounds[e][r].meanMs);
                    wall.push_back(rounds[0][r].wallMeanMs / rounds[e][r].wallMeanMs);
                    char one[16];
                    std::snprintf(one, sizeof one, " %.2f", q.back());
                    each += one;
                }
                char text[64];
                std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", medianOf(q), *std::min_element(q.begin(), q.end()),
                              *std::max_element(q.begin(), q.end()));
                char wallText[32];
                std::snprintf(wallText, sizeof wallText, "%.2f", medianOf(wall));
                row.ratios[e] = std::string(text) + ", wall " + wallText;
                ratio = std::string(text) + " |" + each + " | " + wallText;
            }
            // Any allocation in any round shows.
            double allocsPerStep = 0;
            for (const Measure& r : rounds[e]) allocsPerStep = std::max(allocsPerStep, r.allocsPerStep);
            char allocs[32];
            if (peers::heapCounting())
                std::snprintf(allocs, sizeof allocs, "%.2f", allocsPerStep);
            else
                std::snprintf(allocs, sizeof allocs, "n/a");
            char awake[32] = "-";
            if (m.awakeBodySteps > 0) std::snprintf(awake, sizeof awake, "%.3f", microsPerAwakeBody(m));
            std::printf("%-22s %-13s %8.3f %8.3f %8.3f %8.3f %8s %7s  %-44s %s\n", description.name.c_str(),
                        engine.name, m.meanMs, m.medianMs, m.wallMeanMs, 1000 * m.meanMs / moving, awake, allocs,
                        m.stability.c_str(), ratio.c_str());
            std::fflush(stdout);
            if (!m.deviation.empty()) {
                const std::string note = std::string(engine.name) + ", " + description.name + ": " + m.deviation;
                if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
            }
        }
        summary.push_back(row);
    }
    std::printf("\nNotes:\n");
    for (const std::string& note : notes) std::printf("- %s\n", note.c_str());

    std::printf(
        "\nSummary (ours in CPU and wall milliseconds per step, microseconds of CPU time per body; ratios ours/peer\n"
        "by CPU time: median of the rounds, lowest-highest, then the median by wall time):\n\n");
    std::printf(
        "| scene | ours cpu ms/step | ours wall ms/step | ours us/body | ours us/awake body | ours/box2d | "
        "ours/chipmunk tree | ours/chipmunk hash | ours stability | ours stability, drag 0 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const SummaryRow& row : summary) {
        char awake[32] = "-";
        if (row.oursMicrosPerAwakeBody > 0) std::snprintf(awake, sizeof awake, "%.2f", row.oursMicrosPerAwakeBody);
        std::printf("| %s | %.3f | %.3f | %.2f | %s | %s | %s | %s | %s | %s |\n", row.scene.c_str(), row.oursMs,
                    row.oursWallMs, row.oursMicrosPerBody, awake, row.ratios[2].c_str(), row.ratios[3].c_str(),
                    row.ratios[4].c_str(), row.stability.c_str(),
                    row.stabilityDragFree.empty() ? "-" : row.stabilityDragFree.c_str());
    }
    return 0;
}
