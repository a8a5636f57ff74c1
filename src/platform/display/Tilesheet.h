#pragma once
// A tile sheet over one bitmap: indexed tile rectangles, each with a centre,
// drawn in batches into a Graphics.
//
// drawTiles' values are whole tile records, each: x, y, tile id, then
//   with TILE_SCALE a scale, with TILE_ROTATION a rotation (radians),
//   with TILE_TRANS_2x2 the matrix values a, b, c, d,
//   with TILE_RGB red, green and blue multipliers,
//   with TILE_ALPHA an alpha.
// `count` is the number of values (not tiles) to use; -1 means all. The tile's
// centre lands on (x, y) and the per-tile transform acts about it. Blend bits
// choose additive, multiply or screen drawing for the whole batch. A record
// with an unknown tile id or non-finite values draws nothing (one trace line
// per batch); a count that is not a whole number of records draws the whole
// records it holds and traces the rest.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

class Graphics;

class Tilesheet : public core::Object {
    CORE_CLASS(Tilesheet)
public:
    static constexpr int32_t TILE_SCALE = 0x0001;
    static constexpr int32_t TILE_ROTATION = 0x0002;
    static constexpr int32_t TILE_RGB = 0x0004;
    static constexpr int32_t TILE_ALPHA = 0x0008;
    static constexpr int32_t TILE_TRANS_2x2 = 0x0010;
    static constexpr int32_t TILE_BLEND_NORMAL = 0x00000000;
    static constexpr int32_t TILE_BLEND_ADD = 0x00010000;
    static constexpr int32_t TILE_BLEND_MULTIPLY = 0x00020000;
    static constexpr int32_t TILE_BLEND_SCREEN = 0x00040000;

    struct Tile {
        geom::Rectangle rect;
        geom::Point centre;  // fractions of the rectangle's size
    };

    explicit Tilesheet(core::Ref<BitmapData> image);

    // Appends a tile; `centre` is in pixels from the rectangle's top-left
    // corner (null: the top-left corner). Answers the tile's index.
    int32_t addTileRect(const geom::Rectangle& rect, const geom::Point* centre = nullptr);
    void drawTiles(Graphics& graphics, std::span<const double> data, bool smooth = false, int32_t flags = 0,
                   int32_t count = -1);

    int32_t numTiles() const noexcept { return static_cast<int32_t>(_tiles.size()); }
    // The centre in pixels, the rectangle and the texture coordinates
    // (left, top, right, bottom as fractions of the bitmap); null / empty when
    // the index is unknown.
    std::optional<geom::Point> getTileCenter(int32_t index) const;
    std::optional<geom::Rectangle> getTileRect(int32_t index) const;
    std::optional<geom::Rectangle> getTileUVs(int32_t index) const;
    const Tile* tile(int32_t index) const noexcept;
    const core::Ref<BitmapData>& image() const noexcept { return _image; }

    // Values per record for a set of flags.
    static int32_t recordLength(int32_t flags) noexcept;

private:
    core::Ref<BitmapData> _image;
    double _imageWidth, _imageHeight;
    std::vector<Tile> _tiles;
};

}  // namespace platform::display
