// The public arbiters and contacts: what they read of the internal records,
// in the public order of the shapes, their texts and their impulse sums.
#include <gtest/gtest.h>

#include <string>

#include "rigid/callbacks/PreFlag.h"
#include "rigid/dynamics/Arbiter.h"
#include "rigid/dynamics/ArbiterType.h"
#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/Contact.h"
#include "rigid/dynamics/FluidArbiter.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "support/ArbiterScene.h"
#include "support/FreshPhysics.h"

namespace arbiter_test {

using rigid::dynamics::Arbiter;
using rigid::dynamics::CollisionArbiter;
using rigid::dynamics::Contact;
using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;
using rigid_impl::dynamics::RI_SensorArbiter;
using rigid_impl::shape::RI_Shape;

// Writes fields of internal arbiter and contact records by hand and checks what their public
// wrappers answer, so the expected values can be worked out from numbers in the tests. Wrappers
// are often fetched before a field changes, which shows that ids, states and impulses are read at
// the time of the call. The base fixture supplies two boxes from which the tests assign sensor or
// collision arbiters. A derived fixture adds a collision arbiter with a fixed normal and one
// injected contact, and cleans up the contacts before impulses are read.
struct Triple {
    double x, y, z;
};

// Compares with a tolerance of a few units in the last place, so products such as 5 * 0.6 need not
// be exact to the bit. The text names the failing case, as many calls share these three checks.
void expectVec(const core::Ref<rigid::geom::Vec3>& v, Triple t, const std::string& what) {
    EXPECT_DOUBLE_EQ(v->get_x(), t.x) << what;
    EXPECT_DOUBLE_EQ(v->get_y(), t.y) << what;
    EXPECT_DOUBLE_EQ(v->get_z(), t.z) << what;
}

class ArbiterTest : public testsupport::FreshPhysics {
protected:
    testsupport::ArbiterScene scene;
    RI_Shape* s1 = scene.box(2, 2, 0, 0);
    RI_Shape* s2 = scene.box(2, 2, 0, 1.9);

