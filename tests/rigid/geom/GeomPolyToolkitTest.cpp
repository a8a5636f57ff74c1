#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "rigid/Config.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid/geom/Mat23.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid/space/Space.h"
#include "rigid_impl/geom/RI_CutInt.h"
#include "rigid_impl/geom/RI_CutVert.h"
#include "rigid_impl/geom/RI_Cutter.h"
#include "rigid_impl/geom/RI_GeomPoly.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_MarchPair.h"
#include "rigid_impl/geom/RI_MarchSpan.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_PartitionPair.h"
#include "rigid_impl/geom/RI_PartitionedPoly.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_SimpleEvent.h"
#include "rigid_impl/geom/RI_SimplifyP.h"
#include "rigid_impl/util/Hashable2_Boolfalse.h"
#include "rigid_impl/util/RINode.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/EvenOddArea.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"
#include "support/physics/GeomPolyPoints.h"

namespace geom_poly_toolkit_test {

using geompolypoints::contentsOf;
using geompolypoints::piecesOf;
using geompolypoints::Point;
using geompolypoints::Points;
using geompolypoints::pointsOf;
using geompolypoints::polyOf;
using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;

double areaSum(const core::Ref<GeomPolyList>& list) {
    double sum = 0;
    for (const auto& p : piecesOf(list)) sum += p->area();
    return sum;
}

// Every free list the toolkit draws its records from, in one vector, with
// the pieces' polygons, their records and list nodes: equal counts before and
// after a warm operation mean that it made no record and lost none.
std::vector<int32_t> toolkitPools() {
    auto count = [](auto* head) {
        int32_t n = 0;
        for (auto* r = head; r; r = r->next) ++n;
        return n;
    };
    int32_t polygons = 0;
    for (GeomPoly* p = rigid_impl::util::RI_PubPool::poolGeomPoly.head(); p; p = p->ri_pool) ++polygons;
    using namespace rigid_impl::geom;
    return {static_cast<int32_t>(RI_GeomVert::ri_pool.size),
            static_cast<int32_t>(RI_PartitionVertex::ri_pool.size),
            count(RI_PartitionedPoly::ri_pool),
            count(RI_PartitionPair::ri_pool),
            count(RI_SimplifyV::ri_pool),
            count(RI_SimplifyP::ri_pool),
            count(RI_SimpleVert::ri_pool),
            count(RI_SimpleSeg::ri_pool),
            count(RI_SimpleEvent::ri_pool),
            count(RI_CutVert::ri_pool),
            count(RI_CutInt::ri_pool),
            count(rigid_impl::util::Hashable2_Boolfalse::ri_pool),
            count(RI_MarchPair::ri_pool),
            count(RI_MarchSpan::ri_pool),
            count(RI_GeomPoly::ri_pool),
            count(rigid_impl::util::RINode<RI_GeomPoly>::ri_pool),
            polygons};
}

// Marching squares over two discs apart: two pieces.
core::Ref<GeomPolyList> marchTwoDiscs(const core::Ref<GeomPolyList>& out) {
    auto discs = [](double x, double y) { return std::min(std::hypot(x - 3, y - 3), std::hypot(x - 9, y - 3)) - 2; };
    return rigid::geom::MarchingSquares::run(discs, core::make<rigid::geom::AABB>(0, 0, 12, 6), Vec2::weak(1, 1), 2,
                                             nullptr, true, out);
}

void disposeAll(const core::Ref<GeomPolyList>& list) {
    while (!list->empty()) list->pop()->dispose();
}

// A star-shaped simple polygon: n angles in order around the origin, each at
// its own radius; clockwise or not at random.
Points randomStar(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back((i + 0.2 + 0.6 * unit(rng)) * 2 * std::numbers::pi / n);
    Points out;
    for (double a : angles) {
        const double r = 1 + 9 * unit(rng);
        out.emplace_back(std::round(r * std::cos(a) * 1000) / 1000, std::round(r * std::sin(a) * 1000) / 1000);
    }
    if (unit(rng) < 0.5) std::reverse(out.begin(), out.end());
    return out;
}

// A star as randomStar makes, scaled and then moved.
Points starAt(std::mt19937& rng, int n, double scale, double x, double y) {
    Points out = randomStar(rng, n);
    for (auto& [px, py] : out) {
        px = px * scale + x;
        py = py * scale + y;
    }
    return out;
}

// Whether a piece turns left at every vertex, by exact sides.
bool turnsLeftEverywhere(const Points& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& [ax, ay] = ring[(i + n - 1) % n];
        const auto& [bx, by] = ring[i];
        const auto& [cx, cy] = ring[(i + 1) % n];
        if (rigid_impl::geom::ri_orientSign(ax, ay, bx, by, cx, cy) <= 0) return false;
    }
    return true;
}

// The area of a ring worked out about (ox, oy): far from the origin the
// plain sum rounds by far more than a ring near its own corner does.
double areaAbout(const Points& ring, double ox, double oy) {
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& [ax, ay] = ring[i];
        const auto& [bx, by] = ring[(i + 1) % ring.size()];
        sum += (ax - ox) * (by - oy) - (bx - ox) * (ay - oy);
    }
    return std::fabs(sum) / 2;
}

double areaSumAbout(const core::Ref<GeomPolyList>& list, double ox, double oy) {
    double sum = 0;
    for (const auto& p : piecesOf(list)) sum += areaAbout(pointsOf(p), ox, oy);
    return sum;
}

class GeomPolyToolkitTest : public testsupport::FreshPhysics {};

