// The transform, method and filter actuators.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/_Animator/EffectsOptions.h"
#include "motion/_Animator/TransformOptions.h"
#include "motion/actuators/FilterActuator.h"
#include "motion/actuators/MethodActuator.h"
#include "motion/actuators/TransformActuator.h"
#include "motion/easing/Linear.h"
#include "platform/display/Sprite.h"
#include "platform/filters/BitmapFilter.h"
#include "platform/geom/ColorTransform.h"
#include "platform/media/SoundTransform.h"
#include "support/SanitizerAllocations.h"
#include "support/motion/TweenLibraryWorld.h"

namespace specialactuator_test {

using motion::Animator;
using motion::actuators::MethodActuator;
using motion::actuators::TransformActuator;
using platform::media::SoundTransform;
using testsupport::handler;
using testsupport::record;

// Something that plays a sound: hands out copies of its sound settings and
// copies what it is given.
class Speaker : public core::Object {
    // Both values differ from the numbers the tests tween to, so a fade can be told from a jump.
    // Volume 0.8 halves to 0.4 on the way to 0, and pan -0.5 shows whether the pan was replaced or
    // kept.
    CORE_CLASS(Speaker)
public:
    struct {
        double volume = 0.8, pan = -0.5;
    } settings;
    // Each read makes a new object, so changing the result does not change the speaker. New
    // settings reach it only through the setter below or by writing the struct directly.
    core::Ref<SoundTransform> get_soundTransform() const {
        return core::make<SoundTransform>(settings.volume, settings.pan);
    }
    void set_soundTransform(core::Ref<SoundTransform> t) {
        if (!t) return;
        settings.volume = t->volume;
        settings.pan = t->pan;
    }
};
// The accessor puts the getter and setter behind one property name, which lets code that knows the
// speaker only as an object read and write soundTransform.
CORE_DEFINE_CLASS(Speaker, "test.motion.Speaker", core::Object, [](core::ClassInfo& c) {
    c.accessor("soundTransform", &Speaker::get_soundTransform, &Speaker::set_soundTransform);
})

class BlurTestFilter : public platform::filters::BitmapFilter {
    CORE_CLASS(BlurTestFilter)
public:
    double blurX = 4;
    // A clone has to carry blurX over by hand, because a freshly made filter starts at 4. A field
    // added here without a line in clone would fall back to its default in each copy.
    core::Ref<platform::filters::BitmapFilter> clone() const override {
        auto copy = core::make<BlurTestFilter>();
        copy->blurX = blurX;
        return copy;
    }
};
class GlowTestFilter : public platform::filters::BitmapFilter {
    CORE_CLASS(GlowTestFilter)
public:
    double strength = 1;
    core::Ref<platform::filters::BitmapFilter> clone() const override {
        auto copy = core::make<GlowTestFilter>();
        copy->strength = strength;
        return copy;
    }
};
// The registered string is the name the filter tests pass to pick a class, and the registered
// field is what a key such as blurX or strength in the properties record refers to. Changing
// either string means changing the tests as well.
CORE_DEFINE_CLASS(BlurTestFilter, "test.motion.BlurTestFilter", platform::filters::BitmapFilter,
                  [](core::ClassInfo& c) { c.field("blurX", &BlurTestFilter::blurX); })
CORE_DEFINE_CLASS(GlowTestFilter, "test.motion.GlowTestFilter", platform::filters::BitmapFilter,
                  [](core::ClassInfo& c) { c.field("strength", &GlowTestFilter::strength); })

class SpecialActuatorTest : public ::testing::Test {
protected:
    // What a method tween's target received; outlives the world, whose
    // emptying stops (and so calls) the method tweens still running.
    std::vector<std::vector<core::Value>> calls;
    // Members are destroyed in reverse order of declaration, so this one has to stay below calls:
    // the calls made while the world empties still need a live vector to append to.
    testsupport::TweenLibraryWorld world;

