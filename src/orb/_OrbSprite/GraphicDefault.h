#pragma once
// The picture of a sprite that is drawn before any picture was loaded: a
// 16 x 16 picture with an alpha channel, embedded in the program. A picture
// class: the graphics cache makes an instance to fill the entry keyed by the
// class's dotted name.

#include <cstdint>

#include "platform/display/BitmapData.h"

namespace orb::_OrbSprite {

class GraphicDefault : public platform::display::BitmapData {
    CORE_CLASS(GraphicDefault)
public:
    static constexpr const char* RESOURCE = "__ASSET__:bitmap_orb__OrbSprite_GraphicDefault";

    // The size asked for is not used: the picture is always the resource's
    // size.
    explicit GraphicDefault(int32_t width = 0, int32_t height = 0, bool transparent = true,
                            uint32_t fillColor = 0xFFFFFFFF);
};

}  // namespace orb::_OrbSprite
