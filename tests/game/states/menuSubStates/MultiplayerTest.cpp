/*
 * Tests the multiplayer set-up page, where four slots are filled by people or computers before a
 * match starts. Tests press keys on the page of a real MenuState and read the slots back as a
 * short string such as "BH--". Starting a match writes the line-up to utilities::Globals, from
 * which a later menu restores it. The remaining tests cover keys that several players share or
 * that arrive in one frame, the shared gamepad setting, and delayed work that is still pending
 * when the menu goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/states/MenuWorld.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/util/OrbPoint.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/Multiplayer.h"
#include "states/menuSubStates/MultiplayerAvatarItem.h"
#include "states/menuSubStates/Settings.h"
#include "states/menuSubStates/SettingsStateItem.h"
#include "states/menuSubStates/Splash.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/Sound.h"

namespace multiplayer_test {

using states::menuSubStates::Multiplayer;
using utilities::Globals;

// Player i's own Shoot key.
const char* const kShoot[] = {"UP", "W", "T", "I"};

class MultiplayerTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    // Kept apart from SetUp so that a test can open a second menu in the same world, with the
    // globals left by the first. The page is brought in directly and is active after 0.9 s, so 1.0
    // s is enough before keys are pressed.
    void open() {
        menu = core::make<states::MenuState>();
        world.use(menu);
        menu->create();
        menu->splash->hide();
        page().appearFromUp();
        world.run(1.0);
        world.sounds.played.clear();
    }
    Multiplayer& page() { return *menu->multiplayer; }
    // "H" human, "B" computer, "-" free, slot by slot.
    std::string lineUp() {
        std::string s;
        for (int32_t i = 0; i < Multiplayer::SLOT_COUNT; ++i)
            s += page().slot(i).isHuman ? 'H' : page().slot(i).isBot ? 'B' : '-';
        return s;
    }
    // The page picks from a list of sounds, so a recorded sound counts when its path is anywhere
    // in that list.
    int32_t boings() const {
        const auto& list = utilities::Sound::MenuBoingSounds;
        return static_cast<int32_t>(std::count_if(world.sounds.played.begin(), world.sounds.played.end(), [&](auto& p) {
            return std::find(list.begin(), list.end(), p.path) != list.end();
        }));
    }
    // Presses the keys together for one frame.
    void press(std::initializer_list<const char*> keys) {
        for (const char* key : keys) world.set(key, true);
        world.frame();
        for (const char* key : keys) world.set(key, false);
        world.frame();
    }

    menu_world::MenuWorld world;
    core::Ref<states::MenuState> menu;
};

TEST_F(MultiplayerTest, PlayNeedsTwoFilledSlotsOfAnyKind) {
    EXPECT_EQ(lineUp(), "----");
    press({kShoot[2]});
    EXPECT_EQ(lineUp(), "--H-");
    EXPECT_FALSE(page().enablePlaying);
    EXPECT_FALSE(page().play->enabled);
    press({"R"});
    EXPECT_TRUE(page().active) << "Start without two slots only shakes the button";
    // The computer takes the first free slot, which is slot 0, although the person sits in slot 2.
    // That makes two filled slots, which is enough to play.
    press({"U"});
    EXPECT_EQ(lineUp(), "B-H-");
    EXPECT_TRUE(page().enablePlaying);
    EXPECT_TRUE(page().play->enabled);
    world.run(0.3);
    EXPECT_DOUBLE_EQ(page().play->sprite->scale->x, 1.2);
    press({kShoot[0]});
    EXPECT_EQ(lineUp(), "H-H-") << "a player takes his slot over from a computer";
}

TEST_F(MultiplayerTest, UFillsFreeSlotsOneByOneThenRemovesEveryComputer) {
    press({kShoot[1]});
    const char* const expected[] = {"BH--", "BHB-", "BHBB", "-H--"};
    for (const char* want : expected) {
        // Clearing inside the loop leaves only the sounds of the last press for the count below.
        // That press removes three computers but sounds four times, so the person's slot sounds as
        // well.
        world.sounds.played.clear();
        press({"U"});
        EXPECT_EQ(lineUp(), want);
    }
    EXPECT_EQ(boings(), 4) << "one sound per slot when the computers go";
}

TEST_F(MultiplayerTest, TheKeyboardsBackActsOnceThoughItIsEveryPlayersBack) {
    for (const char* key : kShoot) press({key});
    EXPECT_EQ(lineUp(), "HHHH");
    press({"ESCAPE"});
    EXPECT_EQ(lineUp(), "-HHH") << "one player leaves, not all four";
    EXPECT_TRUE(page().active);

    // Slot 0 is already free at the second press, and this time the whole page is left and the
    // other three slots are emptied. The run of 1.5 s covers the switch and the main menu's
    // entrance, 0.5 + 0.9 = 1.4 s.
    press({"ESCAPE"});
    EXPECT_FALSE(page().active);
    EXPECT_EQ(lineUp(), "----");
    world.run(1.5);
    EXPECT_TRUE(menu->main->active);
    EXPECT_FALSE(page().active) << "the page was left once, so nothing brings it back";
}

TEST_F(MultiplayerTest, PlayersOnOneKeyboardSteerWithoutDisturbingEachOther) {
    press({kShoot[0]});
    press({kShoot[1]});
    ASSERT_EQ(lineUp(), "HH--");
    // Every steering and sliding key of both, tapped and then held.
    for (const char* key : {"A", "D", "S", "LEFT", "RIGHT", "DOWN"}) {
        press({key});
        world.set(key, true);
        world.run(0.5);
        world.set(key, false);
        world.frame();
        EXPECT_EQ(lineUp(), "HH--") << key;
        EXPECT_TRUE(page().active) << key;
    }
    press({"A", "LEFT"});
    EXPECT_EQ(lineUp(), "HH--");
    EXPECT_TRUE(page().active);
}

TEST_F(MultiplayerTest, StartAndYInOneFrameSwitchOnce) {
    press({kShoot[0]});
    press({"U"});
    ASSERT_EQ(lineUp(), "HB--");
    // R starts the match and Y opens the settings, so both ask to leave the page in the same step.
    // After 1.5 s the settings would have become active, at 1.4 s, if their switch had been made
    // too. The line-up in the globals shows that the start went through.
    press({"R", "Y"});
    world.run(1.5);
    EXPECT_FALSE(menu->settings->active);
    EXPECT_FALSE(page().active);
    EXPECT_FALSE(Globals::singlePlayerGameStarted);
    EXPECT_TRUE(Globals::setupPlayerIsHuman.get(0));
    EXPECT_TRUE(Globals::setupPlayerIsAI.get(1));
    EXPECT_FALSE(Globals::setupPlayerIsHuman.get(2) || Globals::setupPlayerIsAI.get(2));
}

TEST_F(MultiplayerTest, StartWritesTheLineUpAndANewMenuPutsItBack) {
    // Set to true beforehand so that the check below proves the start clears it.
    Globals::singlePlayerGameStarted = true;
    press({kShoot[3]});
    press({"U"});
    press({"U"});
    ASSERT_EQ(lineUp(), "BB-H");
    press({"R"});
    world.run(1.0);
    EXPECT_NE(dynamic_cast<states::LoadingState*>(world.game->_requestedState.get()), nullptr)
        << "the loading state starts the match";
    EXPECT_FALSE(Globals::singlePlayerGameStarted);
    ASSERT_TRUE(Globals::settingsValues.has_value()) << "the settings page saved its rows";
    EXPECT_EQ(Globals::settingsValues->length(), states::menuSubStates::Settings::ROW_COUNT);

    // The old menu is destroyed before a new one is made, so the line-up can only come back
    // through the globals.
    menu->destroy();
    open();
    EXPECT_EQ(lineUp(), "BB-H");
}

TEST_F(MultiplayerTest, ChangingTheSharedPadModeEmptiesTheSlots) {
    press({kShoot[0], kShoot[1]});
    // The mode is already off, so this call must leave the slots alone. Only a real change empties
    // them, and it also switches the input helper and the picture that explains how to join.
    page().updateSharedSingle(false);
    EXPECT_EQ(lineUp(), "HH--") << "no change, no effect";
    page().updateSharedSingle(true);
    EXPECT_EQ(lineUp(), "----");
    EXPECT_TRUE(page().controllerShared);
    EXPECT_TRUE(utilities::InputHelper::twoPlayersPerGamepad);
    EXPECT_EQ(page().join->sprite->animation->get_name(), "shared");
}

TEST_F(MultiplayerTest, LeavingTheSettingsWithTheSharedPadRowChangedEmptiesTheSlots) {
    press({kShoot[0]});
    press({"Y"});
    world.run(1.5);
    ASSERT_TRUE(menu->settings->active);
    menu->settings->sharedSingleItem->setValue(0);
    // The changed row takes effect on leaving the settings. The slots are checked right after the
    // key press, before the set-up page has slid back in.
    press({"ESCAPE"});
    EXPECT_TRUE(page().controllerShared);
    EXPECT_EQ(lineUp(), "----");
    world.run(1.5);
    EXPECT_TRUE(page().active);
}

TEST_F(MultiplayerTest, PendingWorkAfterTheMenuIsGoneTouchesNothing) {
    // An endless shake on play, a twinkle timer per slot, a start pending.
    press({kShoot[0], kShoot[1]});
    press({"R"});
    // The test's reference, the world's and the game's are all let go, so none of them keeps the
    // menu alive. The start writes the line-up only after a delay, so the human slots being empty
    // after 2.0 s shows that it was dropped with the menu.
    menu->destroy();
    menu = nullptr;
    world.state = nullptr;
    world.game->_state = nullptr;
    world.run(2.0);
    EXPECT_TRUE(Globals::setupPlayerIsHuman.empty()) << "the start never ran";
}

}  // namespace multiplayer_test
