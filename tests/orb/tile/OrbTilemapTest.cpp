// The tile map's model: map text, auto-tiling, remapping and random
// substitution, cell reads and writes, its errors and its life.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Record.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/SignalFrontEnd.h"
#include "orb/tile/GraphicAuto.h"
#include "orb/tile/GraphicAutoAlt.h"
#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "support/ErrorExpectations.h"
#include "support/TraceCapture.h"
#include "support/orb/SpriteScene.h"

namespace orb_tilemap_test {

using orb::tile::OrbTilemap;
using Values = std::vector<int32_t>;

// The fixture's map starts without data, so a test can set scale, position or mappings before its
// first load. The engine is declared first and therefore outlives the map.
class OrbTilemapTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{160, 120};
    core::Ref<OrbTilemap> map = core::make<OrbTilemap>();
    // Eight 8 x 8 tiles: values 0 to 7 (more with a starting index).
    core::Ref<platform::display::BitmapData> sheet = orbscene::makeSheet(8, 8, 8);

    ~OrbTilemapTest() override { map->destroy(); }

    OrbTilemap& load(const OrbTilemap::MapData& data, int32_t autoTile = OrbTilemap::OFF) {
        // Tile sizes of 0 leave the map to work them out from the sheet: 64 x 8 pixels gives 8 x 8
        // tiles.
        map->loadMap(data, sheet, 0, 0, autoTile);
        return *map;
    }
};

TEST_F(OrbTilemapTest, MapTextReadsRowsCellsAndNumbersExactly) {
    const struct {
        const char* text;
        int32_t width, height;
        Values values;
    } cases[] = {
        // A final break adds a row of zeros; short lines are padded.
        {"1,2,3\n4,5\n", 3, 3, {1, 2, 3, 4, 5, 0, 0, 0, 0}},
        // The first line sets the width; extra cells are ignored.
        {"1,2\n3,4,5", 2, 2, {1, 2, 3, 4}},
        {"", 1, 1, {0}},
        {" 7,7\r,0x1F,-3,abc", 5, 1, {7, 7, 31, -3, 0}},
        {"0X1f,0x,+5,12abc,0x-1", 5, 1, {31, 0, 5, 12, 0}},
        {"3", 1, 1, {3}},
        {"\n", 1, 2, {0, 0}},
    };
    for (const auto& c : cases) {
        load(std::string(c.text));
        EXPECT_EQ(map->widthInTiles, c.width) << c.text;
        EXPECT_EQ(map->heightInTiles, c.height) << c.text;
        // Parsing is lenient: blanks and a carriage return around a number are ignored, a 0x
        // prefix in either case reads as hexadecimal, "12abc" yields its leading 12, and text with
        // no leading number, or a bare "0x", yields 0. Negative values are kept as they are. Empty
        // text is still one cell, and a lone break makes two rows of one.
        EXPECT_EQ(map->_data, c.values) << c.text;
        EXPECT_EQ(map->totalTiles, static_cast<int32_t>(c.values.size())) << c.text;
    }
}

TEST_F(OrbTilemapTest, SizesFollowTheSheetAndScale) {
    // The scale is set before there are any tiles, so loading has to apply it: 8 * 2 = 16 wide and
    // 8 * 3 = 24 high. Three columns and two rows then both come to 48.
    map->scale->set(2, 3);
    load(std::string("1,2,3\n4,5,6"));
    EXPECT_EQ(map->_tileWidth, 8);
    EXPECT_EQ(map->_tileHeight, 8);
    EXPECT_EQ(map->_scaledTileWidth, 16);
    EXPECT_EQ(map->_scaledTileHeight, 24);
    EXPECT_EQ(map->get_width(), 48);
    EXPECT_EQ(map->get_height(), 48);
    // There is one object per tile on the sheet, not per value in use: the map holds 1 to 6, yet 0
    // and 7 have objects too.
    ASSERT_EQ(map->_tileObjects.size(), 8u);
    // Value 0 is neither drawn nor solid with the default indices.
    EXPECT_FALSE(map->_tileObjects[0]->visible);
    EXPECT_EQ(map->_tileObjects[0]->allowCollisions, 0);
    EXPECT_TRUE(map->_tileObjects[1]->visible);
    EXPECT_EQ(map->_tileObjects[1]->allowCollisions, orb::OrbObject::ANY);
}

