#pragma once
// Text helpers the menu's pages and rows share.

#include <cstdint>
#include <string>

#include "core/Object.h"

namespace orb {
class OrbSprite;
}
namespace orb::text {
class OrbText;
}

namespace states::menuSubStates {

// A text's size follows its text once it is laid out, which happens when it
// is next drawn; pages that centre a text on its place need the size at once.
// Other sprites are left alone.
void layOutText(orb::OrbSprite& sprite);

// A text of the menu's embedded font at (0, 0) in a box of the width, laid
// out.
core::Ref<orb::text::OrbText> makeMenuText(double fieldWidth, const std::string& text, int32_t size);

}  // namespace states::menuSubStates