    // Replaces the tween's easing with the straight line, so that half the time gives exactly half
    // the change. The expected middle values in these tests rely on it.
    static void linear(const core::Ref<motion::actuators::IGenericActuator>& a) {
        a->ease(motion::easing::Linear::get_easeNone());
    }
    static core::Ref<platform::display::Sprite> withFilters(
        std::initializer_list<core::Ref<platform::filters::BitmapFilter>> filters) {
        auto sprite = core::make<platform::display::Sprite>();
        auto list = core::make<core::Array>();
        for (const auto& f : filters) list->push(f);
        sprite->set_filters(list);
        return sprite;
    }
    template <class F>
    static core::Ref<F> filterAt(platform::display::DisplayObject& o, int32_t i) {
        // Reads through the object's own getter, so a test sees what the tween handed back and not
        // the filter objects it built the list from.
        return o.get_filters()->get(i).as<F>();
    }
};

TEST_F(SpecialActuatorTest, TintStrengthsGiveTheirEndColourTransforms) {
    struct Case {
        double strength;
        double multiplier, red, green;
    };
    // For 0xFF8000 the full offsets are red 255, green 128 and blue 0. Up to strength 0.5 the
    // multiplier stays 1 and the offsets grow, so 0.25 gives half of them, 127.5 and 64. Above 0.5
    // the offsets stay full and the multiplier falls to 0 at strength 1, which makes 0.75 give
    // 0.5. A strength of 3 counts as 1.
    const Case cases[] = {{0.25, 1, 127.5, 64}, {0.75, 0.5, 255, 128}, {0.5, 1, 255, 128},
                          {1, 0, 255, 128},     {3, 0, 255, 128},      {0, 1, 0, 0}};
    for (const Case& c : cases) {
        auto sprite = core::make<platform::display::Sprite>();
        auto actuator = core::ref_cast<TransformActuator>(Animator::transform(sprite, 1)->color(0xFF8000, c.strength));
        // The clock runs on from case to case, so the frame is placed relative to now: one second
        // later, exactly when this case's tween ends.
        world.frameAt(world.clock->nowMs() + 1000);
        const platform::geom::ColorTransform& end = actuator->endColorTransform->value;
        EXPECT_EQ(end.redMultiplier, c.multiplier) << c.strength;
        EXPECT_EQ(end.blueMultiplier, c.multiplier) << c.strength;
        EXPECT_EQ(end.redOffset, c.red) << c.strength;
        EXPECT_EQ(end.greenOffset, c.green) << c.strength;
        EXPECT_EQ(end.blueOffset, 0) << c.strength;
        const platform::geom::ColorTransform& shown = sprite->get_colorTransform();
        EXPECT_EQ(shown.redOffset, c.red) << "handed to the target";
        EXPECT_EQ(shown.alphaMultiplier, 1) << "alpha is not tweened without colorAlpha";
    }
}

TEST_F(SpecialActuatorTest, TheColourTweensFromTheTargetsColourAndApplyKeepsItsAlpha) {
    auto sprite = core::make<platform::display::Sprite>();
    sprite->set_colorTransform(platform::geom::ColorTransform(1, 1, 1, 1, 100, 0, 0, 0));
    sprite->set_alpha(0.4);
    linear(Animator::transform(sprite, 1)->color(0x0000FF, 1, 0.5));
    // Halfway, red has gone from offset 100 to 50, blue from 0 to 127.5 and the multipliers from 1
    // to 0.5. Alpha is 0.75, midway between the transform's 1 and the requested 0.5, so the
    // sprite's own alpha of 0.4 is not where the tween starts.
    world.frameAt(500);
    const platform::geom::ColorTransform& half = sprite->get_colorTransform();
    EXPECT_EQ(half.redOffset, 50);
    EXPECT_EQ(half.blueOffset, 127.5);
    EXPECT_EQ(half.redMultiplier, 0.5);
    EXPECT_EQ(half.alphaMultiplier, 0.75);

    auto applied = core::make<platform::display::Sprite>();
    applied->set_alpha(0.4);
    // A duration of 0 applies the colour within the call, so the checks below need no frame.
    Animator::transform(applied, 0)->color(0x0000FF, 1);
    EXPECT_EQ(applied->get_colorTransform().blueOffset, 255);
    EXPECT_EQ(applied->get_colorTransform().alphaMultiplier, 0.4) << "apply sets the target's alpha";

    // A colour on something that is not a display object does nothing, and
    // the tween still runs its time.
    int completed = 0;
    Animator::transform(record({{"x", 1}}), 1)->color(0xFF)->onComplete(handler([&completed] { ++completed; }));
    // The clock already stands at 500 when this tween starts, so its one second is over at 1500.
    world.frameAt(1500);
    EXPECT_EQ(completed, 1);
}

TEST_F(SpecialActuatorTest, SoundFadesFromTheTargetsSettings) {
    auto speaker = core::make<Speaker>();
    linear(Animator::transform(speaker, 1)->sound(0.0));
    world.frameAt(500);
    EXPECT_EQ(speaker->settings.volume, 0.4);
    // A pan eased from -0.5 to the centre would stand at -0.25 by now. Finding 0 halfway shows
    // that the pan is not faded along with the volume.
    EXPECT_EQ(speaker->settings.pan, 0) << "the tween's pan is the centre";
    world.frameAt(1000);
    EXPECT_EQ(speaker->settings.volume, 0);

    auto applied = core::make<Speaker>();
    Animator::transform(applied, 0)->sound(0.2);
    EXPECT_EQ(applied->settings.volume, 0.2);
    EXPECT_EQ(applied->settings.pan, -0.5) << "apply keeps the target's pan";

    // No sound settings to tween: the sound part is left out.
    auto plain = core::make<platform::display::Sprite>();
    EXPECT_NO_THROW(Animator::transform(plain, 0)->sound(0.5, 1.0));
}

TEST_F(SpecialActuatorTest, ARecycledMethodActuatorCannotBeToldFromANewOne) {
    // The span only views the arguments for the length of the call, so they are copied into calls
    // to be compared later.
    auto target = core::make<core::Function>([this](std::span<const core::Value> args) {
        calls.emplace_back(args.begin(), args.end());
        return core::Value();
    });
    // A longer tween first, which ends and is dropped by the next pass.
    Animator::update(target, 1, core::make<core::Array>(std::initializer_list<core::Value>{0, "a", 10}),
                     core::make<core::Array>(std::initializer_list<core::Value>{10, "b", 20}));
    // The first frame finishes the tween and the second removes it from the actuator list, which
    // the assertion below checks. Without that the next update could not start from a recycled
    // actuator.
    world.frameAt(1000);
    world.frameAt(1100);
    ASSERT_TRUE(motion::actuators::SimpleActuator::actuators.empty());

    // The next one has one argument, empty until its first update...
    calls.clear();
    auto start = core::make<core::Array>(std::initializer_list<core::Value>{1});
    auto end = core::make<core::Array>(std::initializer_list<core::Value>{3});
    Animator::update(target, 1, start, end);
    // Stopping before any frame makes the tween call its target with whatever its argument list
    // holds. One empty value is expected: three values, or a leftover 10, would come from the
    // earlier tween.
    Animator::reset();
    EXPECT_EQ(calls, (std::vector<std::vector<core::Value>>{{core::Value()}}));
    world.frameAt(1200);

    // ...and eased from its own start.
    calls.clear();
    linear(Animator::update(target, 1, start, end));
    // Started at 1200, the tween is halfway at 1700, so 1 to 3 gives 2. The frame at 2300 lies
    // past the end at 2200 and still gives exactly 3.
    world.frameAt(1700);
    world.frameAt(2300);
    EXPECT_EQ(calls, (std::vector<std::vector<core::Value>>{{2}, {3}}));
}

TEST_F(SpecialActuatorTest, AMethodTweenStartsAndRunsWithoutAllocatingOnceWarm) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    double last = 0;
    auto target = core::make<core::Function>([&last](std::span<const core::Value> args) {
        if (!args.empty()) last = args[0].asFloat();
        return core::Value();
    });
    auto properties = record({{"start", core::make<core::Array>(std::initializer_list<core::Value>{1.0, "x"})},
                              {"end", core::make<core::Array>(std::initializer_list<core::Value>{0.0, "y"})}});
    Animator::reserve(1, 1);
    uint64_t now = 1000;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The count is taken before the tween is created, so starting it is measured along with
        // running it. The properties record is built once outside the loop to keep its own
        // allocations out of the count.
        const int64_t before = testsupport::allocationsSoFar();
        Animator::tween(target, 1, properties, true, motion::actuators::actuatorKind<MethodActuator>);
        // Six passes, 250 ms apart: the one at 1000 ends the tween and the one at 1250 drops it
        // from the list, which leaves the actuator free for the next round.
        for (uint64_t ms = 0; ms <= 1250; ms += 250) world.passAt(now + ms);
        // The first round makes the actuator and its records.
        if (round == 1) {
            EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
        }
        EXPECT_EQ(last, 0);
        EXPECT_TRUE(motion::actuators::SimpleActuator::actuators.empty());
        now += 2000;
    }
}

