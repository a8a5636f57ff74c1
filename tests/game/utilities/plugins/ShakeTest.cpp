#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/Record.h"
#include "core/Reservations.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "platform/system/Random.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"
#include "support/orb/SpriteScene.h"
#include "utilities/plugins/Shake.h"

namespace shake_test {

using orb::OrbG;
using orb::OrbSprite;
using utilities::plugins::Shake;

class ShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Shake::resetForTests();
        platform::system::Random::seed(17);
        OrbG::elapsed = 0.125;
    }
    void TearDown() override { Shake::resetForTests(); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) plugin->update();
    }

    orbscene::EngineSetup engine{640, 360};
    core::Ref<Shake> plugin = core::make<Shake>();
    core::Ref<OrbSprite> sprite = core::make<OrbSprite>(100, 50);
};

TEST_F(ShakeTest, AShakeTremblesWithinItsIntensityAfterItsDelayThenRestoresAndCallsBack) {
    int completions = 0;
    int stepOfCompletion = -1;
    int stepNow = 0;
    Shake::shake(sprite.get(), 3, 1, 0.5, [&] {
        ++completions;
        stepOfCompletion = stepNow;
    });
    EXPECT_EQ(sprite->x, 100) << "nothing moves in the call";
    bool moved = false;
    // Steps enter with elapsed 0, 0.125, ...: 0.5 s of rest, 1 s of shaking.
    for (stepNow = 1; stepNow <= 14; ++stepNow) {
        step();
        const double entered = 0.125 * (stepNow - 1);
        SCOPED_TRACE(entered);
        if (entered < 0.5 || entered >= 1.5) {
            EXPECT_EQ(sprite->x, 100);
            EXPECT_EQ(sprite->y, 50);
        } else {
            EXPECT_GE(sprite->x, 97);
            EXPECT_LT(sprite->x, 103);
            EXPECT_GE(sprite->y, 47);
            EXPECT_LT(sprite->y, 53);
            moved = moved || sprite->x != 100;
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(stepOfCompletion, 13) << "the step after the last offset";
    EXPECT_TRUE(Shake::tweens.empty());
}

TEST_F(ShakeTest, ShakingAgainStartsFromTheRestingPlaceWithoutTheOldCallback) {
    int oldCalls = 0;
    Shake::shake(sprite.get(), 10, 5, 0, [&] { ++oldCalls; });
    step(3);
    Shake::shake(sprite.get(), 0, 0.25);
    EXPECT_EQ(sprite->x, 100);
    EXPECT_EQ(sprite->y, 50);
    ASSERT_EQ(Shake::tweens.size(), 1u);
    step(2);
    EXPECT_EQ(sprite->x, 100) << "intensity 0 keeps it at rest";
    step(5);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_TRUE(Shake::tweens.empty());
}

TEST_F(ShakeTest, AFinishedShakeIsReusedAsANewOneAndLetsGoOfWhatItHeld) {
    auto heldByTheCallback = core::make<core::Record>();
    int firstCalls = 0;
    Shake::shake(sprite.get(), 3, 0.25, 0, [&firstCalls, heldByTheCallback] { ++firstCalls; });
    heldByTheCallback->set("x", 1);
    const utilities::plugins::ShakeTween* first = Shake::tweens[0].get();
    step(3);
    ASSERT_TRUE(Shake::tweens.empty());
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(heldByTheCallback->refCount(), 1) << "the waiting record keeps nothing of the shake";

    auto other = core::make<OrbSprite>(300, 200);
    int secondCalls = 0;
    Shake::shake(other.get(), 2, 0.25, 0.5, [&] { ++secondCalls; });
    ASSERT_EQ(Shake::tweens.size(), 1u);
    EXPECT_EQ(Shake::tweens[0].get(), first);
    EXPECT_EQ(Shake::tweens[0]->elapsed, 0);
    step(4);
    EXPECT_EQ(other->x, 300) << "its own delay";
    EXPECT_EQ(other->y, 200);
    step(1);
    EXPECT_LE(std::abs(other->x - 300), 2);
    step(3);
    EXPECT_EQ(other->x, 300) << "back where this shake started";
    EXPECT_EQ(other->y, 200);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(sprite->x, 100) << "the first sprite is not touched again";
}

TEST_F(ShakeTest, AShakeSomeoneStillHoldsIsNotReused) {
    Shake::shake(sprite.get(), 3, 0.25);
    const core::Ref<utilities::plugins::ShakeTween> kept = Shake::tweens[0];
    step(3);
    ASSERT_TRUE(Shake::tweens.empty());
    auto other = core::make<OrbSprite>(300, 200);
    Shake::shake(other.get(), 2, 0.25);
    EXPECT_NE(Shake::tweens[0], kept);
    EXPECT_TRUE(kept->object.is(sprite.get()));
}

TEST_F(ShakeTest, ReservedShakesStartAndEndWithoutAllocating) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    // More at once than the plugin keeps by itself.
    constexpr int kShakes = 200;
    std::vector<core::Ref<OrbSprite>> sprites;
    for (int i = 0; i < kShakes; ++i) {
        sprites.push_back(core::make<OrbSprite>(i, 50));
        // A shake holds its sprite weakly; the sprite's weak block is its own.
        sprites.back()->readyForWeakHandles();
    }
    plugin->reserve(kShakes);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int64_t before = testsupport::allocationsSoFar();
        for (const core::Ref<OrbSprite>& each : sprites) Shake::shake(each.get(), 3, 0.25);
        step(3);
        EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
        EXPECT_TRUE(Shake::tweens.empty());
        EXPECT_EQ(sprites[kShakes - 1]->x, kShakes - 1);
    }
}

