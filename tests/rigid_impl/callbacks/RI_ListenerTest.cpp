/*
 * Checks what listeners do as they join a world, change within it and leave it. Joining registers
 * a listener with the types its options include and announces each pair of sets that it alone
 * covers; leaving reports those pairs lost and then unregisters. Changing an option or the event
 * of a joined listener runs both halves again, a precedence change only reorders the types' lists,
 * and a detached listener just stores a new event or precedence. FakeWorld logs pairs and wakes,
 * and the tests compare its logs. Body listeners follow the same path without reporting pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/ListenerType.h"
#include "rigid_impl/callbacks/RI_CallbackTestSupport.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace ri_listener_test {

using namespace callback_test;
using rigid_impl::callbacks::RI_CbSet;
using rigid_impl::callbacks::RI_Listener;
using SetPair = std::pair<RI_CbSet*, RI_CbSet*>;

class RI_ListenerTest : public testsupport::FreshPhysics {
protected:
    RI_CbSet* intern(std::initializer_list<RI_CbType*> types) {
        RI_CbSet* s = world.manager->get(list(types).get());
        s->increment();
        return s;
    }
    // A body in the world that carries the type (only its type list entry).
    rigid_impl::phys::RI_Body* carrier(RI_CbType* t) {
        auto b = core::make<rigid_impl::phys::RI_Body>();
        b->ibody = b.get();
        b->space = world.space();
        t->interactors->add(b.get());
        // Keeps the body alive while the type's list refers to it; TearDown takes the entry out
        // before the references go.
        _bodies.emplace_back(b, t);
        return b.get();
    }
    void TearDown() override {
        for (auto& [b, t] : _bodies) t->interactors->remove(b.get());
    }

    Types types;
    RI_CbType* A = types.make();
    RI_CbType* B = types.make();
    RI_CbType* C = types.make();
    testsupport::FakeWorld world;

private:
    std::vector<std::pair<core::Ref<rigid_impl::phys::RI_Body>, RI_CbType*>> _bodies;
};

TEST_F(RI_ListenerTest, HigherPrecedenceThenTheLaterListenerComesFirst) {
    auto first = interaction(option({A}), option({A}), 0);
    auto second = interaction(option({A}), option({A}), 0);
    auto low = interaction(option({A}), option({A}), -3);
    auto high = interaction(option({A}), option({A}), 5);
    struct Row {
        RI_Listener *a, *b;
        bool before;
    };
    // first and second share precedence 0, so the one made later, with the larger id, goes ahead.
    // A listener does not precede itself, as a strict order needs.
    const Row rows[] = {{high.get(), first.get(), true},   {first.get(), high.get(), false},
                        {second.get(), first.get(), true}, {first.get(), second.get(), false},
                        {first.get(), low.get(), true},    {first.get(), first.get(), false}};
    for (const Row& row : rows) EXPECT_EQ(RI_Listener::setlt(row.a, row.b), row.before);
}

TEST_F(RI_ListenerTest, TheTablesGiveTheSharedValuesAndNullOutside) {
    EXPECT_EQ(RI_Listener::types(RI_Flags::id_ListenerType_PRE), rigid::callbacks::ListenerType::get_PRE().get());
    EXPECT_EQ(RI_Listener::events(RI_Flags::id_CbEvent_ONGOING), rigid::callbacks::CbEvent::get_ONGOING().get());
    EXPECT_EQ(RI_Listener::events(RI_Flags::id_CbEvent_BREAK), rigid::callbacks::CbEvent::get_BREAK().get());
    // A number outside the table answers null instead of reading past its ends.
    EXPECT_EQ(RI_Listener::types(-1), nullptr);
    EXPECT_EQ(RI_Listener::types(4), nullptr);
    EXPECT_EQ(RI_Listener::events(-1), nullptr);
    EXPECT_EQ(RI_Listener::events(7), nullptr);
}

TEST_F(RI_ListenerTest, DetachedChangesAreOnlyStoredAndJoiningUsesThem) {
    auto early = interaction(option({A}), option({A}), 0);
    auto l = interaction(option({A}), option({A}), 0);
    world.join(early.get());
    // At precedence 0 the later l would stand ahead of early. -1 puts it behind, which shows that
    // joining reads the value stored while detached.
    l->precedence = -1;
    l->invalidate_precedence();
    l->swapEvent(RI_Flags::id_CbEvent_END);
    EXPECT_EQ(l->event, RI_Flags::id_CbEvent_END);
    EXPECT_FALSE(A->listeners->has(l.get()));
    world.join(l.get());
    EXPECT_EQ(contents(*A->listeners), (std::vector<RI_InteractionListener*>{early.get(), l.get()}));
}

TEST_F(RI_ListenerTest, AListenerIncludingATypeOnBothSidesRegistersOnceAndCoversTheSetWithItself) {
    RI_CbSet* a = intern({A});
    auto l = interaction(option({A}), option({A}));
    world.join(l.get());
    EXPECT_EQ(contents(*A->listeners), (std::vector<RI_InteractionListener*>{l.get()}));
    EXPECT_EQ(world.freshPairs, (std::vector<SetPair>{{a, a}}));
}

TEST_F(RI_ListenerTest, JoiningAnnouncesEachPairItAloneCoversOnce) {
    RI_CbSet* a = intern({A});
    RI_CbSet* b = intern({B});
    RI_CbSet* ab = intern({A, B});
    intern({C});
    auto l = interaction(option({A}), option({B}));
    world.join(l.get());
    // (A)-(B), (A)-(A,B), (A,B)-(B), (A,B)-(A,B): every pair with one side
    // carrying A and the other B; each announced once, in the pairs' order.
    const std::vector<SetPair> expected{{a, ab}, {a, b}, {ab, ab}, {ab, b}};
    // (A) sorts before (A,B) and that before (B), which gives this order by first set, then
    // second. The set (C) satisfies neither option and appears nowhere.
    EXPECT_EQ(world.freshPairs, expected);

    auto second = interaction(option({B}), option({A}));  // covers the same pairs: nobody is alone
    world.join(second.get());
    EXPECT_EQ(world.freshPairs.size(), 4u);
    // The first listener still covers all four pairs, so the world loses none until that one
    // leaves too.
    world.leave(second.get());
    EXPECT_TRUE(world.nullPairs.empty());
    world.leave(l.get());
    EXPECT_EQ(world.nullPairs, expected);
}

TEST_F(RI_ListenerTest, TheWorldLosesAPairWhileTheListenerIsStillRegistered) {
    intern({A});
    // The hook below captures nothing, so what it reads lives in statics. They outlast a run of
    // the test, which is why the counter is set back to 0 by hand.
    static RI_InteractionListener* leaving = nullptr;
    static RI_CbType* type = nullptr;
    static int registeredAtNull = 0;
    auto l = interaction(option({A}), option({A}));
    leaving = l.get();
    type = A;
    registeredAtNull = 0;
    world.join(l.get());
    auto saved = rigid_impl::util::RI_CallbackSeam::nullListenerType;
    // Installed after the join, so only the leave is watched. It is called for one pair, a with
    // itself, and must still find the listener in A's list; unregistering first would leave the
    // count at 0.
    rigid_impl::util::RI_CallbackSeam::nullListenerType = [](rigid_impl::space::RI_Space*, RI_CbSet*, RI_CbSet*) {
        if (type->listeners->has(leaving)) ++registeredAtNull;
    };
    world.leave(l.get());
    // The hook is static and would otherwise stay in place for the tests that follow.
    rigid_impl::util::RI_CallbackSeam::nullListenerType = saved;
    EXPECT_EQ(registeredAtNull, 1);
    EXPECT_FALSE(A->listeners->has(l.get()));
}

TEST_F(RI_ListenerTest, APreListenerWakesWhatCarriesItsTypesAndAnInteractionListenerDoesNot) {
    auto* onA = carrier(A);
    auto* onB = carrier(B);
    auto* onC = carrier(C);
    auto listener = interaction(option({A}), option({B}));
    world.join(listener.get());
    EXPECT_EQ(world.wakeCount, 0);
    // A PRE listener wakes the bodies of its types on joining, on leaving and on an explicit
    // wake(), so B's body counts 1, 2 and then 3. C is in neither option, and its body sleeps on.
    auto p = pre(option({A}), option({B}));
    world.join(p.get());
    EXPECT_EQ(world.wakesOf(onA), 1);
    EXPECT_EQ(world.wakesOf(onB), 1);
    EXPECT_EQ(world.wakesOf(onC), 0);
    world.leave(p.get());
    EXPECT_EQ(world.wakesOf(onA), 2);
    p->wake();
    EXPECT_EQ(world.wakesOf(onB), 3);
}

TEST_F(RI_ListenerTest, APrecedenceChangeInAWorldReordersEveryTypeListOfTheUnion) {
    auto other = interaction(option({A, B}), option({A}), 1);
    auto l = interaction(option({A}), option({B}), 0);
    world.join(other.get());
    world.join(l.get());
    EXPECT_EQ(contents(*B->listeners), (std::vector<RI_InteractionListener*>{other.get(), l.get()}));
    const size_t announced = world.freshPairs.size() + world.nullPairs.size();
    l->precedence = 2;
    // The new precedence must already be in the field when this runs. One option includes A and
    // the other B, so the lists of both have to be put in order again. The pairs covered stay the
    // same, hence no announcement.
    l->invalidate_precedence();
    EXPECT_EQ(contents(*A->listeners), (std::vector<RI_InteractionListener*>{l.get(), other.get()}));
    EXPECT_EQ(contents(*B->listeners), (std::vector<RI_InteractionListener*>{l.get(), other.get()}));
    EXPECT_EQ(world.freshPairs.size() + world.nullPairs.size(), announced);  // the world is told nothing
}

TEST_F(RI_ListenerTest, AnOptionChangeInAWorldLeavesAndJoinsAgain) {
    RI_CbSet* a = intern({A});
    RI_CbSet* c = intern({C});
    auto l = interaction(option({A}), option({A}));
    world.join(l.get());
    EXPECT_EQ(world.freshPairs, (std::vector<SetPair>{{a, a}}));
    l->options1->append_type(l->options1->includes.get(), C);
    EXPECT_EQ(world.nullPairs, (std::vector<SetPair>{{a, a}}));
    // The change is a full leave and a full join. With A or C on one side and A on the other,
    // joining again announces (A)-(A) a second time and (A)-(C) as new. (C) with itself is not
    // covered, because the second option still includes only A.
    EXPECT_EQ(world.freshPairs, (std::vector<SetPair>{{a, a}, {a, a}, {a, c}}));
    EXPECT_EQ(contents(*C->listeners), (std::vector<RI_InteractionListener*>{l.get()}));
    EXPECT_EQ(ids(*l->options1->includes), (std::vector<int32_t>{A->id, C->id}));

    world.leave(l.get());
    // Leaving unhooks the listener from its option, so a later change to the option no longer
    // re-registers it.
    EXPECT_EQ(l->options1->handler, nullptr);
    EXPECT_TRUE(A->listeners->empty() && C->listeners->empty());
}

// Counts its leavings, to see how often a change re-registers it.
struct CountingListener : RI_InteractionListener {
    using RI_InteractionListener::RI_InteractionListener;
    void removedFromSpace() override {
        ++leaves;
        // The base still does the real leaving; without it the listener would stay registered.
        RI_InteractionListener::removedFromSpace();
    }
    int leaves = 0;
};

TEST_F(RI_ListenerTest, AssigningAnOptionInAWorldRejoinsOncePerEntryTakenOutOrPutIn) {
    auto o1 = option({A});
    auto o2 = option({A, C});
    auto l = core::make<CountingListener>(o1.get(), o2.get(), RI_Flags::id_CbEvent_BEGIN,
                                          RI_Flags::id_ListenerType_INTERACTION);
    world.join(l.get());
    // Each entry reaches the listener as a change of its own, so it leaves and joins around every
    // step, not once around the whole assignment. o1 includes A throughout.
    o2->set(option({B}, {C}).get());  // A out, C out, C excluded, B in
    EXPECT_EQ(l->leaves, 4);
    EXPECT_EQ(contents(*o2->includes), (std::vector<RI_CbType*>{B}));
    EXPECT_EQ(contents(*o2->excludes), (std::vector<RI_CbType*>{C}));
    EXPECT_EQ(contents(*B->listeners), (std::vector<RI_InteractionListener*>{l.get()}));
    EXPECT_TRUE(C->listeners->empty());
    world.leave(l.get());
}

TEST_F(RI_ListenerTest, AnEventChangeInAWorldRejoinsAndAnInteractionTypeChangeIsOnlyStored) {
    RI_CbSet* a = intern({A});
    auto l = interaction(option({A}), option({A}));
    world.join(l.get());
    // The listener stays registered and no pair is lost, unlike with the event change below, where
    // (A)-(A) is reported lost once and announced a second time.
    l->setInteractionType(RI_Flags::id_InteractionType_SENSOR);
    EXPECT_EQ(world.nullPairs.size(), 0u);
    l->swapEvent(RI_Flags::id_CbEvent_ONGOING);
    EXPECT_EQ(l->event, RI_Flags::id_CbEvent_ONGOING);
    EXPECT_EQ(world.nullPairs, (std::vector<SetPair>{{a, a}}));
    EXPECT_EQ(world.freshPairs.size(), 2u);
}

TEST_F(RI_ListenerTest, TheUnionVisitsEachTypeOnceInIdOrder) {
    auto l = interaction(option({A, C}), option({B, C}));
    std::vector<RI_CbType*> seen;
    auto visit = [&](RI_CbType* t) { seen.push_back(t); };
    l->with_union(RI_InteractionListener::TypeFn::ref(visit));
    // C is in both options but is visited once, and B, from the second option, falls between A and
    // C.
    EXPECT_EQ(seen, (std::vector<RI_CbType*>{A, B, C}));
}

TEST_F(RI_ListenerTest, ThePartitionWalkPairsEveryElementOfOneListWithEveryElementOfTheOther) {
    RI_CbType* D = types.make();
    using L = core::Ref<rigid_impl::util::RIList_RI_CbType>;
    const std::pair<L, L> rows[] = {{list({A, B}), list({B, C})},
                                    {list({A}), list({A})},
                                    {list({A, B, C}), list({D})},
                                    {list({}), list({A, B})},
                                    {list({A, C, D}), list({A, B, C, D})}};
    for (const auto& [xs, ys] : rows) {
        // A multiset keeps repeated visits visible, and putting the smaller id first makes x-y and
        // y-x the same visit.
        std::multiset<std::pair<int32_t, int32_t>> visited;
        auto record = [&](RI_CbType* x, RI_CbType* y) {
            visited.emplace(std::min(x->id, y->id), std::max(x->id, y->id));
        };
        RI_InteractionListener::CbTypeset(xs.get(), ys.get(), RI_InteractionListener::TypePairFn::ref(record));
        std::set<std::pair<int32_t, int32_t>> expected;
        for (RI_CbType* x : contents(*xs))
            for (RI_CbType* y : contents(*ys)) expected.emplace(std::min(x->id, y->id), std::max(x->id, y->id));
        const std::set<std::pair<int32_t, int32_t>> distinct(visited.begin(), visited.end());
        EXPECT_EQ(distinct, expected);
        // For {A, C, D} against {A, B, C, D} there are 12 combinations, but A-C, A-D and C-D each
        // arise from both sides, which leaves 9 visits.
        EXPECT_EQ(visited.size(), expected.size());  // sorted lists: each pair once
        // These lists are reached without a listener, so entries left by one walk could turn up in
        // the next. Each walk has to leave them empty.
        EXPECT_TRUE(RI_InteractionListener::UCbType().empty() && RI_InteractionListener::VCbType().empty() &&
                    RI_InteractionListener::WCbType().empty());
    }
}

TEST_F(RI_ListenerTest, BodyListenersJoinQuietlyInPrecedenceOrder) {
    RI_CbSet* a = intern({A});
    auto* onA = carrier(A);
    // Lowers the stale flags first, so that a raised one below can only come from the joins.
    a->validate();
    auto one = bodyListener(option({A}), 1);
    auto two = bodyListener(option({A}), 2);
    world.join(one.get());
    world.join(two.get());
    EXPECT_EQ(world.wakesOf(onA), 0);
    EXPECT_TRUE(world.freshPairs.empty());
    EXPECT_TRUE(a->zip_bodylisteners);
    EXPECT_FALSE(a->zip_listeners);
    EXPECT_EQ(contents(*A->bodylisteners), (std::vector<RI_BodyListener*>{two.get(), one.get()}));
    EXPECT_EQ(one->options->handler.context(), one.get());
}

TEST_F(RI_ListenerTest, ExcludingOnABodyListenerInAWorldRejoinsTheSameListsAndMarksTheSets) {
    RI_CbSet* ab = intern({A, B});
    auto l = bodyListener(option({A}));
    world.join(l.get());
    ab->validate();
    EXPECT_EQ(contents(*ab->bodylisteners), (std::vector<RI_BodyListener*>{l.get()}));
    // Excluding B neither registers the listener with B nor takes it from A. Rejoining through A
    // marks ab stale, as ab carries A, but the old cache stands until the set is validated.
    l->options->append_type(l->options->excludes.get(), B);
    EXPECT_EQ(contents(*A->bodylisteners), (std::vector<RI_BodyListener*>{l.get()}));
    EXPECT_TRUE(B->bodylisteners->empty());
    EXPECT_TRUE(ab->zip_bodylisteners);
    ab->validate();
    EXPECT_TRUE(ab->bodylisteners->empty());  // the exclusion took effect at the rebuild
}

TEST_F(RI_ListenerTest, ConstraintListenersFollowEventAndPrecedenceOnlyInAWorld) {
    auto l = constraintListener(option({A}), 0, RI_Flags::id_CbEvent_WAKE);
    l->swapEvent(RI_Flags::id_CbEvent_BREAK);
    EXPECT_EQ(l->event, RI_Flags::id_CbEvent_BREAK);
    EXPECT_TRUE(A->conlisteners->empty());
    auto other = constraintListener(option({A}), 1);
    world.join(other.get());
    world.join(l.get());
    EXPECT_EQ(contents(*A->conlisteners), (std::vector<RI_ConstraintListener*>{other.get(), l.get()}));
    // Goes from 0 to 5 against the other's 1, so it moves from second place to first once the
    // change is reported.
    l->precedence = 5;
    l->invalidate_precedence();
    EXPECT_EQ(contents(*A->conlisteners), (std::vector<RI_ConstraintListener*>{l.get(), other.get()}));
    world.leave(l.get());
    EXPECT_EQ(l->options->handler, nullptr);
    EXPECT_EQ(contents(*A->conlisteners), (std::vector<RI_ConstraintListener*>{other.get()}));
}

}  // namespace ri_listener_test
