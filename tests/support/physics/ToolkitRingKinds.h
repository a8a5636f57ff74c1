#pragma once
// Rings of the kinds the polygon toolkit meets in a game, for its tests,
// benchmarks and fuzz target alike. Each is deterministic (a seed where it
// is random) and sized by its vertex count, about n:
//   - roughOutline: the largest outline the engine's own marching squares
//     (with combine) traces of a rough noise field; its lakes are joined to
//     their shore through zero-width slits. About 118,000 vertices at
//     n = 118,000;
//   - terrainOutline: the same of value-noise terrain (ground below a hilly
//     surface, with caves);
//   - maze: the outline of the corridors of a maze of grid cells (a random
//     spanning tree of the cells, walls and corridors one unit wide), turned
//     by `angle` radians (0: straight, every coordinate an integer);
//   - doubleSpiral: a strip of even width along two spiral arms that meet at
//     the centre;
//   - randomStar: star-shaped, random angles and radii from 0.05 to 1 of
//     1000;
//   - randomPolygon: random points joined into a simple ring by splitting
//     the plane at random lines through them (each part holds the chain
//     between two points of its border), so its edges run every way;
//   - circle: n points on a circle of radius 1000;
//   - circleWithHair: the circle with one more vertex a hair (half the
//     toolkit's merge distance) outside its neighbours' edge;
//   - lakes: a square with `count` square lakes, each reached from the shore
//     or from the lake below it through a zero-width slit, as marching
//     squares joins them (4 + 8 count vertices; area count + ... below);
//   - pinchedHoles: a rectangle with columns of holes of eight corners (of
//     random widths), each touching the shore or the hole below it at one
//     point, a corner of both, where a lake of a marching squares outline
//     meets the shore or another lake at a corner: the ring passes through
//     each such point twice. About n vertices (8 a hole);
//   - twinSlitHoles: the same rectangle with shorter holes, each reached
//     from the shore or from the hole below it through a slit along the
//     column's middle line, from a corner of the hole to a corner of the
//     one below (or a point of the shore): twin edges, one out and one back
//     between the same two points. About n vertices (10 a hole);
//   - collinearWithApex: n - 1 points at random places on one line, in
//     random order, and one apex above it;
//   - backAndForth: n points on one line, each swinging farther out the
//     other way;
//   - cascade: a strip `groups` long and 0.05 high whose top edge hangs, over
//     each unit of its length, `teeth` thin teeth whose tips come down to
//     the bottom edge, each a little nearer than the one before (from 56
//     down to 0.7 of the merge distance above it), so that bending the
//     bottom edge onto the nearest tip brings the next within reach, and so
//     on along the row. Simple. 4 + groups (1 + 3 teeth) vertices.
// The rings wind counter-clockwise with y up, except the two traced by
// marching squares, which are given as traced (y down), and the two on a
// line, which wind no way.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid/geom/Vec2.h"
#include "support/physics/ToolkitPieceJudge.h"

namespace ringkinds {

using Point = std::pair<double, double>;
using Ring = std::vector<Point>;

namespace detail {

inline double signedArea(const Ring& ring) {
    double sum = 0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const Point& p = ring[i];
        const Point& q = ring[(i + 1) % n];
        sum += (p.first - ring[0].first) * (q.second - ring[0].second) -
               (q.first - ring[0].first) * (p.second - ring[0].second);
    }
    return sum / 2;
}

inline Ring counterClockwise(Ring ring) {
    if (signedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
    return ring;
}

// A hash of a lattice point to [0, 1).
inline double latticeValue(int64_t x, int64_t y, uint32_t seed) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                 static_cast<uint64_t>(seed) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<double>(h >> 11) * 0x1p-53;
}

// Value noise: the lattice values blended smoothly, in [0, 1).
inline double valueNoise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<int64_t>(fx);
    const auto iy = static_cast<int64_t>(fy);
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double u = smooth(x - fx);
    const double v = smooth(y - fy);
    const double a = latticeValue(ix, iy, seed) + u * (latticeValue(ix + 1, iy, seed) - latticeValue(ix, iy, seed));
    const double b =
        latticeValue(ix, iy + 1, seed) + u * (latticeValue(ix + 1, iy + 1, seed) - latticeValue(ix, iy + 1, seed));
    return a + v * (b - a);
}

