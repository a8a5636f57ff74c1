/*
 * Checks the callback set: its place in the order of sets, its user count, and the three listener
 * caches it builds from its types. Each cache has its own stale flag, raised when a matching
 * listener joins or leaves, and validate rebuilds what is stale. Interaction listeners are cached
 * by type alone, and whether they fit is decided for two sets together; body and constraint
 * listeners have a single option and are filtered by it at once.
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

namespace ri_cb_set_test {

using namespace callback_test;
using rigid_impl::callbacks::RI_CbSet;
using rigid_impl::callbacks::RI_CbSetPair;

class RI_CbSetTest : public testsupport::FreshPhysics {
protected:
    RI_CbSet* intern(std::initializer_list<RI_CbType*> types) { return world.manager->get(list(types).get()); }

    Types types;
    // Made in this order, so the ids rise from A to C and lists such as {A, B} are sorted as
    // written.
    RI_CbType* A = types.make();
    RI_CbType* B = types.make();
    RI_CbType* C = types.make();
    testsupport::FakeWorld world;
};

TEST_F(RI_CbSetTest, SetsOrderLexicographicallyByTypeIdsWithAPrefixFirst) {
    // Lists of ids; the order asked of each row is a < b.
    struct Row {
        std::vector<int32_t> a, b;
        bool less, greater;
    };
    // At the first differing position the smaller id decides, whatever the lengths: {0, 5} comes
    // after {0, 4, 9} because 5 > 4. Without a difference the shorter list comes first, so the
    // empty one precedes {0}. Equal lists are less in neither direction.
    const Row rows[] = {
        {{0, 1}, {0, 1, 4}, true, false}, {{0, 5}, {0, 4, 9}, false, true}, {{1}, {1}, false, false},
        {{0}, {1}, true, false},          {{}, {0}, true, false},           {{2, 3}, {2}, false, true},
    };
    std::vector<core::Ref<rigid::callbacks::CbType>> keep;
    auto setOf = [&](const std::vector<int32_t>& idList) {
        auto s = core::make<RI_CbSet>();
        rigid_impl::util::RINode_RI_CbType* last = nullptr;
        for (int32_t id : idList) {
            keep.push_back(core::make<rigid::callbacks::CbType>());
            keep.back()->ri_inner->id = id;  // ids by hand: only the order is tested
            last = s->cbTypes->insert(last, keep.back()->ri_inner.get());
        }
        return s;
    };
    for (const Row& row : rows) {
        auto a = setOf(row.a);
        auto b = setOf(row.b);
        EXPECT_EQ(RI_CbSet::setlt(a.get(), b.get()), row.less);
        EXPECT_EQ(RI_CbSet::setlt(b.get(), a.get()), row.greater);
    }
}

TEST_F(RI_CbSetTest, CountsAnswerWhenTheLastUserLeft) {
    RI_CbSet* s = intern({A});
    s->increment();
    s->increment();
    // Two users were counted, so the first decrement leaves one and answers false; the second
    // reaches zero and answers true.
    EXPECT_FALSE(s->decrement());
    EXPECT_TRUE(s->decrement());
    EXPECT_EQ(s->count, 0);
}

TEST_F(RI_CbSetTest, InteractionCacheHoldsEachListenerOfTheWorldOnceInListenerOrder) {
    RI_CbSet* ab = intern({A, B});
    auto both = interaction(option({A, B}), option({C}), 0);  // registered with A and B
    auto onB = interaction(option({B}), option({C}), 3);
    auto late = interaction(option({A}), option({C}), 0);  // larger id than `both`
    auto onC = interaction(option({C}), option({C}), 9);   // not a type of the set
    for (auto* l : {both.get(), onB.get(), late.get(), onC.get()}) world.join(l);
    ab->validate();
    // A lists late and both, B lists onB and both. Merged, precedence 3 comes first, then the two
    // of precedence 0 with the larger id ahead, and the shared listener only once. The set lacks
    // C, which the other options ask for, but that does not keep a listener out of this cache.
    EXPECT_EQ(contents(*ab->listeners), (std::vector<RI_InteractionListener*>{onB.get(), late.get(), both.get()}));
    EXPECT_FALSE(ab->zip_listeners);
}

TEST_F(RI_CbSetTest, ListenersOfAnotherWorldAreNotCached) {
    RI_CbSet* a = intern({A});
    testsupport::FakeWorld other;
    auto there = interaction(option({A}), option({A}));
    // Both listeners register with the same A, so A's list mixes two worlds and the set has to
    // pick out those of its own.
    other.join(there.get());
    auto here = interaction(option({A}), option({A}));
    world.join(here.get());
    a->validate();
    EXPECT_EQ(contents(*a->listeners), (std::vector<RI_InteractionListener*>{here.get()}));
    other.leave(there.get());
}

TEST_F(RI_CbSetTest, BodyAndConstraintCachesLeaveOutListenersWhoseOptionExcludesTheSet) {
    RI_CbSet* a = intern({A});
    RI_CbSet* ab = intern({A, B});
    auto notB = bodyListener(option({A}, {B}));
    auto any = bodyListener(option({A}), 1);
    auto con = constraintListener(option({A}, {B}));
    for (auto* l : std::initializer_list<rigid_impl::callbacks::RI_Listener*>{notB.get(), any.get(), con.get()})
        world.join(l);
    a->validate();
    ab->validate();
    // notB excludes B, which a lacks and ab carries, so only a keeps it. any stands first through
    // its precedence of 1.
    EXPECT_EQ(contents(*a->bodylisteners), (std::vector<RI_BodyListener*>{any.get(), notB.get()}));
    EXPECT_EQ(contents(*ab->bodylisteners), (std::vector<RI_BodyListener*>{any.get()}));
    EXPECT_EQ(contents(*a->conlisteners), (std::vector<RI_ConstraintListener*>{con.get()}));
    EXPECT_TRUE(ab->conlisteners->empty());
}

TEST_F(RI_CbSetTest, OnlyInteractionChangesMarkPairsStale) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    RI_CbSetPair* p = world.manager->pair(a, b);
    EXPECT_FALSE(p->zip_listeners);
    // A pair is built from interaction listeners alone, so stale body or constraint caches leave
    // it valid. An interaction change reaches it from its second set too, as the call on b shows.
    a->invalidate_bodylisteners();
    a->invalidate_conlisteners();
    EXPECT_FALSE(p->zip_listeners);
    EXPECT_TRUE(a->zip_bodylisteners && a->zip_conlisteners);
    b->invalidate_listeners();
    EXPECT_TRUE(b->zip_listeners);
    EXPECT_TRUE(p->zip_listeners);
}

TEST_F(RI_CbSetTest, CompatibilityIsTheSameEitherWayRound) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    RI_CbSet* ab = intern({A, B});
    RI_CbSet* c = intern({C});
    struct Row {
        core::Ref<RI_InteractionListener> l;
        RI_CbSet *x, *y;
        bool expected;
    };
    // A listener fits when one set satisfies one option and the other set the other, in either
    // assignment. With ab on both sides, the second option includes B but excludes A, and ab
    // carries both, so it is refused; with a and b apart, the same options fit. c satisfies
    // neither option of its row.
    const Row rows[] = {
        {interaction(option({A}), option({B})), a, b, true},
        {interaction(option({A}), option({B})), b, a, true},
        {interaction(option({A}), option({B})), a, a, false},
        {interaction(option({A}), option({B}, {A})), ab, ab, false},  // the exclusion wins
        {interaction(option({A}), option({B}, {A})), a, b, true},
        {interaction(option({A}), option({A, B})), ab, c, false},
        {interaction(option({}), option({A})), a, a, false},  // an empty include matches nothing
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RI_CbSet::compatible(row.l.get(), row.x, row.y), row.expected);
        EXPECT_EQ(RI_CbSet::compatible(row.l.get(), row.y, row.x), row.expected);
    }
}

TEST_F(RI_CbSetTest, SingleIntersectionNeedsTheListenerAlone) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    auto first = interaction(option({A}), option({B}));
    world.join(first.get());
    // Each join and leave here makes both caches stale, since one option includes A and the other
    // B. They are rebuilt before the intersection is asked for.
    a->validate();
    b->validate();
    EXPECT_TRUE(RI_CbSet::single_intersection(a, b, first.get()));
    EXPECT_FALSE(RI_CbSet::empty_intersection(a, b));
    auto second = interaction(option({B}), option({A}));
    world.join(second.get());
    a->validate();
    b->validate();
    // The second listener has its options swapped but covers the same two sets, so neither is
    // alone any more.
    EXPECT_FALSE(RI_CbSet::single_intersection(a, b, first.get()));
    EXPECT_FALSE(RI_CbSet::single_intersection(a, b, second.get()));
    world.leave(first.get());
    world.leave(second.get());
    a->validate();
    b->validate();
    EXPECT_TRUE(RI_CbSet::empty_intersection(a, b));
}

TEST_F(RI_CbSetTest, FindAllCallsTheListenersOfTheEventInThePairsOrder) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    auto begin1 = interaction(option({A}), option({B}), 1, RI_Flags::id_CbEvent_BEGIN);
    auto end = interaction(option({A}), option({B}), 0, RI_Flags::id_CbEvent_END);
    auto begin0 = interaction(option({A}), option({B}), 0, RI_Flags::id_CbEvent_BEGIN);
    for (auto* l : {begin1.get(), end.get(), begin0.get()}) world.join(l);
    world.manager->validate();
    std::vector<RI_InteractionListener*> called;
    auto collect = [&](RI_InteractionListener* l) { called.push_back(l); };
    RI_CbSet::find_all(a, b, RI_Flags::id_CbEvent_BEGIN,
                       rigid_impl::util::RI_Fn<void(RI_InteractionListener*)>::ref(collect));
    // The pair's list runs end, begin0, begin1: lower precedence first, then smaller id. Filtering
    // by event drops end and keeps the order of the rest.
    EXPECT_EQ(called, (std::vector<RI_InteractionListener*>{begin0.get(), begin1.get()}));
    called.clear();
    RI_CbSet::find_all(a, b, RI_Flags::id_CbEvent_ONGOING,
                       rigid_impl::util::RI_Fn<void(RI_InteractionListener*)>::ref(collect));
    EXPECT_TRUE(called.empty());
}

TEST_F(RI_CbSetTest, FreeingEmptiesTheCachesAndUnlinksTheTypes) {
    RI_CbSet* ab = intern({A, B});
    auto l = interaction(option({A}), option({A}));
    world.join(l.get());
    ab->validate();
    // Holds the set alive past its removal, so that what free() leaves behind can be read.
    core::Ref<RI_CbSet> keep(ab);
    world.manager->remove(ab);
    ab->free();
    EXPECT_TRUE(ab->cbTypes->empty());
    EXPECT_TRUE(ab->listeners->empty());
    // The listener is still in the world, so the emptied caches must count as stale and not as
    // up-to-date empty ones.
    EXPECT_TRUE(ab->zip_listeners && ab->zip_bodylisteners && ab->zip_conlisteners);
    EXPECT_FALSE(A->cbsets->has(ab));
    EXPECT_FALSE(B->cbsets->has(ab));
}

}  // namespace ri_cb_set_test
