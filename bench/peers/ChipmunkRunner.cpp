// The scenes on the second peer engine (Debian's libchipmunk-dev, version 7).
#include <chipmunk/chipmunk.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "peers/SceneRunner.h"

namespace peers {

namespace {

using testsupport::physics::BodyKind;
using testsupport::physics::CountedPair;
using testsupport::physics::Pose;
using testsupport::physics::SceneDescription;
using testsupport::physics::ShapeKind;
using testsupport::physics::Steering;

// Equal work puts bodies to sleep after half a second at rest, as the first
// peer does; by default this engine never sleeps.
constexpr double kEqualWorkSleepTime = 0.5;

class ChipmunkRunner final : public SceneRunner {
public:
    ChipmunkRunner(const SceneDescription& scene, const SolverSettings& settings)
        : _space(cpSpaceNew()), _timeStep(scene.timeStep) {
        cpSpaceSetGravity(_space, cpv(scene.gravityX, scene.gravityY));
        if (!settings.engineDefaults) {
            // One iteration count for both solver phases.
            cpSpaceSetIterations(_space, settings.velocityIterations);
            cpSpaceSetSleepTimeThreshold(_space, kEqualWorkSleepTime);
        }
        for (const CountedPair& pair : scene.counted) {
            cpCollisionHandler* handler = cpSpaceAddCollisionHandler(_space, pair.a, pair.b);
            handler->beginFunc = &countBegin;
            handler->userData = &_begins[(pair.a | pair.b) & 7u];
        }
        _bodies.reserve(scene.bodies.size());
        for (const auto& bodyDesc : scene.bodies) {
            const double area = bodyDesc.shape == ShapeKind::Box ? bodyDesc.width * bodyDesc.height
                                                                 : std::numbers::pi * bodyDesc.radius * bodyDesc.radius;
            const double mass = scene.density * area;
            cpBody* body = nullptr;
            switch (bodyDesc.kind) {
                case BodyKind::Static:
                    body = cpBodyNewStatic();
                    break;
                case BodyKind::Kinematic:
                    body = cpBodyNewKinematic();
                    break;
                case BodyKind::Dynamic:
                    body = cpBodyNew(mass, bodyDesc.shape == ShapeKind::Box
                                               ? cpMomentForBox(mass, bodyDesc.width, bodyDesc.height)
                                               : cpMomentForCircle(mass, 0, bodyDesc.radius, cpvzero));
                    break;
            }
            cpBodySetPosition(body, cpv(bodyDesc.x, bodyDesc.y));
            cpBodySetAngle(body, bodyDesc.angle);
            if (bodyDesc.kind != BodyKind::Static) {
                cpBodySetVelocity(body, cpv(bodyDesc.vx, bodyDesc.vy));
                cpBodySetAngularVelocity(body, bodyDesc.angularVelocity);
            }
            cpSpaceAddBody(_space, body);
            cpShape* shape = bodyDesc.shape == ShapeKind::Box ? cpBoxShapeNew(body, bodyDesc.width, bodyDesc.height, 0)
                                                              : cpCircleShapeNew(body, bodyDesc.radius, cpvzero);
            // Pairs mix as the product: each shape gets the square root.
            cpShapeSetFriction(shape, std::sqrt(scene.friction));
            cpShapeSetElasticity(shape, std::sqrt(scene.restitution));
            cpShapeSetSensor(shape, bodyDesc.sensor);
            if (bodyDesc.tag) {
                cpShapeSetCollisionType(shape, bodyDesc.tag);
                cpShapeSetFilter(shape,
                                 cpShapeFilterNew(CP_NO_GROUP, bodyDesc.tag, scene.senseMask[tagIndex(bodyDesc.tag)]));
            }
            cpSpaceAddShape(_space, shape);
            _bodies.push_back(body);
            _shapes.push_back(shape);
        }
    }

    ~ChipmunkRunner() override {
        for (cpShape* shape : _shapes) {
            cpSpaceRemoveShape(_space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : _bodies) {
            cpSpaceRemoveBody(_space, body);
            cpBodyFree(body);
        }
        cpSpaceFree(_space);
    }

    void readPoses(std::span<Pose> poses) override {
        for (size_t i = 0; i < _bodies.size(); ++i) {
            const cpVect p = cpBodyGetPosition(_bodies[i]);
            poses[i] = {p.x, p.y, cpBodyGetAngle(_bodies[i])};
        }
    }

    void applySteering(std::span<const Steering> steering) override {
        for (size_t i = 0; i < _bodies.size(); ++i) {
            cpBody* body = _bodies[i];
            if (cpBodyGetType(body) == CP_BODY_TYPE_STATIC) continue;
            const Steering& s = steering[i];
            if (s.teleport) cpBodySetPosition(body, cpv(s.x, s.y));
            cpBodySetVelocity(body, cpv(s.vx, s.vy));
            cpBodySetAngularVelocity(body, s.angularVelocity);
        }
    }

    void step() override { cpSpaceStep(_space, _timeStep); }

    int32_t bodiesAsleep() override {
        int32_t n = 0;
        for (cpBody* body : _bodies)
            if (cpBodyGetType(body) == CP_BODY_TYPE_DYNAMIC && cpBodyIsSleeping(body)) ++n;
        return n;
    }

    int64_t beginCount(const CountedPair& pair) override { return _begins[(pair.a | pair.b) & 7u]; }

private:
    static int tagIndex(uint32_t tag) { return tag == 1u ? 0 : tag == 2u ? 1 : 2; }

    static cpBool countBegin(cpArbiter*, cpSpace*, cpDataPointer counter) {
        ++*static_cast<int64_t*>(counter);
        return cpTrue;
    }

    cpSpace* _space;
    double _timeStep;
    std::vector<cpBody*> _bodies;
    std::vector<cpShape*> _shapes;
    int64_t _begins[8] = {};
};

}  // namespace

std::unique_ptr<SceneRunner> makeChipmunkRunner(const SceneDescription& scene, const SolverSettings& settings) {
    return std::make_unique<ChipmunkRunner>(scene, settings);
}

}  // namespace peers
