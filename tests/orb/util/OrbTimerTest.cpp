/*
 * Drives OrbTimer through a TimerManager stepped by hand, to pin when completions run and when
 * timers enter and leave the manager's list. SetUp puts a fresh manager into the static
 * OrbTimer::manager, which timers join when they start, and TearDown restores the earlier one.
 * Time passes only in step, which writes OrbG::elapsed and then calls update. Results are exact
 * because no real clock is involved.
 */
#include <gtest/gtest.h>

#include "orb/OrbG.h"
#include "orb/plugin/TimerManager.h"
#include "orb/util/OrbTimer.h"

namespace orb_timer_test {

using orb::util::OrbTimer;

// A timer manager of its own for every test, stepped by hand.
class OrbTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = OrbTimer::manager;
        manager = core::make<orb::plugin::TimerManager>();
        // Must happen before a test makes a timer, because constructing one with a time registers
        // it with this static manager.
        OrbTimer::manager = manager;
        orb::OrbG::elapsed = 0.016;
    }
    void TearDown() override {
        manager->destroy();
        OrbTimer::manager = _previous;
        orb::OrbG::elapsed = 0;
    }
    // Each of the passes sees the same elapsed seconds, so step(5) is five frames, not one long
    // one.
    void step(int times = 1, double seconds = 0.016) {
        orb::OrbG::elapsed = seconds;
        for (int i = 0; i < times; ++i) manager->update();
    }
    // The counter is captured by reference, so it has to outlive every pass that may still fire
    // the timer.
    OrbTimer::Completion counter(int& calls) {
        return OrbTimer::Completion([&calls](OrbTimer*) { ++calls; });
    }

    core::Ref<orb::plugin::TimerManager> manager;
    core::Ref<orb::plugin::TimerManager> _previous;
};

TEST_F(OrbTimerTest, OneLoopFiresOnceWhenItsTimeHasGathered) {
    int calls = 0;
    auto timer = core::make<OrbTimer>(2.0, counter(calls), 1);
    EXPECT_TRUE(timer->_inManager);
    // 1.5 and 0.5 are exact in binary, so their sum meets the period of 2.0 without a rounding
    // gap.
    step(1, 1.5);
    EXPECT_EQ(calls, 0);
    step(1, 0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timer->finished);
    EXPECT_TRUE(manager->_timers.empty());
    EXPECT_FALSE(timer->_inManager);
}

TEST_F(OrbTimerTest, ShortPeriodsCarryTheirRemainder) {
    int calls = 0;
    // Zero loops means without end.
    auto timer = core::make<OrbTimer>(0.01, counter(calls), 0);
    step();
    EXPECT_EQ(calls, 1);
    // 0.016 gathered less one period of 0.01 leaves 0.006. The next step makes 0.022, which holds
    // two periods, so it fires twice and leaves 0.002, a fifth of a period and thus progress 0.2.
    EXPECT_NEAR(timer->_timeCounter, 0.006, 1e-12);
    step();
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(timer->_timeCounter, 0.002, 1e-12);
    EXPECT_EQ(timer->get_loopsLeft(), -3) << "without end, loopsLeft is minus elapsedLoops";
    EXPECT_NEAR(timer->get_progress(), 0.2, 1e-9);
    timer->cancel();
    step(5);
    EXPECT_EQ(calls, 3);
}

TEST_F(OrbTimerTest, IdleAndZeroPeriodTimersNeverFire) {
    auto idle = core::make<OrbTimer>();
    EXPECT_FALSE(idle->_inManager);
    EXPECT_EQ(idle->time, 0);
    EXPECT_EQ(idle->loops, 0);
    EXPECT_TRUE(idle->active);
    EXPECT_FALSE(idle->finished);

    int calls = 0;
    // Taking a period of 0 off the gathered time would never use it up, so such a timer must not
    // fire at all.
    auto zero = core::make<OrbTimer>(0.0, counter(calls), 0);
    step(3);
    EXPECT_EQ(calls, 0);
    // A completion that resets its own timer to 0 does not spin.
    auto resetter = core::make<OrbTimer>(0.01, OrbTimer::Completion([&](OrbTimer* t) {
                                             ++calls;
                                             t->reset(0);
                                         }),
                                         0);
    // The 0.016 is enough for one period of 0.01. The completion then sets the period to 0, and
    // the loop over the remaining time has to end there.
    step();
    EXPECT_EQ(calls, 1);
    step();
    EXPECT_EQ(calls, 1);
}

