#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Reservations.h"
#include "game/states/ResultsWorld.h"
#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "objects/Player.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "states/MatchPeaks.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/menuSubStates/KillMarks.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/ScoreItemPage.h"
#include "states/menuSubStates/ScoreItemPage1.h"
#include "states/menuSubStates/ScoreItemPage2.h"
#include "states/menuSubStates/ScoreItemPage3.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "states/menuSubStates/ScoresMultiItem.h"
#include "support/FilledRooms.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"
#include "support/TestFolder.h"
#include "support/game/ShownSprites.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/LenientArray.h"
#include "utilities/PowerUpType.h"

namespace scores_multi_test {

using objects::Player;
using states::menuSubStates::ScoreItemPage;
using states::menuSubStates::ScoresMulti;
using states::menuSubStates::ScoresMultiItem;
using utilities::Globals;

// Every kind of pick-up the statistics show.
constexpr utilities::PowerUpType kShownPickUps[] = {
    utilities::PowerUpType::deathRay,   utilities::PowerUpType::haste,     utilities::PowerUpType::holdPosition,
    utilities::PowerUpType::random,     utilities::PowerUpType::rapidFire, utilities::PowerUpType::reverse,
    utilities::PowerUpType::tripleShot,
};

// The results page with its way to the next match counted instead of traced.
class CountedResults : public ScoresMulti {
public:
    using ScoresMulti::ScoresMulti;
    int32_t rematches = 0;

protected:
    void requestLoadingState() override { ++rematches; }
};

class ScoresMultiTest : public ::testing::Test {
protected:
    // The page as the match makes it while it sets up, with the room the
    // match makes for what it shows.
    CountedResults& open() {
        page = core::make<CountedResults>(match.get());
        states::MatchPeaks::ofResultsPage(page->mostShown()).reserve();
        return *page;
    }
    // A line-up by slot: "H" a human knight, "C" a computer, "-" none; the
    // list handed to the page in that order (so "-" is a null entry).
    std::vector<core::Ref<Player>> lineUp(const std::string& slots) {
        std::vector<core::Ref<Player>> list;
        for (size_t i = 0; i < slots.size(); ++i)
            list.push_back(slots[i] == '-' ? nullptr : results.knight(static_cast<int32_t>(i % 4), slots[i] == 'C'));
        return list;
    }
    // Game over: the ranked knights, the entrance two seconds later as the
    // match starts it, and the page taking input 0.9 s after that.
    void gameOver(const std::vector<core::Ref<Player>>& ranked, bool waitForInput = true) {
        page->setPlayers(ranked);
        page->appearFromRight();
        if (waitForInput) run(0.92);
    }
    // One frame as the match runs it once the game is over.
    void frame() {
        results.world.frame();
        if (page) page->update();
    }
    void run(double seconds) {
        const double end = results.world.now() + seconds;
        while (results.world.now() < end - 0.0005) frame();
    }
    void press(std::initializer_list<const char*> keys) {
        for (const char* key : keys) results.world.set(key, true);
        frame();
        for (const char* key : keys) results.world.set(key, false);
        frame();
    }
    static bool inLayer(const orb::group::OrbGroup& layer, const orb::OrbSprite* sprite) {
        for (const auto& member : layer.members)
            if (member.get() == sprite) return true;
        return false;
    }
    // Index of the row's page on show, 1 to 3.
    static int32_t pageShown(const ScoresMultiItem& row) {
        for (size_t i = 0; i < row.pages.size(); ++i)
            if (row.pages[i] == row.currentPage) return static_cast<int32_t>(i) + 1;
        return 0;
    }
    // The row's kill bars (17 high) or victim strips (3 high), left to right.
    static std::vector<const states::menuSubStates::MenuSubStateItem*> marks(const ScoresMultiItem& row,
                                                                             double height) {
        std::vector<const states::menuSubStates::MenuSubStateItem*> found;
        for (const auto& item : row.spriteList)
            if (item->sprite->get_height() == height && !dynamic_cast<ScoreItemPage*>(item->sprite.get()) &&
                item->sprite != row.name)
                found.push_back(item.get());
        return found;
    }
    static int32_t pictureColor(const orb::OrbSprite& sprite) {
        return static_cast<int32_t>(sprite.cachedGraphics->bitmap->getPixel32(0, 0));
    }