// Octaves of value noise, each twice the frequency and half the weight of
// the one before, in [0, 1).
inline double fractalNoise(double x, double y, int octaves, uint32_t seed) {
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * valueNoise(x, y, seed + static_cast<uint32_t>(o));
        total += weight;
        weight /= 2;
        x *= 2;
        y *= 2;
    }
    return sum / total;
}

// The points of the polygon with the most vertices that marching squares
// (with combine) traces of `iso` over a square of `cells` cells of size 1.
inline Ring largestOutline(const std::function<double(double, double)>& iso, int cells) {
    auto list = rigid::geom::MarchingSquares::run(iso, core::make<rigid::geom::AABB>(0, 0, cells, cells),
                                                  rigid::geom::Vec2::weak(1, 1), 2);
    Ring best;
    while (!list->empty()) {
        auto p = list->shift();
        if (p->size() > static_cast<int32_t>(best.size())) {
            best.clear();
            const rigid_impl::geom::RI_GeomVert* start = p->ri_inner->vertices;
            const rigid_impl::geom::RI_GeomVert* v = start;
            do {
                best.emplace_back(v->x, v->y);
                v = v->next;
            } while (v != start);
        }
        p->dispose();
    }
    return best;
}

}  // namespace detail

// The rough field: fine value noise over a coarser one, cut at its middle,
// so that land and water are about even and the shore is ragged at every
// scale down to the cell.
inline Ring roughOutline(int n, uint32_t seed = 1) {
    const int cells = std::max(8, static_cast<int>(std::lround(std::sqrt(n / 0.37))));
    auto iso = [seed](double x, double y) {
        return detail::fractalNoise(x / 6, y / 6, 3, seed) - 0.54 + 0.2 * (detail::valueNoise(x, y, seed + 97) - 0.5);
    };
    return detail::largestOutline(iso, cells);
}

// Ground below a surface of hills, with caves: inside (negative) below the
// surface where the cave noise is high. Sizes in cells (y runs down): hills
// some 60 cells apart, caves some 10 across, so that the outline grows with
// the square's area as the rough one does.
inline Ring terrainOutline(int n, uint32_t seed = 1) {
    const int cells = std::max(8, static_cast<int>(std::lround(std::sqrt(n / 0.083))));
    const double ground = 0.3 * cells;
    auto iso = [seed, ground](double x, double y) {
        const double surface = ground + 40 * detail::fractalNoise(x / 60, 0.5, 4, seed);
        const double caves = detail::fractalNoise(x / 12, y / 12, 4, seed + 31);
        return std::max(surface - y, 0.4 - caves);
    };
    return detail::largestOutline(iso, cells);
}

