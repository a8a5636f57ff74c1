// The scenes on the first peer engine (version 2.4.1: its release build or Debian's package).
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "peers/SceneRunner.h"

namespace peers {

namespace {

using testsupport::physics::BodyKind;
using testsupport::physics::BoxPart;
using testsupport::physics::CountedPair;
using testsupport::physics::JointDescription;
using testsupport::physics::JointKind;
using testsupport::physics::Pose;
using testsupport::physics::SceneDescription;
using testsupport::physics::ShapeKind;
using testsupport::physics::Steering;

// The iterations its manual recommends, as its own test bed runs it.
constexpr int32_t kDefaultVelocityIterations = 8;
constexpr int32_t kDefaultPositionIterations = 3;

// Builds a described scene in a b2World and steps it in the scene's own units, narrowed to float.
// The constructor creates bodies, then joints; after that a caller may steer, step and read poses
// in turn. Body i of the scene stays at index i of _bodies, and joints, poses and steering rely on
// that. The world calls back into this object while it steps, so the runner must stay at one
// address for its whole life.
class Box2DRunner final : public SceneRunner, private b2ContactListener {
public:
    // The iteration counts come from the settings unless the engine's defaults are asked for. The
    // settings' sleep time is not read here, since this engine has its own built in.
    Box2DRunner(const SceneDescription& scene, const SolverSettings& settings)
        : _world(b2Vec2(static_cast<float>(scene.gravityX), static_cast<float>(scene.gravityY))),
          _timeStep(static_cast<float>(scene.timeStep)),
          _velocityIterations(settings.engineDefaults ? kDefaultVelocityIterations : settings.velocityIterations),
          _positionIterations(settings.engineDefaults ? kDefaultPositionIterations : settings.positionIterations) {
        _world.SetContactListener(this);
        // Its kinematic bodies never touch each other, sensors included: the
        // moving sensors are dynamic bodies instead, with zero gravity.
        const bool kinematicAsDynamic = scene.steered;
        if (kinematicAsDynamic) _deviation = "sensor bodies dynamic with zero gravity (no kinematic-kinematic sensing)";
        _bodies.reserve(scene.bodies.size());
        for (const auto& bodyDesc : scene.bodies) {
            b2BodyDef def;
            switch (bodyDesc.kind) {
                case BodyKind::Static:
                    def.type = b2_staticBody;
                    break;
                case BodyKind::Dynamic:
                    def.type = b2_dynamicBody;
                    break;
                case BodyKind::Kinematic:
                    // A dynamic body takes its mass from its fixtures, so a steered body also
                    // counts in bodiesAsleep, which a kinematic one would not.
                    def.type = kinematicAsDynamic ? b2_dynamicBody : b2_kinematicBody;
                    break;
            }
            def.position.Set(static_cast<float>(bodyDesc.x), static_cast<float>(bodyDesc.y));
            def.angle = static_cast<float>(bodyDesc.angle);
            def.linearVelocity.Set(static_cast<float>(bodyDesc.vx), static_cast<float>(bodyDesc.vy));
            def.angularVelocity = static_cast<float>(bodyDesc.angularVelocity);
            b2Body* body = _world.CreateBody(&def);

            b2FixtureDef fixture;
            // The engine works out mass and rotational inertia itself, from this density and the
            // area of the fixtures added below.
            fixture.density = static_cast<float>(scene.density);
            // Pairs mix as the square root of the product: equal values give
            // the scene's friction.
            fixture.friction = static_cast<float>(scene.friction);
            // Restitution mixes as the larger of the pair's two values, so equal values again give
            // the scene's.
            fixture.restitution = static_cast<float>(scene.restitution);
            fixture.isSensor = bodyDesc.sensor;
            // Tag 0 means untagged: the fixture keeps the default filter and a zero user pointer,
            // which BeginContact takes as "do not count". Tags and masks are narrowed to 16 bits
            // here, so both must fit in that many.
            if (bodyDesc.tag) {
                fixture.filter.categoryBits = static_cast<uint16>(bodyDesc.tag);
                fixture.filter.maskBits = static_cast<uint16>(scene.senseMask[tagIndex(bodyDesc.tag)]);
                fixture.userData.pointer = bodyDesc.tag;
            }
            b2PolygonShape box;
            b2CircleShape circle;
            if (!bodyDesc.parts.empty()) {
                for (const BoxPart& part : bodyDesc.parts) {
                    // SetAsBox takes half extents, so a part 4 wide and 2 high gives 2 and 1,
                    // centred at the part's offset from the body's origin.
                    box.SetAsBox(static_cast<float>(part.width / 2), static_cast<float>(part.height / 2),
                                 b2Vec2(static_cast<float>(part.x), static_cast<float>(part.y)), 0);
                    fixture.shape = &box;
                    // CreateFixture clones the shape, which is why one local box can be reshaped
                    // for the next part and go out of scope afterwards.
                    body->CreateFixture(&fixture);
                }
            } else {
                if (bodyDesc.shape == ShapeKind::Box) {
                    box.SetAsBox(static_cast<float>(bodyDesc.width / 2), static_cast<float>(bodyDesc.height / 2));
                    fixture.shape = &box;
                } else {
                    circle.m_radius = static_cast<float>(bodyDesc.radius);
                    fixture.shape = &circle;
                }
                body->CreateFixture(&fixture);
            }
            _bodies.push_back(body);
        }
        // Joints come last: they look bodies up by index, and a soft one needs the masses that the
        // fixtures have just given them.
        for (const JointDescription& joint : scene.joints) addJoint(joint);
    }

