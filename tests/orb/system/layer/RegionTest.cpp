/*
 * Checks the grid arithmetic of a region: how many columns, rows and tiles its size, frame size
 * and spacing give. The counts are worked out from the public fields at each call, so changing a
 * field is enough to change them, and a clone has fields of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orb/system/layer/Region.h"

namespace region_test {

using orb::system::layer::Region;

TEST(Region, ArgumentsComeInTheirOwnOrder) {
    Region r(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(r.startX, 1);
    EXPECT_EQ(r.startY, 2);
    EXPECT_EQ(r.tileWidth, 3);
    EXPECT_EQ(r.tileHeight, 4);
    EXPECT_EQ(r.spacingX, 5);
    EXPECT_EQ(r.spacingY, 6);
    EXPECT_EQ(r.width, 7);
    EXPECT_EQ(r.height, 8);
}

TEST(Region, CountsFollowTheFields) {
    struct Case {
        const char* name;
        int32_t width, height, tileWidth, tileHeight, spacingX, spacingY;
        int32_t cols, rows, tiles;
    };
    // The counts fit (size + spacing) / (frame + spacing), rounded down, because the last frame
    // needs no gap after it: (100 + 1) / 17 gives 5 and (101 + 1) / 17 gives 6. A frame size of 0
    // counts as one frame along that axis.
    const std::vector<Case> cases = {
        {"no tile size is one frame", 500, 300, 0, 0, 0, 0, 1, 1, 1},
        {"no tile size at all", 0, 0, 0, 0, 7, 7, 1, 1, 1},
        {"5 frames with gaps fill 100", 100, 16, 16, 16, 1, 1, 5, 1, 5},
        {"101 holds 6", 101, 16, 16, 16, 1, 1, 6, 1, 6},
        {"narrower than a frame", 10, 16, 16, 16, 0, 0, 0, 1, 0},
        {"grid 4 x 3", 128, 96, 32, 32, 0, 0, 4, 3, 12},
        {"spaced copy of 64 x 32", 68, 34, 16, 16, 1, 1, 4, 2, 8},
        {"frame width 0 with a frame height", 64, 32, 0, 16, 0, 0, 1, 2, 2},
        // A spacing that cancels the frame size leaves no step to count by.
        {"zero step", 100, 100, 16, 16, -16, -16, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Region r(0, 0, c.tileWidth, c.tileHeight, c.spacingX, c.spacingY, c.width, c.height);
        EXPECT_EQ(r.get_numCols(), c.cols) << c.name;
        EXPECT_EQ(r.get_numRows(), c.rows) << c.name;
        EXPECT_EQ(r.get_numTiles(), c.tiles) << c.name;
    }
}

TEST(Region, CountsAreReadAfresh) {
    Region r(0, 0, 16, 16);
    EXPECT_EQ(r.get_numTiles(), 0);
    r.width = 96;
    r.height = 32;
    // 96 / 16 is 6 columns and 32 / 16 is 2 rows, with no call needed after the fields changed.
    EXPECT_EQ(r.get_numTiles(), 12);
    // The count can also be read by name through the property lookup.
    EXPECT_EQ(core::getProperty(r, "numCols").asInt(), 6);
}

TEST(Region, CloneIsIndependent) {
    auto r = core::make<Region>(1, 2, 3, 4, 5, 6, 7, 8);
    core::Ref<Region> copy = r->clone();
    ASSERT_NE(copy, r);
    EXPECT_EQ(copy->startX, 1);
    EXPECT_EQ(copy->height, 8);
    EXPECT_EQ(copy->spacingY, 6);
    copy->width = 99;
    copy->startX = 42;
    EXPECT_EQ(r->width, 7);
    EXPECT_EQ(r->startX, 1);
}

}  // namespace region_test