// The corridors of a maze of k x k cells on a grid of unit squares: cell
// (i, j) is the square at (2i + 1, 2j + 1), and the square between two
// neighbouring cells is open when the tree joins them. Its outline runs
// along the sides of the open squares with the open ones on its left; a
// tree has no loop, so the outline is one ring, and no two open squares
// meet at a corner only. Its corners are its vertices.
inline Ring maze(int n, double angle = 0, uint32_t seed = 1) {
    const int k = std::max(2, static_cast<int>(std::lround(std::sqrt(n / 1.38))));
    const int side = 2 * k + 1;
    std::vector<uint8_t> open(static_cast<std::size_t>(side * side), 0);
    auto at = [side](int x, int y) { return static_cast<std::size_t>(y * side + x); };
    // A random depth-first tree of the cells.
    std::mt19937 rng(seed);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    open[at(1, 1)] = 1;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        int choices[4];
        int count = 0;
        for (int d = 0; d < 4; ++d) {
            const int ni = i + steps[d][0];
            const int nj = j + steps[d][1];
            if (ni >= 0 && nj >= 0 && ni < k && nj < k && !open[at(2 * ni + 1, 2 * nj + 1)]) choices[count++] = d;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int d = choices[std::uniform_int_distribution<int>(0, count - 1)(rng)];
        const int ni = i + steps[d][0];
        const int nj = j + steps[d][1];
        open[at(2 * i + 1 + steps[d][0], 2 * j + 1 + steps[d][1])] = 1;
        open[at(2 * ni + 1, 2 * nj + 1)] = 1;
        stack.emplace_back(ni, nj);
    }
    // Each grid point's outgoing side of the outline (-1: none).
    const int points = side + 1;
    std::vector<int> next(static_cast<std::size_t>(points * points), -1);
    auto id = [points](int x, int y) { return y * points + x; };
    auto isOpen = [&](int x, int y) { return x >= 0 && y >= 0 && x < side && y < side && open[at(x, y)]; };
    int first = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (!isOpen(x, y)) continue;
            if (!isOpen(x, y - 1)) next[static_cast<std::size_t>(first = id(x, y))] = id(x + 1, y);
            if (!isOpen(x + 1, y)) next[static_cast<std::size_t>(id(x + 1, y))] = id(x + 1, y + 1);
            if (!isOpen(x, y + 1)) next[static_cast<std::size_t>(id(x + 1, y + 1))] = id(x, y + 1);
            if (!isOpen(x - 1, y)) next[static_cast<std::size_t>(id(x, y + 1))] = id(x, y);
        }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    Ring ring;
    int p = first;
    do {
        const int q = next[static_cast<std::size_t>(p)];
        const int r = next[static_cast<std::size_t>(q)];
        // q is a corner where the outline turns.
        if (r - q != q - p) {
            const double x = q % points;
            const double y = q / points;
            ring.emplace_back(x * c - y * s, x * s + y * c);
        }
        p = q;
    } while (p != first);
    return ring;
}

// Two arms r = theta and r = -theta (half a turn apart at every radius, pi
// apart radially) joined at the centre, as the path t (cos |t|, sin |t|)
// for t from -T to T, widened by 0.4 each side (the path bends no tighter
// than a radius of 1/2), with straight ends.
inline Ring doubleSpiral(int n) {
    const int half = std::max(8, n / 2);
    const double turns = std::max(2.0, std::round(std::sqrt(static_cast<double>(n)) / 8));
    const double span = turns * 2 * std::numbers::pi;
    constexpr double kWidth = 0.4;
    Ring left;
    Ring right;
    for (int i = 0; i < half; ++i) {
        const double t = -span + 2 * span * i / (half - 1);
        const double a = std::fabs(t);
        const double px = t * std::cos(a);
        const double py = t * std::sin(a);
        // d/dt of the path, for t > 0 and t < 0 alike.
        const double sign = t < 0 ? -1 : 1;
        const double dx = std::cos(a) - t * std::sin(a) * sign;
        const double dy = std::sin(a) + t * std::cos(a) * sign;
        const double length = std::hypot(dx, dy);
        left.emplace_back(px - dy / length * kWidth, py + dx / length * kWidth);
        right.emplace_back(px + dy / length * kWidth, py - dx / length * kWidth);
    }
    std::reverse(right.begin(), right.end());
    left.insert(left.end(), right.begin(), right.end());
    return detail::counterClockwise(std::move(left));
}

