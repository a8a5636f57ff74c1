/*
 * Passes the credits picture to PicturePage and keeps the base's pictureItem under a registered
 * field of its own, so both names refer to one item.
 */
#include "states/menuSubStates/Credits.h"

#include "states/menuSubStates/MenuSubStateItem.h"
#include "utilities/Graphics.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(Credits, "states.menuSubStates.Credits", PicturePage,
                  [](core::ClassInfo& c) { c.field("credits", &Credits::credits); })

Credits::Credits(orb::OrbState* parent) : PicturePage(parent, utilities::Graphics::mainCredits) {
    credits = pictureItem;
}

Credits::~Credits() = default;

}  // namespace states::menuSubStates