TEST_F(OrbTilemapTest, AMapTooLargeToHoldLoadsEmptyWithATraceLine) {
    // Five thousand columns by five thousand rows from a few kilobytes.
    std::string text(4999, ',');
    // 4999 separators make 5000 cells, and likewise 5000 rows: 25 million cells once the short
    // lines are padded.
    text += std::string(4999, '\n');
    // The capture has to exist before the load, as the line is written during it.
    testsupport::TraceCapture trace;
    load(text);
    EXPECT_EQ(map->widthInTiles, 1);
    EXPECT_EQ(map->heightInTiles, 1);
    // An empty map here means a single cell of 0, not an empty array, so size and data still
    // agree. Braces matter: Values(0) would be a vector with no elements.
    EXPECT_EQ(map->_data, Values{0});
    EXPECT_TRUE(trace.contains("larger than a map may be"));
}

// A tile larger than its sheet would make each cell as large as the caller
// says (a ray across a 3 x 3 map of 2^30-pixel tiles walked for seconds):
// such a map is refused for an empty one, whose tile keeps to the sheet.
TEST_F(OrbTilemapTest, TilesLargerThanTheSheetAreRefused) {
    // Each dimension is checked on its own against the 64 x 8 sheet: 64 x 8 just fits, while 65 x
    // 8 and 8 x 9 are one pixel too large. A height of 0 does not excuse a width that is too
    // large.
    const struct {
        int32_t tileWidth, tileHeight;
        bool fits;
    } cases[] = {
        {0, 0, true},        {64, 8, true},       {16, 4, true},       {65, 8, false},         {8, 9, false},
        {1 << 30, 8, false}, {8, 1 << 30, false}, {1 << 30, 0, false}, {2147483647, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tileWidth) + " x " + std::to_string(c.tileHeight));
        testsupport::TraceCapture trace;
        map->loadMap(std::string("1,1,1\n1,1,1\n1,1,1"), sheet, c.tileWidth, c.tileHeight);
        EXPECT_LE(map->_tileWidth, sheet->get_width());
        EXPECT_LE(map->_tileHeight, sheet->get_height());
        if (c.fits) {
            // Parentheses on purpose: nine cells of value 1. With braces it would be the two
            // values 9 and 1.
            EXPECT_EQ(map->_data, Values(9, 1));
            EXPECT_TRUE(trace.lines.empty());
        } else {
            EXPECT_EQ(map->widthInTiles, 1);
            EXPECT_EQ(map->heightInTiles, 1);
            EXPECT_EQ(map->totalTiles, 1);
            EXPECT_EQ(map->_data, Values{0});
            ASSERT_EQ(trace.lines.size(), 1u);
            EXPECT_NE(trace.lines[0].find("do not fit the tile sheet of 64 x 8"), std::string::npos) << trace.lines[0];
        }
        // Holds in both outcomes: three tiles no larger than the sheet, or the single tile of the
        // empty map.
        EXPECT_LE(map->get_width(), 3 * sheet->get_width());
        EXPECT_LE(map->get_height(), 3 * sheet->get_height());
        // Drawing looks up one rectangle per cell, so a refused load must shrink this table
        // together with the data.
        EXPECT_EQ(map->_rectIDs.size(), map->_data.size());
    }
}

