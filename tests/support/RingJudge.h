#pragma once
// A judge of polygon rings that owes nothing to the polygon toolkit, for the
// fuzz target, tests and benchmarks that check the toolkit's answers (with
// support/physics/ToolkitPieceJudge.h): exact side tests, and from
// them simplicity, monotonicity and convexity; the area a ring encloses by
// the even-odd rule (the points it winds round an odd number of times); and
// the area of a simple ring on one side of a line.
//
// The tests are exact for finite coordinates between 1e-30 and 1e30 in size
// (or 0), which is all the fuzz target gives them: their products then neither
// overflow nor lose their rounding error below the smallest normal number.
// The areas are sums in long double of coordinates taken relative to an
// origin near the ring, so that a ring far from (0, 0) is measured as well
// as the same ring at (0, 0).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace ringjudge {

using Point = std::pair<double, double>;
using Ring = std::vector<Point>;
using Real = long double;

namespace detail {

// a + b = hi + lo exactly, whatever the order of their sizes.
inline void twoSum(double a, double b, double& hi, double& lo) {
    hi = a + b;
    const double bPart = hi - a;
    const double aPart = hi - bPart;
    lo = (a - aPart) + (b - bPart);
}

// Lexicographic order (x first): along a line, the order of its points.
inline bool before(const Point& p, const Point& q) {
    return p.first < q.first || (p.first == q.first && p.second < q.second);
}

struct RealPoint {
    Real x, y;
};

inline Real shoelace(const std::vector<RealPoint>& ring) {
    Real sum = 0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const RealPoint& p = ring[i];
        const RealPoint& q = ring[(i + 1) % n];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum / 2;
}

}  // namespace detail

namespace detail {

// (b - a) x (c - a) = bx*cy - bx*ay - ax*cy - by*cx + by*ax + ay*cx exactly,
// as parts that do not overlap, smallest first: each product is two doubles
// exactly (fma gives the rounding error), and the twelve are added into
// such parts. Answers how many there are (none for 0).
inline int turnParts(const Point& a, const Point& b, const Point& c, double (&parts)[12]) {
    const double factors[6][2] = {{b.first, c.second},  {-b.first, a.second}, {-a.first, c.second},
                                  {-b.second, c.first}, {b.second, a.first},  {a.second, c.first}};
    int count = 0;
    auto add = [&parts, &count](double term) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            double hi;
            double lo;
            twoSum(term, parts[i], hi, lo);
            term = hi;
            if (lo != 0) parts[kept++] = lo;
        }
        if (term != 0) parts[kept++] = term;
        count = kept;
    };
    for (const auto& [x, y] : factors) {
        const double product = x * y;
        add(product);
        add(std::fma(x, y, -product));
    }
    return count;
}

}  // namespace detail

// The sign of the turn a -> b -> c: 1 when c lies left of the line from a to
// b (y up), -1 right of it, 0 on it.
inline int turn(const Point& a, const Point& b, const Point& c) {
    const double left = (b.first - a.first) * (c.second - a.second);
    const double right = (b.second - a.second) * (c.first - a.first);
    const double det = left - right;
    // Three roundings (two differences and a product) on each side and one
    // for the difference cannot move det by 1e-15 of the products' sizes.
    if (std::fabs(det) > 1e-15 * (std::fabs(left) + std::fabs(right))) return det > 0 ? 1 : -1;
    // Exactly: the largest part carries the sign of the whole sum.
    double parts[12];
    const int count = detail::turnParts(a, b, c, parts);
    if (count == 0) return 0;
    return parts[count - 1] > 0 ? 1 : -1;
}

// (b - a) x (c - a), rounded once at its own size, however large the
// products it is the difference of: the exact parts summed, smallest first.
// The height of c above the line, for a line whose points lie far from c.
inline Real turnValue(const Point& a, const Point& b, const Point& c) {
    double parts[12];
    const int count = detail::turnParts(a, b, c, parts);
    Real sum = 0;
    for (int i = 0; i < count; ++i) sum += parts[i];
    return sum;
}

