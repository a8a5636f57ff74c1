#pragma once
// Two doubles worked on together, for the physics code that treats two
// numbers the same way at once (two boxes' bounds, two coordinates of a box,
// two solver rows).
//
// With SSE2 (and ZV_NO_SIMD undefined) the pair is one vector register and
// the code beside it may use SSE2 intrinsics (RI_SIMD_SSE2 is 1). Everywhere
// else, and in the build that proves the scalar paths, it is a plain pair of
// doubles with the same operators. Every operation acts on each lane alone and
// rounds exactly as the same operation on one double does, so the two forms
// give the same bits: the recorded scenes of the tests hold for both.

#include <cmath>

#if defined(__SSE2__) && !defined(ZV_NO_SIMD)
#define RI_SIMD_SSE2 1
#include <emmintrin.h>
#else
#define RI_SIMD_SSE2 0
#endif

namespace rigid_impl::util {

#if RI_SIMD_SSE2

using RI_Lanes = double __attribute__((vector_size(16)));

// Selections: each lane takes x's number where the comparison holds in it,
// else y's, as `a > b ? x : y` (`a <= b ? x : y`) of doubles.
inline RI_Lanes ifGreater(RI_Lanes a, RI_Lanes b, RI_Lanes x, RI_Lanes y) noexcept { return a > b ? x : y; }
inline RI_Lanes ifAtMost(RI_Lanes a, RI_Lanes b, RI_Lanes x, RI_Lanes y) noexcept { return a <= b ? x : y; }

#else

struct alignas(16) RI_Lanes {
    double lane[2];

    constexpr double& operator[](int i) noexcept { return lane[i]; }
    constexpr double operator[](int i) const noexcept { return lane[i]; }

