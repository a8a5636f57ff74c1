// Drawing a tile map into its cameras: one buffer per camera position that
// says how many cells one screen shows, per-cell tile ids, and the upkeep of
// both across scale changes, resizes and edits.

#include <algorithm>
#include <cmath>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

namespace orb::tile {

// Puts the map's visible cells on screen by walking the camera list and appending one record per
// shown tile to a draw item of each visible, existing camera. A buffer per camera slot tells how
// many columns and rows to cover; it is made on first draw and later replaced, resized or dropped
// by the resize, scale and reset methods. Tile ids come from _rectIDs, which updateFrameData fills
// and updateTile keeps in step with the map data, with -1 for a cell that shows nothing. Drawing
// before _rectIDs is filled therefore outputs nothing.
void OrbTilemap::draw() {
    const core::Ref<OrbCameraList> cameras = get_cameras();
    if (!cameras) return;
    // The list is read again after each camera.
    for (size_t i = 0; i < cameras->items.size(); ++i) {
        core::Ref<OrbCamera> camera = cameras->items[i];
        if (!camera || !camera->visible || !camera->exists) continue;
        // Slots match cameras by index, so a skipped camera can leave an empty slot below a used
        // one; loops over _buffers must test each entry.
        if (_buffers.size() <= i) _buffers.resize(i + 1);
        if (!_buffers[i]) _buffers[i] = createBuffer(camera.get());
        core::Ref<OrbTilemapBuffer> buffer = _buffers[i];
        buffer->dirty = true;
        drawTilemap(*buffer, *camera);
    }
}

void OrbTilemap::drawTilemap(OrbTilemapBuffer& buffer, OrbCamera& camera) {
    if (!cachedGraphics || _rectIDs.empty() || widthInTiles <= 0 || heightInTiles <= 0 || !_point) return;
    const double scrollX = camera.scroll->x * scrollFactor->x;
    const double scrollY = camera.scroll->y * scrollFactor->y;
    // The map's top-left corner on the camera.
    _helperPoint.x = x - scrollX;
    _helperPoint.y = y - scrollY;
    const double a = tileScaleHack * scale->x;
    const double d = tileScaleHack * scale->y;

    system::layer::DrawStackItem* item = camera.getDrawStackItem(cachedGraphics.get(), false, 0);
    if (!item) return;
    // The same offset as _helperPoint with the sign turned: the camera's corner measured from the
    // map. With x 100 and scrollX 260, _helperPoint.x is -160 and _point->x is 160, which is
    // column 10 for tiles 16 wide.
    _point->set(scrollX - x, scrollY - y);

    // A buffer made for an earlier, larger map would reach past this one:
    // the block drawn never leaves the map.
    const int32_t columns = std::min(buffer.columns, widthInTiles);
    const int32_t rows = std::min(buffer.rows, heightInTiles);
    const double firstColumn = std::floor(_point->x / _scaledTileWidth);
    const double firstRow = std::floor(_point->y / _scaledTileHeight);
    // The start is held back so that a full block still fits: on a map 100 columns wide with 21
    // shown, sx stops at 79. The limit is applied while the value is still a double, so a far
    // scroll cannot overflow the cast, and a quotient that is not a number fails the test and
    // gives 0.
    const int32_t sx =
        firstColumn > 0 ? static_cast<int32_t>(std::min<double>(firstColumn, widthInTiles - columns)) : 0;
    const int32_t sy = firstRow > 0 ? static_cast<int32_t>(std::min<double>(firstRow, heightInTiles - rows)) : 0;

    // Room for every cell of the block at once; the item keeps it between
    // frames, so a warm frame allocates nothing.
    double* values = item->reserve(std::max(0, rows * columns) * system::layer::DrawStackItem::TILE_VALUES);
    double* out = values;
    // A camera's canvas stays opaque: its alpha reaches what it shows through
    // each tile's own alpha, as it does for sprites.
    const double alpha = camera.alpha;
    for (int32_t r = 0; r < rows; ++r) {
        // Widened before the multiplication, since row times width can exceed 32 bits on a large
        // map.
        const int64_t rowStart = int64_t{sy + r} * widthInTiles + sx;
        const double screenY = _helperPoint.y + (sy + r) * _scaledTileHeight;
        for (int32_t k = 0; k < columns; ++k) {
            const int64_t index = rowStart + k;
            // The unsigned comparison covers both ends of the range; a cell beyond _rectIDs counts
            // as empty.
            const int32_t id =
                static_cast<uint64_t>(index) < _rectIDs.size() ? _rectIDs[static_cast<size_t>(index)] : -1;
            if (id == -1) continue;
            double px = _helperPoint.x + (sx + k) * _scaledTileWidth;
            double py = screenY;
            // Floored per tile after scaling, so each tile lands on a whole pixel even when the
            // scroll or tile size is fractional.
            if (pixelPerfectRender) {
                px = std::floor(px);
                py = std::floor(py);
            }
            // One record is position, tile id, the four matrix terms and alpha. The two zeros are
            // the cross terms, so tiles are scaled but never rotated or skewed. The order and
            // count must agree with TILE_VALUES.
            out[0] = px;
            out[1] = py;
            out[2] = id;
            out[3] = a;
            out[4] = 0;
            out[5] = 0;
            out[6] = d;
            out[7] = alpha;
            out += system::layer::DrawStackItem::TILE_VALUES;
        }
    }
    // Advances by what was written, not by what was reserved: empty cells take no record and leave
    // no gap.
    item->position += static_cast<int32_t>(out - values);
    buffer.x = sx * _scaledTileWidth;
    buffer.y = sy * _scaledTileHeight;
}

// Takes the unscaled tile size with the scale beside it, and falls back to a scale of 1 when there
// is no scale point.
core::Ref<OrbTilemapBuffer> OrbTilemap::createBuffer(OrbCamera* camera) {
    auto buffer = core::make<OrbTilemapBuffer>(_tileWidth, _tileHeight, widthInTiles, heightInTiles, camera,
                                               scale ? scale->x : 1.0, scale ? scale->y : 1.0);
    buffer->pixelPerfectRender = pixelPerfectRender;
    return buffer;
}

// Leaves no slots at all; the next draw makes fresh buffers from the map's current size and scale.
void OrbTilemap::updateBuffers() {
    for (const auto& buffer : _buffers)
        if (buffer) buffer->destroy();
    _buffers.clear();
}

void OrbTilemap::setDirty() {
    for (const auto& buffer : _buffers)
        if (buffer) buffer->dirty = true;
}

// Existing buffers are told here because createBuffer copies the flag only once, when a buffer is
// made.
bool OrbTilemap::set_pixelPerfectRender(bool value) {
    for (const auto& buffer : _buffers)
        if (buffer) buffer->pixelPerfectRender = value;
    return OrbObject::set_pixelPerfectRender(value);
}

// Measures each camera with the shared _helperBuffer first and replaces a buffer only if its
// column or row count differs, so a resize that changes neither keeps what is there.
void OrbTilemap::onGameResize(int32_t, int32_t) {
    const core::Ref<OrbCameraList> cameras = get_cameras();
    if (!cameras || !scale) return;
    for (size_t i = 0; i < cameras->items.size(); ++i) {
        OrbCamera* camera = cameras->items[i].get();
        if (!camera) continue;
        _helperBuffer->updateColumns(_tileWidth, widthInTiles, scale->x, camera);
        _helperBuffer->updateRows(_tileHeight, heightInTiles, scale->y, camera);
        if (_buffers.size() <= i) _buffers.resize(i + 1);
        // A reference into the vector, so it has to be bound after the resize above, which may
        // move the slots.
        const core::Ref<OrbTilemapBuffer>& held = _buffers[i];
        if (held && held->columns == _helperBuffer->columns && held->rows == _helperBuffer->rows) continue;
        if (held) held->destroy();
        _buffers[i] = createBuffer(camera);
    }
}

// The scaled tile size is set before the width derived from it: 16 at scale 2 gives 32, and 50
// columns give a width of 1600. Slots without a buffer are passed over, as createBuffer reads the
// scale itself.
void OrbTilemap::setScaleXCallback(util::OrbPoint*) {
    if (!scale) return;
    _scaledTileWidth = _tileWidth * scale->x;
    set_width(widthInTiles * _scaledTileWidth);
    const core::Ref<OrbCameraList> cameras = get_cameras();
    if (!cameras) return;
    for (size_t i = 0; i < cameras->items.size() && i < _buffers.size(); ++i)
        if (_buffers[i] && cameras->items[i])
            _buffers[i]->updateColumns(_tileWidth, widthInTiles, scale->x, cameras->items[i].get());
}

void OrbTilemap::setScaleYCallback(util::OrbPoint*) {
    if (!scale) return;
    _scaledTileHeight = _tileHeight * scale->y;
    set_height(heightInTiles * _scaledTileHeight);
    const core::Ref<OrbCameraList> cameras = get_cameras();
    if (!cameras) return;
    for (size_t i = 0; i < cameras->items.size() && i < _buffers.size(); ++i)
        if (_buffers[i] && cameras->items[i])
            _buffers[i]->updateRows(_tileHeight, heightInTiles, scale->y, cameras->items[i].get());
}

void OrbTilemap::setScaleXYCallback(util::OrbPoint* point) {
    setScaleXCallback(point);
    setScaleYCallback(point);
}

util::loaders::CachedGraphics* OrbTilemap::set_cachedGraphics(const core::Ref<util::loaders::CachedGraphics>& value) {
    // The old entry may go with its last use: hold it until it is let go.
    const core::Ref<util::loaders::CachedGraphics> old = cachedGraphics;
    // The new entry gains its use before the old one loses its own, and setting the same entry
    // again changes neither count.
    if (value && value != old) value->set_useCount(value->useCount + 1);
    if (old && old != value) old->set_useCount(old->useCount - 1);
    cachedGraphics = value;
    return cachedGraphics.get();
}

// Order matters: updateTile reads framesData and ignores indices outside _rectIDs, so both must be
// in place before the loop. If any precondition fails, the former ids stay.
void OrbTilemap::updateFrameData() {
    if (!cachedGraphics || _tileWidth < 1 || _tileHeight < 1 || !region) return;
    const core::Ref<system::layer::TileSheetData> sheet = cachedGraphics->get_tilesheet();
    if (!sheet) return;
    framesData = sheet->getSpriteSheetFrames(*region, platform::geom::Point(0, 0));
    _rectIDs.assign(static_cast<size_t>(std::max(totalTiles, 0)), -1);
    for (int32_t i = 0; i < totalTiles; ++i) updateTile(i);
}

void OrbTilemap::updateTile(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= _rectIDs.size()) return;
    const int32_t value = valueAt(index);
    const OrbTile* tile = tileFor(value);
    int32_t id = -1;
    if (tile && tile->visible && framesData) {
        // Frames count from _startingIndex: with a start of 1, value 5 takes frame 4. Values below
        // the start or past the last frame keep id -1, which drawTilemap skips.
        const int64_t frame = int64_t{value} - _startingIndex;
        if (frame >= 0 && static_cast<uint64_t>(frame) < framesData->frames.size())
            id = framesData->frames[static_cast<size_t>(frame)]->tileID;
    }
    _rectIDs[static_cast<size_t>(index)] = id;
}

