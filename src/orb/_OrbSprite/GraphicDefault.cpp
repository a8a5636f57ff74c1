/*
 * Decodes the embedded default picture once, on first use, and gives each instance its own copy of
 * the pixels, so drawing on one instance does not change another. A failed decode is replaced by a
 * plain square and is not tried again.
 */
#include "orb/_OrbSprite/GraphicDefault.h"

#include "core/Trace.h"
#include "platform/display/PngCodec.h"
#include "platform/system/EmbeddedResources.h"

namespace orb::_OrbSprite {

namespace {

// Decoded once; every instance copies these pixels.
const platform::display::BitmapData& decodedPicture() {
    static const core::Ref<platform::display::BitmapData> picture = [] {
        core::Ref<platform::display::BitmapData> decoded =
            platform::display::PngCodec::decode(platform::system::EmbeddedResources::get(GraphicDefault::RESOURCE));
        // An empty picture counts as a failure too, since the constructor takes its size from
        // here.
        if (decoded && decoded->get_width() > 0 && decoded->get_height() > 0) return decoded;
        // Without its resource the program still has something to show.
        core::trace(std::string("GraphicDefault: the embedded picture ") + GraphicDefault::RESOURCE +
                    " is missing or unreadable; using a plain 16 x 16 square");
        return core::make<platform::display::BitmapData>(16, 16, true, 0xFFFF00FF);
    }();
    return *picture;
}

}  // namespace

// The fill colour does not survive: the copy below covers the whole bitmap, which has the same
// size as the picture.
GraphicDefault::GraphicDefault(int32_t, int32_t, bool transparent, uint32_t fillColor)
    : BitmapData(decodedPicture().get_width(), decodedPicture().get_height(), transparent, fillColor) {
    const platform::display::BitmapData& picture = decodedPicture();
    copyPixels(picture, picture.get_rect(), platform::geom::Point(0, 0));
}

CORE_DEFINE_CLASS(GraphicDefault, "orb._OrbSprite.GraphicDefault", platform::display::BitmapData)

}  // namespace orb::_OrbSprite
