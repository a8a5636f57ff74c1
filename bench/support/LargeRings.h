#pragma once
// The large simple rings the polygon toolkit's benchmarks time, made alike in
// every benchmark so that their figures are of the same rings:
//   - star: n points at sorted random angles, radii 500..1000; many short
//     monotone pieces;
//   - comb: a zig-zag of teeth 10..16 high standing on a base, along x;
//   - hanging comb: the comb upside down, its teeth hanging from the base,
//     which a sweep meets base first and whose teeth all open at once;
//   - turned comb: the comb turned a quarter, its base upright at x = 10
//     and its teeth along -x (roots at x = 0, tips at -10..-16), so that
//     every edge spans most of the ring's width.
// Each has n vertices (the combs round n down to an even count) and winds
// counter-clockwise with y up.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace benchsupport {

using RingPoints = std::vector<std::pair<double, double>>;

enum class LargeRing { star, comb, hangingComb, turnedComb };

inline const char* largeRingName(LargeRing ring) {
    switch (ring) {
        case LargeRing::star:
            return "star";
        case LargeRing::comb:
            return "comb";
        case LargeRing::hangingComb:
            return "hanging";
        case LargeRing::turnedComb:
            return "turned";
    }
    return "";
}

inline RingPoints largeRing(LargeRing ring, int n) {
    std::mt19937 rng(1);
    RingPoints out;
    if (ring == LargeRing::star) {
        std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
        std::uniform_real_distribution<double> radius(500, 1000);
        std::vector<double> angles(static_cast<std::size_t>(n));
        for (double& a : angles) a = angle(rng);
        std::sort(angles.begin(), angles.end());
        for (double a : angles) {
            const double r = radius(rng);
            out.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        return out;
    }
    // The base from left to right, then the teeth from right to left.
    std::uniform_real_distribution<double> height(10, 16);
    const int teeth = (n - 2) / 2;
    out = {{0, -10}, {teeth, -10}};
    for (int k = teeth - 1; k >= 0; --k) {
        out.emplace_back(k + 1, 0);
        out.emplace_back(k + 0.5, height(rng));
    }
    if (ring == LargeRing::hangingComb) {
        for (auto& [x, y] : out) y = -y;
        std::reverse(out.begin(), out.end());
    }
    if (ring == LargeRing::turnedComb) {
        for (auto& [x, y] : out) {
            std::swap(x, y);
            x = -x;
        }
    }
    return out;
}

}  // namespace benchsupport
