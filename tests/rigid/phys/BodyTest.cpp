/*
 * Exercises the public Body class through its getters, setters and operations, and looks into
 * ri_inner where the outcome cannot be seen from outside. The tests build bodies directly or
 * through the testsupport helpers, and step a Space where sleeping or contact matters. Several
 * rules recur: a weak vector handed to a body is spent by the call, a refused value leaves the old
 * one in place, and views stay tied to their body. Expected numbers are mostly worked out by hand
 * from the inputs, so changing an input means redoing the arithmetic beside it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Error.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/GravMassMode.h"
#include "rigid/phys/InertiaMode.h"
#include "rigid/phys/MassMode.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace body_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;

// Serves both as a value the setters must refuse and as the expected result for a body without
// shapes.
constexpr double kInf = std::numeric_limits<double>::infinity();

class BodyTest : public testsupport::FreshPhysics {};

// The ids #0, #1 and #2 follow creation order, so making another body earlier in this test would
// change the expected strings. They also need the id count to start afresh, whatever ran before.
TEST_F(BodyTest, ANewBodyIsDynamicAtTheOriginAndTaggedAsABody) {
    auto body = core::make<Body>();
    EXPECT_EQ(body->toString(), "(dynamic)#0");
    EXPECT_EQ(body->get_type(), BodyType::get_DYNAMIC());
    EXPECT_EQ(body->get_position()->get_x(), 0);
    EXPECT_EQ(body->get_rotation(), 0);
    EXPECT_TRUE(body->get_allowMovement() && body->get_allowRotation());
    EXPECT_TRUE(body->debugDraw);
    EXPECT_EQ(body->get_massMode(), rigid::phys::MassMode::get_DEFAULT());
    EXPECT_EQ(body->get_gravMassScale(), 1);
    EXPECT_FALSE(body->get_space());
    EXPECT_FALSE(body->get_isSleeping());
    ASSERT_EQ(body->get_cbTypes()->get_length(), 1);
    EXPECT_EQ(body->get_cbTypes()->at(0), rigid::callbacks::CbType::get_ANY_BODY());
    EXPECT_EQ(core::make<Body>(BodyType::get_KINEMATIC())->toString(), "(kinematic)#1");
    EXPECT_EQ(core::make<Body>(BodyType::get_STATIC())->toString(), "(static)#2");
}

TEST_F(BodyTest, AWeakPositionIsCopiedAndGivenBack) {
    auto position = Vec2::weak(3, 4);
    auto body = core::make<Body>(BodyType::get_KINEMATIC(), position);
    // The caller's Ref still keeps the outer vector alive, but its inner part is gone and the
    // vector itself is back in the pool. It must not be read after the call.
    EXPECT_FALSE(position->ri_inner);
    EXPECT_TRUE(rigid_impl::util::RI_PubPool::poolVec2.holds(position.get()));
    EXPECT_EQ(body->get_position()->get_x(), 3);
    EXPECT_EQ(body->get_position()->get_y(), 4);
}

TEST_F(BodyTest, NonFinitePositionsAndVelocitiesAreRefused) {
    EXPECT_THROW(core::make<Body>(nullptr, Vec2::get(std::nan(""), 0)), core::Error);
    auto body = core::make<Body>(nullptr, Vec2::get(1, 1));
    EXPECT_THROW(body->set_position(Vec2::get(kInf, 0)), core::Error);
    EXPECT_THROW(body->set_rotation(std::nan("")), core::Error);
    EXPECT_THROW(body->set_angularVel(kInf), core::Error);
    EXPECT_THROW(body->set_kinematicVel(Vec2::get(0, std::nan(""))), core::Error);
    EXPECT_THROW(body->integrate(std::nan("")), core::Error);
    // The target is finite here; it is the zero time step that is refused, since the velocity is a
    // distance divided by that time.
    EXPECT_THROW(body->setVelocityFromTarget(Vec2::get(1, 1), 0, 0), core::Error);
    // The refused calls above must not have written half their work: position, rotation and
    // angular velocity still hold what they had before.
    EXPECT_EQ(body->get_position()->get_x(), 1);
    EXPECT_EQ(body->get_rotation(), 0);
    EXPECT_EQ(body->get_angularVel(), 0);
}

TEST_F(BodyTest, DisposedVectorsAreRefused) {
    auto v = Vec2::get(1, 2);
    v->dispose();
    EXPECT_THROW(core::make<Body>(nullptr, v), core::Error);
    auto body = core::make<Body>();
    EXPECT_THROW(body->set_velocity(v), core::Error);
    EXPECT_THROW(body->applyImpulse(v), core::Error);
    EXPECT_THROW(body->localPointToWorld(v), core::Error);
    // Null is refused with the same error type as a disposed vector.
    EXPECT_THROW(body->set_position(nullptr), core::Error);
}

// Setting a view through the body leaves the view alone when the body holds
// the numbers already; every case must still end as the view's own pair
// write ends, refusals included.
TEST_F(BodyTest, SettingAViewEndsAsAPairWriteOnTheView) {
    using Getter = core::Ref<Vec2> (Body::*)();
    using Setter = core::Ref<Vec2> (Body::*)(const core::Ref<Vec2>&);
    // Pairs of member function pointers let one loop run the same cases over the five vector
    // properties. A new property with the same getter and setter shape needs just one more row.
    struct View {
        Getter get;
        Setter set;
    };
    const View views[] = {{&Body::get_position, &Body::set_position},
                          {&Body::get_velocity, &Body::set_velocity},
                          {&Body::get_kinematicVel, &Body::set_kinematicVel},
                          {&Body::get_surfaceVel, &Body::set_surfaceVel},
                          {&Body::get_force, &Body::set_force}};
    struct Case {
        double fromX, fromY, x, y;
    };
    const double nan = std::nan("");
    // In order: equal numbers, +0 to -0, -0 to +0, a change of x alone, a change of y alone, then
    // NaN and infinity. The zero cases matter because == calls the two zeros equal, so a shortcut
    // based on it could lose the sign.
    const Case cases[] = {{1, 2, 1, 2}, {0, 0, -0.0, -0.0}, {-0.0, 1, 0, 1}, {1, 2, 3, 2},
                          {1, 2, 1, 3}, {1, 2, nan, 2},     {1, 2, 1, kInf}};
    // Comparing bits tells -0 from +0, which == does not, and lets a NaN match an identical NaN.
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const View& view : views) {
        for (const Case& c : cases) {
            // Two fresh bodies per case start from the same numbers: one is written through the
            // body's setter, the other through its view. The first must end exactly like the
            // second, so no expected values need to be listed.
            auto set = core::make<Body>();
            auto written = core::make<Body>();
            (set.get()->*view.get)()->setxy(c.fromX, c.fromY);
            (written.get()->*view.get)()->setxy(c.fromX, c.fromY);
            bool setRefused = false;
            bool writeRefused = false;
            try {
                (set.get()->*view.set)(Vec2::weak(c.x, c.y));
            } catch (const core::Error&) {
                setRefused = true;
            }
            try {
                (written.get()->*view.get)()->setxy(c.x, c.y);
            } catch (const core::Error&) {
                writeRefused = true;
            }
            EXPECT_EQ(setRefused, writeRefused);
            auto a = (set.get()->*view.get)();
            auto b = (written.get()->*view.get)();
            EXPECT_EQ(bits(a->get_x()), bits(b->get_x())) << c.fromX << " " << c.x;
            EXPECT_EQ(bits(a->get_y()), bits(b->get_y())) << c.fromY << " " << c.y;
        }
    }
}

TEST_F(BodyTest, SettingTheSameVelocityNeitherWakesNorReachesTheWorldBodysView) {
    auto space = core::make<rigid::space::Space>();
    auto body = core::make<Body>();
    body->get_shapes()->add(core::make<rigid::shape::Circle>(1.0));
    space->get_bodies()->push(body);
    // Gives the body up to two simulated seconds to fall asleep and stops at the first step that
    // finds it sleeping.
    for (int i = 0; i < 120 && !body->get_isSleeping(); ++i) space->step(1.0 / 60);
    ASSERT_TRUE(body->get_isSleeping());
    body->set_velocity(Vec2::weak(-0.0, 0));
    EXPECT_TRUE(body->get_isSleeping()) << "-0 and +0 are the same velocity";
    body->set_velocity(Vec2::weak(0, 1));
    EXPECT_FALSE(body->get_isSleeping());

    // The world body's views hold what was written last, whatever the body's
    // own numbers are.
    auto world = space->get_world();
    world->set_velocity(Vec2::weak(1, 2));
    // The second write is the telling one: a setter that compared the new value with the body's
    // own numbers instead of the view's could skip it and leave (1, 2) showing.
    world->set_velocity(Vec2::weak(0, 0));
    EXPECT_EQ(world->get_velocity()->get_x(), 0);
    EXPECT_EQ(world->get_velocity()->get_y(), 0);
}

// A flat box resting on static ground under gravity: a surface velocity of
// either body, given along the contact's tangent, brings the box up to that
// speed relative to the ground and keeps it there.
TEST_F(BodyTest, ASurfaceVelocityCarriesWhatRestsOnItAlongTheContactTangent) {
    // The last case splits the speed between both bodies, 25 + 15 = 40, to show that the two
    // surface velocities add up.
    const struct {
        double ground;
        double box;
    } cases[] = {{40, 0}, {-40, 0}, {0, 40}, {25, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ground " << c.ground << ", box " << c.box);
        auto space = core::make<rigid::space::Space>(Vec2::weak(0, -200));
        // Drag would keep the box below the surface speed, and the 1e-6 tolerance below would then
        // fail.
        space->set_worldLinearDrag(0);
        space->set_worldAngularDrag(0);
        auto ground = testsupport::bodyWith(testsupport::boxPolygon(400, 20), 0, 0, BodyType::get_STATIC());
        // The half heights 10 and 5 add up to 15, so the box starts out just touching the ground
        // instead of falling onto it.
        auto box = testsupport::bodyWith(testsupport::boxPolygon(40, 10), 0, 15);
        ground->set_surfaceVel(Vec2::weak(c.ground, 0));
        box->set_surfaceVel(Vec2::weak(c.box, 0));
        space->get_bodies()->push(ground);
        space->get_bodies()->push(box);
        for (int i = 0; i < 120; ++i) space->step(1.0 / 60);

        // Just the size is compared here; the direction depends on the contact's normal and is
        // checked further down.
        EXPECT_NEAR(std::abs(box->get_velocity()->get_x()), std::abs(c.ground + c.box), 1e-6);
        EXPECT_NEAR(box->get_velocity()->get_y(), 0, 1e-6);
        // Which way: along t = (-ny, nx) of the arbiter, the second body
        // moves relative to the first at the sum of the surface velocities.
        ASSERT_FALSE(box->ri_inner->arbiters->empty());
        const rigid_impl::dynamics::RI_Arbiter& arb = *box->ri_inner->arbiters->head->elt;
        // The normal is read through colarb, so it must be present before the lines below use it.
        ASSERT_TRUE(arb.colarb);
        const double tx = -arb.colarb->ny;
        const double ty = arb.colarb->nx;
        const double along = (arb.b2->velx - arb.b1->velx) * tx + (arb.b2->vely - arb.b1->vely) * ty;
        EXPECT_NEAR(along, c.ground + c.box, 1e-6);
    }
}

// A spinning body in a world without gravity keeps its spin; it falls asleep
// only when its box's corners move slowly enough. For a circle of radius 10
// (a box of diagonal sqrt(800)) and the threshold 0.4, that is an angular
// velocity below sqrt(0.16 / 3200) = 0.0070711.
TEST_F(BodyTest, ASlowSpinFallsAsleepAndAFasterOneStaysAwake) {
    // The cases bracket the limit closely from both sides and in both directions of spin. Squared
    // and multiplied by 3200, 0.0070 gives 0.1568, under 0.16, while 0.0072 gives 0.1659, over it.
    const struct {
        double angvel;
        bool sleeps;
    } cases[] = {{0.0070, true}, {-0.0070, true}, {0.0072, false}, {-0.0072, false}};
    for (const auto& c : cases) {
        auto space = core::make<rigid::space::Space>();
        auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(10.0));
        body->set_angularVel(c.angvel);
        space->get_bodies()->push(body);
        // The full two seconds are run without an early stop, so the faster spins get as much time
        // to fall asleep as the slower ones.
        for (int i = 0; i < 120; ++i) space->step(1.0 / 60);
        EXPECT_EQ(body->get_isSleeping(), c.sleeps) << c.angvel;
    }
}

TEST_F(BodyTest, MassInertiaAndGravityMass) {
    auto shape = core::make<rigid::shape::Circle>(1.0, nullptr, core::make<rigid::phys::Material>(0, 1, 2, 2));
    auto body = testsupport::bodyWith(shape);
    const double area = shape->get_area();
    // Mass is area times density divided by 1000, so a density of 2 gives the factor 0.002.
    EXPECT_DOUBLE_EQ(body->get_mass(), area * 0.002);
    body->set_mass(5);
    EXPECT_EQ(body->get_massMode(), rigid::phys::MassMode::get_FIXED());
    // Setting the mass made it fixed, so a further shape no longer changes it. The constraint mass
    // is the inverse, 1 / 5 = 0.2.
    body->get_shapes()->add(core::make<rigid::shape::Circle>(2.0));
    EXPECT_EQ(body->get_mass(), 5);
    EXPECT_EQ(body->get_constraintMass(), 0.2);

    // Scale and gravity mass are two views of one relation to the mass of 5. A scale of 2 gives 2
    // * 5 = 10; a fixed gravity mass of 3 gives back the scale 3 / 5.
    body->set_gravMassScale(2);
    EXPECT_EQ(body->get_gravMassMode(), rigid::phys::GravMassMode::get_SCALED());
    EXPECT_EQ(body->get_gravMass(), 10);
    body->set_gravMass(3);
    EXPECT_EQ(body->get_gravMassMode(), rigid::phys::GravMassMode::get_FIXED());
    EXPECT_EQ(body->get_gravMassScale(), 3.0 / 5);

    body->set_inertiaMode(nullptr);
    EXPECT_EQ(body->get_inertiaMode(), rigid::phys::InertiaMode::get_DEFAULT());
    // A null mode leaves the current one alone: the mass stays FIXED and does not fall back to
    // DEFAULT.
    body->set_massMode(nullptr);
    EXPECT_EQ(body->get_massMode(), rigid::phys::MassMode::get_FIXED());

    // Forbidding movement keeps the reported mass but makes its inverse zero, so to constraints
    // the body is immovable.
    body->set_allowMovement(false);
    EXPECT_EQ(body->get_mass(), 5);
    EXPECT_EQ(body->get_constraintMass(), 0);
    EXPECT_THROW(body->set_mass(std::nan("")), core::Error);
}

TEST_F(BodyTest, AStaticBodyReportsItsChosenMassButNoInverse) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0), 0, 0, BodyType::get_STATIC());
    // A circle of radius 1 has area pi, and the default density of 1 is divided by 1000 as for a
    // dynamic body.
    EXPECT_DOUBLE_EQ(body->get_mass(), 3.141592653589793 / 1000);
    EXPECT_EQ(body->get_constraintMass(), 0);
    EXPECT_EQ(body->get_constraintInertia(), 0);
}

TEST_F(BodyTest, AnEmptyDynamicBodyHasZeroMassAndAnInvertedBox) {
    auto body = core::make<Body>();
    EXPECT_EQ(body->get_mass(), 0);
    // With no shapes the mass is zero and its inverse infinite. The box starts with min at
    // +infinity and max at -infinity, so the first shape's extent replaces both: the unit circle
    // added below brings min x to -1.
    EXPECT_EQ(body->get_constraintMass(), kInf);
    EXPECT_EQ(body->get_bounds()->get_min()->get_x(), kInf);
    EXPECT_EQ(body->get_bounds()->get_max()->get_y(), -kInf);
    EXPECT_EQ(body->get_localCOM()->get_x(), 0);
    body->get_shapes()->add(core::make<rigid::shape::Circle>(1.0));
    EXPECT_EQ(body->get_bounds()->get_min()->get_x(), -1);
}

TEST_F(BodyTest, CentreViewsShowTheBodyAndIgnoreWrites) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0, Vec2::weak(1, 0)), 10, 0);
    auto local = body->get_localCOM();
    EXPECT_EQ(local->get_x(), 1);
    // The write is ignored without an error, unlike dispose() at the end of the test, which
    // throws.
    local->set_x(7);
    EXPECT_EQ(local->get_x(), 1);
    // A quarter turn carries the local centre (1, 0) to (0, 1), which puts the world centre at
    // (10, 1).
    body->set_rotation(3.141592653589793 / 2);
    EXPECT_NEAR(body->get_worldCOM()->get_y(), 1, 1e-12);
    EXPECT_EQ(body->get_worldCOM(), body->get_worldCOM());
    EXPECT_THROW(local->dispose(), core::Error);
}

TEST_F(BodyTest, MotionSwitchesAndIntegration) {
    auto body = core::make<Body>();
    body->set_angularVel(0.5);
    body->set_velocity(Vec2::weak(2, 0));
    // One step adds velocity times time: 2 * 0.01 = 0.02 to x and 0.5 * 0.01 = 0.005 to the
    // rotation.
    body->integrate(0.01);
    EXPECT_DOUBLE_EQ(body->get_position()->get_x(), 0.02);
    EXPECT_DOUBLE_EQ(body->get_rotation(), 0.005);
    // The stored axis must follow the new rotation. The tolerance is far wider than double
    // precision, so an approximate update of the sine is accepted.
    EXPECT_NEAR(body->ri_inner->axisx, std::sin(0.005), 1e-7);
    body->integrate(0);
    EXPECT_DOUBLE_EQ(body->get_rotation(), 0.005);

    body->set_kinematicVel(Vec2::weak(3, 4));
    body->set_kinAngVel(0.25);
    body->set_velocity(Vec2::weak(1, 2));
    // The constraint velocity is the sum of the body's own and its kinematic velocity: 1 + 3, 2 +
    // 4, and for the spin 0.5 + 0.25.
    auto cvel = body->get_constraintVelocity();
    EXPECT_EQ(cvel->get_x(), 4);
    EXPECT_EQ(cvel->get_y(), 6);
    EXPECT_EQ(cvel->get_z(), 0.75);
}

TEST_F(BodyTest, VelocityFromATargetPose) {
    auto body = core::make<Body>(nullptr, Vec2::weak(1, 1));
    auto target = Vec2::weak(3, 1);
    // The velocities are those that reach the pose in the given time: (3 - 1) / 0.5 = 4 along x
    // and (1 - 0) / 0.5 = 2 for the rotation. The weak target is spent by the call.
    body->setVelocityFromTarget(target, 1, 0.5);
    EXPECT_FALSE(target->ri_inner);
    EXPECT_EQ(body->get_velocity()->get_x(), 4);
    EXPECT_EQ(body->get_velocity()->get_y(), 0);
    EXPECT_EQ(body->get_angularVel(), 2);
}

TEST_F(BodyTest, CoordinateConversionsRoundTrip) {
    auto body = core::make<Body>(nullptr, Vec2::weak(2, 3));
    body->set_rotation(0.7);
    auto world = body->localPointToWorld(Vec2::weak(1.5, -2));
    auto local = body->worldPointToLocal(world);
    EXPECT_NEAR(local->get_x(), 1.5, 1e-12);
    EXPECT_NEAR(local->get_y(), -2, 1e-12);
    body->set_rotation(3.141592653589793 / 2);
    // The quarter turn takes (1, 0) to (0, 1), and adding the position (2, 3) gives (2, 4).
    // Passing true asks for a weak result, as checked below.
    auto turned = body->localPointToWorld(Vec2::weak(1, 0), true);
    EXPECT_NEAR(turned->get_x(), 2, 1e-12);
    EXPECT_NEAR(turned->get_y(), 4, 1e-12);
    EXPECT_TRUE(turned->ri_inner->weak);
    auto v = body->worldVectorToLocal(body->localVectorToWorld(Vec2::weak(0.5, 0.25)));
    EXPECT_NEAR(v->get_x(), 0.5, 1e-12);
}

TEST_F(BodyTest, Impulses) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0));
    const double imass = body->get_constraintMass();
    const double iinertia = body->get_constraintInertia();
    // The impulse (1, 0) acts at the offset (0, 1) from the centre, so its turning effect is 0 * 0
    // - 1 * 1 = -1. The angular impulse of 2 that follows brings the total to +1.
    body->applyImpulse(Vec2::weak(1, 0), Vec2::weak(0, 1));
    EXPECT_DOUBLE_EQ(body->get_velocity()->get_x(), imass);
    EXPECT_DOUBLE_EQ(body->get_angularVel(), -iinertia);
    body->applyAngularImpulse(2);
    EXPECT_DOUBLE_EQ(body->get_angularVel(), iinertia);

    auto fixed = core::make<Body>(BodyType::get_STATIC());
    fixed->applyImpulse(Vec2::weak(1, 1), Vec2::weak(1, 1));
    EXPECT_EQ(fixed->get_velocity()->get_x(), 0);
    EXPECT_EQ(fixed->get_angularVel(), 0);
}

TEST_F(BodyTest, OperationsOnAllShapesTakeAWeakVectorOnce) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0));
    body->get_shapes()->add(core::make<rigid::shape::Circle>(1.0));
    body->get_shapes()->add(testsupport::boxPolygon(1, 1));
    // One weak vector serves three shapes, so it may be released only after the last of them has
    // been moved.
    auto offset = Vec2::weak(2, 0);
    body->translateShapes(offset);
    EXPECT_FALSE(offset->ri_inner);
    for (auto it = body->get_shapes()->iterator(); it->hasNext();)
        EXPECT_DOUBLE_EQ(it->next()->get_localCOM()->get_x(), 2);
    EXPECT_FALSE(core::make<Body>()->contains(Vec2::weak(0, 0)));
    // After the move both circles cover x from 1 to 3 on the axis, so (2, 0) is inside and (-1.5,
    // 0) is well outside. The body without shapes contains nothing.
    EXPECT_TRUE(body->contains(Vec2::weak(2, 0)));
    EXPECT_FALSE(body->contains(Vec2::weak(-1.5, 0)));
}

TEST_F(BodyTest, AligningKeepsEveryShapeWhereItIsInTheWorld) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0, Vec2::weak(2, 1)), 5, 5);
    body->set_rotation(0.3);
    const double wx = body->get_worldCOM()->get_x();
    const double wy = body->get_worldCOM()->get_y();
    // Aligning brings the local centre to the origin, and the body's position takes up the
    // difference, so it ends at the old world centre. The rotation of 0.3 makes sure the shift is
    // turned into world space first.
    body->align();
    EXPECT_NEAR(body->get_localCOM()->get_x(), 0, 1e-12);
    EXPECT_NEAR(body->get_localCOM()->get_y(), 0, 1e-12);
    EXPECT_NEAR(body->get_worldCOM()->get_x(), wx, 1e-12);
    EXPECT_NEAR(body->get_worldCOM()->get_y(), wy, 1e-12);
}

TEST_F(BodyTest, TurningAboutItsOwnPositionOnlyChangesTheRotation) {
    auto body = core::make<Body>(nullptr, Vec2::weak(1, 2));
    body->rotate(Vec2::weak(1, 2), 0.5);
    EXPECT_DOUBLE_EQ(body->get_position()->get_x(), 1);
    EXPECT_DOUBLE_EQ(body->get_rotation(), 0.5);
    // A half turn about (0, 2) takes the body from x = 1 to the opposite side, x = -1.
    body->rotate(Vec2::weak(0, 2), 3.141592653589793);
    EXPECT_NEAR(body->get_position()->get_x(), -1, 1e-12);
}

TEST_F(BodyTest, OneMaterialForEveryShape) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0));
    body->get_shapes()->add(testsupport::boxPolygon(1, 1));
    auto wood = rigid::phys::Material::wood();
    body->setShapeMaterials(wood);
    for (auto it = body->get_shapes()->iterator(); it->hasNext();) EXPECT_EQ(it->next()->get_material(), wood);
    EXPECT_THROW(body->setShapeMaterials(nullptr), core::Error);
}

TEST_F(BodyTest, RemovingShapesWhileWalkingTheListNeitherCrashesNorCorrupts) {
    auto body = core::make<Body>();
    for (int i = 0; i < 5; ++i) body->get_shapes()->add(core::make<rigid::shape::Circle>(1.0 + i));
    int visited = 0;
    for (auto it = body->get_shapes()->iterator(); it->hasNext();) {
        // Holding the shape in a Ref keeps it usable while it is being taken out of the list.
        auto shape = it->next();
        ++visited;
        body->get_shapes()->remove(shape);
    }
    // Each removal moves the rest down by one: the walk sees every other shape.
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(body->get_shapes()->get_length(), 2);
    // The filter keeps what the function accepts, so returning false empties the list. The inner
    // list is checked too, because it must agree with the public one.
    body->get_shapes()->filter([](const core::Ref<rigid::shape::Shape>&) { return false; });
    EXPECT_EQ(body->get_shapes()->get_length(), 0);
    EXPECT_TRUE(body->ri_inner->shapes->empty());
}

TEST_F(BodyTest, AShapeDroppedByTheProgramIsShownAgainByANewFacade) {
    auto body = core::make<Body>();
    {
        // The program's only reference to the circle ends with this scope, while the body still
        // owns the shape underneath. Its radius, user data and link to the body must outlive the
        // public object.
        auto shape = core::make<rigid::shape::Circle>(2.0);
        shape->get_userData()->set("n", core::Value(1));
        body->get_shapes()->add(shape);
    }
    auto again = body->get_shapes()->at(0);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isCircle());
    EXPECT_EQ(again->get_castCircle()->get_radius(), 2);
    EXPECT_EQ(again->get_userData()->get("n").asInt(), 1);
    EXPECT_EQ(again->get_body(), body);
    // While a reference to the new facade is held, reading the list again gives that same object,
    // not another one.
    EXPECT_EQ(body->get_shapes()->at(0), again);
}

TEST_F(BodyTest, ViewsAreTheSameObjectsOnEveryRead) {
    auto body = core::make<Body>();
    EXPECT_EQ(body->get_position(), body->get_position());
    EXPECT_EQ(body->get_velocity(), body->get_velocity());
    EXPECT_EQ(body->get_constraints(), body->get_constraints());
    // The constraint list is a read-only view as seen from the body.
    EXPECT_TRUE(body->get_constraints()->ri_inner->immutable);
    EXPECT_EQ(body->get_bounds(), body->get_bounds());
}

TEST_F(BodyTest, ConnectedBodiesOfALoneBody) {
    auto body = core::make<Body>();
    // A body with no constraints gets an empty list, neither null nor a list that holds the body
    // itself.
    auto found = body->connectedBodies();
    EXPECT_EQ(found->get_length(), 0);
}

}  // namespace body_test
