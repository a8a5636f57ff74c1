// The pieces of the monotone, triangular and convex decompositions, held to
// the toolkit's one rule for points a hair apart (RI_RingTolerance.h): no
// piece is thinner than the ring's merge distance, the pieces cover the ring
// but for slivers the rule leaves out (said in the call's one trace line),
// and each piece is simple and made of the ring's own vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "core/Trace.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "support/FreshPhysics.h"
#include "support/physics/GeomPolyPoints.h"
#include "support/physics/ToolkitPieceJudge.h"

namespace geom_poly_pieces_test {

using geompolypoints::contentsOf;
using geompolypoints::Point;
using geompolypoints::Points;
using geompolypoints::pointsOf;
using geompolypoints::polyOf;
using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;

// The ring's merge distance, as the toolkit takes it (RI_RingTolerance.h).
double ruleNear(const Points& ring) { return piecejudge::mergeDistance(ring); }

// Twice the area of a ring, summed about its first vertex from sides good
// to a few units in the last place.
double twiceArea(const Points& ring) {
    double sum = 0;
    for (std::size_t i = 1; i + 1 < ring.size(); ++i)
        sum += rigid_impl::geom::ri_orientValue(ring[0].first, ring[0].second, ring[i].first, ring[i].second,
                                                ring[i + 1].first, ring[i + 1].second);
    return std::fabs(sum);
}

// A piece's width: twice its area over its longest edge (for a triangle,
// its least height).
double widthOf(const Points& ring) {
    double longest = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& [ax, ay] = ring[i];
        const auto& [bx, by] = ring[(i + 1) % ring.size()];
        longest = std::max(longest, std::hypot(bx - ax, by - ay));
    }
    return twiceArea(ring) / longest;
}

// A circle of n vertices of radius r about (cx, cy), with vertex k moved to
// the middle of its neighbours and then `off` (relative to r) outward.
Points circleWithAVertexOffItsChord(int n, double r, double cx, double cy, int k, double off) {
    Points ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    const Point& p = ring[(k + n - 1) % n];
    const Point& q = ring[(k + 1) % n];
    const double a = 2 * std::numbers::pi * k / n;
    ring[k] = {(p.first + q.first) / 2 + off * r * std::cos(a), (p.second + q.second) / 2 + off * r * std::sin(a)};
    return ring;
}

// The outline of a maze of n x n cells carved by a random walk, traced at
// every grid point it passes (so that its straight walls hold runs of
// vertices on one line, and its corridors vertices on the lines of walls
// across them), counter-clockwise, turned by `turn` radians and scaled.
Points turnedMaze(int n, std::uint32_t seed, double turn, double scale) {
    const int side = 2 * n + 1;
    std::vector<char> open(static_cast<std::size_t>(side * side), 0);
    auto at = [side](int x, int y) { return static_cast<std::size_t>(y * side + x); };
    std::mt19937 rng(seed);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    open[at(1, 1)] = 1;
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        std::vector<std::pair<int, int>> ways;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx >= 0 && ny >= 0 && nx < n && ny < n && !open[at(2 * nx + 1, 2 * ny + 1)]) ways.emplace_back(dx, dy);
        }
        if (ways.empty()) {
            stack.pop_back();
            continue;
        }
        const auto [dx, dy] = ways[std::uniform_int_distribution<std::size_t>(0, ways.size() - 1)(rng)];
        open[at(2 * cx + 1 + dx, 2 * cy + 1 + dy)] = 1;
        open[at(2 * (cx + dx) + 1, 2 * (cy + dy) + 1)] = 1;
        stack.emplace_back(cx + dx, cy + dy);
    }
    // Each open cell's sides that face a closed one, counter-clockwise about
    // the cell: from each grid point one such side leaves (the carved cells
    // never meet at a corner alone).
    std::map<std::pair<int, int>, std::pair<int, int>> after;
    auto isOpen = [&](int x, int y) { return x >= 0 && y >= 0 && x < side && y < side && open[at(x, y)]; };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!isOpen(x, y)) continue;
            if (!isOpen(x, y - 1)) after[{x, y}] = {x + 1, y};
            if (!isOpen(x + 1, y)) after[{x + 1, y}] = {x + 1, y + 1};
            if (!isOpen(x, y + 1)) after[{x + 1, y + 1}] = {x, y + 1};
            if (!isOpen(x - 1, y)) after[{x, y + 1}] = {x, y};
        }
    }
    Points ring;
    const std::pair<int, int> start = after.begin()->first;
    std::pair<int, int> p = start;
    const double c = std::cos(turn), s = std::sin(turn);
    do {
        ring.emplace_back(scale * (c * p.first - s * p.second), scale * (s * p.first + c * p.second));
        p = after.at(p);
    } while (p != start);
    return ring;
}

class GeomPolyPiecesTest : public testsupport::FreshPhysics {};

