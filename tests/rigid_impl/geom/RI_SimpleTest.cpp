#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "ToolkitRings.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_Simple.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"
#include "rigid_impl/geom/RI_Simplify.h"
#include "support/FreshPhysics.h"

namespace ri_simple_test {

using rigid_impl::geom::RI_GeomVert;
using rigid_impl::geom::RI_Simple;
using rigid_impl::geom::RI_SimpleEvent;
using rigid_impl::geom::RI_SimpleSeg;
using rigid_impl::geom::RI_SimpleSweep;
using rigid_impl::geom::RI_SimpleVert;
using rigid_impl::geom::RI_Simplify;
using toolkit_rings::Points;
using toolkit_rings::pointsOf;
using toolkit_rings::ringOf;

class SimpleTest : public testsupport::FreshPhysics {
protected:
    struct Seg {
        core::Ref<RI_SimpleVert> a;
        core::Ref<RI_SimpleVert> b;
        core::Ref<RI_SimpleSeg> s;
    };
    // An edge between two new points, the left end first.
    static Seg segment(double ax, double ay, double bx, double by) {
        Seg out{core::make<RI_SimpleVert>(), core::make<RI_SimpleVert>(), nullptr};
        out.a->x = ax;
        out.a->y = ay;
        out.b->x = bx;
        out.b->y = by;
        out.s = core::make<RI_SimpleSeg>();
        out.s->left = out.a.get();
        out.s->right = out.b.get();
        return out;
    }
    // The rings of a decomposition as point lists, each with its forced
    // points, and the rings given back.
    static std::vector<std::pair<Points, Points>> decompose(const Points& ring,
                                                            RI_Simple::Meetings how = RI_Simple::Meetings::Either) {
        RI_GeomVert* v = ringOf(ring);
        auto rings = RI_Simple::decompose(v, nullptr, how);
        toolkit_rings::dropRing(v);
        std::vector<std::pair<Points, Points>> out;
        while (!rings->empty()) {
            RI_GeomVert* r = rings->pop_unsafe().get();
            Points forced;
            const RI_GeomVert* p = r;
            do {
                if (p->forced) forced.emplace_back(p->x, p->y);
                p = p->next;
            } while (p != r);
            Points points = pointsOf(r);
            std::sort(points.begin(), points.end());
            std::sort(forced.begin(), forced.end());
            out.emplace_back(points, forced);
            EXPECT_GT(rigid_impl::geom::ri_ringShoelace(r), 0);  // counter-clockwise, y up
            toolkit_rings::dropRing(r);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SimpleTest, Orders) {
    auto p = core::make<RI_SimpleVert>();
    auto q = core::make<RI_SimpleVert>();
    p->x = 1;
    q->y = 1;
    EXPECT_TRUE(RI_SimpleVert::less_xy(p.get(), q.get()));  // y first
    auto s = core::make<RI_SimpleSeg>();
    EXPECT_TRUE(s->less_xy(q.get(), p.get()));  // x first
    q->x = 1;
    q->y = 0;
    EXPECT_FALSE(RI_SimpleVert::less_xy(p.get(), q.get()));
    EXPECT_FALSE(RI_SimpleVert::less_xy(q.get(), p.get()));
    auto cross = core::make<RI_SimpleEvent>();
    auto start = core::make<RI_SimpleEvent>();
    cross->vertex = p.get();
    start->vertex = q.get();
    cross->type = 0;
    start->type = 1;
    EXPECT_TRUE(RI_SimpleEvent::less_xy(cross.get(), start.get()));
    EXPECT_FALSE(RI_SimpleEvent::less_xy(start.get(), cross.get()));
}

TEST_F(SimpleTest, TouchesAndCrossings) {
    auto sweep = core::make<RI_SimpleSweep>();
    auto x1 = segment(0, 0, 2, 2);
    auto x2 = segment(0, 2, 2, 0);
    auto e = sweep->intersection(x1.s.get(), x2.s.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, 0);
    EXPECT_EQ(e->vertex->x, 1);
    EXPECT_EQ(e->vertex->y, 1);
    RI_SimpleVert::giveBack(e->vertex);
    RI_SimpleEvent::giveBack(e);

    auto flat = segment(0, 0, 2, 0);
    auto up = segment(1, 0, 1, 5);
    e = sweep->intersection(flat.s.get(), up.s.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->vertex, up.a.get());  // the end record itself
    RI_SimpleEvent::giveBack(e);

    auto parallel = segment(0, 1, 2, 1);
    EXPECT_EQ(sweep->intersection(flat.s.get(), parallel.s.get()), nullptr);
    auto a = segment(0, 0, 1, 0);
    auto b = segment(2, 0, 3, 0);
    EXPECT_TRUE(sweep->intersect(a.s.get(), b.s.get()));  // one line, apart
    auto shared = segment(0, 0, 1, 0);
    shared.s->left = a.a.get();
    EXPECT_FALSE(sweep->intersect(a.s.get(), shared.s.get()));
    for (Seg* s : {&x1, &x2, &flat, &up, &parallel, &a, &b, &shared}) s->s->left = s->s->right = nullptr;
}

TEST_F(SimpleTest, SimplicityOfRings) {
    struct Case {
        Points ring;
        bool simple;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false},
        {{{0, 0}, {4, 0}, {4, 3}, {2, 0}, {0, 3}}, false},
        {{{0, 0}, {2, 2}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}, false},
        // A vertex on a vertical edge, which the sweep's order of edges
        // leaves in doubt.
        {{{-3.5, -1}, {-1, 1.5}, {1.5, 1.5}, {1.5, -1}, {-1, 0}, {-1, 3.5}}, false},
        // An edge running back along its neighbour.
        {{{0, 0}, {4, 0}, {2, 0}, {2, 3}}, false},
        // A vertex on a vertical edge, both of whose other edges start
        // exactly where the vertical edge's box ends, at x = 4.
        {{{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 2}, {4, 2}, {2, 2}, {0, 4}}, false},
    };
    for (const Case& c : cases) {
        RI_GeomVert* v = ringOf(c.ring);
        EXPECT_EQ(RI_Simple::isSimple(v), c.simple);
        toolkit_rings::dropRing(v);
    }
}

// A ring folded back along a vertical line (an edge that runs back down the
// edge before it, or up past its start) is not simple, by the test of every
// pair as by the sweep, from whichever vertex and in whichever direction the
// ring is given: the edges along one vertical line tie in the pair test's
// order, and each of two neighbours must be tested for the other's far end.
TEST_F(SimpleTest, ARingFoldedAlongAVerticalLineIsNotSimpleFromEveryStart) {
    const Points folds[] = {
        {{0, 0}, {4, 0}, {4, 4}, {4, 2}, {2, 3}},
        {{0, 0}, {4, 0}, {4, 2}, {4, 4}, {4, 1}, {2, 3}},
        {{0, 0}, {2, 0}, {2, 3}, {2, 1}, {1, 1}, {0, 2}},
        {{0, 0}, {0, 3}, {0, 1}},
    };
    for (const Points& fold : folds) {
        for (const bool reversed : {false, true}) {
            Points ring = fold;
            if (reversed) std::reverse(ring.begin(), ring.end());
            for (std::size_t start = 0; start < ring.size(); ++start) {
                std::rotate(ring.begin(), ring.begin() + 1, ring.end());
                RI_GeomVert* v = ringOf(ring);
                EXPECT_FALSE(RI_Simple::isSimple(v)) << ::testing::PrintToString(ring);
                toolkit_rings::dropRing(v);
                std::vector<RI_Simple::RingPoint> points;
                for (const auto& [x, y] : ring) points.push_back({x, y});
                EXPECT_FALSE(RI_Simple::isSimpleBySweep(points)) << ::testing::PrintToString(ring);
            }
        }
    }
}

// Two crossings on one vertical line, x = 1, whose y (0 and 2^-52) differ by
// less than the rounding of a crossing's point: A and B cross at (1, 0), C
// and D, each A and B moved up by 2^-52, at (1, 2^-52), and A meets D and B
// meets C half way between. They are two crossings, put in order exactly,
// and every pair of edges that meets is told; the parallel pairs are not.
TEST_F(SimpleTest, TheSweepTellsTwoCrossingsOnOneVerticalLineApart) {
    const double u = 0x1p-52;
    const std::vector<RI_SimpleSweep::Point> points{{0, -1},     {2, 1},     {0, 1},     {2, -1},
                                                    {0, -1 + u}, {2, 1 + u}, {0, 1 + u}, {2, -1 + u}};
    const std::vector<RI_SimpleSweep::Edge> edges{{0, 1}, {2, 3}, {4, 5}, {6, 7}};  // A, B, C, D
    class Told final : public RI_SimpleSweep::Meetings {
    public:
        bool meet(uint32_t a, uint32_t b) override {
            pairs.emplace(std::min(a, b), std::max(a, b));
            return true;
        }
        std::set<std::pair<uint32_t, uint32_t>> pairs;
    };
    Told told;
    auto sweep = core::make<RI_SimpleSweep>();
    EXPECT_TRUE(sweep->run(points.data(), points.size(), edges.data(), edges.size(), told));
    const std::set<std::pair<uint32_t, uint32_t>> meeting{{0, 1}, {0, 3}, {1, 2}, {2, 3}};
    EXPECT_EQ(told.pairs, meeting);
}

// Whether no two edges of the ring share a point but two neighbours their
// vertex, by the exact test of every pair of edges: the oracle of the sweep.
bool simpleByEveryPair(const Points& ring) {
    using rigid_impl::geom::ri_orientSign;
    using P = std::pair<double, double>;
    const std::size_t n = ring.size();
    auto turn = [](const P& a, const P& b, const P& c) {
        return ri_orientSign(a.first, a.second, b.first, b.second, c.first, c.second);
    };
    auto within = [](const P& a, const P& b, const P& c) {
        return std::min(a.first, b.first) <= c.first && c.first <= std::max(a.first, b.first) &&
               std::min(a.second, b.second) <= c.second && c.second <= std::max(a.second, b.second);
    };
    auto on = [&](const P& a, const P& b, const P& c) { return turn(a, b, c) == 0 && within(a, b, c); };
    for (std::size_t i = 0; i < n; ++i)
        if (ring[i] == ring[(i + 1) % n]) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const P& a = ring[i];
        const P& b = ring[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j) {
            const P& c = ring[j];
            const P& d = ring[(j + 1) % n];
            const bool next = j == i + 1;
            const bool prev = (j + 1) % n == i;
            if (next || prev) {
                // Neighbours meet at their shared vertex only.
                if (next && (on(a, b, d) || on(c, d, a))) return false;
                if (prev && (on(a, b, c) || on(c, d, b))) return false;
                continue;
            }
            const int d1 = turn(a, b, c), d2 = turn(a, b, d), d3 = turn(c, d, a), d4 = turn(c, d, b);
            if (d1 * d2 < 0 && d3 * d4 < 0) return false;
            if (on(a, b, c) || on(a, b, d) || on(c, d, a) || on(c, d, b)) return false;
        }
    }
    return true;
}

// The sweep answers as the test of every pair of edges, on rings of every
// size, most of them full of what a sweep finds hard: points on a small grid
// (vertices on edges, edges along edges, vertical edges, repeated points,
// several edges through one crossing), combs whose teeth span one x range,
// and stars with a vertex moved.
TEST_F(SimpleTest, TheSweepAgreesWithTheTestOfEveryPair) {
    std::mt19937 rng(74);
    int simple = 0;
    int crossing = 0;
    for (int round = 0; round < 3000; ++round) {
        Points ring;
        const int n = 3 + static_cast<int>(rng() % 40);
        switch (round % 4) {
            case 0: {
                std::uniform_int_distribution<int> grid(0, 2 + round % 5);
                for (int i = 0; i < n; ++i) ring.push_back({grid(rng), grid(rng)});
                break;
            }
            case 1: {
                // A comb along x or y, teeth of random lengths, one point
                // moved onto the grid of the teeth.
                const bool turned = rng() % 2;
                const int teeth = 2 + n / 4;
                std::uniform_int_distribution<int> length(2, 4);
                Points comb{{0, 0}, {0, 2.0 * teeth}};
                for (int t = teeth - 1; t >= 0; --t) {
                    comb.emplace_back(length(rng), 2 * t + 1);
                    comb.emplace_back(1, 2 * t);
                }
                comb.back() = {1, 0};
                if (rng() % 2)
                    comb[rng() % comb.size()] = {static_cast<double>(rng() % 5),
                                                 static_cast<double>(rng() % (2 * teeth))};
                for (auto& [x, y] : comb)
                    if (turned) std::swap(x, y);
                ring = comb;
                break;
            }
            default: {
                std::uniform_real_distribution<double> unit(0.0, 1.0);
                for (int i = 0; i < n; ++i) {
                    const double a = (i + 0.5 * unit(rng)) * 2 * std::numbers::pi / n;
                    const double r = 1 + 9 * unit(rng);
                    ring.emplace_back(std::round(r * std::cos(a) * 4) / 4, std::round(r * std::sin(a) * 4) / 4);
                }
                if (round % 4 == 3) ring[rng() % ring.size()] = {static_cast<double>(rng() % 9) - 4, 0};
                break;
            }
        }
        std::vector<RI_Simple::RingPoint> points;
        for (const auto& [x, y] : ring) points.push_back({x, y});
        const bool expected = simpleByEveryPair(ring);
        ASSERT_EQ(RI_Simple::isSimpleBySweep(points), expected) << round << " " << ::testing::PrintToString(ring);
        RI_GeomVert* v = ringOf(ring);
        EXPECT_EQ(RI_Simple::isSimple(v), expected) << round;
        toolkit_rings::dropRing(v);
        (expected ? simple : crossing) += 1;
    }
    // Both answers, many times over.
    EXPECT_GT(simple, 300);
    EXPECT_GT(crossing, 300);
}

// A long ring (thousands of points, whose places are sorted by x in radix
// passes, then by y where the x tie) across x = 0: a battlement whose
// merlons, two points on each x, run from x = -800 to 800 (the top corner
// at 0 as -0), simple; and the same with one merlon's corner pulled down
// onto the base, or one edge carried across the merlon beside it, on either
// side of 0 and at it. Each answer is the sweep's, from three starts.
TEST_F(SimpleTest, ALongRingIsSweptInOrderAcrossZero) {
    constexpr int kHalf = 800;
    Points battlement{{-kHalf - 1.0, 0}, {kHalf + 1.0, 0}};
    for (int x = kHalf; x > -kHalf; x -= 2) {
        battlement.emplace_back(x, 2);
        battlement.emplace_back(x, 3);
        battlement.emplace_back(x - 1, 3);
        battlement.emplace_back(x - 1, 2);
    }
    battlement.emplace_back(-kHalf - 1.0, 2);
    // The index of the merlon corner (x, 2) taken first from the right.
    auto at = [](int x) { return static_cast<std::size_t>(2 + 2 * (kHalf - x)); };
    for (auto& [x, y] : battlement)
        if (x == 0 && y == 3) x = -0.0;
    struct Case {
        const char* what;
        int x;       // the merlon corner moved, (x, 2)
        double tox;  // to (tox, toy)
        double toy;
        bool simple;
    };
    const Case cases[] = {
        {"as built", 0, 0, 2, true},
        {"a corner on the base, left of 0", -400, -400, 0, false},
        {"a corner on the base, right of 0", 600, 600, 0, false},
        {"a corner on the base at 0", 0, -0.0, 0, false},
        {"a corner across the next merlon, left of 0", -200, -201.5, 2.5, false},
        {"a corner moved within its gap", 300, 300.25, 1, true},
    };
    for (const Case& c : cases) {
        Points ring = battlement;
        ring[at(c.x)] = {c.tox, c.toy};
        for (const std::size_t start : {std::size_t{0}, ring.size() / 3, at(c.x)}) {
            std::vector<RI_Simple::RingPoint> points;
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const auto& [x, y] = ring[(start + k) % ring.size()];
                points.push_back({x, y});
            }
            EXPECT_EQ(RI_Simple::isSimpleBySweep(points), c.simple) << c.what << ", from " << start;
        }
    }
}

