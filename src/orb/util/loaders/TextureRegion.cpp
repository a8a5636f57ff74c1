/*
 * Pairs a cache entry with an area of its picture. The constructor settles the size once, so a
 * later change of the entry's bitmap does not alter the region. clone goes through the same
 * constructor to get a separate Region on the same entry.
 */
#include "orb/util/loaders/TextureRegion.h"

#include <utility>

#include "core/Error.h"

namespace orb::util::loaders {

TextureRegion::TextureRegion(core::Ref<CachedGraphics> data, int32_t startX, int32_t startY, int32_t tileWidth,
                             int32_t tileHeight, int32_t spacingX, int32_t spacingY, int32_t width, int32_t height)
    : data(std::move(data)) {
    // The parameter of the same name has been moved from, so this check and the reading of the
    // bitmap must use the member.
    if (!this->data) throw core::Error("TextureRegion needs a cache entry to cut its region from");
    // A destroyed entry has no picture left to measure: its size reads as 0.
    const platform::display::BitmapData* bitmap = this->data->bitmap.get();
    // On a 256 by 128 picture, width 0 and height 32 give a region of 256 by 32; the start
    // position is not subtracted.
    if (width <= 0) width = bitmap ? bitmap->get_width() : 0;
    if (height <= 0) height = bitmap ? bitmap->get_height() : 0;
    region =
        core::make<system::layer::Region>(startX, startY, tileWidth, tileHeight, spacingX, spacingY, width, height);
}

// Reads region, which destroy sets to null, so it must be called before destroy.
core::Ref<TextureRegion> TextureRegion::clone() const {
    return core::make<TextureRegion>(data, region->startX, region->startY, region->tileWidth, region->tileHeight,
                                     region->spacingX, region->spacingY, region->width, region->height);
}

void TextureRegion::destroy() {
    data = nullptr;
    region = nullptr;
}

CORE_DEFINE_CLASS(TextureRegion, "orb.util.loaders.TextureRegion", core::Object, [](core::ClassInfo& c) {
    c.field("data", &TextureRegion::data);
    c.field("region", &TextureRegion::region);
    c.function("clone", &TextureRegion::clone);
    c.function("destroy", &TextureRegion::destroy);
})

}  // namespace orb::util::loaders
