// The knight: its making, steering, slide, wrap-around, charge shown on the
// lance, the phases of a life, the spawn-point choice and the timed
// power-ups, in a real arena with a real keyboard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "core/Reservations.h"
#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "objects/Terrain.h"
#include "orb/OrbG.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/effects/particles/OrbTypedEmitter.h"
#include "orb/group/OrbGroup.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/PngCodec.h"
#include "platform/system/Random.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/phys/Interactor.h"
#include "rigid/space/Space.h"
#include "support/FilledRooms.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"
#include "support/game/KnightArena.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/PickUpCounts.h"
#include "utilities/PowerUpType.h"
#include "utilities/extensionClasses/Collider.h"
#include "utilities/extensionClasses/OrbParticleExt.h"

namespace player_test {

using objects::Player;
using utilities::Globals;

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        Globals::elapsedTime = 16;
        _keys = orb::OrbG::keys;
        orb::OrbG::keys = keyboard = core::make<orb::input::keyboard::OrbKeyboard>();
        utilities::InputHelper::Init(false);
        arena = std::make_unique<testsupport::KnightArena>();
        orb::util::OrbRandom::seedAll(7);
    }
    void TearDown() override {
        arena.reset();
        orb::OrbG::keys = _keys;
        Globals::elapsedTime = 0;
        Globals::resetForTests();
    }

    void key(const std::string& name, bool down) { keyboard->updateKeyStates(keyboard->getKeyCode(name), down); }
    // One update step of the arena, after the keyboard has been sampled.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            keyboard->update();
            arena->update();
        }
    }
    static std::string playing(const orb::OrbSprite& sprite) { return sprite.animation->get_name().value_or(""); }
    // Steps until the knight is alive again (or 1000 steps).
    int stepsUntilAlive(Player& knight) {
        int n = 0;
        while (n < 1000 && (knight.isRespawning || knight._invulnerable > 0)) {
            step();
            ++n;
        }
        return n;
    }

    orbscene::EngineSetup engine{640, 360};
    core::Ref<orb::input::keyboard::OrbKeyboard> keyboard;
    std::unique_ptr<testsupport::KnightArena> arena;

private:
    core::Ref<orb::input::keyboard::OrbKeyboard> _keys;
};

