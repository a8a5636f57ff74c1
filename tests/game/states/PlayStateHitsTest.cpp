// The hit rules of the multiplayer match on the real world: knights, lances
// and shots placed so that their hit boxes begin to overlap in the next
// physics step, whose handlers count kills and wounds, light the marks,
// announce and speed the game up.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Reservations.h"
#include "game/states/MatchWorld.h"
#include "objects/InGameMessage.h"
#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/MatchPeaks.h"
#include "states/PlayState.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "support/FilledRooms.h"
#include "support/ReservationsLedger.h"
#include "utilities/Globals.h"
#include "utilities/Popup.h"
#include "utilities/PowerUpType.h"
#include "utilities/Sound.h"
#include "utilities/plugins/Shake.h"

namespace play_state_hits_test {

using objects::Player;
using utilities::Globals;
using utilities::PowerUpType;

class PlayStateHitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::elapsedTime = 16;
        // No drops: nothing but the objects under test in the arena.
        Globals::initialPowerupDelay = 1e9;
    }
    void TearDown() override { Globals::elapsedTime = 0; }

    // A match of the line-up in its countdown (the knights stand), each
    // knight placed at (x, y) of its slot, facing right.
    void startAt(const std::string& lineUp, int32_t fragLimit, std::vector<std::pair<double, double>> places) {
        world.start(lineUp, fragLimit);
        for (size_t slot = 0; slot < places.size(); ++slot) place(static_cast<int32_t>(slot), places[slot]);
        world.frame();
    }
    void place(int32_t slot, std::pair<double, double> centre, double angle = 0) {
        Player& k = world.knight(slot);
        k.reset(centre.first - k.origin->x, centre.second - k.origin->y);
        k.set_angle(angle);
    }
    // Where the knight's lance kills: 30 pixels ahead of its centre.
    std::pair<double, double> lanceTipOf(int32_t slot, double ahead = 30) {
        Player& k = world.knight(slot);
        return {k.x + k.origin->x + ahead, k.y + k.origin->y};
    }
    std::vector<std::string> played() const { return world.sounds.paths(); }
    int32_t litMarks(int32_t slot) const {
        int32_t lit = 0;
        for (const auto& m : world.match->scorePlayerDashes[static_cast<size_t>(slot)]->members)
            if (dynamic_cast<orb::OrbSprite&>(*m).color == 0xFFFFFF) ++lit;
        return lit;
    }

    match_world::MatchWorld world;
};

TEST_F(PlayStateHitsTest, ALanceKillsOnceThoughBothBoxesOfItsVictimAreTouched) {
    startAt("HH", 5, {{200, 200}, {600, 300}});
    place(1, lanceTipOf(0));
    world.frame();
    world.frame();
    EXPECT_EQ(world.knight(0).kills, 1);
    EXPECT_EQ(world.knight(0).lanceKills, 1);
    EXPECT_EQ(world.knight(1).deaths, 1);
    EXPECT_TRUE(world.knight(1).isRespawning);
    ASSERT_EQ(world.knight(0).killedOther.size(), 1u);
    EXPECT_EQ(world.knight(0).killedOther[0].lock().get(), &world.knight(1));
    ASSERT_EQ(world.knight(1).killedBy.size(), 1u);
    EXPECT_EQ(litMarks(0), 1);
    EXPECT_EQ(litMarks(1), 0);
    EXPECT_DOUBLE_EQ(Globals::gameSpeedMultiplier, 1.02);
    EXPECT_TRUE(utilities::plugins::Shake::shakeCameraDirectionalActive);
}

