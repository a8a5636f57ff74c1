#pragma once
// What the menu's pages and rows share about how their sprites look.

#include <cstdint>
#include <span>
#include <string>

#include "core/Object.h"

namespace orb {
class OrbSprite;
}
namespace orb::text {
class OrbText;
}

namespace states::menuSubStates {

// A menu entry that is not highlighted is drawn at this alpha.
constexpr double PLAIN_ALPHA = 0.5;
// Seconds a highlight takes to grow or shrink, and to fade.
constexpr double LOOK_SCALE_SECONDS = 0.2;
constexpr double LOOK_FADE_SECONDS = 0.1;

// A text's size follows its text once it is laid out, which happens when it
// is next drawn; pages that centre a text on its place need the size at once.
// Other sprites are left alone.
void layOutText(orb::OrbSprite& sprite);

// Lays the text out with each sample in turn, then with `shown`: its field,
// its layout and the font then hold room for any text no longer than the
// samples and of their letters, so that showing one later only paints the
// text's picture over, as long as it takes as many lines as `shown`.
void layOutAhead(orb::text::OrbText& text, std::span<const std::string> samples, const std::string& shown);

// A text of the menu's embedded font at (0, 0) in a box of the width, laid
// out.
core::Ref<orb::text::OrbText> makeMenuText(double fieldWidth, const std::string& text, int32_t size);

// Grows or shrinks the sprite to the scale (both axes) over the seconds with
// the tween library's default ease.
void tweenScale(orb::OrbSprite& sprite, double scale, double seconds);

}  // namespace states::menuSubStates
