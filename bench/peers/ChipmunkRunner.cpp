// The scenes on the second peer engine (version 7.0.3),
// with either of its broadphases for the moving shapes: its bounding-box
// tree (its default) or its spatial hash.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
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

// The spatial hash's cells: as wide as this many times the typical moving
// body (the median of the moving bodies' widest extents), and this many
// cells per shape. Three times the body's size ran the arena, the tumbler
// and the ball pool fastest or within a few percent of fastest of the
// factors tried (1, 1.5, 2, 3 and 4); ten cells per shape is the figure the
// engine's own guidance gives.
constexpr double kHashCellPerBody = 3;
constexpr int kHashCellsPerShape = 10;

// Selects the structure that finds candidate pairs among moving shapes; static shapes stay in a
// tree with both choices.
enum class ChipmunkIndex { BoundingBoxTree, SpatialHash };

// A circle counts by its diameter and a box by its longer side, not its diagonal: radius 5 gives
// 10, a 4 x 6 box gives 6.
double widestExtent(const testsupport::physics::BodySpec& b) {
    return b.shape == ShapeKind::Circle ? 2 * b.radius : std::max(b.width, b.height);
}

// Builds a described scene in a cpSpace and steps it in the units of the description it is given.
// The constructor sets up the space and the collision counters, then bodies with their shapes,
// then joints. Body i of the scene stays at index i of _bodies, which joints, poses and steering
// rely on. The space holds pointers into _begins, so the runner must stay at one address while it
// lives. It also owns each object it creates and frees them in its destructor.
class ChipmunkRunner final : public SceneRunner {
public:
    ChipmunkRunner(const SceneDescription& scene, const SolverSettings& settings, ChipmunkIndex index)
        : _space(cpSpaceNew()), _timeStep(scene.timeStep) {
        cpSpaceSetGravity(_space, cpv(scene.gravityX, scene.gravityY));
        // With engine defaults the space is left as created: its own iteration count, and an
        // infinite sleep threshold, so bodies do not fall asleep.
        if (!settings.engineDefaults) {
            // One iteration count for both solver phases.
            cpSpaceSetIterations(_space, settings.velocityIterations);
            cpSpaceSetSleepTimeThreshold(_space, settings.sleepSeconds);
        }
        // Done while the space is still empty; the cell size and count are worked out from the
        // description instead of from added shapes.
        if (index == ChipmunkIndex::SpatialHash) useSpatialHash(scene);
        for (const CountedPair& pair : scene.counted) {
            cpCollisionHandler* handler = cpSpaceAddCollisionHandler(_space, pair.a, pair.b);
            handler->beginFunc = &countBegin;
            // The callback is a plain function without access to the runner, so it is handed the
            // address of the counter for this pair. beginCount reads the same slot.
            handler->userData = &_begins[(pair.a | pair.b) & 7u];
        }
        _bodies.reserve(scene.bodies.size());
        for (const auto& bodyDesc : scene.bodies) {
            // Area, and from it mass, follows the body's own shape and size; parts do not enter.
            // Only the dynamic case below uses the result. At density 1 a 10 x 10 box has mass 100
            // and a moment of 100 * (100 + 100) / 12, about 1667.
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
            // The pose is set before the shapes are added, because a static shape is indexed where
            // it stands when added and is not refreshed by later steps.
            cpBodySetPosition(body, cpv(bodyDesc.x, bodyDesc.y));
            cpBodySetAngle(body, bodyDesc.angle);
            if (bodyDesc.kind != BodyKind::Static) {
                cpBodySetVelocity(body, cpv(bodyDesc.vx, bodyDesc.vy));
                cpBodySetAngularVelocity(body, bodyDesc.angularVelocity);
            }
            cpSpaceAddBody(_space, body);
            std::vector<cpShape*> shapes;
            // Each part becomes a box in the body's coordinates, given by its corners: a part 4
            // wide centred at x = 3 spans 1 to 5. The last argument is the corner radius, zero for
            // sharp corners.
            for (const BoxPart& part : bodyDesc.parts)
                shapes.push_back(cpBoxShapeNew2(body,
                                                cpBBNew(part.x - part.width / 2, part.y - part.height / 2,
                                                        part.x + part.width / 2, part.y + part.height / 2),
                                                0));
            if (bodyDesc.parts.empty())
                shapes.push_back(bodyDesc.shape == ShapeKind::Box
                                     ? cpBoxShapeNew(body, bodyDesc.width, bodyDesc.height, 0)
                                     : cpCircleShapeNew(body, bodyDesc.radius, cpvzero));
            for (cpShape* shape : shapes) {
                // Pairs mix as the product: each shape gets the square root.
                cpShapeSetFriction(shape, std::sqrt(scene.friction));
                // Elasticity multiplies in the same way: for 0.25 each shape gets 0.5, and the
                // pair comes back to 0.25.
                cpShapeSetElasticity(shape, std::sqrt(scene.restitution));
                cpShapeSetSensor(shape, bodyDesc.sensor);
                // The tag serves twice: as the collision type that selects a counting handler, and
                // as the category bit of the filter. Two shapes meet only if each one's category
                // is in the other's mask. Untagged shapes keep the default type and filter.
                if (bodyDesc.tag) {
                    cpShapeSetCollisionType(shape, bodyDesc.tag);
                    cpShapeSetFilter(
                        shape, cpShapeFilterNew(CP_NO_GROUP, bodyDesc.tag, scene.senseMask[tagIndex(bodyDesc.tag)]));
                }
                cpSpaceAddShape(_space, shape);
                _shapes.push_back(shape);
            }
            _bodies.push_back(body);
        }
        for (const JointDescription& joint : scene.joints) addJoint(joint);
    }

