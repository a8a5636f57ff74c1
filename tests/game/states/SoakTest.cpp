// Many computer-only multiplayer matches, one after another on the real game
// loop of a headless window: run by scripts/soak (ZV_SOAK_MATCHES matches
// from ZV_SOAK_SEED), skipped otherwise. Each match takes its line-up and
// settings from its own seed (the run's seed plus its index). After every
// match the game moves to an empty state: no physics body, tween or tween
// target may be left, the physics polygons must be as many as after the
// first match and the heap no higher than after the warm-up matches. A
// match longer than 30 game minutes is reported with its seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/states/GameOnTheLoop.h"
#include "game/states/MatchWorld.h"
#include "game/states/MenuWorld.h"
#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/util/OrbRandom.h"
#include "platform/system/Random.h"
#include "states/PlayState.h"
#include "support/HeadlessGame.h"
#include "support/motion/TweenLibraryWorld.h"
#include "support/physics/PhysicsRecords.h"
#include "utilities/Globals.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes the program holds now.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define SOAK_HEAP_BYTES() static_cast<int64_t>(__sanitizer_get_current_allocated_bytes())
#endif
#ifndef SOAK_HEAP_BYTES
#define SOAK_HEAP_BYTES() \
    int64_t { 0 }
#endif

namespace soak_test {

using utilities::Globals;

constexpr int64_t kLongMatchFrames = 30 * 60 * 60;  // 30 game minutes
constexpr int64_t kWarmUpMatches = 5;

int64_t envNumber(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoll(text, nullptr, 10) : fallback;
}

// What must come back after every match.
struct Census {
    int64_t bodies = 0;
    int64_t polygons = 0;
    int64_t actuators = 0;
    int64_t libraries = 0;
    int64_t heapBytes = 0;

    static Census take() {
        Census c;
        c.bodies = testsupport::physics::bodyRecordsInUse();
        c.polygons = testsupport::physics::polygonRecordsInUse();
        c.actuators = motion::actuators::SimpleActuator::actuatorsLength;
        c.libraries = static_cast<int64_t>(motion::Animator::targetLibraries.size());
        c.heapBytes = SOAK_HEAP_BYTES();
        return c;
    }
};

// The line-up (two to four computer knights in any slots) and the settings
// of one match, drawn from its seed.
void drawMatch(uint64_t seed) {
    platform::system::Random::seed(seed);
    orb::util::OrbRandom::set_globalSeed(static_cast<int32_t>(seed % 2147483646 + 1));
    std::string lineUp = "----";
    int32_t filled = 0;
    while (filled < 2)
        for (char& slot : lineUp)
            if (slot == '-' && Globals::randomFloat() < 0.6) slot = 'C', ++filled;
    match_world::MatchWorld::setLineUp(lineUp);
    const int32_t limits[] = {1, 1, 5, 5, 10};
    Globals::fragLimit = limits[Globals::randomInt(0, 4)];
    const int32_t difficulties[] = {5, 15, 35};
    Globals::multiplayerAISetting = difficulties[Globals::randomInt(0, 2)];
    const double speeds[] = {0.6, 0.8, 1, 1.2, 1.4};
    Globals::gameSpeedBase = speeds[Globals::randomInt(0, 4)];
    const double delays[] = {1000, 800, 500, 200, 50};
    Globals::powerupSpawnDelay = delays[Globals::randomInt(0, 4)];
    Globals::lanceOnly = Globals::randomFloat() < 0.2;
    std::printf("soak: match seed %llu: line-up %s, frag limit %d, AI %d, speed %.1f, drops every %.0f%s\n",
                static_cast<unsigned long long>(seed), lineUp.c_str(), Globals::fragLimit,
                Globals::multiplayerAISetting, Globals::gameSpeedBase, Globals::powerupSpawnDelay,
                Globals::lanceOnly ? ", lances only" : "");
}

TEST(SoakTest, ComputerMatchesOneAfterAnother) {
    const int64_t matches = envNumber("ZV_SOAK_MATCHES", 0);
    if (matches <= 0) GTEST_SKIP() << "scripts/soak runs this (ZV_SOAK_MATCHES matches)";
    const uint64_t seed = static_cast<uint64_t>(envNumber("ZV_SOAK_SEED", 1));

    testsupport::HeadlessGame world;
    Globals::resetForTests();
    testsupport::TweenLibraryWorld::emptyLibrary();
    menu_world::registerGameAssets();
    Globals::elapsedTime = 16;
    auto game = world.start<game_on_the_loop::PluggedGame>(orb::OrbState::staticClass());
    for (int i = 0; i < 10; ++i) world.frame(16);

    Census first;
    int64_t longest = 0;
    for (int64_t m = 0; m < matches; ++m) {
        const uint64_t matchSeed = seed + static_cast<uint64_t>(m);
        drawMatch(matchSeed);
        orb::OrbG::switchState(core::make<states::PlayState>());
        world.frame(16);
        auto* match = dynamic_cast<states::PlayState*>(game->_state.get());
        ASSERT_NE(match, nullptr);
        int64_t frames = 0;
        while (!match->_gameOver && frames < kLongMatchFrames) {
            world.frame(16);
            ++frames;
        }
        longest = std::max(longest, frames);
        if (!match->_gameOver)
            std::printf("soak: match seed %llu ran over 30 game minutes without an end\n",
                        static_cast<unsigned long long>(matchSeed));
        // The results come in; then the game leaves for an empty state.
        for (int i = 0; i < 4 * 60; ++i) world.frame(16);
        orb::OrbG::switchState(core::make<orb::OrbState>());
        for (int i = 0; i < 60; ++i) world.frame(16);

        ASSERT_EQ(orb::addons::rigid::OrbRigidState::space, nullptr) << "match seed " << matchSeed;
        const Census now = Census::take();
        std::printf(
            "soak: match %lld (seed %llu): %.1f game minutes; bodies %lld, polygons %lld, tweens %lld, "
            "tween targets %lld, heap %lld bytes\n",
            static_cast<long long>(m + 1), static_cast<unsigned long long>(matchSeed),
            static_cast<double>(frames) / 3600, static_cast<long long>(now.bodies),
            static_cast<long long>(now.polygons), static_cast<long long>(now.actuators),
            static_cast<long long>(now.libraries), static_cast<long long>(now.heapBytes));
        std::fflush(stdout);
        EXPECT_EQ(now.bodies, 0) << "match seed " << matchSeed;
        EXPECT_EQ(now.actuators, 0) << "match seed " << matchSeed;
        EXPECT_EQ(now.libraries, 0) << "match seed " << matchSeed;
        if (m == 0) {
            first.polygons = now.polygons;
        } else {
            EXPECT_EQ(now.polygons, first.polygons) << "match seed " << matchSeed;
        }
        // The caches (pictures, glyphs, sounds) fill over the first matches
        // as their announcements and pick-ups come up; after that, heap that
        // grows match after match is a leak.
        if (m == kWarmUpMatches - 1) first.heapBytes = now.heapBytes;
        if (m >= kWarmUpMatches) {
            EXPECT_LE(now.heapBytes, first.heapBytes + 1024 * 1024) << "match seed " << matchSeed;
        }
    }
    std::printf("soak: %lld matches from seed %llu, the longest %.1f game minutes\n", static_cast<long long>(matches),
                static_cast<unsigned long long>(seed), static_cast<double>(longest) / 3600);

    if (game->_state) game->_state->destroy();
    game->_state = nullptr;
    game_on_the_loop::leaveTheLoop();
    Globals::elapsedTime = 0;
}

}  // namespace soak_test