    // The page as a match to five makes it, with a fresh ledger, and four
    // computer knights, each with every kill it needs of the next, every
    // kind of pick-up and a killer; its slides land at once, each row's too.
    std::vector<core::Ref<Player>> openFull() {
        Globals::fragLimit = 5;
        std::vector<core::Ref<Player>> ranked = lineUp("CCCC");
        core::Reservations::startAfresh();
        open();
        for (size_t k = 0; k < ranked.size(); ++k) {
            for (int32_t kill = 0; kill < Globals::fragLimit; ++kill)
                results_world::ResultsWorld::kill(*ranked[k], *ranked[(k + 1) % ranked.size()]);
            for (const utilities::PowerUpType kind : kShownPickUps) ranked[k]->pickedUpPowerup[kind] = 1;
        }
        page->timeMaxRandomDelay = 0;
        for (const core::Ref<ScoresMultiItem>& row : page->playerItems) row->timeMaxRandomDelay = 0;
        return ranked;
    }
    // Every player's Left and Right.
    static constexpr const char* kBothWays[] = {"LEFT", "A", "F", "J", "RIGHT", "D", "H", "L"};

    results_world::ResultsWorld results;
    core::Ref<states::PlayState> match = core::make<states::PlayState>();
    core::Ref<CountedResults> page;
};

TEST_F(ScoresMultiTest, ThePageWaitsHiddenWithItsButtonsAndFourEmptyRows) {
    ScoresMulti& p = open();
    EXPECT_EQ(p.parentPlayState, match.get());
    ASSERT_EQ(p.spriteList.size(), 2u);
    EXPECT_EQ(p.spriteList[0], p.rematch);
    EXPECT_EQ(p.spriteList[1], p.back);
    EXPECT_EQ(p.rematch->baseX, 500);
    EXPECT_EQ(p.back->baseX, 140);
    EXPECT_EQ(p.back->baseY, 310);
    EXPECT_EQ(p.rematch->sprite->get_width(), 220);
    for (const auto& item : p.spriteList) {
        EXPECT_TRUE(inLayer(*Globals::scoreScreenLayer, item->sprite.get()));
        EXPECT_FALSE(item->sprite->visible);
    }
    const double rowY[] = {55, 125, 195, 265};
    for (size_t i = 0; i < 4; ++i) {
        const ScoresMultiItem& row = *p.playerItems[i];
        EXPECT_EQ(row.y, rowY[i]);
        EXPECT_TRUE(row.pageFlipCooldown);
        EXPECT_EQ(row.player, nullptr);
        ASSERT_EQ(row.spriteList.size(), 7u);
        EXPECT_EQ(row.background->animation->frameIndex, static_cast<int32_t>(i)) << "a backdrop of its own";
        EXPECT_EQ(row.face->alpha, 0);
        EXPECT_EQ(row.bot->alpha, 0);
        for (const auto& item : row.spriteList) EXPECT_FALSE(inLayer(*Globals::scoreScreenLayer, item->sprite.get()));
    }
    const ScoresMultiItem& first = *p.playerItems[0];
    EXPECT_EQ(first.medal->get_width(), 20);
    EXPECT_EQ(first.spriteList[1]->baseX, 145);  // the head
    EXPECT_EQ(first.spriteList[3]->baseX, 100);  // the medal
    EXPECT_EQ(first.spriteList[3]->baseY, 45);
    EXPECT_EQ(first.spriteList[4]->baseY, 20);   // the name
    EXPECT_EQ(first.spriteList[5]->baseX, 355);  // the arrows
    EXPECT_EQ(first.spriteList[6]->baseX, 490);
}

struct Ranking {
    const char* lineUp;
    const char* places;  // per row: the medal shown, "-" for an empty row
};

TEST_F(ScoresMultiTest, PlacesAreNeverSharedAndEmptyRowsMoveThePlacesBelowUp) {
    const Ranking cases[] = {
        {"HHHH", "0123"}, {"H-HC", "0-12"}, {"-HH", "-01-"}, {"HC", "01--"}, {"CHHHH", "0123"}, {"----", "----"},
    };
    for (const Ranking& c : cases) {
        SCOPED_TRACE(c.lineUp);
        ScoresMulti& p = open();
        const std::vector<core::Ref<Player>> ranked = lineUp(c.lineUp);
        gameOver(ranked);
        run(0.1);  // the landing jolts end
        for (size_t i = 0; i < 4; ++i) {
            const ScoresMultiItem& row = *p.playerItems[i];
            if (c.places[i] == '-') {
                EXPECT_EQ(row.player, nullptr) << i;
                EXPECT_EQ(row.spriteList.size(), 7u);
                EXPECT_FALSE(inLayer(*Globals::scoreScreenLayer, row.background.get())) << "never drawn";
                continue;
            }
            EXPECT_EQ(row.player, ranked[i]) << i;
            EXPECT_EQ(row.medal->animation->get_name().value_or(""), std::string(1, c.places[i])) << i;
            EXPECT_TRUE(row.background->visible) << "slid in with the page";
            EXPECT_EQ(row.background->x, 320);
            EXPECT_EQ(row.name->get_text(), Globals::playerNames.get(ranked[i]->playerID));
        }
        page->destroy();
    }
}

TEST_F(ScoresMultiTest, AHumanShowsItsFaceAndAComputerItsBotHead) {
    open();
    gameOver(lineUp("HC"), false);
    const ScoresMultiItem& human = *page->playerItems[0];
    const ScoresMultiItem& computer = *page->playerItems[1];
    EXPECT_EQ(human.face->alpha, 1);
    EXPECT_EQ(human.bot->alpha, 0);
    EXPECT_EQ(human.face->animation->get_name().value_or(""), "0");
    EXPECT_EQ(computer.bot->alpha, 1);
    EXPECT_EQ(computer.face->alpha, 0);
    EXPECT_EQ(computer.bot->animation->get_name().value_or(""), "1");
    EXPECT_EQ(computer.name->color, 0xFFFF00);
}

struct Bars {
    int32_t fragLimit;
    double width, step, lastX;
};

TEST_F(ScoresMultiTest, KillBarsFitTheFragLimit) {
    const Bars cases[] = {
        {20, 3, 5, 320 - 45}, {21, 2, 3, 320 - 80}, {50, 2, 3, 320 + 7}, {1, 3, 5, 180}, {0, 0, 0, 0}};
    for (const Bars& c : cases) {
        SCOPED_TRACE(c.fragLimit);
        Globals::fragLimit = c.fragLimit;
        open();
        auto ranked = lineUp("H");
        ranked[0]->kills = 1;
        gameOver(ranked, false);
        const ScoresMultiItem& row = *page->playerItems[0];
        const auto bars = marks(row, 17);
        ASSERT_EQ(bars.size(), static_cast<size_t>(c.fragLimit));
        EXPECT_TRUE(marks(row, 3).empty()) << "no victims, no strips";
        for (size_t k = 0; k < bars.size(); ++k) {
            const orb::OrbSprite& bar = *bars[k]->sprite;
            EXPECT_EQ(bars[k]->baseX, 180 + c.step * static_cast<double>(k)) << k;
            EXPECT_EQ(bars[k]->baseY, 53);
            EXPECT_EQ(bar.get_width(), c.width);
            EXPECT_EQ(pictureColor(bar), static_cast<int32_t>(0xFF00C7FF));
            EXPECT_EQ(bar.color, k < 1 ? 0xFFFFFF : 0x888888) << "lit for the kills made";
        }
        if (!bars.empty()) {
            EXPECT_EQ(bars.back()->baseX, c.lastX);
        }
        page->destroy();
    }
}

struct Victims {
    const char* name;
    std::vector<int32_t> killed;  // victims' slots in the order of the kills
    int32_t fragLimit;
    std::vector<int32_t> strips;  // slots whose colours the strips show
    int32_t colouredSlots = 4;    // slots beyond have no colour
};

TEST_F(ScoresMultiTest, VictimStripsGroupTheVictimsMostOftenKilledFirst) {
    const Victims cases[] = {
        {"two and two", {1, 3, 1, 3}, 20, {3, 3, 1, 1}},
        {"most first", {2, 1, 1}, 20, {1, 1, 2}},
        {"one each, higher slots first", {1, 2, 3}, 20, {3, 2, 1}},
        {"no more strips than bars", {1, 1, 2, 2, 2}, 3, {2, 2, 2}},
        {"a slot without a colour: transparent", {3, 1, 3}, 20, {3, 3, 1}, 3},
    };
    for (const Victims& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::fragLimit = c.fragLimit;
        const std::vector<int32_t>& colours = Globals::lazerColors.items();
        if (Globals::lazerColors.length() > c.colouredSlots)
            Globals::lazerColors = utilities::LenientArray<int32_t>(
                std::vector<int32_t>(colours.begin(), colours.begin() + c.colouredSlots));
        open();
        auto ranked = lineUp("HHHH");
        for (int32_t victim : c.killed)
            results_world::ResultsWorld::kill(*ranked[0], *ranked[static_cast<size_t>(victim)]);
        gameOver(ranked, false);
        const ScoresMultiItem& row = *page->playerItems[0];
        const auto strips = marks(row, 3);
        ASSERT_EQ(strips.size(), c.strips.size());
        for (size_t k = 0; k < strips.size(); ++k) {
            EXPECT_EQ(pictureColor(*strips[k]->sprite), Globals::lazerColors.get(c.strips[k])) << k;
            EXPECT_EQ(strips[k]->baseX, marks(row, 17)[k]->baseX);
            EXPECT_EQ(strips[k]->baseY, 65);
        }
        page->destroy();
    }
}

struct Flips {
    const char* name;
    std::vector<const char*> held;  // the first player's keys, held down
    double seconds;
    std::vector<int32_t> pagesSeen;  // the page on show after each change
};

TEST_F(ScoresMultiTest, APlayerFlipsHisOwnRowOncePerHalfSecond) {
    const Flips cases[] = {
        {"Right held", {"RIGHT"}, 1.6, {1, 2, 3, 1, 2}},
        {"Left held", {"LEFT"}, 1.1, {1, 3, 2, 1}},
    };
    for (const Flips& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        gameOver(lineUp("HH"));
        ScoresMultiItem& mine = *page->playerItems[0];
        ScoresMultiItem& other = *page->playerItems[1];
        std::vector<int32_t> seen{pageShown(mine)};
        for (const char* key : c.held) results.world.set(key, true);
        const double end = results.world.now() + c.seconds;
        while (results.world.now() < end) {
            frame();
            if (pageShown(mine) != seen.back()) seen.push_back(pageShown(mine));
        }
        for (const char* key : c.held) results.world.set(key, false);
        EXPECT_EQ(seen, c.pagesSeen);
        EXPECT_EQ(pageShown(other), 1) << "the other player's row is his";
        page->destroy();
    }
}

TEST_F(ScoresMultiTest, LeftAndRightInOneStepBothFlip) {
    open();
    gameOver(lineUp("H"));
    ScoresMultiItem& row = *page->playerItems[0];
    press({"LEFT", "RIGHT"});
    EXPECT_EQ(pageShown(row), 1) << "back where it began";
    EXPECT_FALSE(row.pages[2]->activePage) << "the third came and went";
    EXPECT_LT(row.pages[0]->x, 640) << "the first slides in again from the right";
    EXPECT_GT(row.pages[0]->x, 320);
}

TEST_F(ScoresMultiTest, NoFlipBeforeThePageTakesInput) {
    open();
    gameOver(lineUp("HH"), false);
    results.world.set("RIGHT", true);
    run(0.85);
    EXPECT_EQ(pageShown(*page->playerItems[0]), 1);
    run(0.1);
    EXPECT_EQ(pageShown(*page->playerItems[0]), 2);
}

TEST_F(ScoresMultiTest, PagesComeToRestOnTheRowWithTheirIconsCentred) {
    open();
    auto ranked = lineUp("HH");
    ranked[1]->pickedUpPowerup[utilities::PowerUpType::haste] = 2;
    gameOver(ranked);
    run(0.5);
    const ScoreItemPage& shown = *page->playerItems[1]->currentPage;
    EXPECT_EQ(shown.x, 320);
    EXPECT_EQ(shown.y, 125);
    EXPECT_EQ(shown.alpha, 1);
    const orb::OrbSprite& icon = *shown._children[1];
    EXPECT_EQ(icon.x - icon.offset->x + icon.get_width() * 0.5, 320 + 101) << "the one icon's centre";
    EXPECT_EQ(icon.y - icon.offset->y + icon.get_height() * 0.5, 125 - 3);
    for (const auto& hidden : page->playerItems[1]->pages)
        if (hidden != page->playerItems[1]->currentPage) {
            EXPECT_EQ(hidden->alpha, 0);
        }
}

TEST_F(ScoresMultiTest, ComputerRowsFlipThemselvesAndArrowsNudgeAfterThreeSeconds) {
    open();
    gameOver(lineUp("HC"), false);
    ScoresMultiItem& human = *page->playerItems[0];
    ScoresMultiItem& computer = *page->playerItems[1];
    run(2.95);
    EXPECT_EQ(human.leftArrow->x, 355);
    EXPECT_EQ(human.rightArrow->x, 490);
    run(0.55);
    EXPECT_GT(human.leftArrow->x, 355);
    EXPECT_LT(human.leftArrow->x, 359);
    EXPECT_LT(computer.rightArrow->x, 490);
    run(0.48);
    EXPECT_NEAR(human.leftArrow->x, 359, 0.01);
    run(0.032);
    EXPECT_LT(human.leftArrow->x, 356) << "each nudge starts again from the rest";
    EXPECT_EQ(pageShown(computer), 1);
    run(1.0);
    EXPECT_EQ(pageShown(computer), 2) << "five seconds after game over";
    run(3.0);
    EXPECT_EQ(pageShown(computer), 3);
    EXPECT_EQ(pageShown(human), 1);
}

TEST_F(ScoresMultiTest, BackLeadsToTheMenuPageTheMatchCameFrom) {
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        Globals::singlePlayerGameStarted = single;
        open();
        gameOver(lineUp("HC"));
        auto unrelated = core::make<orb::OrbSprite>();
        motion::Animator::tween(
            unrelated, 5,
            core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", 100.0}}));
        results.world.game->_requestedState = nullptr;
        results.world.sounds.played.clear();
        press({"ESCAPE"});
        EXPECT_FALSE(page->active);
        EXPECT_EQ(results.world.sounds.played.size(), 3u) << "one short sound for the page, one per filled row";
        EXPECT_EQ(results.world.game->_requestedState, nullptr);
        run(0.5);
        auto* menu = dynamic_cast<states::MenuState*>(results.world.game->_requestedState.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->startOnSingleplayerScreen, single);
        EXPECT_EQ(menu->startOnMultiplayerScreen, !single);
        EXPECT_GT(unrelated->x, 0) << "the back path leaves the tween library alone";
        EXPECT_EQ(page->rematches, 0);
        results.world.game->_requestedState = nullptr;
        page->destroy();
    }
}

TEST_F(ScoresMultiTest, PlayersSteeringOnOneKeyboardStayOnTheResults) {
    open();
    gameOver(lineUp("HH"), false);
    results.world.game->_requestedState = nullptr;
    // The second player still steers left as the match ends and the page
    // starts to take input; then both steer and slide with every key.
    results.world.set("A", true);
    run(1.5);
    results.world.set("A", false);
    for (const char* key : {"A", "D", "S", "LEFT", "RIGHT", "DOWN"}) press({key});
    press({"A", "LEFT"});
    run(1.0);
    EXPECT_TRUE(page->active);
    EXPECT_EQ(results.world.game->_requestedState, nullptr);
    EXPECT_EQ(page->rematches, 0);
}

TEST_F(ScoresMultiTest, RematchAndBackInOneFrameActOnce) {
    open();
    gameOver(lineUp("CC"));
    results.world.game->_requestedState = nullptr;
    press({"O", "ESCAPE"});
    run(1.5);
    EXPECT_EQ(page->rematches, 1);
    EXPECT_EQ(results.world.game->_requestedState, nullptr) << "no way back to the menu as well";
    EXPECT_EQ(motion::actuators::SimpleActuator::actuatorsLength, 0) << "the rows' endless timers are gone";
    press({"O"});
    run(1.0);
    EXPECT_EQ(page->rematches, 1);
}

TEST_F(ScoresMultiTest, AButtonBeforeThePageTakesInputDoesNothing) {
    open();
    gameOver(lineUp("HC"), false);
    press({"O"});
    press({"ESCAPE"});
    run(1.0);
    EXPECT_EQ(page->rematches, 0);
    EXPECT_EQ(results.world.game->_requestedState, nullptr);
}

TEST_F(ScoresMultiTest, NothingOfTheRowsRunsOnOnceTheMatchHasGone) {
    // The match destroys its page as it goes; a page merely let go ends its
    // endless work at the end of the next cycle.
    for (bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed);
        Globals::scoreScreenLayer = core::make<orb::group::OrbGroup>();
        Globals::scoreScreenFrontLayer = core::make<orb::group::OrbGroup>();
        match = core::make<states::PlayState>();
        open();
        gameOver(lineUp("CCCC"));
        run(3.5);  // the nudges and the automatic flipping run, pages slide
        press({"ESCAPE"});
        if (destroyed) page->destroy();
        page = nullptr;
        match = nullptr;
        Globals::scoreScreenLayer->destroy();
        Globals::scoreScreenFrontLayer->destroy();
        run(destroyed ? 1.0 : 3.1);
        EXPECT_EQ(motion::actuators::SimpleActuator::actuatorsLength, 0);
        run(6.0);  // the sanitizers watch what would still fire
        EXPECT_EQ(results.world.game->_requestedState, nullptr) << "the way back died with its page";
    }
}

