#include "states/menuSubStates/ScoresMulti.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "core/Reservations.h"
#include "motion/Animator.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/util/OrbPoint.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/ScoreItemPage.h"
#include "states/menuSubStates/ScoresMultiItem.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoresMulti, "states.menuSubStates.ScoresMulti", MenuSubState, [](core::ClassInfo& c) {
    c.field("rematch", &ScoresMulti::rematch);
    c.field("back", &ScoresMulti::back);
    c.function("update", &ScoresMulti::update);
    c.function("doRematch", &ScoresMulti::doRematch);
})

namespace {

// The elements of a row that always slide in (backdrop, two heads, medal,
// name, two arrows) and its statistics pages.
constexpr size_t kRowFixedElements = 7 + 3;

// Resting heights of the rows, from the screen's centre line.
constexpr double kRowOffsetsY[ScoresMulti::ROW_COUNT] = {-125, -55, 15, 85};

// A 220 x 40 button whose one animation shows its first frame.
core::Ref<orb::OrbSprite> resultsButton(const std::string& graphic, const std::string& animation) {
    auto sprite = core::make<orb::OrbSprite>();
    sprite->loadGraphic(graphic, true, 220, 40);
    sprite->animation->add(animation, std::vector<int32_t>{0}, 0, true);
    sprite->animation->play(animation);
    return sprite;
}

}  // namespace

ScoresMulti::ScoresMulti(orb::OrbState* state) : MenuSubState(state) {
    back = core::make<MenuSubStateItem>(resultsButton(utilities::Graphics::menuBack, "back"), middle->x - 180,
                                        middle->y + 130);
    rematch = core::make<MenuSubStateItem>(resultsButton(utilities::Graphics::scoreRematch, "rematch"), middle->x + 180,
                                           middle->y + 130);
    for (int32_t i = 0; i < ROW_COUNT; ++i) {
        auto row = core::make<ScoresMultiItem>(state, middle->y + kRowOffsetsY[i], i);
        row->resultsPage = core::WeakRef<ScoresMulti>(this);
        playerItems[static_cast<size_t>(i)] = row;
    }
    spriteList = {rematch, back};
    initSprites();
}

ScoresMulti::Shown ScoresMulti::mostShown() const {
    Shown shown;
    // Every element slides in at the entrance: a bar and a victim strip
    // per kill needed, in every row. Each lands with a jolt, and the random
    // delays may land them all within one jolt.
    const size_t barsPerRow = static_cast<size_t>(std::max(utilities::Globals::fragLimit, 0));
    shown.slides = spriteList.size() + ROW_COUNT * (kRowFixedElements + 2 * barsPerRow);
    shown.longestRun = barsPerRow;
    // Most at once in the rows' frames of leafing with both directions held;
    // the page's own timer (its entrance's, or a button's) is out beside the
    // rows' only in the frame its entrance ends, since a button leaves the
    // page before the rows read their players' leaves.
    shown.timers = std::max(ROW_COUNT * ScoresMultiItem::kMostTimers,
                            kEntranceTimers + ROW_COUNT * ScoresMultiItem::kTimersAsEntranceEnds);
    // The rows are filled one after another, each putting its marks into
    // the results layer before it lays them as one group: all rows rest but
    // the one being filled. The buttons are in the layer from the making.
    size_t mostAboveResting = 0;
    for (const core::Ref<ScoresMultiItem>& row : playerItems) {
        shown.rowElements += row->restingElements();
        mostAboveResting = std::max(mostAboveResting, row->mostElements() - row->restingElements());
        // Every page of every row is filled, its children in the front
        // results layer, hidden or shown.
        shown.pageChildren += row->mostPageChildren();
        // A page fades once at a time (a new fade replaces its last), and
        // all of a row's may fade at once: a computer's row flips by itself,
        // and its player's leaf right after moves on before the first
        // page's fade-out ends.
        shown.fades += row->pageCount();
    }
    shown.rowElements += mostAboveResting;
    // Beside the slides, the most tweens at once run as the page leaves
    // (its entrance has fewer beside it): the button's timer and, in every
    // row, each page's slide (one at a time each, and all of them run after
    // a leaf back and then one both ways as the cooldown reopens), the last
    // step's cooldown timers (no row leafs in the frame a button leaves),
    // and its work but the delay before its first flip, which the library
    // has let go by the time the delay before the nudge ends.
    static_assert(ScoresMultiItem::AUTO_FLIP_DELAY_SECONDS < ARROW_NUDGE_DELAY_SECONDS);
    constexpr size_t kButtonTimers = 1;
    constexpr size_t kRowWorkAtOnce = std::size(ScoresMultiItem::kWork) - 1;
    shown.otherTweens = kButtonTimers;
    for (const core::Ref<ScoresMultiItem>& row : playerItems)
        shown.otherTweens += row->pageCount() + ScoreItemPage::kCooldownTimersPerStep + kRowWorkAtOnce;
    // Checked in the test build against what the entrance slides in.
    core::Reservations::asked("multiplayer results' slides", shown.slides, *this, [this] {
        size_t slid = mostSlidIn();
        for (const core::Ref<ScoresMultiItem>& row : playerItems) slid += row ? row->mostSlidIn() : 0;
        return slid;
    });
    return shown;
}

