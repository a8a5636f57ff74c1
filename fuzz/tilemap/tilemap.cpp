// A tile map loading any map text: a grid no larger than a map may be, with
// exactly width x height values, that answers overlaps, rays and paths
// without reading outside its arrays (the sanitizers watch the reads).
//
// The first byte picks the auto-tiling mode, the next two the tile's width
// and height (0 for the sheet's own size, up to beyond the sheet, or a huge
// size); the rest is the text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "../FuzzSupport.h"
#include "orb/OrbObject.h"
#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    if (size < 3) return 0;
    const int32_t mode = data[0] % 3;
    // 0 to 39 pixels, or (from 240 up) 2^15 to 2^30, far beyond any sheet.
    const auto tileSize = [](uint8_t byte) { return byte >= 240 ? int32_t{1} << (byte - 225) : byte % 40; };
    const int32_t tileWidth = tileSize(data[1]), tileHeight = tileSize(data[2]);
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    // At the sheet's own size, four 8 x 8 tiles: values 0 to 3 have tile
    // objects, the others none.
    auto sheet = core::make<platform::display::BitmapData>(32, 8, true, 0xFF808080);
    auto map = core::make<orb::tile::OrbTilemap>();
    map->loadMap(text, sheet, tileWidth, tileHeight, mode);
    if (map->_tileWidth > sheet->get_width() || map->_tileHeight > sheet->get_height())
        fuzzsupport::broken("a tile larger than its sheet");

    const int64_t cells = int64_t{map->widthInTiles} * map->heightInTiles;
    if (cells > orb::tile::OrbTilemap::MAX_TILES) fuzzsupport::broken("a map larger than a map may be");
    if (static_cast<int64_t>(map->_data.size()) != cells) fuzzsupport::broken("data and size disagree");
    if (map->_rectIDs.size() != map->_data.size()) fuzzsupport::broken("a cell without its tile id");

    auto box = core::make<orb::OrbObject>(-4, -4, 20, 12);
    map->overlaps(box.get());
    map->overlapsAt(3, 5, box.get());
    auto start = orb::util::OrbPoint::get(1, 1);
    auto end = orb::util::OrbPoint::get(map->get_width() - 1, map->get_height() - 1);
    map->ray(*start, *end);
    // Path finding visits every cell: only on maps small enough to keep the
    // fuzzer fast.
    if (cells <= 100000) map->findPath(*start, *end, true, true);
    map->setTile(map->widthInTiles - 1, map->heightInTiles - 1, 2);
    map->destroy();
    return 0;
}
