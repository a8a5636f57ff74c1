// The tween library's entry points: overwriting, zero durations, timers,
// stopping, pausing and the target libraries.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/_Animator/TweenTimer.h"
#include "motion/actuators/MethodActuator.h"
#include "motion/actuators/SimpleActuator.h"
#include "motion/easing/Linear.h"
#include "support/SanitizerAllocations.h"
#include "support/motion/TweenLibraryWorld.h"

namespace animator_test {

using motion::Animator;
using motion::actuators::actuatorKind;
using motion::actuators::GenericActuator;
using motion::actuators::IGenericActuator;
using motion::actuators::MethodActuator;
using motion::actuators::SimpleActuator;
using testsupport::handler;
using testsupport::record;

// Each test gets a fresh fixture, with its own `world` for the clock and frames and its own empty
// `log`. A test starts tweens, moves time on through `world`, then compares target values and the
// logged handler calls.
class AnimatorTest : public ::testing::Test {
protected:
    // Time stands still between calls on `world`, so a tween started after frameAt(500) counts its
    // duration from 500 ms.
    testsupport::TweenLibraryWorld world;
    std::vector<std::string> log;

    // A linear tween whose update and completion handlers log under `name`.
    core::Ref<IGenericActuator> logged(const core::Ref<core::Object>& target, double duration,
                                       const core::Ref<core::Record>& properties, const std::string& name,
                                       bool overwrite = true) {
        // The options go on after tween() returns, which is in time for a tween of positive length
        // because no frame has passed yet. Linear easing keeps the expected values plain
        // fractions: half the time gives half the way.
        auto actuator = Animator::tween(target, duration, properties, overwrite);
        actuator->ease(motion::easing::Linear::get_easeNone());
        // `name` is captured by copy because the string passed in may be a temporary, while `log`
        // is reached through `this`. The handler must therefore not run once the fixture is gone.
        actuator->onUpdate(handler([this, name] { log.push_back(name + " update"); }));
        actuator->onComplete(handler([this, name] { log.push_back(name + " complete"); }));
        return actuator;
    }
    // Reading as a float lets one comparison serve whether the library wrote a whole number or a
    // fraction.
    static double number(const core::Ref<core::Record>& r, const char* name) { return r->get(name).asFloat(); }

    // Two rounds, each starting `timers` timers of a second by `start` and
    // running them to their ends without allocating, after a first timer
    // has made the frame driver follow this test's stage (it ends, and is
    // dropped, before the rounds); `check` follows each round.
    void timerRounds(size_t timers, const std::function<void()>& start, const std::function<void()>& check) {
        // The half-second timer is over by the pass at 1000, and the pass at 1250 drops it from
        // the frame list. Doing this before the first count keeps one-time setup out of the
        // measured rounds.
        Animator::timer(0.5);
        world.passAt(1000);
        world.passAt(1250);
        uint64_t now = 2000;
        // The second round is the one that shows the reserved objects came back: it can start
        // without allocating only if the first round returned what it took.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // The count covers the starts as well as the passes. `check` runs after the
            // comparison, so its own work is not measured. This helper does not ask whether
            // allocations are counted at all, so callers skip first.
            const int64_t before = testsupport::allocationsSoFar();
            world.passAt(now);
            for (size_t i = 0; i < timers; ++i) start();
            // Timers started at 2000 end on the pass at 3000. The further pass at 3250 drops them,
            // so they are back for the round that starts at 4000.
            for (uint64_t ms = 250; ms <= 1250; ms += 250) world.passAt(now + ms);
            EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
            check();
            now += 2000;
        }
    }
};

// Sharing a single name is enough to stop a whole earlier tween. The second tween names x alone,
// yet the first loses its y as well, and neither its update nor its completion handler runs.
TEST_F(AnimatorTest, ANewTweenStopsTheTargetsTweensOfTheSameNamesSilently) {
    auto target = record({{"x", 0}, {"y", 0}});
    auto first = logged(target, 1, record({{"x", 100}, {"y", 100}}), "first");
    logged(target, 1, record({{"x", -100}}), "second");
    world.frameAt(500);
    // Half of the way from 0 to -100. The first tween never ran a frame, so it left nothing behind
    // in x.
    EXPECT_EQ(number(target, "x"), -50);
    EXPECT_EQ(number(target, "y"), 0) << "the whole earlier tween stopped, its y too";
    EXPECT_EQ(log, (std::vector<std::string>{"second update"}));
    EXPECT_FALSE(core::ref_cast<SimpleActuator>(first)->active);
}

