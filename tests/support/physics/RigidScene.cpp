/*
 * Builds a physics space from a scene description and steps it, turning the description's units
 * into the space's pixels on the way in and back on the way out. The constructor makes materials,
 * callback types, bodies, sensor listeners and joints in that order, since each stage uses what an
 * earlier one made. Each step of a steered scene reads the poses, lets the steering decide from
 * them and applies the result before the space moves. A body's place in the description is its
 * index in the body list, and joints, poses and steering rely on that. Listeners count into the
 * scene object itself, through pointers they keep.
 */
#include "support/physics/RigidScene.h"

#include <bit>
#include <cstring>

#include "core/Record.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/constraint/AngleJoint.h"
#include "rigid/constraint/DistanceJoint.h"
#include "rigid/constraint/LineJoint.h"
#include "rigid/constraint/MotorJoint.h"
#include "rigid/constraint/PivotJoint.h"
#include "rigid/constraint/PulleyJoint.h"
#include "rigid/constraint/WeldJoint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"

namespace testsupport::physics {

namespace {

// Maps a tag to a slot from 0 to 2: 1 gives 0, 2 gives 1, and any other value gives 2, so 4 and 8
// would share a slot.
int tagIndex(uint32_t tag) { return tag == 1u ? 0 : tag == 2u ? 1 : 2; }

core::Ref<rigid::phys::BodyType> typeOf(BodyKind kind) {
    switch (kind) {
        case BodyKind::Static:
            return rigid::phys::BodyType::get_STATIC();
        case BodyKind::Kinematic:
            return rigid::phys::BodyType::get_KINEMATIC();
        case BodyKind::Dynamic:
            // Dynamic leaves the switch for the return below, which also serves a value outside
            // the enumeration.
            break;
    }
    return rigid::phys::BodyType::get_DYNAMIC();
}

core::Ref<rigid::geom::Vec2> vec(const Point& p) { return rigid::geom::Vec2::weak(p.x, p.y); }

// The joint of a description already in the scene's units.
core::Ref<rigid::constraint::Constraint> makeJoint(const JointDescription& j,
                                                   const std::vector<core::Ref<rigid::phys::Body>>& bodies) {
    using namespace rigid::constraint;
    // Turns a joint's role into the body it names; a negative index gives a null reference. The
    // bodies must therefore be built before the joints, in the description's order.
    auto body = [&](int32_t role) {
        const int32_t i = j.bodies[role];
        return i < 0 ? core::Ref<rigid::phys::Body>() : bodies[static_cast<size_t>(i)];
    };
    const Point* a = j.anchors;
    switch (j.kind) {
        case JointKind::Pivot:
            return core::make<PivotJoint>(body(0), body(1), vec(a[0]), vec(a[1]));
        case JointKind::Weld:
            return core::make<WeldJoint>(body(0), body(1), vec(a[0]), vec(a[1]), j.phase);
        case JointKind::Distance:
            return core::make<DistanceJoint>(body(0), body(1), vec(a[0]), vec(a[1]), j.jointMin, j.jointMax);
        case JointKind::Line:
            return core::make<LineJoint>(body(0), body(1), vec(a[0]), vec(a[1]), vec(j.direction), j.jointMin,
                                         j.jointMax);
        case JointKind::Angle:
            return core::make<AngleJoint>(body(0), body(1), j.jointMin, j.jointMax, j.ratio);
        case JointKind::Motor:
            return core::make<MotorJoint>(body(0), body(1), j.rate, j.ratio);
        case JointKind::Pulley:
            // The pulley, the one kind with four bodies and four anchors, is made after the
            // switch, so that the function returns a joint on every path.
            break;
    }
    return core::make<PulleyJoint>(body(0), body(1), body(2), body(3), vec(a[0]), vec(a[1]), vec(a[2]), vec(a[3]),
                                   j.jointMin, j.jointMax, j.ratio);
}

}  // namespace

// Members are initialised in the order they are declared, so the scale has to be declared before
// the space, whose gravity is multiplied by it. With 30 pixels per unit and a scene scale of 2 the
// factor is 15, and a gravity of 10 becomes 150.
RigidScene::RigidScene(const SceneDescription& scene, int32_t velocityIterations, int32_t positionIterations,
                       double pixelsPerUnit, const core::Ref<rigid::space::Broadphase>& broadphase)
    : _scene(scene),
      _velocityIterations(velocityIterations),
      _positionIterations(positionIterations),
      _scale(pixelsPerUnit / scene.scale),
      _space(core::make<rigid::space::Space>(rigid::geom::Vec2::weak(scene.gravityX * _scale, scene.gravityY * _scale),
                                             broadphase)),
      _poses(scene.bodies.size()),
      _steering(scene.bodies.size()) {
    const double k = _scale;
    // Masses stay those of the description: densities per square pixel.
    auto material =
        core::make<rigid::phys::Material>(scene.restitution, scene.friction, scene.friction, scene.density / (k * k));
    core::Ref<rigid::phys::FluidProperties> fluid;
    // Without a fluid density this stays null, and bodies marked as fluid then get ordinary
    // shapes.
    if (scene.fluidDensity > 0)
        fluid = core::make<rigid::phys::FluidProperties>(scene.fluidDensity / (k * k), scene.fluidViscosity);
    // Only tags named in a counted pair get a callback type, and a tag in several pairs gets one
    // type that they share. The body loop checks for a missing type for this reason.
    for (const CountedPair& pair : scene.counted) {
        for (uint32_t tag : {pair.a, pair.b})
            if (!_types[tagIndex(tag)]) _types[tagIndex(tag)] = core::make<rigid::callbacks::CbType>();
    }
    for (const BodySpec& bodyDesc : scene.bodies) {
        auto body = core::make<rigid::phys::Body>(typeOf(bodyDesc.kind),
                                                  rigid::geom::Vec2::weak(bodyDesc.x * k, bodyDesc.y * k));
        std::vector<core::Ref<rigid::shape::Shape>> shapes;
        if (!bodyDesc.parts.empty()) {
            // Parts take precedence over the body's shape kind. A part is placed by its centre
            // while the rectangle wants its corner: with x 0, width 4 and a factor of 2, the left
            // edge is at -4 and the width is 8.
            for (const BoxPart& part : bodyDesc.parts)
                shapes.push_back(core::make<rigid::shape::Polygon>(
                    core::Value(rigid::shape::Polygon::rect((part.x - part.width / 2) * k,
                                                            (part.y - part.height / 2) * k, part.width * k,
                                                            part.height * k)),
                    material));
        } else if (bodyDesc.shape == ShapeKind::Box) {
            shapes.push_back(core::make<rigid::shape::Polygon>(
                core::Value(rigid::shape::Polygon::box(bodyDesc.width * k, bodyDesc.height * k)), material));
        } else {
            shapes.push_back(core::make<rigid::shape::Circle>(bodyDesc.radius * k, nullptr, material));
        }
        for (const core::Ref<rigid::shape::Shape>& shape : shapes) {
            if (bodyDesc.sensor) shape->set_sensorEnabled(true);
            if (bodyDesc.fluid && fluid) {
                shape->set_fluidEnabled(true);
                shape->set_fluidProperties(fluid);
            }
            // An untagged body keeps the filter its shapes were made with.
            if (bodyDesc.tag) {
                // The filter's words are the tag's sensing group and mask.
                rigid_impl::dynamics::RI_InteractionFilter& f = *shape->ri_inner->filter;
                f.sensorGroup = static_cast<int32_t>(bodyDesc.tag);
                f.sensorMask = static_cast<int32_t>(scene.senseMask[tagIndex(bodyDesc.tag)]);
            }
        }
        if (bodyDesc.tag && _types[tagIndex(bodyDesc.tag)]) body->get_cbTypes()->add(_types[tagIndex(bodyDesc.tag)]);
        for (const core::Ref<rigid::shape::Shape>& shape : shapes) body->get_shapes()->add(shape);
        body->set_rotation(bodyDesc.angle);
        if (bodyDesc.kind != BodyKind::Static) {
            body->set_velocity(rigid::geom::Vec2::weak(bodyDesc.vx * k, bodyDesc.vy * k));
            body->set_angularVel(bodyDesc.angularVelocity);
        }
        body->set_isBullet(bodyDesc.bullet);
        // The body enters the space last, with its shapes, rotation and velocity already set.
        _space->get_bodies()->push(body);
        _bodies.push_back(body);
    }
    // The handlers below keep pointers into this vector's elements, so it is filled completely
    // before the first pointer is taken and must not grow afterwards.
    _counters.reserve(scene.counted.size());
    for (const CountedPair& pair : scene.counted) _counters.push_back({pair});
    for (Counter& counter : _counters) {
        // Two listeners for each pair, one for the start and one for the end of a sensor contact,
        // each adding to its own count. The types of both tags exist by now, as the loop over the
        // counted pairs made them.
        for (bool begin : {true, false}) {
            int64_t* count = begin ? &counter.begins : &counter.ends;
            auto handler = core::make<core::Function>([count](std::span<const core::Value>) {
                ++*count;
                return core::Value();
            });
            auto listener = core::make<rigid::callbacks::InteractionListener>(
                begin ? rigid::callbacks::CbEvent::get_BEGIN() : rigid::callbacks::CbEvent::get_END(),
                rigid::callbacks::InteractionType::get_SENSOR(), core::Value(_types[tagIndex(counter.pair.a)]),
                core::Value(_types[tagIndex(counter.pair.b)]), handler);
            _space->get_listeners()->push(listener);
            _listeners.push_back(listener);
        }
    }
    // A scene without joints gets no break listener, so its break count is left alone.
    if (scene.joints.empty()) return;
    _joints.reserve(scene.joints.size());
    for (const JointDescription& described : scene.joints) {
        // Works on a copy, so the stored description keeps its own units.
        JointDescription j = scaled(described, k);
        // A material's density is stored per thousand: the engine's masses,
        // and so its forces, are a thousandth of the description's.
        j.maxForce /= 1000;
        core::Ref<rigid::constraint::Constraint> joint = makeJoint(j, _bodies);
        joint->set_stiff(j.stiff);
        joint->set_frequency(j.frequency);
        joint->set_damping(j.damping);
        joint->set_maxForce(j.maxForce);
        joint->set_maxError(j.maxError);
        joint->set_breakUnderForce(j.breakUnderForce);
        joint->set_breakUnderError(j.breakUnderError);
        joint->set_removeOnBreak(j.removeOnBreak);
        joint->set_ignore(j.ignore);
        // The joint joins the space only once its limits and spring settings are in place.
        joint->set_space(_space);
        _joints.push_back(joint);
    }
    // This points into the scene object, which must stay at its address for as long as the space
    // can report a broken joint.
    int64_t* breaks = &_breaks;
    _breakListener = core::make<rigid::callbacks::ConstraintListener>(
        rigid::callbacks::CbEvent::get_BREAK(), core::Value(rigid::callbacks::CbType::get_ANY_CONSTRAINT()),
        core::make<core::Function>([breaks](std::span<const core::Value>) {
            ++*breaks;
            return core::Value();
        }));
    _space->get_listeners()->push(_breakListener);
}

void RigidScene::step() {
    if (_scene.steered) {
        // Steering sees the poses from before this step, in the description's units, and the
        // number of steps already finished, which is 0 on the first call. Applying it after the
        // space has stepped would delay its effect by one step.
        readPoses(_poses);
        steerArena(_scene, _steps, _poses, _steering);
        applySteering(_steering);
    }
    _space->step(_scene.timeStep, _velocityIterations, _positionIterations);
    ++_steps;
}

// Fills one pose for each body, so the span must be at least as long as the body list. Dividing by
// the scale undoes the constructor's multiplication; angles have no unit to convert.
void RigidScene::readPoses(std::span<Pose> poses) const {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        const rigid_impl::phys::RI_Body& b = *_bodies[i]->ri_inner;
        poses[i] = {b.posx / _scale, b.posy / _scale, b.rot};
    }
}

