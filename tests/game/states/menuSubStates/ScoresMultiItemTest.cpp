#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/states/ResultsWorld.h"
#include "objects/Player.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/text/OrbText.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "states/PlayState.h"
#include "states/menuSubStates/KillMarks.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/ScoreItemPage.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "states/menuSubStates/ScoresMultiItem.h"
#include "utilities/Globals.h"

namespace scores_multi_item_test {

using objects::Player;
using states::menuSubStates::ScoreItemPage;
using states::menuSubStates::ScoresMulti;
using states::menuSubStates::ScoresMultiItem;
using utilities::Globals;

// A knight of a line-up: its slot and whom it killed, in the order the row
// shows them (grouped, the most often killed first, then the higher slot),
// whether a computer rides it and the slots of the knights that killed it.
struct Ranked {
    int32_t slot;
    std::vector<int32_t> victims;
    bool computer = false;
    std::vector<int32_t> killers = {};
};

class ScoresMultiItemTest : public ::testing::Test {
protected:
    // The knights of the line-up, best first, with their kills and deaths
    // at the hands of knights of their own (who ride in the arena, not in
    // the results).
    std::vector<core::Ref<Player>> lineUp(const std::vector<Ranked>& knights) {
        using results_world::ResultsWorld;
        std::vector<core::Ref<Player>> ranked;
        for (const Ranked& k : knights) {
            ranked.push_back(results.knight(k.slot, k.computer));
            for (int32_t victim : k.victims) ResultsWorld::kill(*ranked.back(), *results.knight(victim));
            for (int32_t killer : k.killers) ResultsWorld::kill(*results.knight(killer), *ranked.back());
        }
        return ranked;
    }
    // Game over: the page filled and sliding in, then for a while at rest.
    void show(const std::vector<core::Ref<Player>>& ranked, double seconds) {
        page->setPlayers(ranked);
        page->appearFromRight();
        run(seconds);
    }
    void run(double seconds) {
        const double end = results.world.now() + seconds;
        while (results.world.now() < end - 0.0005) {
            results.world.frame();
            page->update();
        }
    }
    // The row's kill bars (17 high) or victim strips (3 high), left to right.
    static std::vector<const orb::OrbSprite*> marks(const ScoresMultiItem& row, double height) {
        std::vector<const orb::OrbSprite*> found;
        for (const auto& item : row.spriteList)
            if (item->sprite->get_height() == height && !dynamic_cast<ScoreItemPage*>(item->sprite.get()) &&
                item->sprite != row.name)
                found.push_back(item->sprite.get());
        return found;
    }
    static bool holds(const orb::group::OrbGroup& group, const orb::OrbBasic* member) {
        return timesHeld(group, member) > 0;
    }
    static std::ptrdiff_t timesHeld(const orb::group::OrbGroup& group, const orb::OrbBasic* member) {
        return std::count_if(group.members.begin(), group.members.end(),
                             [member](const auto& held) { return held.get() == member; });
    }
    // The children the row's pages show now.
    static std::set<const orb::OrbSprite*> pageChildren(const ScoresMultiItem& row) {
        std::set<const orb::OrbSprite*> children;
        for (const auto& page : row.pages)
            for (const auto& child : page->_children) children.insert(child.get());
        return children;
    }
    static double restingX(const ScoresMultiItem& row, const orb::OrbSprite* sprite) {
        for (const auto& item : row.spriteList)
            if (item->sprite.get() == sprite) return item->baseX;
        ADD_FAILURE() << "not an element of the row";
        return 0;
    }
    static int32_t pictureColor(const orb::OrbSprite& sprite) {
        return static_cast<int32_t>(sprite.cachedGraphics->bitmap->getPixel32(0, 0));
    }