TEST_F(SimpleTest, DecompositionTable) {
    // The rule's distance for points a hair apart of a ring 20 across.
    constexpr double kNear20 = 20 * 0x1p-46;
    using Rings = std::vector<std::pair<Points, Points>>;
    struct Case {
        Points ring;
        Rings rings;  // points and forced points, sorted
    };
    const Case cases[] = {
        {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {{{{0, 0}, {0, 2}, {2, 0}, {2, 2}}, {}}}},
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}},
         {{{{0, 0}, {0, 2}, {1, 1}}, {{1, 1}}}, {{{1, 1}, {2, 0}, {2, 2}}, {{1, 1}}}}},
        {{{0, 0}, {2, 2}, {4, 0}, {4, 4}, {2, 2}, {0, 4}},
         {{{{0, 0}, {0, 4}, {2, 2}}, {}}, {{{2, 2}, {4, 0}, {4, 4}}, {}}}},
        {{{0, 0}, {4, 0}, {4, 3}, {2, 0}, {0, 3}},
         {{{{0, 0}, {0, 3}, {2, 0}}, {{2, 0}}}, {{{2, 0}, {4, 0}, {4, 3}}, {{2, 0}}}}},
        // Repeated positions make no edge of their own.
        {{{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {{{{0, 0}, {0, 2}, {2, 0}, {2, 2}}, {}}}},
        // A vertex a hair from a corner is the corner, on whichever side of
        // x = 0 or y = 0 it lies (where the points' cells change), and the
        // cluster is forced.
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {-1e-14, 0}}, {{{{0, 0}, {0, 2}, {2, 0}, {2, 2}}, {{0, 0}}}}},
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {-1e-14, -1e-14}}, {{{{0, 0}, {0, 2}, {2, 0}, {2, 2}}, {{0, 0}}}}},
        {{{0, -1e-14}, {2, 0}, {2, 2}, {0, 2}, {-1e-14, 0}}, {{{{0, -1e-14}, {0, 2}, {2, 0}, {2, 2}}, {{0, -1e-14}}}}},
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, -1e-14}}, {{{{0, 0}, {0, 2}, {2, 0}, {2, 2}}, {{0, 0}}}}},
        // Holes, each joined to the outline by a cut from its leftmost point
        // to the last point seen left of it and one from its rightmost point
        // to the next point seen right of it: reached by a slit run twice
        // (the slit left out), ...
        {{{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}},
         {{{{0, 0}, {0, 6}, {2, 2}, {4, 2}, {4, 4}, {6, 0}}, {}},
          {{{0, 6}, {2, 2}, {2, 4}, {4, 4}, {6, 0}, {6, 6}}, {}}}},
        // ... touching the outline at its leftmost point, which joins it
        // there, ...
        {{{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 3}, {2, 4}, {4, 3}, {2, 2}, {0, 3}},
         {{{{0, 0}, {0, 3}, {2, 2}, {4, 3}, {6, 0}}, {}}, {{{0, 3}, {0, 6}, {2, 4}, {4, 3}, {6, 0}, {6, 6}}, {}}}},
        // ... and two that touch each other at a point, reached by a slit
        // from the top.
        {{{0, 0},
          {8, 0},
          {8, 6},
          {3, 6},
          {3, 4},
          {4, 3},
          {5, 4},
          {6, 3},
          {5, 2},
          {4, 3},
          {3, 2},
          {2, 3},
          {3, 4},
          {3, 6},
          {0, 6}},
         {{{{0, 0}, {0, 6}, {2, 3}, {3, 2}, {4, 3}, {5, 2}, {6, 3}, {8, 0}}, {}},
          {{{0, 6}, {2, 3}, {3, 4}, {3, 6}, {4, 3}, {5, 4}, {6, 3}, {8, 0}, {8, 6}}, {}}}},
        // A point just over the rule's distance (20 * 2^-46, `near`) beside
        // the start of the piece from the origin to (1.01, 1.01) near, within
        // the piece's reach but as far from its other end as the piece is
        // long: no cut, and nothing forced.
        {{{0, 0}, {1.01 * kNear20, 1.01 * kNear20}, {20, 0}, {20, -10}, {1.005 * kNear20, -0.99 * kNear20}},
         {{{{0, 0}, {1.005 * kNear20, -0.99 * kNear20}, {1.01 * kNear20, 1.01 * kNear20}, {20, -10}, {20, 0}}, {}}}},
    };
    for (const Case& c : cases) {
        Rings want = c.rings;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(decompose(c.ring), want);
    }
    // A ring of one vertex, or of one position, gives nothing and leaves nothing.
    EXPECT_TRUE(decompose({{1, 1}}).empty());
    EXPECT_TRUE(decompose({{1, 1}, {1, 1}, {1, 1}}).empty());
}

