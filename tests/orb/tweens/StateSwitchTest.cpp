// Tweens of both systems running on a state's sprites when the state is
// switched away: nothing may be written into what the switch destroyed.

#include <gtest/gtest.h>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/plugin/TweenManager.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/misc/ColorTween.h"
#include "orb/tweens/misc/VarTween.h"
#include "orb/tweens/motion/LinearMotion.h"
#include "orb/util/OrbPoint.h"
#include "support/HeadlessGame.h"
#include "support/motion/TweenLibraryWorld.h"
#include "support/orb/SpriteScene.h"

namespace stateswitch_test {

using testsupport::handler;
using testsupport::record;

// Handlers that must not run once the state is gone.
int lateHandlers = 0;
// Set from inside create(), because the game builds the state from its class and the test never
// holds the sprite. Being weak, these references show whether anything else keeps the objects
// alive.
core::WeakRef<orb::OrbSprite> madeSprite;
core::WeakRef<orb::util::OrbPoint> madeScale;

// A sprite moved, faded and scaled by both tween systems.
class TweenedState : public orb::OrbState {
    CORE_CLASS(TweenedState)
public:
    void create() override {
        auto sprite = core::make<orb::OrbSprite>(10, 10);
        add(sprite);
        madeSprite = sprite.get();
        // The scale is an object of its own, and the library tweens it directly below, so it is
        // watched apart from its sprite.
        madeScale = sprite->scale.get();
        // The engine's manager lists this tween and the two below it, which gives the count of 3
        // checked before the switch.
        orb::tweens::OrbTween::tween(sprite, core::Value(record({{"alpha", 0}})), 3);
        orb::tweens::OrbTween::linearMotion(sprite.get(), 10, 10, 300, 10, 3);
        orb::tweens::OrbTween::color(sprite.get(), 3, 0xFFFFFF, 0xFF0000);
        // The library keeps its tweens in registries of its own, so emptying the engine's manager
        // does not stop this one or the next.
        motion::Animator::tween(sprite, 3, record({{"angle", 90}}))->onComplete(handler([] { ++lateHandlers; }));
        motion::Animator::tween(sprite->scale, 3, record({{"x", 2}, {"y", 2}}))->onComplete(handler([] {
            ++lateHandlers;
        }));
    }
};
CORE_DEFINE_CLASS(TweenedState, "test.tweens.TweenedState", orb::OrbState)

class QuietState : public orb::OrbState {
    CORE_CLASS(QuietState)
public:
    // Takes points from the pool, as any new state does.
    void create() override {
        // If the old sprite's scale went back to the pool, it may be handed out again here. A
        // tween still writing to it would then move a point that should stay at 0.
        for (int i = 0; i < 8; ++i) taken.push_back(orb::util::OrbPoint::get(0, 0));
    }
    // Holding the points keeps them from returning to the pool before the test has looked at them.
    std::vector<core::Ref<orb::util::OrbPoint>> taken;
};
CORE_DEFINE_CLASS(QuietState, "test.tweens.QuietState", orb::OrbState)

TEST(StateSwitchTest, TweensOfBothSystemsLetGoOfWhatTheSwitchDestroyed) {
    testsupport::HeadlessGame world;
    // The library's registries are static, so tweens left over from another test would spoil the
    // checks that they end up empty.
    testsupport::TweenLibraryWorld::emptyLibrary();
    lateHandlers = 0;
    auto game = world.start(640, 360, &TweenedState::staticClass(), 1.0, 60, 60, true, false);
    // 30 frames of 16 ms make 480 ms, well inside the 3 s of each tween, so all five are still
    // running at the switch.
    for (int i = 0; i < 30; ++i) world.frame(16);
    ASSERT_TRUE(madeSprite);
    EXPECT_GT(madeSprite.get()->x, 10) << "the engine moves it";
    EXPECT_GT(madeSprite.get()->angle, 0) << "the library turns it";
    EXPECT_GT(madeScale.get()->x, 1);
    EXPECT_EQ(orb::tweens::OrbTween::manager->_tweens.size(), 3u);

    orb::OrbG::switchState(core::make<QuietState>());
    // The checks wait for one more frame, in which the requested switch is carried out.
    world.frame(16);
    EXPECT_TRUE(orb::tweens::OrbTween::manager->_tweens.empty()) << "the switch dropped the engine's tweens";
    EXPECT_FALSE(madeSprite) << "nothing keeps the destroyed sprite alive";
    auto* quiet = static_cast<QuietState*>(orb::OrbG::get_state());
    // 4.8 s, longer than the tweens had left, so one that survived the switch would have finished
    // and called its handler.
    for (int i = 0; i < 300; ++i) world.frame(16);
    for (const auto& point : quiet->taken) {
        EXPECT_EQ(point->x, 0) << "a pooled point of the old sprite is written no more";
        EXPECT_EQ(point->y, 0);
    }
    EXPECT_EQ(lateHandlers, 0);
    EXPECT_TRUE(motion::Animator::targetLibraries.empty());
    EXPECT_TRUE(motion::actuators::SimpleActuator::actuators.empty());
    (void)game;
}

TEST(StateSwitchTest, DestroyingAnObjectOrPoolingAPointStopsItsLibraryTweens) {
    testsupport::TweenLibraryWorld world;
    orbscene::EngineSetup engine{640, 360};
    int handlers = 0;
    auto sprite = core::make<orb::OrbSprite>();
    auto point = orb::util::OrbPoint::get(0, 0);
    motion::Animator::tween(sprite, 1, record({{"x", 100}}))->onComplete(handler([&handlers] { ++handlers; }));
    motion::Animator::tween(point, 1, record({{"x", 100}}))->onComplete(handler([&handlers] { ++handlers; }));
    // Half way through both tweens, so each has written to its target at least once and neither
    // has finished.
    world.frameAt(500);
    sprite->destroy();
    // The test still holds a reference to the point while the pool has it back, so a late write
    // would reach whoever gets the point next.
    point->put();
    // Read after destroy() and put(), so that only writes made from here on count.
    const double spriteX = sprite->x;
    const double pointX = point->x;
    // The time at which both tweens would have ended and called their handlers.
    world.frameAt(1000);
    EXPECT_EQ(sprite->x, spriteX) << "kept alive by the test, but destroyed";
    EXPECT_EQ(point->x, pointX) << "the pool holds it now";
    EXPECT_EQ(handlers, 0);
    EXPECT_TRUE(motion::Animator::targetLibraries.empty());
    // Empties the static pool, so the point put back here does not turn up in another test.
    orb::util::OrbPoint::_pool.clear();
}

}  // namespace stateswitch_test
