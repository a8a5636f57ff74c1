// Whole multiplayer matches on the real game loop of a headless window: the
// line-up waits in utilities::Globals, the loading state starts the match,
// four computer knights play to a frag limit of 5, the results come, "O"
// asks for a rematch, which goes through the loading state to a second
// match, and ESCAPE leaves its results for the menu; nothing a match made
// room for ahead holds more than that room. The same seed plays the
// same matches, whatever match the process played before. Every screen is
// saved as a PNG in the test's folder (whole-match-*.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Reservations.h"
#include "game/states/MatchWorld.h"
#include "game/states/SeededRun.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/group/OrbTypedGroup.h"
#include "orb/input/keyboard/OrbKey.h"
#include "orb/util/OrbRandom.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/menuSubStates/Multiplayer.h"
#include "states/menuSubStates/MultiplayerAvatarItem.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "support/ReservationsLedger.h"
#include "utilities/Globals.h"

namespace whole_match_test {

using orb::input::keyboard::OrbKey;
using utilities::Globals;

// The game from a loading state with the line-up and frag limit given.
class MatchRun : public seeded_run::SeededRun {
public:
    MatchRun(uint64_t seed, const std::string& lineUp, int32_t fragLimit, bool keepScreens)
        : SeededRun(seed, "whole-match-", keepScreens) {
        match_world::MatchWorld::setLineUp(lineUp);
        Globals::fragLimit = fragLimit;
        start(states::LoadingState::staticClass());
    }
};

// The match from the loading screen to its results; ASSERTs inside. With
// drawWhileWaiting false the window's copy of the picture is left out while
// the knights fight it out (the engine still draws into its camera, and the
// screens looked at are drawn as always): the game must not care.
void playToTheResults(MatchRun& run, const std::string& name, bool drawWhileWaiting) {
    ASSERT_TRUE(run.reach<states::PlayState>(6.0)) << "the loading state starts the match";
    states::PlayState& match = *run.current<states::PlayState>();
    int32_t knights = 0;
    for (const auto& knight : match.players) knights += dynamic_cast<const objects::PlayerAI*>(knight.get()) ? 1 : 0;
    EXPECT_EQ(knights, 4);
    run.frames(5.0);
    run.screen(name + "-match");
    run.game->set_visible(drawWhileWaiting);
    const bool over = run.until([&match] { return match._gameOver; }, 600.0);
    run.game->set_visible(true);
    ASSERT_TRUE(over) << "no knight reached 5 in ten minutes";
    int32_t best = 0;
    for (const auto& knight : match.players) {
        if (!knight) continue;
        best = std::max(best, knight->kills);
        run.mix(static_cast<uint64_t>(knight->kills));
        run.mix(static_cast<uint64_t>(knight->deaths));
    }
    EXPECT_EQ(best, 5) << "the match ends at the frag limit";
    run.frames(4.0);
    ASSERT_TRUE(match.scoreScreen->active) << "the results take input 2.9 s after game over";
    run.screen(name + "-results");
    // Nothing its warm-up made room for held more than that room, the
    // results' entrance included (the ledger of room made ahead, kept in
    // builds with assertions on).
    EXPECT_EQ(core::Reservations::overruns(), "") << name << ":\n" << testsupport::reservationsLedger();
    if (core::Reservations::kKept) {
        // Every room is in the ledger, so each is held to what the match
        // used.
        constexpr std::string_view multiplayerRooms[] = {"multiplayer results' slides"};
        EXPECT_EQ(testsupport::roomsNotInLedger(testsupport::kMatchRooms), "") << name;
        EXPECT_EQ(testsupport::roomsNotInLedger(multiplayerRooms), "") << name;
        // Every fly-off of the end is work the match keeps pending, all of
        // them at once: the pending work's peak holds them.
        const std::optional<core::Reservations::Entry> pending = testsupport::ledgerEntry("match's pending work");
        const std::optional<core::Reservations::Entry> flyOffs = testsupport::ledgerEntry("end's fly-off records");
        ASSERT_TRUE(pending && flyOffs) << name;
        EXPECT_GT(flyOffs->peak, 0u) << name;
        EXPECT_GE(pending->peak, flyOffs->peak) << name;
    }
}

void playMatchRematchAndBack(MatchRun& run, bool drawWhileWaiting) {
    playToTheResults(run, "first", drawWhileWaiting);
    if (::testing::Test::HasFatalFailure()) return;
    const core::WeakRef<orb::OrbState> first(run.game->_state.get());

    run.tap(OrbKey::O, 'o');
    ASSERT_TRUE(run.reach<states::LoadingState>(3.0)) << "the rematch goes through the loading state";
    EXPECT_FALSE(first) << "the first match is gone";
    run.frames(1.0);
    run.screen("rematch-loading");
    playToTheResults(run, "second", drawWhileWaiting);
    if (::testing::Test::HasFatalFailure()) return;

    run.tap(OrbKey::ESCAPE, 27);
    ASSERT_TRUE(run.reach<states::MenuState>(3.0));
    run.frames(1.5);
    states::MenuState& menu = *run.current<states::MenuState>();
    ASSERT_TRUE(menu.multiplayer->active) << "back on the set-up page";
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_TRUE(menu.multiplayer->slot(slot).isBot) << slot;
    run.screen("back");
}

TEST(WholeMatchTest, FourComputerKnightsToFiveThenARematchThenBackTheSameForTheSameSeed) {
    uint64_t hashes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The repeat leaves out most of the drawing: it must play the same.
        MatchRun run(40, "CCCC", 5, i == 0);
        playMatchRematchAndBack(run, i == 0);
        if (HasFatalFailure()) return;
        hashes[i] = run.hash;
    }
    EXPECT_EQ(hashes[0], hashes[1]) << "the same seed plays the same matches";
}