// Rings whose vertices lie a hair (far below the merge distance, far above
// their rounding) from lines through others: a vertex off the chord of its
// neighbours, and the runs of grid points along a maze's walls turned so
// that they round off their lines. Every piece is wider than the rule,
// simple, made of the ring's vertices, and the pieces cover the ring.
TEST_F(GeomPolyPiecesTest, NoPieceIsThinnerThanTheRule) {
    struct Case {
        const char* name;
        Points ring;
        // How much of the ring's area the pieces may leave uncovered:
        // rounding, and the slivers the rule leaves out.
        double uncovered = 1e-9;
    };
    const Case cases[] = {
        {"a circle with a vertex a hair outside its neighbours' chord, at its top",
         circleWithAVertexOffItsChord(400, 1000, 3, -2, 100, 1e-14)},
        {"a circle with a vertex a hair inside its neighbours' chord, at its top",
         circleWithAVertexOffItsChord(400, 1000, 3, -2, 100, -1e-14)},
        {"a circle with a vertex a hair outside its neighbours' chord, at its bottom",
         circleWithAVertexOffItsChord(400, 1000, 3, -2, 300, 1e-14)},
        {"a maze turned half a radian", turnedMaze(7, 2, 0.5, 7)},
        {"a maze turned half a radian, far below its cells' size", turnedMaze(8, 2, 0.5, 1e-3)},
        // A square whose top vertex lies a hair above its neighbours' chord,
        // and a spike from the bottom whose tip lies between the two:
        // taking out the top vertex would leave the tip beyond the chord, so
        // the ring's simple pieces under the rule are swept instead.
        {"a spike to within a hair of a vertex a hair above its neighbours' chord",
         {{0, 0}, {4, 0}, {5.5, 10 + 5e-14}, {6, 0}, {10, 0}, {10, 10}, {5, 10 + 1e-13}, {0, 10}}},
        // A simple sliver whose vertices lie more than four merge distances
        // apart, one of them a hair from the line through two others: the
        // triangle it makes with them (8.4e-9 of the ring) is left out.
        {"a sliver",
         {{0, 1e-5}, {10000, 3333.3333433333328}, {10000, 3333.333333333333}, {5000, 1666.6666716666664}, {0, 0}},
         1e-8},
    };
    const std::pair<const char*, std::function<core::Ref<GeomPolyList>(GeomPoly&)>> decompositions[] = {
        {"monotone", [](GeomPoly& p) { return p.monotoneDecomposition(); }},
        {"triangular", [](GeomPoly& p) { return p.triangularDecomposition(false); }},
        {"triangular, Delaunay", [](GeomPoly& p) { return p.triangularDecomposition(true); }},
        {"convex", [](GeomPoly& p) { return p.convexDecomposition(false); }},
        {"convex, Delaunay", [](GeomPoly& p) { return p.convexDecomposition(true); }},
    };
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const Case& c : cases) {
        auto p = polyOf(c.ring);
        ASSERT_TRUE(p->isSimple()) << c.name;
        const double near = ruleNear(c.ring);
        const double area = twiceArea(c.ring);
        const std::set<Point> vertices(c.ring.begin(), c.ring.end());
        for (const auto& [what, decompose] : decompositions) {
            lines.clear();
            const std::vector<Points> pieces = contentsOf(decompose(*p));
            EXPECT_FALSE(pieces.empty()) << c.name << ", " << what;
            EXPECT_LE(lines.size(), 1u) << c.name << ", " << what;
            double sum = 0;
            for (const Points& piece : pieces) {
                EXPECT_GT(widthOf(piece), near) << c.name << ", " << what << ": " << polyOf(piece)->toString();
                EXPECT_TRUE(polyOf(piece)->isSimple()) << c.name << ", " << what;
                for (const Point& v : piece)
                    EXPECT_TRUE(vertices.count(v)) << c.name << ", " << what << ": " << v.first << " " << v.second;
                sum += twiceArea(piece);
            }
            // The pieces cover the ring but for rounding and the slivers the
            // rule leaves out.
            EXPECT_NEAR(sum, area, c.uncovered * area) << c.name << ", " << what;
        }
    }
    core::setTraceOutput(old);
}

// At unit size a piece thinner than the rule is a degenerate polygon: each
// triangle of a maze turned half a radian (cells 7 across) makes a valid
// physics polygon.
TEST_F(GeomPolyPiecesTest, ThePiecesOfATurnedMazeAreValidPolygons) {
    auto maze = polyOf(turnedMaze(7, 2, 0.5, 7));
    for (const bool convex : {false, true}) {
        auto pieces = convex ? maze->convexDecomposition(false) : maze->triangularDecomposition(false);
        for (int32_t i = 0; i < pieces->get_length(); ++i) {
            auto shape = core::make<rigid::shape::Polygon>(core::Value(pieces->at(i)));
            EXPECT_EQ(shape->validity(), rigid::shape::ValidationResult::get_VALID())
                << convex << ": " << pieces->at(i)->toString();
        }
    }
}

