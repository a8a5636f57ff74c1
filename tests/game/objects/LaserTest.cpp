// The laser shot: its colour and power, its speed and its pace under late
// frames, its lifespan and poof, the arena's edges, the pool in the laser
// layer, and the touches the world reports against a knight's two boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>

#include "core/Error.h"
#include "core/Record.h"
#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/Interactor.h"
#include "rigid/space/Space.h"
#include "support/TraceCapture.h"
#include "support/game/ArenaWorld.h"
#include "support/game/RecordingSounds.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/extensionClasses/Collider.h"

namespace laser_test {

using objects::Laser;
using orb::addons::rigid::OrbRigidState;
using utilities::Globals;
using utilities::extensionClasses::Collider;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A member whose update runs a function: fires shots from inside an update,
// in a layer before the laser layer, as a knight does.
class Trigger : public orb::OrbBasic {
public:
    // Held while it runs: it may clear itself.
    void update() override {
        if (const std::function<void()> run = onUpdate) run();
    }
    std::function<void()> onUpdate;
};

class LaserTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        // Frames on time.
        Globals::elapsedTime = 16;
        addLaserPicture();
        assets.addPicture("assets/p1lance.png", core::make<platform::display::BitmapData>(748, 7, true, 0xFFFFFFFF));
        assets.addPicture("assets/powerups/p1deathray.png",
                          core::make<platform::display::BitmapData>(6102, 18, true, 0xFFFFFFFF));
        Globals::lanceLayer = core::make<orb::group::OrbGroup>();
        Globals::laserLayer = core::make<orb::group::OrbGroup>();
        Globals::collisionLayer = core::make<orb::group::OrbGroup>();
        // The match's order: the knights, then the shots, then the hit boxes.
        world.state->add(trigger);
        world.state->add(Globals::laserLayer);
        world.state->add(Globals::collisionLayer);
        // In no layer that updates: the tests put its lance's marker.
        knight = core::make<objects::Player>(0);
    }
    void TearDown() override {
        Globals::elapsedTime = 0;
        Globals::resetForTests();
    }

    // Eleven frames of 30 x 6.
    virtual void addLaserPicture() {
        assets.addPicture("assets/laser.png", core::make<platform::display::BitmapData>(330, 6, true, 0xFFFFFFFF));
    }
    // The lance's marker on (x, y), the lance turned to the angle.
    void aim(double x, double y, double angle = 0) {
        knight->lance->laserOrigin->set_x(x);
        knight->lance->laserOrigin->set_y(y);
        knight->lance->set_angle(angle);
    }
    core::Ref<Laser> fire(double x, double y, double angle = 0, int32_t power = 1) {
        aim(x, y, angle);
        return Laser::ShootNormalLaser(knight.get(), power);
    }
    // Fires from inside the next world update, as a knight does.
    core::Ref<Laser> fireInUpdate(double x, double y, double angle = 0) {
        core::Ref<Laser> shot;
        trigger->onUpdate = [&] {
            shot = fire(x, y, angle);
            trigger->onUpdate = nullptr;
        };
        world.update();
        return shot;
    }
    static double headX(const Laser& shot) { return shot.x + shot.origin->x; }
    static double headY(const Laser& shot) { return shot.y + shot.origin->y; }
    static bool inWorld(const Laser& shot) { return shot.collider->body->get_space() == OrbRigidState::space; }
    int32_t existingShots() const {
        int32_t n = 0;
        for (const auto& m : Globals::laserLayer->members) n += m && m->exists ? 1 : 0;
        return n;
    }

    // Missing pictures and shots at no place are traced.
    testsupport::TraceCapture traces;
    orbscene::EngineSetup engine{640, 360};
    orbscene::TestAssets assets;
    testsupport::RecordingSounds sounds;
    testsupport::ArenaWorld world;
    core::Ref<Trigger> trigger = core::make<Trigger>();
    core::Ref<objects::Player> knight;
};

