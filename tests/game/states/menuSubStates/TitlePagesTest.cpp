/*
 * Runs a menu state frame by frame in a simulated world and checks how its title page, main menu
 * and picture pages arrive, listen for keys and hand over to one another. The fixture installs a
 * fresh menu and starts it; the tests then hold or tap keys, advance the clock and read sprite
 * positions, visibility and the pages' active flags. Many times are checked shortly before and
 * shortly after the expected moment, because a change shows only in the frame that reaches it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/states/MenuWorld.h"
#include "orb/OrbSprite.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Credits.h"
#include "states/menuSubStates/Instructions.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/Splash.h"
#include "utilities/Sound.h"

namespace title_pages_test {

using states::menuSubStates::MenuSubStateItem;

class TitlePagesTest : public ::testing::Test {
protected:
    // The tests read world.now() as the time since the entrance began, so no frame may run before
    // create().
    void SetUp() override {
        world.use(menu);
        menu->create();  // the title page starts its entrance
    }
    // The count covers the whole log since the world was built, so a caller compares it before and
    // after a frame to notice a new sound.
    int32_t blurps() const {
        int32_t n = 0;
        for (const auto& played : world.sounds.played)
            for (const auto& blurp : utilities::Sound::MenuBlurpSounds) n += played.path == blurp;
        return n;
    }
    // The comparison is exact on both axes, so a picture still jolting around its place does not
    // yet count as landed.
    static bool atRest(const MenuSubStateItem& item) {
        return item.sprite->x == item.baseX && item.sprite->y == item.baseY;
    }

    menu_world::MenuWorld world;
    core::Ref<states::MenuState> menu = core::make<states::MenuState>();
};

TEST_F(TitlePagesTest, TheTitleArrivesPictureByPictureAndListensAtTwoSeconds) {
    auto& title = *menu->splash;
    struct Place {
        MenuSubStateItem* item;
        double restX, restY, startX, startY;
    };
    // A row's index serves as the picture's place in spriteList and as its turn to set off, so the
    // rows must keep that order. The first two come in from the left, the exclamation marks from
    // the upper right and the prompt from below.
    const Place places[] = {
        {title.zorp.get(), 320, 128, -640, 128},         {title.vroktz.get(), 287, 182, -640, 182},
        {title.exclamation1.get(), 407, 182, 640, -180}, {title.exclamation2.get(), 441, 182, 640, -180},
        {title.start.get(), 320, 234, 320, 720},
    };
    ASSERT_EQ(title.spriteList.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const Place& p = places[i];
        EXPECT_EQ(title.spriteList[i].get(), p.item);
        EXPECT_EQ(p.item->baseX, p.restX);
        EXPECT_EQ(p.item->baseY, p.restY);
        EXPECT_EQ(p.item->sprite->x, p.startX) << i;
        EXPECT_EQ(p.item->sprite->y, p.startY) << i;
        EXPECT_TRUE(p.item->sprite->visible);
    }
    // Picture i sets off at 0.2 (i + 1) s with its sound and lands 0.3 s
    // later; the times are those of the first frame that sees it.
    std::vector<double> sounded, landed(5, -1);
    // The last picture sets off at 1.0 s, lands at 1.3 s and settles by 1.45 s, so 1.6 s covers
    // the entrance while staying short of the two-second mark.
    while (world.now() < 1.6) {
        const int32_t before = blurps();
        world.frame();
        // A frame that played two sounds would be noted once, so the count of five below also
        // shows that the sounds fall in separate frames.
        if (blurps() > before) sounded.push_back(world.now());
        for (size_t i = 0; i < 5; ++i)
            if (landed[i] < 0 && atRest(*places[i].item)) landed[i] = world.now();
    }
    ASSERT_EQ(sounded.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sounded[i], 0.2 * static_cast<double>(i + 1), 0.017);
        // It lands at 0.5 + 0.2 i and its jolt settles 0.15 s later.
        EXPECT_GT(landed[i], 0.2 * static_cast<double>(i + 1) + 0.3 - 0.017);
        EXPECT_LT(landed[i], 0.2 * static_cast<double>(i + 1) + 0.3 + 0.15 + 0.034);
    }
    EXPECT_EQ(blurps(), 5);
    // The key is let go before the page starts to listen, so this press must be lost and not
    // remembered.
    world.set("R", true);  // start, during the entrance
    world.runUntil(1.98);
    EXPECT_FALSE(title.active);
    world.set("R", false);
    world.runUntil(2.02);
    EXPECT_TRUE(title.active);
    EXPECT_FALSE(menu->main->active);
    EXPECT_FALSE(menu->main->spriteList[0]->sprite->visible) << "the main menu waits";
}

TEST_F(TitlePagesTest, AHeldAcceptLeavesAtTheFirstActiveStepAndBringsTheMainMenu) {
    world.set("ENTER", true);
    world.runUntil(1.98);
    EXPECT_FALSE(menu->splash->active);
    // The flag is false at both checks for different reasons: at 1.98 s the page does not listen
    // yet, at 2.02 s it has already left.
    world.runUntil(2.02);
    EXPECT_FALSE(menu->splash->active) << "left at once";
    const double left = world.now();
    EXPECT_TRUE(menu->splash->zorp->sprite->visible);
    world.set("ENTER", false);
    // The main menu's pictures wait half a second after the title leaves, hence the checks 0.02 s
    // to either side.
    world.runUntil(left + 0.48);
    EXPECT_FALSE(menu->main->multi->sprite->visible);
    world.runUntil(left + 0.52);
    EXPECT_TRUE(menu->main->multi->sprite->visible);
    EXPECT_GT(menu->main->multi->sprite->x, 640) << "from the right";
    world.runUntil(left + 1.42);
    EXPECT_TRUE(menu->main->active);
    // The picture rests at x 320, so -960 is two screen widths of 640 further left.
    EXPECT_EQ(menu->splash->zorp->sprite->x, -960);
}

TEST_F(TitlePagesTest, BackFromTheMainMenuThePromptComesFromTheLowerLeft) {
    world.runUntil(2.1);
    world.tap("R");
    world.run(1.5);
    ASSERT_TRUE(menu->main->active);
    world.tap("ESCAPE");
    world.run(0.5);
    auto& title = *menu->splash;
    // On the first entrance the prompt started at x 320, straight below its place; on a return
    // only its height of 720 is the same.
    EXPECT_EQ(title.start->sprite->x, -960);
    EXPECT_EQ(title.start->sprite->y, 720);
    EXPECT_EQ(title.zorp->sprite->x, -640);
    world.run(2.1);
    EXPECT_TRUE(title.active);
    EXPECT_FALSE(menu->main->active);
}

TEST_F(TitlePagesTest, InstructionsAndCreditsLeaveOnAcceptOrAButNotStart) {
    struct Case {
        const char* page;
        const char* key;
        bool leaves;
    };
    const Case cases[] = {{"instructions", "ENTER", true}, {"instructions", "ESCAPE", true},
                          {"instructions", "R", false},    {"credits", "ENTER", true},
                          {"credits", "ESCAPE", true},     {"credits", "R", false}};
    world.runUntil(2.1);
    // The title is already listening by now and would take the tapped keys too, so it is put away
    // first.
    menu->splash->hide();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.key);
        states::menuSubStates::PicturePage& page =
            std::string(c.page) == "credits" ? static_cast<states::menuSubStates::PicturePage&>(*menu->credits)
                                             : *menu->instructions;
        ASSERT_EQ(page.spriteList.size(), 1u);
        EXPECT_EQ(page.spriteList[0]->baseX, 320);
        EXPECT_EQ(page.spriteList[0]->baseY, 180);
        page.appearFromDown();
        world.run(1.0);
        ASSERT_TRUE(page.active);
        world.tap(c.key);
        EXPECT_EQ(page.active, !c.leaves);
        world.run(1.5);
        EXPECT_EQ(menu->main->active, c.leaves);
        if (c.leaves) {
            // The picture rests at y 180, and one screen height of 360 further down is 540.
            EXPECT_EQ(page.spriteList[0]->sprite->y, 540) << "down and away";
            menu->main->hide();
        }
        // After a key that does not leave, the page is still up and would react to the next case's
        // tap.
        page.hide();
        world.run(1.0);
    }
    EXPECT_EQ(menu->credits->credits, menu->credits->spriteList[0]);
    EXPECT_EQ(menu->instructions->instructions, menu->instructions->spriteList[0]);
}

}  // namespace title_pages_test
