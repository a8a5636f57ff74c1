// The sprite that owns a physics body: building and replacing the body, its
// membership of the world through kill, revive and enabling, and following
// it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Error.h"
#include "orb/OrbG.h"
#include "orb/addons/rigid/OrbRigidSprite.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "support/orb/SpriteScene.h"

namespace orb_rigid_sprite_test {

using orb::addons::rigid::OrbRigidSprite;
using orb::addons::rigid::OrbRigidState;
using rigid::phys::Body;
using rigid::phys::BodyType;

class OrbRigidSpriteTest : public ::testing::Test {
protected:
    // Creating the state makes the physics space that sprites join when they are built, so it has
    // to run before any sprite exists.
    void SetUp() override { world->create(); }
    void TearDown() override {
        world->destroy();
        // The space is static and outlives the fixture; clearing it keeps one test's world out of
        // the next.
        OrbRigidState::space = nullptr;
    }

    // A sprite with a 20 x 10 frame at (x, y).
    static core::Ref<OrbRigidSprite> sprite(double x = 0, double y = 0, bool build = true, bool enable = true) {
        return core::make<OrbRigidSprite>(x, y, core::make<platform::display::BitmapData>(20, 10, true, 0xFF808080),
                                          build, enable);
    }
    static int32_t bodiesInWorld() { return OrbRigidState::space->get_bodies()->get_length(); }
    // Meaningful only while there is a world: with no space on either side the comparison would
    // hold as well. Tests without a world therefore look at the body's space directly.
    static bool inWorld(const core::Ref<Body>& body) { return body->get_space() == OrbRigidState::space; }

