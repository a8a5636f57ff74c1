/*
 * Follows a picture as it is cut into frames, painted, given new pixels and finally destroyed. A
 * region goes into getSpriteSheetFrames, which answers a set of frames registered under a key
 * built from the grid, while each frame is registered under its rectangle and centre and points at
 * a tile of the sheet. Equal keys lead to the same set, frame or tile, so these objects are shared
 * between callers. Bitmaps painted from a frame are kept on it until they are dropped or the data
 * is destroyed.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/frames/OrbRotatedFrame.h"
#include "orb/util/loaders/TextureAtlasFrame.h"

namespace tilesheetdata_test {

using orb::system::layer::Region;
using orb::system::layer::TileSheetData;
using orb::system::layer::frames::FrameType;
using orb::system::layer::frames::OrbFrame;
using orb::system::layer::frames::OrbSpriteFrames;
using platform::display::BitmapData;
using platform::geom::Point;
using platform::geom::Rectangle;

// A picture whose every pixel tells where it is: 0xFF, then x, then y, then 0.
core::Ref<BitmapData> coordinatePicture(int32_t width, int32_t height) {
    // Each coordinate gets eight bits, so positions stay distinct only up to 256 pixels a side.
    auto picture = core::make<BitmapData>(width, height, true, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            picture->setPixel32(x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8);
    return picture;
}
// The colour coordinatePicture gives the pixel at (x, y), so both must use the same formula. For
// (16, 0) it is 0xFF100000.
uint32_t pixelFrom(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8; }

TEST(TileSheetData, GridKeys) {
    struct Case {
        const char* name;
        // startX, startY, tileWidth, tileHeight, spacingX, spacingY, width, height
        std::array<int32_t, 8> grid;
        // Without an origin the centre is half the cell, so a 15 pixel cell gives 7.5.
        std::optional<Point> origin;
        // The key holds the frame size, the start, the end, the spacing and the centre. The end is
        // start plus size: in the case with start and spacing, 4 + 34 is 38 and 8 + 23 is 31. Its
        // second frame starts at 4 + 10 + 2, which is 16.
        const char* setKey;
        int32_t frames;
        const char* secondFrameKey;  // null when the set has fewer frames
    };
    const std::vector<Case> cases = {
        {"32 x 32 cells over 128 x 64",
         {0, 0, 32, 32, 0, 0, 128, 64},
         std::nullopt,
         "32_32_0_0_128_64_0_0_16_16",
         8,
         "32_0_32_32_16_16"},
        {"odd cells centre on halves",
         {0, 0, 15, 15, 0, 0, 30, 15},
         std::nullopt,
         "15_15_0_0_30_15_0_0_7.5_7.5",
         2,
         "15_0_15_15_7.5_7.5"},
        {"the knight's cells",
         {0, 0, 47, 18, 0, 0, 94, 36},
         std::nullopt,
         "47_18_0_0_94_36_0_0_23.5_9",
         4,
         "47_0_47_18_23.5_9"},
        {"tile width 0 is the region's width",
         {0, 0, 0, 16, 0, 0, 50, 32},
         std::nullopt,
         "50_16_0_0_50_32_0_0_25_8",
         2,
         "0_16_50_16_25_8"},
        {"start and spacing",
         {4, 8, 10, 10, 2, 3, 34, 23},
         std::nullopt,
         "10_10_4_8_38_31_2_3_5_5",
         6,
         "16_8_10_10_5_5"},
        {"an origin is the centre",
         {0, 0, 16, 16, 0, 0, 32, 16},
         Point(0.25, 3),
         "16_16_0_0_32_16_0_0_0.25_3",
         2,
         "16_0_16_16_0.25_3"},
        {"narrower than a frame", {0, 0, 16, 16, 0, 0, 10, 16}, std::nullopt, "16_16_0_0_10_16_0_0_8_8", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New data for each case, so no frame or set of an earlier grid can answer.
        auto data = core::make<TileSheetData>(coordinatePicture(128, 64));
        const auto& g = c.grid;
        Region r(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
        core::Ref<OrbSpriteFrames> set = data->getSpriteSheetFrames(r, c.origin);
        EXPECT_EQ(set->name, c.setKey);
        EXPECT_EQ(set->frames.size(), static_cast<size_t>(c.frames));
        // A set is registered under its key even when the grid yields no frame at all.
        EXPECT_EQ(data->orbSpriteFrames.at(c.setKey), set);
        if (c.secondFrameKey) {
            ASSERT_GE(set->frames.size(), 2u);
            EXPECT_EQ(set->frames[1]->name, c.secondFrameKey);
        }
        // A frame size of 0 stands for the region's own size, and the key is built from the
        // replaced value: 50, not 0, in the case with tile width 0.
        const int32_t tw = r.tileWidth ? r.tileWidth : r.width, th = r.tileHeight ? r.tileHeight : r.height;
        const Point centre = c.origin.value_or(Point(tw * 0.5, th * 0.5));
        // This lookup takes the end coordinates, not the width and height the region holds.
        EXPECT_TRUE(data->containsSpriteSheetFrames(tw, th, r.startX, r.startY, r.startX + r.width, r.startY + r.height,
                                                    r.spacingX, r.spacingY, centre.x, centre.y));
    }
}

TEST(TileSheetData, FramesRunRowByRow) {
    auto data = core::make<TileSheetData>(coordinatePicture(128, 96));
    core::Ref<OrbSpriteFrames> set = data->getSpriteSheetFrames(Region(0, 0, 32, 32, 0, 0, 128, 96));
    ASSERT_EQ(set->frames.size(), 12u);
    for (int32_t k = 0; k < 12; ++k) {
        const OrbFrame& frame = *set->frames[static_cast<size_t>(k)];
        // 128 / 32 makes four columns, so k % 4 is the column and k / 4 the row.
        EXPECT_EQ(frame.frame->x, 32 * (k % 4)) << k;
        EXPECT_EQ(frame.frame->y, 32 * (k / 4)) << k;
        EXPECT_EQ(frame.tileID, k) << "a fresh sheet numbers its tiles in order";
    }
    EXPECT_EQ(set->frames[5]->frame->x, 32) << "frame 5 is row 1, column 1";
    EXPECT_EQ(set->frames[5]->frame->y, 32);
    // The data keeps frames and their names in two lists with matching positions, and the set
    // finds its own frames by the same names.
    EXPECT_EQ(data->framesArr.size(), 12u);
    EXPECT_EQ(data->frameNames[5], "32_32_32_32_16_16");
    EXPECT_EQ(set->framesHash.at("32_32_32_32_16_16"), set->frames[5]);
}

TEST(TileSheetData, AGridFrameIsCentredOnItsCell) {
    auto data = core::make<TileSheetData>(coordinatePicture(64, 16));
    core::Ref<OrbSpriteFrames> set = data->getSpriteSheetFrames(Region(0, 0, 16, 16, 0, 0, 64, 16), Point(1, 2));
    const OrbFrame& frame = *set->frames[2];
    EXPECT_EQ(frame.name, "32_0_16_16_1_2");
    EXPECT_TRUE(frame.frame->equals(Rectangle(32, 0, 16, 16)));
    // A grid cell has no trimmed borders, so the source size is the whole cell and the offset is
    // zero.
    EXPECT_EQ(frame.sourceSize->x, 16);
    EXPECT_EQ(frame.sourceSize->y, 16);
    EXPECT_EQ(frame.offset->x, 0);
    EXPECT_EQ(frame.center->x, 8) << "the frame's centre is the cell's, whatever the origin";
    EXPECT_EQ(frame.center->y, 8);
    EXPECT_FALSE(frame.trimmed);
    EXPECT_EQ(frame.type, FrameType::REGULAR);
    EXPECT_EQ(frame.additionalAngle, 0);
    EXPECT_EQ(data->tileSheet->getTileCenter(frame.tileID)->x, 1) << "the origin goes into the tile";
    EXPECT_EQ(data->getFrame("32_0_16_16_1_2").get(), &frame);
    // An unknown name gives null rather than a new frame.
    EXPECT_EQ(data->getFrame("nothing"), nullptr);
    EXPECT_TRUE(data->containsFrame("32_0_16_16_1_2"));
}

TEST(TileSheetData, SetsFramesAndTilesAreShared) {
    auto data = core::make<TileSheetData>(coordinatePicture(64, 32));
    // Four columns and two rows, so the second row starts at index 4.
    core::Ref<OrbSpriteFrames> first = data->getSpriteSheetFrames(Region(0, 0, 16, 16, 0, 0, 64, 32));
    core::Ref<OrbSpriteFrames> again = data->getSpriteSheetFrames(Region(0, 0, 16, 16, 0, 0, 64, 32));
    EXPECT_EQ(first, again) << "loaded the same way, one set";
    const int32_t tiles = data->tileSheet->numTiles;

    // A grid over part of the picture that meets the first one's second row.
    core::Ref<OrbSpriteFrames> other = data->getSpriteSheetFrames(Region(0, 16, 16, 16, 0, 0, 32, 16));
    EXPECT_NE(other, first);
    // The second grid starts at y = 16, so its two cells are (0, 16) and (16, 16), the first
    // grid's frames 4 and 5. Both grids use the default centre (8, 8); another origin would give
    // other names and so other frames.
    EXPECT_EQ(other->frames[0], first->frames[4]) << "same rectangle and centre, same frame";
    EXPECT_EQ(other->frames[1]->tileID, first->frames[5]->tileID);
    EXPECT_EQ(data->tileSheet->numTiles, tiles) << "no new tile";
    EXPECT_EQ(data->framesArr.size(), 8u);

    // The next free id equals the number of tiles before the call.
    EXPECT_EQ(data->addTileRect(Rectangle(1, 1, 2, 2)), tiles) << "a bare tile";
    EXPECT_EQ(data->framesArr.size(), 8u) << "makes no frame";
}

TEST(TileSheetData, PaintedCopiesAreKeptUntilDropped) {
    auto data = core::make<TileSheetData>(coordinatePicture(64, 16));
    // Frame 1 covers x from 16 to 31, which the expected pixels below are taken from.
    core::Ref<OrbFrame> frame = data->getSpriteSheetFrames(Region(0, 0, 16, 16, 0, 0, 64, 16))->frames[1];
    core::Ref<BitmapData> painted = frame->getBitmap();
    ASSERT_EQ(painted->get_width(), 16);
    EXPECT_EQ(painted->getPixel32(0, 0), pixelFrom(16, 0));
    EXPECT_EQ(painted->getPixel32(15, 15), pixelFrom(31, 15));
    EXPECT_EQ(frame->getBitmap(), painted);

    struct Mirror {
        const char* name;
        // A pointer to the getter, so that one loop body serves the three mirrored copies.
        core::Ref<BitmapData> (OrbFrame::*get)();
        int32_t x, y;  // where the frame's top-left pixel lands
    };
    for (const Mirror& m : {Mirror{"horizontal", &OrbFrame::getHReversedBitmap, 15, 0},
                            Mirror{"vertical", &OrbFrame::getVReversedBitmap, 0, 15},
                            Mirror{"both", &OrbFrame::getHVReversedBitmap, 15, 15}}) {
        core::Ref<BitmapData> copy = ((*frame).*m.get)();
        ASSERT_TRUE(copy) << m.name;
        EXPECT_EQ(copy->getPixel32(m.x, m.y), pixelFrom(16, 0)) << m.name;
        // The bottom-right pixel lands opposite the top-left one. Mirrored horizontally, (0, 0)
        // goes to (15, 0) and (15, 15) goes to (0, 15).
        EXPECT_EQ(copy->getPixel32(15 - m.x, 15 - m.y), pixelFrom(31, 15)) << m.name;
        EXPECT_EQ(((*frame).*m.get)(), copy) << m.name << " is kept";
    }

    core::Ref<BitmapData> mirrored = frame->getHReversedBitmap();
    // Disposes the plain copy and the mirrored ones alike, so a bitmap obtained from a frame
    // cannot be used past this call, even by someone still holding a reference.
    data->destroyFrameBitmapDatas();
    EXPECT_TRUE(painted->isDisposed());
    EXPECT_TRUE(mirrored->isDisposed());
    EXPECT_FALSE(frame->_bitmapData);
    // The old bitmap is still held here, so its address cannot be reused and a different pointer
    // does mean a new bitmap.
    EXPECT_NE(frame->getBitmap(), painted) << "painted again on the next request";
    EXPECT_EQ(data->getFrame(*frame->name), frame) << "the frame stays registered";
}

TEST(TileSheetData, PaintingReusesATargetOfTheRightSize) {
    auto data = core::make<TileSheetData>(coordinatePicture(64, 16));
    core::Ref<OrbFrame> frame = data->getSpriteSheetFrames(Region(0, 0, 16, 16, 0, 0, 64, 16))->frames[0];

    auto target = core::make<BitmapData>(16, 16, true, 0x12345678);
    // A target of the right size is painted over and returned itself.
    EXPECT_EQ(frame->paintOnBitmap(target.get()), target);
    EXPECT_EQ(target->getPixel32(3, 4), pixelFrom(3, 4));

    auto wrong = core::make<BitmapData>(8, 8);
    // A target of the wrong size is disposed and replaced, so the caller must go on with the
    // returned bitmap, not the one passed in.
    core::Ref<BitmapData> painted = frame->paintOnBitmap(wrong.get());
    EXPECT_NE(painted, wrong);
    EXPECT_TRUE(wrong->isDisposed());
    EXPECT_EQ(painted->get_width(), 16);

    // A frame smaller than its picture (an atlas trims borders off) clears
    // what its pixels do not cover.
    frame->sourceSize->set(20, 20);
    frame->offset->set(2, 2);
    // Filled with an opaque colour so that uncleared pixels would show. The 16 pixel frame at
    // offset 2 covers 2 to 17, which leaves 0 and 19 outside.
    auto larger = core::make<BitmapData>(20, 20, true, 0xFF00FF00);
    EXPECT_EQ(frame->paintOnBitmap(larger.get()), larger);
    EXPECT_EQ(larger->getPixel32(0, 0), 0u);
    EXPECT_EQ(larger->getPixel32(19, 19), 0u);
    EXPECT_EQ(larger->getPixel32(2, 2), pixelFrom(0, 0));
}

TEST(TileSheetData, ARotatedFramePaintsItselfUpright) {
    // Stored turned: 2 wide, 3 high; upright it is 3 wide, 2 high.
    auto data = core::make<TileSheetData>(coordinatePicture(8, 8));
    auto atlasFrame = core::make<orb::util::loaders::TextureAtlasFrame>();
    atlasFrame->name = "turned";
    atlasFrame->rotated = true;
    // The rectangle is given as stored, two wide and three high, while the source size below is
    // the upright three by two.
    atlasFrame->frame = Rectangle(4, 1, 2, 3);
    atlasFrame->sourceSize = orb::util::OrbPoint::get(3, 2);
    atlasFrame->offset = orb::util::OrbPoint::get(0, 0);
    atlasFrame->additionalAngle = -90;
    core::Ref<OrbFrame> frame = data->addTexturePackerFrame(*atlasFrame);
    EXPECT_EQ(frame->type, FrameType::ROTATED);
    EXPECT_EQ(orb::system::layer::frames::toString(frame->type), "FrameType.ROTATED");

    core::Ref<BitmapData> upright = frame->getBitmap();
    ASSERT_EQ(upright->get_width(), 3);
    ASSERT_EQ(upright->get_height(), 2);
    // The stored top-right pixel is the upright top-left one.
    EXPECT_EQ(upright->getPixel32(0, 0), pixelFrom(5, 1));
    // Upright (x, y) comes from stored (5 - y, 1 + x), so going down in the upright picture means
    // going left in the stored one.
    EXPECT_EQ(upright->getPixel32(0, 1), pixelFrom(4, 1));
    EXPECT_EQ(upright->getPixel32(2, 0), pixelFrom(5, 3));
    EXPECT_EQ(upright->getPixel32(2, 1), pixelFrom(4, 3));

    auto target = core::make<BitmapData>(3, 2, true, 0x11111111);
    core::Ref<BitmapData> again = frame->paintOnBitmap(target.get());
    EXPECT_NE(again, target) << "always a new bitmap";
    EXPECT_FALSE(target->isDisposed()) << "a target of the right size is left alone";
    EXPECT_EQ(target->getPixel32(0, 0), 0x11111111u);
    auto wrong = core::make<BitmapData>(5, 5);
    // The result is ignored on purpose: a target of the wrong size is disposed even though a
    // rotated frame never paints into its target.
    frame->paintOnBitmap(wrong.get());
    EXPECT_TRUE(wrong->isDisposed());
}

TEST(TileSheetData, NewPixelsKeepEveryTileId) {
    auto data = core::make<TileSheetData>(coordinatePicture(32, 16));
    core::Ref<OrbSpriteFrames> set = data->getSpriteSheetFrames(Region(0, 0, 16, 16, 0, 0, 32, 16));
    // Keeps the old sheet alive after it is replaced, to look at what is left in it.
    core::Ref<orb::system::layer::TileSheetExt> oldSheet = data->tileSheet;

    auto reread = core::make<BitmapData>(32, 16, true, 0xFFABCDEF);
    // Swaps in the new bitmap and builds a new sheet over it. Frames hold tile ids, so the new
    // sheet must give each rectangle the id it had.
    data->onContext(reread);
    EXPECT_EQ(data->bitmap, reread);
    EXPECT_NE(data->tileSheet, oldSheet);
    EXPECT_EQ(data->tileSheet->image(), reread);
    EXPECT_EQ(data->tileSheet->numTiles, 2);
    EXPECT_TRUE(data->tileSheet->getTileRect(1)->equals(Rectangle(16, 0, 16, 16)));
    EXPECT_FALSE(oldSheet->tileIDs) << "the old sheet handed everything over";
    // The registered sets outlive the change of sheet, so the same grid still finds its set.
    EXPECT_EQ(data->getSpriteSheetFrames(Region(0, 0, 16, 16, 0, 0, 32, 16)), set);
    // This frame had not been painted before, so its first copy is made here, from the bitmap now
    // in place.
    EXPECT_EQ(set->frames[1]->getBitmap()->getPixel32(0, 0), 0xFFABCDEFu) << "frames paint from the new pixels";
}

TEST(TileSheetData, DestroyEndsFramesAndSets) {
    auto data = core::make<TileSheetData>(coordinatePicture(32, 16));
    core::Ref<OrbSpriteFrames> set = data->getSpriteSheetFrames(Region(0, 0, 16, 16, 0, 0, 32, 16));
    // These references are taken first because destroy empties the fields they come from.
    core::Ref<OrbFrame> frame = set->frames[0];
    core::Ref<orb::util::OrbPoint> centre = frame->center;
    core::Ref<BitmapData> painted = frame->getBitmap();
    core::Ref<orb::system::layer::TileSheetExt> sheet = data->tileSheet;

    data->destroy();
    EXPECT_FALSE(data->bitmap);
    EXPECT_FALSE(data->tileSheet);
    EXPECT_FALSE(sheet->tileIDs);
    EXPECT_TRUE(data->orbSpriteFrames.empty());
    EXPECT_TRUE(data->orbFrames.empty());
    EXPECT_TRUE(data->framesArr.empty());
    EXPECT_TRUE(set->frames.empty());
    EXPECT_FALSE(set->name);
    EXPECT_FALSE(frame->name);
    EXPECT_FALSE(frame->frame);
    EXPECT_FALSE(frame->center);
    // The centre point goes back to its pool, so a reference to it must not be used after the
    // destroy.
    EXPECT_TRUE(centre->_inPool);
    EXPECT_TRUE(painted->isDisposed());
    EXPECT_EQ(frame->tileID, 0) << "the id stays";
    // Asking an ended frame for a bitmap is allowed and gives null.
    EXPECT_FALSE(frame->getBitmap()) << "an ended frame paints nothing";
    EXPECT_FALSE(frame->getHVReversedBitmap());
}

}  // namespace tilesheetdata_test
