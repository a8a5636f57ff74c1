// The vector-shape drawer's walk of a world: colours from ids, the order of
// bodies and compounds, details and angle marks, culling, arbiters, and that
// drawing leaves the world as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid/constraint/PivotJoint.h"
#include "rigid/geom/Mat23.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid/util/ShapeDebug.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/space/RI_Space.h"
#include "support/FreshPhysics.h"
#include "support/physics/DebugCallRecorder.h"
#include "support/physics/DebugDrawScene.h"

namespace shape_debug_walk_test {

using rigid::geom::Mat23;
using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::util::ShapeDebug;
using testsupport::physics::DebugCallRecorder;
using Calls = std::vector<std::string>;

// Shared base of the walk tests: a recorded drawer plus helpers that build small bodies and read
// back which of them were drawn. Tests give their balls different radii, so a radius in the record
// serves as the ball's name.
class ShapeDebugWalkTest : public testsupport::FreshPhysics {
protected:
    testsupport::physics::DebugRecorderInstall install;
    core::Ref<ShapeDebug> drawer = core::make<ShapeDebug>(640, 360);
    DebugCallRecorder& surface = *dynamic_cast<DebugCallRecorder*>(drawer->get_display().get());

    // The body is made before its circle, so in a fresh world the first ball has body id 0 and
    // circle id 1. The colour tests rely on that order.
    static core::Ref<Body> ball(double x, double y, double radius) {
        auto body = core::make<Body>(nullptr, Vec2::weak(x, y));
        body->get_shapes()->add(core::make<rigid::shape::Circle>(radius));
        return body;
    }
    // The radii of the circles drawn, in order: which bodies were drawn.
    std::vector<std::string> circlesDrawn() {
        std::vector<std::string> radii;
        // Takes the whole record, so calls other than circles are dropped too. The radius is the
        // text after the last space and is compared as text.
        for (const std::string& call : surface.take())
            if (call.rfind("drawCircle", 0) == 0) radii.push_back(call.substr(call.rfind(' ') + 1));
        return radii;
    }
};

// For id 0 each channel is 255 x 0.7 = 178. The expected detail styles then fit four fifths of
// that colour plus one fifth of pure red: 142 + 51 = 193 for red and 142 for the others, which is
// c18e8e.
TEST_F(ShapeDebugWalkTest, ABodysDetailColourComesFromItsId) {
    struct Case {
        int32_t id;
        const char* style;
    };
    // Id colours repeat every 500 ids: 0, 500 and 1000 are white before the
    // 0.7 scale, 1 is 0xFFD451, 499 is 0xB78DE8.
    const Case cases[] = {{0, "lineStyle 0.1 ffc18e8e 1"},
                          {1, "lineStyle 0.1 ffc1762c 1"},
                          {499, "lineStyle 0.1 ff994e81 1"},
                          {500, "lineStyle 0.1 ffc18e8e 1"},
                          {1000, "lineStyle 0.1 ffc18e8e 1"}};
    std::vector<core::Ref<Body>> bodies;
    // Ids follow the order of creation, so the list index equals the id. The check inside the loop
    // confirms it before a colour is compared.
    for (int i = 0; i <= 1000; ++i) bodies.push_back(core::make<Body>());
    drawer->drawBodyDetail = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(bodies[c.id]->ri_inner_i->id, c.id);
        drawer->draw(bodies[c.id]);
        // A body without shapes: its trail from where it was (never stepped,
        // it has no earlier place), and a dot.
        EXPECT_EQ(surface.take(), (Calls{c.style, "moveTo 0 0", "lineTo 0 0", "drawCircle 0 0 1"}));
    }
}