// Overwriting goes by property names and not by target: {y} and {x} share none, so both tweens
// stay active and run in the order they were started.
TEST_F(AnimatorTest, AnOverwritingTweenLeavesTheTargetsTweensOfOtherNamesRunning) {
    auto target = record({{"x", 0}, {"y", 0}});
    auto yTween = logged(target, 1, record({{"y", 100}}), "y");
    logged(target, 1, record({{"x", -100}}), "x");
    world.frameAt(500);
    EXPECT_EQ(number(target, "y"), 50);
    EXPECT_EQ(number(target, "x"), -50);
    EXPECT_EQ(log, (std::vector<std::string>{"y update", "x update"}));
    EXPECT_TRUE(core::ref_cast<SimpleActuator>(yTween)->active);
}

// With overwriting off, both tweens write x in the same pass, in starting order. The first writes
// 50, the second then reads 50 as its start and goes half of the way to -100: 50 + (-150 * 0.5) =
// -25. Had it read its start when it was created, the result would be -50.
TEST_F(AnimatorTest, WithoutOverwriteBothRunAndTheLaterWritesLast) {
    auto target = record({{"x", 0}});
    logged(target, 1, record({{"x", 100}}), "first");
    logged(target, 1, record({{"x", -100}}), "second", false);
    world.frameAt(500);
    // The second read its start value after the first had written 50.
    EXPECT_EQ(number(target, "x"), -25);
    EXPECT_EQ(log, (std::vector<std::string>{"first update", "second update"}));
    // The second argument `false` asks for an existing library without making one, so the result
    // can be null and is asserted before it is used.
    ASSERT_TRUE(Animator::getLibrary(target.get(), false));
    EXPECT_EQ(Animator::getLibrary(target.get(), false)->actuators.size(), 2u);
}

// A duration of zero writes its values inside the call, with no frame needed. Unlike an
// overwriting tween that takes time, it stops the overlapping tween with its events, so the log
// shows an update and a completion.
TEST_F(AnimatorTest, ZeroDurationAppliesAtOnceAndStopsOverlapsWithTheirEvents) {
    auto target = record({{"x", 0}, {"flag", false}});
    logged(target, 1, record({{"x", 100}}), "running");
    int completions = 0;
    // `flag` holds a boolean, which has no halfway values; applying copies the end value and
    // computes nothing.
    auto applied = Animator::tween(target, 0, record({{"x", 7}, {"flag", true}}));
    EXPECT_EQ(number(target, "x"), 7);
    EXPECT_EQ(target->get("flag"), core::Value(true)) << "values are copied as they are";
    EXPECT_EQ(log, (std::vector<std::string>{"running update", "running complete"}));
    // The work was over before the caller could attach anything, so onComplete runs the handler
    // itself, without waiting for a frame that would never reach this actuator.
    applied->onComplete(handler([&completions] { ++completions; }));
    EXPECT_EQ(completions, 1) << "completes while being attached";
    EXPECT_FALSE(Animator::getLibrary(target.get(), false)) << "the applied actuator is entered nowhere";
    // A null target is accepted and gives a null actuator back, so a caller that chains options
    // has to know its target exists.
    EXPECT_EQ(Animator::tween(nullptr, 1, record({{"x", 1}})), nullptr);
}

// A timer ends on the first frame whose time has reached its length: the frame at 1999 is one
// millisecond short, the one at 2000 is enough.
TEST_F(AnimatorTest, ATimerCompletesOnTheFirstFrameAtItsTime) {
    int fired = 0;
    Animator::timer(2)->onComplete(handler([&fired] { ++fired; }));
    world.frameAt(1999);
    EXPECT_EQ(fired, 0);
    world.frameAt(2000);
    EXPECT_EQ(fired, 1);

    // Paused time is added.
    world.frameAt(3000);
    // This timer starts at 3000 and would end at 5000. The pause from 3500 to 4500 adds 1000 ms,
    // so it ends at 6000 and the frame at 5999 must still find it running.
    Animator::timer(2)->onComplete(handler([&fired] { ++fired; }));
    world.frameAt(3500);
    Animator::pauseAll();
    world.frameAt(4500);
    Animator::resumeAll();
    world.frameAt(5999);
    EXPECT_EQ(fired, 1);
    world.frameAt(6000);
    EXPECT_EQ(fired, 2);

    // A timer of no length completes inside the call that attaches its
    // handler, once: it is over then, for whoever keeps it.
    const core::Ref<motion::actuators::IGenericActuator> instant = Animator::timer(0);
    instant->onComplete(handler([&fired] { ++fired; }));
    EXPECT_EQ(fired, 3);
    // A later frame must not complete the instant timer a second time.
    world.frameAt(7000);
    EXPECT_EQ(fired, 3);
    const auto* simple = dynamic_cast<const motion::actuators::SimpleActuator*>(instant.get());
    ASSERT_TRUE(simple);
    EXPECT_FALSE(simple->active);
}

