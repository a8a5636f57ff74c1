// The public lists of arbiters and of contacts show only what takes part in
// the step: active arbiters, and active contacts of active arbiters.
#include <gtest/gtest.h>

#include <vector>

#include "rigid/dynamics/Arbiter.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/Contact.h"
#include "rigid/dynamics/ContactList.h"
#include "rigid/dynamics/FluidArbiter.h"
#include "support/ArbiterScene.h"
#include "support/FreshPhysics.h"

namespace arbiter_list_test {

using rigid::dynamics::Arbiter;
using rigid::dynamics::ArbiterList;
using rigid_impl::dynamics::RI_Arbiter;
using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;
using rigid_impl::dynamics::RI_FluidArbiter;
using rigid_impl::dynamics::RI_SensorArbiter;

// Links three arbiters of different kinds, the middle one inactive, into a public list, then
// compares what the public view counts, yields and finds with what the inner list behind it holds.
// A second fixture does the same for the contacts of one collision arbiter, where a contact
// injected under an older stamp turns inactive when the contacts are cleaned up. Tests switch
// records on and off by writing their fields directly, so a length read through the view can
// differ from the inner length.
class ArbiterListTest : public testsupport::FreshPhysics {
protected:
    ArbiterListTest() {
        b->active = false;
        // Linked at the front, so the list reads A, B, C.
        for (RI_Arbiter* x : {static_cast<RI_Arbiter*>(c), static_cast<RI_Arbiter*>(b), static_cast<RI_Arbiter*>(a)})
            list->ri_inner->inner->add(x);
    }
    // The inner list is emptied directly because the public clear can leave a hidden arbiter
    // linked.
    ~ArbiterListTest() override { list->ri_inner->inner->clear(); }

    // Walks the public iterator and collects the internal records, so order and identity can be
    // compared with a, b and c.
    std::vector<RI_Arbiter*> walked() {
        std::vector<RI_Arbiter*> out;
        for (auto it = list->iterator(); it->hasNext();) out.push_back(it->next()->ri_inner.get());
        return out;
    }

