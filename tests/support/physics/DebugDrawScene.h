#pragma once
// A small world with something of every kind a debug drawer shows, in the
// game's pixels so that it fits a 640 x 360 view: a static ground, a stack
// of boxes and a few balls resting on it (collisions with one and two
// contact points), a turned triangle, a kinematic sensor ring that a ball
// falls through, a pool of fluid with a box floating in it, a compound of
// two bodies, and along the top one joint of each kind: a soft pivot, a soft
// weld, a soft distance and a soft line joint each holding a body from the
// world, two bars on pivots turned against each other by a motor and held by
// a soft angle joint, and two boxes hanging from a pulley. Built from the
// public interface alone, so that the engine's picture tests and the physics
// benchmarks share it.
//
// The caller owns what it returns; stepping it is deterministic.

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Record.h"
#include "rigid/constraint/AngleJoint.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/constraint/DistanceJoint.h"
#include "rigid/constraint/LineJoint.h"
#include "rigid/constraint/MotorJoint.h"
#include "rigid/constraint/PivotJoint.h"
#include "rigid/constraint/PulleyJoint.h"
#include "rigid/constraint/WeldJoint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/space/Space.h"

namespace testsupport::physics {

struct DebugDrawScene {
    core::Ref<rigid::space::Space> space;
    std::vector<core::Ref<rigid::phys::Body>> bodies;
    core::Ref<rigid::phys::Compound> compound;
    std::vector<core::Ref<rigid::constraint::Constraint>> joints;

    static constexpr double timeStep = 1.0 / 60;

    // `extraBodies` more balls in rows above the scene, for bigger worlds,
    // and `extraJoints` more joints between neighbours among them (four balls
    // each, at most a quarter of `extraBodies`), of every kind in turn.
    explicit DebugDrawScene(int32_t extraBodies = 0, int32_t extraJoints = 0) {
        using rigid::geom::Vec2;
        using rigid::phys::Body;
        using rigid::phys::BodyType;
        space = core::make<rigid::space::Space>(Vec2::weak(0, 600));
        auto box = [](double w, double h) {
            return core::make<rigid::shape::Polygon>(core::Value(rigid::shape::Polygon::box(w, h)));
        };
        auto add = [this](const core::Ref<Body>& body) {
            body->set_space(space);
            bodies.push_back(body);
            return body;
        };
        auto ground = core::make<Body>(BodyType::get_STATIC(), Vec2::weak(320, 340));
        ground->get_shapes()->add(box(620, 20));
        add(ground);
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t i = 0; i < 4 - row; ++i) {
                auto b = core::make<Body>(nullptr, Vec2::weak(90 + 22 * i + 11 * row, 319 - 21 * row));
                b->get_shapes()->add(box(20, 20));
                add(b);
            }
        for (int32_t i = 0; i < 4; ++i) {
            auto ball = core::make<Body>(nullptr, Vec2::weak(230 + 24 * i, 300 - 30 * i));
            ball->get_shapes()->add(core::make<rigid::shape::Circle>(10 + 2 * i));
            add(ball);
        }
        auto triangle = core::make<Body>(nullptr, Vec2::weak(340, 250));
        triangle->get_shapes()->add(core::make<rigid::shape::Polygon>(core::Value(core::make<core::Array>(
            std::vector<core::Value>{Vec2::get(-15, 10), Vec2::get(15, 10), Vec2::get(0, -15)}))));
        triangle->set_rotation(0.4);
        add(triangle);
        auto ring = core::make<Body>(BodyType::get_KINEMATIC(), Vec2::weak(420, 200));
        auto sense = core::make<rigid::shape::Circle>(40);
        sense->set_sensorEnabled(true);
        ring->get_shapes()->add(sense);
        add(ring);
        auto faller = core::make<Body>(nullptr, Vec2::weak(420, 60));
        faller->get_shapes()->add(core::make<rigid::shape::Circle>(8));
        add(faller);
        auto pool = core::make<Body>(BodyType::get_STATIC(), Vec2::weak(540, 300));
        auto water = box(120, 40);
        water->set_fluidEnabled(true);
        water->set_fluidProperties(core::make<rigid::phys::FluidProperties>(3, 2));
        pool->get_shapes()->add(water);
        add(pool);
        auto floater = core::make<Body>(nullptr, Vec2::weak(540, 270));
        floater->get_shapes()->add(box(24, 16));
        add(floater);
        compound = core::make<rigid::phys::Compound>();
        for (int32_t i = 0; i < 2; ++i) {
            auto part = core::make<Body>(nullptr, Vec2::weak(60 + 40 * i, 80));
            part->get_shapes()->add(box(16, 16));
            part->set_compound(compound);
            bodies.push_back(part);
        }
        compound->set_space(space);
        addJointRow();
        const size_t firstExtra = bodies.size();
        for (int32_t i = 0; i < extraBodies; ++i) {
            auto ball = core::make<Body>(nullptr, Vec2::weak(10 + 9 * (i % 200), -20 - 9 * (i / 200)));
            ball->get_shapes()->add(core::make<rigid::shape::Circle>(4));
            add(ball);
        }
        for (int32_t j = 0; j < extraJoints && 4 * (j + 1) <= extraBodies; ++j)
            linkNeighbours(j, &bodies[firstExtra + 4 * static_cast<size_t>(j)]);
    }

