// The timed actuator: its timing, options, handler order, frame list and
// targets, on the platform clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "motion/easing/Linear.h"
#include "platform/display/Sprite.h"
#include "platform/system/Application.h"
#include "support/motion/TweenLibraryWorld.h"

namespace simple_actuator_test {

using motion::Animator;
using motion::actuators::IGenericActuator;
using motion::actuators::SimpleActuator;
using testsupport::handler;
using testsupport::record;

// The helpers give a tween of x with linear easing, so that an expected value is just the share of
// the time gone by.
class SimpleActuatorTest : public ::testing::Test {
protected:
    testsupport::TweenLibraryWorld world;

    // A linear tween of x from 0 to 100 over one second, started at `startMs`.
    core::Ref<IGenericActuator> linear(const core::Ref<core::Object>& target, double to = 100, double duration = 1) {
        auto actuator = Animator::tween(target, duration, record({{"x", to}}));
        actuator->ease(motion::easing::Linear::get_easeNone());
        return actuator;
    }
    // x of the target after a frame at each time.
    std::vector<double> run(const core::Ref<core::Record>& target, std::initializer_list<uint64_t> times) {
        // Reads x after every frame, so a test can compare the whole course of a tween and not
        // just its end.
        std::vector<double> xs;
        for (uint64_t ms : times) {
            world.frameAt(ms);
            xs.push_back(target->get("x").asFloat());
        }
        return xs;
    }
};

// Every case starts a fresh tween of x from 0 to 100 over one second and lists the values expected
// after the given frames.
TEST_F(SimpleActuatorTest, DelayRepeatReflectAndPause) {
    struct Case {
        const char* name;
        std::function<void(IGenericActuator&)> options;
        std::vector<uint64_t> times;
        std::vector<double> xs;
    };
    // In the repeat case the first pass ends on the frame at 1100, not at 1000, so the second is
    // halfway at 1600. With a delay, the pass that ended at 1500 is followed by half a second of
    // waiting, so x is still 100 at 1750 and reaches 50 at 2500.
    const std::vector<Case> cases = {
        {"plain", [](IGenericActuator&) {}, {250, 500, 1000, 1500}, {25, 50, 100, 100}},
        // Nothing is written during the delay.
        {"delay", [](IGenericActuator& a) { a.delay(0.5); }, {250, 500, 750, 1500}, {0, 0, 25, 100}},
        // Two passes; the second starts on the frame that ended the first.
        {"repeat", [](IGenericActuator& a) { a.repeat(1); }, {500, 1100, 1600, 2100, 2600}, {50, 100, 50, 100, 100}},
        {"reflect",
         [](IGenericActuator& a) { a.repeat(1)->reflect(); },
         {500, 1000, 1250, 2000, 2500},
         {50, 100, 75, 0, 0}},
        // Every repeat turns round again, not only the first.
        {"reflect twice",
         [](IGenericActuator& a) { a.repeat(2)->reflect(); },
         {500, 1000, 1250, 2000, 2250, 3000, 3500},
         {50, 100, 75, 0, 25, 100, 100}},
        // Each pass waits the delay again, from the frame that ended the last.
        {"repeat with delay",
         [](IGenericActuator& a) { a.delay(0.5)->repeat(1); },
         {1000, 1500, 1750, 2500},
         {50, 100, 100, 50}},
        {"reverse", [](IGenericActuator& a) { a.reverse(); }, {250, 1000}, {75, 0}},
        {"without end", [](IGenericActuator& a) { a.repeat(); }, {1000, 2000, 2500, 3000}, {100, 100, 50, 100}},
    };
    for (const Case& c : cases) {
        // Leftover tweens, such as the endless one, would otherwise go on into the next case.
        testsupport::TweenLibraryWorld::emptyLibrary();
        world.clock->set(world.clock->nowMs());
        // The clock is shared by all cases and goes on, so the listed times count from this point.
        const uint64_t origin = world.clock->nowMs();
        auto target = record({{"x", 0}});
        auto actuator = linear(target);
        c.options(*actuator);
        std::vector<double> xs;
        for (uint64_t ms : c.times) {
            world.frameAt(origin + ms);
            xs.push_back(target->get("x").asFloat());
        }
        EXPECT_EQ(xs, c.xs) << c.name;
    }
}

// Pausing again moves the start of the pause from 250 to 500, so the resume at 750 takes off 250
// ms and not 500. At 1000 the tween has therefore run 750 ms and x is 75.
TEST_F(SimpleActuatorTest, PausingTwiceRestartsThePauseAndResumingARunningTweenDoesNothing) {
    auto target = record({{"x", 0}});
    auto actuator = linear(target);
    world.frameAt(250);
    Animator::pause(actuator);
    world.frameAt(500);
    Animator::pause(actuator);  // the 250 ms since the first pause count as running
    world.frameAt(750);
    EXPECT_EQ(target->get("x").asFloat(), 25);
    Animator::resume(actuator);
    // The tween already runs here; taking the pause off a second time would set it back further.
    Animator::resume(actuator);
    EXPECT_EQ(run(target, {1000, 1250}), (std::vector<double>{75, 100}));
}

// The value set during the delay counts as the start. From 40, half of the way to 100 is 70, where
// a start read at creation would give 50.
TEST_F(SimpleActuatorTest, StartValuesAreReadWhenTheDelayEnds) {
    auto target = record({{"x", 0}});
    linear(target)->delay(0.5);
    world.frameAt(250);
    target->set("x", 40);
    EXPECT_EQ(run(target, {1000, 1500}), (std::vector<double>{70, 100}));
}

TEST_F(SimpleActuatorTest, SnappingAndSmartRotation) {
    struct Snap {
        double from, to;
        int32_t written;
    };
    // Halves round upward, towards the larger number: 2.5 becomes 3, but -2.5 becomes -2.
    for (const Snap& s : {Snap{0, 2.5, 3}, Snap{0, -2.5, -2}, Snap{0, 0.49, 0}}) {
        auto target = record({{"x", s.from}});
        linear(target, s.to)->snapping();
        world.frameAt(world.clock->nowMs() + 1000);
        EXPECT_EQ(target->get("x"), core::Value(s.written)) << s.to;
        // Snapped values are stored as integers, so the type is checked besides the number.
        EXPECT_TRUE(target->get("x").isInt());
    }
    struct Turn {
        double change, turn;
    };
    // A turn is brought to the shortest equal one: 270 becomes 270 - 360 = -90, and 540 becomes
    // 180. An exact half turn keeps its direction, and two full turns become no movement.
    for (const Turn& t : {Turn{270, -90}, Turn{-190, 170}, Turn{180, 180}, Turn{540, 180}, Turn{720, 0}}) {
        auto target = record({{"rotation", 10}, {"angle", 10}});
        Animator::tween(target, 1, record({{"rotation", 10 + t.change}, {"angle", 10 + t.change}}))
            ->smartRotation()
            ->ease(motion::easing::Linear::get_easeNone());
        world.frameAt(world.clock->nowMs() + 1000);
        EXPECT_EQ(target->get("rotation").asFloat(), 10 + t.turn) << t.change;
        EXPECT_EQ(target->get("angle").asFloat(), 10 + t.change) << "other names move as plain numbers";
    }
}

// On the last frame the update handler runs before the completion handler, and the frame at 1500
// adds nothing. The repeat handler stays silent for a tween that does not repeat.
TEST_F(SimpleActuatorTest, HandlerOrderOfOneShotAndRepeatingTweens) {
    std::vector<std::string> log;
    auto logTo = [&log](const char* what) { return handler([&log, what] { log.push_back(what); }); };

    auto once = linear(record({{"x", 0}}));
    once->onUpdate(logTo("update"))->onComplete(logTo("complete"))->onRepeat(logTo("repeat"));
    world.frameAt(500);
    world.frameAt(1000);
    world.frameAt(1500);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "complete"}));

    log.clear();
    auto twice = linear(record({{"x", 0}}));
    twice->repeat(1)->onUpdate(logTo("update"))->onComplete(logTo("complete"))->onRepeat(logTo("repeat"));
    // Started at 1500, this tween logs an update at 2000, then repeat and update together at 2500
    // where the second pass begins, an update at 3000, and update and complete at 3500. The frame
    // at 4000 is silent.
    for (uint64_t ms : {2000, 2500, 3000, 3500, 4000}) world.frameAt(ms);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "repeat", "update", "update", "update", "complete"}));
}