void RigidScene::applySteering(std::span<const Steering> steering) {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        rigid::phys::Body& body = *_bodies[i];
        // Static bodies are skipped but keep their index, so the steering entries still line up
        // with the bodies.
        if (body.isStatic()) continue;
        const Steering& s = steering[i];
        if (s.teleport) body.set_position(rigid::geom::Vec2::weak(s.x * _scale, s.y * _scale));
        // Velocity is replaced on every steered step, even by zero, whereas the position changes
        // only on a teleport.
        body.set_velocity(rigid::geom::Vec2::weak(s.vx * _scale, s.vy * _scale));
        body.set_angularVel(s.angularVelocity);
    }
}

// The index is not checked and must be below the number of bodies.
Pose RigidScene::pose(size_t i) const {
    const rigid_impl::phys::RI_Body& b = *_bodies[i]->ri_inner;
    return {b.posx / _scale, b.posy / _scale, b.rot};
}

int32_t RigidScene::bodiesAsleep() const {
    int32_t n = 0;
    // Static and kinematic bodies are left out, so the number can be compared with the count of
    // dynamic bodies.
    for (const auto& body : _bodies)
        if (body->isDynamic() && body->get_isSleeping()) ++n;
    return n;
}

// The tags must be given in the order the description lists them: a pair of 1 and 2 is not found
// as 2 and 1. An unlisted pair gives 0, the same as one that never touched.
int64_t RigidScene::beginCount(const CountedPair& pair) const {
    for (const Counter& c : _counters)
        if (c.pair.a == pair.a && c.pair.b == pair.b) return c.begins;
    return 0;
}

int64_t RigidScene::endCount(const CountedPair& pair) const {
    for (const Counter& c : _counters)
        if (c.pair.a == pair.a && c.pair.b == pair.b) return c.ends;
    return 0;
}

// Hashes the space's own values, not the converted ones, so the same scene built at another scale
// gives a different hash. Body order counts too, and so does the sign of a zero.
uint64_t RigidScene::poseHash() const {
    // FNV-1a over the bits of every position and rotation.
    uint64_t hash = 14695981039346656037ull;
    for (const auto& body : _bodies) {
        const rigid_impl::phys::RI_Body& b = *body->ri_inner;
        for (double v : {b.posx, b.posy, b.rot}) {
            const auto bits = std::bit_cast<uint64_t>(v);
            // Bytes go in from the lowest up, by shifting, so the result does not depend on the
            // machine's byte order. For 1.0, whose bits are 3FF0000000000000 in hex, that is six
            // zero bytes, then F0, then 3F.
            for (int i = 0; i < 8; ++i) {
                hash ^= (bits >> (8 * i)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    }
    return hash;
}

}  // namespace testsupport::physics
