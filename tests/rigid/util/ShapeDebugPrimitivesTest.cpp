// The vector-shape drawer's primitives: their exact surface calls under the
// identity view and under a transform, and the weak vectors they release.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/util/ShapeDebug.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"
#include "support/physics/DebugCallRecorder.h"

namespace shape_debug_primitives_test {

using rigid::geom::Mat23;
using rigid::geom::Vec2;
using rigid::util::ShapeDebug;
using testsupport::physics::DebugCallRecorder;
using Calls = std::vector<std::string>;

// Pairs a drawer with the recorder it draws into, so that a test can compare exact call lists. The
// three members depend on each other in the order they are declared: the installed recorder gives
// the drawer its surface, and the drawer gives the reference.
class ShapeDebugPrimitivesTest : public testsupport::FreshPhysics {
protected:
    testsupport::physics::DebugRecorderInstall install;
    core::Ref<ShapeDebug> drawer = core::make<ShapeDebug>(640, 360);
    // The reference stays good for the whole test because the drawer keeps returning the same
    // display object. The cast result is used without a check, so a surface of another kind would
    // break the fixture here.
    DebugCallRecorder& surface = *dynamic_cast<DebugCallRecorder*>(drawer->get_display().get());

    // The numbers follow Mat23's order: x becomes a x + b y + tx and y becomes c x + d y + ty.
    void useView(double a, double b, double c, double d, double tx, double ty) {
        drawer->set_transform(core::make<Mat23>(a, b, c, d, tx, ty));
    }
};

// One primitive with the calls expected under two views. draw runs once for each view, so it has
// to build its arguments anew inside the function.
struct PrimitiveCase {
    const char* name;
    std::function<void(ShapeDebug&)> draw;
    Calls identity;
    Calls scaled;  // under a = d = 2, tx = 10, ty = 20
};

TEST_F(ShapeDebugPrimitivesTest, EachPrimitiveMakesItsCalls) {
    // Makes plain vectors, not weak ones, so these cases test the calls alone and leave releasing
    // to the tests further down.
    auto v = [](double x, double y) { return Vec2::get(x, y); };
    // In the scaled lists a point (x, y) becomes (2x + 10, 2y + 20), so (1, 2) turns into (12,
    // 24). Radii grow by the square root of the determinant, here 2, while the line thickness
    // stays at 0.1. The box is given as x, y, width and height. Under a view it is traced as four
    // lines, from (12, 24) to (18, 32), since a mapped box need not stay upright.
    const PrimitiveCase cases[] = {
        {"line, colour bits above 24 cleared",
         [&](ShapeDebug& d) { d.drawLine(v(1, 2), v(3, 4), static_cast<int32_t>(0xAB123456)); },
         {"lineStyle 0.1 123456 1", "moveTo 1 2", "lineTo 3 4"},
         {"lineStyle 0.1 123456 1", "moveTo 12 24", "lineTo 16 28"}},
        {"curve",
         [&](ShapeDebug& d) { d.drawCurve(v(0, 0), v(5, 5), v(10, 0), 0xFF); },
         {"lineStyle 0.1 ff 1", "moveTo 0 0", "curveTo 5 5 10 0"},
         {"lineStyle 0.1 ff 1", "moveTo 10 20", "curveTo 20 30 30 20"}},
        {"circle",
         [&](ShapeDebug& d) { d.drawCircle(v(10, 10), 5, 0x10); },
         {"lineStyle 0.1 10 1", "drawCircle 10 10 5"},
         {"lineStyle 0.1 10 1", "drawCircle 30 40 10"}},
        {"filled circle",
         [&](ShapeDebug& d) { d.drawFilledCircle(v(1, 1), 2, 0x20); },
         {"lineStyle 0 0 0", "beginFill 20 1", "drawCircle 1 1 2", "endFill"},
         {"lineStyle 0 0 0", "beginFill 20 1", "drawCircle 12 22 4", "endFill"}},
        {"box",
         [&](ShapeDebug& d) { d.drawAABB(core::make<rigid::geom::AABB>(1, 2, 3, 4), 0x30); },
         {"lineStyle 0.1 30 1", "drawRect 1 2 3 4"},
         {"lineStyle 0.1 30 1", "moveTo 12 24", "lineTo 18 24", "lineTo 18 32", "lineTo 12 32", "lineTo 12 24"}},
        {"filled triangle: line style before the fill",
         [&](ShapeDebug& d) { d.drawFilledTriangle(v(0, 0), v(1, 0), v(0, 1), 0x40); },
         {"lineStyle 0 0 0", "beginFill 40 1", "moveTo 0 0", "lineTo 1 0", "lineTo 0 1", "endFill"},
         {"lineStyle 0 0 0", "beginFill 40 1", "moveTo 10 20", "lineTo 12 20", "lineTo 10 22", "endFill"}},
        {"polygon from an array",
         [&](ShapeDebug& d) {
             // Three vertices give three lines, because the ring is closed by a last line back to
             // the first vertex.
             d.drawPolygon(core::make<core::Array>(std::vector<core::Value>{v(0, 0), v(10, 0), v(10, 10)}), 0x50);
         },
         {"lineStyle 0.1 50 1", "moveTo 0 0", "lineTo 10 0", "lineTo 10 10", "lineTo 0 0"},
         {"lineStyle 0.1 50 1", "moveTo 10 20", "lineTo 30 20", "lineTo 30 40", "lineTo 10 20"}},
        {"filled polygon from a GeomPoly: the fill before the line style",
         [&](ShapeDebug& d) {
             auto ring = core::make<core::Array>(std::vector<core::Value>{v(0, 0), v(4, 0), v(0, 4)});
             // The polygon calls take a core::Value, so the same call accepts an array, a Vec2List
             // or a GeomPoly.
             d.drawFilledPolygon(core::Value(core::make<rigid::geom::GeomPoly>(core::Value(ring))), 0x60);
         },
         {"beginFill 60 1", "lineStyle 0 0 0", "moveTo 0 0", "lineTo 4 0", "lineTo 0 4", "lineTo 0 0", "endFill"},
         {"beginFill 60 1", "lineStyle 0 0 0", "moveTo 10 20", "lineTo 18 20", "lineTo 10 28", "lineTo 10 20",
          "endFill"}},
        {"spring without coils is a line",
         [&](ShapeDebug& d) { d.drawSpring(v(0, 0), v(5, 0), 0x70, 0); },
         {"lineStyle 0.1 70 1", "moveTo 0 0", "lineTo 5 0"},
         {"lineStyle 0.1 70 1", "moveTo 10 20", "lineTo 20 20"}},
        {"spring shorter than its quarter-step test",
         [&](ShapeDebug& d) { d.drawSpring(v(0, 0), v(3, 0), 0x70); },
         {},
         {}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the scaled view in place, so the identity has to be set again each
        // time.
        drawer->set_transform(core::make<Mat23>());
        c.draw(*drawer);
        EXPECT_EQ(surface.take(), c.identity);
        useView(2, 0, 0, 2, 10, 20);
        c.draw(*drawer);
        // The earlier take() emptied the record, so this list holds the scaled calls alone.
        EXPECT_EQ(surface.take(), c.scaled);
    }
}

// The default spring has three coils, each made of two curves. Over a length of 120 each curve
// covers 20, with its control point halfway along and 6 to one side, and the side changes from
// curve to curve.
TEST_F(ShapeDebugPrimitivesTest, ASpringIsPairsOfHalfCoilCurves) {
    drawer->drawSpring(Vec2::get(0, 0), Vec2::get(120, 0), 0x1);
    const Calls calls = surface.take();
    Calls curves;
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    for (const std::string& call : calls)
        if (call.rfind("curveTo", 0) == 0) curves.push_back(call);
    // A fatal check, since the lines below index up to curves[5].
    ASSERT_EQ(curves.size(), 6u);
    EXPECT_EQ(curves[0], "curveTo 10 6 20 0");
    EXPECT_EQ(curves[1], "curveTo 30 -6 40 0");
    EXPECT_EQ(curves[5], "curveTo 110 -6 120 0");
    EXPECT_EQ(calls.size(), 18u);  // each curve: line style, move, curve
}

// A null ri_inner shows that a vector has been released. Both views are tried because the drawer
// makes its calls differently under each, and the release must not depend on which one is set.
TEST_F(ShapeDebugPrimitivesTest, WeakArgumentsAreReleasedOnceUnderAnyView) {
    for (bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "scaled" : "identity");
        // The drawer starts with the identity and nothing resets it, so the unscaled round has to
        // come first.
        if (scaled) useView(2, 0, 0, 2, 0, 0);
        auto a = Vec2::weak(1, 1), b = Vec2::weak(2, 2);
        drawer->drawLine(a, b, 0);
        EXPECT_EQ(a->ri_inner, nullptr);
        EXPECT_EQ(b->ri_inner, nullptr);
        // The same weak vector given twice goes back once.
        auto twice = Vec2::weak(3, 3);
        drawer->drawCurve(twice, twice, Vec2::get(0, 0), 0);
        EXPECT_EQ(twice->ri_inner, nullptr);
        auto shortSpring = Vec2::weak(0, 0);
        // A spring this short draws no coils, yet its end points must still be released.
        drawer->drawSpring(shortSpring, Vec2::weak(0.1, 0), 0);
        EXPECT_EQ(shortSpring->ri_inner, nullptr);
        // The counterpart: a vector that is not weak still belongs to the caller and stays usable
        // after the call.
        auto kept = Vec2::get(5, 5);
        drawer->drawCircle(kept, 1, 0);
        EXPECT_NE(kept->ri_inner, nullptr);
        surface.take();
    }
}

TEST_F(ShapeDebugPrimitivesTest, WeakVerticesLeaveTheirArrayOrList) {
    for (bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "scaled" : "identity");
        if (scaled) useView(1, 0, 0, 1, 5, 5);
        auto kept = Vec2::get(0, 0);
        auto weak1 = Vec2::weak(1, 0), weak2 = Vec2::weak(1, 1);
        auto array = core::make<core::Array>(std::vector<core::Value>{kept, weak1, weak2, Vec2::get(0, 1)});
        drawer->drawPolygon(array, 0);
        // Drawing shortens the caller's own array. The two weak vertices are taken out, and the
        // plain ones stay in their order.
        EXPECT_EQ(array->length(), 2);
        EXPECT_EQ(array->get(0).as<Vec2>(), kept);
        EXPECT_EQ(weak1->ri_inner, nullptr);
        EXPECT_EQ(weak2->ri_inner, nullptr);

        auto list = core::make<rigid::geom::Vec2List>();
        list->push(Vec2::get(0, 0));
        list->push(Vec2::weak(2, 0));
        list->push(Vec2::weak(2, 2));
        list->push(Vec2::get(0, 2));
        drawer->drawFilledPolygon(list, 0);
        EXPECT_EQ(list->get_length(), 2);
        // The weak vertices stood at positions 1 and 2, so the vertex (0, 2) has moved up from
        // position 3 to 1.
        EXPECT_EQ(list->at(1)->get_y(), 2);
        const Calls calls = surface.take();
        const std::string shift = scaled ? "5" : "0";
        // The last call is endFill, so the one before it is the closing line. It still returns to
        // the first vertex, shifted to (5, 5) in the second round. Counting from the end skips the
        // calls of the array drawn earlier.
        EXPECT_EQ(calls[calls.size() - 2], "lineTo " + shift + " " + shift);
    }
}

