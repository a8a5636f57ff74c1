/*
 * Tests the behaviour the menu pages share through MenuSubState: setting up items, sliding in and
 * out, handing over to another page and the layout aid of the debugger. BoxPage supplies plain
 * boxes as items, so positions can be worked out by hand. Most tests start an entrance or exit,
 * run the world to a moment just before and just after a deadline, and compare the page's active
 * flag and sprite positions. The deadlines are 0.3 s for a slide without delay, 0.5 s for a switch
 * to the next page and 0.9 s for activation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/states/MenuWorld.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/frontEnds/DebuggerFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/menuSubStates/MenuSubState.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "support/TraceCapture.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"

namespace menu_sub_state_test {

using orb::OrbSprite;
using states::menuSubStates::MenuSubState;
using states::menuSubStates::MenuSubStateItem;
using utilities::Globals;

// A page of `count` plain boxes of 20 x 10 resting on a diagonal, counting
// its appear calls.
class BoxPage : public MenuSubState {
public:
    // Item i rests at (320 + 30i, 180 + 20i), so the third box of a page is at (380, 220). The
    // list must be filled before initSprites(), which works on the items already in it: it hides
    // and centres the sprites and hands them to the owner.
    BoxPage(orb::OrbState* parent, int32_t count) : MenuSubState(parent) {
        for (int32_t i = 0; i < count; ++i) {
            auto box = core::make<OrbSprite>();
            box->makeGraphic(20, 10, static_cast<int32_t>(0xFFFFFFFF));
            spriteList.push_back(core::make<MenuSubStateItem>(box, middle->x + 30 * i, middle->y + 20 * i));
        }
        initSprites();
    }
    // An entrance calls this when its time is up, so the counter tells how many entrances ran to
    // their end. The base version has to be called as well, to keep the page's normal behaviour.
    void appear() override {
        ++appears;
        MenuSubState::appear();
    }
    // The switch helper, for the test.
    void leaveTo(MenuSubState* next) {
        // The exit starts at once, while the callback that brings in the next page runs half a
        // second later. The next page may be gone by then, a case that has its own test below.
        hideLeft();
        switchTo(next, [](MenuSubState& page) { page.appearFromRight(); });
    }
    int32_t appears = 0;
};

class MenuSubStateTest : public ::testing::Test {
protected:
    // The menu is not created here, only made the running state. It serves as an owner for the
    // test's own pages, without building the real ones.
    void SetUp() override { world.use(menu); }

    core::Ref<BoxPage> page(int32_t count = 3) { return core::make<BoxPage>(menu.get(), count); }
    bool isMember(const OrbSprite* sprite) const {
        for (const auto& m : menu->members)
            if (m.get() == sprite) return true;
        return false;
    }
    // Counts the sound that each exit plays, which is one picked from a list. The volume has to
    // match too, so the same sound played at another volume is not counted.
    int32_t shortSounds() const {
        int32_t n = 0;
        for (const auto& played : world.sounds.played) {
            for (const auto& candidate : utilities::Sound::MenuSurpriseShortSounds)
                if (played.path == candidate && played.volume == 0.7) ++n;
        }
        return n;
    }

    menu_world::MenuWorld world;
    core::Ref<states::MenuState> menu = core::make<states::MenuState>();
};

TEST_F(MenuSubStateTest, APageSetsItsItemsUpAtRestHiddenCentredAndInItsOwner) {
    auto p = page();
    EXPECT_EQ(p->parentMenuState, menu.get());
    EXPECT_EQ(p->parentPlayState, nullptr);
    EXPECT_EQ(p->middle->x, 320);
    EXPECT_EQ(p->middle->y, 180);
    EXPECT_FALSE(p->active);
    EXPECT_EQ(p->timeBetween, 0.2);
    EXPECT_EQ(p->timeForEach, 0.3);
    EXPECT_EQ(p->timeMaxRandomDelay, 0.5);
    for (size_t i = 0; i < 3; ++i) {
        const OrbSprite& box = *p->spriteList[i]->sprite;
        EXPECT_EQ(box.x, 320 + 30.0 * i);
        EXPECT_EQ(box.y, 180 + 20.0 * i);
        EXPECT_FALSE(box.visible);
        EXPECT_EQ(box.offset->x, 10);
        EXPECT_EQ(box.offset->y, 5);
        EXPECT_TRUE(isMember(&box));
        EXPECT_FALSE(p->spriteList[i]->enabled);
    }
}

TEST_F(MenuSubStateTest, TheParentDecidesWhereTheSpritesGo) {
    // The layer has to exist before the page is made, because the page's constructor already puts
    // its sprites there. It is a global, so it is cleared at the end of the test and does not leak
    // into later ones.
    Globals::scoreScreenLayer = core::make<orb::group::OrbGroup>();
    auto match = core::make<states::PlayState>();
    BoxPage results(match.get(), 2);
    EXPECT_EQ(results.parentMenuState, nullptr);
    EXPECT_EQ(results.parentPlayState, match.get());
    EXPECT_EQ(Globals::scoreScreenLayer->length, 2);
    // With a match as parent, the sprites go to the score screen layer and not to the match
    // itself. With a plain state they go nowhere: the layer still holds 2 after the second page is
    // made.
    EXPECT_EQ(match->length, 0);

    auto other = core::make<orb::OrbState>();
    BoxPage loose(other.get(), 2);
    EXPECT_EQ(loose.parentMenuState, nullptr);
    EXPECT_EQ(loose.parentPlayState, nullptr);
    EXPECT_EQ(other->length, 0);
    EXPECT_EQ(Globals::scoreScreenLayer->length, 2);
    Globals::scoreScreenLayer = nullptr;
}

// One row per entrance, called through a member pointer. The start is given for the coordinate
// that slides, and NaN marks the one that is already at rest. delayed tells whether items may set
// off at different times; without it they all land together.
struct Entrance {
    const char* name;
    void (MenuSubState::*operation)();
    double startX, startY;  // NaN: the item's resting coordinate
    bool delayed;
};

TEST_F(MenuSubStateTest, EveryEntranceSlidesInAndActivatesAfterNineTenths) {
    const double rest = std::nan("");
    const Entrance entrances[] = {
        {"appearFromUp", &MenuSubState::appearFromUp, rest, -540, true},
        {"appearFromDown", &MenuSubState::appearFromDown, rest, 540, true},
        {"appearFromDownWithoutDelay", &MenuSubState::appearFromDownWithoutDelay, rest, 540, false},
        {"appearFromLeft", &MenuSubState::appearFromLeft, -960, rest, true},
        {"appearFromRight", &MenuSubState::appearFromRight, 960, rest, true},
    };
    for (const Entrance& e : entrances) {
        SCOPED_TRACE(e.name);
        auto p = page(4);
        const double start = world.now();
        ((*p).*e.operation)();
        // The items are shown and put at the edge by the call itself, before any frame runs. For
        // example, an entrance from the left puts each x at -960 and leaves y at its resting
        // value.
        for (const auto& item : p->spriteList) {
            EXPECT_TRUE(item->sprite->visible);
            EXPECT_EQ(item->sprite->x, std::isnan(e.startX) ? item->baseX : e.startX);
            EXPECT_EQ(item->sprite->y, std::isnan(e.startY) ? item->baseY : e.startY);
        }
        world.runUntil(start + 0.288);
        bool allHome = true;
        for (const auto& item : p->spriteList)
            allHome &= item->sprite->x == item->baseX && item->sprite->y == item->baseY;
        EXPECT_FALSE(allHome) << "no slide has ended before 0.3 s";
        if (!e.delayed) {
            world.runUntil(start + 0.32);
            for (const auto& item : p->spriteList) {
                // A landing is followed by a short jolt, so at 0.32 s an item may still be a few
                // pixels off. The exact comparison waits until 1.0 s.
                EXPECT_NEAR(item->sprite->x, item->baseX, 3) << "every item lands at 0.3 s";
                EXPECT_NEAR(item->sprite->y, item->baseY, 3);
            }
        }
        // These two moments bracket the activation at 0.9 s. The call count goes from 0 to 1 along
        // with the flag, so the page was activated by its appear() and just once.
        world.runUntil(start + 0.88);
        EXPECT_FALSE(p->active);
        EXPECT_EQ(p->appears, 0);
        world.runUntil(start + 0.912);
        EXPECT_TRUE(p->active);
        EXPECT_EQ(p->appears, 1);
        world.runUntil(start + 1.0);
        for (const auto& item : p->spriteList) {
            EXPECT_EQ(item->sprite->x, item->baseX) << "the landing jolt leaves it exactly at rest";
            EXPECT_EQ(item->sprite->y, item->baseY);
        }
    }
}

struct Exit {
    const char* name;
    void (MenuSubState::*operation)();
    bool vertical;
    double target;
};

TEST_F(MenuSubStateTest, EveryExitDeactivatesAtOnceAndMovesOneCoordinate) {
    const Exit exits[] = {
        {"hideUp", &MenuSubState::hideUp, true, -540},
        {"hideDown", &MenuSubState::hideDown, true, 540},
        {"hideLeft", &MenuSubState::hideLeft, false, -960},
        {"hideRight", &MenuSubState::hideRight, false, 960},
    };
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.name);
        auto p = page(3);
        p->appearFromLeft();
        // Half-way into the entrance: items between the edge and their rest.
        world.run(0.5);
        std::vector<double> kept;
        for (const auto& item : p->spriteList) kept.push_back(e.vertical ? item->sprite->x : item->sprite->y);
        const int32_t before = shortSounds();
        ((*p).*e.operation)();
        EXPECT_FALSE(p->active);
        EXPECT_EQ(shortSounds(), before + 1);
        world.run(1.0);
        for (size_t i = 0; i < p->spriteList.size(); ++i) {
            const OrbSprite& s = *p->spriteList[i]->sprite;
            EXPECT_EQ(e.vertical ? s.y : s.x, e.target);
            EXPECT_TRUE(s.visible) << "off the screen, not hidden";
            EXPECT_TRUE(isMember(&s));
        }
        world.run(0.5);
        EXPECT_FALSE(p->active) << "the entrance's timer does not wake a page that left";
    }
}

TEST_F(MenuSubStateTest, AnEmptyPageStillActivatesAndStillSounds) {
    auto p = page(0);
    // Activation comes from the entrance's own timer, not from the landing of an item, so a page
    // without items becomes active too. The exit sound likewise belongs to the page, and two calls
    // give two sounds.
    p->appearFromUp();
    world.run(0.912);
    EXPECT_TRUE(p->active);
    p->hide();
    p->hide();
    EXPECT_EQ(shortSounds(), 2) << "every hide, even of a hidden page";
    world.state = nullptr;
    orb::OrbG::debugger->visible = true;
    p->active = true;
    world.tap("TAB");
    p->update();
    EXPECT_EQ(p->debugCurrentSprite, 0);
}

TEST_F(MenuSubStateTest, AnEntranceAgainRestartsFromTheEdgeAndStaysActive) {
    auto p = page(2);
    p->appearFromRight();
    world.run(1.0);
    ASSERT_TRUE(p->active);
    // A new entrance on an active page moves its items back to the edge but doesn't deactivate it,
    // so the page keeps taking input during the second slide. Its timer still ends in a second
    // appear().
    p->appearFromDown();
    EXPECT_TRUE(p->active);
    EXPECT_EQ(p->spriteList[1]->sprite->y, 540);
    world.run(1.0);
    EXPECT_EQ(p->appears, 2);
    EXPECT_EQ(p->spriteList[1]->sprite->y, p->spriteList[1]->baseY);
}

TEST_F(MenuSubStateTest, AnEntranceWhileAnotherIsDueActivatesWhenTheLatestValidOneEnds) {
    // A second entrance 0.3 s into the first: the first is due at 0.9 s, the
    // second at 1.2 s. A hide in between voids the first, not the second.
    const struct {
        const char* name;
        bool hideBetween;
        bool activeAtFirstDue;
    } cases[] = {
        {"again while entering", false, true},
        {"back after leaving", true, false},
    };
    // Without the hide, the first timer wakes the page at 0.9 s and the second finds it active at
    // 1.2 s. With the hide at 0.3 s, the page stays inactive at 0.912 s and wakes only through the
    // second timer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = page(2);
        const double start = world.now();
        p->appearFromRight();
        world.runUntil(start + 0.3);
        if (c.hideBetween) p->hide();
        p->appearFromRight();
        world.runUntil(start + 0.912);
        EXPECT_EQ(p->active, c.activeAtFirstDue);
        world.runUntil(start + 1.212);
        EXPECT_TRUE(p->active);
        p->hide();
        world.runUntil(start + 2.0);
        EXPECT_FALSE(p->active) << "no entrance is left to wake it";
    }
}

TEST_F(MenuSubStateTest, ALeavingPageBringsTheNextInHalfASecondLater) {
    auto first = page(2);
    auto second = page(2);
    first->appearFromUp();
    world.run(1.0);
    // The times count from the key press: the next page enters at 0.5 s and is active at 0.5 + 0.9
    // = 1.4 s. The checks sit closely on both sides of each.
    const double pressed = world.now();
    first->leaveTo(second.get());
    world.runUntil(pressed + 0.48);
    EXPECT_EQ(second->spriteList[0]->sprite->visible, false);
    world.runUntil(pressed + 0.512);
    EXPECT_TRUE(second->spriteList[0]->sprite->visible);
    world.runUntil(pressed + 1.38);
    EXPECT_FALSE(second->active);
    world.runUntil(pressed + 1.42);
    EXPECT_TRUE(second->active);
}

TEST_F(MenuSubStateTest, TimersOfAPageOrStateThatWentDoNothing) {
    auto first = page(2);
    auto second = page(2);
    first->appearFromUp();
    // This leaves an entrance, an exit and a switch to the second page pending. The references are
    // then dropped one after the other, and the run of 2.0 s passes the time at which each of them
    // would have acted.
    first->leaveTo(second.get());
    second = nullptr;
    menu->destroy();
    first = nullptr;
    world.use(nullptr);
    menu = nullptr;
    world.run(2.0);  // the sanitizers watch the timers and tweens fire
    EXPECT_TRUE(utilities::plugins::Shake::tweens.empty());
}

TEST_F(MenuSubStateTest, TheLayoutAidMovesPicksAndTracesOnlyWithTheDebugger) {
    auto p = page(3);
    p->active = true;
    world.state = nullptr;  // the test calls update itself
    OrbSprite& first = *p->spriteList[0]->sprite;
    world.set("LEFT", true);
    world.frame();
    p->update();
    EXPECT_EQ(first.x, 320) << "the debugger is hidden";
    orb::OrbG::debugger->visible = true;
    // LEFT is still held from before, so three updates move the box from 320 to 317. The update
    // made while the debugger was hidden did not count.
    for (int i = 0; i < 3; ++i) {
        world.frame();
        p->update();
    }
    EXPECT_EQ(first.x, 317) << "a pixel per step while held";
    world.set("LEFT", false);
    world.set("DOWN", true);
    world.frame();
    p->update();
    EXPECT_EQ(first.y, 181);
    world.set("DOWN", false);
    // TAB steps through the three items and wraps from the last to the first. The key is released
    // for a frame each time so that the next press is a new one, and the update during the release
    // must not step again.
    for (int32_t expected : {1, 2, 0}) {
        world.set("TAB", true);
        world.frame();
        p->update();
        world.set("TAB", false);
        world.frame();
        p->update();
        EXPECT_EQ(p->debugCurrentSprite, expected);
    }
    testsupport::TraceCapture trace;
    world.set("P", true);
    world.frame();
    p->update();
    ASSERT_EQ(trace.lines.size(), 1u);
    // The trace gives each item's position relative to the middle (320, 180). The first box was
    // moved to (317, 181), hence -3 and 1, and the others still show their offsets of 30 and 20
    // per item.
    EXPECT_EQ(trace.lines[0], "[0] -3 1\n[1] 30 20\n[2] 60 40\n--------\n");
    p->active = false;
    // P is released for a frame and pressed again, so an active page would trace a second time.
    // The line count staying at 1 is therefore due to the page being inactive.
    world.set("P", false);
    world.frame();
    world.set("P", true);
    world.frame();
    p->update();
    EXPECT_EQ(trace.lines.size(), 1u) << "an inactive page's aid sleeps";
}

}  // namespace menu_sub_state_test
