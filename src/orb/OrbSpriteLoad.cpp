// Every way of giving a sprite its picture, and the frame data that follows
// from it.

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "core/Error.h"
#include "core/Number.h"
#include "core/Recycler.h"
#include "core/Trace.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/_OrbSprite/GraphicDefault.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/TexturePackerData.h"
#include "orb/util/loaders/TextureRegion.h"
#include "platform/display/BitmapData.h"

namespace orb {

using platform::display::BitmapData;
using system::layer::Region;
using util::loaders::CachedGraphics;
using util::loaders::TexturePackerData;
using util::loaders::TextureRegion;

namespace {

// A region with a new one's fields. One that nobody but the sprite holds
// (core::heldByNobodyElse, the recyclers' test) is set back in place, so a
// recycled particle or pick-up given its graphic again allocates nothing;
// one that others may read or change is left to them, and so is one of a
// derived kind, which a new one's fields would not describe.
void startFreshRegion(core::Ref<Region>& region) {
    // The null test comes first because the two tests after it dereference the region. The typeid
    // comparison asks for exactly Region, so an object of a subclass is replaced and not reset.
    const Region* held = region.get();
    if (!held || !core::heldByNobodyElse(*held) || typeid(*held) != typeid(Region)) {
        region = core::make<Region>();
        return;
    }
    // Start and spacing stay at 0 for both callers, which fill in the picture and tile sizes
    // themselves right after this call.
    region->startX = region->startY = 0;
    region->width = region->height = 0;
    region->tileWidth = region->tileHeight = 0;
    region->spacingX = region->spacingY = 0;
}

// What a graphic is called in trace lines.
std::string describe(const OrbSprite::Graphic& graphic) {
    using Kind = OrbSprite::Graphic::Kind;
    switch (graphic.kind()) {
        case Kind::AssetId:
            return "asset \"" + graphic.assetId() + "\"";
        case Kind::Class:
            // A graphic of the Class kind may still carry a null class, so the name is read only
            // behind this test.
            return graphic.pictureClass() ? "class " + graphic.pictureClass()->name() : "a class";
        case Kind::None:
            return "a null graphic";
        default:
            return "the graphic";
    }
}

const OrbSprite::Graphic& defaultGraphic() {
    // Built at the first call and kept, so every later call returns the same graphic. loadGraphic
    // compares a failed graphic's class with this one to tell whether the fallback itself has
    // failed.
    static const OrbSprite::Graphic graphic(&_OrbSprite::GraphicDefault::staticClass());
    return graphic;
}

}  // namespace

// Fetches or adds the cache entry, settles the frame size, describes the frame grid in region, and
// leaves it to updateFrameData to turn that grid into frames. The sizes passed in are wishes: a
// region graphic with tile sizes of its own overrides them.
OrbSprite* OrbSprite::loadGraphic(const Graphic& graphic, bool animated, int32_t width, int32_t height, bool unique,
                                  const Key& key) {
    // A value left over from a prerotated sheet would make isSimpleRender true at any angle, and
    // draw would then show the new picture unturned.
    bakedRotationAngle = 0;
    core::Ref<CachedGraphics> entry = OrbG::bitmap->addWithSpaces(graphic, 0, 0, 1, 1, unique, key);
    if (!entry || !entry->bitmap) {
        // A missing picture must not leave a sprite that cannot be drawn.
        if (graphic.kind() == Graphic::Kind::Class && graphic.pictureClass() == defaultGraphic().pictureClass())
            throw core::Error("OrbSprite.loadGraphic: the default picture cannot be loaded");
        core::trace("OrbSprite.loadGraphic: no picture for " + describe(graphic) + "; showing the default picture");
        // The call repeats itself at most once: a failure of the default picture's class throws
        // above instead of coming back here. The caller's animation flag, sizes and key are
        // dropped, as they were meant for the other picture.
        return loadGraphic(defaultGraphic());
    }
    set_cachedGraphics(entry);
    const int32_t pictureWidth = entry->bitmap->get_width();
    const int32_t pictureHeight = entry->bitmap->get_height();

    // An animated sheet without sizes is cut into square frames as tall as
    // the picture; a still picture is one frame of the whole picture. A size
    // that is given is kept even when larger than the picture.
    if (width == 0) {
        // A 128x32 picture with no sizes given yields 32x32 frames when animated and one 128x32
        // frame when still. A 16x64 animated one starts from 64, is cut back to 16 by the next
        // line, and the height then follows the width to 16.
        width = animated ? pictureHeight : pictureWidth;
        if (width > pictureWidth) width = pictureWidth;
    }
    if (height == 0) {
        height = animated ? width : pictureHeight;
        if (height > pictureHeight) height = pictureHeight;
    }

    if (graphic.kind() == Graphic::Kind::Region && graphic.region() && graphic.region()->region) {
        // The sprite takes a clone because the tile sizes are filled in below, and the graphic's
        // own region must not change with them. Filling them in also matters to updateFrameData,
        // which takes tile sizes of 0 as a request for the atlas's frames.
        region = graphic.region()->region->clone();
        if (region->tileWidth > 0) {
            width = region->tileWidth;
        } else {
            region->tileWidth = region->width;
        }
        if (region->tileHeight > 0) {
            height = region->tileHeight;
        } else {
            region->tileHeight = region->height;
        }
    } else {
        startFreshRegion(region);
        region->tileWidth = width;
        region->tileHeight = height;
        region->width = pictureWidth;
        region->height = pictureHeight;
    }

    frameWidth = width;
    set_width(width);
    frameHeight = height;
    set_height(height);
    // The animations belong to the previous picture, so they go before updateFrameData installs
    // the new frame list and puts the controller at frame 0.
    animation->destroyAnimations();
    updateFrameData();
    resetHelpers();
    return this;
}

// Shares the source's cache entry but clones its region, so that a later change to one sprite's
// grid does not reach the other.
OrbSprite* OrbSprite::loadGraphicFromSprite(OrbSprite& source) {
    region = source.region ? source.region->clone() : nullptr;
    bakedRotationAngle = source.bakedRotationAngle;
    set_cachedGraphics(source.cachedGraphics);
    frameWidth = source.frameWidth;
    set_width(frameWidth);
    frameHeight = source.frameHeight;
    set_height(frameHeight);
    if (bakedRotationAngle > 0) {
        set_width(source.get_width());
        set_height(source.get_height());
        centerOffsets(false);
    }
    updateFrameData();
    resetHelpers();
    antialiasing = source.antialiasing;
    // Copied last because updateFrameData sets the controller to frame 0, which would undo a
    // copied state.
    if (source.animation) animation->copyFrom(*source.animation);
    return this;
}

OrbSprite* OrbSprite::makeGraphic(int32_t width, int32_t height, int32_t color, bool unique, const Key& key) {
    bakedRotationAngle = 0;
    set_cachedGraphics(OrbG::bitmap->create(width, height, color, unique, key));
    // The region keeps the size asked for; the frame takes the bitmap's,
    // which differs when an entry of another size already had the key.
    startFreshRegion(region);
    region->width = width;
    region->height = height;
    // Without an entry or a bitmap the frame size becomes 0 by 0 instead of a null being
    // dereferenced, and without an entry updateFrameData returns at its first test.
    BitmapData* bitmap = cachedGraphics ? cachedGraphics->bitmap.get() : nullptr;
    frameWidth = bitmap ? bitmap->get_width() : 0;
    region->tileWidth = frameWidth;
    set_width(frameWidth);
    frameHeight = bitmap ? bitmap->get_height() : 0;
    region->tileHeight = frameHeight;
    set_height(frameHeight);
    animation->destroyAnimations();
    updateFrameData();
    resetHelpers();
    return this;
}

// Accepts either a cache entry that already carries atlas data or a bare atlas, whose picture is
// then looked up by asset name. Both ways end with cachedGraphics->data set, which updateFrameData
// needs to build the atlas's frames.
OrbSprite* OrbSprite::loadGraphicFromTexture(core::Object* data, bool unique, const Key& frameName) {
    bakedRotationAngle = 0;
    if (auto* entry = dynamic_cast<CachedGraphics*>(data)) {
        set_cachedGraphics(core::Ref<CachedGraphics>(entry));
        if (!entry->data) return nullptr;
    } else if (auto* atlas = dynamic_cast<TexturePackerData*>(data)) {
        core::Ref<CachedGraphics> entry =
            OrbG::bitmap->addWithSpaces(Graphic(atlas->assetName.value_or(std::string())), 0, 0, 1, 1, unique);
        if (!entry) {
            core::trace("OrbSprite.loadGraphicFromTexture: no picture for the atlas \"" +
                        atlas->assetName.value_or("null") + "\"");
            return nullptr;
        }
        set_cachedGraphics(entry);
        // The atlas is stored on the entry, not on the sprite, so other sprites holding this entry
        // see it too.
        entry->data = core::Ref<TexturePackerData>(atlas);
    } else {
        return nullptr;
    }
    // Tile sizes of 0 with atlas data make updateFrameData take the atlas's
    // frames.
    region = core::make<Region>();
    BitmapData* bitmap = cachedGraphics->bitmap.get();
    region->width = bitmap ? bitmap->get_width() : 0;
    region->height = bitmap ? bitmap->get_height() : 0;
    animation->destroyAnimations();
    updateFrameData();
    resetHelpers();
    // The name is chosen after updateFrameData, which would put the controller back to frame 0.
    // The size and pivot below are read after the choice.
    if (frameName) animation->set_frameName(frameName);
    set_width(frameWidth);
    set_height(frameHeight);
    // Puts the pivot at the middle of the frame: a 40x20 frame turns about (20, 10).
    origin->set(frameWidth * 0.5, frameHeight * 0.5);
    return this;
}

// Makes no sheet of turned copies. bakedRotationAngle stays at the 0 set by
// loadGraphicFromTexture, so draw turns the named frame with sine and cosine.
OrbSprite* OrbSprite::loadRotatedGraphicFromTexture(core::Object* data, const std::string& image, int32_t,
                                                    bool antialiasing, bool) {
    if (!loadGraphicFromTexture(data)) return nullptr;
    animation->set_frameName(image);
    this->antialiasing = antialiasing;
    return this;
}

// Cuts out the picture to turn, works out a grid of square cells, names the sheet by a cache key,
// draws the turned copies if that key is new, and then sets the sprite up on the sheet with one
// cell per frame.
OrbSprite* OrbSprite::loadRotatedGraphic(const Graphic& graphic, int32_t rotations, int32_t brushFrame,
                                         bool antialiasing, bool autoBuffer, const Key& key) {
    // The sheet has rows x columns cells with rows the integer square root:
    // no rotation at all would leave no row to divide by.
    if (rotations < 1)
        throw core::Error("OrbSprite.loadRotatedGraphic: rotations must be at least 1, not " +
                          std::to_string(rotations));
    // Truncated, so 16 rotations give 4 rows and 4 columns, while 10 give 3 rows and, rounded up
    // below, 4 columns: 12 cells for 10 angles.
    const int32_t rows = core::floatToInt(std::sqrt(static_cast<double>(rotations)));

    core::Ref<CachedGraphics> sourceEntry = OrbG::bitmap->addWithSpaces(graphic, 0, 0, 1, 1, false, key);
    if (!sourceEntry || !sourceEntry->bitmap) {
        core::trace("OrbSprite.loadRotatedGraphic: no picture for " + describe(graphic));
        return nullptr;
    }
    core::Ref<BitmapData> source = sourceEntry->bitmap;

    // The picture to be turned.
    core::Ref<BitmapData> brush;
    const Region* textureRegion =
        graphic.kind() == Graphic::Kind::Region && graphic.region() ? graphic.region()->region.get() : nullptr;
    if (textureRegion) {
        brush = core::make<BitmapData>(textureRegion->width, textureRegion->height, true, 0x00000000);
        _flashRect = platform::geom::Rectangle(textureRegion->startX, textureRegion->startY, textureRegion->width,
                                               textureRegion->height);
        brush->copyPixels(*source, _flashRect, _flashPointZero);
    } else if (brushFrame >= 0) {
        // Square frames as tall as the picture, counted along its rows.
        brush = core::make<BitmapData>(source->get_height(), source->get_height(), true, 0x00000000);
        int32_t frameX = brush->get_width() * brushFrame;
        int32_t frameY = 0;
        const int32_t sourceWidth = source->get_width();
        if (sourceWidth > 0 && frameX >= sourceWidth) {
            frameY = (frameX / sourceWidth) * brush->get_height();
            frameX %= sourceWidth;
        }
        _flashRect = platform::geom::Rectangle(frameX, frameY, brush->get_width(), brush->get_height());
        brush->copyPixels(*source, _flashRect, _flashPointZero);
    } else {
        // This is the cached bitmap itself, not a copy, so the code below may read from brush but
        // must not write to it.
        brush = source;
    }

    int32_t max = std::max(brush->get_width(), brush->get_height());
    // A square's diagonal is about 1.41 times its side, so a factor of 1.5 leaves room for the
    // corners at any angle: a 20x20 picture, 28.3 across, gets a cell of 30. Without the buffer,
    // turned corners reach past the cell.
    if (autoBuffer) max = core::floatToInt(max * 1.5);
    const int32_t columns = core::floatToInt(std::ceil(static_cast<double>(rotations) / rows));
    // The sprite's size carries the sheet's size, without gaps, for a while: the key and the
    // create call read it back, and the cell size replaces it further down. Cells of 30 with 16
    // rotations make 120 by 120.
    set_width(static_cast<double>(max) * columns);
    set_height(static_cast<double>(max) * rows);

    std::string sheetKey;
    bool suffixed = true;
    switch (graphic.kind()) {
        case Graphic::Kind::AssetId:
            sheetKey = graphic.assetId();
            break;
        case Graphic::Kind::Class:
            sheetKey = graphic.pictureClass()->name();
            break;
        case Graphic::Kind::Bitmap:
            if (!key) return nullptr;
            sheetKey = *key;
            break;
        case Graphic::Kind::Region: {
            const CachedGraphics* regionEntry = graphic.region() ? graphic.region()->data.get() : nullptr;
            if (!regionEntry || !textureRegion) return nullptr;
            sheetKey = regionEntry->key.value_or("null") + ":" + std::to_string(textureRegion->startX) + ":" +
                       std::to_string(textureRegion->startY) + ":" + std::to_string(textureRegion->width) + ":" +
                       std::to_string(textureRegion->height) + ":" + std::to_string(rotations);
            // A region's key already holds its place, size and rotation count, so the general
            // suffix is left off.
            suffixed = false;
            break;
        }
        default:
            // A bare bitmap or a cache entry names no sheet.
            return nullptr;
    }
    if (suffixed) {
        // Appends frame, sheet size and rotation count, for example ":-1:120x120:16", so that
        // sheets made from one picture with different settings do not share an entry.
        for (const std::string& part :
             {std::to_string(brushFrame), core::formatFloat(get_width()) + "x" + core::formatFloat(get_height()),
              std::to_string(rotations)})
            sheetKey.append(":").append(part);
    }

    // Asked before create, which enters the key in the cache; afterwards a new sheet could not be
    // told from a finished one. Drawing onto a finished sheet again would blend its
    // half-transparent edges a second time.
    const bool skip = OrbG::bitmap->checkCache(sheetKey);
    // Adds one pixel between neighbouring cells: 120 by 120 with 4 columns and 4 rows becomes 123
    // by 123.
    set_cachedGraphics(OrbG::bitmap->create(core::floatToInt(get_width()) + columns - 1,
                                            core::floatToInt(get_height()) + rows - 1, 0x00000000, true, sheetKey));
    // 16 rotations give 22.5 degrees a step. A value above 0 also makes isSimpleRender ignore the
    // sprite's angle.
    bakedRotationAngle = 360.0 / rotations;

    if (!skip && cachedGraphics && cachedGraphics->bitmap) {
        // Cells on a grid of pitch max + 1, a transparent pixel between them,
        // numbered row by row; every cell is drawn, the last ones past 360.
        const int32_t halfBrushWidth = core::floatToInt(brush->get_width() * 0.5);
        const int32_t halfBrushHeight = core::floatToInt(brush->get_height() * 0.5);
        const int32_t middle = core::floatToInt(max * 0.5);
        double turn = 0;
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < columns; ++column) {
                _matrix.identity();
                // The order matters: the picture's middle moves to the origin, the turn happens
                // there, and the result moves to the middle of its cell. Turning after the last
                // move would swing the copy around the sheet's corner. With cells of 30, column 2
                // has its middle at 15 + 2 * 31 = 77.
                _matrix.translate(-halfBrushWidth, -halfBrushHeight);
                _matrix.rotate(turn * M_PI / 180);
                _matrix.translate(middle + column * (max + 1), middle + row * (max + 1));
                turn += bakedRotationAngle;
                cachedGraphics->bitmap->draw(*brush, &_matrix, nullptr, platform::display::BlendMode::NORMAL, nullptr,
                                             antialiasing);
            }
        }
    }

    frameWidth = frameHeight = max;
    set_width(max);
    set_height(max);
    // The spacing of 1 matches the gap left between the cells; without it each further frame would
    // be cut one pixel more off its place.
    region = core::make<Region>(0, 0, max, max, 1, 1);
    BitmapData* sheet = cachedGraphics ? cachedGraphics->bitmap.get() : nullptr;
    region->width = sheet ? sheet->get_width() : 0;
    region->height = sheet ? sheet->get_height() : 0;
    this->antialiasing = antialiasing;
    updateFrameData();
    // Must follow updateFrameData, which sets the size to the whole frame. The buffered cell is
    // larger than the picture, so the size goes back to the unturned picture's, 20x20 in a cell of
    // 30.
    if (autoBuffer) {
        set_width(brush->get_width());
        set_height(brush->get_height());
        centerOffsets(false);
    }
    animation->createPrerotated();
    resetHelpers();
    return this;
}