// A match of computer knights to a short frag limit (at 2: a kill, a
// respawn, and play on to the second kill), started on the run's game loop
// as the soak starts one: every random source seeded, then the switch.
// Gives the hash of the frames it took and of where each knight ended, with
// its score.
uint64_t playAShortMatch(MatchRun& run, uint64_t seed, const std::string& lineUp, int32_t fragLimit) {
    orb::util::OrbRandom::seedAll(seed);
    match_world::MatchWorld::setLineUp(lineUp);
    Globals::fragLimit = fragLimit;
    orb::OrbG::switchState(core::make<states::PlayState>());
    run.frame();
    states::PlayState* match = run.current<states::PlayState>();
    EXPECT_NE(match, nullptr);
    if (!match) return 0;
    int64_t frames = 0;
    for (; !match->_gameOver && frames < 60 * 60 * 5; ++frames) run.frame();
    EXPECT_TRUE(match->_gameOver) << "seed " << seed << ": no knight reached the limit in five minutes";
    run.hash = 0;
    run.mix(static_cast<uint64_t>(frames));
    for (const auto& knight : match->players) {
        if (!knight) continue;
        run.mix(static_cast<uint64_t>(knight->kills));
        run.mix(static_cast<uint64_t>(knight->deaths));
        run.mix(std::bit_cast<uint64_t>(knight->x));
        run.mix(std::bit_cast<uint64_t>(knight->y));
    }
    // The results start, as in the soak, before the next match.
    run.frames(0.5);
    return run.hash;
}

TEST(WholeMatchTest, AMatchPlaysTheSameAfterAnotherMatchAsOnItsOwn) {
    // A kill jolts the camera, whose steps draw from the game's generator:
    // one match's shakes must not set the step phase of the next one's.
    // The first kill's shake of this seed meets the computer knights'
    // draws in a step phase that decides the rest of the match.
    constexpr uint64_t seed = 5;
    MatchRun run(seed, "CC--", 2, false);
    run.game->set_visible(false);
    ASSERT_TRUE(run.reach<states::PlayState>(6.0));
    const uint64_t alone = playAShortMatch(run, seed, "CC--", 2);
    if (HasFailure()) return;
    playAShortMatch(run, seed + 1, "C-C-", 1);
    EXPECT_EQ(playAShortMatch(run, seed, "CC--", 2), alone) << "the earlier match changed this one";
}

TEST(WholeMatchTest, AHumanShootingThroughTheCountdownFiresOnlyAfterGo) {
    MatchRun run(40, "HCCC", 5, false);
    ASSERT_TRUE(run.reach<states::PlayState>(6.0));
    states::PlayState& match = *run.current<states::PlayState>();
    objects::Player& human = *match.players.at(0);
    int32_t presses = 0;
    while (!human.allowShooting && presses < 400) {
        // UP is the first player's Shoot.
        run.tap(OrbKey::UP);
        ++presses;
        EXPECT_FALSE(human.lastShotLocation) << "a shot before GO, press " << presses;
        EXPECT_LE(Globals::laserLayer->countLiving(), 0) << "a shot in the air before GO";
        if (HasFailure()) return;
    }
    EXPECT_GT(presses, 60) << "the countdown lasts seconds";
    ASSERT_TRUE(human.allowShooting) << "GO never came";
    // Still pressing after GO: the laser's cooldown passes and a shot flies.
    for (int i = 0; i < 30 && !human.lastShotLocation; ++i) run.tap(OrbKey::UP);
    EXPECT_TRUE(human.lastShotLocation) << "the human shoots once GO has come";
}

}  // namespace whole_match_test