TEST_F(ShapeDebugPrimitivesTest, SourcesWithoutPointsDrawNothing) {
    drawer->drawPolygon(core::make<core::Array>(), 0);
    drawer->drawPolygon(core::Value(7), 0);
    drawer->drawFilledPolygon(core::Value("a polygon"), 0);
    drawer->drawPolygon(core::Value(core::make<rigid::geom::Vec2List>()), 0);
    // Four draws leave two outline styles and not one point. The filled draw leaves no trace, as
    // its calls would have begun with beginFill.
    EXPECT_EQ(surface.take(), (Calls{"lineStyle 0.1 0 1", "lineStyle 0.1 0 1"}));
}

TEST_F(ShapeDebugPrimitivesTest, ASingularViewDrawsNothingAndStillReleases) {
    useView(0, 0, 0, 0, 0, 0);
    // A matrix with determinant 0 has no inverse, and xview is false as long as such a view is
    // set.
    EXPECT_FALSE(drawer->ri_inner_zn->xview);
    auto a = Vec2::weak(1, 1);
    drawer->drawLine(a, Vec2::get(2, 2), 0);
    // Releasing is not tied to drawing: the weak point is given back although no call reached the
    // surface.
    EXPECT_EQ(a->ri_inner, nullptr);
    drawer->drawCircle(Vec2::get(0, 0), 1, 0);
    drawer->drawAABB(core::make<rigid::geom::AABB>(0, 0, 1, 1), 0);
    EXPECT_TRUE(surface.take().empty());
    // The state is not permanent, since setting a usable matrix turns xview on again.
    useView(1, 0, 0, 1, 0, 0);
    EXPECT_TRUE(drawer->ri_inner_zn->xview);
}

TEST_F(ShapeDebugPrimitivesTest, NullOrDisposedPointsAreRefused) {
    auto other = Vec2::get(0, 0);
    auto gone = Vec2::get(1, 1);
    gone->dispose();
    // The first point is valid, so the refusal shows that the second one is checked too.
    EXPECT_THROW(drawer->drawLine(other, gone, 0), core::Error);
    EXPECT_THROW(drawer->drawCircle(nullptr, 1, 0), core::Error);
    EXPECT_THROW(drawer->drawAABB(nullptr, 0), core::Error);
}

}  // namespace shape_debug_primitives_test
