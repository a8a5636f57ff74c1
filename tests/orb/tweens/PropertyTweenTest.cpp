// The property, number, colour and angle tweens of the engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "orb/OrbSprite.h"
#include "orb/tweens/OrbEase.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/misc/AngleTween.h"
#include "orb/tweens/misc/ColorTween.h"
#include "orb/tweens/misc/NumTween.h"
#include "orb/tweens/misc/VarTween.h"
#include "orb/util/OrbRandom.h"
#include "support/orb/EngineTweenFixture.h"
#include "support/orb/SpriteScene.h"

namespace property_tween_test {

// Two numbers whose setters log the writes.
class WriteLog : public core::Object {
    CORE_CLASS(WriteLog)
public:
    double a = 0, b = 0;
    std::vector<std::string> log;
};
// Registers both numbers as named properties. A tween that writes by name goes through the setters
// below, and the log shows the order and the value of each write.
CORE_DEFINE_CLASS(WriteLog, "test.tweens.WriteLog", core::Object, [](core::ClassInfo& c) {
    for (const char* name : {"a", "b"}) {
        // Copied into a string that the accessors capture by value, because they live on after the
        // loop has ended.
        const std::string field = name;
        c.property(
            field,
            [field](core::Object& o) {
                auto& w = static_cast<WriteLog&>(o);
                return core::Value(field == "a" ? w.a : w.b);
            },
            [field](core::Object& o, const core::Value& v) {
                auto& w = static_cast<WriteLog&>(o);
                (field == "a" ? w.a : w.b) = v.asFloat();
                w.log.push_back(field + "=" + v.toString());
            });
    }
})

// The exact message of the core::Error the call raises.
template <class Call>
std::string errorOf(Call&& call) {
    // Only core::Error is caught; any other exception goes on to the test framework and fails the
    // test. The fixed text returned at the end keeps a missing error from matching an expected
    // message.
    try {
        call();
    } catch (const core::Error& e) {
        return e.what();
    }
    return "(no error)";
}

using orb::OrbSprite;
using orb::tweens::OrbTween;
using orb::tweens::TweenOptions;

class PropertyTweenTest : public testsupport::EngineTweenFixture {
protected:
    orbscene::EngineSetup engine{640, 360};

