#pragma once
// One seeded run of the game on the real game loop of a headless window, a
// frame of 16 ms at a time, for the tests that play the game through from
// a first state: scripted keys, the states in the order they came, and a
// hash of the frame each came in and of the pixels of every screen looked
// at, so that two runs of one seed can be compared. Screens are saved as
// PNG files in the test's folder under a name prefix.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/states/GameOnTheLoop.h"
#include "game/states/MenuWorld.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/util/OrbRandom.h"
#include "platform/display/BitmapData.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/motion/TweenLibraryWorld.h"
#include "utilities/Globals.h"

namespace seeded_run {

class SeededRun {
public:
    // The tunables are at their start values; the caller may set them (the
    // line-up, the frag limit) before start().
    SeededRun(uint64_t seed, std::string screenPrefix, bool keepScreens)
        : _prefix(std::move(screenPrefix)), _keepScreens(keepScreens) {
        utilities::Globals::resetForTests();
        testsupport::TweenLibraryWorld::emptyLibrary();
        menu_world::registerGameAssets();
        // Every random source of the game, the seeds the engine draws at
        // state switches among them.
        orb::util::OrbRandom::seedAll(seed);
        // Frames on time, as the shell's game object measures them.
        utilities::Globals::elapsedTime = 16;
        world.backend->keepFrames(true);
    }
    ~SeededRun() {
        // The state goes first, while the window, the library and the
        // physics are there.
        if (game && game->_state) game->_state->destroy();
        if (game) game->_state = nullptr;
        game_on_the_loop::leaveTheLoop();
        utilities::Globals::elapsedTime = 0;
    }
    SeededRun(const SeededRun&) = delete;
    SeededRun& operator=(const SeededRun&) = delete;

    void start(const core::ClassInfo& firstState) { game = world.start<game_on_the_loop::PluggedGame>(firstState); }

    void frame() {
        world.frame(16);
        ++_frames;
        if (game->_state.get() != _last) {
            _last = game->_state.get();
            const std::string name = _last ? _last->classInfo().name() : "";
            trail.push_back(name);
            for (const char c : name) mix(static_cast<unsigned char>(c));
            mix(static_cast<uint64_t>(_frames));
        }
    }
    void frames(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) frame();
    }
    // Frames until the condition holds, for at most that many seconds of
    // game time; answers whether it came.
    bool until(const std::function<bool()>& condition, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n && !condition(); ++i) frame();
        return condition();
    }
    template <class State>
    State* current() const {
        return dynamic_cast<State*>(game->_state.get());
    }
    template <class State>
    bool reach(double seconds) {
        return until([this] { return current<State>() != nullptr; }, seconds);
    }

    // The key goes down for one frame, then up; a letter or digit goes with
    // its character (a bare code of 80 to 90 reads as a function key).
    void tap(uint32_t key, uint32_t character = 0) {
        world.backend->queueKey(world.backend->framesPumped(), true, key, character);
        frame();
        world.backend->queueKey(world.backend->framesPumped(), false, key, character);
        frame();
    }

    // Looks at the last frame: not black, into the hash, and saved.
    void screen(const std::string& name) {
        const auto& picture = world.backend->lastFrame();
        ASSERT_TRUE(picture);
        int32_t lit = 0;
        for (int32_t y = 0; y < picture->get_height(); ++y)
            for (int32_t x = 0; x < picture->get_width(); ++x) {
                const uint32_t pixel = picture->getPixel32(x, y);
                mix(pixel);
                lit += (pixel & 0xFFFFFF) != 0;
            }
        EXPECT_GT(lit, 2000) << name << " is black";
        if (_keepScreens) world.backend->saveLastFrame(testsupport::testFile(_prefix + name + ".png").string());
    }

    void mix(uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    }

    testsupport::HeadlessGame world;
    core::Ref<game_on_the_loop::PluggedGame> game;
    // The class names of the states, in the order they came.
    std::vector<std::string> trail;
    uint64_t hash = 14695981039346656037ULL;

private:
    std::string _prefix;
    bool _keepScreens;
    int64_t _frames = 0;
    const orb::OrbState* _last = nullptr;
};

}  // namespace seeded_run
