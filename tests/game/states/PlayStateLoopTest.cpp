// A multiplayer match on the real game loop and a headless window: the
// engine's steps, the tween library on the stage's frame event, the game's
// plugins, drawn into frames. Four computer knights play to a frag limit of
// one; the frames are saved in the test's folder to look at.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/states/GameOnTheLoop.h"
#include "game/states/MatchWorld.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "platform/display/BitmapData.h"
#include "states/PlayState.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/motion/TweenLibraryWorld.h"
#include "utilities/Globals.h"

namespace play_state_loop_test {

using utilities::Globals;

using MatchGame = game_on_the_loop::GameOf<states::PlayState>;

class PlayStateLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        testsupport::TweenLibraryWorld::emptyLibrary();
        menu_world::registerGameAssets();
        match_world::MatchWorld::setLineUp("CCCC");
        Globals::fragLimit = 1;
        // Frames on time, as the shell's game object measures them.
        Globals::elapsedTime = 16;
        world.backend->keepFrames(true);
        game = world.start<MatchGame>();
    }
    void TearDown() override {
        // The match goes first, while the window and the library are there.
        if (game->_state) game->_state->destroy();
        game->_state = nullptr;
        game_on_the_loop::leaveTheLoop();
        Globals::elapsedTime = 0;
    }

    states::PlayState* match() const { return dynamic_cast<states::PlayState*>(game->_state.get()); }
    void save(const std::string& name) { world.backend->saveLastFrame(testsupport::testFile(name + ".png").string()); }
    // Pixels of the last frame that are not black.
    int32_t litPixels() const {
        const auto& frame = world.backend->lastFrame();
        int32_t lit = 0;
        for (int32_t y = 0; y < frame->get_height(); y += 2)
            for (int32_t x = 0; x < frame->get_width(); x += 2) lit += (frame->getPixel32(x, y) & 0xFFFFFF) != 0;
        return lit;
    }

    testsupport::HeadlessGame world;
    core::Ref<MatchGame> game;
};

TEST_F(PlayStateLoopTest, FourComputerKnightsPlayToTheResults) {
    world.frame(16);
    ASSERT_TRUE(match());
    int frames = 0;
    for (; frames < 60 * 4 + 30; ++frames) world.frame(16);
    save("play");
    EXPECT_GT(litPixels(), 500) << "the knights, rows and stars show";
    // Until someone scores, then the results.
    for (; frames < 60 * 120 && !match()->_gameOver; ++frames) world.frame(16);
    ASSERT_TRUE(match()->_gameOver) << "no kill in two minutes";
    for (int i = 0; i < 60 * 4; ++i) world.frame(16);
    save("results");
    EXPECT_TRUE(Globals::gameOverStopEverything);
    EXPECT_TRUE(match()->scoreScreen->active);
}

}  // namespace play_state_loop_test