inline Ring randomStar(int n, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    std::uniform_real_distribution<double> radius(250, 1000);
    std::vector<double> angles(static_cast<std::size_t>(n));
    for (double& a : angles) a = angle(rng);
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (double a : angles) {
        const double r = radius(rng);
        ring.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return ring;
}

// n random points in a square of 1000, the leftmost and rightmost joined by
// a chain through the points above the line between them and one through
// those below. A chain from a to b through the points of a convex part of
// the plane that has a and b on its border: a random point c of them, a
// random line through c and a point of the segment ab, the points on a's
// side joined from a to c within their part, those on b's from c to b.
// The parts do not overlap, so neither do their chains.
inline Ring randomPolygon(int n, uint32_t seed = 1) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> coordinate(0, 1000);
    std::uniform_real_distribution<double> along(0.05, 0.95);
    Ring points(static_cast<std::size_t>(std::max(n, 3)));
    for (Point& p : points) p = {coordinate(rng), coordinate(rng)};
    std::sort(points.begin(), points.end());
    auto side = [](const Point& a, const Point& b, const Point& p) {
        return (b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first) > 0;
    };
    const Point a = points.front();
    const Point b = points.back();
    std::vector<Point> inner(points.begin() + 1, points.end() - 1);
    const auto lower = std::partition(inner.begin(), inner.end(), [&](const Point& p) { return side(a, b, p); });
    // Tasks: a point to put out, or a chain from `from` to `to` through
    // inner[lo, hi) to lay.
    struct Task {
        Point from, to;
        std::size_t lo, hi;
        bool chain;
    };
    Ring ring;
    std::vector<Task> tasks{{a, b, 0, 0, false},
                            {b, a, static_cast<std::size_t>(lower - inner.begin()), inner.size(), true},
                            {b, b, 0, 0, false},
                            {a, b, 0, static_cast<std::size_t>(lower - inner.begin()), true}};
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        if (!task.chain) {
            ring.push_back(task.from);
            continue;
        }
        if (task.lo == task.hi) continue;
        const std::size_t pick = std::uniform_int_distribution<std::size_t>(task.lo, task.hi - 1)(rng);
        std::swap(inner[pick], inner[task.hi - 1]);
        const Point c = inner[task.hi - 1];
        const double t = along(rng);
        const Point q{task.from.first + t * (task.to.first - task.from.first),
                      task.from.second + t * (task.to.second - task.from.second)};
        const bool fromSide = side(c, q, task.from);
        const auto split = std::partition(inner.begin() + static_cast<std::ptrdiff_t>(task.lo),
                                          inner.begin() + static_cast<std::ptrdiff_t>(task.hi - 1),
                                          [&](const Point& p) { return side(c, q, p) == fromSide; });
        const auto mid = static_cast<std::size_t>(split - inner.begin());
        tasks.push_back({c, task.to, mid, task.hi - 1, true});
        tasks.push_back({c, c, 0, 0, false});
        tasks.push_back({task.from, c, task.lo, mid, true});
    }
    return detail::counterClockwise(std::move(ring));
}

inline Ring circle(int n) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        ring.emplace_back(1000 * std::cos(a), 1000 * std::sin(a));
    }
    return ring;
}

// Where circleWithHair(n) puts its hair vertex: on the edge that ends at
// the circle's lowest vertex (for n a multiple of 4), where a sweep from
// below starts.
inline std::size_t hairVertex(int n) { return static_cast<std::size_t>(3 * (n / 4)); }

// The circle of n vertices with one more 0.4 of the way along the edge
// before hairVertex(n), moved out by half the merge distance: n + 1
// vertices.
inline Ring circleWithHair(int n) {
    Ring ring = circle(n);
    const double hair = piecejudge::mergeDistance(ring) / 2;
    const std::size_t at = hairVertex(n);
    const Point a = ring[at - 1];
    const Point b = ring[at % ring.size()];
    const double ex = b.first - a.first;
    const double ey = b.second - a.second;
    const double length = std::hypot(ex, ey);
    // Out is to the right of the way from a to b.
    ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(at),
                {a.first + 0.4 * ex + hair * ey / length, a.second + 0.4 * ey - hair * ex / length});
    return ring;
}