    // Freeing a space does not free what was added to it, so that is done here first. Users go
    // before what they use: constraints and shapes point to bodies, and the space must let go of
    // an object before its memory is released.
    ~ChipmunkRunner() override {
        for (cpConstraint* constraint : _constraints) {
            cpSpaceRemoveConstraint(_space, constraint);
            cpConstraintFree(constraint);
        }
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

    // The span must hold at least as many poses as the scene has bodies; they are written in the
    // scene's order.
    void readPoses(std::span<Pose> poses) override {
        for (size_t i = 0; i < _bodies.size(); ++i) {
            const cpVect p = cpBodyGetPosition(_bodies[i]);
            poses[i] = {p.x, p.y, cpBodyGetAngle(_bodies[i])};
        }
    }

    void applySteering(std::span<const Steering> steering) override {
        for (size_t i = 0; i < _bodies.size(); ++i) {
            cpBody* body = _bodies[i];
            // Static bodies are passed over but still take up an index, so steering[i] belongs to
            // _bodies[i].
            if (cpBodyGetType(body) == CP_BODY_TYPE_STATIC) continue;
            const Steering& s = steering[i];
            // A teleport changes the position and leaves the angle alone. The next step brings the
            // moving shapes' bounds up to date.
            if (s.teleport) cpBodySetPosition(body, cpv(s.x, s.y));
            cpBodySetVelocity(body, cpv(s.vx, s.vy));
            cpBodySetAngularVelocity(body, s.angularVelocity);
        }
    }

    void step() override { cpSpaceStep(_space, _timeStep); }

    int32_t bodiesAsleep() override {
        int32_t n = 0;
        // Kinematic bodies are left out. With the engine's defaults the result is 0, since
        // sleeping is off.
        for (cpBody* body : _bodies)
            if (cpBodyGetType(body) == CP_BODY_TYPE_DYNAMIC && cpBodyIsSleeping(body)) ++n;
        return n;
    }

    int64_t beginCount(const CountedPair& pair) override { return _begins[(pair.a | pair.b) & 7u]; }

    std::string deviation() const override { return _deviation; }

private:
    // Its pivot joint is our pivot; a stiff distance joint is its pin joint
    // (equal limits) or slide joint, a soft one its damped spring of the
    // stiffness and damping that give the frequency and damping ratio on the
    // pair's reduced mass. It has no soft pivot, and the other kinds are not
    // built.
    void addJoint(const JointDescription& j) {
        // Joints refer to bodies by scene index, so this may run only after the bodies have been
        // created. The anchors are in each body's own coordinates.
        cpBody* a = _bodies[static_cast<size_t>(j.bodies[0])];
        cpBody* b = _bodies[static_cast<size_t>(j.bodies[1])];
        const cpVect anchorA = cpv(j.anchors[0].x, j.anchors[0].y);
        const cpVect anchorB = cpv(j.anchors[1].x, j.anchors[1].y);
        cpConstraint* c = nullptr;
        if (j.kind == JointKind::Pivot && j.stiff) {
            c = cpPivotJointNew2(a, b, anchorA, anchorB);
        } else if (j.kind == JointKind::Distance && j.stiff && j.jointMin == j.jointMax) {
            c = cpPinJointNew(a, b, anchorA, anchorB);
            // A new pin joint takes the anchors' present distance as its length; this replaces it
            // with the described one, so a scene that starts slightly off is pulled to the right
            // length.
            cpPinJointSetDist(c, j.jointMin);
        } else if (j.kind == JointKind::Distance && j.stiff) {
            c = cpSlideJointNew(a, b, anchorA, anchorB, j.jointMin, j.jointMax);
        } else if (j.kind == JointKind::Distance) {
            // Static and kinematic bodies have infinite mass here, which would turn the reduced
            // mass into infinity over infinity. Zero marks them instead.
            const double massA = cpBodyGetType(a) == CP_BODY_TYPE_DYNAMIC ? cpBodyGetMass(a) : 0;
            const double massB = cpBodyGetType(b) == CP_BODY_TYPE_DYNAMIC ? cpBodyGetMass(b) : 0;
            // Two dynamic bodies give the reduced mass: 6 and 3 make 18 / 9 = 2. Against a body
            // that cannot be pushed, the dynamic one's mass counts alone.
            const double mass = massA > 0 && massB > 0 ? massA * massB / (massA + massB) : massA > 0 ? massA : massB;
            const double omega = 2 * std::numbers::pi * j.frequency;
            // Stiffness is mass * omega^2 and damping 2 * mass * ratio * omega. With mass 1,
            // frequency 1 and ratio 0.5, omega is about 6.28, stiffness about 39.5 and damping
            // about 6.28. The rest length is the middle of the limits.
            c = cpDampedSpringNew(a, b, anchorA, anchorB, (j.jointMin + j.jointMax) / 2, mass * omega * omega,
                                  2 * mass * j.damping * omega);
        } else {
            _deviation = "only stiff pivot and distance joints are built";
            // No constraint was made, so the steps below, which need one, are skipped; the scene
            // runs on without this joint.
            return;
        }
        cpConstraintSetCollideBodies(c, !j.ignore);
        cpSpaceAddConstraint(_space, c);
        _constraints.push_back(c);
    }

    // The moving shapes go into a spatial hash instead of the tree; the
    // static ones stay in their tree.
    void useSpatialHash(const SceneDescription& scene) {
        std::vector<double> extents;
        int shapes = 0;
        for (const auto& b : scene.bodies) {
            // Static bodies and single parts count towards the number of cells, while the size
            // below comes from moving bodies without parts, so a large container does not widen
            // the cells.
            shapes += b.parts.empty() ? 1 : static_cast<int>(b.parts.size());
            if (b.kind != BodyKind::Static && b.parts.empty()) extents.push_back(widestExtent(b));
        }
        std::sort(extents.begin(), extents.end());
        // For an even count this is the upper of the two middle values: 4, 6, 8, 10 give 8, and so
        // cells 24 wide. With no moving body the size falls back to 1.
        const double typical = extents.empty() ? 1 : extents[extents.size() / 2];
        const double cell = kHashCellPerBody * typical;
        // At least 1000 cells: 50 shapes would ask for 500 and get 1000, 500 shapes get 5000.
        const int cells = std::max(1000, kHashCellsPerShape * shapes);
        cpSpaceUseSpatialHash(_space, cell, cells);
        char text[96];
        std::snprintf(text, sizeof text, "spatial hash of %d cells of %g x %g", cells, cell, cell);
        _deviation = text;
    }

    static int tagIndex(uint32_t tag) { return tag == 1u ? 0 : tag == 2u ? 1 : 2; }

    // Called when two shapes with the handler's types start to touch. Returning cpTrue lets the
    // engine go on with the contact; cpFalse would make it ignore the pair until they separate.
    static cpBool countBegin(cpArbiter*, cpSpace*, cpDataPointer counter) {
        ++*static_cast<int64_t*>(counter);
        return cpTrue;
    }

    cpSpace* _space;
    double _timeStep;
    std::vector<cpBody*> _bodies;
    // Kept, like _constraints, for the destructor; stepping and reading poses do not use it.
    std::vector<cpShape*> _shapes;
    std::vector<cpConstraint*> _constraints;
    // One counter per OR of two tags, kept to three bits: tags 1 and 2 share slot 3. The handlers
    // write here through raw pointers.
    int64_t _begins[8] = {};
    std::string _deviation;
};

}  // namespace

std::string chipmunkVersion() { return cpVersionString; }

std::unique_ptr<SceneRunner> makeChipmunkRunner(const SceneDescription& scene, const SolverSettings& settings) {
    return std::make_unique<ChipmunkRunner>(scene, settings, ChipmunkIndex::BoundingBoxTree);
}

// Differs from makeChipmunkRunner in the index alone; bodies, joints and solver settings are built
// by the same constructor, so the two can be compared directly.
std::unique_ptr<SceneRunner> makeChipmunkHashRunner(const SceneDescription& scene, const SolverSettings& settings) {
    return std::make_unique<ChipmunkRunner>(scene, settings, ChipmunkIndex::SpatialHash);
}

}  // namespace peers
