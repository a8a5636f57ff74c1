#include "states/menuSubStates/ScoresMultiItem.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/actuators/GenericActuator.h"
#include "motion/actuators/IGenericActuator.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"
#include "states/menuSubStates/KillMarks.h"
#include "states/menuSubStates/MenuLooks.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/ScoreItemPage.h"
#include "states/menuSubStates/ScoreItemPage1.h"
#include "states/menuSubStates/ScoreItemPage2.h"
#include "states/menuSubStates/ScoreItemPage3.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"
#include "utilities/SortInPlace.h"
#include "utilities/plugins/AlphaFade.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoresMultiItem, "states.menuSubStates.ScoresMultiItem", MenuSubState, [](core::ClassInfo& c) {
    c.field("background", &ScoresMultiItem::background);
    c.field("face", &ScoresMultiItem::face);
    c.field("bot", &ScoresMultiItem::bot);
    c.field("leftArrow", &ScoresMultiItem::leftArrow);
    c.field("rightArrow", &ScoresMultiItem::rightArrow);
    c.field("medal", &ScoresMultiItem::medal);
    c.field("name", &ScoresMultiItem::name);
    c.field("currentPage", &ScoresMultiItem::currentPage);
    c.field("player", &ScoresMultiItem::player);
    c.field("y", &ScoresMultiItem::y);
    c.field("pageFlipCooldown", &ScoresMultiItem::pageFlipCooldown);
    c.function("movePagesLeft", &ScoresMultiItem::movePagesLeft);
    c.function("movePagesRight", &ScoresMultiItem::movePagesRight);
})

namespace {

using objects::Player;
using utilities::Globals;

constexpr int32_t kRowSlotCount = 4;
constexpr size_t kPageCount = 3;
constexpr double kArrowNudge = 4;
constexpr double kArrowNudgeSeconds = 1;
constexpr double kKillBarHeight = 17;
constexpr double kVictimStripHeight = 3;
constexpr double kKillMarksX = -140;
constexpr int32_t kRowTint = static_cast<int32_t>(0xFFFFFFFF);
constexpr int32_t kDimmedTint = static_cast<int32_t>(0xFF888888);

// A picture cut into frames of the size, with a one-frame looping animation
// per frame number in [first, first + count), named by that number, and the
// first of them playing.
core::Ref<orb::OrbSprite> rowSheet(const std::string& graphic, int32_t width, int32_t height, int32_t first,
                                   int32_t count) {
    auto sprite = core::make<orb::OrbSprite>();
    sprite->loadGraphic(graphic, true, width, height);
    for (int32_t i = first; i < first + count; ++i)
        sprite->animation->add(std::to_string(i - first), std::vector<int32_t>{i}, 0, true);
    return sprite;
}

// A rectangle with a picture of its own, or with the picture cached under
// `shared`, so that it can take any colour later without making another.
core::Ref<orb::OrbSprite> rowRectangle(double width, double height, const orb::OrbSprite::Key& shared) {
    auto sprite = core::make<orb::OrbSprite>();
    sprite->makeGraphic(static_cast<int32_t>(width), static_cast<int32_t>(height), 0, !shared, shared);
    return sprite;
}

// Paints the whole of a rectangle's picture in the colour.
void paintRectangle(orb::OrbSprite& sprite, int32_t color) {
    if (platform::display::BitmapData* pixels = sprite.cachedGraphics ? sprite.cachedGraphics->bitmap.get() : nullptr)
        pixels->fillRect(platform::geom::Rectangle(0, 0, pixels->get_width(), pixels->get_height()),
                         static_cast<uint32_t>(color));
}

int32_t victimSlot(const core::WeakRef<Player>& victim) {
    core::Ref<Player> knight = victim.lock();
    return knight ? knight->playerID : -1;
}

// The victims grouped by victim, the most often killed first, groups of one
// size in descending slot; a slot outside the table counts as 0.
void sortVictims(std::vector<core::WeakRef<Player>>& victims) {
    std::array<int32_t, kRowSlotCount> counts{};
    auto countOf = [&counts](int32_t slot) {
        return slot >= 0 && slot < kRowSlotCount ? counts[static_cast<size_t>(slot)] : 0;
    };
    for (const core::WeakRef<Player>& victim : victims) {
        const int32_t slot = victimSlot(victim);
        if (slot >= 0 && slot < kRowSlotCount) ++counts[static_cast<size_t>(slot)];
    }
    auto before = [&](const core::WeakRef<Player>& a, const core::WeakRef<Player>& b) {
        const int32_t slotA = victimSlot(a);
        const int32_t slotB = victimSlot(b);
        if (countOf(slotA) != countOf(slotB)) return countOf(slotA) > countOf(slotB);
        return slotA > slotB;
    };
    utilities::stableSortInPlace(victims.begin(), victims.end(), before);
}

// The player's name in the slot, empty outside the table; not a copy.
const std::string& playerName(int32_t slot) {
    static const std::string none;
    const std::vector<std::string>& names = Globals::playerNames.items();
    return slot >= 0 && static_cast<size_t>(slot) < names.size() ? names[static_cast<size_t>(slot)] : none;
}

core::Ref<core::Record> rowCoordinate(double x) {
    return core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", x}});
}

}  // namespace

