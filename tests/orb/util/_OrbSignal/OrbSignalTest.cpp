/*
 * Pins the rules of the signal classes: which listeners count as the same, how add and addOnce
 * exclude each other, and what a dispatch does when its handler list changes under it. Listeners
 * either append their name to a Log or count hits on a Receiver, so the order and number of calls
 * can be compared afterwards. A dispatch walks the live list, so handlers added during it are
 * still reached and removed ones are not. The last tests cover errors, dead receivers, destroyed
 * signals and the typed wrapper.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/util/_OrbSignal/OrbSignal0.h"
#include "orb/util/_OrbSignal/OrbSignal2.h"
#include "orb/util/_OrbSignal/OrbTypedSignal_Impl_.h"

namespace orb_signal_test {

using orb::util::_OrbSignal::OrbSignal0;
using orb::util::_OrbSignal::OrbSignal2;
using Listener0 = OrbSignal0::Listener;

// Records which listeners ran, in order.
struct Log {
    std::vector<std::string> calls;
    // The listener captures this Log by pointer and the name by value, so the Log must be alive
    // whenever the signal is dispatched. Keep the returned listener if it has to be removed or
    // looked up later.
    Listener0 recorder(std::string name) {
        return Listener0([this, name] { calls.push_back(name); });
    }
};

class Receiver : public core::Object {
public:
    int hits = 0;
    void onSignal() { ++hits; }
    // Takes plain integers although the signal passes core::Value, so a bound listener has to
    // convert each argument.
    void onResize(int32_t width, int32_t height) {
        widths.push_back(width);
        heights.push_back(height);
    }
    std::vector<int32_t> widths, heights;
};

TEST(OrbSignal, ListenerIsRegisteredOnce) {
    auto signal = core::make<OrbSignal0>();
    auto a = core::make<Receiver>();
    auto b = core::make<Receiver>();
    // The same method of one object is one listener however often it is bound;
    // of two objects, two listeners.
    signal->add(Listener0::method<&Receiver::onSignal>(a));
    signal->add(Listener0::method<&Receiver::onSignal>(a));
    signal->add(Listener0::method<&Receiver::onSignal>(b));
    // Three adds leave two entries, because the identity of a bound listener is the pair of object
    // and method.
    EXPECT_EQ(signal->handlers().size(), 2u);
    signal->dispatch0();
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(b->hits, 1);

    // Null listeners are ignored everywhere.
    signal->add(nullptr);
    signal->remove(nullptr);
    EXPECT_FALSE(signal->has(nullptr));
    EXPECT_EQ(signal->handlers().size(), 2u);
}

TEST(OrbSignal, AddAndAddOnceOfOneListenerConflict) {
    auto signal = core::make<OrbSignal0>();
    auto r = core::make<Receiver>();
    auto listener = Listener0::method<&Receiver::onSignal>(r);
    signal->addOnce(listener);
    // Repeating the same kind of registration is silently ignored; only mixing the two kinds
    // raises an error.
    signal->addOnce(listener);
    EXPECT_EQ(signal->handlers().size(), 1u);
    const char* message = "You cannot addOnce() then add() the same listener without removing the relationship first.";
    // Written as try and catch because the message text is compared as well, which EXPECT_THROW
    // cannot do.
    try {
        signal->add(listener);
        FAIL() << "add after addOnce must raise";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.message(), message);
    }
    EXPECT_TRUE(signal->handlers()[0]->dispatchOnce);  // the earlier registration stays

    signal->remove(listener);
    // After the removal the listener may be added the other way. The conflict is then checked in
    // reverse, with addOnce following add.
    signal->add(listener);
    EXPECT_THROW(signal->addOnce(listener), core::Error);
}

TEST(OrbSignal, OnceListenerRunsInFirstDispatchOnly) {
    auto signal = core::make<OrbSignal0>();
    Log log;
    auto once = log.recorder("A");
    signal->addOnce(once);
    signal->add(log.recorder("B"));
    signal->add(log.recorder("C"));
    signal->dispatch0();
    signal->dispatch0();
    // A leaves the list during the first walk, which shifts B and C one place forward; B must
    // still run in that same walk.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "B", "C", "B", "C"}));
    EXPECT_FALSE(signal->has(once));
}

TEST(OrbSignal, DispatchPassesArgumentsInOrderAndConvertsForTypedMethods) {
    auto signal = core::make<OrbSignal2>();
    auto r = core::make<Receiver>();
    std::vector<core::Value> seen;
    signal->add(OrbSignal2::Listener::method<&Receiver::onResize>(r));
    // An untyped listener sees the values as sent, so both forms can be checked from one dispatch.
    signal->add([&](const core::Value& w, const core::Value& h) { seen = {w, h}; });
    signal->dispatch(640, 360);  // through the bound dispatch field
    EXPECT_EQ(r->widths, std::vector<int32_t>{640});
    EXPECT_EQ(r->heights, std::vector<int32_t>{360});
    EXPECT_EQ(seen, (std::vector<core::Value>{640, 360}));
}

// Handlers that change the list while a dispatch runs: every handler still
// registered when the walk reaches it runs once, in order.
TEST(OrbSignal, MutationDuringDispatch) {
    auto signal = core::make<OrbSignal0>();
    Log log;
    // Declared outside the blocks because the lambdas capture them by reference. A handler can
    // thus name itself or one assigned later: the variable is read when the handler runs, not when
    // it is made.
    Listener0 a, b, c, d;

    // A removes itself; B and C still run.
    {
        // Every block starts by emptying the shared signal and the log, so the scenes do not
        // depend on each other's leftovers.
        signal->removeAll();
        log.calls.clear();
        a = Listener0([&] {
            log.calls.push_back("A");
            signal->remove(a);
        });
        b = log.recorder("B");
        c = log.recorder("C");
        signal->add(a);
        signal->add(b);
        signal->add(c);
        signal->dispatch0();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "B", "C"})) << "self-removal";
    }
    // B removes A (behind it): C is not skipped.
    {
        signal->removeAll();
        log.calls.clear();
        a = log.recorder("A");
        b = Listener0([&] {
            log.calls.push_back("B");
            // A is at index 0 and B at 1. Removing A moves C from index 2 to 1, so the walk has to
            // step back or C would be passed over.
            signal->remove(a);
        });
        signal->add(a);
        signal->add(b);
        signal->add(c);
        signal->dispatch0();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "B", "C"})) << "removal behind the walk";
    }
    // A removes C (ahead of it): C does not run; A adds D: D runs in the same dispatch.
    {
        signal->removeAll();
        log.calls.clear();
        d = log.recorder("D");
        a = Listener0([&] {
            log.calls.push_back("A");
            // c still holds the recorder from the first block. It is taken out before the walk
            // gets there, while d lands at the end, so the walk continues over A, B, D.
            signal->remove(c);
            signal->add(d);
        });
        signal->add(a);
        signal->add(b = log.recorder("B"));
        signal->add(c);
        signal->dispatch0();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "B", "D"})) << "removal ahead, addition";
    }
    // A once-handler that removes the handler after it.
    {
        signal->removeAll();
        log.calls.clear();
        a = Listener0([&] {
            log.calls.push_back("A");
            signal->remove(b);
        });
        // Two entries go during one call: B by the handler's own removal and A because it was
        // added once. C drops from index 2 to 0 and must run in this dispatch; the second dispatch
        // finds C alone.
        signal->addOnce(a);
        signal->add(b = log.recorder("B"));
        signal->add(c = log.recorder("C"));
        signal->dispatch0();
        signal->dispatch0();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "C", "C"})) << "once-handler removing its follower";
    }
    // removeAll from inside ends the walk; nested dispatch does not repeat
    // handlers for the outer walk.
    {
        signal->removeAll();
        log.calls.clear();
        int depth = 0;
        a = Listener0([&] {
            log.calls.push_back("A");
            // The counter lets only the first call of A dispatch again, otherwise the nesting
            // would never end. The inner walk runs A and B in full, then the outer one goes on
            // with B, which gives A, A, B, B.
            if (depth++ == 0) signal->dispatch0();
        });
        signal->add(a);
        signal->add(b = log.recorder("B"));
        signal->dispatch0();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "A", "B", "B"})) << "nested dispatch";

        log.calls.clear();
        signal->add(c = Listener0([&] {
                        log.calls.push_back("C");
                        signal->removeAll();
                    }));
        signal->add(d = log.recorder("D"));
        // Starting at 1 keeps A from nesting, so the list A, B, C, D is walked once. C empties it,
        // and D, still ahead, must not run.
        depth = 1;
        signal->dispatch0();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "B", "C"})) << "removeAll inside";
        EXPECT_TRUE(signal->handlers().empty());
    }
}

TEST(OrbSignal, ListenerErrorEndsDispatchAndKeepsOnceHandler) {
    auto signal = core::make<OrbSignal0>();
    Log log;
    auto failing = Listener0([] { throw core::Error("boom"); });
    signal->addOnce(failing);
    signal->add(log.recorder("B"));
    // The error passes through dispatch0 to the caller, so B does not run and the failing listener
    // is not taken off the list, even though it was added once.
    EXPECT_THROW(signal->dispatch0(), core::Error);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(signal->has(failing));
    // The signal is still usable after the error.
    signal->remove(failing);
    signal->dispatch0();
    EXPECT_EQ(log.calls, std::vector<std::string>{"B"});
}

TEST(OrbSignal, BoundReceiverIsNotKeptAlive) {
    auto signal = core::make<OrbSignal0>();
    auto r = core::make<Receiver>();
    signal->add(Listener0::method<&Receiver::onSignal>(r));
    // This drops the last reference, so the receiver is gone while its listener is still
    // registered. The dispatch has to notice that and pass over it without raising.
    r = nullptr;  // the listener does not own it
    EXPECT_NO_THROW(signal->dispatch0());
}

TEST(OrbSignal, DestroyedSignalIgnoresEverything) {
    auto signal = core::make<OrbSignal0>();
    Log log;
    signal->add(log.recorder("A"));
    signal->destroy();
    // After destroy the signal accepts calls but keeps nothing: the earlier listener is gone and
    // the new one is not stored, so callers need no check of their own.
    signal->add(log.recorder("B"));
    signal->dispatch0();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(signal->handlers().empty());
}

TEST(OrbTypedSignal, ForwardsAndMakesNewSignals) {
    using Impl = orb::util::_OrbSignal::OrbTypedSignal_Impl_;
    auto signal = core::make<OrbSignal2>();
    int calls = 0;
    OrbSignal2::Listener listener([&](const core::Value&, const core::Value&) { ++calls; });
    // The wrapper has no state. Its functions take the signal as first argument and act on it
    // directly, so the listener added here is the one that the dispatch below calls.
    Impl::add(*signal, listener);
    EXPECT_TRUE(Impl::has(*signal, listener));
    Impl::get_dispatch (*signal)(1, 2);
    EXPECT_EQ(calls, 1);
    // The conversion does not carry listeners over: it returns a different signal with an empty
    // list, even when the one given is already an OrbSignal2.
    auto fresh = Impl::toSignal2(*signal);
    EXPECT_NE(fresh.get(), signal.get());
    EXPECT_TRUE(fresh->handlers().empty());
}

}  // namespace orb_signal_test