// A shake stopped between the plugin's passes (by hand, or by shaking its
// sprite again) comes back for the next one: shaking one sprite again and
// again takes no more than the one reserved, nor anything from the heap.
TEST_F(ShakeTest, AShakeStoppedBetweenPassesIsReused) {
    sprite->readyForWeakHandles();
    core::Reservations::startAfresh();
    plugin->reserve(1);
    const int64_t before = testsupport::allocationsSoFar();
    for (int i = 0; i < 3; ++i) {
        Shake::shake(sprite.get(), 3, 1);
        step();
        if (i == 1) Shake::stop(sprite.get());
    }
    step(20);
    const int64_t made = testsupport::allocationsSoFar() - before;
    EXPECT_TRUE(Shake::tweens.empty());
    EXPECT_EQ(core::Reservations::overruns(), "");
    if (testsupport::countingAllocations()) {
        EXPECT_EQ(made, 0);
    }
}

// A match reserves its shakes as it sets up: its first kill's camera shake
// then allocates nothing either, though a state switch let go of the point
// the camera shakes about.
TEST_F(ShakeTest, AReserveMakesTheCameraShakesPointAfterAStateSwitch) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    Shake::shakeCameraDirectional(90);
    plugin->onStateSwitch();
    ASSERT_FALSE(Shake::shakeCameraDirectionalStartingOffset);
    plugin->reserve(1);
    const int64_t before = testsupport::allocationsSoFar();
    Shake::shakeCameraDirectional(45);
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    EXPECT_TRUE(Shake::shakeCameraDirectionalActive);
}

TEST_F(ShakeTest, AnEndlessShakeRunsUntilStopWhichCallsNothing) {
    int calls = 0;
    Shake::shake(sprite.get(), 4, -1, 0, [&] { ++calls; });
    step(200);
    EXPECT_EQ(Shake::tweens.size(), 1u);
    sprite->set_x(999);  // moved by someone else: overwritten by the next offset
    step();
    EXPECT_LT(std::fabs(sprite->x - 100), 4.0);
    Shake::stop(sprite.get());
    EXPECT_EQ(sprite->x, 100);
    EXPECT_EQ(sprite->y, 50);
    EXPECT_TRUE(Shake::tweens.empty());
    Shake::stop(sprite.get());  // nothing to stop
    EXPECT_EQ(calls, 0);
}

