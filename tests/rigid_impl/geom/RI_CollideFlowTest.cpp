// The fluid overlap: the area and centroid that two shapes share, checked
// against exact values where geometry gives them and against an independent
// integration of the shared region (exact per vertical strip) everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <string>

#include "core/Record.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_Flags.h"
#include "support/FreshPhysics.h"
#include "support/NarrowScene.h"

namespace ri_collide_flow_test {

using rigid_impl::dynamics::RI_FluidArbiter;
using rigid_impl::geom::RI_Collide;
using rigid_impl::geom::RI_Vec2;
using rigid_impl::shape::RI_Shape;
using testsupport::NarrowScene;

using Make = testsupport::MakeShape;
using testsupport::boxAt;
using testsupport::circleAt;

constexpr double kPi = std::numbers::pi;
// The centroid of a half disc of radius 1 lies this far from its centre.
const double kHalfDisc = 4 / (3 * kPi);

struct Region {
    double area, cx, cy;
};

// The part of the vertical line at x inside a shape, as [lo, hi]; empty when
// lo > hi.
void span(const RI_Shape& s, double x, double& lo, double& hi) {
    if (s.type == rigid_impl::util::RI_Flags::id_ShapeType_CIRCLE) {
        const double r = s.circle->radius;
        const double dx = x - s.worldCOMx;
        const double h = std::sqrt(std::max(0.0, r * r - dx * dx));
        lo = std::max(lo, s.worldCOMy - h);
        hi = std::min(hi, s.worldCOMy + h);
        if (std::abs(dx) >= r) hi = -1e100;
        return;
    }
    for (auto* node = s.polygon->edges->head; node; node = node->next) {
        const auto& e = *node->elt;
        const double rest = e.gprojection - e.gnormx * x;
        if (e.gnormy > 0)
            hi = std::min(hi, rest / e.gnormy);
        else if (e.gnormy < 0)
            lo = std::max(lo, rest / e.gnormy);
        else if (rest < 0)
            hi = -1e100;
    }
}

// The shared region by strips: each strip's extent is exact, so only the
// strip width limits the accuracy.
Region integrate(const RI_Shape& a, const RI_Shape& b) {
    const double x0 = std::max(a.aabb->minx, b.aabb->minx);
    const double x1 = std::min(a.aabb->maxx, b.aabb->maxx);
    Region r{0, 0, 0};
    if (!(x1 > x0)) return r;
    const int strips = 20000;
    const double w = (x1 - x0) / strips;
    for (int i = 0; i < strips; ++i) {
        const double x = x0 + (i + 0.5) * w;
        double lo = -1e100;
        double hi = 1e100;
        span(a, x, lo, hi);
        span(b, x, lo, hi);
        if (hi <= lo) continue;
        const double dA = (hi - lo) * w;
        r.area += dA;
        r.cx += x * dA;
        r.cy += 0.5 * (lo + hi) * dA;
    }
    if (r.area > 0) {
        r.cx /= r.area;
        r.cy /= r.area;
    }
    return r;
}

struct FlowCase {
    const char* name;
    Make first, second;
    bool flows;
    // Known exactly from the geometry; otherwise only the integration checks.
    std::optional<Region> exact;
};

class RI_CollideFlowTest : public testsupport::FreshPhysics {
protected:
    // Runs the test on a fresh arbiter marked so that a write shows. The
    // shapes' areas are current, as the world's mass validation keeps them.
    bool flow(RI_Shape* s1, RI_Shape* s2, Region& out) {
        s1->validate_area_inertia();
        s2->validate_area_inertia();
        auto arb = core::make<RI_FluidArbiter>();
        arb->inject(-7, -7, -7);
        const bool flows = RI_Collide::flowCollide(s1, s2, arb.get());
        out = {arb->overlap, arb->centroidx, arb->centroidy};
        if (!flows) {
            EXPECT_EQ(arb->overlap, -7) << "an arbiter is written only when the shapes flow";
        }
        EXPECT_EQ(RI_Collide::flowpoly->length, 0);
        EXPECT_EQ(RI_Collide::flowsegs->length, 0);
        return flows;
    }
};

TEST_F(RI_CollideFlowTest, EachCaseGivesTheSharedAreaAndCentroid) {
    const double lens = 2 * kPi / 3 - std::sqrt(3.0) / 2;
    const FlowCase cases[] = {
        {"circles apart", circleAt(1, 0, 0), circleAt(1, 2.5, 0), false, {}},
        // Touching shapes share no area.
        {"circles touching", circleAt(1, 0, 0), circleAt(1, 2, 0), false, {}},
        {"equal circles, lens", circleAt(1, 0, 0), circleAt(1, 1, 0), true, Region{lens, 0.5, 0}},
        {"unequal circles, lens", circleAt(1, 0, 0), circleAt(2, 2.2, 0.6), true, {}},
        {"lens past the smaller centre", circleAt(1, 0, 0), circleAt(2, 1.5, 0), true, {}},
        {"small circle inside", circleAt(0.5, 1, 0.2), circleAt(2, 0, 0), true, Region{kPi / 4, 1, 0.2}},
        {"small circle inside, touching within", circleAt(0.5, 1.5, 0), circleAt(2, 0, 0), true,
         Region{kPi / 4, 1.5, 0}},
        {"large circle around a small one", circleAt(3, 0, 0), circleAt(1, 0.5, 0.5), true, Region{kPi, 0.5, 0.5}},
        {"same centre and radius", circleAt(1, 3, 3), circleAt(1, 3, 3), true, Region{kPi, 3, 3}},
        {"same centre, smaller second", circleAt(2, 3, 3), circleAt(1, 3, 3), true, Region{kPi, 3, 3}},
        {"boxes apart", boxAt(2, 2, 0, 0), boxAt(2, 2, 3, 0), false, {}},
        {"boxes flush", boxAt(2, 2, 0, 0), boxAt(2, 2, 2, 0), false, {}},
        {"boxes overlapping at corners", boxAt(2, 2, 0, 0), boxAt(2, 2, 1, 1), true, Region{1, 0.5, 0.5}},
        {"boxes overlapping in a strip", boxAt(2, 2, 0, 0), boxAt(2, 2, 0, 1.5), true, Region{1, 0, 0.75}},
        // Sides along one another: the walk has no crossing to turn at.
        {"boxes flush at the sides", boxAt(2, 2, 0, 0), boxAt(1, 2, 0.5, 1.5), true, Region{0.5, 0.5, 0.75}},
        {"box flush inside a corner", boxAt(2, 2, 0, 0), boxAt(1, 1, 0.5, 0.5), true, Region{1, 0.5, 0.5}},
        {"boxes flush crossed", boxAt(2, 1, 0, 0), boxAt(1, 1, 0.5, 0.5), true, Region{0.5, 0.5, 0.25}},
        {"box contained", boxAt(1, 1, 0.5, 0.5), boxAt(4, 4, 0, 0), true, Region{1, 0.5, 0.5}},
        {"identical boxes", boxAt(2, 2, 1, -1), boxAt(2, 2, 1, -1), true, Region{4, 1, -1}},
        {"boxes crossed, no corner inside", boxAt(4, 1, 0, 0), boxAt(1, 4, 0, 0), true, Region{1, 0, 0}},
        {"boxes overlapping in a rectangle", boxAt(2, 2, 0, 0), boxAt(2, 2, 1, 0.5), true, Region{1.5, 0.5, 0.25}},
        {"boxes crossed off centre", boxAt(4, 1, 0, 0), boxAt(1, 4, 0.5, 0), true, Region{1, 0.5, 0}},
        {"turned box through a corner", boxAt(2, 2, 0, 0), boxAt(2, 2, 1.5, 1.2, 0.5), true, {}},
        {"turned box across", boxAt(2, 2, 0, 0), boxAt(3, 0.6, 0.2, 0.1, 1.1), true, {}},
        {"diamond in a square, corners out", boxAt(2, 2, 0, 0), boxAt(2.4, 2.4, 0, 0, kPi / 4), true, {}},
        {"circle through a face", circleAt(1, 0, 2), boxAt(4, 4, 0, 0), true, Region{kPi / 2, 0, 2 - kHalfDisc}},
        {"circle on a corner", circleAt(1, 2, 2), boxAt(4, 4, 0, 0), true,
         Region{kPi / 4, 2 - kHalfDisc, 2 - kHalfDisc}},
        {"circle over a corner", circleAt(0.6, 1.2, 1.1), boxAt(2, 2, 0, 0), true, {}},
        {"circle cutting a corner from outside", circleAt(1, 1.5, 1.5), boxAt(2, 2, 0, 0), true, {}},
        {"circle over two corners", circleAt(1.5, 0.3, 1.6), boxAt(2, 2, 0, 0), true, {}},
        {"circle across two faces, corner out", circleAt(0.25, 0.8, 0.8), boxAt(2, 2, 0, 0), true, {}},
        {"circle across a strip", circleAt(1, 0, 0), boxAt(4, 1, 0, 0), true,
         Region{kPi / 3 + std::sqrt(3.0) / 2, 0, 0}},
        {"circle through a turned face", circleAt(0.7, 1.1, 0.3), boxAt(2, 2, 0, 0, 0.3), true, {}},
        {"circle inside a box", circleAt(0.5, 0.3, -0.2), boxAt(4, 4, 0, 0), true, Region{kPi / 4, 0.3, -0.2}},
        {"box inside a circle", circleAt(5, 0, 0), boxAt(2, 2, 0.5, 0.5), true, Region{4, 0.5, 0.5}},
        {"circle touching a face", circleAt(1, 0, 2), boxAt(2, 2, 0, 0), false, {}},
        {"circle beside a corner", circleAt(0.5, 1.4, 1.4), boxAt(2, 2, 0, 0), false, {}},
        {"circle apart", circleAt(0.5, 3, 0), boxAt(2, 2, 0, 0), false, {}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        NarrowScene scene;
        RI_Shape* s1 = c.first(scene);
        RI_Shape* s2 = c.second(scene);
        Region got{};
        ASSERT_EQ(flow(s1, s2, got), c.flows);
        // Two shapes of one kind give the same region in either order.
        if (s1->type == s2->type) {
            Region swapped{};
            ASSERT_EQ(flow(s2, s1, swapped), c.flows);
            if (c.flows) {
                EXPECT_NEAR(swapped.area, got.area, 1e-9);
                EXPECT_NEAR(swapped.cx, got.cx, 1e-9);
                EXPECT_NEAR(swapped.cy, got.cy, 1e-9);
            }
        }
        if (!c.flows) continue;
        if (c.exact) {
            EXPECT_NEAR(got.area, c.exact->area, 1e-9);
            EXPECT_NEAR(got.cx, c.exact->cx, 1e-9);
            EXPECT_NEAR(got.cy, c.exact->cy, 1e-9);
        }
        const Region sampled = integrate(*s1, *s2);
        EXPECT_NEAR(got.area, sampled.area, 1e-5);
        EXPECT_NEAR(got.cx, sampled.cx, 1e-5);
        EXPECT_NEAR(got.cy, sampled.cy, 1e-5);
    }
}

// A circle swept across a box face by face and corner by corner: every pose
// agrees with the integration, whichever way the walk runs.
TEST_F(RI_CollideFlowTest, CirclesAroundATurnedBoxAgreeWithTheIntegration) {
    for (double radius : {0.3, 0.9, 1.6}) {
        for (int step = 0; step < 24; ++step) {
            const double angle = step * kPi / 12;
            const double x = 1.3 * std::cos(angle);
            const double y = 1.1 * std::sin(angle);
            SCOPED_TRACE(testing::Message() << "radius " << radius << " step " << step);
            NarrowScene scene;
            RI_Shape* c = scene.circle(radius, x, y);
            RI_Shape* b = scene.box(2, 1.6, 0.1, -0.05, 0.4);
            Region got{};
            const Region sampled = integrate(*c, *b);
            ASSERT_EQ(flow(c, b, got), sampled.area > 0);
            if (!(sampled.area > 0)) continue;
            EXPECT_NEAR(got.area, sampled.area, 1e-5);
            EXPECT_NEAR(got.cx, sampled.cx, 1e-5);
            EXPECT_NEAR(got.cy, sampled.cy, 1e-5);
        }
    }
}

TEST_F(RI_CollideFlowTest, TurnedPolygonsAgreeWithTheIntegrationInEitherOrder) {
    for (int step = 0; step < 24; ++step) {
        const double angle = step * kPi / 12;
        SCOPED_TRACE(testing::Message() << "step " << step);
        NarrowScene scene;
        RI_Shape* tri = scene.polygon({{-1, -0.8}, {1.2, -0.6}, {0.1, 1.3}}, 0, 0);
        RI_Shape* b = scene.box(1.8, 0.9, 0.9 * std::cos(angle), 0.7 * std::sin(angle), angle * 0.7);
        const Region sampled = integrate(*tri, *b);
        for (bool swap : {false, true}) {
            Region got{};
            ASSERT_EQ(swap ? flow(b, tri, got) : flow(tri, b, got), sampled.area > 0);
            if (!(sampled.area > 0)) continue;
            EXPECT_NEAR(got.area, sampled.area, 1e-5);
            EXPECT_NEAR(got.cx, sampled.cx, 1e-5);
            EXPECT_NEAR(got.cy, sampled.cy, 1e-5);
        }
    }
}

// Shapes of no area never flow and never write NaN.
TEST_F(RI_CollideFlowTest, DegenerateCirclesGiveNoOverlap) {
    struct Degenerate {
        const char* name;
        Make first, second;
    };
    const Degenerate cases[] = {
        {"point circle inside a circle", circleAt(1, 0.2, 0), circleAt(1, 0, 0)},
        {"point circle on a circle's centre", circleAt(1, 0, 0), circleAt(1, 0, 0)},
        {"two point circles on one centre", circleAt(1, 0, 0), circleAt(1, 0, 0)},
        {"point circle inside a box", circleAt(1, 0.2, 0.1), boxAt(2, 2, 0, 0)},
    };
    for (const Degenerate& c : cases) {
        SCOPED_TRACE(c.name);
        NarrowScene scene;
        RI_Shape* s1 = c.first(scene);
        RI_Shape* s2 = c.second(scene);
        s1->circle->radius = 0;
        s1->invalidate_area_inertia();
        if (std::string(c.name) == "two point circles on one centre") {
            s2->circle->radius = 0;
            s2->invalidate_area_inertia();
        }
        Region got{};
        EXPECT_FALSE(flow(s1, s2, got));
        if (s2->type == s1->type) {
            EXPECT_FALSE(flow(s2, s1, got));
        }
    }
}

// A polygon that drops a vertex gives its world vertex back to the pool; the
// overlap must not hold on to it from an earlier call and give it back again.
// The square's corners are listed from each corner in turn, so whichever one
// the list drops, most runs drop a corner that lay in the overlap.
TEST_F(RI_CollideFlowTest, AVertexDroppedAfterAnOverlapIsPooledOnce) {
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(testing::Message() << "from corner " << start);
        NarrowScene scene;
        auto points = core::make<core::Array>();
        for (int i = 0; i < 4; ++i) {
            const double* p = corners[(start + i) % 4];
            points->push(rigid::geom::Vec2::get(p[0], p[1]));
        }
        auto square = core::make<rigid::shape::Polygon>(core::Value(points));
        RI_Shape* s = scene.place(square, 0, 0);
        // Three corners of the square lie inside the triangle.
        RI_Shape* wedge = scene.polygon({{-10, -10}, {11.5, -10}, {-10, 11.5}}, 0, 0);
        Region got{};
        ASSERT_TRUE(flow(s, wedge, got));
        EXPECT_NEAR(got.area, 4 - 0.125, 1e-9);
        square->get_localVerts()->pop();
        NarrowScene::refresh(s);
        RI_Shape* a = scene.box(2, 2, 5, 5);
        RI_Shape* b = scene.box(2, 2, 6, 6);
        ASSERT_TRUE(flow(a, b, got));
        std::set<const RI_Vec2*> seen;
        for (const RI_Vec2* v = RI_Vec2::ri_pool.get(); v; v = v->next.get())
            ASSERT_TRUE(seen.insert(v).second) << "a vector is in the pool twice";
    }
}

}  // namespace ri_collide_flow_test
