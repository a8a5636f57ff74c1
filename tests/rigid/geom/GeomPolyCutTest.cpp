#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Trace.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "support/FreshPhysics.h"
#include "support/physics/GeomPolyPoints.h"
#include "support/physics/ToolkitPieceJudge.h"

namespace geom_poly_cut_test {

using geompolypoints::piecesOf;
using geompolypoints::Point;
using geompolypoints::Points;
using geompolypoints::pointsOf;
using geompolypoints::polyOf;
using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;

class GeomPolyCutTest : public testsupport::FreshPhysics {};

// The pieces of a cut as point lists, each from its lowest point (by x,
// then y), in that order: two cuts that give the same pieces give equal
// lists, bit for bit.
std::vector<Points> cutPieces(const Points& ring, Point a, Point b, bool boundedStart = false,
                              bool boundedEnd = false) {
    std::vector<Points> out;
    for (const auto& piece : piecesOf(polyOf(ring)->cut(Vec2::weak(a.first, a.second), Vec2::weak(b.first, b.second),
                                                        boundedStart, boundedEnd))) {
        Points points = pointsOf(piece);
        std::rotate(points.begin(), std::min_element(points.begin(), points.end()), points.end());
        out.push_back(points);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string toString(const Points& points) {
    std::string out;
    char buffer[64];
    for (const auto& [x, y] : points) {
        std::snprintf(buffer, sizeof buffer, " %.17g,%.17g", x, y);
        out += buffer;
    }
    return out;
}

// The distance at which two points of the ring are one
// (RI_RingTolerance.h).
double nearOf(const Points& ring) { return piecejudge::mergeDistance(ring); }

// Whether the piece lies on one side of the line through a and b, within
// the rule: on the far side, no point of it lies farther from the line than
// a point whose box of half-side `near` meets the line (the rule by which a
// vertex lies on the line), with a hair more for the rounding of crossings.
bool onOneSide(const Points& piece, Point a, Point b, double near) {
    const double band = near * (std::fabs(b.first - a.first) + std::fabs(b.second - a.second)) * (1 + 0x1p-20);
    double left = 0;
    double right = 0;
    for (const auto& [x, y] : piece) {
        // Worked out exactly: a plain product is off by far more than the
        // rule where the line's points lie far from the piece.
        const double side = rigid_impl::geom::orient_detail::exactOrient(a.first, a.second, b.first, b.second, x, y);
        left = std::max(left, side);
        right = std::max(right, -side);
    }
    return std::min(left, right) <= band;
}

double areaOf(const Points& ring) {
    double twice = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Point& p = ring[k];
        const Point& q = ring[(k + 1) % ring.size()];
        twice += p.first * q.second - q.first * p.second;
    }
    return twice / 2;
}

// Every piece simple, wound as the ring, and on one side of the line within
// the rule; together they cover the ring's area.
void expectSoundCut(const Points& ring, Point a, Point b, const std::string& name) {
    auto p = polyOf(ring);
    const double near = nearOf(ring);
    double sum = 0;
    for (const auto& piece : piecesOf(p->cut(Vec2::weak(a.first, a.second), Vec2::weak(b.first, b.second)))) {
        const Points points = pointsOf(piece);
        sum += areaOf(points);
        EXPECT_TRUE(piece->isSimple()) << name << ":" << toString(points);
        EXPECT_EQ(piece->winding(), p->winding()) << name << ":" << toString(points);
        EXPECT_TRUE(onOneSide(points, a, b, near)) << name << ":" << toString(points);
    }
    EXPECT_NEAR(sum, areaOf(ring), 1e-9 * std::fabs(areaOf(ring))) << name;
}

// A line is fixed by any two distinct finite points, however close: a way
// of 1e-300 across a ring of 4e10, or of one unit in the last place in the
// subnormal range, with the ring at any scale. Each of these lines halves
// its square.
TEST_F(GeomPolyCutTest, AnyTwoDistinctPointsFixTheLine) {
    struct Case {
        const char* name;
        double size;
        Point a, b;
    };
    const double tiny = 0x1p-1074;
    const Case cases[] = {
        {"a way of 1e-300 across a large square", 4e10, {0, 2e10}, {1e-300, 2e10}},
        {"the same, upright", 4e10, {2e10, 0}, {2e10, 1e-300}},
        {"a way of the least double across a square at 2^1000", 0x1p1000, {0, 0x1p999}, {tiny, 0x1p999}},
        {"the same on the diagonal", 0x1p1000, {0x1p999, 0x1p999}, {0x1p999 + 0x1p947, 0x1p999 + 0x1p947}},
        {"a way of the least double across a subnormal square", 0x1p-1060, {0, 0x1p-1061}, {tiny, 0x1p-1061}},
        {"a way of 1e-300 across a unit square, from far out", 1, {-1e300, 0.5}, {-1e300 + 1.5e284, 0.5}},
    };
    for (const Case& c : cases) {
        const Points square{{0, 0}, {c.size, 0}, {c.size, c.size}, {0, c.size}};
        for (const bool swapped : {false, true}) {
            const std::vector<Points> pieces = swapped ? cutPieces(square, c.b, c.a) : cutPieces(square, c.a, c.b);
            ASSERT_EQ(pieces.size(), 2u) << c.name << (swapped ? ", swapped" : "");
            // Each is half the square, its area taken at about unit size.
            const int scale = -std::ilogb(c.size);
            const double side = std::ldexp(c.size, scale);
            for (Points piece : pieces) {
                for (auto& [x, y] : piece) {
                    x = std::ldexp(x, scale);
                    y = std::ldexp(y, scale);
                }
                EXPECT_DOUBLE_EQ(areaOf(piece), side * side / 2) << c.name << ":" << toString(piece);
            }
        }
    }
}

// A random ring (a star about the origin, or points anywhere, which may
// cross itself) of n points in a box `size` wide.
Points randomRing(std::mt19937& rng, int n, double size, bool star) {
    std::uniform_real_distribution<double> unit(0, 1);
    Points ring;
    for (int k = 0; k < n; ++k) {
        if (star) {
            const double angle = 2 * M_PI * (k + 0.8 * unit(rng)) / n;
            const double radius = size * (0.2 + 0.8 * unit(rng));
            ring.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
        } else {
            ring.emplace_back(size * (unit(rng) - 0.5), size * (unit(rng) - 0.5));
        }
    }
    return ring;
}

// The crossing of an edge with the line is worked out of the line and the
// edge alone: the line's two points given either way round, or the ring
// wound the other way, give the same pieces, bit for bit, for lines, rays
// and segments, through vertices, a hair beside them, or anywhere, on
// simple rings and rings that cross themselves.
TEST_F(GeomPolyCutTest, EitherOrderOfTheLinesPointsGivesTheSamePieces) {
    std::mt19937 rng(87);
    std::uniform_real_distribution<double> unit(0, 1);
    int differing = 0;
    int cut = 0;
    for (int round = 0; round < 300; ++round) {
        const double size = std::ldexp(1.0, static_cast<int>(rng() % 40) - 20) * (1 + unit(rng));
        const Points ring = randomRing(rng, 3 + static_cast<int>(rng() % 14), size, round % 3 != 0);
        for (int k = 0; k < 4; ++k) {
            Point a{size * (unit(rng) - 0.5), size * (unit(rng) - 0.5)};
            Point b{size * (unit(rng) - 0.5), size * (unit(rng) - 0.5)};
            if (k == 1) a = ring[rng() % ring.size()];
            if (k == 2) {
                a = ring[rng() % ring.size()];
                a.second = std::nextafter(a.second, a.second + 1);
                b = ring[rng() % ring.size()];
            }
            if (a == b) continue;
            const bool boundedStart = k == 3 || round % 2 == 0;
            const bool boundedEnd = k == 3;
            const std::vector<Points> forward = cutPieces(ring, a, b, boundedStart, boundedEnd);
            const std::vector<Points> backward = cutPieces(ring, b, a, boundedEnd, boundedStart);
            // The ring wound the other way gives each piece wound the other
            // way, its crossings the same points.
            Points reversed(ring.rbegin(), ring.rend());
            std::vector<Points> unwound;
            for (Points piece : cutPieces(reversed, a, b, boundedStart, boundedEnd)) {
                std::reverse(piece.begin(), piece.end());
                std::rotate(piece.begin(), std::min_element(piece.begin(), piece.end()), piece.end());
                unwound.push_back(piece);
            }
            std::sort(unwound.begin(), unwound.end());
            EXPECT_EQ(forward, unwound) << "ring" << toString(ring) << " cut from" << toString({a}) << " to"
                                        << toString({b}) << " bounded " << boundedStart << boundedEnd;
            ++cut;
            if (forward != backward) ++differing;
            EXPECT_EQ(forward, backward) << "ring" << toString(ring) << " cut from" << toString({a}) << " to"
                                         << toString({b}) << " bounded " << boundedStart << boundedEnd;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << cut;
}

// Two notches from the top and the bottom of a unit square whose tips lie
// `gap` apart in y (and `shift` apart in x), cut by lines through one tip:
// the line passes a hair beside the other, which then lies on it by the
// rule. (The square with tips 2^-45 apart and the line of slope -1 through
// the upper tip joined the upper right part to the lower left one.)
Points notches(double gap, double shift) {
    return {{0.75, 0},  {1, 0}, {1, 1}, {0.75, 1},  {0.6875, 0.5 + gap / 2},
            {0.625, 1}, {0, 1}, {0, 0}, {0.625, 0}, {0.6875 + shift, 0.5 - gap / 2}};
}

// A spike out of the top of a unit square whose base is `gap` wide, with
// its tip far up, cut by lines through a vertex of its base.
Points spike(double gap) { return {{0, 0}, {1, 0}, {1, 1}, {0.5 + gap, 1}, {0.25, 1.75}, {0.5, 1}, {0, 1}}; }

// A ring turned a quarter about the origin, exactly.
Points turned(const Points& ring) {
    Points out;
    for (const auto& [x, y] : ring) out.emplace_back(-y, x);
    return out;
}
Point turned(Point p) { return {-p.second, p.first}; }

// Every piece of a cut lies on one side of its line within the rule, where
// the line runs through a vertex of a feature one to two of the rule's
// distances wide (a pinch, a spike's base), at several angles, given either
// way round, with the ring wound either way and turned a quarter.
TEST_F(GeomPolyCutTest, PiecesLieOnOneSideOfALineThroughAFeatureOneToTwoRuleWide) {
    // The reported ring and line.
    expectSoundCut(notches(0x1p-45, 0), {0.6875, 0.50000000000001421}, {1.6875, -0.49999999999998579}, "reported");
    const double near = 0x1p-46;  // of a ring about 1 across
    const Point ways[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {2, 1}, {1, -2}, {3, 1}, {1, -3}, {0.5, 0.125}};
    int cuts = 0;
    for (const double width : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (const double shift : {0.0, 0.5, -0.75}) {
            const Points pinch = notches(width * near, shift * near);
            const Points base = spike(width * near);
            const std::pair<const Points*, std::vector<Point>> shapes[] = {{&pinch, {pinch[4], pinch[9]}},
                                                                           {&base, {base[3], base[5]}}};
            for (const auto& [shape, through] : shapes) {
                for (const Point& at : through) {
                    for (const Point& way : ways) {
                        const Point to{at.first + way.first, at.second + way.second};
                        for (int variant = 0; variant < 8; ++variant) {
                            Points ring = *shape;
                            Point a = at;
                            Point b = to;
                            if (variant & 1) std::swap(a, b);
                            if (variant & 2) std::reverse(ring.begin(), ring.end());
                            if (variant & 4) {
                                ring = turned(ring);
                                a = turned(a);
                                b = turned(b);
                            }
                            expectSoundCut(ring, a, b,
                                           "width " + std::to_string(width) + " shift " + std::to_string(shift) +
                                               " variant " + std::to_string(variant) + " through" + toString({at}) +
                                               " way" + toString({way}));
                            ++cuts;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(cuts, 1000);
}

// Rings that cross themselves: every piece is simple and on its side, and
// the line given either way round gives the same pieces. The first, two of
// whose points lie a little more than the rule apart beside the line, gave
// a piece through two points twice and, the other way round, one far
// across the line. The second crosses itself only by its lowest vertex and
// the one a hair above it, which the rule makes one: the turn there told
// the ring counter-clockwise where its ring under the rule (which the cut
// walks) winds clockwise, as its area says, and a piece joined both sides
// of the line.
TEST_F(GeomPolyCutTest, RingsThatCrossThemselvesGiveTheSameSoundPiecesEitherWay) {
    struct Case {
        Points ring;
        Point a, b;
    };
    const Case cases[] = {
        {{{0.1, 6.4},
          {-2, -7},
          {-2, -6},
          {5, -4},
          {0.1, -1.8999999999999999},
          {0.7, -2},
          {-0.1, -1},
          {0.1, -1.89999999999964}},
         {13.3, -15.1},
         {0.1, -1.9}},
        {{{-1.3701573838840604, -3.0668459909753389},
          {3.5538482934488993, -3.110851492081554},
          {-1.4227880590648567, -4.4337099255783032},
          {-1.4227880590648565, -4.4337099255783174},
          {3.1501723523665315, -3.1263205966058538}},
         {-1.4227880590648565, -4.4337099255783174},
         {3.3132740804948027, 4.373657184417131}},
    };
    for (const Case& c : cases) {
        for (const auto& [from, to] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
            auto p = polyOf(c.ring);
            const auto list = p->cut(Vec2::weak(from.first, from.second), Vec2::weak(to.first, to.second));
            double sum = 0;
            for (const auto& piece : piecesOf(list)) {
                const Points points = pointsOf(piece);
                sum += std::fabs(areaOf(points));
                EXPECT_TRUE(piece->isSimple()) << toString(points);
                EXPECT_TRUE(onOneSide(points, c.a, c.b, nearOf(c.ring))) << toString(points);
            }
            // What the ring encloses, as its simple pieces give it.
            double enclosed = 0;
            for (const auto& piece : piecesOf(p->simpleDecomposition())) enclosed += piece->area();
            EXPECT_NEAR(sum, enclosed, 1e-9 * enclosed) << toString(c.ring);
        }
        EXPECT_EQ(cutPieces(c.ring, c.a, c.b), cutPieces(c.ring, c.b, c.a)) << toString(c.ring);
    }
}

// A triangle's apex cut `depth` rule distances below it by a line along +x,
// -x, +y or -y: the two crossings lie `width` rule distances apart, too
// close for their rounded places to tell, and are put in order exactly,
// along the line's own way. The tip, wider than the rule, is a piece.
TEST_F(GeomPolyCutTest, CrossingsTooCloseToTellAreOrderedAlongTheLinesWay) {
    for (const auto& [width, depth] : {std::pair{2.5, 4.0}, std::pair{4.0, 6.0}, std::pair{8.0, 3.0}}) {
        // The apex at (0.5, 1), the base at y = 0.5 (the ring 0.5 across,
        // its rule 2^-47), the sides `width` apart at the line's height.
        const double near = 0x1p-47;
        const double below = depth * near;
        const double y = 1 - below;
        const double half = width * near / 2;
        const Points ring{{0.5 - 0.5 * half / below, 0.5}, {0.5 + 0.5 * half / below, 0.5}, {0.5, 1}};
        for (int turn = 0; turn < 4; ++turn) {
            Points shape = ring;
            Point a{-1, y};
            Point b{2, y};
            for (int k = 0; k < turn; ++k) {
                shape = turned(shape);
                a = turned(a);
                b = turned(b);
            }
            for (const bool backwards : {false, true}) {
                const std::string name = "width " + std::to_string(width) + " turn " + std::to_string(turn) +
                                         (backwards ? " backwards" : "");
                const std::vector<Points> pieces = backwards ? cutPieces(shape, b, a) : cutPieces(shape, a, b);
                EXPECT_EQ(pieces.size(), 2u) << name;
                for (const Points& piece : pieces) {
                    EXPECT_TRUE(polyOf(piece)->isSimple()) << name << toString(piece);
                    EXPECT_TRUE(onOneSide(piece, a, b, near)) << name << toString(piece);
                }
            }
        }
    }
}

// A line a few rule distances from the sharp apex of a triangle cuts off a
// crumb narrower than the rule (twice its area over its longest edge): it
// is left out, as from every decomposition, and the one trace line of the
// call says so.
TEST_F(GeomPolyCutTest, ACrumbNarrowerThanTheRuleIsLeftOutAndTold) {
    const Points ring{{0.9375, 0.25}, {-0.34375, -0.234375}, {-0.265625, -0.5}};
    const Point a{0.93749999999989908, 0.24999999999995831};
    const Point b{0.93999198249771632, 1.249996895006753};
    for (const bool backwards : {false, true}) {
        std::vector<std::string> lines;
        const core::TraceOutput old =
            core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
        const std::vector<Points> pieces = backwards ? cutPieces(ring, b, a) : cutPieces(ring, a, b);
        core::setTraceOutput(old);
        ASSERT_EQ(pieces.size(), 1u) << backwards;
        EXPECT_NEAR(areaOf(pieces[0]), areaOf(ring), 1e-12);
        ASSERT_EQ(lines.size(), 1u) << backwards;
        EXPECT_EQ(lines[0],
                  "rigid: GeomPoly::cut left out 1 piece narrower than the distance at which its points are one");
    }
}

// An hourglass whose waist is two vertices a quarter of the rule apart, each
// with its edges running away from the other (no sweep across an edge finds
// them), placed across a corner of the fold test's grid of cells (a power
// of two at least four times the rule): the upper one in a cell, the lower
// one in the next column's cell below it. The rule makes them one, so the
// ring is two lobes, and a cut across both gives two pieces of each.
TEST_F(GeomPolyCutTest, APinchAcrossACornerOfTheFoldGridIsCutIntoItsLobes) {
    // 2 across: the rule is 2^-45, the cells 2^-43, and 1 and 0.5 are
    // corners of cells counted from the lowest x and y, 0.
    const double d = 0x1p-47;
    const Points hourglass{{0, 0}, {2, 0}, {1 + d, 0.5 - d}, {2, 1}, {0, 1}, {1 - d, 0.5 + d}};
    for (const Points& ring : {hourglass, turned(hourglass)}) {
        for (const double x : {0.5, 1.5}) {
            const Point a = ring == hourglass ? Point{x, -1} : turned(Point{x, -1});
            const Point b = ring == hourglass ? Point{x, 2} : turned(Point{x, 2});
            const std::vector<Points> pieces = cutPieces(ring, a, b);
            EXPECT_EQ(pieces.size(), 4u) << x;
            for (const Points& piece : pieces) {
                EXPECT_TRUE(polyOf(piece)->isSimple()) << toString(piece);
                EXPECT_LT(std::fabs(areaOf(piece)), 0.5) << toString(piece);
            }
        }
    }
}

// A cut is answered of its own ring alone, whatever was cut before. Rings
// of six vertices, cut across both halves: an hourglass whose waist is two
// vertices half the rule apart (the rule makes them one, so it is cut
// through its two lobes: four pieces, none as large as a lobe), the same
// ring from another vertex (the waist's two at other places in the ring),
// and the hourglass with its waist open (one ring: three pieces). Each
// ring, cut right after each of the others, gives the pieces it gives
// after a ring of another size.
TEST_F(GeomPolyCutTest, ACutDoesNotDependOnWhatWasCutBefore) {
    const double d = 0x1p-47;  // the rule of these rings is 2^-45
    const Points pinched{{0, 0}, {2, 0}, {1 + d, 0.5 - d}, {2, 1}, {0, 1}, {1 - d, 0.5 + d}};
    Points shifted = pinched;
    std::rotate(shifted.begin(), shifted.begin() + 1, shifted.end());
    const Points open{{0, 0}, {2, 0}, {1.25, 0.5}, {2, 1}, {0, 1}, {0.75, 0.5}};
    struct Case {
        const char* name;
        const Points& ring;
        std::size_t pieces;
        // Under the area of any piece: a lobe's for the pinched ring.
        double largest;
    };
    const Case cases[] = {
        {"pinched", pinched, 4, 0.5}, {"pinched, from another vertex", shifted, 4, 0.5}, {"open", open, 3, 1.25}};
    const Points square{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (const double x : {0.5, 1.5}) {
        const Point a{x, -1};
        const Point b{x, 2};
        std::vector<std::vector<Points>> alone;
        for (const Case& c : cases) {
            (void)cutPieces(square, a, b);
            alone.push_back(cutPieces(c.ring, a, b));
            EXPECT_EQ(alone.back().size(), c.pieces) << c.name << " at " << x;
            double sum = 0;
            for (const Points& piece : alone.back()) {
                sum += areaOf(piece);
                EXPECT_TRUE(polyOf(piece)->isSimple()) << c.name << toString(piece);
                EXPECT_LT(std::fabs(areaOf(piece)), c.largest) << c.name << toString(piece);
                EXPECT_TRUE(onOneSide(piece, a, b, nearOf(c.ring))) << c.name << toString(piece);
            }
            EXPECT_NEAR(sum, areaOf(c.ring), 1e-9) << c.name << " at " << x;
        }
        for (std::size_t before = 0; before < std::size(cases); ++before) {
            for (std::size_t k = 0; k < std::size(cases); ++k) {
                if (k == before) continue;
                (void)cutPieces(cases[before].ring, a, b);
                EXPECT_EQ(cutPieces(cases[k].ring, a, b), alone[k])
                    << cases[k].name << " after " << cases[before].name << " at " << x;
            }
        }
    }
}

// A notch whose tip comes within the rule of the far side folds the ring
// into two lobes, whichever edge that side is in the ring's order (the
// first, the last that closes it, or any other): a cut beside the tip cuts
// one lobe and leaves the other whole, never a piece that holds both. The
// second ring's far side is the edge into a reflex corner, which no chord
// of the ring's near vertices crosses.
TEST_F(GeomPolyCutTest, ACutSeesAFoldOnEveryEdgeOfTheRing) {
    const double d = 0x1p-47;  // the rule of these rings is 2^-45
    struct Case {
        const char* name;
        Points ring;
        Points lobe1;
        Points lobe2;
        double x1;
        double x2;
    };
    const Case cases[] = {
        {"notched square",
         {{0, 0}, {2, 0}, {2, 1}, {1.125, 1}, {1, d}, {0.875, 1}, {0, 1}},
         {{0, 0}, {1, 0}, {0.875, 1}, {0, 1}},
         {{1, 0}, {2, 0}, {2, 1}, {1.125, 1}},
         0.5,
         1.5},
        {"notch over a reflex corner",
         {{1, 0.5}, {2, 0}, {2, 2}, {0.625, 2}, {0.5, 0.25 + d}, {0.375, 2}, {0, 2}, {0, 0}},
         {{0, 0}, {0.5, 0.25}, {0.375, 2}, {0, 2}},
         {{0.5, 0.25}, {1, 0.5}, {2, 0}, {2, 2}, {0.625, 2}},
         0.25,
         1.5},
    };
    for (const Case& c : cases) {
        const double largest = std::max(areaOf(c.lobe1), areaOf(c.lobe2)) + 1e-9;
        for (std::size_t start = 0; start < c.ring.size(); ++start) {
            Points ring = c.ring;
            std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(start), ring.end());
            for (const double x : {c.x1, c.x2}) {
                const Point a{x, -1};
                const Point b{x, 3};
                const std::vector<Points> pieces = cutPieces(ring, a, b);
                EXPECT_EQ(pieces.size(), 3u) << c.name << " from vertex " << start << " at " << x;
                double sum = 0;
                for (const Points& piece : pieces) {
                    sum += areaOf(piece);
                    EXPECT_LE(std::fabs(areaOf(piece)), largest) << c.name << " from " << start << toString(piece);
                    EXPECT_TRUE(onOneSide(piece, a, b, nearOf(ring))) << c.name << " from " << start << toString(piece);
                }
                EXPECT_NEAR(sum, areaOf(ring), 1e-9) << c.name << " from vertex " << start << " at " << x;
            }
        }
    }
}

// Rings in the subnormal range, whose cut pieces' worked-out points round
// when brought back to the ring's size: every piece is simple (points that
// rounded onto each other are one, or the piece is left out).
TEST_F(GeomPolyCutTest, PiecesScaledBackIntoTheSubnormalRangeAreSimple) {
    std::mt19937 rng(1074);
    int pieces = 0;
    for (int round = 0; round < 400; ++round) {
        Points ring = randomRing(rng, 4 + static_cast<int>(rng() % 12), 24, true);
        for (auto& [x, y] : ring) {
            x = std::ldexp(std::round(x), -1074);
            y = std::ldexp(std::round(y), -1074);
        }
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        if (ring.size() < 3 || !polyOf(ring)->isSimple()) continue;
        for (int k = 0; k < 4; ++k) {
            const Point a{std::ldexp(static_cast<double>(rng() % 49) - 24, -1074),
                          std::ldexp(static_cast<double>(rng() % 49) - 24, -1074)};
            const Point b{std::ldexp(static_cast<double>(rng() % 49) - 24, -1074),
                          std::ldexp(static_cast<double>(rng() % 49) - 24, -1074)};
            if (a == b) continue;
            for (const Points& piece : cutPieces(ring, a, b)) {
                ++pieces;
                EXPECT_TRUE(polyOf(piece)->isSimple()) << "ring" << toString(ring) << " gave" << toString(piece);
            }
        }
    }
    EXPECT_GT(pieces, 1000);
}

}  // namespace geom_poly_cut_test