// Lakes of half-width 1/4 centred in the unit cells of a square of side g
// (g x g >= count), filled a column at a time from the bottom; the slit of
// a column rises from the shore at the column's middle to its first lake,
// and from each lake's top to the next lake's bottom. The ring goes up a
// slit, left round the lake's bottom and up its left side (clockwise: the
// lake is outside), up the next slit, and back down round the right sides.
// The area is g^2 - count / 4.
inline Ring lakes(int count) {
    const int g = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    constexpr double r = 0.25;
    Ring ring{{0, 0}};
    for (int i = 0; i < g; ++i) {
        const int inColumn = std::clamp(count - i * g, 0, g);
        if (inColumn == 0) continue;
        const double x = i + 0.5;
        ring.emplace_back(x, 0);
        for (int j = 0; j < inColumn; ++j) {
            const double y = j + 0.5;
            ring.insert(ring.end(), {{x, y - r}, {x - r, y - r}, {x - r, y + r}});
            if (j + 1 < inColumn) ring.emplace_back(x, y + r);
        }
        for (int j = inColumn - 1; j >= 0; --j) {
            const double y = j + 0.5;
            if (j + 1 < inColumn) ring.emplace_back(x, y + r);
            ring.insert(ring.end(), {{x + r, y + r}, {x + r, y - r}, {x, y - r}});
        }
        ring.emplace_back(x, 0);
    }
    ring.insert(ring.end(), {{g, 0}, {g, g}, {0, g}});
    return ring;
}

namespace detail {

// The columns of holes that pinchedHoles and twinSlitHoles share: `count`
// holes in a g x g grid of unit cells (g x g >= count), filled a column at a
// time from the bottom, in a rectangle g wide and g + 1/2 high. Each hole
// has eight corners: its lowest and highest on the column's middle line,
// three on each side between them at a quarter, half and three quarters of
// its height, out from the middle line by 0.3 times 0.6 to 1 (at random)
// times sqrt(1/2), 1 and sqrt(1/2). Up each column the ring goes from the
// shore to the lowest corner of the first hole, round its left side to its
// highest corner, on to the next hole's lowest corner, and so on; then back
// down round the right sides. The holes lie outside, so the ring goes round
// them clockwise. Where `slit`, the hole spans half-height 0.3 each way
// (less up to a fifth, at random) from its cell's middle, and the ring goes
// from the shore (or a hole's highest corner) to the next lowest corner
// along a slit, and back along it on the way down. Else each hole's
// highest corner is the next one's lowest (or the first hole's lowest lies
// on the shore), at the cell's boundary moved up or down by up to 0.1 at
// random, and the last hole's highest lies up to 0.1 below its cell's top.
inline Ring holeColumns(int count, bool slit, uint32_t seed) {
    const int g = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    constexpr double kHalfWidth = 0.3;
    const double side[3] = {std::sqrt(0.5), 1, std::sqrt(0.5)};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Hole {
        double low, high;
        double left[3], right[3];
    };
    std::vector<Hole> holes;
    Ring ring{{0, 0}};
    for (int i = 0; i < g; ++i) {
        const int inColumn = std::clamp(count - i * g, 0, g);
        if (inColumn == 0) continue;
        const double x = i + 0.5;
        holes.assign(static_cast<std::size_t>(inColumn), Hole{});
        for (int j = 0; j < inColumn; ++j) {
            Hole& h = holes[static_cast<std::size_t>(j)];
            if (slit) {
                h.low = j + 0.5 - 0.3 * (1 - 0.2 * unit(rng));
                h.high = j + 0.5 + 0.3 * (1 - 0.2 * unit(rng));
            } else {
                // The joint with the hole below, or the shore.
                h.low = j == 0 ? 0 : holes[static_cast<std::size_t>(j - 1)].high;
                h.high = j + 1 + 0.1 * (j + 1 < inColumn ? 2 * unit(rng) - 1 : -unit(rng));
            }
            for (int k = 0; k < 3; ++k) {
                h.left[k] = x - kHalfWidth * side[k] * (0.6 + 0.4 * unit(rng));
                h.right[k] = x + kHalfWidth * side[k] * (0.6 + 0.4 * unit(rng));
            }
        }
        auto height = [](const Hole& h, int k) { return h.low + (h.high - h.low) * (k + 1) / 4; };
        if (slit) ring.emplace_back(x, 0);
        for (int j = 0; j < inColumn; ++j) {
            const Hole& h = holes[static_cast<std::size_t>(j)];
            ring.emplace_back(x, h.low);
            for (int k = 0; k < 3; ++k) ring.emplace_back(h.left[k], height(h, k));
            if (slit || j + 1 == inColumn) ring.emplace_back(x, h.high);
        }
        for (int j = inColumn - 1; j >= 0; --j) {
            const Hole& h = holes[static_cast<std::size_t>(j)];
            if (slit && j + 1 < inColumn) ring.emplace_back(x, h.high);
            for (int k = 2; k >= 0; --k) ring.emplace_back(h.right[k], height(h, k));
            ring.emplace_back(x, h.low);
        }
        if (slit) ring.emplace_back(x, 0);
    }
    const double top = g + 0.5;
    ring.insert(ring.end(), {{g, 0}, {g, top}, {0, top}});
    return ring;
}

}  // namespace detail

