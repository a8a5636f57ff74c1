// The state that owns the physics world: when the world is made and dropped,
// and where its step falls in the state's update.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/Record.h"
#include "orb/OrbBasic.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "support/HeadlessGame.h"

namespace orb_rigid_state_test {

using orb::addons::rigid::OrbRigidState;
using rigid::phys::Body;
using rigid::phys::BodyType;
using rigid::shape::Polygon;

// Member updates and contact handlers both write here, so the order of the entries is the order of
// events within one update. It outlives each test, which is why SetUp clears it.
std::vector<std::string> updateLog;

// A member that notes each of its updates.
class LoggingMember : public orb::OrbBasic {
public:
    void update() override { updateLog.push_back("member"); }
};

// A kinematic sensor box of one callback type at (x, y).
core::Ref<Body> sensorBox(const core::Ref<rigid::callbacks::CbType>& type, double x, double y) {
    auto body = core::make<Body>(BodyType::get_KINEMATIC(), rigid::geom::Vec2::weak(x, y));
    auto box = core::make<Polygon>(Polygon::box(10, 10));
    // The listener of addTouchingPair waits for SENSOR interactions, so a box that stayed solid
    // would never give its BEGIN.
    box->set_sensorEnabled(true);
    body->get_shapes()->add(box);
    body->get_cbTypes()->add(type);
    return body;
}

class OrbRigidStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        updateLog.clear();
        orb::OrbG::elapsed = 0.016;
    }
    // `space` is static, and create() keeps a world that is already there, so a world left behind
    // would leak into the next test. `state` is null when a test has released it.
    void TearDown() override {
        if (state) state->destroy();
        OrbRigidState::space = nullptr;
        orb::OrbG::elapsed = 0;
    }

    // Two overlapping sensor boxes, and a listener that notes their BEGIN.
    void addTouchingPair() {
        // Needs a world, so create() must have run. The two distinct callback types tie the
        // listener to this pair. The boxes are 10 wide and stand 5 apart, so they overlap by 5
        // along x and the first step that runs finds the contact.
        auto a = core::make<rigid::callbacks::CbType>();
        auto b = core::make<rigid::callbacks::CbType>();
        sensorBox(a, 0, 0)->set_space(OrbRigidState::space);
        sensorBox(b, 5, 0)->set_space(OrbRigidState::space);
        auto handler = core::make<core::Function>([](std::span<const core::Value>) {
            updateLog.push_back("begin");
            return core::Value();
        });
        OrbRigidState::space->get_listeners()->add(core::make<rigid::callbacks::InteractionListener>(
            rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_SENSOR(), core::Value(a),
            core::Value(b), handler));
    }

    // Made but not created: each test calls create() itself, so that the time before the world
    // exists can be tested too.
    core::Ref<OrbRigidState> state = core::make<OrbRigidState>();
};

// The body placed before the second create() is the witness: the same pointer with one body still
// inside means the world was neither replaced nor cleared.
TEST_F(OrbRigidStateTest, CreateMakesOneWorldWithoutGravityAndASecondCreateKeepsIt) {
    EXPECT_EQ(state->velocityIterations, 10);
    EXPECT_EQ(state->positionIterations, 10);
    ASSERT_FALSE(OrbRigidState::space);
    state->create();
    auto world = OrbRigidState::space;
    ASSERT_TRUE(world);
    EXPECT_EQ(world->get_gravity()->get_x(), 0);
    EXPECT_EQ(world->get_gravity()->get_y(), 0);
    sensorBox(core::make<rigid::callbacks::CbType>(), 0, 0)->set_space(world);

    state->create();
    EXPECT_EQ(OrbRigidState::space, world);
    EXPECT_EQ(world->get_bodies()->get_length(), 1);
}

// The BEGIN handler runs inside the physics step, so finding "begin" ahead of "member" proves that
// the step is over before any member updates.
TEST_F(OrbRigidStateTest, TheStepAndItsHandlersComeBeforeTheMembers) {
    state->create();
    state->add(core::make<LoggingMember>());
    addTouchingPair();
    state->tryUpdate();
    EXPECT_EQ(updateLog, (std::vector<std::string>{"begin", "member"}));
    EXPECT_DOUBLE_EQ(OrbRigidState::space->get_elapsedTime(), 0.016);
}

// Zero, negative and NaN steps each leave the world alone but still update the member. NaN is
// listed apart because every ordering comparison with it is false: a guard of the form `elapsed <=
// 0` would let it through, while requiring `elapsed > 0` does not.
TEST_F(OrbRigidStateTest, AStepOfNoTimeIsSkipped) {
    state->create();
    state->add(core::make<LoggingMember>());
    addTouchingPair();
    for (double elapsed : {0.0, -0.016, std::numeric_limits<double>::quiet_NaN()}) {
        orb::OrbG::elapsed = elapsed;
        state->tryUpdate();
    }
    EXPECT_EQ(updateLog, (std::vector<std::string>(3, "member")));
    EXPECT_EQ(OrbRigidState::space->get_elapsedTime(), 0);
    orb::OrbG::elapsed = 0.016;
    state->tryUpdate();
    EXPECT_EQ(updateLog.back(), "member");
    // The three skipped updates fill entries 0 to 2, so entry 3 is the first one of the fourth
    // update. The skipped steps have not used up the contact.
    EXPECT_EQ(updateLog[3], "begin") << "the contact begins once time runs again";
}

