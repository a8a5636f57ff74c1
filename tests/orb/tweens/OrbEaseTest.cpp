/*
 * Checks the easing functions as plain functions from a progress value to an eased value, without
 * any tween. A table groups them into families of an in, an out and an in-out form, and two tests
 * walk it to check ends, middles and the symmetry between the forms. Single values, overshoot, the
 * joints of the piecewise curves and some constants are tested by hand. A new family added to the
 * table is covered by both table tests, provided that its flag for exact ends is right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orb/tweens/OrbEase.h"

namespace orb_ease_test {

using orb::tweens::OrbEase;
using Ease = double (*)(double);

struct Family {
    std::string name;
    // Plain function pointers, so the functions have to stay callable with a single double and
    // without captures.
    Ease in, out, inOut;
    // The curve's ends are exact; else they miss by a rounding error.
    bool exactEnds;
};

// Built once, on the first call, and then shared by the tests that loop over it.
const std::vector<Family>& families() {
    static const std::vector<Family> table = {
        {"quad", OrbEase::quadIn, OrbEase::quadOut, OrbEase::quadInOut, true},
        {"cube", OrbEase::cubeIn, OrbEase::cubeOut, OrbEase::cubeInOut, true},
        {"quart", OrbEase::quartIn, OrbEase::quartOut, OrbEase::quartInOut, true},
        {"quint", OrbEase::quintIn, OrbEase::quintOut, OrbEase::quintInOut, true},
        {"sine", OrbEase::sineIn, OrbEase::sineOut, OrbEase::sineInOut, false},
        {"bounce", OrbEase::bounceIn, OrbEase::bounceOut, OrbEase::bounceInOut, false},
        {"circ", OrbEase::circIn, OrbEase::circOut, OrbEase::circInOut, true},
        {"expo", OrbEase::expoIn, OrbEase::expoOut, OrbEase::expoInOut, false},
        {"back", OrbEase::backIn, OrbEase::backOut, OrbEase::backInOut, false},
        {"elastic", OrbEase::elasticIn, OrbEase::elasticOut, OrbEase::elasticInOut, false},
    };
    return table;
}

TEST(OrbEaseTest, ValuesAtTheSamplePoints) {
    struct Case {
        const char* name;
        Ease ease;
        double t, expected;
    };
    // Most values follow from the in form. For instance quadInOut(0.75) = 1 - 0.5² / 2 = 0.875,
    // expoIn(0.5) = 2^-5 = 0.03125, and bounceIn(0.25) = 1 - bounceOut(0.75) = 1 - 0.97265625.
    const Case cases[] = {
        {"quadOut", OrbEase::quadOut, 0.5, 0.75},
        {"quadIn", OrbEase::quadIn, 0.25, 0.0625},
        {"quadInOut", OrbEase::quadInOut, 0.75, 0.875},
        {"cubeInOut", OrbEase::cubeInOut, 0.25, 0.0625},
        {"cubeOut", OrbEase::cubeOut, 0.5, 0.875},
        {"quartInOut", OrbEase::quartInOut, 0.75, 0.96875},
        {"quartIn", OrbEase::quartIn, 0.5, 0.0625},
        {"quintInOut", OrbEase::quintInOut, 0.25, 0.015625},
        {"quintOut", OrbEase::quintOut, 0.5, 0.96875},
        {"expoIn", OrbEase::expoIn, 0, 0.0009765625},
        {"expoIn", OrbEase::expoIn, 0.5, 0.03125},
        {"expoOut", OrbEase::expoOut, 1, 1 - 0.0009765625},
        {"expoInOut", OrbEase::expoInOut, 0.5, 0.5},
        {"expoInOut", OrbEase::expoInOut, 0.25, 0.015625},
        {"elasticOut", OrbEase::elasticOut, 1, 1.0009765625},
        {"elasticIn", OrbEase::elasticIn, 1, 1},
        {"bounceOut", OrbEase::bounceOut, 0.5, 0.765625},
        {"bounceOut", OrbEase::bounceOut, 0.25, 0.47265625},
        {"bounceIn", OrbEase::bounceIn, 0.25, 0.02734375},
        {"bounceInOut", OrbEase::bounceInOut, 0.25, 0.1171875},
        {"bounceInOut", OrbEase::bounceInOut, 0.75, 0.8828125},
        {"circOut", OrbEase::circOut, 1, 1},
        {"sineOut", OrbEase::sineOut, 1, 1},
    };
    // Compared without tolerance, so reordering the arithmetic of an ease can fail here even if
    // the curve stays the same on paper.
    for (const Case& c : cases) EXPECT_EQ(c.ease(c.t), c.expected) << c.name << "(" << c.t << ")";
    // Up to rounding.
    EXPECT_NEAR(OrbEase::elasticOut(0), 0, 1e-15);
    // The curve does not start at 0 but at -2^-10, the counterpart of elasticOut(1) = 1 + 2^-10 in
    // the table above.
    EXPECT_NEAR(OrbEase::elasticIn(0), -0.0009765625, 1e-15);
    EXPECT_NEAR(OrbEase::sineInOut(0.5), 0.5, 1e-15);
}

TEST(OrbEaseTest, EndsAndMiddles) {
    for (const Family& f : families()) {
        // The loose tolerance has to admit 2^-10, about 0.00098, by which expoIn(0), for one,
        // misses its end.
        const double tolerance = f.exactEnds ? 0 : 1.1e-3;
        for (Ease ease : {f.in, f.out, f.inOut}) {
            EXPECT_NEAR(ease(0), 0, tolerance) << f.name;
            EXPECT_NEAR(ease(1), 1, tolerance) << f.name;
        }
        EXPECT_NEAR(f.inOut(0.5), 0.5, 1e-12) << f.name;
    }
}

// Out mirrors In through the centre, and InOut is In squeezed into each half.
TEST(OrbEaseTest, TheThreeFormsOfAFamilyAreOneCurve) {
    for (const Family& f : families()) {
        for (int i = 0; i <= 40; ++i) {
            // Dividing an integer gives samples without summed error, and includes 0, 0.5 and 1
            // exactly.
            const double t = i / 40.0;
            // For quad at 0.5 this reads 0.75 = 1 - 0.25.
            EXPECT_NEAR(f.out(t), 1 - f.in(1 - t), 1e-12) << f.name << " at " << t;
            if (f.name == "elastic") continue;  // its InOut is built on its own wave
            // The first half runs the in form at double speed and half height; the second is its
            // mirror image. For quad at 0.75 that is 1 - in(0.5) / 2 = 0.875. The middle itself
            // belongs to the second branch.
            const double half = t < 0.5 ? f.in(t * 2) / 2 : 1 - f.in(2 - t * 2) / 2;
            EXPECT_NEAR(f.inOut(t), half, 1e-12) << f.name << " at " << t;
        }
    }
}

TEST(OrbEaseTest, OvershootJoinsAndNotANumber) {
    // Back dips below 0 until about 0.63 and comes back.
    EXPECT_LT(OrbEase::backIn(0.3), 0);
    // This check and the next bracket the point where the curve crosses zero.
    EXPECT_LT(OrbEase::backIn(0.62), 0);
    EXPECT_GT(OrbEase::backIn(0.64), 0);
    // The mirror image of the dip: backOut(0.7) is 1 - backIn(0.3), and backIn(0.3) is negative.
    EXPECT_GT(OrbEase::backOut(0.7), 1);
    // The bounce parabolas touch 1 where they join, without a jump.
    for (double joint : {OrbEase::B1, OrbEase::B2, OrbEase::B4}) {
        EXPECT_NEAR(OrbEase::bounceOut(joint), 1, 1e-12);
        // nextafter gives the largest double below the joint, so this call and the one above land
        // on either side of the change of branch.
        EXPECT_NEAR(OrbEase::bounceOut(std::nextafter(joint, 0)), 1, 1e-12);
    }
    // The table test samples 0.5 itself; this takes the last value before it, so that a jump
    // between the two halves would show.
    EXPECT_NEAR(OrbEase::elasticInOut(std::nextafter(0.5, 0)), 0.5, 1e-12);
    EXPECT_NEAR(OrbEase::elasticInOut(1), 1, 1e-3);
    // Input outside 0 to 1 is not clamped: the root of 1 - 2² is not a number, and that reaches
    // the caller.
    EXPECT_TRUE(std::isnan(OrbEase::circIn(2)));
    // The constants are compared bit by bit, since the exact values expected above depend on them.
    EXPECT_EQ(OrbEase::PI2, 1.5707963267948966);
    EXPECT_EQ(OrbEase::EL, 13.962634015954636);
    EXPECT_EQ(OrbEase::B6, 0.9545454545454546);
}

}  // namespace orb_ease_test
