// The scenes on our own engine, through the same scene builder as the tests
// (tests/support/physics/RigidScene).
#include <memory>

#include "peers/SceneRunner.h"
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
    OursRunner(const SceneDescription& scene, const SolverSettings& settings)
        : _scene(scene, settings.engineDefaults ? kDefaultIterations : settings.velocityIterations,
                 settings.engineDefaults ? kDefaultIterations : settings.positionIterations) {}

    void readPoses(std::span<Pose> poses) override { _scene.readPoses(poses); }
    void applySteering(std::span<const Steering> steering) override { _scene.applySteering(steering); }
    // Steering is the benchmark's: the runner steps only.
    void step() override { _scene.space().step(_scene.description().timeStep); }
    int32_t bodiesAsleep() override { return _scene.bodiesAsleep(); }
    int64_t beginCount(const CountedPair& pair) override { return _scene.beginCount(pair); }

private:
    RigidScene _scene;
};

}  // namespace

std::unique_ptr<SceneRunner> makeOursRunner(const SceneDescription& scene, const SolverSettings& settings) {
    return std::make_unique<OursRunner>(scene, settings);
}

}  // namespace peers