// The simple decomposition's pass finds the same cuts by the sweep as by
// testing every piece against every other and every point: the same pieces
// with the same forced points, on rings full of crossings, of edges along
// edges and of points a hair apart.
TEST_F(SimpleTest, TheDecompositionsSweepFindsWhatEveryPairFinds) {
    std::vector<Points> rings = {
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}},
        {{0, 0}, {4, 0}, {4, 1}, {3, 0}, {1, 0}, {1, 1}},
        {{0, 0}, {2, 6}, {4, 0}, {-1, 4}, {5, 4}},
        {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}},
        // Pieces that cross at (-7/3, 3), which the two ways of looking take
        // in another order: the crossing is one point whichever piece it is
        // worked out along.
        {{0, 4},  {-4, -3}, {-4, 4}, {0, -1}, {3, 3},  {-3, 3}, {-4, 4}, {0, 2}, {4, 3},   {3, -4}, {2, 4},
         {0, -2}, {-4, 0},  {-2, 4}, {-3, 1}, {-3, 4}, {3, 0},  {0, 0},  {0, 3}, {-4, -3}, {-3, 4}, {1, 4}},
        // Crossings and vertices a hair apart, far from the origin and near
        // it.
        {{0, 0}, {8, 7}, {16, 0}, {16, 14}, {7.9999999999999991, 7.0000000000000009}, {0, 14}},
        {{2, 2}, {-1, -4}, {-9.297e-07, -4}, {9.0588235294117623e-07, 9.0588235275673438e-07}, {-1, -1}},
        {{16, 18.500000235293935},
         {-3.5, -7.500000235293934},
         {-6.5, -11.499999882353032},
         {10, 10.499999941176515},
         {13, 14.50000017647045},
         {4, 2.5}},
        {{27299999.992287502, 25599999.925242499},
         {27299999.992287491, 25599999.92524251},
         {27300000.000020001, 25600000.003839999},
         {27299999.992468722, 25599999.92708464},
         {27300000.003855001, 25599999.991832498}},
        {{1073741824.0000176, -1073741824.0003264},
         {553648495.85072708, -553647760.2939316},
         {391.4883457004608, 391.48834570017874},
         {1073741824.0001452, -1073741824.0003748},
         {520093897.86127818, -520093494.13849795}},
    };
    {
        // A notch of many short, shallow edges whose tip lies a hair left of
        // the long vertical edge across from it, which passes within reach
        // of the tip, and only across its horizontal arm: among a few steep
        // edges, that one passes near no end and no vertical arm, and the
        // tip lies outside every steep edge's x range.
        Points notch{{0, 10}};
        for (int i = 0; i < 17; ++i) notch.emplace_back(0.25 * i, i % 2 ? 0.5 : 0.6);
        notch.emplace_back(5, 0);
        for (int i = 16; i >= 0; --i) notch.emplace_back(0.25 * i, i % 2 ? -0.5 : -0.6);
        for (const auto& corner : Points{{0, -10}, {5 + 1e-13, -10}, {5 + 1e-13, 10}}) notch.push_back(corner);
        rings.push_back(notch);
    }
    std::mt19937 rng(76);
    for (int round = 0; round < 45; ++round) {
        std::uniform_int_distribution<int> count(3, 30);
        std::uniform_int_distribution<int> grid(-4, 4);
        std::uniform_real_distribution<double> any(-10, 10);
        std::uniform_real_distribution<double> hair(-1e-13, 1e-13);
        Points ring;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            if (round % 3 == 0)
                ring.push_back({grid(rng), grid(rng)});
            else if (round % 3 == 1)
                ring.push_back({any(rng), any(rng)});
            else  // grid points, each moved by a hair
                ring.push_back({grid(rng) + hair(rng), grid(rng) + hair(rng)});
        }
        rings.push_back(ring);
    }
    for (const Points& ring : rings)
        EXPECT_EQ(decompose(ring, RI_Simple::Meetings::BySweep), decompose(ring, RI_Simple::Meetings::ByEveryPair))
            << ::testing::PrintToString(ring);
}