// Covers the arguments of stop: which names to match, whether to write the end values, and whether
// to run the handlers. By default the handlers run and the end values are not written.
TEST_F(AnimatorTest, StopByNameByEverythingAndWithCompletion) {
    auto target = record({{"x", 0}, {"y", 0}});
    auto xTween = logged(target, 1, record({{"x", 100}}), "x", false);
    logged(target, 1, record({{"y", 100}}), "y", false);
    world.frameAt(500);
    log.clear();
    // x stays at the 50 that the frame at 500 wrote, and the y tween goes on because it does not
    // move x.
    Animator::stop(target, core::Value("x"));
    EXPECT_EQ(log, (std::vector<std::string>{"x update", "x complete"})) << "events by default";
    EXPECT_EQ(number(target, "x"), 50) << "no end values without completion";
    log.clear();
    // An empty value in place of the names matches whatever runs on the target. `true, false`
    // writes the end values and keeps the handlers quiet, so y jumps from 50 to 100 with an empty
    // log.
    Animator::stop(target, core::Value(), true, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(number(target, "y"), 100) << "completion writes the end values";
    EXPECT_FALSE(Animator::getLibrary(target.get(), false));

    // A list of names, and a name nothing tweens.
    logged(target, 1, record({{"x", 10}}), "again");
    // Nothing moves z, so the tween of x keeps running and the library stays in the map.
    Animator::stop(target, core::Value(core::make<core::Array>(std::initializer_list<core::Value>{"z"})));
    EXPECT_TRUE(Animator::getLibrary(target.get(), false));
    // One matching name in the list is enough; the z beside it does no harm. With its last tween
    // stopped, the target's library goes too.
    Animator::stop(target, core::Value(core::make<core::Array>(std::initializer_list<core::Value>{"z", "x"})));
    EXPECT_FALSE(Animator::getLibrary(target.get(), false));
    (void)xTween;
}

// stop, pause and resume look a target up without entering it. If they did enter it, targets that
// were never tweened would pile up in the map.
TEST_F(AnimatorTest, StoppingWhatNeverRanCreatesNothing) {
    auto untouched = record({{"x", 0}});
    Animator::stop(untouched, core::Value("x"));
    Animator::pause(untouched);
    Animator::resume(untouched);
    EXPECT_TRUE(Animator::targetLibraries.empty());
}

// A timer is a tween of a counter object, so it can be stopped through that counter as well as
// through its own handle.
TEST_F(AnimatorTest, ATimersCounterStopsByItsHandleOrWithoutNames) {
    auto timer = core::ref_cast<GenericActuator>(Animator::timer(1));
    // A strong reference of the test's own, so that the counter outlives the timer's use of it.
    core::Ref<core::Object> counter(timer->target.get());
    ASSERT_TRUE(motion::_Animator::TweenTimer::staticClass().isInstance(counter.get()));
    // Stopping by name finds nothing here even though the counter does have a `progress`, because
    // a timer's properties are not kept as a record whose names can be searched.
    Animator::stop(counter, core::Value("progress"));
    EXPECT_TRUE(core::ref_cast<SimpleActuator>(timer)->active) << "its properties are no record of names";
    // With no names given there is nothing to compare, so the timer stops.
    Animator::stop(counter);
    EXPECT_FALSE(core::ref_cast<SimpleActuator>(timer)->active);

    // Passing the actuator itself needs neither the counter nor any names.
    auto other = core::ref_cast<SimpleActuator>(Animator::timer(1));
    Animator::stop(other);
    EXPECT_FALSE(other->active);
}

// Runs a timer with a delay, a handler and an argument, lets it go, and checks that the next timer
// reuses its counter and argument list with no trace of that run. The same must hold whether the
// first timer ended or was stopped.
TEST_F(AnimatorTest, ARecycledTimerKeepsNothingOfItsLastRun) {
    // A timer nothing holds is recycled once it ends or is stopped: its
    // counters and its handler's argument list come back for the next timer,
    // and what the arguments held goes at once.
    const struct {
        const char* name;
        bool stopped;
    } cases[] = {{"ended", false}, {"stopped", true}};
    // Kept outside the loop because both cases share one clock, which goes on from the first case
    // into the second.
    uint64_t now = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto argument = record({{"x", 1}});
        // Watching weakly shows when the library lets go of the argument without the test keeping
        // it alive.
        const core::WeakRef<core::Record> watched(argument.get());
        int calls = 0;
        // These two addresses serve for comparison after the objects are released, and are never
        // read through.
        const core::Object* counter = nullptr;
        const core::Array* list = nullptr;
        {
            // The inner block ends the test's own references to the timer and the list. While
            // either were still held here, it could not be recycled.
            auto arguments = GenericActuator::argumentList();
            arguments->push(core::Value(argument));
            list = arguments.get();
            auto timer = core::ref_cast<GenericActuator>(Animator::timer(1));
            counter = timer->target.get();
            timer->delay(0.5)->onComplete(handler([&calls] { ++calls; }), arguments);
            // Stopped without completion or events, so the handler is not called and the expected
            // count for this case is 0.
            if (c.stopped) Animator::stop(timer, core::Value(), false, false);
        }
        // From here the argument is kept alive by the timer's argument list alone, even in the
        // stopped case, since a stopped timer stays in the frame list until the next pass.
        argument = nullptr;
        EXPECT_TRUE(watched.get()) << "held until the timer is dropped";
        // 500 ms of delay and 1000 ms of length make 1500. The next frame then removes the
        // finished timer from the list, which is when it can be recycled.
        world.frameAt(now += 1500);  // the timer ends, unless stopped
        world.frameAt(now += 100);   // and is dropped
        EXPECT_EQ(calls, c.stopped ? 0 : 1);
        EXPECT_FALSE(watched.get()) << "let go of with the timer";

        auto arguments = GenericActuator::argumentList();
        // The same list comes back, already emptied, so a new user can push arguments without
        // clearing it.
        EXPECT_EQ(arguments.get(), list);
        EXPECT_TRUE(arguments->items.empty());
        auto next = core::ref_cast<SimpleActuator>(Animator::timer(1));
        ASSERT_EQ(next->target.get(), counter) << "the counter came back";
        // The counter ended its last run at 1. Were it not set back to 0, the new timer would
        // count from 1 to 1.
        EXPECT_EQ(core::getProperty(*next->target.get(), "progress").asFloat(), 0);
        EXPECT_EQ(core::getProperty(*next->properties, "progress").asFloat(), 1);
        EXPECT_FALSE(next->_onComplete || next->_onCompleteParams || next->_onUpdate || next->_onRepeat);
        // A leftover delay of 0.5 would make this timer end half a second late.
        EXPECT_EQ(next->_delay, 0);
        // The new timer started at the current time: 999 ms later it still runs, and 1 ms after
        // that it is over.
        world.frameAt(now += 999);
        EXPECT_TRUE(next->active);
        world.frameAt(now += 1);
        EXPECT_FALSE(next->active) << "a full second of its own";
        EXPECT_EQ(calls, c.stopped ? 0 : 1) << "the last run's handler stays with it";
    }
}

