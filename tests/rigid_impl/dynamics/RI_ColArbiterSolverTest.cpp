// The contact solver of a collision arbiter, on scenes whose impulses are
// worked out by hand: a 2 x 2 box of mass 1 (inertia 2/3) resting on static
// ground with one contact under each bottom corner, and single contacts for
// the thresholds and the degenerate cases.
#include <gtest/gtest.h>

#include "rigid/Config.h"
#include "rigid/phys/BodyType.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Flags.h"
#include "support/ArbiterScene.h"
#include "support/FreshPhysics.h"

namespace ri_col_arbiter_solver_test {

using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;
using rigid_impl::phys::RI_Body;
using rigid_impl::shape::RI_Shape;
using rigid_impl::util::RI_Flags;

constexpr double kDt = 1.0 / 60;

using testsupport::setMasses;

class RI_ColArbiterSolverTest : public testsupport::FreshPhysics {
protected:
    testsupport::ArbiterScene scene;
    RI_Shape* ground = scene.box(10, 2, 0, -1, 0, rigid::phys::BodyType::get_STATIC());
    RI_Shape* box = scene.box(2, 2, 0, 1);
    RI_Body& g = *ground->body;
    RI_Body& b = *box->body;
    RI_ColArbiter* a = nullptr;

    void SetUp() override {
        setMasses(g, 0, 0);
        setMasses(b, 1, 1.5);
        a = scene.restingCorners(ground, box, left, right);
        a->restitution = 0;
    }

