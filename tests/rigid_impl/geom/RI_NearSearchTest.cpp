#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "rigid_impl/geom/RI_NearSearch.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "support/FreshPhysics.h"

namespace ri_near_search_test {

using rigid_impl::geom::RI_NearSearch;
using Point = RI_NearSearch::Point;
using Edge = RI_NearSearch::Edge;
using Pairs = std::set<std::pair<uint32_t, uint32_t>>;

class NearSearchTest : public testsupport::FreshPhysics {};

// What the search tells, each pair once.
class Collect final : public RI_NearSearch::Found {
public:
    bool meet(uint32_t a, uint32_t b) override {
        meetings.insert({std::min(a, b), std::max(a, b)});
        return true;
    }
    void near(uint32_t edge, uint32_t point) override { nearPoints.insert({edge, point}); }
    void same(uint32_t p, uint32_t q) override {
        EXPECT_TRUE(samePoints.insert({std::min(p, q), std::max(p, q)}).second) << "told twice";
    }
    Pairs meetings;
    Pairs nearPoints;
    Pairs samePoints;
};

int turn(const Point& p, const Point& q, const Point& r) {
    return rigid_impl::geom::ri_orientSign(p.x, p.y, q.x, q.y, r.x, r.y);
}
bool within(const Point& a, const Point& b, const Point& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// The every-pair answer: two edges meet where they share a point but a
// common end, or run along each other from one; an edge passes near a
// point, not its end, by ri_passesNear; two points are one by
// ri_samePoint.
void everyPair(const std::vector<Point>& points, const std::vector<Edge>& edges, double near, Pairs& meetings,
               Pairs& nearPoints, Pairs& samePoints) {
    for (uint32_t p = 0; p < points.size(); ++p)
        for (uint32_t q = p + 1; q < points.size(); ++q)
            if (near > 0 && rigid_impl::geom::ri_samePoint(points[p].x, points[p].y, points[q].x, points[q].y, near))
                samePoints.insert({p, q});
    for (uint32_t i = 0; i < edges.size(); ++i) {
        const Point& a = points[edges[i].a];
        const Point& b = points[edges[i].b];
        for (uint32_t p = 0; p < points.size(); ++p)
            if (near > 0 && p != edges[i].a && p != edges[i].b &&
                rigid_impl::geom::ri_passesNear(a.x, a.y, b.x, b.y, points[p].x, points[p].y, near))
                nearPoints.insert({i, p});
        for (uint32_t j = i + 1; j < edges.size(); ++j) {
            const Edge& e = edges[i];
            const Edge& f = edges[j];
            const Point& c = points[f.a];
            const Point& d = points[f.b];
            const uint32_t shared = e.a == f.a || e.a == f.b ? e.a : (e.b == f.a || e.b == f.b ? e.b : UINT32_MAX);
            bool meet;
            if (shared != UINT32_MAX) {
                const Point& o = points[shared];
                const Point& p = points[e.a == shared ? e.b : e.a];
                const Point& q = points[f.a == shared ? f.b : f.a];
                auto dir = [](double from, double to) { return (to > from) - (to < from); };
                meet = turn(o, p, q) == 0 && dir(o.x, p.x) == dir(o.x, q.x) && dir(o.y, p.y) == dir(o.y, q.y);
            } else {
                const int o1 = turn(a, b, c);
                const int o2 = turn(a, b, d);
                const int o3 = turn(c, d, a);
                const int o4 = turn(c, d, b);
                meet = (o1 * o2 < 0 && o3 * o4 < 0) || (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) ||
                       (o3 == 0 && within(c, d, a)) || (o4 == 0 && within(c, d, b));
            }
            if (meet) meetings.insert({i, j});
        }
    }
}

// The search finds what testing every pair finds, on rings of grid points
// (edges along edges, through points, crossing at points), of points
// anywhere, of grid points moved by a hair, and of points of a tall grid
// moved by a hair (edges rising 1 to 160 times as far as they run, through
// or a hair beside points), at the ring's own merge distance and at
// distances that reach far, and with none: the same meetings, edges near
// points and points that are one.
TEST_F(NearSearchTest, FindsWhatTheTestOfEveryPairFinds) {
    std::mt19937 rng(87);
    std::uniform_int_distribution<int> count(3, 60);
    std::uniform_int_distribution<int> grid(-4, 4);
    std::uniform_real_distribution<double> any(-10, 10);
    std::uniform_real_distribution<double> hair(-3e-13, 3e-13);
    std::uniform_int_distribution<int> column(-2, 2);
    std::uniform_int_distribution<int> row(-80, 80);
    std::size_t meetings = 0;
    std::size_t nearPoints = 0;
    std::size_t samePoints = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<Point> points;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            Point p;
            if (round % 4 == 0)
                p = {static_cast<double>(grid(rng)), static_cast<double>(grid(rng))};
            else if (round % 4 == 1)
                p = {any(rng), any(rng)};
            else if (round % 4 == 2)
                p = {grid(rng) + hair(rng), grid(rng) + hair(rng)};
            else
                p = {column(rng) + hair(rng), row(rng) + hair(rng)};
            // One point per position.
            if (std::none_of(points.begin(), points.end(), [&p](const Point& q) { return q.x == p.x && q.y == p.y; }))
                points.push_back(p);
        }
        if (points.size() < 3) continue;
        std::vector<Edge> edges;
        for (uint32_t i = 0; i < points.size(); ++i)
            edges.push_back({i, static_cast<uint32_t>((i + 1) % points.size())});
        const double rule = 10 * 0x1p-46;
        const double nears[] = {0, rule, 0.05, 0.5};
        RI_NearSearch search;
        for (const double near : nears) {
            Collect found;
            ASSERT_TRUE(search.run(points.data(), points.size(), edges.data(), edges.size(), near, found));
            Pairs wantMeetings;
            Pairs wantNear;
            Pairs wantSame;
            everyPair(points, edges, near, wantMeetings, wantNear, wantSame);
            EXPECT_EQ(found.meetings, wantMeetings) << "round " << round << " near " << near;
            EXPECT_EQ(found.nearPoints, wantNear) << "round " << round << " near " << near;
            EXPECT_EQ(found.samePoints, wantSame) << "round " << round << " near " << near;
            samePoints += wantSame.size();
            meetings += wantMeetings.size();
            nearPoints += wantNear.size();
        }
    }
    // The rings meet and pass near points often enough to tell.
    EXPECT_GT(meetings, 1000u);
    EXPECT_GT(nearPoints, 1000u);
    EXPECT_GT(samePoints, 100u);
}

}  // namespace ri_near_search_test
