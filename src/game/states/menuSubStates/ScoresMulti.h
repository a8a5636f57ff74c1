#pragma once
// The multiplayer results: at game over it slides over the frozen arena
// with one row per knight, best first (ScoresMultiItem), a back button and a
// rematch button. O starts the rematch, A goes back to the menus (to the
// page the match came from); each row's player leafs through its
// statistics pages meanwhile.
//
// The match state makes the page while it sets up, asks it what it shows
// at most (mostShown) and makes room for that in the tween library, the
// shake and fade plugins, the results layers and the cameras' draw records with the
// match's own peaks; it keeps the page, hands it the ranked knights at game
// over (which builds the rows), starts its entrance and calls its update
// once per frame from then on; it runs destroy when it goes, which stops
// the rows' repeating timers and nudges. The page owns its buttons and its
// four rows; their sprites are members of the match's results layer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "states/MatchPeaks.h"
#include "states/menuSubStates/MenuSubState.h"

namespace objects {
class Player;
}

namespace states::menuSubStates {

class ScoresMultiItem;

class ScoresMulti : public MenuSubState {
    CORE_CLASS(ScoresMulti)
public:
    static constexpr int32_t ROW_COUNT = 4;
    // Seconds from the rows being filled to the arrows' first nudge.
    static constexpr double ARROW_NUDGE_DELAY_SECONDS = 3;
    // Seconds from the rematch button to the new match.
    static constexpr double REMATCH_SECONDS = 0.8;

    explicit ScoresMulti(orb::OrbState* state = nullptr);
    ~ScoresMulti() override;

    // What the page shows at most, counted from the frag limit and its rows.
    using Shown = ShownAtMost;
    Shown mostShown() const;

    core::Ref<MenuSubStateItem> rematch;
    core::Ref<MenuSubStateItem> back;
    // Top to bottom.
    std::array<core::Ref<ScoresMultiItem>, ROW_COUNT> playerItems;

    // The knights in ranking order; a null entry leaves its row empty and
    // moves the places of the rows below up. Only the first four count.
    virtual void setPlayers(const std::vector<core::Ref<objects::Player>>& players);
    // O, A and the framework while active; the rows always.
    void update() override;
    // Leaves the page and starts a new match with the same line-up.
    virtual void doRematch();
    // The page, then every filled row.
    void appearFromRight() override;
    void hideRight() override;
    // Stops the rows' repeating work; for the match state's destroy. Safe to
    // call twice.
    virtual void destroy();

protected:
    // Hands the game to the menu state.
    virtual void requestMenuState(const core::Ref<orb::OrbState>& menu);
    // Hands the game to the loading state, which starts the next match.
    virtual void requestLoadingState();

private:
    void goBack();
};

}  // namespace states::menuSubStates