    // Must stay the first member: the initializers below run in declaration order and build their
    // arbiters from it.
    testsupport::ArbiterScene scene;
    RI_ColArbiter* a = scene.assigned<RI_ColArbiter>(scene.box(1, 1, 0, 0), scene.box(1, 1, 0, 1));
    RI_SensorArbiter* b = scene.assigned<RI_SensorArbiter>(scene.box(1, 1, 5, 0), scene.box(1, 1, 5, 1));
    RI_FluidArbiter* c = scene.assigned<RI_FluidArbiter>(scene.box(1, 1, 9, 0), scene.box(1, 1, 9, 1));
    core::Ref<ArbiterList> list = core::make<ArbiterList>();
};

TEST_F(ArbiterListTest, InactiveArbitersAreCountedAndYieldedNeverButFound) {
    EXPECT_TRUE(core::make<ArbiterList>()->empty());
    EXPECT_EQ(list->get_length(), 2);
    EXPECT_EQ(walked(), (std::vector<RI_Arbiter*>{a, c}));
    EXPECT_EQ(list->at(0)->ri_inner.get(), a);
    EXPECT_EQ(list->at(1)->ri_inner.get(), c);
    EXPECT_EQ(list->at(0), list->at(0));
    // Each kind's facade.
    EXPECT_TRUE(list->at(0)->get_collisionArbiter());
    EXPECT_TRUE(list->at(1)->get_fluidArbiter());
    EXPECT_TRUE(list->has(b->wrapper()));
    // Reversed, index 0 reads C instead of A; the flag is put back before the removal below.
    list->ri_inner->reverse_flag = true;
    EXPECT_EQ(list->at(0)->ri_inner.get(), c);
    list->ri_inner->reverse_flag = false;
    // Removal works on every arbiter of the list, shown or not.
    EXPECT_TRUE(list->remove(b->wrapper()));
    EXPECT_FALSE(list->has(b->wrapper()));
    // The inner list went from three to two, but B was not counted before, so the shown length
    // stays 2.
    EXPECT_EQ(list->get_length(), 2);
}

TEST_F(ArbiterListTest, ClearTakesFromTheHeadUntilNothingIsShown) {
    // A, B (hidden), C: all three go.
    list->clear();
    // Checked on the inner list, since a public length of 0 would not reveal a hidden arbiter left
    // behind.
    EXPECT_EQ(list->ri_inner->inner->length, 0);
    // A, B, C (hidden): A and B go, the hidden C after the last shown one
    // stays.
    b->active = true;
    c->active = false;
    for (RI_Arbiter* x : {static_cast<RI_Arbiter*>(c), static_cast<RI_Arbiter*>(b), static_cast<RI_Arbiter*>(a)})
        list->ri_inner->inner->add(x);
    list->clear();
    EXPECT_EQ(list->get_length(), 0);
    EXPECT_EQ(list->ri_inner->inner->length, 1);
    EXPECT_EQ(list->ri_inner->inner->head->elt.get(), c);
}

TEST_F(ArbiterListTest, MergeSkipsHiddenArbitersAndAListIntoItselfAddsNothing) {
    list->merge(list);
    EXPECT_EQ(list->ri_inner->inner->length, 3);
    auto other = core::make<ArbiterList>();
    other->merge(list);
    EXPECT_EQ(other->ri_inner->inner->length, 2);
    EXPECT_FALSE(other->ri_inner->inner->has(b));
    // The fixture's destructor empties just its own list, so this second one is emptied here.
    other->ri_inner->inner->clear();
}

class ContactListTest : public testsupport::FreshPhysics {
protected:
    ContactListTest() {
        // The stamp at injection dates a contact: c4 and c1 get 5, c3 gets 4. The cleanup runs at
        // stamp 5 and so leaves c3 inactive. The list reads c1, c3, c4, the reverse of the
        // injection order.
        arb->stamp = 5;
        c4 = arb->injectContact(0, 0, 0, 1, -0.1, 4);
        arb->stamp = 4;
        c3 = arb->injectContact(1, 0, 0, 1, -0.1, 3);
        arb->stamp = 5;
        c1 = arb->injectContact(2, 0, 0, 1, -0.1, 1);
        arb->cleanupContacts();  // c1, c4 active; c3 a step old
        list = arb->wrapper()->get_collisionArbiter()->get_contacts();
    }
    testsupport::ArbiterScene scene;
    RI_ColArbiter* arb = scene.assigned<RI_ColArbiter>(scene.box(1, 1, 0, 0), scene.box(1, 1, 0, 1));
    RI_Contact* c1;
    RI_Contact* c3;
    RI_Contact* c4;
    core::Ref<rigid::dynamics::ContactList> list;
};

TEST_F(ContactListTest, ShowsActiveContactsOfAnActiveArbiter) {
    EXPECT_FALSE(c3->active);
    EXPECT_EQ(list->get_length(), 2);
    EXPECT_EQ(list->at(0)->ri_inner.get(), c1);
    EXPECT_EQ(list->at(1)->ri_inner.get(), c4);
    EXPECT_EQ(list->at(0), list->at(0));
    EXPECT_TRUE(list->has(c3->wrapper()));
    EXPECT_EQ(list->toString(), "[{Contact},{Contact}]");
    arb->active = false;
    // The arbiter's flag was written directly, so the contact list is marked as modified by hand
    // before its length is read again.
    arb->contacts->modified = true;
    EXPECT_EQ(list->get_length(), 0);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(arb->contacts->length, 3);
}

TEST_F(ContactListTest, AdditionsAreRefusedAndRemovalGoesThroughTheArbiter) {
    core::Ref<rigid::dynamics::Contact> stray = RI_Contact::take()->wrapper();
    EXPECT_FALSE(list->push(stray));
    EXPECT_FALSE(list->unshift(stray));
    EXPECT_FALSE(list->add(stray));
    EXPECT_EQ(arb->contacts->length, 3);
    // Holding the public contact lets it be asked for its arbiter after the removal.
    core::Ref<rigid::dynamics::Contact> gone = c4->wrapper();
    EXPECT_TRUE(list->remove(gone));
    EXPECT_EQ(arb->contacts->length, 2);
    EXPECT_EQ(gone->get_arbiter(), nullptr);
    list->clear();
    EXPECT_EQ(list->get_length(), 0);
}

}  // namespace arbiter_list_test
