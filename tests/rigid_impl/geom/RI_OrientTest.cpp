#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rigid_impl/geom/RI_Orient.h"

namespace ri_orient_test {

using rigid_impl::geom::ri_orient;
using rigid_impl::geom::ri_orientSign;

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

}  // namespace ri_orient_test
