// Tile blocks filled with random tiles: their growth to whole tiles, the
// share of empty cells and the random draws behind them.

#include <gtest/gtest.h>

#include <cstdint>

#include "orb/tile/OrbTileblock.h"
#include "orb/util/OrbRandom.h"
#include "platform/display/BitmapData.h"
#include "support/orb/SpriteScene.h"

namespace orb_tileblock_test {

using orb::tile::OrbTileblock;
using platform::display::BitmapData;

class OrbTileblockTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{160, 120};
    // Four 16 x 16 tiles, each opaque with a white top-left pixel. A fresh
    // one per load: the graphics cache takes over a bare picture and frees it
    // with the brush that showed it.
    static core::Ref<BitmapData> sheet() { return orbscene::makeSheet(4, 16, 16); }

    void SetUp() override { orb::util::OrbRandom::set_globalSeed(99); }

    // Cells whose top-left pixel was stamped.
    static int32_t stamped(OrbTileblock& block, int32_t columns, int32_t rows) {
        int32_t n = 0;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) n += block.get_pixels()->getPixel32(c * 16, r * 16) == 0xFFFFFFFFu;
        return n;
    }
};

TEST_F(OrbTileblockTest, ABlockGrowsToWholeTilesWithAFreshPicture) {
    auto block = core::make<OrbTileblock>(5, 6, 50, 30);
    const BitmapData* before = block->get_pixels();
    block->loadTiles(sheet(), 16, 16);
    EXPECT_EQ(block->width, 64);
    EXPECT_EQ(block->height, 32);
    EXPECT_NE(block->get_pixels(), before);
    EXPECT_EQ(block->get_pixels()->get_width(), 64);
    EXPECT_EQ(stamped(*block, 4, 2), 8);
    EXPECT_TRUE(block->dirty);
    EXPECT_FALSE(block->active);
    EXPECT_TRUE(block->immovable);
}

TEST_F(OrbTileblockTest, AWholeBlockKeepsItsPictureClearedBeforeStamping) {
    auto block = core::make<OrbTileblock>(0, 0, 64, 32);
    BitmapData* picture = block->get_pixels();
    picture->fillRect(picture->get_rect(), 0xFF00FF00);
    // Nearly every cell left empty.
    block->loadTiles(sheet(), 16, 16, 1000000);
    EXPECT_EQ(block->get_pixels(), picture);
    EXPECT_EQ(picture->getPixel32(20, 20), 0u);
}

TEST_F(OrbTileblockTest, EmptiesSetTheShareOfClearCellsAndTheSeedTheBlock) {
    auto full = core::make<OrbTileblock>(0, 0, 160, 160);
    full->loadTiles(sheet(), 16, 16, 0);
    EXPECT_EQ(stamped(*full, 10, 10), 100);

    auto half = core::make<OrbTileblock>(0, 0, 160, 160);
    orb::util::OrbRandom::set_globalSeed(7);
    half->loadTiles(sheet(), 16, 16, 4);
    const int32_t filled = stamped(*half, 10, 10);
    EXPECT_GT(filled, 30);
    EXPECT_LT(filled, 70);

    auto again = core::make<OrbTileblock>(0, 0, 160, 160);
    orb::util::OrbRandom::set_globalSeed(7);
    again->loadTiles(sheet(), 16, 16, 4);
    for (int32_t y = 0; y < 160; y += 3)
        for (int32_t x = 0; x < 160; x += 3)
            ASSERT_EQ(again->get_pixels()->getPixel32(x, y), half->get_pixels()->getPixel32(x, y)) << x << "," << y;
}

TEST_F(OrbTileblockTest, ANullGraphicChangesNothing) {
    auto block = core::make<OrbTileblock>(0, 0, 50, 30);
    const BitmapData* before = block->get_pixels();
    EXPECT_EQ(block->loadTiles(nullptr), block.get());
    EXPECT_EQ(block->width, 50);
    EXPECT_EQ(block->get_pixels(), before);
}

}  // namespace orb_tileblock_test
