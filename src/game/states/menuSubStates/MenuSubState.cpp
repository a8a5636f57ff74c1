/*
 * Places a menu page's sprites, slides them in and out and hands over to the next page. A derived
 * page fills spriteList and then calls initSprites, which hides the sprites and adds them to the
 * parent. An entrance sets each sprite at an edge, tweens it to its base place and starts a timer;
 * the page turns active when the timer runs out. A hide makes the page inactive at once and raises
 * _hides, the count that tells a timer of an earlier entrance from the present one. The item's
 * jolt follows each slide, in or out.
 */
#include "states/menuSubStates/MenuSubState.h"

#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "core/Number.h"
#include "core/Record.h"
#include "core/Recycler.h"
#include "core/Trace.h"
#include "motion/Animator.h"
#include "motion/actuators/GenericActuator.h"
#include "motion/easing/Cubic.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/group/OrbGroup.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/DebuggerFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/menuSubStates/MenuLooks.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"
#include "utilities/plugins/Shake.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(MenuSubState, "states.menuSubStates.MenuSubState", core::Object, [](core::ClassInfo& c) {
    c.field("debugCurrentSprite", &MenuSubState::debugCurrentSprite);
    c.field("middle", &MenuSubState::middle);
    c.field("active", &MenuSubState::active);
    c.field("timeBetween", &MenuSubState::timeBetween);
    c.field("timeForEach", &MenuSubState::timeForEach);
    c.field("timeMaxRandomDelay", &MenuSubState::timeMaxRandomDelay);
    c.function("update", &MenuSubState::update);
    c.function("appear", &MenuSubState::appear);
    c.function("appearFromUp", &MenuSubState::appearFromUp);
    c.function("appearFromDown", &MenuSubState::appearFromDown);
    c.function("appearFromDownWithoutDelay", &MenuSubState::appearFromDownWithoutDelay);
    c.function("appearFromLeft", &MenuSubState::appearFromLeft);
    c.function("appearFromRight", &MenuSubState::appearFromRight);
    c.function("hide", &MenuSubState::hide);
    c.function("hideUp", &MenuSubState::hideUp);
    c.function("hideDown", &MenuSubState::hideDown);
    c.function("hideLeft", &MenuSubState::hideLeft);
    c.function("hideRight", &MenuSubState::hideRight);
    c.function("initSprites", &MenuSubState::initSprites);
})

namespace {

core::Ref<core::Record> pagePosition(std::initializer_list<std::pair<std::string, core::Value>> fields) {
    return core::make<core::Record>(fields);
}

// The pages' one ease, shared by all their slides: an ease keeps no state.
const core::Ref<motion::easing::IEasing>& pageEase() {
    // Made at the first call and never deleted, so the reference handed out stays good until the
    // program ends.
    static auto* ease = new core::Ref<motion::easing::IEasing>(motion::easing::Cubic::get_easeInOut());
    return *ease;
}

double pageRandomDelay(double bound) { return utilities::Globals::randomFloat() * bound; }

}  // namespace

// Wraps a plain body for the tween library: the arguments are ignored and an empty value is
// returned.
core::Ref<core::Function> MenuSubState::pageCallback(std::function<void()> body) {
    return core::make<core::Function>([body = std::move(body)](std::span<const core::Value>) {
        body();
        return core::Value();
    });
}

// The parent's kind decides where initSprites adds the sprites; a null parent matches neither
// cast, and the sprites are then added nowhere.
MenuSubState::MenuSubState(orb::OrbState* parent) {
    if (auto* menu = dynamic_cast<MenuState*>(parent))
        parentMenuState = menu;
    else if (auto* play = dynamic_cast<PlayState*>(parent))
        parentPlayState = play;
    // Rounded down to whole pixels: a width of 641 gives 320, not 320.5.
    middle = core::make<orb::util::OrbPoint>(std::floor(orb::OrbG::width * 0.5), std::floor(orb::OrbG::height * 0.5));
    // The page owns the handler, so a strong reference in it would keep the page alive for good.
    // The weak one also lets a timer outlast the page and then do nothing.
    core::WeakRef<MenuSubState> page(this);
    _entranceHandler = core::make<core::Function>([page](std::span<const core::Value> arguments) {
        core::Ref<MenuSubState> self = page.lock();
        if (self && !arguments.empty() && static_cast<uint32_t>(arguments[0].asInt()) == self->_hides) self->appear();
        return core::Value();
    });
    _entranceArguments = core::make<core::Array>();
    // The list carries one value, the hide count, so pushing it later needs no new room.
    _entranceArguments->items.reserve(1);
    // What every entrance shares is made with the first page rather than at
    // the first entrance, which may be a match's results.
    pageEase();
    utilities::plugins::Shake::shakeFunction();
}