    // Builds the expected pair from the shapes' own texts in the order given, so a test states the
    // order it expects by the order of the arguments.
    std::string pairText(RI_Shape* first, RI_Shape* second) {
        return "(" + first->wrapper()->toString() + "|" + second->wrapper()->toString() + ")";
    }
};

TEST_F(ArbiterTest, ShapesAndBodiesAreNamedSmallerIdFirst) {
    RI_SensorArbiter* a = scene.assigned<RI_SensorArbiter>(s1, s2);
    s1->id = 7;
    s2->id = 3;
    // The arbiter was assigned as s1, s2, but ids 7 and 3 make s2 the public first shape, and the
    // bodies follow the shapes.
    core::Ref<Arbiter> p = a->wrapper();
    EXPECT_EQ(p->get_shape1()->ri_inner.get(), s2);
    EXPECT_EQ(p->get_shape2()->ri_inner.get(), s1);
    EXPECT_EQ(p->get_body1()->ri_inner.get(), s2->body);
    EXPECT_EQ(p->get_body2()->ri_inner.get(), s1->body);
    // Now 2 is below 3, so the same wrapper swaps its answers without being fetched again.
    s1->id = 2;
    EXPECT_EQ(p->get_shape1()->ri_inner.get(), s1);
    EXPECT_EQ(p->get_body1()->ri_inner.get(), s1->body);
}

TEST_F(ArbiterTest, StateFollowsThePreHandlerBits) {
    RI_SensorArbiter* a = scene.assigned<RI_SensorArbiter>(s1, s2);
    using rigid::callbacks::PreFlag;
    // The values 5, 1, 6 and 2 have a listed flag of their own; the rest of 0 to 7, namely 0, 3, 4
    // and 7, also read as IGNORE_ONCE.
    const struct {
        int32_t immState;
        core::Ref<PreFlag> flag;
    } cases[] = {
        {5, PreFlag::get_ACCEPT()},      {1, PreFlag::get_ACCEPT_ONCE()}, {6, PreFlag::get_IGNORE()},
        {2, PreFlag::get_IGNORE_ONCE()}, {0, PreFlag::get_IGNORE_ONCE()}, {3, PreFlag::get_IGNORE_ONCE()},
        {4, PreFlag::get_IGNORE_ONCE()}, {7, PreFlag::get_IGNORE_ONCE()},
    };
    for (const auto& c : cases) {
        a->immState = c.immState;
        EXPECT_EQ(a->wrapper()->get_state(), c.flag) << c.immState;
    }
}

TEST_F(ArbiterTest, TextsNameTheKindThePairAndTheState) {
    RI_SensorArbiter* sensor = scene.assigned<RI_SensorArbiter>(s1, s2);
    sensor->immState = 1;
    RI_ColArbiter* col = scene.assigned<RI_ColArbiter>(s1, s2);
    col->immState = 5;
    // This flag picks the tag in the text: [SD] when true, [DD] when false.
    col->stat = true;
    EXPECT_EQ(sensor->wrapper()->toString(), "SensorArbiter" + pairText(s1, s2) + "<-ACCEPT_ONCE");
    EXPECT_EQ(col->wrapper()->toString(), "CollisionArbiter" + pairText(s1, s2) + "[SD]<-ACCEPT");
    col->stat = false;
    col->immState = 6;
    EXPECT_EQ(col->wrapper()->toString(), "CollisionArbiter" + pairText(s1, s2) + "[DD]<-IGNORE");
    // Named smaller id first, whatever the stored order.
    std::swap(s1->id, s2->id);
    EXPECT_EQ(sensor->wrapper()->toString(), "SensorArbiter" + pairText(s2, s1) + "<-ACCEPT_ONCE");
    // Cleared: only the kind; retired the ordinary way: still the last pair.
    col->lazyRetire(nullptr, nullptr);
    EXPECT_EQ(col->wrapper()->toString(), "CollisionArbiter(object-pooled)");
    // Taken before the arbiter is retired, so the wrapper can still be questioned afterwards. Its
    // text keeps the pair while its body reads null.
    core::Ref<Arbiter> kept = sensor->wrapper();
    scene.retire(sensor);
    EXPECT_EQ(kept->toString(), "SensorArbiter" + pairText(s2, s1) + "<-ACCEPT_ONCE");
    EXPECT_EQ(kept->get_body1(), nullptr);
}

TEST_F(ArbiterTest, ASensorArbiterHasNoKindViewsAndNoImpulse) {
    RI_SensorArbiter* a = scene.assigned<RI_SensorArbiter>(s1, s2);
    core::Ref<Arbiter> p = a->wrapper();
    EXPECT_EQ(p->get_type(), rigid::dynamics::ArbiterType::get_SENSOR());
    EXPECT_TRUE(p->isSensorArbiter());
    EXPECT_FALSE(p->isCollisionArbiter() || p->isFluidArbiter());
    EXPECT_EQ(p->get_collisionArbiter(), nullptr);
    EXPECT_EQ(p->get_fluidArbiter(), nullptr);
    // Zero even for a body of the pair, so callers can sum impulses over arbiters without checking
    // the kind first.
    expectVec(p->totalImpulse(s1->body->wrapper(), true), {0, 0, 0}, "sensor");
    a->sleeping = true;
    EXPECT_TRUE(p->get_isSleeping());
}

TEST_F(ArbiterTest, MaterialValuesSetOnTheArbiterStayWhileTheOthersFollowTheShapes) {
    s1->wrapper()->set_material(core::make<rigid::phys::Material>(0.2, 0.25, 1, 1, 0));
    s2->wrapper()->set_material(core::make<rigid::phys::Material>(0.6, 1, 1, 1, 0));
    RI_ColArbiter* a = scene.assigned<RI_ColArbiter>(s1, s2);
    core::Ref<CollisionArbiter> p = a->wrapper()->get_collisionArbiter();
    // The mean of the two shapes: (0.2 + 0.6) / 2 = 0.4.
    EXPECT_DOUBLE_EQ(p->get_elasticity(), 0.4);
    EXPECT_EQ(p->set_elasticity(0.7), 0.7);
    // Written straight to the internal material, so the arbiter is marked invalidated by hand. The
    // next read works out the values again, skips the elasticity set above and clears the mark.
    // Friction becomes sqrt(4 * 1) = 2, where a mean would give 2.5.
    s1->material->dynamicFriction = 4;
    a->invalidated = true;
    EXPECT_DOUBLE_EQ(p->get_elasticity(), 0.7);
    EXPECT_DOUBLE_EQ(p->get_dynamicFriction(), 2);
    EXPECT_FALSE(a->invalidated);
}

TEST_F(ArbiterTest, VertexQuestionsNeedExactlyOneReferenceEdge) {
    RI_ColArbiter* a = scene.assigned<RI_ColArbiter>(s1, s2);
    core::Ref<CollisionArbiter> p = a->wrapper()->get_collisionArbiter();
    core::Ref<rigid_impl::shape::RI_Edge> e1(s1->polygon->edges->head->elt.get());
    core::Ref<rigid_impl::shape::RI_Edge> e2(s2->polygon->edges->head->elt.get());
    // With no edge or with both, neither question is true. With one edge the vertex value decides:
    // -1 with the first edge answers the first question, 1 with the second edge answers the
    // second, and 0 answers neither.
    const struct {
        bool edge1, edge2;
        int32_t vertex;
        bool first, second;
    } cases[] = {
        {false, false, -1, false, false}, {true, true, -1, false, false}, {true, false, -1, true, false},
        {false, true, 1, false, true},    {true, false, 0, false, false},
    };
    for (const auto& c : cases) {
        a->ref_edge1_ = c.edge1 ? e1 : nullptr;
        a->ref_edge2_ = c.edge2 ? e2 : nullptr;
        a->ref_vertex_ = c.vertex;
        EXPECT_EQ(p->firstVertex(), c.first);
        EXPECT_EQ(p->secondVertex(), c.second);
    }
    // The edge of the public first shape is found whichever slot holds it.
    a->ref_edge1_ = e2;
    a->ref_edge2_ = e1;
    EXPECT_EQ(p->get_referenceEdge1()->ri_inner.get(), e1.get());
    EXPECT_EQ(p->get_referenceEdge2()->ri_inner.get(), e2.get());
    // With the first slot empty the answer is null, although the second slot still holds e1.
    a->ref_edge1_ = nullptr;
    EXPECT_EQ(p->get_referenceEdge1(), nullptr);
}

// A collision arbiter with n = (0.6, 0.8) and one or two contacts whose
// impulses and arms are set by hand.
class ContactImpulseTest : public ArbiterTest {
protected:
    // The normal has length 1, as 0.36 + 0.64 = 1, so an accumulated impulse of 5 gives a vector
    // of length 5. With arms (1, 0) and (-1, 0) the torque of an impulse (X, Y) is simply Y or -Y.
    // The stamp is set before the injection, which dates the contact by it.
    ContactImpulseTest() {
        a->nx = 0.6;
        a->ny = 0.8;
        a->stamp = 1;
        c = a->injectContact(0, 1, 0.6, 0.8, -0.25, 11);
        c->inner.r1x = 1;
        c->inner.r1y = 0;
        c->inner.r2x = -1;
        c->inner.r2y = 0;
        a->cleanupContacts();
    }
    RI_ColArbiter* a = scene.assigned<RI_ColArbiter>(s1, s2);
    RI_Contact* c;
    core::Ref<rigid::phys::Body> first = s1->body->wrapper();
    core::Ref<rigid::phys::Body> second = s2->body->wrapper();
    core::Ref<rigid::phys::Body> stranger = scene.box(1, 1, 9, 9)->body->wrapper();
};

TEST_F(ContactImpulseTest, ImpulsesSeenFromEachSide) {
    core::Ref<Contact> p = c->wrapper();
    c->inner.jnAcc = 5;
    c->inner.jtAcc = 0;
    a->jrAcc = 0;
    // 5 * (0.6, 0.8) = (3, 4). Without a body there is no arm, hence no torque.
    expectVec(p->normalImpulse(nullptr), {3, 4, 0}, "normal, null");
    // The first body gets the opposite impulse, with torque -(1 * 4 - 0 * 3) = -4. The second
    // keeps the sign, and its arm gives -1 * 4 - 0 * 3 = -4, so both torques are equal here.
    expectVec(p->normalImpulse(first), {-3, -4, -4}, "normal, first");
    expectVec(p->normalImpulse(second), {3, 4, -4}, "normal, second");
    // A body outside the pair is answered like the second one; no error is raised.
    expectVec(p->normalImpulse(stranger), {3, 4, -4}, "normal, unrelated");
    c->inner.jnAcc = 0;
    c->inner.jtAcc = 5;
    // The tangent is the normal turned a quarter, (-0.8, 0.6), so 5 along it gives (-4, 3).
    expectVec(p->tangentImpulse(nullptr), {-4, 3, 0}, "tangent, null");
    expectVec(p->tangentImpulse(first), {4, -3, -3}, "tangent, first");
    expectVec(p->tangentImpulse(second), {-4, 3, -3}, "tangent, second");
    a->jrAcc = 0.5;
    // The rolling impulse is stored on the arbiter, not on the contact, and changes sign just for
    // the first body.
    EXPECT_EQ(p->rollingImpulse(nullptr), 0.5);
    EXPECT_EQ(p->rollingImpulse(second), 0.5);
    EXPECT_EQ(p->rollingImpulse(first), -0.5);
    c->inner.jnAcc = 5;
    // X = 3 - 4 = -1, Y = 4 + 3 = 7.
    expectVec(p->totalImpulse(nullptr), {-1, 7, 0.5}, "total, null");
    // The z values come to -7 - 0.5 = -7.5 here and 0.5 - 7 = -6.5 below: the rolling part is
    // subtracted for the first body and added for the second.
    expectVec(p->totalImpulse(first), {1, -7, -(7 * 1 - (-1) * 0) - 0.5}, "total, first");
    expectVec(p->totalImpulse(second), {-1, 7, 0.5 + (7 * -1 - 0)}, "total, second");
}

TEST_F(ContactImpulseTest, ContactFieldsAndText) {
    core::Ref<Contact> p = c->wrapper();
    EXPECT_EQ(p->get_penetration(), 0.25);
    // Penetration is the negated distance and is not cut off at zero, so separated shapes give a
    // negative value.
    c->dist = 0.1;
    EXPECT_EQ(p->get_penetration(), -0.1);
    EXPECT_TRUE(p->get_fresh());
    EXPECT_EQ(p->get_arbiter().get(), a->wrapper().get());
    EXPECT_EQ(p->get_position()->get_y(), 1);
    EXPECT_EQ(p->toString(), "{Contact}");
    // The contact's text depends on its arbiter: the cleared flag alone changes it, with the
    // contact still attached.
    a->cleared = true;
    EXPECT_EQ(p->toString(), "{object-pooled}");
    a->cleared = false;
    scene.retire(a);
    EXPECT_EQ(p->toString(), "{object-pooled}");
    EXPECT_EQ(p->get_arbiter(), nullptr);
}

TEST_F(ContactImpulseTest, ArbiterSumsCountTheContactsInUseAndOnlyFreshOnesWhenAsked) {
    // A second contact, renewed so that the first one is no longer fresh.
    a->stamp = 2;
    RI_Contact* d = a->injectContact(1, 1, 0.6, 0.8, -0.25, 12);
    // Repeating the last argument, 11, renews the existing contact c instead of adding a third,
    // which ends its freshness.
    a->injectContact(0, 1, 0.6, 0.8, -0.25, 11);
    a->cleanupContacts();
    ASSERT_TRUE(a->hc2);
    EXPECT_FALSE(c->fresh);
    EXPECT_TRUE(d->fresh);
    c->inner.jnAcc = 5;
    d->inner.jnAcc = 10;
    core::Ref<CollisionArbiter> p = a->wrapper()->get_collisionArbiter();
    // Both contacts add up to 5 + 10 = 15, giving (9, 12). Fresh ones alone leave d with 10,
    // giving (6, 8).
    expectVec(p->normalImpulse(nullptr, false), {9, 12, 0}, "both");
    expectVec(p->normalImpulse(nullptr, true), {6, 8, 0}, "fresh only");
    a->jrAcc = 0.5;
    // The rolling impulse asks only the first contact in use.
    const double rollingFirst = a->oc1 == d ? 0.5 : 0;
    // Which contact comes first is not assumed: if it is d, which is fresh, the full 0.5 is
    // returned; if it is c, the result is 0.
    EXPECT_EQ(p->rollingImpulse(nullptr, true), rollingFirst);
    EXPECT_EQ(p->rollingImpulse(nullptr, false), 0.5);
    // Without a second contact in use only the first counts.
    a->hc2 = false;
    // Taken from whichever contact is first: 5 for c expects (3, 4), 10 for d expects (6, 8).
    const double jn = a->oc1->inner.jnAcc;
    expectVec(p->normalImpulse(nullptr), {jn * 0.6, jn * 0.8, 0}, "first only");
}

}  // namespace arbiter_test