// A face whose outline comes back to one point three times: two holes
// touch the tip of a notch from below, each reached from it. The outline is
// split into its loops at every return, so each hole is a loop of its own
// and joined to the outline around it: the pieces are simple, cover the
// square less the notch and the holes, and no piece passes twice through
// the tip.
TEST_F(SimpleTest, HolesTouchingTheTipOfANotchAreEachAHole) {
    const Points ring{{0, 0}, {8, 0}, {8, 8}, {5, 8}, {4, 4}, {6, 3}, {5, 2},
                      {4, 4}, {3, 2}, {2, 3}, {4, 4}, {3, 8}, {0, 8}};
    RI_GeomVert* v = ringOf(ring);
    auto rings = RI_Simple::decompose(v, nullptr);
    toolkit_rings::dropRing(v);
    double area = 0;
    std::size_t pieces = 0;
    while (!rings->empty()) {
        RI_GeomVert* r = rings->pop_unsafe().get();
        ++pieces;
        EXPECT_TRUE(RI_Simple::isSimple(r)) << ::testing::PrintToString(pointsOf(r));
        std::size_t tips = 0;
        const RI_GeomVert* p = r;
        do {
            tips += p->x == 4 && p->y == 4;
            p = p->next;
        } while (p != r);
        EXPECT_LE(tips, 1u) << ::testing::PrintToString(pointsOf(r));
        area += rigid_impl::geom::ri_ringShoelace(r);
        toolkit_rings::dropRing(r);
    }
    EXPECT_GE(pieces, 2u);
    // Twice the area: 64 less the notch's 4 and the holes' 1.5 each.
    EXPECT_EQ(area, 2 * 57.0);
}

