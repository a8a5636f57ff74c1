#include "orb/system/layer/Region.h"

#include "core/Number.h"

namespace orb::system::layer {

Region::Region(int32_t startX, int32_t startY, int32_t tileWidth, int32_t tileHeight, int32_t spacingX,
               int32_t spacingY, int32_t width, int32_t height)
    : startX(startX),
      startY(startY),
      width(width),
      height(height),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      spacingX(spacingX),
      spacingY(spacingY) {}

namespace {

// How many frames of `tile` plus `spacing` fit into `area` plus `spacing`.
// A spacing that cancels the frame size leaves no step to count by: such a
// grid holds no frame, rather than an infinite or undefined count.
int32_t framesAlong(int32_t area, int32_t tile, int32_t spacing) {
    if (tile == 0) return 1;
    int32_t step = core::wrapAdd(tile, spacing);
    if (step == 0) return 0;
    return core::floatToInt(static_cast<double>(core::wrapAdd(area, spacing)) / static_cast<double>(step));
}

}  // namespace

int32_t Region::get_numTiles() const { return core::wrapMul(get_numRows(), get_numCols()); }

int32_t Region::get_numRows() const { return framesAlong(height, tileHeight, spacingY); }

int32_t Region::get_numCols() const { return framesAlong(width, tileWidth, spacingX); }

core::Ref<Region> Region::clone() const {
    return core::make<Region>(startX, startY, tileWidth, tileHeight, spacingX, spacingY, width, height);
}

CORE_DEFINE_CLASS(Region, "orb.system.layer.Region", core::Object, [](core::ClassInfo& c) {
    c.field("startX", &Region::startX);
    c.field("startY", &Region::startY);
    c.field("width", &Region::width);
    c.field("height", &Region::height);
    c.field("tileWidth", &Region::tileWidth);
    c.field("tileHeight", &Region::tileHeight);
    c.field("spacingX", &Region::spacingX);
    c.field("spacingY", &Region::spacingY);
    c.accessor("numTiles", &Region::get_numTiles);
    c.accessor("numRows", &Region::get_numRows);
    c.accessor("numCols", &Region::get_numCols);
    c.function("clone", &Region::clone);
})

}  // namespace orb::system::layer
