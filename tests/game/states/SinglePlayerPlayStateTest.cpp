// The single-player match on the real world: its set-up and the tunables it
// leaves, the waves of computer knights on the tween library's clock, the
// kill rules that differ from the multiplayer ones, the hearts, game over,
// and nothing of its timers reaching a match that has gone.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Reservations.h"
#include "game/states/MatchWorld.h"
#include "game/states/SinglePlayerArrivals.h"
#include "objects/InGameMessage.h"
#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/format/Unserializer.h"
#include "states/SinglePlayerPlayState.h"
#include "states/menuSubStates/ScoresSingle.h"
#include "support/FilledRooms.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"
#include "support/platform/TemporaryStore.h"
#include "utilities/DataHandler.h"
#include "utilities/Globals.h"
#include "utilities/HighScoreObject.h"
#include "utilities/HighScoresHandler.h"

namespace single_player_play_state_test {

using objects::Player;
using objects::PlayerAI;
using states::SinglePlayerPlayState;
using utilities::Globals;

class SinglePlayerPlayStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        utilities::HighScoresHandler::resetForTests();
        Globals::elapsedTime = 16;
        // No drops: nothing but the objects under test in the arena.
        Globals::initialPowerupDelay = 1e9;
        utilities::DataHandler::save("playername", core::Value(std::string("  RED FOX ")));
    }
    void TearDown() override {
        Globals::elapsedTime = 0;
        utilities::HighScoresHandler::resetForTests();
    }

    SinglePlayerPlayState& start() {
        single = world.start<SinglePlayerPlayState>("", 5);
        return *single;
    }
    // A computer knight of the slot standing at (x, y) facing right, as the
    // match keeps its enemies.
    Player& enemy(int32_t id, std::pair<double, double> centre) {
        auto made = core::make<PlayerAI>(id, true, false, 0);
        Globals::playerLayer->add(made);
        single->players.push_back(made);
        made->allowMovement = false;
        made->speedProportion = 0;
        // It neither aims nor turns: its lance stays where it is put.
        made->_actionsAllowed = false;
        place(*made, centre);
        return *made;
    }
    static void place(Player& k, std::pair<double, double> centre) {
        k.reset(centre.first - k.origin->x, centre.second - k.origin->y);
        k.set_angle(0);
    }
    static std::pair<double, double> lanceTipOf(const Player& k) { return {k.x + k.origin->x + 30, k.y + k.origin->y}; }
    // The top five as the saved file holds it.
    std::string savedTopFive() const {
        std::ifstream in(store.file(utilities::HighScoresHandler::kSlot), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string shown;
        auto record = platform::format::Unserializer::run(text).as<core::Record>();
        auto list = record ? record->get("data").as<core::Array>() : nullptr;
        for (size_t i = 0; list && i < list->items.size(); ++i)
            if (auto entry = list->items[i].as<utilities::HighScoreObject>())
                shown += (i > 0 ? ", " : "") + entry->toString();
        return shown;
    }
    std::string heartShown(size_t i) const { return single->playerHearts[i]->animation->get_name().value_or(""); }
    void playKillingRun(const std::function<void(const char*, int32_t)>& counted);

    testsupport::TemporaryStore store;
    match_world::MatchWorld world;
    core::Ref<SinglePlayerPlayState> single;
};