// The frame at 500 starts a second tween from within a handler. The new one joins the list but is
// not run in the same pass, so its x is still 0.
TEST_F(SimpleActuatorTest, ActuatorsStartedDuringAPassRunFromTheNextFrame) {
    auto target = record({{"x", 0}});
    auto late = record({{"x", 0}});
    linear(target)->onUpdate(handler([late] {
        // The handler runs on every update, so it looks first whether `late` is already being
        // tweened; otherwise each frame would restart it.
        if (Animator::getLibrary(late.get(), false)) return;
        Animator::tween(late, 1, record({{"x", 100}}))->ease(motion::easing::Linear::get_easeNone());
    }));
    world.frameAt(500);
    EXPECT_EQ(late->get("x").asFloat(), 0);
    EXPECT_EQ(SimpleActuator::actuators.size(), 2u);
    world.frameAt(1000);
    EXPECT_EQ(late->get("x").asFloat(), 50);
    // The first tween ended at 1000 and stayed in the list until this pass removed it.
    world.frameAt(1100);
    EXPECT_EQ(SimpleActuator::actuators.size(), 1u) << "the finished one was dropped";
    EXPECT_EQ(SimpleActuator::actuatorsLength, 1);
}

// A sprite's x and rotation are moved through its properties, so its getters show the halfway
// values 32 and 45.
TEST_F(SimpleActuatorTest, ClassInstancesAreWrittenThroughTheirSetters) {
    auto sprite = core::make<platform::display::Sprite>();
    Animator::tween(sprite, 1, record({{"x", 64}, {"rotation", 90}}))->ease(motion::easing::Linear::get_easeNone());
    world.frameAt(500);
    EXPECT_EQ(sprite->get_x(), 32);
    EXPECT_EQ(sprite->get_rotation(), 45);
}

