#pragma once
// What a tile map needs to know to draw for one camera: how many columns and
// rows of cells one screen of that camera can show (one more than fit, so a
// scrolled view is covered), and where the last block it drew began. Holds
// no pixels. The tile map owns one per position in its camera list.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"

namespace orb {
class OrbCamera;
}

namespace orb::tile {

class OrbTilemapBuffer : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbTilemapBuffer)
public:
    // The camera defaults to OrbG::camera.
    OrbTilemapBuffer(int32_t tileWidth, int32_t tileHeight, int32_t widthInTiles, int32_t heightInTiles,
                     OrbCamera* camera = nullptr, double scaleX = 1.0, double scaleY = 1.0);
    // Every field zero or false: scratch that is measured before it is read.
    static core::Ref<OrbTilemapBuffer> blank();

    // Map-relative position of the first column and row of the last block
    // drawn.
    double x = 0;
    double y = 0;
    // The block's size in whole pixels.
    double width = 0;
    double height = 0;
    // Set at construction and before every draw; drawing does not read it.
    bool dirty = false;
    int32_t rows = 0;
    int32_t columns = 0;
    bool pixelPerfectRender = false;

    void destroy() override {}
    // The columns one screen of the camera shows, at most the map's width.
    // Without a camera there is nothing to show.
    virtual void updateColumns(int32_t tileWidth, int32_t widthInTiles, double scaleX = 1.0,
                               OrbCamera* camera = nullptr);
    virtual void updateRows(int32_t tileHeight, int32_t heightInTiles, double scaleY = 1.0,
                            OrbCamera* camera = nullptr);

private:
    OrbTilemapBuffer() = default;
    // Cells of `size` that cover `extent`, plus one, at most `limit`.
    static int32_t cellsToCover(double extent, double size, int32_t limit);
};

}  // namespace orb::tile