// Copies a tile's pixels into a new sprite at the cell and optionally changes the map. A hidden or
// unknown tile leaves source empty, so nothing is copied.
core::Ref<OrbSprite> OrbTilemap::tileToOrbSprite(int32_t column, int32_t row, int32_t newTile) {
    const int32_t value = valueAt(int64_t{row} * widthInTiles + column);
    const OrbTile* tile = tileFor(value);

    std::optional<platform::geom::Rectangle> source;
    if (tile && tile->visible && region) {
        double rx = static_cast<double>(int64_t{value} - _startingIndex) * (_tileWidth + region->spacingX);
        double ry = 0;
        // The offset starts as one long row and is wrapped at the region's width. With 16 by 16
        // tiles, no spacing and a region 64 wide, frame 5 gives rx 80, which becomes ry 16 and rx
        // 16.
        if (region->width > 0 && rx >= region->width) {
            ry = std::trunc(rx / region->width) * (_tileHeight + region->spacingY);
            rx = std::trunc(std::fmod(rx, region->width));
        }
        source = platform::geom::Rectangle(rx + region->startX, ry + region->startY, _tileWidth, _tileHeight);
    }

    auto sprite = core::make<OrbSprite>();
    if (_tileWidth > 0 && _tileHeight > 0) sprite->makeGraphic(_tileWidth, _tileHeight, 0, true);
    sprite->set_x(column * static_cast<double>(_tileWidth) + x);
    sprite->set_y(row * static_cast<double>(_tileHeight) + y);
    if (scale) {
        sprite->scale->set_x(scale->x);
        sprite->scale->set_y(scale->y);
    }
    platform::display::BitmapData* pixels = sprite->get_pixels();
    if (source && pixels && cachedGraphics && cachedGraphics->bitmap)
        pixels->copyPixels(*cachedGraphics->bitmap, *source, platform::geom::Point(0, 0), nullptr, nullptr, true);
    sprite->dirty = true;
    sprite->updateFrameData();
    // Comes last, after the old tile has been read; a negative newTile leaves the map as it was.
    if (newTile >= 0) setTile(column, row, newTile);
    return sprite;
}

}  // namespace orb::tile
