// The first match of a process allocates nothing from its first frame of
// play to ten seconds of its results, as every later match: the warm-up
// makes ahead what the first frame would otherwise make once for the whole
// process (the physics' callback records, the tweens' property records,
// room for the frame event's listeners). Only a fresh process shows it, so
// ctest runs this test alone in processes of its own, one for each kind of
// match (game_first_match_*, which set ZV_FIRST_MATCH to "multiplayer" or
// "single-player"); in the test program's shards it is skipped.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/states/MatchWorld.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "support/SanitizerAllocations.h"
#include "utilities/Globals.h"

namespace first_match_test {

TEST(FirstMatchTest, AllocatesNothingFromItsFirstFrameOfPlay) {
    const char* kind = std::getenv("ZV_FIRST_MATCH");
    if (!kind) GTEST_SKIP() << "ctest runs this alone in a fresh process (game_first_match_*)";
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    const bool single = std::string(kind) == "single-player";
    match_world::MatchWorld world;
    world.sounds.keep = false;
    utilities::Globals::elapsedTime = 16;
    // A single-player run: the human stands still while the waves come, and
    // after half a minute his lives are gone.
    states::PlayState& match = single
                                   ? static_cast<states::PlayState&>(*world.start<states::SinglePlayerPlayState>("", 1))
                                   : *world.start("CCCC", 3);
    // The game's step ends with the cameras' update, which the match world
    // leaves out.
    const auto frame = [&world] {
        world.frame();
        orb::OrbG::cameras->update();
    };
    const auto countdownOver = [&match] {
        for (const auto& knight : match.players)
            if (knight) return knight->allowShooting;
        return false;
    };
    std::string allocating;
    int32_t played = 0;
    for (int32_t afterEnd = 0; afterEnd < 60 * 10 && played < 60 * 60 * 10; ++played) {
        if (single) match.players.front()->_actionsAllowed = false;
        if (single && played == 60 * 30) match.players.front()->lives = 0;
        const int64_t before = testsupport::allocationsSoFar();
        frame();
        if (const int64_t made = testsupport::allocationsSoFar() - before)
            allocating += " frame " + std::to_string(played) + (match._gameOver ? " (over)" : "") +
                          (countdownOver() ? "" : " (countdown)") + ": " + std::to_string(made);
        if (match._gameOver) ++afterEnd;
    }
    EXPECT_TRUE(match._gameOver) << "the match ends and its results come";
    EXPECT_EQ(allocating, "");
    utilities::Globals::elapsedTime = 0;
}

}  // namespace first_match_test