    // The span must hold at least as many poses as the scene has bodies, in the scene's order. The
    // position is that of the body's origin, not of its centre of mass.
    void readPoses(std::span<Pose> poses) override {
        for (size_t i = 0; i < _bodies.size(); ++i) {
            const b2Vec2& p = _bodies[i]->GetPosition();
            poses[i] = {p.x, p.y, _bodies[i]->GetAngle()};
        }
    }

    void applySteering(std::span<const Steering> steering) override {
        for (size_t i = 0; i < _bodies.size(); ++i) {
            b2Body* body = _bodies[i];
            // Static bodies keep their place in the steering list but are passed over, so the
            // indices still line up.
            if (body->GetType() == b2_staticBody) continue;
            const Steering& s = steering[i];
            // A teleport replaces the position and keeps the current angle; the velocities below
            // are set whether or not the body was moved.
            if (s.teleport)
                body->SetTransform(b2Vec2(static_cast<float>(s.x), static_cast<float>(s.y)), body->GetAngle());
            body->SetLinearVelocity(b2Vec2(static_cast<float>(s.vx), static_cast<float>(s.vy)));
            body->SetAngularVelocity(static_cast<float>(s.angularVelocity));
        }
    }

    void step() override { _world.Step(_timeStep, _velocityIterations, _positionIterations); }

    int32_t bodiesAsleep() override {
        int32_t n = 0;
        for (b2Body* body : _bodies)
            if (body->GetType() == b2_dynamicBody && !body->IsAwake()) ++n;
        return n;
    }

    // The order of the pair does not matter: tags 1 and 4 give slot 5 either way. The count runs
    // from the first step and is not reset by reading it.
    int64_t beginCount(const CountedPair& pair) override { return _begins[(pair.a | pair.b) & 7u]; }

    std::string deviation() const override { return _deviation; }

private:
    // Its revolute joint is our pivot, its distance joint ours; a soft
    // distance joint is its spring at the rest length with the limits out of
    // reach. It has no soft revolute joint, and the other kinds are not built.
    void addJoint(const JointDescription& j) {
        b2Body* a = _bodies[static_cast<size_t>(j.bodies[0])];
        b2Body* b = _bodies[static_cast<size_t>(j.bodies[1])];
        const b2Vec2 anchorA(static_cast<float>(j.anchors[0].x), static_cast<float>(j.anchors[0].y));
        const b2Vec2 anchorB(static_cast<float>(j.anchors[1].x), static_cast<float>(j.anchors[1].y));
        if (j.kind == JointKind::Pivot && j.stiff) {
            b2RevoluteJointDef def;
            def.bodyA = a;
            def.bodyB = b;
            def.localAnchorA = anchorA;
            def.localAnchorB = anchorB;
            // Makes the joint's angle read zero in the pose in which the bodies were created.
            def.referenceAngle = b->GetAngle() - a->GetAngle();
            def.collideConnected = !j.ignore;
            _world.CreateJoint(&def);
        } else if (j.kind == JointKind::Distance) {
            b2DistanceJointDef def;
            def.bodyA = a;
            def.bodyB = b;
            def.localAnchorA = anchorA;
            def.localAnchorB = anchorB;
            def.collideConnected = !j.ignore;
            // The rest length is the middle of the limits: 2 and 4 give 3. A stiff joint leaves
            // the stiffness at its default of zero, so nothing pulls towards this length and the
            // limits alone hold the bodies.
            def.length = static_cast<float>((j.jointMin + j.jointMax) / 2);
            if (j.stiff) {
                def.minLength = static_cast<float>(j.jointMin);
                def.maxLength = static_cast<float>(j.jointMax);
            } else {
                // Turns frequency and damping ratio into stiffness and damping for the masses of
                // these two bodies. The default limits stay in place, from zero to a huge length.
                b2LinearStiffness(def.stiffness, def.damping, static_cast<float>(j.frequency),
                                  static_cast<float>(j.damping), a, b);
            }
            _world.CreateJoint(&def);
        } else {
            _deviation = "only stiff pivot and distance joints are built";
        }
    }

    // Maps a tag to its entry in the scene's senseMask: 1 to 0, 2 to 1, and other values to 2.
    static int tagIndex(uint32_t tag) { return tag == 1u ? 0 : tag == 2u ? 1 : 2; }

    // Runs inside step() when two fixtures start to touch, sensors included. Both must carry a tag
    // to be counted; a contact that lasts is counted once, and again after the two have parted and
    // met anew.
    void BeginContact(b2Contact* contact) override {
        const uintptr_t a = contact->GetFixtureA()->GetUserData().pointer;
        const uintptr_t b = contact->GetFixtureB()->GetUserData().pointer;
        if (a && b) ++_begins[(a | b) & 7u];
    }

    // Owns the bodies, fixtures and joints and frees them with itself, so _bodies holds borrowed
    // pointers and no destructor is needed.
    b2World _world;
    float _timeStep;
    int32_t _velocityIterations;
    int32_t _positionIterations;
    std::vector<b2Body*> _bodies;
    // Indexed by the two tags combined with OR, kept to three bits: tags 1 and 2 share slot 3,
    // tags 2 and 4 slot 6.
    int64_t _begins[8] = {};
    std::string _deviation;
};

}  // namespace

// Read from the library that is linked in, and joined with dots as in 2.4.1.
std::string box2dVersion() {
    return std::to_string(b2_version.major) + "." + std::to_string(b2_version.minor) + "." +
           std::to_string(b2_version.revision);
}

// The constructor copies what it needs, so the scene and the settings may go away once this
// returns.
std::unique_ptr<SceneRunner> makeBox2DRunner(const SceneDescription& scene, const SolverSettings& settings) {
    return std::make_unique<Box2DRunner>(scene, settings);
}

}  // namespace peers
