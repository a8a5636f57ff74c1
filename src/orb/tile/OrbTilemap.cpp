// The tile map's model: construction and destruction, loading a map from
// text or values (auto-tiling, remapping, random substitution), and reading
// and writing cells.

#include "orb/tile/OrbTilemap.h"

#include <algorithm>
#include <string_view>

#include "core/Error.h"
#include "core/Number.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "orb/OrbG.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/system/frontEnds/SignalFrontEnd.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/util/OrbCallbackPoint.h"
#include "orb/util/OrbIntText.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/TextureRegion.h"
#include "platform/display/BitmapData.h"

namespace orb::tile {

using util::OrbPoint;
using ResizeListener = util::_OrbSignal::OrbSignal2::Listener;

core::Ref<OrbTilemapBuffer> OrbTilemap::_helperBuffer = OrbTilemapBuffer::blank();

// A null pointer sets neither the text nor the array flag, so loadMap rejects it with its format
// error.
OrbTilemap::MapData::MapData(const char* text) {
    if (!text) return;
    _isText = true;
    _text = text;
}

// Sorts a dynamic value into text, a list of integers, or neither. For the last case only the kind
// name is kept, which loadMap puts in its error message.
OrbTilemap::MapData::MapData(const core::Value& value) {
    using Type = core::Value::Type;
    switch (value.type()) {
        case Type::Null:
            _kindName = "TNull";
            return;
        case Type::Bool:
            _kindName = "TBool";
            return;
        case Type::Int:
            _kindName = "TInt";
            return;
        case Type::Float:
            _kindName = "TFloat";
            return;
        case Type::String:
            _isText = true;
            _text = value.asString();
            return;
        case Type::Object:
            break;
    }
    if (value.as<core::Function>()) {
        _kindName = "TFunction";
        return;
    }
    _kindName = "TObject";
    core::Ref<core::Array> list = value.as<core::Array>();
    if (!list) return;
    // The whole list is checked before anything is copied: one item that is not a number makes it
    // a plain TObject. An empty list passes and gives a map with no cells.
    for (const core::Value& item : list->items)
        if (!item.isNumber()) return;
    _isArray = true;
    _values.reserve(list->items.size());
    for (const core::Value& item : list->items) _values.push_back(item.asInt());
}

OrbTilemap::OrbTilemap() : OrbObject(Deferred{}) {
    construct(0, 0, 0, 0);
    set_immovable(true);
    set_moves(false);
    scale = core::make<util::OrbCallbackPoint>(
        util::OrbCallbackPoint::Callback::method<&OrbTilemap::setScaleXCallback>(this),
        util::OrbCallbackPoint::Callback::method<&OrbTilemap::setScaleYCallback>(this),
        util::OrbCallbackPoint::Callback::method<&OrbTilemap::setScaleXYCallback>(this));
    scale->set(1, 1);
    // The listener is bound to this map, so destroy has to remove the same one again.
    OrbG::signals->gameResized->add(ResizeListener::method<&OrbTilemap::onGameResize>(this));
}

// The base runs first so that the collision type set here is the one that stays.
void OrbTilemap::initVars() {
    OrbObject::initVars();
    collisionType = system::_OrbCollisionType::OrbCollisionType_Impl_::TILEMAP;
}

// Tiles are destroyed before the list is cleared because each holds a plain pointer back to this
// map, which its own destroy resets. The null checks allow for empty slots and for a scale that is
// already gone.
void OrbTilemap::destroy() {
    for (const auto& tile : _tileObjects)
        if (tile) tile->destroy();
    _tileObjects.clear();
    for (const auto& buffer : _buffers)
        if (buffer) buffer->destroy();
    _buffers.clear();
    _data.clear();
    _helperPoint = platform::geom::Point();
    _rectIDs.clear();
    framesData = nullptr;
    set_cachedGraphics(nullptr);
    region = nullptr;
    if (scale) scale->destroy();
    scale = nullptr;
    OrbG::signals->gameResized->remove(ResizeListener::method<&OrbTilemap::onGameResize>(this));
    OrbObject::destroy();
}

// Reads rows split by line breaks and cells split by commas; the first line alone fixes the width.
// "1,2\n3" becomes a 2 x 2 map of 1, 2, 3, 0. A line break at the very end counts as one more row.
bool OrbTilemap::parseMapText(const std::string& text) {
    const std::string_view all(text);
    const int64_t lines = std::count(all.begin(), all.end(), '\n') + 1;
    const std::string_view first = all.substr(0, all.find('\n'));
    const int64_t columns = std::count(first.begin(), first.end(), ',') + 1;
    // The product is taken in 64 bits and checked before the allocation, so the text cannot ask
    // for more than MAX_TILES cells. On refusal a single 0 cell is left, and loadMap carries on
    // with that.
    if (lines * columns > MAX_TILES) {
        core::trace("OrbTilemap: map text of " + std::to_string(columns) + " x " + std::to_string(lines) +
                    " cells is larger than a map may be; an empty map is loaded instead");
        widthInTiles = 1;
        heightInTiles = 1;
        _data.assign(1, 0);
        return false;
    }
    widthInTiles = static_cast<int32_t>(columns);
    heightInTiles = static_cast<int32_t>(lines);
    _data.assign(static_cast<size_t>(lines * columns), 0);

    size_t cell = 0;
    size_t lineStart = 0;
    for (int64_t row = 0; row < lines; ++row) {
        size_t lineEnd = all.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = all.size();
        const std::string_view line = all.substr(lineStart, lineEnd - lineStart);
        // Cells beyond the first line's width are ignored; missing ones stay 0.
        size_t cellStart = 0;
        for (int64_t column = 0; column < columns; ++column) {
            size_t cellEnd = line.find(',', cellStart);
            const bool last = cellEnd == std::string_view::npos;
            if (last) cellEnd = line.size();
            _data[cell + static_cast<size_t>(column)] =
                util::OrbIntText::parseOrZero(line.substr(cellStart, cellEnd - cellStart));
            if (last) break;
            cellStart = cellEnd + 1;
        }
        cell += static_cast<size_t>(columns);
        // After the last line this points past the end of the text, but the row count is the
        // number of line breaks plus one, so the loop stops before using it.
        lineStart = lineEnd + 1;
    }
    return true;
}

// Works in a fixed order: read the cells, shape them by auto-tiling, remap, substitute at random,
// then fetch the picture, settle the tile size and region, and build one tile object per value.
// Text sets the map's width and height; for an array the caller must set widthInTiles and
// heightInTiles beforehand, since only the values are taken from it.
OrbTilemap* OrbTilemap::loadMap(const MapData& mapData, const Graphic& tileGraphic, int32_t tileWidth,
                                int32_t tileHeight, int32_t autoTile, int32_t startingIndex, int32_t drawIndex,
                                int32_t collideIndex) {
    auto_ = autoTile;
    _startingIndex = startingIndex <= 0 ? 0 : startingIndex;

    if (mapData.isText()) {
        parseMapText(mapData.text());
    } else if (mapData.isArray()) {
        _data = mapData.values();
    } else {
        throw core::Error("Unexpected MapData format '" + mapData.kindName() +
                          "' passed into loadMap. Map data must be CSV string or Array<Int>.");
    }
    totalTiles = static_cast<int32_t>(_data.size());

    // Auto-tiling overrides the three indices the caller gave: value 0 is the hidden, open cell
    // and values from 1 up are drawn and collide.
    if (auto_ > OFF) {
        _startingIndex = 1;
        drawIndex = 1;
        collideIndex = 1;
        // The cells can be rewritten in place: a filled cell becomes 1 to 16 and a 0 stays 0, so a
        // neighbour visited later still sees filled as filled and open as open.
        for (int32_t i = 0; i < totalTiles; ++i) this->autoTile(i);
    }

    // The remap comes after auto-tiling, so the table is then indexed by shape values. With the
    // table {0, 5, 5} a cell of 2 becomes 5, while a 7 lies beyond the table and stays 7; negative
    // cells become 0.
    if (customTileRemap) {
        const std::vector<int32_t>& table = *customTileRemap;
        for (int32_t& value : _data) {
            if (value < 0) {
                value = 0;
            } else if (static_cast<size_t>(value) < table.size()) {
                value = table[static_cast<size_t>(value)];
            }
        }
    }

    // This runs after the remap, so the random indices are compared with remapped values.
    if (_randomIndices) applyRandomChoices();

    set_cachedGraphics(OrbG::bitmap->addWithSpaces(tileGraphic, 0, 0, 1, 1, false));
    platform::display::BitmapData* bitmap = cachedGraphics ? cachedGraphics->bitmap.get() : nullptr;
    const int32_t bitmapWidth = bitmap ? bitmap->get_width() : 0;
    const int32_t bitmapHeight = bitmap ? bitmap->get_height() : 0;

    // Without a tile width, the sheet is taken as one strip of square tiles: a 128 x 8 picture
    // gives tiles of 8 x 8.
    _tileWidth = tileWidth > 0 ? tileWidth : bitmapHeight;
    _tileHeight = tileHeight > 0 ? tileHeight : _tileWidth;

    const bool inRegion = tileGraphic.kind() == Graphic::Kind::Region && tileGraphic.region()->region;
    if (inRegion) {
        // A clone is used because the tile size may be written into it below. A positive tile size
        // in the region wins over the arguments; otherwise the region takes the size settled
        // above.
        region = tileGraphic.region()->region->clone();
        if (region->tileWidth > 0) {
            _tileWidth = region->tileWidth;
        } else {
            region->tileWidth = _tileWidth;
        }
        if (region->tileHeight > 0) {
            _tileHeight = region->tileHeight;
        } else {
            region->tileHeight = _tileHeight;
        }
    }
    // A tile larger than its sheet has no picture, and it would make every
    // cell (and so every ray or overlap walk across the map) as large as the
    // caller's number says: such a map is refused.
    if (_tileWidth > bitmapWidth || _tileHeight > bitmapHeight) {
        core::trace("OrbTilemap: tiles of " + std::to_string(_tileWidth) + " x " + std::to_string(_tileHeight) +
                    " do not fit the tile sheet of " + std::to_string(bitmapWidth) + " x " +
                    std::to_string(bitmapHeight) + "; an empty map is loaded instead");
        // The tile size is cut down to the sheet as well, to 0 when there is no picture, and the
        // map shrinks to a single 0 cell. The region must follow so that its tile size agrees with
        // the map's.
        _tileWidth = std::min(_tileWidth, bitmapWidth);
        _tileHeight = std::min(_tileHeight, bitmapHeight);
        if (inRegion) {
            region->tileWidth = _tileWidth;
            region->tileHeight = _tileHeight;
        }
        widthInTiles = 1;
        heightInTiles = 1;
        _data.assign(1, 0);
        totalTiles = 1;
    }
    if (!inRegion) {
        // Integer division drops a partial tile at the edge: a picture 130 wide with tiles of 8
        // gives 16 * 8 = 128. The test for 0 guards the division.
        const int32_t width = _tileWidth > 0 ? bitmapWidth / _tileWidth * _tileWidth : 0;
        const int32_t height = _tileHeight > 0 ? bitmapHeight / _tileHeight * _tileHeight : 0;
        region = core::make<system::layer::Region>(0, 0, _tileWidth, _tileHeight, 0, 0, width, height);
    }

    // Values below the starting index need tile objects too: 16 tiles with a starting index of 1
    // give 17 objects, for values 0 to 16. The wrapping sum and the lower bound of 0 keep an
    // extreme starting index from giving a negative count.
    const int32_t tileCount = std::max(0, core::wrapAdd(region->get_numTiles(), _startingIndex));
    _tileObjects.clear();
    _tileObjects.reserve(static_cast<size_t>(tileCount));
    for (int32_t i = 0; i < tileCount; ++i)
        _tileObjects.push_back(core::make<OrbTile>(this, i, _tileWidth, _tileHeight, i >= drawIndex,
                                                   i >= collideIndex ? allowCollisions : 0));

    // The map's size in the world follows from cells, tile size and the current scale, so 10 cells
    // of 8 at scale 2 are 160 wide.
    _scaledTileWidth = _tileWidth * scale->x;
    _scaledTileHeight = _tileHeight * scale->y;
    set_width(widthInTiles * _scaledTileWidth);
    set_height(heightInTiles * _scaledTileHeight);

    updateFrameData();
    return this;
}

// Replaces each cell whose value is listed in the random indices with a draw from the choice list
// at the same position. A missing or empty list gives 0.
void OrbTilemap::applyRandomChoices() {
    const std::vector<int32_t>& indices = *_randomIndices;
    static const std::vector<int32_t> kNoChoices;
    for (int32_t& cell : _data) {
        // Matching uses the value from before any substitution, so a chosen value is not
        // substituted again. If an index is listed twice, each match draws and the last one stays.
        const int32_t value = cell;
        for (size_t j = 0; j < indices.size(); ++j) {
            if (value != indices[j]) continue;
            const std::vector<int32_t>& choices =
                _randomChoices && j < _randomChoices->size() ? (*_randomChoices)[j] : kNoChoices;
            const double r = _randomLambda ? _randomLambda() : util::OrbRandom::float_();
            const double k = r * static_cast<double>(choices.size());
            // A draw of 0.5 over 3 choices gives 1.5 and picks entry 1. The range test is needed
            // because the caller's own source may return 1 or more, a negative number or NaN; all
            // of these give 0.
            cell = k >= 0 && k < static_cast<double>(choices.size()) ? choices[static_cast<size_t>(k)] : 0;
        }
    }
}

// Only stores the tables; cells change at the next loadMap. Random indices without any choice
// lists are an error.
void OrbTilemap::setCustomTileMappings(std::optional<std::vector<int32_t>> mappings,
                                       std::optional<std::vector<int32_t>> randomIndices,
                                       std::optional<std::vector<std::vector<int32_t>>> randomChoices,
                                       RandomSource randomLambda) {
    customTileRemap = std::move(mappings);
    _randomIndices = std::move(randomIndices);
    _randomChoices = std::move(randomChoices);
    _randomLambda = std::move(randomLambda);
    if (_randomIndices && (!_randomChoices || _randomChoices->empty()))
        throw core::Error(
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indicies, please read "
            "documentation of 'setCustomTileMappings' function.");
}

// Returns a copy in both forms. The simple form holds 1 where the cell's tile collides on some
// side and 0 elsewhere, also for values that have no tile object.
std::vector<int32_t> OrbTilemap::getData(bool simple) {
    if (!simple) return _data;
    std::vector<int32_t> solid(_data.size(), 0);
    for (size_t i = 0; i < _data.size(); ++i) {
        const OrbTile* tile = tileFor(_data[i]);
        solid[i] = tile && tile->allowCollisions > 0 ? 1 : 0;
    }
    return solid;
}

// Adds 1, 2, 4 and 8 for a filled neighbour above, right, below and left, and stores the sum plus
// 1. With only the upper and left neighbours filled the sum is 9 and the cell becomes 10. Cells of
// 0 are left alone.
void OrbTilemap::autoTile(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= _data.size() || _data[static_cast<size_t>(index)] == 0) return;
    const int32_t w = widthInTiles;
    if (w <= 0) return;
    const int32_t column = index % w;
    // Outside the map counts as filled.
    int32_t sum = 0;
    if (index - w < 0 || valueAt(int64_t{index} - w) > 0) sum += 1;
    if (column >= w - 1 || valueAt(int64_t{index} + 1) > 0) sum += 2;
    if (int64_t{index} + w >= totalTiles || valueAt(int64_t{index} + w) > 0) sum += 4;
    if (column <= 0 || valueAt(int64_t{index} - 1) > 0) sum += 8;