TEST_F(GeomPolyToolkitTest, PiecesGoToTheHeadOfTheOutputAndOldOnesStay) {
    auto out = core::make<GeomPolyList>();
    auto old = polyOf({{5, 5}, {6, 5}, {6, 6}});
    out->push(old);
    auto square = polyOf({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    auto answer = square->triangularDecomposition(false, out);
    EXPECT_EQ(answer.get(), out.get());
    ASSERT_EQ(out->get_length(), 3);
    EXPECT_EQ(out->at(2).get(), old.get());
    // The ring vertex handed back is current: a piece's first vertex is where
    // the extraction closed it.
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(out->at(i)->size(), 3);
}

TEST_F(GeomPolyToolkitTest, RandomSimplePolygonsDecompose) {
    std::mt19937 rng(43);
    auto space = core::make<rigid::space::Space>();
    for (int round = 0; round < 60; ++round) {
        const int n = 3 + round % 25;
        const Points points = randomStar(rng, n);
        auto p = polyOf(points);
        const double area = p->area();
        ASSERT_TRUE(p->isSimple()) << round;

        auto simple = p->simpleDecomposition();
        ASSERT_EQ(simple->get_length(), 1);
        EXPECT_NEAR(simple->at(0)->area(), area, 1e-9 * area);
        EXPECT_TRUE(simple->at(0)->isClockwise());  // counter-clockwise with y up

        auto monotone = p->monotoneDecomposition();
        EXPECT_NEAR(areaSum(monotone), area, 1e-9 * area);
        for (const auto& piece : piecesOf(monotone)) EXPECT_TRUE(piece->isMonotone());

        for (bool delaunay : {false, true}) {
            auto triangles = p->triangularDecomposition(delaunay);
            EXPECT_EQ(triangles->get_length(), n - 2) << round;
            EXPECT_NEAR(areaSum(triangles), area, 1e-9 * area);
            auto convex = p->convexDecomposition(delaunay);
            EXPECT_NEAR(areaSum(convex), area, 1e-9 * area);
            for (const auto& piece : piecesOf(convex)) {
                EXPECT_TRUE(piece->isConvex());
                auto shape = core::make<rigid::shape::Polygon>(core::Value(piece));
                EXPECT_EQ(shape->validity(), rigid::shape::ValidationResult::get_VALID()) << piece->toString();
                if (round % 10 == 0) testsupport::bodyWith(shape)->set_space(space);
            }
        }

        auto simpler = p->simplify(0.5);
        EXPECT_LE(simpler->size(), n);
        EXPECT_EQ(pointsOf(p), points);  // the input stays

        std::uniform_real_distribution<double> at(-5, 5);
        const double line[] = {at(rng), at(rng), at(rng), at(rng)};
        auto pieces = p->cut(Vec2::weak(line[0], line[1]), Vec2::weak(line[2], line[3]));
        EXPECT_NEAR(areaSum(pieces), area, 1e-6 * area) << round;
    }
    space->step(1.0 / 60);
}

TEST_F(GeomPolyToolkitTest, PoolsAreBackAfterEveryOperation) {
    auto p = polyOf({{0, 0}, {6, 0}, {6, 5}, {5, 5}, {4, 1}, {3, 5}, {2, 1}, {1, 5}, {0, 5}});
    auto bowtie = polyOf({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    auto out = core::make<GeomPolyList>();
    core::Ref<GeomPoly> simplified;
    const std::vector<std::function<core::Ref<GeomPolyList>()>> operations = {
        [&] { return p->convexDecomposition(true, out); },
        [&] { return p->triangularDecomposition(false, out); },
        [&] { return p->monotoneDecomposition(out); },
        [&] { return bowtie->simpleDecomposition(out); },
        [&] { return p->cut(Vec2::weak(0, 3), Vec2::weak(1, 3), false, false, out); },
        [&] { return marchTwoDiscs(out); },
        [&] {
            simplified = p->simplify(0.1);
            out->add(simplified);
            return out;
        },
    };
    for (const auto& operation : operations) {
        disposeAll(operation());
        const std::vector<int32_t> before = toolkitPools();
        disposeAll(operation());
        EXPECT_EQ(toolkitPools(), before);
        EXPECT_TRUE(rigid_impl::geom::RI_PartitionedPoly::getShared()->empty());
        EXPECT_TRUE(rigid_impl::geom::RI_PartitionedPoly::getSharedPP()->empty());
    }
}

// The decompositions that sweep the ring take simple rings only; anything
// else gives no piece, leaves the pools as they were and the sweep's scratch
// clean for the next polygon.
TEST_F(GeomPolyToolkitTest, RingsThatAreNotSimpleGiveNoPieces) {
    struct Case {
        const char* name;
        Points ring;
        // Whether the simple decomposition gives simple rings: edges that
        // lie on each other are not taken apart.
        bool splits;
    };
    const Case cases[] = {
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true},
        {"rings touching at a vertex", {{0, 0}, {2, 2}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}, true},
        {"ring touching itself on an edge", {{0, 0}, {4, 0}, {4, 3}, {2, 0}, {0, 3}}, true},
        {"a position repeated in a row", {{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}}, true},
        {"a comb crossing its back", {{0, 0}, {6, 0}, {6, 5}, {5, 5}, {4, -1}, {3, 5}, {2, 1}, {1, 5}, {0, 5}}, true},
        {"the ring doubled", {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {4, 0}, {4, 4}}, false},
    };
    auto comb = polyOf({{0, 0}, {6, 0}, {6, 5}, {5, 5}, {4, 1}, {3, 5}, {2, 1}, {1, 5}, {0, 5}});
    auto out = core::make<GeomPolyList>();
    for (const Case& c : cases) {
        auto p = polyOf(c.ring);
        EXPECT_FALSE(p->isSimple()) << c.name;
        const std::vector<int32_t> before = toolkitPools();
        EXPECT_EQ(p->monotoneDecomposition(out)->get_length(), 0) << c.name;
        for (bool delaunay : {false, true}) {
            EXPECT_EQ(p->triangularDecomposition(delaunay, out)->get_length(), 0) << c.name;
            EXPECT_EQ(p->convexDecomposition(delaunay, out)->get_length(), 0) << c.name;
        }
        EXPECT_EQ(toolkitPools(), before) << c.name;
        EXPECT_EQ(pointsOf(p), c.ring) << c.name;
        // The outline's simple rings decompose.
        auto simple = p->simpleDecomposition();
        for (const auto& piece : piecesOf(simple)) {
            if (!c.splits) continue;
            EXPECT_TRUE(piece->isSimple()) << c.name << " " << piece->toString();
            EXPECT_NEAR(areaSum(piece->triangularDecomposition()), piece->area(), 1e-9) << c.name;
        }
        disposeAll(simple);
        // Nothing of the refused ring is left for the next sweep.
        EXPECT_EQ(comb->triangularDecomposition(false, out)->get_length(), 7) << c.name;
        EXPECT_NEAR(areaSum(out), comb->area(), 1e-9) << c.name;
        disposeAll(out);
    }
}

// The simple decomposition gives simple rings that do not overlap and
// together cover what the ring encloses (the points it winds round an odd
// number of times), so that each piece decomposes further.
TEST_F(GeomPolyToolkitTest, SimplePiecesCoverWhatTheRingEncloses) {
    std::vector<Points> rings = {
        // A loop of the outline comes back through a crossing: a hole that
        // touches the outline at one point.
        {{3, 3}, {3, 1.75}, {-22, 8.5}, {4.25, 8.5}, {21, 0.25}, {1.75, 0.25}, {19.5, 0}, {0.25, 0}},
        // Hexagons with repeated points: in a row, apart, and the whole ring twice.
        {{0, 0}, {2, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {0, 2}, {-1, 1}},
        {{0, 0}, {2, 0}, {3, 1}, {2, 0}, {2, 2}, {0, 2}, {-1, 1}, {0, 2}},
        {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}, {0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}},
        {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}, {0, 0}, {1, 1}, {2, 1}, {1, 1}},
        // A star, whose middle it winds round twice.
        {{0, 0}, {2, 6}, {4, 0}, {-1, 4}, {5, 4}},
        // A square with a square hole reached by a slit run twice.
        {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}},
        // Edges along one another, and a vertex on another edge.
        {{0, 0}, {4, 0}, {4, 1}, {3, 0}, {1, 0}, {1, 1}},
        {{0, 0}, {4, 0}, {4, 3}, {2, 0}, {0, 3}},
        // Near-degenerate: a vertex a hair beside an edge (the plain cross
        // product puts it on the edge from one end only), and a crossing
        // point that rounds off its edges.
        {{2, 2}, {-1, -4}, {-9.297e-07, -4}, {9.0588235294117623e-07, 9.0588235275673438e-07}, {-1, -1}, {-1, -1}},
        // An edge crossing an edge run out and back, near the origin: the
        // two crossings, taken from opposite ends, round apart by far more
        // than the point's own size but within the edges' rounding.
        {{3, 3}, {87.25, -1}, {2, 0.5}, {-3.5, 2}, {0, -9.5275643806831507e-07}, {3, 3}, {3, 3}, {3, 3}, {-4, -4}},
        // A vertex on an edge so near its end that its place along the edge
        // rounds onto the end.
        {{3, -0.5}, {-36.5, -1}, {1, -1}, {3, -9.5275807001776467e-07}, {1, -1}, {3, -9.5275807001776477e-07}, {3, 3}},
        // A level run of edges into a vertex where two chains merge, whose
        // middle vertex only a tolerance of 0 keeps: alone, and in a piece.
        {{0, 0}, {6, 0}, {6, 5}, {5, 5}, {5, 1}, {4, 1}, {3, 1}, {3, 5}, {0, 5}},
        {{-1, -1},
         {-1, -4},
         {-4, 2},
         {-1, 1},
         {-1, -1},
         {-1, -1},
         {3, 1},
         {-1, -95.281910336410633},
         {-1, -1},
         {1, 2},
         {2, -1},
         {0, -1}},
        // A crossing point a hair off a long edge, on the far side of a
        // vertex within rounding of that edge: where the crossings of edges
        // that meet near one point merge into one, and where they round onto
        // one.
        {{101.50000044311524, 2},
         {-48.499999556884767, -1},
         {-75.499999556884759, 53},
         {199.50000044311523, 8},
         {199.50000044311523, 8},
         {-98.999999556884759, -1},
         {0.50000044311523439, 2},
         {-100.49999955688476, 2},
         {-99.499999556884759, 0}},
        {{301.4954228063965, 6},
         {-48.499236617431642, -1},
         {-75.499236617431634, 53},
         {199.49694868530273, 8},
         {199.49694868530273, 8},
         {-98.998473677978509, -1},
         {0.50000044311523439, 2},
         {-100.49847367797851, 2},
         {-99.498473677978509, 0}},
        // Two edges out of one vertex to two ends a hair apart, both crossed
        // by a loop: at a crossing on them the way straight back along the
        // other is no left turn.
        {{3, -4}, {-1, -1}, {2, 4.431152343754599e-07}, {2, 2}, {0, -1}, {2, 1}, {-1, -1}, {2, 4.431152343763124e-07}},
        // A ring folded along one line, all its points within a hair of it:
        // edges a hair from parallel cross at two points a hair apart (which
        // must become one), and bound slivers whose area is far below the
        // size of the coordinates but far above their rounding.
        {{16, 18.500000235293935},
         {-3.5, -7.500000235293934},
         {-6.5, -11.499999882353032},
         {10, 10.499999941176515},
         {13, 14.50000017647045},
         {4, 2.5}},
        // Folded along one line again: the crossing of two edges rounds
        // onto the far side of a third edge that passes within rounding of
        // it, and the pieces out of it must not cross that edge.
        {{16, 18.500000235324453}, {-6.5, -11.500000058831112}, {13, 14.500000176493339}, {4, 2.5}},
    };
    std::mt19937 rng(56);
    for (int round = 0; round < 300; ++round) {
        std::uniform_int_distribution<int> count(3, 30);
        std::uniform_int_distribution<int> grid(-4, 4);
        std::uniform_real_distribution<double> any(-10, 10);
        Points ring;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            if (round % 2 == 0)
                ring.push_back({grid(rng), grid(rng)});  // repeats, edges along edges
            else
                ring.push_back({any(rng), any(rng)});
        }
        rings.push_back(ring);
    }
    // Under the usual tolerance and under none (which keeps collinear and
    // repeated vertices for the sweeps).
    const double usual = rigid::Config::epsilon;
    for (const double tolerance : {usual, 0.0}) {
        rigid::Config::epsilon = tolerance;
        for (const Points& ring : rings) {
            auto p = polyOf(ring);
            const double enclosed = testsupport::evenOddArea(ring);
            const auto pieces = piecesOf(p->simpleDecomposition());
            double sum = 0;
            for (const auto& piece : pieces) {
                EXPECT_TRUE(piece->isSimple()) << p->toString() << " gave " << piece->toString();
                sum += piece->area();
                // A piece smaller than the toolkit's tolerance is too thin for
                // the sweeping decompositions, which drop it.
                if (piece->isDegenerate()) continue;
                EXPECT_NEAR(areaSum(piece->convexDecomposition()), piece->area(), 1e-9 * (1 + piece->area()))
                    << tolerance << ": " << p->toString() << " gave " << piece->toString();
            }
            EXPECT_NEAR(sum, enclosed, 1e-9 * (1 + enclosed)) << tolerance << ": " << p->toString();
        }
    }
    rigid::Config::epsilon = usual;
}

// Rings with a crossing point that rounds a hair off a vertical edge, or a
// crossing merged into a vertex a hair beyond the end of an edge: the trace
// of a region next to it must set out with the region on its left, and
// each edge's run of pieces must go from its own start to its own end.
// Traced the wrong way round, a region was taken for a hole that found no
// cut to a ring around it. These decompose into simple pieces that cover
// what the ring encloses, with no word on the trace.
TEST_F(GeomPolyToolkitTest, RingsTracedBesideARoundedCrossingNeedNoWordOnTheTrace) {
    struct Case {
        double tolerance;
        Points ring;
    };
    const Case cases[] = {
        {0,
         {{0, 2},
          {0, -0.5},
          {1.4106304343478211e-08, 24.468326957673241},
          {-67.265747281160913, 93.935084028602631},
          {1, 1.5},
          {-1, 2},
          {0, 1.5}}},
        {1e-8, {{-33.25, 0.5}, {-1, 70}, {-1, -68.569814252630181}, {9.0887024632148961e-07, -0.5}}},
        {1e-8, {{0, 0.5}, {-78.582690494632587, 0}, {-0.5, -0.5}, {-0.5, 1}, {1, 79.5}, {-0.5, 0.5}}},
        {0, {{-1, -1.5}, {67.097992704252675, 0.5}, {0, -1}, {1, 45.23782224046812}, {0.5, -1.5}, {0.5, 1}}},
        {1e-8, {{0, -0.5}, {-1.5, 1.5}, {83.75, 1.5}, {3.7688891525624723e-09, -0.5}, {-1.5, 0}}},
    };
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    const double usual = rigid::Config::epsilon;
    for (const Case& c : cases) {
        rigid::Config::epsilon = c.tolerance;
        auto p = polyOf(c.ring);
        lines.clear();
        const double enclosed = testsupport::evenOddArea(c.ring);
        double sum = 0;
        for (const auto& piece : piecesOf(p->simpleDecomposition())) {
            EXPECT_TRUE(piece->isSimple()) << p->toString() << " gave " << piece->toString();
            sum += piece->area();
        }
        EXPECT_NEAR(sum, enclosed, 1e-9 * (1 + enclosed)) << p->toString();
        EXPECT_TRUE(lines.empty()) << p->toString() << ": " << (lines.empty() ? "" : lines.front());
    }
    rigid::Config::epsilon = usual;
    core::setTraceOutput(old);
}

