// A body in a fluid: buoyed by the weight of the fluid it displaces, dragged
// by its viscosity, and heard by FLUID listeners as it enters and leaves.
// The world is built at the game's scale (lengths in pixels, gravity 100
// pixels per second squared downwards).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Record.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "support/FreshPhysics.h"

namespace space_fluid_test {

using rigid::callbacks::CbEvent;
using rigid::callbacks::CbType;
using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;

constexpr double kDt = 1.0 / 60;
constexpr double kGravity = 100;

// A pool of fluid 200 wide and 60 deep with its surface at y = 0.
class SpaceFluidTest : public testsupport::FreshPhysics {
protected:
    void build(double gravity, double fluidDensity, double viscosity) {
        space = core::make<rigid::space::Space>(Vec2::weak(0, -gravity));
        // Only the fluid slows a body here.
        space->set_worldLinearDrag(0);
        space->set_worldAngularDrag(0);
        pool = core::make<Body>(BodyType::get_STATIC(), Vec2::weak(0, -30));
        auto water = core::make<rigid::shape::Polygon>(core::Value(rigid::shape::Polygon::box(200, 60)));
        water->set_fluidEnabled(true);
        water->set_fluidProperties(core::make<rigid::phys::FluidProperties>(fluidDensity, viscosity));
        pool->get_shapes()->add(water);
        space->get_bodies()->push(pool);
    }

    // A dynamic 20 x 20 box of the given density centred at (x, y).
    core::Ref<Body> drop(double x, double y, double density = 1) {
        auto body = core::make<Body>(nullptr, Vec2::weak(x, y));
        auto material = core::make<rigid::phys::Material>(0, 1, 2, density);
        body->get_shapes()->add(
            core::make<rigid::shape::Polygon>(core::Value(rigid::shape::Polygon::box(20, 20)), material));
        space->get_bodies()->push(body);
        return body;
    }

    void listen(const core::Ref<CbEvent>& event, const std::string& name) {
        auto handler = core::make<core::Function>([this, name](std::span<const core::Value>) {
            log.push_back(name + "@" + std::to_string(space->get_timeStamp()));
            return core::Value();
        });
        space->get_listeners()->push(core::make<rigid::callbacks::InteractionListener>(
            event, rigid::callbacks::InteractionType::get_FLUID(), core::Value(CbType::get_ANY_BODY()),
            core::Value(CbType::get_ANY_BODY()), handler));
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) space->step(kDt);
    }

    core::Ref<rigid::space::Space> space;
    core::Ref<Body> pool;
    std::vector<std::string> log;
};

// From rest under the surface, the first step's velocity is gravity's less
// the displaced fluid's weight per unit mass: g (1 - fluid density / body
// density). Drag can only take from that, never add.
TEST_F(SpaceFluidTest, ASubmergedBodyIsBuoyedByTheFluidItDisplaces) {
    struct Case {
        double bodyDensity, fluidDensity;
    };
    for (const Case c : {Case{1, 2}, Case{1, 4}, Case{3, 2}, Case{2, 2}}) {
        SCOPED_TRACE(testing::Message() << "body " << c.bodyDensity << " in fluid " << c.fluidDensity);
        build(kGravity, c.fluidDensity, 0);
        auto box = drop(0, -30, c.bodyDensity);
        step();
        const double expected = kGravity * kDt * (c.fluidDensity / c.bodyDensity - 1);
        EXPECT_NEAR(box->get_velocity()->get_y(), expected, 1e-9);
        EXPECT_NEAR(box->get_velocity()->get_x(), 0, 1e-12);
    }
}

TEST_F(SpaceFluidTest, ABodyHalfInTheFluidIsBuoyedByHalfOfIt) {
    build(kGravity, 2, 0);
    auto box = drop(0, 0);
    step();
    // Half of it displaces fluid of twice its density: buoyancy and weight
    // cancel.
    EXPECT_NEAR(box->get_velocity()->get_y(), 0, 1e-9);
}

TEST_F(SpaceFluidTest, AViscousFluidDragsAMovingBody) {
    build(0, 1, 4);
    auto inFluid = drop(-40, -30);
    auto inAir = drop(40, 60);
    for (const auto& body : {inFluid, inAir}) {
        body->set_velocity(Vec2::weak(50, 0));
        body->set_angularVel(2);
    }
    step(30);
    const double vx = inFluid->get_velocity()->get_x();
    EXPECT_LT(vx, 40);
    EXPECT_GT(vx, 0);
    EXPECT_NEAR(inFluid->get_velocity()->get_y(), 0, 1e-9);
    EXPECT_LT(inFluid->get_angularVel(), 1.5);
    EXPECT_GT(inFluid->get_angularVel(), 0);
    EXPECT_EQ(inAir->get_velocity()->get_x(), 50);
    EXPECT_EQ(inAir->get_angularVel(), 2);
}

TEST_F(SpaceFluidTest, EnteringAndLeavingTheFluidBeginAndEndTheInteraction) {
    build(0, 2, 1);
    listen(CbEvent::get_BEGIN(), "begin");
    listen(CbEvent::get_END(), "end");
    // 20 pixels above the surface, moving down at 600 pixels a second (10
    // per step): its lower face reaches the surface after the third step
    // (touching is not flowing) and is below it in the fourth.
    auto box = drop(0, 30);
    box->set_velocity(Vec2::weak(0, -600));
    step(3);
    EXPECT_TRUE(log.empty());
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin@4"}));
    // Thrown back out, 50 pixels a step: still in the fluid when the fifth
    // step looks, clear of it by the sixth.
    box->set_velocity(Vec2::weak(0, 3000));
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"begin@4", "end@6"}));
}

}  // namespace space_fluid_test