TEST_F(ShapeDebugWalkTest, AColourFunctionPicksColoursAndTheBackgroundFadesSleepers) {
    auto body = ball(0, 0, 10);  // body id 0, circle id 1
    drawer->drawShapeDetail = true;
    drawer->draw(body);
    // The shape's colour is four fifths of the body's (178, 178, 178) and one fifth of the shape's
    // own (178, 148, 56), which gives (178, 172, 153) or b2ac99. The detail style mixes a fifth of
    // red into that. Under the identity view the bounds are a plain rectangle.
    EXPECT_EQ(surface.take(), (Calls{"lineStyle 0.1 ffb2ac99 1", "drawCircle 0 0 10", "moveTo 3 0", "lineTo 10 0",
                                     "lineStyle 0.1 ffc1897a 1", "drawCircle 0 0 1", "drawRect -10 -10 20 20"}));
    auto space = core::make<rigid::space::Space>();
    body->set_space(space);
    // The bound of 600 steps, ten seconds of simulated time, ends the loop even if the body does
    // not fall asleep. The assertion after it then stops the test.
    for (int i = 0; i < 600 && !body->get_isSleeping(); ++i) space->step(1.0 / 60);
    ASSERT_TRUE(body->get_isSleeping());
    drawer->drawShapeDetail = false;
    drawer->draw(body);
    // Asleep, the body's 178 fades to about 102, two fifths of it plus three fifths of the
    // background's 51. Four fifths of that plus a fifth of the shape's (178, 148, 56) gives (117,
    // 111, 92), or 756f5c.
    EXPECT_EQ(surface.take()[0], "lineStyle 0.1 ff756f5c 1");
    std::vector<int32_t> asked;
    drawer->colour = [&asked](int32_t id) {
        asked.push_back(id);
        return 0;
    };
    // With a black background and a colour function that returns 0, each part of the mix is black,
    // leaving just the opaque top byte.
    drawer->set_bgColour(0);
    drawer->draw(body);
    EXPECT_EQ(surface.take()[0], "lineStyle 0.1 ff000000 1");
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 0}));  // the shape's own id first
}

TEST_F(ShapeDebugWalkTest, RadiiScaleWithTheViewButTheDotsDoNot) {
    auto body = ball(5, 5, 10);
    drawer->drawBodyDetail = true;
    drawer->drawShapeAngleIndicators = false;
    drawer->set_transform(core::make<Mat23>(2, 0, 0, 2));
    drawer->draw(body);
    // The circle's radius of 10 is doubled by the view. The two detail dots keep a radius of 1, so
    // they look the same at any zoom.
    EXPECT_EQ(circlesDrawn(), (std::vector<std::string>{"20", "1", "1"}));
}

TEST_F(ShapeDebugWalkTest, APolygonIsItsRingAndAMarkFromItsCentre) {
    auto body = core::make<Body>(nullptr, Vec2::weak(10, 10));
    body->get_shapes()->add(core::make<rigid::shape::Polygon>(core::Value(rigid::shape::Polygon::box(4, 2))));
    drawer->draw(body);
    Calls calls = surface.take();
    // One style, a move and four lines for the closed ring, then a move and a line for the mark.
    // The box is 4 by 2 around (10, 10), so its first corner is (8, 9).
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[1], "moveTo 8 9");
    EXPECT_EQ(calls[5], "lineTo 8 9");
    EXPECT_EQ(calls[6], "moveTo 10 10");
    EXPECT_EQ(calls[7], "lineTo 8 9");
    // Moving the view by 100 turns the corner (8, 9) into (108, 9).
    drawer->set_transform(core::make<Mat23>(1, 0, 0, 1, 100, 0));
    drawer->drawShapeDetail = true;
    drawer->draw(body);
    calls = surface.take();
    EXPECT_EQ(calls[1], "moveTo 108 9");
    // Under a view the box is traced, not drawn as a rectangle.
    EXPECT_EQ(calls.back(), "lineTo 108 9");
}