TEST_F(LaserTest, AShotStartsWithItsHeadOnTheMarkerInItsKnightsColour) {
    const core::Ref<Laser> shot = fire(200, 150, 30);
    EXPECT_EQ(shot->origin->x, 26);
    EXPECT_EQ(shot->origin->y, 3);
    EXPECT_EQ(headX(*shot), 200);
    EXPECT_EQ(headY(*shot), 150);
    EXPECT_EQ(shot->angle, 30);
    EXPECT_EQ(shot->lifespan, 200);
    EXPECT_EQ(shot->player.get(), knight.get());
    EXPECT_EQ(shot->frameWidth, 30);
    EXPECT_EQ(shot->collider->size->x, 30);
    EXPECT_EQ(shot->collider->size->y, 6);
    EXPECT_TRUE(inWorld(*shot));
    EXPECT_EQ(Globals::laserLayer->members.size(), 1u);
    EXPECT_EQ(Globals::collisionLayer->members.back(), shot->collider);

    struct Case {
        int32_t playerID;
        int32_t power;
        int32_t frame;  // -1: the frame shown before
    } cases[] = {
        {0, 1, 0}, {0, 3, 1},  {1, 1, 2},  {2, 1, 4},  {2, 3, 5},
        {3, 3, 7}, {2, 2, -1}, {2, 0, -1}, {4, 1, -1}, {-1, 3, -1},
    };
    for (const Case& c : cases) {
        knight->playerID = 1;
        shot->Init(200, 150, knight.get(), 3);
        ASSERT_EQ(shot->animation->frameIndex, 3);
        knight->playerID = c.playerID;
        shot->Init(200, 150, knight.get(), c.power, -10);
        EXPECT_EQ(shot->animation->frameIndex, c.frame < 0 ? 3 : c.frame) << c.playerID << " power " << c.power;
        EXPECT_EQ(shot->powerlevel, c.power);
        EXPECT_EQ(shot->angle, 20) << "the lance's angle plus the offset";
    }
}