// The rows' endless nudges and flipping take their actuators from the tween
// library's pool and give them back with the page: a second page of
// computer knights, once the first has run and gone, runs its rows' timers
// and tweens without making any.
TEST_F(ScoresMultiTest, TheRowsEndlessWorkRunsOnWhatTheFirstPageGaveBack) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under the sanitizer only";
    auto showing = [&] {
        open();
        gameOver(lineUp("CCCC"));
        const int64_t before = testsupport::allocationsSoFar();
        run(7.0);  // the nudges start and repeat, the rows flip twice
        const int64_t made = testsupport::allocationsSoFar() - before;
        page->destroy();
        page = nullptr;
        run(0.1);
        return made;
    };
    showing();
    EXPECT_EQ(showing(), 0);
}

// While a row's kill bars and victim strips rest, the row draws them as one
// picture; every frame, whether they slide in, shake, rest or slide out, at
// the game's size and scaled up as for a window, shows the very pixels of
// the marks drawn one by one. Wide bars sit on half pixels, thin ones on
// whole pixels.
TEST_F(ScoresMultiTest, MarksDrawnAsOnePictureShowTheSamePixelsAsOneByOne) {
    using states::menuSubStates::KillMarks;
    orb::OrbState& state = *results.arena.world.state;
    auto render = [](int32_t scale) { return orbscene::renderCameras(640 * scale, 360 * scale, scale, true); };
    int32_t drawnAsOne = 0, drawnOneByOne = 0;
    // Both ways on the same frame; answers how many rows drew one picture.
    auto compare = [&](int32_t scale) {
        KillMarks::drawRestingMarksAsOne = false;
        orbscene::drawState(state);
        const auto each = render(scale);
        KillMarks::drawRestingMarksAsOne = true;
        orbscene::drawState(state);
        const auto one = render(scale);
        int32_t rows = 0;
        for (const auto& row : page->playerItems)
            if (row->killMarks && row->killMarks->drewAsOne()) ++rows;
        (rows > 0 ? drawnAsOne : drawnOneByOne) += 1;
        const bool same = std::equal(each->data(), each->data() + size_t{640} * 360 * scale * scale, one->data());
        EXPECT_TRUE(same) << "scale " << scale << " at " << results.world.now() << " s";
    };
    struct Case {
        int32_t fragLimit;
        std::vector<int32_t> kills;
    };
    const Case cases[] = {{10, {10, 7, 3, 0}}, {50, {50, 41, 17, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragLimit);
        Globals::fragLimit = c.fragLimit;
        open();
        auto ranked = lineUp("HCHC");
        for (size_t k = 0; k < ranked.size(); ++k)
            for (int32_t n = 0; n < c.kills[k]; ++n)
                results_world::ResultsWorld::kill(*ranked[k], *ranked[(k + 1 + static_cast<size_t>(n % 3)) % 4]);
        drawnAsOne = drawnOneByOne = 0;
        gameOver(ranked, false);
        // The entrance, the shakes, rest, the computers' pages leafing.
        for (int32_t f = 0; f < 60 * 4; ++f) {
            frame();
            if (f % 5 == 0) compare(1);
        }
        compare(2);
        compare(3);
        EXPECT_GT(drawnAsOne, 10) << "resting marks are drawn as one";
        EXPECT_GT(drawnOneByOne, 3) << "moving ones one by one";
        for (const auto& row : page->playerItems) EXPECT_TRUE(row->killMarks->drewAsOne());
        // The way out: the page leaves to the right.
        press({"A"});
        for (int32_t f = 0; f < 60; ++f) {
            frame();
            if (f % 4 == 0) compare(1);
        }
        page->destroy();
    }
}

TEST_F(ScoresMultiTest, TheMarksArePicturedWithTheRowsAndAgainIfTheyChangeBeforeTheyRest) {
    orb::OrbState& state = *results.arena.world.state;
    Globals::fragLimit = 10;
    open();
    auto ranked = lineUp("HCHC");
    for (int32_t n = 0; n < 6; ++n) results_world::ResultsWorld::kill(*ranked[0], *ranked[1 + n % 3]);
    gameOver(ranked, false);
    for (const auto& row : page->playerItems) EXPECT_TRUE(row->killMarks->hasPicture()) << "before the entrance";
    // A bar tinted otherwise while it slides in: the picture made with the
    // row no longer shows it.
    const auto bars = marks(*page->playerItems[0], 17);
    ASSERT_FALSE(bars.empty());
    bars.front()->sprite->set_color(0x808080);
    run(4);
    using states::menuSubStates::KillMarks;
    KillMarks::drawRestingMarksAsOne = false;
    orbscene::drawState(state);
    const auto each = orbscene::renderCameras(640, 360, 1, true);
    KillMarks::drawRestingMarksAsOne = true;
    orbscene::drawState(state);
    const auto one = orbscene::renderCameras(640, 360, 1, true);
    for (const auto& row : page->playerItems) EXPECT_TRUE(row->killMarks->drewAsOne());
    EXPECT_TRUE(std::equal(each->data(), each->data() + size_t{640} * 360, one->data()));
    page->destroy();
}

// Game over only colours, fills and lays out what the page made with the
// match: fifty kill bars a row take no more making than one.
TEST_F(ScoresMultiTest, FillingTheRowsMakesNothingThatGrowsWithTheFragLimit) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under the sanitizer only";
    // The camera's records for the rows' sprites, as a match that has drawn
    // its arena for a while has them spare.
    orb::OrbCamera::reserveDrawRecords(4096);
    auto fillingAllocations = [&](int32_t fragLimit) {
        Globals::fragLimit = fragLimit;
        open();
        auto ranked = lineUp("HCHC");
        results_world::ResultsWorld::kill(*ranked[0], *ranked[1]);
        results_world::ResultsWorld::kill(*ranked[1], *ranked[0]);
        const int64_t before = testsupport::allocationsSoFar();
        page->setPlayers(ranked);
        const int64_t made = testsupport::allocationsSoFar() - before;
        page->destroy();
        return made;
    };
    // The first filling also lays out the font's glyphs.
    fillingAllocations(1);
    const int64_t one = fillingAllocations(1);
    EXPECT_EQ(fillingAllocations(50), one);
}