TEST_F(OrbTilemapTest, ValuesAreCopiedAndKeepTheCallersSize) {
    // An array carries no row breaks, so the caller has to give the map its size in cells before
    // loading.
    map->widthInTiles = 2;
    map->heightInTiles = 2;
    auto list = core::make<core::Array>(std::initializer_list<core::Value>{1, 2, 3, 4});
    load(core::Value(list));
    // Changing the source after the load must not reach the map, which holds its own copy.
    list->items[0] = 7;
    EXPECT_EQ(map->_data, (Values{1, 2, 3, 4}));
    EXPECT_EQ(map->widthInTiles, 2);
    EXPECT_EQ(map->heightInTiles, 2);
    EXPECT_EQ(map->get_width(), 16);
}

TEST_F(OrbTilemapTest, DataOfNoKnownKindRaisesItsExactMessage) {
    const struct {
        core::Value value;
        const char* kind;
    } cases[] = {{core::Value(), "TNull"},
                 {core::Value(3), "TInt"},
                 {core::Value(3.5), "TFloat"},
                 {core::Value(true), "TBool"},
                 {core::Value(core::make<core::Record>()), "TObject"}};
    for (const auto& c : cases) {
        // The 9 makes the later check meaningful: only loadMap itself can have turned it into the
        // 3 passed below.
        map->_startingIndex = 9;
        try {
            map->loadMap(c.value, sheet, 0, 0, OrbTilemap::AUTO, 3);
            // Reached only if loadMap returns normally; the expected error jumps straight to the
            // handler.
            ADD_FAILURE() << "no error for " << c.kind;
        } catch (const core::Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unexpected MapData format '") + c.kind +
                                                 "' passed into loadMap. Map data must be CSV string or Array<Int>.");
        }
        // The first step ran, nothing after it.
        EXPECT_EQ(map->auto_, OrbTilemap::AUTO);
        // Auto-tiling sets the starting index to 1 on a load that succeeds. Finding the 3 as
        // passed shows that the error came before that step.
        EXPECT_EQ(map->_startingIndex, 3);
    }
}

TEST_F(OrbTilemapTest, AutoTilingSumsTheOpenSidesAndTheAlternateDiagonals) {
    const struct {
        int32_t mode;
        const char* text;
        int32_t cell;
        int32_t expected;
    } cases[] = {
        {OrbTilemap::AUTO, "0,0,0\n0,1,0\n0,0,0", 4, 1},
        {OrbTilemap::AUTO, "1,0\n0,0", 0, 10},
        {OrbTilemap::AUTO, "1,1,1\n1,1,1\n1,1,1", 4, 16},
        {OrbTilemap::AUTO, "1,1,1\n1,1,1\n0,1,0", 4, 16},
        // Outside the map counts as filled: the bottom-right corner alone.
        {OrbTilemap::AUTO, "0,0\n0,5", 3, 7},
        {OrbTilemap::AUTO, "0,0\n0,-2", 3, 7},
        {OrbTilemap::ALT, "1,1,1\n1,1,1\n0,1,1", 4, 2},
        {OrbTilemap::ALT, "1,1,1\n1,1,1\n0,1,0", 4, 9},
        {OrbTilemap::ALT, "0,1,0\n1,1,1\n1,1,1", 4, 5},
        {OrbTilemap::ALT, "1,1,1\n1,1,1\n1,1,1", 4, 16},
    };
    for (const auto& c : cases) {
        // In AUTO mode a cell's value is 1 plus a weight for each filled side: 1 up, 2 right, 4
        // down, 8 left. The lone cell gives 1, a top-left corner 1 + 1 + 8 = 10, a surrounded one
        // 16. Anything but 0 counts as filled, even -2, and diagonals are ignored.
        load(std::string(c.text), c.mode);
        // In ALT mode open diagonals matter once all four sides are filled. An open bottom-left
        // gives 2; with the bottom-right open as well the result is 9, so the two are not simply
        // added up. With no open diagonal the value stays 16.
        EXPECT_EQ(map->_data[static_cast<size_t>(c.cell)], c.expected) << c.text;
    }
    load(std::string("0,0,0\n0,1,0"), OrbTilemap::AUTO);
    // Only the side below is filled, being off the map. Empty cells stay 0 and get no weights.
    EXPECT_EQ(map->_data, (Values{0, 0, 0, 0, 4 + 1, 0}));
}

