#pragma once
// The single-player run's enemies for the game's match tests: each brought
// as a scheduled arrival brings it, and rounds of them killed as the human
// kills and back as the next enemy of their slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/states/MatchWorld.h"
#include "objects/PlayerAI.h"
#include "states/SinglePlayerPlayState.h"

namespace single_player_arrivals {

// The next enemy comes as a scheduled arrival does, counted as due until it
// comes.
inline void arrive(states::SinglePlayerPlayState& match) {
    ++match.spawningEnemies;
    match.addNextAI();
}

// The next enemy of each of the three slots.
inline void arriveInEverySlot(states::SinglePlayerPlayState& match) {
    for (int32_t slot = 1; slot <= 3; ++slot) arrive(match);
}

// The computer knights the run lists.
inline std::vector<objects::PlayerAI*> enemiesOf(const states::SinglePlayerPlayState& match) {
    std::vector<objects::PlayerAI*> listed;
    for (const auto& knight : match.players)
        if (auto* enemy = dynamic_cast<objects::PlayerAI*>(knight.get())) listed.push_back(enemy);
    return listed;
}

// Frames, 300 at most, until every enemy listed is `done`: whether it came.
inline bool untilAll(match_world::MatchWorld& world, const states::SinglePlayerPlayState& match,
                     bool (*done)(const objects::PlayerAI&)) {
    for (int32_t i = 0; i < 300; ++i) {
        const std::vector<objects::PlayerAI*> listed = enemiesOf(match);
        if (std::all_of(listed.begin(), listed.end(), [done](const objects::PlayerAI* e) { return done(*e); }))
            return true;
        world.frame();
    }
    return false;
}

// Once the enemies ride, each is killed as the human kills (it stays dead);
// once all have left for good, the next enemy of each slot comes, which is
// the one that left, its blood still flying.
inline ::testing::AssertionResult killAndBringBack(match_world::MatchWorld& world,
                                                   states::SinglePlayerPlayState& match) {
    if (!untilAll(world, match, [](const objects::PlayerAI& e) { return !e.isRespawning; }))
        return ::testing::AssertionFailure() << "the enemies do not ride";
    for (objects::PlayerAI* enemy : enemiesOf(match)) enemy->Respawn(true, 0, 0, 0, false, true);
    if (!untilAll(world, match, [](const objects::PlayerAI& e) { return e.hasLeftForGood(); }))
        return ::testing::AssertionFailure() << "the enemies do not leave for good";
    arriveInEverySlot(match);
    return ::testing::AssertionSuccess();
}

}  // namespace single_player_arrivals
