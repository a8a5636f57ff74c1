// The menu driven by the real game loop on a headless window: the engine's
// steps, the tween library on the stage's frame event, the game's plugins and
// keys pressed through the platform, from a fresh menu to QUIT.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/states/GameOnTheLoop.h"
#include "game/states/MenuWorld.h"
#include "motion/actuators/SimpleActuator.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/input/keyboard/OrbKey.h"
#include "platform/assets/Assets.h"
#include "platform/system/Application.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/Multiplayer.h"
#include "states/menuSubStates/ScoresSingle.h"
#include "states/menuSubStates/Splash.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/motion/TweenLibraryWorld.h"
#include "utilities/Globals.h"

namespace menu_flow_test {

using orb::input::keyboard::OrbKey;

class MenuFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        utilities::Globals::resetForTests();
        testsupport::TweenLibraryWorld::emptyLibrary();
        menu_world::registerGameAssets();
        world.backend->keepFrames(true);
        game = world.start<game_on_the_loop::PluggedGame>(states::MenuState::staticClass());
    }
    void TearDown() override {
        // A match still running goes first, while the window, the library
        // and the physics are there (its space is a static that would
        // otherwise go with the program's other statics).
        if (game->_state) game->_state->destroy();
        game->_state = nullptr;
        game_on_the_loop::leaveTheLoop();
    }

    void frames(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) world.frame(16);
    }
    // A letter key goes with its character: a bare code of 80 to 90 reads
    // as a function key.
    void tap(uint32_t key, uint32_t character = 0) {
        world.backend->queueKey(world.backend->framesPumped(), true, key, character);
        world.frame(16);
        world.backend->queueKey(world.backend->framesPumped(), false, key, character);
        world.frame(16);
    }
    states::MenuState& menu() { return dynamic_cast<states::MenuState&>(*game->_state); }
    void save(const std::string& name) { world.backend->saveLastFrame(testsupport::testFile(name + ".png").string()); }

    testsupport::HeadlessGame world;
    core::Ref<game_on_the_loop::PluggedGame> game;
};

TEST_F(MenuFlowTest, FromTheTitleThroughTheMainMenuToQuit) {
    frames(2.5);
    ASSERT_TRUE(menu().splash->active);
    save("title");
    tap(OrbKey::ENTER);
    frames(1.5);
    ASSERT_TRUE(menu().main->active);
    EXPECT_FALSE(menu().splash->active);
    save("main");
    for (int i = 0; i < 3; ++i) tap(OrbKey::DOWN);
    EXPECT_EQ(menu().main->selection, menu().main->quit.get());
    EXPECT_FALSE(platform::system::Application::quitting());
    tap(OrbKey::ENTER);
    EXPECT_TRUE(platform::system::Application::quitting()) << "the run loop ends with exit code 0";
}

TEST_F(MenuFlowTest, FromTheSetUpPageThroughTheLoadingStateToAMatch) {
    frames(2.5);
    tap(OrbKey::ENTER);
    frames(1.5);
    ASSERT_TRUE(menu().main->active);
    tap(OrbKey::ENTER);
    frames(1.5);
    ASSERT_TRUE(menu().multiplayer->active);
    const core::WeakRef<orb::OrbState> menuState(&menu());
    tap(OrbKey::UP);
    tap(OrbKey::U, 'u');
    tap(OrbKey::R, 'r');
    frames(1.0);
    auto* loading = dynamic_cast<states::LoadingState*>(game->_state.get());
    ASSERT_NE(loading, nullptr);
    const core::WeakRef<orb::OrbState> loadingState(loading);
    save("loading");
    EXPECT_EQ(utilities::Globals::setupPlayerIsHuman.get(0), true);
    EXPECT_EQ(utilities::Globals::setupPlayerIsAI.get(1), true);
    frames(4.5);
    EXPECT_NE(dynamic_cast<states::PlayState*>(game->_state.get()), nullptr);
    EXPECT_FALSE(menuState) << "the menu state is freed";
    EXPECT_FALSE(loadingState) << "the loading state is freed";
    // The match runs its own countdown; once it is gone too, nothing is left.
    orb::OrbG::switchState(core::make<orb::OrbState>());
    frames(0.1);
    EXPECT_EQ(motion::actuators::SimpleActuator::actuatorsLength, 0)
        << "nothing of the menu, the load or the match is left";
}

TEST_F(MenuFlowTest, FromTheSinglePlayerPageToAMatchItsResultsAndBack) {
    frames(2.5);
    tap(OrbKey::ENTER);
    frames(1.5);
    tap(OrbKey::LEFT);
    tap(OrbKey::ENTER);
    frames(1.5);
    ASSERT_TRUE(menu().singleplayer->active);
    save("single");
    tap(OrbKey::ENTER);
    frames(2.0);
    ASSERT_NE(dynamic_cast<states::LoadingState*>(game->_state.get()), nullptr) << "1.8 s after the press";
    EXPECT_TRUE(utilities::Globals::singlePlayerGameStarted);
    frames(4.5);
    auto* match = dynamic_cast<states::SinglePlayerPlayState*>(game->_state.get());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(utilities::Globals::fragLimit, 1);
    frames(6);
    EXPECT_GE(match->enemyIndex, 1) << "the first enemy came";
    match->players[0]->lives = 0;
    frames(3.2);
    ASSERT_TRUE(match->scoreScreenSingle->active);
    save("single-results");
    tap(OrbKey::ESCAPE, 27);
    frames(1.6);
    auto* back = dynamic_cast<states::MenuState*>(game->_state.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->main->active) << "the main menu, from the left";
}

}  // namespace menu_flow_test
