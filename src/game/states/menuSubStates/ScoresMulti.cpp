#include "states/menuSubStates/ScoresMulti.h"

#include <algorithm>
#include <string>
#include <utility>

#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "objects/Player.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/ScoresMultiItem.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"
#include "utilities/plugins/Shake.h"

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

// The members a draw of the group reaches, those of its groups counted.
int32_t drawnMembers(const orb::group::OrbGroup& group) {
    int32_t count = 0;
    for (const core::Ref<orb::OrbBasic>& member : group.members) {
        if (const auto* inner = dynamic_cast<const orb::group::OrbGroup*>(member.get()))
            count += drawnMembers(*inner);
        else if (member)
            ++count;
    }
    return count;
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
    // The entrance slides every element in at once, each with a tween of
    // two properties: the most it can take (a bar and a victim strip per
    // kill needed, in every row) is made ready with the match, not at its
    // end, on top of the pool that the rest of the game's tweens use.
    const size_t marksPerRow = 2 * static_cast<size_t>(std::max(utilities::Globals::fragLimit, 0));
    const size_t entrance = spriteList.size() + ROW_COUNT * (kRowFixedElements + marksPerRow);
    motion::Animator::reserve(entrance + motion::actuators::SimpleActuator::kMaxRecycled, 2);
    // Its timers too, on top of those the rest of the game holds: the page's
    // entrance, and each row's entrance, first flip, flips and arrows' start.
    motion::Animator::reserveTimers(1 + ROW_COUNT * 4 + motion::actuators::SimpleActuator::kMaxRecycled);
    // Each lands with a shake.
    if (utilities::plugins::Shake* shake = utilities::plugins::Shake::current()) shake->reserve(entrance);
    // Game over hands the rows' elements and their pages' children to the
    // results layers, which make room for them now.
    size_t elements = 0, children = 0;
    for (const core::Ref<ScoresMultiItem>& row : playerItems) {
        elements += row->mostElements();
        children += row->mostPageChildren();
    }
    for (const auto& [layer, more] : {std::pair{&utilities::Globals::scoreScreenLayer, elements},
                                      std::pair{&utilities::Globals::scoreScreenFrontLayer, children}})
        if (*layer) (*layer)->members.reserve((*layer)->members.size() + more);
    // Sliding in, the sprites of the results draw at most a batch each, far
    // more batches than the match beneath draws: the cameras keep records
    // for them ready from now on, beyond what the match's frames take.
    orb::OrbCamera::reserveDrawRecords(static_cast<int32_t>(spriteList.size() + elements + children));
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
    // Any records still missing are made now, not as the entrance first
    // needs them.
    int32_t sprites = 0;
    for (const core::Ref<orb::group::OrbGroup>* layer :
         {&utilities::Globals::scoreScreenLayer, &utilities::Globals::scoreScreenFrontLayer})
        if (*layer) sprites += drawnMembers(**layer);
    orb::OrbCamera::reserveDrawRecords(sprites);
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
