/*
 * Checks the menu state as a whole on a headless window: its pages and their drawing order, the
 * page it opens on, the star field, timers that outlive it, and whether bright pixels show where
 * the pictures belong. The fixture makes a menu the world's current state and creates it. After
 * that the tests drive it by key presses or direct calls to its pages. Page changes take time on
 * the world's clock, which moves only in 16 ms frames, so a test runs frames between an action and
 * its check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/states/MenuWorld.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/effects/particles/OrbEmitter.h"
#include "orb/effects/particles/OrbParticle.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Credits.h"
#include "states/menuSubStates/Instructions.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/Multiplayer.h"
#include "states/menuSubStates/ScoresSingle.h"
#include "states/menuSubStates/Settings.h"
#include "states/menuSubStates/Splash.h"
#include "support/TestFolder.h"
#include "support/orb/SpriteScene.h"

namespace menu_state_test {

using states::MenuState;

class MenuStateTest : public ::testing::Test {
protected:
    // The start flags go in before create(), because the opening page is already laid out when
    // create() returns: a test reads the main menu's entrance position without running a frame.
    core::Ref<MenuState> enter(bool multiplayerFirst = false, bool singleplayerFirst = false) {
        auto menu = core::make<MenuState>();
        menu->startOnMultiplayerScreen = multiplayerFirst;
        menu->startOnSingleplayerScreen = singleplayerFirst;
        world.use(menu);
        menu->create();
        return menu;
    }
    // Draws the state through the cameras and saves the picture in the
    // test's folder, where whoever runs the test can look at it.
    core::Ref<platform::display::BitmapData> snapshot(MenuState& menu, const std::string& name) {
        // The state is drawn into the cameras first, then the cameras are rendered at the game's
        // own 640 x 360, so the rectangles given to litPixels are in game coordinates.
        orbscene::drawState(menu);
        auto frame = orbscene::renderCameras(640, 360);
        const auto bytes = platform::display::PngCodec::encode(*frame);
        const auto path = testsupport::testFile(name + ".png");
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        // A file that can't be opened is skipped without failing the test; the checks use the
        // returned frame, not the saved picture.
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return frame;
    }
    // Counts bright pixels in a rectangle whose right and bottom edges are left out. The mask
    // drops the top byte and the rest is compared as one number, so red weighs most: 0x410000
    // counts, while 0x00FF00 does not.
    static int32_t litPixels(const platform::display::BitmapData& frame, int32_t x0, int32_t y0, int32_t x1,
                             int32_t y1) {
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) n += (frame.getPixel32(x, y) & 0xFFFFFF) > 0x404040;
        return n;
    }

    menu_world::MenuWorld world;
};

TEST_F(MenuStateTest, AFreshMenuBuildsItsPagesBehindAStarFieldAndOpensOnTheTitle) {
    auto menu = enter();
    ASSERT_TRUE(menu->starfieldEmitter);
    EXPECT_EQ(menu->members[0].get(), menu->starfieldEmitter.get()) << "the stars are drawn beneath everything";
    EXPECT_EQ(menu->starfieldEmitter->length, 200);
    EXPECT_EQ(menu->starfieldEmitter->yVelocity->min, 0);
    EXPECT_EQ(menu->starfieldEmitter->yVelocity->max, 0);
    EXPECT_EQ(menu->starfieldEmitter->xVelocity->min, 100);
    EXPECT_EQ(menu->starfieldEmitter->xVelocity->max, 300);
    EXPECT_EQ(menu->starfieldEmitter->get_height(), 360);
    EXPECT_EQ(menu->starfieldEmitter->get_width(), 0);
    // Drawing order: title, main menu, credits, instructions, set-up, the
    // single-player page, settings.
    const std::vector<orb::OrbSprite*> firsts{
        menu->splash->zorp->sprite.get(),      menu->main->single->sprite.get(),
        menu->credits->credits->sprite.get(),  menu->instructions->instructions->sprite.get(),
        menu->multiplayer->join->sprite.get(), menu->singleplayer->rematch->sprite.get(),
        menu->settings->back->sprite.get()};
    // Collects where each page's first sprite stands in the member list. The size check catches a
    // sprite that is missing, and ascending positions mean the pages are drawn in the listed
    // order.
    std::vector<size_t> at;
    for (orb::OrbSprite* s : firsts)
        for (size_t i = 0; i < menu->members.size(); ++i)
            if (menu->members[i].get() == s) at.push_back(i);
    ASSERT_EQ(at.size(), firsts.size());
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_EQ(menu->pages().size(), 7u);
    for (auto* page : menu->pages()) EXPECT_FALSE(page->active);
    EXPECT_EQ(menu->splash->zorp->sprite->x, -640) << "the title's own entrance";
    // Whole frames overshoot the target: this stops at 1984 ms and the next call at 2032 ms, so
    // the title must become active between those two.
    world.runUntil(1.98);
    EXPECT_FALSE(menu->splash->active);
    world.runUntil(2.02);
    EXPECT_TRUE(menu->splash->active);
}

TEST_F(MenuStateTest, AfterASinglePlayerMatchTheMainMenuEntersFromTheLeft) {
    auto menu = enter(false, true);
    EXPECT_EQ(menu->main->multi->sprite->x, -960);
    EXPECT_FALSE(menu->splash->zorp->sprite->visible) << "the title page is never shown";
    world.run(0.95);
    EXPECT_TRUE(menu->main->active);
}

TEST_F(MenuStateTest, StarsStreamInFromTheLeftEdgeAndNeverDrift) {
    auto menu = enter();
    int32_t alive = 0;
    for (int32_t i = 0; i < 200; ++i) alive += menu->starfieldEmitter->memberAt(i)->exists;
    EXPECT_EQ(alive, 0) << "the field starts empty";
    world.run(3.0);
    alive = 0;
    for (int32_t i = 0; i < 200; ++i) {
        auto* star = dynamic_cast<orb::effects::particles::OrbParticle*>(menu->starfieldEmitter->memberAt(i));
        ASSERT_TRUE(star);
        if (!star->exists) continue;
        ++alive;
        EXPECT_EQ(star->velocity->y, 0);
        EXPECT_GE(star->velocity->x, 100);
        EXPECT_LE(star->velocity->x, 300);
        EXPECT_EQ(star->angularVelocity, 0);
    }
    // Three seconds at 20 a second gives 60; the run ends at 3008 ms, and the margin of 3 absorbs
    // frame rounding.
    EXPECT_NEAR(alive, 60, 3) << "20 a second";
}

TEST_F(MenuStateTest, PendingSwitchesAfterTheStateWentTouchNothing) {
    auto menu = enter();
    world.runUntil(2.1);
    world.tap("R");  // the title leaves; the main menu is due in 0.5 s
    // The state is destroyed while its switch is still pending, then the world's and the test's
    // references are dropped. The frames that follow update no state but still run the tween
    // library, well past the 0.5 s.
    menu->destroy();
    world.use(nullptr);
    menu = nullptr;
    world.run(3.0);  // the sanitizers watch the timers and tweens fire
    SUCCEED();
}

TEST_F(MenuStateTest, ThePagesLookRight) {
    auto menu = enter();
    world.runUntil(2.5);
    auto title = snapshot(*menu, "title");
    EXPECT_GT(litPixels(*title, 240, 100, 400, 160), 200) << "the name shows";
    world.tap("ENTER");
    world.run(1.5);
    ASSERT_TRUE(menu->main->active);
    auto main = snapshot(*menu, "main");
    EXPECT_GT(litPixels(*main, 333, 48, 477, 192), 500) << "the multiplayer picture shows";
    // The pages are switched by direct calls here, so the settings page is reached without walking
    // the main menu by keys.
    menu->main->hideUp();
    menu->settings->appearFromDownWithoutDelay();
    world.run(1.0);
    for (int i = 0; i < 30; ++i) world.frame();
    auto settings = snapshot(*menu, "settings");
    EXPECT_GT(litPixels(*settings, 75, 170, 300, 195), 30) << "the selected row's caption";
    menu->settings->hideDown();
    menu->multiplayer->appearFromUp();
    world.run(1.0);
    world.tap("UP");  // player 1 joins
    world.tap("U");   // a computer takes slot 2
    world.run(0.6);
    auto setup = snapshot(*menu, "setup");
    EXPECT_GT(litPixels(*setup, 60, 50, 200, 180), 500) << "player 1's portal";
    EXPECT_GT(litPixels(*setup, 400, 220, 620, 300), 500) << "the buttons";
}

}  // namespace menu_state_test