MenuSubState::~MenuSubState() = default;

void MenuSubState::initSprites() {
    for (const core::Ref<MenuSubStateItem>& item : spriteList) {
        orb::OrbSprite& sprite = *item->sprite;
        sprite.set_x(item->baseX);
        sprite.set_y(item->baseY);
        sprite.set_visible(false);
        // Comes before the offset, which is taken from the size: a text has its right size only
        // once laid out. Half the size as offset makes x and y the sprite's centre.
        layOutText(sprite);
        sprite.offset->set(sprite.get_width() * 0.5, sprite.get_height() * 0.5);
        if (parentMenuState) parentMenuState->add(item->sprite);
        if (parentPlayState && utilities::Globals::scoreScreenLayer)
            utilities::Globals::scoreScreenLayer->add(item->sprite);
    }
}

void MenuSubState::appear() { active = true; }

// The timer carries the hide count of its start. A page that enters at count 0, hides and enters
// again has two timers, with 0 and 1; the first finds _hides at 1 and does nothing. This is why a
// list still held by a timer is not reused: writing 1 into it would let the first timer turn the
// page active too early.
void MenuSubState::appearAfter(double seconds) {
    // The page's list is free once no timer holds it.
    core::Ref<core::Array> arguments = core::heldByNobodyElse(*_entranceArguments)
                                           ? _entranceArguments
                                           : motion::actuators::GenericActuator::argumentList();
    arguments->items.clear();
    arguments->push(core::Value(static_cast<int32_t>(_hides)));
    motion::Animator::timer(seconds)->onComplete(_entranceHandler, arguments);
}

void MenuSubState::slideToRest(const MenuSubStateItem& item, double duration, double delay) {
    // Written afresh for each slide, so a base place changed since the last entrance is followed.
    item.restingPlace->set("x", item.baseX);
    item.restingPlace->set("y", item.baseY);
    motion::Animator::tween(item.sprite, duration, item.restingPlace)
        ->ease(pageEase())
        ->onComplete(utilities::plugins::Shake::shakeFunction(), item.joltArguments)
        ->delay(delay);
}

void MenuSubState::appearFrom(bool vertical, double edge, bool withRandomDelay) {
    // The last sprite lands after at most the longest delay plus one slide, and the page turns
    // active 0.1 seconds later. Were the two times 0.3 and 0.5, that is 0.9 against 0.8. Without
    // random delays the wait is the same.
    appearAfter(timeForEach + timeMaxRandomDelay + 0.1);
    _mostSlidIn.held(spriteList.size());
    for (const core::Ref<MenuSubStateItem>& item : spriteList) {
        orb::OrbSprite& sprite = *item->sprite;
        // Both coordinates are set, since an earlier hide may have left the sprite off on the
        // other axis; the slide then runs straight.
        sprite.set_x(vertical ? item->baseX : edge);
        sprite.set_y(vertical ? edge : item->baseY);
        sprite.set_visible(true);
        slideToRest(*item, timeForEach, withRandomDelay ? pageRandomDelay(timeMaxRandomDelay) : 0);
    }
}

// With a height of 480 a sprite's centre starts at 720 or -720, so one less than a screen tall
// begins wholly outside.
void MenuSubState::appearFromUp() { appearFrom(true, -1.5 * orb::OrbG::height, true); }
void MenuSubState::appearFromDown() { appearFrom(true, 1.5 * orb::OrbG::height, true); }
void MenuSubState::appearFromDownWithoutDelay() { appearFrom(true, 1.5 * orb::OrbG::height, false); }
void MenuSubState::appearFromLeft() { appearFrom(false, -1.5 * orb::OrbG::width, true); }
void MenuSubState::appearFromRight() { appearFrom(false, 1.5 * orb::OrbG::width, true); }

