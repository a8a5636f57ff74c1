/*
 * Checks the bounding box in its two layers: the public AABB and the inner RI_AABB record, which
 * stores the two corners and derives width and height. Corner vectors handed out by a box are
 * views tied to it, so the tests follow reads and writes in both directions and count the hooks
 * they run. Owner plays an engine object whose bounds are recomputed when read. The later tests
 * cover pooling and lifetime: a view kept by the program must not reach a box that was freed,
 * reused or destroyed.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "rigid/geom/AABB.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"
#include "support/HookCounter.h"

namespace aabb_test {

using rigid::geom::AABB;
using rigid::geom::Vec2;
using rigid_impl::geom::RI_AABB;
using rigid_impl::geom::RI_Vec2;

class AABBTest : public testsupport::FreshPhysics {};

// An owner that keeps a box up to date lazily, as a body keeps its bounds.
struct Owner {
    core::Ref<RI_AABB> bounds = RI_AABB::get(0, 0, 0, 0);
    double size = 1;
    int refreshes = 0;
    void refresh() {
        ++refreshes;
        bounds->minx = 0;
        bounds->miny = 0;
        bounds->maxx = size;
        bounds->maxy = size;
    }
    // Marks the box as not writable through its public views and has reads call refresh(). The
    // hook is bound to this, so an Owner must stay where it was built for as long as its bounds
    // are read.
    Owner() {
        bounds->_immutable = true;
        bounds->_validate = rigid_impl::util::RI_Fn<void()>::bind<&Owner::refresh>(this);
    }
};

TEST_F(AABBTest, ConstructionAndMeasures) {
    auto empty = core::make<AABB>();
    EXPECT_EQ(empty->toString(), "{ x: 0 y: 0 w: 0 h: 0 }");
    auto box = core::make<AABB>(1, 2, 3, 4);
    EXPECT_EQ(box->get_min()->toString(), "{ x: 1 y: 2 }");
    EXPECT_EQ(box->get_max()->toString(), "{ x: 4 y: 6 }");
    EXPECT_EQ(box->get_width(), 3);
    EXPECT_EQ(box->get_height(), 4);
    EXPECT_EQ(box->toString(), "{ x: 1 y: 2 w: 3 h: 4 }");
    // The width is the difference of two stored edges, so it may carry rounding error; the
    // shortened output hides it.
    EXPECT_EQ(core::make<AABB>(0.1, 0, 1.0 / 3, 1)->toString(), "{ x: 0.1 y: 0 w: 0.3333333333 h: 1 }");
}

TEST_F(AABBTest, MovingKeepsTheSizeAndRunsTheHookOnlyOnAChange) {
    auto box = core::make<AABB>(1, 2, 3, 4);
    testsupport::HookCounter hooks;
    hooks.attach(*box->ri_inner);
    EXPECT_EQ(box->set_x(10), 10);
    // Moving shifts both edges: 10 plus the width of 3 gives 13.
    EXPECT_EQ(box->ri_inner->maxx, 13);
    EXPECT_EQ(hooks.invalidates, 1);
    box->set_x(10);
    EXPECT_EQ(hooks.invalidates, 1);
    box->set_y(-2);
    EXPECT_EQ(box->toString(), "{ x: 10 y: -2 w: 3 h: 4 }");

    // A negative width is accepted and puts the max edge left of the min edge: 10 - 1 = 9.
    EXPECT_EQ(box->set_width(-1), -1);
    EXPECT_EQ(box->ri_inner->maxx, 9);
    EXPECT_EQ(box->set_height(4), 4);
    // One run each for x, y and width. The height was already 4, so setting it adds none.
    EXPECT_EQ(hooks.invalidates, 3);
}

TEST_F(AABBTest, CornerViewsWriteThroughToTheBox) {
    auto box = core::make<AABB>(1, 2, 3, 4);
    auto min = box->get_min();
    EXPECT_EQ(box->get_min(), min);
    EXPECT_TRUE(min->ri_inner->_inuse);
    testsupport::HookCounter hooks;
    hooks.attach(*box->ri_inner);

    min->setxy(1, 2);
    EXPECT_EQ(hooks.invalidates, 0);
    // Moving one corner leaves the other at (4, 6), so the box grows to 4 by 7. Both coordinates
    // change in one call, and the hook runs once.
    min->setxy(0, -1);
    EXPECT_EQ(hooks.invalidates, 1);
    EXPECT_EQ(box->toString(), "{ x: 0 y: -1 w: 4 h: 7 }");
    box->get_max()->set_x(10);
    EXPECT_EQ(box->get_width(), 10);

    // The view shows later changes of the box.
    box->set_x(5);
    EXPECT_EQ(min->get_x(), 5);
}

TEST_F(AABBTest, SettingACornerCopiesAndReleasesAWeakVector) {
    auto box = core::make<AABB>(1, 2, 3, 4);
    auto weak = Vec2::weak(-1, -2);
    auto answer = box->set_min(weak);
    // The answer is the box's own corner view, not the vector passed in. That one is weak, so the
    // call consumes it: it loses its record and goes to the head of the pool.
    EXPECT_EQ(answer, box->get_min());
    EXPECT_EQ(weak->ri_inner, nullptr);
    EXPECT_EQ(rigid_impl::util::RI_PubPool::poolVec2.head(), weak.get());
    EXPECT_EQ(box->get_min()->toString(), "{ x: -1 y: -2 }");
    box->set_max(Vec2::get(9, 9));
    EXPECT_EQ(box->toString(), "{ x: -1 y: -2 w: 10 h: 11 }");
    EXPECT_THROW(box->set_min(nullptr), core::Error);
}

TEST_F(AABBTest, EngineBoundsAreRefreshedOnReadAndNotWrittenThroughTheirViews) {
    Owner owner;
    auto bounds = owner.bounds->wrapper();
    EXPECT_EQ(owner.bounds->wrapper(), bounds);
    // Only the owner's size changes here. The box still holds the old numbers until the read below
    // runs refresh().
    owner.size = 2;
    EXPECT_EQ(bounds->get_width(), 2);
    auto max = bounds->get_max();
    EXPECT_TRUE(max->ri_inner->_immutable);
    max->set_x(50);
    // Read straight from the field, which runs no hook, so a refresh cannot be what hides a write
    // that got through.
    EXPECT_EQ(owner.bounds->maxx, 2);
    EXPECT_EQ(max->get_x(), 2);  // the next read shows the bounds again

    // A copy no longer follows its source.
    auto copy = bounds->copy();
    owner.size = 3;
    EXPECT_EQ(copy->get_width(), 2);
    EXPECT_EQ(bounds->get_width(), 3);
}

TEST_F(AABBTest, CornerViewIsTakenFromBothPools) {
    auto box = core::make<AABB>(1, 2, 3, 4);
    auto spare = Vec2::get(0, 0);
    // Noted before dispose(), which sends the vector and its record to separate pools. The new
    // view must draw on both.
    auto spareTwin = spare->ri_inner;
    spare->dispose();
    auto min = box->get_min();
    EXPECT_EQ(min, spare);
    EXPECT_EQ(min->ri_inner, spareTwin);
    // A weak view would be consumed by the first call it was passed to, while the box still held
    // it.
    EXPECT_FALSE(min->ri_inner->weak);
}

TEST_F(AABBTest, FreeDropsTheViewsAndTheTwinButKeepsTheBounds) {
    // The record takes two corners, unlike the public constructor's position and size: (1, 2) to
    // (3, 4) is 2 wide and 2 high.
    auto record = RI_AABB::get(1, 2, 3, 4);
    auto box = record->wrapper();
    auto min = record->getmin();
    RI_AABB::giveBack(record);
    EXPECT_EQ(box->ri_inner, nullptr);
    EXPECT_EQ(record->outer, nullptr);
    EXPECT_EQ(record->wrap_min, nullptr);
    EXPECT_THROW(box->get_x(), core::Error);

    // The pooled box is taken again by another owner; the view the program
    // kept shows its last numbers and reaches neither box nor owner.
    core::Ref<RI_AABB> reused = RI_AABB::take();
    EXPECT_EQ(reused, record);
    // take() does not reset the numbers, so whoever takes a pooled box has to set them.
    EXPECT_EQ(reused->toString(), "{ x: 1 y: 2 w: 2 h: 2 }");
    testsupport::HookCounter owner;
    owner.attach(*reused);
    EXPECT_EQ(min->get_x(), 1);
    min->setxy(-5, -5);
    EXPECT_EQ(reused->minx, 1);
    // Neither the read nor the write through the old view ran a hook of the new owner.
    EXPECT_EQ(owner.validates + owner.invalidates, 0);
}

TEST_F(AABBTest, AViewThatOutlivesItsBoxNoLongerReachesIt) {
    core::Ref<Vec2> min;
    {
        auto box = core::make<AABB>(1, 2, 3, 4);
        min = box->get_min();
    }
    // The view's hook is cleared when its box goes, so the read and write below work on the view's
    // own numbers.
    EXPECT_FALSE(min->ri_inner->_validate);
    EXPECT_EQ(min->get_x(), 1);
    min->set_x(3);
}

TEST_F(AABBTest, PlatformRectangles) {
    // toRect() is a template over the rectangle type, so a local type with these four fields is
    // enough.
    struct Rect : core::Object {
        double x = 0, y = 0, width = 0, height = 0;
    };
    auto box = core::make<AABB>(1, 2, 3, 4);
    core::Ref<Rect> rect = box->toRect<Rect>();
    EXPECT_EQ(rect->x, 1);
    EXPECT_EQ(rect->y, 2);
    EXPECT_EQ(rect->width, 3);
    EXPECT_EQ(rect->height, 4);
    auto back = AABB::fromRect(*rect);
    EXPECT_EQ(back->toString(), box->toString());
    EXPECT_NE(back->ri_inner, box->ri_inner);
}

}  // namespace aabb_test