    // The joints along the top of the view, each soft one with a frequency low
    // enough that gravity or the motor stretches it and its spring shows.
    void addJointRow() {
        using namespace rigid::constraint;
        using rigid::geom::Vec2;
        const core::Ref<rigid::phys::Body> world = space->get_world();
        auto body = [this](double x, double y, const core::Ref<rigid::shape::Shape>& shape) {
            auto b = core::make<rigid::phys::Body>(nullptr, Vec2::weak(x, y));
            b->get_shapes()->add(shape);
            b->set_space(space);
            bodies.push_back(b);
            return b;
        };
        auto box = [](double w, double h) {
            return core::make<rigid::shape::Polygon>(core::Value(rigid::shape::Polygon::box(w, h)));
        };
        auto join = [this](const core::Ref<Constraint>& joint, double frequency = 0) {
            if (frequency > 0) {
                joint->set_stiff(false);
                joint->set_frequency(frequency);
                joint->set_damping(0.2);
            }
            joint->set_space(space);
            joints.push_back(joint);
        };
        auto swinging = body(190, 20, box(14, 14));
        join(core::make<PivotJoint>(world, swinging, Vec2::weak(160, 20), Vec2::weak(-7, 0)), 1.5);
        auto welded = body(240, 45, box(24, 10));
        join(core::make<WeldJoint>(world, welded, Vec2::weak(240, 20), Vec2::weak(0, -20), 0.3), 2);
        auto held = body(300, 50, core::make<rigid::shape::Circle>(6));
        join(core::make<DistanceJoint>(world, held, Vec2::weak(290, 20), Vec2::weak(0, 0), 25, 35), 2);
        auto sliding = body(340, 30, box(12, 12));
        join(core::make<LineJoint>(world, sliding, Vec2::weak(330, 20), Vec2::weak(0, 0), Vec2::weak(1, 1), -10, 30),
             3);
        auto left = body(470, 60, box(30, 6));
        auto right = body(530, 60, box(30, 6));
        join(core::make<PivotJoint>(world, left, Vec2::weak(470, 60), Vec2::weak(0, 0)));
        join(core::make<PivotJoint>(world, right, Vec2::weak(530, 60), Vec2::weak(0, 0)));
        join(core::make<MotorJoint>(left, right, 2));
        join(core::make<AngleJoint>(left, right, -0.5, 0.5), 1);
        auto lighter = body(575, 50, box(14, 14));
        auto heavier = body(615, 60, box(15, 15));
        join(core::make<PulleyJoint>(world, lighter, world, heavier, Vec2::weak(575, 20), Vec2::weak(0, -7),
                                     Vec2::weak(615, 20), Vec2::weak(0, -7.5), 60, 70));
    }

    // Joint `j` of the extra ones, on the four neighbouring balls from `at`
    // (9 apart in a row): its kind goes round all seven, every other one soft.
    void linkNeighbours(int32_t j, const core::Ref<rigid::phys::Body>* at) {
        using namespace rigid::constraint;
        using rigid::geom::Vec2;
        core::Ref<Constraint> joint;
        switch (j % 7) {
            case 0:
                joint = core::make<PivotJoint>(at[0], at[1], Vec2::weak(4.5, 0), Vec2::weak(-4.5, 0));
                break;
            case 1:
                joint = core::make<WeldJoint>(at[0], at[1], Vec2::weak(4.5, 0), Vec2::weak(-4.5, 0));
                break;
            case 2:
                joint = core::make<DistanceJoint>(at[0], at[1], Vec2::weak(), Vec2::weak(), 8, 10);
                break;
            case 3:
                joint = core::make<LineJoint>(at[0], at[1], Vec2::weak(), Vec2::weak(), Vec2::weak(1, 0), 8, 10);
                break;
            case 4:
                joint = core::make<AngleJoint>(at[0], at[1], -0.5, 0.5);
                break;
            case 5:
                joint = core::make<MotorJoint>(at[0], at[1], 1);
                break;
            default:
                joint = core::make<PulleyJoint>(at[0], at[1], at[2], at[3], Vec2::weak(), Vec2::weak(), Vec2::weak(),
                                                Vec2::weak(), 15, 25);
        }
        if (j % 2 == 1) {
            joint->set_stiff(false);
            joint->set_frequency(5);
        }
        joint->set_space(space);
        joints.push_back(joint);
    }

    void step(int32_t steps = 1) {
        for (int32_t i = 0; i < steps; ++i) space->step(timeStep, 10, 10);
    }

    // Every body's position and rotation, bit for bit.
    uint64_t poseHash() const {
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](double v) {
            uint64_t bits;
            static_assert(sizeof bits == sizeof v);
            std::memcpy(&bits, &v, sizeof v);
            hash = (hash ^ bits) * 1099511628211ull;
        };
        for (const auto& body : bodies) {
            mix(body->get_position()->get_x());
            mix(body->get_position()->get_y());
            mix(body->get_rotation());
        }
        return hash;
    }
};

}  // namespace testsupport::physics
