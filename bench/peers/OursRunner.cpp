// The scenes on our own engine, through the same scene builder as the tests
// (tests/support/physics/RigidScene), in the game's pixels where the
// engine's tolerances are made.
#include <cmath>
#include <memory>

#include "peers/SceneRunner.h"
#include "rigid/Config.h"
#include "support/physics/RigidScene.h"

namespace peers {

namespace {

using testsupport::physics::CountedPair;
using testsupport::physics::Pose;
using testsupport::physics::RigidScene;
using testsupport::physics::SceneDescription;
using testsupport::physics::Steering;

// Our defaults: 10 velocity and 10 position iterations.
constexpr int32_t kDefaultIterations = 10;

class OursRunner final : public SceneRunner {
public:
    OursRunner(const SceneDescription& scene, const SolverSettings& settings, bool dragFree)
        : _velocityIterations(settings.engineDefaults ? kDefaultIterations : settings.velocityIterations),
          _positionIterations(settings.engineDefaults ? kDefaultIterations : settings.positionIterations),
          _scene(scene, _velocityIterations, _positionIterations),
          _savedSleepDelay(rigid::Config::sleepDelay) {
        // The engine counts the steps at rest before sleep; equal work asks
        // for the same time as the peers. The setting is the engine's, read
        // at every use: this runner holds it while it lives.
        if (!settings.engineDefaults)
            rigid::Config::sleepDelay = static_cast<int32_t>(std::lround(settings.sleepSeconds / scene.timeStep));
        if (dragFree) {
            _scene.space().set_worldLinearDrag(0);
            _scene.space().set_worldAngularDrag(0);
        }
    }
    ~OursRunner() override { rigid::Config::sleepDelay = _savedSleepDelay; }
    OursRunner(const OursRunner&) = delete;
    OursRunner& operator=(const OursRunner&) = delete;

    void readPoses(std::span<Pose> poses) override { _scene.readPoses(poses); }
    void applySteering(std::span<const Steering> steering) override { _scene.applySteering(steering); }
    // Steering is the benchmark's: the runner steps only.
    void step() override {
        _scene.space().step(_scene.description().timeStep, _velocityIterations, _positionIterations);
    }
    int32_t bodiesAsleep() override { return _scene.bodiesAsleep(); }
    int64_t beginCount(const CountedPair& pair) override { return _scene.beginCount(pair); }

private:
    int32_t _velocityIterations;
    int32_t _positionIterations;
    RigidScene _scene;
    int32_t _savedSleepDelay;
};

}  // namespace

std::unique_ptr<SceneRunner> makeOursRunner(const SceneDescription& scene, const SolverSettings& settings) {
    return std::make_unique<OursRunner>(scene, settings, false);
}

std::unique_ptr<SceneRunner> makeOursDragFreeRunner(const SceneDescription& scene, const SolverSettings& settings) {
    return std::make_unique<OursRunner>(scene, settings, true);
}

}  // namespace peers
