// Many computer-only multiplayer matches, one after another on the real game
// loop of a headless window, with a single-player run after every fifth
// match in which a seeded random-input human plays: run by scripts/soak
// (ZV_SOAK_MATCHES matches from ZV_SOAK_SEED) and by ctest's short soak,
// skipped otherwise. Each match takes its line-up and settings from its own
// seed (the run's seed plus its index); ZV_SOAK_FRAG_LIMIT, when set, takes
// the place of the drawn frag limit; ZV_SOAK_SECONDS, when set, starts no
// match after that many seconds (the process still ends normally, so its
// leak check runs). After every match the game moves to an empty state: no
// physics body or polygon, tween or tween target may be left, and the heap
// (free lists emptied, the physics' record blocks left out) no higher than
// after the warm-up matches; on the first rise past it, or after every
// match with ZV_SOAK_HEAP_PROFILE=1, the live heap is printed by allocation
// stack. A match longer than 30 game minutes is reported with its seed.
// Before the game leaves a match, the ledger of room made ahead is read (in
// builds with assertions on, as the soak's own): a room whose peak passed
// the count asked for fails the match, named with its peak and count.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/Reservations.h"
#include "game/states/GameOnTheLoop.h"
#include "game/states/MatchWorld.h"
#include "game/states/MenuWorld.h"
#include "game/states/SeededMatch.h"
#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "objects/Player.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/effects/OrbFlicker.h"
#include "orb/system/OrbList.h"
#include "orb/system/OrbQuadTree.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "support/HeadlessGame.h"
#include "support/motion/TweenLibraryWorld.h"
#include "support/physics/PhysicsRecords.h"
#include "utilities/Globals.h"

// The address sanitizer's count of the bytes the program holds now (gcc
// says it is on with a macro, clang through __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef SOAK_ADDRESS_SANITIZER
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_print_memory_profile(std::size_t top_percent, std::size_t max_number_of_contexts);
#define SOAK_HEAP_BYTES() static_cast<int64_t>(__sanitizer_get_current_allocated_bytes())
// The 60 biggest allocation sites of all the live heap (the decoded sounds
// alone are nine tenths of it).
#define SOAK_PRINT_HEAP_PROFILE() __sanitizer_print_memory_profile(100, 60)
#else
#define SOAK_HEAP_BYTES() \
    int64_t { 0 }
#define SOAK_PRINT_HEAP_PROFILE() ((void)0)
#endif

namespace soak_test {

using utilities::Globals;

constexpr int64_t kLongMatchFrames = 30 * 60 * 60;  // 30 game minutes
// A single-player run follows every this many multiplayer matches.
constexpr int64_t kMatchesPerSinglePlayerRun = 5;
// The caches have filled by the end of the first single-player run.
constexpr int64_t kWarmUpRuns = kMatchesPerSinglePlayerRun + 1;

int64_t envNumber(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoll(text, nullptr, 10) : fallback;
}

// The engine's free lists keep, for the next frame and the next state,
// what the busiest frame so far needed: draw records with their tile
// arrays, quad-tree nodes and their lists, points, rectangles, pairs and
// flickers. A busier frame than any before (a long single-player run) raises
// them once, in steps of up to a megabyte, though nothing is held; emptied
// before the heap is read, they leave only what is held for real.
void emptyEngineFreeLists() {
    core::Ref<orb::system::layer::DrawStackItem> record = std::move(orb::OrbCamera::_storageHead);
    while (record) record = std::move(record->next);
    orb::system::OrbQuadTree::clearCache();
    orb::system::OrbList::clearCache();
    orb::util::OrbPoint::_pool.clear();
    orb::util::OrbRect::_pool.clear();
    orb::util::LabelValuePair::_pool.clear();
    orb::effects::OrbFlicker::_pool.clear();
}

// The sound front end keeps every sound it has played, decoded (a quarter
// of a megabyte for an announcement), for the rest of the program. Sounds
// that a long run plays first (an announcement, a laser note at a speed no
// match reached before) would raise the heap then, though nothing more is
// held: decoded before the first match, they are in the reference level.
size_t warmSounds() {
    const auto ids = platform::assets::Assets::list(platform::assets::AssetType::SOUND);
    for (const std::string& id : ids) orb::OrbG::sound->cache(id);
    return ids.size();
}

// What must come back after every match.
struct Census {
    int64_t bodies = 0;
    int64_t polygons = 0;
    int64_t actuators = 0;
    int64_t libraries = 0;
    int64_t heapBytes = 0;
    // What the free lists held (shown, so that one that grows stays seen).
    int64_t freeListBytes = 0;
    // What the physics' record blocks hold, free slots and all. They keep
    // the peak of records for the process, so a busier world than any
    // before (a long single-player run) adds a block of up to a few hundred
    // kilobytes though nothing more is held.
    int64_t recordBlockBytes = 0;

