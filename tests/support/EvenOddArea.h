#pragma once
// The area that a ring of points encloses by the even-odd rule (the points it
// winds round an odd number of times), measured apart from the polygon
// toolkit, for the tests and the fuzz target that check its decompositions.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace testsupport {

// In each slab between neighbouring x of vertices and crossings no two edges
// cross, so the edges over it, ordered by height, bound trapezoids in and
// out of the ring by turns.
inline double evenOddArea(const std::vector<std::pair<double, double>>& ring) {
    const std::size_t n = ring.size();
    auto edge = [&ring, n](std::size_t i) { return std::pair{ring[i], ring[(i + 1) % n]}; };
    std::vector<double> xs;
    for (const auto& [x, y] : ring) xs.push_back(x);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto [a, b] = edge(i);
            const auto [c, d] = edge(j);
            const double den =
                (b.first - a.first) * (d.second - c.second) - (b.second - a.second) * (d.first - c.first);
            if (den == 0) continue;
            const double t =
                ((c.first - a.first) * (d.second - c.second) - (c.second - a.second) * (d.first - c.first)) / den;
            const double u =
                ((c.first - a.first) * (b.second - a.second) - (c.second - a.second) * (b.first - a.first)) / den;
            if (t > 0 && t < 1 && u > 0 && u < 1) xs.push_back(a.first + t * (b.first - a.first));
        }
    }
    std::sort(xs.begin(), xs.end());
    double area = 0;
    std::vector<std::pair<double, double>> over;  // heights at x0 and x1
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const double x0 = xs[k];
        const double x1 = xs[k + 1];
        if (!(x1 > x0)) continue;
        const double xm = (x0 + x1) / 2;
        over.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const std::pair<double, double> a = edge(i).first;
            const std::pair<double, double> b = edge(i).second;
            if (!(std::min(a.first, b.first) < xm && xm < std::max(a.first, b.first))) continue;
            auto at = [a, b](double x) {
                return a.second + (x - a.first) / (b.first - a.first) * (b.second - a.second);
            };
            over.emplace_back(at(x0), at(x1));
        }
        std::sort(over.begin(), over.end(),
                  [](const auto& p, const auto& q) { return p.first + p.second < q.first + q.second; });
        for (std::size_t e = 0; e + 1 < over.size(); e += 2)
            area += ((over[e + 1].first - over[e].first) + (over[e + 1].second - over[e].second)) / 2 * (x1 - x0);
    }
    return area;
}

}  // namespace testsupport