    friend constexpr RI_Lanes operator-(RI_Lanes a) noexcept { return {-a.lane[0], -a.lane[1]}; }
    friend constexpr RI_Lanes operator+(RI_Lanes a, RI_Lanes b) noexcept {
        return {a.lane[0] + b.lane[0], a.lane[1] + b.lane[1]};
    }
    friend constexpr RI_Lanes operator-(RI_Lanes a, RI_Lanes b) noexcept {
        return {a.lane[0] - b.lane[0], a.lane[1] - b.lane[1]};
    }
    friend constexpr RI_Lanes operator*(RI_Lanes a, RI_Lanes b) noexcept {
        return {a.lane[0] * b.lane[0], a.lane[1] * b.lane[1]};
    }
    friend constexpr RI_Lanes operator/(RI_Lanes a, RI_Lanes b) noexcept {
        return {a.lane[0] / b.lane[0], a.lane[1] / b.lane[1]};
    }
    // A double with a pair stands for the same double in both lanes.
    friend constexpr RI_Lanes operator+(RI_Lanes a, double b) noexcept { return a + RI_Lanes{b, b}; }
    friend constexpr RI_Lanes operator-(RI_Lanes a, double b) noexcept { return a - RI_Lanes{b, b}; }
    friend constexpr RI_Lanes operator*(RI_Lanes a, double b) noexcept { return a * RI_Lanes{b, b}; }
    friend constexpr RI_Lanes operator/(RI_Lanes a, double b) noexcept { return a / RI_Lanes{b, b}; }
    friend constexpr RI_Lanes operator+(double a, RI_Lanes b) noexcept { return RI_Lanes{a, a} + b; }
    friend constexpr RI_Lanes operator-(double a, RI_Lanes b) noexcept { return RI_Lanes{a, a} - b; }
    friend constexpr RI_Lanes operator*(double a, RI_Lanes b) noexcept { return RI_Lanes{a, a} * b; }
    friend constexpr RI_Lanes operator/(double a, RI_Lanes b) noexcept { return RI_Lanes{a, a} / b; }
    template <class B>
    constexpr RI_Lanes& operator+=(B b) noexcept {
        return *this = *this + b;
    }
    template <class B>
    constexpr RI_Lanes& operator-=(B b) noexcept {
        return *this = *this - b;
    }
    template <class B>
    constexpr RI_Lanes& operator*=(B b) noexcept {
        return *this = *this * b;
    }
};

inline RI_Lanes ifGreater(RI_Lanes a, RI_Lanes b, RI_Lanes x, RI_Lanes y) noexcept {
    return {a[0] > b[0] ? x[0] : y[0], a[1] > b[1] ? x[1] : y[1]};
}
inline RI_Lanes ifAtMost(RI_Lanes a, RI_Lanes b, RI_Lanes x, RI_Lanes y) noexcept {
    return {a[0] <= b[0] ? x[0] : y[0], a[1] <= b[1] ? x[1] : y[1]};
}

#endif

// The same for code written once for a double and for RI_Lanes.
inline double ifGreater(double a, double b, double x, double y) noexcept { return a > b ? x : y; }
inline double ifAtMost(double a, double b, double x, double y) noexcept { return a <= b ? x : y; }

// Each lane takes a's number where a's is the greater (the less), else b's:
// b's on a tie or a NaN.
inline RI_Lanes greaterOf(RI_Lanes a, RI_Lanes b) noexcept { return ifGreater(a, b, a, b); }
inline RI_Lanes lesserOf(RI_Lanes a, RI_Lanes b) noexcept { return ifGreater(b, a, a, b); }
inline double greaterOf(double a, double b) noexcept { return ifGreater(a, b, a, b); }
inline double lesserOf(double a, double b) noexcept { return ifGreater(b, a, a, b); }

static_assert(sizeof(RI_Lanes) == 2 * sizeof(double) && alignof(RI_Lanes) == 16);

// Comparisons, their masks and selections, for code written once for a
// double (a comparison gives a bool) and for RI_Lanes (it gives a lane mask:
// with SSE2 all ones or all zeros in each lane, else a bool per lane). A
// selection copies one of its two numbers, bit for bit. They live in a
// namespace of their own, which a function that works on lanes opens.
namespace lanes {

inline bool greater(double x, double y) noexcept { return x > y; }
inline bool less(double x, double y) noexcept { return x < y; }
inline bool atLeast(double x, double y) noexcept { return x >= y; }
inline bool equal(double x, double y) noexcept { return x == y; }
// Unequal, a NaN included.
inline bool unequal(double x, double y) noexcept { return x != y; }
inline bool isNaN(double x) noexcept { return std::isnan(x); }
inline double pick(bool m, double x, double y) noexcept { return m ? x : y; }
inline bool both(bool p, bool q) noexcept { return p && q; }
inline bool either(bool p, bool q) noexcept { return p || q; }
// p, where q does not hold.
inline bool butNot(bool p, bool q) noexcept { return p && !q; }
// Whether a condition holds in every lane, or in any.
inline bool every(bool p) noexcept { return p; }
inline bool any(bool p) noexcept { return p; }
inline int laneBits(bool p) noexcept { return p ? 1 : 0; }
inline double magnitude(double x) noexcept { return std::fabs(x); }

#if RI_SIMD_SSE2

using RI_LaneMask = long long __attribute__((vector_size(16)));

inline RI_LaneMask greater(RI_Lanes x, RI_Lanes y) noexcept { return x > y; }
inline RI_LaneMask less(RI_Lanes x, RI_Lanes y) noexcept { return x < y; }
inline RI_LaneMask atLeast(RI_Lanes x, RI_Lanes y) noexcept { return x >= y; }
inline RI_LaneMask equal(RI_Lanes x, RI_Lanes y) noexcept { return x == y; }
inline RI_LaneMask unequal(RI_Lanes x, RI_Lanes y) noexcept { return x != y; }
inline RI_LaneMask isNaN(RI_Lanes x) noexcept { return x != x; }
inline RI_Lanes pick(RI_LaneMask m, RI_Lanes x, RI_Lanes y) noexcept { return m ? x : y; }
inline RI_LaneMask both(RI_LaneMask p, RI_LaneMask q) noexcept { return p & q; }
inline RI_LaneMask either(RI_LaneMask p, RI_LaneMask q) noexcept { return p | q; }
inline RI_LaneMask butNot(RI_LaneMask p, RI_LaneMask q) noexcept { return p & ~q; }
// The lanes where the condition holds: bit 0 the first, bit 1 the second.
inline int laneBits(RI_LaneMask p) noexcept { return _mm_movemask_pd(reinterpret_cast<__m128d>(p)); }
// The mask of the lanes given as bools.
inline RI_LaneMask maskOf(bool first, bool second) noexcept {
    return RI_LaneMask{-static_cast<long long>(first), -static_cast<long long>(second)};
}
// Each lane's number with its sign bit cleared.
inline RI_Lanes magnitude(RI_Lanes x) noexcept {
    constexpr RI_LaneMask kMagnitudeBits{0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    return reinterpret_cast<RI_Lanes>(reinterpret_cast<RI_LaneMask>(x) & kMagnitudeBits);
}

#else

struct RI_LaneMask {
    bool lane[2];
};

inline RI_LaneMask greater(RI_Lanes x, RI_Lanes y) noexcept { return {x[0] > y[0], x[1] > y[1]}; }
inline RI_LaneMask less(RI_Lanes x, RI_Lanes y) noexcept { return {x[0] < y[0], x[1] < y[1]}; }
inline RI_LaneMask atLeast(RI_Lanes x, RI_Lanes y) noexcept { return {x[0] >= y[0], x[1] >= y[1]}; }
inline RI_LaneMask equal(RI_Lanes x, RI_Lanes y) noexcept { return {x[0] == y[0], x[1] == y[1]}; }
inline RI_LaneMask unequal(RI_Lanes x, RI_Lanes y) noexcept { return {x[0] != y[0], x[1] != y[1]}; }
inline RI_LaneMask isNaN(RI_Lanes x) noexcept { return {std::isnan(x[0]), std::isnan(x[1])}; }
inline RI_Lanes pick(RI_LaneMask m, RI_Lanes x, RI_Lanes y) noexcept {
    return {m.lane[0] ? x[0] : y[0], m.lane[1] ? x[1] : y[1]};
}
inline RI_LaneMask both(RI_LaneMask p, RI_LaneMask q) noexcept {
    return {p.lane[0] && q.lane[0], p.lane[1] && q.lane[1]};
}
inline RI_LaneMask either(RI_LaneMask p, RI_LaneMask q) noexcept {
    return {p.lane[0] || q.lane[0], p.lane[1] || q.lane[1]};
}
inline RI_LaneMask butNot(RI_LaneMask p, RI_LaneMask q) noexcept {
    return {p.lane[0] && !q.lane[0], p.lane[1] && !q.lane[1]};
}
inline int laneBits(RI_LaneMask p) noexcept { return int{p.lane[0]} | int{p.lane[1]} << 1; }
inline RI_LaneMask maskOf(bool first, bool second) noexcept { return {first, second}; }
inline RI_Lanes magnitude(RI_Lanes x) noexcept { return {std::fabs(x[0]), std::fabs(x[1])}; }

#endif

inline bool every(RI_LaneMask p) noexcept { return laneBits(p) == 3; }
inline bool any(RI_LaneMask p) noexcept { return laneBits(p) != 0; }

}  // namespace lanes

}  // namespace rigid_impl::util
