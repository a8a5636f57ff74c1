/*
 * Checks the order in which a dispatcher calls its listeners, and what happens when a listener
 * changes the dispatcher, drops it or throws in the middle of a dispatch. The tests share no
 * state: each makes its own dispatchers, subscribes lambdas that record their calls in local
 * variables, dispatches and then compares the record. Those lambdas capture by reference, so the
 * locals have to stay alive for as long as an event may still be dispatched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/events/EventDispatcher.h"
#include "support/TraceCapture.h"

namespace event_dispatcher_test {

using platform::events::Event;
using platform::events::EventDispatcher;
using platform::events::ListenerId;

TEST(EventDispatcher, PriorityThenSubscriptionOrder) {
    auto d = core::make<EventDispatcher>();
    std::vector<std::string> order;
    d->addEventListener("ping", [&](Event&) { order.push_back("a0"); });
    d->addEventListener(
        "ping", [&](Event&) { order.push_back("b5"); }, 5);
    d->addEventListener("ping", [&](Event&) { order.push_back("c0"); });
    d->addEventListener(
        "ping", [&](Event&) { order.push_back("d-1"); }, -1);
    d->addEventListener(
        "ping", [&](Event&) { order.push_back("e5"); }, 5);
    // A listener for another type must leave no trace in the list when "ping" is dispatched.
    d->addEventListener("other", [&](Event&) { order.push_back("other"); });

    Event e("ping");
    EXPECT_TRUE(d->dispatchEvent(e));
    // Higher priorities run first and equal ones keep the order of subscription, so b5 comes
    // before e5. The listeners added without a priority fall between 5 and -1.
    EXPECT_EQ(order, (std::vector<std::string>{"b5", "e5", "a0", "c0", "d-1"}));
    EXPECT_EQ(e.target, d.get());
    EXPECT_EQ(e.currentTarget, d.get());

    Event none("nobody");
    // The result tells whether the type had a listener: true for "ping" above, false for a type
    // nobody subscribed to.
    EXPECT_FALSE(d->dispatchEvent(none));
}

TEST(EventDispatcher, RemovalDuringDispatchStopsListenersThatHaveNotRun) {
    auto d = core::make<EventDispatcher>();
    std::vector<int> ran;
    // Both ids are declared ahead of the lambdas because the first lambda captures them by
    // reference. It reads them only during the dispatch, when both have been assigned.
    ListenerId second = 0, first = 0;
    first = d->addEventListener("tick", [&](Event&) {
        ran.push_back(1);
        d->removeEventListener("tick", second);  // a later one
        d->removeEventListener("tick", first);   // itself, while running
    });
    second = d->addEventListener("tick", [&](Event&) { ran.push_back(2); });
    d->addEventListener("tick", [&](Event&) { ran.push_back(3); });

    Event e("tick");
    d->dispatchEvent(e);
    // Listener 2 is skipped although the dispatch had already begun, and taking out two entries
    // does not make the loop miss listener 3.
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    ran.clear();
    d->dispatchEvent(e);
    EXPECT_EQ(ran, (std::vector<int>{3}));
}

TEST(EventDispatcher, ListenersAddedDuringDispatchRunFromTheNextDispatchInTheirPlace) {
    auto d = core::make<EventDispatcher>();
    std::vector<std::string> ran;
    // The flag limits the additions to the first dispatch, so exactly two listeners are added.
    bool added = false;
    d->addEventListener("tick", [&](Event&) {
        ran.push_back("low");
        if (!added) {
            added = true;
            d->addEventListener(
                "tick", [&](Event&) { ran.push_back("high"); }, 10);
            d->addEventListener("tick", [&](Event&) { ran.push_back("late"); });
        }
    });
    Event e("tick");
    d->dispatchEvent(e);
    EXPECT_EQ(ran, (std::vector<std::string>{"low"}));
    ran.clear();
    d->dispatchEvent(e);
    // Priority 10 puts "high" ahead of the listener that added it, while "late" has the same
    // priority as "low" and therefore follows it.
    EXPECT_EQ(ran, (std::vector<std::string>{"high", "low", "late"}));
}

TEST(EventDispatcher, ThrowingListenerIsTracedAndTheOthersStillRun) {
    testsupport::TraceCapture trace;
    auto d = core::make<EventDispatcher>();
    int after = 0;
    d->addEventListener("tick", [](Event&) { throw core::Error("boom"); });
    d->addEventListener("tick", [&](Event&) { ++after; });
    Event e("tick");
    // The error does not reach the caller, and the result is still true. What remains of it is one
    // trace line that holds its message.
    EXPECT_TRUE(d->dispatchEvent(e));
    EXPECT_EQ(after, 1);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("boom"), std::string::npos);
}

TEST(EventDispatcher, ListenerMayDropTheLastReferenceToItsDispatcher) {
    auto d = core::make<EventDispatcher>();
    core::WeakRef<EventDispatcher> weak(d);
    int ran = 0;
    // d is captured by reference, so this assignment releases the test's only strong reference
    // while the dispatch is still running.
    d->addEventListener("tick", [&](Event&) { d = nullptr; });
    d->addEventListener("tick", [&](Event&) { ++ran; });
    Event e("tick");
    // A raw pointer adds no reference, so the dispatcher has to keep itself alive until the call
    // returns. The second listener still runs, and only afterwards has the weak reference expired.
    EventDispatcher* raw = d.get();
    raw->dispatchEvent(e);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(weak.expired());
}

TEST(EventDispatcher, HasAndRemoveAll) {
    auto d = core::make<EventDispatcher>();
    EXPECT_FALSE(d->hasEventListener("tick"));
    ListenerId id = d->addEventListener("tick", [](Event&) {});
    EXPECT_TRUE(d->hasEventListener("tick"));
    d->removeEventListener("other", id);  // wrong type: kept
    EXPECT_TRUE(d->hasEventListener("tick"));
    d->removeEventListener("tick", id);
    EXPECT_FALSE(d->hasEventListener("tick"));

    int ran = 0;
    d->addEventListener("tick", [&](Event&) {
        ++ran;
        // Clearing everything also cancels the listener that has not had its turn, so ran ends at
        // 1 and not 2.
        d->removeAllEventListeners();
    });
    d->addEventListener("tick", [&](Event&) { ++ran; });
    Event e("tick");
    d->dispatchEvent(e);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(d->hasEventListener("tick"));
    EXPECT_THROW(d->addEventListener("tick", nullptr), core::Error);
}

TEST(EventDispatcher, AKeptListenerServesManySubscriptionsAndOutlivesItsRemoval) {
    auto first = core::make<EventDispatcher>();
    auto second = core::make<EventDispatcher>();
    std::vector<EventDispatcher*> heardFrom;
    auto listener =
        std::make_shared<const platform::events::Listener>([&](Event& e) { heardFrom.push_back(e.currentTarget); });
    const ListenerId a = first->addSharedEventListener("tick", listener);
    const ListenerId b = second->addSharedEventListener("tick", listener);
    // The ids differ although the listener is the same object and each dispatcher has had just one
    // subscription.
    EXPECT_NE(a, b);
    Event e("tick");
    first->dispatchEvent(e);
    second->dispatchEvent(e);
    EXPECT_EQ(heardFrom, (std::vector<EventDispatcher*>{first.get(), second.get()}));

    // Removed from one, it still serves the other; added again, it runs
    // once per subscription.
    first->removeEventListener("tick", a);
    heardFrom.clear();
    first->dispatchEvent(e);
    second->dispatchEvent(e);
    EXPECT_EQ(heardFrom, (std::vector<EventDispatcher*>{second.get()}));
    // This is a second subscription of the same listener on the same dispatcher. The two are not
    // merged, so one dispatch records two calls.
    second->addSharedEventListener("tick", listener);
    heardFrom.clear();
    second->dispatchEvent(e);
    EXPECT_EQ(heardFrom.size(), 2u);

    EXPECT_THROW(first->addSharedEventListener("tick", nullptr), core::Error);
    // The pointer is not null here, but the listener it points to is empty, and that is refused as
    // well.
    EXPECT_THROW(first->addSharedEventListener("tick", std::make_shared<const platform::events::Listener>()),
                 core::Error);
}

}  // namespace event_dispatcher_test
