// The hit box that follows a sprite: its sensor body, where it is put for
// the parent's place and angle, and the touches the world reports for it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "orb/OrbSprite.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/util/OrbPoint.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "support/TraceCapture.h"
#include "support/game/ArenaWorld.h"
#include "utilities/Globals.h"
#include "utilities/extensionClasses/Collider.h"

namespace collider_test {

using orb::OrbSprite;
using orb::addons::rigid::OrbRigidState;
using orb::util::OrbPoint;
using utilities::Globals;
using utilities::extensionClasses::Collider;

// Gives each test an arena world with a physics space, and keeps the boxes made in it. The world
// is declared first, so it is destroyed last, after the boxes and counters that were used with it.
class ColliderTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Boxes go while the world still stands. A test may have destroyed its box already, so
        // destroy() must bear a second call.
        for (auto& c : made) c->destroy();
    }

    // A parent whose rotation centre (its pivot) is at (100, 50): origin
    // (15, 3) of a 30 x 6 sprite at (85, 47).
    static core::Ref<OrbSprite> parentAt(double angle = 0) {
        auto parent = core::make<OrbSprite>(85, 47);
        parent->set_width(30);
        parent->set_height(6);
        parent->origin->set(15, 3);
        parent->set_angle(angle);
        return parent;
    }
    // Without a size the box takes the parent's, and without an offset it sits on the pivot. The
    // parent is passed as a plain pointer, so the test holds the reference that keeps it alive.
    core::Ref<Collider> collider(OrbSprite* parent, core::Ref<OrbPoint> size = nullptr,
                                 core::Ref<OrbPoint> offset = nullptr,
                                 const core::Ref<rigid::callbacks::CbType>& type = Globals::collisionTypeHorse) {
        auto c = core::make<Collider>(parent, type, std::move(size), std::move(offset));
        made.push_back(c);
        return c;
    }
    static double bodyX(const Collider& c) { return c.body->get_position()->get_x(); }
    static double bodyY(const Collider& c) { return c.body->get_position()->get_y(); }

    // Counts the BEGIN events of SENSOR interactions between two types.
    int& countBegins(const core::Ref<rigid::callbacks::CbType>& a, const core::Ref<rigid::callbacks::CbType>& b) {
        // The count is shared between the listener and the fixture. The returned reference stays
        // valid when the vector grows, because only the pointers move, not the number.
        auto counter = std::make_shared<int>(0);
        counters.push_back(counter);
        auto handler = core::make<core::Function>([counter](std::span<const core::Value>) {
            ++*counter;
            return core::Value();
        });
        OrbRigidState::space->get_listeners()->add(core::make<rigid::callbacks::InteractionListener>(
            rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_SENSOR(), core::Value(a),
            core::Value(b), handler));
        return *counter;
    }

    testsupport::ArenaWorld world;
    std::vector<core::Ref<Collider>> made;
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(ColliderTest, ItIsAnInvisibleKinematicSensorBoxInTheWorld) {
    auto parent = parentAt();
    auto c = collider(parent.get(), core::make<OrbPoint>(16, 8));
    ASSERT_TRUE(c->body);
    EXPECT_EQ(c->body->get_type(), rigid::phys::BodyType::get_KINEMATIC());
    EXPECT_EQ(c->body->get_space(), OrbRigidState::space);
    EXPECT_TRUE(c->physicsEnabled);
    EXPECT_EQ(c->alpha, 0);
    ASSERT_EQ(c->body->get_shapes()->get_length(), 1);
    auto box = c->body->get_shapes()->at(0);
    EXPECT_TRUE(box->get_sensorEnabled());
    auto filter = box->get_filter();
    // -3 has every bit set except 2, so the mask leaves out the box's own collision group: 2 & -3
    // is 0. The sensor mask of -1 has all bits set and accepts group 1.
    EXPECT_EQ(filter->get_collisionGroup(), 2);
    EXPECT_EQ(filter->get_collisionMask(), -3);
    EXPECT_EQ(filter->get_sensorGroup(), 1);
    EXPECT_EQ(filter->get_sensorMask(), -1);
    EXPECT_EQ(filter->get_fluidGroup(), 1);
    EXPECT_EQ(filter->get_fluidMask(), -1);
    EXPECT_TRUE(c->body->get_cbTypes()->has(Globals::collisionTypeHorse));
    EXPECT_EQ(c->body->get_userData()->get("parent").as<OrbSprite>().get(), parent.get());
    auto bounds = c->body->get_bounds();
    EXPECT_NEAR(bounds->get_width(), 16, 1e-9);
    EXPECT_NEAR(bounds->get_height(), 8, 1e-9);
    // No update() has run yet, so the constructor itself must have placed the body.
    EXPECT_NEAR(bodyX(*c), 100, 1e-6) << "placed on the parent at once";
    EXPECT_NEAR(bodyY(*c), 50, 1e-6);
}

