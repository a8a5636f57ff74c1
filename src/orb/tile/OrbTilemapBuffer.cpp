/*
 * Measures how many columns and rows of cells one camera can show at a given tile size and scale,
 * and how large that block is in pixels. The constructor runs both measurements, and each can be
 * repeated alone when the camera or the scale changes. Both fall back to OrbG::camera when given
 * no camera, and to a count of zero when that is missing too.
 */
#include "orb/tile/OrbTilemapBuffer.h"

#include <cmath>

#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"

namespace orb::tile {

OrbTilemapBuffer::OrbTilemapBuffer(int32_t tileWidth, int32_t tileHeight, int32_t widthInTiles, int32_t heightInTiles,
                                   OrbCamera* camera, double scaleX, double scaleY) {
    pixelPerfectRender = true;
    updateColumns(tileWidth, widthInTiles, scaleX, camera);
    updateRows(tileHeight, heightInTiles, scaleY, camera);
    dirty = true;
}

core::Ref<OrbTilemapBuffer> OrbTilemapBuffer::blank() {
    return core::Ref<OrbTilemapBuffer>::adopt(new OrbTilemapBuffer());
}

int32_t OrbTilemapBuffer::cellsToCover(double extent, double size, int32_t limit) {
    if (limit < 0) limit = 0;
    // A 320 pixel view over 16 pixel cells gives 20 + 1 = 21. On a map 15 columns wide the limit
    // then cuts that to 15.
    const double cells = std::ceil(extent / size) + 1;
    // A zero or odd tile size gives no number or an infinite one: the map's
    // own size then bounds it, and nothing below zero is drawn.
    if (!(cells < limit)) return limit;
    return cells > 0 ? static_cast<int32_t>(cells) : 0;
}

void OrbTilemapBuffer::updateColumns(int32_t tileWidth, int32_t widthInTiles, double scaleX, OrbCamera* camera) {
    if (!camera) camera = OrbG::camera.get();
    columns = camera ? cellsToCover(camera->width, tileWidth * scaleX, widthInTiles) : 0;
    width = core::floatToInt(tileWidth * static_cast<double>(columns) * scaleX);
}

void OrbTilemapBuffer::updateRows(int32_t tileHeight, int32_t heightInTiles, double scaleY, OrbCamera* camera) {
    if (!camera) camera = OrbG::camera.get();
    rows = camera ? cellsToCover(camera->height, tileHeight * scaleY, heightInTiles) : 0;
    height = core::floatToInt(tileHeight * static_cast<double>(rows) * scaleY);
}

CORE_DEFINE_CLASS(OrbTilemapBuffer, "orb.tile.OrbTilemapBuffer", core::Object)

}  // namespace orb::tile
