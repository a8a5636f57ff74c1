/*
 * Computes eased progress with stateless formulas, each depending on t and, for some, on the
 * mutable constants defined first. Out forms are their In forms turned about the point (0.5, 0.5),
 * and InOut forms join two half-size copies there, so both branches must give 0.5 at t = 0.5. The
 * bounce functions share bounceCurve, while elasticIn and elasticOut share elasticShift.
 */
#include "orb/tweens/OrbEase.h"

#include <cmath>
#include <numbers>

namespace orb::tweens {

double OrbEase::PI2 = std::numbers::pi * 0.5;
double OrbEase::EL = 2 * std::numbers::pi / 0.45;
double OrbEase::B1 = 1 / 2.75;
double OrbEase::B2 = 2 / 2.75;
double OrbEase::B3 = 1.5 / 2.75;
double OrbEase::B4 = 2.5 / 2.75;
double OrbEase::B5 = 2.25 / 2.75;
double OrbEase::B6 = 2.625 / 2.75;
double OrbEase::ELASTIC_AMPLITUDE = 1;
double OrbEase::ELASTIC_PERIOD = 0.4;

namespace {

constexpr double kPi = std::numbers::pi;

double exp2Of(double x) { return std::pow(2.0, x); }

// Four parabolas of one width that touch 1 at B1, B2, B4 and 1.
double bounceCurve(double x) {
    // 7.5625 is 2.75 squared, so the first arc reaches 1 exactly at B1. The next one bottoms at
    // 0.75 in B3 and is back at 1 in B2, as 7.5625 * (0.5 / 2.75)^2 is 0.25. Factors, offsets and
    // breakpoints must change together or the curve jumps.
    if (x < OrbEase::B1) return 7.5625 * x * x;
    if (x < OrbEase::B2) return 7.5625 * (x - OrbEase::B3) * (x - OrbEase::B3) + 0.75;
    if (x < OrbEase::B4) return 7.5625 * (x - OrbEase::B5) * (x - OrbEase::B5) + 0.9375;
    return 7.5625 * (x - OrbEase::B6) * (x - OrbEase::B6) + 0.984375;
}

// The phase shift that starts the elastic wave at the curve's end value.
double elasticShift() { return OrbEase::ELASTIC_PERIOD / (kPi + kPi) * std::asin(1 / OrbEase::ELASTIC_AMPLITUDE); }

}  // namespace

double OrbEase::quadIn(double t) { return t * t; }
double OrbEase::quadOut(double t) { return -t * (t - 2); }
// For example 0.25 gives 0.125 and 0.75 gives 0.875, which add up to 1.
double OrbEase::quadInOut(double t) {
    if (t <= 0.5) return t * t * 2;
    const double u = t - 1;
    return 1 - u * u * 2;
}

double OrbEase::cubeIn(double t) { return t * t * t; }
double OrbEase::cubeOut(double t) {
    const double u = t - 1;
    return 1 + u * u * u;
}
double OrbEase::cubeInOut(double t) {
    if (t <= 0.5) return t * t * t * 4;
    const double u = t - 1;
    return 1 + u * u * u * 4;
}

double OrbEase::quartIn(double t) { return t * t * t * t; }
double OrbEase::quartOut(double t) {
    const double u = t - 1;
    return 1 - u * u * u * u;
}
double OrbEase::quartInOut(double t) {
    if (t <= 0.5) return t * t * t * t * 8;
    const double u = t * 2 - 2;
    return (1 - u * u * u * u) * 0.5 + 0.5;
}

double OrbEase::quintIn(double t) { return t * t * t * t * t; }
double OrbEase::quintOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double OrbEase::quintInOut(double t) {
    const double u = t * 2;
    if (u < 1) return u * u * u * u * u * 0.5;
    const double v = u - 2;
    return (v * v * v * v * v + 2) * 0.5;
}

double OrbEase::sineIn(double t) { return 1 - std::cos(PI2 * t); }
double OrbEase::sineOut(double t) { return std::sin(PI2 * t); }
double OrbEase::sineInOut(double t) { return 0.5 - std::cos(kPi * t) * 0.5; }

// The falling-ball curve run backwards and upside down, so the small bounces come first.
double OrbEase::bounceIn(double t) { return 1 - bounceCurve(1 - t); }
double OrbEase::bounceOut(double t) { return bounceCurve(t); }
double OrbEase::bounceInOut(double t) {
    if (t < 0.5) return (1 - bounceCurve(1 - t * 2)) * 0.5;
    return bounceCurve(t * 2 - 1) * 0.5 + 0.5;
}

// Real only for t from -1 to 1; beyond that the root is of a negative number and the result is not
// a number.
double OrbEase::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double OrbEase::circOut(double t) {
    const double u = t - 1;
    return std::sqrt(1 - u * u);
}
double OrbEase::circInOut(double t) {
    if (t <= 0.5) return (std::sqrt(1 - t * t * 4) - 1) * -0.5;
    const double u = t * 2 - 2;
    return (std::sqrt(1 - u * u) + 1) * 0.5;
}

// At 0 this gives 2^-10, about 0.00098, rather than 0; expoOut falls short of 1 by the same
// amount.
double OrbEase::expoIn(double t) { return exp2Of(10 * (t - 1)); }
double OrbEase::expoOut(double t) { return 1 - exp2Of(-10 * t); }
double OrbEase::expoInOut(double t) {
    if (t < 0.5) return exp2Of(10 * (t * 2 - 1)) * 0.5;
    return (2 - exp2Of(-10 * (t * 2 - 1))) * 0.5;
}

// The two factors differ by 1, so the curve ends at 1. It dips to about -0.1 near t = 0.42 before
// rising.
double OrbEase::backIn(double t) { return t * t * (2.70158 * t - 1.70158); }
double OrbEase::backOut(double t) {
    const double u = t - 1;
    return 1 - u * u * (-2.70158 * u - 1.70158);
}
double OrbEase::backInOut(double t) {
    const double u = t * 2;
    if (u < 1) return u * u * (2.70158 * u - 1.70158) * 0.5;
    const double v = u - 2;
    return (1 - v * v * (-2.70158 * v - 1.70158)) * 0.5 + 0.5;
}

// With amplitude 1 and period 0.4 the shift is 0.1, a quarter period, which makes the sine -1 at t
// = 1 and the result exactly 1 up to rounding. An amplitude between 0 and 1 puts asin out of its
// domain and yields not a number.
double OrbEase::elasticIn(double t) {
    const double u = t - 1;
    return -(ELASTIC_AMPLITUDE * exp2Of(10 * u) * std::sin((u - elasticShift()) * (kPi + kPi) / ELASTIC_PERIOD));
}
double OrbEase::elasticOut(double t) {
    return ELASTIC_AMPLITUDE * exp2Of(-10 * t) * std::sin((t - elasticShift()) * (kPi + kPi) / ELASTIC_PERIOD) + 1;
}
// Uses a fixed quarter-period shift and ignores ELASTIC_AMPLITUDE, so only the period alters this
// form.
double OrbEase::elasticInOut(double t) {
    const double u = t - 0.5;
    const double wave = std::sin((u - ELASTIC_PERIOD / 4) * (kPi + kPi) / ELASTIC_PERIOD);
    if (t < 0.5) return -0.5 * exp2Of(10 * u) * wave;
    return 0.5 * exp2Of(-10 * u) * wave + 1;
}

}  // namespace orb::tweens