TEST_F(PlayerTest, EachSlotStartsNearItsCornerWithItsLanceFlameAndHitBoxes) {
    struct Case {
        int32_t id;
        double centreX, centreY, angle;
        const char* name;
    };
    const Case cases[] = {{0, 128, 288, 0, nullptr},
                          {1, 512, 288, 180, nullptr},
                          {2, 128, 72, 0, nullptr},
                          {3, 512, 72, 180, nullptr},
                          // Outside the tables: their empty values, never a crash.
                          {7, 0, 0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto knight = arena->knight(c.id);
        EXPECT_EQ(knight->x + knight->width / 2, c.centreX);
        EXPECT_EQ(knight->y + knight->height / 2, c.centreY);
        EXPECT_EQ(knight->angle, c.angle);
        if (c.name) {
            EXPECT_EQ(knight->_name, c.name);
        } else {
            EXPECT_EQ(knight->_name, Globals::playerNames[c.id]);
        }
        EXPECT_EQ(knight->origin->x, 14);
        EXPECT_EQ(knight->origin->y, 9);
        EXPECT_EQ(knight->health, 3);
        EXPECT_EQ(knight->speed, 150);
        EXPECT_EQ(knight->_laserCooldown, 10);
        EXPECT_FALSE(knight->allowShooting);
        ASSERT_EQ(knight->_children.size(), 2u);
        EXPECT_EQ(knight->_children[0], knight->lance);
        EXPECT_EQ(knight->_childrenOffset[0]->x, 13);
        EXPECT_EQ(knight->_children[1], knight->hasteFlame);
        EXPECT_EQ(knight->_childrenOffset[1]->x, -30);
        EXPECT_EQ(knight->_childrenOffset[1]->y, 3);
        EXPECT_FALSE(knight->hasteFlame->visible);
        EXPECT_FALSE(knight->_respawnSprite->visible);
        if (c.id < 4) {
            EXPECT_EQ(playing(*knight->_respawnSprite), "empty");
        }
        EXPECT_EQ(knight->colliderBody->parentOffset->x, 0);
        EXPECT_EQ(knight->colliderFace->parentOffset->x, 4);
        EXPECT_EQ(knight->colliderFace->parentOffset->y, -1);
        // Its hit boxes and its lance's, each named once and no slot empty:
        // the room made for spare knights' boxes counts these.
        const auto boxes = knight->hitBoxes();
        std::vector<const utilities::extensionClasses::Collider*> named(boxes.begin(), boxes.end());
        std::vector<const utilities::extensionClasses::Collider*> own{
            knight->colliderBody.get(), knight->colliderFace.get(), knight->lance->collider.get(),
            knight->lance->colliderDeathray.get()};
        std::sort(named.begin(), named.end());
        std::sort(own.begin(), own.end());
        EXPECT_EQ(named, own);
    }
}

TEST_F(PlayerTest, AKnightWithoutPicturesStillDiesAndComesBack) {
    auto knight = arena->knight(7);
    knight->Respawn(true);
    EXPECT_LT(stepsUntilAlive(*knight), 60);
    EXPECT_FALSE(knight->isRespawning);
    EXPECT_EQ(knight->alpha, 1);
}

TEST_F(PlayerTest, TurningScalesWithTheFrameTimeAndANaNCountsAsALateFrame) {
    struct Case {
        int32_t elapsedTime;
        double stepSeconds;
        double degreesPerStep;
    };
    // 16 ms on time; 32 ms twice the step; no game time gives no number or
    // an infinite one, which count as 1.
    const Case cases[] = {{16, 0.016, 3}, {32, 0.016, 6}, {0, 0, 6}, {16, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedTime);
        auto knight = arena->knight(0);
        knight->_isTurningRight = true;
        Globals::elapsedTime = c.elapsedTime;
        orb::OrbG::elapsed = c.stepSeconds;
        const double before = knight->angle;
        for (int i = 0; i < 30; ++i) knight->update();
        EXPECT_NEAR(knight->angle - before, 30 * c.degreesPerStep, 1e-9);
        EXPECT_TRUE(std::isfinite(knight->x) && std::isfinite(knight->y));
        knight->kill();
    }
}

TEST_F(PlayerTest, TurnLatchesFollowPressAndReleaseEvents) {
    auto knight = arena->knight(0);
    const double start = knight->angle;
    key("LEFT", true);
    step();
    EXPECT_DOUBLE_EQ(knight->angle, start - 3);
    key("RIGHT", true);
    step(5);
    EXPECT_DOUBLE_EQ(knight->angle, start - 3) << "both held: straight on";
    key("LEFT", false);
    step();
    EXPECT_DOUBLE_EQ(knight->angle, start) << "right alone turns right";
    key("RIGHT", false);
    step(3);
    EXPECT_DOUBLE_EQ(knight->angle, start);

    // Pressed in the other order; a steer block holds the latches but not
    // the turn.
    key("RIGHT", true);
    key("LEFT", true);
    step();
    EXPECT_DOUBLE_EQ(knight->angle, start);
    knight->steerblock = true;
    key("LEFT", false);
    step(2);
    EXPECT_DOUBLE_EQ(knight->angle, start);
    knight->steerblock = false;
    step();
    EXPECT_DOUBLE_EQ(knight->angle, start + 3);
}

TEST_F(PlayerTest, ASlideKeepsItsVelocityFor45StepsWhileTheKnightTurns) {
    auto knight = arena->knight(0);
    key("RIGHT", true);
    step(10);
    key("DOWN", true);
    step();  // step n: the slide starts with this step's velocity
    const double slideX = knight->internalVelocity->x;
    const double slideY = knight->internalVelocity->y;
    EXPECT_EQ(knight->_powerSlideTimer, 45);
    key("DOWN", false);
    for (int i = 1; i <= 45; ++i) {
        step();
        ASSERT_EQ(knight->internalVelocity->x, slideX) << "step n + " << i;
        ASSERT_EQ(knight->internalVelocity->y, slideY);
    }
    step();  // n + 46: along the new heading again
    const double a = knight->angle * std::numbers::pi / 180;
    EXPECT_NEAR(knight->internalVelocity->x, 150 * std::cos(a), 1e-9);
    EXPECT_NEAR(knight->internalVelocity->y, 150 * std::sin(a), 1e-9);
    EXPECT_EQ(knight->_powerSlideTimer, 0);
}

TEST_F(PlayerTest, LeavingOnTheLeftComesInOnTheRightWithTheLanceInTheSameUpdate) {
    auto knight = arena->knight(0);
    knight->set_angle(180);
    knight->set_x(3 - knight->origin->x);  // centre at 3: out
    step();
    EXPECT_NEAR(knight->x + knight->origin->x, 635 - 2.4, 1e-9) << "landed on 635, then rode on";
    EXPECT_GT(knight->lance->x, 580) << "the lance came along";
    EXPECT_GT(knight->hasteFlame->x, 580);
}

TEST_F(PlayerTest, TheLanceTipShowsTheChargeByStepAfterAShot) {
    struct Case {
        bool holdPosition;
        int stepsAfterShot;
        const char* tip;
    };
    // Levels 2 and 3 leave the reloading loop running; level 4 swells.
    const Case cases[] = {{false, 0, "lowPowerLoop"},  {false, 22, "lowPowerLoop"}, {false, 23, "lowPowerLoop"},
                          {false, 94, "lowPowerLoop"}, {false, 95, "HighPowerIn"},  {true, 22, "lowPowerLoop"},
                          {true, 23, "HighPowerIn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.holdPosition) + " " + std::to_string(c.stepsAfterShot));
        auto knight = arena->knight(0);
        knight->allowShooting = true;
        knight->holdPosition = c.holdPosition;
        step(12);  // the start cooldown of 10 has run out
        key("UP", true);
        step();
        key("UP", false);
        ASSERT_TRUE(knight->lastShotLocation) << "a normal shot was fired";
        EXPECT_EQ(knight->_laserCooldown, 23);
        EXPECT_EQ(knight->_laserOverload, 1);
        step(c.stepsAfterShot);
        EXPECT_EQ(playing(*knight->lance), c.tip);
        knight->kill();
        Globals::playerLayer->remove(knight);
    }
}

TEST_F(PlayerTest, ShootingNeedsANewPressAndRapidFireNeedsNone) {
    auto knight = arena->knight(0);
    knight->allowShooting = true;
    step(12);
    key("UP", true);
    step();
    ASSERT_TRUE(knight->lastShotLocation);
    const double shotAt = knight->lastShotLocation->x;
    step(40);  // held past the cooldown: no second shot
    EXPECT_EQ(knight->_laserOverload, 41);
    EXPECT_EQ(knight->lastShotLocation->x, shotAt);
    key("UP", false);

    knight->rapidFire = true;
    std::vector<double> cooldowns;
    for (int i = 0; i < 13; ++i) {
        step();
        cooldowns.push_back(knight->_laserCooldown);
    }
    EXPECT_FALSE(knight->lastShotLocation);
    // Fires in the first step (the cooldown had run out), then every 6.
    EXPECT_EQ(cooldowns, (std::vector<double>{5, 4, 3, 2, 1, 0, 5, 4, 3, 2, 1, 0, 5}));
    EXPECT_EQ(knight->_laserOverload, 54) << "rapid fire does not spend the charge";
}

TEST_F(PlayerTest, EachShotMovesTheMarkerUnlessSomeoneHoldsTheLastOne) {
    auto knight = arena->knight(0);
    knight->allowShooting = true;
    auto shoot = [&] {
        step(30);  // past the cooldown
        key("UP", true);
        step();
        key("UP", false);
        EXPECT_NEAR(knight->lastShotLocation->x, knight->x - knight->velocity->x * 0.016 + knight->origin->x, 1e-9)
            << "where the knight was as it fired";
        return knight->lastShotLocation.get();
    };
    const orb::util::OrbPoint* first = shoot();
    EXPECT_EQ(shoot(), first) << "one point, moved";
    const core::Ref<orb::util::OrbPoint> held = knight->lastShotLocation;
    const double heldX = held->x;
    EXPECT_NE(shoot(), held.get());
    EXPECT_EQ(held->x, heldX) << "a point someone holds stays where it was";
}

TEST_F(PlayerTest, BloodGraphicsStayCachedUntilTheCacheIsCleared) {
    auto knight = arena->knight(0);
    knight->BloodExplosion(0, 0, 0, true);
    ASSERT_GT(Globals::bloodParts->length, 0);
    auto drop = core::ref_cast<orb::OrbSprite>(Globals::bloodParts->members[0]);
    const std::string key = drop->cachedGraphics->key.value_or("");
    // Every particle that showed it now shows something else.
    for (const auto& member : Globals::bloodParts->members)
        core::ref_cast<orb::OrbSprite>(member)->makeGraphic(7, 7, 0xFF123456);
    EXPECT_TRUE(orb::OrbG::bitmap->checkCache(key)) << "the next burst finds it";
    orb::OrbG::bitmap->clearCache();
    EXPECT_FALSE(orb::OrbG::bitmap->checkCache(key)) << "gone with the state";
}

TEST_F(PlayerTest, ALifeRunsDyingRespawningAndFortyInvulnerableSteps) {
    auto knight = arena->knight(0);
    arena->knight(1);
    knight->allowShooting = true;
    knight->Respawn(true, 150, 0, 0);
    EXPECT_TRUE(knight->isRespawning);
    EXPECT_TRUE(knight->steerblock);
    EXPECT_EQ(knight->_deathAnimation, 30);
    ASSERT_TRUE(knight->_bloodEmitter);
    EXPECT_EQ(knight->_bloodEmitter->length, 25);

    int dying = 0;
    while (knight->_deathAnimation > 0 && dying < 500) {
        step();
        ++dying;
        if (knight->_deathAnimation > 0) {
            ASSERT_EQ(knight->velocity->x, 0);
        }
    }
    // 9 frames at 20 per second, checked once per 16 ms step.
    EXPECT_GE(dying, 27);
    EXPECT_LE(dying, 30);
    EXPECT_EQ(knight->_spawnAnimation, 60);
    EXPECT_EQ(knight->alpha, 0);

    int respawning = 0;
    while (knight->_spawnAnimation > 0 && respawning < 500) {
        step();
        ++respawning;
    }
    EXPECT_EQ(knight->alpha, 1);
    EXPECT_FALSE(knight->steerblock);
    EXPECT_EQ(knight->_laserOverload, 95);
    EXPECT_EQ(knight->_invulnerable, 40);
    EXPECT_DOUBLE_EQ(knight->speedProportion, 0.05);

    for (int i = 1; i <= 39; ++i) {
        step();
        ASSERT_TRUE(knight->isRespawning);
        ASSERT_EQ(knight->lance->visible, (40 - i) % 2 == 0) << "the lance blinks";
    }
    EXPECT_NEAR(knight->speedProportion, 1.22, 1e-9);
    EXPECT_FALSE(knight->allowMovement);
    step();
    EXPECT_EQ(knight->_invulnerable, 0);
    EXPECT_EQ(knight->speedProportion, -1);
    EXPECT_TRUE(knight->allowMovement);
    EXPECT_TRUE(knight->isRespawning) << "until the first alive step";
    step();
    EXPECT_FALSE(knight->isRespawning);
}

TEST_F(PlayerTest, ADyingKnightStaysDeadWhileTheGameIsOver) {
    auto knight = arena->knight(0);
    knight->Respawn(true);
    Globals::gameOver = true;
    step(200);
    EXPECT_EQ(knight->_deathAnimation, 30);
    EXPECT_EQ(playing(*knight), "death");
    EXPECT_EQ(knight->_spawnAnimation, 0);
}

TEST_F(PlayerTest, NothingMovesOnceEverythingStops) {
    auto knight = arena->knight(0);
    step();
    Globals::gameOverStopEverything = true;
    const double x = knight->x;
    const double counter = knight->lastKillCounter;
    step(10);
    EXPECT_EQ(knight->x, x);
    EXPECT_EQ(knight->lastKillCounter, counter);
}

class SpawnChoiceTest : public PlayerTest {
protected:
    // Nine points on a line from a knight at (0, 0), at these distances.
    void pointsAt(const std::vector<double>& distances) {
        auto points = std::make_shared<objects::Terrain::SpawnPointList>();
        for (double d : distances) points->push_back(core::make<orb::util::OrbPoint>(d, 0));
        objects::Terrain::spawnPoints = points;
    }
    // What randomInt(0, 2) will draw next.
    static int32_t nextPick(uint64_t seed) {
        platform::system::Random::seed(seed);
        const int32_t pick = Globals::randomInt(0, 2);
        platform::system::Random::seed(seed);
        return pick;
    }
};

TEST_F(SpawnChoiceTest, TheBestPointOrTheOneItTookOverFrom) {
    auto knight = arena->knight(0);
    auto other = arena->knight(1);
    other->reset(0, 0);
    pointsAt({10, 50, 30, 40, 20, 60, 5, 5, 5});
    bool sawBest = false;
    bool sawRunnerUp = false;
    for (uint64_t seed = 1; seed < 20; ++seed) {
        const int32_t pick = nextPick(seed);
        knight->Respawn(false);
        EXPECT_EQ(knight->x, pick == 0 ? 60 : 50) << "seed " << seed;
        EXPECT_EQ(knight->y, 0);
        (pick == 0 ? sawBest : sawRunnerUp) = true;
    }
    EXPECT_TRUE(sawBest && sawRunnerUp);
}

TEST_F(SpawnChoiceTest, TiesKeepTheEarlierPointAndALoneKnightTakesTheFirst) {
    auto knight = arena->knight(0);
    auto other = arena->knight(1);
    other->reset(0, 0);
    pointsAt({30, 70, 70, 10});
    for (uint64_t seed = 1; seed < 8; ++seed) {
        const int32_t pick = nextPick(seed);
        knight->Respawn(false);
        EXPECT_EQ(knight->x, pick == 0 ? 70 : 30);
    }
    Globals::playerLayer->remove(other);
    for (uint64_t seed = 1; seed < 8; ++seed) {
        platform::system::Random::seed(seed);
        knight->Respawn(false);
        EXPECT_EQ(knight->x, 30) << "every point ties: best and runner-up are the first";
    }
}

TEST_F(SpawnChoiceTest, WithNoSpawnPointTheKnightComesBackWhereItFell) {
    auto knight = arena->knight(0);
    knight->reset(200, 100);
    objects::Terrain::spawnPoints = nullptr;
    knight->kill();
    knight->Respawn(false);
    EXPECT_EQ(knight->x, 200);
    EXPECT_EQ(knight->y, 100);
    EXPECT_TRUE(knight->alive);
    EXPECT_EQ(knight->health, 3);
}

TEST_F(PlayerTest, OnePendingDeactivationCountedOnlyWhileAlive) {
    auto knight = arena->knight(0);
    std::vector<std::string> ran;
    auto action = [&ran](const char* name) { return [&ran, name](Player&) { ran.push_back(name); }; };
    knight->DelayPowerUpDeactivate(action("haste"), 300);
    step(100);
    knight->DelayPowerUpDeactivate(action("reverse"), 600);
    EXPECT_EQ(ran, (std::vector<std::string>{"haste"})) << "the first ends at once";
    step(599);
    EXPECT_EQ(ran.size(), 1u);
    step();
    EXPECT_EQ(ran, (std::vector<std::string>{"haste", "reverse"}));
    EXPECT_EQ(knight->_delayedActionTimer, -1);
    step(10);
    EXPECT_EQ(ran.size(), 2u) << "run once";

    // Frozen while dying, then ended by the respawn.
    knight->DelayPowerUpDeactivate(action("rapid"), 5);
    knight->Respawn(true);
    step(20);
    EXPECT_EQ(ran.size(), 2u);
    stepsUntilAlive(*knight);
    EXPECT_EQ(ran.back(), "rapid");
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_EQ(knight->_delayedActionTimer, -1);

    // A deactivation that resets the power-ups runs once, not for ever.
    int resets = 0;
    knight->DelayPowerUpDeactivate(
        [&resets](Player& k) {
            ++resets;
            k.ResetPowerUps();
        },
        50);
    knight->ResetPowerUps();
    EXPECT_EQ(resets, 1);

    // One that registers the next in its place, then still reads its own
    // captures: it lives until it returns, and the next one stays pending.
    ran.clear();
    auto label = std::make_shared<std::string>("first");
    knight->DelayPowerUpDeactivate(
        [&ran, label, action](Player& k) {
            k.DelayPowerUpDeactivate(action("next"), 3);
            ran.push_back(*label);
        },
        2);
    label.reset();
    step(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    step(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "next"}));
}

TEST_F(PlayerTest, HasteDoublesTheSpeedAndItsFlameGoesOutAfterwards) {
    auto knight = arena->knight(0);
    knight->EnableHaste();
    step();
    EXPECT_TRUE(knight->hasteFlame->visible);
    EXPECT_NEAR(knight->internalVelocity->x, 300, 1e-9);
    knight->DisableHaste();
    step();
    EXPECT_NEAR(knight->internalVelocity->x, 150, 1e-9);
    step(30);
    EXPECT_FALSE(knight->hasteFlame->visible) << "hidden once \"out\" has ended";
    knight->reversePower = true;
    step();
    EXPECT_NEAR(knight->internalVelocity->x, -150, 1e-9);
}

// One seed sets every random draw of the knights (blood, spawn choice,
// scatter): the same seed and input give the same arena.
TEST_F(PlayerTest, TheSameSeedRepeatsTheSameFight) {
    auto run = [this](uint64_t seed) {
        arena.reset();
        arena = std::make_unique<testsupport::KnightArena>();
        orb::util::OrbRandom::seedAll(seed);
        std::vector<core::Ref<Player>> knights;
        for (int32_t id = 0; id < 4; ++id) knights.push_back(arena->knight(id));
        knights[2]->allowShooting = true;
        knights[2]->rapidFire = true;
        std::string trace;
        for (int i = 0; i < 400; ++i) {
            if (i % 90 == 5) knights[static_cast<size_t>(i / 90 % 4)]->Respawn(true, 100, -50);
            step();
            if (i % 20 == 0) {
                for (const auto& k : knights) trace += std::to_string(k->x) + "," + std::to_string(k->y) + ";";
                trace += std::to_string(knights[2]->_laserCooldown) + "|";
                // The blood flies where the engine's generator sends it.
                for (const auto& drop : Globals::bloodParts->members)
                    if (const auto* sprite = dynamic_cast<const orb::OrbSprite*>(drop.get()))
                        trace += std::to_string(sprite->x) + "," + std::to_string(sprite->y) + ";";
            }
        }
        return trace;
    };
    const std::string first = run(11);
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
}

// A computer knight that left play and is brought back as a new one
// (setAside, then comeBackAs) fights as a knight made anew in its place:
// after the same fight of a knight that then leaves, the same seeded fight
// with the newcomer gives the same trace.
TEST_F(PlayerTest, AComputerKnightBroughtBackFightsAsOneMadeAnew) {
    auto run = [this](bool broughtBack) {
        arena.reset();
        arena = std::make_unique<testsupport::KnightArena>();
        orb::util::OrbRandom::seedAll(5);
        auto rider = arena->knight(0);
        rider->allowShooting = true;
        rider->rapidFire = true;
        // Its first life: it fights, takes a power-up's effects, dies and
        // comes back, plays its animations, charges its lance.
        core::Ref<objects::PlayerAI> leaving = arena->computer(1, 7);
        leaving->haste = true;
        for (int i = 0; i < 300; ++i) {
            if (i == 40) leaving->Respawn(true, 100, -50);
            if (i == 150) rider->Respawn(true, 60, 20);
            step();
        }
        // It leaves for good.
        Globals::playerLayer->remove(leaving, true);
        leaving->setAside();
        core::Ref<objects::PlayerAI> newcomer;
        if (broughtBack) {
            leaving->comeBackAs(3);
            Globals::playerLayer->add(leaving);
            leaving->allowShooting = true;
            newcomer = leaving;
        } else {
            newcomer = arena->computer(1, 3);
        }
        orb::util::OrbRandom::seedAll(9);
        std::string trace;
        for (int i = 0; i < 400; ++i) {
            if (i == 120) newcomer->Respawn(true, 200, 30);
            step();
            if (i % 20 == 0) {
                for (const objects::Player* k : {rider.get(), static_cast<objects::Player*>(newcomer.get())})
                    trace += std::to_string(k->x) + "," + std::to_string(k->y) + "," + std::to_string(k->angle) + "," +
                             std::to_string(k->kills) + "," + std::to_string(k->deaths) + ";";
                trace += std::to_string(newcomer->_laserCooldown) + "," + playing(*newcomer) + "," +
                         playing(*newcomer->lance) + "|";
            }
        }
        return trace;
    };
    const std::string made = run(false);
    EXPECT_EQ(run(true), made);
}

// A knight brought back holds none of its earlier life's tallies: the
// results show only the pick-ups and kills of the life it plays now.
TEST_F(PlayerTest, AKnightBroughtBackTalliesOnlyItsNewLife) {
    core::Ref<objects::PlayerAI> knight = arena->computer(1, 7);
    knight->pickedUpPowerup[utilities::PowerUpType::haste] = 2;
    knight->pickedUpPowerup[utilities::PowerUpType::heart] = 1;
    knight->lanceKills = 3;
    knight->laserKills = 4;
    Globals::playerLayer->remove(knight, true);
    knight->setAside();
    knight->comeBackAs(3);
    std::string picked;
    for (const auto& [kind, count] : knight->pickedUpPowerup)
        picked += std::to_string(static_cast<int32_t>(kind)) + ":" + std::to_string(count) + " ";
    EXPECT_EQ(picked, "");
    EXPECT_EQ(knight->lanceKills, 0);
    EXPECT_EQ(knight->laserKills, 0);
}

// Blood made ahead for a match plays as the blood a burst makes: the game's
// draws in the same order, the same drops, and nothing new made.
TEST_F(PlayerTest, BloodMadeAheadPlaysAsBloodMadeByTheBurst) {
    auto run = [this](bool madeAhead) {
        arena.reset();
        arena = std::make_unique<testsupport::KnightArena>();
        orb::util::OrbRandom::seedAll(7);
        auto knight = arena->knight(0);
        if (madeAhead) Player::PrepareBloodParticles();
        const int32_t before = Globals::bloodParts->length;
        std::string trace;
        for (int burst = 0; burst < 3; ++burst) {
            knight->BloodExplosion(40, -30, 0, burst == 1);
            step(20);
        }
        if (madeAhead) {
            EXPECT_EQ(Globals::bloodParts->length, before) << "every drop was made ahead";
        }
        for (const auto& member : Globals::bloodParts->members) {
            const auto* drop = dynamic_cast<const utilities::extensionClasses::OrbParticleExt*>(member.get());
            if (!drop || !drop->exists) continue;
            trace += std::to_string(drop->x) + "," + std::to_string(drop->y) + "," + std::to_string(drop->width) + "," +
                     std::to_string(drop->velocityFactor) + ";";
        }
        return trace + std::to_string(Globals::randomFloat());
    };
    const std::string made = run(false);
    EXPECT_EQ(run(true), made);
}

// The blood a match makes ahead is ten bursts alive at once: ten deaths in
// one blood's life leave every drop made ahead flying and make none, and
// the most blood alive at once is the room the match asked for (the ledger
// of room made ahead, kept in builds with assertions on). Whole matches
// have less than half of it alive at once, so a count one short fails
// here only. Each burst fills its knight's emitter, whose peak the ledger
// reads as the burst counts it (a peak never counted would pass every
// check).
TEST_F(PlayerTest, TenBurstsInOneBloodsLifeFlyWithEveryDropMadeAhead) {
    core::Reservations::startAfresh();
    Player::PrepareBloodParticles();
    const int32_t madeAhead = Globals::bloodParts->length;
    std::vector<core::Ref<Player>> knights;
    for (int32_t id = 0; id < 4; ++id) knights.push_back(arena->knight(id));
    for (size_t burst = 0; burst < 10; ++burst) {
        knights[burst % knights.size()]->BloodExplosion(40, -30, 0, burst % 2 == 0);
        step(2);
    }
    EXPECT_EQ(Globals::bloodParts->length, madeAhead) << "nothing made beyond the drops made ahead";
    EXPECT_EQ(Globals::bloodParts->countLiving(), madeAhead) << "every drop made ahead flies";
    if (core::Reservations::kKept)
        testsupport::expectFilled({{"blood particles alive"}, {"blood emitter's particles"}});
}

// A knight made ready for play, as a match's set-up makes each, bleeds as
// one that was not: its emitter waits out of every layer, with no draw
// made, and its first burst then makes nothing.
TEST_F(PlayerTest, AKnightReadyForPlayBleedsAsOneThatWasNotAndMakesNothingForIt) {
    auto run = [this](bool ready) {
        arena.reset();
        arena = std::make_unique<testsupport::KnightArena>();
        orb::util::OrbRandom::seedAll(7);
        auto knight = arena->knight(0);
        Player::PrepareBloodGraphics();
        Player::PrepareBloodParticles();
        Globals::bloodLayer->members.reserve(Globals::bloodLayer->members.size() + 1);
        int64_t made = 0;
        if (ready) {
            knight->readyForPlay();
            const auto& layer = Globals::bloodLayer->members;
            const orb::OrbBasic* emitter = knight->_bloodEmitter.get();
            EXPECT_TRUE(std::none_of(layer.begin(), layer.end(), [emitter](const auto& m) {
                return m.get() == emitter;
            })) << "in no layer yet";
            made = testsupport::allocationsSoFar();
        }
        knight->BloodExplosion(40, -30, 0, false);
        if (ready && testsupport::countingAllocations()) {
            EXPECT_EQ(testsupport::allocationsSoFar() - made, 0) << "the first burst makes nothing";
        }
        std::string trace;
        for (int burst = 0; burst < 3; ++burst) {
            step(20);
            knight->BloodExplosion(-10, 25, 0, burst == 1);
        }
        for (const auto& member : Globals::bloodParts->members) {
            const auto* drop = dynamic_cast<const utilities::extensionClasses::OrbParticleExt*>(member.get());
            if (!drop || !drop->exists) continue;
            trace += std::to_string(drop->x) + "," + std::to_string(drop->y) + "," + std::to_string(drop->width) + ";";
        }
        return trace + std::to_string(Globals::randomFloat());
    };
    // The hook counts from its first use on.
    testsupport::countingAllocations();
    const std::string asBefore = run(false);
    EXPECT_EQ(run(true), asBefore);
}

TEST_F(PlayerTest, RandomRedStaysDark) {
    auto knight = arena->knight(0);
    for (int i = 0; i < 200; ++i) {
        const auto c = static_cast<uint32_t>(knight->randomRed());
        ASSERT_EQ(c & 0xFF00FFFFu, 0xFF000606u);
        ASSERT_GE((c >> 16) & 0xFF, 90u);
        ASSERT_LE((c >> 16) & 0xFF, 170u);
    }
}

}  // namespace player_test

