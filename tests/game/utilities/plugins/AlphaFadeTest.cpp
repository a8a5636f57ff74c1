/*
 * Checks fades of a sprite's alpha: their curve, delay, loops, replacement, stopping and the reuse
 * of ended records. Static calls start or stop a fade in a shared list, and the plugin's update
 * moves the fades in that list on by the engine's step length. A step writes the alpha for the
 * time at which it was entered, so a pass ends in a separate closing step, and the tests count
 * steps with that in mind. The shared list has to be reset around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "support/SanitizerAllocations.h"
#include "support/orb/SpriteScene.h"
#include "utilities/plugins/AlphaFade.h"

namespace alpha_fade_test {

using orb::OrbG;
using orb::OrbSprite;
using utilities::plugins::AlphaFade;

class AlphaFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        AlphaFade::resetForTests();
        // An eighth of a second is exact in binary, so the times add up without rounding and many
        // tests can compare alphas with EXPECT_EQ.
        OrbG::elapsed = 0.125;
    }
    void TearDown() override { AlphaFade::resetForTests(); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) plugin->update();
    }

    orbscene::EngineSetup engine{640, 360};
    core::Ref<AlphaFade> plugin = core::make<AlphaFade>();
    core::Ref<OrbSprite> sprite = core::make<OrbSprite>(0, 0);
};

TEST_F(AlphaFadeTest, AFadeOutHoldsForItsDelayThenFallsAsOneMinusUSquared) {
    int calls = 0;
    // The arguments after the sprite are the start and end alpha, the length of a pass, the delay,
    // the loop count and the callback.
    AlphaFade::tween(sprite.get(), 1, 0, 1.0, 0.25, 0, [&] { ++calls; });
    EXPECT_EQ(sprite->alpha, 1);
    // Steps of 0.125 s: each step writes the alpha of the time it entered.
    const double expected[] = {1,
                               1,
                               1,
                               1 - 0.125 * 0.125,
                               1 - 0.25 * 0.25,
                               1 - 0.375 * 0.375,
                               1 - 0.5 * 0.5,
                               1 - 0.625 * 0.625,
                               1 - 0.75 * 0.75,
                               1 - 0.875 * 0.875};
    // These ten steps enter at 0 to 1.125 s. Less the delay of 0.25, the last one has u = 0.875;
    // the next enters at 1.25 with u = 1 and closes the fade.
    for (double alpha : expected) {
        step();
        EXPECT_EQ(sprite->alpha, alpha);
        EXPECT_EQ(calls, 0);
    }
    step();
    EXPECT_EQ(sprite->alpha, 0) << "the end value comes in the step after the last computed one";
    EXPECT_EQ(calls, 1);
    step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(AlphaFade::tweens.empty());
}

TEST_F(AlphaFadeTest, TheInGameMessagesFade) {
    OrbG::elapsed = 0.016;
    int calls = 0;
    AlphaFade::tween(sprite.get(), 1, 0, 1.0, 0.3, 0, [&] { ++calls; });
    double t = 0;
    int steps = 0;
    // The limit of 200 steps ends the loop even if the callback never comes.
    while (calls == 0 && steps < 200) {
        step();
        ++steps;
        t += 0.016;
        if (t < 0.3) {
            EXPECT_EQ(sprite->alpha, 1) << t;
        }
        // Halfway through the fade, 0.5 s after the delay, the curve gives 1 - 0.5^2 = 0.75. The
        // step was entered 0.016 s earlier, at about 0.766, hence the wide tolerance.
        if (std::fabs(t - 0.8) < 0.008) {
            EXPECT_NEAR(sprite->alpha, 0.75, 0.04) << t;
        }
    }
    // Hidden in the first step that starts at 1.3 s or later.
    EXPECT_GE(steps * 0.016, 1.3);
    // The first step entered at or after 1.3 s is the 83rd, at 82 * 0.016 = 1.312. The count
    // therefore reaches 1.328, just inside the bound.
    EXPECT_LE(steps * 0.016, 1.3 + 2 * 0.016);
    EXPECT_EQ(sprite->alpha, 0);
}

TEST_F(AlphaFadeTest, ANewFadeReplacesTheOldOneAndStopRestoresTheAlphaAtItsStart) {
    int oldCalls = 0, newCalls = 0;
    AlphaFade::tween(sprite.get(), 1, 0, 1.0, 0, 0, [&] { ++oldCalls; });
    step(5);
    // The fifth step enters at 0.5 s, so this is 1 - 0.5^2 = 0.75. It is also the alpha the second
    // fade finds when it starts.
    const double middle = sprite->alpha;
    ASSERT_LT(middle, 1);
    AlphaFade::tween(sprite.get(), 0.2, 0.9, 1.0, 0, 0, [&] { ++newCalls; });
    EXPECT_EQ(sprite->alpha, 0.2);
    EXPECT_EQ(AlphaFade::tweens.size(), 1u);
    step(2);
    // Restores 0.75, neither the 0.2 the second fade began from nor the 1 from before the first.
    AlphaFade::stop(sprite.get());
    EXPECT_EQ(sprite->alpha, middle);
    step(20);
    EXPECT_EQ(oldCalls + newCalls, 0);
    AlphaFade::stop(sprite.get());
    EXPECT_EQ(sprite->alpha, middle) << "stop without a fade changes nothing";
}

TEST_F(AlphaFadeTest, BlinkGoesToZeroAndBackUntilStopped) {
    OrbG::elapsed = 0.05;
    sprite->set_alpha(0.8);
    AlphaFade::blink(sprite.get(), 0.2);
    EXPECT_EQ(sprite->alpha, 0.8) << "blink writes nothing in the call";
    // Down as 0.8 (1 - u^2), a step to turn, up as 0.8 u^2, a step to turn.
    const double expected[] = {0.8, 0.8 * (1 - 0.0625), 0.8 * (1 - 0.25), 0.8 * (1 - 0.5625), -1,
                               0,   0.8 * 0.0625,       0.8 * 0.25,       0.8 * 0.5625,       -1};
    for (int round = 0; round < 3; ++round) {
        for (double alpha : expected) {
            const double before = sprite->alpha;
            step();
            // The -1 entries mark turning steps. A step of 0.05 s is a quarter of the pass, so
            // each pass has four computing steps and one turn, and ten steps make a full round.
            if (alpha < 0) {
                EXPECT_EQ(sprite->alpha, before) << "the turning step writes nothing";
            } else {
                EXPECT_NEAR(sprite->alpha, alpha, 1e-9);
            }
        }
    }
    // The last round left the alpha at 0.8 * 0.5625 = 0.45, so 0.8 can only come from the restore.
    AlphaFade::stop(sprite.get());
    EXPECT_EQ(sprite->alpha, 0.8);
}

TEST_F(AlphaFadeTest, LoopsGiveTwiceAsManyPassesRoundedUpAndAtLeastOne) {
    struct Case {
        double loop;
        int passes;
        double endAlpha;
    };
    const Case cases[] = {{0, 1, 1}, {0.25, 1, 1}, {0.5, 1, 1}, {0.75, 2, 0}, {1, 2, 0}, {1.5, 3, 1}, {2, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        int calls = 0, steps = 0;
        // One pass is one computing step and one closing step.
        AlphaFade::tween(sprite.get(), 0, 1, 0.125, 0, c.loop, [&] { ++calls; });
        while (calls == 0 && steps < 100) {
            step();
            ++steps;
        }
        // A loop of 0.75 gives 1.5, rounded up to two passes and so four steps. An even number of
        // passes ends back at the start alpha 0, an odd number at 1.
        EXPECT_EQ(steps, 2 * c.passes);
        EXPECT_EQ(sprite->alpha, c.endAlpha);
    }
}

TEST_F(AlphaFadeTest, ALoopWaitsItsDelayAtTheStartOfEveryPass) {
    // Each pass takes five steps: two of delay, two computing and one to turn or end. The way back
    // holds at 0.75, the last computed alpha, because the turn doesn't write the 0.
    AlphaFade::tween(sprite.get(), 1, 0, 0.25, 0.25, 1);
    std::vector<double> alphas;
    for (int i = 0; i < 10; ++i) {
        step();
        alphas.push_back(sprite->alpha);
    }
    // Hold, hold, 1 - 0^2, 1 - 0.5^2, turn; hold, hold, back from 0 as
    // 1 - (1 - u^2), and the end writes the start of the range.
    const std::vector<double> expected{1, 1, 1, 0.75, 0.75, 0.75, 0.75, 0, 0.25, 1};
    EXPECT_EQ(alphas, expected);
    EXPECT_TRUE(AlphaFade::tweens.empty());
}

TEST_F(AlphaFadeTest, ARecordUsedAgainStartsAsANewOne) {
    // A looped fade that waited, turned and ended: every field has moved.
    int calls = 0;
    AlphaFade::tween(sprite.get(), 1, 0.25, 0.25, 0.25, 1, [&] { ++calls; });
    // Kept only to compare addresses later; it holds no reference that could keep the record from
    // being reused.
    const utilities::plugins::AlphaFadeTween* ended = AlphaFade::tweens.at(0).get();
    step(10);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(AlphaFade::tweens.empty());

    // Gives the sprite a known alpha for blink to start from. Blink writes none itself, so the
    // fresh record built below finds the same 0.5.
    sprite->set_alpha(0.5);
    AlphaFade::blink(sprite.get(), 0.5, 0.125, 2);
    ASSERT_EQ(AlphaFade::tweens.size(), 1u);
    const utilities::plugins::AlphaFadeTween& reused = *AlphaFade::tweens[0];
    EXPECT_EQ(&reused, ended) << "the ended record is taken again";
    const utilities::plugins::AlphaFadeTween fresh(sprite.get(), 0.5, 0, 0.5, 0.125, 2);
    EXPECT_TRUE(reused.object.is(sprite.get()));
    EXPECT_EQ(reused.from, fresh.from);
    EXPECT_EQ(reused.to, fresh.to);
    EXPECT_EQ(reused.time, fresh.time);
    EXPECT_EQ(reused.elapsed, fresh.elapsed);
    EXPECT_EQ(reused.loop, fresh.loop);
    EXPECT_EQ(reused.loopCounter, fresh.loopCounter);
    EXPECT_EQ(reused.difference, fresh.difference);
    EXPECT_EQ(reused.flip, fresh.flip);
    EXPECT_EQ(reused.delay, fresh.delay);
    EXPECT_FALSE(reused.onComplete) << "the ended fade's callback is gone";
    EXPECT_EQ(reused.startingAlpha, fresh.startingAlpha);
    EXPECT_EQ(reused._removed, fresh._removed);
}

// More fades at once than the plugin keeps by itself, twice over: the
// first round too starts and runs them on what the reserve made.
TEST_F(AlphaFadeTest, ReservedFadesStartRunAndEndWithoutAllocating) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    constexpr int kFades = 40;
    std::vector<core::Ref<OrbSprite>> sprites;
    for (int i = 0; i < kFades; ++i) {
        // Sprites and their weak blocks are made before counting starts, so that only allocations
        // by the fades can show up.
        sprites.push_back(core::make<OrbSprite>(i, 50));
        // A fade holds its sprite weakly; the sprite's weak block is its own.
        sprites.back()->readyForWeakHandles();
    }
    AlphaFade::reserve(kFades);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int64_t before = testsupport::allocationsSoFar();
        for (const core::Ref<OrbSprite>& each : sprites) AlphaFade::tween(each.get(), 1, 0, 0.5);
        // A fade of 0.5 s needs four computing steps and a closing one, so six steps end them all
        // and free their records for the second round.
        step(6);
        EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
        EXPECT_TRUE(AlphaFade::tweens.empty());
        EXPECT_EQ(sprites[kFades - 1]->alpha, 0);
    }
}

TEST_F(AlphaFadeTest, APassOfNoLengthEndsAtOnceAtItsTarget) {
    int calls = 0;
    // With no length, elapsed over time would be 0 / 0. The first step has to write the target
    // itself and call back, without a computing step before it.
    AlphaFade::tween(sprite.get(), 0.3, 0.6, 0, 0, 0, [&] { ++calls; });
    step();
    EXPECT_EQ(sprite->alpha, 0.6);
    EXPECT_EQ(calls, 1);
}

TEST_F(AlphaFadeTest, ADestroyedSpriteIsNoLongerTouched) {
    int calls = 0;
    AlphaFade::blink(sprite.get(), 0.5, 0, -1, [&] { ++calls; });
    auto other = core::make<OrbSprite>();
    AlphaFade::tween(other.get(), 1, 0, 0.25);
    step();
    sprite->destroy();
    // Read after destroy, so the check covers only what later steps write.
    const double alpha = sprite->alpha;
    // Drops the last reference while the fade is running. The fade holds the sprite only weakly,
    // so its record has to leave the list just as the destroyed sprite's does, without a callback.
    other = nullptr;
    step(10);
    EXPECT_EQ(sprite->alpha, alpha);
    EXPECT_TRUE(AlphaFade::tweens.empty());
    EXPECT_EQ(calls, 0);
}

}  // namespace alpha_fade_test
