// The operations that touch pixels: the frame pixels, stamping, colour
// replacement, the pixel test and the whole picture (`pixels`).
//
// Pictures are shared through the graphics cache: stamp and replaceColor
// change the entry's bitmap, so every sprite of that picture shows the
// change, and they make the tile-sheet data drop the frame bitmaps it keeps.

#include "core/Error.h"
#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"

namespace orb {

using platform::display::BitmapData;
using system::layer::frames::FrameType;

// stamp and replaceColor call this first because they then use the entry, its bitmap and the
// region without further checks. The operation's name goes into the error text.
void OrbSprite::requirePicture(const char* operation) const {
    if (!cachedGraphics || !cachedGraphics->bitmap || !region)
        throw core::Error(std::string("OrbSprite.") + operation + ": load a picture into the sprite first");
}

// Rebuilds framePixels from the current frame, and only when dirty is set: a change that leaves
// dirty alone goes on showing the old pixels. Without a frame it returns with dirty still set, so
// the work is done once a frame exists.
void OrbSprite::updateFramePixels() {
    if (!frame || !dirty) return;
    if (!flipX && !flipY && frame->type == FrameType::REGULAR) {
        // Painted straight into the bitmap, reused while its size fits.
        framePixels = frame->paintOnBitmap(framePixels.get());
    } else {
        // These bitmaps belong to the frame. Their pixels are copied into framePixels, so the
        // colour transform below changes this sprite's copy and not the frame's.
        core::Ref<BitmapData> source = flipX && flipY ? frame->getHVReversedBitmap()
                                       : flipX        ? frame->getHReversedBitmap()
                                       : flipY        ? frame->getVReversedBitmap()
                                                      : frame->getBitmap();
        // A bitmap of another size is disposed before it is replaced, so a pointer got earlier
        // from getOrbFrameBitmapData must not be kept across a change of frame size.
        if (!framePixels || framePixels->get_width() != frameWidth || framePixels->get_height() != frameHeight) {
            if (framePixels) framePixels->dispose();
            framePixels = core::make<BitmapData>(core::floatToInt(frame->sourceSize->x),
                                                 core::floatToInt(frame->sourceSize->y), true);
        }
        if (source) framePixels->copyPixels(*source, _flashRect, _flashPointZero);
    }
    // The tint is written into the pixels themselves, so a later change of colorTransform shows
    // only after dirty is set again.
    if (framePixels && useColorTransform && colorTransform) framePixels->colorTransform(_flashRect, *colorTransform);
    dirty = false;
}

// The sprite keeps ownership of the bitmap. The result is null while no frame has been painted.
BitmapData* OrbSprite::getOrbFrameBitmapData() {
    updateFramePixels();
    return framePixels.get();
}

// The argument is ignored: calcFrame(true) runs whatever the caller passes.
void OrbSprite::drawFrame(bool) { calcFrame(true); }

// Draws the brush's current frame into this sprite's picture. The position counts from the corner
// of the region, not of the picture: with a region starting at (32, 0), a stamp at (5, 5) lands on
// picture pixel (37, 5).
void OrbSprite::stamp(OrbSprite& brush, int32_t stampX, int32_t stampY) {
    requirePicture("stamp");
    brush.calcFrame(true);
    core::Ref<BitmapData> bitmap = brush.framePixels;
    if (!bitmap) throw core::Error("OrbSprite.stamp: the brush has no frame to stamp");
    BitmapData& picture = *cachedGraphics->bitmap;
    // Without turning, scaling or blending a plain pixel copy is enough. A brush with a positive
    // bakedRotationAngle may take this path at any angle; one with bakedRotationAngle 0 and angle
    // 90 goes through the matrix.
    if ((brush.angle == 0 || brush.bakedRotationAngle > 0) && brush.scale->x == 1 && brush.scale->y == 1 &&
        !brush.blend) {
        _flashPoint = platform::geom::Point(stampX + region->startX, stampY + region->startY);
        _flashRect2.width = bitmap->get_width();
        _flashRect2.height = bitmap->get_height();
        // The final true merges alpha, so transparent parts of the brush leave the picture as it
        // was.
        picture.copyPixels(*bitmap, _flashRect2, _flashPoint, nullptr, nullptr, true);
        // _flashRect2 is a member that outlives this call, so it goes back to the picture's size
        // after serving as the brush's rectangle.
        _flashRect2.width = picture.get_width();
        _flashRect2.height = picture.get_height();
    } else {
        // Turned and scaled about the brush's origin.
        _matrix.identity();
        // The order matters: the origin must sit at (0, 0) while scaling and turning, and is added
        // back afterwards. With origin (8, 8), scale 2 and a stamp at (0, 0) in a region at (0,
        // 0), the brush's pixel (8, 8) stays at (8, 8) and its corner moves to (-8, -8).
        _matrix.translate(-brush.origin->x, -brush.origin->y);
        _matrix.scale(brush.scale->x, brush.scale->y);
        if (brush.angle != 0) _matrix.rotate(brush.angle * M_PI / 180);
        _matrix.translate(stampX + region->startX + brush.origin->x, stampY + region->startY + brush.origin->y);
        picture.draw(*bitmap, &_matrix, nullptr, brush.blend.value_or(platform::display::BlendMode::NORMAL), nullptr,
                     brush.antialiasing);
    }
    resetFrameBitmapDatas();
}

// Compares all 32 bits, alpha included: 0x00FF0000 does not match an opaque red 0xFFFF0000. The
// result is empty when no positions were asked for, and holds an empty list when they were asked
// for but nothing matched. Positions are picture coordinates, not relative to the region.
std::optional<std::vector<core::Ref<util::OrbPoint>>> OrbSprite::replaceColor(int32_t oldColor, int32_t newColor,
                                                                              bool fetchPositions) {
    requirePicture("replaceColor");
    std::optional<std::vector<core::Ref<util::OrbPoint>>> positions;
    if (fetchPositions) positions.emplace();
    BitmapData& picture = *cachedGraphics->bitmap;
    picture.lock();
    // The whole of the sprite's region, wherever it starts in the picture.
    const int32_t right = region->startX + region->width;
    // Both ends are exclusive: a region starting at 16 with a size of 16 covers 16 to 31.
    const int32_t bottom = region->startY + region->height;
    for (int32_t row = region->startY; row < bottom; ++row) {
        for (int32_t column = region->startX; column < right; ++column) {
            if (picture.getPixel32(column, row) != static_cast<uint32_t>(oldColor)) continue;
            picture.setPixel32(column, row, static_cast<uint32_t>(newColor));
            if (positions) positions->push_back(util::OrbPoint::get(column, row));
            // Set only on a match, so this sprite's framePixels are rebuilt only when a pixel of
            // the region was replaced.
            dirty = true;
        }
    }
    picture.unlock();
    resetFrameBitmapDatas();
    return positions;
}

// Turns a world point into a pixel of the frame and tests its alpha. The point is given back with
// putWeak on every path, so a caller must not go on using a weak one.
bool OrbSprite::pixelsOverlapPoint(util::OrbPoint& point, int32_t mask, OrbCamera* camera) {
    if (!camera) camera = OrbG::camera.get();
    if (!camera) {
        point.putWeak();
        return false;
    }
    getScreenXY(_point.get(), camera);
    _point->subtractPoint(*offset);
    // With point.x 110, scroll.x 100 and a sprite at screen x 4 after the offset, the column is 6.
    // The coordinates must be read before putWeak releases the point.
    _flashPoint.x = point.x - camera->scroll->x - _point->x;
    _flashPoint.y = point.y - camera->scroll->y - _point->y;
    point.putWeak();
    // The right and bottom edges pass and read a pixel outside, which is 0.
    if (_flashPoint.x < 0 || _flashPoint.x > frameWidth || _flashPoint.y < 0 || _flashPoint.y > frameHeight)
        return false;
    updateFramePixels();
    if (!framePixels) return false;
    const uint32_t pixel = framePixels->getPixel32(core::floatToInt(_flashPoint.x), core::floatToInt(_flashPoint.y));
    // The top byte is the pixel's alpha, 0 to 255, scaled by the sprite's own. Alpha 128 on a
    // sprite of alpha 0.5 gives 64, which passes a mask of 64 but not 65. A mask of 0 accepts even
    // a transparent pixel.
    return mask <= (pixel >> 24) * alpha;
}

BitmapData* OrbSprite::get_pixels() const { return cachedGraphics ? cachedGraphics->bitmap.get() : nullptr; }

// Makes the whole bitmap the sprite's picture, as a single tile. A bitmap the cache already holds
// keeps its entry and key instead of getting a second one.
BitmapData* OrbSprite::set_pixels(const core::Ref<BitmapData>& pixels) {
    if (!pixels) throw core::Error("OrbSprite.set_pixels: the bitmap is null");
    std::optional<std::string> key = OrbG::bitmap->getCacheKeyFor(pixels.get());
    if (key) {
        set_cachedGraphics(OrbG::bitmap->get(*key));
    } else {
        // The entry holds this very bitmap, not a copy, and goes when the
        // last sprite lets go of it.
        key = OrbG::bitmap->getUniqueKey();
        set_cachedGraphics(OrbG::bitmap->addWithSpaces(Graphic(pixels), 0, 0, 1, 1, false, key));
        if (cachedGraphics) cachedGraphics->set_destroyOnNoUse(true);
    }
    // An existing region is reused, so each of its values is overwritten; a leftover start or
    // spacing would still describe the old picture.
    if (!region) region = core::make<system::layer::Region>();
    region->startX = 0;
    region->startY = 0;
    region->width = region->tileWidth = pixels->get_width();
    region->height = region->tileHeight = pixels->get_height();
    region->spacingX = 0;
    region->spacingY = 0;
    frameWidth = pixels->get_width();
    set_width(frameWidth);
    frameHeight = pixels->get_height();
    set_height(frameHeight);
    // Animations made for the old picture go first. The frame data and helpers are rebuilt only
    // now, with the region and sizes above already in place.
    animation->destroyAnimations();
    updateFrameData();
    resetHelpers();
    resetFrameBitmapDatas();
    return pixels.get();
}

// Needed after a write to the picture, because frame bitmaps made earlier still show the old
// pixels. Does nothing without a picture or tile sheet.
void OrbSprite::resetFrameBitmapDatas() {
    if (!cachedGraphics) return;
    if (core::Ref<system::layer::TileSheetData> sheet = cachedGraphics->get_tilesheet())
        sheet->destroyFrameBitmapDatas();
}

}  // namespace orb