ScoresMultiItem::ScoresMultiItem(orb::OrbState* state, double rowY, int32_t index) : MenuSubState(state), y(rowY) {
    using utilities::Graphics;
    reopenFlips = ScoreItemPage::reopener(*this, pageFlipCooldown);
    background = rowSheet(Graphics::scoreBackground, 402, 60, index, 1);
    background->animation->play("0");
    face = rowSheet(Graphics::multiKnightHeads, 47, 53, 0, kRowSlotCount);
    face->set_alpha(0);
    bot = rowSheet(Graphics::multiBotHeads, 47, 53, 0, kRowSlotCount);
    bot->set_alpha(0);
    leftArrow = core::make<orb::OrbSprite>(0, 0, Graphics::scoreArrowLeft);
    rightArrow = core::make<orb::OrbSprite>(0, 0, Graphics::scoreArrowRight);
    medal = rowSheet(Graphics::scoreMedals, 20, 20, 0, kRowSlotCount);
    // Laid out ahead with every player's name, the name's picture has a
    // line's height and room for the one to come: filling the row paints it
    // over instead of making anything.
    name = core::make<orb::text::OrbText>(0, 0, 200, "", 8);
    layOutAhead(*name, Globals::playerNames.items(), "");
    addElement(background, 0, 0);
    addElement(face, -175, -10);
    addElement(bot, -175, -10);
    addElement(medal, -220, -10);
    addElement(name, -60, -35);
    addElement(leftArrow, 35, 0);
    addElement(rightArrow, 170, 0);
    _fixedElements = spriteList.size();
    makeKillMarks();
    _madePages = {core::make<ScoreItemPage1>(), core::make<ScoreItemPage2>(), core::make<ScoreItemPage3>()};
    for (const core::Ref<ScoreItemPage>& page : _madePages)
        _pageItems.push_back(core::make<MenuSubStateItem>(page, middle->x, y));
    pages.reserve(_madePages.size());
    makeHandlers();
}

void ScoresMultiItem::makeHandlers() {
    core::WeakRef<ScoresMultiItem> row(this);
    _afterAutoFlipDelay = pageCallback([row] {
        if (core::Ref<ScoresMultiItem> self = row.lock()) self->startAutoFlip();
    });
    _afterNudgeDelay = pageCallback([row] {
        if (core::Ref<ScoresMultiItem> self = row.lock()) self->nudgeArrows();
    });
    _autoFlip = makeRepeat(*this, [](ScoresMultiItem& self) { self.movePagesLeft(); });
    _leftNudge = makeRepeat(*this, nullptr);
    _rightNudge = makeRepeat(*this, nullptr);
    _leftNudgeEnd = rowCoordinate(0);
    _rightNudgeEnd = rowCoordinate(0);
    _pending.reserve(std::size(kWork));
}

ScoresMultiItem::~ScoresMultiItem() = default;

void ScoresMultiItem::addElement(const core::Ref<orb::OrbSprite>& sprite, double x, double offsetY) {
    spriteList.push_back(core::make<MenuSubStateItem>(sprite, middle->x + x, y + offsetY));
}

void ScoresMultiItem::setPlayer(const core::Ref<Player>& knight, int32_t place) {
    if (!knight) return;
    takeDown();
    player = knight;
    const std::string slot = std::to_string(knight->playerID);
    const bool computer = dynamic_cast<objects::PlayerAI*>(knight.get()) != nullptr;
    orb::OrbSprite& head = computer ? *bot : *face;
    head.animation->play(slot);
    head.set_alpha(1);
    if (computer) _pending.push_back(motion::Animator::timer(AUTO_FLIP_DELAY_SECONDS)->onComplete(_afterAutoFlipDelay));
    medal->animation->play(std::to_string(place));
    // Coloured while still empty, the name takes the colour as its own
    // format rather than as a second one over its letters.
    name->set_color(Globals::lazerColors.get(knight->playerID));
    name->set_text(playerName(knight->playerID));
    sortVictims(knight->killedOther);
    addKillMarks();
    pages.assign(_madePages.begin(), _madePages.end());
    for (const core::Ref<ScoreItemPage>& page : pages) page->fill(*knight);
    spriteList.insert(spriteList.end(), _pageItems.begin(), _pageItems.end());
    currentPage = pages.front();
    currentPage->appearFromRight();
    initSprites();
    layKillMarks();
}

