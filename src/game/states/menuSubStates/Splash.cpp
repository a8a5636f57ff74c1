/*
 * Shows five pictures, sends them in one after another, and waits for a button that leads to the
 * main menu. The constructor sets the resting places, appearCustom throws the pictures off the
 * screen and slides them back, and update acts on input only while the page is active. The order
 * of spriteList ties these together, since it decides who enters first.
 */
#include "states/menuSubStates/Splash.h"

#include <span>

#include "core/Record.h"
#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"
#include "utilities/Sound.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(Splash, "states.menuSubStates.Splash", MenuSubState, [](core::ClassInfo& c) {
    c.field("zorp", &Splash::zorp);
    c.field("vroktz", &Splash::vroktz);
    c.field("exclamation1", &Splash::exclamation1);
    c.field("exclamation2", &Splash::exclamation2);
    c.field("start", &Splash::start);
    c.function("appearCustom", &Splash::appearCustom);
})

namespace {

core::Ref<MenuSubStateItem> picture(const std::string& id, double x, double y) {
    return core::make<MenuSubStateItem>(core::make<orb::OrbSprite>(0, 0, id), x, y);
}

}  // namespace

Splash::Splash(orb::OrbState* parent) : MenuSubState(parent) {
    using utilities::Graphics;
    zorp = picture(Graphics::splashZorp, middle->x, middle->y - 52);
    vroktz = picture(Graphics::splashVroktz, middle->x - 33, middle->y + 2);
    exclamation1 = picture(Graphics::splashExclamation, middle->x + 87, middle->y + 2);
    exclamation2 = picture(Graphics::splashExclamation, middle->x + 121, middle->y + 2);
    start = picture(Graphics::splashStart, middle->x, middle->y + 54);
    // This order is the order of the entrance in appearCustom.
    spriteList = {zorp, vroktz, exclamation1, exclamation2, start};
    initSprites();
}

Splash::~Splash() = default;

void Splash::appearCustom() {
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    // Only these coordinates are set: the others stay where the page left
    // them, so after the main menu's back the prompt flies in from the lower
    // left.
    zorp->sprite->set_x(-w);
    vroktz->sprite->set_x(-w);
    for (MenuSubStateItem* mark : {exclamation1.get(), exclamation2.get()}) {
        mark->sprite->set_x(w);
        mark->sprite->set_y(-h * 0.5);
    }
    start->sprite->set_y(h * 2);

    // The step is added before use, so the first picture sets off at timeBetween and the fifth at
    // 5 * timeBetween. The page then takes input at 5 * timeBetween + 1 seconds.
    double t = 0;
    for (const core::Ref<MenuSubStateItem>& item : spriteList) {
        t += timeBetween;
        item->sprite->set_visible(true);
        slideToRest(*item, timeForEach, t);
        // The timer gets the same t as the slide, which pairs each sound with its own picture.
        motion::Animator::timer(t)->onComplete(core::make<core::Function>([](std::span<const core::Value>) {
            utilities::Sound::PlayRandomSound(utilities::Sound::MenuBlurpSounds);
            return core::Value();
        }));
    }
    appearAfter(t + SETTLE_SECONDS);
}

void Splash::update() {
    using utilities::ButtonTypes;
    using utilities::InputHelper;
    // Accept counts while held: a key still down from the page before leaves
    // at the first active step.
    if (active &&
        (InputHelper::pressedOnAny(ButtonTypes::Accept) || InputHelper::justPressedOnAny(ButtonTypes::StartButton))) {
        hideLeft();
        // Without a parent menu state there is no page to switch to, yet the leaving slide and the
        // shake still run.
        if (parentMenuState) switchTo(parentMenuState->main.get(), [](MenuSubState& page) { page.appearFromRight(); });
        shakeItem(start.get());
    }
    // Runs at every step, whether or not the page is active or was just left.
    MenuSubState::update();
}

}  // namespace states::menuSubStates