TEST_F(OrbTilemapTest, AutoTilingStartsAtOneWhateverIndicesWereGiven) {
    // The three last arguments ask for starting index 4 and for drawing and collisions from 0.
    // Auto-tiling overrides all three, or the empty value 0 would be drawn and solid.
    map->loadMap(std::string("1,0"), sheet, 0, 0, OrbTilemap::AUTO, 4, 0, 0);
    EXPECT_EQ(map->_startingIndex, 1);
    // Eight tiles from the sheet, plus one for value 0 ahead of the starting index.
    EXPECT_EQ(map->_tileObjects.size(), 9u);
    EXPECT_FALSE(map->_tileObjects[0]->visible);
    EXPECT_EQ(map->_tileObjects[0]->allowCollisions, 0);
    EXPECT_TRUE(map->_tileObjects[1]->visible);
}

TEST_F(OrbTilemapTest, RemappingThenRandomChoicesInTheirOrder) {
    map->setCustomTileMappings(Values{5, 6});
    load(std::string("0,1,2,-1"));
    // The table is indexed by the value: 0 becomes 5 and 1 becomes 6. 2 lies past its end and
    // stays, and -1 becomes 0.
    EXPECT_EQ(map->_data, (Values{5, 6, 2, 0}));

    // 3 draws twice (two entries name it); the last pick stays. 4 picks
    // from an empty list: nothing.
    std::vector<double> draws{0.5, 0.99, 0.2};
    // Counts the calls as well as stepping through the fixed draws, so the test can tell how often
    // the map asked for a number.
    size_t drawn = 0;
    map->setCustomTileMappings(std::nullopt, Values{3, 3, 4}, std::vector<Values>{{7, 8, 9}, {1, 2}, {}},
                               [&] { return draws[drawn++ % draws.size()]; });
    load(std::string("3,5,4"));
    // The value 3 matches the first entry, where 0.5 * 3 picks index 1, the 8; it also matches the
    // second, where 0.99 * 2 picks index 1 again, the 2, which replaces the 8. 5 has no entry and
    // is left alone.
    EXPECT_EQ(map->_data, (Values{2, 5, 0}));
    // The third draw belongs to the 4: a number is drawn even though its list is empty.
    EXPECT_EQ(drawn, 3u);
}

TEST_F(OrbTilemapTest, RandomIndicesWithoutChoicesRaiseAndKeepTheTables) {
    testsupport::expectErrorWith(
        [&] { map->setCustomTileMappings(Values{1}, Values{2}, std::vector<Values>{}); },
        {"You must provide valid 'randomChoices' if you wish to randomize tilemap indicies, please read "
         "documentation of 'setCustomTileMappings' function."});
    // The tables are stored before the check raises its error, so a caller that catches it finds
    // the new values in place, not the earlier ones.
    EXPECT_EQ(map->customTileRemap, Values{1});
    EXPECT_EQ(map->_randomIndices, Values{2});
    ASSERT_TRUE(map->_randomChoices);
    EXPECT_TRUE(map->_randomChoices->empty());
    // Leaving the choices out altogether is refused just like passing an empty list.
    testsupport::expectErrorWith([&] { map->setCustomTileMappings(std::nullopt, Values{2}); }, {"randomChoices"});
}

