/*
 * Builds a menu page around one centred picture item and, at each update while the page is active,
 * turns an Accept or A press on any input into a change to the main menu.
 */
#include "states/menuSubStates/PicturePage.h"

#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "utilities/ButtonTypes.h"
#include "utilities/InputHelper.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(PicturePage, "states.menuSubStates.PicturePage", MenuSubState)

PicturePage::PicturePage(orb::OrbState* parent, const std::string& picture) : MenuSubState(parent) {
    pictureItem = core::make<MenuSubStateItem>(core::make<orb::OrbSprite>(0, 0, picture), middle->x, middle->y);
    spriteList = {pictureItem};
    initSprites();
}

PicturePage::~PicturePage() = default;

void PicturePage::update() {
    using utilities::ButtonTypes;
    using utilities::InputHelper;
    // A page that isn't active ignores the press, so pages updated alongside the shown one can't
    // start a change of their own.
    if (active &&
        (InputHelper::justPressedOnAny(ButtonTypes::Accept) || InputHelper::justPressedOnAny(ButtonTypes::A))) {
        hideDown();
        if (parentMenuState) switchTo(parentMenuState->main.get(), [](MenuSubState& page) { page.appearFromUp(); });
    }
    MenuSubState::update();
}

}  // namespace states::menuSubStates
