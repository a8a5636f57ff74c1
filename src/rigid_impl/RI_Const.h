#pragma once
// The engine's infinities and its finite "farther than anything" value.
// Running minima start at LARGE and maxima at -LARGE; true infinities stand
// where a quantity really is infinite (the mass of a body that cannot move).

#include <limits>

namespace rigid_impl {

class RI_Const final {
public:
    RI_Const() = delete;

    static constexpr double POSINF() noexcept { return std::numeric_limits<double>::infinity(); }
    static constexpr double NEGINF() noexcept { return -std::numeric_limits<double>::infinity(); }
    static inline double LARGE = 1e100;
    static constexpr double PI = 3.141592653589793;
};

}  // namespace rigid_impl
