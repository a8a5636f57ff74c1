#pragma once
// A small world with something of every kind a debug drawer shows, in the
// game's pixels so that it fits a 640 x 360 view: a static ground, a stack
// of boxes and a few balls resting on it (collisions with one and two
// contact points), a turned triangle, a kinematic sensor ring that a ball
// falls through, a pool of fluid with a box floating in it, and a compound of
// two bodies. Built from the public interface alone, so that the engine's
// picture tests and the physics benchmarks share it.
//
// The caller owns what it returns; stepping it is deterministic.

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Record.h"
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

    static constexpr double timeStep = 1.0 / 60;

    // `extraBodies` more balls in rows above the scene, for bigger worlds.
    explicit DebugDrawScene(int32_t extraBodies = 0) {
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
        for (int32_t i = 0; i < extraBodies; ++i) {
            auto ball = core::make<Body>(nullptr, Vec2::weak(10 + 9 * (i % 200), -20 - 9 * (i / 200)));
            ball->get_shapes()->add(core::make<rigid::shape::Circle>(4));
            add(ball);
        }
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
