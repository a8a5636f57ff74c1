/*
 * Checks how a tilesheet stores its tiles and how it turns a flat list of numbers into tile
 * commands on a Graphics object. The flags fix how many values make up one record, and drawTiles
 * walks the list in steps of that length, dropping records it can't draw. The tests read the
 * surviving values back from the graphics and count the trace lines, since bad input is reported
 * there and not by a return value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "support/TraceCapture.h"

namespace tilesheet_test {

using platform::display::BitmapData;
using platform::display::Graphics;
using platform::display::Tilesheet;
using platform::geom::Point;
using platform::geom::Rectangle;

// Ids are handed out from 0 in the order of adding. The centre (8, 4) in a 16 x 8 tile is stored
// as (0.5, 0.5) and multiplied back when asked for.
TEST(Tilesheet, TilesKeepTheirCentreAsFractionsOfTheRectangle) {
    auto sheet = core::make<Tilesheet>(core::make<BitmapData>(64, 32));
    Point centre(8, 4);
    EXPECT_EQ(sheet->addTileRect({16, 8, 16, 8}, &centre), 0);
    EXPECT_EQ(sheet->addTileRect({0, 0, 10, 10}), 1);
    EXPECT_EQ(sheet->numTiles(), 2);

    EXPECT_EQ(sheet->tile(0)->centre.x, 0.5);
    EXPECT_EQ(sheet->tile(0)->centre.y, 0.5);
    EXPECT_TRUE(sheet->getTileCenter(0)->equals({8, 4}));
    EXPECT_TRUE(sheet->getTileCenter(1)->equals({0, 0}));  // no centre: the top-left corner
    EXPECT_TRUE(sheet->getTileRect(0)->equals({16, 8, 16, 8}));
    // Left, top, right, bottom as fractions of the picture.
    EXPECT_TRUE(sheet->getTileUVs(0)->equals({0.25, 0.25, 0.5, 0.5}));

    // With two tiles, id 2 is the first one past the end. The getters answer with an empty
    // optional, tile() with a null pointer.
    EXPECT_FALSE(sheet->getTileCenter(2).has_value());
    EXPECT_FALSE(sheet->getTileRect(-1).has_value());
    EXPECT_FALSE(sheet->getTileUVs(2).has_value());
    EXPECT_EQ(sheet->tile(2), nullptr);
}

// Each record starts with x, y and id. Scale, rotation and alpha add one value each, colour three
// and the matrix four, so 0x1F gives 3 + 1 + 1 + 3 + 1 + 4 = 13: the matrix does not replace scale
// and rotation.
TEST(Tilesheet, RecordLengthFollowsTheFlags) {
    const struct {
        int32_t flags, length;
    } cases[] = {
        {0, 3},
        {Tilesheet::TILE_SCALE, 4},
        {Tilesheet::TILE_ROTATION, 4},
        {Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION, 5},
        {Tilesheet::TILE_RGB, 6},
        {Tilesheet::TILE_ALPHA, 4},
        {Tilesheet::TILE_TRANS_2x2, 7},
        {0x18, 8},   // matrix and alpha: an untinted batch
        {0x1C, 11},  // with red, green and blue
        {0x1F, 13},
        {0x18 | Tilesheet::TILE_BLEND_ADD, 8},  // blend bits take no values
        {0x1C | Tilesheet::TILE_BLEND_SCREEN, 11},
    };
    for (const auto& c : cases) EXPECT_EQ(Tilesheet::recordLength(c.flags), c.length) << c.flags;
}

// Three good records of 8 values (flags 0x18): x, y, id, a, b, c, d, alpha.
std::vector<double> threeRecords() {
    // The positions differ from record to record, so a dropped or swapped record shows up in the
    // comparison.
    return {1, 1, 0, 1, 0, 0, 1, 1,  //
            2, 2, 1, 1, 0, 0, 1, 1,  //
            3, 3, 0, 1, 0, 0, 1, 0.5};
}

// The values the graphics received, all tile commands joined.
std::vector<double> recorded(const Graphics& g) {
    // Joining the commands keeps the tests independent of how many commands one batch is split
    // into.
    std::vector<double> out;
    for (const auto& c : g.commands())
        if (c.kind == Graphics::Command::Kind::Tiles)
            out.insert(out.end(), g.tileValues(c.index).begin(), g.tileValues(c.index).end());
    return out;
}

// A count of -1 means all the data. A count of 20 holds two whole records and 4 spare values,
// which are dropped with a trace; 30 is cut to the 24 values there are.
TEST(Tilesheet, DrawTilesCountsValuesAndSkipsBadRecordsWithOneTracePerBatch) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        int32_t badRecord;  // -1: none
        int32_t badIndex;   // value index within that record
        double badValue;
        int32_t count;
        std::vector<int32_t> drawn;  // records that reach the graphics
        bool traced;
    } cases[] = {
        {"all values", -1, 0, 0, -1, {0, 1, 2}, false},
        {"count of two records", -1, 0, 0, 16, {0, 1}, false},
        {"count zero", -1, 0, 0, 0, {}, false},
        {"count not a whole record", -1, 0, 0, 20, {0, 1}, true},
        {"count beyond the data", -1, 0, 0, 30, {0, 1, 2}, true},
        {"negative count", -1, 0, 0, -2, {}, true},
        {"tile id out of range", 1, 2, 2, -1, {0, 2}, true},
        {"negative tile id", 0, 2, -1, -1, {1, 2}, true},
        {"fractional tile id", 2, 2, 0.5, -1, {0, 1}, true},
        {"NaN position", 1, 0, nan, -1, {0, 2}, true},
        {"infinite matrix value", 0, 4, inf, -1, {1, 2}, true},
        {"NaN alpha", 2, 7, nan, -1, {0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sheet = core::make<Tilesheet>(core::make<BitmapData>(8, 8));
        sheet->addTileRect({0, 0, 4, 4});
        sheet->addTileRect({4, 0, 4, 4});
        std::vector<double> data = threeRecords();
        // Record 1, index 2 is value 1 * 8 + 2 = 10, the id of the second record.
        if (c.badRecord >= 0) data[size_t(c.badRecord * 8 + c.badIndex)] = c.badValue;
        Graphics g;
        // Started after the sheet is set up, so only lines from drawTiles are counted.
        testsupport::TraceCapture trace;
        sheet->drawTiles(g, data, false, 0x18, c.count);

        std::vector<double> expected;
        // Bad records are left out here, so no NaN gets into the comparison, where it would never
        // equal itself.
        for (int32_t r : c.drawn) expected.insert(expected.end(), data.begin() + r * 8, data.begin() + r * 8 + 8);
        EXPECT_EQ(recorded(g), expected);
        EXPECT_EQ(trace.lines.size(), c.traced ? 1u : 0u);
        for (const auto& cmd : g.commands()) {
            EXPECT_EQ(g.tiles(cmd.index).flags, 0x18);
            EXPECT_EQ(g.tiles(cmd.index).sheet.get(), sheet.get());
        }
    }
}

// The ids are 7, 9, 0 and 8 on a sheet with one tile, so only the third record is drawn and a
// single line reports the other three.
TEST(Tilesheet, ManyBadRecordsStillTraceOnce) {
    auto sheet = core::make<Tilesheet>(core::make<BitmapData>(8, 8));
    sheet->addTileRect({0, 0, 4, 4});
    std::vector<double> data = {0, 0, 7, 0, 0, 9, 0, 0, 0, 0, 0, 8};  // flags 0: x, y, id
    Graphics g;
    testsupport::TraceCapture trace;
    sheet->drawTiles(g, data, true, 0);
    EXPECT_EQ(recorded(g), (std::vector<double>{0, 0, 0}));
    // An assert, because the next check reads the first line and must not run on an empty list.
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("3 of 4"), std::string::npos) << trace.lines[0];
    EXPECT_TRUE(g.tiles(0).smooth);
}

TEST(Tilesheet, SheetWithoutAPictureHasTilesButTracesOnce) {
    // The capture must exist before the sheet, as the trace comes from the constructor.
    testsupport::TraceCapture trace;
    auto sheet = core::make<Tilesheet>(nullptr);
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(sheet->addTileRect({0, 0, 1, 1}), 0);
    // Without a picture there is no size to divide by, so the fractions are all zero.
    EXPECT_TRUE(sheet->getTileUVs(0)->equals({0, 0, 0, 0}));
}

}  // namespace tilesheet_test