TEST_F(OrbTimerTest, StartingAgainDoesNotRegisterTwice) {
    auto timer = core::make<OrbTimer>(1.0);
    // The constructor already started this timer, so a second start must reuse its entry. Negative
    // loops and times are taken by their size: -3 becomes 3 and, below, -4.0 becomes 4.0.
    timer->start(2.0, nullptr, -3);
    EXPECT_EQ(manager->_timers.size(), 1u);
    EXPECT_EQ(timer->loops, 3);
    timer->start(-4.0);
    EXPECT_EQ(timer->time, 4.0);
}

TEST_F(OrbTimerTest, ResetInLastPeriodKeepsTimerRunning) {
    int calls = 0;
    auto timer = core::make<OrbTimer>(0.016, OrbTimer::Completion([&](OrbTimer* t) {
                                          // Only the first call resets. The reset clears the loop
                                          // count during the last loop, so the timer must not be
                                          // marked finished afterwards; the second call lets it
                                          // end.
                                          if (++calls == 1) t->reset();
                                      }),
                                      1);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer->finished);
    step();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(timer->finished);
}

TEST_F(OrbTimerTest, ManagerPassOrder) {
    std::string order;
    auto mark = [&](const char* name) { return OrbTimer::Completion([&order, name](OrbTimer*) { order += name; }); };
    // A finished timer's place goes to the last one, which that pass then
    // does not reach.
    auto a = core::make<OrbTimer>(0.016, mark("a"), 1);
    auto b = core::make<OrbTimer>(0.032, mark("b"), 1);
    auto c = core::make<OrbTimer>(0.016, mark("c"), 1);
    // The list is a, b, c. When a finishes, c moves to the front, which the pass has already left,
    // so c gains no time while b gets 0.016. In the next pass c fires first and b takes its place,
    // so b reaches 0.032 one pass later.
    step();
    EXPECT_EQ(order, "a");
    EXPECT_EQ(manager->_timers[0], c);
    step();
    EXPECT_EQ(order, "ac") << "b moved into c's place and waits for the next pass";
    step();
    EXPECT_EQ(order, "acb");

    // A timer started from a completion is advanced in the same pass.
    order.clear();
    core::Ref<OrbTimer> late;
    auto starter = core::make<OrbTimer>(0.016, OrbTimer::Completion([&](OrbTimer*) {
                                            order += "s";
                                            if (!late) late = core::make<OrbTimer>(0.001, mark("L"), 1);
                                        }),
                                        0);
    // The new timer is appended while the pass runs and gets the full 0.016, more than its period
    // of 0.001, but its single loop lets it fire once. The check on late keeps the endless starter
    // from making another.
    step();
    EXPECT_EQ(order, "sL");
}

TEST_F(OrbTimerTest, StateSwitchDropsTimersWhichCanStartAgain) {
    int calls = 0;
    auto timer = core::make<OrbTimer>(0.016, counter(calls), 0);
    // Dropping must also clear the timer's own mark of being registered, or the reset below would
    // not add it again.
    manager->onStateSwitch();
    EXPECT_TRUE(manager->_timers.empty());
    EXPECT_FALSE(timer->finished) << "dropped, not cancelled";
    step();
    EXPECT_EQ(calls, 0);
    timer->reset();
    EXPECT_EQ(manager->_timers.size(), 1u) << "a dropped timer registers again";
    step();
    EXPECT_EQ(calls, 1);
}

TEST_F(OrbTimerTest, DestroyedTimerKeepsCountingButCallsNothing) {
    int calls = 0;
    auto timer = core::make<OrbTimer>(0.016, counter(calls), 0);
    timer->destroy();
    // destroy lets go of the completion but leaves the timer in the manager, so both steps still
    // count a loop.
    step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(timer->get_elapsedLoops(), 2);
}

}  // namespace orb_timer_test
