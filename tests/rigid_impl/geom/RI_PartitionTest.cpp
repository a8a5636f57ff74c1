#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <optional>

#include "ToolkitRings.h"
#include "rigid/Config.h"
#include "rigid_impl/geom/RI_Convex.h"
#include "rigid_impl/geom/RI_Monotone.h"
#include "rigid_impl/geom/RI_PartitionPair.h"
#include "rigid_impl/geom/RI_PartitionedPoly.h"
#include "rigid_impl/geom/RI_Triangular.h"
#include "support/FreshPhysics.h"

namespace ri_partition_test {

using rigid_impl::geom::RI_Convex;
using rigid_impl::geom::RI_GeomVert;
using rigid_impl::geom::RI_Monotone;
using rigid_impl::geom::RI_PartitionedPoly;
using rigid_impl::geom::RI_PartitionPair;
using rigid_impl::geom::RI_PartitionVertex;
using rigid_impl::geom::RI_Triangular;
using toolkit_rings::diagonalsOf;
using toolkit_rings::Points;
using toolkit_rings::pointsOf;
using toolkit_rings::ringOf;
using toolkit_rings::vertexAt;

class PartitionTest : public testsupport::FreshPhysics {
protected:
    // A partition polygon copied from the points, the source ring given
    // back: cleaned by the ring's own rule for points a hair apart, or by
    // `near` when given (0: only points exactly one, and vertices exactly
    // on the line through their neighbours, go).
    static core::Ref<RI_PartitionedPoly> partition(const Points& points, std::optional<double> near = {}) {
        RI_GeomVert* ring = ringOf(points);
        auto p = core::make<RI_PartitionedPoly>();
        if (near)
            p->init(ring, *near);
        else
            p->init(ring);
        toolkit_rings::dropRing(ring);
        return p;
    }
    // Every diagonal once, as (smaller id end, other end).
    static std::vector<Points> diagonalPairs(const RI_PartitionedPoly& p) {
        std::vector<Points> out;
        RI_PartitionVertex* v = p.vertices;
        do {
            for (auto* n = v->diagonals->head; n; n = n->next)
                if (v->id < n->elt->id) out.push_back({{v->x, v->y}, {n->elt->x, n->elt->y}});
            v = v->next;
        } while (v != p.vertices);
        return out;
    }
    static bool hasDiagonal(const RI_PartitionedPoly& p, Points ends) {
        RI_PartitionVertex* a = vertexAt(p, ends[0].first, ends[0].second);
        RI_PartitionVertex* b = vertexAt(p, ends[1].first, ends[1].second);
        return a && b && a->diagonals->has(b) && b->diagonals->has(a);
    }
    static void release(RI_PartitionedPoly& p) { p.releaseRing(); }
};

TEST_F(PartitionTest, CopiesCounterClockwiseWhateverTheSourceWinding) {
    struct Case {
        Points source;
        Points copy;  // from the copy of the source's last vertex
        std::optional<double> near = {};
    };
    // A sliver of area 1.2e-10 far from the origin, counter-clockwise,
    // whose plain sum of signed area rounds to 0. It is thinner than the
    // ring's own rule, which would clean it away: cleaned by no distance.
    const Points sliver{{27299999.95433, 25599999.9228975},
                        {27300000.026895, 25600000.003855},
                        {27299999.99543127, 25599999.968752336},
                        {27299999.956597656, 25599999.925427422}};
    const Case cases[] = {
        {{{0, 0}, {4, 0}, {0, 3}}, {{0, 3}, {0, 0}, {4, 0}}},
        {{{0, 0}, {0, 3}, {4, 0}}, {{4, 0}, {0, 3}, {0, 0}}},
        {sliver, {sliver[3], sliver[0], sliver[1], sliver[2]}, 0},
    };
    for (const Case& c : cases) {
        auto p = partition(c.source, c.near);
        EXPECT_EQ(pointsOf(p->vertices), c.copy);
        // The area about the copy's first point, where it rounds least.
        const Points copy = pointsOf(p->vertices);
        double twice = 0;
        for (std::size_t i = 0; i < copy.size(); ++i) {
            const auto& [ax, ay] = copy[i];
            const auto& [bx, by] = copy[(i + 1) % copy.size()];
            twice += (ax - copy[0].first) * (by - copy[0].second) - (bx - copy[0].first) * (ay - copy[0].second);
        }
        EXPECT_GT(twice, 0);
        release(*p);
    }
}

TEST_F(PartitionTest, CleaningDropsCoincidentAndCollinearVertices) {
    struct Case {
        Points source;
        std::size_t kept;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},  // on a side
        {{{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},  // repeated
        {{{0, 0}, {2, 0}}, 0},                          // two vertices
        {{{1, 1}, {1 + 1e-15, 1}, {1, 1 + 1e-15}}, 0},  // all within the ring's rounding
        // Far from the origin, a triangle whose 12.5 side is far below where
        // it lies but far above its rounding (0.125).
        {{{1e15, -1e15}, {1e15 + 12.5, -1e15}, {1e15, -999999999999872}}, 3},
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4},  // last repeats first
    };
    for (const Case& c : cases) {
        auto p = partition(c.source);
        EXPECT_EQ(pointsOf(p->vertices).size(), c.kept);
        release(*p);
    }
}

TEST_F(PartitionTest, ACoincidentVertexHandsItsForcedMarkOn) {
    RI_GeomVert* ring = ringOf({{0, 2}, {2, 0}, {2 + 4e-15, 0}, {2, 2}});
    ring->next->forced = true;
    RI_PartitionedPoly p(ring);
    toolkit_rings::dropRing(ring);
    ASSERT_EQ(pointsOf(p.vertices).size(), 3u);
    EXPECT_TRUE(vertexAt(p, 2 + 4e-15, 0)->forced);
    EXPECT_EQ(p.eq(vertexAt(p, 0, 2), vertexAt(p, 0, 2)), true);
    release(p);
}

TEST_F(PartitionTest, DiagonalsAreRecordedAtBothEnds) {
    auto p = partition({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    RI_PartitionVertex* a = vertexAt(*p, 0, 0);
    RI_PartitionVertex* c = vertexAt(*p, 2, 2);
    p->add_diagonal(a, c);
    EXPECT_EQ(diagonalsOf(a), (Points{{2, 2}}));
    EXPECT_EQ(diagonalsOf(c), (Points{{0, 0}}));
    EXPECT_TRUE(a->forced && c->forced);
    auto pieces = p->extract_partitions(nullptr);
    ASSERT_EQ(pieces->length, 2);
    // The triangle that closed last comes first.
    EXPECT_EQ(pointsOf(pieces->head->elt->vertices), (Points{{2, 2}, {0, 2}, {0, 0}}));
    EXPECT_EQ(p->vertices, nullptr);
    while (!pieces->empty()) RI_PartitionedPoly::giveBack(pieces->pop_unsafe().get());
}

TEST_F(PartitionTest, DiagonalsSortFromThePrevSide) {
    // The hexagon's fan at (0,0) walked into four triangles, innermost first.
    auto p = partition({{0, 0}, {2, -1}, {4, 0}, {4, 2}, {2, 3}, {0, 2}});
    RI_PartitionVertex* o = vertexAt(*p, 0, 0);
    p->vertices = o;
    p->add_diagonal(o, vertexAt(*p, 4, 2));
    p->add_diagonal(o, vertexAt(*p, 2, 3));
    p->add_diagonal(o, vertexAt(*p, 4, 0));
    auto rings = p->extract(nullptr);
    std::vector<Points> got;
    for (auto* n = rings->head; n; n = n->next) got.push_back(pointsOf(n->elt->next));
    EXPECT_EQ(
        got,
        (std::vector<Points>{
            {{0, 0}, {2, 3}, {0, 2}}, {{0, 0}, {4, 2}, {2, 3}}, {{0, 0}, {4, 0}, {4, 2}}, {{0, 0}, {2, -1}, {4, 0}}}));
    while (!rings->empty()) toolkit_rings::dropRing(rings->pop_unsafe().get());
}

// Runs `work` on a thread whose call stack holds `bytes`.
void onASmallStack(std::size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    auto run = [](void* w) -> void* {
        (*static_cast<const std::function<void()>*>(w))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A convex ring of 6,000 vertices fanned from one vertex to every other:
// the walks that take it apart go one piece deeper at each diagonal, and
// still keep to a call stack of 256 KB (a walk that recursed per piece ran
// out of it), giving the triangles innermost first.
TEST_F(PartitionTest, AFanOfThousandsOfDiagonalsIsWalkedOnASmallStack) {
    constexpr int kCount = 6000;
    Points parabola;
    for (int i = 0; i < kCount; ++i) parabola.emplace_back(i, static_cast<double>(i) * i);
    auto fanned = [&parabola] {
        auto p = partition(parabola);
        RI_PartitionVertex* o = vertexAt(*p, 0, 0);
        p->vertices = o;
        for (RI_PartitionVertex* v = o->next->next; v != o->prev; v = v->next) p->add_diagonal(o, v);
        return p;
    };
    auto rings = core::make<rigid_impl::util::RIList_RI_GeomVert>();
    auto pieces = core::make<rigid_impl::util::RIList_RI_PartitionedPoly>();
    onASmallStack(256 * 1024, [&] {
        fanned()->extract(rings.get());
        fanned()->extract_partitions(pieces.get());
    });
    ASSERT_EQ(rings->length, kCount - 2);
    ASSERT_EQ(pieces->length, kCount - 2);
    EXPECT_EQ(
        pointsOf(rings->head->elt->next),
        (Points{{0, 0}, {kCount - 2, (kCount - 2.0) * (kCount - 2)}, {kCount - 1, (kCount - 1.0) * (kCount - 1)}}));
    for (auto* n = rings->head; n; n = n->next) EXPECT_EQ(pointsOf(n->elt.get()).size(), 3u);
    while (!rings->empty()) toolkit_rings::dropRing(rings->pop_unsafe().get());
    while (!pieces->empty()) RI_PartitionedPoly::giveBack(pieces->pop_unsafe().get());
}

TEST_F(PartitionTest, MonotoneSweepAddsTheDiagonalsOfSplitAndMergeVertices) {
    struct Case {
        Points source;
        std::vector<Points> diagonals;
        // The toolkit's tolerance; 0 keeps a spike thinner than the usual one.
        double tolerance = 1e-8;
        // The distance the ring is cleaned by, when not its own rule's.
        std::optional<double> near = {};
    };
    const Case cases[] = {
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {}},
        {{{0, 0}, {2, 3}, {4, 0}, {4, 4}, {0, 4}}, {{{2, 3}, {0, 4}}}},
        {{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, {{{4, 0}, {2, 1}}}},
        {{{0, 0}, {6, 0}, {6, 5}, {5, 5}, {4, 1}, {3, 5}, {2, 1}, {1, 5}, {0, 5}},
         {{{2, 1}, {4, 1}}, {{6, 0}, {2, 1}}}},
        // A spike out of the lowest vertex whose way back ends a hair above
        // it, a merge vertex that lies right of the edge into the lowest one
        // by far less than the plain cross product rounds by. The spike is
        // thinner than the ring's own rule, which would clean it away: the
        // sweep is held to it cleaned by no distance.
        {{{-4, -4},
          {-1, -95.281910336412054},
          {2.9169106639861244, -1},
          {-1, -95.281910336412039},
          {-1, -1},
          {-4, -3.5}},
         {{{-1, -95.281910336412054}, {-1, -95.281910336412039}}},
         0,
         0},
    };
    for (const Case& c : cases) {
        rigid::Config::epsilon = c.tolerance;
        core::Ref<RI_PartitionedPoly> p;
        if (c.near) {
            p = partition(c.source, c.near);
            RI_Monotone::sweep(*p);
        } else {
            RI_GeomVert* ring = ringOf(c.source);
            p = RI_Monotone::decompose(ring, nullptr);
            toolkit_rings::dropRing(ring);
        }
        EXPECT_EQ(diagonalPairs(*p).size(), c.diagonals.size());
        for (const Points& d : c.diagonals) EXPECT_TRUE(hasDiagonal(*p, d)) << d[0].first << "," << d[0].second;
        release(*p);
    }
    rigid::Config::epsilon = 1e-8;
    // The comb's two diagonals at (2,1): (4,1) first, then (6,0), listed newest first.
    RI_GeomVert* ring = ringOf({{0, 0}, {6, 0}, {6, 5}, {5, 5}, {4, 1}, {3, 5}, {2, 1}, {1, 5}, {0, 5}});
    core::Ref<RI_PartitionedPoly> p = RI_Monotone::decompose(ring, nullptr);
    toolkit_rings::dropRing(ring);
    EXPECT_EQ(diagonalsOf(vertexAt(*p, 2, 1)), (Points{{6, 0}, {4, 1}}));
    release(*p);
}

TEST_F(PartitionTest, MonotoneTest) {
    struct Case {
        Points ring;
        bool monotone;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {1, 2}}, true},
        {{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, false},
        {{{0, 0}, {4, 0}, {4, 4}, {2, 5}, {0, 4}}, true},
        {{{0, 0}, {4, 0}, {3, 2}, {4, 1}, {4, 4}, {0, 4}}, false},
        {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {0, 4}}, true},
    };
    for (const Case& c : cases) {
        RI_GeomVert* ring = ringOf(c.ring);
        EXPECT_EQ(RI_Monotone::isMonotone(ring), c.monotone);
        toolkit_rings::dropRing(ring);
    }
}

TEST_F(PartitionTest, TriangulationAndDelaunayFlips) {
    struct Case {
        Points ring;
        std::vector<Points> triangulated;
        std::vector<Points> flipped;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{{1, 0}, {0, 1}}}, {{{1, 1}, {0, 0}}}},
        {{{0, 0}, {4, -1}, {8, 0}, {4, 1}}, {{{0, 0}, {8, 0}}}, {{{4, -1}, {4, 1}}}},
        {{{0, 0}, {2, -1}, {4, 0}, {4, 2}, {2, 3}, {0, 2}},
         {{{0, 0}, {4, 0}}, {{4, 0}, {0, 2}}, {{0, 2}, {4, 2}}},
         {{{2, 3}, {4, 0}}, {{2, 3}, {0, 0}}, {{2, -1}, {2, 3}}}},
    };
    for (const Case& c : cases) {
        // Fresh vertices: ids grow along the ring from its first point.
        RI_PartitionVertex::clearPool();
        auto p = partition(c.ring);
        p->vertices = vertexAt(*p, c.ring[0].first, c.ring[0].second);
        RI_Triangular::triangulate(p.get());
        EXPECT_EQ(diagonalPairs(*p).size(), c.triangulated.size());
        for (const Points& d : c.triangulated) EXPECT_TRUE(hasDiagonal(*p, d));
        RI_Triangular::optimise(p.get());
        EXPECT_EQ(diagonalPairs(*p).size(), c.flipped.size());
        for (const Points& d : c.flipped) EXPECT_TRUE(hasDiagonal(*p, d));
        // A second pass leaves the kite's flipped diagonal; the square's four
        // corners lie on one circle, so it flips back.
        RI_Triangular::optimise(p.get());
        if (&c == &cases[1]) {
            EXPECT_TRUE(hasDiagonal(*p, c.flipped[0]));
        }
        if (&c == &cases[0]) {
            EXPECT_TRUE(hasDiagonal(*p, c.triangulated[0]));
        }
        release(*p);
    }
    EXPECT_EQ(toolkit_rings::poolSize<RI_PartitionPair>(), 4);
}

// Moved far from the origin (by powers of two, which keep the points
// exact), and scaled, the same pieces flip the same diagonals: the circle
// test does not see where the ring lies.
TEST_F(PartitionTest, DelaunayFlipsTheSameFarFromTheOrigin) {
    struct Case {
        Points ring;
        std::vector<Points> flipped;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{{1, 1}, {0, 0}}}},
        {{{0, 0}, {4, -1}, {8, 0}, {4, 1}}, {{{4, -1}, {4, 1}}}},
        {{{0, 0}, {2, -1}, {4, 0}, {4, 2}, {2, 3}, {0, 2}}, {{{2, 3}, {4, 0}}, {{2, 3}, {0, 0}}, {{2, -1}, {2, 3}}}},
    };
    struct Place {
        double scale, x, y;
    };
    const Place places[] = {{1, 0x1p30, 0x1p30}, {1, 27300000, 25600000}, {0x1p60, 0x1p83, -0x1p83}, {0x1p-20, 1, 1}};
    for (const Place& at : places) {
        auto move = [&at](Points points) {
            for (auto& [x, y] : points) {
                x = x * at.scale + at.x;
                y = y * at.scale + at.y;
            }
            return points;
        };
        for (const Case& c : cases) {
            RI_PartitionVertex::clearPool();
            const Points ring = move(c.ring);
            auto p = partition(ring);
            p->vertices = vertexAt(*p, ring[0].first, ring[0].second);
            RI_Triangular::triangulate(p.get());
            RI_Triangular::optimise(p.get());
            EXPECT_EQ(diagonalPairs(*p).size(), c.flipped.size()) << at.x;
            for (const Points& d : c.flipped) EXPECT_TRUE(hasDiagonal(*p, move(d))) << at.x << " " << d[0].first;
            release(*p);
        }
    }
}

