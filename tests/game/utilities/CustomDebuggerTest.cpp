#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "states/SinglePlayerPlayState.h"
#include "support/HeadlessGame.h"
#include "support/TraceCapture.h"
#include "support/game/TemporaryStore.h"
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

// A single-player match that records what the commands ask of it.
class RecordingMatch : public states::SinglePlayerPlayState {
public:
    std::vector<PowerUpType> spawned;
    std::vector<std::string> messages;
    int heartsDrawn = 0;
    std::vector<bool> debugSwitches;

    void CreatePowerUps(PowerUpType kind, bool affectAll) override {
        EXPECT_FALSE(affectAll);
        spawned.push_back(kind);
    }
    void displayMessage(objects::Player* player, const std::string& text) override {
        messages.push_back(std::to_string(player ? player->playerID : -1) + " " + text);
    }
    void updateHearts() override { ++heartsDrawn; }
    bool set_rigidDebugEnabled(bool on) override {
        debugSwitches.push_back(on);
        return states::SinglePlayerPlayState::set_rigidDebugEnabled(on);
    }
};

class CustomDebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        utilities::plugins::Shake::resetForTests();
        utilities::HighScoresHandler::resetForTests();
        game = world.start(640, 360, nullptr, 1.0, 60, 60, true, false);
        match = core::make<RecordingMatch>();
        enter(match);
        // Knights need the match's world; they stand in no layer.
        for (int32_t id : {2, 0}) {
            auto knight = core::make<objects::Player>(id);
            knight->lives = 5;
            match->players.push_back(knight);
        }
    }
    void TearDown() override {
        Globals::resetForTests();
        utilities::plugins::Shake::resetForTests();
        utilities::HighScoresHandler::resetForTests();
    }
    void enter(const core::Ref<orb::OrbState>& state) {
        orb::OrbG::switchState(state);
        world.frame(16);
        ASSERT_EQ(orb::OrbG::get_state(), state.get());
    }

    testsupport::HeadlessGame world;
    testsupport::TemporaryStore store;
    testsupport::TraceCapture trace;
    core::Ref<orb::OrbGame> game;
    core::Ref<RecordingMatch> match;
};

TEST_F(CustomDebuggerTest, InitOnlyMarksThatItRan) {
    CustomDebugger::Init();
    CustomDebugger::Init();
    EXPECT_TRUE(CustomDebugger::hasHappened);
    EXPECT_TRUE(match->spawned.empty());
}

TEST_F(CustomDebuggerTest, SpeedAndSwitches) {
    CustomDebugger::speedEverythingUp();
    EXPECT_DOUBLE_EQ(Globals::gameSpeedMultiplier, 1.1);
    CustomDebugger::speedEverythingDown();
    EXPECT_NEAR(Globals::gameSpeedMultiplier, 1.0, 1e-12);
    for (int i = 0; i < 12; ++i) CustomDebugger::speedEverythingDown();
    EXPECT_LT(Globals::gameSpeedMultiplier, 0) << "no lower bound";

    CustomDebugger::toggleDebugMoveOnShoot();
    EXPECT_TRUE(Globals::debugMoveOnShoot);
    CustomDebugger::toggleDebugMoveOnShoot();
    EXPECT_FALSE(Globals::debugMoveOnShoot);

    CustomDebugger::toggleDebugRigid();
    CustomDebugger::toggleDebugRigid();
    EXPECT_FALSE(Globals::debugShowRigidDebug);
    EXPECT_EQ(match->debugSwitches, (std::vector<bool>{true, false}));
}

TEST_F(CustomDebuggerTest, SpawnsEveryKindByName) {
    for (const char* name : {"spawnDeathray", "spawnHoldposition", "spawnHaste", "spawnHeart", "spawnRapidfire",
                             "spawnTripleShot", "spawnReverse"})
        EXPECT_TRUE(CustomDebugger::run(name)) << name;
    EXPECT_EQ(match->spawned, (std::vector<PowerUpType>{PowerUpType::deathRay, PowerUpType::holdPosition,
                                                        PowerUpType::haste, PowerUpType::heart, PowerUpType::rapidFire,
                                                        PowerUpType::tripleShot, PowerUpType::reverse}));
    EXPECT_FALSE(CustomDebugger::run("spawnDragon"));
    EXPECT_EQ(CustomDebugger::commands().size(), 18u);
}

TEST_F(CustomDebuggerTest, MessageAndLifeOfTheFirstKnight) {
    CustomDebugger::debugMessage();
    EXPECT_EQ(match->messages, (std::vector<std::string>{"2 FARTS"}));
    CustomDebugger::KILLPLAYER();
    CustomDebugger::KILLPLAYER();
    EXPECT_EQ(match->players[0]->lives, 3);
    EXPECT_EQ(match->players[1]->lives, 5);
    EXPECT_EQ(match->heartsDrawn, 2);
}

TEST_F(CustomDebuggerTest, ResettingTheLocalScores) {
    utilities::HighScoresHandler::pushScoreLocal("AAA", 9);
    CustomDebugger::RESETSINGLESCORE();
    EXPECT_TRUE(trace.contains("RESET ALL LOCAL SCORES"));
    store.restart();
    utilities::HighScoresHandler::resetForTests();
    auto list = utilities::HighScoresHandler::getTop5Local();
    ASSERT_EQ(list->length(), 5);
    for (const auto& v : list->items) {
        EXPECT_EQ(v.as<utilities::HighScoreObject>()->name, "VEXO");
        EXPECT_EQ(v.as<utilities::HighScoreObject>()->score, 0);
    }
}

TEST_F(CustomDebuggerTest, ShakesTheCameraSomeWay) {
    CustomDebugger::shakeCameraDirectional();
    EXPECT_TRUE(utilities::plugins::Shake::shakeCameraDirectionalActive);
    EXPECT_GE(utilities::plugins::Shake::shakeCameraDirectionalAngle, 0);
    EXPECT_LT(utilities::plugins::Shake::shakeCameraDirectionalAngle, 360);
}

TEST_F(CustomDebuggerTest, SpammingPowerUpsZeroesTheCounterEveryFrameInEveryMatch) {
    match->_powerupCounter = 300;
    CustomDebugger::spamPowerups();
    world.frame(16);
    EXPECT_EQ(match->_powerupCounter, 0);
    match->_powerupCounter = 12;
    world.frame(16);
    EXPECT_EQ(match->_powerupCounter, 0);
    // Outside a match the listener finds nothing to do.
    enter(core::make<orb::OrbState>());
    world.frame(16);
}

TEST_F(CustomDebuggerTest, CommandsOutsideAMatchDoNothingButSaySo) {
    enter(core::make<orb::OrbState>());
    trace.lines.clear();
    for (const char* name : {"spawnHaste", "debugMessage", "KILLPLAYER", "toggleDebugRigid"})
        EXPECT_TRUE(CustomDebugger::run(name));
    EXPECT_EQ(trace.lines.size(), 4u);
    EXPECT_TRUE(trace.contains("spawnHaste: the running state is not a match"));
    EXPECT_TRUE(Globals::debugShowRigidDebug) << "the switch itself still flips";
    EXPECT_TRUE(match->spawned.empty());
}

}  // namespace custom_debugger_test
