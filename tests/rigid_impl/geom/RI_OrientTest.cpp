#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "core/Error.h"
#include "rigid_impl/geom/RI_Orient.h"

namespace ri_orient_test {

using rigid_impl::geom::ri_incircle;
using rigid_impl::geom::ri_orient;
using rigid_impl::geom::ri_orientSign;
using rigid_impl::geom::ri_orientValue;

struct Point {
    double x, y;
};

int sign(Point p, Point q, Point r) { return ri_orientSign(p.x, p.y, q.x, q.y, r.x, r.y); }

// Known answers, where the plain product rounds to zero or to the wrong
// side from one end of the edge.
TEST(OrientTest, SignsOfPointsOnAndBesideALine) {
    struct Case {
        const char* name;
        Point p, q, r;
        int expected;
    };
    const Case cases[] = {
        {"clearly left", {0, 0}, {1, 0}, {0, 1}, 1},
        {"clearly right", {0, 0}, {1, 0}, {0, -1}, -1},
        {"on the line", {-1, -1}, {2, 2}, {0.1, 0.1}, 0},
        {"on a line of slope one third", {0, 0}, {3, 1}, {6, 2}, 0},
        // 1.8e-16 below the line y = x, which the plain product calls on
        // it from one end.
        {"a hair below y = x", {-1, -1}, {2, 2}, {9.0588235294117623e-07, 9.0588235275673438e-07}, -1},
        {"a hair below y = x, from the other end",
         {2, 2},
         {-1, -1},
         {9.0588235294117623e-07, 9.0588235275673438e-07},
         1},
        {"one unit in the last place above y = x", {0, 0}, {1, 1}, {0.5, std::nextafter(0.5, 1.0)}, 1},
        {"one unit in the last place left of x = 1e17", {1e17, 0}, {1e17, 1}, {std::nextafter(1e17, 0.0), 0.5}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(c.p, c.q, c.r), c.expected) << c.name;
        EXPECT_EQ(sign(c.q, c.r, c.p), c.expected) << c.name << ", turned round";
        EXPECT_EQ(sign(c.q, c.p, c.r), -c.expected) << c.name << ", reversed";
    }
}

// Points within rounding of a line through two others: whichever end the
// test is taken from and whichever way round, it gives one answer.
TEST(OrientTest, OneAnswerFromEitherEndOfAnEdge) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> any(-10, 10);
    std::uniform_real_distribution<double> along(-0.5, 1.5);
    int disagreementsOfThePlainProduct = 0;
    for (int i = 0; i < 20000; ++i) {
        const Point p{any(rng), any(rng)};
        const Point q{any(rng), any(rng)};
        const double t = along(rng);
        const Point r{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        const int s = sign(p, q, r);
        ASSERT_EQ(sign(q, r, p), s) << i;
        ASSERT_EQ(sign(r, p, q), s) << i;
        ASSERT_EQ(sign(q, p, r), -s) << i;
        ASSERT_EQ(sign(p, r, q), -s) << i;
        ASSERT_EQ(sign(r, q, p), -s) << i;
        auto plain = [](Point a, Point b, Point c) {
            const double o = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            return (o > 0) - (o < 0);
        };
        if (plain(p, q, r) != -plain(q, p, r) || plain(p, q, r) != plain(q, r, p)) ++disagreementsOfThePlainProduct;
    }
    // The cases are hard ones: the plain product disagrees with itself on
    // many of them.
    EXPECT_GT(disagreementsOfThePlainProduct, 1000);
}

TEST(OrientTest, MagnitudeIsTwiceTheArea) {
    EXPECT_DOUBLE_EQ(ri_orient(0, 0, 4, 0, 0, 3), 12);
    EXPECT_DOUBLE_EQ(ri_orient(0, 0, 0, 3, 4, 0), -12);
    EXPECT_TRUE(std::isnan(ri_orient(0, 0, std::nan(""), 0, 1, 1)));
}

// A triangle with one corner far from the other two (a line fixed from far
// away, a point beside it): its value, twice its area, is the same taken
// from any corner to a few units in the last place, though from the far
// one its products cancel to a few of their digits.
TEST(OrientTest, ValueIsTheSameFromEveryCorner) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> far(-4000, 4000);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 2000; ++i) {
        const double scale = std::ldexp(1.0, -static_cast<int>(rng() % 40));
        const Point p{far(rng), far(rng)};
        const Point q{unit(rng) * scale, unit(rng) * scale};
        const Point r{q.x + unit(rng) * scale / 8, q.y + unit(rng) * scale / 8};
        const double fromNear = ri_orientValue(q.x, q.y, r.x, r.y, p.x, p.y);
        const double tolerance = 1e-14 * std::fabs(fromNear);
        ASSERT_NEAR(ri_orientValue(p.x, p.y, q.x, q.y, r.x, r.y), fromNear, tolerance) << i;
        ASSERT_NEAR(ri_orientValue(r.x, r.y, p.x, p.y, q.x, q.y), fromNear, tolerance) << i;
        ASSERT_EQ(ri_orientSign(p.x, p.y, q.x, q.y, r.x, r.y), (fromNear > 0) - (fromNear < 0)) << i;
    }
    EXPECT_EQ(ri_orientValue(0, 0, 4, 0, 0, 3), 12);
    EXPECT_EQ(ri_orientValue(-1, -1, 2, 2, 0.1, 0.1), 0);
}

