/*
 * Drives the main menu page inside a real MenuState by simulated key presses and checks selection,
 * movement, page changes and quitting. The fixture brings the page in from the right and waits for
 * it to settle, so each test starts active with the multiplayer picture selected. Tests press keys
 * through the world, let game time run, then read the looks of the entries, the recorded sounds
 * and the state of the neighbouring pages. Time has to be run on between steps, because
 * highlights, slides and page switches take a fraction of a second to finish.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/states/MenuWorld.h"
#include "orb/OrbSprite.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/system/Application.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Credits.h"
#include "states/menuSubStates/Instructions.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/Splash.h"
#include "utilities/Sound.h"

namespace mainmenu_test {

using states::menuSubStates::Mainmenu;
using states::menuSubStates::MenuSubStateItem;

class MainmenuTest : public ::testing::Test {
protected:
    // The title page is hidden and the menu brought in directly, so the tests don't depend on the
    // way there. An entrance activates its page after 0.9 s, so 1.0 s leaves the menu taking
    // input. The sounds are cleared last, or the title page's exit would count in the tests.
    void SetUp() override {
        world.use(menu);
        menu->create();
        menu->splash->hide();
        main().appearFromRight();
        world.run(1.0);
        world.sounds.played.clear();
    }
    Mainmenu& main() { return *menu->main; }
    int32_t moveSounds() const {
        int32_t n = 0;
        for (const auto& played : world.sounds.played) n += played.path == utilities::Sound::menuMoveSelection;
        return n;
    }
    // The entry whose look is highlighted, once the looks have settled.
    std::string highlighted() {
        world.run(0.25);
        // The result also exposes wrong states: two highlighted entries give "single+multi", and
        // an entry that is neither fully highlighted nor fully at rest adds "?" and its name. A
        // plain name therefore means that one entry is lit and the other four are idle.
        std::string found;
        const std::pair<const char*, MenuSubStateItem*> entries[] = {{"single", main().single.get()},
                                                                     {"multi", main().multi.get()},
                                                                     {"instructions", main().instructions.get()},
                                                                     {"credits", main().credits.get()},
                                                                     {"quit", main().quit.get()}};
        for (auto [name, item] : entries) {
            const orb::OrbSprite& s = *item->sprite;
            // The two pictures grow to 1.2 when selected and the text entries to 1.5. An idle
            // entry of either kind has alpha 0.5 and scale 1. The comparisons are exact, which is
            // why the looks get 0.25 s to settle first.
            const bool picture = item == main().single.get() || item == main().multi.get();
            if (s.alpha == 1 && s.scale->x == (picture ? 1.2 : 1.5))
                found += found.empty() ? name : std::string("+") + name;
            else if (s.alpha != 0.5 || s.scale->x != 1)
                found += std::string("?") + name;
        }
        return found;
    }

    // The world is declared before the menu, so it is built first and destroyed last, and the menu
    // never outlives the world it runs in.
    menu_world::MenuWorld world;
    core::Ref<states::MenuState> menu = core::make<states::MenuState>();
};

TEST_F(MainmenuTest, ItOpensOnTheMultiplayerPictureWithItsItemsInPlace) {
    EXPECT_EQ(highlighted(), "multi");
    EXPECT_EQ(main().selection, main().multi.get());
    EXPECT_EQ(main().selectionSingleMulti, main().multi.get());
    const std::vector<MenuSubStateItem*> order{main().single.get(), main().multi.get(), main().instructions.get(),
                                               main().credits.get(), main().quit.get()};
    // The pictures sit 85 pixels to either side of x 320, at 235 and 405. The text entries share x
    // 320 and step down by 25, from 225 to 275.
    const double places[][2] = {{235, 120}, {405, 120}, {320, 225}, {320, 250}, {320, 275}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(main().spriteList[i].get(), order[i]);
        EXPECT_EQ(order[i]->baseX, places[i][0]);
        EXPECT_EQ(order[i]->baseY, places[i][1]);
    }
    EXPECT_EQ(main().single->sprite->get_width(), 144);
    auto& quit = dynamic_cast<orb::text::OrbText&>(*main().quit->sprite);
    EXPECT_EQ(quit.get_text(), "QUIT");
    EXPECT_EQ(quit.get_alignment(), "center");
    EXPECT_EQ(quit.get_fieldWidth(), 640);
}

TEST_F(MainmenuTest, MovesFollowTheRowsWithoutWrapping) {
    struct Move {
        const char* key;
        const char* then;
        int32_t sounds;
    };
    // One continuous walk: each row starts where the row before it ended, so rows can't be
    // reordered or removed alone. LEFT and RIGHT without a neighbour are silent, while UP at the
    // top and DOWN at QUIT still sound though the selection stays. UP from the instructions
    // returns to the picture used last, once "single" and once "multi".
    const Move moves[] = {
        {"RIGHT", "multi", 0},        {"LEFT", "single", 1},       {"LEFT", "single", 0},
        {"UP", "single", 1},          {"DOWN", "instructions", 1}, {"LEFT", "instructions", 0},
        {"RIGHT", "instructions", 0}, {"DOWN", "credits", 1},      {"DOWN", "quit", 1},
        {"DOWN", "quit", 1},          {"UP", "credits", 1},        {"UP", "instructions", 1},
        {"UP", "single", 1},          {"RIGHT", "multi", 1},       {"DOWN", "instructions", 1},
        {"UP", "multi", 1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.key) + " to " + m.then);
        const int32_t before = moveSounds();
        world.tap(m.key);
        EXPECT_EQ(highlighted(), m.then);
        EXPECT_EQ(moveSounds() - before, m.sounds);
    }
}

struct Choice {
    const char* name;
    std::vector<const char*> keys;
    const char* exitCoordinate;
    double exitTarget;
};

TEST_F(MainmenuTest, AcceptOpensTheChosenPageHalfASecondAfterLeaving) {
    auto& instructions = *menu->instructions;
    world.tap("DOWN");
    world.tap("ENTER");
    EXPECT_FALSE(main().active);
    // The next page starts its entrance 0.5 s after the choice, so at 0.45 s its items must still
    // be hidden. The following second passes 0.5 + 0.9 = 1.4 s, when it becomes active.
    world.run(0.45);
    EXPECT_FALSE(instructions.spriteList[0]->sprite->visible);
    world.run(1.0);
    EXPECT_TRUE(instructions.active);
    EXPECT_EQ(main().multi->sprite->y, -540) << "the main menu left upwards";
    world.tap("ESCAPE");
    world.run(1.5);
    ASSERT_TRUE(main().active);

    // One DOWN is enough to reach the credits, because the menu came back with the instructions
    // still selected.
    world.tap("DOWN");
    world.tap("ENTER");
    world.run(1.5);
    EXPECT_TRUE(menu->credits->active);
    world.tap("ENTER");
    world.run(1.5);
    ASSERT_TRUE(main().active);
    EXPECT_EQ(highlighted(), "credits") << "the page keeps its selection";

    world.tap("UP");
    world.tap("UP");
    world.tap("ENTER");
    EXPECT_FALSE(main().active);
    world.run(1.0);
    EXPECT_EQ(main().multi->sprite->x, -960) << "the multiplayer choice slides the menu to the left";
}

TEST_F(MainmenuTest, QuitEndsTheProgram) {
    world.tap("DOWN");
    world.tap("DOWN");
    world.tap("DOWN");
    EXPECT_FALSE(platform::system::Application::quitting());
    world.tap("ENTER");
    EXPECT_TRUE(platform::system::Application::quitting());
}

TEST_F(MainmenuTest, BackAndAcceptInOneStepLeaveOnce) {
    const auto shortSounds = [&] {
        int32_t n = 0;
        for (const auto& played : world.sounds.played)
            for (const auto& s : utilities::Sound::MenuSurpriseShortSounds) n += played.path == s;
        return n;
    };
    // Both keys are set before a single frame runs, so the page sees them in the same step. With
    // the multiplayer picture selected, accepting would slide the menu to x -960 and going back
    // slides it to 960. One exit sound and a final x of 960 show that only the way back was taken.
    world.set("ESCAPE", true);
    world.set("ENTER", true);
    world.frame();
    world.set("ESCAPE", false);
    world.set("ENTER", false);
    EXPECT_EQ(shortSounds(), 1);
    world.run(2.5);
    EXPECT_TRUE(menu->splash->active) << "back to the title page";
    EXPECT_FALSE(menu->instructions->active);
    EXPECT_FALSE(menu->credits->active);
    EXPECT_EQ(main().multi->sprite->x, 960) << "out to the right only";
}

}  // namespace mainmenu_test
