/*
 * Moves, fades and fills the statistics pages that a results row leafs through. A fill runs in a
 * fixed order: showTitle empties the child lists, showChild appends each picture or text at its
 * offset, and initSprites lays out, centres and hands over whatever is then listed. Leafing picks
 * a neighbour cyclically, sends the current page out on one side and brings the neighbour in from
 * the other.
 */
#include "states/menuSubStates/ScoreItemPage.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "core/Record.h"
#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/menuSubStates/MenuLooks.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/plugins/AlphaFade.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoreItemPage, "states.menuSubStates.ScoreItemPage",
                  utilities::extensionClasses::OrbSpriteWithChildren, [](core::ClassInfo& c) {
                      c.field("activePage", &ScoreItemPage::activePage);
                      c.field("middle", &ScoreItemPage::middle);
                      c.function("hide", &ScoreItemPage::hide);
                      c.function("hideLeft", &ScoreItemPage::hideLeft);
                      c.function("hideRight", &ScoreItemPage::hideRight);
                      c.function("appearFromLeft", &ScoreItemPage::appearFromLeft);
                      c.function("appearFromRight", &ScoreItemPage::appearFromRight);
                      c.function("initSprites", &ScoreItemPage::initSprites);
                  })

namespace {

constexpr int32_t kStatisticsTextSize = 8;

core::Ref<core::Record> slideEnd(double x) {
    return core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", x}});
}

}  // namespace

ScoreItemPage::ScoreItemPage() : OrbSpriteWithChildren(0, 0, nullptr, true, true, true) {
    makeGraphic(1, 1, 0x00FFFFFF);
    // Has to be set before _slideToRest, which takes its x now: a later change of middle wouldn't
    // move the resting place. An odd size rounds down, so a width of 321 would give 160.
    middle = core::make<orb::util::OrbPoint>(std::floor(orb::OrbG::width * 0.5), std::floor(orb::OrbG::height * 0.5));
    _slideOutLeft = slideEnd(0);
    _slideOutRight = slideEnd(orb::OrbG::width);
    _slideToRest = slideEnd(middle->x);
    ScoreItemPage::hide();
}

ScoreItemPage::~ScoreItemPage() = default;

void ScoreItemPage::hide() {
    set_alpha(0);
    activePage = false;
}

void ScoreItemPage::slideTo(const core::Ref<core::Record>& end, double seconds) {
    motion::Animator::tween(core::Ref<core::Object>(this), seconds, end);
}

// The fade takes 0.05 s of a 1 s slide, so the page is out of sight long before it reaches x 0,
// which is the screen's edge and not a place beyond it. activePage drops at once, not when the
// slide ends.
void ScoreItemPage::hideLeft() {
    slideTo(_slideOutLeft, HIDE_SLIDE_SECONDS);
    utilities::plugins::AlphaFade::tween(this, 1, 0, HIDE_FADE_SECONDS);
    activePage = false;
}

void ScoreItemPage::hideRight() {
    slideTo(_slideOutRight, HIDE_SLIDE_SECONDS);
    utilities::plugins::AlphaFade::tween(this, 1, 0, HIDE_FADE_SECONDS);
    activePage = false;
}

// Starts from the left edge whichever side the page last left by. The fade waits 0.1 s and takes
// 0.1 s, so the page is opaque 0.2 s into the 0.5 s slide.
void ScoreItemPage::appearFromLeft() {
    set_x(0);
    slideTo(_slideToRest, APPEAR_SLIDE_SECONDS);
    utilities::plugins::AlphaFade::tween(this, 0, 1, APPEAR_FADE_SECONDS, APPEAR_FADE_DELAY);
    activePage = true;
}

void ScoreItemPage::appearFromRight() {
    set_x(orb::OrbG::width);
    slideTo(_slideToRest, APPEAR_SLIDE_SECONDS);
    utilities::plugins::AlphaFade::tween(this, 0, 1, APPEAR_FADE_SECONDS, APPEAR_FADE_DELAY);
    activePage = true;
}

core::Ref<ScoreItemPage> ScoreItemPage::nextOf(const std::vector<core::Ref<ScoreItemPage>>& pages,
                                               const core::Ref<ScoreItemPage>& current) {
    const auto at = std::find(pages.begin(), pages.end(), current);
    // The end test comes first, as at + 1 must not be formed from end(). Of three pages, index 1
    // leads to 2 and index 2 to 0; a page that isn't listed leads to pages[0].
    const size_t next = at == pages.end() || at + 1 == pages.end() ? 0 : static_cast<size_t>(at - pages.begin()) + 1;
    return pages[next];
}

core::Ref<ScoreItemPage> ScoreItemPage::previousOf(const std::vector<core::Ref<ScoreItemPage>>& pages,
                                                   const core::Ref<ScoreItemPage>& current) {
    const auto at = std::find(pages.begin(), pages.end(), current);
    size_t i = at == pages.end() ? 0 : static_cast<size_t>(at - pages.begin());
    // Wrapping before the subtraction keeps the unsigned index from going below zero: of three
    // pages, index 0 becomes 3 and answers pages[2]. With an empty list i stays 0, hence the need
    // for at least one page.
    if (i < 1) i = pages.size();
    return pages[i - 1];
}

core::Ref<ScoreItemPage> ScoreItemPage::leafOn(const std::vector<core::Ref<ScoreItemPage>>& pages,
                                               const core::Ref<ScoreItemPage>& current) {
    // Hiding comes before appearing because in a list of one page both act on the same page: the
    // appearance then has the last word and activePage ends true.
    current->hideLeft();
    core::Ref<ScoreItemPage> next = nextOf(pages, current);
    next->appearFromRight();
    return next;
}

