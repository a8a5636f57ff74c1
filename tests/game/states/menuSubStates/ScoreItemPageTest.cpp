/*
 * Checks the three pages of statistics shown for one knight: its pick-ups, its most frequent
 * killer and its kills per weapon. Each test takes a knight from the results world, builds a page
 * from it and reads the page's children, mostly through content() and title(), with places
 * relative to the page. The later tests also put a page in the results layer and run the world's
 * clock, to check where the children land and how slides and fades proceed. The last one destroys
 * a page in mid-slide and expects no fade to remain.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "game/states/ResultsWorld.h"
#include "objects/Player.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/menuSubStates/ScoreItemPage.h"
#include "states/menuSubStates/ScoreItemPage1.h"
#include "states/menuSubStates/ScoreItemPage2.h"
#include "states/menuSubStates/ScoreItemPage3.h"
#include "utilities/Globals.h"
#include "utilities/PickUpCounts.h"
#include "utilities/PowerUpType.h"
#include "utilities/plugins/AlphaFade.h"

namespace score_item_page_test {

using states::menuSubStates::ScoreItemPage;
using states::menuSubStates::ScoreItemPage1;
using states::menuSubStates::ScoreItemPage2;
using states::menuSubStates::ScoreItemPage3;
using utilities::Globals;
using utilities::PowerUpType;

// What a child shows, where its picture's centre sits relative to the page.
struct Shown {
    std::string what;  // a text's text, or a picture's animation name
    double x, y;
};

class ScoreItemPageTest : public ::testing::Test {
protected:
    // The page's children after the title, each as what it shows and where.
    static std::vector<Shown> content(const ScoreItemPage& page) {
        std::vector<Shown> shown;
        // Index 0 is the title, so shown[i] stands for _children[i + 1]. _childrenOffset runs
        // parallel to _children and takes the same index.
        for (size_t i = 1; i < page._children.size(); ++i) {
            const orb::OrbSprite& child = *page._children[i];
            const auto* text = dynamic_cast<const orb::text::OrbText*>(&child);
            // A text is told from a picture by its type. A picture whose animation has no name
            // becomes "?", which matches no expected value, so the mismatch shows up in the
            // comparison.
            shown.push_back({text ? text->get_text() : child.animation->get_name().value_or("?"),
                             page._childrenOffset[i]->x, page._childrenOffset[i]->y});
        }
        return shown;
    }
    // Both at() and the reference cast throw if the page is empty or its first child is not a
    // text, so a wrong page fails the test instead of being misread.
    static const orb::text::OrbText& title(const ScoreItemPage& page) {
        return dynamic_cast<const orb::text::OrbText&>(*page._children.at(0));
    }
    // Compares addresses, so only this very sprite counts, not another with the same look.
    bool inFrontLayer(const orb::OrbSprite* sprite) const {
        for (const auto& member : Globals::scoreScreenFrontLayer->members)
            if (member.get() == sprite) return true;
        return false;
    }

    // gtest makes a new fixture for each test, but the cases looped over inside one test share
    // this world.
    results_world::ResultsWorld results;
};

struct PickUps {
    const char* name;
    utilities::PickUpCounts counts;
    // Two entries per kind: the icon by its animation name, then its count as a text, 2 to the
    // left of the icon and 14 below it.
    std::vector<Shown> expected;
};

// Icons stand 15 apart around x 101, so the first of n is at 101 - 7.5 * (n - 1): 56 for seven
// kinds, 93.5 for two, 101 for one. They follow the page's own order, not the order in which the
// counts are listed. Hearts and counts of 0 take no place, so they don't shift the others.
TEST_F(ScoreItemPageTest, PickUpIconsStayCentredWhateverTheirNumber) {
    const PickUps cases[] = {
        {"every kind",
         {{PowerUpType::random, 1},
          {PowerUpType::deathRay, 2},
          {PowerUpType::holdPosition, 3},
          {PowerUpType::haste, 4},
          {PowerUpType::reverse, 5},
          {PowerUpType::tripleShot, 6},
          {PowerUpType::rapidFire, 7},
          {PowerUpType::heart, 9}},
         {{"0", 56, -3},
          {"2", 54, 11},
          {"1", 71, -3},
          {"4", 69, 11},
          {"2", 86, -3},
          {"3", 84, 11},
          {"3", 101, -3},
          {"1", 99, 11},
          {"4", 116, -3},
          {"7", 114, 11},
          {"5", 131, -3},
          {"5", 129, 11},
          {"6", 146, -3},
          {"6", 144, 11}}},
        {"one kind", {{PowerUpType::haste, 12}}, {{"1", 101, -3}, {"12", 99, 11}}},
        {"two kinds, in the page's order",
         {{PowerUpType::tripleShot, 1}, {PowerUpType::deathRay, 2}},
         {{"0", 93.5, -3}, {"2", 91.5, 11}, {"6", 108.5, -3}, {"1", 106.5, 11}}},
        {"a count stored as 0 is missing",
         {{PowerUpType::reverse, 0}, {PowerUpType::random, 3}},
         {{"3", 101, -3}, {"3", 99, 11}}},
        {"hearts only", {{PowerUpType::heart, 4}}, {}},
        {"nothing", {}, {}},
    };
    for (const PickUps& c : cases) {
        SCOPED_TRACE(c.name);
        auto knight = results.knight(0);
        knight->pickedUpPowerup = c.counts;
        auto page = core::make<ScoreItemPage1>(*knight);
        EXPECT_EQ(title(*page).get_text(), "POWERUPS");
        const std::vector<Shown> shown = content(*page);
        // Has to stop the test here: the loop below would read past the expected list if the page
        // showed more than that.
        ASSERT_EQ(shown.size(), c.expected.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].what, c.expected[i].what) << i;
            EXPECT_EQ(shown[i].x, c.expected[i].x) << i;
            EXPECT_EQ(shown[i].y, c.expected[i].y) << i;
        }
    }
}

struct Killers {
    const char* name;
    std::vector<int32_t> killedBy;  // slots of the killers, in order
    const char* face;               // null: the title alone
    const char* nameShown;
    int32_t color;
};

// With the kills 2, 1, 1, 2, slot 1 is the first to reach two, but slot 2 draws level last and
// wins. A one-word name gives an empty text that is still a child, so the face stays second.
TEST_F(ScoreItemPageTest, TheMostFrequentKillerWinsAndTiesGoToWhoGotThereLast) {
    Globals::playerNames.set(3, "SOLO");
    const Killers cases[] = {
        {"never killed", {}, nullptr, "", 0},
        {"most kills", {1, 2, 1}, "1", "ZODOZERU", 0xFFFF00},
        {"a tie: the later to reach it", {1, 2}, "2", "BLANCHE", 0xFF008B},
        {"a tie reached late", {2, 1, 1, 2}, "2", "BLANCHE", 0xFF008B},
        {"a name of one word", {3}, "3", "", 0x00FF00},
    };
    for (const Killers& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<core::Ref<objects::Player>> knights;
        // Slots are filled in order from 0, so a slot in killedBy is also an index into this list.
        // Knight 0 is the victim of every kill.
        for (int32_t id = 0; id < 4; ++id) knights.push_back(results.knight(id));
        for (int32_t killer : c.killedBy)
            results_world::ResultsWorld::kill(*knights[static_cast<size_t>(killer)], *knights[0]);
        auto page = core::make<ScoreItemPage2>(*knights[0]);
        EXPECT_EQ(title(*page).get_text(), "MOST KILLED BY");
        const std::vector<Shown> shown = content(*page);
        // A null face must leave here, since comparing a std::string with a null pointer is
        // undefined behaviour.
        if (!c.face) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].what, c.nameShown);
        EXPECT_EQ(shown[0].x, 120);
        EXPECT_EQ(shown[0].y, 0);
        // shown leaves out the title, so shown[0] is _children[1], the name, which carries the
        // killer's colour.
        EXPECT_EQ(page->_children[1]->color, c.color);
        EXPECT_EQ(shown[1].what, c.face);
        EXPECT_EQ(shown[1].x, 70);
    }
}

// The first page is made before the kills are set and read afterwards. It must still show 0 and 0,
// so a page takes its counts when it is made and does not follow the knight.
TEST_F(ScoreItemPageTest, BothWeaponsShowTheirCountsZerosIncluded) {
    auto knight = results.knight(2);
    auto none = core::make<ScoreItemPage3>(*knight);
    knight->lanceKills = 7;
    knight->laserKills = 12;
    auto some = core::make<ScoreItemPage3>(*knight);
    EXPECT_EQ(title(*none).get_text(), "FAVORITE WEAPON");
    EXPECT_EQ(title(*none).get_fieldWidth(), 230);
    for (const auto& [page, lance, laser] : {std::tuple{none.get(), "0", "0"}, std::tuple{some.get(), "7", "12"}}) {
        const std::vector<Shown> shown = content(*page);
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0].what, "lance");
        EXPECT_EQ(shown[1].what, lance);
        EXPECT_EQ(shown[2].what, "zorp");
        EXPECT_EQ(shown[3].what, laser);
        // Behind the title, icons and counts alternate, which puts the icons at 1 and 3.
        EXPECT_EQ(page->_children[1]->animation->frameIndex, 7);
        EXPECT_EQ(page->_children[3]->animation->frameIndex, 8);
    }
}

// The page is moved only after it is made, so the children's places must follow it. An offset of
// half the size makes x and y name a child's centre: the 12 wide icon starts 6 to the left of its
// place.
TEST_F(ScoreItemPageTest, ChildrenAreCentredOnTheirPlacesInTheFrontLayer) {
    auto knight = results.knight(0);
    knight->lanceKills = 3;
    auto page = core::make<ScoreItemPage3>(*knight);
    EXPECT_EQ(page->alpha, 0);
    EXPECT_FALSE(page->activePage);
    ASSERT_EQ(page->spriteList.size(), 1u);
    EXPECT_EQ(page->spriteList[0], page->_children[0]);
    page->set_x(320);
    page->set_y(100);
    Globals::scoreScreenLayer->add(page);
    results.world.frame();
    for (size_t i = 0; i < page->_children.size(); ++i) {
        const orb::OrbSprite& child = *page->_children[i];
        EXPECT_TRUE(inFrontLayer(&child));
        EXPECT_EQ(child.offset->x, child.get_width() * 0.5);
        EXPECT_EQ(child.offset->y, child.get_height() * 0.5);
        EXPECT_EQ(child.x, 320 + page->_childrenOffset[i]->x);
        EXPECT_EQ(child.y, 100 + page->_childrenOffset[i]->y);
    }
    EXPECT_EQ(page->_children[1]->get_width(), 12) << "one frame of the icon strip";
}

// An entrance starts at an edge, 640 or 0, and rests at 320; an exit runs from there to an edge.
// The fade is much shorter than the slide: at 0.24 s the page is opaque but still right of 320,
// which it reaches by 0.512 s.
TEST_F(ScoreItemPageTest, SlidesMoveXOnlyAndFadeAsTheyGo) {
    auto knight = results.knight(1);
    auto page = core::make<ScoreItemPage1>(*knight);
    page->set_y(77);
    Globals::scoreScreenLayer->add(page);
    // The entrance's checkpoints are measured from this moment, so they don't add up rounding from
    // one step to the next.
    const double start = results.world.now();
    page->appearFromRight();
    EXPECT_TRUE(page->activePage);
    EXPECT_EQ(page->x, 640);
    results.world.runUntil(start + 0.096);
    EXPECT_EQ(page->alpha, 0) << "unseen for its first tenth";
    results.world.runUntil(start + 0.24);
    EXPECT_EQ(page->alpha, 1);
    EXPECT_EQ(page->_children[0]->alpha, 1) << "the children follow";
    EXPECT_GT(page->x, 320);
    results.world.runUntil(start + 0.512);
    EXPECT_EQ(page->x, 320);

    // The page counts as inactive at once, while its fade and slide are still to run.
    page->hideLeft();
    EXPECT_FALSE(page->activePage);
    results.world.run(0.096);
    EXPECT_EQ(page->alpha, 0);
    EXPECT_GT(page->x, 0) << "still drifting";
    results.world.run(1.0);
    EXPECT_EQ(page->x, 0);

    page->appearFromLeft();
    EXPECT_EQ(page->x, 0);
    results.world.run(0.6);
    EXPECT_EQ(page->x, 320);
    page->appearFromRight();
    EXPECT_EQ(page->x, 640) << "a shown page snaps to the edge and comes again";
    // No time passes after appearFromRight, so this exit meets an entrance that has just begun and
    // must win: otherwise the page would end at 320 instead of 640.
    page->hideRight();
    results.world.run(1.1);
    EXPECT_EQ(page->x, 640);
    EXPECT_EQ(page->y, 77);
    page->hide();
    EXPECT_EQ(page->alpha, 0);
}

// Three slides are started in the same instant, then the page, the front layer and the test's own
// reference go. The 1.5 s run outlasts any of the slides, so whatever they would still touch is
// touched here, and no fade may stay registered at the end.
TEST_F(ScoreItemPageTest, APageThatGoesWhileItSlidesIsLeftAlone) {
    auto knight = results.knight(0);
    knight->pickedUpPowerup[PowerUpType::haste] = 1;
    auto page = core::make<ScoreItemPage1>(*knight);
    page->appearFromLeft();
    page->hideRight();
    page->appearFromRight();
    page->destroy();
    Globals::scoreScreenFrontLayer->destroy();
    page = nullptr;
    results.world.run(1.5);  // the sanitizers watch the slides and fades end
    EXPECT_TRUE(utilities::plugins::AlphaFade::tweens.empty());
}

}  // namespace score_item_page_test
