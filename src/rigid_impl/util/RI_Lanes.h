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

#if defined(__SSE2__) && !defined(ZV_NO_SIMD)
#define RI_SIMD_SSE2 1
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

static_assert(sizeof(RI_Lanes) == 2 * sizeof(double) && alignof(RI_Lanes) == 16);

}  // namespace rigid_impl::util