// The walk draws the space's own bodies first and then takes compounds off a stack, so the last
// one pushed is drawn first.
TEST_F(ShapeDebugWalkTest, TheSpaceWalkVisitsCompoundsFromAStack) {
    auto space = core::make<rigid::space::Space>();
    ball(0, 0, 1)->set_space(space);
    auto c1 = core::make<rigid::phys::Compound>(), c2 = core::make<rigid::phys::Compound>();
    auto c3 = core::make<rigid::phys::Compound>();
    ball(0, 0, 2)->set_compound(c1);
    ball(0, 0, 3)->set_compound(c3);
    ball(0, 0, 4)->set_compound(c2);
    c3->set_compound(c1);
    // The space lists its compounds last added first: C1, then C2.
    c2->set_space(space);
    c1->set_space(space);
    drawer->drawShapeAngleIndicators = false;
    drawer->draw(space);
    // C1 is pushed before C2, so C2's ball of radius 4 comes first. C1 follows with 2, and then
    // its child C3 with 3.
    EXPECT_EQ(circlesDrawn(), (std::vector<std::string>{"1", "4", "2", "3"}));
    // This flag silences the space's walk, but not a compound that is handed to draw() directly.
    drawer->drawBodies = false;
    drawer->draw(space);
    EXPECT_TRUE(circlesDrawn().empty());
    // A compound alone is drawn whatever the flags say: its children first.
    drawer->draw(c1);
    EXPECT_EQ(circlesDrawn(), (std::vector<std::string>{"3", "2"}));
    auto* inner = drawer->ri_inner_zn.get();
    // The stack may not exist yet, so null is accepted as well as empty. What matters is that no
    // compound stays behind between draws.
    EXPECT_TRUE(inner->compoundstack == nullptr || inner->compoundstack->empty());
}

TEST_F(ShapeDebugWalkTest, BodiesThatAskNotToBeDrawnAreSkipped) {
    auto space = core::make<rigid::space::Space>();
    auto hidden = ball(0, 0, 1);
    hidden->debugDraw = false;
    hidden->set_space(space);
    ball(0, 0, 2)->set_space(space);
    drawer->drawShapeAngleIndicators = false;
    drawer->draw(space);
    EXPECT_EQ(circlesDrawn(), std::vector<std::string>{"2"});
    // The culled walk gathers its bodies through scratch lists of its own, so the debugDraw flag
    // has to be tested on this path as well.
    drawer->cullingEnabled = true;
    drawer->draw(space);
    EXPECT_EQ(circlesDrawn(), std::vector<std::string>{"2"});
}

TEST_F(ShapeDebugWalkTest, CullingDrawsWhatTheViewShows) {
    auto space = core::make<rigid::space::Space>();
    auto wide = core::make<Body>(nullptr, Vec2::weak(0, 100));
    // The offsets are local to the body at (0, 100), so the circles sit at x = -100 and x = 100.
    // The first spans -105 to -95, left of a viewport that starts at 0.
    wide->get_shapes()->add(core::make<rigid::shape::Circle>(5, Vec2::weak(-100, 0)));
    wide->get_shapes()->add(core::make<rigid::shape::Circle>(6, Vec2::weak(100, 0)));
    wide->set_space(space);
    ball(2000, 100, 7)->set_space(space);
    drawer->drawShapeAngleIndicators = false;
    drawer->cullingEnabled = true;
    drawer->draw(space);
    // Without body detail, culling judges each shape: the body is in view, but its far circle is
    // left out.
    EXPECT_EQ(circlesDrawn(), std::vector<std::string>{"6"});
    drawer->drawBodyDetail = true;
    drawer->draw(space);
    std::vector<std::string> radii = circlesDrawn();
    // With body detail the body is drawn whole, so the circle outside the view appears too.
    // Counting is used because detail adds dots of its own to the list.
    EXPECT_EQ(std::count(radii.begin(), radii.end(), "5"), 1);
    EXPECT_EQ(std::count(radii.begin(), radii.end(), "7"), 0);
    // Moved by (-1800, 0), the view shows the far ball only.
    drawer->drawBodyDetail = false;
    // The viewport now covers x from 1800 to 2440 in world coordinates, which takes in the ball at
    // 2000 and leaves out the body at 0.
    drawer->set_transform(core::make<Mat23>(1, 0, 0, 1, -1800, 0));
    drawer->draw(space);
    EXPECT_EQ(circlesDrawn(), std::vector<std::string>{"7"});
    auto* inner = drawer->ri_inner_zn.get();
    // The culled draws above have created the scratch lists, so they can be read without a null
    // check. They must be empty again so that the next draw does not start with old entries.
    EXPECT_TRUE(inner->shapeList->empty());
    EXPECT_TRUE(inner->bodyList->empty());
}

