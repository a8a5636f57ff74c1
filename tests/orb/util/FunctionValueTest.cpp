/*
 * Checks a callable value that holds a plain function, a method bound to a receiver, or a closure:
 * when two such values are equal, what a call gives, and how long a closure lives. For the last
 * point, each case stores a self-dropping closure in a holder, sets dropTheClosure and then
 * triggers the holder. The closure calls dropTheClosure, which makes the holder let go, and then
 * records in a global whether its captured Probe still exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/OrbSubState.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/OrbTimer.h"
#include "orb/util/_OrbSignal/OrbSignal0.h"

namespace function_value_test {

using orb::util::FunctionValue;
using IntFunction = FunctionValue<int32_t(int32_t)>;

int32_t twice(int32_t v) { return 2 * v; }
int32_t thrice(int32_t v) { return 3 * v; }

class Counter : public core::Object {
public:
    // Returns the running total, so the result also shows which receiver was reached.
    int32_t add(int32_t v) { return total += v; }
    int32_t total = 0;
};

TEST(FunctionValue, SamenessByKind) {
    auto counter = core::make<Counter>();
    auto other = core::make<Counter>();
    auto lambda = [](int32_t v) { return v; };
    IntFunction closure(lambda);
    // Copied from the value, not built from the lambda again: the copy shares the identity of
    // closure, while a second value built from the same lambda does not.
    IntFunction copy = closure;

    EXPECT_EQ(IntFunction(&twice), IntFunction::function<&twice>()) << "a plain function, however it is made";
    EXPECT_FALSE(IntFunction(&twice) == IntFunction(&thrice));
    EXPECT_EQ(IntFunction::method<&Counter::add>(counter), IntFunction::method<&Counter::add>(counter));
    EXPECT_FALSE(IntFunction::method<&Counter::add>(counter) == IntFunction::method<&Counter::add>(other));
    EXPECT_EQ(copy, closure) << "copies of a closure";
    EXPECT_FALSE(IntFunction(lambda) == closure) << "each closure is its own value";
    EXPECT_EQ(IntFunction(), nullptr);
}

TEST(FunctionValue, CallsEachKind) {
    auto counter = core::make<Counter>();
    EXPECT_EQ(IntFunction(&twice)(4), 8);
    EXPECT_EQ(IntFunction::method<&Counter::add>(counter)(5), 5);
    EXPECT_EQ(IntFunction([](int32_t v) { return v + 1; })(1), 2);
    EXPECT_THROW(IntFunction()(1), core::Error);
}

TEST(FunctionValue, MethodOfAGoneReceiverDoesNothing) {
    auto counter = core::make<Counter>();
    IntFunction bound = IntFunction::method<&Counter::add>(counter);
    // Drops the one strong reference. The bound value does not keep its receiver alive, and the
    // call then gives 0 where a living counter would give 3.
    counter = nullptr;
    EXPECT_EQ(bound(3), 0);
}

// The state a closure reads after its holder let go of it: globals, since its
// own captures may be gone by then.
bool probeAlive = false;
// Set back to false before each case, so a closure that never ran fails the check too.
bool probeSeenAfterDrop = false;
// Must be set before the closure runs, as calling an empty std::function throws.
std::function<void()> dropTheClosure;

// Lives as long as the closure that captures it.
struct Probe : core::Object {
    Probe() { probeAlive = true; }
    ~Probe() override { probeAlive = false; }
};

// A closure that makes its holder drop it, then looks whether its own
// captures are still there.
auto selfDroppingClosure() {
    // Takes any arguments because the holders call with different signatures. Copies of the
    // closure share one Probe through the reference, so probeAlive turns false only when the last
    // copy is gone.
    return [probe = core::make<Probe>()](auto&&...) {
        dropTheClosure();
        probeSeenAfterDrop = probeAlive;
    };
}

TEST(FunctionValue, AClosureLivesUntilItsCallReturnsWhenItsHolderDropsIt) {
    using orb::util::OrbTimer;
    using orb::util::_OrbSignal::OrbSignal0;
    struct Case {
        const char* holder;
        // Stores the closure, arms dropTheClosure, and runs the closure.
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a signal listener that removes every listener",
         [] {
             auto signal = core::make<OrbSignal0>();
             signal->add(OrbSignal0::Listener(selfDroppingClosure()));
             // Runs while dispatch0 is still on the stack, in the middle of calling the listener
             // being removed.
             dropTheClosure = [signal] { signal->removeAll(); };
             signal->dispatch0();
         }},
        {"a timer completion that restarts its timer with another function",
         [] {
             auto timer = core::make<OrbTimer>(0.5, OrbTimer::Completion(selfDroppingClosure()), 1);
             dropTheClosure = [timer] { timer->start(2, OrbTimer::Completion([](OrbTimer*) {})); };
             timer->update();
         }},
        {"a timer completion that destroys its timer",
         [] {
             auto timer = core::make<OrbTimer>(0.5, OrbTimer::Completion(selfDroppingClosure()), 1);
             dropTheClosure = [timer] { timer->destroy(); };
             timer->update();
         }},
        {"a timer completion that drops the last reference to its timer",
         [] {
             // The reference sits behind a shared pointer so that the lambda can null the very one
             // that owns the timer.
             auto holder = std::make_shared<core::Ref<OrbTimer>>(
                 core::make<OrbTimer>(0.5, OrbTimer::Completion(selfDroppingClosure()), 1));
             dropTheClosure = [holder] { *holder = nullptr; };
             // A plain pointer, since another owning reference here would keep the timer alive and
             // defeat the case.
             OrbTimer* timer = holder->get();
             timer->update();
         }},
        {"a sub-state close callback that clears itself",
         [] {
             auto parent = core::make<orb::OrbState>();
             parent->persistentUpdate = true;  // opening resets no inputs
             auto sub = core::make<orb::OrbSubState>();
             sub->closeCallback = orb::OrbSubState::Callback(selfDroppingClosure());
             parent->openSubState(sub);
             parent->tryUpdate();
             // Set before the close is asked for, as the callback needs it by then. The plain
             // pointer adds no owner; the local sub keeps the sub-state alive during the run.
             dropTheClosure = [sub = sub.get()] { sub->closeCallback = nullptr; };
             parent->closeSubState();
             parent->tryUpdate();
         }},
    };
    // One update then passes a whole second, enough to finish the 0.5 second timers.
    orb::OrbG::elapsed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        probeSeenAfterDrop = false;
        c.run();
        EXPECT_TRUE(probeSeenAfterDrop) << "the closure was freed while it ran";
        // Checked before dropTheClosure is emptied: where it still holds the signal or timer, the
        // Probe must have gone because the closure was let go, not because its holder died.
        EXPECT_FALSE(probeAlive) << "and is freed once it returned";
        dropTheClosure = nullptr;
    }
    orb::OrbG::elapsed = 0;
}

}  // namespace function_value_test
