/*
 * Checks the bookkeeping that the extended tile sheet keeps beside the platform's own. A rectangle
 * and an optional centre become a text key; the key finds a record with the tile id, and an
 * ordered list of keys leads from an id back to its record. Adding a known key answers its old id,
 * and rebuilding moves the records to a sheet over another bitmap with the ids unchanged.
 * Destroying ends the records and leaves the sheet unable to hand out ids.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "orb/system/layer/TileSheetExt.h"

namespace tilesheetext_test {

using orb::system::layer::TileSheetExt;
using platform::display::BitmapData;
using platform::geom::Point;
using platform::geom::Rectangle;

core::Ref<TileSheetExt> sheetOver(int32_t width = 64, int32_t height = 64) {
    return core::make<TileSheetExt>(core::make<BitmapData>(width, height));
}

// Keeps the bookkeeping's invariants: as many ids as keys and order entries,
// and entry i of the order naming the tile with id i, the platform's index i.
void expectConsistent(const TileSheetExt& sheet) {
    // Both tables must be there before they are followed; on an ended sheet they are null.
    ASSERT_TRUE(sheet.tileIDs && sheet.tileOrder);
    EXPECT_EQ(static_cast<size_t>(sheet.numTiles), sheet.tileOrder->size());
    EXPECT_EQ(static_cast<size_t>(sheet.numTiles), sheet.tileIDs->size());
    // The qualified call asks the platform sheet for its count, which must agree with the sheet's
    // own field.
    EXPECT_EQ(sheet.numTiles, sheet.Tilesheet::numTiles());
    for (int32_t i = 0; i < sheet.numTiles; ++i) {
        const auto& record = sheet.tileIDs->at((*sheet.tileOrder)[static_cast<size_t>(i)]);
        EXPECT_EQ(record->id, i);
        EXPECT_TRUE(sheet.getTileRect(i)->equals(*record->rect));
    }
}

TEST(TileSheetExt, KeysWriteEachNumberAsTenSignificantDigits) {
    struct Case {
        Rectangle rect;
        std::optional<Point> point;
        const char* key;
    };
    // A missing centre leaves the key ending in an underscore, which sets it apart from a centre
    // of (0, 0). Trailing zeros are dropped: 123456789012 has the ten digits 1.234567890 and is
    // written 1.23456789e+11.
    const std::vector<Case> cases = {
        {{0, 0, 16, 16}, Point(8, 8), "0_0_16_16_8_8"},
        {{0, 0, 16, 16}, std::nullopt, "0_0_16_16_"},
        {{0, 0, 16, 16}, Point(0, 0), "0_0_16_16_0_0"},
        {{32, 0, 12.5, 20}, std::nullopt, "32_0_12.5_20_"},
        {{-3, 1e21, 0.1, 1.0 / 3}, Point(7.5, -0.25), "-3_1e+21_0.1_0.3333333333_7.5_-0.25"},
        {{1e-310, 0, 1, 1}, std::nullopt, "1e-310_0_1_1_"},
        {{123456789012.0, 0, 1, 1}, std::nullopt, "1.23456789e+11_0_1_1_"},
    };
    auto sheet = sheetOver();
    for (const Case& c : cases) EXPECT_EQ(sheet->getKey(c.rect, c.point), c.key);
}

TEST(TileSheetExt, EachKeyIsRegisteredOnce) {
    auto sheet = sheetOver();
    Rectangle a(0, 0, 16, 16);
    Rectangle sameValues(0, 0, 16, 16);
    EXPECT_EQ(sheet->addTileRectID(a, Point(8, 8)), 0);
    EXPECT_EQ(sheet->addTileRectID(sameValues, Point(8, 8)), 0) << "equal values, another object";
    EXPECT_EQ(sheet->Tilesheet::numTiles(), 1) << "one platform tile";

    EXPECT_EQ(sheet->addTileRectID(a), 1) << "no centre is another key than (0, 0)";
    EXPECT_EQ(sheet->addTileRectID(a, Point(0, 0)), 2);
    // The width is written as 16 in the key, so this rectangle meets the one registered first.
    EXPECT_EQ(sheet->addTileRectID(Rectangle(0, 0, 16.000000000001, 16), Point(8, 8)), 0)
        << "values equal to ten digits share one id";
    EXPECT_EQ(sheet->addTileRectID(Rectangle(16, 0, 16, 16), Point(8, 8)), 3);
    EXPECT_EQ(sheet->numTiles, 4);
    expectConsistent(*sheet);

    const auto& record = sheet->tileIDs->at("0_0_16_16_");
    EXPECT_EQ(record->id, 1);
    EXPECT_FALSE(record->point);
    EXPECT_EQ(sheet->getTileCenter(0)->x, 8) << "the centre reaches the platform tile";
}

TEST(TileSheetExt, RebuildKeepsEveryIdOverTheNewBitmap) {
    auto old = sheetOver(64, 64);
    old->addTileRectID(Rectangle(0, 0, 16, 16), Point(8, 8));
    old->addTileRectID(Rectangle(16, 0, 16, 16));
    old->addTileRectID(Rectangle(32, 16, 8, 8), Point(1, 2));
    // A plain pointer is enough, because the record stays owned: first by the old sheet, then by
    // the new one.
    const auto* firstRecord = old->tileIDs->at("0_0_16_16_8_8").get();

    auto fresh = sheetOver(128, 128);
    // Tiles are added to the new platform sheet in the old order, which is what keeps each id
    // equal to its platform index.
    fresh->rebuildFromOld(*old);
    EXPECT_EQ(fresh->numTiles, 3);
    expectConsistent(*fresh);
    EXPECT_EQ(fresh->getTileCenter(2)->x, 1);
    EXPECT_EQ(fresh->getTileCenter(1)->x, 0) << "a tile without a centre keeps none";
    EXPECT_EQ(fresh->tileIDs->at("0_0_16_16_8_8").get(), firstRecord) << "the records move over, not copies";
    EXPECT_FALSE(old->tileIDs) << "the old sheet is ended";
    EXPECT_FALSE(old->tileOrder);

    // The key table came over with the records, so this lookup finds id 1 and adds nothing.
    EXPECT_EQ(fresh->addTileRectID(Rectangle(16, 0, 16, 16)), 1) << "a known pair answers its old id";
    EXPECT_EQ(fresh->Tilesheet::numTiles(), 3) << "without touching the platform sheet";
    EXPECT_EQ(fresh->addTileRectID(Rectangle(0, 32, 4, 4)), 3) << "a new pair gets the next id";
    expectConsistent(*fresh);
}

TEST(TileSheetExt, RebuildFromAnEmptySheet) {
    auto old = sheetOver();
    auto fresh = sheetOver();
    fresh->rebuildFromOld(*old);
    EXPECT_EQ(fresh->numTiles, 0);
    ASSERT_TRUE(fresh->tileIDs);
    EXPECT_TRUE(fresh->tileIDs->empty());
    EXPECT_TRUE(fresh->tileOrder->empty());
}

TEST(TileSheetExt, RebuildFromAnEndedSheetKeepsItsOwnBookkeeping) {
    auto old = sheetOver();
    old->addTileRectID(Rectangle(0, 0, 1, 1));
    old->destroy();
    auto fresh = sheetOver();
    // An ended sheet has no tables to give. Taking its nulls over would leave the new sheet ended
    // too, and the add below would answer -1 instead of 0.
    fresh->rebuildFromOld(*old);
    ASSERT_TRUE(fresh->tileIDs);
    EXPECT_EQ(fresh->addTileRectID(Rectangle(0, 0, 1, 1)), 0);
}

TEST(TileSheetExt, DestroyEndsTheRecordsAndIsSafeTwice) {
    auto sheet = sheetOver();
    sheet->addTileRectID(Rectangle(0, 0, 16, 16), Point(8, 8));
    // Holds the record beyond the destroy, to see that its rectangle and centre are released while
    // its id stays.
    core::Ref<orb::system::layer::_TileSheetExt::RectPointTileID> record = sheet->tileIDs->begin()->second;
    sheet->destroy();
    EXPECT_FALSE(sheet->tileIDs);
    EXPECT_FALSE(sheet->tileOrder);
    EXPECT_EQ(sheet->numTiles, 1) << "the count stays";
    EXPECT_FALSE(record->rect);
    EXPECT_FALSE(record->point);
    EXPECT_EQ(record->id, 0);
    // The tables are already null at this second call, so destroy has to cope with that.
    sheet->destroy();
    EXPECT_EQ(sheet->addTileRectID(Rectangle(0, 0, 2, 2)), -1) << "an ended sheet hands out no id";
}

}  // namespace tilesheetext_test