TEST_F(SinglePlayerPlayStateTest, TheSetUpAndWhatItLeavesForTheRun) {
    Globals::powerupSpawnDelay = 500;
    SinglePlayerPlayState& match = start();
    EXPECT_TRUE(Globals::singlePlayerGameStarted);
    EXPECT_EQ(Globals::fragLimit, 1);
    EXPECT_EQ(Globals::powerupSpawnDelay, 270);
    EXPECT_EQ(Globals::singleplayerAICap, 18);
    ASSERT_EQ(match.players.size(), 1u);
    Player& human = *match.players[0];
    EXPECT_EQ(dynamic_cast<PlayerAI*>(&human), nullptr);
    EXPECT_EQ(human.lives, 6);
    EXPECT_DOUBLE_EQ(human.x + human.get_width() * 0.5, 128);
    EXPECT_DOUBLE_EQ(human.y + human.get_height() * 0.5, 180);
    ASSERT_EQ(match.playerHearts.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(heartShown(i), i < 6 ? "on" : "offRed") << i;
        EXPECT_EQ(match.playerHearts[i]->x, 615);
        EXPECT_EQ(match.playerHearts[i]->y, 335 - 10.0 * static_cast<double>(i));
    }
    EXPECT_EQ(match.scorePlayerNamesBig[0]->get_text(), "RED FOX") << "the stored name, trimmed";
    EXPECT_EQ(match.scoreText->get_text(), "0");
    // The respawn rings are drawn over the knights, lances and shots.
    auto at = [&match](const core::Ref<orb::group::OrbGroup>& layer) {
        for (size_t i = 0; i < match.members.size(); ++i)
            if (match.members[i].get() == layer.get()) return static_cast<int32_t>(i);
        return -1;
    };
    EXPECT_EQ(at(Globals::respawnLayer), at(Globals::laserLayer) + 1);
    EXPECT_EQ(at(Globals::uiLayer), at(Globals::respawnLayer) + 1);
    EXPECT_EQ(at(Globals::playerLayer), at(Globals::powerUpShineLayer) + 1);

    // The tunables keep their values after the match.
    world.match->destroy();
    world.match = nullptr;
    EXPECT_EQ(Globals::fragLimit, 1);
    EXPECT_EQ(Globals::powerupSpawnDelay, 270);
    EXPECT_EQ(Globals::singleplayerAICap, 18);
}

TEST_F(SinglePlayerPlayStateTest, TheCountdownCreepsAndGoLetsTheEnemiesCome) {
    SinglePlayerPlayState& match = start();
    Player& human = *match.players[0];
    EXPECT_FALSE(human.allowMovement);
    const double creep[] = {0.05, 0.1, 0.2, 0.3};
    for (int32_t step = 0; step < 4; ++step) {
        world.runUntil(step + 0.5);
        EXPECT_DOUBLE_EQ(human.speedProportion, creep[step]) << step;
    }
    EXPECT_FALSE(match.spawnEnemies);
    world.runUntil(4.02);
    EXPECT_TRUE(human.allowMovement);
    EXPECT_TRUE(match.spawnEnemies);
    EXPECT_EQ(match.spawningEnemies, 1) << "the first enemy is on its way";
    world.runUntil(4.0 + 1.45);
    EXPECT_EQ(match.enemyIndex, 0);
    world.runUntil(4.0 + 1.55);
    EXPECT_EQ(match.enemyIndex, 1) << "1.5 s of the library's clock after GO";
    EXPECT_EQ(match.spawningEnemies, 0);
    ASSERT_EQ(match.players.size(), 2u);
    EXPECT_NE(dynamic_cast<PlayerAI*>(match.players[1].get()), nullptr);
}

// Enemies scheduled by one call of the wave logic, by difficulty index and
// the number of enemies alive; each with its delay.
TEST_F(SinglePlayerPlayStateTest, WavesOfOneTwoAndThree) {
    struct Case {
        int32_t difficulty;
        int32_t enemiesAlive;
        int32_t alreadyScheduled;
        std::vector<double> arrivals;  // seconds after the call
    } cases[] = {
        {0, 0, 0, {1.5}},  {4, 0, 0, {1.5}}, {4, 1, 0, {}},     {4, 0, 1, {}},          {5, 0, 0, {1.5, 5.5}},
        {5, 1, 0, {1.5}},  {14, 2, 0, {}},   {14, 0, 1, {5.5}}, {15, 0, 0, {1.5, 5.5}}, {15, 1, 0, {1.5, 5.5}},
        {15, 2, 0, {5.5}}, {15, 3, 0, {}},   {15, 1, 1, {5.5}}, {15, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + " with " + std::to_string(c.enemiesAlive) + " alive, " +
                     std::to_string(c.alreadyScheduled) + " on the way");
        SinglePlayerPlayState& match = start();
        // No "GO": only this call schedules.
        match.killAllTweens = true;
        for (int32_t i = 0; i < c.enemiesAlive; ++i) enemy(1 + i % 3, {100.0 + 100 * i, 60});
        match.enemyDifficultyIndex = c.difficulty;
        match.spawningEnemies = c.alreadyScheduled;
        const double called = world.now();
        match.CreateNextEnemyLogic();
        EXPECT_EQ(match.spawningEnemies, c.alreadyScheduled + static_cast<int32_t>(c.arrivals.size()));
        for (double arrival : c.arrivals) {
            const int32_t before = match.enemyIndex;
            world.runUntil(called + arrival - 0.05);
            EXPECT_EQ(match.enemyIndex, before) << arrival;
            world.runUntil(called + arrival + 0.05);
            EXPECT_EQ(match.enemyIndex, before + 1) << arrival;
        }
    }
}

