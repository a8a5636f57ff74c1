// The debug drawer's options, background, live view transform with its
// viewport in world coordinates, the culling test, and the body outline.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid/geom/Mat23.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Circle.h"
#include "rigid/util/ShapeDebug.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "support/FreshPhysics.h"
#include "support/physics/DebugCallRecorder.h"

namespace debug_test {

using rigid::geom::Mat23;
using rigid::geom::Vec2;
using rigid::util::ShapeDebug;
using testsupport::physics::DebugCallRecorder;
using Calls = std::vector<std::string>;

// Holds a drawer of 640 by 360 that draws into a call recorder. Members are built in the order
// they are declared, so the recorder is installed before the drawer is made. That order must stay,
// because making a drawer with no surface installed throws, as the last test here shows.
class DebugTest : public testsupport::FreshPhysics {
protected:
    testsupport::physics::DebugRecorderInstall recorder;
    core::Ref<ShapeDebug> drawer = core::make<ShapeDebug>(640, 360);
    // Gives access to the state behind the public drawer, so that a test can check the derived
    // values (xnull, xdet, iport) and not just what gets drawn.
    rigid_impl::util::RI_ShapeDebug& inner() { return *drawer->ri_inner_zn; }
};

// The comparison allows a few units in the last place, which the rotated boxes need. The checks
// are not fatal, so one run reports each side that is off.
void expectBox(const rigid_impl::geom::RI_AABB& box, double minx, double miny, double maxx, double maxy) {
    EXPECT_DOUBLE_EQ(box.minx, minx);
    EXPECT_DOUBLE_EQ(box.miny, miny);
    EXPECT_DOUBLE_EQ(box.maxx, maxx);
    EXPECT_DOUBLE_EQ(box.maxy, maxy);
}

TEST_F(DebugTest, ANewDrawerHasItsStartValues) {
    EXPECT_TRUE(drawer->drawBodies);
    EXPECT_TRUE(drawer->drawShapeAngleIndicators);
    // The flags are copied into a list, so a failure tells that one of them was on but not which.
    for (bool flag : {drawer->drawCollisionArbiters, drawer->drawFluidArbiters, drawer->drawSensorArbiters,
                      drawer->drawBodyDetail, drawer->drawShapeDetail, drawer->drawConstraints, drawer->cullingEnabled})
        EXPECT_FALSE(flag);
    EXPECT_FALSE(drawer->colour);
    EXPECT_EQ(drawer->thickness, 0.1);
    EXPECT_EQ(drawer->get_bgColour(), 0x333333);
    // The view starts as the identity with no matrix behind it: xnull is true while xform is still
    // null.
    EXPECT_TRUE(inner().xnull);
    EXPECT_EQ(inner().xdet, 1.0);
    EXPECT_EQ(inner().xform, nullptr);
    expectBox(*inner().iport, 0, 0, 640, 360);
    expectBox(*inner().viewport, 0, 0, 640, 360);
}

TEST_F(DebugTest, TheDisplayIsTheDrawersOwnSurfaceClippedToTheViewport) {
    auto* surface = dynamic_cast<DebugCallRecorder*>(drawer->get_display().get());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 640);
    EXPECT_EQ(surface->height, 360);
    EXPECT_EQ(drawer->get_display(), drawer->get_display());
    drawer->clear();
    // take() hands over the calls recorded so far and empties the record. Finding just "clear"
    // also shows that making the drawer and reading its display recorded nothing.
    EXPECT_EQ(surface->take(), Calls{"clear"});
}

TEST_F(DebugTest, ReadingTheTransformMakesTheLiveIdentityOnce) {
    auto m = drawer->get_transform();
    EXPECT_EQ(m->toString(), "{ a: 1 b: 0 c: 0 d: 1 tx: 0 ty: 0 }");
    EXPECT_EQ(drawer->get_transform(), m);
    // Making the matrix does not end the identity state: xnull tells what the matrix holds, not
    // whether one exists.
    EXPECT_TRUE(inner().xnull);
}

