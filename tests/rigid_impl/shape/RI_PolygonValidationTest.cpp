/*
 * Checks how a polygon is classified as valid, degenerate, concave or self-intersecting. Asking
 * for validity is not a pure read: it first removes redundant vertices from the polygon itself,
 * then judges what is left. The answer is cached until the geometry changes, which the tests
 * follow through a global recomputation counter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rigid/geom/Vec2List.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_Recomputes.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_polygon_validation_test {

using rigid::shape::ValidationResult;
using testsupport::Points;
using testsupport::polygonOf;

struct ValidityCase {
    const char* name;
    Points points;
    const char* result;
    int verticesLeft;
};

class RI_PolygonValidationTest : public testsupport::FreshPhysics {};

TEST_F(RI_PolygonValidationTest, ClassifiesAfterCleaningTheRing) {
    const double pi = 3.141592653589793;
    // Each step turns 144 degrees, so consecutive points skip a corner of a regular pentagon and
    // the sides cross.
    auto star = [&](int k) {
        return std::pair<double, double>{std::cos(pi / 2 + k * 4 * pi / 5), std::sin(pi / 2 + k * 4 * pi / 5)};
    };
    // A row's last number is the vertex count after cleaning. Points on a single line are all
    // removed, leaving 0. The thin triangle keeps its three vertices but fails on its area,
    // 7.5e-9. The crossed quadrilateral counts as degenerate because its two halves have opposite
    // signs and cancel to zero area.
    const ValidityCase cases[] = {
        {"two vertices", {{0, 0}, {1, 0}}, "DEGENERATE", 2},
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "VALID", 4},
        {"unit square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, "VALID", 4},
        {"a repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, "VALID", 4},
        {"a vertex mid-side", {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}, "VALID", 4},
        {"two close vertices", {{0, 0}, {1, 0}, {1, 5e-9}, {1, 1}, {0, 1}}, "VALID", 4},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "DEGENERATE", 0},
        {"too thin", {{0, 0}, {1, 0}, {0, 1.5e-8}}, "DEGENERATE", 3},
        {"arrowhead", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, "CONCAVE", 5},
        {"crossed quadrilateral", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, "DEGENERATE", 4},
        {"five-pointed star", {star(0), star(1), star(2), star(3), star(4)}, "SELF_INTERSECTING", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto poly = polygonOf(c.points);
        auto result = poly->validity();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->toString(), c.result);
        EXPECT_EQ(poly->get_localVerts()->get_length(), c.verticesLeft);
        // Fewer than two vertices have no edges; otherwise there are as many edges as vertices.
        EXPECT_EQ(poly->ri_inner_zn->edgeCnt, c.verticesLeft < 2 ? 0 : c.verticesLeft);
    }
}

TEST_F(RI_PolygonValidationTest, TheEarlierOfTwoCloseVerticesGoes) {
    auto poly = polygonOf({{0, 0}, {1, 0}, {1, 5e-9}, {1, 1}, {0, 1}});
    poly->validity();
    // Index 1 now holds (1, 5e-9), so it was (1, 0) that was dropped.
    EXPECT_EQ(poly->get_localVerts()->at(1)->get_y(), 5e-9);
}

TEST_F(RI_PolygonValidationTest, TheAnswerIsKeptUntilTheRingChanges) {
    auto poly = polygonOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The counter is static and shared by all polygons, so it is cleared before counting.
    rigid_impl::util::RI_Recomputes::reset();
    auto first = poly->validity();
    auto second = poly->validity();
    EXPECT_EQ(first, second);
    EXPECT_EQ(rigid_impl::util::RI_Recomputes::polygonValidity, 1);
    EXPECT_EQ(first, ValidationResult::get_VALID());
    poly->translate(rigid::geom::Vec2::weak(1, 0));
    poly->validity();
    EXPECT_EQ(rigid_impl::util::RI_Recomputes::polygonValidity, 2);
    // Writing to the centre of mass moves the vertices, so this counts as a geometry change just
    // as the translation does.
    poly->get_localCOM()->set_x(7);
    poly->validity();
    EXPECT_EQ(rigid_impl::util::RI_Recomputes::polygonValidity, 3);
    // The same shared value for every valid polygon.
    EXPECT_EQ(testsupport::polygonOf({{0, 0}, {2, 0}, {0, 2}})->validity(), first);
}

TEST_F(RI_PolygonValidationTest, APolygonWhoseVerticesNeverChangedHasNoAnswer) {
    auto poly = core::make<rigid::shape::Polygon>(core::Value());
    // The result is an empty reference, not DEGENERATE, so a caller has to test it before use.
    EXPECT_FALSE(poly->validity());
    EXPECT_EQ(poly->get_area(), 0);
}

}  // namespace ri_polygon_validation_test