    static core::Ref<core::Record> values(std::initializer_list<std::pair<std::string, core::Value>> fields) {
        return core::make<core::Record>(fields);
    }
    // Leaves the type unset, so the tween takes the default, one-shot, and drops off the list at
    // its end.
    static core::Ref<TweenOptions> delayed(double startDelay) {
        auto o = core::make<TweenOptions>();
        o->startDelay = startDelay;
        return o;
    }
};

TEST_F(PropertyTweenTest, ASpriteFadesThroughItsAlphaSetter) {
    auto sprite = core::make<OrbSprite>();
    std::vector<double> written;
    // The start value is read from the sprite, whose alpha is 1, so each step of 0.75 s takes off
    // 0.75 / 3 = 0.25.
    OrbTween::tween(sprite, core::Value(values({{"alpha", 0}})), 3);
    for (int i = 0; i < 4; ++i) {
        step(0.75);
        written.push_back(sprite->alpha);
    }
    EXPECT_EQ(written, (std::vector<double>{0.75, 0.5, 0.25, 0}));
    EXPECT_TRUE(sprite->useColorTransform) << "the setter ran";
    EXPECT_TRUE(manager->_tweens.empty());
}

TEST_F(PropertyTweenTest, StartValuesAreReadAfterTheDelay) {
    auto target = values({{"x", 0}});
    OrbTween::tween(target, core::Value(values({{"x", 10}})), 1, delayed(0.5));
    step(0.25);
    EXPECT_EQ(target->get("x").asFloat(), 0) << "nothing is written during the delay";
    // Changed while the delay still runs, so the tween has to start from 6 and not from the 0 it
    // was created with.
    target->set("x", 6);
    // The clock passes the 0.5 s delay in this step, from 0.25 to 0.75, but nothing is written
    // yet. The first write comes with a step that begins past the delay.
    step(0.5);
    EXPECT_EQ(target->get("x").asFloat(), 6) << "a step that starts inside the delay writes nothing";
    step(0.25);
    // At 1 s, half of the run is done: 6 + (10 - 6) * 0.5 = 8.
    EXPECT_EQ(target->get("x").asFloat(), 8) << "from 6, half of the way";
}

TEST_F(PropertyTweenTest, AWholeRunInsideOneStepReadsAndWritesNothing) {
    // Neither the null target nor the number 3 in place of properties could be read. Delay and run
    // together take 0.5 s, so the single step finishes the tween before it reads anything.
    auto tween = OrbTween::tween(nullptr, core::Value(3), 0.25, delayed(0.25));
    step(1);  // would raise if it read its values
    EXPECT_TRUE(tween->_vars.empty());
    EXPECT_TRUE(manager->_tweens.empty());
}

TEST_F(PropertyTweenTest, ATargetLetGoOfDuringTheDelayEndsTheTweenQuietly) {
    auto target = values({{"x", 0}});
    // A weak reference, so that watching the target does not keep it alive.
    const core::WeakRef<core::Record> watched = target.get();
    auto tween = OrbTween::tween(target, core::Value(values({{"x", 10}})), 1, delayed(0.5));
    step(0.25);
    target = nullptr;
    // Asserted rather than expected, because the steps below prove nothing if the target still
    // exists.
    ASSERT_FALSE(watched) << "the tween does not keep its target alive";
    // The steps start at 0.25, 0.75 and 1.25 s: the last two past the delay,
    // where the start values would be read.
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(step(0.5)) << "step " << i;
    EXPECT_TRUE(tween->_vars.empty()) << "nothing is read from a target that is gone";
    // The end is due at 0.5 + 1 = 1.5 s, which the third step passes.
    EXPECT_TRUE(manager->_tweens.empty()) << "ended at its time";
}

TEST_F(PropertyTweenTest, PropertiesAreWrittenLastToFirst) {
    auto target = core::make<WriteLog>();
    auto tween = OrbTween::tween(target, core::Value(values({{"a", 1}, {"b", 2}})), 1);
    step(0.5);
    // The names are kept in the order given, but the writes run from the back of the list. Half
    // way, b is at 1 of 2 and a at 0.5 of 1.
    EXPECT_EQ(tween->_vars, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(target->log, (std::vector<std::string>{"b=1", "a=0.5"}));
}

TEST_F(PropertyTweenTest, ErrorsAtTheFirstStepPastTheDelay) {
    auto sprite = core::make<OrbSprite>();
    struct Case {
        core::Value properties;
        const char* message;
    };
    // In order: a name the sprite lacks, a property that is not a number, and two values that hold
    // no properties at all.
    const Case cases[] = {
        {core::Value(values({{"nothing", 1}})),
         "The Object does not have the property \"nothing\", or it is not accessible."},
        {core::Value(values({{"visible", 1}})), "The property \"visible\" is not numeric."},
        {core::Value(5), "Unsupported properties container - use an object containing key/value pairs."},
        {core::Value(), "Unsupported properties container - use an object containing key/value pairs."},
    };
    for (const Case& c : cases) {
        manager->clear();
        auto failing = OrbTween::tween(sprite, c.properties, 1);
        auto other = OrbTween::num(0, 1, 1);
        // Creating the tween raises nothing; a bad name or container only shows once the start
        // values are read, here in the first step.
        EXPECT_EQ(errorOf([&] { step(0.1); }), c.message);
        // Cancelled as the error went on (the step ended there): the next
        // steps run the others.
        EXPECT_FALSE(failing->active);
        EXPECT_NO_THROW(step(0.25));
        // Exactly 0.25, not 0.35: the failing step ended before it reached this tween, which lost
        // those 0.1 s.
        EXPECT_EQ(other->value, 0.25);
    }
    manager->clear();
    // The property exists but holds null, and is reported like a missing one, not as one that is
    // not numeric.
    auto holdsNull = values({{"gone", core::Value()}});
    OrbTween::tween(holdsNull, core::Value(values({{"gone", 1}})), 1);
    EXPECT_EQ(errorOf([&] { step(0.1); }), "The Object does not have the property \"gone\", or it is not accessible.");
}

TEST_F(PropertyTweenTest, NumberTweenCallsItsFunctionDuringTheDelayToo) {
    std::vector<double> received;
    OrbTween::num(1, 0, 2, delayed(0.5), [&received](double v) { received.push_back(v); });
    for (int i = 0; i < 5; ++i) step(0.5);
    // The first step only covers the delay and still passes on the start value 1. The 2 s run then
    // goes down by 0.25 a step.
    EXPECT_EQ(received, (std::vector<double>{1, 0.75, 0.5, 0.25, 0}));
}

TEST_F(PropertyTweenTest, ColourChannelsAreTruncated) {
    auto tween = core::make<orb::tweens::misc::ColorTween>();
    tween->tween(1, 0xFFFF0000, 0x0000FF, 1, 1);
    manager->add(tween);
    step(0.5);
    // Half way from 255 to 0 is 127.5, which is cut to 127 and not rounded up.
    EXPECT_EQ(tween->red, 127);
    EXPECT_EQ(tween->green, 0);
    EXPECT_EQ(tween->blue, 127);
    EXPECT_EQ(tween->color, 0x7F007F);

    auto shortOne = core::make<orb::tweens::misc::ColorTween>();
    shortOne->tween(1, 0x010000, 0x210000);
    manager->add(shortOne);
    step(1);
    // The last value is worked out in floating point, falls just short of 33 and is cut to 32.
    // Even a finished run can thus miss its end colour by one in a channel.
    EXPECT_EQ(shortOne->red, 32) << "one short of 33";
}

TEST_F(PropertyTweenTest, AColourFadeKeepsTheColourAndRaisesTheAlpha) {
    auto sprite = core::make<OrbSprite>();
    sprite->set_color(0x336699);
    // Both colours are the same, so only the alpha moves: 0.2 + 0.8 * 0.5 = 0.6 at the middle.
    auto tween = OrbTween::color(sprite.get(), 1, 0x336699, 0x336699, 0.2, 1);
    step(0.5);
    EXPECT_EQ(sprite->color, 0x336699);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.6);
    step(0.5);
    EXPECT_EQ(sprite->alpha, 1);
}

TEST_F(PropertyTweenTest, AnglesTurnTheShorterWay) {
    struct Case {
        double from, to, range;
        std::vector<double> angles;  // at quarters of the run
    };
    // A difference of 340 is more than half a turn, so 10 to 350 goes by -20 and passes through 0
    // to 355. A difference of 178 is still the shorter way and is kept.
    const Case cases[] = {
        {10, 350, -20, {5, 0, 355, 350}},
        {350, 10, 20, {355, 0, 5, 10}},
        {0, 178, 178, {44.5, 89, 133.5, 178}},
    };
    for (const Case& c : cases) {
        auto sprite = core::make<OrbSprite>();
        auto tween = OrbTween::angle(sprite.get(), c.from, c.to, 1);
        EXPECT_EQ(tween->_range, c.range);
        std::vector<double> angles;
        for (int i = 0; i < 4; ++i) {
            step(0.25);
            angles.push_back(tween->angle);
        }
        EXPECT_EQ(angles, c.angles) << c.from << " to " << c.to;
        EXPECT_EQ(sprite->angle, c.to);
    }
    // About as long either way: a turn drawn from the engine's generator.
    orb::util::OrbRandom::set_globalSeed(1);
    auto even = OrbTween::angle(nullptr, 0, 180, 1);
    EXPECT_GE(even->_range, -180);
    EXPECT_LE(even->_range, 180);
    EXPECT_NE(orb::util::OrbRandom::_internalSeed, 1) << "it drew";
}

}  // namespace property_tween_test