TEST_F(SinglePlayerPlayStateTest, EnemiesTakeTheNextIdAndGrowStrongerUpToTheCap) {
    SinglePlayerPlayState& match = start();
    for (int32_t n = 0; n < 21; ++n) {
        match.spawningEnemies = 1;
        match.addNextAI();
        auto* made = dynamic_cast<PlayerAI*>(match.players.at(static_cast<size_t>(n) + 1).get());
        ASSERT_NE(made, nullptr) << n;
        EXPECT_EQ(made->playerID, n % 3 + 1) << n;
        EXPECT_EQ(made->difficulty, n < 18 ? n : 18) << n;
        EXPECT_FALSE(made->hardcoreAI);
        EXPECT_TRUE(made->isRespawning) << "it comes in through the ring";
        EXPECT_EQ(match.spawningEnemies, 0);
    }
    EXPECT_EQ(match.enemyIndex, 21);
}

struct KillCase {
    const char* what;
    int32_t attacker;  // 0: the human; else the enemy of that slot
    int32_t victim;
    bool laser;
    int32_t livesAfter;
    bool speedRaised;
    bool victimStaysDead;
    const char* announced;
};

// Kills made on the real world: a lance tip on the victim, or a shot of
// power 3 over it. Every attacker last fired from far away, which would make
// a laser kill a sniper shot.
TEST_F(SinglePlayerPlayStateTest, WhoKilledDecidesLivesSpeedAndTheVictimsReturn) {
    const KillCase cases[] = {
        {"computer lance, computer", 2, 3, false, 6, false, false, ""},
        {"computer laser, computer", 2, 3, true, 6, true, false, "SNIPER SHOT"},
        {"computer lance, human", 2, 0, false, 5, false, false, ""},
        {"computer laser, human", 2, 0, true, 5, true, false, "SNIPER SHOT"},
        {"human lance, computer", 0, 3, false, 6, true, true, ""},
        {"human laser, computer", 0, 3, true, 6, true, true, ""},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.what);
        SinglePlayerPlayState& match = start();
        Player& human = *match.players[0];
        Player& two = enemy(2, {100, 100});
        Player& three = enemy(3, {500, 300});
        place(human, {300, 60});
        world.frame();
        Player& a = c.attacker == 0 ? human : two;
        Player& v = c.victim == 0 ? human : three;
        a.lastShotLocation = core::make<orb::util::OrbPoint>(-2000, -2000);
        match.inGameMessage->normal->set_text("");
        if (c.laser) {
            place(v, {300, 200});
            objects::Laser::Recycle(300, 194, &a, 3);
        } else {
            place(v, lanceTipOf(a));
        }
        for (int f = 0; f < 8; ++f) world.frame();
        EXPECT_EQ(a.kills, 1);
        EXPECT_EQ(v.deaths, 1);
        EXPECT_EQ(c.laser ? a.laserKills : a.lanceKills, 1);
        EXPECT_EQ(human.lives, c.livesAfter);
        EXPECT_EQ(heartShown(5), c.livesAfter == 5 ? "remove" : "on");
        EXPECT_DOUBLE_EQ(Globals::gameSpeedMultiplier, c.speedRaised ? 1.02 : 1.0);
        EXPECT_EQ(v.stayDead, c.victimStaysDead);
        EXPECT_EQ(match.inGameMessage->normal->get_text(), c.announced);
        EXPECT_EQ(match.scoreText->get_text(), human.kills == 1 ? "1" : "0") << "the human's kills only";
    }
}

TEST_F(SinglePlayerPlayStateTest, TheSpeedStopsAtItsCapAndAHumanVictimIsGoneForGood) {
    SinglePlayerPlayState& match = start();
    Player& human = *match.players[0];
    Player& victim = enemy(1, {100, 100});
    place(human, {300, 60});
    world.frame();
    Globals::gameSpeedMultiplier = 1.79;
    place(victim, lanceTipOf(human));
    world.frame();
    world.frame();
    EXPECT_DOUBLE_EQ(Globals::gameSpeedMultiplier, 1.8);
    EXPECT_TRUE(victim.stayDead);
    world.run(4);
    EXPECT_FALSE(victim.alive) << "it left for good: no longer counted by the waves";
}

