/*
 * Checks the internal body record, mainly through the public Body that wraps it: cached mass,
 * centre, box and axis, motion, the rest test, the shape list, and entry to and exit from a space.
 * Derived values pair with a zip_ flag that marks them stale; an invalidate_ call sets the flag,
 * and a validate_ call recomputes the value and clears it. Tests that need a space use the
 * fixture's fake world, which counts wakes and records broadphase changes. A body put in with
 * enter is taken out with leave before its test ends.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "rigid/Config.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/util/RI_Recomputes.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_body_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;
using rigid_impl::phys::RI_Body;
using rigid_impl::util::RI_Recomputes;

// Stands here for the mass of a body that cannot be moved, the previous position of a body that
// was never stepped, and the limits of an empty box.
constexpr double kInf = std::numeric_limits<double>::infinity();

class RI_BodyTest : public testsupport::FreshPhysics {
protected:
    // The counters are static and would carry over from earlier tests. TheBoxCoversEveryShape
    // expects a count of exactly 1, so it needs this start from zero.
    RI_BodyTest() { RI_Recomputes::reset(); }

    // Puts a body into the fake world as a space's addBody would.
    void enter(Body& body) {
        // The space pointer is set first so that the addedToSpace hooks can find it. The body's
        // own hook runs before those of its shapes.
        RI_Body& b = *body.ri_inner;
        b.space = world.space();
        b.addedToSpace();
        for (auto* n = b.shapes->head; n; n = n->next) n->elt->addedToSpace();
    }
    // Undoes enter in the opposite order: shapes first, then the body, and the space pointer last,
    // so that the removal hooks still have a space to work with.
    void leave(Body& body) {
        RI_Body& b = *body.ri_inner;
        for (auto* n = b.shapes->head; n; n = n->next) n->elt->removedFromSpace();
        b.removedFromSpace();
        b.space = nullptr;
    }

    // Outlives the bodies a test creates, because a test's locals are destroyed before the
    // fixture's members.
    testsupport::FakeWorld world;
};

TEST_F(RI_BodyTest, ANewRecordHasNoTypeAndThePublicBodyGivesItOne) {
    // A record made directly, without a public Body around it, answers no to all three type tests,
    // and entry 0 of the type table is null. The public constructor is what makes a body dynamic.
    auto record = core::make<RI_Body>();
    EXPECT_FALSE(record->isStatic() || record->isDynamic() || record->isKinematic());
    EXPECT_EQ(RI_Body::types(0), nullptr);
    EXPECT_TRUE(record->zip_aabb);
    EXPECT_EQ(record->pre_posx, kInf);
    auto body = core::make<Body>();
    EXPECT_TRUE(body->ri_inner->isDynamic());
    EXPECT_EQ(RI_Body::types(body->ri_inner->type), BodyType::get_DYNAMIC().get());
    EXPECT_TRUE(body->ri_inner->zip_mass && body->ri_inner->zip_inertia && body->ri_inner->zip_gravMass);
}

// One row of the mass table. cmass is the mass worked out from the shapes whatever the type is;
// mass and imass are the effective values, which also depend on the type and on nomove.
struct BodyMassCase {
    const char* name;
    const char* type;  // "dynamic", "static", "kinematic"
    bool nomove;
    double density;  // public
    double mass, imass, cmass;
};

TEST_F(RI_BodyTest, MassFollowsShapesTypeAndTheMovementSwitch) {
    // One circle of radius 1: area pi.
    const double pi = 3.141592653589793;
    // The public density is divided by 1000 inside, so density 1 on area pi gives pi / 1000, and
    // density 4 gives four times that. A body that cannot be pushed gets an infinite mass with an
    // inverse of 0, yet keeps the finite cmass of its shapes.
    const BodyMassCase cases[] = {
        {"dynamic", "dynamic", false, 1, pi / 1000, 1000 / pi, pi / 1000},
        {"dynamic, denser", "dynamic", false, 4, 4 * pi / 1000, 1000 / (4 * pi), 4 * pi / 1000},
        {"kinematic", "kinematic", false, 1, kInf, 0, pi / 1000},
        {"static", "static", false, 1, kInf, 0, pi / 1000},
        {"dynamic, pinned", "dynamic", true, 1, kInf, 0, pi / 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape =
            core::make<rigid::shape::Circle>(1.0, nullptr, core::make<rigid::phys::Material>(0, 1, 2, c.density));
        core::Ref<BodyType> type = std::string(c.type) == "dynamic"  ? BodyType::get_DYNAMIC()
                                   : std::string(c.type) == "static" ? BodyType::get_STATIC()
                                                                     : BodyType::get_KINEMATIC();
        auto body = testsupport::bodyWith(shape, 0, 0, type);
        // Written straight to the field, which marks nothing stale. The mass has not been
        // validated since the shape was added, so the call below still computes it with the switch
        // in effect.
        body->ri_inner->nomove = c.nomove;
        body->ri_inner->validate_mass();
        EXPECT_DOUBLE_EQ(body->ri_inner->mass, c.mass);
        EXPECT_DOUBLE_EQ(body->ri_inner->imass, c.imass);
        EXPECT_EQ(body->ri_inner->smass, body->ri_inner->imass);
        EXPECT_DOUBLE_EQ(body->ri_inner->cmass, c.cmass);
    }
}

// Two routes settle a stale mass, and they differ. Through validate_localCOM the body gets the
// finite pi / 1000 even though nomove is set; through validate_mass the same body gets infinity.
// The second invalidate_mass is needed because the first route has already cleared the flag.
TEST_F(RI_BodyTest, TheLocalCentreSettlesAStaleMassOnTheWayWithoutTheMovementSwitch) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0));
    RI_Body& b = *body->ri_inner;
    b.nomove = true;
    b.invalidate_mass();
    b.validate_localCOM();
    EXPECT_FALSE(b.zip_mass);
    EXPECT_DOUBLE_EQ(b.mass, 3.141592653589793 / 1000);  // nomove is not tested here
    b.invalidate_mass();
    b.validate_mass();
    EXPECT_EQ(b.mass, kInf);
}

// The mode decides which of the two values is given and which is derived. With a fixed
// gravitational mass the scale is derived, so invalidating the mass marks only the scale stale; in
// scaled mode the dependency runs the other way.
TEST_F(RI_BodyTest, GravitationalMassModes) {
    auto body = core::make<Body>();
    RI_Body& b = *body->ri_inner;
    b.gravMassMode = rigid_impl::util::RI_Flags::id_GravMassMode_FIXED;
    b.zip_gravMass = b.zip_gravMassScale = false;
    b.invalidate_gravMass();
    EXPECT_FALSE(b.zip_gravMass);
    EXPECT_TRUE(b.zip_gravMassScale);
    // The scale is the gravitational mass over cmass: 2 / 4 = 0.5. The fixed mass mode with a
    // cleared zip_mass lets the hand-written cmass stand.
    b.gravMass = 2;
    b.massMode = rigid_impl::util::RI_Flags::id_MassMode_FIXED;
    b.cmass = 4;
    b.zip_mass = false;
    b.validate_gravMassScale();
    EXPECT_EQ(b.gravMassScale, 0.5);

    b.gravMassMode = rigid_impl::util::RI_Flags::id_GravMassMode_SCALED;
    b.zip_gravMass = false;
    b.invalidate_gravMassScale();
    EXPECT_TRUE(b.zip_gravMass);
}

// With no shapes there is nothing to average, so validating the centre leaves the old value of 3
// in place. The box comes out with its minimum at +infinity and its maximum at -infinity, so that
// taking the union with a real box yields just that box.
TEST_F(RI_BodyTest, ABodyWithoutShapesKeepsItsCentreAndHasAnInvertedBox) {
    auto body = core::make<Body>();
    RI_Body& b = *body->ri_inner;
    b.localCOMx = 3;
    b.zip_localCOM = true;
    b.validate_localCOM();
    EXPECT_EQ(b.localCOMx, 3);
    b.validate_mass();
    EXPECT_EQ(b.cmass, 0);
    b.validate_aabb();
    EXPECT_EQ(b.aabb->minx, kInf);
    EXPECT_EQ(b.aabb->maxy, -kInf);
}

TEST_F(RI_BodyTest, TheBoxCoversEveryShape) {
    // The squares span 0 to 1 by 0 to 1 and 2 to 3 by -1 to 0, so each contributes two of the four
    // limits of the union: 0 and 1 from the first, -1 and 3 from the second.
    auto a = testsupport::polygonOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    auto c = testsupport::polygonOf({{2, -1}, {3, -1}, {3, 0}, {2, 0}});
    auto body = testsupport::bodyWith(a);
    body->get_shapes()->add(c);
    RI_Body& b = *body->ri_inner;
    b.validate_aabb();
    EXPECT_EQ(b.aabb->minx, 0);
    EXPECT_EQ(b.aabb->miny, -1);
    EXPECT_EQ(b.aabb->maxx, 3);
    EXPECT_EQ(b.aabb->maxy, 1);
    // A second validation of an unchanged box must not compute it again, which is why the counter
    // stays at 1.
    b.validate_aabb();
    EXPECT_EQ(RI_Recomputes::bodyAABB, 1);
}

// The local centre (1, 0) turned by a quarter becomes (0, 1), and adding the position (10, 0)
// gives (10, 1). The comparison has a tolerance because the cosine of the rounded pi / 2 is not
// exactly 0.
TEST_F(RI_BodyTest, WorldCentreTurnsWithTheBody) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0, Vec2::weak(1, 0)), 10, 0);
    body->set_rotation(3.141592653589793 / 2);
    RI_Body& b = *body->ri_inner;
    b.validate_worldCOM();
    EXPECT_NEAR(b.worldCOMx, 10, 1e-12);
    EXPECT_NEAR(b.worldCOMy, 1, 1e-12);
}

TEST_F(RI_BodyTest, ThePositionHookActsOnlyOnAChangeAndRefusesNonFiniteValues) {
    auto shape = testsupport::boxPolygon(1, 1);
    auto body = testsupport::bodyWith(shape, 1, 2);
    enter(*body);
    RI_Body& b = *body->ri_inner;
    // Clears the shape's stale flag, so that the checks below can tell whether a write of the
    // position set it again.
    shape->ri_inner->validate_aabb();
    const int wakes = world.wakesOf(&b);
    body->set_position(Vec2::weak(1, 2));
    EXPECT_EQ(world.wakesOf(&b), wakes);
    EXPECT_FALSE(shape->ri_inner->zip_aabb);

    // Writing one coordinate of the vector that get_position returns goes through the same hook as
    // set_position: the record moves, the body wakes, and the shape's box and world vertices go
    // stale.
    body->get_position()->set_x(5);
    EXPECT_EQ(b.posx, 5);
    EXPECT_EQ(world.wakesOf(&b), wakes + 1);
    EXPECT_TRUE(shape->ri_inner->zip_aabb && shape->ri_inner->polygon->zip_gverts);

    // The refused value reaches neither the record nor the public vector: both still read 2 after
    // the throw.
    EXPECT_THROW(body->get_position()->set_y(std::nan("")), core::Error);
    EXPECT_EQ(b.posy, 2);
    EXPECT_EQ(body->get_position()->get_y(), 2);

    // The velocity hook stores even an equal value, and wakes.
    body->set_velocity(Vec2::weak(0, 0));
    body->get_velocity()->set_x(0);
    // Both writes above carry the velocity the body already has, and the count is still the one
    // left by the move to x = 5. The change to 3 is what raises it.
    EXPECT_EQ(world.wakesOf(&b), wakes + 1);
    body->get_velocity()->set_x(3);
    EXPECT_EQ(world.wakesOf(&b), wakes + 2);
    EXPECT_THROW(body->set_velocity(Vec2::weak(std::numeric_limits<double>::infinity(), 0)), core::Error);
    EXPECT_EQ(b.velx, 3);
    leave(*body);
}

// Between 0.01 and 0.02 the method changes from a series to the library functions. The series
// result is close to the sine but not equal to it, and the inequality proves which branch ran.
TEST_F(RI_BodyTest, SmallRotationsUseTheSeriesAndLargeOnesTheFunctions) {
    auto body = core::make<Body>();
    RI_Body& b = *body->ri_inner;
    b.delta_rot(0.01);
    const double series = b.axisx;
    EXPECT_NEAR(series, std::sin(0.01), 1e-6);
    EXPECT_NE(series, std::sin(0.01));
    // Puts the body back to no rotation by hand. The axis holds (sine, cosine), so a rotation of 0
    // is (0, 1).
    b.rot = 0;
    b.axisx = 0;
    b.axisy = 1;
    b.delta_rot(0.02);
    EXPECT_EQ(b.axisx, std::sin(0.02));
    EXPECT_EQ(b.axisy, std::cos(0.02));
}

TEST_F(RI_BodyTest, TheExactAxisIsTheSineAndCosineOfTheRotationNow) {
    // Turns by large angles, writes of the rotation and of the axis from
    // outside, and rotations met again: each validation shows the functions
    // of the rotation as it stands, to the bit (-0 and +0 differ in sine).
    auto body = core::make<Body>();
    RI_Body& b = *body->ri_inner;
    // Forces the stale flag on and validates, then compares bit patterns: an ordinary equality
    // would take -0 and +0 as the same.
    auto expectExact = [&b](const char* when) {
        b.zip_axis = true;
        b.validate_axis();
        EXPECT_EQ(std::bit_cast<uint64_t>(b.axisx), std::bit_cast<uint64_t>(std::sin(b.rot))) << when;
        EXPECT_EQ(std::bit_cast<uint64_t>(b.axisy), std::bit_cast<uint64_t>(std::cos(b.rot))) << when;
    };
    b.delta_rot(0.5);
    expectExact("after a large turn");
    b.rot = 0.25;
    expectExact("after a write of the rotation");
    // The rotation equals the one after the first turn, but the axis has been overwritten since.
    // Validation has to write both components again rather than conclude from the familiar
    // rotation that nothing is left to do.
    b.rot = 0.5;
    b.axisx = 7;
    b.axisy = 7;
    expectExact("back at a rotation met before, over a stale axis");
    b.rot = 0.0;
    expectExact("at +0");
    // -0 compares equal to the +0 just before it, yet its sine is -0, so a result kept from the
    // previous rotation would fail here.
    b.rot = -0.0;
    expectExact("at -0");
    b.angvel = 1;
    b.sweep_angvel = 1;
    b.sweepIntegrate(1);
    expectExact("after a large sweep");
}

// The argument is a point in time, not a step: only the part beyond the last time is integrated.
// At velocity 2, times 0.5, 1 and 2 put the body at 1, 2 and 4, and repeating 0.5 adds nothing.
// The final step lasts 1, so a sweep angular velocity of 1 turns the body by 1, not 2.
TEST_F(RI_BodyTest, SweepIntegrationAdvancesOnceForOneTime) {
    auto body = core::make<Body>();
    RI_Body& b = *body->ri_inner;
    b.velx = 2;
    b.sweepIntegrate(0.5);
    b.sweepIntegrate(0.5);
    EXPECT_EQ(b.posx, 1);
    EXPECT_EQ(b.rot, 0);  // angvel 0: no turn even with a sweep angular velocity
    // The turn uses sweep_angvel but is skipped while angvel is 0, so the rotation stays 0
    // although the position moves on.
    b.sweep_angvel = 1;
    b.sweepIntegrate(1);
    EXPECT_EQ(b.rot, 0);
    b.angvel = 1;
    b.sweepIntegrate(2);
    EXPECT_EQ(b.rot, 1);
    EXPECT_EQ(b.posx, 4);
}

TEST_F(RI_BodyTest, SweepValidatePlacesShapesAtTheSweptPose) {
    auto poly = testsupport::polygonOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    auto body = testsupport::bodyWith(poly, 2, 3);
    // sweepValidate builds the world edges from the local ones, so the local axes have to be valid
    // before it is called.
    poly->ri_inner_zn->validate_laxi();
    RI_Body& b = *body->ri_inner;
    b.sweepValidate(poly->ri_inner.get());
    // The first edge runs from (0, 0) to (1, 0), and at position (2, 3) from (2, 3) to (3, 3). Its
    // outward normal (0, -1) gives the projection -3, and its ends lie at 2 and 3 along the edge.
    const auto& first = *poly->ri_inner_zn->edges->head->elt;
    EXPECT_EQ(first.gprojection, -3);
    EXPECT_EQ(first.tp0, 2);
    EXPECT_EQ(first.tp1, 3);
    EXPECT_EQ(poly->ri_inner_zn->gverts->next->x, 2);
    EXPECT_TRUE(poly->ri_inner_zn->zip_gverts);  // no flag is touched
}

TEST_F(RI_BodyTest, TheRestTest) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0));
    enter(*body);
    RI_Body& b = *body->ri_inner;
    world.stampValue = 100;
    // Never updated: the previous position is infinite, so it moves.
    EXPECT_FALSE(b.atRest(1.0 / 60));
    EXPECT_EQ(b.component->waket, 100);
    // Makes the last step look like no movement at all, so that only the time since the last stamp
    // of 100 decides: 160 - 100 = 60 is not enough, 161 - 100 = 61 is.
    b.pre_posx = b.posx;
    b.pre_posy = b.posy;
    b.pre_rot = b.rot;
    b.validate_aabb();
    world.stampValue = 160;
    EXPECT_FALSE(b.atRest(1.0 / 60));  // exactly 60 steps: not yet
    world.stampValue = 161;
    EXPECT_TRUE(b.atRest(1.0 / 60));
    b.velx = 1;
    EXPECT_FALSE(b.atRest(1.0 / 60));

    // A kinematic body is not judged by time or speed here: it has only just entered, and it
    // reports rest because its component is asleep.
    auto kinematic = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0), 0, 0, BodyType::get_KINEMATIC());
    enter(*kinematic);
    kinematic->ri_inner->component->setSleeping(true);
    EXPECT_TRUE(kinematic->ri_inner->atRest(1));
    leave(*kinematic);
    leave(*body);
}

// A turn keeps a body awake by the speed of its box's corners: the angular
// velocity, or the turn of the last step, times the box's diagonal. A circle
// of radius 1 has a diagonal of sqrt(8); with the threshold 0.4, it is moving
// above an angular velocity of sqrt(0.005) = 0.070711 or a turn of
// sqrt(0.02) = 0.141421 per unit of time.
TEST_F(RI_BodyTest, TheRestTestTakesASlowSpinForRest) {
    constexpr double kDt = 1.0 / 60;
    // The rows sit on either side of the two limits. With a squared diagonal of 8, 0.0708 squared
    // times 8 is 0.0401, just above 0.04, and 0.0707 gives 0.03999; for the turn, 0.1415 gives
    // 0.1602 against 0.16. Negative values show that the direction does not matter.
    const struct {
        double angvel;
        double turn;  // per unit of time
        bool moving;
    } cases[] = {
        {0, 0, false},      {0.0707, 0, false}, {0.0708, 0, true},  {-0.0708, 0, true},
        {0, 0.1414, false}, {0, 0.1415, true},  {0, -0.1415, true},
    };
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0));
    enter(*body);
    RI_Body& b = *body->ri_inner;
    // The test reads the box's diagonal, so the box has to be valid first.
    b.validate_aabb();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angvel " << c.angvel << ", turn " << c.turn);
        b.pre_posx = b.posx;
        b.pre_posy = b.posy;
        b.angvel = c.angvel;
        b.pre_rot = 0.5;
        // The turn is scaled by the step here because the test divides the change of rotation by
        // the step again.
        b.rot = 0.5 + c.turn * kDt;
        // A stamp of 0 at time 100 tells the outcomes apart: moving rewrites it to 100, resting
        // leaves it. The return value is not looked at.
        b.component->waket = 0;
        world.stampValue = 100;
        b.atRest(kDt);
        EXPECT_EQ(b.component->waket, c.moving ? 100 : 0);
    }
    leave(*body);
}

TEST_F(RI_BodyTest, ShapesMoveBetweenBodiesThroughTheirLists) {
    auto shape = core::make<rigid::shape::Circle>(1.0);
    auto a = testsupport::bodyWith(shape);
    auto b = core::make<Body>();
    a->ri_inner->validate_mass();
    EXPECT_FALSE(a->ri_inner->zip_mass);
    // Adding a shape that the body already has returns false and leaves the mass valid, so nothing
    // is recomputed for it.
    EXPECT_FALSE(a->get_shapes()->add(shape));  // already there
    EXPECT_FALSE(a->ri_inner->zip_mass);
    EXPECT_EQ(a->get_shapes()->get_length(), 1);

    // Adding to another body's list takes the shape out of the old one without an explicit remove,
    // and the old body's mass and box go stale because it has lost a shape.
    EXPECT_TRUE(b->get_shapes()->add(shape));
    EXPECT_EQ(a->get_shapes()->get_length(), 0);
    EXPECT_TRUE(a->ri_inner->zip_mass && a->ri_inner->zip_aabb);
    EXPECT_EQ(shape->ri_inner->body, b->ri_inner.get());
    EXPECT_EQ(b->get_shapes()->get_length(), 1);
}

// The sole shape through which the step's walks visit a body of one shape
// without the list, after every kind of change of the list: adding at
// either end, removing the first, the last or one between, taking shapes
// away to another body, clearing, a copy and the record's own clear. The
// walk visits the list's shapes, in its order, whatever the count.
TEST_F(RI_BodyTest, TheShapeWalkFollowsEveryChangeOfTheShapeList) {
    auto body = core::make<Body>();
    auto other = core::make<Body>();
    auto circle = core::make<rigid::shape::Circle>(1.0);
    auto box = testsupport::boxPolygon(1, 1);
    auto ring = core::make<rigid::shape::Circle>(2.0);
    // Compares the walk with a plain pass over the list, then checks that soleShape is set exactly
    // when the list holds one shape. A pointer left over after a change would show up in one of
    // the two.
    auto expectWalk = [](const core::Ref<Body>& b, const char* after) {
        const RI_Body& r = *b->ri_inner;
        std::vector<const rigid_impl::shape::RI_Shape*> listed;
        for (auto* node = r.shapes->head; node; node = node->next) listed.push_back(node->elt.get());
        std::vector<const rigid_impl::shape::RI_Shape*> visited;
        r.eachShape([&visited](rigid_impl::shape::RI_Shape* s) { visited.push_back(s); });
        EXPECT_EQ(visited, listed) << after;
        EXPECT_EQ(r.soleShape != nullptr, listed.size() == 1) << after;
    };
    expectWalk(body, "nothing");
    body->get_shapes()->push(circle);
    expectWalk(body, "a circle");
    body->get_shapes()->unshift(box);
    expectWalk(body, "a polygon in front");
    body->get_shapes()->push(ring);
    expectWalk(body, "a circle at the end");
    // The front is the box, so the circle and the ring remain. Once the box is pushed back and
    // both circles are removed, it is the sole shape again.
    body->get_shapes()->shift();
    expectWalk(body, "the polygon shifted off");
    body->get_shapes()->push(box);
    expectWalk(body, "the polygon at the end");
    body->get_shapes()->remove(circle);
    body->get_shapes()->remove(ring);
    expectWalk(body, "the circles removed");
    other->get_shapes()->push(box);
    expectWalk(body, "the polygon taken by another body");
    expectWalk(other, "the polygon taken from another body");
    // add puts the circle before the box, unlike push, so the pop below removes the box.
    other->get_shapes()->add(circle);
    expectWalk(other, "a circle added in front");
    other->get_shapes()->pop();
    expectWalk(other, "the polygon popped off");
    other->get_shapes()->push(box);
    auto copy = other->copy();
    expectWalk(copy, "a copy, its shapes in reverse order");
    other->get_shapes()->clear();
    expectWalk(other, "cleared");
    copy->ri_inner->clear();
    expectWalk(copy, "the record cleared");
}

TEST_F(RI_BodyTest, AddingAShapeInASpaceWakesTheBodyAndEntersTheBroadphase) {
    auto body = core::make<Body>();
    // A mass and an inertia of its own, so that the body may lose its shape.
    body->set_mass(1);
    body->set_inertia(1);
    enter(*body);
    auto shape = core::make<rigid::shape::Circle>(1.0);
    const int wakes = world.wakesOf(body->ri_inner.get());
    body->get_shapes()->add(shape);
    EXPECT_GT(world.wakesOf(body->ri_inner.get()), wakes);
    ASSERT_EQ(world.inserted.size(), 1u);
    EXPECT_EQ(world.inserted[0], shape->ri_inner.get());
    // A material lists the shapes that use it while they are in a space, so entering the
    // broadphase also registers the shape here.
    EXPECT_TRUE(shape->get_material()->ri_inner->shapes->has(shape->ri_inner.get()));

    body->get_shapes()->remove(shape);
    ASSERT_EQ(world.removed.size(), 1u);
    EXPECT_EQ(world.removed[0], shape->ri_inner.get());
    EXPECT_EQ(shape->ri_inner->body, nullptr);
    // The world's removed_shape takes the shape out of the space.
    shape->ri_inner->removedFromSpace();
    leave(*body);
}

TEST_F(RI_BodyTest, AShapeOnTheWorldBodyEntersTheBroadphaseWithoutAWake) {
    // The world body is given its space by hand, without the addedToSpace hooks. Adding a shape
    // still inserts it into the broadphase, but wakes nothing.
    auto staticBody = RI_Body::static_();
    staticBody->ri_inner->space = world.space();
    auto shape = core::make<rigid::shape::Circle>(1.0);
    staticBody->get_shapes()->add(shape);
    EXPECT_EQ(world.wakeCount, 0);
    EXPECT_EQ(world.inserted.size(), 1u);
    shape->ri_inner->removedFromSpace();
    // This clears the internal list and not the public one, so the shape's pointer back to the
    // body has to be reset separately. Dropping the space leaves the world body with no link to
    // the fixture's world.
    staticBody->ri_inner->shapes->clear();
    shape->ri_inner->body = nullptr;
    staticBody->ri_inner->space = nullptr;
}

TEST_F(RI_BodyTest, ABodyInASpaceRefusesAnInvalidPolygon) {
    auto body = core::make<Body>();
    enter(*body);
    // Three points on one line enclose no area. The refusal has to come before anything is linked,
    // so neither the list nor the shape's body pointer may change.
    auto flat = testsupport::polygonOf({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_THROW(body->get_shapes()->add(flat), core::Error);
    EXPECT_EQ(body->get_shapes()->get_length(), 0);
    EXPECT_EQ(flat->ri_inner->body, nullptr);
    leave(*body);
}

TEST_F(RI_BodyTest, LeavingTheSpaceClearsTheArbitersOfBothBodies) {
    auto a = core::make<Body>();
    auto b = core::make<Body>();
    enter(*a);
    enter(*b);
    // Links the arbiter by hand from all sides: both bodies list it, and it and the pair point at
    // each other. The removal of one body has to undo every one of these links, or the other would
    // keep a retired arbiter.
    auto arbiter = core::make<rigid_impl::dynamics::RI_Arbiter>();
    auto pair = core::make<rigid_impl::space::RI_AABBPair>();
    arbiter->b1 = a->ri_inner.get();
    arbiter->b2 = b->ri_inner.get();
    arbiter->active = true;
    arbiter->pair = pair.get();
    pair->arb = arbiter.get();
    a->ri_inner->arbiters->add(arbiter.get());
    b->ri_inner->arbiters->add(arbiter.get());
    leave(*a);
    EXPECT_TRUE(a->ri_inner->arbiters->empty());
    EXPECT_TRUE(b->ri_inner->arbiters->empty());
    EXPECT_TRUE(arbiter->cleared);
    EXPECT_FALSE(arbiter->active);
    EXPECT_EQ(pair->arb, nullptr);
    EXPECT_EQ(arbiter->pair, nullptr);
    EXPECT_EQ(world.fArbitersModified, 1);
    EXPECT_FALSE(a->ri_inner->component);
    leave(*b);
}

TEST_F(RI_BodyTest, ACopyHasCopiesOfTheShapesInReverseOrderAndNoSpace) {
    auto first = core::make<rigid::shape::Circle>(1.0);
    auto second = testsupport::boxPolygon(2, 2);
    auto body = testsupport::bodyWith(first, 3, 4);
    body->get_shapes()->push(second);
    // The original is in a space while it is copied, to show that the copy does not inherit it.
    enter(*body);
    body->set_rotation(0.25);
    body->get_userData()->set("who", core::Value("knight"));
    auto tag = core::make<rigid::callbacks::CbType>();
    body->get_cbTypes()->add(tag);
    const double mass = body->get_mass();

    auto copy = body->copy();
    EXPECT_FALSE(copy->ri_inner->space);
    ASSERT_EQ(copy->get_shapes()->get_length(), 2);
    EXPECT_TRUE(copy->get_shapes()->at(0)->isPolygon());
    EXPECT_TRUE(copy->get_shapes()->at(1)->isCircle());
    EXPECT_NE(copy->get_shapes()->at(1), first);
    EXPECT_EQ(copy->ri_inner->posx, 3);
    EXPECT_EQ(copy->get_rotation(), 0.25);
    // The copy starts like a body that was never stepped, so its first rest test counts it as
    // moving.
    EXPECT_EQ(copy->ri_inner->pre_posx, kInf);
    EXPECT_DOUBLE_EQ(copy->get_mass(), mass);
    EXPECT_EQ(copy->get_userData()->get("who").toString(), "knight");
    // One type that a body has from the start, plus the added tag.
    EXPECT_EQ(copy->get_cbTypes()->get_length(), 2);
    leave(*body);
}

TEST_F(RI_BodyTest, ClearResetsShapesMotionAndModes) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0), 3, 4);
    body->set_rotation(1);
    body->set_mass(5);
    body->set_allowRotation(false);
    body->ri_inner->clear();
    RI_Body& b = *body->ri_inner;
    EXPECT_TRUE(b.shapes->empty());
    EXPECT_EQ(b.posx, 0);
    EXPECT_EQ(b.rot, 0);
    EXPECT_EQ(b.axisx, 0);
    EXPECT_EQ(b.axisy, 1);
    // The axis for rotation 0 is written directly, so it is valid at once, while the values
    // derived from shapes are marked stale.
    EXPECT_FALSE(b.zip_axis);
    EXPECT_EQ(b.massMode, rigid_impl::util::RI_Flags::id_MassMode_DEFAULT);
    EXPECT_FALSE(b.norotate);
    EXPECT_TRUE(b.zip_aabb && b.zip_localCOM && b.zip_mass && b.zip_inertia);
}

TEST_F(RI_BodyTest, TheWorldBodyIsStaticMasslessAndUntagged) {
    auto staticBody = RI_Body::static_();
    RI_Body& w = *staticBody->ri_inner;
    EXPECT_TRUE(w.world);
    EXPECT_TRUE(w.isStatic());
    // Unlike an ordinary static body, whose mass is infinite, the world body has mass and inertia
    // 0 along with the inverse mass 0.
    EXPECT_EQ(w.mass, 0);
    EXPECT_EQ(w.inertia, 0);
    EXPECT_EQ(w.imass, 0);
    EXPECT_TRUE(w.cbTypes->empty());
    EXPECT_TRUE(w.wrap_shapes->ri_inner->immutable);
    EXPECT_EQ(staticBody->toString(), "(space::world)#" + std::to_string(w.id));
    // Its views are read-only snapshots.
    staticBody->get_position()->set_x(5);
    EXPECT_EQ(w.posx, 0);
}

TEST_F(RI_BodyTest, RefreshingArbitersMarksEveryOne) {
    auto body = core::make<Body>();
    // The list is still empty here; the call must simply do nothing.
    body->ri_inner->refreshArbiters();
    auto a1 = core::make<rigid_impl::dynamics::RI_Arbiter>();
    auto a2 = core::make<rigid_impl::dynamics::RI_Arbiter>();
    body->ri_inner->arbiters->add(a1.get());
    body->ri_inner->arbiters->add(a2.get());
    body->ri_inner->refreshArbiters();
    EXPECT_TRUE(a1->invalidated && a2->invalidated);
    // The arbiters are declared after the body and so are released before it. Emptying the list
    // means that the body is not destroyed with them still in it.
    body->ri_inner->arbiters->clear();
}

// A dynamic body needs mass unless it can neither move nor rotate, and a kinematic one needs none.
// An invalid polygon is refused even on a static body, where mass plays no part.
TEST_F(RI_BodyTest, TheWorldRefusesBodiesItCouldNotSimulate) {
    auto empty = core::make<Body>();
    EXPECT_THROW(empty->ri_inner->ri_checkSimulatable(), core::Error);
    empty->set_allowMovement(false);
    empty->set_allowRotation(false);
    EXPECT_NO_THROW(empty->ri_inner->ri_checkSimulatable());
    auto ok = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0));
    EXPECT_NO_THROW(ok->ri_inner->ri_checkSimulatable());
    auto flat = testsupport::bodyWith(testsupport::polygonOf({{0, 0}, {1, 1}, {2, 2}}), 0, 0, BodyType::get_STATIC());
    EXPECT_THROW(flat->ri_inner->ri_checkSimulatable(), core::Error);
    auto kinematic = core::make<Body>(BodyType::get_KINEMATIC());
    EXPECT_NO_THROW(kinematic->ri_inner->ri_checkSimulatable());
}

}  // namespace ri_body_test