namespace player_test {

// Four knights at four headings, their lances out and one in haste, drawn
// through the main camera from the real pictures. ZV_FRAME_DIR keeps the
// frame as knights.png there, to look at.
TEST_F(PlayerTest, KnightsDrawnAtTheirHeadingsCarryTheirLancesAhead) {
    arena.reset();
    arena = std::make_unique<testsupport::KnightArena>(ZV_SOURCE_DIR);
    const double headings[] = {0, 45, 200, 270};
    std::vector<core::Ref<Player>> knights;
    for (int32_t id = 0; id < 4; ++id) {
        knights.push_back(arena->knight(id));
        knights.back()->reset(120 + 120 * id, 160);
        knights.back()->set_angle(headings[id]);
    }
    knights[1]->EnableHaste();
    step(20);
    orbscene::drawState(*arena->world.state);
    const auto frame = orbscene::renderCameras(640, 360);
    if (const char* folder = std::getenv("ZV_FRAME_DIR"))
        platform::display::PngCodec::save(*frame, std::string(folder) + "/knights.png");

    for (const auto& knight : knights) {
        SCOPED_TRACE(knight->playerID);
        // The lance's middle, 13 + 22 pixels ahead of the rotation centre
        // along the heading, is drawn.
        const double a = knight->angle * std::numbers::pi / 180;
        const double cx = knight->x + knight->origin->x;
        const double cy = knight->y + knight->origin->y;
        const auto px = static_cast<int32_t>(std::lround(cx + 30 * std::cos(a)));
        const auto py = static_cast<int32_t>(std::lround(cy + 30 * std::sin(a)));
        uint32_t strongest = 0;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx)
                strongest = std::max(strongest, frame->getPixel32(px + dx, py + dy) >> 24);
        EXPECT_GT(strongest, 0u);
    }
}

}  // namespace player_test

