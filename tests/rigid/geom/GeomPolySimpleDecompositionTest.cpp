#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Trace.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "support/FreshPhysics.h"
#include "support/RingJudge.h"
#include "support/physics/GeomPolyPoints.h"
#include "support/physics/ToolkitPieceJudge.h"
#include "support/physics/ToolkitRingKinds.h"

namespace geom_poly_simple_decomposition_test {

using geompolypoints::contentsOf;
using geompolypoints::polyOf;
using piecejudge::Kind;
using piecejudge::Verdict;
using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;
using ringkinds::Ring;

class SimpleDecompositionTest : public testsupport::FreshPhysics {};

// Rings the game traces and the fuzz rounds found: lakes joined to their
// shore through zero-width slits (as marching squares with `combine` joins
// them), holes joined to their shore at pinch points or through twin
// slits, the engine's own outlines of a rough field and of terrain, and rings
// along one line (with an apex above, or alone). The simple pieces cover
// what the ring encloses, each simple and counter-clockwise, with no word on
// the trace; each piece's convex pieces cover it in turn.
TEST_F(SimpleDecompositionTest, RingsTheGameTracesKeepAllTheyEnclose) {
    struct Case {
        const char* name;
        Ring ring;
    };
    const Case cases[] = {
        {"a lake", ringkinds::lakes(1)},
        {"nine lakes, three to a column", ringkinds::lakes(9)},
        {"475 lakes", ringkinds::lakes(475)},
        {"holes joined at pinch points", ringkinds::pinchedHoles(2000)},
        {"holes joined through twin slits", ringkinds::twinSlitHoles(2000)},
        {"a rough field's outline", ringkinds::roughOutline(6000)},
        {"terrain's outline", ringkinds::terrainOutline(6000)},
        {"1,000 points on a line and an apex", ringkinds::collinearWithApex(1000)},
        {"2,000 points on a line and an apex", ringkinds::collinearWithApex(2000)},
        {"1,000 points back and forth along a line", ringkinds::backAndForth(1000)},
    };
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        auto p = polyOf(c.ring);
        const std::vector<Ring> pieces = contentsOf(p->simpleDecomposition());
        const Verdict simple = piecejudge::judgeDecomposition(c.ring, pieces, Kind::simple);
        EXPECT_TRUE(simple.covers()) << "lost " << simple.lost();
        EXPECT_EQ(simple.notSimple, 0u);
        EXPECT_EQ(simple.wrongWinding, 0u);
        // The ring along a line alone encloses nothing, and says so.
        EXPECT_EQ(lines.size(), pieces.empty() ? 1u : 0u) << (lines.empty() ? "" : lines[0]);
        std::vector<Ring> convex;
        for (const Ring& piece : pieces)
            for (Ring& part : contentsOf(polyOf(piece)->convexDecomposition())) convex.push_back(std::move(part));
        EXPECT_TRUE(piecejudge::judgeDecomposition(c.ring, convex, Kind::convex).covers());
    }
    core::setTraceOutput(old);
}

// A simple ring whose teeth come down to its bottom edge one a little
// nearer than the one before, the nearest within the merge distance of it:
// bending the edge onto that tip brings the next tip within reach of the
// bent edge, and so on. However long the row, every piece comes back,
// each simple and counter-clockwise, with no word on the trace.
TEST_F(SimpleDecompositionTest, ARowOfTipsEachNearerThanTheLastKeepsAllItEncloses) {
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const int teeth : {1, 63, 64, 65, 400}) {
        SCOPED_TRACE(teeth);
        lines.clear();
        const Ring ring = ringkinds::cascade(1, teeth);
        auto p = polyOf(ring);
        ASSERT_TRUE(p->isSimple());
        const std::vector<Ring> pieces = contentsOf(p->simpleDecomposition());
        const Verdict simple = piecejudge::judgeDecomposition(ring, pieces, Kind::simple);
        EXPECT_FALSE(pieces.empty());
        EXPECT_TRUE(simple.covers()) << "lost " << simple.lost();
        EXPECT_EQ(simple.notSimple, 0u);
        EXPECT_EQ(simple.wrongWinding, 0u);
        EXPECT_TRUE(lines.empty()) << lines[0];
    }
    core::setTraceOutput(old);
}

// A ring that crosses itself, two of its vertices 1e-11 apart (more than
// the merge distance of a ring 12 across), bounds a needle between them
// narrower than that distance: it is left out, and the call's one trace
// line says so.
TEST_F(SimpleDecompositionTest, APieceNarrowerThanTheRuleIsLeftOutAndTold) {
    const Ring ring{{2, -1}, {-9, 3}, {2.0000000000014784, -0.99999999999010991}, {-9, -5}, {3, 7}};
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    auto p = polyOf(ring);
    const std::vector<Ring> pieces = contentsOf(p->simpleDecomposition());
    core::setTraceOutput(old);
    const Verdict simple = piecejudge::judgeDecomposition(ring, pieces, Kind::simple);
    EXPECT_FALSE(pieces.empty());
    EXPECT_EQ(simple.thin, 0u) << "thinnest " << simple.thinnest;
    EXPECT_EQ(simple.notSimple, 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "rigid: GeomPoly::simpleDecomposition left out 1 piece narrower than the distance at which its points "
              "are one");
}