TEST_F(SinglePlayerPlayStateTest, TheHeartsFollowTheLives) {
    SinglePlayerPlayState& match = start();
    Player& human = *match.players[0];
    struct Step {
        int32_t lives;
        std::vector<std::pair<size_t, const char*>> shown;
    } steps[] = {
        {6, {{5, "on"}, {6, "offRed"}}},
        {5, {{4, "on"}, {5, "remove"}, {6, "offRed"}}},
        {7, {{5, "add"}, {6, "addRed"}, {7, "offRed"}}},
        {6, {{5, "add"}, {6, "removeRed"}}},
        {12, {{11, "addRed"}}},
        {0, {{0, "remove"}, {11, "removeRed"}}},
    };
    for (const Step& s : steps) {
        human.lives = s.lives;
        match.updateHearts();
        for (const auto& [heart, name] : s.shown) EXPECT_EQ(heartShown(heart), name) << s.lives << " lives";
    }
}

TEST_F(SinglePlayerPlayStateTest, NoLivesLeftEndsTheMatchAndEntersTheScore) {
    SinglePlayerPlayState& match = start();
    Player& human = *match.players[0];
    human.kills = 7;
    human.lives = 0;
    world.frame();
    EXPECT_TRUE(match._gameOver);
    EXPECT_TRUE(Globals::gameOver);
    ASSERT_TRUE(match.scoreScreenSingle);
    EXPECT_EQ(match.scoreScreenSingle->player.get(), &human);
    EXPECT_EQ(match.scoreScreenSingle->name->get_text(), "RED FOX");
    EXPECT_EQ(match.scoreScreenSingle->scoreText->get_text(), "7");
    auto local = utilities::HighScoresHandler::getTop5Local();
    EXPECT_EQ(local->get(0).as<utilities::HighScoreObject>()->score, 7) << "entered locally";
    world.runUntil(world.now() + 1.9);
    EXPECT_FALSE(match.scoreScreenSingle->active);
    world.run(0.2 + 0.9);
    EXPECT_TRUE(match.scoreScreenSingle->active) << "2 s to slide in, then 0.9 s to take input";
    world.run(3);
    EXPECT_TRUE(Globals::gameOverStopEverything);
}

// A run from the frame after the countdown: enemies arrive (the knights
// made ahead, then those that left for good, brought back), the human
// kills them where they stand, the frame that ends the run enters the score
// (of two digits) and writes the saved top five, and the results come in
// and leaf. `counted(part, frames)` runs the frames of each part.
void SinglePlayerPlayStateTest::playKillingRun(const std::function<void(const char*, int32_t)>& counted) {
    // The test world's front end would keep every sound's name.
    world.sounds.keep = false;
    SinglePlayerPlayState& match = start();
    Player& human = *match.players[0];
    while (!human.allowShooting) world.frame();
    human.allowMovement = false;
    human.speedProportion = 0;
    human._actionsAllowed = false;
    place(human, {300, 180});
    // More enemies than the knights made ahead of each slot: the later ones
    // are knights that left for good.
    constexpr int32_t kEnemies = 10;
    while (match.enemyIndex < kEnemies) {
        const int32_t arrived = match.enemyIndex;
        while (match.enemyIndex == arrived) counted("waiting", 1);
        Player& newcomer = *match.players.back();
        while (newcomer.isRespawning) counted("ring", 1);
        newcomer.allowMovement = false;
        newcomer.speedProportion = 0;
        newcomer._actionsAllowed = false;
        place(newcomer, lanceTipOf(human));
        counted("killing", 8);
        ASSERT_TRUE(newcomer.stayDead) << arrived;
    }
    EXPECT_EQ(human.kills, kEnemies);
    human.lives = 0;
    counted("the end", 1);
    ASSERT_TRUE(match._gameOver);
    EXPECT_EQ(savedTopFive(), "RED FOX 10, VEXO 0, VEXO 0, VEXO 0, VEXO 0");
    // The slow-down and the entrance, then the human leafs on and back.
    counted("results", 60 * 6);
    const auto* shownFirst = match.scoreScreenSingle->currentPage.get();
    std::vector<bool> showingFirst;
    for (const char* key : {"RIGHT", "LEFT"}) {
        world.set(key, true);
        counted(key, 1);
        world.set(key, false);
        counted("leafing", 60);
        showingFirst.push_back(match.scoreScreenSingle->currentPage.get() == shownFirst);
    }
    EXPECT_EQ(showingFirst, (std::vector<bool>{false, true})) << "the pages leafed on and back";
}

