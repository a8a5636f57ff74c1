/*
 * Clears an atlas entry's name, area and points on destroy, and registers its flags, points and
 * angle for access by name; the flags and the angle keep their values after destroy.
 */
#include "orb/util/loaders/TextureAtlasFrame.h"

namespace orb::util::loaders {

void TextureAtlasFrame::destroy() {
    name.reset();
    frame.reset();
    sourceSize = nullptr;
    offset = nullptr;
}

CORE_DEFINE_CLASS(TextureAtlasFrame, "orb.util.loaders.TextureAtlasFrame", core::Object, [](core::ClassInfo& c) {
    c.field("rotated", &TextureAtlasFrame::rotated);
    c.field("trimmed", &TextureAtlasFrame::trimmed);
    c.field("sourceSize", &TextureAtlasFrame::sourceSize);
    c.field("offset", &TextureAtlasFrame::offset);
    c.field("additionalAngle", &TextureAtlasFrame::additionalAngle);
    c.function("destroy", &TextureAtlasFrame::destroy);
})

}  // namespace orb::util::loaders