    // Only a cell enclosed on all four sides looks at its diagonals. An open lower left gives sum
    // 1 and so value 2; diagonals outside the map count as filled.
    if (auto_ == ALT && sum == 15) {
        // The last open diagonal wins.
        const bool hasLeft = column > 0, hasRight = column < w - 1;
        const bool hasUp = index - w >= 0, hasDown = int64_t{index} + w < totalTiles;
        if (hasLeft && hasDown && valueAt(int64_t{index} + w - 1) <= 0) sum = 1;
        if (hasLeft && hasUp && valueAt(int64_t{index} - w - 1) <= 0) sum = 2;
        if (hasRight && hasUp && valueAt(int64_t{index} - w + 1) <= 0) sum = 4;
        if (hasRight && hasDown && valueAt(int64_t{index} + w + 1) <= 0) sum = 8;
    }
    _data[static_cast<size_t>(index)] = sum + 1;
}

// The index is formed in 64 bits, so large coordinates do not overflow on the way to valueAt.
int32_t OrbTilemap::getTile(int32_t x, int32_t y) { return valueAt(int64_t{y} * widthInTiles + x); }

int32_t OrbTilemap::getTileByIndex(int32_t index) { return valueAt(index); }

int32_t OrbTilemap::getTileCollisions(int32_t value) {
    const OrbTile* tile = tileFor(value);
    return tile ? tile->allowCollisions : 0;
}