core::Ref<ScoreItemPage> ScoreItemPage::leafBack(const std::vector<core::Ref<ScoreItemPage>>& pages,
                                                 const core::Ref<ScoreItemPage>& current) {
    current->hideRight();
    core::Ref<ScoreItemPage> previous = previousOf(pages, current);
    previous->appearFromLeft();
    return previous;
}

ScoreItemPage::HandLeaves ScoreItemPage::handLeavesOf(int32_t playerID) {
    using utilities::ButtonTypes;
    using utilities::InputHelper;
    return {
        InputHelper::pressed(playerID, ButtonTypes::Left) || InputHelper::justPressed(playerID, ButtonTypes::Left),
        InputHelper::pressed(playerID, ButtonTypes::Right) || InputHelper::justPressed(playerID, ButtonTypes::Right)};
}

core::Ref<core::Function> ScoreItemPage::reopener(core::Object& owner, bool& open) {
    core::WeakRef<core::Object> held(&owner);
    // The raw pointer points into the owner, so it may be followed only while the weak reference
    // still locks; a flag outside the owner wouldn't be covered by that check.
    bool* flag = &open;
    return core::make<core::Function>([held, flag](std::span<const core::Value>) {
        if (core::Ref<core::Object> alive = held.lock()) *flag = true;
        return core::Value();
    });
}

// The handler has to be the one made for this same flag, or the timer won't open it again. When
// one step leafs both ways, two timers share the handler and the second merely sets true again.
void ScoreItemPage::closeForCooldown(bool& open, double seconds, const core::Ref<core::Function>& reopen) {
    open = false;
    motion::Animator::timer(seconds)->onComplete(reopen);
}

void ScoreItemPage::initSprites() {
    for (const core::Ref<orb::OrbSprite>& child : _children) {
        // Laying out comes first, as the size is read on the next line: a 30 by 12 picture gets
        // the offset (15, 6). Without a front layer the children are still centred but not handed
        // over.
        layOutText(*child);
        child->offset->set(child->get_width() * 0.5, child->get_height() * 0.5);
        if (utilities::Globals::scoreScreenFrontLayer) utilities::Globals::scoreScreenFrontLayer->add(child);
    }
}

void ScoreItemPage::fill(const objects::Player&) {
    showTitle();
    initSprites();
}

core::Ref<orb::text::OrbText> ScoreItemPage::makeText(double fieldWidth, const char* alignment,
                                                      std::span<const std::string> samples) {
    // Laid out with a line of text, its picture has a line's height: a fill
    // then paints it over instead of making another.
    core::Ref<orb::text::OrbText> made = makeMenuText(fieldWidth, "0", kStatisticsTextSize);
    made->set_alignment(std::string(alignment));
    layOutAhead(*made, samples, "0");
    return made;
}

std::span<const std::string> ScoreItemPage::countSamples() {
    static const std::string digits[] = {"0123456789"};
    return digits;
}

void ScoreItemPage::makeTitle(const std::string& title, double fieldWidth, double x) {
    _title = makeText(fieldWidth, "center", {});
    _title->set_text(title);
    layOutText(*_title);
    _titleX = x;
    spriteList.push_back(_title);
}

core::Ref<orb::OrbSprite> ScoreItemPage::makeIcon(const std::string& strip, int32_t frameWidth, int32_t frameHeight,
                                                  const IconFrames& frames) {
    auto icon = core::make<orb::OrbSprite>();
    icon->loadGraphic(strip, true, frameWidth, frameHeight);
    for (const auto& [name, frame] : frames) icon->animation->add(name, std::vector<int32_t>{frame}, 0, true);
    if (!frames.empty()) icon->animation->play(frames.front().first);
    return icon;
}

void ScoreItemPage::reserveChildren(size_t count) {
    _children.reserve(count + 1);
    _childrenOffset.reserve(count + 1);
    while (_offsets.size() < count + 1) _offsets.push_back(core::make<orb::util::OrbPoint>());
}

void ScoreItemPage::showTitle() {
    // Handed to the front layer by the last fill: those shown again go back
    // with initSprites, the others would stay drawn where they last were.
    // Their slots stay for the ones to come, so nothing else moves.
    if (const core::Ref<orb::group::OrbGroup>& front = utilities::Globals::scoreScreenFrontLayer)
        for (const core::Ref<orb::OrbSprite>& child : _children) front->remove(child);
    // The two lists run in parallel, one offset per child by index, so they are emptied together.
    _children.clear();
    _childrenOffset.clear();
    if (_title) showChild(_title, _titleX, -18);
}

// The point kept for this place is overwritten rather than replaced: after showTitle the title
// holds place 0 and the next child place 1. Past the reserved room a new point is made.
void ScoreItemPage::showChild(const core::Ref<orb::OrbSprite>& child, double x, double y) {
    const size_t place = _children.size();
    if (place >= _offsets.size()) _offsets.push_back(core::make<orb::util::OrbPoint>());
    _offsets[place]->set(x, y);
    _children.push_back(child);
    _childrenOffset.push_back(_offsets[place]);
}

ScoreItemPage::IconFrames ScoreItemPage::numberedFrames(int32_t count) {
    IconFrames frames;
    for (int32_t i = 0; i < count; ++i) frames.emplace_back(std::to_string(i), i);
    return frames;
}

}  // namespace states::menuSubStates