    // The heap less the record blocks: what the heap check compares.
    int64_t heldBytes() const { return heapBytes - recordBlockBytes; }

    static Census take() {
        // What the physics and the engine keep in their free lists is not
        // the match's; a record in use after that is.
        Census c;
        const int64_t before = SOAK_HEAP_BYTES();
        testsupport::physics::emptyPhysicsFreeLists();
        emptyEngineFreeLists();
        c.bodies = testsupport::physics::bodyRecordsInUse();
        c.polygons = testsupport::physics::polygonRecordsInUse();
        c.actuators = motion::actuators::SimpleActuator::actuatorsLength;
        c.libraries = static_cast<int64_t>(motion::Animator::targetLibraries.size());
        c.heapBytes = SOAK_HEAP_BYTES();
        c.freeListBytes = before - c.heapBytes;
        c.recordBlockBytes = testsupport::physics::recordBlockBytes();
        return c;
    }
};

// Heap that grows past the level after the warm-up by more than this (the
// allocator's own rounding and the odd cache entry) is held by something:
// a leak.
constexpr int64_t kHeapSlackBytes = 1024 * 1024;

bool heapRose(const Census& now, const Census& warm) { return now.heldBytes() > warm.heldBytes() + kHeapSlackBytes; }

// The tunables a multiplayer match draws, at their start values: a
// single-player run starts from the defaults, as the menu's does.
struct MatchTunables {
    int32_t fragLimit = Globals::fragLimit;
    int32_t multiplayerAISetting = Globals::multiplayerAISetting;
    double gameSpeedBase = Globals::gameSpeedBase;
    double powerupSpawnDelay = Globals::powerupSpawnDelay;
    bool lanceOnly = Globals::lanceOnly;