// Whether the closed segments ab and cd have a point in common.
inline bool touch(const Point& a, const Point& b, const Point& c, const Point& d) {
    const int abc = turn(a, b, c);
    const int abd = turn(a, b, d);
    if (abc * abd > 0) return false;
    const int cda = turn(c, d, a);
    const int cdb = turn(c, d, b);
    if (cda * cdb > 0) return false;
    if (abc == 0 && abd == 0 && cda == 0 && cdb == 0) {
        // On one line: their spans along it overlap.
        const Point& lo1 = detail::before(a, b) ? a : b;
        const Point& hi1 = detail::before(a, b) ? b : a;
        const Point& lo2 = detail::before(c, d) ? c : d;
        const Point& hi2 = detail::before(c, d) ? d : c;
        return !(detail::before(hi1, lo2) || detail::before(hi2, lo1));
    }
    return true;
}

// How far a ring of three or more vertices is from a simple polygon.
//   simple:   every edge meets only its two neighbours, each at their
//             shared vertex and nowhere else;
//   foldsBack: that holds for edges that share no vertex, but an edge has
//             no length or runs back along its neighbour; the toolkit's
//             isSimple, which compares only edges that share no vertex,
//             takes such a ring as simple. With four vertices or more the
//             edge after such a fold touches the one before it, so only a
//             triangle of three points on one line (or two at one place)
//             folds back without touching;
//   touches:  two edges that share no vertex touch or cross.
enum class Shape { simple, foldsBack, touches };

inline Shape shape(const Ring& ring) {
    const std::size_t n = ring.size();
    if (n < 3) return Shape::simple;
    auto edgeEnd = [&ring, n](std::size_t i) -> const Point& { return ring[(i + 1) % n]; };
    // Edges in the order of their least x: an edge need only be compared
    // with the edges after it that start before it ends.
    std::vector<std::size_t> order(n);
    std::vector<double> minX(n), maxX(n), minY(n), maxY(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = i;
        minX[i] = std::min(ring[i].first, edgeEnd(i).first);
        maxX[i] = std::max(ring[i].first, edgeEnd(i).first);
        minY[i] = std::min(ring[i].second, edgeEnd(i).second);
        maxY[i] = std::max(ring[i].second, edgeEnd(i).second);
    }
    std::sort(order.begin(), order.end(), [&minX](std::size_t i, std::size_t j) { return minX[i] < minX[j]; });
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order[k];
        for (std::size_t l = k + 1; l < n && minX[order[l]] <= maxX[i]; ++l) {
            const std::size_t j = order[l];
            if (j == (i + 1) % n || i == (j + 1) % n) continue;
            if (minY[j] > maxY[i] || minY[i] > maxY[j]) continue;
            if (touch(ring[i], edgeEnd(i), ring[j], edgeEnd(j))) return Shape::touches;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Point& prev = ring[(i + n - 1) % n];
        const Point& here = ring[i];
        const Point& next = ring[(i + 1) % n];
        if (here == next) return Shape::foldsBack;
        if (turn(prev, here, next) == 0 && detail::before(prev, here) == detail::before(next, here))
            return Shape::foldsBack;
    }
    return Shape::simple;
}

// The sign of a simple ring's signed area: 1 counter-clockwise (y up). At
// its lexicographically least vertex a simple ring turns strictly.
inline int orientation(const Ring& ring) {
    const std::size_t n = ring.size();
    if (n < 3) return 0;
    std::size_t least = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (detail::before(ring[i], ring[least])) least = i;
    return turn(ring[(least + n - 1) % n], ring[least], ring[(least + 1) % n]);
}

// Monotone in y: both chains from a lowest vertex to a highest never go
// down, that is, the steps in y (level ones left out) change sign at most
// twice around the ring.
inline bool monotone(const Ring& ring) {
    std::vector<int> signs;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const double dy = ring[(i + 1) % n].second - ring[i].second;
        if (dy != 0) signs.push_back(dy > 0 ? 1 : -1);
    }
    std::size_t changes = 0;
    for (std::size_t i = 0; i < signs.size(); ++i) changes += signs[i] != signs[(i + 1) % signs.size()];
    return changes <= 2;
}