TEST_F(PartitionTest, DelaunayKeepsReflexAndClockwiseQuadrilaterals) {
    auto p = partition({{0, 0}, {4, 0}, {1, 1}, {0, 4}});
    RI_PartitionVertex* a = vertexAt(*p, 0, 0);
    RI_PartitionVertex* b = vertexAt(*p, 4, 0);
    RI_PartitionVertex* c = vertexAt(*p, 1, 1);
    RI_PartitionVertex* d = vertexAt(*p, 0, 4);
    for (RI_PartitionVertex* v : {a, b, c, d}) v->mag = v->x * v->x + v->y * v->y;
    EXPECT_TRUE(RI_Triangular::delaunay(a, b, c, d));
    EXPECT_TRUE(RI_Triangular::delaunay(a, d, c, b));
    release(*p);
}

TEST_F(PartitionTest, ConvexMergeKeepsTheDiagonalsItMust) {
    struct Case {
        Points start;
        Points kept;
    };
    // The pentagon triangulated with (0,0)-(3,2) and (3,2)-(0,4).
    const Case cases[] = {
        {{{0, 0}}, {{3, 2}, {0, 4}}}, {{{4, 0}}, {{3, 2}, {0, 4}}}, {{{3, 2}}, {{3, 2}, {0, 4}}},
        {{{4, 4}}, {{0, 0}, {3, 2}}}, {{{0, 4}}, {{0, 0}, {3, 2}}},
    };
    for (const Case& c : cases) {
        auto p = partition({{0, 0}, {4, 0}, {3, 2}, {4, 4}, {0, 4}});
        p->add_diagonal(vertexAt(*p, 0, 0), vertexAt(*p, 3, 2));
        p->add_diagonal(vertexAt(*p, 3, 2), vertexAt(*p, 0, 4));
        p->vertices = vertexAt(*p, c.start[0].first, c.start[0].second);
        RI_Convex::optimise(p.get());
        ASSERT_EQ(diagonalPairs(*p).size(), 1u);
        EXPECT_TRUE(hasDiagonal(*p, {c.kept[0], c.kept[1]})) << c.start[0].first << "," << c.start[0].second;
        release(*p);
    }
    auto hexagon = partition({{0, 0}, {2, -1}, {4, 0}, {4, 2}, {2, 3}, {0, 2}});
    RI_Triangular::triangulate(hexagon.get());
    RI_Convex::optimise(hexagon.get());
    EXPECT_TRUE(diagonalPairs(*hexagon).empty());
    release(*hexagon);
    EXPECT_TRUE(RI_Convex::isinner(vertexAt(*partition({{0, 0}, {1, 0}, {1, 1}}), 0, 0),
                                   vertexAt(*partition({{1, 1}, {2, 1}, {2, 2}}), 1, 1),
                                   vertexAt(*partition({{2, 2}, {3, 2}, {3, 3}}), 2, 2)));
}

}  // namespace ri_partition_test
