#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "rigid/Config.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_MarchPair.h"
#include "rigid_impl/geom/RI_MarchSpan.h"
#include "support/FreshPhysics.h"
#include "support/physics/GeomPolyPoints.h"

namespace marching_squares_test {

using geompolypoints::Points;
using geompolypoints::pointsOf;
using rigid::geom::AABB;
using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::MarchingSquares;
using rigid::geom::Vec2;

bool allForced(const core::Ref<GeomPoly>& p) {
    const rigid_impl::geom::RI_GeomVert* s = p->ri_inner->vertices;
    const rigid_impl::geom::RI_GeomVert* v = s;
    do {
        if (!v->forced) return false;
        v = v->next;
    } while (v != s);
    return true;
}

core::Ref<AABB> box(double x0, double y0, double x1, double y1) { return core::make<AABB>(x0, y0, x1 - x0, y1 - y0); }

double inside(double, double) { return -1; }

template <class R>
int32_t poolSize() {
    int32_t n = 0;
    for (R* r = R::ri_pool; r; r = r->next) ++n;
    return n;
}

class MarchingSquaresTest : public testsupport::FreshPhysics {};

TEST_F(MarchingSquaresTest, OneCell) {
    struct Case {
        MarchingSquares::IsoFunction iso;
        Points ring;
    };
    const Case cases[] = {
        {[](double x, double) { return x - 0.5; }, {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}},
        {inside, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {[](double, double) { return 0.0; }, {}},  // a sample of 0 is outside
        // The single inside corner's crossings both land on it: nothing is left.
        {[](double x, double y) { return (x - 1) + (y - 1) - 1e-30; }, {}},
    };
    for (const Case& c : cases) {
        const bool shifted = &c == &cases[3];
        auto list = MarchingSquares::run(c.iso, shifted ? box(1, 1, 2, 2) : box(0, 0, 1, 1), Vec2::weak(1, 1), 2,
                                         nullptr, false);
        if (c.ring.empty()) {
            EXPECT_EQ(list->get_length(), 0);
            continue;
        }
        ASSERT_EQ(list->get_length(), 1);
        EXPECT_EQ(pointsOf(list->at(0)), c.ring);
        EXPECT_TRUE(allForced(list->at(0)));
    }
}

TEST_F(MarchingSquaresTest, Saddles) {
    // sign 1: (0,0) and (1,1) inside (key 10); -1: (1,0) and (0,1) (key 5).
    auto saddle = [](double sign, double centre) {
        return [=](double x, double y) { return -sign * (x - 0.5) * (y - 0.5) * 4 + centre; };
    };
    for (double sign : {1.0, -1.0}) {
        auto joined = MarchingSquares::run(saddle(sign, -0.1), box(0, 0, 1, 1), Vec2::weak(1, 1), 2, nullptr, false);
        ASSERT_EQ(joined->get_length(), 1);
        EXPECT_EQ(joined->at(0)->size(), 6);
        auto apart = MarchingSquares::run(saddle(sign, 0.1), box(0, 0, 1, 1), Vec2::weak(1, 1), 2, nullptr, false);
        ASSERT_EQ(apart->get_length(), 2);
        EXPECT_EQ(apart->at(0)->size(), 3);
        EXPECT_EQ(apart->at(1)->size(), 3);
        // The cell's first triangle (around (0,0) for key 10, (0,1) for key 5)
        // was added first, so the second now stands before it.
        const auto first = pointsOf(apart->at(1));
        EXPECT_NE(std::find(first.begin(), first.end(), std::make_pair(0.0, sign > 0 ? 0.0 : 1.0)), first.end());
    }
}

TEST_F(MarchingSquaresTest, CellsJoin) {
    struct Case {
        double width;
        double height;
        bool combine;
        std::vector<Points> polygons;
    };
    const Case cases[] = {
        {2, 1, true, {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}}},
        {1, 2, true, {{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}, {0, 1}}}},
        {2, 2, true, {{{0, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}}}},
        {2,
         2,
         false,
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
          {{1, 0}, {2, 0}, {2, 1}, {1, 1}},
          {{0, 1}, {1, 1}, {1, 2}, {0, 2}},
          {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
    };
    for (const Case& c : cases) {
        auto list = MarchingSquares::run(inside, box(0, 0, c.width, c.height), Vec2::weak(1, 1), 2, nullptr, c.combine);
        ASSERT_EQ(static_cast<std::size_t>(list->get_length()), c.polygons.size());
        std::vector<Points> got;
        for (int32_t i = 0; i < list->get_length(); ++i) got.push_back(pointsOf(list->at(i)));
        std::sort(got.begin(), got.end());
        std::vector<Points> want = c.polygons;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(poolSize<rigid_impl::geom::RI_MarchSpan>() > 0, true);
}

TEST_F(MarchingSquaresTest, ARingAroundAHoleStaysOnePolygon) {
    auto iso = [](double x, double y) { return 1 - std::max(std::fabs(x - 1.5), std::fabs(y - 1.5)); };
    auto list = MarchingSquares::run(iso, box(0, 0, 3, 3), Vec2::weak(1, 1));
    ASSERT_EQ(list->get_length(), 1);
    // The outer square less the octagonal hole (its corners cut across cells).
    EXPECT_NEAR(list->at(0)->area(), 9 - 3.5, 1e-9);
}

TEST_F(MarchingSquaresTest, SubGrids) {
    struct Case {
        double size;
        int32_t runs;
    };
    for (const Case& c : {Case{10, 9}, Case{8, 4}}) {
        auto list = MarchingSquares::run(inside, box(0, 0, c.size, c.size), Vec2::weak(1, 1), 2, Vec2::weak(4, 4));
        EXPECT_EQ(list->get_length(), c.runs);
        double area = 0;
        for (int32_t i = 0; i < list->get_length(); ++i) area += list->at(i)->area();
        EXPECT_NEAR(area, c.size * c.size, 1e-9);
    }
    // 16 cells of 3 x 3 in a region of 10 x 10; the last ones 1 wide.
    auto cells = MarchingSquares::run(inside, box(0, 0, 10, 10), Vec2::weak(3, 3), 2, nullptr, false);
    EXPECT_EQ(cells->get_length(), 16);
    // A sub-grid without size traces nothing.
    EXPECT_EQ(MarchingSquares::run(inside, box(0, 0, 4, 4), Vec2::weak(1, 1), 2, Vec2::weak(0, 4))->get_length(), 0);
}

// Too many sub-grids along either side is refused, also when the other side
// has none (which makes their product 0) and when the count is beyond the
// int range.
TEST_F(MarchingSquaresTest, SubGridCountsAreBoundedOneByOne) {
    struct Case {
        double x, y, width, height;
    };
    const Case cases[] = {
        {0, 0, -1000, 1e308}, {0, 0, 1e308, -1000}, {0, 0, 0, 1e308},
        {0, 0, 4e9, 0.5},     {0, 0, 2e6, 1},       {0, 0, 2048, 2048},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(MarchingSquares::run(inside, core::make<AABB>(c.x, c.y, c.width, c.height), Vec2::weak(1, 1), 2,
                                          Vec2::weak(1, 1)),
                     core::Error)
            << c.width << " x " << c.height;
    }
}

TEST_F(MarchingSquaresTest, ArgumentsAndOutput) {
    auto out = core::make<GeomPolyList>();
    auto old = core::make<GeomPoly>();
    out->push(old);
    auto cell = Vec2::get(1, 1);
    auto weakCell = Vec2::weak(1, 1);
    EXPECT_EQ(MarchingSquares::run(inside, box(0, 0, 1, 1), weakCell, 2, nullptr, true, out).get(), out.get());
    EXPECT_EQ(weakCell->ri_inner, nullptr);
    (void)MarchingSquares::run(inside, box(0, 0, 1, 1), cell, 2, nullptr, true, out);
    EXPECT_NE(cell->ri_inner, nullptr);
    EXPECT_EQ(out->get_length(), 3);
    EXPECT_EQ(out->at(2).get(), old.get());
    EXPECT_THROW(MarchingSquares::run(inside, box(0, 0, 1, 1), cell, -1), core::Error);
    EXPECT_THROW(MarchingSquares::run(nullptr, box(0, 0, 1, 1), cell), core::Error);
    EXPECT_THROW(MarchingSquares::run(inside, box(0, 0, 1e9, 1e9), cell), core::Error);
    // quality 0: only the samples are taken.
    int calls = 0;
    (void)MarchingSquares::run(
        [&](double x, double) {
            ++calls;
            return x - 0.3;
        },
        box(0, 0, 2, 2), cell, 0);
    EXPECT_EQ(calls, 9);
}

TEST_F(MarchingSquaresTest, AnIsoFunctionMustNotCallBack) {
    auto p = core::make<GeomPoly>(core::Value(core::make<core::Array>()));
    auto out = core::make<GeomPolyList>();
    auto iso = [&](double x, double) {
        (void)p->convexDecomposition();
        return x - 1.5;
    };
    EXPECT_THROW(MarchingSquares::run(iso, box(0, 0, 3, 3), Vec2::weak(1, 1), 2, nullptr, true, out), core::Error);
    EXPECT_EQ(out->get_length(), 0);
    // The toolkit works again, with its pools as a clean run leaves them.
    auto clean = MarchingSquares::run(inside, box(0, 0, 3, 3), Vec2::weak(1, 1));
    EXPECT_EQ(clean->get_length(), 1);
    const int32_t pairs = poolSize<rigid_impl::geom::RI_MarchPair>();
    (void)MarchingSquares::run(inside, box(0, 0, 3, 3), Vec2::weak(1, 1));
    EXPECT_EQ(poolSize<rigid_impl::geom::RI_MarchPair>(), pairs);
}

// A circle's distance function is curved along every cell edge, so the
// first guess at a crossing (between the two samples, in proportion to
// them) lies off the circle; each more sample of `quality` brings every
// vertex closer to it.
TEST_F(MarchingSquaresTest, MoreQualityPutsTheVerticesCloserToACurve) {
    const double cx = 5.3, cy = 4.6, radius = 3.2;
    auto circle = [=](double x, double y) { return std::hypot(x - cx, y - cy) - radius; };
    double previous = 0;
    for (const int32_t quality : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(quality);
        auto list = MarchingSquares::run(circle, box(0, 0, 10, 10), Vec2::weak(1, 1), quality);
        ASSERT_EQ(list->get_length(), 1);
        const Points ring = pointsOf(list->at(0));
        ASSERT_GT(ring.size(), 20u);
        double worst = 0;
        for (const auto& [x, y] : ring) worst = std::max(worst, std::abs(std::hypot(x - cx, y - cy) - radius));
        if (quality == 0) {
            EXPECT_GT(worst, 1e-3);
        } else {
            EXPECT_LT(worst, previous / 2);
        }
        previous = worst;
    }
}

// The bilinear interpolation of node values over cells of `cw` by `ch` from
// (0, 0), rows from the top; 1 beyond the nodes. With a decimal cell size
// the samples at the nodes are a rounding error off the node values.
MarchingSquares::IsoFunction bilinear(std::vector<std::vector<double>> rows, double cw, double ch) {
    return [rows = std::move(rows), cw, ch](double x, double y) {
        const double u = x / cw, v = y / ch;
        const double w = static_cast<double>(rows[0].size() - 1);
        const double h = static_cast<double>(rows.size() - 1);
        if (!(u >= 0 && u <= w && v >= 0 && v <= h)) return 1.0;
        const double i = std::min(std::floor(u), w - 1), j = std::min(std::floor(v), h - 1);
        const auto at = [&](double a, double b) {
            return rows[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)];
        };
        const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * (u - i);
        const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * (u - i);
        return top + (bottom - top) * (v - j);
    };
}

// Each vertex's neighbours point back at it and the walk comes back to its
// start; answers the number of vertices.
int32_t walkRing(const core::Ref<GeomPoly>& p) {
    const rigid_impl::geom::RI_GeomVert* s = p->ri_inner->vertices;
    const rigid_impl::geom::RI_GeomVert* v = s;
    int32_t n = 0;
    do {
        if (!v || !v->next || !v->prev || v->next->prev != v || v->prev->next != v) return -1;
        v = v->next;
        if (++n > 100000) return -1;
    } while (v != s);
    return n;
}

// Node values a rounding error from the level, on either side or on it, in
// fields where the outline passes through such a node between two inside
// ones, runs along a line of them, or touches one at a saddle: every
// quality, combined or not, binary and decimal cells. The outlines are
// well-formed rings that enclose what the field does (the cells' polygons
// add up to the joined outlines, and a hair moves the area by a hair), and
// the simple decomposition of each covers it with simple pieces.
TEST_F(MarchingSquaresTest, NodesARoundingErrorFromTheLevel) {
    const double hairs[] = {0.0,
                            -0.0,
                            -std::ldexp(1.0, -52),
                            std::ldexp(1.0, -52),
                            -1e-15,
                            1e-15,
                            -std::ldexp(1.0, -53),
                            std::ldexp(1.0, -1074),
                            -std::ldexp(1.0, -1074),
                            -1e-300};
    // `h` stands for the hair.
    using Field = std::vector<std::vector<double>>;
    auto fields = [](double h) {
        return std::vector<Field>{
            // The field that crashed the joining: the outline pinched at h.
            {{1, 1, 1, 1, 1}, {1, 1, -1, h, -0.5}},
            {{1, 1, 1, 1, 1}, {1, -1, h, -1, 1}, {1, 1, -1, 1, 1}},
            // A line of hairs between two inside regions, and along one.
            {{1, 1, 1, 1, 1}, {-1, h, h, h, -1}, {1, 1, 1, 1, 1}},
            {{1, 1, 1, 1}, {h, h, h, h}, {-1, -1, -1, -1}},
            {{1, 1, 1, 1}, {1, h, h, 1}, {1, -1, -1, 1}, {1, h, h, 1}},
            // Saddles round hairs, and a hole of hairs.
            {{h, 1, h}, {1, h, 1}, {h, -1, h}},
            {{-1, h, -1, h}, {h, 1, h, -1}, {-1, h, -1, h}},
            {{-1, -1, -1, -1}, {-1, h, h, -1}, {-1, h, 1, -1}, {-1, -1, -1, -1}},
        };
    };
    struct Cell {
        double w, h;
    };
    const Cell cells[] = {{1, 1}, {0.5, 0.25}, {0.7, 0.7}, {0.1, 0.1}, {0.7, 0.1}};
    const std::size_t fieldCount = fields(0).size();
    for (std::size_t f = 0; f < fieldCount; ++f) {
        for (const Cell& cell : cells) {
            const Field plain = fields(0)[f];
            const double nodesW = static_cast<double>(plain[0].size()), nodesH = static_cast<double>(plain.size());
            auto region = box(-cell.w, -cell.h, nodesW * cell.w, nodesH * cell.h);
            for (const int32_t quality : {0, 1, 2, 3}) {
                for (const double hair : hairs) {
                    double cellsArea = 0;
                    for (const bool combine : {false, true}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "field " << f << ", cells " << cell.w << " x " << cell.h << ", quality "
                                     << quality << ", hair " << hair << (combine ? ", combined" : ""));
                        auto list = MarchingSquares::run(bilinear(fields(hair)[f], cell.w, cell.h), region,
                                                         Vec2::weak(cell.w, cell.h), quality, nullptr, combine);
                        double area = 0;
                        for (int32_t i = 0; i < list->get_length(); ++i) {
                            auto ring = list->at(i);
                            ASSERT_GE(walkRing(ring), 3);
                            area += std::fabs(ring->area());
                            auto pieces = ring->simpleDecomposition();
                            double covered = 0;
                            for (int32_t k = 0; k < pieces->get_length(); ++k) {
                                EXPECT_TRUE(pieces->at(k)->isSimple());
                                covered += std::fabs(pieces->at(k)->area());
                            }
                            EXPECT_NEAR(covered, std::fabs(ring->area()), 1e-9);
                        }
                        if (!combine) cellsArea = area;
                        EXPECT_NEAR(area, cellsArea, 1e-9);
                    }
                }
            }
        }
    }
}

// A node a hair below the level among outside ones: the cells round it
// enclose no more than a rounding error of area, or none at all when their
// crossings round onto the node. Joined or not, nothing comes out, and with
// no tolerance for small areas still no ring that encloses nothing.
TEST_F(MarchingSquaresTest, ANodeAHairInsideAloneGivesNoOutline) {
    struct Case {
        double tolerance;
        double hair;
    };
    const Case cases[] = {
        {1e-8, -std::ldexp(1.0, -52)}, {1e-8, -1e-300}, {0, -1e-300}, {0, -std::numeric_limits<double>::denorm_min()}};
    const double usual = rigid::Config::epsilon;
    for (const Case& c : cases) {
        rigid::Config::epsilon = c.tolerance;
        for (const int32_t quality : {0, 2}) {
            for (const bool combine : {false, true}) {
                auto list = MarchingSquares::run(bilinear({{1, 1, 1}, {1, c.hair, 1}, {1, 1, 1}}, 1, 1),
                                                 box(0, 0, 2, 2), Vec2::weak(1, 1), quality, nullptr, combine);
                EXPECT_EQ(list->get_length(), 0) << c.tolerance << " " << c.hair << " " << quality << " " << combine;
            }
        }
    }
    rigid::Config::epsilon = usual;
}

}  // namespace marching_squares_test