void ScoresMultiItem::takeDown() {
    stopPendingWork();
    face->set_alpha(0);
    bot->set_alpha(0);
    // Out of the layer until the new marks are laid, which put it back in
    // the first bar's place (else the layer would hold it twice); its slot
    // stays empty for that bar, so the row draws in the order it did.
    if (const core::Ref<orb::group::OrbGroup>& layer = Globals::scoreScreenLayer; layer && killMarks)
        layer->remove(killMarks);
    // A page the last knight had leafed to would stay on show beside the
    // first one, and a slide or fade still running would bring one back.
    for (const core::Ref<ScoreItemPage>& page : _madePages) {
        motion::Animator::stop(page, core::Value(), false, false);
        utilities::plugins::AlphaFade::stop(page.get());
        page->hide();
    }
    currentPage = nullptr;
    pages.clear();
    spriteList.resize(_fixedElements);
}

void ScoresMultiItem::layKillMarks() {
    const core::Ref<orb::group::OrbGroup>& layer = Globals::scoreScreenLayer;
    if (!killMarks || killMarks->length == 0 || !parentPlayState || !layer) return;
    // The group takes the first mark's slot; the others leave theirs, so the
    // layer draws the group where it drew the marks.
    const core::Ref<orb::OrbBasic> first = killMarks->members.front();
    for (const core::Ref<orb::OrbBasic>& mark : killMarks->members)
        if (mark != first) layer->remove(mark, true);
    layer->replace(first, killMarks);
    killMarks->prepare();
}

void ScoresMultiItem::makeKillMarks() {
    // Up to the limit the bars are 3 wide with gaps of 2; beyond it 2 and 1,
    // so that fifty fit the row.
    const int32_t limit = std::max(Globals::fragLimit, 0);
    const bool wide = limit <= WIDE_BAR_FRAG_LIMIT;
    const double width = wide ? 3 : 2;
    const double step = wide ? 5 : 3;
    const auto count = static_cast<size_t>(limit);
    _bars.reserve(count);
    _strips.reserve(count);
    killMarks = core::make<KillMarks>();
    killMarks->reserve(2 * count);
    // The bars share one picture in the knight's colour, so that the bars
    // after the last strip draw as one batch; each strip has its own.
    orb::OrbSprite::Key barPicture;
    auto mark = [&](double height, double x, double offsetY, const orb::OrbSprite::Key& shared) {
        core::Ref<orb::OrbSprite> sprite = rowRectangle(width, height, shared);
        // Centred on its resting place, as the row's set-up will put it.
        sprite->offset->set(sprite->get_width() * 0.5, sprite->get_height() * 0.5);
        return core::make<MenuSubStateItem>(sprite, middle->x + x, y + offsetY);
    };
    for (size_t k = 0; k < count; ++k) {
        const double x = kKillMarksX + static_cast<double>(k) * step;
        _bars.push_back(mark(kKillBarHeight, x, -2, barPicture));
        if (!barPicture && _bars.back()->sprite->cachedGraphics) barPicture = _bars.back()->sprite->cachedGraphics->key;
        _strips.push_back(mark(kVictimStripHeight, x, 10, std::nullopt));
        killMarks->addMark(_bars.back());
        killMarks->addMark(_strips.back());
    }
    // The picture of a row whose knight killed at least once: every bar and
    // a strip under the first, which reach as far as all of them.
    killMarks->prepare();
    killMarks->clearMarks();
    _mostElements = _fixedElements + 2 * count + kPageCount;
    _restingElements = _fixedElements + kPageCount + (count > 0 ? 1 : 0);
    spriteList.reserve(_mostElements);
}