// Returns no value, rather than an empty list, when no cell matches. The search stops at the
// smaller of the grid and the stored data, as the two can differ after an array load.
std::optional<std::vector<int32_t>> OrbTilemap::getTileInstances(int32_t value) {
    std::optional<std::vector<int32_t>> found;
    const int64_t cells = std::min<int64_t>(int64_t{widthInTiles} * heightInTiles, static_cast<int64_t>(_data.size()));
    for (int64_t i = 0; i < cells; ++i) {
        if (_data[static_cast<size_t>(i)] != value) continue;
        if (!found) found.emplace();
        found->push_back(static_cast<int32_t>(i));
    }
    return found;
}

// Turns a cell index into a world position. In a map 10 cells wide, index 23 is column 3, row 2;
// with scaled tiles of 8 it lies at (x + 24, y + 16), and its midpoint 4 further each way. A width
// of 0 is treated as 1 to avoid dividing by zero.
core::Ref<OrbPoint> OrbTilemap::cellPoint(int32_t index, bool midpoint) const {
    const int32_t w = widthInTiles > 0 ? widthInTiles : 1;
    core::Ref<OrbPoint> point = OrbPoint::get(x + (index % w) * _scaledTileWidth, y + (index / w) * _scaledTileHeight);
    if (midpoint) point->set(point->x + _scaledTileWidth * 0.5, point->y + _scaledTileHeight * 0.5);
    return point;
}