// A short edge that passes a hair beside a vertex (within the rule's
// distance of it, and crossing neither of the vertex's arms: only the cells
// of points near each other find it) takes the vertex in, whichever of the
// two comes first in the ring's order: the same pieces from every start,
// with the vertex forced.
TEST_F(SimpleTest, AShortEdgeAHairBesideAVertexTakesItInFromEveryStart) {
    // The rule's distance for a ring 32 across: 2^-41.
    constexpr double n = 0x1p-41;
    // V at the origin, its edges into the lower left; the short edge from
    // (1.3, 0.1) to (0.1, 1.3) rule distances passes it at 0.7 of the rule
    // in x and y.
    const Points ring{{0, 0},        {-16, -4}, {-16, 16}, {0.1 * n, 16}, {0.1 * n, 1.3 * n}, {1.3 * n, 0.1 * n},
                      {16, 0.1 * n}, {16, -16}, {-4, -16}};
    const auto first = decompose(ring);
    ASSERT_FALSE(first.empty());
    bool forced = false;
    for (const auto& [points, forcedPoints] : first)
        forced =
            forced || std::find(forcedPoints.begin(), forcedPoints.end(), std::pair(0.0, 0.0)) != forcedPoints.end();
    EXPECT_TRUE(forced);
    for (std::size_t start = 1; start < ring.size(); ++start) {
        Points turned(ring.begin() + static_cast<std::ptrdiff_t>(start), ring.end());
        turned.insert(turned.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(start));
        for (const auto how : {RI_Simple::Meetings::BySweep, RI_Simple::Meetings::ByEveryPair})
            EXPECT_EQ(decompose(turned, how), first) << "from " << start;
    }
}