TEST_F(SpecialActuatorTest, AMethodIsCalledEveryFrameWithEasedArguments) {
    auto target = core::make<core::Function>([this](std::span<const core::Value> args) {
        calls.emplace_back(args.begin(), args.end());
        return core::Value();
    });
    // The number pairs are eased, while text cannot be and keeps its start value to the last call.
    // Applying at once, further down, hands over the end list unchanged and so does deliver
    // "other".
    auto start = core::make<core::Array>(std::initializer_list<core::Value>{0, 10, "text", 0});
    auto end = core::make<core::Array>(std::initializer_list<core::Value>{100, 20, "other", 3});
    auto actuator = Animator::update(target, 1, start, end);
    linear(actuator);
    Animator::pause(actuator);
    world.frameAt(250);
    ASSERT_EQ(calls.size(), 1u) << "called while paused too";
    EXPECT_EQ(calls[0][0].asFloat(), 0);
    // Paused since time 0 and resumed at 250, the tween has its whole second left. That puts the
    // middle at 750, with 50, 15 and 1.5, and the end at 1250.
    Animator::resume(actuator);
    world.frameAt(750);
    world.frameAt(1250);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], (std::vector<core::Value>{50, 15, "text", 1.5}));
    EXPECT_EQ(calls[2], (std::vector<core::Value>{100, 20, "text", 3})) << "the last call comes from the completion";

    // No end list: the start values throughout; no start list: no arguments;
    // a delay: no call until it ends.
    calls.clear();
    Animator::update(target, 1, core::make<core::Array>(std::initializer_list<core::Value>{5}), nullptr)->delay(0.5);
    // Started at 1250 with half a second of delay, the tween begins at 1750 and ends at 2750. So
    // 1500 is too early for a call, while 2000 and 2500 each bring one.
    world.frameAt(1500);
    EXPECT_TRUE(calls.empty());
    world.frameAt(2000);
    world.frameAt(2500);
    EXPECT_EQ(calls, (std::vector<std::vector<core::Value>>{{5}, {5}}));
    Animator::update(target, 1, nullptr, nullptr);
    calls.clear();  // the overwritten tween made its last call
    world.frameAt(3000);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].empty());

    // Applied at once: one call with the end list itself.
    calls.clear();
    Animator::update(target, 0, start, end);
    // The tween still running stops first and makes its last call.
    EXPECT_EQ(calls, (std::vector<std::vector<core::Value>>{{}, {100, 20, "other", 3}}));

    // Even a silent stop ends with a call of the current values.
    Animator::update(target, 1, start, end);
    calls.clear();
    Animator::reset();
    EXPECT_EQ(calls,
              (std::vector<std::vector<core::Value>>{{core::Value(), core::Value(), core::Value(), core::Value()}}))
        << "not yet updated: its arguments are still empty";
}

