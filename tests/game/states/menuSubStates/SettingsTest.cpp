/*
 * Runs the whole settings page against a simulated menu world and checks its rows, input handling,
 * stored values and movement. Tests build a page, feed it key states frame by frame or set rows
 * directly, then inspect the selection, the row values and the sounds played. Executing a row
 * writes its setting into the static fields of Globals, while save puts the row values into
 * Globals::settingsValues, from which the next page built takes its start values. Row numbers in
 * the tests are indices into the page's items, headings included, so adding or moving a row shifts
 * them throughout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/states/MenuWorld.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/Settings.h"
#include "states/menuSubStates/SettingsItem.h"
#include "states/menuSubStates/SettingsSliderItem.h"
#include "states/menuSubStates/SettingsStateItem.h"
#include "states/menuSubStates/SettingsTitleItem.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"

namespace settings_test {

using states::menuSubStates::Settings;
using states::menuSubStates::SettingsItem;
using states::menuSubStates::SettingsSliderItem;
using states::menuSubStates::SettingsStateItem;
using states::menuSubStates::SettingsTitleItem;
using utilities::Globals;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { world.use(menu); }

    // Sets active directly, so a test can send input without first running the entrance. The page
    // is also stored in pages, which keeps it alive until the fixture is destroyed.
    core::Ref<Settings> build() {
        auto page = core::make<Settings>(menu.get());
        page->active = true;
        pages.push_back(page);
        return page;
    }
    // One frame in which the page reads its input.
    void frame(Settings& page) {
        // The world advances first, so the page's update sees the key state of this frame.
        world.frame();
        page.update();
    }
    // One frame with the key down and one with it up. Without the second, the next press of the
    // same key would count as holding it.
    void press(Settings& page, const std::string& key) {
        world.set(key, true);
        frame(page);
        world.set(key, false);
        frame(page);
    }
    // Compares by identity and gives -1 when the selection is none of the page's rows.
    static int32_t indexOf(const Settings& page) {
        for (size_t i = 0; i < page.items.size(); ++i)
            if (page.items[i] == page.selection) return static_cast<int32_t>(i);
        return -1;
    }
    // A choice row yields the text of its selected option, another row its value as a number.
    static std::string optionText(SettingsItem& row) {
        auto* choice = dynamic_cast<SettingsStateItem*>(&row);
        return choice ? choice->selection->get_text() : std::to_string(row.getValue());
    }

    menu_world::MenuWorld world;
    core::Ref<states::MenuState> menu = core::make<states::MenuState>();
    // Declared last and so destroyed first: the pages were given a raw pointer to menu, which has
    // to outlive them.
    std::vector<core::Ref<Settings>> pages;
};

// Expected state of one row. The options are listed as seen on screen, from left to right, and
// defaultValue is an index into them for a choice row or the level of a slider.
struct Row {
    const char* caption;
    char kind;  // h heading, c choice, s slider
    std::vector<std::string> options;
    int32_t defaultValue;
    int32_t colour;
};

TEST_F(SettingsTest, AFreshPageShowsTheNineteenRowsAtTheirDefaults) {
    // Trailing spaces are part of the compared text. LANCE ONLY has its own list below because its
    // ON ends in one space instead of two.
    const std::vector<std::string> onOff{"ON  ", "OFF"};
    const Row rows[] = {
        {"GAME SETTINGS", 'h', {}, 0, static_cast<int32_t>(0x00C7FF)},
        {"FRAG LIMIT", 'c', {"AUTO", "1 ", "5 ", "10 ", "15 ", "20 ", "50"}, 0, 0xFFFFFF},
        {"AI DIFFICULTY", 'c', {"EASY   \u2603", "MEDIUM", "HARD"}, 1, 0xFFFFFF},
        {"GAME SPEED", 's', {}, 3, 0xFFFFFF},
        {"POWERUP DURATION", 's', {}, 3, 0xFFFFFF},
        {"POWERUP AMOUNT", 's', {}, 3, 0xFFFFFF},
        {"CHANCE TO BE RANDOM", 's', {}, 2, 0xFFFFFF},
        {"CHANCE TO AFFECT ALL", 's', {}, 2, 0xFFFFFF},
        {"LANCE ONLY", 'c', {"ON ", "OFF"}, 1, 0xFFFFFF},
        {"", 'h', {}, 0, 0xFFFFFF},
        {"POWER UPS", 'h', {}, 0, 0xFFFF00},
        {"DEATH RAY", 'c', onOff, 0, 0xFFFFFF},
        {"HASTE", 'c', onOff, 0, 0xFFFFFF},
        {"ULTRA CANNON", 'c', onOff, 0, 0xFFFFFF},
        {"RAPIDFIRE", 'c', onOff, 0, 0xFFFFFF},
        {"REVERSE", 'c', onOff, 0, 0xFFFFFF},
        {"SHOTGUN", 'c', onOff, 0, 0xFFFFFF},
        {"CONTROLLER SETTINGS", 'h', {}, 0, 0xFF008B},
        {"SHARED CONTROLLER", 'c', onOff, 1, 0xFFFFFF},
    };
    // Defaults appear here because no values have been stored; a page built after a save would
    // start from those instead.
    auto page = build();
    ASSERT_EQ(page->items.size(), 19u);
    EXPECT_TRUE(world.sounds.played.empty()) << "building is silent";
    // Row 0 is a heading and can't be selected, so the selection starts on row 1.
    EXPECT_EQ(page->selection, page->items[1]);
    EXPECT_EQ(page->sharedSingleItem, page->items[18]);
    for (size_t i = 0; i < 19; ++i) {
        SCOPED_TRACE(rows[i].caption);
        SettingsItem& row = *page->items[i];
        EXPECT_EQ(row.labelText, rows[i].caption);
        EXPECT_EQ(row.label->get_text(), rows[i].caption);
        EXPECT_EQ(row.label->color, rows[i].colour);
        EXPECT_EQ(row.getValue(), rows[i].defaultValue);
        EXPECT_EQ(row.selectable, rows[i].kind != 'h');
        if (rows[i].kind == 'h') {
            EXPECT_TRUE(dynamic_cast<SettingsTitleItem*>(&row));
        }
        if (rows[i].kind == 's') {
            EXPECT_TRUE(dynamic_cast<SettingsSliderItem*>(&row));
        }
        if (rows[i].kind == 'c') {
            auto* choice = dynamic_cast<SettingsStateItem*>(&row);
            ASSERT_TRUE(choice);
            std::vector<std::string> shown;
            // Options are stored from the right, so reading them backwards gives the screen order
            // used in the table.
            for (auto k = choice->states.size(); k-- > 0;) shown.push_back(choice->states[k]->get_text());
            EXPECT_EQ(shown, rows[i].options);
        }
        // In spriteList the rows start at index 2, so row 0 is entry 2 and row 18 is entry 20.
        const auto& item = page->spriteList[i + 2];
        EXPECT_EQ(item->sprite.get(), &row);
        EXPECT_EQ(item->baseX, 320);
        // Rows are 35 apart: row 1 has its base at 215 and row 18 at 180 + 630 = 810.
        EXPECT_EQ(item->baseY, 180 + 35.0 * static_cast<double>(i));
    }
    // These two rows bring their own distance between options, 40 for the seven short limits and
    // 75 for the longer difficulty words.
    EXPECT_EQ(dynamic_cast<SettingsStateItem&>(*page->items[1]).spacing, 40);
    EXPECT_EQ(dynamic_cast<SettingsStateItem&>(*page->items[2]).spacing, 75);
    EXPECT_EQ(page->back->baseX, 140);
    EXPECT_EQ(page->back->baseY, 310);
    EXPECT_EQ(page->reset->baseX, 500);
    EXPECT_EQ(page->back->sprite->get_width(), 220);
    EXPECT_EQ(page->reset->sprite->animation->get_name(), std::string("reset"));
}

// One setting to try. The target is a function rather than a stored number because the global has
// to be read after the row has executed.
struct Execution {
    int32_t row;
    int32_t value;
    std::function<double()> target;
    double expected;
};

TEST_F(SettingsTest, EachRowWritesItsTunableAtAMatchStart) {
    auto page = build();
    const auto frag = [] { return Globals::fragLimit; };
    // Entries run in order on one page and the globals keep their values in between. For the
    // power-ups OFF (1) comes before ON (0): the first writes 0, so the second passes only if the
    // row really puts the default rate back.
    const Execution table[] = {
        {1, 1, frag, 1},
        {1, 2, frag, 5},
        {1, 3, frag, 10},
        {1, 4, frag, 15},
        {1, 5, frag, 20},
        {1, 6, frag, 50},
        {2, 0, [] { return Globals::multiplayerAISetting; }, 5},
        {2, 1, [] { return Globals::multiplayerAISetting; }, 15},
        {2, 2, [] { return Globals::multiplayerAISetting; }, 35},
        {3, 1, [] { return Globals::gameSpeedBase; }, 0.2},
        {3, 2, [] { return Globals::gameSpeedBase; }, 0.5},
        {3, 3, [] { return Globals::gameSpeedBase; }, 1.0},
        {3, 4, [] { return Globals::gameSpeedBase; }, 1.5},
        {3, 5, [] { return Globals::gameSpeedBase; }, 2.0},
        {4, 1, [] { return Globals::powerupDurationModifier; }, 0.2},
        {4, 5, [] { return Globals::powerupDurationModifier; }, 2.0},
        {5, 1, [] { return Globals::powerupSpawnDelay; }, 1000},
        {5, 2, [] { return Globals::powerupSpawnDelay; }, 800},
        {5, 3, [] { return Globals::powerupSpawnDelay; }, 500},
        {5, 4, [] { return Globals::powerupSpawnDelay; }, 200},
        {5, 5, [] { return Globals::powerupSpawnDelay; }, 50},
        {6, 1, [] { return Globals::powerupChanceToBeRandom; }, 0},
        {6, 3, [] { return Globals::powerupChanceToBeRandom; }, 0.5},
        {6, 4, [] { return Globals::powerupChanceToBeRandom; }, 0.8},
        {7, 2, [] { return Globals::powerupChanceToAffectAll; }, 0.1},
        {7, 5, [] { return Globals::powerupChanceToAffectAll; }, 1.0},
        {8, 0, [] { return Globals::lanceOnly ? 1.0 : 0.0; }, 1},
        {8, 1, [] { return Globals::lanceOnly ? 1.0 : 0.0; }, 0},
        {11, 1, [] { return Globals::deathrayDropRate; }, 0},
        {11, 0, [] { return Globals::deathrayDropRate; }, static_cast<double>(Globals::deathrayDropRateDefault)},
        {12, 1, [] { return Globals::hasteDropRate; }, 0},
        {12, 0, [] { return Globals::hasteDropRate; }, static_cast<double>(Globals::hasteDropRateDefault)},
        {13, 1, [] { return Globals::sniperDropRate; }, 0},
        {13, 0, [] { return Globals::sniperDropRate; }, static_cast<double>(Globals::sniperDropRateDefault)},
        {14, 1, [] { return Globals::rapidfireDropRate; }, 0},
        {14, 0, [] { return Globals::rapidfireDropRate; }, static_cast<double>(Globals::rapidfireDropRateDefault)},
        {15, 1, [] { return Globals::reverseDropRate; }, 0},
        {15, 0, [] { return Globals::reverseDropRate; }, static_cast<double>(Globals::reverseDropRateDefault)},
        {16, 1, [] { return Globals::tripleShotDropRate; }, 0},
        {16, 0, [] { return Globals::tripleShotDropRate; }, static_cast<double>(Globals::tripleShotDropRateDefault)},
    };
    for (const Execution& e : table) {
        SCOPED_TRACE(page->items[static_cast<size_t>(e.row)]->labelText + " " + std::to_string(e.value));
        // Setting the value changes just the row; execute is the step that writes the global.
        page->items[static_cast<size_t>(e.row)]->setValue(e.value);
        page->items[static_cast<size_t>(e.row)]->execute();
        EXPECT_EQ(e.target(), e.expected);
    }
    // AUTO follows the line-up at the moment of the start.
    const int32_t autoLimits[] = {0, 5, 10, 15, 20};
    for (int32_t players = 0; players <= 4; ++players) {
        // Clearing first makes the line-up exactly the players set in this round, with nothing
        // left from the round before.
        Globals::setupPlayerIsHuman.clear();
        for (int32_t p = 0; p < players; ++p) Globals::setupPlayerIsHuman.set(p, true);
        page->items[1]->setValue(0);
        page->items[1]->execute();
        EXPECT_EQ(Globals::fragLimit, autoLimits[players]) << players << " players";
    }
    // The last game speed entry of the table left 2.0 here. Slider value 0 has no speed assigned,
    // so executing it must keep that number.
    const double before = Globals::gameSpeedBase;
    page->items[3]->setValue(0);
    page->items[3]->execute();
    EXPECT_EQ(Globals::gameSpeedBase, before) << "a value without a target leaves it alone";
}

TEST_F(SettingsTest, TheSelectionStepsOverHeadingsAndWraps) {
    auto page = build();
    // Assigning the selection directly places the start without key presses, so the sounds counted
    // below come from the DOWN press alone.
    page->selection = page->items[8];  // LANCE ONLY
    press(*page, "DOWN");
    EXPECT_EQ(indexOf(*page), 11) << "over the spacer and the heading";
    // The way from 8 to 11 passes 9 and 10, and each skipped row counts as a step with its own
    // sound.
    EXPECT_EQ(world.sounds.played.size(), 3u) << "one sound per step";
    page->selection = page->items[18];
    // From the last row the step wraps to row 0, a heading, and goes on to 1. UP from there passes
    // row 0 again and ends on 18.
    press(*page, "DOWN");
    EXPECT_EQ(indexOf(*page), 1);
    press(*page, "UP");
    EXPECT_EQ(indexOf(*page), 18);
}

TEST_F(SettingsTest, AHeldDirectionRepeatsAfterThirtyStepsEveryTwo) {
    auto page = build();
    // Starting at row 11 leaves room for six moves before the end of the list, so no wrap is mixed
    // into the timing.
    page->selection = page->items[11];
    std::vector<int32_t> movedOn;
    world.set("DOWN", true);
    for (int32_t step = 0; step < 40; ++step) {
        const int32_t before = indexOf(*page);
        frame(*page);
        if (indexOf(*page) != before) movedOn.push_back(step);
    }
    // The press itself moves at step 0, the first repeat follows at 30, and then one comes every
    // second step. Step 38 is the last that fits into 40 steps.
    EXPECT_EQ(movedOn, (std::vector<int32_t>{0, 30, 32, 34, 36, 38}));
}

TEST_F(SettingsTest, ResetNeedsUTwiceAndAnyOtherButtonCancelsIt) {
    auto page = build();
    // Both rows are moved off their defaults, 3 and 0, so that the reset has something to undo.
    page->items[3]->setValue(5);
    page->items[13]->setValue(1);
    press(*page, "U");
    // The first U only arms the reset and changes the button's picture; the row values are
    // restored by the second.
    EXPECT_TRUE(page->resetConfirm);
    EXPECT_EQ(page->reset->sprite->animation->get_name(), std::string("areyousure"));
    EXPECT_EQ(world.sounds.paths().back(), utilities::Sound::menuFM1);
    press(*page, "U");
    EXPECT_FALSE(page->resetConfirm);
    EXPECT_EQ(page->reset->sprite->animation->get_name(), std::string("reset"));
    EXPECT_EQ(page->items[3]->getValue(), 3);
    EXPECT_EQ(page->items[13]->getValue(), 0);

    for (const char* cancel : {"DOWN", "UP", "LEFT", "RIGHT", "ESCAPE"}) {
        SCOPED_TRACE(cancel);
        // Each round restores the page by hand, so that one key's result doesn't carry over into
        // the next.
        page->active = true;
        // Value 2 on row 2 tells the possible mistakes apart: a reset would give 1, LEFT 1 and
        // RIGHT 0, while UP and DOWN would move the selection off row 2.
        page->items[2]->setValue(2);
        page->selection = page->items[2];
        page->shortDelayBeforeKeyRepeat = 5;
        press(*page, "U");
        ASSERT_TRUE(page->resetConfirm);
        // ESCAPE is the key behind the page's A button. Without a pending confirmation the same
        // press would close the page.
        press(*page, cancel);
        EXPECT_FALSE(page->resetConfirm);
        EXPECT_EQ(indexOf(*page), 2) << "the press only cancels";
        EXPECT_EQ(page->items[2]->getValue(), 2);
        EXPECT_TRUE(page->active) << "A cancels, it does not leave";
    }
}

TEST_F(SettingsTest, LeftAndRightChangeTheSelectedRow) {
    auto page = build();
    EXPECT_EQ(optionText(*page->items[1]), "AUTO");
    press(*page, "RIGHT");
    EXPECT_EQ(optionText(*page->items[1]), "1 ");
    // The first LEFT undoes the step to the right, and the second wraps from AUTO at value 0 to
    // the last option at value 6.
    press(*page, "LEFT");
    press(*page, "LEFT");
    EXPECT_EQ(optionText(*page->items[1]), "50");
}

TEST_F(SettingsTest, ALeavesWithoutSaving) {
    auto page = build();
    page->items[1]->setValue(6);
    press(*page, "ESCAPE");
    // The page goes inactive with the press itself, while the slide below needs time to run.
    EXPECT_FALSE(page->active);
    // Needs Globals::settingsValues to be empty when the test begins, as it is static and is
    // filled by saving.
    EXPECT_FALSE(Globals::settingsValues.has_value());
    world.run(1.0);
    EXPECT_EQ(page->items[1]->y, 540) << "the page slides down";
}

TEST_F(SettingsTest, SavedValuesComeBackInTheNextPageAndBadOnesAreClamped) {
    auto first = build();
    // The four values all differ from the defaults 0, 1, 3 and 1, so a second page that ignored
    // the stored values would fail.
    first->items[1]->setValue(6);
    first->items[2]->setValue(2);
    first->items[5]->setValue(5);
    first->items[18]->setValue(0);
    first->save();
    ASSERT_TRUE(Globals::settingsValues.has_value());
    // Headings take up an entry too, which keeps an entry's index equal to its row's index.
    EXPECT_EQ(Globals::settingsValues->length(), 19);
    EXPECT_EQ((*Globals::settingsValues)[0], 0) << "a heading stores 0";
    auto second = build();
    for (size_t i = 0; i < 19; ++i) EXPECT_EQ(second->items[i]->getValue(), first->items[i]->getValue()) << i;

    // Row 1 gets 99 and is clamped to 6, row 2 gets -4 and becomes 0, and row 3 gets 7 and becomes
    // 5. The array ends there, so later rows read 0 rather than their defaults: row 4 shows 0 and
    // not 3, row 18 shows 0 and not 1.
    Globals::settingsValues = utilities::LenientArray<int32_t>{0, 99, -4, 7};
    auto third = build();
    EXPECT_EQ(third->items[1]->getValue(), 6);
    EXPECT_EQ(third->items[2]->getValue(), 0);
    EXPECT_EQ(third->items[3]->getValue(), 5);
    EXPECT_EQ(third->items[4]->getValue(), 0) << "missing entries read 0";
    EXPECT_EQ(third->items[18]->getValue(), 0);
}

TEST_F(SettingsTest, TheListGlidesToCentreTheSelection) {
    auto page = build();
    page->appearFromDownWithoutDelay();
    world.run(1.0);
    ASSERT_TRUE(page->active);
    // Row 11 has its base at 180 + 11 * 35 = 565, so the list has to shift up by 385 from its base
    // positions to bring it to 180.
    page->selection = page->items[11];
    // The list moves a little per page update, so running the world alone wouldn't do. The
    // tolerance of 0.5 allows for a glide that is still closing in on its target.
    for (int i = 0; i < 120; ++i) frame(*page);
    EXPECT_NEAR(page->items[11]->y, 180, 0.5);
    EXPECT_NEAR(page->items[12]->y, 215, 0.5);
    // The label takes its position from the row during an update and may trail it slightly while
    // the row is moving.
    EXPECT_NEAR(page->items[12]->label->y, page->items[12]->y, 0.01) << "a step behind at most";
    EXPECT_EQ(page->back->sprite->y, 310) << "the buttons stay";
}

}  // namespace settings_test