TEST_F(OrbTilemapTest, CellReadsAndWritesStayInsideTheMap) {
    load(std::string("1,2,3\n4,5,6"));
    EXPECT_EQ(map->getTile(2, 1), 6);
    // Reads check only the final index, y * width + x: (3, 0) is index 3 and is valid, while (0,
    // 5) is 15 and reads as 0.
    EXPECT_EQ(map->getTile(3, 0), 4);  // past the width: the next row, as asked
    EXPECT_EQ(map->getTile(0, 5), 0);
    EXPECT_EQ(map->getTileByIndex(-1), 0);
    EXPECT_EQ(map->getTileByIndex(6), 0);

    // Writes check each coordinate, unlike reads. (3, 0) and (-1, 1) would land on the valid
    // indices 3 and 2, and so overwrite a cell in another row.
    EXPECT_FALSE(map->setTile(3, 0, 7));
    EXPECT_FALSE(map->setTile(0, 2, 7));
    EXPECT_FALSE(map->setTile(-1, 1, 7));
    EXPECT_FALSE(map->setTile(1, -1, 7));
    EXPECT_FALSE(map->setTileByIndex(6, 7));
    EXPECT_FALSE(map->setTileByIndex(-1, 7));
    EXPECT_EQ(map->_data, (Values{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(map->setTile(2, 1, 7));
    EXPECT_EQ(map->getTileByIndex(5), 7);

    // Values without a tile object neither collide nor break a lookup.
    EXPECT_EQ(map->getTileCollisions(100), 0);
    EXPECT_EQ(map->getTileCollisions(-1), 0);
    // The write succeeds although no tile has the value 100; just the index is checked.
    EXPECT_TRUE(map->setTileByIndex(0, 100));
    // The simple form gives 1 for a solid cell and 0 for any other, not the cell values. The first
    // cell now holds 100, which has no tile object, and so counts as open.
    EXPECT_EQ(map->getData(true), (Values{0, 1, 1, 1, 1, 1}));
}

TEST_F(OrbTilemapTest, AutoTiledWriteRefreshesTheBlockAround) {
    load(std::string("0,0,0\n0,0,0\n0,0,0"), OrbTilemap::AUTO);
    map->setTile(1, 1, 1);
    // The value written marks the cell as filled; what is stored is the auto-tiled result, here 1
    // since no side is filled.
    EXPECT_EQ(map->_data[4], 1);
    map->setTile(2, 1, 1);
    // Both now see each other: left one open up, down, left; right one up,
    // down, and its right is the map's edge.
    EXPECT_EQ(map->_data[4], 1 + 2);
    EXPECT_EQ(map->_data[5], 1 + 2 + 8);
    // With false nothing is recomputed, so the 1 stays as given. A refresh would make it 1 + 2 + 8
    // = 11: a filled cell to the right and the map's edge to the left.
    map->setTileByIndex(3, 1, false);
    EXPECT_EQ(map->_data[3], 1);
}

TEST_F(OrbTilemapTest, InstancesAndCoordinatesOfAValue) {
    map->setPosition(100, 50);
    load(std::string("1,2,1\n2,1,2"));
    EXPECT_EQ(map->getTileInstances(1), (Values{0, 2, 4}));
    // A value that does not occur gives no list at all rather than an empty one, so callers must
    // test the result before using it.
    EXPECT_EQ(map->getTileInstances(9), std::nullopt);
    EXPECT_EQ(map->getTileCoords(9), std::nullopt);
    auto centres = map->getTileCoords(2);
    ASSERT_TRUE(centres);
    ASSERT_EQ(centres->size(), 3u);
    // The cells holding 2 are 1, 3 and 5. The second is column 0 of row 1: its centre is 100 + 4
    // across and 50 + 8 + 4 = 62 down.
    EXPECT_EQ((*centres)[1]->x, 104);
    EXPECT_EQ((*centres)[1]->y, 62);
    auto corners = map->getTileCoords(2, false);
    // Without centring the result is the cell's top-left corner: index 5 is column 2 of row 1, so
    // 100 + 16 and 50 + 8.
    EXPECT_EQ((*corners)[2]->x, 116);
    EXPECT_EQ((*corners)[2]->y, 58);
}

TEST_F(OrbTilemapTest, TilePropertiesCoverTheirRangeOnly) {
    load(std::string("1,2,3"));
    int calls = 0;
    // A range of 0 still covers the named tile itself; its neighbour 6 must keep its default.
    map->setTileProperties(
        5, 0, [&](orb::OrbObject*, orb::OrbObject*) { ++calls; }, nullptr, 0);
    EXPECT_EQ(map->_tileObjects[5]->allowCollisions, 0);
    EXPECT_TRUE(map->_tileObjects[5]->callbackFunction);
    EXPECT_EQ(map->_tileObjects[6]->allowCollisions, orb::OrbObject::ANY);
    // Only 6 and 7 exist from here on, so the range of 5 has to stop at the last tile object.
    map->setTileProperties(6, orb::OrbObject::UP, nullptr, nullptr, 5);  // runs off the end of the tiles
    EXPECT_EQ(map->_tileObjects[7]->allowCollisions, orb::OrbObject::UP);
    EXPECT_FALSE(map->_tileObjects[7]->callbackFunction);
}

TEST_F(OrbTilemapTest, DestroyLeavesTheResizeSignalAndTheCacheEntry) {
    using Listener = orb::util::_OrbSignal::OrbSignal2::Listener;
    auto other = core::make<OrbTilemap>();
    other->loadMap(std::string("1,2"), sheet);
    // A listener built separately from the same method and object must match the one the map
    // registered, which is what makes this lookup work.
    const Listener listener = Listener::method<&OrbTilemap::onGameResize>(other.get());
    EXPECT_NE(orb::OrbG::signals->gameResized->getHandler(listener), nullptr);
    // This reference keeps the cache entry readable after the map has let go of it, so that its
    // use count can be compared.
    core::Ref<orb::util::loaders::CachedGraphics> entry = other->cachedGraphics;
    const int32_t uses = entry->useCount;
    other->destroy();
    EXPECT_EQ(orb::OrbG::signals->gameResized->getHandler(listener), nullptr);
    EXPECT_EQ(entry->useCount, uses - 1);
    EXPECT_TRUE(other->_tileObjects.empty());
    EXPECT_EQ(other->scale, nullptr);
    other->destroy();  // twice is harmless
    // Dispatching once more shows that the signal no longer calls into the destroyed map.
    orb::OrbG::signals->gameResized->dispatch(320, 240);
}

TEST_F(OrbTilemapTest, EmbeddedAutoTileSheetsGiveSixteenTiles) {
    for (const core::ClassInfo* sheetClass :
         {&orb::tile::GraphicAuto::staticClass(), &orb::tile::GraphicAutoAlt::staticClass()}) {
        // The sheet is given as a class rather than a bitmap. The same map loads both in turn, so
        // the second pass also checks that a reload replaces the tiles of the first instead of
        // adding to them.
        map->loadMap(std::string("1,1\n1,0"), sheetClass, 0, 0, OrbTilemap::AUTO);
        ASSERT_NE(map->cachedGraphics, nullptr);
        EXPECT_EQ(map->cachedGraphics->bitmap->get_width(), 128);
        EXPECT_EQ(map->cachedGraphics->bitmap->get_height(), 8);
        // 128 / 8 = 16 tiles, plus the object for value 0, which has no frame; hence 17 objects
        // but 16 frames.
        EXPECT_EQ(map->_tileObjects.size(), 17u);
        ASSERT_EQ(map->framesData->frames.size(), 16u);
        // Filled cells have a tile to draw, the empty one none.
        for (size_t i = 0; i < 3; ++i) EXPECT_NE(map->_rectIDs[i], -1) << i;
        // -1 marks a cell with nothing to draw.
        EXPECT_EQ(map->_rectIDs[3], -1);
    }
}

}  // namespace orb_tilemap_test