// For a simple counter-clockwise ring: convex when it turns right nowhere.
inline bool turnsLeftOnly(const Ring& ring) {
    for (std::size_t i = 0, n = ring.size(); i < n; ++i)
        if (turn(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]) < 0) return false;
    return true;
}

// Where a ring is measured from: its bounding box's lower corner.
struct Frame {
    double x = 0, y = 0;
    static Frame of(const Ring& ring) {
        Frame f;
        if (ring.empty()) return f;
        f.x = ring[0].first;
        f.y = ring[0].second;
        for (const auto& [x, y] : ring) {
            f.x = std::min(f.x, x);
            f.y = std::min(f.y, y);
        }
        return f;
    }
    detail::RealPoint local(const Point& p) const {
        return {static_cast<Real>(p.first) - x, static_cast<Real>(p.second) - y};
    }
};

// The signed area (positive counter-clockwise, y up).
inline Real signedArea(const Ring& ring, const Frame& frame) {
    std::vector<detail::RealPoint> local;
    local.reserve(ring.size());
    for (const Point& p : ring) local.push_back(frame.local(p));
    return detail::shoelace(local);
}

// The even-odd area. Between two neighbouring x of the vertices and of the
// edges' crossings no two edges cross, so the edges over such a slab,
// ordered by height at its middle, bound trapezoids in and out of the ring
// by turns: the first and second edge bound one inside, the third and
// fourth the next, and so on.
inline Real evenOddArea(const Ring& ring, const Frame& frame) {
    const std::size_t n = ring.size();
    if (n < 3) return 0;
    std::vector<detail::RealPoint> p;
    p.reserve(n);
    for (const Point& q : ring) p.push_back(frame.local(q));
    std::vector<Real> xs;
    for (const auto& q : p) xs.push_back(q.x);
    for (std::size_t i = 0; i < n; ++i) {
        const detail::RealPoint& a = p[i];
        const detail::RealPoint& b = p[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j) {
            const detail::RealPoint& c = p[j];
            const detail::RealPoint& d = p[(j + 1) % n];
            const Real den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
            if (den == 0) continue;
            const Real t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
            const Real u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
            if (t > 0 && t < 1 && u > 0 && u < 1) xs.push_back(a.x + t * (b.x - a.x));
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Real area = 0;
    struct Span {
        Real y0, y1;
    };
    std::vector<Span> over;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const Real x0 = xs[k];
        const Real x1 = xs[k + 1];
        const Real middle = (x0 + x1) / 2;
        over.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const detail::RealPoint& a = p[i];
            const detail::RealPoint& b = p[(i + 1) % n];
            if (!(std::min(a.x, b.x) < middle && middle < std::max(a.x, b.x))) continue;
            const Real slope = (b.y - a.y) / (b.x - a.x);
            over.push_back({a.y + (x0 - a.x) * slope, a.y + (x1 - a.x) * slope});
        }
        std::sort(over.begin(), over.end(), [](const Span& s, const Span& t) { return s.y0 + s.y1 < t.y0 + t.y1; });
        Real heights = 0;
        for (std::size_t e = 0; e + 1 < over.size(); e += 2)
            heights += (over[e + 1].y0 - over[e].y0) + (over[e + 1].y1 - over[e].y1);
        area += heights / 2 * (x1 - x0);
    }
    return area;
}