// A row whose knight killed nobody shows its bars without a strip under
// them: it draws them into the picture its row made with the match, as a
// row with strips does, so that the frame that ends a match to a low frag
// limit makes no picture: filling rows of which three have no kill takes
// no more making than filling four rows with kills.
TEST_F(ScoresMultiTest, ARowWithoutAKillFillsThePictureMadeWithTheMatch) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under the sanitizer only";
    orb::OrbCamera::reserveDrawRecords(4096);
    Globals::fragLimit = 5;
    auto filling = [&](bool everyKnightKills) {
        open();
        auto ranked = lineUp("HCHC");
        for (size_t k = 0; k < (everyKnightKills ? ranked.size() : 1); ++k)
            results_world::ResultsWorld::kill(*ranked[k], *ranked[(k + 1) % ranked.size()]);
        const int64_t before = testsupport::allocationsSoFar();
        page->setPlayers(ranked);
        const int64_t made = testsupport::allocationsSoFar() - before;
        for (const auto& row : page->playerItems) EXPECT_TRUE(row->killMarks->hasPicture());
        page->destroy();
        return made;
    };
    // The first filling also lays out the font's glyphs.
    filling(true);
    EXPECT_EQ(filling(false), filling(true));
}

// Every row full, each knight with as many kills as the frag limit asks
// (all its bars and a strip for each), and every row leafing: the entrance
// slides in as many sprites as the page counted, and nothing the page made
// room for holds more than that room (the ledger of room made ahead), so a
// count of the page one too small fails here.
TEST_F(ScoresMultiTest, AFullPageStaysWithinTheRoomItCounted) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    Globals::fragLimit = 5;
    // The knights first, as in a match, whose layers hold them then.
    auto ranked = lineUp("HCHC");
    core::Reservations::startAfresh();
    open();
    for (size_t k = 0; k < ranked.size(); ++k)
        for (int32_t kill = 0; kill < Globals::fragLimit; ++kill)
            results_world::ResultsWorld::kill(*ranked[k], *ranked[(k + 1) % ranked.size()]);
    gameOver(ranked);
    for (int32_t flip = 0; flip < 4; ++flip) {
        press({"RIGHT", "D", "H", "L"});
        run(0.6);
    }
    for (const core::Reservations::Entry& entry : core::Reservations::entries()) {
        if (entry.what == "multiplayer results' slides") {
            EXPECT_EQ(entry.peak, entry.asked) << "every slide counted";
        }
    }
    EXPECT_EQ(core::Reservations::overruns(), "") << testsupport::reservationsLedger();
}

