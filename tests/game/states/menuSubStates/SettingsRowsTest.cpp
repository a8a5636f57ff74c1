/*
 * Drives single rows of the settings list, without the page around them, and checks their value,
 * look, position and callback. The fixture makes a menu state current first, because rows put
 * their child sprites into the current state. Tests then build a row, change it through setValue,
 * setDefault or the left and right presses, and read back the row and its children. Positions are
 * read after the row's update, and highlight effects after the world has run long enough for them
 * to finish.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/states/MenuWorld.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "states/menuSubStates/SettingsSliderItem.h"
#include "states/menuSubStates/SettingsStateItem.h"
#include "states/menuSubStates/SettingsTitleItem.h"
#include "utilities/Sound.h"

namespace settings_rows_test {

using states::menuSubStates::SettingsSliderItem;
using states::menuSubStates::SettingsStateItem;
using states::menuSubStates::SettingsTitleItem;

class SettingsRowsTest : public ::testing::Test {
protected:
    // Has to come before a row is built, since label, option and chunk sprites join whichever
    // state is current at that time.
    void SetUp() override { world.use(menu); }

    // Two-option choice row without a callback. No spacing is passed, so the default of 65 between
    // options applies.
    core::Ref<SettingsStateItem> onOff(int32_t defaultValue = 1) {
        auto row = core::make<SettingsStateItem>("LANCE ONLY", true, 320, 200, std::vector<std::string>{"ON  ", "OFF"},
                                                 nullptr, defaultValue);
        row->setDefault();
        return row;
    }
    // Slider whose default is 3. The value set here can differ from it, which lets a later
    // setDefault show an effect.
    core::Ref<SettingsSliderItem> slider(int32_t value) {
        auto row = core::make<SettingsSliderItem>("GAME SPEED", true, 320, 200, 3, nullptr);
        row->setValue(value);
        return row;
    }
    static std::string lit(const SettingsSliderItem& row) {
        std::string s;  // left to right on screen
        // Chunk 0 is the rightmost one, so the walk runs from the last index down. The test i-- >
        // 0 compares before it decrements, so the unsigned index ends after 0 without wrapping.
        for (auto i = row.chunks.size(); i-- > 0;)
            s += row.chunks[i]->animation->get_name() == std::string("enabled") ? '#' : '-';
        return s;
    }

    // Declared before menu so that it is constructed first and destroyed last.
    menu_world::MenuWorld world;
    core::Ref<states::MenuState> menu = core::make<states::MenuState>();
};

TEST_F(SettingsRowsTest, AChoiceRowCountsFromTheLeftAndWraps) {
    auto row = onOff(1);
    ASSERT_EQ(row->states.size(), 2u);
    // Values count from the left but storage counts from the right: with two options, value 1 is
    // states[0] and value 0 is states[1].
    EXPECT_EQ(row->states[0]->get_text(), "OFF") << "stored from the right";
    EXPECT_EQ(row->selection, row->states[0]);
    EXPECT_EQ(row->states[0]->alpha, 1);
    EXPECT_EQ(row->states[1]->alpha, 0.5);
    EXPECT_EQ(row->getValue(), 1);
    row->leftPressed();
    EXPECT_EQ(row->getValue(), 0);
    EXPECT_EQ(row->states[1]->alpha, 1);
    EXPECT_EQ(row->states[0]->alpha, 0.5);
    row->leftPressed();
    EXPECT_EQ(row->getValue(), 1) << "from the leftmost to the rightmost";
    // Two presses give two sounds, the wrapping one included. The setDefault in onOff adds none.
    EXPECT_EQ(world.sounds.paths(),
              (std::vector<std::string>{utilities::Sound::menuSelect, utilities::Sound::menuSelect}));

    auto seven = core::make<SettingsStateItem>("FRAG LIMIT", true, 0, 0,
                                               std::vector<std::string>{"AUTO", "1 ", "5 ", "10 ", "15 ", "20 ", "50"},
                                               nullptr, 0, 40);
    // Seven options give values 0 to 6, so 6 is the last one and the next press to the right has
    // to wrap.
    seven->setValue(6);
    seven->rightPressed();
    EXPECT_EQ(seven->getValue(), 0) << "from the rightmost to the leftmost";
    seven->rightPressed();
    EXPECT_EQ(seven->getValue(), 1);
}

// setValue clamps where the presses wrap: 2 on a two-option row becomes 1, not 0.
TEST_F(SettingsRowsTest, ValuesOutsideARowsRangeComeToItsNearerEnd) {
    auto row = onOff();
    const std::vector<std::pair<int32_t, int32_t>> choice{{-3, 0}, {0, 0}, {1, 1}, {2, 1}, {99, 1}};
    for (auto [given, kept] : choice) {
        row->setValue(given);
        EXPECT_EQ(row->getValue(), kept) << given;
    }
    auto bar = slider(0);
    // A slider accepts 0 to 5, one more value than its five chunks, because 0 means that none is
    // lit.
    const std::vector<std::pair<int32_t, int32_t>> chunks{{-1, 0}, {0, 0}, {5, 5}, {6, 5}, {1000, 5}};
    for (auto [given, kept] : chunks) {
        bar->setValue(given);
        EXPECT_EQ(bar->getValue(), kept) << given;
    }
}

TEST_F(SettingsRowsTest, ASliderFillsFromTheLeftAndCyclesOneToFive) {
    auto row = slider(3);
    EXPECT_EQ(lit(*row), "###--");
    struct Press {
        int32_t from;
        bool right;
        int32_t to;
    };
    // Presses cycle through 1 to 5 and skip 0, which setValue can still store. From 0, right leads
    // to 1 and left to 5, the same results as from 5 and from 1.
    for (Press p : {Press{5, true, 1}, Press{1, false, 5}, Press{2, true, 3}, Press{3, false, 2}, Press{0, false, 5},
                    Press{0, true, 1}}) {
        row->setValue(p.from);
        p.right ? row->rightPressed() : row->leftPressed();
        EXPECT_EQ(row->value, p.to) << p.from << (p.right ? " right" : " left");
    }
    row->setValue(0);
    EXPECT_EQ(lit(*row), "-----");
    row->setDefault();
    EXPECT_EQ(row->getValue(), 3);
}

TEST_F(SettingsRowsTest, ChildrenStandAtTheirOffsetsAndFollowTheRow) {
    auto choice = onOff();
    auto bar = slider(3);
    choice->update();
    bar->update();
    EXPECT_EQ(choice->label->x, 320);
    // The offset is kept apart from x: the label's x stays at the row's 320 although its offset is
    // 245.
    EXPECT_EQ(choice->label->offset->x, 245) << "the caption's box spans the list";
    EXPECT_EQ(choice->states[0]->x, 320 + 160);
    EXPECT_EQ(choice->states[1]->x, 320 + 160 - 65);
    EXPECT_EQ(choice->states[0]->offset->x, 0);
    EXPECT_EQ(choice->states[0]->get_alignment(), "right");
    // Neighbouring chunks are 12 apart, from chunk 0 at 320 + 233 = 553 down to chunk 4 at 505.
    const double chunkOffsets[] = {233, 221, 209, 197, 185};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(bar->chunks[k]->x, 320 + chunkOffsets[k]) << k;
    EXPECT_EQ(bar->chunks[0]->offset->y, 8);
    // Position and visibility are set on the row alone; the children are read after the next
    // update has passed them on.
    choice->set_y(50);
    choice->set_visible(false);
    choice->update();
    EXPECT_EQ(choice->label->y, 50);
    EXPECT_EQ(choice->states[1]->y, 50);
    EXPECT_FALSE(choice->states[1]->visible);
    int32_t inState = 0;
    // Each match adds 1, so a child missing from the state or entered twice would move the sum
    // away from 2.
    for (const auto& m : menu->members) inState += m.get() == choice->label.get() || m.get() == bar->chunks[4].get();
    EXPECT_EQ(inState, 2) << "children are members of the current state";
}

TEST_F(SettingsRowsTest, HighlightGrowsAndBrightensTheCaption) {
    auto row = onOff();
    // Gives a running highlight effect time to end; the exact comparisons below need its final
    // values.
    world.run(0.3);
    EXPECT_EQ(row->label->scale->x, 1);
    EXPECT_EQ(row->label->alpha, 0.5);
    row->select();
    world.run(0.3);
    EXPECT_EQ(row->label->scale->x, 1.5);
    EXPECT_EQ(row->label->scale->y, 1.5);
    EXPECT_EQ(row->label->alpha, 1);
    row->deselect();
    world.run(0.3);
    EXPECT_EQ(row->label->scale->x, 1);
    EXPECT_EQ(row->label->alpha, 0.5);

    auto heading = core::make<SettingsTitleItem>("POWER UPS", false);
    world.run(0.3);
    EXPECT_EQ(heading->label->scale->x, 2) << "headings are highlighted for good";
    EXPECT_EQ(heading->label->alpha, 1);
    // A heading takes the same calls as other rows, so a page can treat all rows alike, but its
    // value stays 0.
    heading->setValue(3);
    heading->setDefault();
    heading->execute();
    EXPECT_EQ(heading->getValue(), 0);
    heading->setColor(0xFFFF00);
    EXPECT_EQ(heading->label->color, 0xFFFF00);
}

TEST_F(SettingsRowsTest, ExecuteHandsTheValueOverOnlyWhenThereIsAFunction) {
    std::vector<int32_t> handed;
    auto choice = core::make<SettingsStateItem>(
        "X", true, 0, 0, std::vector<std::string>{"A", "B", "C"}, [&](int32_t v) { handed.push_back(v); }, 2);
    choice->setDefault();
    choice->execute();
    auto bar = core::make<SettingsSliderItem>("Y", true, 0, 0, 4, [&](int32_t v) { handed.push_back(v * 10); });
    bar->setDefault();
    bar->execute();
    // The slider's callback multiplies by 10, so its default 4 arrives as 40 and can't be mistaken
    // for the choice row's 2.
    EXPECT_EQ(handed, (std::vector<int32_t>{2, 40}));
    onOff()->execute();  // no function: nothing happens
}

}  // namespace settings_rows_test