// The cases share one drawer, so each starts from the view before it, and the last one shows that
// xnull comes back. iport is the 640 by 360 viewport taken back through the matrix: for "scaled by
// 4 and moved", x runs from (0 - 40) / 4 = -10 to (640 - 40) / 4 = 150. xdet is the square root of
// the determinant's size, so a scale of 2 gives 2 and not 4.
TEST_F(DebugTest, TheViewFollowsEveryChangeOfTheMatrix) {
    struct Case {
        const char* name;
        double a, b, c, d, tx, ty;
        bool xnull;
        double xdet;
        double minx, miny, maxx, maxy;
    };
    const Case cases[] = {
        {"scaled by 2", 2, 0, 0, 2, 0, 0, false, 2, 0, 0, 320, 180},
        {"moved by (10, 20)", 1, 0, 0, 1, 10, 20, false, 1, -10, -20, 630, 340},
        {"scaled by 4 and moved", 4, 0, 0, 4, 40, -40, false, 4, -10, 10, 150, 100},
        {"turned a quarter", 0, -1, 1, 0, 0, 0, false, 1, 0, -640, 360, 0},
        {"back to the identity", 1, 0, 0, 1, 0, 0, true, 1, 0, 0, 640, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto returned = drawer->set_transform(core::make<Mat23>(c.a, c.b, c.c, c.d, c.tx, c.ty));
        // What comes back is the drawer's live matrix, the same object that later reads return.
        EXPECT_EQ(returned, drawer->get_transform());
        EXPECT_EQ(inner().xnull, c.xnull);
        EXPECT_DOUBLE_EQ(inner().xdet, c.xdet);
        expectBox(*inner().iport, c.minx, c.miny, c.maxx, c.maxy);
    }
}

TEST_F(DebugTest, TheLiveMatrixIsTheViewAndTheArgumentIsNot) {
    auto argument = core::make<Mat23>(2, 0, 0, 2);
    drawer->set_transform(argument);
    argument->set_a(5);
    EXPECT_DOUBLE_EQ(inner().xdet, 2);
    // A write to the live matrix updates the derived values at once: the determinant becomes 2 x 8
    // = 16, so xdet is 4, and the visible height shrinks to 360 / 8 = 45.
    drawer->get_transform()->set_d(8);
    EXPECT_DOUBLE_EQ(inner().xdet, 4);
    expectBox(*inner().iport, 0, 0, 320, 45);
}

TEST_F(DebugTest, CullingKeepsBoxesThatTouchTheViewport) {
    auto box = [](double minx, double miny, double maxx, double maxy) {
        return rigid_impl::geom::RI_AABB::get(minx, miny, maxx, maxy);
    };
    // cull() returns true for a box to be kept. The right side of this box lies exactly on the
    // viewport's left edge, and touching counts as visible.
    EXPECT_TRUE(inner().cull(box(-10, 0, 0, 10).get()));
    EXPECT_FALSE(inner().cull(box(-10, 0, -0.001, 10).get()));
    EXPECT_TRUE(inner().cull(box(640, 360, 700, 400).get()));
    // Turned by 45 degrees about the origin, the box (10, -20)-(20, -10)
    // covers x from about -7 to 21 and y from about -21 to 7: in view.
    const double h = std::sqrt(0.5);
    drawer->set_transform(core::make<Mat23>(h, -h, h, h));
    EXPECT_TRUE(inner().cull(box(10, -20, 20, -10).get()));
    // The matrix maps x to h(x - y) and y to h(x + y). Over the corners x - y runs from 20 to 40
    // and x + y from -10 to 10, which gives these bounds. cull() leaves the mapped box in tmpab,
    // so it is read before the next call.
    expectBox(*inner().tmpab, 20 * h, -10 * h, 40 * h, 10 * h);
    // Here x + y lies between -60 and -40, so the turned box ends above the viewport's top edge at
    // y = 0.
    EXPECT_FALSE(inner().cull(box(-30, -30, -20, -20).get()));
}

TEST_F(DebugTest, TheBackgroundKeepsItsChannels) {
    EXPECT_EQ(drawer->set_bgColour(0x123456), 0x123456);
    EXPECT_EQ(inner().bg_r, 18);
    EXPECT_EQ(inner().bg_g, 52);
    EXPECT_EQ(inner().bg_b, 86);
    // The top byte survives in the returned value but reaches none of the channels. The literal is
    // too large for int32_t, hence the cast on both sides.
    EXPECT_EQ(drawer->set_bgColour(static_cast<int32_t>(0xFF000080)), static_cast<int32_t>(0xFF000080));
    EXPECT_EQ(inner().bg_r, 0);
    EXPECT_EQ(inner().bg_b, 128);
}

TEST_F(DebugTest, TheVersionIsTheEnginesOwn) { EXPECT_EQ(ShapeDebug::version(), "Rigid 2.0.16"); }

TEST_F(DebugTest, ABodyIsOutlinedInItsOwnCoordinates) {
    auto body = core::make<rigid::phys::Body>(nullptr, Vec2::weak(100, 50));
    body->set_rotation(1);
    body->get_shapes()->add(core::make<rigid::shape::Circle>(10));
    // The expected colour holds for id 0 alone: white scaled by 0.7 is 178, or b2, in each
    // channel.
    ASSERT_EQ(body->ri_inner_i->id, 0);
    auto graphic = ShapeDebug::createGraphic(body);
    auto* surface = dynamic_cast<DebugCallRecorder*>(graphic.get());
    ASSERT_NE(surface, nullptr);
    // Neither the body's place (100, 50) nor its rotation shows up in the calls. The angle mark
    // runs from 3 to the rim at 10.
    EXPECT_EQ(surface->take(), (Calls{"lineStyle 0.1 b2b2b2 1", "drawCircle 0 0 10", "moveTo 3 0", "lineTo 10 0"}));
}

TEST_F(DebugTest, AnOutlineUsesTheIdUnreduced) {
    std::vector<core::Ref<rigid::phys::Body>> bodies;
    // Bodies without shapes take consecutive ids, so the 501st gets id 500. Reduced modulo 500 it
    // would be white like id 0, and the test could tell the difference.
    for (int i = 0; i <= 500; ++i) bodies.push_back(core::make<rigid::phys::Body>());
    ASSERT_EQ(bodies.back()->ri_inner_i->id, 500);
    auto graphic = ShapeDebug::createGraphic(bodies.back());
    auto* surface = dynamic_cast<DebugCallRecorder*>(graphic.get());
    // exp(-1/3) x 0xFFFFFF = 0xB76E97 (truncated), each channel x 0.7.
    EXPECT_EQ(surface->take(), Calls{"lineStyle 0.1 804d69 1"});
}

TEST_F(DebugTest, MisuseIsRefused) {
    EXPECT_THROW(drawer->set_transform(nullptr), core::Error);
    EXPECT_THROW(ShapeDebug::createGraphic(nullptr), core::Error);
    // An empty subclass shows what the base does by itself: its getters throw, while its drawing
    // calls do nothing.
    struct BareDrawer : rigid::util::Debug {};
    auto bare = core::make<BareDrawer>();
    EXPECT_THROW(bare->get_bgColour(), core::Error);
    EXPECT_THROW(bare->get_transform(), core::Error);
    EXPECT_THROW(bare->get_display(), core::Error);
    bare->drawLine(Vec2::get(0, 0), Vec2::get(1, 1), 0);  // the base draws nothing
    // This stays at the end because it takes away the surface source that new drawers depend on.
    rigid::util::DebugSurface::install(nullptr);
    EXPECT_THROW(core::make<ShapeDebug>(10, 10), core::Error);
}

}  // namespace debug_test
