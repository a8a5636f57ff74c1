// A whole arena run by the real game loop: a headless game on a clock the
// test moves, the arena's physics state as its current state, one knight on
// scripted keys and three computer knights of different grades, pick-ups
// dropped at random and the hit rules of the match. A minute of play
// (3,600 update steps) must run clean under the sanitizers, and the seed
// alone must decide it: the same seed gives the same arena, bit for bit,
// down to where the blood flew.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/util/OrbRandom.h"
#include "support/HeadlessGame.h"
#include "support/game/KnightArena.h"
#include "support/game/RecordingSounds.h"
#include "support/motion/TweenLibraryWorld.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/PowerUpType.h"
#include "utilities/controllers/Controller.h"

namespace arena_run_test {

using objects::Player;
using utilities::Globals;

constexpr int32_t kSteps = 3600;
// Long enough for two seeds to part ways: the computers' first choices differ.
constexpr int32_t kShortSteps = 600;
constexpr int32_t kFrameMs = 16;
// The match keeps at most three pick-ups in the arena and drops the next
// one a while after one was taken.
constexpr int32_t kPowerUpCap = 3;
constexpr int32_t kPowerUpEvery = 200;

// FNV-1a over the bits of every value, so a difference in the last bit of
// a coordinate shows.
class StateHash {
public:
    void add(double value) { add(std::bit_cast<uint64_t>(value)); }
    void add(int64_t value) { add(static_cast<uint64_t>(value)); }
    void add(bool value) { add(static_cast<uint64_t>(value)); }
    void add(uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            _hash ^= (value >> (8 * i)) & 0xFF;
            _hash *= 0x100000001B3ull;
        }
    }
    uint64_t value() const { return _hash; }

private:
    uint64_t _hash = 0xCBF29CE484222325ull;
};

// What a run ended with, and what happened on the way (so the test can tell
// that the minute was a real fight).
struct RunResult {
    uint64_t hash = 0;
    int64_t kills = 0;
    int64_t shotsFired = 0;
    int64_t pickUpsTaken = 0;
    int64_t laserTouches = 0;
    int64_t lanceTouches = 0;
};

// One knight's keys on the default bindings of slot 0, pressed by a fixed
// script: turns of different lengths both ways, a shot about every half
// second, a slide now and then.
class KeyScript {
public:
    explicit KeyScript(platform::system::HeadlessBackend& backend) : _backend(backend) {}

    // The keys of the frame that runs update step `step` (from 0).
    void queueFor(int32_t step, uint64_t frame) {
        hold("LEFT", step % 180 < 35, frame);
        hold("RIGHT", step % 240 >= 100 && step % 240 < 130, frame);
        hold("UP", step % 29 == 0, frame);
        hold("DOWN", step % 211 == 7, frame);
    }

private:
    void hold(const std::string& key, bool down, uint64_t frame) {
        bool& held = _held[key];
        if (held == down) return;
        held = down;
        _backend.queueKey(frame, down, static_cast<uint32_t>(orb::OrbG::keys->getKeyCode(key)));
    }

    platform::system::HeadlessBackend& _backend;
    std::map<std::string, bool> _held;
};

class ArenaRunTest : public ::testing::Test {
protected:
    void TearDown() override {
        Globals::elapsedTime = 0;
        Globals::resetForTests();
        objects::powerUps::PowerUp::players.clear();
        utilities::controllers::Controller::Reset();
        testsupport::TweenLibraryWorld::emptyLibrary();
    }