TEST_F(ShakeTest, ADestroyedSpriteIsNoLongerTouched) {
    int calls = 0;
    auto other = core::make<OrbSprite>(7, 8);
    Shake::shake(sprite.get(), 5, -1, 0, [&] { ++calls; });
    Shake::shake(other.get(), 5, 0.25);
    step();
    sprite->destroy();  // as a state switch does to its members
    const double x = sprite->x, y = sprite->y;
    other = nullptr;  // and a sprite nobody holds any more
    step(4);
    EXPECT_EQ(sprite->x, x);
    EXPECT_EQ(sprite->y, y);
    EXPECT_TRUE(Shake::tweens.empty());
    EXPECT_EQ(calls, 0);
}

// A shake a callback stops stays out until the pass that runs the callback
// is over, so one the callback starts takes a record of its own: with room
// for two, the shakes' peak is three (in builds that keep the ledger).
TEST_F(ShakeTest, CallbacksMayStartAndStopShakes) {
    core::Reservations::startAfresh();
    plugin->reserve(2);
    auto second = core::make<OrbSprite>(0, 0);
    auto third = core::make<OrbSprite>(0, 0);
    Shake::shake(third.get(), 1, -1);
    Shake::shake(sprite.get(), 1, 0.125, 0, [&] {
        Shake::stop(third.get());
        Shake::shake(second.get(), 2, 0.25);
    });
    step(2);  // the first step shakes, the second ends the shake
    ASSERT_EQ(Shake::tweens.size(), 1u);
    EXPECT_TRUE(Shake::tweens[0]->object.is(second.get()));
    EXPECT_EQ(Shake::tweens[0]->elapsed, 0) << "a shake started in a callback waits for the next step";
    if (core::Reservations::kKept) {
        const std::optional<core::Reservations::Entry> shakes = testsupport::ledgerEntry("sprite shakes");
        ASSERT_TRUE(shakes);
        EXPECT_EQ(shakes->peak, 3u);
    }
}

TEST_F(ShakeTest, ShakeAsAFunctionValueOfUntypedArguments) {
    int calls = 0;
    auto done = core::make<core::Function>([&](std::span<const core::Value>) {
        ++calls;
        return core::Value();
    });
    auto shake = Shake::shakeFunction();
    shake->call(std::vector<core::Value>{core::Value(sprite), 3, 0.25, core::Value(), core::Value(done)});
    ASSERT_EQ(Shake::tweens.size(), 1u);
    EXPECT_EQ(Shake::tweens[0]->intensity, 3);
    EXPECT_EQ(Shake::tweens[0]->time, 0.25);
    EXPECT_EQ(Shake::tweens[0]->delay, 0) << "null takes the default";
    step(3);
    EXPECT_EQ(calls, 1);
    shake->call(std::vector<core::Value>{core::Value(sprite)});
    EXPECT_EQ(Shake::tweens[0]->intensity, 1);
    EXPECT_EQ(Shake::tweens[0]->time, 1);
    shake->call(std::vector<core::Value>{core::Value(5)});  // not a sprite
    shake->call();
    EXPECT_EQ(Shake::tweens.size(), 1u);
}

