/*
 * Keeps an append-only list of tile rectangles over one bitmap and checks batches of tile records
 * before a Graphics gets them. A tile's index is its place in the list, and the id in a record is
 * checked against that list when the batch is drawn, so tiles must be added before the records
 * that use them. The record length comes from the same layout code that builds the tile
 * transforms.
 */
#include "platform/display/Tilesheet.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Trace.h"
#include "platform/display/Graphics.h"
#include "platform/display/TileRecord.h"

namespace platform::display {

CORE_DEFINE_CLASS(Tilesheet, "platform.display.Tilesheet", core::Object)

Tilesheet::Tilesheet(core::Ref<BitmapData> image) : _image(std::move(image)), _imageWidth(0), _imageHeight(0) {
    if (!_image) {
        core::trace("Tilesheet: made without a bitmap; its tiles draw nothing");
        return;
    }
    // The size is read once here; without a bitmap both stay 0, which getTileUVs tests for.
    _imageWidth = _image->get_width();
    _imageHeight = _image->get_height();
}

int32_t Tilesheet::addTileRect(const geom::Rectangle& rect, const geom::Point* centre) {
    Tile tile{rect, {0, 0}};
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height)) {
        // The index is still taken so later tiles keep the indices their
        // callers count on.
        core::trace("Tilesheet.addTileRect: a rectangle with a non-finite value becomes an empty tile");
        tile.rect = {};
    } else if (centre) {
        // Stored as a fraction of the size, so 8 in a width of 32 becomes 0.25 and getTileCenter
        // multiplies it back to 8. A zero size or a non-finite centre gives 0 and avoids a
        // division by zero.
        tile.centre.x = rect.width != 0 && std::isfinite(centre->x) ? centre->x / rect.width : 0;
        tile.centre.y = rect.height != 0 && std::isfinite(centre->y) ? centre->y / rect.height : 0;
    }
    _tiles.push_back(tile);
    return numTiles() - 1;
}

const Tilesheet::Tile* Tilesheet::tile(int32_t index) const noexcept {
    if (index < 0 || index >= numTiles()) return nullptr;
    // Points into the vector, so a later addTileRect may move the tiles and leave the pointer
    // dangling.
    return &_tiles[static_cast<size_t>(index)];
}

std::optional<geom::Point> Tilesheet::getTileCenter(int32_t index) const {
    const Tile* t = tile(index);
    if (!t) return std::nullopt;
    return geom::Point(t->centre.x * t->rect.width, t->centre.y * t->rect.height);
}

std::optional<geom::Rectangle> Tilesheet::getTileRect(int32_t index) const {
    const Tile* t = tile(index);
    if (!t) return std::nullopt;
    return t->rect;
}

std::optional<geom::Rectangle> Tilesheet::getTileUVs(int32_t index) const {
    const Tile* t = tile(index);
    if (!t) return std::nullopt;
    if (!(_imageWidth > 0) || !(_imageHeight > 0)) return geom::Rectangle();
    const geom::Rectangle& r = t->rect;
    // The width and height fields carry the right and bottom edges here: x 32, width 32 in a
    // bitmap 128 wide gives 0.25 and 0.5.
    return geom::Rectangle(r.x / _imageWidth, r.y / _imageHeight, r.get_right() / _imageWidth,
                           r.get_bottom() / _imageHeight);
}

int32_t Tilesheet::recordLength(int32_t flags) noexcept { return tiles::layoutFor(flags).length; }

void Tilesheet::drawTiles(Graphics& graphics, std::span<const double> data, bool smooth, int32_t flags, int32_t count) {
    const size_t length = static_cast<size_t>(recordLength(flags));
    size_t values = data.size();
    bool beyondData = false;
    if (count != -1) {
        if (count < 0) {
            core::trace("Tilesheet.drawTiles: count " + std::to_string(count) + " is negative; nothing drawn");
            return;
        }
        // A count past the end falls back to all the values given and is only reported.
        beyondData = static_cast<size_t>(count) > data.size();
        if (!beyondData) values = static_cast<size_t>(count);
    }
    // The length is at least 3, so this never divides by zero; 14 values at length 5 make 2
    // records with 4 left over.
    const size_t records = values / length;
    const size_t leftover = values - records * length;

    // Good records go to the graphics in runs, so a batch with no bad record
    // is copied once and one with bad records needs no scratch array.
    core::Ref<Tilesheet> self(this);
    // runStart is the first record not yet handed over. If record 2 of 5 is bad, records 0 and 1
    // go out when it is met, and 3 and 4 after the loop.
    size_t badRecords = 0, runStart = 0;
    for (size_t i = 0; i < records; ++i) {
        const double* record = data.data() + i * length;
        bool good = true;
        for (size_t v = 0; v < length && good; ++v) good = std::isfinite(record[v]);
        // The id is a double, so it must be whole as well as in range: 1.5 is refused.
        good = good && record[2] >= 0 && record[2] < numTiles() && record[2] == std::floor(record[2]);
        if (good) continue;
        ++badRecords;
        if (i > runStart)
            graphics.appendTiles(self, data.subspan(runStart * length, (i - runStart) * length), smooth, flags);
        runStart = i + 1;
    }
    if (records > runStart)
        graphics.appendTiles(self, data.subspan(runStart * length, (records - runStart) * length), smooth, flags);

    if (badRecords == 0 && leftover == 0 && !beyondData) return;
    // One line for the whole batch, however many records were bad.
    std::string line = "Tilesheet.drawTiles:";
    // The views may point at temporary strings, which last until the call ends; the text is copied
    // before that.
    auto add = [&line](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) line.append(part);
    };
    if (badRecords > 0)
        add({" skipped ", std::to_string(badRecords), " of ", std::to_string(records),
             " tile records (unknown tile id or non-finite value);"});
    if (beyondData)
        add({" count ", std::to_string(count), " is beyond the ", std::to_string(data.size()), " values given;"});
    if (leftover > 0)
        add({" ", std::to_string(leftover), " values left over, not a whole record of ", std::to_string(length), ";"});
    // At least one part was added above and each ends in a semicolon, so this drops the last one.
    line.pop_back();
    core::trace(line);
}

}  // namespace platform::display
