// Contact points as their own list nodes, their state questions and their
// public facade.
#include <gtest/gtest.h>

#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/Contact.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "support/ArbiterScene.h"
#include "support/FreshPhysics.h"

namespace ri_contact_test {

using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;

class RI_ContactTest : public testsupport::FreshPhysics {};

TEST_F(RI_ContactTest, ListFlagsFollowAddPopAndClearDoesNothing) {
    auto head = core::make<RI_Contact>();
    auto c = core::make<RI_Contact>();
    // Adding marks the list modified and the contact in use but leaves pushmod false; the pop
    // further down is what raises pushmod.
    head->add(c.get());
    EXPECT_TRUE(c->_inuse);
    EXPECT_EQ(head->length, 1);
    EXPECT_TRUE(head->modified);
    EXPECT_FALSE(head->pushmod);

    // clear() leaves the contact linked, so begin() still returns it. Emptying this list takes a
    // pop, which also drops the contact's _inuse flag.
    head->clear();
    EXPECT_EQ(head->begin(), c.get());

    head->pop();
    EXPECT_EQ(head->length, 0);
    EXPECT_TRUE(head->pushmod);
    EXPECT_FALSE(c->_inuse);
}

TEST_F(RI_ContactTest, InactiveUnlessActiveWithAnActiveArbiter) {
    testsupport::ArbiterScene scene;
    RI_ColArbiter* a = scene.assigned<RI_ColArbiter>(scene.circle(1, 0, 0), scene.circle(1, 1, 0));
    RI_Contact* c = a->injectContact(0, 0, 1, 0, -1, 0);
    c->active = true;
    EXPECT_FALSE(c->inactiveme());
    a->active = false;
    EXPECT_TRUE(c->inactiveme());
    a->active = true;
    c->active = false;
    EXPECT_TRUE(c->inactiveme());
    // Made directly instead of through injectContact, this contact has no arbiter, so its own
    // active flag is not enough to make it count as active.
    auto loose = core::make<RI_Contact>();
    loose->active = true;
    EXPECT_TRUE(loose->inactiveme());
}

TEST_F(RI_ContactTest, FacadeAndPositionAreMadeOnceAndSurvivePooling) {
    testsupport::ArbiterScene scene;
    RI_ColArbiter* a = scene.assigned<RI_ColArbiter>(scene.circle(1, 0, 0), scene.circle(1, 1, 0));
    // The first two arguments become the position, and the fifth is the signed distance: -0.25
    // reads back as a penetration of 0.25.
    RI_Contact* c = a->injectContact(0.5, 0.25, 1, 0, -0.25, 0);
    core::Ref<rigid::dynamics::Contact> facade = c->wrapper();
    EXPECT_EQ(c->wrapper(), facade);
    EXPECT_EQ(facade->get_penetration(), 0.25);
    EXPECT_TRUE(facade->get_fresh());
    EXPECT_EQ(facade->get_arbiter(), a->wrapper()->get_collisionArbiter());
    core::Ref<rigid::geom::Vec2> p = facade->get_position();
    EXPECT_EQ(p->get_x(), 0.5);
    // The position handed out earlier is a live view: writing px on the contact shows through p
    // without asking for it again.
    c->px = 2;
    EXPECT_EQ(p->get_x(), 2);
    EXPECT_EQ(facade->get_position(), p);
    EXPECT_EQ(facade->toString(), "{Contact}");

    // Retiring the arbiter pools its contact too. The facade stays bound to the same contact, so
    // code holding one must expect a null arbiter and zero impulses.
    scene.retire(a);
    EXPECT_EQ(facade->ri_inner.get(), c);
    EXPECT_EQ(facade->get_arbiter(), nullptr);
    EXPECT_EQ(facade->toString(), "{object-pooled}");
    // A pooled contact has no arbiter to read impulses from.
    auto impulse = facade->totalImpulse();
    EXPECT_EQ(impulse->get_x(), 0);
    EXPECT_EQ(facade->rollingImpulse(), 0);
}

}  // namespace ri_contact_test