// The sliver's triangles: its vertex a hair from the line through two
// others makes a triangle of exact area 6.3e-10 whose plain sum of signed
// area is 0. The triangulation gives all three triangles, or leaves that one
// out by the rule (exactly: it is far thinner than the merge distance) and
// says so on the trace; never silently.
TEST_F(GeomPolyPiecesTest, APieceIsLeftOutByTheRuleAndSaidSo) {
    const Points sliver{
        {0, 1e-5}, {10000, 3333.3333433333328}, {10000, 3333.333333333333}, {5000, 1666.6666716666664}, {0, 0}};
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const bool delaunay : {false, true}) {
        lines.clear();
        const std::size_t pieces = contentsOf(polyOf(sliver)->triangularDecomposition(delaunay)).size();
        const std::size_t leftOut = 3 - pieces;
        if (leftOut == 0) {
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            ASSERT_EQ(lines.size(), 1u) << delaunay;
            EXPECT_NE(lines[0].find("triangularDecomposition left out " + std::to_string(leftOut) + " piece"),
                      std::string::npos)
                << lines[0];
        }
    }
    core::setTraceOutput(old);
}

// A vertex 7e-15 from an edge it does not touch (the ring is simple, and
// cleaning leaves it): the sweep's diagonal through that vertex cuts off a
// piece narrower than the rule, which the monotone decomposition leaves out
// and says so in its one trace line, with the count.
TEST_F(GeomPolyPiecesTest, TheMonotoneDecompositionSaysWhatItLeftOut) {
    const Points ring{{0.25, 1},  {0.75, 4},     {1.25, 8},
                      {-0.25, 1}, {-6.75, 7.5},  {-2.75, 1},
                      {-8, 0.25}, {-5.5, -8.25}, {-1.4684112739355204, 2.2184112739355104},
                      {1.75, -1}};
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    auto p = polyOf(ring);
    ASSERT_TRUE(p->isSimple());
    const std::vector<Points> pieces = contentsOf(p->monotoneDecomposition());
    core::setTraceOutput(old);
    EXPECT_FALSE(pieces.empty());
    double sum = 0;
    for (const Points& piece : pieces) sum += twiceArea(piece);
    EXPECT_NEAR(sum, twiceArea(ring), 1e-9 * twiceArea(ring));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("monotoneDecomposition left out 1 piece narrower"), std::string::npos) << lines[0];
}

// A spike 2 long on a unit square, its base 1.5 merge distances wide: a
// ring of its own it would enclose nothing (twice its area is below the
// rule's distance times its outline), but as a piece it is wider than the
// rule (twice its area over its longest edge), and every decomposition
// keeps it, with no word on the trace.
TEST_F(GeomPolyPiecesTest, APieceWiderThanTheRuleStays) {
    const double base = 1.5 * 0x1p-46 * 3;
    const Points ring{{0, 0}, {1, 0}, {1, 1}, {0.5 + base / 2, 1}, {0.5, 3}, {0.5 - base / 2, 1}, {0, 1}};
    ASSERT_EQ(ruleNear(ring), 0x1p-46 * 3);
    const std::pair<const char*, std::function<core::Ref<GeomPolyList>(GeomPoly&)>> decompositions[] = {
        {"monotone", [](GeomPoly& p) { return p.monotoneDecomposition(); }},
        {"triangular", [](GeomPoly& p) { return p.triangularDecomposition(false); }},
        {"convex", [](GeomPoly& p) { return p.convexDecomposition(false); }},
    };
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const auto& [what, decompose] : decompositions) {
        lines.clear();
        bool tip = false;
        for (const Points& piece : contentsOf(decompose(*polyOf(ring))))
            tip = tip || std::find(piece.begin(), piece.end(), Point{0.5, 3}) != piece.end();
        EXPECT_TRUE(tip) << what;
        EXPECT_TRUE(lines.empty()) << what << ": " << lines.front();
    }
    core::setTraceOutput(old);
}

// A ring in the subnormal range: a crossing the simple decomposition works
// out at unit size, half a unit in the last place from the ring's points,
// rounds onto one of them when brought back. The piece it closed would be
// (a, a, b): points that round onto one become one, so the piece, no
// longer enclosing anything, is left out, and the trace says so; every
// piece given is simple.
TEST_F(GeomPolyPiecesTest, PiecesBroughtBackToASubnormalSizeStaySimple) {
    const double unit = std::numeric_limits<double>::denorm_min();
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const double at : {0.0, 1e-311}) {
        lines.clear();
        // A bow tie one unit across, whose crossing lies half a unit off.
        const Points bowTie{{at, at}, {at + unit, at + unit}, {at + unit, at}, {at, at + unit}};
        const std::vector<Points> pieces = contentsOf(polyOf(bowTie)->simpleDecomposition());
        ASSERT_EQ(pieces.size(), 1u) << at;
        for (const Points& piece : pieces) {
            EXPECT_EQ(piece.size(), 3u) << at;
            EXPECT_EQ(std::set<Point>(piece.begin(), piece.end()).size(), piece.size()) << at;
            EXPECT_TRUE(polyOf(piece)->isSimple()) << at;
        }
        ASSERT_EQ(lines.size(), 1u) << at;
        EXPECT_NE(lines[0].find("simpleDecomposition left out 1 piece"), std::string::npos) << lines[0];
    }
    core::setTraceOutput(old);
}

}  // namespace geom_poly_pieces_test