    void restore() const {
        Globals::fragLimit = fragLimit;
        Globals::multiplayerAISetting = multiplayerAISetting;
        Globals::gameSpeedBase = gameSpeedBase;
        Globals::powerupSpawnDelay = powerupSpawnDelay;
        Globals::lanceOnly = lanceOnly;
    }
};

TEST(SoakTest, ComputerMatchesOneAfterAnother) {
    const int64_t matches = envNumber("ZV_SOAK_MATCHES", 0);
    if (matches <= 0) GTEST_SKIP() << "scripts/soak runs this (ZV_SOAK_MATCHES matches)";
    const uint64_t seed = static_cast<uint64_t>(envNumber("ZV_SOAK_SEED", 1));
    const int64_t fragLimit = envNumber("ZV_SOAK_FRAG_LIMIT", 0);
    const int64_t seconds = envNumber("ZV_SOAK_SECONDS", 0);
    const bool profileEveryRun = envNumber("ZV_SOAK_HEAP_PROFILE", 0) != 0;

    testsupport::HeadlessGame world;
    Globals::resetForTests();
    testsupport::TweenLibraryWorld::emptyLibrary();
    menu_world::registerGameAssets();
    const MatchTunables defaults;
    Globals::elapsedTime = 16;
    auto game = world.start<game_on_the_loop::PluggedGame>(orb::OrbState::staticClass());
    for (int i = 0; i < 10; ++i) world.frame(16);
    std::printf("soak: %zu sounds decoded before the first match\n", warmSounds());
    if (!core::Reservations::kKept)
        std::printf("soak: this build keeps no ledger of room made ahead (NDEBUG); no room is read\n");

    Census warm;
    bool profiled = false;
    int64_t longest = 0;
    int64_t singleRuns = 0;
    const int64_t runs = matches + matches / kMatchesPerSinglePlayerRun;
    const auto started = std::chrono::steady_clock::now();
    int64_t m = 0;
    // The human's keys reach the game through the window's events.
    const auto pressKey = [&world](uint32_t code, bool down) {
        world.backend->queueKey(world.backend->framesPumped(), down, code);
    };
    for (int64_t run = 0; run < runs; ++run) {
        if (seconds > 0 && std::chrono::steady_clock::now() - started > std::chrono::seconds(seconds)) {
            std::printf("soak: %lld seconds are up; no further match starts\n", static_cast<long long>(seconds));
            break;
        }
        const bool single = (run + 1) % (kMatchesPerSinglePlayerRun + 1) == 0;
        const uint64_t matchSeed = seed + static_cast<uint64_t>(single ? singleRuns : m);
        const auto runStarted = std::chrono::steady_clock::now();
        std::optional<seeded_match::RandomHuman> human;
        if (single) {
            defaults.restore();
            seeded_match::seedRandomSources(matchSeed);
            Globals::singlePlayerGameStarted = true;
            human.emplace(matchSeed);
            std::printf("soak: single-player run seed %llu\n", static_cast<unsigned long long>(matchSeed));
            orb::OrbG::switchState(core::make<states::SinglePlayerPlayState>());
        } else {
            const std::string lineUp = seeded_match::drawMatch(matchSeed, fragLimit);
            seeded_match::printMatch(stdout, "soak", matchSeed, lineUp);
            match_world::MatchWorld::setLineUp(lineUp);
            orb::OrbG::switchState(core::make<states::PlayState>());
        }
        world.frame(16);
        auto* match = dynamic_cast<states::PlayState*>(game->_state.get());
        ASSERT_NE(match, nullptr);
        int64_t frames = 0;
        while (!match->_gameOver && frames < kLongMatchFrames) {
            if (human) human->play(pressKey);
            world.frame(16);
            ++frames;
        }
        if (human) human->releaseAll(pressKey);
        longest = std::max(longest, frames);
        const char* kind = single ? "single-player run" : "match";
        if (!match->_gameOver)
            std::printf("soak: %s seed %llu ran over 30 game minutes without an end\n", kind,
                        static_cast<unsigned long long>(matchSeed));
        // The results come in; then, its rooms read while the match still
        // holds them, the game leaves for an empty state.
        for (int i = 0; i < 4 * 60; ++i) world.frame(16);
        const std::string overruns = core::Reservations::overruns();
        if (!overruns.empty())
            std::printf("soak: %s seed %llu held more than its room:\n%s", kind,
                        static_cast<unsigned long long>(matchSeed), overruns.c_str());
        EXPECT_EQ(overruns, "") << kind << " seed " << matchSeed << " held more than its room";
        orb::OrbG::switchState(core::make<orb::OrbState>());
        for (int i = 0; i < 60; ++i) world.frame(16);
        Globals::singlePlayerGameStarted = false;

        ASSERT_EQ(orb::addons::rigid::OrbRigidState::space, nullptr) << kind << " seed " << matchSeed;
        const Census now = Census::take();
        std::printf(
            "soak: %s %lld (seed %llu): %.1f game minutes; bodies %lld, polygons %lld, tweens %lld, "
            "tween targets %lld, heap %lld bytes (free lists %lld, record blocks %lld), %.1f s\n",
            kind, static_cast<long long>((single ? singleRuns : m) + 1), static_cast<unsigned long long>(matchSeed),
            static_cast<double>(frames) / 3600, static_cast<long long>(now.bodies),
            static_cast<long long>(now.polygons), static_cast<long long>(now.actuators),
            static_cast<long long>(now.libraries), static_cast<long long>(now.heapBytes),
            static_cast<long long>(now.freeListBytes), static_cast<long long>(now.recordBlockBytes),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - runStarted).count());
        std::fflush(stdout);
        EXPECT_EQ(now.bodies, 0) << kind << " seed " << matchSeed;
        EXPECT_EQ(now.polygons, 0) << kind << " seed " << matchSeed;
        EXPECT_EQ(now.actuators, 0) << kind << " seed " << matchSeed;
        EXPECT_EQ(now.libraries, 0) << kind << " seed " << matchSeed;
        // The caches by asset id (pictures, glyphs, sounds) fill over the
        // first runs as their announcements, pick-ups and pages come up, the
        // single-player ones in the first single-player run: the level after
        // it is the reference. The free lists, which a busier frame than any
        // before raises at any time, are out of the count (Census::take),
        // and so are the physics' record blocks (Census::heldBytes).
        if (run == kWarmUpRuns - 1) warm = now;
        const bool rose = run >= kWarmUpRuns && heapRose(now, warm);
        EXPECT_FALSE(rose) << kind << " seed " << matchSeed << ": heap " << now.heldBytes()
                           << " bytes besides the record blocks, " << warm.heldBytes() << " after the warm-up";
        if (profileEveryRun || (rose && !profiled)) SOAK_PRINT_HEAP_PROFILE();
        profiled = profiled || rose;
        if (single) {
            ++singleRuns;
        } else {
            ++m;
        }
    }
    std::printf("soak: %lld matches and %lld single-player runs from seed %llu, the longest %.1f game minutes\n",
                static_cast<long long>(m), static_cast<long long>(singleRuns), static_cast<unsigned long long>(seed),
                static_cast<double>(longest) / 3600);