namespace player_test {

// Every touch in the arena is one BEGIN of a sensor interaction: counted here
// per weapon, attacker and victim, as the match's handlers would see them.
class ArenaTouchesTest : public PlayerTest {
protected:
    static const Player* knightOf(const core::Ref<rigid::phys::Interactor>& box) {
        const auto owner = box->get_userData()->get("parent").as<orb::OrbSprite>();
        if (const auto* knight = dynamic_cast<const Player*>(owner.get())) return knight;
        if (const auto* lance = dynamic_cast<const objects::Lance*>(owner.get())) return lance->_player.get();
        return nullptr;
    }
    void countBegins(const core::Ref<rigid::callbacks::CbType>& weapon, const std::string& name) {
        auto handler = core::make<core::Function>([this, name](std::span<const core::Value> args) {
            const auto cb = args[0].as<rigid::callbacks::InteractionCallback>();
            const Player* attacker = knightOf(cb->get_int1());
            const Player* victim = knightOf(cb->get_int2());
            begins[name + " " + std::to_string(attacker ? attacker->playerID : -1) + ">" +
                   std::to_string(victim ? victim->playerID : -1)] += 1;
            return core::Value();
        });
        orb::addons::rigid::OrbRigidState::space->get_listeners()->add(
            core::make<rigid::callbacks::InteractionListener>(
                rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_SENSOR(),
                core::Value(weapon), core::Value(Globals::collisionTypeHorse), handler));
    }
    std::map<std::string, int> begins;
};

TEST_F(ArenaTouchesTest, ALanceThatRidesThroughAKnightBeginsOnceOnEachOfItsBoxes) {
    countBegins(Globals::collisionTypeLance, "lance");
    countBegins(Globals::collisionTypeLaser, "laser");
    auto rider = arena->knight(0);
    auto standing = arena->knight(1);
    rider->reset(100, 170);
    rider->set_angle(0);
    // Across the lance's path, standing still.
    standing->reset(300, 176);
    standing->set_angle(90);
    standing->allowMovement = false;
    step();
    // Made before they were placed, each lance first lies on its own
    // knight's boxes: the match's rules ignore a knight touching itself.
    const std::map<std::string, int> start{{"lance 0>0", 1}, {"lance 1>1", 1}};
    EXPECT_EQ(begins, start);
    step(40);
    EXPECT_EQ(begins, start) << "still apart";
    step(60);
    std::map<std::string, int> passed = start;
    passed["lance 0>1"] = 2;
    EXPECT_EQ(begins, passed) << "one BEGIN for the body box and one for the face box, however long they overlap";
    EXPECT_GT(rider->x, standing->x) << "the rider has passed";
}

}  // namespace player_test