// A library lives in the map from the first request for it until its last actuator leaves. Code
// that keeps one across that moment holds a list that the map no longer uses.
TEST_F(AnimatorTest, TheLibraryLeavesTheMapWithItsLastActuator) {
    auto target = record({{"x", 0}});
    // Without the second argument the library is made if missing, and the tween that follows joins
    // this same list.
    auto first = Animator::getLibrary(target.get());
    Animator::tween(target, 1, record({{"x", 1}}));
    EXPECT_EQ(Animator::getLibrary(target.get(), false), first);
    world.frameAt(1000);
    EXPECT_FALSE(Animator::getLibrary(target.get(), false));
    Animator::tween(target, 1, record({{"x", 2}}));
    EXPECT_NE(Animator::getLibrary(target.get(), false), first) << "a new list";

    // Unloading twice, or what was never entered, changes nothing.
    auto applied = core::ref_cast<GenericActuator>(Animator::apply(target, record({{"y", 1}})));
    Animator::unload(applied);
    ASSERT_TRUE(Animator::getLibrary(target.get(), false));
    EXPECT_EQ(Animator::getLibrary(target.get(), false)->actuators.size(), 1u);
    // A copy of the handle, because the first unload removes the entry from the list and the
    // second still needs something to pass.
    auto entered = Animator::getLibrary(target.get(), false)->actuators[0];
    Animator::unload(entered);
    Animator::unload(entered);
    EXPECT_FALSE(Animator::getLibrary(target.get(), false));
}

