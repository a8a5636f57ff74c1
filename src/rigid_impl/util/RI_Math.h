#pragma once
// Scalar helpers of the physics engine, inlined at every use.

#include <cmath>

namespace rigid_impl::util {

class RI_Math final {
public:
    RI_Math() = delete;

    static double sqrt(double x) noexcept { return std::sqrt(x); }
    // A full-precision division, not a fast approximation: callers compare
    // results exactly (invsqrt(4) is 0.5, invsqrt(0) is +infinity).
    static double invsqrt(double x) noexcept { return 1.0 / std::sqrt(x); }
    static double sqr(double x) noexcept { return x * x; }
    // Both clamps test the lower bound first, so a NaN passes through and an
    // inverted range answers lo for values below lo.
    static double clamp2(double x, double a) noexcept {
        if (x < -a) return -a;
        if (a < x) return a;
        return x;
    }
    static double clamp(double x, double lo, double hi) noexcept {
        if (x < lo) return lo;
        if (hi < x) return hi;
        return x;
    }
};

}  // namespace rigid_impl::util