// Such a run allocates nothing.
TEST_F(SinglePlayerPlayStateTest, ARunAllocatesNothingAfterTheCountdown) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    std::string allocating;
    playKillingRun([&](const char* part, int32_t frames) {
        for (int32_t f = 0; f < frames; ++f) {
            const int64_t before = testsupport::allocationsSoFar();
            world.frame();
            if (const int64_t made = testsupport::allocationsSoFar() - before)
                allocating += std::string(" ") + part + " (" + std::to_string(single->enemyIndex) +
                              " enemies): " + std::to_string(made);
        }
    });
    EXPECT_EQ(allocating, "");
}

// Nothing that its warm-up made room for holds more in such a run than the
// room made (the ledger of room made ahead): a count one too small fails
// here, even where the pool's own slack kept the run from allocating.
TEST_F(SinglePlayerPlayStateTest, ARunStaysWithinTheRoomItsWarmUpMade) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    playKillingRun([&](const char*, int32_t frames) {
        for (int32_t f = 0; f < frames; ++f) world.frame();
    });
    EXPECT_EQ(core::Reservations::overruns(), "") << testsupport::reservationsLedger();
    // Every room is in the ledger, so each is held to what the run used.
    constexpr std::string_view singlePlayerRooms[] = {
        "high-score entry's name",       "high-score entry's score text", "player layer",        "respawn layer",
        "single-player list of knights", "single-player results' slides", "spare blood emitters"};
    EXPECT_EQ(testsupport::roomsNotInLedger(testsupport::kMatchRooms), "");
    EXPECT_EQ(testsupport::roomsNotInLedger(singlePlayerRooms), "");
    // The countdown's work fills the pending room; nothing flies off the
    // end, and nothing is made for it.
    testsupport::expectFilled({{"match's pending work"}, {"end's fly-off records"}});
}

// An enemy the human kills leaves for good, and the next enemy of its slot
// is that knight again, which gives up the emitter of its last blood for an
// idle one made ahead. Each round of the three slots' enemies killed and
// back while the earlier rounds' blood still flies gives up three busy
// emitters: two rounds give up six, as many as were made ahead, and the
// last of them takes the last idle one; one round leaves three spares idle
// beside the three busy ones, which the peak must not count (the ledger of
// room made ahead, kept in builds with assertions on).
TEST_F(SinglePlayerPlayStateTest, EnemiesBackWhileTheirBloodStillFliesTakeEveryEmitterMadeAhead) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    const struct {
        const char* what;
        int32_t rounds;
        size_t idleLeft;
    } cases[] = {
        {"one round: three busy beside three idle", 1, 3},
        {"two rounds: every one busy", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SinglePlayerPlayState& match = start();
        single_player_arrivals::arriveInEverySlot(match);
        for (int32_t round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(single_player_arrivals::killAndBringBack(world, match));
            EXPECT_EQ(match.players.size(), 4u) << "each came back as the next enemy of its slot";
        }
        // As many in use at once as the rounds gave up, and no more.
        testsupport::expectFilled({{"spare blood emitters", c.idleLeft}});
        // Each came in the place of one that left: the list held no more.
        const std::optional<core::Reservations::Entry> listed =
            testsupport::ledgerEntry("single-player list of knights");
        ASSERT_TRUE(listed) << testsupport::reservationsLedger();
        EXPECT_EQ(listed->peak, match.players.size());
        EXPECT_EQ(core::Reservations::overruns(), "") << testsupport::reservationsLedger();
    }
}

TEST_F(SinglePlayerPlayStateTest, NothingScheduledReachesAMatchThatHasGone) {
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "no longer current");
        SinglePlayerPlayState& match = start();
        world.runUntil(world.now() + 4.1);
        ASSERT_EQ(match.spawningEnemies, 1);
        core::WeakRef<SinglePlayerPlayState> gone(&match);
        if (destroyed) {
            world.match->destroy();
            world.match = nullptr;
            single = nullptr;
        }
        world.use(nullptr);
        world.run(6);
        if (core::Ref<SinglePlayerPlayState> left = gone.lock()) {
            EXPECT_EQ(left->enemyIndex, 0) << "the arrival made nothing";
            EXPECT_EQ(left->players.size(), 1u);
        } else {
            EXPECT_TRUE(destroyed);
        }
    }
}

}  // namespace single_player_play_state_test
