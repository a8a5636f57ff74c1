// The fluid arbiter: buoyancy from the displaced masses and gravity, the drag
// switch, the step-length scaling of the drag impulses, and the public
// fluid arbiter's impulses and centre.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "rigid/Config.h"
#include "rigid/dynamics/FluidArbiter.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_FluidProperties.h"
#include "support/ArbiterScene.h"
#include "support/FreshPhysics.h"

namespace ri_fluid_arbiter_test {

using rigid_impl::dynamics::RI_FluidArbiter;
using rigid_impl::phys::RI_Body;
using rigid_impl::phys::RI_FluidProperties;
using rigid_impl::shape::RI_Shape;

class RI_FluidArbiterTest : public testsupport::FreshPhysics {
protected:
    testsupport::ArbiterScene scene;
    RI_Shape* solid = scene.box(2, 2, 0, 1);
    RI_Shape* water = scene.box(4, 4, 0, 0);
    RI_Body& b1 = *solid->body;
    RI_Body& b2 = *water->body;
    RI_FluidArbiter* a = nullptr;

    void SetUp() override {
        for (RI_Body* b : {&b1, &b2}) testsupport::setMasses(*b, 0.5, 0.25);
        a = scene.assigned<RI_FluidArbiter>(solid, water);
        a->inject(1, 0, 0.5);
    }

    // Makes a shape a fluid of the given (internal) density and viscosity.
    static void makeFluid(RI_Shape* s, double density, double viscosity) {
        s->fluidEnabled = true;
        s->fluidProperties = core::make<RI_FluidProperties>();
        s->fluidProperties->density = density;
        s->fluidProperties->viscosity = viscosity;
    }

    // The rate of the linear drag the pre-step set up, read back from its
    // softness: lgamma = gamma / (gamma + 1) with gamma = 1 / ((2 + w) w) and
    // w = 2 pi rate dt.
    static double linearDragRate(const RI_FluidArbiter& a, double dt) {
        const double gamma = a.lgamma / (1 - a.lgamma);
        const double w = std::sqrt(1 + 1 / gamma) - 1;
        return w / (2 * std::numbers::pi * dt);
    }