void ScoresMultiItem::addKillMarks() {
    const int32_t color = Globals::lazerColors.get(player->playerID);
    const std::vector<core::WeakRef<Player>>& victims = player->killedOther;
    killMarks->clearMarks();
    if (!_bars.empty()) paintRectangle(*_bars.front()->sprite, color);
    for (size_t k = 0; k < _bars.size(); ++k) {
        _bars[k]->sprite->set_color(static_cast<int32_t>(k) < player->kills ? kRowTint : kDimmedTint);
        spriteList.push_back(_bars[k]);
        killMarks->addMark(_bars[k]);
        if (k >= victims.size()) continue;
        paintRectangle(*_strips[k]->sprite, Globals::lazerColors.get(victimSlot(victims[k])));
        _strips[k]->sprite->set_color(kRowTint);
        spriteList.push_back(_strips[k]);
        killMarks->addMark(_strips[k]);
    }
}

ScoresMultiItem::RowRepeat ScoresMultiItem::makeRepeat(ScoresMultiItem& row, void (*eachCycle)(ScoresMultiItem&)) {
    auto repeat = std::make_shared<Repeat>();
    repeat->row = core::WeakRef<ScoresMultiItem>(&row);
    repeat->eachCycle = eachCycle;
    // The handler holds the repeat, which outlives the row while the
    // actuator runs.
    core::Ref<core::Function> handler = pageCallback([repeat] {
        if (core::Ref<ScoresMultiItem> self = repeat->row.lock()) {
            if (repeat->eachCycle) repeat->eachCycle(*self);
        } else if (core::Ref<core::Object> target = std::exchange(repeat->target, nullptr)) {
            // The row went without its destroy: nobody else would end this.
            motion::Animator::stop(target, core::Value(), false, false);
        }
    });
    return {repeat, handler};
}

void ScoresMultiItem::repeatWhileRowLives(const RowRepeat& repeat,
                                          const core::Ref<motion::actuators::IGenericActuator>& actuator) {
    const auto* tween = dynamic_cast<const motion::actuators::GenericActuator*>(actuator.get());
    repeat.repeat->target = core::Ref<core::Object>(tween ? tween->target.get() : nullptr);
    actuator->repeat(-1)->onRepeat(repeat.handler);
    _pending.push_back(actuator);
}

void ScoresMultiItem::startAutoFlip() {
    repeatWhileRowLives(_autoFlip, motion::Animator::timer(AUTO_FLIP_PERIOD_SECONDS));
}

void ScoresMultiItem::nudgeArrows() {
    _leftNudgeEnd->set("x", leftArrow->x + kArrowNudge);
    repeatWhileRowLives(_leftNudge, motion::Animator::tween(leftArrow, kArrowNudgeSeconds, _leftNudgeEnd));
    _rightNudgeEnd->set("x", rightArrow->x - kArrowNudge);
    repeatWhileRowLives(_rightNudge, motion::Animator::tween(rightArrow, kArrowNudgeSeconds, _rightNudgeEnd));
}

void ScoresMultiItem::nudgeArrowsAfter(double seconds) {
    _pending.push_back(motion::Animator::timer(seconds)->onComplete(_afterNudgeDelay));
}

size_t ScoresMultiItem::mostPageChildren() const {
    size_t children = 0;
    for (const core::Ref<ScoreItemPage>& page : _madePages) children += page->mostChildren();
    return children;
}

void ScoresMultiItem::movePagesLeft() {
    if (!pages.empty()) currentPage = ScoreItemPage::leafOn(pages, currentPage);
}

void ScoresMultiItem::movePagesRight() {
    if (!pages.empty()) currentPage = ScoreItemPage::leafBack(pages, currentPage);
}

void ScoresMultiItem::update() {
    MenuSubState::update();
    core::Ref<ScoresMulti> results = resultsPage.lock();
    if (!results || !results->active || !player) return;
    ScoreItemPage::leafByHand(*this, player->playerID);
}

void ScoresMultiItem::stopPendingWork() {
    // Let go first, so that a timer's counter goes back with its actuator.
    for (RowRepeat* repeat : {&_autoFlip, &_leftNudge, &_rightNudge})
        if (repeat->repeat) repeat->repeat->target = nullptr;
    // Stopped from a list of their own, then the list goes back emptied,
    // with its room for the next fill.
    std::vector<core::Ref<motion::actuators::IGenericActuator>> pending;
    pending.swap(_pending);
    for (const auto& actuator : pending) motion::Animator::stop(actuator, core::Value(), false, false);
    pending.clear();
    if (_pending.empty()) _pending.swap(pending);
}

void ScoresMultiItem::destroy() {
    stopPendingWork();
    player = nullptr;
    currentPage = nullptr;
    pages.clear();
}

}  // namespace states::menuSubStates
