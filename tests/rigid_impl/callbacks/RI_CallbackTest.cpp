/*
 * Checks the callback records that carry events to listeners. A record is taken from a free list,
 * linked into a queue whose head is itself a record, filled with its event and its interactors or
 * body, and given back when deliver() has run its handler. The first fixture drives the queue
 * operations alone, with numbered records. The second queues records for listeners in a fake world
 * and delivers them, including handlers that queue more, change the world, replace themselves or
 * fail. Because records are reused, many checks ask what is left of an earlier use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "rigid/callbacks/BodyCallback.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/callbacks/RI_CallbackTestSupport.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace ri_callback_test {

using namespace callback_test;
using rigid_impl::callbacks::RI_Callback;
using rigid_impl::space::RI_CallbackSet;

// A queue of records numbered by their `index`, for the list operations.
class RI_CallbackQueueTest : public testsupport::FreshPhysics {
protected:
    RI_Callback* push(int32_t n) {
        core::Ref<RI_Callback> r = RI_Callback::take();
        r->index = n;
        // Read before the move, which empties r. The queue owns the record from then on, and
        // callers only borrow this pointer.
        RI_Callback* raw = r.get();
        queue->push(std::move(r));
        return raw;
    }
    std::vector<int32_t> order() const {
        std::vector<int32_t> out;
        for (RI_Callback* r = queue->next; r; r = r->next) out.push_back(r->index);
        std::vector<int32_t> back;
        // The second walk starts from the head's prev, which is the last record, and inserts each
        // index at the front, so an intact queue gives the same order twice.
        for (RI_Callback* r = queue->prev; r; r = r->prev) back.insert(back.begin(), r->index);
        EXPECT_EQ(out, back);  // both directions agree
        EXPECT_EQ(static_cast<int32_t>(out.size()), queue->length);
        return out;
    }

    // An ordinary record serves as the queue's head: next is its first record, prev its last and
    // length their number. The chain ends in null at both sides and does not lead back to the
    // head.
    core::Ref<RI_Callback> queue = core::make<RI_Callback>();
};

TEST_F(RI_CallbackQueueTest, PushAndPopKeepBothEnds) {
    RI_Callback* one = push(1);
    EXPECT_EQ(queue->next, one);
    EXPECT_EQ(queue->prev, one);
    core::Ref<RI_Callback> popped = queue->pop();
    EXPECT_EQ(popped.get(), one);
    EXPECT_TRUE(queue->empty());
    // Taking the only record has to clear both ends, or a later push would link onto a record that
    // has left the queue.
    EXPECT_EQ(queue->prev, nullptr);
    EXPECT_EQ(queue->length, 0);

    push(2);
    push(3);
    // push_rev() adds at the front, so 1 goes before 2 and 3. pop() takes from the front and
    // pop_rev() from the back.
    queue->push_rev(std::move(popped));
    EXPECT_EQ(order(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(queue->pop_rev()->index, 3);
    EXPECT_EQ(order(), (std::vector<int32_t>{1, 2}));
}

TEST_F(RI_CallbackQueueTest, SpliceCycleRotateAndIndex) {
    RI_Callback* only = push(1);
    // A lone record is its own neighbour in the cycle, and rotating it changes nothing.
    EXPECT_EQ(queue->cycleNext(only), only);
    queue->rotateL();
    EXPECT_EQ(order(), (std::vector<int32_t>{1}));
    // splice() returns the record that followed the removed one: null here, and `second` further
    // down.
    EXPECT_EQ(queue->splice(only), nullptr);
    EXPECT_TRUE(queue->empty());

    RI_Callback* first = push(1);
    RI_Callback* second = push(2);
    RI_Callback* last = push(3);
    EXPECT_EQ(queue->cycleNext(last), first);
    EXPECT_EQ(queue->cyclePrev(first), last);
    EXPECT_EQ(queue->at(0), first);
    EXPECT_EQ(queue->rev_at(0), last);
    EXPECT_EQ(queue->at(1), second);
    // rotateL() moves the first record to the back and rotateR() moves the last to the front, so
    // each undoes the other.
    queue->rotateL();
    EXPECT_EQ(order(), (std::vector<int32_t>{2, 3, 1}));
    queue->rotateR();
    EXPECT_EQ(order(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(queue->splice(first), second);
    // The new first record must not keep a link to the one taken out, since a null prev is what
    // ends a backward walk.
    EXPECT_EQ(second->prev, nullptr);
    EXPECT_EQ(order(), (std::vector<int32_t>{2, 3}));
    queue->clear();
    EXPECT_TRUE(queue->empty());
    EXPECT_EQ(queue->length, 0);
}

TEST_F(RI_CallbackQueueTest, APooledRecordComesBackUnlinkedWithItsEventAndPublicObjects) {
    core::Ref<RI_Callback> r = RI_Callback::take();
    r->event = 6;
    auto shown = r->wrapper_body();
    r->listener = interaction(option({}), option({}));
    RI_Callback::giveBack(std::move(r));
    core::Ref<RI_Callback> again = RI_Callback::take();
    EXPECT_EQ(again->next, nullptr);
    // The old event stays in the record, so whoever takes one has to set the event anew. The
    // listener reference is dropped.
    EXPECT_EQ(again->event, 6);
    EXPECT_EQ(again->listener, nullptr);
    // The public callback stays with its record and is shown again for a later event, so user code
    // that keeps one does not hold a lasting copy of its event.
    EXPECT_EQ(again->wrapper_body(), shown);
}

// A world's step end in miniature: listeners in a fake world, bodies tagged
// with their types, records queued for them and delivered.
class RI_CallbackDeliveryTest : public testsupport::FreshPhysics {
protected:
    using Function = core::Function;

    // Wraps a C++ function as a handler. It passes on the first argument, or an empty value if
    // there is none, and answers with an empty value.
    static core::Ref<Function> handler(std::function<void(const core::Value&)> body) {
        return core::make<Function>([body = std::move(body)](std::span<const core::Value> args) {
            body(args.empty() ? core::Value() : args[0]);
            return core::Value();
        });
    }
    // A BEGIN record for the listener and the pair of the two bodies, with
    // their callback set (made when missing) holding one sensor arbiter.
    RI_Callback* queueBegin(RI_InteractionListener* l) {
        if (!set) {
            set = RI_CallbackSet::get(a->ri_inner.get(), b->ri_inner.get());
            set->add_arb(sensor.get());
        }
        RI_Callback* r = RI_Callback::push_callback(queue.get(), l);
        // A reused record still carries the event of its last use.
        r->event = RI_Flags::id_CbEvent_BEGIN;
        r->set = set;
        // Puts the two interactors into the record in the order of the listener's options,
        // whichever way round the set holds the pair.
        rigid_impl::phys::RI_Interactor::int_callback(set.get(), l, r);
        return r;
    }
    core::Ref<RI_InteractionListener> listenerWith(core::Ref<Function> h) {
        auto l = interaction(option({A}), option({B}));
        l->handleri = std::move(h);
        world.join(l.get());
        return l;
    }

    // Has to be declared before A and B, whose initialisers use it, because members are
    // initialised in the order of their declaration.
    Types types;
    RI_CbType* A = types.make();
    RI_CbType* B = types.make();
    testsupport::FakeWorld world;
    core::Ref<rigid::phys::Body> a = core::make<rigid::phys::Body>();
    core::Ref<rigid::phys::Body> b = core::make<rigid::phys::Body>();
    core::Ref<rigid_impl::dynamics::RI_Arbiter> sensor = core::make<rigid_impl::dynamics::RI_Arbiter>();
    core::Ref<RI_CallbackSet> set;
    core::Ref<RI_Callback> queue = core::make<RI_Callback>();
    std::vector<std::string> calls;

    // Tags a with A and b with B, so that a listener whose options are A and B accepts the pair
    // with a first.
    void SetUp() override {
        sensor->type = rigid_impl::dynamics::RI_Arbiter::SENSOR;
        a->ri_inner->insert_cbtype(A);
        b->ri_inner->insert_cbtype(B);
    }
    // A test that stops early may leave records queued. They are dropped here, while the bodies
    // and the set they refer to still exist.
    void TearDown() override { queue->clear(); }
};

TEST_F(RI_CallbackDeliveryTest, CallbacksReachTheirHandlersFirstInFirstOutWithTheOnesHandlersQueue) {
    // Counts the free list, which is chained through the same next links as a queue.
    auto pooled = [] {
        int64_t n = 0;
        for (RI_Callback* r = RI_Callback::ri_pool; r; r = r->next) ++n;
        return n;
    };
    const int64_t pooledBefore = pooled();
    const int64_t madeBefore = RI_Callback::ri_made;
    core::Ref<RI_InteractionListener> late;
    RI_Callback* lateRecord = nullptr;
    auto one = listenerWith(handler([&](const core::Value&) {
        calls.push_back("one");
        lateRecord = queueBegin(late.get());  // raised by a handler: delivered in the same loop
    }));
    auto two = listenerWith(handler([&](const core::Value&) { calls.push_back("two"); }));
    late = listenerWith(handler([&](const core::Value&) { calls.push_back("late"); }));
    // Three records wait at the start. The handler of "one" adds a fourth behind the last of them,
    // which gives two, one, two, late.
    RI_Callback* first = queueBegin(two.get());
    queueBegin(one.get());
    queueBegin(two.get());
    RI_Callback::deliver(queue.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"two", "one", "two", "late"}));
    EXPECT_TRUE(queue->empty());
    // The first record, delivered and pooled, was reused for the late one;
    // every record taken is back on the free list.
    EXPECT_EQ(lateRecord, first);
    // The free list may have grown during the test, so the records made since the start are added
    // to the expected count.
    EXPECT_EQ(pooled(), pooledBefore + RI_Callback::ri_made - madeBefore);
}

// An empty free list grows by a batch as large as all made before, so a step
// with more events than any before seldom allocates.
TEST_F(RI_CallbackDeliveryTest, AnEmptyFreeListGrowsByBatches) {
    // This also starts the count of records made afresh, so the next take() makes a first batch.
    RI_Callback::ri_clearPool();
    std::vector<core::Ref<RI_Callback>> taken;
    taken.push_back(RI_Callback::take());
    EXPECT_EQ(RI_Callback::ri_made, RI_Callback::kFirstBatch);
    EXPECT_TRUE(taken.back()->outer_int);  // made with its interaction callback
    while (static_cast<int64_t>(taken.size()) < RI_Callback::kFirstBatch) taken.push_back(RI_Callback::take());
    EXPECT_EQ(RI_Callback::ri_pool, nullptr);
    // The first batch is used up, so this call makes a second one of the same size, and the total
    // becomes twice kFirstBatch.
    taken.push_back(RI_Callback::take());
    EXPECT_EQ(RI_Callback::ri_made, 2 * RI_Callback::kFirstBatch);
    for (core::Ref<RI_Callback>& r : taken) RI_Callback::giveBack(std::move(r));
}

TEST_F(RI_CallbackDeliveryTest, TheInteractionCallbackOrdersTheInteractorsAndShowsThePairsArbiters) {
    core::Ref<rigid::callbacks::InteractionCallback> seen;
    // Declared ahead of its handler, which captures it by reference and compares the callback's
    // listener with it.
    core::Ref<RI_InteractionListener> l;
    l = listenerWith(handler([&](const core::Value& v) {
        seen = v.as<rigid::callbacks::InteractionCallback>();
        EXPECT_EQ(seen->get_int1(), a);
        EXPECT_EQ(seen->get_int2(), b);
        EXPECT_EQ(seen->get_int1(), seen->get_int1());
        EXPECT_EQ(seen->get_event(), rigid::callbacks::CbEvent::get_BEGIN());
        EXPECT_EQ(seen->get_listener().get(), l->outer);
        EXPECT_EQ(seen->get_arbiters<core::Object>()->toString(), "arbiters(1)");
    }));
    // The reverse listener: the first option accepts b.
    auto reverse = interaction(option({B}), option({A}));
    reverse->handleri = handler([&](const core::Value& v) {
        auto cb = v.as<rigid::callbacks::InteractionCallback>();
        EXPECT_EQ(cb->get_int1(), b);
        calls.push_back(cb->toString());
    });
    world.join(reverse.get());
    // Both records share one pair and one callback set, yet the first shows a before b and the
    // second b before a.
    queueBegin(l.get());
    queueBegin(reverse.get());
    RI_Callback::deliver(queue.get());
    // The checks inside a handler count only if it ran, which this and the next line make sure of.
    ASSERT_TRUE(seen);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "Cb:BEGIN:" + b->toString() + "/" + a->toString() + " : arbiters(1) : listener: null");
}

TEST_F(RI_CallbackDeliveryTest, AHandlerMayRemoveListenersAndClearTheWorldWhileOthersWait) {
    core::Ref<RI_InteractionListener> second;
    auto first = listenerWith(handler([&](const core::Value&) {
        calls.push_back("first");
        // The world clears: listeners leave, the pair's callback set is
        // released and taken again for another pair.
        world.leave(second.get());
        // The listener has left the world and the test lets go of it too, but the record waiting
        // in the queue still needs it.
        second = nullptr;
        set->arbiters->clear();
        set->free();
        rigid_impl::util::ri_pushFree(RI_CallbackSet::ri_pool, set);
        set = nullptr;
        auto other = core::make<rigid::phys::Body>();
        // The pool hands out the set just given back, so the set that the waiting record refers to
        // now belongs to a and another body.
        auto reused = RI_CallbackSet::get(a->ri_inner.get(), other->ri_inner.get());
        // With an arbiter in the reused set, a record that read it without checking the pair would
        // show arbiters(1) and not arbiters(0).
        reused->add_arb(sensor.get());
    }));
    second = listenerWith(handler([&](const core::Value& v) {
        auto cb = v.as<rigid::callbacks::InteractionCallback>();
        calls.push_back("second " + cb->get_arbiters<core::Object>()->toString());
        EXPECT_EQ(cb->get_int2(), b);
    }));
    queueBegin(first.get());
    queueBegin(second.get());
    RI_Callback::deliver(queue.get());
    // The queued record kept its listener and interactors; it shows no
    // arbiter of the pair that now owns its old set.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second arbiters(0)"}));
}

TEST_F(RI_CallbackDeliveryTest, AHandlerThatReplacesItselfRunsToItsEnd) {
    // The handler reads this vector after it has been replaced, so releasing its captures too
    // early would make it read freed memory.
    auto state = std::make_shared<std::vector<int>>(1000, 7);
    core::Ref<RI_InteractionListener> l;
    l = listenerWith(handler([&, state](const core::Value&) {
        // This drops the listener's reference to the function that is running, so deliver() has to
        // hold one of its own until the call returns.
        l->handleri = handler([&](const core::Value&) { calls.push_back("replacement"); });
        calls.push_back("original " + std::to_string(state->back()));  // its captures are still alive
    }));
    // Leaves the vector to the handler's capture, so that it lives no longer than the handler
    // does.
    state = nullptr;
    queueBegin(l.get());
    // The handler is looked up at delivery and not when the record is queued, so this second
    // record reaches the replacement.
    queueBegin(l.get());
    RI_Callback::deliver(queue.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"original 7", "replacement"}));
}

TEST_F(RI_CallbackDeliveryTest, AFailingOrMissingHandlerLeavesTheRestQueued) {
    auto throwing = listenerWith(handler([&](const core::Value&) { throw core::Error("Error: handler failed"); }));
    auto silent = listenerWith(nullptr);
    auto fine = listenerWith(handler([&](const core::Value&) { calls.push_back("fine"); }));
    queueBegin(throwing.get());
    queueBegin(fine.get());
    queueBegin(silent.get());
    queueBegin(fine.get());
    EXPECT_THROW(RI_Callback::deliver(queue.get()), core::Error);
    // The failing record is out of the queue before its error reaches the caller. Of the four,
    // fine, silent and fine remain, and delivery can be resumed.
    EXPECT_EQ(queue->length, 3);
    EXPECT_NE(RI_Callback::ri_pool, nullptr);  // the failed record went back
    // A pooled record holds no listener, even after a failure, so the free list does not keep
    // listeners alive.
    EXPECT_EQ(RI_Callback::ri_pool->listener, nullptr);
    try {
        // Goes on after the failed record: the first "fine" runs, then the listener without a
        // handler raises and one record is left.
        RI_Callback::deliver(queue.get());
        ADD_FAILURE() << "a listener without a handler must raise";
    } catch (const core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("has no handler"), std::string::npos);
    }
    EXPECT_EQ(queue->length, 1);
    RI_Callback::deliver(queue.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"fine", "fine"}));
}

TEST_F(RI_CallbackDeliveryTest, BodyRecordsReachBodyListenersAndKindsWithoutCallsAreSkipped) {
    auto onWake = bodyListener(option({A}), 0, RI_Flags::id_CbEvent_WAKE);
    onWake->handler = handler([&](const core::Value& v) {
        auto cb = v.as<rigid::callbacks::BodyCallback>();
        calls.push_back(cb->toString());
        EXPECT_EQ(cb->get_body(), a);
    });
    world.join(onWake.get());
    RI_Callback* r = RI_Callback::push_callback(queue.get(), onWake.get());
    r->event = RI_Flags::id_CbEvent_WAKE;
    r->body = core::Ref<rigid_impl::phys::RI_Body>(a->ri_inner.get());
    // A pre listener is not called from this queue. Its record has to be taken out without an
    // error and without stopping the delivery.
    auto p = pre(option({A}), option({B}));
    RI_Callback::push_callback(queue.get(), p.get());
    RI_Callback::deliver(queue.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"Cb:WAKE:" + a->toString() + " : listener: null"}));
    EXPECT_TRUE(queue->empty());
}

TEST_F(RI_CallbackDeliveryTest, ACallbackKeptAfterItsRecordWentReadsNothing) {
    core::Ref<rigid::callbacks::InteractionCallback> kept;
    auto l = listenerWith(handler([&](const core::Value& v) { kept = v.as<rigid::callbacks::InteractionCallback>(); }));
    queueBegin(l.get());
    RI_Callback::deliver(queue.get());
    ASSERT_TRUE(kept);
    // The kept callback still refers to its record, but giving the record back cleared the
    // interactors.
    EXPECT_EQ(kept->get_int1(), nullptr);  // its record was cleared
    rigid_impl::util::RI_Context::clearPools();
    // When the pools are cleared, the record must detach its public callback, or the kept one
    // would be left with a dangling pointer. The getters and toString() then have to cope with a
    // null inner.
    EXPECT_EQ(kept->ri_inner.get(), nullptr);
    EXPECT_EQ(kept->get_event(), nullptr);
    EXPECT_EQ(kept->toString(), "Cb::null/null : null : listener: null");
}

}  // namespace ri_callback_test