// After reserve, starting, running and finishing many tweens must not touch the heap, and the
// reserved actuators must stay available for the next batch.
TEST_F(AnimatorTest, ReservedTweensStartAndRunWithoutAllocatingAndStayReserved) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    // More at once than the pool keeps by itself, each on a target of its
    // own, as a screen's entrance starts them.
    constexpr size_t kTweens = 3 * SimpleActuator::kMaxRecycled;
    std::vector<core::Ref<core::Record>> targets;
    std::vector<core::Ref<core::Record>> ends;
    for (size_t i = 0; i < kTweens; ++i) {
        targets.push_back(record({{"x", 0}, {"y", 0}}));
        // The tweens hold their targets weakly; the targets' weak blocks
        // are theirs, not the library's.
        targets.back()->readyForWeakHandles();
        // Targets and end values are built before counting starts. Each y has its own end value,
        // so the last target shows that it got its own tween's values.
        ends.push_back(record({{"x", 10}, {"y", static_cast<double>(i)}}));
    }
    // Room for two properties per tween, matching the x and y that each one moves.
    Animator::reserve(kTweens, 2);
    uint64_t now = 1000;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int64_t before = testsupport::allocationsSoFar();
        world.passAt(now);
        for (size_t i = 0; i < kTweens; ++i) Animator::tween(targets[i], 1, ends[i]);
        // The tweens end on the pass 1000 ms after their start; the pass at 1250 empties the frame
        // list and gives the actuators back.
        for (uint64_t ms = 250; ms <= 1250; ms += 250) world.passAt(now + ms);
        EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
        EXPECT_EQ(targets[0]->get("x").asFloat(), 10);
        EXPECT_EQ(targets[kTweens - 1]->get("y").asFloat(), static_cast<double>(kTweens - 1));
        EXPECT_TRUE(SimpleActuator::actuators.empty());
        now += 2000;
    }
}

// Room made while tweens of fewer properties run (a match's countdown,
// started before its warm-up) covers their actuators too: they come back
// while the reserved ones are out, and the next tweens of the properties
// reserved take them without allocating.
TEST_F(AnimatorTest, TweensRunningWhenRoomIsMadeComeBackWithTheRecordsReserved) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    constexpr size_t kTweens = 8;
    std::vector<core::Ref<core::Record>> early, late;
    for (size_t i = 0; i < 2 * kTweens; ++i) {
        (i < kTweens ? early : late).push_back(record({{"x", 0}, {"y", 0}}));
        (i < kTweens ? early : late).back()->readyForWeakHandles();
    }
    const core::Ref<core::Record> alongX = record({{"x", 5}});
    const core::Ref<core::Record> both = record({{"x", 10}, {"y", 10}});
    uint64_t now = 1000;
    world.passAt(now);
    // These start at 1000 and last two seconds, so they are still out when reserve is called at
    // 1250. They move x alone and so began with room for one property.
    for (const core::Ref<core::Record>& target : early) Animator::tween(target, 2, alongX);
    world.passAt(now + 250);
    Animator::reserve(kTweens, 2);
    // The reserved ones out and back, then the early ones, which the next
    // tweens take first.
    for (const core::Ref<core::Record>& target : late) Animator::tween(target, 0.5, both);
    for (uint64_t ms = 500; ms <= 2500; ms += 250) world.passAt(now + ms);
    ASSERT_TRUE(SimpleActuator::actuators.empty());
    now += 3000;
    // Counting starts after all sixteen actuators are back. The eight tweens below move two
    // properties each, on actuators that last moved one.
    const int64_t before = testsupport::allocationsSoFar();
    world.passAt(now);
    for (const core::Ref<core::Record>& target : early) Animator::tween(target, 1, both);
    for (uint64_t ms = 250; ms <= 1250; ms += 250) world.passAt(now + ms);
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    EXPECT_EQ(early.back()->get("y").asFloat(), 10);
}

