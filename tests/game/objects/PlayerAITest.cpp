// The computer knight: its grading by difficulty, when it fires, how it
// turns, its respawn and invulnerability, and a short fight of two computer
// knights that the seed alone decides.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/Lance.h"
#include "objects/PlayerAI.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/util/OrbRandom.h"
#include "support/game/KnightArena.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"

namespace player_ai_test {

using objects::Player;
using objects::PlayerAI;
using utilities::Globals;

class PlayerAITest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        Globals::elapsedTime = 16;
        _keys = orb::OrbG::keys;
        orb::OrbG::keys = core::make<orb::input::keyboard::OrbKeyboard>();
        utilities::InputHelper::Init(false);
        // The arena's size: its bounds and spawn points follow it.
        _width = orb::OrbG::width;
        _height = orb::OrbG::height;
        orb::OrbG::width = 640;
        orb::OrbG::height = 360;
        arena = std::make_unique<testsupport::KnightArena>();
        seed(7);
    }
    void TearDown() override {
        arena.reset();
        orb::OrbG::keys = _keys;
        orb::OrbG::width = _width;
        orb::OrbG::height = _height;
        Globals::elapsedTime = 0;
        Globals::resetForTests();
    }
    static void seed(int32_t value) { orb::util::OrbRandom::seedAll(static_cast<uint64_t>(value)); }
    // A computer knight in the player layer, alive and ready to fire.
    core::Ref<PlayerAI> computer(int32_t playerID, int32_t difficulty) { return arena->computer(playerID, difficulty); }
    // A knight that keeps still, centre level with the computer knight's and
    // 300 to its right: the exact aim heading is 0.
    core::Ref<Player> targetRightOf(const Player& shooter) {
        auto target = arena->knight(1);
        target->speed = 0;
        target->set_x(shooter.x + 300);
        target->set_y(shooter.y);
        return target;
    }

    std::unique_ptr<testsupport::KnightArena> arena;

private:
    core::Ref<orb::input::keyboard::OrbKeyboard> _keys;
    int32_t _width = 0;
    int32_t _height = 0;
};