// The signed area of the part of a simple ring on one side of the line
// through start and end (side 1: left of the way from start to end, -1:
// right). Clipping a simple ring to a half-plane keeps the ring's runs on
// that side and joins them along the line; the joins may run over each
// other, but they enclose nothing, so the signed area is that of the part.
inline Real areaBeside(const Ring& ring, const Frame& frame, const Point& start, const Point& end, int side) {
    const std::size_t n = ring.size();
    // The heights of the ring's points above the line, each to within a
    // rounding of its own size: a line fixed by points far from the ring
    // (1e10 away from a ring 1e-23 across) still places its crossings.
    auto height = [&](const Point& q) { return turnValue(start, end, q); };
    std::vector<detail::RealPoint> kept;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % n];
        const int sa = side * turn(start, end, a);
        const int sb = side * turn(start, end, b);
        if (sa >= 0) kept.push_back(frame.local(a));
        if (sa * sb < 0) {
            const Real ha = height(a);
            const Real hb = height(b);
            // The signs are exact; the heights only place the crossing.
            Real t = ha / (ha - hb);
            t = std::clamp(t, Real(0), Real(1));
            const detail::RealPoint la = frame.local(a);
            const detail::RealPoint lb = frame.local(b);
            kept.push_back({la.x + t * (lb.x - la.x), la.y + t * (lb.y - la.y)});
        }
    }
    return detail::shoelace(kept);
}

// The size of a ring's bounding box (its larger side) and of its largest
// coordinate.
struct Scale {
    Real extent = 0;
    Real largest = 0;
    static Scale of(const Ring& ring) {
        Scale s;
        if (ring.empty()) return s;
        double minX = ring[0].first, maxX = minX, minY = ring[0].second, maxY = minY;
        for (const auto& [x, y] : ring) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            s.largest = std::max({s.largest, static_cast<Real>(std::fabs(x)), static_cast<Real>(std::fabs(y))});
        }
        s.extent = std::max(static_cast<Real>(maxX) - minX, static_cast<Real>(maxY) - minY);
        return s;
    }
};

// How far the areas of a correct answer may stray from the judge's, for an
// answer of `vertices` vertices in all (the ring's and its pieces'), all
// relative to the ring's own size, never to where it lies:
//   - the judge's own error: long double sums of at most a few thousand
//     trapezoids within the box, some 1e-16 of the box's area;
//   - a vertex that the toolkit drops or moves within its tolerance (1e-8
//     of the ring's size) shifts its edges over at most 1e-8 of the box's
//     area;
//   - a vertex that the toolkit makes (a crossing, a cut) is a double: it
//     may round by a few units in the last place of the largest coordinate,
//     shifting its two edges over that much times the box's size. Far from
//     the origin this is the larger term.
inline Real areaTolerance(const Scale& scale, std::size_t vertices) {
    const Real count = static_cast<Real>(vertices);
    return scale.extent * scale.extent * 1e-8L * count + count * scale.extent * scale.largest * 0x1p-50L;
}