    // Restores a setting of the engine when the test ends, however it ends.
    struct KeptSetting {
        explicit KeptSetting(double& setting) : setting(setting), saved(setting) {}
        ~KeptSetting() { setting = saved; }
        KeptSetting(const KeptSetting&) = delete;
        KeptSetting& operator=(const KeptSetting&) = delete;
        double& setting;
        double saved;
    };
};

TEST_F(RI_FluidArbiterTest, AssignStartsWithAnUpwardFlowAndNoDragImpulse) {
    EXPECT_EQ(a->nx, 0);
    EXPECT_EQ(a->ny, 1);
    EXPECT_EQ(a->pre_dt, -1);
    EXPECT_EQ(a->overlap, 1);
    EXPECT_EQ(a->centroidy, 0.5);
}

TEST_F(RI_FluidArbiterTest, BuoyancyOfTheFluidSidePushesTheSolidSide) {
    makeFluid(water, 2, 0);
    a->ri_preStep(0, 10, 0.5);
    EXPECT_EQ(a->buoyx, 0);
    EXPECT_EQ(a->buoyy, 10);
    // Both bodies are dynamic: the solid loses 10 x imass, the fluid gains it.
    EXPECT_EQ(b1.vely, -5);
    EXPECT_EQ(b2.vely, 5);
    EXPECT_EQ(a->r1y, -0.5);
    EXPECT_EQ(a->r2y, 0.5);
    EXPECT_TRUE(a->nodrag);
    EXPECT_EQ(a->dampx, 0);
    EXPECT_EQ(a->adamp, 0);

    // Without viscosity the drag changes nothing.
    a->warmStart();
    a->applyImpulseVel();
    EXPECT_EQ(b1.vely, -5);
    EXPECT_EQ(b2.vely, 5);
}

TEST_F(RI_FluidArbiterTest, NoGravityNoBuoyancy) {
    makeFluid(water, 2, 0);
    a->ri_preStep(0, 0, 0.5);
    EXPECT_EQ(a->buoyx, 0);
    EXPECT_EQ(a->buoyy, 0);
    EXPECT_EQ(b1.vely, 0);
}

TEST_F(RI_FluidArbiterTest, OnlyDynamicBodiesFeelBuoyancy) {
    makeFluid(water, 2, 0);
    b2.type = rigid_impl::util::RI_Flags::id_BodyType_KINEMATIC;
    a->ri_preStep(0, 10, 0.5);
    EXPECT_EQ(b1.vely, -5);
    EXPECT_EQ(b2.vely, 0);
}

TEST_F(RI_FluidArbiterTest, EqualFluidsSinkTheOneFurtherAlongGravity) {
    makeFluid(water, 2, 0);
    makeFluid(solid, 2, 0);
    // The solid's centre (y = 1) lies further along gravity (0, 10) than the
    // water's (y = 0): it is pushed along gravity, the water against it.
    a->ri_preStep(0, 10, 0.5);
    EXPECT_EQ(a->buoyy, -20);
    EXPECT_EQ(b1.vely, 10);
    // Equal projections: the second shape is pushed along gravity.
    b1.vely = 0;
    a->ri_preStep(10, 0, 0.5);
    EXPECT_EQ(a->buoyx, 20);
}

TEST_F(RI_FluidArbiterTest, ViscosityTurnsTheDragOnAndItsImpulsesFollowTheStepLength) {
    makeFluid(water, 2, 1);
    b1.velx = 3;
    a->ri_preStep(0, 0, 0.5);
    EXPECT_FALSE(a->nodrag);
    // The flow: the water's velocity relative to the solid.
    EXPECT_EQ(a->nx, -1);
    EXPECT_EQ(a->ny, 0);
    EXPECT_GT(a->lgamma, 0);
    EXPECT_GT(a->vMassa, 0);
    a->warmStart();
    a->applyImpulseVel();
    EXPECT_LT(b1.velx, 3);
    EXPECT_GT(b2.velx, 0);
    EXPECT_GT(a->dampx, 0);

    const double damp = a->dampx;
    a->ri_preStep(0, 0, 0.25);
    EXPECT_EQ(a->dampx, damp / 2);
}

// The solid box (2 x 2, area 4) moves through the water, which overlaps a
// quarter of it. Its edge facing the way it moves drags fully and the edge
// behind it by the vacuum factor; the edges along the flow do not drag. Each
// of the two counts linear drag 0.5 x viscosity 1 x overlap 1 / area 4 x
// length 2, over the perimeter 8: 0.015625.
TEST_F(RI_FluidArbiterTest, TrailingEdgesDragByTheVacuumFactor) {
    makeFluid(water, 2, 1);
    const KeptSetting keep(rigid::Config::fluidVacuumDrag);
    const struct {
        double vacuum;
        double velx, vely;
        double rate;
    } cases[] = {
        {0, 3, 0, 0.015625},     {0.5, 3, 0, 0.0234375}, {1, 3, 0, 0.03125},
        {0.5, -3, 0, 0.0234375}, {0, 0, 3, 0.015625},    {0.25, 0, -3, 0.01953125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vacuum " << c.vacuum << ", velocity (" << c.velx << ", " << c.vely << ")");
        rigid::Config::fluidVacuumDrag = c.vacuum;
        b1.velx = c.velx;
        b1.vely = c.vely;
        b2.velx = b2.vely = 0;
        a->ri_preStep(0, 0, 0.5);
        EXPECT_NEAR(linearDragRate(*a, 0.5), c.rate, 1e-12);
    }
}

TEST_F(RI_FluidArbiterTest, ASlowFlowKeepsTheLastDirection) {
    makeFluid(water, 2, 1);
    b1.velx = 1e-9;
    a->ri_preStep(0, 0, 0.5);
    EXPECT_EQ(a->nx, 0);
    EXPECT_EQ(a->ny, 1);
}

TEST_F(RI_FluidArbiterTest, RetireKeepsTheMeasuresAndForgetsTheStepLength) {
    makeFluid(water, 2, 0);
    a->ri_preStep(0, 10, 0.5);
    scene.retire(a);
    EXPECT_EQ(a->pre_dt, -1);
    EXPECT_EQ(a->overlap, 1);
    EXPECT_EQ(a->buoyy, 10);
    EXPECT_EQ(RI_FluidArbiter::ri_pool, a);
}

TEST_F(RI_FluidArbiterTest, PublicImpulsesAreSeenFromEitherBody) {
    makeFluid(water, 2, 0);
    a->ri_preStep(0, 10, 0.5);
    a->dampx = 1;
    a->dampy = 2;
    a->adamp = 3;
    auto f = a->wrapper()->get_fluidArbiter();
    auto v = [](const core::Ref<rigid::geom::Vec3>& x) {
        return std::vector<double>{x->get_x(), x->get_y(), x->get_z()};
    };
    EXPECT_EQ(v(f->buoyancyImpulse()), (std::vector<double>{0, 10, 0}));
    // Lever arm of the fluid body: (0, 0.5); of the solid: (0, -0.5).
    EXPECT_EQ(v(f->buoyancyImpulse(b2.wrapper())), (std::vector<double>{0, 10, 0}));
    EXPECT_EQ(v(f->buoyancyImpulse(b1.wrapper())), (std::vector<double>{-0.0, -10, -0.0}));
    EXPECT_EQ(v(f->dragImpulse()), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(v(f->dragImpulse(b1.wrapper())), (std::vector<double>{-1, -2, -3}));
    EXPECT_EQ(v(f->totalImpulse(b2.wrapper())), (std::vector<double>{1, 12, 3}));
}

TEST_F(RI_FluidArbiterTest, PublicPositionIsALiveViewOfTheCentre) {
    auto f = a->wrapper()->get_fluidArbiter();
    core::Ref<rigid::geom::Vec2> p = f->get_position();
    EXPECT_EQ(p->get_y(), 0.5);
    a->centroidx = 2;
    EXPECT_EQ(p->get_x(), 2);
    p->set_x(4);
    EXPECT_EQ(a->centroidx, 4);
    core::Ref<rigid::geom::Vec2> weak = rigid::geom::Vec2::weak(7, 8);
    EXPECT_EQ(f->set_position(weak), p);
    EXPECT_EQ(a->centroidx, 7);
    EXPECT_EQ(a->centroidy, 8);
    EXPECT_EQ(weak->ri_inner, nullptr);
    EXPECT_EQ(f->get_position(), p);
}

}  // namespace ri_fluid_arbiter_test