TEST_F(PlayStateHitsTest, TheGuardsOfALanceHit) {
    struct Case {
        const char* what;
        void (*arrange)(states::PlayState& match, Player& attacker, Player& victim);
    } cases[] = {
        {"attacker respawning", [](states::PlayState&, Player& a, Player&) { a.isRespawning = true; }},
        {"lance not alive", [](states::PlayState&, Player& a, Player&) { a.lance->alive = false; }},
        {"victim not alive", [](states::PlayState&, Player&, Player& v) { v.alive = false; }},
        {"victim respawning", [](states::PlayState&, Player&, Player& v) { v.isRespawning = true; }},
        {"game over", [](states::PlayState& m, Player&, Player&) { m._gameOver = true; }},
    };
    for (const Case& c : cases) {
        startAt("HH", 5, {{200, 200}, {600, 300}});
        place(1, lanceTipOf(0));
        world.frame();
        // The knights' own updates have run: the flags hold for the step.
        c.arrange(*world.match, world.knight(0), world.knight(1));
        world.frame();
        EXPECT_EQ(world.knight(0).kills, 0) << c.what;
        EXPECT_EQ(world.knight(1).deaths, 0) << c.what;
    }
}

TEST_F(PlayStateHitsTest, AKnightOnTwoLancesDiesOnce) {
    startAt("HHH", 5, {{200, 200}, {600, 300}, {100, 300}});
    // Slot 0 points right and slot 2 down, both at the victim.
    place(2, {230, 170}, 90);
    place(1, {230, 200});
    world.frame();
    world.frame();
    EXPECT_EQ(world.knight(1).deaths, 1);
    EXPECT_EQ(world.knight(0).kills + world.knight(2).kills, 1);
    EXPECT_EQ(world.knight(1).killedBy.size(), 1u);
}

TEST_F(PlayStateHitsTest, ShotsWoundAndKillByTheirPower) {
    struct Case {
        const char* what;
        std::vector<int32_t> shots;  // powers, one after the other
        std::vector<double> health;  // after each; -1: killed
        int32_t deaths;
        bool shaken;
        int32_t hitSounds;
    } cases[] = {
        {"three plain shots", {1, 1, 1}, {2, 1, -1}, 1, false, 2},
        {"one shot of power 3", {3}, {-1}, 1, true, 0},
        {"a plain then a big one", {1, 3}, {2, -1}, 1, true, 1},
    };
    for (const Case& c : cases) {
        startAt("HH", 9, {{100, 100}, {300, 200}});
        utilities::plugins::Shake::resetForTests();
        int32_t boings = 0;
        for (size_t i = 0; i < c.shots.size(); ++i) {
            world.sounds.played.clear();
            // Over the body box by a pixel, clear of the face box.
            objects::Laser::Recycle(300, 194, &world.knight(0), c.shots[i]);
            for (int f = 0; f < 8; ++f) world.frame();
            for (const std::string& p : played())
                for (const std::string& b : utilities::Sound::MenuBoingSounds) boings += p == b;
            if (c.health[i] < 0) {
                EXPECT_TRUE(world.knight(1).isRespawning) << c.what << " shot " << i;
            } else {
                EXPECT_DOUBLE_EQ(world.knight(1).health, c.health[i]) << c.what << " shot " << i;
            }
        }
        EXPECT_EQ(world.knight(1).deaths, c.deaths) << c.what;
        EXPECT_EQ(world.knight(0).laserKills, c.deaths) << c.what;
        EXPECT_EQ(utilities::plugins::Shake::shakeCameraDirectionalActive, c.shaken) << c.what;
        EXPECT_EQ(boings, c.hitSounds) << c.what;
    }
}

TEST_F(PlayStateHitsTest, APlainShotOverBothBoxesWoundsTwice) {
    startAt("HH", 9, {{100, 100}, {300, 200}});
    world.sounds.played.clear();
    // Flies on 7.8 px before the first step sees it: its box is then over
    // the knight's body box and face box at once.
    objects::Laser::Recycle(296, 200, &world.knight(0), 1);
    for (int f = 0; f < 8; ++f) world.frame();
    EXPECT_DOUBLE_EQ(world.knight(1).health, 1);
    EXPECT_EQ(world.knight(1).deaths, 0);
    EXPECT_EQ(world.knight(1).animation->get_name().value_or(""), "zorpHit");
}