// The judge's answers on rings whose areas are known by hand; the name of
// the first one that is wrong, or null.
inline const char* selfCheckFailure() {
    auto near = [](Real value, Real expected) {
        return std::fabs(value - expected) <= 1e-12L * std::max(Real(1), std::fabs(expected));
    };
    auto area = [](const Ring& ring) { return evenOddArea(ring, Frame::of(ring)); };
    const Ring square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Ring clockwiseSquare{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // 3 x 1 and 1 x 2 rectangles side by side.
    const Ring ell{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    // Two triangles of base 2 and height 1 meeting at (1, 1).
    const Ring bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    // Round the square twice: every point inside is wound round twice.
    const Ring squareTwice{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The square with a spike out of its top edge and back (no area; the
    // spike's foot is a position repeated).
    const Ring spiked{{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 5}, {1, 2}, {0, 2}};
    if (!near(area(square), 1) || !near(area(clockwiseSquare), 1)) return "the unit square";
    if (!near(area(ell), 5)) return "the L of area 5";
    if (!near(area(bowTie), 2)) return "the bow tie of area 2";
    if (!near(area(squareTwice), 0)) return "the square wound twice";
    if (!near(area(spiked), 4)) return "the square with a spike";
    // The pentagram on the unit circle: its tips are wound round once, the
    // pentagon in its middle twice. The star's outline is ten triangles
    // (centre, tip, inner corner) with an angle of 36 degrees at the centre,
    // and the inner corners lie at r = cos 72 / cos 36 from the centre, so
    // the even-odd area is 5 r sin 36 - (5/2) r^2 sin 72.
    const double pi = std::acos(-1.0);
    Ring pentagram;
    for (int k = 0; k < 5; ++k) {
        const double angle = pi / 2 + k * 4 * pi / 5;
        pentagram.emplace_back(std::cos(angle), std::sin(angle));
    }
    const Real r = std::cos(0.4L * pi) / std::cos(0.2L * pi);
    const Real pentagramArea = 5 * r * std::sin(0.2L * pi) - 2.5L * r * r * std::sin(0.4L * pi);
    if (!near(area(pentagram), pentagramArea)) return "the pentagram";
    // Far from the origin, and tiny: the same answers, to scale.
    Ring far = ell;
    for (auto& [x, y] : far) {
        x += 0x1p30;
        y -= 0x1p30;
    }
    if (!near(area(far), 5)) return "the L moved to 2^30";
    Ring tiny = bowTie;
    for (auto& [x, y] : tiny) {
        x = x * 0x1p-20 + 1;
        y = y * 0x1p-20 + 1;
    }
    if (!near(area(tiny) * 0x1p40L, 2)) return "the bow tie shrunk by 2^-20 at (1, 1)";
    // The other judges on the same rings.
    if (shape(square) != Shape::simple || shape(ell) != Shape::simple || shape(bowTie) != Shape::touches ||
        shape(pentagram) != Shape::touches || shape(squareTwice) != Shape::touches || shape(spiked) != Shape::touches ||
        shape(Ring{{0, 0}, {2, 0}, {1, 0}}) != Shape::foldsBack ||
        shape(Ring{{0, 0}, {2, 0}, {2, 0}}) != Shape::foldsBack)
        return "the simplicity of the hand rings";
    if (orientation(square) != 1 || orientation(clockwiseSquare) != -1) return "the orientation of the square";
    if (!monotone(ell) || monotone(Ring{{0, 0}, {1, 1}, {2, 0}, {2, 2}, {0, 2}})) return "the monotone rings";
    if (!turnsLeftOnly(square) || turnsLeftOnly(ell)) return "the convex rings";
    const Frame at = Frame::of(ell);
    if (!near(areaBeside(ell, at, {0, 0}, {3, 3}, 1), 2.5L) || !near(areaBeside(ell, at, {0, 0}, {3, 3}, -1), 2.5L) ||
        !near(areaBeside(ell, at, {1, 0}, {1, 1}, 1), 3) || !near(areaBeside(ell, at, {0, 1}, {3, 1}, -1), 3))
        return "the L's areas beside lines";
    // A line fixed by a point far from a tiny ring still places its
    // crossings: from 1e10 away, through a corner of a box 1e-23 wide and
    // 1e-17 tall at a slope of about 1, it cuts off a triangle of half the
    // box's width squared (areas in units of 1e-46).
    const double w = 1e-23;
    const double h = 1e-17;
    const Ring box{{0, 0}, {0, -h}, {w, -h}, {w, 0}};
    const Point from{10000000000.000332, 10000000000.000244};
    const Real slope = static_cast<Real>(from.second) / (static_cast<Real>(from.first) - w);
    const Real corner = 0.5L * w * w * slope * 1e46L;
    if (!near(areaBeside(box, Frame::of(box), from, {w, 0}, -1) * 1e46L, corner) ||
        !near(areaBeside(box, Frame::of(box), from, {w, 0}, 1) * 1e46L, static_cast<Real>(w) * h * 1e46L - corner))
        return "the box's areas beside a line from afar";
    // Points a unit in the last place apart fix the line x + y = 15.
    const Point a{8, 7};
    const Point b{7.9999999999999991, 7.0000000000000009};
    if (turn(a, b, {9, 6}) != 0 || turn({0, 15}, a, b) != 0 || turn(a, b, {9, 6.0000000000000009}) != -1)
        return "the turns at points a hair apart";
    return nullptr;
}

}  // namespace ringjudge