// An exception can leave draw() at a point where its scratch lists are filled. They must be
// emptied on that way out too, or the next draw would find leftovers.
TEST_F(ShapeDebugWalkTest, ScratchListsAreEmptyWhenAColourFunctionRaises) {
    auto space = core::make<rigid::space::Space>();
    auto compound = core::make<rigid::phys::Compound>();
    // Nested compounds give the walk several entries to keep on its stack, so an early exit has
    // something to leave behind.
    for (int i = 0; i < 3; ++i) {
        auto inner = core::make<rigid::phys::Compound>();
        ball(100, 100, 1)->set_compound(inner);
        inner->set_compound(compound);
    }
    compound->set_space(space);
    ball(100, 100, 1)->set_space(space);
    space->step(1.0 / 60);
    int calls = 0;
    drawer->colour = [&calls](int32_t) -> int32_t {
        // Two colours are handed out before the throw, so the walk is already under way when it is
        // cut short.
        if (++calls == 3) throw core::Error("no colour");
        return 0;
    };
    // Culling and body detail change which lists the walk uses, so the exit is tried in the four
    // combinations of both.
    for (bool culled : {false, true}) {
        drawer->cullingEnabled = culled;
        for (bool detail : {false, true}) {
            SCOPED_TRACE(std::string(culled ? "culled" : "whole") + (detail ? ", with detail" : ""));
            drawer->drawBodyDetail = detail;
            // The count must start over for each combination. Otherwise it would already be past
            // 3, and the function would no longer throw.
            calls = 0;
            EXPECT_THROW(drawer->draw(space), core::Error);
            auto* inner = drawer->ri_inner_zn.get();
            // A list that this kind of walk has not needed yet may still be null.
            EXPECT_TRUE(!inner->compoundstack || inner->compoundstack->empty());
            EXPECT_TRUE(!inner->shapeList || inner->shapeList->empty());
            EXPECT_TRUE(!inner->bodyList || inner->bodyList->empty());
        }
    }
}

TEST_F(ShapeDebugWalkTest, OtherValuesAndASingularViewDrawNothing) {
    auto space = core::make<rigid::space::Space>();
    ball(0, 0, 1)->set_space(space);
    drawer->draw(core::Value(3));
    drawer->draw(core::Value("space"));
    drawer->draw(core::Value());
    EXPECT_TRUE(surface.take().empty());
    // The determinant is 1 x 1 - 1 x 1 = 0, so the view has no inverse. Both the culled and the
    // plain walk have to stop at that.
    drawer->set_transform(core::make<Mat23>(1, 1, 1, 1));
    drawer->cullingEnabled = true;
    drawer->draw(space);
    drawer->cullingEnabled = false;
    drawer->draw(space);
    EXPECT_TRUE(surface.take().empty());
}

