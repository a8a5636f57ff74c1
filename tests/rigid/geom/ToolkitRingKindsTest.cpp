#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/FreshPhysics.h"
#include "support/RingJudge.h"
#include "support/physics/ToolkitPieceJudge.h"
#include "support/physics/ToolkitRingKinds.h"

namespace toolkit_ring_kinds_test {

using piecejudge::Kind;
using piecejudge::Verdict;
using ringkinds::Ring;

class ToolkitRingKindsTest : public testsupport::FreshPhysics {};

// The kinds meant simple are simple and counter-clockwise, and come out
// the same every time.
TEST_F(ToolkitRingKindsTest, SimpleKindsAreSimpleCounterClockwiseAndRepeatable) {
    struct Case {
        const char* name;
        std::function<Ring()> make;
    };
    const Case cases[] = {
        {"maze", [] { return ringkinds::maze(2000); }},
        {"turned maze", [] { return ringkinds::maze(2000, 0.5); }},
        {"double spiral", [] { return ringkinds::doubleSpiral(2000); }},
        {"random star", [] { return ringkinds::randomStar(2000); }},
        {"random polygon", [] { return ringkinds::randomPolygon(2000); }},
        {"circle", [] { return ringkinds::circle(2000); }},
        {"circle with a hair", [] { return ringkinds::circleWithHair(2000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ring ring = c.make();
        EXPECT_GE(ring.size(), 1500u);
        EXPECT_LE(ring.size(), 2500u);
        EXPECT_EQ(ringjudge::shape(ring), ringjudge::Shape::simple);
        EXPECT_EQ(ringjudge::orientation(ring), 1);
        EXPECT_EQ(c.make(), ring);
    }
}

// The hair vertex lies outside its neighbours' edge by less than the merge
// distance, and the circle stays convex.
TEST_F(ToolkitRingKindsTest, HairVertexLiesWithinTheMergeDistanceOfItsNeighboursEdge) {
    const Ring ring = ringkinds::circleWithHair(1000);
    ASSERT_EQ(ring.size(), 1001u);
    const std::size_t at = ringkinds::hairVertex(1000);
    const double near = piecejudge::mergeDistance(ring);
    const auto& before = ring[at - 1];
    const auto& after = ring[at + 1];
    const ringjudge::Real height = ringjudge::turnValue(before, after, ring[at]);
    const double off =
        static_cast<double>(-height) / std::hypot(after.first - before.first, after.second - before.second);
    EXPECT_GT(off, 0);
    EXPECT_LT(off, near);
    EXPECT_TRUE(ringjudge::turnsLeftOnly(ring));
}

// The lakes' slits run out and back along themselves: what the ring winds
// round once is what it encloses by the even-odd rule, the square less its
// lakes; 4 + 8 vertices a lake.
TEST_F(ToolkitRingKindsTest, LakesRingEnclosesTheSquareLessItsLakes) {
    for (const int count : {1, 3, 7, 9}) {
        SCOPED_TRACE(count);
        const Ring ring = ringkinds::lakes(count);
        const double side = std::ceil(std::sqrt(count));
        const auto frame = ringjudge::Frame::of(ring);
        EXPECT_EQ(ring.size(), 4u + 8u * static_cast<std::size_t>(count));
        EXPECT_NEAR(static_cast<double>(ringjudge::signedArea(ring, frame)), side * side - count / 4.0, 1e-12);
        EXPECT_NEAR(static_cast<double>(ringjudge::evenOddArea(ring, frame)), side * side - count / 4.0, 1e-12);
    }
}

// Whether the ring's edges meet only where they share an end point (and do
// not run along each other beyond it), or as twins: the same two points,
// one edge each way.
bool edgesMeetOnlyAtEndsOrAsTwins(const Ring& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto& c = ring[j];
            const auto& d = ring[(j + 1) % n];
            if (!ringjudge::touch(a, b, c, d) || (a == d && b == c)) continue;
            // One shared end p, the edges' other ends q and r.
            const bool ac = a == c, ad = a == d, bc = b == c, bd = b == d;
            if (static_cast<int>(ac) + ad + bc + bd != 1) return false;
            const auto& p = ac || ad ? a : b;
            const auto& q = ac || ad ? b : a;
            const auto& r = ac || bc ? d : c;
            const bool along =
                (q.first - p.first) * (r.first - p.first) + (q.second - p.second) * (r.second - p.second) > 0;
            if (ringjudge::turn(p, q, r) == 0 && along) return false;
        }
    }
    return true;
}

// Holes in columns, joined at a pinch point (a hole's lowest corner is the
// highest of the hole below, or a point of the shore) or through a slit of
// twin edges: the ring passes once through each point but the pinches
// (pinched) or the slits' ends (twin slits), and its edges meet nowhere
// else; it winds once round the rectangle less its holes (each of an area
// between the least and most its corners' ranges allow), which is also
// what it encloses by the even-odd rule; and it comes out the same every
// time.
TEST_F(ToolkitRingKindsTest, JoinedHolesMeetOnlyAtTheirJoins) {
    struct Case {
        const char* name;
        std::function<Ring()> make;
        std::size_t vertices;
        // Points the ring passes through twice, edges that have a twin.
        std::size_t twice, twinEdges;
        // The rectangle's area, the holes, and the least and most area of
        // a hole.
        double rectangle;
        int holes;
        double least, most;
    };
    // A hole's area is a quarter of its height times its widths at its
    // three levels, each 0.6 to 1 of 0.6 (sqrt(1/2), 1, sqrt(1/2)).
    const double widths = 0.6 * (1 + std::sqrt(2.0));
    const Case cases[] = {
        // 74 holes in 9 columns of 9, each lowest corner a pinch; holes
        // 0.7 to 1.2 high.
        {"pinched", [] { return ringkinds::pinchedHoles(600); }, 4 + 8 * 74 + 9, 74, 0, 9 * 9.5, 74,
         0.7 / 4 * 0.6 * widths, 1.2 / 4 * widths},
        // 59 holes in 8 columns of 8, 0.48 to 0.6 high: two points of each
        // slit, and a slit a hole.
        {"twin slits", [] { return ringkinds::twinSlitHoles(600); }, 4 + 10 * 59 + 8, 2 * 59, 2 * 59, 8 * 8.5, 59,
         0.48 / 4 * 0.6 * widths, 0.6 / 4 * widths},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ring ring = c.make();
        EXPECT_EQ(c.make(), ring);
        EXPECT_EQ(ring.size(), c.vertices);
        std::map<ringkinds::Point, int> visits;
        for (const auto& p : ring) ++visits[p];
        std::size_t twice = 0;
        for (const auto& [p, count] : visits) {
            EXPECT_LE(count, 2);
            twice += count == 2;
        }
        EXPECT_EQ(twice, c.twice);
        std::set<std::pair<ringkinds::Point, ringkinds::Point>> edges;
        for (std::size_t i = 0; i < ring.size(); ++i) edges.emplace(ring[i], ring[(i + 1) % ring.size()]);
        std::size_t twins = 0;
        for (const auto& [a, b] : edges) twins += edges.count({b, a});
        EXPECT_EQ(twins, c.twinEdges);
        EXPECT_TRUE(edgesMeetOnlyAtEndsOrAsTwins(ring));
        const auto frame = ringjudge::Frame::of(ring);
        const auto area = static_cast<double>(ringjudge::signedArea(ring, frame));
        EXPECT_NEAR(static_cast<double>(ringjudge::evenOddArea(ring, frame)), area, 1e-9);
        EXPECT_GE(c.rectangle - area, c.holes * c.least);
        EXPECT_LE(c.rectangle - area, c.holes * c.most);
    }
}

// The traced outlines hold about the vertices asked for, and their lakes'
// slits enclose nothing either.
TEST_F(ToolkitRingKindsTest, TracedOutlinesHaveTheSizeAskedAndEncloseWhatTheyWind) {
    for (const bool terrain : {false, true}) {
        SCOPED_TRACE(terrain ? "terrain" : "rough");
        const Ring ring = terrain ? ringkinds::terrainOutline(1500) : ringkinds::roughOutline(1500);
        EXPECT_GE(ring.size(), 1000u);
        EXPECT_LE(ring.size(), 2000u);
        const auto frame = ringjudge::Frame::of(ring);
        const double wound = std::fabs(static_cast<double>(ringjudge::signedArea(ring, frame)));
        EXPECT_NEAR(static_cast<double>(ringjudge::evenOddArea(ring, frame)), wound, 1e-9 * wound);
    }
}

TEST_F(ToolkitRingKindsTest, LineKindsLieOnTheirLine) {
    const Ring apex = ringkinds::collinearWithApex(50);
    ASSERT_EQ(apex.size(), 50u);
    for (std::size_t i = 0; i + 1 < apex.size(); ++i) EXPECT_EQ(apex[i].second, 0);
    EXPECT_GT(apex.back().second, 0);
    const Ring line = ringkinds::backAndForth(50);
    ASSERT_EQ(line.size(), 50u);
    for (const auto& p : line) EXPECT_EQ(ringjudge::turn(line[0], line[1], p), 0);
    EXPECT_EQ(ringjudge::signedArea(line, ringjudge::Frame::of(line)), 0);
}

// The judge's verdicts on the unit square's pieces.
TEST_F(ToolkitRingKindsTest, JudgeTellsEachBrokenPromise) {
    const Ring square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const double near = piecejudge::mergeDistance(square);
    const Ring low{{0, 0}, {1, 0}, {1, 1}};
    const Ring high{{0, 0}, {1, 1}, {0, 1}};
    // A triangle whose third corner lies within the rule of its base, and
    // one just beyond it.
    const Ring sliver{{0, 0}, {1, 0}, {0.5, near / 2}};
    const Ring narrow{{0, 0}, {1, 0}, {0.5, near * 2}};
    struct Case {
        const char* name;
        std::vector<Ring> pieces;
        Kind kind;
        bool covers;
        std::size_t thin, notSimple, wrongWinding, wrongKind;
    };
    const Case cases[] = {
        {"two triangles", {low, high}, Kind::triangle, true, 0, 0, 0, 0},
        {"the square itself", {square}, Kind::convex, true, 0, 0, 0, 0},
        {"a triangle left out", {low}, Kind::triangle, false, 0, 0, 0, 0},
        {"a sliver beside", {low, high, sliver}, Kind::triangle, true, 1, 0, 0, 0},
        {"a piece a little wider than the rule", {low, high, narrow}, Kind::triangle, true, 0, 0, 0, 0},
        {"a clockwise piece", {low, {{0, 0}, {0, 1}, {1, 1}}}, Kind::triangle, false, 0, 0, 1, 0},
        {"a square among triangles", {square}, Kind::triangle, true, 0, 0, 0, 1},
        {"a bow tie", {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, Kind::simple, false, 0, 1, 0, 0},
        {"a piece that is not monotone",
         {{{0, 0}, {1, 0}, {1, 1}, {0.5, 0.25}, {0, 1}}, {{0, 1}, {0.5, 0.25}, {1, 1}}},
         Kind::monotone,
         true,
         0,
         0,
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Verdict v = piecejudge::judgeDecomposition(square, c.pieces, c.kind);
        EXPECT_EQ(v.covers(), c.covers);
        EXPECT_EQ(v.thin, c.thin);
        EXPECT_EQ(v.notSimple, c.notSimple);
        EXPECT_EQ(v.wrongWinding, c.wrongWinding);
        EXPECT_EQ(v.wrongKind, c.wrongKind);
        EXPECT_EQ(v.good(), c.covers && c.thin + c.notSimple + c.wrongWinding + c.wrongKind == 0);
    }
    EXPECT_DOUBLE_EQ(piecejudge::judgeDecomposition(square, {low}, Kind::triangle).lost(), 0.5);
}

// A piece far thinner than the rounding of the ring's coordinates: a
// triangle one unit long at (4e6, 3e6) whose third corner lies a unit in
// the last place off its base has its width, not the rounding of a sum over
// the ring's coordinates.
TEST_F(ToolkitRingKindsTest, JudgeMeasuresAThinPieceAboutItself) {
    const Ring square{{0, 0}, {4e6, 0}, {4e6, 4e6}, {0, 4e6}};
    const double up = std::nextafter(2999999.5, 3e6);
    const Ring sliver{{3999999, 2999999}, {4e6, 3e6}, {3999999.5, up}};
    const Verdict v = piecejudge::judgeDecomposition(square, {sliver}, Kind::triangle);
    EXPECT_EQ(v.thin, 1u);
    const double width = (up - 2999999.5) / std::sqrt(2.0);
    EXPECT_NEAR(v.thinnest * v.near, width, 1e-3 * width);
}

// A cut along the line x = 0.5 gives a piece each side; a piece across it
// is told.
TEST_F(ToolkitRingKindsTest, JudgeTellsACutPieceAcrossTheLine) {
    const Ring square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Ring> halves{{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}, {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}}};
    const Verdict cut = piecejudge::judgeCut(square, halves, true, {0.5, -1}, {0.5, 2});
    EXPECT_TRUE(cut.good());
    const Verdict across = piecejudge::judgeCut(square, {square}, true, {0.5, -1}, {0.5, 2});
    EXPECT_TRUE(across.covers());
    EXPECT_EQ(across.bothSides, 1u);
    // Along a segment that ends inside, the whole square is a right answer.
    EXPECT_TRUE(piecejudge::judgeCut(square, {square}, false, {0.5, -1}, {0.5, 0.5}).good());
}

}  // namespace toolkit_ring_kinds_test
