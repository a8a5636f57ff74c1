// The whole game on the real game loop of a headless window, as a player
// goes through it: from the first splash through the name entry, the title
// and the main menu to the multiplayer set-up (two pads join, U adds a
// computer), the settings (FRAG LIMIT "1 "), the loading screen, a match to
// its results, back to the set-up page and the main menu, and QUIT. Every
// screen is saved as a PNG in the test's folder (whole-game-*.png);
// the same seed plays the same game, frame for frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/states/SeededRun.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKey.h"
#include "platform/events/Event.h"
#include "platform/system/Application.h"
#include "states/EnterNameState.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/SplashQuentarlo.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/Multiplayer.h"
#include "states/menuSubStates/MultiplayerAvatarItem.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "states/menuSubStates/Settings.h"
#include "states/menuSubStates/SettingsItem.h"
#include "states/menuSubStates/Splash.h"
#include "utilities/DataHandler.h"
#include "utilities/Globals.h"

namespace whole_game_test {

using orb::input::keyboard::OrbKey;
using platform::events::JoystickEvent;
using utilities::Globals;

// Two pads as a driver might number them; the first to speak is pad 0.
constexpr int32_t FIRST_PAD_DEVICE = 7;
constexpr int32_t SECOND_PAD_DEVICE = 3;
// The left shoulder: a pad's Shoot, and nothing else on the set-up page.
constexpr int32_t PAD_SHOOT = 4;

// The run of the test, with two scripted pads besides the keyboard.
class WholeGameRun : public seeded_run::SeededRun {
public:
    WholeGameRun(uint64_t seed, bool keepScreens) : SeededRun(seed, "whole-game-", keepScreens) {
        start(states::SplashQuentarlo::staticClass());
    }
    states::MenuState& menu() const { return *current<states::MenuState>(); }
    void padTap(int32_t device, int32_t button) {
        world.backend->queueJoystick(world.backend->framesPumped(), JoystickEvent::BUTTON_DOWN, device, button);
        frame();
        world.backend->queueJoystick(world.backend->framesPumped(), JoystickEvent::BUTTON_UP, device, button);
        frame();
    }
};

using states::menuSubStates::Multiplayer;

// Which slots hold a human ('H'), a computer ('C') or nobody ('-').
std::string lineUp(const Multiplayer& page) {
    std::string slots;
    for (int32_t i = 0; i < 4; ++i) slots += page.slot(i).isHuman ? 'H' : page.slot(i).isBot ? 'C' : '-';
    return slots;
}

// The run of the test; ASSERTs inside, so the caller checks for a fatal failure.
void playTheWholeGame(WholeGameRun& run) {
    // The splashes, then the name entry (nothing is stored yet).
    ASSERT_TRUE(run.current<states::SplashQuentarlo>());
    run.frames(1.0);
    run.screen("splash-first");
    run.frames(2.5);
    run.screen("splash-second");
    ASSERT_TRUE(run.reach<states::EnterNameState>(3.0));
    run.frames(0.5);
    const struct {
        uint32_t key;
        uint32_t character;
    } typed[] = {{OrbKey::Z, 'z'}, {OrbKey::O, 'o'},     {OrbKey::R, 'r'},
                 {OrbKey::P, 'p'}, {OrbKey::SPACE, ' '}, {OrbKey::ONE, '1'}};
    for (const auto& k : typed) run.tap(k.key, k.character);
    run.screen("name-entry");
    run.tap(OrbKey::ENTER);
    ASSERT_TRUE(run.reach<states::MenuState>(2.0));
    EXPECT_EQ(utilities::DataHandler::load(states::EnterNameState::NAME_SLOT).toString(), "ZORP 1");

    // The title page takes input two seconds after it came in.
    run.frames(2.5);
    ASSERT_TRUE(run.menu().splash->active);
    run.screen("title");
    run.tap(OrbKey::ENTER);
    run.frames(1.5);
    ASSERT_TRUE(run.menu().main->active);
    run.screen("main-menu");
    run.tap(OrbKey::ENTER);
    run.frames(1.5);
    ASSERT_TRUE(run.menu().multiplayer->active) << "the main menu opens on the multiplayer picture";

    // Two pads join their players' slots, U adds a computer to the next.
    Multiplayer& setUp = *run.menu().multiplayer;
    run.padTap(FIRST_PAD_DEVICE, PAD_SHOOT);
    run.padTap(SECOND_PAD_DEVICE, PAD_SHOOT);
    run.tap(OrbKey::U, 'u');
    run.frames(0.5);
    EXPECT_EQ(lineUp(setUp), "HHC-");
    run.screen("set-up");

    // The settings: FRAG LIMIT from "AUTO" to "1 ", then back.
    run.tap(OrbKey::Y, 'y');
    run.frames(1.5);
    ASSERT_TRUE(run.menu().settings->active);
    run.tap(OrbKey::RIGHT);
    EXPECT_EQ(run.menu().settings->items.at(1)->getValue(), 1);
    run.frames(0.3);
    run.screen("settings");
    run.tap(OrbKey::ESCAPE, 27);
    run.frames(1.5);
    ASSERT_TRUE(run.menu().multiplayer->active);
    EXPECT_EQ(lineUp(setUp), "HHC-") << "the settings page leaves the line-up as it was";

    // Start: the loading screen, then the match.
    run.tap(OrbKey::R, 'r');
    ASSERT_TRUE(run.reach<states::LoadingState>(2.0));
    EXPECT_EQ(Globals::fragLimit, 1);
    run.frames(2.0);
    run.screen("loading");
    ASSERT_TRUE(run.reach<states::PlayState>(5.0));
    run.frames(2.0);
    run.screen("countdown");
    run.frames(3.0);
    run.screen("match");
    ASSERT_TRUE(run.until([&run] { return run.current<states::PlayState>()->_gameOver; }, 240.0))
        << "nobody scored in four minutes";
    states::PlayState& match = *run.current<states::PlayState>();
    int32_t kills = 0;
    for (const auto& knight : match.players) {
        if (!knight) continue;
        run.mix(static_cast<uint64_t>(knight->kills));
        run.mix(static_cast<uint64_t>(knight->deaths));
        kills += knight->kills;
    }
    EXPECT_GE(kills, 1);
    run.frames(4.0);
    ASSERT_TRUE(match.scoreScreen->active);
    run.screen("results");

    // Back by ESCAPE: the set-up page with the same line-up.
    run.tap(OrbKey::ESCAPE, 27);
    ASSERT_TRUE(run.reach<states::MenuState>(2.0));
    run.frames(1.5);
    ASSERT_TRUE(run.menu().multiplayer->active);
    EXPECT_EQ(lineUp(*run.menu().multiplayer), "HHC-");
    run.screen("set-up-again");

    // ESCAPE is player 1's back (and every player's): it empties his slot,
    // then, his slot not being human, leaves for the main menu.
    run.tap(OrbKey::ESCAPE, 27);
    EXPECT_EQ(lineUp(*run.menu().multiplayer), "-HC-");
    run.tap(OrbKey::ESCAPE, 27);
    run.frames(1.5);
    ASSERT_TRUE(run.menu().main->active);
    run.screen("main-menu-again");
    for (int i = 0; i < 3; ++i) run.tap(OrbKey::DOWN);
    ASSERT_EQ(run.menu().main->selection, run.menu().main->quit.get());
    EXPECT_FALSE(platform::system::Application::quitting());
    run.tap(OrbKey::ENTER);
    EXPECT_TRUE(platform::system::Application::quitting()) << "QUIT ends the run loop, with exit code 0";
}

TEST(WholeGameTest, FromTheFirstSplashThroughAMatchToQuitTheSameForTheSameSeed) {
    uint64_t hashes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        WholeGameRun run(41, i == 0);
        playTheWholeGame(run);
        if (HasFatalFailure()) return;
        hashes[i] = run.hash;
        EXPECT_EQ(run.trail, (std::vector<std::string>{"states.SplashQuentarlo", "states.SplashYav",
                                                       "states.EnterNameState", "states.MenuState",
                                                       "states.LoadingState", "states.PlayState", "states.MenuState"}));
    }
    EXPECT_EQ(hashes[0], hashes[1]) << "the same seed plays the same game";
}

}  // namespace whole_game_test