// A decomposition that cannot take a polygon gives no piece and says so.
TEST_F(GeomPolyToolkitTest, ARingThatIsNotTakenIsToldOnTheTrace) {
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    auto bowtie = polyOf({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(bowtie->convexDecomposition()->get_length(), 0);
    EXPECT_EQ(bowtie->triangularDecomposition()->get_length(), 0);
    EXPECT_EQ(bowtie->monotoneDecomposition()->get_length(), 0);
    EXPECT_EQ(polyOf({{0, 0}, {4, 0}, {std::nan(""), 4}})->convexDecomposition()->get_length(), 0);
    EXPECT_EQ(polyOf({{0, 0}, {4, 0}, {4, 4}})->convexDecomposition()->get_length(), 1);
    EXPECT_EQ(core::make<GeomPoly>()->convexDecomposition()->get_length(), 0);
    core::setTraceOutput(old);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("convexDecomposition"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("crosses itself"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("triangularDecomposition"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("monotoneDecomposition"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("not a finite number"), std::string::npos) << lines[3];
}

// A ring that runs back along itself (out along two edges and back, or a
// triangle traced forth and back) encloses nothing: every decomposition
// gives no piece, and one trace line says why, the simple one among them.
TEST_F(GeomPolyToolkitTest, ARingThatRunsBackAlongItselfIsToldOnTheTrace) {
    const Points rings[] = {
        {{0, 0}, {4, 0}, {4, 4}, {4, 0}},
        {{0, 0}, {4, 0}, {0, 4}, {0, 0}, {0, 4}, {4, 0}},
    };
    const std::pair<const char*, std::function<core::Ref<GeomPolyList>(GeomPoly&)>> decompositions[] = {
        {"simpleDecomposition", [](GeomPoly& p) { return p.simpleDecomposition(); }},
        {"monotoneDecomposition", [](GeomPoly& p) { return p.monotoneDecomposition(); }},
        {"convexDecomposition", [](GeomPoly& p) { return p.convexDecomposition(true); }},
        {"triangularDecomposition", [](GeomPoly& p) { return p.triangularDecomposition(false); }},
    };
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const Points& ring : rings) {
        auto p = polyOf(ring);
        for (const auto& [what, decompose] : decompositions) {
            lines.clear();
            EXPECT_EQ(decompose(*p)->get_length(), 0) << p->toString() << ": " << what;
            ASSERT_EQ(lines.size(), 1u) << p->toString() << ": " << what;
            EXPECT_NE(lines[0].find(what), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("touches or crosses itself"), std::string::npos) << lines[0];
        }
    }
    core::setTraceOutput(old);
}

// A ring that encloses nothing under the merge rule (it lies within the
// rule's distance of one line, or is a sliver nowhere wider) gets one
// answer from every decomposition: no piece, and one trace line that says
// why. So does a ring of fewer than three vertices.
TEST_F(GeomPolyToolkitTest, ARingThatEnclosesNothingGetsOneAnswerFromEveryDecomposition) {
    struct Case {
        const char* name;
        Points ring;
        const char* why;
        bool simple = true;
    };
    const Case cases[] = {
        {"a diamond 2e-15 high and 1 long", {{0, 0}, {0.5, -1e-15}, {1, 0}, {0.5, 1e-15}}, "encloses no area"},
        // Twice its area, 2e-14, lies between half the thin-ring bound (the
        // rule's distance, 2^-46, times its outline, about 2) and the bound.
        {"a triangle 1 long and 2e-14 high", {{0, 0}, {1, 0}, {0.5, 2e-14}}, "encloses no area"},
        // Not simple: the test of whether it lies along a line refuses it,
        // without asking whether it is simple.
        {"a ring folded back along a line", {{0, 0}, {4, 0}, {1, 0}, {3, 0}}, "encloses no area", false},
        {"a triangle of area 4.4e12 at 4.5e15, where the rule's distance is 64",
         {{1125899906842624, -0.0078125}, {5629499534213120, 4503599627370496}, {4503599627370496, 3377699720527872}},
         "encloses no area"},
        {"an L 1e-15 wide",
         {{0, 0}, {1, 0}, {1, 1}, {1 - 1e-15, 1}, {1 - 1e-15, 1e-15}, {0, 1e-15}},
         "encloses no area"},
        {"two vertices", {{0, 0}, {1, 1}}, "fewer than three vertices"},
    };
    const std::pair<const char*, std::function<core::Ref<GeomPolyList>(GeomPoly&)>> decompositions[] = {
        {"simpleDecomposition", [](GeomPoly& p) { return p.simpleDecomposition(); }},
        {"monotoneDecomposition", [](GeomPoly& p) { return p.monotoneDecomposition(); }},
        {"convexDecomposition", [](GeomPoly& p) { return p.convexDecomposition(false); }},
        {"convexDecomposition", [](GeomPoly& p) { return p.convexDecomposition(true); }},
        {"triangularDecomposition", [](GeomPoly& p) { return p.triangularDecomposition(false); }},
        {"triangularDecomposition", [](GeomPoly& p) { return p.triangularDecomposition(true); }},
    };
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const Case& c : cases) {
        auto p = polyOf(c.ring);
        EXPECT_EQ(p->isSimple(), c.simple) << c.name;
        for (const auto& [what, decompose] : decompositions) {
            lines.clear();
            EXPECT_EQ(decompose(*p)->get_length(), 0) << c.name << ": " << what;
            ASSERT_EQ(lines.size(), 1u) << c.name << ": " << what;
            EXPECT_NE(lines[0].find(what), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
        }
    }
    core::setTraceOutput(old);
}

// Simple rings that the quick check cannot vouch for go through the full
// simplicity test and decompose as any other.
TEST_F(GeomPolyToolkitTest, SimpleRingsInDoubtStillDecompose) {
    // A comb whose teeth all span one x range: every edge meets many others'.
    Points comb{{10, 0}, {10, 23}};
    for (int t = 11; t >= 0; --t) {
        comb.insert(comb.end(), {{0, 2 * t + 1}, {0, 2 * t}});
        if (t > 0) comb.insert(comb.end(), {{9, 2 * t}, {9, 2 * t - 1}});
    }
    const Points cases[] = {
        {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}},  // a vertex in the middle of an edge
        comb,
        // Far from the origin, a spike whose way back passes a hair from its
        // way out, and a vertex a hair from the first: taken for one, the two
        // make the spike's edges cross. The ring is simple all the same.
        {{27299999.992287502, 25599999.925242499},
         {27299999.992287491, 25599999.92524251},
         {27300000.000020001, 25600000.003839999},
         {27299999.992468722, 25599999.92708464},
         {27300000.003855001, 25599999.991832498}},
    };
    for (const Points& ring : cases) {
        auto p = polyOf(ring);
        ASSERT_TRUE(p->isSimple()) << p->toString();
        // Areas about the ring's first point; the pieces may differ from the
        // ring by what taking points a hair apart for one moves: the rule's
        // distance along the ring's outline.
        const auto [ox, oy] = ring.front();
        const double area = areaAbout(ring, ox, oy);
        double outline = 0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const auto& [ax, ay] = ring[i];
            const auto& [bx, by] = ring[(i + 1) % ring.size()];
            outline += std::hypot(bx - ax, by - ay);
        }
        const double moved = rigid_impl::geom::ri_ringNear(p->ri_inner->vertices) * outline;
        for (const auto& pieces :
             {p->convexDecomposition(), p->monotoneDecomposition(), p->triangularDecomposition()}) {
            EXPECT_GT(pieces->get_length(), 0) << p->toString();
            EXPECT_NEAR(areaSumAbout(pieces, ox, oy), area, 1e-9 * area + moved) << p->toString();
        }
    }
}

// Into a reversed list, every operation adds each piece at the public end,
// in the order it makes them; what the list held stays in front.
TEST_F(GeomPolyToolkitTest, PiecesGoToTheEndOfAReversedOutput) {
    auto comb = polyOf({{0, 0}, {6, 0}, {6, 5}, {5, 5}, {4, 1}, {3, 5}, {2, 1}, {1, 5}, {0, 5}});
    auto bowtie = polyOf({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {4, 4}, {4, 2}});
    const std::vector<std::pair<const char*, std::function<void(const core::Ref<GeomPolyList>&)>>> operations = {
        {"simple", [&](const auto& out) { bowtie->simpleDecomposition(out); }},
        {"monotone", [&](const auto& out) { comb->monotoneDecomposition(out); }},
        {"triangular", [&](const auto& out) { comb->triangularDecomposition(true, out); }},
        {"convex", [&](const auto& out) { comb->convexDecomposition(false, out); }},
        {"cut", [&](const auto& out) { comb->cut(Vec2::weak(-1, 3), Vec2::weak(7, 3), false, false, out); }},
        {"marching squares", [&](const auto& out) { marchTwoDiscs(out); }},
    };
    auto contents = [](const core::Ref<GeomPolyList>& list) {
        std::vector<Points> out;
        for (const auto& p : piecesOf(list)) out.push_back(pointsOf(p));
        return out;
    };
    for (const auto& [name, operation] : operations) {
        auto old = polyOf({{5, 5}, {6, 5}, {6, 6}});
        auto plain = core::make<GeomPolyList>();
        plain->add(old);
        operation(plain);
        auto reversed = core::make<GeomPolyList>();
        reversed->ri_inner->reverse_flag = true;
        reversed->add(old->copy());
        operation(reversed);

        std::vector<Points> expected = contents(plain);
        ASSERT_GE(expected.size(), 3u) << name;  // at least two pieces
        EXPECT_EQ(expected.back(), pointsOf(old)) << name;
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(contents(reversed), expected) << name;
        EXPECT_EQ(reversed->at(0)->toString(), old->toString()) << name;
        disposeAll(plain);
        disposeAll(reversed);
    }
}

TEST_F(GeomPolyToolkitTest, SimplifyKeepsTheEnds) {
    struct Case {
        Points ring;
        double epsilon;
        Points kept;
    };
    const Case cases[] = {
        // (1, 0.5) lies exactly epsilon from its chord: dropped; just beyond: kept.
        {{{0, 0}, {1, 0.5}, {2, 0}, {2, -3}}, 0.5, {{0, 0}, {2, 0}, {2, -3}}},
        {{{0, 0}, {1, 0.5}, {2, 0}, {2, -3}}, 0.4999, {{0, 0}, {1, 0.5}, {2, 0}, {2, -3}}},
        {{{0, 0}, {1, 0.5}, {2, 0}, {2, -3}}, -0.5, {{0, 0}, {2, 0}, {2, -3}}},
        {{{0, 0}, {1, 0.5}, {2, 0}, {2, -3}}, std::nan(""), {{0, 0}, {1, 0.5}, {2, 0}, {2, -3}}},
        // All within epsilon of the chord between min and max: those two remain.
        {{{0, 0}, {1, 0.01}, {2, 0}, {1, -0.01}}, 0.1, {{0, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        auto p = polyOf(c.ring);
        auto s = p->simplify(c.epsilon);
        Points got = pointsOf(s);
        // Compare as rings: rotate to the first kept point.
        while (!got.empty() && got.front() != c.kept.front()) std::rotate(got.begin(), got.begin() + 1, got.end());
        EXPECT_EQ(got, c.kept) << c.epsilon;
        EXPECT_EQ(pointsOf(p), c.ring);
    }
    EXPECT_EQ(polyOf({{0, 0}, {1, 1}})->simplify(1)->size(), 2);
    EXPECT_TRUE(core::make<GeomPoly>()->simplify(1)->empty());
}

TEST_F(GeomPolyToolkitTest, SimpleDecompositionSplitsAtCrossings) {
    struct Case {
        Points ring;
        std::vector<Points> pieces;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {{{0, 0}, {1, 1}, {0, 2}}, {{1, 1}, {2, 0}, {2, 2}}}},
        {{{0, 0}, {2, 2}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}, {{{0, 0}, {2, 2}, {0, 4}}, {{4, 0}, {4, 4}, {2, 2}}}},
        {{{0, 0}, {4, 0}, {4, 3}, {2, 0}, {0, 3}}, {{{0, 0}, {2, 0}, {0, 3}}, {{2, 0}, {4, 0}, {4, 3}}}},
    };
    for (const Case& c : cases) {
        auto p = polyOf(c.ring);
        EXPECT_FALSE(p->isSimple());
        auto pieces = piecesOf(p->simpleDecomposition());
        ASSERT_EQ(pieces.size(), c.pieces.size());
        double sum = 0;
        for (const auto& piece : pieces) {
            EXPECT_EQ(piece->size(), 3);
            EXPECT_TRUE(piece->isClockwise());  // counter-clockwise with y up
            sum += piece->area();
            // Each expected piece matches one found, as a set of points.
            Points got = pointsOf(piece);
            std::sort(got.begin(), got.end());
            bool found = false;
            for (Points want : c.pieces) {
                std::sort(want.begin(), want.end());
                found = found || want == got;
            }
            EXPECT_TRUE(found) << piece->toString();
        }
        EXPECT_GT(sum, 0);
    }
    EXPECT_TRUE(polyOf({{0, 0}, {2, 0}, {2, 2}, {0, 2}})->isSimple());
    EXPECT_FALSE(polyOf({{0, 0}, {2, 0}, {2, std::nan("")}, {0, 2}})->isSimple());
    EXPECT_TRUE(polyOf({{0, 0}, {1, 1}})->isSimple());
}

// A bow tie whose sides of its ends against its edges (some 4 m^2) overflow,
// though its area does not: the crossing is worked out on the ring scaled
// down by a power of two. Each loop is a triangle with its tip at the
// crossing.
TEST_F(GeomPolyToolkitTest, SimpleDecompositionCrossesNearTheLargestDoubles) {
    for (const double m : {7e153, -7e153}) {
        auto p = polyOf({{-m, -m}, {m, m}, {m, -m}, {-m, m}});
        std::vector<Points> got;
        for (const auto& piece : piecesOf(p->simpleDecomposition())) {
            Points points = pointsOf(piece);
            std::sort(points.begin(), points.end());
            got.push_back(points);
        }
        std::sort(got.begin(), got.end());
        std::vector<Points> want{{{-m, -m}, {-m, m}, {0, 0}}, {{0, 0}, {m, -m}, {m, m}}};
        for (Points& points : want) std::sort(points.begin(), points.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << m;
    }
}

// Points a hair apart under the ring's rule (near, 2^-46 of its extent of
// 20 here): a crossing within near of a ring vertex is that vertex, on
// either side of it; a point just beyond near of a piece's end, within reach
// of the piece, is cut into it only when both ways on from it are shorter
// than the piece.
TEST_F(GeomPolyToolkitTest, SimplePiecesTakePointsAHairApartByTheRule) {
    const double near = 20 * 0x1p-46;
    // A bow tie whose two edges cross at (s, 0), with a ring vertex at the
    // origin on the way round its left loop: the left loop is then a sliver
    // between the crossing and the vertex, and goes; the right loop's tip
    // is the vertex itself.
    auto bowTie = [](double s) { return Points{{-10 + s, -10}, {10 + s, 10}, {10 + s, -10}, {-10 + s, 10}, {0, 0}}; };
    // A piece from the origin to (r, r), r a little over near, and a point
    // beside its start, within reach of it but just beyond near of the
    // start: at (1.45 near, -0.5 near) both ways on are shorter than the
    // piece when r is 10 near; at (1.005 near, -0.99 near) the way to the
    // far end is longer than the piece when r is 1.01 near. The ring opens
    // out beyond, so that it is no sliver thinner than the rule.
    auto beside = [](double r, double px, double py) { return Points{{0, 0}, {r, r}, {20, 0}, {20, -10}, {px, py}}; };
    struct Case {
        const char* name;
        Points ring;
        std::vector<Points> pieces;  // sorted points of each piece
    };
    const Case cases[] = {
        {"crossing right of a vertex", bowTie(1e-13), {{{0, 0}, {10 + 1e-13, -10}, {10 + 1e-13, 10}}}},
        {"crossing left of a vertex", bowTie(-1e-13), {{{0, 0}, {10 - 1e-13, -10}, {10 - 1e-13, 10}}}},
        // Cut into the piece from the origin, the point leaves the way from
        // the origin to it run twice, which bounds nothing.
        {"within reach, both ways shorter",
         beside(10 * near, 1.45 * near, -0.5 * near),
         {{{1.45 * near, -0.5 * near}, {10 * near, 10 * near}, {20, -10}, {20, 0}}}},
        {"within reach, the way to the far end longer",
         beside(1.01 * near, 1.005 * near, -0.99 * near),
         {{{0, 0}, {1.005 * near, -0.99 * near}, {1.01 * near, 1.01 * near}, {20, -10}, {20, 0}}}},
    };
    for (const Case& c : cases) {
        auto p = polyOf(c.ring);
        ASSERT_EQ(rigid_impl::geom::ri_ringNear(p->ri_inner->vertices), near) << c.name;
        std::vector<Points> got;
        for (const auto& piece : piecesOf(p->simpleDecomposition())) {
            Points points = pointsOf(piece);
            std::sort(points.begin(), points.end());
            got.push_back(points);
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.pieces) << c.name;
    }
}

// Rings that run along themselves a hair apart, or pass through two points a
// hair apart: the simple pieces are simple, cover what the ring encloses by
// the even-odd rule, and decompose further without loss.
TEST_F(GeomPolyToolkitTest, SimplePiecesOfRingsThatRunAlongThemselves) {
    const Points thrice{{6, -16},
                        {15, -4},
                        {14.999999999999091, -4.0000000000004547},
                        {-43.772727272727273, -82.363636363665464},
                        {-13.999999999767169, 0.99999999953433871},
                        {15.000000000232474, -3.9999999997668869},
                        {-43.772727272494443, -82.363636363432633},
                        {14.999999999884572, -4.0000000001171969},
                        {-44.56878949927701, -84.592610597859206},
                        {13, 4}};
    Points twice = thrice;
    twice.erase(twice.begin() + 4);
    struct Case {
        Points ring;
        // The most points the pieces may hold together, or 0.
        std::size_t most = 0;
    };
    const Case cases[] = {
        {thrice},
        {twice},
        // Two loops whose tips lie 1.3e-15 apart: apart, and overlapping.
        {{{0, 0}, {8, 7}, {16, 0}, {16, 14}, {7.9999999999999991, 7.0000000000000009}, {0, 14}}},
        {{{0, 0}, {8, 7}, {16, 0}, {16, 14}, {8.0000000000000018, 6.9999999999999991}, {0, 14}}},
        {{{0, 0}, {8, 7}, {16, 0}, {16, 14}, {0, 14}, {7.9999999999999991, 7.0000000000000009}}},
        // Two edges a hair from parallel out of points a hair apart, one
        // crossed by a third edge near the end of the other: each crossing
        // worked out a hair from an end that the other edge passes through
        // was crossed again a little farther along by the piece out of the
        // other point, some fifty points along the edges. The pieces hold
        // the five vertices and three crossings, one of them twice.
        {{{1073741824.0000176, -1073741824.0003264},
          {553648495.85072708, -553647760.2939316},
          {391.4883457004608, 391.48834570017874},
          {1073741824.0001452, -1073741824.0003748},
          {520093897.86127818, -520093494.13849795}},
         9},
        // A sliver hole along the end of a slit, with runs out and back on
        // both its ends: the region around it, cut apart at the slit's end,
        // kept the runs in the hole, and no cut could leave the hole to the
        // ring around it from the foot of a run.
        {{{384.5, 385.5},
          {384.49999992928934, 385.50000007071066},
          {384.5, 385.5},
          {384.49999992928934, 385.49999907071066},
          {384.4999999997238, 385.49999999636998},
          {-0.25, -0.25},
          {-0.25, -0.25},
          {-0.25, -7552.25},
          {-0.25, -0.25},
          {385.5, 769.5},
          {769.5, 384.75},
          {-0.25, -0.25083217499999999}}},
        // Points a hair more than the ring's rule apart, each a hair beside
        // the piece between two others: cut at it, a piece would bend into a
        // longer way round, and two such pieces back and forth for ever.
        {{{-7710.25, -5150.25},
          {-7710.2500000923883, -5150.2499999617321},
          {-7710.25, -5150.25},
          {-7710.25, -4547.25},
          {0, 0},
          {-7.7102500000923877e-13, 9.4423329832390229e-29},
          {-4562, 516.75},
          {-7710.2502951470387, -5150.2507122975403},
          {-7710.25, -5150.25},
          {-7710.2500000003611, -5150.2499999998508},
          {-1298, -4569.75},
          {-32.25, 5439.75},
          {0, -6528},
          {-32.250000000000021, 5439.7499999999973},
          {-7710.2500000000027, -5150.2500000000027},
          {0, 0},
          {-1298.0000000000007, -4569.7500000000027},
          {-7710.250000092391, -5150.2499999617348}}},
        // Far from the origin, runs of edges along one line and points a
        // hair off it (within rounding of their coordinates, 2.7e7): edges a
        // hair from parallel cross anywhere along each other, and each cut
        // at such a crossing bent the pieces onto new crossings nearby,
        // without end.
        {{{27307967, 25601567},
          {27300000, 25600000},
          {27300000, 25600000},
          {27299999.75, 25599293},
          {27300373.453125, 25600073.453125},
          {27307611.052490234, 25601496.989990234},
          {27307271.790019989, 25601430.261699677},
          {27307934.412032187, 25601560.590392172},
          {27299999.98046875, 25599944.765625},
          {27300000, 25607967},
          {27300373.453125, 25600073.453125},
          {27300000, 25600000},
          {27300000, 25599936},
          {27299295.75, 25595197},
          {27307903.351625364, 25601554.481234711},
          {27307271.790019989, 25601430.261699677},
          {27307271.790019989, 25601430.261699677},
          {27307903.351625364, 25601554.481234711},
          {27300017.505615234, 25600003.443115234},
          {27307873.747175112, 25601548.658444006},
          {27301504.328025818, 25600295.880760193},
          {27307499.870299175, 25601256.474301834}}},
    };
    std::vector<std::string> lines;
    const core::TraceOutput old = core::setTraceOutput([&lines](std::string_view line) { lines.emplace_back(line); });
    for (const auto& [ring, most] : cases) {
        auto p = polyOf(ring);
        lines.clear();
        const double enclosed = testsupport::evenOddArea(ring);
        // Areas about the ring's first point, which far from the origin
        // round by far less than the plain sums.
        const auto [ox, oy] = ring.front();
        double sum = 0;
        int32_t points = 0;
        for (const auto& piece : piecesOf(p->simpleDecomposition())) {
            EXPECT_TRUE(piece->isSimple()) << p->toString() << " gave " << piece->toString();
            points += piece->size();
            const double area = areaAbout(pointsOf(piece), ox, oy);
            sum += area;
            EXPECT_NEAR(areaSumAbout(piece->convexDecomposition(), ox, oy), area, 1e-9 * (1 + area))
                << piece->toString();
        }
        EXPECT_NEAR(sum, enclosed, 1e-9 * enclosed) << p->toString();
        if (most > 0) {
            EXPECT_LE(points, static_cast<int32_t>(most)) << p->toString();
        }
        EXPECT_TRUE(lines.empty()) << p->toString() << ": " << (lines.empty() ? "" : lines.front());
    }
    core::setTraceOutput(old);
}

// A cut through a vertex of the ring, or along its edges, gives pieces that
// meet there, each simple with three points or more, wherever the ring lies.
// Whether no two points of a piece lie apart across the line through a and
// b by more than a worked-out crossing may stray from it.
bool onOneSide(const Points& piece, std::pair<double, double> a, std::pair<double, double> b) {
    const double nx = b.first - a.first;
    const double ny = b.second - a.second;
    const double length = std::hypot(nx, ny);
    double extent = 0;
    double left = 0;
    double right = 0;
    for (const auto& [x, y] : piece) {
        extent = std::max({extent, std::abs(x), std::abs(y)});
        const double away = rigid_impl::geom::ri_orientValue(a.first, a.second, b.first, b.second, x, y) / length;
        left = std::max(left, away);
        right = std::max(right, -away);
    }
    return std::min(left, right) <= 1e-9 * extent;
}

TEST_F(GeomPolyToolkitTest, CutsThroughVerticesGiveSimplePieces) {
    struct Case {
        const char* name;
        Points ring;
        std::pair<double, double> start, end;
        bool boundedStart, boundedEnd;
        int pieces;
        // Of the area: far from the origin an area is worked out to about a
        // unit in the last place of x * y (0.125 at 2.7e7 by 2.6e7).
        double areaSlack = 1e-9;
    };
    const Points ell{{100, 116}, {100, 100}, {103, 100}, {103, 108}, {106, 108}, {106, 116}};
    Points atOrigin = ell;
    for (auto& [x, y] : atOrigin) {
        x -= 100;
        y -= 100;
    }
    const Points fork{{0, 0}, {6, 0}, {6, 3}, {4, 3}, {4, 1}, {2, 1}, {2, 3}, {0, 3}};
    // A spike whose tip holds two points a hair apart, one on the line; the
    // vertex beside them lies between the edge from the far one and the
    // edge the two become once merged, so that merging alone makes the piece
    // above the line cross itself.
    const Points tip{{27299999.992287502, 25599999.925242499},
                     {27299999.992287491, 25599999.92524251},
                     {27300000.000020001, 25600000.003839999},
                     {27299999.992468722, 25599999.92708464},
                     {27300000.003855001, 0}};
    const std::pair<double, double> alongTip{27299999.992287494, 25599999.925242506};
    // A sliver of area 4e-16 whose tip holds three points a hair apart:
    // merged, it lies on one line, along which the segment runs.
    const Points sliver{{0.5, 398.75},
                        {0.50000000000000011, 398.75000000000011},
                        {0.49999999999999994, 398.75},
                        {-830.5, 385.25},
                        {-31.9609375, 398.22265625}};
    // A ring whose lowest vertex has a neighbour a hair away: merged, the
    // next edge runs through the vertex before, and the turn there comes
    // out reflex by a rounding; the ray starts at that vertex.
    const Points hairAtTheBottom{
        {0, 0},         {9.2387953251128672e-17, 3.8268343236508977e-17}, {1, 10.5},
        {768.5, 513.5}, {0.99994565884386577, 10.500054341156135},        {0.046875000000000083, 0.49218750000000006}};
    // Clockwise: the line runs along the edge from (0, 8) to (0, 0) and
    // through (0, -304), where the ring turns back with its inside on both
    // sides of the line.
    const Points alongAndThrough{{0, -304}, {-543.75, 8}, {0, 8}, {0, 0}, {192, -6720}, {-6682.25, -6682.25}};
    // The line's two points lie a quarter apart, and the ring spans 5e15:
    // its crossings lie 1e15 line lengths on, where the sides of the line's
    // two points against an edge differ by less than their rounding.
    const Points wide{{960501073741824, 5751073741824},
                      {960501073741823.5, 5751073741823.998},
                      {963751073741824, 963751073741824},
                      {-4561998926258176, 791251073741824},
                      {-4561998926258176, -959998926258176},
                      {1073741824, 24001073741824},
                      {0, 0},
                      {-1991998926258176, -1991998926258176}};
    const std::pair<double, double> quarterOn{960501073741823.75, 5751073741823.999};
    // A ring 1e-9 across and a line fixed from 3,400 away through one of
    // its vertices: the side of a vertex, taken against the far point,
    // comes of products that cancel to a few of their digits.
    const Points speck{{0, 0},
                       {-1.8369701987210296e-26, -1e-10},
                       {-1.0000000000000001e-09, -9.9999999999999823e-11},
                       {-1.0000000000000001e-09, 1.8369701987210297e-25}};
    // A needle from (1.65, 38.525) to about (160, 150) whose two sides
    // cross the line at two points 2e-14 apart, whose places along the line
    // round to one value; beside it, a sliver ending in points a hair apart.
    // The needle is thinner than the rule for points a hair apart, so the
    // two regions beside it on the far side of the line are one piece.
    const Points needle{{0.050000000000000003, 39.875},
                        {-6.4000000000000004, -632.70000000000005},
                        {166.40000000000001, 153.80000000000001},
                        {1.6500000000000001, 38.525000000000006},
                        {159.96445312500001, 149.29707031250001},
                        {159.96445239836876, 149.29707001151948},
                        {0.050000000000030104, 39.875000000000071}};
    const std::pair<double, double> acrossNeedle{38.400000000000006, 64.150000000000006};
    // Two vertices lie a few units in the last place beside the line, which
    // runs through the third: they lie on it by the rule for points a hair
    // apart, and the ring, on one side of it, comes back whole. Taken on the
    // far side, they made a sliver wound against the ring.
    const Points besideTheLine{{3.5, 0}, {2.0999999999999996, 0}, {1.4, -0.7}, {0.7, -1.4}};
    // Exactly simple, with four points a few hundred units in the last place
    // apart at (3, 3), and wholly on one side of the line: the ring comes
    // back whole, not cut where two of the four are one by the rule.
    const Points cluster{{7, -4},
                         {4, 6},
                         {3, 3},
                         {3.000000000000213, 3.000000000000213},
                         {3.0000000000003197, 2.9999999999997513},
                         {2.999999999999858, 2.999999999999858}};
    // A slit from the corner at 2^30 to (4126, 6208.25) and back to a point
    // a hair beside the corner; the line runs along the slit's upper edge
    // and on through the polygon from the slit's tip, where it enters it.
    const Points slit{{1073742060.0000176, 0}, {4126, 6208.25}, {1073742060.0000167, 0}, {52, 0}, {4736.25, 7680}};
    // The needle's two sides lie less than a unit in the last place apart:
    // the line, through the vertex beside its open end, crosses them at one
    // point, and the piece beyond the line ran out along one side to the
    // needle's end and back along the other to that point.
    Points thinNeedle = needle;
    thinNeedle.back() = {0.050000000000000003, 39.875000000000078};
    const std::pair<double, double> besideTheNeedle = thinNeedle[5];
    // A segment that ends at that vertex crosses only the needle's return
    // side, a hair from its end, at a point that lies 6e-17 beside the
    // needle's other side and rounds to 4e-15 across it: the piece's edge
    // from the crossing to the segment's end crossed that side. (What lies
    // beyond the chord is thinner than the rule: one piece.)
    // A slit into a square, a few units in the last place wide where it
    // opens and bent at a vertex on one side: across it the line crosses two
    // edges that share no vertex at one point, and the piece below ran out
    // along one side round the bend to the slit's end and back to that
    // point.
    const Points bentSlit{{0, 0},
                          {10, 0},
                          {10, 10},
                          {3.4763905098328149, 10},
                          {4.3183529344855671, 5.030137928107477},
                          {4.9887989294955037, 1.0726880178857217},
                          {3.4763905098328132, 10},
                          {0, 10}};
    // A point (0.75, 385.5) whose two edges run back along each other,
    // (10.04, 140.07) lying 3e-16 off the first, within the rounding of a
    // crossing on it: the line crosses that edge near its other end, and
    // the piece's edge from the crossing passed on the far side of
    // (10.04, 140.07), so that the piece crossed itself there. The ring is
    // 3e-9 wide; the rule lays that vertex on the edge, a change of area of
    // a few parts in a million.
    const Points foldedSpike{{10.5, 128},
                             {10.499999929289322, 128.00000007071068},
                             {10.499999996685437, 128.00000000331457},
                             {0.75, 385.5},
                             {10.042968746840808, 140.07031250315919}};
    // A needle along x = 27299999.99 from y = 0 up to 2.56e7 and back to
    // (27299999.990208242, 3199999.9906553105), 2e-9 beside its first side;
    // the ray crosses both sides at points that are one by the rule, with
    // the needle's end between them. Merged, the two points moved the end
    // of the other piece's edge along the first side onto the second, and
    // that vertex came to lie on the wrong side of the edge. The ray starts
    // inside the ring and cuts off only the needle's end, which is thinner
    // than the rule: one piece.
    const Points farNeedle{{27299999.975653514, 25599999.925242499},
                           {27299999.992287491, 0},
                           {27299999.990208242, 3199999.9906553105},
                           {578.25, 94.5},
                           {-3047.75, 0}};
    // A notch whose tip lies 1e-13 beside the right side, within the rule
    // (8 * 2^-46, 1.1e-13); the line runs through the foot of that side,
    // which only touches it, and across the left side. Not simple under the
    // rule, the ring is cut through its simple rings: below the notch and
    // above it, which meet at the tip. The tip stays.
    const Points notch{{0, 0}, {8, 0}, {8, 4}, {8, 8}, {0, 8}, {0, 6.5}, {8 - 1e-13, 6}, {0, 5.5}};
    // Two spikes, from the left side and from the right, whose tips lie
    // 1e-14 apart across x and y, within the rule (12 * 2^-46, 1.7e-13),
    // each tip's edges running away from the other: the ring is pinched
    // there into two rings, each of which the line crosses.
    const Points pinched{{0, -4}, {8, -4}, {8, 0}, {4 + 1e-14, 2 + 1e-14}, {8, 4}, {8, 8}, {0, 8},
                         {0, 4},  {4, 2},  {0, 0}};
    const Case cases[] = {
        {"line through a reflex vertex", ell, {103, 108}, {87.25, 104}, false, false, 3},
        {"the same at the origin", atOrigin, {3, 8}, {-12.75, 4}, false, false, 3},
        {"ray from the vertex", ell, {103, 108}, {87.25, 104}, true, false, 2},
        {"ray from the vertex the other way", ell, {87.25, 104}, {103, 108}, false, true, 2},
        {"segment from the vertex", ell, {103, 108}, {87.25, 104}, true, true, 2},
        {"segment from the vertex, ending inside", ell, {103, 108}, {101, 107.5}, true, true, 1},
        {"ray from the vertex to the right", ell, {103, 108}, {118.75, 112}, true, false, 2},
        {"segment from outside to the vertex", ell, {118.75, 112}, {103, 108}, true, true, 2},
        {"line along an edge", ell, {103, 108}, {106, 108}, false, false, 2},
        {"line along two edges", fork, {0, 3}, {1, 3}, false, false, 1},
        {"line along an inner edge", fork, {2, 1}, {4, 1}, false, false, 3},
        {"line through a tip that merging folds", tip, tip[0], alongTip, false, false, 2, 1e-4},
        {"segment along a sliver that merging flattens", sliver, sliver[4], sliver[0], true, true, 0, 1},
        {"ray from a vertex whose turn merging makes reflex", hairAtTheBottom, {0, 0}, {640.5, 0}, true, false, 1},
        {"line along an edge and through a far vertex turning back", alongAndThrough, {0, 8}, {0, 0}, false, false, 3},
        {"line fixed by two points a quarter apart", wide, wide[0], quarterOn, false, false, 3},
        {"line from far away through a vertex of a speck", speck, {3328, -694.5}, speck[3], false, false, 2},
        {"line across a needle whose crossings round to one place", needle, acrossNeedle, {0, 0}, false, false, 2},
        {"line through a vertex and a hair beside two more",
         besideTheLine,
         {0.7, -1.4},
         {0, -2.0999999999999996},
         false,
         false,
         1},
        {"line that misses a ring with points a hair apart", cluster, {8, -10}, {2, -4}, false, false, 1},
        {"line along a slit and on from its tip", slit, slit[0], slit[1], false, false, 2},
        {"line across a needle at a point its two sides share",
         thinNeedle,
         besideTheNeedle,
         {80, -239.45000000000002},
         false,
         false,
         2},
        {"segment ending at the vertex beside the needle's open end",
         thinNeedle,
         {80, -239.45000000000002},
         besideTheNeedle,
         true,
         true,
         1},
        {"ray across a needle's two sides at one point",
         farNeedle,
         {-2022, 639.75},
         {7810.25, 1488.25},
         true,
         false,
         1},
        {"line across a bent slit at a point its two sides share", bentSlit, {-1, 6.5}, {11, 6.5}, false, false, 2},
        {"line through the foot of an edge that a vertex lies a hair beside", notch, {0, 4}, {8, 4}, false, false, 3},
        {"line across both rings of a ring pinched at two tips a hair apart",
         pinched,
         {2, -5},
         {2, 9},
         false,
         false,
         4},
        {"line across an edge that a vertex lies within its crossing's rounding of",
         foldedSpike,
         foldedSpike[1],
         {0, 0},
         false,
         false,
         2,
         1e-5},
    };
    for (const Case& c : cases) {
        auto p = polyOf(c.ring);
        auto list = p->cut(Vec2::weak(c.start.first, c.start.second), Vec2::weak(c.end.first, c.end.second),
                           c.boundedStart, c.boundedEnd);
        EXPECT_EQ(list->get_length(), c.pieces) << c.name;
        EXPECT_NEAR(areaSum(list), p->area(), c.areaSlack * p->area()) << c.name;
        for (const auto& piece : piecesOf(list)) {
            EXPECT_GE(piece->size(), 3) << c.name << ": " << piece->toString();
            EXPECT_TRUE(piece->isSimple()) << c.name << ": " << piece->toString();
            EXPECT_EQ(piece->winding(), p->winding()) << c.name << ": " << piece->toString();
            EXPECT_NEAR(areaSum(piece->convexDecomposition()), piece->area(), c.areaSlack * piece->area())
                << c.name << ": " << piece->toString();
            if (!c.boundedStart && !c.boundedEnd) {
                EXPECT_TRUE(onOneSide(pointsOf(piece), c.start, c.end)) << c.name << ": " << piece->toString();
            }
        }
    }
}

// The tip of a notch a hair beside the edge whose foot the line runs
// through (see above) stays a vertex of the pieces, whichever vertex the
// ring starts from (so also when the edge beside the tip is the one that
// closes the ring).
TEST_F(GeomPolyToolkitTest, CutKeepsATipAHairBesideAnEdgeOnTheLine) {
    const Points notch{{0, 0}, {8, 0}, {8, 4}, {8, 8}, {0, 8}, {0, 6.5}, {8 - 1e-13, 6}, {0, 5.5}};
    const Point tip = notch[6];
    for (std::size_t start = 0; start < notch.size(); ++start) {
        Points ring(notch.begin() + static_cast<std::ptrdiff_t>(start), notch.end());
        ring.insert(ring.end(), notch.begin(), notch.begin() + static_cast<std::ptrdiff_t>(start));
        int holding = 0;
        auto pieces = polyOf(ring)->cut(Vec2::weak(0, 4), Vec2::weak(8, 4));
        for (const auto& piece : piecesOf(pieces)) {
            const Points points = pointsOf(piece);
            holding += std::count(points.begin(), points.end(), tip) > 0 ? 1 : 0;
        }
        EXPECT_EQ(pieces->get_length(), 3) << "from vertex " << start;
        EXPECT_EQ(holding, 2) << "from vertex " << start;
    }
}

// Crossings too close for their places to tell apart are put in order by
// products of five coordinates, and a crossing is worked out of its edge's
// two ends; near the largest doubles both overflow. The cut then keeps the
// order of the places, and takes the edge in halves: what comes out is
// finite. (At this magnitude the ring is 5 wide in x, far below its rule
// for points a hair apart, so no piece need come out.)
TEST_F(GeomPolyToolkitTest, CutsNearTheLargestDoublesStayFinite) {
    // Two edges from (-2.5, -1.7e308) cross the line, whose two points lie
    // 2 apart, 1.7e308 line lengths on, too close for their places to tell.
    auto p = polyOf({{-3, 0},
                     {2, 8.1073123948623931e307},
                     {-2.5, -1.7413493536106995e308},
                     {4.0622067545705449e-07, 0},
                     {0.5, -9.6099853339751496e-08}});
    auto list = p->cut(Vec2::weak(0.5, -9.9412918090638805e-07), Vec2::weak(-9.9731445312464427e-08, -2));
    for (const auto& piece : piecesOf(list))
        for (const auto& [x, y] : pointsOf(piece))
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << piece->toString();
}

// Lines, rays and segments through vertices of random rings on a grid
// (where many vertices lie on each such line), near the origin, tiny and
// far from it (scaled and moved by powers of two, which keeps the grid
// exact): every piece is simple, has three points or more, lies on one side
// of a line, and together they cover the ring.
TEST_F(GeomPolyToolkitTest, CutsThroughVerticesOfRandomRings) {
    struct Place {
        double scale, offset;
    };
    const Place places[] = {{1, 0}, {0x1p-20, 0}, {0x1p-20, 8}, {0x1p60, 0x1p83}};
    std::mt19937 rng(29);
    int cuts = 0;
    for (int round = 0; round < 200; ++round) {
        const Place& at = places[round % 4];
        Points ring = randomStar(rng, 5 + round % 12);
        for (auto& [x, y] : ring) {
            x = std::round(x) * at.scale + at.offset;
            y = std::round(y) * at.scale - at.offset;
        }
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        auto p = polyOf(ring);
        if (ring.size() < 3 || !p->isSimple()) continue;
        const double area = areaAbout(ring, at.offset, -at.offset);
        for (int k = 0; k < 6; ++k) {
            const auto& a = ring[rng() % ring.size()];
            auto b = ring[rng() % ring.size()];
            if (b == a) b = {a.first + at.scale, a.second + (static_cast<double>(rng() % 3) - 1) * at.scale};
            const bool boundedStart = k % 3 != 0;
            const bool boundedEnd = k % 3 == 2;
            auto list = p->cut(Vec2::weak(a.first, a.second), Vec2::weak(b.first, b.second), boundedStart, boundedEnd);
            ++cuts;
            EXPECT_NEAR(areaSumAbout(list, at.offset, -at.offset), area, 1e-9 * area)
                << p->toString() << " cut " << a.first << "," << a.second << " " << b.first << "," << b.second << " "
                << k;
            for (const auto& piece : piecesOf(list)) {
                EXPECT_GE(piece->size(), 3) << p->toString() << " gave " << piece->toString();
                EXPECT_TRUE(piece->isSimple())
                    << p->toString() << " cut " << a.first << "," << a.second << " " << b.first << "," << b.second
                    << " " << k << " gave " << piece->toString();
                EXPECT_EQ(piece->winding(), p->winding()) << p->toString() << " gave " << piece->toString();
                if (!boundedStart) {
                    EXPECT_TRUE(onOneSide(pointsOf(piece), a, b)) << piece->toString();
                }
            }
        }
    }
    EXPECT_GT(cuts, 400);
}

// Far from the origin the Delaunay flips decide the same as near it: the
// triangles cover the ring, a call gives what the last one gave, and the
// convex pieces are convex.
TEST_F(GeomPolyToolkitTest, DelaunayFlipsFarFromTheOrigin) {
    struct Case {
        int n;
        double scale, x, y;
    };
    const Case cases[] = {
        {16, 100, 2.73e7, 2.56e7}, {25, 100, 0x1p30, 0}, {25, 1, 0x1p30, 0x1p30},
        {12, 1e19, 1e25, 1e25},    {12, 1e24, 0, 0},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        for (int round = 0; round < 12; ++round) {
            const Points ring = starAt(rng, c.n, c.scale, c.x, c.y);
            auto p = polyOf(ring);
            const double area = areaAbout(ring, c.x, c.y);
            auto first = p->triangularDecomposition(true);
            EXPECT_NEAR(areaSumAbout(first, c.x, c.y), area, 1e-9 * area) << p->toString();
            for (const auto& piece : piecesOf(first)) EXPECT_EQ(piece->size(), 3) << p->toString();
            for (int again = 0; again < 2; ++again)
                EXPECT_EQ(contentsOf(p->triangularDecomposition(true)), contentsOf(first)) << p->toString();
            auto convex = p->convexDecomposition(true);
            EXPECT_NEAR(areaSumAbout(convex, c.x, c.y), area, 1e-9 * area) << p->toString();
            for (const auto& piece : piecesOf(convex))
                EXPECT_TRUE(turnsLeftEverywhere(pointsOf(piece))) << p->toString() << " gave " << piece->toString();
        }
    }
}

// A ring's own scale decides what is flat: a dent that is deep for the ring
// stays, however small the ring.
TEST_F(GeomPolyToolkitTest, SweptDecompositionsKeepADentAtAnyScale) {
    const Points box{{0, 0}, {10, 0}, {10, 1}, {6, 1}, {5, 0.5}, {4, 1}, {0, 1}};
    for (const double scale : {6e-5, 1.0, 6e5}) {
        Points ring = box;
        for (auto& [x, y] : ring) {
            x *= scale;
            y *= scale;
        }
        auto p = polyOf(ring);
        const double area = p->area();
        EXPECT_NEAR(areaSum(p->monotoneDecomposition()), area, 1e-9 * area) << scale;
        for (bool delaunay : {false, true}) {
            auto triangles = p->triangularDecomposition(delaunay);
            EXPECT_EQ(triangles->get_length(), 5) << scale;
            EXPECT_NEAR(areaSum(triangles), area, 1e-9 * area) << scale;
            EXPECT_NEAR(areaSum(p->convexDecomposition(delaunay)), area, 1e-9 * area) << scale;
        }
    }
}

// The merge rule measures a ring's magnitude by its largest coordinate in
// size, of either sign: a corner given twice, 0.5 apart (a few units in the
// last place at 1e15), is one corner in every quadrant, and a triangle
// comes back.
TEST_F(GeomPolyToolkitTest, PointsARoundingApartMergeInEveryQuadrant) {
    for (const double sx : {1.0, -1.0}) {
        for (const double sy : {1.0, -1.0}) {
            const double x = sx * 1e15;
            const double y = sy * 1e15;
            auto p = polyOf({{x, y}, {x + 1000, y}, {x + 1000, y + 0.5}, {x, y + 1000}});
            for (const auto& pieces : {p->simpleDecomposition(), p->monotoneDecomposition(),
                                       p->triangularDecomposition(), p->convexDecomposition(true)}) {
                ASSERT_EQ(pieces->get_length(), 1) << p->toString();
                EXPECT_EQ(pieces->at(0)->size(), 3) << p->toString();
            }
        }
    }
}

// Two slivers of area 1e-10, 5,000 long, that meet at four points within
// 1e-12 of each other: merged, they fold, and a swept piece across both
// came back wound clockwise. A piece that would is left out (the trace
// says so); whatever comes back is counter-clockwise.
TEST_F(GeomPolyToolkitTest, SweptPiecesOfFoldedSliversWindCounterClockwise) {
    auto p = polyOf({{-0.25, -256.25},
                     {-0.24999999999899999, -256.25},
                     {0.5, -4947.5},
                     {-0.24999999999899991, -256.24999999999983},
                     {-0.24999999999908584, -256.24999999999983},
                     {-64, -0.25}});
    ASSERT_TRUE(p->isSimple());
    auto counterClockwise = polyOf({{0, 0}, {1, 0}, {0, 1}})->winding();
    for (const auto& list : {p->monotoneDecomposition(), p->convexDecomposition(), p->triangularDecomposition()})
        for (const auto& piece : piecesOf(list)) EXPECT_EQ(piece->winding(), counterClockwise) << piece->toString();
}

// Every decomposition keeps its promise at every scale and place: simple,
// monotone, convex pieces and triangles that together cover the ring.
TEST_F(GeomPolyToolkitTest, DecompositionsHoldAtAnyScale) {
    struct Case {
        double scale, x, y;
    };
    const Case cases[] = {{1e-7, 0, 0}, {1e-7, 1e3, -1e3}, {1, 0, 0}, {1e3, 1e8, 1e8}, {1e18, 1e25, -1e25}};
    std::mt19937 rng(5);
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            const Points ring = starAt(rng, 3 + round, c.scale, c.x, c.y);
            auto p = polyOf(ring);
            const double area = areaAbout(ring, c.x, c.y);
            ASSERT_TRUE(p->isSimple()) << p->toString();
            auto simple = p->simpleDecomposition();
            ASSERT_EQ(simple->get_length(), 1) << p->toString();
            EXPECT_NEAR(areaSumAbout(simple, c.x, c.y), area, 1e-9 * area);
            // A second call answers as the first did.
            EXPECT_EQ(contentsOf(p->simpleDecomposition()), contentsOf(simple));
            EXPECT_EQ(contentsOf(p->monotoneDecomposition()), contentsOf(p->monotoneDecomposition()));
            EXPECT_EQ(contentsOf(p->convexDecomposition(true)), contentsOf(p->convexDecomposition(true)));
            auto monotone = p->monotoneDecomposition();
            EXPECT_NEAR(areaSumAbout(monotone, c.x, c.y), area, 1e-9 * area) << p->toString();
            for (const auto& piece : piecesOf(monotone)) EXPECT_TRUE(piece->isMonotone() && piece->isSimple());
            for (bool delaunay : {false, true}) {
                auto triangles = p->triangularDecomposition(delaunay);
                EXPECT_EQ(triangles->get_length(), 1 + round) << p->toString();
                EXPECT_NEAR(areaSumAbout(triangles, c.x, c.y), area, 1e-9 * area) << p->toString();
                auto convex = p->convexDecomposition(delaunay);
                EXPECT_NEAR(areaSumAbout(convex, c.x, c.y), area, 1e-9 * area) << p->toString();
                for (const auto& piece : piecesOf(convex)) {
                    EXPECT_TRUE(turnsLeftEverywhere(pointsOf(piece))) << p->toString();
                    EXPECT_TRUE(piece->isSimple()) << p->toString();
                }
            }
        }
    }
}

// Scaled by any power of two that keeps it finite, a ring gets the answers
// its shape gets, scaled: from 2^-1060 (coordinates in the subnormal range)
// to 2^1000, where products of its coordinates would overflow. The ring
// itself is left as it was given.
TEST_F(GeomPolyToolkitTest, RingsAnswerAsTheirShapeAtEveryPowerOfTwo) {
    std::mt19937 rng(9);
    const std::pair<const char*, Points> rings[] = {
        {"12-vertex star", randomStar(rng, 12)},
        {"L hexagon", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"comb", {{0, 0}, {6, 0}, {6, 5}, {5, 5}, {4, 1}, {3, 5}, {2, 1}, {1, 5}, {0, 5}}},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
    };
    auto scaled = [](Points points, int k) {
        for (auto& [x, y] : points) {
            x = std::ldexp(x, k);
            y = std::ldexp(y, k);
        }
        return points;
    };
    auto answers = [](const Points& ring, int k) {
        auto p = polyOf(ring);
        std::vector<std::vector<Points>> out;
        out.push_back({{{p->isSimple() ? 1.0 : 0.0, 0.0}}});
        out.push_back(contentsOf(p->simpleDecomposition()));
        out.push_back(contentsOf(p->monotoneDecomposition()));
        out.push_back(contentsOf(p->convexDecomposition(false)));
        out.push_back(contentsOf(p->triangularDecomposition(true)));
        out.push_back(contentsOf(p->cut(Vec2::weak(std::ldexp(1, k), std::ldexp(0.5, k)),
                                        Vec2::weak(std::ldexp(2.5, k), std::ldexp(4, k)))));
        EXPECT_EQ(pointsOf(p), ring);
        return out;
    };
    for (const auto& [name, ring] : rings) {
        std::vector<std::vector<Points>> expected = answers(ring, 0);
        ASSERT_FALSE(expected[2].empty() && expected[1].size() == 1) << name;
        for (const int k : {600, -540, 1000, -1060, 40}) {
            std::vector<std::vector<Points>> got = answers(scaled(ring, k), k);
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_EQ(got[0], expected[0]) << name << " at 2^" << k;
            for (std::size_t i = 1; i < got.size(); ++i) {
                ASSERT_EQ(got[i].size(), expected[i].size()) << name << " at 2^" << k << ", answer " << i;
                for (std::size_t j = 0; j < got[i].size(); ++j)
                    EXPECT_EQ(got[i][j], scaled(expected[i][j], k)) << name << " at 2^" << k << ", answer " << i;
            }
        }
    }
}

// A coordinate more than 2^1022 times smaller than the ring's largest does
// not scale exactly to unit size: the call decides on a copy (that
// coordinate taken as 0, a move far inside the merge distance) and leaves
// the ring as given, every coordinate: also the x, scaled before its y was
// found to round, of the vertex whose y rounds.
TEST_F(GeomPolyToolkitTest, ARingWithACoordinateBelowItsScaleIsLeftAsGiven) {
    const double big = 0x1p600;
    const Points lShape{{0, 0}, {4 * big, 0}, {4 * big, big}, {big, big}, {big, 3 * big}, {0, 3 * big}};
    // The vertex, and whether its x or its y rounds.
    const std::pair<std::size_t, bool> cases[] = {{0, true}, {1, false}};
    for (const auto& [at, x] : cases) {
        Points ring = lShape;
        (x ? ring[at].first : ring[at].second) += 0x1p-500;
        auto p = polyOf(ring);
        EXPECT_TRUE(p->isSimple()) << at;
        EXPECT_EQ(contentsOf(p->convexDecomposition()), contentsOf(polyOf(lShape)->convexDecomposition())) << at;
        EXPECT_EQ(pointsOf(p), ring) << at;
    }
}

TEST_F(GeomPolyToolkitTest, CutsByLinesRaysAndSegments) {
    struct Case {
        Points ring;
        std::pair<double, double> start;
        std::pair<double, double> end;
        bool boundedStart;
        bool boundedEnd;
        int pieces;
    };
    const Points square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Case cases[] = {
        {square, {2, -1}, {2, 5}, false, false, 2},                   // through the middle
        {square, {6, -1}, {6, 5}, false, false, 1},                   // misses
        {square, {0, 0}, {4, 4}, false, false, 2},                    // through two vertices
        {square, {1, 1}, {3, 3}, true, true, 1},                      // a segment inside
        {square, {2, 2}, {2, 9}, true, false, 1},                     // a ray from inside
        {square, {2, -1}, {2, 0}, true, true, 1},                     // reaches the edge only
        {square, {2, 0}, {2, 4}, true, true, 2},                      // ends on both edges
        {{{0, 0}, {2, 0}, {1, 2}}, {1, 0}, {1, 1}, false, false, 2},  // through the apex
        {{{0, 0}, {6, 0}, {6, 3}, {4, 3}, {4, 1}, {2, 1}, {2, 3}, {0, 3}}, {-1, 2}, {7, 2}, false, false, 3},
        // Slivers whose two near vertices are one point by the ring's rule
        // for points a hair apart: nothing is left to enclose anything.
        // Taken apart, the crossings a hair apart (worked out from the two
        // sides of the sliver) made the piece between them cross itself.
        {{{-64, 0}, {-64, -3.8268343236509039e-17}, {7704.75, 6238}}, {0, 0}, {7066.25, 7129.5}, false, false, 0},
        {{{0, -85.5}, {0, -85.500000000000057}, {3392, 3405.25}}, {-4562, -4562}, {46, -18}, false, false, 0},
        // A line a hair below the apex: the tip's piece is one point, and so
        // are the two crossings beside it in the rest.
        {{{0, 0}, {4, 0}, {2, 8}}, {0, 8 - 0x1p-50}, {1, 8 - 0x1p-50}, false, false, 1},
        // A diagonal fixed by points far beyond the ring, as far as the
        // largest doubles (whose difference overflows): the line's way is
        // taken at unit size, so the side of a vertex never overflows.
        {square, {-0x1p500, -0x1p500}, {0x1p500, 0x1p500}, false, false, 2},
        {square, {-0x1p600, -0x1p600}, {0x1p600, 0x1p600}, false, false, 2},
        {square,
         {-0x1.fffffffffffffp1023, -0x1.fffffffffffffp1023},
         {0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023},
         false,
         false,
         2},
        // A ring back and forth along a line across the cut's encloses
        // nothing, and gives no piece.
        {{{0, 0}, {4, 0}, {1, 0}, {3, 0}, {2, 0}}, {2, -1}, {2.5, 1}, false, false, 0},
    };
    for (const Case& c : cases) {
        auto p = polyOf(c.ring);
        auto list = p->cut(Vec2::weak(c.start.first, c.start.second), Vec2::weak(c.end.first, c.end.second),
                           c.boundedStart, c.boundedEnd);
        EXPECT_EQ(list->get_length(), c.pieces) << c.start.first << "," << c.start.second;
        EXPECT_NEAR(areaSum(list), p->area(), 1e-9);
        for (const auto& piece : piecesOf(list)) {
            EXPECT_GE(piece->size(), 3) << piece->toString();
            EXPECT_TRUE(piece->isSimple()) << piece->toString();
            EXPECT_EQ(piece->winding(), p->winding()) << piece->toString();
        }
    }
    // Through two opposite vertices: no new vertex, both triangles share them.
    for (const auto& piece : piecesOf(polyOf(square)->cut(Vec2::weak(0, 0), Vec2::weak(4, 4))))
        EXPECT_EQ(piece->size(), 3);
    auto touch = polyOf({{0, 0}, {4, 0}, {2, 3}});
    EXPECT_EQ(touch->cut(Vec2::weak(0, 3), Vec2::weak(4, 3))->get_length(), 1);
}

TEST_F(GeomPolyToolkitTest, CutRefusesADegenerateLine) {
    auto p = polyOf({{0, 0}, {4, 0}, {4, 4}});
    auto start = Vec2::weak(1, 1);
    EXPECT_THROW(p->cut(start, start), core::Error);
    EXPECT_EQ(start->ri_inner, nullptr);  // released once
    EXPECT_THROW(p->cut(Vec2::weak(0, 0), Vec2::weak(std::nan(""), 1)), core::Error);
    // A ring lying on the line comes back whole.
    auto flat = polyOf({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(flat->cut(Vec2::weak(0, 0), Vec2::weak(5, 0))->get_length(), 1);
    // A ring the rule for points a hair apart lays on the line (each vertex
    // within it of the line, here along the edge that closes the ring) is a
    // sliver: with the vertex a hair from the origin merged into it, what is
    // left encloses nothing, and its exact winding has turned. No piece.
    auto sliver = polyOf({{0, 0},
                          {0, -1073742586.5117188},
                          {-1.9339247582501003e+23, -1.9615414033943245e+23},
                          {-1.4806611430352331e+23, -1.5018051369737822e+23}});
    EXPECT_EQ(sliver->cut(Vec2::weak(-1.4806611430352331e+23, -1.5018051369737822e+23), Vec2::weak(0, 0))->get_length(),
              0);
    // One the rule lays on the line that still encloses something, a strip
    // across it three quarters of the rule to each side, comes back whole.
    const double h = 0.75 * 0x1p-43;  // the rule of a ring 8 across: 2^-46 of it
    auto strip = polyOf({{0, -h}, {8, -h}, {8, h}, {0, h}});
    EXPECT_EQ(strip->cut(Vec2::weak(0, 0), Vec2::weak(1, 0))->get_length(), 1);
    // A vertex near the largest double makes the rule for points a hair
    // apart take in almost anything: each vertex on the line still goes into
    // a piece once at most, and the cut ends.
    auto huge = polyOf({{0, 2}, {-1, 1}, {-1.7552298865274909e308, 3}, {1, -3.5}, {-3.5, -3.5}, {0, 2}});
    for (const auto& piece : piecesOf(huge->cut(Vec2::weak(-1, -3.5), Vec2::weak(-3.5, -3.5), true, true)))
        EXPECT_GE(piece->size(), 3) << piece->toString();
    // Non-finite vertices: no piece from the decompositions.
    auto nan = polyOf({{0, 0}, {4, 0}, {std::nan(""), 4}});
    EXPECT_EQ(nan->convexDecomposition()->get_length(), 0);
    EXPECT_EQ(nan->cut(Vec2::weak(0, 1), Vec2::weak(1, 1))->get_length(), 1);
}

TEST_F(GeomPolyToolkitTest, InflateAndTransform) {
    auto ccw = polyOf({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    auto grown = ccw->inflate(1);
    EXPECT_EQ(pointsOf(grown)[1], (std::pair<double, double>{2, 2}));
    auto cw = polyOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(pointsOf(cw->inflate(1))[2], (std::pair<double, double>{2, 2}));
    for (const auto& v : pointsOf(ccw->inflate(-0.5))) EXPECT_EQ(v, (std::pair<double, double>{0.5, 0.5}));
    EXPECT_TRUE(core::make<GeomPoly>()->inflate(1)->empty());

    auto moved = cw->transform(core::make<rigid::geom::Mat23>(1, 0, 0, 1, 5, 0));
    EXPECT_EQ(moved.get(), cw.get());
    EXPECT_EQ(pointsOf(cw), (Points{{5, 0}, {6, 0}, {6, 1}, {5, 1}}));
    EXPECT_THROW(cw->transform(nullptr), core::Error);
}

TEST_F(GeomPolyToolkitTest, DisposedPolygonsAndNullArgumentsAreRefused) {
    auto p = polyOf({{0, 0}, {4, 0}, {4, 4}});
    p->dispose();
    EXPECT_THROW(p->convexDecomposition(), core::Error);
    EXPECT_THROW(p->simplify(1), core::Error);
    auto q = polyOf({{0, 0}, {4, 0}, {4, 4}});
    EXPECT_THROW(q->cut(nullptr, Vec2::weak(1, 1)), core::Error);
    EXPECT_THROW(core::make<GeomPolyList>()->add(p), core::Error);
}

// Whether any two edges of a ring that are not neighbours cross or touch:
// the plain test of every pair, with signed areas.
bool crossesItself(const Points& ring) {
    const size_t n = ring.size();
    auto side = [](const std::pair<double, double>& a, const std::pair<double, double>& b,
                   const std::pair<double, double>& c) {
        return (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // the closing edge meets the first at a vertex
            const auto &a = ring[i], &b = ring[(i + 1) % n], &c = ring[j], &d = ring[(j + 1) % n];
            if (side(a, b, c) * side(a, b, d) <= 0 && side(c, d, a) * side(c, d, b) <= 0) return true;
        }
    return false;
}

// The sweep must find a crossing whichever side of the new edge the edge it
// crosses lies on: random rings, simple and not, against the plain test.
TEST_F(GeomPolyToolkitTest, IsSimpleAgreesWithTheTestOfEveryPairOfEdges) {
    std::mt19937 rng(57);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    int32_t simple = 0, crossing = 0;
    for (int round = 0; round < 600; ++round) {
        Points ring;
        if (round % 3 == 0) {
            // Four to six points anywhere.
            const int n = 4 + round % 7 % 3;
            for (int i = 0; i < n; ++i) ring.push_back({coordinate(rng), coordinate(rng)});
        } else {
            // A star, simple, with one or two of its points moved anywhere.
            ring = randomStar(rng, 5 + static_cast<int>(rng() % 8));
            for (int moved = 0; moved < 1 + round % 2; ++moved)
                ring[rng() % ring.size()] = {coordinate(rng), coordinate(rng)};
        }
        const bool expected = !crossesItself(ring);
        auto p = polyOf(ring);
        EXPECT_EQ(p->isSimple(), expected) << round << " " << p->toString();
        (expected ? simple : crossing) += 1;
    }
    // Both answers, many times over.
    EXPECT_GT(simple, 100);
    EXPECT_GT(crossing, 100);
}

}  // namespace geom_poly_toolkit_test
