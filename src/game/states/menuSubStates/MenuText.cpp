/*
 * Runs calcFrame early on a sprite that proves to be a text, is marked dirty and has its text
 * field; makeMenuText does so before handing out its new text.
 */
#include "states/menuSubStates/MenuText.h"

#include "orb/OrbSprite.h"
#include "orb/text/OrbText.h"

namespace states::menuSubStates {

void layOutText(orb::OrbSprite& sprite) {
    auto* text = dynamic_cast<orb::text::OrbText*>(&sprite);
    if (text && text->dirty && text->get_textField()) text->calcFrame();
}

core::Ref<orb::text::OrbText> makeMenuText(double fieldWidth, const std::string& text, int32_t size) {
    auto made = core::make<orb::text::OrbText>(0, 0, fieldWidth, text, size, true);
    layOutText(*made);
    return made;
}

}  // namespace states::menuSubStates
