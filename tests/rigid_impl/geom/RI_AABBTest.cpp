/*
 * Checks the axis-aligned box used for bounds: overlap and containment with edges counted as
 * inside, growing and merging, measures, text, and reuse through a pool. Boxes come from get()
 * with their four bounds, and the pool is shared by the whole class, so what giveBack() leaves in
 * a box is visible to the next take(). Several cases feed NaN bounds, where the outcome depends on
 * which way each comparison is written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "support/FreshPhysics.h"
#include "support/HookCounter.h"

namespace ri_aabb_test {

using rigid_impl::geom::RI_AABB;
using rigid_impl::geom::RI_Vec2;

class RI_AABBTest : public testsupport::FreshPhysics {};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(RI_AABBTest, TouchingBoxesOverlapOnEveryTest) {
    auto a = RI_AABB::get(0, 0, 1, 1);
    struct Case {
        const char* name;
        double minx, miny, maxx, maxy;
    };
    const Case touching[] = {
        {"shared edge", 1, 0, 2, 1},
        {"shared corner", 1, 1, 2, 2},
    };
    for (const auto& c : touching) {
        SCOPED_TRACE(c.name);
        auto b = RI_AABB::get(c.minx, c.miny, c.maxx, c.maxy);
        EXPECT_TRUE(a->intersect(*b));
        EXPECT_TRUE(b->intersect(*a));
        EXPECT_TRUE(a->intersectX(*b));
        EXPECT_TRUE(a->intersectY(*b));
    }
    // The x ranges leave a gap from 1 to 1.5 while the y ranges coincide, so a full intersection
    // needs both axes to overlap.
    auto apart = RI_AABB::get(1.5, 0, 2, 1);
    EXPECT_FALSE(a->intersect(*apart));
    EXPECT_FALSE(a->intersectX(*apart));
    EXPECT_TRUE(a->intersectY(*apart));
}

TEST_F(RI_AABBTest, ContainmentIncludesTheBoundary) {
    auto a = RI_AABB::get(0, 0, 2, 3);
    EXPECT_TRUE(a->contains(*a));
    EXPECT_TRUE(a->contains(*RI_AABB::get(0, 1, 2, 2)));
    EXPECT_FALSE(a->contains(*RI_AABB::get(-0.5, 1, 1, 2)));
    EXPECT_TRUE(a->containsPoint(*RI_Vec2::get(0, 0)));
    EXPECT_TRUE(a->containsPoint(*RI_Vec2::get(2, 3)));
    EXPECT_FALSE(a->containsPoint(*RI_Vec2::get(2.5, 3)));
}

// Comparisons with NaN are false, so intersectX reports overlap unless a gap is proved, while
// intersect and contains need their comparisons to hold.
TEST_F(RI_AABBTest, ANaNBoxOverlapsOnXButIntersectsAndContainsNothing) {
    auto nanBox = RI_AABB::get(kNaN, 0, kNaN, 1);
    auto box = RI_AABB::get(0, 0, 1, 1);
    EXPECT_TRUE(nanBox->intersectX(*box));
    EXPECT_TRUE(box->intersectX(*nanBox));
    EXPECT_FALSE(nanBox->intersect(*box));
    EXPECT_FALSE(box->intersect(*nanBox));
    EXPECT_FALSE(nanBox->contains(*box));
    EXPECT_FALSE(box->contains(*nanBox));
}

TEST_F(RI_AABBTest, GrowingAndBuilding) {
    auto a = RI_AABB::get(0, 0, 4, 4);
    a->combine(*RI_AABB::get(1, 1, 2, 2));
    EXPECT_EQ(a->toString(), "{ x: 0 y: 0 w: 4 h: 4 }");
    a->combine(*RI_AABB::get(-1, kNaN, 5, 2));
    EXPECT_EQ(a->toString(), "{ x: -1 y: 0 w: 6 h: 4 }");  // a NaN bound is never taken

    auto c = RI_AABB::get(0, 0, 0, 0);
    c->setCombine(*a, *a);
    EXPECT_EQ(c->toString(), a->toString());
    // Unlike combine, which keeps its own bound against NaN, setCombine falls to the second box,
    // so the order of its arguments matters here.
    c->setCombine(*RI_AABB::get(kNaN, 0, 1, 1), *RI_AABB::get(5, 5, 6, 6));
    EXPECT_EQ(c->minx, 5);  // the NaN comparison takes b's bound
    EXPECT_EQ(c->miny, 0);

    c->setExpand(*RI_AABB::get(1, 2, 3, 4), 0.5);
    EXPECT_EQ(c->toString(), "{ x: 0.5 y: 1.5 w: 3 h: 3 }");

    // With minx 1 above maxx -1, the single point 0 must move both bounds. Updating only one of
    // them per call would leave the box inverted.
    auto inverted = RI_AABB::get(1, 0, -1, 0);
    inverted->setExpandPoint(0, 0);
    EXPECT_EQ(inverted->minx, 0);
    EXPECT_EQ(inverted->maxx, 0);
}

TEST_F(RI_AABBTest, MeasuresAndText) {
    auto a = RI_AABB::get(0, 0, 2, 3);
    EXPECT_EQ(a->width(), 2);
    EXPECT_EQ(a->height(), 3);
    EXPECT_EQ(a->perimeter(), 10);
    EXPECT_EQ(a->toString(), "{ x: 0 y: 0 w: 2 h: 3 }");
    EXPECT_EQ(RI_AABB::get(0.1, 0, 0.1 + 1.0 / 3, 1)->toString(), "{ x: 0.1 y: 0 w: 0.3333333333 h: 1 }");
}

TEST_F(RI_AABBTest, PoolIsLastInFirstOutAndKeepsOldBounds) {
    auto a = RI_AABB::get(1, 2, 3, 4);
    auto b = a->copy();
    EXPECT_NE(a, b);
    EXPECT_EQ(b->toString(), a->toString());
    a->_immutable = true;
    testsupport::HookCounter hooks;
    hooks.attach(*a);
    // b goes back first, so a is on top and is taken first. Returning a box drops its hooks but
    // keeps its bounds and _immutable flag, so whoever takes one must set those itself.
    RI_AABB::giveBack(b);
    RI_AABB::giveBack(a);
    EXPECT_FALSE(a->_validate);
    EXPECT_FALSE(a->_invalidate);

    auto again = RI_AABB::take();
    ASSERT_EQ(again, a);
    EXPECT_EQ(again->toString(), "{ x: 1 y: 2 w: 2 h: 2 }");
    EXPECT_TRUE(again->_immutable);  // left from its earlier use
    EXPECT_EQ(RI_AABB::take(), b);
}

}  // namespace ri_aabb_test
