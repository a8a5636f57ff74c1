/*
 * Checks the easing curves against one table of expected values, then at their edges, and finally
 * as objects reached by name. The table drives the first two tests: one feeds fractions from 0 to
 * 1 to calculate, the other feeds times to ease and expects the same curve scaled to a start and a
 * change. Comparisons are exact except where a tolerance is given, so rewriting a formula in an
 * equivalent form may fail through rounding alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "motion/easing/Bounce.h"
#include "motion/easing/Cubic.h"
#include "motion/easing/Expo.h"
#include "motion/easing/Linear.h"

namespace easing_test {

using motion::easing::IEasing;

struct Curve {
    std::string name;
    std::function<core::Ref<IEasing>()> make;
    // calculate at 0, 0.25, 0.5, 0.75, 1.
    std::vector<double> atQuarters;
    // ease(1, 10, 5, 2): the middle of a change from 10 to 15 over 2.
    double easeAtMiddle;
};

const std::vector<Curve>& curves() {
    using namespace motion::easing;
    // The columns can be checked against each other. Cubic.easeIn gives 0.125 at 0.5, so ease
    // yields 10 + 5 * 0.125 = 10.625. An easeOut mirrors its easeIn: at 0.25 it is 1 minus the
    // easeIn value at 0.75, here 1 - 0.421875 = 0.578125.
    static const std::vector<Curve> table = {
        {"Linear.easeNone", Linear::get_easeNone, {0, 0.25, 0.5, 0.75, 1}, 12.5},
        {"Expo.easeIn", Expo::get_easeIn, {0, 0.005524271728019903, 0.03125, 0.1767766952966369, 1}, 10.15625},
        {"Expo.easeOut", Expo::get_easeOut, {0, 0.8232233047033631, 0.96875, 0.99447572827198, 1}, 14.84375},
        {"Expo.easeInOut", Expo::get_easeInOut, {0, 0.015625, 0.5, 0.984375, 1}, 12.5},
        {"Cubic.easeIn", Cubic::get_easeIn, {0, 0.015625, 0.125, 0.421875, 1}, 10.625},
        {"Cubic.easeOut", Cubic::get_easeOut, {0, 0.578125, 0.875, 0.984375, 1}, 14.375},
        {"Cubic.easeInOut", Cubic::get_easeInOut, {0, 0.0625, 0.5, 0.9375, 1}, 12.5},
        {"Bounce.easeIn", Bounce::get_easeIn, {0, 0.02734375, 0.234375, 0.52734375, 1}, 11.171875},
        {"Bounce.easeOut", Bounce::get_easeOut, {0, 0.47265625, 0.765625, 0.97265625, 1}, 13.828125},
        {"Bounce.easeInOut", Bounce::get_easeInOut, {0, 0.1171875, 0.5, 0.8828125, 1}, 12.5},
    };
    return table;
}

TEST(EasingTest, CalculateAtTheQuarterPoints) {
    const double quarters[] = {0, 0.25, 0.5, 0.75, 1};
    for (const Curve& curve : curves()) {
        auto easing = curve.make();
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(easing->calculate(quarters[i]), curve.atQuarters[i]) << curve.name << " at " << quarters[i];
    }
}

TEST(EasingTest, EaseIsTheSameCurveOverTime) {
    for (const Curve& curve : curves()) {
        auto easing = curve.make();
        // The third argument is the amount of change and not the end value, which is why the curve
        // finishes at 10 + 5 = 15.
        EXPECT_EQ(easing->ease(0, 10, 5, 2), 10) << curve.name;
        EXPECT_EQ(easing->ease(1, 10, 5, 2), curve.easeAtMiddle) << curve.name;
        EXPECT_EQ(easing->ease(2, 10, 5, 2), 15) << curve.name;
    }
}

TEST(EasingTest, EndsAndBreakpoints) {
    using namespace motion::easing;
    // The exponential curves jump to their exact ends.
    EXPECT_EQ(ExpoEaseIn().calculate(1e-12), std::pow(2.0, (1e-12 - 1) * 10));
    // The curve has no smooth start: it is 0 at exactly 0, but just above that it is already about
    // 2 to the power -10, or 0.0009765625. The easeOut has the same gap below 1.
    EXPECT_NEAR(ExpoEaseIn().calculate(1e-12), 0.0009765625, 1e-12);
    EXPECT_NEAR(ExpoEaseOut().calculate(1 - 1e-12), 1 - 0.0009765625, 1e-12);
    // Nothing is clamped.
    EXPECT_EQ(ExpoEaseIn().calculate(2), 1024);
    // A value on a bounce breakpoint takes the later parabola.
    EXPECT_EQ(BounceEaseOut().calculate(0.36363636363636365), 0.9999999999999999);
    // The static forms answer what the objects do.
    for (double t : {0.0, 0.3, 0.7, 1.3, 2.0}) {
        EXPECT_EQ(BounceEaseOut::_ease(t, 3, 4, 2), BounceEaseOut().ease(t, 3, 4, 2));
        EXPECT_EQ(BounceEaseIn::_ease(t, 3, 4, 2), BounceEaseIn().ease(t, 3, 4, 2));
    }
}

TEST(EasingTest, HoldersMakeANewEasingAtEveryRead) {
    using namespace motion::easing;
    auto first = Cubic::get_easeOut();
    auto second = Cubic::get_easeOut();
    // Both references are still held here, so the second object cannot have reused the first one's
    // address. The comparison by name below is sound for the same reason.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->calculate(0.3), second->calculate(0.3));

    // By name: the property gives a new easing, the getter is a method, and
    // neither can be written.
    auto holder = core::make<Expo>();
    auto byName = core::getProperty(*holder, "easeOut").as<IEasing>();
    ASSERT_TRUE(byName);
    EXPECT_TRUE(ExpoEaseOut::staticClass().isInstance(byName.get()));
    EXPECT_NE(byName.get(), core::getProperty(*holder, "easeOut").objectPtr());
    EXPECT_TRUE(
        LinearEaseNone::staticClass().isInstance(core::callMethod(*core::make<Linear>(), "get_easeNone").objectPtr()));
    EXPECT_THROW(core::setProperty(*holder, "easeOut", core::Value()), core::Error);
    EXPECT_EQ(core::callMethod(*byName, "calculate", std::vector<core::Value>{0.5}).asFloat(), 0.96875);
    // The static form is reached by name through an instance and gives 10 + 5 * 0.765625.
    EXPECT_EQ(core::callMethod(*core::make<BounceEaseOut>(), "_ease", std::vector<core::Value>{1, 10, 5, 2}).asFloat(),
              13.828125);
}

}  // namespace easing_test