    if (game->_state) game->_state->destroy();
    game->_state = nullptr;
    game_on_the_loop::leaveTheLoop();
    Globals::elapsedTime = 0;
}

// The heap check on its own: a world busier than any before raises the
// heap by the record blocks it reserves, which the check leaves out; bytes
// held anywhere else still count.
TEST(SoakHeapCheckTest, LeavesOutRecordBlocksButCatchesALeak) {
#ifndef SOAK_ADDRESS_SANITIZER
    GTEST_SKIP() << "the heap is read through the address sanitizer";
#else
    const Census warm = Census::take();
    {
        // Bodies join until the blocks have grown by twice the slack: as
        // many as it takes past the peak of whatever ran in this process.
        auto space = core::make<rigid::space::Space>();
        std::vector<core::Ref<rigid::phys::Body>> bodies;
        while (testsupport::physics::recordBlockBytes() - warm.recordBlockBytes < 2 * kHeapSlackBytes) {
            auto body = core::make<rigid::phys::Body>(rigid::phys::BodyType::get_STATIC(),
                                                      rigid::geom::Vec2::weak(bodies.size() * 10.0, 0));
            body->get_shapes()->add(core::make<rigid::shape::Polygon>(rigid::shape::Polygon::box(4, 4)));
            body->set_space(space);
            bodies.push_back(body);
        }
        space->clear();
    }
    const Census grown = Census::take();
    EXPECT_EQ(grown.bodies, warm.bodies);
    EXPECT_GT(grown.heapBytes, warm.heapBytes + kHeapSlackBytes);
    EXPECT_FALSE(heapRose(grown, warm)) << grown.heldBytes() << " bytes held, " << warm.heldBytes() << " before";

    // Held where the compiler cannot see it unused.
    static std::vector<char> leak;
    leak.assign(2 * kHeapSlackBytes, 'x');
    const Census leaking = Census::take();
    EXPECT_TRUE(heapRose(leaking, warm)) << leaking.heldBytes() << " bytes held, " << warm.heldBytes() << " before";
    leak = {};
#endif
}

}  // namespace soak_test