// Rebuilds the frame list from the entry and the region, then shows the first frame. With no
// entry, region or tile sheet it returns early and leaves the earlier frame data in place.
void OrbSprite::updateFrameData() {
    if (!cachedGraphics || !region) return;
    core::Ref<system::layer::TileSheetData> sheet = cachedGraphics->get_tilesheet();
    if (!sheet) return;
    // Atlas data alone is not enough: a region with a tile size is cut as a grid even when the
    // entry carries an atlas.
    if (cachedGraphics->data && region->tileWidth == 0 && region->tileHeight == 0) {
        framesData = sheet->getTexturePackerFrames(*cachedGraphics->data);
    } else {
        framesData = sheet->getSpriteSheetFrames(*region);
    }
    frames = framesData ? static_cast<int32_t>(framesData->frames.size()) : 0;
    animation->set_frameIndex(0);
    // An empty list sets a null frame, which draw checks for before it adds a tile.
    set_frame(frames > 0 ? framesData->frames[0] : nullptr);
    // Any size set before this call is lost, so callers that want one other than the frame's must
    // set it afterwards.
    set_width(frameWidth);
    set_height(frameHeight);
}

// With false, as draw calls it, this just makes sure there is a picture. The pixel copy is brought
// up to date when asked for with true, and then only if there is a frame and something has changed
// since the last copy.
void OrbSprite::calcFrame(bool updatePixels) {
    if (!cachedGraphics) loadGraphic(defaultGraphic());
    if (!updatePixels) return;
    if (!frame || !dirty) return;
    updateFramePixels();
}

}  // namespace orb