// Two equal scenes run side by side and one is drawn after each step. If drawing changed state
// that the simulation uses, their poses would drift apart and the hashes would differ.
TEST_F(ShapeDebugWalkTest, DrawingEveryStepLeavesTheWorldAsItWas) {
    testsupport::physics::DebugDrawScene plain, drawn;
    drawer->drawBodyDetail = drawer->drawShapeDetail = true;
    drawer->drawCollisionArbiters = drawer->drawFluidArbiters = drawer->drawSensorArbiters = true;
    drawer->drawConstraints = true;
    for (int i = 0; i < 120; ++i) {
        plain.step();
        drawn.step();
        // Alternating the flag puts both walks through the same run.
        drawer->cullingEnabled = i % 2 == 0;
        drawer->draw(drawn.space);
        drawer->draw(drawn.compound);
        // The calls do not matter here. Taking them keeps the record from growing over 120 steps.
        surface.take();
    }
    EXPECT_EQ(drawn.poseHash(), plain.poseHash());
}

// The arbiters of a scene: collisions, the fluid overlap and the sensor ring.
class ArbiterDrawingTest : public ShapeDebugWalkTest {
protected:
    testsupport::physics::DebugDrawScene scene;
    // Bodies are switched off so that the record holds arbiters alone. The 40 steps give the scene
    // time to build the contacts, the fluid overlap and the sensor overlap that the tests look up.
    ArbiterDrawingTest() {
        drawer->drawBodies = false;
        scene.step(40);
    }
    // Returns the first active collision arbiter with exactly this many active contacts, searching
    // both of the space's collision lists, or null if there is none. Callers must assert on the
    // result before they use it.
    rigid_impl::dynamics::RI_ColArbiter* collisionWithContacts(int count) {
        rigid_impl::space::RI_Space& world = *scene.space->ri_inner;
        for (auto* list : {world.c_arbiters_true.get(), world.c_arbiters_false.get()})
            for (auto* node = list->head; node; node = node->next) {
                int k = 0;
                // Inactive contacts stay in the list, so they have to be skipped and not counted.
                for (auto* c = node->elt->contacts->begin(); c; c = c->next.get()) k += c->inactiveme() ? 0 : 1;
                if (node->elt->active && k == count) return node->elt.get();
            }
        return nullptr;
    }
    // Puts the arbiter's active contacts at the points given and its public
    // normal at (nx, ny).
    static void placeContacts(rigid_impl::dynamics::RI_ColArbiter& arbiter, std::vector<std::pair<double, double>> at,
                              double nx, double ny) {
        // The vector is indexed without a bounds check, so it needs at least one point for each
        // active contact. Callers meet this by asking collisionWithContacts for the matching
        // count.
        size_t i = 0;
        for (auto* c = arbiter.contacts->begin(); c; c = c->next.get())
            if (!c->inactiveme()) {
                c->px = at[i].first;
                c->py = at[i].second;
                ++i;
            }
        // The stored normal goes with the order of ws1 and ws2, while the public one goes from the
        // smaller shape id to the larger. If ws1 has the larger id, a public (0, 1) has to be
        // stored as (0, -1).
        const bool flip = arbiter.ws1->id > arbiter.ws2->id;
        arbiter.nx = flip ? -nx : nx;
        arbiter.ny = flip ? -ny : ny;
    }
};

TEST_F(ArbiterDrawingTest, TwoContactsAreTwoLinesAndTheNormal) {
    auto* arbiter = collisionWithContacts(2);
    ASSERT_NE(arbiter, nullptr);
    auto& inner = *drawer->ri_inner_zn;
    drawer->drawCollisionArbiters = true;
    placeContacts(*arbiter, {{0, 0}, {10, 0}}, 0, 1);
    inner.draw_arbiter(arbiter, nullptr, 1, true);
    // The lines lie 0.75 to either side of the contacts and end where they meet a circle of radius
    // 1 around each contact: the square root of 1 - 0.75 x 0.75 is 0.6614, so they run from 0.6614
    // to 10 - 0.6614. The normal starts at the midpoint (5, 0) and is 5 long.
    EXPECT_EQ(surface.take(), (Calls{"lineStyle 0.1 ff3d3def 1", "moveTo 0.661437828 -0.75", "lineTo 9.338562172 -0.75",
                                     "lineStyle 0.1 ffef3d3d 1", "moveTo 0.661437828 0.75", "lineTo 9.338562172 0.75",
                                     "lineStyle 0.1 ff9e9e9e 1", "moveTo 5 0", "lineTo 5 5"}));
    // Listed the other way round, the blue line is on the other side.
    placeContacts(*arbiter, {{10, 0}, {0, 0}}, 0, 1);
    inner.draw_arbiter(arbiter, nullptr, 1, true);
    const Calls swapped = surface.take();
    // The line's direction is turned round, so the blue side changes from y = -0.75 to 0.75 and
    // the line starts near the contact at 10.
    EXPECT_EQ(swapped[1], "moveTo 9.338562172 0.75");
}