    // A fresh game and arena, seeded, run for the given update steps.
    RunResult run(uint64_t seed, int32_t steps = kSteps) {
        testsupport::HeadlessGame headless;
        testsupport::RecordingSounds sounds;
        testsupport::TweenLibraryWorld::emptyLibrary();
        Globals::resetForTests();
        // Frames on time: the shell would measure 16 ms between them.
        Globals::elapsedTime = kFrameMs;
        objects::powerUps::PowerUp::players.clear();
        // Before the game starts: its start-up reset seeds the engine's
        // generator again, from the seed too.
        orb::util::OrbRandom::seedAll(seed);
        auto game = headless.start(640, 360, nullptr, 1.0, 60, 60, true, false);
        // The engine still draws the arena into its camera every frame; only
        // the window's copy of it, which no test reads, is left out.
        game->set_visible(false);
        headless.frame(kFrameMs);
        headless.frame(kFrameMs);
        utilities::InputHelper::Init(false);

        auto arena = std::make_unique<testsupport::KnightArena>();
        arena->addHitRules();
        orb::OrbG::switchState(arena->world.state);
        headless.frame(kFrameMs);
        EXPECT_EQ(orb::OrbG::get_state(), arena->world.state.get());

        std::vector<core::Ref<Player>> knights{arena->knight(0), arena->computer(1, 40), arena->computer(2, 20),
                                               arena->computer(3, 9)};
        knights[0]->allowShooting = true;
        objects::powerUps::PowerUp::updatePlayers(knights);

        RunResult result;
        KeyScript keys(*headless.backend);
        std::vector<core::Ref<objects::powerUps::PowerUp>> dropped;
        for (int32_t step = 0; step < steps; ++step) {
            keys.queueFor(step, headless.backend->framesPumped());
            if (step % kPowerUpEvery == kPowerUpEvery - 1 && livePowerUps() < kPowerUpCap) dropPowerUp(*arena);
            headless.frame(kFrameMs);
        }

        StateHash hash;
        for (const auto& k : knights) {
            hash.add(k->x);
            hash.add(k->y);
            hash.add(k->angle);
            hash.add(k->health);
            hash.add(static_cast<int64_t>(k->kills));
            hash.add(static_cast<int64_t>(k->deaths));
            hash.add(k->alive);
            for (const auto& [kind, count] : k->pickedUpPowerup) {
                hash.add(static_cast<int64_t>(utilities::index(kind)));
                hash.add(static_cast<int64_t>(count));
                result.pickUpsTaken += count;
            }
            result.kills += k->kills;
        }
        for (const auto& member : Globals::laserLayer->members) {
            const auto* shot = dynamic_cast<const objects::Laser*>(member.get());
            if (!shot) continue;
            ++result.shotsFired;
            hash.add(shot->alive);
            if (!shot->alive) continue;
            hash.add(shot->x);
            hash.add(shot->y);
            hash.add(shot->angle);
            hash.add(static_cast<int64_t>(shot->powerlevel));
            hash.add(shot->lifespan);
        }
        // The blood flies where the engine's generator sends it.
        for (const auto& member : Globals::bloodParts->members) {
            const auto* drop = dynamic_cast<const orb::OrbSprite*>(member.get());
            if (!drop || !drop->alive) continue;
            hash.add(drop->x);
            hash.add(drop->y);
        }
        for (const auto& member : Globals::powerUpLayer->members) {
            const auto* pickUp = dynamic_cast<const objects::powerUps::PowerUp*>(member.get());
            if (!pickUp || !pickUp->alive) continue;
            hash.add(static_cast<int64_t>(utilities::index(pickUp->type)));
            hash.add(pickUp->x);
            hash.add(pickUp->y);
        }
        result.hash = hash.value();
        result.laserTouches = arena->begins["laser"];
        result.lanceTouches = arena->begins["lance"];

        objects::powerUps::PowerUp::players.clear();
        arena.reset();
        testsupport::TweenLibraryWorld::emptyLibrary();
        return result;
    }

    static int32_t livePowerUps() {
        int32_t n = 0;
        for (const auto& member : Globals::powerUpLayer->members) n += member && member->alive ? 1 : 0;
        return n;
    }
    // Of a kind and at a place drawn from the game's generator, away from
    // the border, as the match drops them.
    static void dropPowerUp(testsupport::KnightArena& arena) {
        const auto kind = static_cast<utilities::PowerUpType>(Globals::randomInt(1, 7));
        arena.powerUp(kind, Globals::randomInt(20, 620), Globals::randomInt(20, 340));
    }
};

TEST_F(ArenaRunTest, AMinuteOfPlayIsDecidedByTheSeedAlone) {
    const RunResult first = run(2024);
    // A real fight: shots flew and hit, knights died, pick-ups were taken.
    EXPECT_GT(first.shotsFired, 0);
    EXPECT_GT(first.laserTouches, 0);
    EXPECT_GT(first.kills, 0);
    EXPECT_GT(first.pickUpsTaken, 0);

    const RunResult again = run(2024);
    EXPECT_EQ(again.hash, first.hash);
    EXPECT_EQ(again.kills, first.kills);
    EXPECT_EQ(again.laserTouches, first.laserTouches);
    EXPECT_EQ(again.lanceTouches, first.lanceTouches);

    // Another seed is another fight (a short one tells).
    EXPECT_NE(run(2025, kShortSteps).hash, run(2024, kShortSteps).hash);
}

}  // namespace arena_run_test