TEST_F(ColliderTest, TheBoxTurnsWithTheParentAndMirrorsTheSidewaysOffset) {
    // The offset's y changes sign before it is turned by the parent's angle. At -90 degrees (5, 2)
    // becomes (5, -2) and then (-2, -5). The row for 45 degrees expects 3.539062 and not 5 * cos
    // 45 = 3.535534, so the placement works with an approximate sine and cosine, and an exact one
    // would fail here.
    struct Case {
        double angle, offsetX, offsetY, dx, dy, tolerance;
    } cases[] = {
        {0, 5, 0, 5, 0, 1e-6},
        {0, 4, -1, 4, 1, 1e-6},
        {90, 250, 0, 0, 250, 1e-5},
        {45, 5, 0, 3.539062, 3.539062, 1e-6},
        {180, 5, 0, -5, 0, 1e-5},
        {-90, 5, 2, -2, -5, 1e-5},
    };
    for (const Case& c : cases) {
        auto parent = parentAt(c.angle);
        auto box = collider(parent.get(), core::make<OrbPoint>(4, 4), core::make<OrbPoint>(c.offsetX, c.offsetY));
        EXPECT_NEAR(bodyX(*box), 100 + c.dx, c.tolerance) << c.angle;
        EXPECT_NEAR(bodyY(*box), 50 + c.dy, c.tolerance) << c.angle;
        // The factor is pi / 180 rounded to ten decimals. The comparison is nearly exact, so the
        // body's angle must be converted with the same rounded factor.
        EXPECT_DOUBLE_EQ(box->body->get_rotation(), c.angle * 0.0174532925);
    }
}

TEST_F(ColliderTest, WholeTurnsPlaceTheSameAndAnInfiniteAngleLeavesTheBoxWhereItWas) {
    // 3600045 is ten thousand turns plus 45 degrees, so the angle must be brought back into one
    // turn before the box is placed.
    struct Pair {
        double angle, same;
    } pairs[] = {{360, 0}, {540, 180}, {-90, 270}, {3600045, 45}};
    for (const Pair& p : pairs) {
        auto a = parentAt(p.angle), b = parentAt(p.same);
        auto boxA = collider(a.get(), nullptr, core::make<OrbPoint>(7, -3));
        auto boxB = collider(b.get(), nullptr, core::make<OrbPoint>(7, -3));
        EXPECT_NEAR(bodyX(*boxA), bodyX(*boxB), 1e-6) << p.angle;
        EXPECT_NEAR(bodyY(*boxA), bodyY(*boxB), 1e-6) << p.angle;
    }

    testsupport::TraceCapture trace;
    auto parent = parentAt();
    auto box = collider(parent.get(), nullptr, core::make<OrbPoint>(5, 0));
    // Infinity and NaN are each tried as the angle and as x, four bad updates in all. No update
    // runs with good values in between, so the position checked below is the one from
    // construction.
    for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        parent->set_angle(bad);
        box->update();
        parent->set_angle(0);
        parent->set_x(bad);
        box->update();
        parent->set_x(85);
    }
    EXPECT_NEAR(bodyX(*box), 105, 1e-6);
    EXPECT_NEAR(bodyY(*box), 50, 1e-6);
    // The four refused updates share a single trace line, so a parent that stays bad does not
    // flood the log.
    EXPECT_EQ(trace.lines.size(), 1u) << "said once";
    // A world step after the bad values shows that the space still runs with this body in it.
    world.update();
}