namespace player_test {

// The shots a press fires, as the laser layer holds them: power and angle
// offset from the lance, by charge and power-up.
class ShotsTest : public PlayerTest {
protected:
    struct Shot {
        int32_t power;
        double offset;
        bool operator==(const Shot&) const = default;
    };
    std::vector<Shot> shotsInFlight(const Player& knight) const {
        std::vector<Shot> shots;
        for (const auto& member : Globals::laserLayer->members) {
            const auto* shot = dynamic_cast<const objects::Laser*>(member.get());
            if (shot && shot->alive && !shot->destroyAfterAnimation)
                shots.push_back({shot->powerlevel, std::round(shot->angle - knight.lance->angle)});
        }
        return shots;
    }
    // A knight that may shoot, its cooldown run out.
    core::Ref<Player> readyKnight() {
        auto knight = arena->knight(0);
        knight->allowShooting = true;
        step(12);
        return knight;
    }
    void press() {
        key("UP", true);
        step();
        key("UP", false);
    }
};

TEST_F(ShotsTest, ChargeAndPowerUpsSetWhatOnePressFires) {
    struct Case {
        const char* name;
        double charge;
        bool splitShot, holdPosition;
        std::vector<Shot> shots;
    };
    const Case cases[] = {
        {"charge 94", 94, false, false, {{1, 0}}},
        {"charge 95", 95, false, false, {{3, 0}}},
        {"triple shot, full charge", 120, true, false, {{1, 10}, {1, -10}, {1, 20}, {1, -20}, {3, 0}}},
        {"hold position and triple shot", 10, true, true, {{3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto knight = readyKnight();
        knight->splitShot = c.splitShot;
        knight->holdPosition = c.holdPosition;
        // What the press step's shooting reads.
        knight->_laserOverload = c.charge;
        press();
        EXPECT_EQ(shotsInFlight(*knight), c.shots);
        knight->kill();
        Globals::playerLayer->remove(knight);
        for (const auto& member : Globals::laserLayer->members)
            if (member) member->kill();
    }
}

}  // namespace player_test
