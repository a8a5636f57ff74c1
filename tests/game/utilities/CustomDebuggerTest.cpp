/*
 * Runs the debugger's commands, directly and by name, against a running match and checks what they
 * change in the global settings, the arena, the match and the stored scores. Commands find their
 * target through the running state, so the tests switch states to see how the commands behave in a
 * multiplayer match, in a single-player match and outside any match. A command that lacks the
 * state it needs leaves a trace line, which the fixture captures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/states/MatchWorld.h"
#include "objects/InGameMessage.h"
#include "objects/Player.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/group/OrbGroup.h"
#include "orb/text/OrbText.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "support/TraceCapture.h"
#include "support/platform/TemporaryStore.h"
#include "utilities/CustomDebugger.h"
#include "utilities/Globals.h"
#include "utilities/HighScoreObject.h"
#include "utilities/HighScoresHandler.h"
#include "utilities/PowerUpType.h"
#include "utilities/plugins/Shake.h"

namespace custom_debugger_test {

using utilities::CustomDebugger;
using utilities::Globals;
using utilities::PowerUpType;

// A single-player match that counts the redraws of its hearts.
class HeartCountingMatch : public states::SinglePlayerPlayState {
public:
    // The override only counts, so a kill can be checked for its redraw without drawing any
    // hearts.
    int heartsDrawn = 0;
    void updateHearts() override { ++heartsDrawn; }
};

class CustomDebuggerTest : public ::testing::Test {
protected:
    // The scores are reset before the match starts, so nothing an earlier test left in memory
    // reaches it.
    void SetUp() override {
        utilities::HighScoresHandler::resetForTests();
        // Drops only when a command asks.
        Globals::initialPowerupDelay = 1e9;
        match = world.start("CH", 5);
    }
    void TearDown() override { utilities::HighScoresHandler::resetForTests(); }

    // The kinds of the pick-ups in the arena, in the order they came.
    static std::vector<PowerUpType> kindsInTheArena() {
        std::vector<PowerUpType> kinds;
        // The cast yields null for a null member or another kind of object, and both are passed
        // over.
        for (const auto& member : Globals::powerUpLayer->members)
            if (auto* pickUp = dynamic_cast<objects::powerUps::PowerUp*>(member.get())) kinds.push_back(pickUp->type);
        return kinds;
    }

    // Members are destroyed in reverse order, so the match and its world go first, while the store
    // and the trace they may still use exist.
    testsupport::TemporaryStore store;
    testsupport::TraceCapture trace;
    match_world::MatchWorld world;
    core::Ref<states::PlayState> match;
};

TEST_F(CustomDebuggerTest, InitOnlyMarksThatItRan) {
    CustomDebugger::Init();
    // A second call must be as harmless as the first.
    CustomDebugger::Init();
    EXPECT_TRUE(CustomDebugger::hasHappened);
    EXPECT_TRUE(kindsInTheArena().empty());
}

TEST_F(CustomDebuggerTest, SpeedAndSwitches) {
    CustomDebugger::speedEverythingUp();
    EXPECT_DOUBLE_EQ(Globals::gameSpeedMultiplier, 1.1);
    CustomDebugger::speedEverythingDown();
    EXPECT_NEAR(Globals::gameSpeedMultiplier, 1.0, 1e-12);
    // Each call takes off a fixed 0.1, so twelve of them bring 1.0 to about -0.2; a step by
    // proportion would never pass zero.
    for (int i = 0; i < 12; ++i) CustomDebugger::speedEverythingDown();
    EXPECT_LT(Globals::gameSpeedMultiplier, 0) << "no lower bound";

    CustomDebugger::toggleDebugMoveOnShoot();
    EXPECT_TRUE(Globals::debugMoveOnShoot);
    CustomDebugger::toggleDebugMoveOnShoot();
    EXPECT_FALSE(Globals::debugMoveOnShoot);

    // The switch lives in two places, the global flag and the running match, and a toggle must
    // change both.
    CustomDebugger::toggleDebugRigid();
    EXPECT_TRUE(match->rigidDebugEnabled);
    CustomDebugger::toggleDebugRigid();
    EXPECT_FALSE(Globals::debugShowRigidDebug);
    EXPECT_FALSE(match->rigidDebugEnabled);
}

TEST_F(CustomDebuggerTest, SpawnsEveryKindByNameIntoTheArena) {
    // With no chance of a random kind, each pick-up must come out as the command named it.
    Globals::powerupChanceToBeRandom = 0;
    for (const char* name : {"spawnDeathray", "spawnHoldposition", "spawnHaste", "spawnHeart", "spawnRapidfire",
                             "spawnTripleShot", "spawnReverse"})
        EXPECT_TRUE(CustomDebugger::run(name)) << name;
    EXPECT_EQ(kindsInTheArena(),
              (std::vector<PowerUpType>{PowerUpType::deathRay, PowerUpType::holdPosition, PowerUpType::haste,
                                        PowerUpType::heart, PowerUpType::rapidFire, PowerUpType::tripleShot,
                                        PowerUpType::reverse}));
    EXPECT_TRUE(match->powerups.empty()) << "not the match's own drops";
    // An unknown name is refused with false and does nothing else.
    EXPECT_FALSE(CustomDebugger::run("spawnDragon"));
    // Adding or removing a command means changing this number.
    EXPECT_EQ(CustomDebugger::commands().size(), 18u);
}

TEST_F(CustomDebuggerTest, TheMessageShowsInTheFirstKnightsColour) {
    CustomDebugger::debugMessage();
    EXPECT_EQ(match->inGameMessage->normal->get_text(), "FARTS");
    EXPECT_EQ(match->inGameMessage->normal->color, Globals::lazerColors[0] & 0xFFFFFF);
}

TEST_F(CustomDebuggerTest, KillingTakesALifeOfTheFirstKnightOfASinglePlayerMatch) {
    // The fixture's match is not a single-player one, so the first call finds no lives to take and
    // only leaves its line.
    CustomDebugger::KILLPLAYER();
    EXPECT_TRUE(trace.contains("KILLPLAYER: the running state is not a match")) << "a multiplayer match has no lives";
    // Starting this match replaces the fixture's as the running state, so the same command now
    // reaches it.
    auto single = world.start<HeartCountingMatch>("H", 1);
    // The human comes first, with six lives; an enemy behind him keeps his.
    auto enemy = core::make<objects::Player>(2);
    enemy->lives = 5;
    single->players.push_back(enemy);
    CustomDebugger::KILLPLAYER();
    CustomDebugger::KILLPLAYER();
    // Two kills take the first knight from six lives to four, with one redraw of the hearts for
    // each.
    EXPECT_EQ(single->players[0]->lives, 4);
    EXPECT_EQ(single->players[1]->lives, 5);
    EXPECT_EQ(single->heartsDrawn, 2);
}

TEST_F(CustomDebuggerTest, ResettingTheLocalScores) {
    utilities::HighScoresHandler::pushScoreLocal("AAA", 9);
    CustomDebugger::RESETSINGLESCORE();
    EXPECT_TRUE(trace.contains("RESET ALL LOCAL SCORES"));
    // The restart and the reset drop what is held in memory, so the list below shows what the
    // command left in the store.
    store.restart();
    utilities::HighScoresHandler::resetForTests();
    auto list = utilities::HighScoresHandler::getTop5Local();
    // An emptied list still has five entries, filled up with a default name and a score of zero.
    ASSERT_EQ(list->length(), 5);
    for (const auto& v : list->items) {
        EXPECT_EQ(v.as<utilities::HighScoreObject>()->name, "VEXO");
        EXPECT_EQ(v.as<utilities::HighScoreObject>()->score, 0);
    }
}

TEST_F(CustomDebuggerTest, ShakesTheCameraSomeWay) {
    CustomDebugger::shakeCameraDirectional();
    EXPECT_TRUE(utilities::plugins::Shake::shakeCameraDirectionalActive);
    // The direction is picked anew for each shake, so only its range is checked, with 360 excluded
    // because it equals 0.
    EXPECT_GE(utilities::plugins::Shake::shakeCameraDirectionalAngle, 0);
    EXPECT_LT(utilities::plugins::Shake::shakeCameraDirectionalAngle, 360);
}

TEST_F(CustomDebuggerTest, SpammingPowerUpsDropsOneInEveryUpdate) {
    // The cap is raised far above the few drops expected here, so that it cannot hold any of them
    // back.
    Globals::powerupCap = 100;
    CustomDebugger::spamPowerups();
    world.frame();
    world.frame();
    world.frame();
    EXPECT_EQ(match->powerups.size(), 2u) << "the first frame's update ran before the listener";
    // Outside a match the listener finds nothing to do.
    world.use(core::make<orb::OrbState>());
    // The listener outlives the match it was started in, so it must cope with a running state that
    // has no arena.
    world.frame();
}

TEST_F(CustomDebuggerTest, CommandsOutsideAMatchDoNothingButSaySo) {
    world.use(core::make<orb::OrbState>());
    // Lines left by starting the match would spoil the count of one per command below.
    trace.lines.clear();
    for (const char* name : {"spawnHaste", "debugMessage", "KILLPLAYER", "toggleDebugRigid"})
        EXPECT_TRUE(CustomDebugger::run(name));
    // run() returned true for all four because the names are known; that the commands had no match
    // to act on shows only in these lines.
    EXPECT_EQ(trace.lines.size(), 4u);
    EXPECT_TRUE(trace.contains("spawnHaste: the running state is not a match"));
    EXPECT_TRUE(Globals::debugShowRigidDebug) << "the switch itself still flips";
    EXPECT_TRUE(kindsInTheArena().empty());
}

}  // namespace custom_debugger_test