    orbscene::EngineSetup engine{640, 360};
    core::Ref<OrbRigidState> world = core::make<OrbRigidState>();
};

TEST_F(OrbRigidSpriteTest, WithoutABodyItIsAPlainSprite) {
    // Enabling is asked for but has no effect without a body, so the flag stays false. Switching
    // it on later by hand throws instead.
    auto s = sprite(10, 20, false, true);
    EXPECT_FALSE(s->body);
    EXPECT_FALSE(s->physicsEnabled);
    s->velocity->set(100, 0);
    s->update();
    // One update moves the sprite by its own velocity, 100 * 0.016 = 1.6, as no body overrides the
    // position.
    EXPECT_DOUBLE_EQ(s->x, 11.6);
    s->kill();
    s->revive();
    EXPECT_EQ(bodiesInWorld(), 0);
    EXPECT_THROW(s->set_physicsEnabled(true), core::Error);
}

TEST_F(OrbRigidSpriteTest, TheDefaultBodyIsADynamicBoxOfTheFrameInTheWorld) {
    auto s = sprite(50, 40);
    ASSERT_TRUE(s->body);
    EXPECT_TRUE(s->physicsEnabled);
    EXPECT_EQ(s->body->get_type(), BodyType::get_DYNAMIC());
    EXPECT_TRUE(inWorld(s->body));
    auto bounds = s->body->get_bounds();
    // The body is centred on the point given to the constructor: a 20 x 10 box around (50, 40)
    // spans x from 40 to 60 and y from 35 to 45.
    EXPECT_DOUBLE_EQ(bounds->get_x(), 40);
    EXPECT_DOUBLE_EQ(bounds->get_y(), 35);
    EXPECT_DOUBLE_EQ(bounds->get_width(), 20);
    EXPECT_DOUBLE_EQ(bounds->get_height(), 10);
    EXPECT_EQ(s->body->get_shapes()->at(0)->get_material()->get_elasticity(), 1);

    s->update();
    // The sprite's position is its top left corner and the body's is its centre, so an update
    // places the sprite at the body's position minus the origin.
    EXPECT_DOUBLE_EQ(s->x, 50 - s->origin->x);
    EXPECT_DOUBLE_EQ(s->y, 40 - s->origin->y);

    auto off = sprite(0, 0, true, false);
    EXPECT_FALSE(off->physicsEnabled);
    EXPECT_FALSE(off->body->get_space());
}

TEST_F(OrbRigidSpriteTest, ABuilderKeepsTheSpaceOfTheBodyItReplaces) {
    auto s = sprite(50, 40);
    auto first = s->body;
    s->createRectangularBody(16, 8, BodyType::get_KINEMATIC());
    // The count of 1 shows that the old body left the space when the new one joined; otherwise
    // both would take part in the simulation.
    EXPECT_EQ(bodiesInWorld(), 1);
    EXPECT_TRUE(inWorld(s->body));
    EXPECT_FALSE(first->get_space());
    EXPECT_EQ(s->body->get_type(), BodyType::get_KINEMATIC());
    EXPECT_DOUBLE_EQ(s->body->get_bounds()->get_width(), 16);
    EXPECT_DOUBLE_EQ(s->body->get_bounds()->get_height(), 8);

    auto outside = sprite(0, 0, true, false);
    // The replacement inherits being outside too: building a body does not enable physics, and the
    // world still holds only the first sprite's body.
    outside->createCircularBody(5);
    EXPECT_FALSE(outside->body->get_space());
    EXPECT_EQ(outside->body->get_shapes()->at(0)->get_castCircle()->get_radius(), 5);
    EXPECT_EQ(bodiesInWorld(), 1);
}

TEST_F(OrbRigidSpriteTest, APremadeBodyTakesThePlaceAndTheSpaceOfTheOldOne) {
    auto s = sprite(30, 20);
    // Made far from the sprite on purpose: it must end at (30, 20), where the replaced body was,
    // and not stay at (300, 300).
    auto premade = core::make<Body>(BodyType::get_KINEMATIC(), rigid::geom::Vec2::weak(300, 300));
    // The shape is added before the body is handed over, so that the sprite's material, seen by
    // its elasticity of 1, can reach it.
    premade->get_shapes()->add(core::make<rigid::shape::Polygon>(rigid::shape::Polygon::box(4, 4)));
    s->addPremadeBody(premade);
    EXPECT_EQ(s->body, premade);
    EXPECT_TRUE(inWorld(premade));
    EXPECT_EQ(bodiesInWorld(), 1);
    EXPECT_EQ(premade->get_position()->get_x(), 30);
    EXPECT_EQ(premade->get_position()->get_y(), 20);
    EXPECT_EQ(premade->get_shapes()->at(0)->get_material()->get_elasticity(), 1);
    EXPECT_THROW(s->addPremadeBody(nullptr), core::Error);
}

TEST_F(OrbRigidSpriteTest, KillReviveAndTheSwitchMoveTheBodyInAndOut) {
    auto s = sprite();
    s->kill();
    EXPECT_FALSE(s->body->get_space());
    EXPECT_FALSE(s->exists);
    s->revive();
    EXPECT_TRUE(inWorld(s->body));
    // The setter returns the new state of the switch. Like kill and revive it only moves the body
    // out of the space or back in; the body itself is kept.
    EXPECT_FALSE(s->set_physicsEnabled(false));
    EXPECT_FALSE(s->body->get_space());
    EXPECT_TRUE(s->set_physicsEnabled(true));
    EXPECT_TRUE(inWorld(s->body));

    // The sprite drops its body when destroyed, so a reference is kept here to see that the body
    // has left the space. A second destroy finds no body and must do nothing.
    auto body = s->body;
    s->destroy();
    EXPECT_FALSE(s->body);
    EXPECT_FALSE(body->get_space());
    s->destroy();
}

TEST_F(OrbRigidSpriteTest, TheSpriteFollowsItsBodyWhileItMoves) {
    auto s = sprite(50, 40);
    s->body->get_position()->setxy(100, 80);
    // A quarter turn in radians; the sprite's angle is in degrees, so it reads 90 after the
    // update.
    s->body->set_rotation(std::acos(-1) / 2);
    s->update();
    EXPECT_DOUBLE_EQ(s->x, 100 - s->origin->x);
    EXPECT_DOUBLE_EQ(s->y, 80 - s->origin->y);
    EXPECT_DOUBLE_EQ(s->angle, 90);

    // When the body may not rotate, its rotation is not copied: the body goes back to 0 while the
    // sprite keeps its 90 degrees. That leaves the angle free to be set by hand.
    s->body->set_allowRotation(false);
    s->body->set_rotation(0);
    s->update();
    EXPECT_DOUBLE_EQ(s->angle, 90);

    // With moves off the position is not followed either, so the sprite stays where the last
    // update placed it although the body is now at (0, 0).
    s->set_moves(false);
    s->body->get_position()->setxy(0, 0);
    s->update();
    EXPECT_DOUBLE_EQ(s->x, 100 - s->origin->x);
}

TEST_F(OrbRigidSpriteTest, LinearDragScalesTheBodysVelocityEveryUpdate) {
    auto s = sprite();
    s->body->get_velocity()->setxy(8, -4);
    s->body->set_angularVel(2);
    s->update();
    EXPECT_EQ(s->body->get_velocity()->get_x(), 8) << "no drag at the start";
    // The drag is a factor applied once per update, not per second: 8 becomes 4 and then 2, and -4
    // becomes -2 and then -1. The second factor belongs to the spin, and 1 leaves it unchanged.
    // The space is never stepped here, so nothing else alters the velocity.
    s->setDrag(0.5, 1);
    s->update();
    s->update();
    EXPECT_EQ(s->body->get_velocity()->get_x(), 2);
    EXPECT_EQ(s->body->get_velocity()->get_y(), -1);
    EXPECT_EQ(s->body->get_angularVel(), 2);
    // Without arguments the factors return to 1, so the velocity stays at 2.
    s->setDrag();
    s->update();
    EXPECT_EQ(s->body->get_velocity()->get_x(), 2);
}

TEST_F(OrbRigidSpriteTest, WithoutAWorldEveryOperationLeavesTheBodyOutOfAnySpace) {
    // Destroying the state clears the static space. Bodies can still be built and replaced, and
    // enabling does not throw because there is a body; it merely has no space to join.
    world->destroy();
    ASSERT_FALSE(OrbRigidState::space);
    auto s = sprite(5, 5);
    ASSERT_TRUE(s->body);
    EXPECT_FALSE(s->body->get_space());
    s->createRectangularBody(4, 4, BodyType::get_KINEMATIC());
    s->kill();
    s->revive();
    s->set_physicsEnabled(true);
    EXPECT_FALSE(s->body->get_space());
    s->destroy();
    EXPECT_FALSE(s->body);
}

TEST_F(OrbRigidSpriteTest, ABodyBuiltWhereTheSpriteIsNotANumberStartsAtTheOrigin) {
    auto s = sprite(0, 0, true, false);
    // Neither value can serve as a body's position, so the builder starts the body at 0 instead of
    // passing it on. Both are tried because infinity, unlike NaN, is equal to itself and would
    // slip past a plain self-comparison.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        s->set_x(bad);
        s->createRectangularBody(4, 4);
        EXPECT_EQ(s->body->get_position()->get_x(), 0);
        EXPECT_EQ(s->body->get_position()->get_y(), 0);
    }
}

}  // namespace orb_rigid_sprite_test
