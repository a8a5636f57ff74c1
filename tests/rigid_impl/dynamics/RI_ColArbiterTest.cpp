// The collision arbiter's record: the material mix, contacts kept from step
// to step by their hash, the per-step clean-up and choice of the contacts in
// use, release, and the hooks behind the public normal and contact list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/Contact.h"
#include "rigid/dynamics/ContactList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/phys/RI_Body.h"
#include "support/ArbiterScene.h"
#include "support/ErrorExpectations.h"
#include "support/FreshPhysics.h"

namespace ri_col_arbiter_test {

using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;
using rigid_impl::shape::RI_Shape;

constexpr double kInf = std::numeric_limits<double>::infinity();

class RI_ColArbiterTest : public testsupport::FreshPhysics {
protected:
    // Declared first because the initializers of both boxes call it, and members are initialized
    // in order of declaration.
    testsupport::ArbiterScene scene;
    RI_Shape* s1 = scene.box(2, 2, 0, 0);
    // With heights of 2 and centres 1.9 apart, the boxes overlap by 0.1. The tests inject their
    // contacts by hand, so the points and distances they use need not match this overlap.
    RI_Shape* s2 = scene.box(2, 2, 0, 1.9);

    // The one friction value of each shape fills all three friction slots of its material, so the
    // dynamic, static and rolling mixes must come out equal.
    void giveMaterials(double e1, double e2, double f1 = 1, double f2 = 1) {
        s1->wrapper()->set_material(core::make<rigid::phys::Material>(e1, f1, f1, 1, f1));
        s2->wrapper()->set_material(core::make<rigid::phys::Material>(e2, f2, f2, 1, f2));
    }
    // Assigning already mixes the materials, so a test sets them before this call, or marks the
    // arbiter invalidated afterwards.
    RI_ColArbiter* arbiter() { return scene.assigned<RI_ColArbiter>(s1, s2); }
    // The contacts from the list's head; the chosen solver terms are those
    // of the chosen contacts.
    static std::vector<RI_Contact*> contactsOf(const RI_ColArbiter& a) {
        // Besides collecting the contacts, the walk checks the cached head, length and solver
        // pointers against the list, so each call also tests that they agree after the preceding
        // change.
        std::vector<RI_Contact*> out;
        for (RI_Contact* c = a.contacts->begin(); c; c = c->next.get()) out.push_back(c);
        EXPECT_EQ(a.firstContact, a.contacts->begin());
        EXPECT_EQ(a.contacts->length, static_cast<int32_t>(out.size()));
        EXPECT_EQ(a.c1, a.oc1 ? &a.oc1->inner : nullptr);
        // Only hpc2 vouches for a second contact, so oc2 is not dereferenced without it.
        if (a.hpc2) {
            EXPECT_EQ(a.c2, &a.oc2->inner);
        }
        return out;
    }
};

TEST_F(RI_ColArbiterTest, ElasticitiesMixToTheClampedMeanWithInfinitiesFirst) {
    // Finite pairs give their mean, clamped to 0..1: 0.2 and 0.6 give 0.4, -0.5 and 0.1 give -0.2
    // and so 0, 0.5 and 2 give 1.25 and so 1. A negative infinity wins over everything and gives
    // 0, even against a positive one, where a plain sum would be NaN.
    const struct {
        double e1, e2, restitution;
    } cases[] = {
        {0.2, 0.6, 0.4},  {0.8, 0.8, 0.8},  {-0.5, 0.1, 0}, {1.5, 1.5, 1},  {0.5, 2, 1},
        {-kInf, kInf, 0}, {kInf, -kInf, 0}, {kInf, 0.3, 1}, {0.3, kInf, 1}, {-kInf, 0.3, 0},
    };
    for (const auto& c : cases) {
        giveMaterials(c.e1, c.e2);
        RI_ColArbiter* a = arbiter();
        EXPECT_DOUBLE_EQ(a->restitution, c.restitution) << c.e1 << " " << c.e2;
        scene.retire(a);
    }
}

TEST_F(RI_ColArbiterTest, FrictionsMixAsGeometricMeans) {
    giveMaterials(0, 0, 0.25, 1);
    RI_ColArbiter* a = arbiter();
    // The square root of 0.25 * 1.
    EXPECT_EQ(a->dyn_fric, 0.5);
    EXPECT_EQ(a->stat_fric, 0.5);
    EXPECT_EQ(a->rfric, 0.5);
    // A negative product has no real root.
    giveMaterials(0, 0, -1, 1);
    // The mark is set by hand so that validate_props mixes the new materials; it lowers the mark
    // again when done.
    a->invalidated = true;
    a->validate_props();
    EXPECT_TRUE(std::isnan(a->dyn_fric));
    EXPECT_FALSE(a->invalidated);
}

TEST_F(RI_ColArbiterTest, UserValuesSurviveTheMixUntilRetirement) {
    giveMaterials(0.2, 0.6);
    RI_ColArbiter* a = arbiter();
    auto col = a->wrapper()->get_collisionArbiter();
    col->set_elasticity(0.7);
    a->invalidated = true;
    // The materials alone would give 0.4. Reading through the public object with the mark raised
    // must not replace the user's 0.7, and neither must the direct recalculation below.
    EXPECT_EQ(col->get_elasticity(), 0.7);
    a->calcProperties();
    EXPECT_EQ(a->restitution, 0.7);
    // The others still follow the materials.
    s1->wrapper()->get_material()->set_dynamicFriction(4);
    a->invalidated = true;
    // The getter brings the mix up to date before it answers: 4 against the other shape's 1 gives
    // 2. Overriding one property leaves the rest bound to the materials.
    EXPECT_EQ(col->get_dynamicFriction(), 2);

    // Retirement drops the overrides, so they cannot leak into the next pair that uses this
    // record.
    scene.retire(a);
    EXPECT_FALSE(a->userdef_restitution);
    EXPECT_FALSE(a->userdef_dyn_fric);
}

TEST_F(RI_ColArbiterTest, ContactsPersistByHashAndKeepTheirImpulses) {
    RI_ColArbiter* a = arbiter();
    a->stamp = 1;
    // The arguments are the point, the normal, the signed distance and the hash, with an optional
    // position-only mark at the end.
    RI_Contact* first = a->injectContact(1, 2, 0, 1, -0.1, 7);
    EXPECT_TRUE(first->fresh);
    EXPECT_EQ(first->arbiter, a);
    EXPECT_EQ(first->stamp, 1);
    first->inner.jnAcc = 3;
    first->inner.jtAcc = -1;
    a->jrAcc = 0.5;

    a->stamp = 2;
    // Hash 7 is already listed, so the same record returns with new geometry and a new stamp but
    // its old impulses, which the solver can then warm-start from.
    RI_Contact* again = a->injectContact(1.5, 2.5, 0, -1, -0.2, 7, true);
    EXPECT_EQ(again, first);
    EXPECT_FALSE(again->fresh);
    EXPECT_EQ(again->inner.jnAcc, 3);
    EXPECT_EQ(again->px, 1.5);
    EXPECT_EQ(again->py, 2.5);
    EXPECT_EQ(again->dist, -0.2);
    EXPECT_EQ(again->stamp, 2);
    EXPECT_TRUE(again->posOnly);
    // The normal belongs to the arbiter, not to the contact, so the latest injection sets it for
    // all its contacts.
    EXPECT_EQ(a->ny, -1);
    EXPECT_EQ(a->jrAcc, 0.5);

    // A new feature pair goes in front, with nothing accumulated, and resets
    // the arbiter's rolling impulse.
    RI_Contact* other = a->injectContact(0, 0, 0, 1, 0, 8);
    EXPECT_TRUE(other->fresh);
    EXPECT_EQ(other->inner.jnAcc, 0);
    EXPECT_EQ(other->inner.jtAcc, 0);
    EXPECT_EQ(a->jrAcc, 0);
    EXPECT_EQ(contactsOf(*a), (std::vector<RI_Contact*>{other, first}));
}

TEST_F(RI_ColArbiterTest, PooledContactsComeBackWithStaleImpulsesThatInjectionClears) {
    RI_ColArbiter* a = arbiter();
    RI_Contact* c = a->injectContact(0, 0, 0, 1, 0, 1);
    c->inner.jnAcc = 9;
    scene.retire(a);
    EXPECT_EQ(c->arbiter, nullptr);
    EXPECT_FALSE(c->_inuse);
    // Going back to the pool does not wipe the impulses; clearing them is left to the injection
    // that next takes the record.
    EXPECT_EQ(c->inner.jnAcc, 9);
    EXPECT_EQ(RI_Contact::ri_pool.get(), c);

    RI_ColArbiter* b = arbiter();
    EXPECT_EQ(b->injectContact(0, 0, 0, 1, 0, 5), c);
    EXPECT_EQ(c->inner.jnAcc, 0);
}

TEST_F(RI_ColArbiterTest, CleanupDropsContactsOlderThanTheDelayAndMarksTheRest) {
    RI_ColArbiter* a = arbiter();
    a->stamp = 10;
    RI_Contact* old7 = a->injectContact(0, 0, 0, 1, 0, 1);
    // Injection stamps a contact with the arbiter's current stamp, so an age can only be faked
    // afterwards. Against stamp 10 this one is 7 steps old and is dropped, while the next, 6 steps
    // old, is still kept.
    old7->stamp = 3;
    RI_Contact* old6 = a->injectContact(0, 0, 0, 1, 0, 2);
    old6->stamp = 4;
    RI_Contact* now = a->injectContact(0, 0, 0, 1, 0, 3);
    // Lowered here so that the mark found raised at the end must come from the clean-up.
    a->contacts->modified = false;

    EXPECT_FALSE(a->cleanupContacts());
    EXPECT_EQ(contactsOf(*a), (std::vector<RI_Contact*>{now, old6}));
    EXPECT_TRUE(now->active);
    // Not refreshed in this step, it stays listed without taking part in the solution; its hash
    // can still find it there with its impulses.
    EXPECT_FALSE(old6->active);
    EXPECT_EQ(old7->arbiter, nullptr);
    EXPECT_EQ(a->oc1, now);
    EXPECT_EQ(a->c1, &now->inner);
    EXPECT_FALSE(a->hc2);
    EXPECT_FALSE(a->hpc2);
    EXPECT_TRUE(a->contacts->modified);
}

// The arbiter's pointers to its first contact and solver record follow every change of
// the list's head: new contacts in front, expired ones at the head, in the
// middle, at the end or all of them, and release.
TEST_F(RI_ColArbiterTest, TheFirstSolverRecordFollowsTheListsHead) {
    const struct {
        bool expired[3];  // from the head
        int32_t left;
    } cases[] = {
        {{true, false, false}, 2}, {{true, true, false}, 1}, {{false, true, false}, 2},
        {{false, false, true}, 2}, {{true, true, true}, 0},
    };
    for (const auto& c : cases) {
        RI_ColArbiter* a = arbiter();
        EXPECT_EQ(a->firstContact, nullptr);
        a->stamp = 10;
        RI_Contact* made[3];
        for (int i = 0; i < 3; ++i) {
            // Distinct hashes make three separate contacts; a repeated one would only refresh the
            // first.
            made[i] = a->injectContact(0, 0, 0, 1, 0, i + 1);
            EXPECT_EQ(a->firstContact, made[i]);
        }
        // The last made is the head.
        for (int i = 0; i < 3; ++i)
            if (c.expired[i]) made[2 - i]->stamp = 3;
        // The flags count from the head but the array is in order of making, hence the index 2 -
        // i: {true, false, false} ages made[2], the head.
        a->cleanupContacts();
        EXPECT_EQ(contactsOf(*a).size(), static_cast<size_t>(c.left));
        scene.retire(a);
        EXPECT_EQ(a->firstContact, nullptr);
    }
}

TEST_F(RI_ColArbiterTest, CleanupChoosesTheFirstAndTheLastActiveContacts) {
    RI_ColArbiter* a = arbiter();
    // Injected in reverse because each new contact goes in front, which leaves the list as c1, c2,
    // c3.
    RI_Contact* c3 = a->injectContact(0, 0, 0, 1, 0, 3);
    RI_Contact* c2 = a->injectContact(0, 0, 0, 1, 0, 2);
    RI_Contact* c1 = a->injectContact(0, 0, 0, 1, 0, 1);
    EXPECT_FALSE(a->cleanupContacts());
    EXPECT_EQ(a->oc1, c1);
    // The middle contact is passed over: the solver takes two at most, the two ends of the active
    // ones.
    EXPECT_EQ(a->oc2, c3);
    EXPECT_TRUE(a->hc2);
    EXPECT_TRUE(a->hpc2);
    (void)c2;
}

TEST_F(RI_ColArbiterTest, PositionOnlyPointsLeaveTheVelocitySolution) {
    RI_ColArbiter* a = arbiter();
    RI_Contact* second = a->injectContact(0, 0, 0, 1, 0, 2);
    RI_Contact* first = a->injectContact(0, 0, 0, 1, 0.1, 1, true);

    EXPECT_FALSE(a->cleanupContacts());
    // The list's head is position-only, so the two swap places: oc1 must be a contact that the
    // velocity solver can use. Both still count for the position correction, hence hpc2 without
    // hc2.
    EXPECT_EQ(a->oc1, second);
    EXPECT_EQ(a->oc2, first);
    EXPECT_TRUE(a->hpc2);
    EXPECT_FALSE(a->hc2);

    second->posOnly = true;
    // True reports that no active contact takes part in the velocity solution.
    EXPECT_TRUE(a->cleanupContacts());

    // A single active contact is used even when it is position-only.
    first->stamp = -10;
    EXPECT_FALSE(a->cleanupContacts());
    EXPECT_EQ(a->oc1, second);
    EXPECT_FALSE(a->hpc2);
}

TEST_F(RI_ColArbiterTest, RetireGivesEveryContactBackAndResetsTheStepLength) {
    RI_ColArbiter* a = arbiter();
    a->injectContact(0, 0, 0, 1, 0, 1);
    a->injectContact(0, 0, 0, 1, 0, 2);
    a->pre_dt = 0.5;
    a->cleanupContacts();
    scene.retire(a);
    EXPECT_EQ(a->contacts->length, 0);
    // A negative value means there is no earlier step, so the next use does not scale its impulses
    // by a stale step length.
    EXPECT_EQ(a->pre_dt, -1);
    EXPECT_EQ(a->oc1, nullptr);
    EXPECT_EQ(a->ref_edge1_, nullptr);
    int pooled = 0;
    // The pool is chained through the same next field as an arbiter's list, so a contact can be in
    // only one of them at a time.
    for (RI_Contact* c = RI_Contact::ri_pool.get(); c; c = c->next.get()) ++pooled;
    EXPECT_EQ(pooled, 2);
}

TEST_F(RI_ColArbiterTest, NormalPointsFromTheSmallerIdAndFailsOnceCleared) {
    RI_ColArbiter* a = scene.take<RI_ColArbiter>();
    // The shape with the larger id goes first, so the stored normal runs against the public
    // direction and has to be negated on reading.
    a->assign(s2, s1, s1->id, s2->id);
    a->nx = 0.6;
    a->ny = 0.8;
    ASSERT_GT(s2->id, s1->id);
    core::Ref<rigid::geom::Vec2> n = a->wrapper()->get_collisionArbiter()->get_normal();
    EXPECT_EQ(n->get_x(), -0.6);
    EXPECT_EQ(n->get_y(), -0.8);
    // A write does not reach the arbiter.
    n->set_x(5);
    // The vector is a live view that reads the arbiter again on each access, which is also why it
    // can fail below once the arbiter is cleared.
    EXPECT_EQ(n->get_x(), -0.6);
    EXPECT_EQ(a->nx, 0.6);

    a->cleared = true;
    testsupport::expectErrorWith([&] { (void)n->get_x(); }, {"Error: Arbiter not currently in use"});
    a->cleared = false;
}

TEST_F(RI_ColArbiterTest, ContactListRefusesAdditionsAndRemovesThroughTheArbiter) {
    RI_ColArbiter* a = arbiter();
    a->stamp = 4;
    RI_Contact* c2 = a->injectContact(0, 0, 0, 1, 0, 2);
    RI_Contact* c1 = a->injectContact(0, 0, 0, 1, 0, 1);
    a->cleanupContacts();
    core::Ref<rigid::dynamics::ContactList> list = a->wrapper()->get_collisionArbiter()->get_contacts();
    EXPECT_EQ(list->get_length(), 2);
    core::Ref<rigid::dynamics::Contact> shown = list->at(0);
    // The public list follows the order of the inner one, so index 0 is the contact injected last.
    EXPECT_EQ(shown->ri_inner.get(), c1);

    EXPECT_FALSE(list->push(shown));
    EXPECT_FALSE(list->add(shown));
    EXPECT_EQ(a->contacts->length, 2);

    a->makemutable();
    EXPECT_TRUE(list->remove(shown));
    // The helper also checks that c1 went null together with oc1, although c2 is still listed.
    EXPECT_EQ(contactsOf(*a), (std::vector<RI_Contact*>{c2}));
    EXPECT_EQ(c1->arbiter, nullptr);
    EXPECT_EQ(RI_Contact::ri_pool.get(), c1);
    // The removed contact was the first in use: nothing stays chosen.
    EXPECT_EQ(a->oc1, nullptr);
    EXPECT_EQ(list->get_length(), 1);
    // The public object outlives the removal, but its contact now lies in the pool, so it prints a
    // marker instead of stale values.
    EXPECT_EQ(shown->toString(), "{object-pooled}");

    list->clear();
    EXPECT_EQ(a->contacts->length, 0);
    EXPECT_TRUE(list->empty());
}

}  // namespace ri_col_arbiter_test
