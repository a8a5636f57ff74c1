#include <gtest/gtest.h>

#include <algorithm>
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
// shows them (grouped, the most often killed first, then the higher slot).
struct Ranked {
    int32_t slot;
    std::vector<int32_t> victims;
};

class ScoresMultiItemTest : public ::testing::Test {
protected:
    // The knights of the line-up, best first, with their kills made on
    // knights of their own (the victims ride in the arena, not in the
    // results).
    std::vector<core::Ref<Player>> lineUp(const std::vector<Ranked>& knights) {
        std::vector<core::Ref<Player>> ranked;
        for (const Ranked& k : knights) {
            ranked.push_back(results.knight(k.slot));
            for (int32_t victim : k.victims) results_world::ResultsWorld::kill(*ranked.back(), *results.knight(victim));
        }
        return ranked;
    }
    // Game over: the page filled and sliding in, then at rest.
    void show(const std::vector<core::Ref<Player>>& ranked) {
        page->setPlayers(ranked);
        page->appearFromRight();
        run(3.5);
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
    static bool holds(const orb::group::OrbGroup& group, const orb::OrbSprite* sprite) {
        return std::any_of(group.members.begin(), group.members.end(),
                           [sprite](const auto& member) { return member.get() == sprite; });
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
};

// A page shown again with another line-up fills its rows again: each lists
// the new knight's bars, strips and page items, once each, and no kill mark
// of the knight it showed before stays listed, in the marks' group or in the
// results layer.
TEST_F(ScoresMultiItemTest, ARowFilledAgainKeepsNothingOfThePreviousKnight) {
    const Refill cases[] = {
        {"the winner has fewer kills", 10, {{0, {1, 1, 2, 2, 3, 3}}, {1, {0}}}, {{2, {3}}, {3, {}}}},
        {"fewer knights", 5, {{0, {1, 1, 2}}, {1, {0, 0}}, {2, {}}, {3, {0}}}, {{1, {0}}, {0, {}}}},
        {"more kills than before", 3, {{3, {}}}, {{2, {3, 1, 0}}}},
    };
    for (const Refill& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::fragLimit = c.fragLimit;
        page = core::make<ScoresMulti>(match.get());
        show(lineUp(c.first));
        std::vector<std::vector<const orb::OrbSprite*>> before;
        for (const auto& row : page->playerItems) before.push_back(marks(*row, 3));

        const std::vector<core::Ref<Player>> ranked = lineUp(c.second);
        show(ranked);
        for (size_t i = 0; i < c.second.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            const ScoresMultiItem& row = *page->playerItems[i];
            const std::vector<int32_t>& victims = c.second[i].victims;
            EXPECT_EQ(row.player, ranked[i]);

            // Listed: the fixed elements, every bar, a strip per victim and
            // the three pages, each once.
            std::set<const orb::OrbSprite*> listed;
            for (const auto& item : row.spriteList) EXPECT_TRUE(listed.insert(item->sprite.get()).second);
            EXPECT_EQ(row.spriteList.size(), 7 + static_cast<size_t>(c.fragLimit) + victims.size() + 3);
            EXPECT_EQ(row.pages.size(), 3u);
            EXPECT_EQ(row.currentPage, row.pages.front());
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