// Kills made by hand, `gap` updates after the one before, as the hit rules
// count them: the announcement (or "") each one earns.
TEST_F(PlayStateHitsTest, AnnouncementsOverTimedKillSequences) {
    struct Case {
        const char* what;
        int32_t fragLimit;
        int32_t killsBefore;
        std::vector<double> gaps;
        std::vector<std::string> shown;
    } cases[] = {
        {"double then triple", 20, 0, {10000, 40, 50}, {"", "DOUBLE KILL", "TRIPLE KILL"}},
        {"too slow for a triple or a double", 20, 0, {10000, 40, 60}, {"", "DOUBLE KILL", ""}},
        {"too slow for anything", 20, 0, {10000, 50, 60}, {"", "", ""}},
        {"game point beats the double", 10, 7, {10000, 40}, {"", "GAME POINT"}},
        {"spree at the fifth", 20, 0, {10000, 200, 200, 200, 200}, {"", "", "", "", "KILLING SPREE"}},
        {"a double fifth shows no spree",
         20,
         0,
         {10000, 200, 200, 200, 20, 200, 200, 200, 200, 200},
         {"", "", "", "", "DOUBLE KILL", "", "", "", "", "KILLING SPREE"}},
    };
    for (const Case& c : cases) {
        startAt("HH", c.fragLimit, {{100, 100}, {300, 200}});
        Player& a = world.knight(0);
        a.kills = c.killsBefore;
        std::vector<std::string> shown;
        for (double gap : c.gaps) {
            a.lastKillCounter += gap;
            world.match->inGameMessage->normal->set_text("");
            a.kills += 1;
            world.match->CheckAnnouncements(&a, nullptr);
            shown.push_back(world.match->inGameMessage->normal->get_text());
        }
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST_F(PlayStateHitsTest, ASniperShotIsALaserKillFromFarAway) {
    struct Case {
        double shotFromX;
        bool laserKill;
        const char* shown;
    } cases[] = {
        {300 - 327, true, "SNIPER SHOT"},
        {300 - 326, true, ""},
        {300 - 400, false, ""},
    };
    for (const Case& c : cases) {
        startAt("HH", 20, {{100, 100}, {300, 200}});
        Player& a = world.knight(0);
        Player& v = world.knight(1);
        a.lastShotLocation = core::make<orb::util::OrbPoint>(c.shotFromX, 200);
        world.match->inGameMessage->normal->set_text("");
        world.sounds.played.clear();
        a.kills += 1;
        world.match->CheckAnnouncements(&a, c.laserKill ? &v : nullptr);
        EXPECT_EQ(world.match->inGameMessage->normal->get_text(), c.shown) << c.shotFromX;
        EXPECT_EQ(played().size(), std::string(c.shown).empty() ? 0u : 1u);
    }
}

TEST_F(PlayStateHitsTest, EveryKillSpeedsTheGameUpCappedOnlyInTheSinglePlayerMatch) {
    startAt("HH", 20, {{100, 100}, {300, 200}});
    for (int i = 0; i < 10; ++i) world.match->updateMinSpeedAbuse();
    EXPECT_NEAR(Globals::gameSpeedMultiplier, 1.2, 1e-9);
    for (int i = 0; i < 40; ++i) world.match->updateMinSpeedAbuse();
    EXPECT_NEAR(Globals::gameSpeedMultiplier, 2.0, 1e-9);
    Globals::singlePlayerGameStarted = true;
    world.match->updateMinSpeedAbuse();
    EXPECT_DOUBLE_EQ(Globals::gameSpeedMultiplier, 1.8);
}

TEST_F(PlayStateHitsTest, APickUpGoesToALiveKnightOnly) {
    for (bool respawning : {false, true}) {
        startAt("HH", 5, {{100, 100}, {300, 200}});
        Globals::powerupChanceToAffectAll = 0;
        Globals::powerupChanceToBeRandom = 0;
        auto pickUp = world.match->CreatePowerUps(PowerUpType::haste, true);
        ASSERT_TRUE(pickUp);
        world.match->powerups.push_back(pickUp);
        pickUp->reset(300 - 8.5, 200 - 8.5);
        world.frame();
        world.knight(1).isRespawning = respawning;
        world.frame();
        EXPECT_EQ(world.knight(1).pickedUpPowerup[PowerUpType::haste], respawning ? 0 : 1);
        EXPECT_EQ(world.knight(1).haste, !respawning);
        EXPECT_EQ(world.match->powerups.size(), respawning ? 1u : 0u) << "a pick-up passed through stays";
    }
}

TEST_F(PlayStateHitsTest, ADisguisedPickUpForEveryoneGivesEachLiveKnightADrawnOne) {
    startAt("HHH-", 5, {{100, 100}, {300, 200}, {500, 300}});
    Globals::powerupChanceToAffectAll = 0;
    Globals::powerupChanceToBeRandom = 0;
    auto pickUp = world.match->CreatePowerUps(PowerUpType::reverse, true);
    pickUp->isRandom = true;
    pickUp->setAffectAll();
    world.match->powerups.push_back(pickUp);
    pickUp->reset(300 - 8.5, 200 - 8.5);
    world.frame();
    world.knight(2).isRespawning = true;
    world.frame();
    EXPECT_FALSE(pickUp->exists) << "gone";
    EXPECT_TRUE(world.match->powerups.empty());
    for (int32_t slot : {0, 1, 2}) {
        int32_t taken = 0;
        for (const auto& [kind, count] : world.knight(slot).pickedUpPowerup) taken += count;
        EXPECT_EQ(taken, slot == 2 ? 0 : 1) << slot;
        EXPECT_EQ(world.knight(slot).pickedUpPowerup[PowerUpType::random], 0) << "the drawn ones are not disguised";
    }
}

// Affect-all pick-ups taken with every knight alive fill rooms no ordinary
// match fills (the ledger of room made ahead, kept in builds with
// assertions on), so a count one short fails here:
// - a death ray lends the hit a copy of all the knights and puts every
//   knight's death ray into the lance layer at once;
// - a disguised one draws a pick-up for each knight; the shine of each
//   pick-up taken (one per knight's draw, or the affect-all one's for each
//   knight) retires a second later with its handler's arguments, beside
//   that of an ordinary pick-up taken in the same moment: a list for each
//   knight and one more, within the room for every pick-up made ahead
//   taken by every knight (which MatchRoomTest fills).
TEST_F(PlayStateHitsTest, AffectAllPickUpsFillTheRoomMadeForThem) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    const struct {
        const char* what;
        bool disguised;
        std::vector<const char*> rooms;
    } cases[] = {
        {"death ray", false, {"knights lent to an affect-all hit", "lance layer"}},
        {"disguised", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAt("HHHH", 5, {{100, 100}, {300, 200}, {500, 300}, {700, 400}});
        Globals::powerupChanceToAffectAll = 0;
        Globals::powerupChanceToBeRandom = 0;
        auto pickUp = world.match->CreatePowerUps(PowerUpType::deathRay, true);
        ASSERT_TRUE(pickUp);
        pickUp->isRandom = c.disguised;
        pickUp->setAffectAll();
        world.match->powerups.push_back(pickUp);
        pickUp->reset(300 - 8.5, 200 - 8.5);
        auto ordinary = world.match->CreatePowerUps(PowerUpType::haste, true);
        ASSERT_TRUE(ordinary);
        world.match->powerups.push_back(ordinary);
        ordinary->reset(100 - 8.5, 100 - 8.5);
        for (int32_t i = 0; i < 30; ++i) world.frame();
        for (const char* room : c.rooms) testsupport::expectFilled({{room}});
        const std::optional<core::Reservations::Entry> lists =
            testsupport::ledgerEntry("tween library's handler argument lists");
        ASSERT_TRUE(lists);
        EXPECT_EQ(lists->peak, world.match->players.size() + 1);
        EXPECT_LE(lists->peak, lists->asked);
    }
}

// Hits count while the knights stand: a hit that decides the match in the
// countdown ends it with every step still due, and the end's work (its
// fly-offs of every interface sprite, the slow-down, the timer after it and
// the results' entrance) joins them in the match's pending work, which
// then fills the room the warm-up made for it (the ledger of room made
// ahead, kept in builds with assertions on). A whole match ends long after
// its countdown, so a count one short fails here only.
TEST_F(PlayStateHitsTest, AHitDecidingTheMatchInTheCountdownFillsTheRoomForPendingWork) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    const struct {
        const char* lineUp;
        std::vector<std::pair<double, double>> places;
    } cases[] = {
        {"HH", {{200, 200}, {600, 300}}},
        {"HCCC", {{200, 200}, {600, 300}, {200, 400}, {600, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineUp);
        startAt(c.lineUp, 1, c.places);
        place(1, lanceTipOf(0));
        world.frame();
        world.frame();
        ASSERT_TRUE(world.match->_gameOver);
        testsupport::expectFilled({{"match's pending work"}});
    }
}

// The match's own sprite fades at their most: a message and the arena's
// darkening, with the pause pop-up opened over them, closed and opened
// again while its veil still fades out: five at once, as many as the match
// makes room for besides its results page's (the ledger of room made
// ahead, kept in builds with assertions on). The page, whose fades have a
// count of their own, is taken away. The knights' set-up indicators and
// the countdown's first message fade from before the room is made, so the
// message is the countdown's second, and the hit that decides the match
// comes as it shows. No whole match pauses, so a count one short fails here
// only.
TEST_F(PlayStateHitsTest, APauseOverAMessageAndTheEndsDarkeningFillsTheMatchsRoomForFades) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    startAt("HH", 1, {{200, 200}, {600, 300}});
    world.match->scoreScreen->destroy();
    world.match->scoreScreen = nullptr;
    world.runUntil(1.05);
    ASSERT_EQ(world.match->inGameMessage->normal->get_text(), "3");
    place(1, lanceTipOf(0));
    world.frame();
    world.frame();
    ASSERT_TRUE(world.match->_gameOver);
    world.tap(Globals::keyQuit);
    ASSERT_TRUE(world.match->paused);
    for (int32_t i = 0; i < 60 && !utilities::Popup::currentPopup->active; ++i) world.frame();
    // Back out with A: RESUME, whose callback comes as the veil fades out.
    world.tap("ESCAPE");
    for (int32_t i = 0; i < 60 && world.match->paused; ++i) world.frame();
    ASSERT_FALSE(world.match->paused);
    world.tap(Globals::keyQuit);
    ASSERT_TRUE(world.match->paused);
    const std::optional<core::Reservations::Entry> entry = testsupport::ledgerEntry("sprite fades");
    ASSERT_TRUE(entry) << testsupport::reservationsLedger();
    EXPECT_EQ(entry->peak, states::MatchPeaks::ofMatch(*world.match).fades)
        << "all of the match's own in use at once, and no more\n"
        << testsupport::reservationsLedger();
}

TEST_F(PlayStateHitsTest, TheDecidingHitEndsTheMatchInItsOwnUpdate) {
    startAt("HH", 1, {{200, 200}, {600, 300}});
    place(1, lanceTipOf(0));
    world.frame();
    EXPECT_FALSE(world.match->_gameOver);
    world.frame();
    EXPECT_EQ(world.knight(0).kills, 1);
    EXPECT_TRUE(world.match->_gameOver);
}

}  // namespace play_state_hits_test