TEST_F(ShakeTest, TheCameraJoltsAlongTheAngleAndSettlesWhereItWas) {
    Shake::frameMilliseconds = [] { return 16; };
    auto& camera = *OrbG::camera;
    camera.x = 30;
    camera.y = 40;
    Shake::shakeCameraDirectional(90);
    EXPECT_TRUE(Shake::shakeCameraDirectionalActive);
    EXPECT_EQ(Shake::shakeCameraDirectionalTtl, 0.3);
    std::vector<double> offsets;
    int steps = 0;
    while (Shake::shakeCameraDirectionalActive && steps < 100) {
        step();
        ++steps;
        EXPECT_NEAR(camera.x, 30, 1e-9) << "straight down moves nothing sideways";
        offsets.push_back(camera.y - 40);
    }
    // 0.3 s in 16 ms pieces: 19 offsets, each held for a skipped step, and
    // the restoring step right after the last.
    EXPECT_EQ(steps, 2 * 19);
    for (size_t i = 0; i + 2 < offsets.size(); ++i) {
        EXPECT_GE(offsets[i], 0) << i;
        EXPECT_LE(offsets[i], 25 * 0.3) << i;
    }
    EXPECT_LE(offsets[offsets.size() - 2], 0) << "the last offset comes from a time just below 0";
    EXPECT_GT(offsets[offsets.size() - 2], -0.5);
    EXPECT_EQ(camera.x, 30);
    EXPECT_EQ(camera.y, 40);
}

TEST_F(ShakeTest, RepeatedKillsKeepTheCamerasRestingPlace) {
    Shake::frameMilliseconds = [] { return 16; };
    auto& camera = *OrbG::camera;
    camera.x = 0;
    camera.y = 0;
    Shake::shakeCameraDirectional(0);
    step(6);
    EXPECT_NE(camera.x, 0);
    Shake::shakeCameraDirectional(180);  // 0.1 s later
    EXPECT_EQ(Shake::shakeCameraDirectionalTtl, 0.3);
    step(100);
    EXPECT_FALSE(Shake::shakeCameraDirectionalActive);
    EXPECT_EQ(camera.x, 0);
    EXPECT_EQ(camera.y, 0);
}

TEST_F(ShakeTest, TheFirstCameraShakeMovesAtOnceALaterOneAStepLater) {
    Shake::frameMilliseconds = [] { return 100; };
    auto& camera = *OrbG::camera;
    camera.x = camera.y = 0;
    Shake::shakeCameraDirectional(0);
    step();
    EXPECT_GT(Shake::shakeCameraDirectionalTtl, 0.19);
    EXPECT_LT(Shake::shakeCameraDirectionalTtl, 0.21);
    step(20);
    ASSERT_FALSE(Shake::shakeCameraDirectionalActive);
    EXPECT_EQ(Shake::shakeCameraDirectionalFrameskip, 1);
    Shake::shakeCameraDirectional(0);
    step();
    EXPECT_EQ(Shake::shakeCameraDirectionalTtl, 0.3) << "the skip counter left from the last shake";
    step();
    EXPECT_LT(Shake::shakeCameraDirectionalTtl, 0.3);
}

// A switch gives the state a new camera: a shake ends there, unfinished or
// not, and the next state's first shake moves at once, as the first of the
// program does.
TEST_F(ShakeTest, AStateSwitchEndsTheCameraShakeAndItsStepPhase) {
    Shake::frameMilliseconds = [] { return 100; };
    for (const int before : {1, 25}) {
        SCOPED_TRACE(before);
        Shake::shakeCameraDirectional(0);
        step(before);
        ASSERT_EQ(Shake::shakeCameraDirectionalFrameskip, 1);
        plugin->onStateSwitch();
        EXPECT_FALSE(Shake::shakeCameraDirectionalActive);
        EXPECT_EQ(Shake::shakeCameraDirectionalFrameskip, 0);
        EXPECT_EQ(Shake::shakeCameraDirectionalStartingOffset, nullptr);
        auto& camera = *OrbG::camera;
        camera.x = 7;
        camera.y = 9;
        step();
        EXPECT_EQ(camera.x, 7) << "the new camera stays where it is";
        EXPECT_EQ(camera.y, 9);
        Shake::shakeCameraDirectional(0);
        step();
        EXPECT_LT(Shake::shakeCameraDirectionalTtl, 0.3) << "the skip counter of the last state's shake";
        step(25);
        EXPECT_EQ(camera.x, 7);
    }
}

}  // namespace shake_test
