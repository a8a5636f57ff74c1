// A body's contact queries: the bodies linked through arbiters, the crush
// factor and the impulse sums over its active arbiters.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rigid/callbacks/InteractionType.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_Space.h"
#include "support/ArbiterScene.h"
#include "support/FreshPhysics.h"

namespace body_contacts_test {

using rigid::phys::Body;
using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_FluidArbiter;
using rigid_impl::dynamics::RI_SensorArbiter;
using rigid_impl::shape::RI_Shape;

void expectVec(const core::Ref<rigid::geom::Vec3>& v, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(v->get_x(), x);
    EXPECT_DOUBLE_EQ(v->get_y(), y);
    EXPECT_DOUBLE_EQ(v->get_z(), z);
}

// Body A touches B and E (collisions), C (fluid) and D (sensor).
class BodyContactsTest : public testsupport::FreshPhysics {
protected:
    BodyContactsTest() {
        toB = collision(b, 0, 1, 5, 11);
        toE = collision(e, 0, -1, 5, 12);
        fluid = scene.assigned<RI_FluidArbiter>(a, c);
        fluid->buoyx = 1;
        fluid->buoyy = 2;
        fluid->dampx = 0.5;
        sensor = scene.assigned<RI_SensorArbiter>(a, d);
    }

    // A collision arbiter from A to `other` with one contact at A's centre
    // pushing along (nx, ny) with normal impulse jn.
    RI_ColArbiter* collision(RI_Shape* other, double nx, double ny, double jn, int32_t hash) {
        RI_ColArbiter* arb = scene.assigned<RI_ColArbiter>(a, other);
        arb->stamp = 1;
        rigid_impl::dynamics::RI_Contact* contact = arb->injectContact(0, 0, nx, ny, -0.1, hash);
        contact->inner.jnAcc = jn;
        arb->cleanupContacts();
        return arb;
    }
    core::Ref<Body> pub(RI_Shape* s) { return s->body->wrapper(); }

    testsupport::ArbiterScene scene;
    RI_Shape* a = scene.box(2, 2, 0, 0);
    RI_Shape* b = scene.box(2, 2, 0, 2);
    RI_Shape* c = scene.box(2, 2, 2, 0);
    RI_Shape* d = scene.box(2, 2, -2, 0);
    RI_Shape* e = scene.box(2, 2, 0, -2);
    RI_ColArbiter* toB;
    RI_ColArbiter* toE;
    RI_FluidArbiter* fluid;
    RI_SensorArbiter* sensor;
};

TEST_F(BodyContactsTest, SumsCountTheirKindOfArbiterFromThisBodysSide) {
    core::Ref<Body> body = pub(a);
    // A is the first body of every arbiter: it feels the opposite pushes.
    expectVec(body->normalImpulse(), 0, 0, 0);
    expectVec(body->normalImpulse(pub(b)), 0, -5, 0);
    expectVec(body->normalImpulse(pub(e)), 0, 5, 0);
    expectVec(body->normalImpulse(pub(c)), 0, 0, 0);
    expectVec(body->tangentImpulse(), 0, 0, 0);
    expectVec(body->buoyancyImpulse(), -1, -2, 0);
    expectVec(body->dragImpulse(), -0.5, 0, 0);
    expectVec(body->totalFluidImpulse(), -1.5, -2, 0);
    expectVec(body->totalContactsImpulse(pub(b)), 0, -5, 0);
    // Collisions and fluids; the sensor arbiter never counts.
    expectVec(body->totalImpulse(pub(b)), 0, -5, 0);
    expectVec(body->totalImpulse(pub(c)), -1.5, -2, 0);
    expectVec(body->totalImpulse(pub(d)), 0, 0, 0);
    // Only active arbiters are shown and counted.
    toE->active = false;
    a->body->arbiters->modified = true;
    expectVec(body->normalImpulse(), 0, -5, 0);
    EXPECT_EQ(body->get_arbiters()->get_length(), 3);
    toB->jrAcc = 0.25;
    EXPECT_EQ(body->rollingImpulse(), -0.25);
    EXPECT_EQ(pub(b)->rollingImpulse(), 0.25);
}

TEST_F(BodyContactsTest, InteractingBodiesByType) {
    auto names = [&](const core::Ref<rigid::callbacks::InteractionType>& type) {
        std::vector<rigid_impl::phys::RI_Body*> out;
        for (auto it = pub(a)->interactingBodies(type)->iterator(); it->hasNext();)
            out.push_back(it->next()->ri_inner.get());
        std::sort(out.begin(), out.end());
        return out;
    };
    auto sorted = [](std::vector<rigid_impl::phys::RI_Body*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    using rigid::callbacks::InteractionType;
    EXPECT_EQ(names(nullptr), sorted({b->body, c->body, d->body, e->body}));
    EXPECT_EQ(names(InteractionType::get_COLLISION()), sorted({b->body, e->body}));
    EXPECT_EQ(names(InteractionType::get_SENSOR()), sorted({d->body}));
    // ANY given explicitly selects fluid arbiters only.
    EXPECT_EQ(names(InteractionType::get_ANY()), sorted({c->body}));
    EXPECT_EQ(names(InteractionType::get_FLUID()), sorted({c->body}));
}

TEST_F(BodyContactsTest, CrushFactorIsWhatCancelsPerMassAndStep) {
    core::Ref<Body> body = pub(a);
    EXPECT_THROW(body->crushFactor(), core::Error);
    auto space = core::make<rigid_impl::space::RI_Space>(nullptr, nullptr);
    space->pre_dt = 1.0 / 60;
    a->body->space = space.get();
    // Fluid impulses count too: take them out to see the two pushes alone.
    fluid->buoyx = fluid->buoyy = fluid->dampx = 0;
    const double mass = body->get_mass();
    EXPECT_NEAR(body->crushFactor(), (5 + 5 - 0) / (mass / 60), 1e-9);
    toE->active = false;
    a->body->arbiters->modified = true;
    EXPECT_NEAR(body->crushFactor(), 0, 1e-12);
    a->body->space = nullptr;
}

}  // namespace body_contacts_test