    results_world::ResultsWorld results;
    core::Ref<states::PlayState> match = core::make<states::PlayState>();
    core::Ref<ScoresMulti> page;
};

struct Refill {
    const char* name;
    int32_t fragLimit;
    std::vector<Ranked> first, second;
    // How long the first line-up is shown before the second comes.
    double firstShownFor = 3.5;
};

// A page shown again with another line-up fills its rows again: each lists
// the new knight's bars, strips and page items, once each, and no kill mark
// of the knight it showed before stays listed, in the marks' group or in the
// results layer. Each row shows and runs what one fill for the new knight
// would: its head alone, its first page alone, the marks' group once in the
// results layer, only its pages' children in the front results layer, and
// no nudge or flip before their time.
TEST_F(ScoresMultiItemTest, ARowFilledAgainKeepsNothingOfThePreviousKnight) {
    const Refill cases[] = {
        {"the winner has fewer kills", 10, {{0, {1, 1, 2, 2, 3, 3}}, {1, {0}}}, {{2, {3}}, {3, {}}}},
        {"fewer knights", 5, {{0, {1, 1, 2}}, {1, {0, 0}}, {2, {}}, {3, {0}}}, {{1, {0}}, {0, {}}}},
        {"more kills than before", 3, {{3, {}}}, {{2, {3, 1, 0}}}},
        {"a computer's row, leafing on, goes to a human never killed",
         4,
         {{3, {0}, true, {1, 1}}, {0, {}, false, {2}}},
         {{2, {1}}, {1, {}}},
         5.05},
        {"rows go to computers before the arrows nudge",
         3,
         {{0, {}}, {1, {0}, true}},
         {{2, {}, true}, {3, {1}, true}},
         1.0},
    };
    for (const Refill& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::fragLimit = c.fragLimit;
        page = core::make<ScoresMulti>(match.get());
        show(lineUp(c.first), c.firstShownFor);
        std::vector<std::vector<const orb::OrbSprite*>> before;
        std::vector<std::set<const orb::OrbSprite*>> childrenBefore;
        for (const auto& row : page->playerItems) {
            before.push_back(marks(*row, 3));
            childrenBefore.push_back(pageChildren(*row));
        }

        const std::vector<core::Ref<Player>> ranked = lineUp(c.second);
        show(ranked, 2.5);
        for (size_t i = 0; i < c.second.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i) + ", before the arrows' nudge");
            const ScoresMultiItem& row = *page->playerItems[i];
            EXPECT_EQ(row.leftArrow->x, restingX(row, row.leftArrow.get()));
            EXPECT_EQ(row.rightArrow->x, restingX(row, row.rightArrow.get()));
        }
        run(2.3);  // just before a computer's first flip
        for (size_t i = 0; i < c.second.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            const ScoresMultiItem& row = *page->playerItems[i];
            const std::vector<int32_t>& victims = c.second[i].victims;
            EXPECT_EQ(row.player, ranked[i]);
            const bool computer = c.second[i].computer;
            EXPECT_EQ(row.bot->alpha, computer ? 1 : 0);
            EXPECT_EQ(row.face->alpha, computer ? 0 : 1);

            // Listed: the fixed elements, every bar, a strip per victim and
            // the three pages, each once.
            std::set<const orb::OrbSprite*> listed;
            for (const auto& item : row.spriteList) EXPECT_TRUE(listed.insert(item->sprite.get()).second);
            EXPECT_EQ(row.spriteList.size(), 7 + static_cast<size_t>(c.fragLimit) + victims.size() + 3);
            EXPECT_EQ(row.pages.size(), 3u);
            EXPECT_EQ(row.currentPage, row.pages.front());
            for (const auto& shown : row.pages) {
                const bool current = shown == row.currentPage;
                EXPECT_EQ(shown->alpha, current ? 1 : 0) << "page " << shown->classInfo().name();
                EXPECT_EQ(shown->activePage, current) << "page " << shown->classInfo().name();
            }
            const auto bars = marks(row, 17);
            const auto strips = marks(row, 3);
            ASSERT_EQ(bars.size(), static_cast<size_t>(c.fragLimit));
            ASSERT_EQ(strips.size(), victims.size());
            for (size_t k = 0; k < bars.size(); ++k)
                EXPECT_EQ(bars[k]->color, k < victims.size() ? 0xFFFFFF : 0x888888) << "bar " << k;
            for (size_t k = 0; k < strips.size(); ++k)
                EXPECT_EQ(pictureColor(*strips[k]), Globals::lazerColors.get(victims[k])) << "strip " << k;

            // Pictured: the marks' group holds the new marks and no others.
            std::set<const orb::OrbSprite*> shown(bars.begin(), bars.end());
            shown.insert(strips.begin(), strips.end());
            std::set<const orb::OrbSprite*> grouped;
            for (const auto& mark : row.killMarks->members)
                if (mark) grouped.insert(dynamic_cast<const orb::OrbSprite*>(mark.get()));
            EXPECT_EQ(grouped, shown);
            EXPECT_EQ(timesHeld(*Globals::scoreScreenLayer, row.killMarks.get()), 1);

            // The pages' children: those shown now in the front layer once
            // each, those of the previous knight's alone in none.
            const std::set<const orb::OrbSprite*> children = pageChildren(row);
            for (const orb::OrbSprite* child : children)
                EXPECT_EQ(timesHeld(*Globals::scoreScreenFrontLayer, child), 1);
            for (const orb::OrbSprite* old : childrenBefore[i]) {
                if (children.count(old)) continue;
                EXPECT_FALSE(holds(*Globals::scoreScreenFrontLayer, old));
            }

            // Drawn: a strip of the previous knight that the new one has no
            // victim for is in neither the results layer nor the group.
            for (const orb::OrbSprite* old : before[i]) {
                if (shown.count(old)) continue;
                EXPECT_FALSE(holds(*Globals::scoreScreenLayer, old));
                EXPECT_FALSE(holds(*row.killMarks, old));
            }
        }
        page->destroy();
    }
}

}  // namespace scores_multi_item_test
