/*
 * Passes the instructions picture to PicturePage, then stores the base's pictureItem in the
 * registered field instructions; both references share one item, so a change through either shows
 * in both.
 */
#include "states/menuSubStates/Instructions.h"

#include "states/menuSubStates/MenuSubStateItem.h"
#include "utilities/Graphics.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(Instructions, "states.menuSubStates.Instructions", PicturePage,
                  [](core::ClassInfo& c) { c.field("instructions", &Instructions::instructions); })

Instructions::Instructions(orb::OrbState* parent) : PicturePage(parent, utilities::Graphics::mainInstructions) {
    instructions = pictureItem;
}

Instructions::~Instructions() = default;

}  // namespace states::menuSubStates