TEST_F(LaserTest, TheSpeedIsFixedAtFiringByTheKnightAndTheGameSpeed) {
    struct Case {
        double knightSpeed, multiplier, base, speed;
    } cases[] = {
        {150, 1, 1, 487.5},
        {150, 1.5, 1, 731.25},
        {300, 1, 2, 1950},
        {0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        knight->speed = c.knightSpeed;
        Globals::gameSpeedMultiplier = c.multiplier;
        Globals::gameSpeedBase = c.base;
        const core::Ref<Laser> shot = fire(320, 180);
        EXPECT_DOUBLE_EQ(shot->speed, c.speed) << c.knightSpeed << " x " << c.multiplier << " x " << c.base;
        Globals::gameSpeedMultiplier = 1.8;
        EXPECT_DOUBLE_EQ(shot->speed, c.speed) << "shots in flight keep their speed";
    }
}

TEST_F(LaserTest, EachShotPlaysOneNoteOfItsSize) {
    fire(320, 180, 0, 1);
    fire(320, 180, 0, 3);
    ASSERT_EQ(sounds.played.size(), 2u);
    EXPECT_NE(sounds.played[0].path.find("/LL"), std::string::npos) << sounds.played[0].path;
    EXPECT_NE(sounds.played[1].path.find("/BL"), std::string::npos) << sounds.played[1].path;
}

TEST_F(LaserTest, AShotCoversItsSpeedTimesTheRealLengthOfTheFrame) {
    struct Case {
        int32_t frameMilliseconds;
        double elapsed;
        double angle;
        double factor;
        double dx, dy;
    } cases[] = {
        {16, 0.016, 0, 0, 7.8, 0},
        {32, 0.016, 0, 1, 15.6, 0},
        {24, 0.016, 90, 0.5, 0, 11.7},
        {8, 0.016, 180, -0.5, -3.9, 0},
        {0, 0, 0, 0, 0, 0},   // not a number: on time
        {32, 0, 0, 0, 0, 0},  // a step of no game time: on time, and nowhere to go
    };
    for (const Case& c : cases) {
        const core::Ref<Laser> shot = fire(320, 180, c.angle);
        ASSERT_DOUBLE_EQ(shot->speed, 487.5);
        Globals::elapsedTime = c.frameMilliseconds;
        orb::OrbG::elapsed = c.elapsed;
        shot->update();
        EXPECT_EQ(shot->slowDownFactor, c.factor) << c.frameMilliseconds << " ms";
        EXPECT_NEAR(headX(*shot) - 320, c.dx, 1e-9) << c.frameMilliseconds << " ms, angle " << c.angle;
        EXPECT_NEAR(headY(*shot) - 180, c.dy, 1e-9) << c.frameMilliseconds << " ms, angle " << c.angle;
        EXPECT_FALSE(shot->destroyAfterAnimation);
        shot->kill();
    }
}

TEST_F(LaserTest, AnOldShotIsMarkedInTheUpdateAfterItsLifespanAndKilledAfterItsPoof) {
    struct Case {
        double lifespan;
        int32_t markedIn;
    } cases[] = {{200, 201}, {5, 6}, {0, 1}, {-3, 1}};
    for (const Case& c : cases) {
        Globals::laserLifespan = c.lifespan;
        const core::Ref<Laser> shot = fire(320, 180);
        shot->speed = 0;
        int32_t updates = 0;
        while (!shot->destroyAfterAnimation && updates < 1000) {
            shot->update();
            ++updates;
        }
        EXPECT_EQ(updates, c.markedIn) << "lifespan " << c.lifespan;
        EXPECT_TRUE(inWorld(*shot)) << "the box stays for the step's other contacts";

        shot->update();
        EXPECT_EQ(shot->animation->get_name().value_or(""), "poof");
        EXPECT_EQ(shot->animation->frameIndex, 8);
        EXPECT_FALSE(inWorld(*shot));
        // Three frames at 10 per second are 0.3 s: the poof has played
        // once 19 steps of 16 ms have passed, and the shot's next update
        // kills it.
        int32_t poofUpdates = 1;
        while (shot->exists && poofUpdates < 1000) {
            shot->update();
            ++poofUpdates;
        }
        EXPECT_EQ(poofUpdates, 20) << "lifespan " << c.lifespan;
        EXPECT_FALSE(shot->alive);
        EXPECT_EQ(shot->animation->frameIndex, 10);
    }
}

TEST_F(LaserTest, AShotWhoseHeadLeavesTheArenaIsMarkedThereAndStopsInTheNextUpdate) {
    struct Case {
        double x, y;
        bool out;
    } cases[] = {
        {636, 180, false},  {636.5, 180, true}, {4, 180, false},    {3.999, 180, true}, {320, 356, false},
        {320, 356.1, true}, {320, 4, false},    {320, 3.9, true},   {kNaN, 180, true},  {320, kNaN, true},
        {kInf, 180, true},  {-kInf, 180, true}, {320, -kInf, true}, {kNaN, kNaN, true},
    };
    for (const Case& c : cases) {
        const core::Ref<Laser> shot = fire(c.x, c.y);
        shot->speed = 0;
        shot->update();
        EXPECT_EQ(shot->destroyAfterAnimation, c.out) << c.x << ", " << c.y;
        const double boxX = shot->collider->body->get_position()->get_x();
        EXPECT_TRUE(std::isfinite(boxX)) << "the world never sees a position that is not a number";
        shot->kill();
    }

    // At 7.8 pixels an update from 630 the head passes 636 in the first.
    const core::Ref<Laser> shot = fire(630, 180);
    shot->update();
    EXPECT_TRUE(shot->destroyAfterAnimation);
    EXPECT_NEAR(headX(*shot), 637.8, 1e-9);
    shot->update();
    EXPECT_NEAR(headX(*shot), 637.8, 1e-9) << "stopped";
    EXPECT_EQ(shot->velocity->x, 0);
}

TEST_F(LaserTest, RecycleReusesADeadShotWithItsBoxBackOnItInTheSameUpdate) {
    const core::Ref<Laser> first = fire(100, 100);
    const core::Ref<Laser> second = fire(100, 120);
    EXPECT_NE(first, second) << "no dead shot: a new one";
    EXPECT_EQ(Globals::laserLayer->members.size(), 2u);

    first->destroyAfterAnimation = true;
    for (int i = 0; i < 100 && first->exists; ++i) world.update();
    ASSERT_FALSE(first->exists);
    ASSERT_FALSE(inWorld(*first));
    const double vanishedX = first->collider->body->get_position()->get_x();

    const core::Ref<Laser> again = fireInUpdate(400, 250, 90);
    EXPECT_EQ(again, first) << "the dead shot is taken again";
    EXPECT_EQ(Globals::laserLayer->members.size(), 2u);
    EXPECT_TRUE(again->alive);
    EXPECT_FALSE(again->destroyAfterAnimation);
    EXPECT_EQ(again->lifespan, 199) << "one update flown";
    EXPECT_TRUE(inWorld(*again));
    // Fired, flown 7.8 down and its box placed, all before the next step.
    const double boxX = again->collider->body->get_position()->get_x();
    const double boxY = again->collider->body->get_position()->get_y();
    EXPECT_NE(boxX, vanishedX);
    EXPECT_NEAR(boxX, 400, 1e-6);
    EXPECT_NEAR(boxY, 257.8, 1e-6);
    EXPECT_NEAR(headY(*again), 257.8, 1e-9);
}

TEST_F(LaserTest, ThePoolHoldsAsManyShotsAsWereEverOutAtOnce) {
    // A standing shot every 24 updates (the cooldown), each living its full
    // span: 200 updates of flight and 20 of poof.
    knight->speed = 0;
    int32_t updates = 0;
    int32_t fired = 0;
    trigger->onUpdate = [&] {
        if (updates++ % 24 != 0) return;
        static_cast<void>(fire(320, 180));
        ++fired;
    };
    int32_t mostAtOnce = 0;
    for (int i = 0; i < 2000; ++i) {
        world.update();
        mostAtOnce = std::max(mostAtOnce, existingShots());
    }
    EXPECT_EQ(fired, 84);
    EXPECT_EQ(mostAtOnce, 10);
    EXPECT_EQ(static_cast<int32_t>(Globals::laserLayer->members.size()), mostAtOnce);
}

// A match makes as many spare shots per knight as MostInFlight says: just
// as many as a knight on rapid fire really has out at once, standing shots
// that live their whole span (no match reaches that bound with every knight
// at once, so a count one short is caught here). The volleys of the normal
// cooldown are put out of the way, so the rapid-fire count is the one that
// answers.
TEST_F(LaserTest, MostInFlightCoversAKnightOnRapidFire) {
    Globals::laserCooldown = 1e6;
    knight->speed = 0;
    knight->rapidFire = true;
    trigger->onUpdate = [this] {
        aim(320, 180);
        knight->ShootCheck();
    };
    for (const double cooldown : {24.0, 50.0}) {
        SCOPED_TRACE(cooldown);
        Globals::rapidFireCooldown = cooldown;
        int32_t mostAtOnce = 0;
        for (int i = 0; i < 1000; ++i) {
            world.update();
            mostAtOnce = std::max(mostAtOnce, existingShots());
        }
        EXPECT_EQ(static_cast<int32_t>(Laser::MostInFlight()), mostAtOnce);
        // The next cooldown's shots start from none in flight.
        for (const auto& member : Globals::laserLayer->members) member->kill();
    }
}

TEST_F(LaserTest, ShotsAreNeverMadeWithoutAnArmedKnight) {
    EXPECT_THROW(Laser::ShootNormalLaser(nullptr), core::Error);
    EXPECT_THROW(Laser::Recycle(0, 0, nullptr), core::Error);
    auto unarmed = core::make<objects::Player>(1);
    unarmed->lance = nullptr;
    EXPECT_THROW(Laser::ShootNormalLaser(unarmed.get()), core::Error);
    EXPECT_TRUE(Globals::laserLayer->members.empty());
}

class LaserWithoutPictureTest : public LaserTest {
protected:
    void addLaserPicture() override {}
};

TEST_F(LaserWithoutPictureTest, AShotStillGoesBackToThePool) {
    const core::Ref<Laser> shot = fire(320, 180);
    shot->destroyAfterAnimation = true;
    shot->update();
    EXPECT_TRUE(traces.contains("assets/laser.png"));
    EXPECT_FALSE(shot->exists) << "no poof to wait for";
    EXPECT_EQ(fire(320, 180), shot);
}

// A knight's two hit boxes around the pivot P = (300, 200) (body 16 x 8,
// face 27 x 3 at (4, -1), as the knight makes them), and a listener that
// counts the shots' BEGIN touches on them and marks each shot hit, as the
// match's rule does.
class LaserHitTest : public LaserTest {
protected:
    void SetUp() override {
        LaserTest::SetUp();
        target = core::make<orb::OrbSprite>(300, 200);
        Globals::collisionLayer->add(
            core::make<Collider>(target.get(), Globals::collisionTypeHorse, core::make<orb::util::OrbPoint>(16, 8)));
        Globals::collisionLayer->add(core::make<Collider>(target.get(), Globals::collisionTypeHorse,
                                                          core::make<orb::util::OrbPoint>(27, 3),
                                                          core::make<orb::util::OrbPoint>(4, -1)));
        auto handler = core::make<core::Function>([this](std::span<const core::Value> args) {
            ++begins;
            auto cb = args[0].as<rigid::callbacks::InteractionCallback>();
            auto shot = cb->get_int1()->get_userData()->get("parent").as<Laser>();
            if (shot) shot->destroyAfterAnimation = true;
            return core::Value();
        });
        OrbRigidState::space->get_listeners()->add(core::make<rigid::callbacks::InteractionListener>(
            rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_SENSOR(),
            core::Value(Globals::collisionTypeLaser), core::Value(Globals::collisionTypeHorse), handler));
    }

    core::Ref<orb::OrbSprite> target;
    int32_t begins = 0;
};

TEST_F(LaserHitTest, AShotTouchesEachBoxItOverlapsInTheStepThatMarksItAndNoMore) {
    struct Case {
        const char* what;
        double x, y, angle;
        int32_t begins;
    } cases[] = {
        // Flies on 7.8 before the first step sees it: head at (303.8, 200),
        // over both boxes at once. Both touches count.
        {"over both boxes", 296, 200, 0, 2},
        // 6 above the pivot: its box (6 high) overlaps the body's (8 high)
        // by a pixel and misses the face's.
        {"into the body box", 240, 194, 0, 1},
        {"past both", 240, 170, 0, 0},
        // The face box reaches further right: it is touched first, and the
        // shot stops before it reaches the body box.
        {"from the right", 360, 200, 180, 1},
    };
    for (const Case& c : cases) {
        begins = 0;
        const core::Ref<Laser> shot = fireInUpdate(c.x, c.y, c.angle);
        for (int i = 0; i < 30; ++i) world.update();
        EXPECT_EQ(begins, c.begins) << c.what;
        EXPECT_EQ(shot->destroyAfterAnimation, c.begins > 0) << c.what;
        // Out of the way of the next case.
        shot->kill();
        shot->collider->kill();
    }
}

TEST_F(LaserHitTest, AMarkedShotRaisesNoNewTouchesFromItsNextUpdate) {
    const core::Ref<Laser> shot = fireInUpdate(296, 200);
    world.update();
    // Marked by the first touch of the step; the second still counts, and
    // the shot's own update later in this update takes its box out.
    ASSERT_EQ(begins, 2);
    ASSERT_TRUE(shot->destroyAfterAnimation);
    EXPECT_FALSE(inWorld(*shot));
    // The knight rides off and back over the standing shot.
    target->set_x(400);
    world.update();
    target->set_x(300);
    for (int i = 0; i < 5; ++i) world.update();
    EXPECT_EQ(begins, 2);
}

}  // namespace laser_test