TEST_F(ColliderTest, TheOffsetPointIsKeptAndTheSizeIsReadOnce) {
    auto parent = parentAt();
    auto offset = core::make<OrbPoint>(0, 0);
    auto c = collider(parent.get(), nullptr, offset);
    EXPECT_EQ(c->parentOffset, offset);
    auto bounds = c->body->get_bounds();
    EXPECT_NEAR(bounds->get_width(), 30, 1e-9) << "the parent's size";
    EXPECT_NEAR(bounds->get_height(), 6, 1e-9);
    // The box holds the very point it was given, so changing it later moves the box: 100 + 10 =
    // 110. Scaling the parent leaves the width at 30.
    offset->set(10, 0);
    parent->scale->set(2, 2);
    c->update();
    EXPECT_NEAR(bodyX(*c), 110, 1e-6);
    EXPECT_NEAR(c->body->get_bounds()->get_width(), 30, 1e-9);
}

TEST_F(ColliderTest, OverlappingBoxesReportOneBeginAndPushNothing) {
    int& begins = countBegins(Globals::collisionTypeLance, Globals::collisionTypeHorse);
    auto knight = parentAt();
    auto rider = parentAt();
    // The pivot moves to 200, so this box spans 185 to 215 and stays clear of the other, which
    // spans 85 to 115.
    rider->set_x(185);
    auto horse = collider(knight.get());
    auto lance = collider(rider.get(), nullptr, nullptr, Globals::collisionTypeLance);
    world.update();
    EXPECT_EQ(begins, 0);

    rider->set_x(95);
    // Moving the sprite does not move the body until the box is updated. At x = 95 it spans 95 to
    // 125 and overlaps the other box.
    lance->update();
    world.update();
    EXPECT_EQ(begins, 1);
    world.update();
    EXPECT_EQ(begins, 1) << "a touch begins once";
    // Both boxes are still centred on their parents' pivots, so the overlap was reported without
    // pushing either away.
    EXPECT_NEAR(bodyX(*horse), 100, 1e-6);
    EXPECT_NEAR(bodyX(*lance), 110, 1e-6);
}

TEST_F(ColliderTest, AKilledBoxRaisesNothingUntilRevived) {
    int& begins = countBegins(Globals::collisionTypeLaser, Globals::collisionTypeHorse);
    auto knight = parentAt();
    auto horse = collider(knight.get());
    // Both boxes sit on the same parent and overlap from the start, so only the kill keeps the
    // world from reporting a touch.
    auto shot = collider(knight.get(), nullptr, nullptr, Globals::collisionTypeLaser);
    shot->kill();
    EXPECT_FALSE(shot->body->get_space());
    world.update();
    EXPECT_EQ(begins, 0);
    // Reviving puts the body back into the space, and the next step reports the overlap as a new
    // touch.
    shot->revive();
    world.update();
    EXPECT_EQ(begins, 1);
}

TEST_F(ColliderTest, OutsideAMatchTheBoxIsInNoSpace) {
    // Destroying the state takes the space away. A box made now still gets a body, and kill,
    // revive and update must work without a space.
    world.state->destroy();
    ASSERT_FALSE(OrbRigidState::space);
    auto parent = parentAt();
    auto c = collider(parent.get());
    EXPECT_FALSE(c->body->get_space());
    c->kill();
    c->revive();
    c->update();
    // Keeps the body alive past destroy(), which drops the box's own reference, so that its user
    // data can still be read.
    auto body = c->body;
    c->destroy();
    EXPECT_FALSE(c->body);
    EXPECT_TRUE(body->get_userData()->get("parent").isNull()) << "the parent is let go";
}

TEST_F(ColliderTest, ANullParentIsRefused) {
    // The constructor throws before the box reaches the list, so TearDown has nothing to destroy.
    EXPECT_THROW(collider(nullptr), core::Error);
}

TEST_F(ColliderTest, ADestroyedParentIsNoLongerFollowed) {
    auto parent = parentAt();
    auto c = collider(parent.get(), nullptr, core::make<OrbPoint>(5, 0));
    // The first update meets a destroyed sprite that the test still holds, the second one comes
    // after that reference is dropped. The box must not follow in either case and stays at 100 +
    // 5.
    parent->destroy();
    c->update();
    parent = nullptr;
    c->update();
    EXPECT_NEAR(bodyX(*c), 105, 1e-6);
}

}  // namespace collider_test
