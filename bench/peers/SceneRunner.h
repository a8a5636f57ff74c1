#pragma once
// One physics engine running one scene of the shared scene descriptions: the
// common face that the side-by-side benchmark drives for every engine (ours
// and the two peer engines). A runner builds the scene in its constructor and
// owns the engine's world.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "support/physics/SceneDescription.h"

namespace peers {

// The solver work asked of every engine: equal work (iteration counts and
// the time at rest before sleep given here) or each engine's own defaults.
struct SolverSettings {
    const char* name;
    bool engineDefaults;
    int32_t velocityIterations;
    int32_t positionIterations;
    double sleepSeconds;
};

class SceneRunner {
public:
    virtual ~SceneRunner() = default;

    // The present pose of every body, index for index with the scene's.
    virtual void readPoses(std::span<testsupport::physics::Pose> poses) = 0;
    // Velocities and teleports of the steered bodies before a step.
    virtual void applySteering(std::span<const testsupport::physics::Steering> steering) = 0;
    // One step of the scene's time step.
    virtual void step() = 0;
    // Dynamic bodies asleep now.
    virtual int32_t bodiesAsleep() = 0;
    // BEGIN events so far of a counted pair of callback types.
    virtual int64_t beginCount(const testsupport::physics::CountedPair& pair) = 0;
    // What this engine does differently from the description, if anything.
    virtual std::string deviation() const { return ""; }
};

using RunnerMaker = std::unique_ptr<SceneRunner> (*)(const testsupport::physics::SceneDescription&,
                                                     const SolverSettings&);

std::unique_ptr<SceneRunner> makeOursRunner(const testsupport::physics::SceneDescription& scene,
                                            const SolverSettings& settings);
// Ours with the world's drag off (linear and angular): the stability column
// shows what stands without it.
std::unique_ptr<SceneRunner> makeOursDragFreeRunner(const testsupport::physics::SceneDescription& scene,
                                                    const SolverSettings& settings);
std::unique_ptr<SceneRunner> makeBox2DRunner(const testsupport::physics::SceneDescription& scene,
                                             const SolverSettings& settings);
std::unique_ptr<SceneRunner> makeChipmunkRunner(const testsupport::physics::SceneDescription& scene,
                                                const SolverSettings& settings);
std::unique_ptr<SceneRunner> makeChipmunkHashRunner(const testsupport::physics::SceneDescription& scene,
                                                    const SolverSettings& settings);

// The peers' versions as their libraries report them.
std::string box2dVersion();
std::string chipmunkVersion();

}  // namespace peers