// The name is not checked when the tween is made; the error comes out of the first pass that needs
// the member.
TEST_F(SimpleActuatorTest, AMissingMemberOfAClassInstanceFailsAtItsFirstUpdate) {
    auto sprite = core::make<platform::display::Sprite>();
    auto other = record({{"x", 0}});
    Animator::tween(sprite, 1, record({{"nothing", 1}}));
    linear(other);
    // The error leaves the pass early, before `other` was reached, so `other` has not moved yet.
    EXPECT_THROW(world.passAt(500), core::Error);
    EXPECT_EQ(SimpleActuator::actuators.size(), 2u) << "the pass keeps what it did not reach";
    EXPECT_EQ(other->get("x").asFloat(), 0);
    // The failed tween stopped: it fails once, and the rest go on.
    EXPECT_NO_THROW(world.passAt(750));
    EXPECT_EQ(SimpleActuator::actuators.size(), 1u);
    // `other` lost no time through the skipped pass, since its value comes from the clock: 750 of
    // 1000 ms gives 75.
    EXPECT_EQ(other->get("x").asFloat(), 75);
    EXPECT_FALSE(Animator::getLibrary(sprite.get(), false));
    // A null easing function is refused when it is set, not at the next frame.
    EXPECT_THROW(linear(other)->ease(nullptr), core::Error);
}

// Tweening alpha also switches visibility: an object is shown when a fade to a nonzero alpha
// begins, and hidden when its alpha ends at 0.
TEST_F(SimpleActuatorTest, AFadeShowsAndHidesADisplayObject) {
    auto shown = core::make<platform::display::Sprite>();
    shown->set_visible(false);
    shown->set_alpha(0);
    Animator::tween(shown, 1, record({{"alpha", 1}}))->delay(0.5);
    EXPECT_TRUE(shown->get_visible()) << "shown at the start, before the delay";

    auto hidden = core::make<platform::display::Sprite>();
    Animator::tween(hidden, 1, record({{"alpha", 0}}));
    world.frameAt(500);
    // Halfway through the fade the object must still be visible, or the fade could not be seen.
    EXPECT_TRUE(hidden->get_visible());
    world.frameAt(1000);
    EXPECT_FALSE(hidden->get_visible()) << "hidden when its alpha ends at 0";

    auto restored = core::make<platform::display::Sprite>();
    restored->set_visible(false);
    auto actuator = Animator::tween(restored, 1, record({{"alpha", 0.5}}));
    EXPECT_TRUE(restored->get_visible());
    // The tween had already made the object visible, so turning the option off has to undo that
    // and not merely prevent later changes.
    actuator->autoVisible(false);
    EXPECT_FALSE(restored->get_visible()) << "the old visibility comes back at once";
}