TEST_F(ArbiterDrawingTest, OneContactIsACircleThatKeepsItsSize) {
    auto* arbiter = collisionWithContacts(1);
    ASSERT_NE(arbiter, nullptr);
    drawer->drawCollisionArbiters = true;
    placeContacts(*arbiter, {{3, 4}}, 1, 0);
    auto& inner = *drawer->ri_inner_zn;
    inner.draw_arbiter(arbiter, nullptr, 1, true);
    EXPECT_EQ(surface.take(), (Calls{"lineStyle 0.1 ffef3def 1", "drawCircle 3 4 1", "lineStyle 0.1 ff9e9e9e 1",
                                     "moveTo 3 4", "lineTo 8 4"}));
    drawer->set_transform(core::make<Mat23>(2, 0, 0, 2));
    // The caller passes the view apart from the arbiter: the matrix, its scale of 2, and false for
    // the identity flag.
    inner.draw_arbiter(arbiter, inner.xform.get(), 2, false);
    // The contact (3, 4) moves to (6, 8) and the normal doubles in length from 5 to 10, but the
    // circle keeps its radius of 1.
    EXPECT_EQ(surface.take(), (Calls{"lineStyle 0.1 ffef3def 1", "drawCircle 6 8 1", "lineStyle 0.1 ff9e9e9e 1",
                                     "moveTo 6 8", "lineTo 16 8"}));
}

// The pure colours are seven tenths of the colour plus three tenths of the inverted background.
// For 0x333333 the inverse is 204 in each channel, so an empty channel becomes 61 (3d) and a full
// one 239 (ef). The normal's grey follows a mix of its own.
TEST_F(ArbiterDrawingTest, ArbiterColoursMixWithTheInvertedBackground) {
    struct Case {
        int32_t background;
        const char *blue, *red, *magenta, *green, *normal;
    };
    const Case cases[] = {{0x333333, "3d3def", "ef3d3d", "ef3def", "3def3d", "9e9e9e"},
                          {0x000000, "4c4cff", "ff4c4c", "ff4cff", "4cff4c", "b2b2b2"},
                          {0xFFFFFF, "0000b2", "b20000", "b200b2", "00b200", "4c4c4c"}};
    auto* two = collisionWithContacts(2);
    auto* one = collisionWithContacts(1);
    ASSERT_TRUE(two && one);
    drawer->drawCollisionArbiters = drawer->drawSensorArbiters = drawer->drawFluidArbiters = true;
    auto& inner = *drawer->ri_inner_zn;
    rigid_impl::space::RI_Space& world = *scene.space->ri_inner;
    // These checks are fatal because the heads of both lists are dereferenced in the loop.
    ASSERT_FALSE(world.s_arbiters->empty());
    ASSERT_FALSE(world.f_arbiters->empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        drawer->set_bgColour(c.background);
        auto style = [](const std::string& colour) { return "lineStyle 0.1 ff" + colour + " 1"; };
        inner.draw_arbiter(two, nullptr, 1, true);
        Calls calls = surface.take();
        EXPECT_EQ(calls[0], style(c.blue));
        // Each line takes three calls, a style, a move and a line, so the styles stand at 0, 3 and
        // 6.
        EXPECT_EQ(calls[3], style(c.red));
        EXPECT_EQ(calls[6], style(c.normal));
        inner.draw_arbiter(one, nullptr, 1, true);
        EXPECT_EQ(surface.take()[0], style(c.magenta));
        inner.draw_arbiter(world.s_arbiters->head->elt.get(), nullptr, 1, true);
        EXPECT_EQ(surface.take()[0], style(c.green));
        inner.draw_arbiter(world.f_arbiters->head->elt.get(), nullptr, 1, true);
        calls = surface.take();
        EXPECT_EQ(calls[0], style(c.blue));
        // The fluid arbiter's second call is a circle, whose last number is its radius.
        EXPECT_EQ(calls[1].substr(calls[1].rfind(' ')), " 0.75");
    }
}

