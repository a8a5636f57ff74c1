/*
 * Checks what a handler sees when queued callback records are delivered: which interactor comes
 * first, what the event, text and properties read, and what is left once the record is gone. The
 * fixture pushes records onto a list by hand, fills in event and set, lets int_callback order the
 * pair, then delivers; handlers made by listener() write what they saw into vectors that the tests
 * compare. The pre callback uses no list: its test fills a single record and calls the handler
 * directly. A record must be complete before delivery, and a callback must be read inside its
 * handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "rigid/callbacks/BodyCallback.h"
#include "rigid/callbacks/BodyListener.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/ConstraintCallback.h"
#include "rigid/callbacks/ConstraintListener.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/PreCallback.h"
#include "rigid/callbacks/PreFlag.h"
#include "rigid/callbacks/PreListener.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace rigid_callback_test {

using namespace rigid::callbacks;
using rigid_impl::callbacks::RI_Callback;
using rigid_impl::space::RI_CallbackSet;

// A constraint with a fixed text; the constraints complete the class.
class TestConstraint : public rigid::constraint::Constraint {
public:
    TestConstraint() : Constraint(core::make<rigid_impl::constraint::RI_Constraint>()) {}
    // Turns up unchanged in the break callback's text, which then reads Cb:BREAK:joint.
    std::string toString() const override { return "joint"; }
};

// The end of a world's step in miniature: events queued for listeners of a
// fake world, in the world's orientation, then delivered.
class CallbackTest : public testsupport::FreshPhysics {
protected:
    // Ids grow in the order of making, so the order in which a test calls this decides which body
    // has the smaller id.
    core::Ref<rigid::phys::Body> tagged(std::initializer_list<core::Ref<CbType>> types) {
        auto body = core::make<rigid::phys::Body>();
        for (const auto& t : types) body->get_cbTypes()->add(t);
        return body;
    }
    // Queues one interaction record. The order of x and y is the one the pair is met in, which
    // need not be the order the handler gets: int_callback settles that from the listener's
    // options.
    void queue(const core::Ref<Listener>& l, int32_t event, const core::Ref<rigid::phys::Body>& x,
               const core::Ref<rigid::phys::Body>& y) {
        // Built from the pair of the first call and reused afterwards, so a test that queues twice
        // has to name the same two bodies; another pair would still be reported as the first one.
        if (!set) set = RI_CallbackSet::get(x->ri_inner.get(), y->ri_inner.get());
        RI_Callback* r = RI_Callback::push_callback(callbacks.get(), l->ri_inner.get());
        // The record carries its own event. The callback's text and get_event() follow this
        // number, not the event the listener is set to.
        r->event = event;
        r->set = set;
        rigid_impl::phys::RI_Interactor::int_callback(set.get(), l->ri_inner->interaction, r);
    }
    // The handler adds one entry to each of the three vectors per call, so an index into seen,
    // texts and events means the same delivery in all three.
    core::Ref<InteractionListener> listener(int32_t event, const core::Ref<CbType>& first,
                                            const core::Ref<CbType>& second) {
        auto h = handlerOf<InteractionCallback>([this](const core::Ref<InteractionCallback>& cb) {
            seen.push_back({cb->get_int1(), cb->get_int2()});
            texts.push_back(cb->toString());
            events.push_back(cb->get_event());
        });
        auto l = core::make<InteractionListener>(CbEvent::get_BEGIN(), InteractionType::get_SENSOR(),
                                                 core::Value(first), core::Value(second), h);
        // Replaces the BEGIN given to the constructor, so that a test can choose the event by
        // number.
        l->set_event(eventOf(event));
        l->set_space(world.publicSpace);
        return l;
    }
    // The records use the same numbers: 0 is BEGIN, 1 END, 3 SLEEP, 4 BREAK and 6 ONGOING.
    static core::Ref<CbEvent> eventOf(int32_t id) {
        return core::Ref<CbEvent>(rigid_impl::callbacks::RI_Listener::events(id));
    }

    core::Ref<CbType> lance = core::make<CbType>();
    core::Ref<CbType> horse = core::make<CbType>();
    testsupport::FakeWorld world;
    core::Ref<RI_CallbackSet> set;
    // Head of the queue: push_callback hangs records on it and deliver() works through them.
    core::Ref<RI_Callback> callbacks = core::make<RI_Callback>();
    std::vector<std::pair<core::Ref<rigid::phys::Interactor>, core::Ref<rigid::phys::Interactor>>> seen;
    std::vector<std::string> texts;
    std::vector<core::Ref<CbEvent>> events;

    // Empties the queue even when a failed assertion ended the test before it delivered.
    void TearDown() override { callbacks->clear(); }
};

// The horse is both older and queued first, yet the lance is reported first, because the
// listener's first option asks for it. Options win over age and over queue order.
TEST_F(CallbackTest, TheFirstInteractorIsTheOneTheFirstOptionAccepts) {
    auto l = listener(0, lance, horse);
    auto madeFirst = tagged({horse});
    auto madeSecond = tagged({lance});
    queue(l, 0, madeFirst, madeSecond);
    RI_Callback::deliver(callbacks.get());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, madeSecond);
    EXPECT_EQ(seen[0].second, madeFirst);
    EXPECT_EQ(events[0], CbEvent::get_BEGIN());
}

// Both bodies carry both types, so the options cannot decide. The younger is queued first on
// purpose: a result that merely kept the queue order would fail.
TEST_F(CallbackTest, WhenBothFitEitherWayTheSmallerIdIsFirst) {
    auto l = listener(0, lance, horse);
    auto older = tagged({lance, horse});
    auto younger = tagged({lance, horse});
    queue(l, 0, younger, older);
    RI_Callback::deliver(callbacks.get());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, older);
}

TEST_F(CallbackTest, InteractionTextsNameTheEventTheInteractorsTheArbitersAndTheListener) {
    auto l = listener(6, lance, horse);
    auto x = tagged({lance});
    auto y = tagged({horse});
    queue(l, 6, x, y);
    // The listener is still set to ONGOING here, but this record says 1, so the second text must
    // read END. Both records share one set without arbiters, hence arbiters(0) in both.
    queue(l, 1, x, y);
    RI_Callback::deliver(callbacks.get());
    const std::string tail = " : arbiters(0) : listener: " + l->toString();
    EXPECT_EQ(texts, (std::vector<std::string>{"Cb:ONGOING:" + x->toString() + "/" + y->toString() + tail,
                                               "Cb:END:" + x->toString() + "/" + y->toString() + tail}));
    EXPECT_EQ(events[1], CbEvent::get_END());
}

// The two records go into one queue, and the texts must come out in the order they were pushed.
TEST_F(CallbackTest, BodyAndConstraintCallbacksNameTheirObject) {
    std::vector<std::string> got;
    auto body = tagged({horse});
    auto joint = core::make<TestConstraint>();
    auto sleepy = core::make<BodyListener>(CbEvent::get_SLEEP(), core::Value(horse),
                                           handlerOf<BodyCallback>([&](const core::Ref<BodyCallback>& cb) {
                                               EXPECT_EQ(cb->get_body(), body);
                                               got.push_back(cb->toString());
                                           }));
    // The joint is never given the lance type, yet the handler runs: delivery calls the listener
    // named by the record and does not match its options again.
    auto breaking =
        core::make<ConstraintListener>(CbEvent::get_BREAK(), core::Value(lance),
                                       handlerOf<ConstraintCallback>([&](const core::Ref<ConstraintCallback>& cb) {
                                           EXPECT_EQ(cb->get_constraint(), joint);
                                           got.push_back(cb->toString());
                                       }));
    RI_Callback* r = RI_Callback::push_callback(callbacks.get(), sleepy->ri_inner.get());
    r->event = 3;
    r->body = core::Ref<rigid_impl::phys::RI_Body>(body->ri_inner.get());
    r = RI_Callback::push_callback(callbacks.get(), breaking->ri_inner.get());
    r->event = 4;
    r->constraint = joint->ri_inner;
    RI_Callback::deliver(callbacks.get());
    EXPECT_EQ(got, (std::vector<std::string>{"Cb:SLEEP:" + body->toString() + " : listener: " + sleepy->toString(),
                                             "Cb:BREAK:joint : listener: " + breaking->toString()}));
}

// Here the options ask for horse then lance while the set was made from lance then horse, so the
// handler must get y as the first interactor.
TEST_F(CallbackTest, ThePreCallbackAsksWithTheWorldsRecord) {
    auto x = tagged({lance});
    auto y = tagged({horse});
    set = RI_CallbackSet::get(x->ri_inner.get(), y->ri_inner.get());
    auto record = core::make<RI_Callback>();  // kept by the world
    core::Ref<PreCallback> precb = record->wrapper_pre();
    // The wrapper is made once per record, so a handler gets the same callback object each time.
    EXPECT_EQ(record->wrapper_pre(), precb);
    auto arbiter = core::make<rigid_impl::dynamics::RI_Arbiter>();
    arbiter->type = rigid_impl::dynamics::RI_Arbiter::SENSOR;
    auto pre = core::make<PreListener>(InteractionType::get_ANY(), core::Value(horse), core::Value(lance),
                                       handlerOf<PreCallback>([&](const core::Ref<PreCallback>& cb) {
                                           EXPECT_EQ(cb->get_int1(), y);
                                           EXPECT_TRUE(cb->get_swapped());
                                           return PreFlag::get_IGNORE();
                                       }));
    record->pre_arbiter = arbiter.get();
    record->set = set;
    record->listener = pre->ri_inner;
    // Orders the pair inside the record. It needs the set and the listener's options, and must run
    // before the handler reads get_int1().
    rigid_impl::phys::RI_Interactor::int_callback(set.get(), pre->ri_inner_zn, record.get());
    // Set by hand, and get_swapped() hands it on to the handler.
    record->pre_swapped = true;
    // Returns what the handler returned, so the flag is compared by identity with the one IGNORE
    // object.
    core::Value answer = RI_Callback::ri_call(pre->get_handler(), core::Value(precb), pre->ri_inner.get());
    EXPECT_EQ(answer.objectPtr(), PreFlag::get_IGNORE().get());
    EXPECT_EQ(precb->toString(),
              "Cb:PRE::" + y->toString() + "/" + x->toString() + " : arbiter(2) : listnener: " + pre->toString());
    EXPECT_EQ(core::getProperty(*precb, "arbiter").toString(), "arbiter(2)");
    EXPECT_TRUE(core::getProperty(*precb, "swapped").asBool());
}

// Without a record the getters give null, and the texts write null for a missing object but leave
// the event's place blank. The plain base callback has an empty text.
TEST_F(CallbackTest, ACallbackWithoutARecordReadsNothing) {
    auto bare = core::make<InteractionCallback>();
    EXPECT_EQ(bare->get_int1(), nullptr);
    EXPECT_EQ(bare->get_event(), nullptr);
    EXPECT_EQ(bare->get_listener(), nullptr);
    EXPECT_EQ(bare->toString(), "Cb::null/null : null : listener: null");
    EXPECT_EQ(core::make<Callback>()->toString(), "");
    EXPECT_EQ(core::make<PreCallback>()->toString(), "Cb:PRE::null/null : null : listnener: null");
    EXPECT_EQ(core::make<BodyCallback>()->toString(), "Cb::null : listener: null");
}

TEST_F(CallbackTest, PropertiesAreReachableByName) {
    auto l = listener(0, lance, horse);
    auto x = tagged({lance});
    auto y = tagged({horse});
    core::Ref<InteractionCallback> kept;
    // Replaces the recording handler, so seen, texts and events stay empty in this test.
    l->set_handler(handlerOf<InteractionCallback>([&](const core::Ref<InteractionCallback>& cb) {
        EXPECT_EQ(core::getProperty(*cb, "int1").objectPtr(), x.get());
        EXPECT_EQ(core::getProperty(*cb, "event").objectPtr(), CbEvent::get_BEGIN().get());
        EXPECT_EQ(core::getProperty(*cb, "listener").objectPtr(), l.get());
        EXPECT_EQ(core::getProperty(*cb, "arbiters").toString(), "arbiters(0)");
        // Keeps the callback object alive past its delivery, but not the record it reads from.
        kept = cb;
    }));
    queue(l, 0, x, y);
    RI_Callback::deliver(callbacks.get());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->get_int1(), nullptr);  // its record went back to the pool, cleared
}

}  // namespace rigid_callback_test
