#pragma once
// The engine's easing functions: plain functions from a progress t (normally
// 0 to 1) to an eased progress, for the "ease" option of an engine tween.
// Ten families in three forms: In starts slowly, Out ends slowly, InOut does
// both, symmetric about 0.5. Nothing clamps its argument or its result: the
// back and elastic curves overshoot, and the expo and elastic ones miss 0 or
// 1 at the ends by a little.

namespace orb::tweens {

class OrbEase {
public:
    OrbEase() = delete;

    // Pi / 2 (not 2 pi).
    static double PI2;
    // 2 pi / 0.45; kept for programs that read it, no function does.
    static double EL;
    // The breakpoints and centres of the bounce curve's parabolas.
    static double B1;
    static double B2;
    static double B3;
    static double B4;
    static double B5;
    static double B6;
    // Read at every call of the elastic functions.
    static double ELASTIC_AMPLITUDE;
    static double ELASTIC_PERIOD;

    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);
};

}  // namespace orb::tweens
