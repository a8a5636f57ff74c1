/*
 * Lays out menu texts at once, so that their size can be read before they are drawn, and tweens
 * the scale of sprites. The text helpers all go through layOutText.
 */
#include "states/menuSubStates/MenuLooks.h"

#include <string>
#include <utility>

#include "core/Record.h"
#include "motion/Animator.h"
#include "orb/OrbSprite.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"

namespace states::menuSubStates {

void layOutText(orb::OrbSprite& sprite) {
    // Pictures fail the cast and are skipped, and a text that is not dirty is not laid out again.
    auto* text = dynamic_cast<orb::text::OrbText*>(&sprite);
    if (text && text->dirty && text->get_textField()) text->calcFrame();
}

void layOutAhead(orb::text::OrbText& text, std::span<const std::string> samples, const std::string& shown) {
    for (const std::string& sample : samples) {
        text.set_text(sample);
        layOutText(text);
    }
    // The shown text goes last, so that no sample is left in the sprite.
    text.set_text(shown);
    layOutText(text);
}

core::Ref<orb::text::OrbText> makeMenuText(double fieldWidth, const std::string& text, int32_t size) {
    auto made = core::make<orb::text::OrbText>(0, 0, fieldWidth, text, size, true);
    layOutText(*made);
    return made;
}

void tweenScale(orb::OrbSprite& sprite, double scale, double seconds) {
    // The tween runs on the scale point, not on the sprite.
    if (!sprite.scale) return;
    motion::Animator::tween(sprite.scale, seconds,
                            core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{
                                {"x", scale}, {"y", scale}}));
}

}  // namespace states::menuSubStates
