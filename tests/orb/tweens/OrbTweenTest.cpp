/*
 * Checks the timing and life cycle that the tweens share: delays, the progress scale, what each
 * type does at the end of a run, cancelling and callbacks. A test fills an options record, has a
 * bare tween started and listed with the manager, and advances the clock in steps. The tween's
 * scale, flags and private clock are then compared with values worked out by hand. Steps and
 * durations are mostly binary fractions such as 0.125, so times add up without rounding and can be
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orb/tweens/OrbTween.h"
#include "orb/tweens/misc/NumTween.h"
#include "support/orb/EngineTweenFixture.h"

namespace orb_tween_test {

using orb::tweens::OrbTween;
using orb::tweens::TweenOptions;

class OrbTweenTest : public testsupport::EngineTweenFixture {
protected:
    // A bare tween of the given length, started and listed.
    core::Ref<OrbTween> listed(double duration, const core::Ref<TweenOptions>& options = nullptr) {
        auto tween = core::make<OrbTween>(options);
        // The duration has to be set before start(), because a tween started with a duration of
        // zero stays inactive.
        tween->duration = duration;
        tween->start();
        return manager->add(tween);
    }
    // Times are in seconds, and a delay left out is 0.
    static core::Ref<TweenOptions> options(int32_t type, double startDelay = 0, double loopDelay = 0) {
        auto o = core::make<TweenOptions>();
        o->type = type;
        o->startDelay = startDelay;
        o->loopDelay = loopDelay;
        return o;
    }
};

TEST_F(OrbTweenTest, DefaultsAndTheTypeWrittenIntoTheCallersRecord) {
    auto tween = core::make<OrbTween>();
    EXPECT_EQ(tween->type, OrbTween::ONESHOT);
    EXPECT_FALSE(tween->ease);
    EXPECT_FALSE(tween->complete);
    EXPECT_EQ(tween->startDelay, 0);
    EXPECT_EQ(tween->loopDelay, 0);
    EXPECT_TRUE(tween->active);
    EXPECT_TRUE(std::isnan(tween->_secondsSinceStart)) << "no time before the first start";

    auto record = core::make<TweenOptions>();
    core::make<OrbTween>(record);
    // The record was passed with no type chosen and comes back holding the one-shot type. A record
    // reused for a second tween therefore carries that type along.
    EXPECT_EQ(record->type, 8);
}

TEST_F(OrbTweenTest, TypeFlags) {
    struct Case {
        int32_t given, stored;
        bool backward;
    };
    // No type at all becomes 8. The backward flag 16 on its own gains 1 and is stored as 17, while
    // 18 already has a type beside the flag and is kept, as is 4.
    for (const Case& c : {Case{0, 8, false}, Case{16, 17, true}, Case{18, 18, true}, Case{4, 4, false}}) {
        auto tween = core::make<OrbTween>();
        EXPECT_EQ(tween->set_type(c.given), c.stored) << c.given;
        EXPECT_EQ(tween->type, c.stored);
        EXPECT_EQ(tween->backward, c.backward) << c.given;
    }
}

TEST_F(OrbTweenTest, StartDelayThenLinearProgress) {
    auto tween = listed(1, options(OrbTween::PERSIST, 0.5));
    std::vector<double> scales;
    std::vector<bool> finished;
    for (int i = 0; i < 13; ++i) {
        step(0.125);
        scales.push_back(tween->scale);
        finished.push_back(tween->finished);
    }
    // The delay ends with the fourth step, at 0.5 s, where the scale is still 0. From there each
    // step adds 0.125 until the twelfth, at 0.5 + 1 = 1.5 s, and the thirteenth changes nothing.
    EXPECT_EQ(scales, (std::vector<double>{0, 0, 0, 0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1, 1}));
    EXPECT_EQ(finished[10], false);
    EXPECT_EQ(finished[11], true) << "the first step at 1.5 s";
}

TEST_F(OrbTweenTest, TheEaseSeesTheUnclampedRatioAndTheEndValueWins) {
    std::vector<double> seen;
    auto o = options(OrbTween::PERSIST);
    o->ease = [&seen](double t) {
        seen.push_back(t);
        // Returning ten times the ratio takes the scale far outside 0 to 1, which shows that the
        // result is not clamped while the run goes on.
        return t * 10;
    };
    auto tween = listed(1, o);
    step(0.75);
    EXPECT_EQ(tween->scale, 7.5);
    step(0.5);
    // The last step overshoots to 1.25 s of a 1 s run. The ease is still called with 1.25 and
    // returns 12.5, but the scale ends at exactly 1.
    EXPECT_EQ(seen.back(), 1.25);
    EXPECT_EQ(tween->scale, 1);

    auto backward = listed(1, options(OrbTween::PERSIST | OrbTween::BACKWARD));
    step(0.25);
    // Backward turns the scale round: 1 - 0.25 = 0.75, and the end value is 0.
    EXPECT_EQ(backward->scale, 0.75);
    step(1);
    EXPECT_EQ(backward->scale, 0);
}

TEST_F(OrbTweenTest, LoopingWaitsItsLoopDelayAndCountsFinishes) {
    int completions = 0;
    auto o = options(OrbTween::LOOPING, 0, 0.25);
    o->complete = [&completions](OrbTween*) { ++completions; };
    auto tween = listed(0.5, o);
    std::vector<double> scales;
    for (int i = 0; i < 6; ++i) {
        step(0.25);
        scales.push_back(tween->scale);
    }
    // The run ends at 0.5 s; the next waits 0.25 s, then runs 0.5 s.
    EXPECT_EQ(scales, (std::vector<double>{0.5, 1, 0, 0.5, 1, 0}));
    // The finishes fall at 0.5 s and 1.25 s. The sixth step, at 1.5 s, only uses up the second
    // loop delay.
    EXPECT_EQ(tween->executions, 2);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(tween->active);
}

TEST_F(OrbTweenTest, PingPongAlternatesDirection) {
    auto tween = listed(0.5, options(OrbTween::PINGPONG));
    std::vector<double> scales;
    for (int i = 0; i < 6; ++i) {
        step(0.25);
        scales.push_back(tween->scale);
    }
    EXPECT_EQ(scales, (std::vector<double>{0.5, 1, 0.5, 0, 0.5, 1}));
    // The direction flips at each finish, so after the third, a forward run, the flag already
    // holds the direction of the next run.
    EXPECT_TRUE(tween->backward) << "three finishes";
    EXPECT_EQ(tween->executions, 3);
}

TEST_F(OrbTweenTest, PersistStaysListedAndStartsAgainWithTheLoopDelay) {
    auto tween = listed(0.5, options(OrbTween::PERSIST, 0, 0.25));
    step(0.5);
    EXPECT_FALSE(tween->active);
    EXPECT_TRUE(tween->finished);
    EXPECT_EQ(tween->get_percent(), 1);
    ASSERT_EQ(manager->_tweens.size(), 1u);
    step(0.5);
    EXPECT_EQ(tween->executions, 1) << "an inactive tween is not advanced";

    // A restart after a finished run waits the loop delay of 0.25 s, not the start delay, which is
    // 0 here. The run then reaches 0.25 / 0.5 = 0.5 at the second step.
    tween->start();
    step(0.25);
    EXPECT_EQ(tween->scale, 0) << "waits the loop delay";
    step(0.25);
    EXPECT_EQ(tween->scale, 0.5);
}

TEST_F(OrbTweenTest, ZeroDurationStaysListedAndInactive) {
    int calls = 0;
    // With a duration of 0 the function is not called even once, so a caller that needs the end
    // value has to set it itself.
    auto number = OrbTween::num(1, 0, 0, nullptr, [&calls](double) { ++calls; });
    EXPECT_FALSE(number->active);
    EXPECT_EQ(manager->_tweens.size(), 1u);
    step(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(OrbTweenTest, ACombinationThatMatchesNoTypeFinishesAtEveryStep) {
    int completions = 0;
    // Two types joined match neither the end of a persisting run nor that of a looping one. The
    // tween is neither stopped nor restarted, and it finishes again at 0.5, 0.75 and 1 s.
    auto o = options(OrbTween::PERSIST | OrbTween::LOOPING);
    o->complete = [&completions](OrbTween*) { ++completions; };
    auto tween = listed(0.5, o);
    for (int i = 0; i < 4; ++i) step(0.25);
    EXPECT_TRUE(tween->active);
    EXPECT_TRUE(tween->finished);
    EXPECT_EQ(completions, 3);
}

TEST_F(OrbTweenTest, ChangingTheDelayOfTheRunningRun) {
    auto tween = listed(1, options(OrbTween::PERSIST, 0.5));
    step(0.75);
    EXPECT_EQ(tween->get_percent(), 0.25);
    // The time becomes the run's done part plus the growth of the delay.
    EXPECT_EQ(tween->set_startDelay(-1), 1) << "by its size";
    EXPECT_EQ(tween->_secondsSinceStart, 0.75);
    EXPECT_EQ(tween->_delayToUse, 1);
    // The clock becomes the delay plus the share of the duration: 1 + 0.5 * 1 = 1.5.
    tween->set_percent(0.5);
    EXPECT_EQ(tween->_secondsSinceStart, 1.5);
    EXPECT_EQ(tween->get_percent(), 0.5);
    // The loop delay only moves the time once a run has finished.
    tween->set_loopDelay(2);
    EXPECT_EQ(tween->_secondsSinceStart, 1.5);
    EXPECT_EQ(tween->loopDelay, 2);
}

TEST_F(OrbTweenTest, CancelDestroysAndTheLastTakesItsPlace) {
    int completions = 0;
    auto o = options(OrbTween::ONESHOT);
    o->complete = [&completions](OrbTween*) { ++completions; };
    auto a = listed(1, o);
    auto b = listed(1);
    auto c = listed(1);
    a->cancel();
    EXPECT_FALSE(a->active);
    EXPECT_TRUE(a->finished);
    EXPECT_FALSE(a->complete);
    ASSERT_EQ(manager->_tweens.size(), 2u);
    // Removal moves the last tween into the gap, so the order of the list is not the order of
    // adding. Code that cancels while walking the list by index has to allow for this.
    EXPECT_EQ(manager->_tweens[0], c);
    EXPECT_EQ(manager->_tweens[1], b);
    // Long enough for all three runs, so the cancelled tween would have reported its completion by
    // now.
    step(2);
    EXPECT_EQ(completions, 0);
}

TEST_F(OrbTweenTest, ACallbackMayCancelItsOwnTweenAndDropTheLastReference) {
    // The callback holds the only other reference to the closure it runs in.
    auto o = options(OrbTween::LOOPING);
    int runs = 0;
    o->complete = [&runs](OrbTween* tween) {
        ++runs;
        // This drops the tween's reference to the closure while the closure is running, and
        // cancel() then takes the tween off the list. Both have to be kept alive by the step until
        // the call returns.
        tween->complete = nullptr;
        tween->cancel();
    };
    // The returned reference is thrown away and the record is released next, so the test itself
    // keeps nothing alive.
    listed(0.5, o);
    o = nullptr;
    step(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(manager->_tweens.empty());
}

}  // namespace orb_tween_test