// Every row full, every page of every row with all it can show (every kind
// of pick-up, a killer), and every knight a computer, whose row flips by
// itself; the slides land at once. The players hold both directions from
// the entrance until the rows' flipping has started and the cooldowns have
// reopened once more, and later leaf right after a flip. Each room the page
// counted is then filled to the last: a count of the page one too large
// fails here, as one too small fails the ledger. The tween library's timers
// keep room for the work beside the page too, which a page alone leaves
// empty.
TEST_F(ScoresMultiTest, AFullPageFillsEveryRoomItCounted) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    gameOver(openFull(), false);
    for (const char* key : kBothWays) results.world.set(key, true);
    run(2.6);
    for (const char* key : kBothWays) results.world.set(key, false);
    frame();
    const ScoreItemPage* flippedFrom = page->playerItems[0]->currentPage.get();
    for (int32_t f = 0; f < 600 && page->playerItems[0]->currentPage.get() == flippedFrom; ++f) frame();
    ASSERT_NE(page->playerItems[0]->currentPage.get(), flippedFrom) << "the computers' rows flip by themselves";
    press({"RIGHT", "D", "H", "L"});
    // A counter and an end value for each timer of the work beside the page.
    testsupport::expectResultsPageFilled("multiplayer results' slides", 2 * states::MatchPeaks::kWorkBesideResults);
    // Each sprite of its layers in a draw of its own: the tiles it counts.
    testsupport::expectPageSpritesCounted(page->mostShown());
}