TEST_F(ArbiterDrawingTest, EachKindIsDrawnOnlyWhenAsked) {
    rigid_impl::space::RI_Space& world = *scene.space->ri_inner;
    drawer->drawSensorArbiters = true;
    drawer->draw(scene.space);
    const Calls calls = surface.take();
    // Three calls are one style and one line, so the scene has a single sensor overlap to draw and
    // the other kinds stayed silent.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "lineStyle 0.1 ff3def3d 1");
    // From the shape with the smaller id (the ring) to the ball in it.
    auto* sensor = world.s_arbiters->head->elt.get();
    auto* first = sensor->ws1->id < sensor->ws2->id ? sensor->ws1 : sensor->ws2;
    // The expected text goes through the recorder's own number format, so rounding cannot make the
    // strings differ.
    EXPECT_EQ(calls[1],
              "moveTo " + DebugCallRecorder::num(first->worldCOMx) + " " + DebugCallRecorder::num(first->worldCOMy));
    drawer->drawSensorArbiters = false;
    drawer->drawFluidArbiters = true;
    drawer->draw(scene.space);
    // The fluid overlap is a style and a circle, with no normal.
    EXPECT_EQ(surface.take().size(), 2u);
}

// The numbers of a recorded call after its name.
std::vector<double> callNumbers(const std::string& call) {
    std::vector<double> numbers;
    // Expects a call that has arguments. For a bare name such as "endFill" find() fails, the
    // position wraps round to 0, and std::stod would throw on the name.
    std::istringstream words(call.substr(call.find(' ') + 1));
    std::string word;
    while (words >> word) numbers.push_back(std::stod(word));
    return numbers;
}

// A view that turns and shears, with b and c apart (a transposed matrix
// would draw elsewhere) and a determinant of 1 (radii stay as they are):
// the picture of the space, its shapes, contacts and joints, is the picture
// under no view with every point mapped to (a x + b y + tx, c x + d y + ty).
TEST_F(ArbiterDrawingTest, ATurningShearingViewMapsEveryPointOfThePicture) {
    drawer->drawBodies = true;
    drawer->drawCollisionArbiters = drawer->drawFluidArbiters = drawer->drawSensorArbiters = true;
    drawer->drawConstraints = true;
    drawer->draw(scene.space);
    const Calls plain = surface.take();
    // The determinant is 2 x 0 - 1 x (-1) = 1. As an example, (10, 5) maps to (2 x 10 + 5 + 30,
    // -10 - 20) = (55, -30), while swapping b and c would put x at 45.
    const double a = 2, b = 1, c = -1, d = 0, tx = 30, ty = -20;
    drawer->set_transform(core::make<Mat23>(a, b, c, d, tx, ty));
    drawer->draw(scene.space);
    const Calls viewed = surface.take();
    // The two records are compared entry by entry, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(viewed.size(), plain.size());
    std::map<std::string, int32_t> kinds;
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(plain[i]);
        const std::string kind = plain[i].substr(0, plain[i].find(' '));
        ASSERT_EQ(viewed[i].substr(0, viewed[i].find(' ')), kind);
        ++kinds[kind];
        if (kind != "moveTo" && kind != "lineTo" && kind != "curveTo" && kind != "drawCircle") {
            // Styles carry no coordinates, so colours and line thickness must be the same under
            // both views.
            EXPECT_EQ(viewed[i], plain[i]);
            continue;
        }
        const std::vector<double> world = callNumbers(plain[i]);
        const std::vector<double> shown = callNumbers(viewed[i]);
        ASSERT_EQ(shown.size(), world.size());
        // Points come in pairs; a circle's radius after its centre stays.
        const size_t points = kind == "drawCircle" ? 1 : world.size() / 2;
        for (size_t k = 0; k < points; ++k) {
            const double x = world[2 * k], y = world[2 * k + 1];
            // The numbers come from recorded text that has been rounded, and the matrix enlarges
            // that error, hence a tolerance instead of an exact match.
            EXPECT_NEAR(shown[2 * k], a * x + b * y + tx, 1e-5);
            EXPECT_NEAR(shown[2 * k + 1], c * x + d * y + ty, 1e-5);
        }
        if (kind == "drawCircle") {
            EXPECT_NEAR(shown[2], world[2], 1e-9);
        }
    }
    // Outlines, circles, contacts and the joints' springs were all there.
    EXPECT_GT(kinds["lineTo"], 50);
    EXPECT_GT(kinds["drawCircle"], 5);
    EXPECT_GT(kinds["curveTo"], 5);
}