// create() is left out on purpose: `space` is null here, and the update has to cope with that.
TEST_F(OrbRigidStateTest, AnUpdateWithoutAWorldOnlyUpdatesTheMembers) {
    state->add(core::make<LoggingMember>());
    state->tryUpdate();
    EXPECT_EQ(updateLog, (std::vector<std::string>{"member"}));
}

TEST_F(OrbRigidStateTest, DestroyEmptiesAndDropsTheWorldAndTheNextStateStartsAfresh) {
    state->create();
    // This reference keeps the old world alive after the static lets go of it. Its emptied lists
    // can then be read, and the next world cannot take the same address, which gives the EXPECT_NE
    // below its meaning.
    auto world = OrbRigidState::space;
    addTouchingPair();
    state->destroy();
    EXPECT_FALSE(OrbRigidState::space);
    EXPECT_EQ(world->get_bodies()->get_length(), 0);
    EXPECT_EQ(world->get_listeners()->get_length(), 0);

    state = core::make<OrbRigidState>();
    state->create();
    ASSERT_TRUE(OrbRigidState::space);
    EXPECT_NE(OrbRigidState::space, world);
    EXPECT_EQ(OrbRigidState::space->get_bodies()->get_length(), 0);
}

TEST_F(OrbRigidStateTest, TheGameLoopMakesTheWorldAndTheNextStateDropsIt) {
    testsupport::HeadlessGame headless;
    auto game = headless.start(640, 360, &OrbRigidState::staticClass(), 1.0, 60, 60, true, false);
    headless.frame(16);
    headless.frame(16);
    ASSERT_TRUE(dynamic_cast<OrbRigidState*>(orb::OrbG::get_state()));
    ASSERT_TRUE(OrbRigidState::space);
    EXPECT_GT(OrbRigidState::space->get_timeStamp(), 0) << "stepped by the loop";
    // The switch is followed by one more frame before the check, since the loop is what replaces
    // the old state and so drops its world.
    orb::OrbG::switchState(core::make<orb::OrbState>());
    headless.frame(16);
    EXPECT_FALSE(OrbRigidState::space);
    // The game made its own state from the class, and the fixture's was never created. Releasing
    // it makes TearDown skip destroy().
    state = nullptr;
}

TEST_F(OrbRigidStateTest, WallsOfTheDefaultsLieJustOutsideTheScreen) {
    // createWalls() is called without arguments and takes its extent from these globals, so they
    // are set first.
    orb::OrbG::width = 640;
    orb::OrbG::height = 360;
    state->create();
    auto walls = state->createWalls();
    EXPECT_EQ(walls->get_type(), BodyType::get_STATIC());
    EXPECT_EQ(walls->get_space(), OrbRigidState::space);
    auto shapes = walls->get_shapes();
    ASSERT_EQ(shapes->get_length(), 4);
    struct Box {
        double x, y, w, h;
    };
    // The walls are 10 thick and lie wholly outside: the left one spans x from -10 to 0, the right
    // one from 640 to 650, so the full 640 x 360 stays free.
    std::vector<Box> expected = {{-10, 0, 10, 360}, {640, 0, 10, 360}, {0, -10, 640, 10}, {0, 360, 640, 10}};
    for (const Box& box : expected) {
        bool found = false;
        // Any shape may match, so the test does not depend on the order in which the walls are
        // added. The ASSERT on the length above keeps at(i) in range.
        for (int32_t i = 0; i < 4; ++i) {
            auto bounds = shapes->at(i)->get_bounds();
            found = found || (bounds->get_x() == box.x && bounds->get_y() == box.y && bounds->get_width() == box.w &&
                              bounds->get_height() == box.h);
        }
        EXPECT_TRUE(found) << box.x << "," << box.y << " " << box.w << "x" << box.h;
    }
    auto material = shapes->at(0)->get_material();
    EXPECT_EQ(material->get_elasticity(), 0.4);
    EXPECT_EQ(material->get_density(), 0.7);
}

TEST_F(OrbRigidStateTest, TheDebugSwitchIsOnlyStored) {
    EXPECT_TRUE(state->set_rigidDebugEnabled(true));
    EXPECT_TRUE(state->rigidDebugEnabled);
    // No world has been made at this point, so the call must also get by without one.
    state->drawPhysDebug();
    EXPECT_FALSE(state->set_rigidDebugEnabled(false));
}

// The program may end by exit() in the middle of a match (the window system
// going away ends it so): the statics are destroyed then, and the world the
// static `space` holds must not be cleared into physics statics that are
// already gone. The world that is dropped first gives its records back to
// the physics' free lists, so that those are full at exit too. The
// sanitizers end the child with another code on a report.
using OrbRigidStateDeathTest = OrbRigidStateTest;

// The statement runs in a child process, so the parent's fixture stays untouched and TearDown
// still sees an uncreated state. std::exit destroys statics but not the fixture, so nothing calls
// destroy() on the second world: it is still held by `space`, with a contact in progress, when the
// statics go.
TEST_F(OrbRigidStateDeathTest, AnExitDuringAMatchEndsCleanly) {
    EXPECT_EXIT(
        {
            state->create();
            addTouchingPair();
            state->tryUpdate();
            state->destroy();
            state = core::make<OrbRigidState>();
            state->create();
            addTouchingPair();
            state->tryUpdate();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace orb_rigid_state_test