TEST_F(SimpleTest, SimplifyKeepsForcedVertices) {
    struct Case {
        Points ring;
        std::vector<bool> forced;
        Points kept;
    };
    const Case cases[] = {
        // Forced vertices stay even on the chord.
        {{{0, 0}, {1, 0}, {2, 0}, {2, 2}}, {false, true, false, false}, {{1, 0}, {2, 0}, {2, 2}, {0, 0}}},
        // One forced vertex: the extreme of x + y farther from it in sum stays too.
        {{{0, 0}, {1, 0.001}, {2, 0}, {1, -0.001}}, {true, false, false, false}, {{0, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        RI_GeomVert* v = ringOf(c.ring);
        RI_GeomVert* p = v;
        for (bool f : c.forced) {
            p->forced = f;
            p = p->next;
        }
        RI_GeomVert* out = RI_Simplify::simplify(v, 0.1);
        Points got = pointsOf(out);
        Points want = c.kept;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        const RI_GeomVert* q = out;
        do {
            const bool wasForced = q->x == 1 && q->y == 0 && c.forced[1];
            if (wasForced) {
                EXPECT_TRUE(q->forced);
            }
            q = q->next;
        } while (q != out);
        toolkit_rings::dropRing(out);
        toolkit_rings::dropRing(v);
    }
    // A chord of zero length measures to its one position.
    auto a = core::make<rigid_impl::geom::RI_SimplifyV>();
    auto b = core::make<rigid_impl::geom::RI_SimplifyV>();
    auto v = core::make<rigid_impl::geom::RI_SimplifyV>();
    v->x = 3;
    v->y = 4;
    EXPECT_EQ(RI_Simplify::distance(v.get(), a.get(), b.get()), 25);
    b->x = 1;  // beyond the end: measured to it
    EXPECT_EQ(RI_Simplify::distance(v.get(), a.get(), b.get()), 20);
}

}  // namespace ri_simple_test