// Like getTileInstances, gives no value when nothing matches, but returns world positions.
std::optional<OrbTilemap::Points> OrbTilemap::getTileCoords(int32_t value, bool midpoint) {
    std::optional<Points> found;
    for (size_t i = 0; i < _data.size(); ++i) {
        if (_data[i] != value) continue;
        if (!found) found.emplace();
        found->push_back(cellPoint(static_cast<int32_t>(i), midpoint));
    }
    return found;
}

bool OrbTilemap::setTile(int32_t x, int32_t y, int32_t value, bool updateGraphics) {
    // Negative coordinates would land in another row or outside the map.
    if (x < 0 || y < 0 || x >= widthInTiles || y >= heightInTiles) return false;
    return setTileByIndex(y * widthInTiles + x, value, updateGraphics);
}

// With updateGraphics false only the number is written: no neighbour is reshaped and nothing is
// marked for redrawing. With auto-tiling on and the update asked for, a value other than 0 just
// means filled, since autoTile replaces it with the shape value.
bool OrbTilemap::setTileByIndex(int32_t index, int32_t value, bool updateGraphics) {
    if (index < 0 || static_cast<size_t>(index) >= _data.size()) return false;
    _data[static_cast<size_t>(index)] = value;
    if (!updateGraphics) return true;
    setDirty();
    if (auto_ == OFF) {
        updateTile(index);
        return true;
    }
    // The neighbours' shapes depend on this cell: refresh the block around it.
    const int32_t w = widthInTiles;
    if (w <= 0) return true;
    const int32_t row = index / w, column = index % w;
    for (int32_t r = row - 1; r <= row + 1; ++r) {
        for (int32_t c = column - 1; c <= column + 1; ++c) {
            // Blocks at the map's edge are cut here. Testing the column by itself matters: column
            // -1 would otherwise index the last cell of the row above.
            if (r < 0 || r >= heightInTiles || c < 0 || c >= w) continue;
            const int32_t cell = r * w + c;
            if (static_cast<size_t>(cell) >= _data.size()) continue;
            this->autoTile(cell);
            updateTile(cell);
        }
    }
    return true;
}

// Applies to a run of consecutive values, and through the shared tile objects to every cell
// holding them. loadMap builds new tile objects, so these settings must be made again after each
// load. Values without a tile object are skipped, and the callback and filter are overwritten even
// when none is given.
void OrbTilemap::setTileProperties(int32_t value, int32_t allowCollisions, OrbTile::Callback callback,
                                   const core::ClassInfo* callbackFilter, int32_t range) {
    if (range <= 0) range = 1;
    // Counting in 64 bits keeps the end of the run from overflowing for a value near the integer
    // limit.
    for (int64_t v = value; v < int64_t{value} + range; ++v) {
        if (v < 0 || static_cast<uint64_t>(v) >= _tileObjects.size()) continue;
        OrbTile& tile = *_tileObjects[static_cast<size_t>(v)];
        tile.allowCollisions = allowCollisions;
        tile.callbackFunction = callback;
        tile.filter = callbackFilter;
    }
}

CORE_DEFINE_CLASS(OrbTilemap, "orb.tile.OrbTilemap", OrbObject)

}  // namespace orb::tile