    RI_Contact* left = nullptr;
    RI_Contact* right = nullptr;
};

TEST_F(RI_ColArbiterSolverTest, PreStepBuildsTheBlockOfTheTwoCorners) {
    b.vely = -1;
    EXPECT_FALSE(a->preStep(kDt));
    EXPECT_TRUE(a->hc2);
    EXPECT_TRUE(a->hpc2);
    // The right corner was injected last, so it is first in the list.
    EXPECT_EQ(a->oc1, right);
    EXPECT_EQ(a->oc2, left);
    for (RI_Contact* c : {left, right}) {
        EXPECT_DOUBLE_EQ(c->inner.nMass, 0.4);
        EXPECT_DOUBLE_EQ(c->inner.tMass, 0.4);
        EXPECT_EQ(c->inner.bounce, 0);
        EXPECT_EQ(c->inner.friction, 1);
        EXPECT_EQ(c->inner.r2y, -1);
    }
    EXPECT_EQ(a->rn1b, 1);
    EXPECT_EQ(a->rn2b, -1);
    EXPECT_EQ(a->Ka, 2.5);
    EXPECT_EQ(a->Kb, -0.5);
    EXPECT_EQ(a->Kc, 2.5);
    EXPECT_DOUBLE_EQ(a->kMassa, 2.5 / 6);
    EXPECT_DOUBLE_EQ(a->kMassb, 0.5 / 6);
    EXPECT_DOUBLE_EQ(a->kMassc, 2.5 / 6);
    EXPECT_EQ(a->biasCoef, 0.6);
    EXPECT_DOUBLE_EQ(a->rMass, 1 / 1.5);
}

// The pre-step prepares the two corners together, one in each lane of a
// vector register, and a lone point by itself: each corner must get, bit for
// bit, the numbers it gets as the only point of an arbiter.
TEST_F(RI_ColArbiterSolverTest, CornersPreparedTogetherGetTheNumbersOfEachPreparedAlone) {
    b.posx = 0.125;
    b.velx = 0.3;
    b.vely = -1.7;
    b.angvel = 0.9;
    b.kinvelx = 0.05;
    b.kinangvel = -0.2;
    const auto setUp = [](RI_ColArbiter& arb) {
        arb.restitution = 0.4;
        arb.dyn_fric = 0.3;
        arb.stat_fric = 0.7;
        arb.pre_dt = kDt * 0.75;
    };
    const auto impulses = [](RI_Contact& c, double jn, double jt) {
        c.inner.jnAcc = jn;
        c.inner.jtAcc = jt;
    };
    setUp(*a);
    impulses(*left, 0.3, -0.1);
    impulses(*right, 0.2, 0.05);
    EXPECT_FALSE(a->preStep(kDt));
    ASSERT_TRUE(a->hc2);

    struct Corner {
        RI_Contact* together;
        double x;
        double lx;
        double jn;
        double jt;
        // The arbiter's terms of the corner: c1's or c2's.
        bool first;
    };
    for (const Corner& k : {Corner{right, 1, 1, 0.2, 0.05, true}, Corner{left, -1, -1, 0.3, -0.1, false}}) {
        RI_ColArbiter* lone = scene.assigned<RI_ColArbiter>(ground, box);
        lone->stamp = 1;
        lone->ptype = 0;
        lone->lnormx = 0;
        lone->lnormy = 1;
        lone->lproj = 1;
        setUp(*lone);
        RI_Contact* c = lone->injectContact(k.x, 0, 0, 1, 0, 1);
        c->inner.lr1x = k.lx;
        c->inner.lr1y = -1;
        impulses(*c, k.jn, k.jt);
        EXPECT_FALSE(lone->preStep(kDt));
        const auto& t = k.together->inner;
        const auto& o = c->inner;
        for (auto field : {&rigid_impl::dynamics::RI_IContact::r1x, &rigid_impl::dynamics::RI_IContact::r1y,
                           &rigid_impl::dynamics::RI_IContact::r2x, &rigid_impl::dynamics::RI_IContact::r2y,
                           &rigid_impl::dynamics::RI_IContact::nMass, &rigid_impl::dynamics::RI_IContact::tMass,
                           &rigid_impl::dynamics::RI_IContact::bounce, &rigid_impl::dynamics::RI_IContact::friction,
                           &rigid_impl::dynamics::RI_IContact::jnAcc, &rigid_impl::dynamics::RI_IContact::jtAcc})
            EXPECT_EQ(t.*field, o.*field);
        EXPECT_EQ(k.together->elasticity, c->elasticity);
        EXPECT_EQ(k.first ? a->rn1a : a->rn2a, lone->rn1a);
        EXPECT_EQ(k.first ? a->rt1a : a->rt2a, lone->rt1a);
        EXPECT_EQ(k.first ? a->rn1b : a->rn2b, lone->rn1b);
        EXPECT_EQ(k.first ? a->rt1b : a->rt2b, lone->rt1b);
        EXPECT_EQ(k.first ? a->k1x : a->k2x, lone->k1x);
        EXPECT_EQ(k.first ? a->k1y : a->k2y, lone->k1y);
    }
    // The corners' numbers differ, so the lanes cannot have been mixed up
    // unnoticed.
    EXPECT_NE(left->inner.nMass, right->inner.nMass);
    EXPECT_NE(a->k1y, a->k2y);
}

TEST_F(RI_ColArbiterSolverTest, BlockSolveStopsTheFallingBoxWithHalfTheImpulseAtEachCorner) {
    b.vely = -1;
    a->preStep(kDt);
    a->warmStart();
    EXPECT_EQ(b.vely, -1);
    a->applyImpulseVel();
    EXPECT_DOUBLE_EQ(left->inner.jnAcc, 0.5);
    EXPECT_DOUBLE_EQ(right->inner.jnAcc, 0.5);
    EXPECT_EQ(left->inner.jtAcc, 0);
    EXPECT_NEAR(b.vely, 0, 1e-15);
    EXPECT_NEAR(b.angvel, 0, 1e-15);
    EXPECT_EQ(b.velx, 0);
    // Further iterations keep the answer.
    a->applyImpulseVel();
    EXPECT_DOUBLE_EQ(left->inner.jnAcc, 0.5);
    EXPECT_NEAR(b.vely, 0, 1e-15);

    // The next step warm-starts with the impulses of this one.
    a->stamp = 2;
    a->injectContact(-1, 0, 0, 1, 0, 1);
    a->injectContact(1, 0, 0, 1, 0, 2);
    b.vely = -1;
    a->preStep(kDt);
    a->warmStart();
    EXPECT_NEAR(b.vely, 0, 1e-15);
}

TEST_F(RI_ColArbiterSolverTest, ImpulsesScaleWithTheStepLength) {
    a->preStep(kDt);
    left->inner.jnAcc = 4;
    left->inner.jtAcc = -2;
    a->jrAcc = 1;
    // The first pre-step of a record has nothing to scale from.
    EXPECT_EQ(a->pre_dt, kDt);
    a->stamp = 2;
    a->injectContact(-1, 0, 0, 1, 0, 1);
    a->injectContact(1, 0, 0, 1, 0, 2);
    a->preStep(kDt / 2);
    EXPECT_EQ(left->inner.jnAcc, 2);
    EXPECT_EQ(left->inner.jtAcc, -1);
    EXPECT_EQ(a->jrAcc, 0.5);
}

TEST_F(RI_ColArbiterSolverTest, RestitutionBouncesOnlyBeyondTheThreshold) {
    a->restitution = 0.5;
    const struct { double speed, bounce; } cases[] = {{-30, 0}, {-39.8, 0}, {-40, -20}, {-50, -25}};
    for (const auto& c : cases) {
        b.vely = c.speed;
        a->preStep(kDt);
        EXPECT_EQ(left->inner.bounce, c.bounce) << c.speed;
        EXPECT_EQ(left->elasticity, 0.5);
    }
}

TEST_F(RI_ColArbiterSolverTest, StaticFrictionUpToTheThresholdSpeed) {
    a->stat_fric = 2;
    a->dyn_fric = 1;
    b.velx = 2;
    a->preStep(kDt);
    EXPECT_EQ(left->inner.friction, 2);
    b.velx = 2.000001;
    a->preStep(kDt);
    EXPECT_EQ(left->inner.friction, 1);
}

// A surface velocity is given in the contact's own frame: its x along the
// tangent t = (-ny, nx), its y along the normal. The solver drives the second
// body's velocity relative to the first to the sum of the two, so the ground
// carries what rests on it and a box's own surface walks it along the ground.
TEST_F(RI_ColArbiterSolverTest, SurfaceVelocitiesCarryTheBoxAlongTheTangentAndTheNormal) {
    struct Case {
        double groundx, groundy, boxx, boxy;
        double velx, vely;
    };
    // The normal points up from the ground, so the tangent points to -x.
    const Case cases[] = {
        {0.5, 0, 0, 0, -0.5, 0},
        {-0.5, 0, 0, 0, 0.5, 0},
        {0, 0, 0.5, 0, -0.5, 0},
        {0.25, 0, 0.25, 0, -0.5, 0},
        {0.25, 0, -0.25, 0, 0, 0},
        {0, 0.3, 0, 0, 0, 0.3},
        {0.5, 0.125, 0, 0.125, -0.5, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ground (" << c.groundx << ", " << c.groundy << "), box (" << c.boxx << ", "
                                        << c.boxy << ")");
        for (RI_Contact* k : {left, right}) k->inner.jnAcc = k->inner.jtAcc = 0;
        g.svelx = c.groundx;
        g.svely = c.groundy;
        b.svelx = c.boxx;
        b.svely = c.boxy;
        b.velx = b.angvel = 0;
        b.vely = -1;
        a->pre_dt = -1;
        ASSERT_FALSE(a->preStep(kDt));
        ASSERT_EQ(a->nx, 0);
        ASSERT_EQ(a->ny, 1);
        for (int i = 0; i < 60; ++i) a->applyImpulseVel();
        EXPECT_NEAR(b.velx, c.velx, 1e-9);
        EXPECT_NEAR(b.vely, c.vely, 1e-9);
        EXPECT_NEAR(b.angvel, 0, 1e-9);
        EXPECT_EQ(g.velx, 0) << "the static ground stays";
    }
}

TEST_F(RI_ColArbiterSolverTest, BiasDependsOnTheBodiesAndTheContinuousMark) {
    a->preStep(kDt);
    EXPECT_EQ(a->biasCoef, rigid::Config::contactStaticBiasCoef);
    a->continuous = true;
    a->preStep(kDt);
    EXPECT_EQ(a->biasCoef, rigid::Config::contactContinuousStaticBiasCoef);
    EXPECT_FALSE(a->continuous);
    g.type = RI_Flags::id_BodyType_DYNAMIC;
    a->preStep(kDt);
    EXPECT_EQ(a->biasCoef, rigid::Config::contactBiasCoef);
    a->continuous = true;
    a->preStep(kDt);
    EXPECT_EQ(a->biasCoef, rigid::Config::contactContinuousBiasCoef);
}

TEST_F(RI_ColArbiterSolverTest, CoincidentPointsAreSolvedThroughTheDeeperOneAlone) {
    left->px = right->px = 0;
    left->dist = -0.3;
    right->dist = -0.1;
    b.vely = -1;
    EXPECT_FALSE(a->preStep(kDt));
    EXPECT_FALSE(a->hc2);
    EXPECT_TRUE(a->hpc2);
    EXPECT_EQ(a->oc1, left);
    EXPECT_EQ(a->c1, &left->inner);
    EXPECT_TRUE(left->active);
    EXPECT_FALSE(right->active);
    a->applyImpulseVel();
    // One point under the centre: the whole impulse there, no turn.
    EXPECT_DOUBLE_EQ(left->inner.jnAcc, 1);
    EXPECT_EQ(right->inner.jnAcc, 0);
    EXPECT_NEAR(b.vely, 0, 1e-15);
    EXPECT_EQ(b.angvel, 0);
}

TEST_F(RI_ColArbiterSolverTest, SeparatingCornersGetNoImpulse) {
    b.vely = 1;
    a->preStep(kDt);
    a->applyImpulseVel();
    EXPECT_EQ(left->inner.jnAcc, 0);
    EXPECT_EQ(right->inner.jnAcc, 0);
    EXPECT_EQ(b.vely, 1);
}

TEST_F(RI_ColArbiterSolverTest, PositionCorrectionLiftsTheSunkenBoxByTheBiasedDepth) {
    b.posy = 0.5;
    a->preStep(kDt);
    a->applyImpulsePos();
    // Depth 0.5 less the slop 0.2, times the static bias 0.6, at both corners.
    EXPECT_NEAR(b.posy, 0.5 + 0.6 * 0.3, 1e-12);
    EXPECT_NEAR(b.rot, 0, 1e-15);
    EXPECT_EQ(g.posy, -1);
    EXPECT_DOUBLE_EQ(a->kMassa, 2.5);

    // Within the slop nothing moves.
    b.posy = 0.9;
    a->applyImpulsePos();
    EXPECT_EQ(b.posy, 0.9);
}

TEST_F(RI_ColArbiterSolverTest, OneCornerDownTurnsTheBox) {
    left->stamp = 0;
    b.posy = 0.5;
    EXPECT_FALSE(a->preStep(kDt));
    EXPECT_FALSE(a->hpc2);
    a->applyImpulsePos();
    EXPECT_GT(b.posy, 0.5);
    EXPECT_GT(b.rot, 0);
    // A small turn keeps the rotation's sine and cosine on the unit circle.
    EXPECT_NEAR(b.axisx * b.axisx + b.axisy * b.axisy, 1, 1e-12);
}

class RI_ColArbiterSingleTest : public testsupport::FreshPhysics {
protected:
    testsupport::ArbiterScene scene;
    RI_Shape* c1 = scene.circle(1, 0, 0, rigid::phys::BodyType::get_STATIC());
    RI_Shape* c2 = scene.circle(1, 0, 1.5);
    RI_Body& g = *c1->body;
    RI_Body& b = *c2->body;
    RI_ColArbiter* a = nullptr;
    RI_Contact* c = nullptr;

    void SetUp() override {
        setMasses(g, 0, 0);
        setMasses(b, 1, 2);
        a = scene.assigned<RI_ColArbiter>(c1, c2);
        a->stamp = 1;
        a->ptype = 2;
        a->radius = 2;
        c = a->injectContact(0, 0.75, 0, 1, -0.5, 0);
        c->inner.lr1x = c->inner.lr1y = 0;
        c->inner.lr2x = c->inner.lr2y = 0;
    }
};

TEST_F(RI_ColArbiterSingleTest, RollingFrictionNeedsARadiusAndIsBoundByTheNormalImpulse) {
    b.angvel = 3;
    a->rfric = 0;
    a->preStep(kDt);
    c->inner.jnAcc = 1;
    a->applyImpulseVel();
    EXPECT_EQ(a->jrAcc, 0);

    a->radius = 0;
    a->rfric = 10;
    a->jrAcc = 0.25;
    a->applyImpulseVel();
    EXPECT_EQ(a->jrAcc, 0.25);
}

TEST_F(RI_ColArbiterSingleTest, RollingFrictionSlowsTheSpin) {
    b.angvel = 3;
    a->rfric = 10;
    a->dyn_fric = a->stat_fric = 0;
    a->preStep(kDt);
    c->inner.jnAcc = 1;
    a->applyImpulseVel();
    // rMass = 1/2: the spin of 3 is stopped by an impulse of -1.5, within
    // the bound of 10.
    EXPECT_EQ(a->jrAcc, -1.5);
    EXPECT_EQ(b.angvel, 0);
}

TEST_F(RI_ColArbiterSingleTest, CirclesPushApartAlongTheLineOfCentres) {
    a->preStep(kDt);
    a->applyImpulsePos();
    // Overlap 0.5 less the slop 0.2, times the static bias 0.6.
    EXPECT_NEAR(b.posy, 1.5 + 0.6 * 0.3, 1e-12);
    EXPECT_EQ(g.posy, 0);
}

TEST_F(RI_ColArbiterSingleTest, CoincidentCentresNudgeTheMovableBody) {
    b.posy = 0;
    a->preStep(kDt);
    a->applyImpulsePos();
    EXPECT_EQ(b.posx, 10 * rigid::Config::epsilon);
    EXPECT_EQ(g.posx, 0);
    EXPECT_EQ(b.posy, 0);
}

TEST_F(RI_ColArbiterSingleTest, CentresPastEachOtherArePushedBackOutward) {
    // The second circle's centre went below the first's while the normal
    // still points up: the correction lifts it back, by the error of that
    // side, and does not push it further down.
    b.posy = -2;
    a->preStep(kDt);
    a->applyImpulsePos();
    EXPECT_NEAR(b.posy, -2 + 0.6 * 1.8, 1e-12);
}

}  // namespace ri_col_arbiter_solver_test