ScoresMulti::~ScoresMulti() = default;

void ScoresMulti::setPlayers(const std::vector<core::Ref<objects::Player>>& players) {
    const size_t n = std::min(players.size(), static_cast<size_t>(ROW_COUNT));
    int32_t skipped = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!players[i]) {
            ++skipped;
            continue;
        }
        playerItems[i]->setPlayer(players[i], static_cast<int32_t>(i) - skipped);
        playerItems[i]->nudgeArrowsAfter(ARROW_NUDGE_DELAY_SECONDS);
    }
}

void ScoresMulti::update() {
    using utilities::ButtonTypes;
    using utilities::InputHelper;
    // Each button leaves the page, which ends its activity: one step leaves
    // once.
    if (active && InputHelper::justPressedOnAny(ButtonTypes::O)) doRematch();
    if (active && InputHelper::justPressedOnAny(ButtonTypes::A)) goBack();
    if (active) MenuSubState::update();
    for (const core::Ref<ScoresMultiItem>& row : playerItems)
        if (row) row->update();
}

void ScoresMulti::goBack() {
    hideRight();
    shakeItem(back.get());
    auto menu = core::make<MenuState>();
    menu->startOnSingleplayerScreen = utilities::Globals::singlePlayerGameStarted;
    menu->startOnMultiplayerScreen = !utilities::Globals::singlePlayerGameStarted;
    core::WeakRef<ScoresMulti> page(this);
    motion::Animator::timer(SWITCH_SECONDS)->onComplete(pageCallback([page, menu] {
        if (core::Ref<ScoresMulti> self = page.lock()) self->requestMenuState(menu);
    }));
}

void ScoresMulti::doRematch() {
    hideRight();
    shakeItem(rematch.get());
    core::WeakRef<ScoresMulti> page(this);
    motion::Animator::timer(REMATCH_SECONDS)->onComplete(pageCallback([page] {
        core::Ref<ScoresMulti> self = page.lock();
        if (!self) return;
        // Every tween and timer of the match ends here, the rows' endless
        // ones among them.
        motion::Animator::reset();
        self->requestLoadingState();
    }));
}

void ScoresMulti::requestMenuState(const core::Ref<orb::OrbState>& menu) { orb::OrbG::switchState(menu); }

void ScoresMulti::requestLoadingState() { orb::OrbG::switchState(core::make<LoadingState>()); }

void ScoresMulti::appearFromRight() {
    MenuSubState::appearFromRight();
    for (const core::Ref<ScoresMultiItem>& row : playerItems)
        if (row && row->player) row->appearFromRight();
}

void ScoresMulti::hideRight() {
    MenuSubState::hideRight();
    for (const core::Ref<ScoresMultiItem>& row : playerItems)
        if (row && row->player) row->hideRight();
}

void ScoresMulti::destroy() {
    for (const core::Ref<ScoresMultiItem>& row : playerItems)
        if (row) row->destroy();
}

}  // namespace states::menuSubStates
