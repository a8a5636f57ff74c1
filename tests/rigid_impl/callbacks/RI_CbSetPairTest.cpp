/*
 * Checks how the pair of two callback sets gathers the interaction listeners that fit both, and
 * when that list is rebuilt. Joining a listener to the world registers it with its types and marks
 * their sets and the sets' pairs stale. A set refills its cache in validate, and a pair refills
 * its own from the two caches when the manager looks it up. The sets therefore have to be
 * validated before the pair.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "rigid_impl/callbacks/RI_CallbackTestSupport.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace ri_cb_set_pair_test {

using namespace callback_test;
using rigid_impl::callbacks::RI_CbSet;
using rigid_impl::callbacks::RI_CbSetPair;

class RI_CbSetPairTest : public testsupport::FreshPhysics {
protected:
    RI_CbSet* intern(std::initializer_list<RI_CbType*> types) { return world.manager->get(list(types).get()); }
    RI_CbSetPair* pair(RI_CbSet* x, RI_CbSet* y) {
        // The lookup may rebuild the pair from the two caches without refreshing them, so stale
        // sets must be brought up to date first. Both arguments may be the same set.
        x->validate();
        y->validate();
        return world.manager->pair(x, y);
    }

    Types types;
    // Initialised after types, in declaration order, so A has the smaller id and sorts before B.
    RI_CbType* A = types.make();
    RI_CbType* B = types.make();
    testsupport::FakeWorld world;
};

TEST_F(RI_CbSetPairTest, ASetPairedWithItselfIsListedOnceAndTakesWhatAcceptsItOnBothSides) {
    RI_CbSet* ab = intern({A, B});
    auto bothSides = interaction(option({A}), option({B}));
    auto oneSide = interaction(option({A}), option({}, {A}));  // the second option accepts nothing
    world.join(bothSides.get());
    world.join(oneSide.get());
    RI_CbSetPair* p = pair(ab, ab);
    // The set stands on both sides, yet the pair is entered in its list once, not once for each
    // side.
    EXPECT_EQ(ab->cbpairs->length, 1);
    EXPECT_EQ(p->a, ab);
    EXPECT_EQ(p->b, ab);
    EXPECT_EQ(contents(*p->listeners), (std::vector<RI_InteractionListener*>{bothSides.get()}));
}

TEST_F(RI_CbSetPairTest, AListenerMatchesWhicheverSetIsFirst) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    auto forward = interaction(option({A}), option({B}));
    auto backward = interaction(option({B}), option({A}));
    world.join(forward.get());
    world.join(backward.get());
    RI_CbSetPair* p = pair(b, a);
    EXPECT_EQ(p, pair(a, b));
    EXPECT_EQ(p->a, a);  // the lesser set by id sequence
    // Both listeners have precedence 0, and forward has the smaller id. A type's list would put
    // the later one first; the pair's list runs the other way.
    EXPECT_EQ(contents(*p->listeners), (std::vector<RI_InteractionListener*>{forward.get(), backward.get()}));
}

TEST_F(RI_CbSetPairTest, ThePairsListStandsInAscendingListenerOrder) {
    RI_CbSet* a = intern({A});
    auto p5 = interaction(option({A}), option({A}), 5);
    auto p0 = interaction(option({A}), option({A}), 0);
    auto later0 = interaction(option({A}), option({A}), 0);
    for (auto* l : {p5.get(), p0.get(), later0.get()}) world.join(l);
    // A set's cache would run p5, later0, p0. The pair's list is the reverse: lowest precedence
    // first and, among equals, the smaller id first.
    EXPECT_EQ(contents(*pair(a, a)->listeners),
              (std::vector<RI_InteractionListener*>{p0.get(), later0.get(), p5.get()}));
}

TEST_F(RI_CbSetPairTest, AListenerCachedByOneSetOnlyIsNotInThePair) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    auto onlyA = interaction(option({A}), option({A}));
    world.join(onlyA.get());
    // The listener is in a's cache but not in b's, so the intersection of the two is empty.
    EXPECT_TRUE(pair(a, b)->listeners->empty());
    EXPECT_TRUE(pair(a, b)->empty_intersection());
}

TEST_F(RI_CbSetPairTest, AddingAListenerMarksThePairsOfItsTypesSetsStaleAndTheLookupRebuilds) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    RI_CbSet* ab = intern({A, B});
    RI_CbSetPair* pab = pair(a, b);
    RI_CbSetPair* pbb = pair(b, b);
    RI_CbSetPair* pabab = pair(ab, ab);
    auto l = interaction(option({A}), option({A}));
    world.join(l.get());
    // Every pair of a set holding A went stale; the joining listener's own
    // lookups (the pairs of A's sets among themselves) rebuilt some of them.
    EXPECT_TRUE(pab->zip_listeners);
    EXPECT_FALSE(pbb->zip_listeners);
    EXPECT_FALSE(pabab->zip_listeners);
    EXPECT_EQ(contents(*pabab->listeners), (std::vector<RI_InteractionListener*>{l.get()}));
    // The lookup refreshes the same pair object instead of making a new one. b never cached the
    // listener, so the rebuilt list is empty.
    EXPECT_EQ(world.manager->pair(a, b), pab);
    EXPECT_FALSE(pab->zip_listeners);
    EXPECT_TRUE(pab->listeners->empty());
}

TEST_F(RI_CbSetPairTest, ARebuildReadsTheSetsCachesAsTheyStand) {
    RI_CbSet* a = intern({A});
    auto l = interaction(option({A}), option({A}));
    world.join(l.get());
    a->zip_listeners = true;  // stale, not rebuilt: the pair takes the old cache
    a->listeners->clear();
    // Goes to the manager directly, because the fixture's pair() would validate the set and refill
    // the cache just emptied.
    RI_CbSetPair* p = world.manager->pair(a, a);
    p->invalidate();
    EXPECT_TRUE(world.manager->pair(a, a)->listeners->empty());
}

TEST_F(RI_CbSetPairTest, ForallCallsOnlyTheEventsListenersFromTheHead) {
    RI_CbSet* a = intern({A});
    auto begin = interaction(option({A}), option({A}), 0, RI_Flags::id_CbEvent_BEGIN);
    world.join(begin.get());
    RI_CbSetPair* p = pair(a, a);
    int calls = 0;
    auto count = [&](RI_InteractionListener*) { ++calls; };
    p->forall(RI_Flags::id_CbEvent_END, rigid_impl::util::RI_Fn<void(RI_InteractionListener*)>::ref(count));
    EXPECT_EQ(calls, 0);
    p->forall(RI_Flags::id_CbEvent_BEGIN, rigid_impl::util::RI_Fn<void(RI_InteractionListener*)>::ref(count));
    EXPECT_EQ(calls, 1);
}

TEST_F(RI_CbSetPairTest, PairsOrderByTheirFirstSetThenTheirSecond) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    RI_CbSet* ab = intern({A, B});  // between (A) and (B)
    // The sets sort (A), (A,B), (B). So (A)-(A,B) and (A)-(B) tie on the first set and are decided
    // by the second, while (A,B)-(B) has the larger first set and comes last.
    auto aab = RI_CbSetPair::get(a, ab);
    auto ab_b = RI_CbSetPair::get(ab, b);
    auto a_b = RI_CbSetPair::get(b, a);
    EXPECT_EQ(a_b->a, a);
    EXPECT_TRUE(RI_CbSetPair::setlt(aab.get(), a_b.get()));
    EXPECT_FALSE(RI_CbSetPair::setlt(a_b.get(), aab.get()));
    EXPECT_TRUE(RI_CbSetPair::setlt(a_b.get(), ab_b.get()));
    EXPECT_FALSE(RI_CbSetPair::setlt(aab.get(), aab.get()));
}

}  // namespace ri_cb_set_pair_test