int inCircle(Point a, Point b, Point c, Point d) { return ri_incircle(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y); }

// Known answers about the circle through three corners of a square, near
// the origin and far from it (where x * x + y * y alone rounds by more than
// the test measures): on it, a unit in the last place inside and outside.
TEST(OrientTest, InCircleNearAndFarFromTheOrigin) {
    struct Place {
        double origin, side;
    };
    const Place places[] = {{0, 1}, {0x1p30, 1}, {2.73e7, 0.5}, {0x1p83, 0x1p60}, {-0x1p83, 0x1p60}, {0, 1e-6}};
    for (const Place& at : places) {
        const double o = at.origin;
        const double s = at.side;
        const Point a{o, o}, b{o + s, o}, c{o + s, o + s}, d{o, o + s};
        EXPECT_EQ(inCircle(a, b, c, d), 0) << o;
        EXPECT_EQ(inCircle(a, b, c, {o, std::nextafter(o + s, o)}), 1) << o;
        EXPECT_EQ(inCircle(a, b, c, {o, std::nextafter(o + s, o + 2 * s)}), -1) << o;
        EXPECT_EQ(inCircle(a, b, c, {o + s / 2, o + s / 2}), 1) << o;
        EXPECT_EQ(inCircle(a, c, b, {o + s / 2, o + s / 2}), -1) << o << ", clockwise";
        EXPECT_EQ(inCircle(a, b, c, {o + 2 * s, o + 2 * s}), -1) << o;
    }
}

// Moved far from the origin by a power of two (which moves small whole
// numbers exactly), points keep the answer that the plain formula, exact
// for them at the origin, gives.
TEST(OrientTest, InCircleDoesNotChangeWhenMoved) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> any(-40, 40);
    int inside = 0, on = 0, outside = 0;
    for (int i = 0; i < 20000; ++i) {
        Point p[4];
        for (Point& q : p) q = {static_cast<double>(any(rng)), static_cast<double>(any(rng))};
        if (i % 4 == 0) {
            // The corners of a rectangle lie on one circle.
            p[1] = {p[2].x, p[0].y};
            p[3] = {p[0].x, p[2].y};
        }
        auto plain = [](Point a, Point b, Point c, Point d) {
            const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
                         cdy = c.y - d.y;
            const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                               (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                               (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
            return (det > 0) - (det < 0);
        };
        const int expected = plain(p[0], p[1], p[2], p[3]);
        (expected > 0 ? inside : expected < 0 ? outside : on) += 1;
        for (const double shift : {0.0, 0x1p30, -0x1p40}) {
            Point m[4];
            for (int k = 0; k < 4; ++k) m[k] = {p[k].x + shift, p[k].y - shift};
            ASSERT_EQ(inCircle(m[0], m[1], m[2], m[3]), expected) << i << " moved by " << shift;
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
    EXPECT_GT(on, 100);
}

// An expansion built step by step in a room its type does not bound runs
// out of it only where its parts do not merge (infinities, which near the
// largest doubles the parts of a product become): each operation then
// raises the named error before it writes a part past the room.
TEST(OrientTest, AnExpansionOutOfRoomIsANamedError) {
    using namespace rigid_impl::geom::orient_detail;
    auto infinite = [](int n) {
        Expansion e;
        e.n = n;
        for (int i = 0; i < n; ++i) e.t[i] = std::numeric_limits<double>::infinity();
        return e;
    };
    const Expansion wide = infinite(Expansion::kCapacity / 2 + 1);
    const Expansion narrow = infinite(2);
    const std::pair<const char*, std::function<void(Expansion&)>> operations[] = {
        {"sum", [&](Expansion& h) { expSum(wide, wide, h); }},
        {"scale", [&](Expansion& h) { expScale(wide, 2.0, h); }},
        {"product", [&](Expansion& h) { expProduct(wide, narrow, h); }},
    };
    for (const auto& [name, operation] : operations) {
        Expansion h;
        try {
            operation(h);
            ADD_FAILURE() << name << " fitted " << h.n << " parts in a room of " << Expansion::kCapacity;
        } catch (const core::Error& e) {
            EXPECT_NE(std::string(e.what()).find("exact arithmetic ran out of room"), std::string::npos) << name;
        }
    }
}

}  // namespace ri_orient_test