// See the list above: 4 + 8 holes + columns vertices, for (n - 4) / 8
// holes.
inline Ring pinchedHoles(int n, uint32_t seed = 1) {
    return detail::holeColumns(std::max(1, (n - 4) / 8), false, seed);
}

// See the list above: 4 + 10 holes + columns vertices, for (n - 4) / 10
// holes.
inline Ring twinSlitHoles(int n, uint32_t seed = 1) {
    return detail::holeColumns(std::max(1, (n - 4) / 10), true, seed);
}

inline Ring collinearWithApex(int n, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> along(0, 1000);
    Ring ring;
    for (int i = 0; i + 1 < n; ++i) ring.emplace_back(along(rng), 0);
    ring.emplace_back(500, 500);
    return ring;
}

// On the line y = x / 2: 0, -1, 2, -3, 4, ... along x.
inline Ring backAndForth(int n) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double x = i % 2 ? -i : i;
        ring.emplace_back(x, x / 2);
    }
    return ring;
}

// See the list above. Each unit of the strip's bottom is an edge of its
// own; its teeth stand 1e-4 apart from x = 0.45 on, each 8e-5 wide at the
// top edge, and the tips' heights are measured in the ring's merge distance
// (2^-46 of its extent).
inline Ring cascade(int groups, int teeth) {
    const double near = 0x1p-46 * std::max(1.0, static_cast<double>(groups));
    constexpr double kTop = 0.05;
    constexpr double kStep = 1e-4;
    constexpr double kHalfWidth = 4e-5;
    Ring ring;
    for (int g = 0; g <= groups; ++g) ring.emplace_back(g, 0);
    ring.emplace_back(groups, kTop);
    for (int g = groups - 1; g >= 0; --g) {
        // From the right, the farthest tip first.
        for (int k = 0; k < teeth; ++k) {
            const double x = g + 0.45 + (teeth - 1 - k) * kStep;
            const double share = teeth > 1 ? static_cast<double>(k) / (teeth - 1) : 1.0;
            const double height = near * (56.3 - 55.6 * share);
            ring.emplace_back(x + kHalfWidth, kTop);
            ring.emplace_back(x, height);
            ring.emplace_back(x - kHalfWidth, kTop);
        }
    }
    ring.emplace_back(0, kTop);
    return ring;
}

}  // namespace ringkinds
