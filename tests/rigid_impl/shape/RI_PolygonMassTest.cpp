/*
 * Checks the values a polygon derives from its vertex ring: area, inertia, centroid, sweep radius
 * and angular drag. Each polygon is built from a list of points, the inner object is validated,
 * and its cached fields are compared with figures worked out by hand. Other tests cover clockwise
 * input, rings too short to enclose an area, and a global tuning value that sets no stale flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rigid/Config.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_polygon_mass_test {

using testsupport::Points;
using testsupport::polygonOf;

struct PolygonMassCase {
    const char* name;
    Points points;
    double area, inertia, comx, comy, sweepRadius, angDrag;
};

class RI_PolygonMassTest : public testsupport::FreshPhysics {};

TEST_F(RI_PolygonMassTest, AreaInertiaCentroidSweepAndDrag) {
    const double nan = std::nan("");
    // Inertia is per unit mass about the origin, not the centroid: the unit square has 1/6 about
    // its centre plus 1/2 for the squared offset, giving 2/3. The sweep radius is the distance of
    // the furthest vertex from the origin, 3 for the triangle.
    const PolygonMassCase cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 2.0 / 3, 0.5, 0.5, std::sqrt(2.0), 39.375},
        {"unit square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 2.0 / 3, 0.5, 0.5, std::sqrt(2.0), 39.375},
        {"centred square", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 4, 2.0 / 3, 0, 0, std::sqrt(2.0), 41.25},
        {"right triangle", {{0, 0}, {3, 0}, {0, 3}}, 4.5, 3, 1, 1, 3, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto poly = polygonOf(c.points);
        // Drag depends on the material's friction, so the material is fixed to keep the expected
        // drag figures stable.
        poly->set_material(core::make<rigid::phys::Material>(0, 1));
        rigid_impl::shape::RI_Polygon& p = *poly->ri_inner_zn;
        p.validate_area_inertia();
        p.validate_localCOM();
        p.validate_sweepRadius();
        EXPECT_DOUBLE_EQ(p.area, c.area);
        EXPECT_DOUBLE_EQ(p.inertia, c.inertia);
        EXPECT_DOUBLE_EQ(p.localCOMx, c.comx);
        EXPECT_DOUBLE_EQ(p.localCOMy, c.comy);
        EXPECT_DOUBLE_EQ(p.sweepRadius, c.sweepRadius);
        // Unlike a circle, a polygon has a sweep coefficient equal to its sweep radius.
        EXPECT_DOUBLE_EQ(p.sweepCoef, c.sweepRadius);
        // NaN in the table means that the row makes no claim about drag.
        if (!std::isnan(c.angDrag)) {
            p.validate_angDrag();
            EXPECT_DOUBLE_EQ(p.angDrag, c.angDrag);
        }
    }
}

TEST_F(RI_PolygonMassTest, AClockwiseRingEndsReversedWithTheSameValues) {
    auto poly = polygonOf({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    poly->ri_inner_zn->validate_area_inertia();
    EXPECT_TRUE(poly->ri_inner_zn->reverse_flag);
    EXPECT_DOUBLE_EQ(poly->ri_inner_zn->area, 1);
}

TEST_F(RI_PolygonMassTest, FewVerticesHaveNoAreaAndACentreAtTheirMiddle) {
    auto two = polygonOf({{0, 0}, {2, 4}});
    // Two points enclose nothing, so the centre falls back to their average: (0 + 2) / 2 = 1 and
    // (0 + 4) / 2 = 2.
    two->ri_inner_zn->validate_area_inertia();
    two->ri_inner_zn->validate_localCOM();
    EXPECT_EQ(two->ri_inner_zn->area, 0);
    EXPECT_EQ(two->ri_inner_zn->inertia, 0);
    EXPECT_EQ(two->ri_inner_zn->localCOMx, 1);
    EXPECT_EQ(two->ri_inner_zn->localCOMy, 2);
    auto one = polygonOf({{3, -1}});
    one->ri_inner_zn->validate_localCOM();
    EXPECT_EQ(one->ri_inner_zn->localCOMx, 3);
    EXPECT_EQ(one->ri_inner_zn->localCOMy, -1);
}

TEST_F(RI_PolygonMassTest, ATuningValueReachesTheDragOnlyWhenItIsNextRecomputed) {
    auto poly = polygonOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    poly->set_material(core::make<rigid::phys::Material>(0, 1));
    const double before = poly->get_angDrag();
    const double saved = rigid::Config::fluidAngularDragFriction;
    rigid::Config::fluidAngularDragFriction = 5;
    // The cached drag is still considered fresh, so the new setting has no effect until the
    // explicit invalidation below.
    EXPECT_EQ(poly->get_angDrag(), before);
    poly->ri_inner_zn->invalidate_angDrag();
    EXPECT_GT(poly->get_angDrag(), before);
    // The setting is global, so it is put back for whatever runs next. The checks above are
    // EXPECTs, which let execution reach this line even when they fail.
    rigid::Config::fluidAngularDragFriction = saved;
}

}  // namespace ri_polygon_mass_test
