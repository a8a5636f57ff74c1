// The fluid overlap: the area and centroid of the region two shapes share,
// for circles, polygons and a circle against a polygon, whole shapes inside
// others, and pairs that are apart.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "support/FreshPhysics.h"
#include "support/NarrowScene.h"

namespace {

using rigid_impl::dynamics::RI_FluidArbiter;
using rigid_impl::geom::RI_Collide;
using rigid_impl::shape::RI_Shape;
using testsupport::NarrowScene;

using Make = std::function<RI_Shape*(NarrowScene&)>;

Make circle(double r, double x, double y) {
    return [=](NarrowScene& s) { return s.circle(r, x, y); };
}
Make box(double w, double h, double x, double y, double rotation = 0) {
    return [=](NarrowScene& s) { return s.box(w, h, x, y, rotation); };
}

struct FlowCase {
    const char* name;
    Make first, second;
    bool overlapping;
    double area, cx, cy;
};

constexpr double kPi = std::numbers::pi;
// Two unit circles one apart overlap in a lens of this area.
const double kLens = 2 * std::acos(0.5) - 0.5 * std::sqrt(3.0);
// The centroid of a quarter of a unit disc lies this far from both edges.
const double kQuarter = 4 / (3 * kPi);

class RI_CollideFlowTest : public testsupport::FreshPhysics {};

TEST_F(RI_CollideFlowTest, EachCaseMeasuresTheSharedRegion) {
    const FlowCase cases[] = {
        {"circles apart", circle(1, 0, 0), circle(1, 2.5, 0), false, 0, 0, 0},
        {"equal circles on one centre", circle(1, 2, 3), circle(1, 2, 3), true, kPi, 2, 3},
        {"small circle inside a large one", circle(3, 0, 0), circle(1, 0.5, 0.5), true, kPi, 0.5, 0.5},
        {"large circle around a small one", circle(1, 0.5, 0.5), circle(3, 0, 0), true, kPi, 0.5, 0.5},
        {"a lens", circle(1, 0, 0), circle(1, 1, 0), true, kLens, 0.5, 0},
        {"boxes apart", box(2, 2, 0, 0), box(2, 2, 3, 0), false, 0, 0, 0},
        {"identical boxes", box(2, 2, 1, 1), box(2, 2, 1, 1), true, 4, 1, 1},
        {"box inside a box", box(4, 4, 0, 0), box(1, 1, 0.5, 0.5), true, 1, 0.5, 0.5},
        {"boxes overlapping in a rectangle", box(2, 2, 0, 0), box(2, 2, 1, 0.5), true, 1.5, 0.5, 0.25},
        {"boxes crossing without a corner inside", box(4, 1, 0, 0), box(1, 4, 0.5, 0), true, 1, 0.5, 0},
        {"circle apart from a box", circle(1, 0, 2.5), box(2, 2, 0, 0), false, 0, 0, 0},
        {"circle inside a box", circle(0.5, 0.2, 0.1), box(2, 2, 0, 0), true, kPi * 0.25, 0.2, 0.1},
        {"box inside a circle", circle(3, 0, 0), box(1, 1, 0.5, 0.5), true, 1, 0.5, 0.5},
        {"circle on a box's corner", circle(1, 1, 1), box(2, 2, 0, 0), true, kPi / 4, 1 - kQuarter, 1 - kQuarter},
        {"circle over a box's face", circle(1, 0, 1), box(4, 2, 0, 0), true, kPi / 2, 0, 1 - kQuarter},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        NarrowScene s;
        RI_Shape* s1 = c.first(s);
        RI_Shape* s2 = c.second(s);
        for (RI_Shape* shape : {s1, s2}) shape->validate_area_inertia();
        auto arb = core::make<RI_FluidArbiter>();
        arb->overlap = -1;
        ASSERT_EQ(RI_Collide::flowCollide(s1, s2, arb.get()), c.overlapping);
        if (!c.overlapping) {
            EXPECT_EQ(arb->overlap, -1) << "nothing is written";
            continue;
        }
        EXPECT_NEAR(arb->overlap, c.area, 1e-9);
        EXPECT_NEAR(arb->centroidx, c.cx, 1e-9);
        EXPECT_NEAR(arb->centroidy, c.cy, 1e-9);
    }
}

// General overlaps, measured against a fine grid of sample points that lie
// in both shapes.
TEST_F(RI_CollideFlowTest, GeneralOverlapsMatchASampledMeasure) {
    const struct {
        const char* name;
        Make first, second;
    } cases[] = {
        {"circle cutting a corner from outside", circle(1, 1.5, 1.5), box(2, 2, 0, 0)},
        {"circle across an edge", circle(1.2, 1.6, 0.3), box(2, 2, 0, 0)},
        {"circle over two corners", circle(1.5, 0.3, 1.6), box(2, 2, 0, 0)},
        {"turned box over a box", box(2, 2, 0, 0), box(2, 2, 1.2, 0.9, 0.5)},
        {"turned box through a box", box(3, 1, 0, 0), box(3, 0.6, 0.2, 0.1, 1.1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NarrowScene s;
        RI_Shape* s1 = c.first(s);
        RI_Shape* s2 = c.second(s);
        for (RI_Shape* shape : {s1, s2}) shape->validate_area_inertia();
        auto arb = core::make<RI_FluidArbiter>();
        ASSERT_TRUE(RI_Collide::flowCollide(s1, s2, arb.get()));
        const int n = 600;
        const double lo = -3, hi = 3, cell = (hi - lo) / n;
        double area = 0, mx = 0, my = 0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double x = lo + (i + 0.5) * cell;
                const double y = lo + (j + 0.5) * cell;
                if (!RI_Collide::shapeContains(s1, x, y) || !RI_Collide::shapeContains(s2, x, y)) continue;
                area += cell * cell;
                mx += x * cell * cell;
                my += y * cell * cell;
            }
        }
        EXPECT_NEAR(arb->overlap, area, 0.01 * area + 0.002);
        EXPECT_NEAR(arb->centroidx, mx / area, 0.01);
        EXPECT_NEAR(arb->centroidy, my / area, 0.01);
    }
}

TEST_F(RI_CollideFlowTest, TouchingShapesShareNoArea) {
    NarrowScene s;
    auto arb = core::make<RI_FluidArbiter>();
    RI_Shape* a = s.circle(1, 0, 0);
    RI_Shape* b = s.circle(1, 2, 0);
    for (RI_Shape* shape : {a, b}) shape->validate_area_inertia();
    EXPECT_FALSE(RI_Collide::flowCollide(a, b, arb.get()));
    EXPECT_TRUE(std::isfinite(arb->centroidx));
}

}  // namespace