void MenuSubState::hide() {
    // Stops shakes before hideAlong starts its slides; a shake meant to be seen while leaving must
    // be started after the hide.
    for (const core::Ref<MenuSubStateItem>& item : spriteList) utilities::plugins::Shake::stop(item->sprite.get());
    active = false;
    // A page that leaves before its entrance has finished stays inactive:
    // otherwise it would answer input off the screen.
    ++_hides;
    utilities::Sound::PlayRandomSound(utilities::Sound::MenuSurpriseShortSounds, HIDE_VOLUME);
}

// One coordinate is tweened and the other kept. The sprites stay visible, merely out of view,
// until the next entrance places them anew.
void MenuSubState::hideAlong(const char* coordinate, double target) {
    hide();
    for (const core::Ref<MenuSubStateItem>& item : spriteList) {
        motion::Animator::tween(item->sprite, timeForEach, pagePosition({{coordinate, target}}))
            ->ease(pageEase())
            ->onComplete(utilities::plugins::Shake::shakeFunction(), item->joltArguments)
            ->delay(pageRandomDelay(timeMaxRandomDelay));
    }
}

void MenuSubState::hideUp() { hideAlong("y", -1.5 * orb::OrbG::height); }
void MenuSubState::hideDown() { hideAlong("y", 1.5 * orb::OrbG::height); }
void MenuSubState::hideLeft() { hideAlong("x", -1.5 * orb::OrbG::width); }
void MenuSubState::hideRight() { hideAlong("x", 1.5 * orb::OrbG::width); }

// Does not hide this page; the caller does that first. The target is held weakly during the wait,
// so if it is destroyed meanwhile, the operation is not run.
void MenuSubState::switchTo(MenuSubState* target, PageOperation operation) {
    if (!target) return;
    core::WeakRef<MenuSubState> page(target);
    motion::Animator::timer(SWITCH_SECONDS)->onComplete(pageCallback([page, operation = std::move(operation)] {
        if (core::Ref<MenuSubState> next = page.lock()) operation(*next);
    }));
}

void MenuSubState::shakeItem(const MenuSubStateItem* item) {
    if (item && item->sprite) utilities::plugins::Shake::shake(item->sprite.get(), SHAKE_INTENSITY, SHAKE_SECONDS);
}

// Serves only for placing sprites by hand: with the debugger showing, held arrow keys move the
// picked sprite one pixel per update.
void MenuSubState::update() {
    if (!active || !orb::OrbG::debugger || !orb::OrbG::debugger->visible || !orb::OrbG::keys) return;
    if (spriteList.empty()) return;
    orb::input::keyboard::OrbKeyboard& keys = *orb::OrbG::keys;
    // An index outside the list falls back to the first sprite; the list is known not to be empty
    // here.
    if (debugCurrentSprite < 0 || static_cast<size_t>(debugCurrentSprite) >= spriteList.size()) debugCurrentSprite = 0;
    orb::OrbSprite& picked = *spriteList[static_cast<size_t>(debugCurrentSprite)]->sprite;
    if (keys.anyPressed({"LEFT"})) picked.set_x(picked.x - 1);
    if (keys.anyPressed({"RIGHT"})) picked.set_x(picked.x + 1);
    if (keys.anyPressed({"UP"})) picked.set_y(picked.y - 1);
    if (keys.anyPressed({"DOWN"})) picked.set_y(picked.y + 1);
    if (keys.anyJustPressed({"TAB"}))
        debugCurrentSprite = (debugCurrentSprite + 1) % static_cast<int32_t>(spriteList.size());
    if (keys.anyJustPressed({"P"})) {
        std::string places;
        for (size_t i = 0; i < spriteList.size(); ++i) {
            const orb::OrbSprite& sprite = *spriteList[i]->sprite;
            // Places are given from the middle, the form in which pages set them: QUIT of the main
            // menu, at rest, is entry 4 with x 0 and y 95.
            places += "[" + std::to_string(i) + "] " + core::formatFloat(sprite.x - middle->x) + " " +
                      core::formatFloat(sprite.y - middle->y) + "\n";
        }
        core::trace(places + "--------\n");
    }
}

}  // namespace states::menuSubStates
