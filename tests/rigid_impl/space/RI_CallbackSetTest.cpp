/*
 * Exercises the pooled set that joins two interactors, from its creation to its return to the
 * pool. The same object serves as a holder of arbiters, as a node in an intrusive list and as the
 * head of one, so the tests cover each role in turn. Two bodies built for each test supply the
 * interactors. Sets are linked through their own next field, which is why reuse has to leave it
 * null.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Error.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/util/RI_Flags.h"
#include "support/FreshPhysics.h"

namespace ri_callback_set_test {

using rigid_impl::dynamics::RI_Arbiter;
using rigid_impl::space::RI_CallbackSet;

core::Ref<RI_Arbiter> arbiter(int32_t type, bool sleeping = false) {
    auto a = core::make<RI_Arbiter>();
    a->type = type;
    a->sleeping = sleeping;
    return a;
}

class RI_CallbackSetTest : public testsupport::FreshPhysics {
protected:
    // Follows next from begin() to null, so a comparison with a plain vector checks both the order
    // and the ending of the chain.
    std::vector<RI_CallbackSet*> linked(const RI_CallbackSet& head) {
        std::vector<RI_CallbackSet*> out;
        for (RI_CallbackSet* s = head.begin(); s; s = s->next.get()) out.push_back(s);
        return out;
    }

    // Members are built in declaration order, so first gets the smaller id; the ordering test
    // below relies on that.
    core::Ref<rigid::phys::Body> first = core::make<rigid::phys::Body>();
    core::Ref<rigid::phys::Body> second = core::make<rigid::phys::Body>();
};

TEST_F(RI_CallbackSetTest, TheSmallerIdComesFirstWhicheverWayRound) {
    auto set = RI_CallbackSet::get(second->ri_inner.get(), first->ri_inner.get());
    EXPECT_EQ(set->int1, first->ri_inner.get());
    EXPECT_EQ(set->int2, second->ri_inner.get());
    EXPECT_EQ(set->id, first->ri_inner->id);
    EXPECT_EQ(set->di, second->ri_inner->id);
    EXPECT_LT(set->id, set->di);

    // Listed with both interactors, the set is what their lookup finds.
    first->ri_inner->cbsets->add(set.get());
    // The set goes into both lists because the lookup is given the interactors in the opposite
    // order to the one stored in int1 and int2.
    second->ri_inner->cbsets->add(set.get());
    EXPECT_EQ(rigid_impl::phys::RI_Interactor::get(second->ri_inner.get(), first->ri_inner.get()), set.get());
    first->ri_inner->cbsets->remove(set.get());
    second->ri_inner->cbsets->remove(set.get());
}

TEST_F(RI_CallbackSetTest, AReusedSetStartsAfreshAndKeepsItsArbiterList) {
    auto set = RI_CallbackSet::get(first->ri_inner.get(), second->ri_inner.get());
    // Kept as a bare address, to tell after reuse that the list is the same object and not a new
    // one.
    auto* arbiters = set->arbiters.get();
    set->COLLISIONstate = 6;
    set->SENSORstamp = 40;
    set->lazydel = true;
    set->free();
    EXPECT_TRUE(set->freed);
    EXPECT_EQ(set->id, -1);
    EXPECT_EQ(set->int1, nullptr);
    rigid_impl::util::ri_pushFree(RI_CallbackSet::ri_pool, set);
    // Drops the test's own reference, leaving the set to the pool before the next get.
    set = nullptr;

    auto again = RI_CallbackSet::get(first->ri_inner.get(), second->ri_inner.get());
    EXPECT_EQ(again->arbiters.get(), arbiters);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_FALSE(again->freed || again->lazydel);
    // The 6 and the 40 written before the free must not show through: states return to accept and
    // stamps to 0.
    for (int32_t state : {again->COLLISIONstate, again->SENSORstate, again->FLUIDstate})
        EXPECT_EQ(state, rigid_impl::util::RI_Flags::id_PreFlag_ACCEPT);
    for (int32_t stamp : {again->COLLISIONstamp, again->SENSORstamp, again->FLUIDstamp}) EXPECT_EQ(stamp, 0);
}

TEST_F(RI_CallbackSetTest, ArbitersJoinOnceAndAnswerByKindAndSleep) {
    auto set = RI_CallbackSet::get(first->ri_inner.get(), second->ri_inner.get());
    EXPECT_TRUE(set->empty_arb(7));
    // With no arbiters nothing is awake, so an empty set counts as sleeping.
    EXPECT_TRUE(set->sleeping());
    EXPECT_TRUE(set->really_empty());
    auto col = arbiter(RI_Arbiter::COL, true);
    auto fluid = arbiter(RI_Arbiter::FLUID);
    EXPECT_TRUE(set->add_arb(col.get()));
    EXPECT_FALSE(set->add_arb(col.get()));
    EXPECT_EQ(set->arbiters->length, 1);
    EXPECT_TRUE(set->sleeping());
    EXPECT_TRUE(set->add_arb(fluid.get()));
    // One awake arbiter is enough to wake the set, though col still sleeps.
    EXPECT_FALSE(set->sleeping());
    struct Row {
        int32_t mask;
        bool empty;
    };
    // With one COL and one FLUID arbiter, bits 1 and 4 each find something and bit 2 finds
    // nothing. Mask 6 combines 4 and 2, so a single matching bit makes the answer false.
    for (const Row& row : {Row{7, false}, Row{2, true}, Row{1, false}, Row{4, false}, Row{6, false}})
        EXPECT_EQ(set->empty_arb(row.mask), row.empty) << row.mask;
    EXPECT_TRUE(set->try_remove_arb(col.get()));
    EXPECT_FALSE(set->try_remove_arb(col.get()));
    set->remove_arb(fluid.get());
    EXPECT_TRUE(set->really_empty());
}

TEST_F(RI_CallbackSetTest, SetsAreTheirOwnListNodes) {
    RI_CallbackSet head;  // the world's list head
    // get makes a new set at each call, even for a pair that already has one, so these are three
    // separate nodes.
    auto a = RI_CallbackSet::get(first->ri_inner.get(), second->ri_inner.get());
    auto b = RI_CallbackSet::get(first->ri_inner.get(), second->ri_inner.get());
    auto c = RI_CallbackSet::get(first->ri_inner.get(), second->ri_inner.get());
    head.add(a.get());
    EXPECT_TRUE(head.modified);
    EXPECT_FALSE(head.pushmod);
    head.add(b.get());
    // add puts a set at the front, giving b, a; insert places c after a, giving b, a, c. Only
    // after the insert is pushmod expected to be true.
    head.insert(a.get(), c.get());
    EXPECT_TRUE(head.pushmod);
    EXPECT_EQ(linked(head), (std::vector<RI_CallbackSet*>{b.get(), a.get(), c.get()}));
    EXPECT_EQ(head.length, 3);
    EXPECT_TRUE(a->_inuse && b->_inuse && c->_inuse);
    EXPECT_EQ(head.back(), c.get());
    EXPECT_EQ(head.at(1), a.get());
    // With three sets the last index is 2, so 3 is one past the end and yields null.
    EXPECT_EQ(head.iterator_at(3), nullptr);

    head.clear();  // the world's passes empty it, not clear
    EXPECT_EQ(head.length, 3);

    head.reverse();
    EXPECT_EQ(linked(head), (std::vector<RI_CallbackSet*>{c.get(), a.get(), b.get()}));
    // The list is c, a, b here. erase takes the predecessor, unlinks a and returns b, the set that
    // now follows c.
    EXPECT_EQ(head.erase(c.get()), b.get());  // unlinks the set after c
    EXPECT_FALSE(a->_inuse);
    EXPECT_TRUE(head.has(b.get()));
    EXPECT_FALSE(head.try_remove(a.get()));
    // Takes c off the front and clears its next, so it carries no link to b out of the list.
    core::Ref<RI_CallbackSet> popped = head.pop_unsafe();
    EXPECT_EQ(popped, c);
    EXPECT_EQ(popped->next, nullptr);
    head.remove(b.get());
    EXPECT_TRUE(head.empty());
    EXPECT_EQ(head.length, 0);
    EXPECT_THROW(head.pop(), core::Error);
}

}  // namespace ri_callback_set_test