TEST_F(SpecialActuatorTest, AFilterChosenByClassIsTweenedInEveryPlace) {
    auto sprite = withFilters({core::make<BlurTestFilter>(), core::make<GlowTestFilter>(), [] {
                                   auto g = core::make<GlowTestFilter>();
                                   g->strength = 3;
                                   return g;
                               }()});
    linear(Animator::effects(sprite, 1)->filter("test.motion.GlowTestFilter", record({{"strength", 5}})));
    // The two glows start at 1 and 3 and both show 4, which is halfway from 3 to 5. Starting from
    // the first glow would have given 3.
    world.frameAt(500);
    EXPECT_EQ(filterAt<BlurTestFilter>(*sprite, 0)->blurX, 4) << "the blur goes back unchanged";
    EXPECT_EQ(filterAt<GlowTestFilter>(*sprite, 1)->strength, 4) << "the last glow's values, in both places";
    EXPECT_EQ(filterAt<GlowTestFilter>(*sprite, 2)->strength, 4);

    // By position; a position past the end or an absent class leave the
    // list as it was, and the tween runs its time.
    auto byIndex = withFilters({core::make<BlurTestFilter>()});
    // This tween starts at 500, so the frame at 1000 finds blurX halfway from 4 to 0.
    linear(Animator::effects(byIndex, 1)->filter(0, record({{"blurX", 0}})));
    int completed = 0;
    auto none = withFilters({core::make<BlurTestFilter>()});
    Animator::effects(none, 1)->filter(5, record({{"blurX", 0}}))->onComplete(handler([&completed] { ++completed; }));
    // Passing false lets this tween run beside the one already on the same sprite. The final count
    // of three depends on it, since each of the three tweens must live to complete.
    Animator::effects(none, 1, false)
        ->filter("test.motion.GlowTestFilter", record({}))
        ->onComplete(handler([&completed] { ++completed; }));
    Animator::effects(none, 1, false)
        ->filter("test.motion.NoSuchFilter", record({{"blurX", 0}}))
        ->onComplete(handler([&completed] { ++completed; }));
    world.frameAt(1000);
    EXPECT_EQ(filterAt<BlurTestFilter>(*byIndex, 0)->blurX, 2);
    EXPECT_EQ(filterAt<BlurTestFilter>(*none, 0)->blurX, 4);
    world.frameAt(2000);
    EXPECT_EQ(completed, 3);
}

TEST_F(SpecialActuatorTest, AFilterTweenNeedsADisplayObject) {
    EXPECT_THROW(Animator::effects(record({{"filters", 0}}), 1)->filter(0, record({{"blurX", 1}})), core::Error);
    // The refused target must leave no entry behind in the library map, even though the error
    // comes after the call to effects has begun.
    EXPECT_TRUE(Animator::targetLibraries.empty());
}

}  // namespace specialactuator_test
