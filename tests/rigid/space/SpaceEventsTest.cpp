// Events of the world: BEGIN, ONGOING and END of sensor interactions, WAKE and
// SLEEP of bodies, delivered at the end of the step in queue order, and
// handlers that change the world while they run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Record.h"
#include "rigid/callbacks/BodyListener.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/callbacks/PreListener.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Compound.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace space_events_test {

using rigid::callbacks::CbEvent;
using rigid::callbacks::CbType;
using rigid::callbacks::InteractionType;
using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;

// Two sensor boxes tagged A and B on a line in a space without gravity (dynamic
// bodies: they stay awake for the length of a test and take no continuous
// pass), and a log of the events of the listeners the test adds.
class SpaceEventsTest : public testsupport::FreshPhysics {
protected:
    SpaceEventsTest() {
        space = core::make<rigid::space::Space>();
        a = sensorBox(typeA, -3);
        b = sensorBox(typeB, 3);
        space->get_bodies()->push(a);
        space->get_bodies()->push(b);
    }

    core::Ref<Body> sensorBox(const core::Ref<CbType>& type, double x) {
        auto body = testsupport::bodyWith(testsupport::boxPolygon(1, 1), x, 0);
        body->get_shapes()->at(0)->set_sensorEnabled(true);
        body->get_cbTypes()->add(type);
        return body;
    }

    // A listener of the event between A and B that logs "<name>@<stamp>"
    // and then runs `then`.
    core::Ref<rigid::callbacks::InteractionListener> listen(
        const core::Ref<CbEvent>& event, const std::string& name, std::function<void()> then = nullptr,
        core::Ref<InteractionType> kind = InteractionType::get_SENSOR()) {
        auto handler = core::make<core::Function>([this, name, then](std::span<const core::Value>) {
            log.push_back(name + "@" + std::to_string(space->get_timeStamp()));
            if (then) then();
            return core::Value();
        });
        auto l = core::make<rigid::callbacks::InteractionListener>(event, kind, core::Value(typeA), core::Value(typeB),
                                                                   handler);
        space->get_listeners()->push(l);
        return l;
    }

    void overlap() {
        a->set_position(Vec2::weak(0, 0));
        b->set_position(Vec2::weak(0.5, 0));
    }
    void part() { b->set_position(Vec2::weak(10, 0)); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) space->step(1.0 / 60);
    }

    core::Ref<CbType> typeA = core::make<CbType>();
    core::Ref<CbType> typeB = core::make<CbType>();
    core::Ref<rigid::space::Space> space;
    core::Ref<Body> a;
    core::Ref<Body> b;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(SpaceEventsTest, BeginOngoingAndEndComeInTheirSteps) {
    listen(CbEvent::get_BEGIN(), "begin");
    listen(CbEvent::get_ONGOING(), "ongoing");
    listen(CbEvent::get_END(), "end");
    step();
    overlap();
    step(3);
    part();
    step(2);
    EXPECT_EQ(log, (Log{"begin@2", "ongoing@2", "ongoing@3", "ongoing@4", "end@5"}));
}

// The same for two boxes that collide, whose contacts the narrow phase
// prepares for the solver when no PRE listener is in the world.
TEST_F(SpaceEventsTest, CollisionsBeginAndEndInTheirStepsAsWell) {
    for (const auto& body : {a, b}) body->get_shapes()->at(0)->set_sensorEnabled(false);
    const auto collision = InteractionType::get_COLLISION();
    listen(CbEvent::get_BEGIN(), "begin", nullptr, collision);
    listen(CbEvent::get_END(), "end", nullptr, collision);
    step();
    a->set_position(Vec2::weak(0, 0));
    b->set_position(Vec2::weak(0.99, 0));
    step(3);
    part();
    step(2);
    EXPECT_EQ(log, (Log{"begin@2", "end@5"}));
}

TEST_F(SpaceEventsTest, APreListenerIsAskedInTheStepsItSpendsInTheSpace) {
    // The world reads whether anything listens for PRE at each step.
    listen(CbEvent::get_BEGIN(), "begin");
    overlap();
    step();
    auto asks = core::make<core::Function>([this](std::span<const core::Value>) {
        log.push_back("pre@" + std::to_string(space->get_timeStamp()));
        return core::Value();
    });
    auto pre = core::make<rigid::callbacks::PreListener>(InteractionType::get_SENSOR(), core::Value(typeA),
                                                         core::Value(typeB), asks);
    space->get_listeners()->push(pre);
    step(2);
    space->get_listeners()->remove(pre);
    step();
    EXPECT_EQ(log, (Log{"begin@1", "pre@2", "pre@3"}));
}