// Timers draw on two stores: an actuator with one property, and the counter it moves. Both have to
// be reserved, or the one left out would allocate.
TEST_F(AnimatorTest, ReservedTimersStartAndRunWithoutAllocatingAndStayReserved) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    // More at once than the pools keep by themselves, as a screen's
    // entrance and its rows start them, all ending in one handler.
    constexpr size_t kTimers = 3 * SimpleActuator::kMaxRecycled;
    size_t ended = 0;
    // One handler made in advance and shared by every timer, since making it inside the measured
    // round would itself allocate.
    const core::Ref<core::Function> ends = handler([&ended] { ++ended; });
    Animator::reserve(kTimers, 1);
    Animator::reserveTimers(kTimers);
    timerRounds(
        kTimers, [&ends] { Animator::timer(1)->onComplete(ends); },
        [&ended, kTimers] {
            // Compared and set back after each round, so the second round must end all its timers
            // as well.
            EXPECT_EQ(ended, kTimers);
            EXPECT_TRUE(SimpleActuator::actuators.empty());
            ended = 0;
        });
}

// Adds a third store to the actuators and counters: the argument lists, which need room for as
// many values as each timer passes.
TEST_F(AnimatorTest, ReservedArgumentListsCarryTimersArgumentsWithoutAllocating) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    // More at once than the library keeps by itself, each handing its
    // handler two arguments, as a taken pick-up's shine does.
    constexpr size_t kTimers = 3 * SimpleActuator::kMaxRecycled;
    double sum = 0;
    // Adds up whatever it is handed, so a lost or repeated argument changes the total: 1 + 2 = 3
    // for each timer.
    const core::Ref<core::Function> ends = core::make<core::Function>([&sum](std::span<const core::Value> args) {
        for (const core::Value& arg : args) sum += arg.asFloat();
        return core::Value();
    });
    Animator::reserve(kTimers, 1);
    Animator::reserveTimers(kTimers);
    GenericActuator::reserveArgumentLists(kTimers, 2);
    timerRounds(
        kTimers,
        [&ends] {
            // The local reference goes at the end of the lambda, leaving the timer to hold the
            // list, so that the list comes back when the timer is dropped.
            const core::Ref<core::Array> arguments = GenericActuator::argumentList();
            arguments->push(core::Value(1.0));
            arguments->push(core::Value(2.0));
            Animator::timer(1)->onComplete(ends, arguments);
        },
        [&sum] {
            // Exact comparison is fine here, as sums of small whole numbers have no rounding in a
            // double.
            EXPECT_EQ(sum, 3.0 * kTimers);
            sum = 0;
        });
}

// The tweened target is a function, called with arguments that move from a start array to an end
// array, here 1 to 0 and 4 to 0.
TEST_F(AnimatorTest, ReservedMethodTweensStartAndRunWithoutAllocating) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    // Started once, as a match's slow-down is: nothing finished before it
    // to leave an actuator in the pool.
    std::vector<double> seen;
    const core::Ref<core::Function> speed = core::make<core::Function>([&seen](std::span<const core::Value> args) {
        // assign reuses the room made by seen.reserve(2) below, so the test's own handler does not
        // allocate while allocations are counted.
        seen.assign(args.size(), 0);
        for (size_t i = 0; i < args.size(); ++i) seen[i] = args[i].asFloat();
        return core::Value();
    });
    // The tween refers to its target weakly. Preparing the function's weak block here keeps that
    // cost out of the count.
    speed->readyForWeakHandles();
    const auto from = core::make<core::Array>(std::initializer_list<core::Value>{1.0, 4.0});
    const auto to = core::make<core::Array>(std::initializer_list<core::Value>{0.0, 0.0});
    const auto startAndEnd = record({{"start", core::Value(from)}, {"end", core::Value(to)}});
    // The frame driver follows this test's stage from its first tween on.
    Animator::timer(0.5);
    world.passAt(1000);
    world.passAt(1250);
    seen.reserve(2);
    // Both calls are needed: one makes room that tweens share, the other the actuators of this
    // kind, which nothing has filled yet.
    Animator::reserve(1, 2);
    MethodActuator::reserve(1, 2);
    const int64_t before = testsupport::allocationsSoFar();
    world.passAt(2000);
    // The last argument picks the actuator class. Without it the tween would treat `speed` as an
    // object with properties named start and end.
    Animator::tween(speed, 1, startAndEnd, true, actuatorKind<MethodActuator>);
    for (uint64_t ms = 250; ms <= 1250; ms += 250) world.passAt(2000 + ms);
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    EXPECT_EQ(seen, (std::vector<double>{0, 0}));
    EXPECT_TRUE(SimpleActuator::actuators.empty());
}