// A frag limit of 0 gives rows without marks, which keep no group of them
// in the results layer: the layer's count holds no room for one.
TEST_F(ScoresMultiTest, RowsWithoutMarksFillTheResultsLayerAsCounted) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    Globals::fragLimit = 0;
    core::Reservations::startAfresh();
    open();
    gameOver(lineUp("CCCC"));
    testsupport::expectFilled({{"results layer"}});
}

// The same page left in the frame its rows' arrows start to nudge, when the
// most of its tweens run beside the slides out: every row's pages all
// sliding after a leaf back and then one both ways, that step's cooldowns,
// the flipping, and the nudges with the delay that started them.
TEST_F(ScoresMultiTest, LeavingAFullPageFillsItsRoomForTweens) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    gameOver(openFull(), false);
    run(2.1);
    for (const char* key : kBothWays) results.world.set(key, true);
    for (const char* key : {"RIGHT", "D", "H", "L"}) results.world.set(key, false);
    run(0.2);
    // Both held as the cooldown reopens, then let go before it reopens again.
    for (const char* key : kBothWays) results.world.set(key, true);
    run(0.35);
    for (const char* key : kBothWays) results.world.set(key, false);
    const orb::OrbSprite* arrow = page->playerItems[0]->leftArrow.get();
    bool left = false;
    for (int32_t f = 0; f < 120 && !left; ++f) {
        results.world.frame();
        left = motion::Animator::getLibrary(arrow, false) != nullptr;
        if (left)
            page->doRematch();
        else
            page->update();
    }
    ASSERT_TRUE(left) << "the arrows nudge three seconds after game over";
    frame();
    testsupport::expectFilled({{"tween library's tweens", states::MatchPeaks::kWorkBesideResults}});
}