// The walk draws a constraint only while it is active, in the space and in
// a compound alike.
TEST_F(ArbiterDrawingTest, InactiveConstraintsAreLeftOut) {
    auto parts = scene.compound->get_bodies();
    auto inCompound =
        core::make<rigid::constraint::PivotJoint>(parts->at(0), parts->at(1), Vec2::weak(8, 0), Vec2::weak(-8, 0));
    // The joint belongs to the compound and not directly to the space, so the space's walk can
    // reach it only by way of the compound.
    inCompound->set_compound(scene.compound);
    std::vector<core::Ref<rigid::constraint::Constraint>> joints = scene.joints;
    joints.push_back(inCompound);
    drawer->drawConstraints = true;
    // Counts the calls of one joint drawn directly, which gives its share of the totals below.
    auto ownCalls = [this](const core::Ref<rigid::constraint::Constraint>& joint) {
        drawer->draw(joint);
        return surface.take().size();
    };
    auto spaceCalls = [this] {
        drawer->draw(scene.space);
        return surface.take().size();
    };
    auto compoundCalls = [this] {
        drawer->draw(scene.compound);
        return surface.take().size();
    };
    const size_t all = spaceCalls();
    // A compound drawn directly shows its bodies whatever the flags say, so this total holds more
    // than constraints. The checks below therefore compare differences and not absolute counts.
    const size_t compoundAll = compoundCalls();
    size_t sum = 0;
    for (const auto& joint : joints) sum += ownCalls(joint);
    // With bodies and arbiters off, equal totals mean that the space's walk neither misses a joint
    // nor draws one twice.
    EXPECT_EQ(all, sum);
    for (size_t i = 0; i < joints.size(); ++i) {
        const auto& joint = joints[i];
        SCOPED_TRACE(i);
        const size_t own = ownCalls(joint);
        joint->set_active(false);
        EXPECT_EQ(spaceCalls(), all - own);
        // The compound's picture changes for its own joint alone, since the scene's other joints
        // do not belong to it.
        EXPECT_EQ(compoundCalls(), joint == inCompound ? compoundAll - own : compoundAll);
        // Switched on again so that each round tests one inactive joint against the same totals.
        joint->set_active(true);
    }
    for (const auto& joint : joints) joint->set_active(false);
    EXPECT_EQ(spaceCalls(), 0u);
    // The active flag matters to the walk and not to the joint itself: handed to draw() directly,
    // an inactive joint still appears.
    EXPECT_GT(ownCalls(inCompound), 0u);
}

}  // namespace shape_debug_walk_test