TEST_F(SpaceEventsTest, HandlersRunInTheOrderTheirEventsArose) {
    auto c = sensorBox(typeA, 0.25);
    space->get_bodies()->push(c);
    listen(CbEvent::get_BEGIN(), "begin");
    overlap();
    step();
    // One BEGIN per pair of interactors: a-b and c-b.
    EXPECT_EQ(log, (Log{"begin@1", "begin@1"}));
}

// Two knights of two sensor boxes each, or two compounds of two one-box
// bodies, overlapping box for box: four arbiters between one pair of
// interactors, which begins once and ends once.
TEST_F(SpaceEventsTest, APairBeginsAndEndsOnceHoweverManyOfItsShapesTouch) {
    using testsupport::Points;
    // The lower and upper box of a knight; they overlap each other, so each
    // box of one knight overlaps both boxes of the other.
    const Points lower{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    const Points upper{{-0.5, 0}, {0.5, 0}, {0.5, 1}, {-0.5, 1}};
    const auto sensorBody = [](std::initializer_list<Points> boxes, double x) {
        auto body = core::make<Body>(nullptr, Vec2::weak(x, 0));
        for (const Points& box : boxes) {
            auto shape = testsupport::polygonOf(box);
            shape->set_sensorEnabled(true);
            body->get_shapes()->add(shape);
        }
        return body;
    };
    // Puts the two sides into the space, overlapping at x = 20; returns the
    // bodies of the second side.
    using Build = std::function<std::vector<core::Ref<Body>>()>;
    const struct {
        const char* name;
        Build build;
        // Four across the pair, and in compounds the two boxes of each side
        // overlap each other as well.
        int32_t arbiters;
    } cases[] = {
        {"bodies of two shapes",
         [&] {
             auto first = sensorBody({lower, upper}, 20);
             auto second = sensorBody({lower, upper}, 20.5);
             first->get_cbTypes()->add(typeA);
             second->get_cbTypes()->add(typeB);
             space->get_bodies()->push(first);
             space->get_bodies()->push(second);
             return std::vector<core::Ref<Body>>{second};
         },
         4},
        {"compounds of two bodies",
         [&] {
             std::vector<core::Ref<Body>> second;
             for (const auto& [type, x] : {std::pair{typeA, 20.0}, std::pair{typeB, 20.5}}) {
                 auto compound = core::make<rigid::phys::Compound>();
                 compound->get_cbTypes()->add(type);
                 second.clear();
                 for (const Points& box : {lower, upper}) {
                     second.push_back(sensorBody({box}, x));
                     compound->get_bodies()->add(second.back());
                 }
                 compound->set_space(space);
             }
             return second;
         },
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        space = core::make<rigid::space::Space>();
        log.clear();
        listen(CbEvent::get_BEGIN(), "begin");
        listen(CbEvent::get_END(), "end");
        const std::vector<core::Ref<Body>> second = c.build();
        step();
        ASSERT_EQ(space->get_arbiters()->get_length(), c.arbiters);
        step();
        for (const auto& body : second) body->set_position(Vec2::weak(30, body->get_position()->get_y()));
        step(2);
        const int32_t stamp = space->get_timeStamp();
        EXPECT_EQ(log, (Log{"begin@" + std::to_string(stamp - 3), "end@" + std::to_string(stamp - 1)}));
    }
}

TEST_F(SpaceEventsTest, AListenerAddedDuringAnOverlapHearsItsEnd) {
    overlap();
    step(2);
    listen(CbEvent::get_BEGIN(), "begin");
    listen(CbEvent::get_END(), "end");
    step();
    part();
    step();
    EXPECT_EQ(log, (Log{"end@4"}));
}

TEST_F(SpaceEventsTest, RemovingABodyFromItsOwnCallbackDeliversItsEndInTheSameStep) {
    int begins = 0;
    listen(CbEvent::get_BEGIN(), "begin", [this, &begins] {
        if (begins++ == 0) a->set_space(nullptr);
    });
    listen(CbEvent::get_END(), "end");
    overlap();
    step();
    EXPECT_EQ(log, (Log{"begin@1", "end@1"}));
    EXPECT_FALSE(a->get_space());
    step(2);
    EXPECT_EQ(log.size(), 2u);
    // Back in, it begins again.
    space->get_bodies()->push(a);
    step();
    EXPECT_EQ(log.back(), "begin@4");
}

TEST_F(SpaceEventsTest, AHandlerMayChangeTheListeners) {
    auto first = listen(CbEvent::get_END(), "first end");
    core::Ref<rigid::callbacks::InteractionListener> self;
    self = listen(CbEvent::get_BEGIN(), "begin", [this, &first, &self] {
        // A listener leaves (itself included) and another joins.
        first->set_space(nullptr);
        self->set_space(nullptr);
        listen(CbEvent::get_END(), "second end");
    });
    overlap();
    step();
    part();
    step();
    EXPECT_EQ(log, (Log{"begin@1", "second end@2"}));
}

TEST_F(SpaceEventsTest, AHandlerMayClearTheSpace) {
    auto c = sensorBox(typeA, 0.25);
    space->get_bodies()->push(c);
    listen(CbEvent::get_BEGIN(), "begin", [this] { space->clear(); });
    overlap();
    step();
    // The second BEGIN, queued before the clear, is still delivered: its
    // record keeps the pair's interactors.
    EXPECT_EQ(log, (Log{"begin@1", "begin@0"}));
    EXPECT_EQ(space->get_bodies()->get_length(), 0);
    step();
    EXPECT_EQ(space->get_timeStamp(), 1);
}

TEST_F(SpaceEventsTest, CallbacksQueuedBeforeAClearComeWithTheNextStep) {
    listen(CbEvent::get_END(), "end");
    overlap();
    step();
    // The removal queues END for the next step; the clear releases the pair's
    // callback set, not the queued record.
    b->set_space(nullptr);
    space->clear();
    step();
    EXPECT_EQ(log, (Log{"end@1"}));
}

TEST_F(SpaceEventsTest, AStepInsideAHandlerRunsFullyAndDeliversTheRest) {
    int nested = 0;
    auto c = sensorBox(typeA, 0.25);
    space->get_bodies()->push(c);
    listen(CbEvent::get_BEGIN(), "begin", [this, &nested] {
        if (nested++ == 0) space->step(1.0 / 60);
    });
    overlap();
    step();
    // The nested step delivered the second BEGIN of the first step.
    EXPECT_EQ(log, (Log{"begin@1", "begin@2"}));
    EXPECT_EQ(space->get_timeStamp(), 2);
}

TEST_F(SpaceEventsTest, AHandlerThatDropsTheSpaceEndsItsStepSafely) {
    listen(CbEvent::get_BEGIN(), "begin", [this] { space = nullptr; });
    overlap();
    // The handler lets go of the space's only owner in the middle of its step.
    rigid::space::Space* raw = space.get();
    raw->step(1.0 / 60);
    EXPECT_EQ(log, (Log{"begin@1"}));
    EXPECT_FALSE(a->get_space());
}

TEST_F(SpaceEventsTest, BodiesRaiseWakeAndSleep) {
    space = core::make<rigid::space::Space>();
    auto body = testsupport::bodyWith(testsupport::boxPolygon(1, 1), 20, 0);
    space->get_bodies()->push(body);
    int wakes = 0;
    int sleeps = 0;
    auto count = [](int& n) {
        return core::make<core::Function>([&n](std::span<const core::Value>) {
            ++n;
            return core::Value();
        });
    };
    space->get_listeners()->push(core::make<rigid::callbacks::BodyListener>(
        CbEvent::get_WAKE(), core::Value(CbType::get_ANY_BODY()), count(wakes)));
    space->get_listeners()->push(core::make<rigid::callbacks::BodyListener>(
        CbEvent::get_SLEEP(), core::Value(CbType::get_ANY_BODY()), count(sleeps)));
    step(70);
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(wakes, 0);
    // Woken between steps: the WAKE comes with the next step.
    body->set_velocity(Vec2::weak(1, 0));
    EXPECT_EQ(wakes, 0);
    step();
    EXPECT_EQ(wakes, 1);
}

}  // namespace space_events_test