TEST_F(ScoresMultiTest, TheResultsAsDrawn) {
    Globals::fragLimit = 10;
    open();
    auto ranked = lineUp("HCHC");
    for (int32_t victim : {1, 3, 1, 2, 3, 1})
        results_world::ResultsWorld::kill(*ranked[0], *ranked[static_cast<size_t>(victim)]);
    for (int32_t victim : {0, 2, 0})
        results_world::ResultsWorld::kill(*ranked[1], *ranked[static_cast<size_t>(victim)]);
    ranked[0]->pickedUpPowerup = {{utilities::PowerUpType::haste, 2},
                                  {utilities::PowerUpType::tripleShot, 1},
                                  {utilities::PowerUpType::random, 4}};
    ranked[2]->lanceKills = 3;
    ranked[2]->laserKills = 11;
    gameOver(ranked);
    page->playerItems[1]->movePagesLeft();
    page->playerItems[2]->movePagesRight();
    run(1.0);
    orbscene::drawState(*results.arena.world.state);
    auto frame = orbscene::renderCameras(640, 360);
    // Saved in the test's folder, where whoever runs the test can look.
    const auto bytes = platform::display::PngCodec::encode(*frame);
    const auto path = testsupport::testFile("results.png");
    if (std::FILE* file = std::fopen(path.string().c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // The first row's lit bars in its knight's colour, its dimmed ones darker.
    EXPECT_EQ(frame->getPixel32(180, 53) & 0xFFFFFF, 0x00C7FFu);
    EXPECT_EQ(frame->getPixel32(180 + 5 * 6, 53) & 0xFFFFFF, 0x006A88u);
}

}  // namespace scores_multi_test