// A tween does not keep its target alive. Once the owner lets go, the next pass removes the tween
// and its library without calling a handler.
TEST_F(SimpleActuatorTest, ATargetItsOwnerLetGoOfIsDroppedWithoutAWord) {
    auto sprite = core::make<platform::display::Sprite>();
    // Kept as a key for the lookup at the end; the object behind it is gone by then.
    platform::display::Sprite* address = sprite.get();
    int calls = 0;
    Animator::tween(sprite, 1, record({{"alpha", 0}}))
        ->onUpdate(handler([&calls] { ++calls; }))
        ->onComplete(handler([&calls] { ++calls; }));
    world.frameAt(500);
    EXPECT_EQ(calls, 1);
    sprite = nullptr;  // freed: the tween held it weakly
    world.frameAt(600);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(SimpleActuator::actuators.empty());
    EXPECT_TRUE(Animator::targetLibraries.empty());
    EXPECT_FALSE(Animator::getLibrary(address, false));
}

TEST_F(SimpleActuatorTest, ARecycledActuatorKeepsNothingOfItsLastTween) {
    // A finished tween that nothing holds is recycled for the next one; the
    // next must start as a new actuator would.
    auto first = record({{"x", 0}, {"y", 0}});
    int firstCalls = 0;
    const IGenericActuator* recycled = nullptr;
    {
        auto actuator = Animator::tween(first, 1, record({{"x", 100}, {"y", 50}}));
        // An address to compare with later, since a reference kept here would prevent the
        // recycling.
        recycled = actuator.get();
        actuator->ease(motion::easing::Linear::get_easeNone())
            ->delay(0.5)
            ->snapping()
            ->onUpdate(handler([&firstCalls] { ++firstCalls; }))
            ->onComplete(handler([&firstCalls] { ++firstCalls; }));
    }
    // The delay of 500 ms and the length of 1000 ms end here. This is also the first frame past
    // the delay, so the handlers run once each and the count is 2.
    world.frameAt(1500);  // the tween ends
    world.frameAt(1600);  // and is dropped
    ASSERT_EQ(firstCalls, 2);
    ASSERT_TRUE(SimpleActuator::actuators.empty());

    auto second = record({{"x", 0}});
    auto next = core::ref_cast<SimpleActuator>(Animator::tween(second, 1, record({{"x", 10}})));
    ASSERT_EQ(next.get(), recycled) << "the finished actuator was not reused";
    EXPECT_EQ(next->target.get(), second.get());
    EXPECT_FALSE(next->_onUpdate || next->_onComplete || next->_onRepeat);
    EXPECT_EQ(next->_ease, Animator::defaultEase);
    EXPECT_EQ(next->_delay, 0);
    // `initialized` must be false again, or the new tween would skip reading its start values and
    // work with those of the last target.
    EXPECT_FALSE(next->_snapping || next->special || next->paused || next->initialized);
    EXPECT_TRUE(next->active);

    world.frameAt(2100);
    // Half of the second that began at 1600 has passed, and the default easing applies, not the
    // linear one set on the last tween.
    EXPECT_DOUBLE_EQ(second->get("x").asFloat(), 10 * Animator::defaultEase->calculate(0.5));
    // The last tween moved x and y; a leftover entry for y would show as a second detail.
    ASSERT_EQ(next->propertyDetails.size(), 1u);
    EXPECT_EQ(next->propertyDetails[0]->propertyName, "x");
    world.frameAt(2600);
    EXPECT_EQ(second->get("x").asFloat(), 10);
    EXPECT_EQ(first->get("x").asFloat(), 100);
    EXPECT_EQ(first->get("y").asFloat(), 50);
    EXPECT_EQ(firstCalls, 2) << "the last tween's handlers stay with it";
}

// Goes through the application's own frame in place of the fixture's helpers, which shows that the
// driver is attached to the stage's event and needs no direct call.
TEST_F(SimpleActuatorTest, TheDriverListensToTheStagesFrameEvent) {
    auto target = record({{"x", 0}});
    linear(target);
    world.clock->set(500);
    platform::system::Application::runFrame();
    EXPECT_EQ(target->get("x").asFloat(), 50);
}

}  // namespace simple_actuator_test