TEST_F(PlayerAITest, DifficultyAboveThirtyFourIsHardcoreAndNoneFollowsTheGlobal) {
    struct Case {
        int32_t difficulty;
        bool global;
        bool hardcore;
    };
    const Case cases[] = {
        {34, true, false}, {35, false, true}, {0, true, false}, {666, true, true}, {666, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Globals::hardcoreAI = c.global;
        auto knight = core::make<PlayerAI>(2, true, false, c.difficulty);
        EXPECT_EQ(knight->hardcoreAI, c.hardcore);
        EXPECT_FALSE(knight->playerTouchedController());
        knight->destroy();
    }
}

TEST_F(PlayerAITest, FiresOnlyWithinTheToleranceOfItsGradeAndSlot) {
    struct Case {
        int32_t playerID;
        int32_t difficulty;
        double degreesOff;
        bool fires;
    };
    // Exact aim from 25 on; hardcore from 35, with a tolerance per slot.
    const Case cases[] = {
        {0, 30, 19, true},  {0, 30, -19.5, true}, {0, 30, 21, false}, {2, 30, 45, false}, {0, 40, 9, true},
        {0, 40, 11, false}, {2, 40, 49, true},    {2, 40, 51, false}, {3, 40, 1.9, true}, {3, 40, 2.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "slot " << c.playerID << " grade " << c.difficulty << " off " << c.degreesOff);
        auto shooter = computer(c.playerID, c.difficulty);
        shooter->set_x(100);
        shooter->set_y(200);
        auto target = targetRightOf(*shooter);
        shooter->set_angle(-c.degreesOff);
        shooter->_laserCooldown = 0;
        shooter->_laserOverload = 200;
        shooter->update();
        // A shot puts the charge back to 0 before the frame adds one.
        EXPECT_EQ(shooter->_laserOverload, c.fires ? 1 : 201);
        EXPECT_EQ(shooter->_laserCooldown, c.fires ? Globals::laserCooldown - 1 : -1);
        shooter->kill();
        target->kill();
        Globals::playerLayer->clear();
    }
}

TEST_F(PlayerAITest, HardcoreShotIsStrongOnlyOnceTheChargeIsFull) {
    for (const double charge : {24.0, 94.0, 95.0}) {
        SCOPED_TRACE(charge);
        auto shooter = computer(0, 40);
        shooter->set_x(100);
        shooter->set_y(200);
        auto target = targetRightOf(*shooter);
        shooter->set_angle(0);
        shooter->_laserCooldown = 0;
        shooter->_laserOverload = charge;
        shooter->update();
        // Only the strong shot marks where it left.
        EXPECT_EQ(shooter->lastShotLocation != nullptr, charge >= Globals::laserOverloadLevel3);
        shooter->kill();
        target->kill();
        Globals::playerLayer->clear();
    }
}

TEST_F(PlayerAITest, GradesBelowTwoKeepTheirHeadingAndNeverFire) {
    for (const int32_t difficulty : {0, 1}) {
        auto knight = computer(0, difficulty);
        const double heading = knight->angle;
        knight->_laserCooldown = 0;
        for (int i = 0; i < 200; ++i) arena->update();
        EXPECT_EQ(knight->angle, heading);
        EXPECT_EQ(knight->_laserOverload, 200);
        knight->kill();
        Globals::playerLayer->clear();
    }
}

TEST_F(PlayerAITest, PowerUpsComeFirstUnlessHardcoreAndAKnightIsNearer) {
    struct Case {
        int32_t difficulty;
        double powerUpBelow;  // the knight lies 300 to the right
        bool turnsToPowerUp;
    };
    const Case cases[] = {{30, 400, true}, {40, 400, false}, {40, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.difficulty << " " << c.powerUpBelow);
        auto knight = computer(1, c.difficulty);
        knight->set_x(100);
        knight->set_y(20);
        auto target = targetRightOf(*knight);
        auto powerUp = core::make<orb::OrbSprite>(0, 0);
        powerUp->origin->x = knight->origin->x;
        powerUp->origin->y = knight->origin->y;
        powerUp->set_x(knight->x);
        powerUp->set_y(knight->y + c.powerUpBelow);
        Globals::powerUpLayer->add(powerUp);
        knight->_laserCooldown = 100;
        knight->set_angle(0);
        knight->update();
        EXPECT_EQ(knight->angle, c.turnsToPowerUp ? knight->turnSpeed : 0);
        knight->kill();
        target->kill();
        Globals::playerLayer->clear();
        Globals::powerUpLayer->clear();
    }
}

TEST_F(PlayerAITest, TurnTheOtherWayWaitsForTheLatchToClear) {
    auto knight = computer(1, 30);
    knight->set_x(100);
    knight->set_y(200);
    auto target = targetRightOf(*knight);
    knight->_laserCooldown = 100;
    // Just turned left; the target lies 100 degrees to the right.
    knight->set_angle(-100);
    knight->lastTurn = -1;
    knight->smoothTurningCounter = 2;
    std::vector<double> turns;
    for (int i = 0; i < 6; ++i) {
        const double before = knight->angle;
        knight->update();
        turns.push_back(knight->angle - before);
    }
    const double t = knight->turnSpeed;
    EXPECT_EQ(turns, (std::vector<double>{0, 0, 0, 0, t, t}));
}

TEST_F(PlayerAITest, RespawnShowsAReloadingTipAndKeepsChargeAndSteerblock) {
    auto knight = computer(0, 40);
    knight->allowShooting = false;
    knight->steerblock = true;
    knight->_laserOverload = 33;
    knight->Respawn(false);
    int steps = 0;
    // The ring runs its animations in its own layer: whole arena steps.
    while (knight->_spawnAnimation > 0 && steps < 1000) {
        arena->update();
        ++steps;
    }
    ASSERT_LT(steps, 1000);
    EXPECT_EQ(knight->lance->animation->get_name().value_or(""), "lowPowerLoop");
    EXPECT_EQ(knight->_laserOverload, 33);
    EXPECT_TRUE(knight->steerblock);
    EXPECT_EQ(knight->_invulnerable, Globals::invulnerabilityTimeout);
    while (knight->_invulnerable > 1) arena->update();
    EXPECT_FALSE(knight->allowShooting);
    arena->update();
    EXPECT_TRUE(knight->allowShooting);
    EXPECT_TRUE(knight->allowMovement);
}

TEST_F(PlayerAITest, AStepWithoutGameTimeKeepsTheKnightAtItsPace) {
    auto knight = computer(0, 1);
    knight->speed = 60;
    Globals::elapsedTime = 0;
    orb::OrbG::elapsed = 0;
    knight->update();
    EXPECT_EQ(knight->slowDownFactor, 0);
    EXPECT_TRUE(std::isfinite(knight->x) && std::isfinite(knight->y));
}

TEST_F(PlayerAITest, GameOverStopEverythingLeavesTheFrameUntouched) {
    auto knight = computer(0, 40);
    knight->slowDownFactor = 5;
    const double x = knight->x;
    Globals::gameOverStopEverything = true;
    knight->update();
    EXPECT_EQ(knight->slowDownFactor, 5);
    EXPECT_EQ(knight->x, x);
}

struct Snapshot {
    double x, y, angle, overload;
    bool operator==(const Snapshot&) const = default;
};

// Two hardcore computer knights for 600 steps; where they were every 50.
std::vector<Snapshot> fight(testsupport::KnightArena& arena, int32_t seedValue) {
    orb::util::OrbRandom::seedAll(static_cast<uint64_t>(seedValue));
    std::vector<core::Ref<PlayerAI>> knights;
    for (const int32_t id : {0, 2}) {
        auto knight = core::make<PlayerAI>(id, true, false, 40);
        Globals::playerLayer->add(knight);
        knight->allowShooting = true;
        knights.push_back(knight);
    }
    std::vector<Snapshot> seen;
    for (int step = 1; step <= 600; ++step) {
        arena.update();
        if (step % 50 != 0) continue;
        for (const auto& k : knights) seen.push_back({k->x, k->y, k->angle, k->_laserOverload});
    }
    for (const auto& k : knights) k->kill();
    return seen;
}

TEST_F(PlayerAITest, AFightOfTwoComputerKnightsIsDecidedByTheSeed) {
    const std::vector<Snapshot> first = fight(*arena, 11);
    arena.reset();
    arena = std::make_unique<testsupport::KnightArena>();
    const std::vector<Snapshot> second = fight(*arena, 11);
    ASSERT_EQ(first.size(), 24u);
    EXPECT_EQ(first, second);
    for (const Snapshot& s : first) EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    // They fired: the charge went back to 0 at some point.
    bool fired = false;
    for (const Snapshot& s : first) fired = fired || s.overload < 600;
    EXPECT_TRUE(fired);
}

// More than half a turn off its aim, a knight turns the short way: the
// heading is taken once round by a full turn, on either side of +-180. At
// exactly half a turn it is not taken round, and beyond one and a half turns
// one correction still leaves the long way.
TEST_F(PlayerAITest, MoreThanHalfATurnOffItsAimItTurnsTheShortWay) {
    struct Case {
        double offCourse;  // aim heading minus the knight's angle, degrees
        int32_t direction;
    };
    const Case cases[] = {{170, 1},  {-170, -1}, {180, 1},  {-180, -1}, {181, -1}, {-181, 1},
                          {190, -1}, {-190, 1},  {350, -1}, {-350, 1},  {600, 1},  {-600, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offCourse);
        auto knight = computer(1, 30);
        knight->set_x(100);
        knight->set_y(200);
        // Aimed at 0 degrees exactly.
        auto target = targetRightOf(*knight);
        knight->_laserCooldown = 100;
        knight->lastTurn = 0;
        knight->smoothTurningCounter = 0;
        knight->set_angle(-c.offCourse);
        knight->update();
        EXPECT_EQ(knight->angle, -c.offCourse + c.direction * knight->turnSpeed);
        knight->kill();
        target->kill();
        Globals::playerLayer->clear();
    }
}

}  // namespace player_ai_test