// Tween `a` was started first, so its update handler runs first and resets the library in the
// middle of the pass. The pass must then leave `b` alone: no value written, no handler called.
TEST_F(AnimatorTest, ResetInsideAFramePassSkipsWhatIsLeft) {
    auto a = record({{"x", 0}});
    auto b = record({{"x", 0}});
    auto first = Animator::tween(a, 1, record({{"x", 1}}));
    first->onUpdate(handler([] { Animator::reset(); }));
    logged(b, 1, record({{"x", 1}}), "later");
    world.frameAt(500);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(number(b, "x"), 0);
    EXPECT_TRUE(Animator::targetLibraries.empty());
    // The reset empties the map at once, but the frame list keeps its entries until a later pass,
    // so that the list is not shortened while it is being walked.
    world.frameAt(600);
    EXPECT_TRUE(SimpleActuator::actuators.empty()) << "dropped at the next pass";
}

// pauseAll acts on the tweens that exist at that moment and sets no lasting state: `late`, started
// just afterwards, runs normally and reaches 0.5.
TEST_F(AnimatorTest, PauseAllReachesOnlyWhatRunsWhenItIsCalled) {
    auto early = record({{"x", 0}});
    auto late = record({{"x", 0}});
    auto single = record({{"x", 0}});
    Animator::tween(early, 1, record({{"x", 1}}))->ease(motion::easing::Linear::get_easeNone());
    Animator::tween(single, 1, record({{"x", 1}}))->ease(motion::easing::Linear::get_easeNone());
    Animator::pause(single);
    Animator::pauseAll();
    Animator::tween(late, 1, record({{"x", 1}}))->ease(motion::easing::Linear::get_easeNone());
    world.frameAt(500);
    EXPECT_EQ(number(early, "x"), 0);
    EXPECT_EQ(number(late, "x"), 0.5);
    Animator::resumeAll();
    world.frameAt(750);
    // Paused from 0 to 500, `early` has run for 250 of its 1000 ms by the frame at 750.
    EXPECT_EQ(number(early, "x"), 0.25);
    EXPECT_EQ(number(single, "x"), 0.25) << "paused on its own, resumed with all";
}

// Handlers may change the very tween that is calling them, and a completion handler may start a
// new one on the same target.
TEST_F(AnimatorTest, AHandlerMayStopOrReplaceItsOwnTween) {
    auto target = record({{"x", 0}});
    auto actuator = Animator::tween(target, 1, record({{"x", 1}}));
    int updates = 0;
    // The handler's closure is freed by the replacement while it runs.
    actuator->onUpdate(handler([&updates, actuator] {
        // The first handler adds 1 and installs the second; stop then runs the update handler,
        // which by now is the second and adds 100, giving 101.
        ++updates;
        actuator->onUpdate(handler([&updates] { updates += 100; }));
        Animator::stop(actuator);
    }));
    world.frameAt(500);
    EXPECT_EQ(updates, 101) << "the stop runs the new handler";
    EXPECT_FALSE(core::ref_cast<SimpleActuator>(actuator)->active);

    // A completion handler that starts a tween of the same target.
    auto chained = Animator::tween(target, 1, record({{"x", 2}}));
    // The first tween runs from 500 to 1500, and its completion handler starts the next at 1500.
    // That one ends at 2500 with x at 3, so finishing the first must not remove the newcomer.
    chained->onComplete(handler([target] { Animator::tween(target, 1, record({{"x", 3}})); }));
    world.frameAt(1500);
    world.frameAt(2500);
    EXPECT_EQ(number(target, "x"), 3);
}

}  // namespace animator_test