// A ring that keeps clear of itself is its own one piece, wound
// counter-clockwise, whichever way it was given, and the call says nothing.
TEST_F(SimpleDecompositionTest, ARingClearOfItselfIsItsOwnPieceAndNothingIsTold) {
    const Ring circle = ringkinds::circle(400);
    Ring clockwise = circle;
    std::reverse(clockwise.begin(), clockwise.end());
    for (const Ring& ring : {circle, clockwise}) {
        std::vector<std::string> lines;
        const core::TraceOutput old =
            core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
        const std::vector<Ring> pieces = contentsOf(polyOf(ring)->simpleDecomposition());
        core::setTraceOutput(old);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].size(), ring.size());
        EXPECT_GT(ringkinds::detail::signedArea(pieces[0]), 0);
        EXPECT_TRUE(std::is_permutation(pieces[0].begin(), pieces[0].end(), ring.begin(), ring.end()));
        EXPECT_TRUE(lines.empty()) << lines.front();
    }
}

// Whether a piece is nowhere wider than `near` by the toolkit's measure:
// twice its area over its longest edge, that edge taken as |dx| + |dy|.
bool narrowerThanTheRule(const Ring& piece, double near) {
    long double longest = 0;
    for (std::size_t i = 0, n = piece.size(); i < n; ++i) {
        const auto& [px, py] = piece[i];
        const auto& [qx, qy] = piece[(i + 1) % n];
        longest = std::max(longest,
                           std::fabs(static_cast<long double>(qx) - px) + std::fabs(static_cast<long double>(qy) - py));
    }
    const long double twice = piece.size() == 3 ? ringjudge::turnValue(piece[0], piece[1], piece[2])
                                                : 2 * ringjudge::signedArea(piece, ringjudge::Frame::of(piece));
    return std::fabs(twice) <= near * longest;
}

// Three chords through nearly one point (found by a seeded search, their
// ends a few units of 2^-47 off a grid of eighths), two of them a little
// more than the rule apart along much of their length: bending them onto
// the points about their crossings leaves needles narrower than the rule,
// each with one side far longer than the others. A needle's width is told
// against that longest side, whichever place it takes in the outline as
// traced (in these three, the first, the second and the last): each needle
// is left out and told, every piece kept is wider than the rule, and the
// pieces keep what the ring encloses.
TEST_F(SimpleDecompositionTest, ANeedleIsMeasuredAgainstItsLongestSideWhereverItLies) {
    const double u = 0x1p-47;
    const Ring rings[] = {
        {{-0.625 + 7 * u, -0.5 - 6 * u},
         {0.625 + 7 * u, 0.5 - 6 * u},
         {-5 * u, -0.25 - 4 * u},
         {-5 * u, 0.25 - 4 * u},
         {-2 * u, 0.25 + 4 * u},
         {-2 * u, -0.25 + 4 * u}},
        {{0.125 + u, 0.5 + 8 * u},
         {-0.125 + u, -0.5 + 8 * u},
         {-1 - u, 0.125 + u},
         {1 - u, -0.125 + u},
         {0.25 + 6 * u, 1 + 2 * u},
         {-0.25 + 6 * u, -1 + 2 * u}},
        {{0.25, 3 * u},
         {-0.25, 3 * u},
         {0.25 - 8 * u, -0.625},
         {-0.25 - 8 * u, 0.625},
         {0.5 + u, 6 * u},
         {-0.5 + u, 6 * u}},
    };
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (std::size_t k = 0; k < std::size(rings); ++k) {
        SCOPED_TRACE(k);
        const Ring& ring = rings[k];
        lines.clear();
        const std::vector<Ring> pieces = contentsOf(polyOf(ring)->simpleDecomposition());
        const Verdict simple = piecejudge::judgeDecomposition(ring, pieces, Kind::simple);
        EXPECT_FALSE(pieces.empty());
        EXPECT_EQ(simple.notSimple, 0u);
        EXPECT_EQ(simple.wrongWinding, 0u);
        for (const Ring& piece : pieces) EXPECT_FALSE(narrowerThanTheRule(piece, simple.near));
        const auto enclosed = ringjudge::evenOddArea(ring, ringjudge::Frame::of(ring));
        EXPECT_LE(std::fabs(static_cast<double>(simple.piecesArea - enclosed)), static_cast<double>(simple.tolerance));
        EXPECT_EQ(lines.size(), 1u);
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind("rigid: GeomPoly::simpleDecomposition left out ", 0), 0u) << line;
    }
    core::setTraceOutput(old);
}

// A call's pieces are the ring's alone, whatever was decomposed before:
// rings of every size, before and after each other (two triangles that
// would make a rectangle together among them).
TEST_F(SimpleDecompositionTest, ADecompositionDoesNotDependOnTheOneBefore) {
    const std::vector<Ring> rings = {{{0, 0}, {2, 0}, {2, 1}},
                                     {{2, 2}, {0, 2}, {0, 1}},
                                     {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
                                     {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}},
                                     ringkinds::circle(64)};
    std::vector<std::vector<Ring>> alone;
    for (const Ring& ring : rings) alone.push_back(contentsOf(polyOf(ring)->simpleDecomposition()));
    for (std::size_t before = 0; before < rings.size(); ++before) {
        for (std::size_t k = 0; k < rings.size(); ++k) {
            (void)polyOf(rings[before])->simpleDecomposition();
            EXPECT_EQ(contentsOf(polyOf(rings[k])->simpleDecomposition()), alone[k]) << k << " after " << before;
        }
    }
}

}  // namespace geom_poly_simple_decomposition_test
