// What the renderer keeps of a backdrop, frame after frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/BackdropPicture.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "support/SanitizerAllocations.h"

namespace backdrop_picture_test {

using platform::display::BackdropPicture;
using platform::display::BitmapData;
using platform::display::Graphics;
using platform::display::Tilesheet;

// An arena at a standstill: a ground over the whole 64 x 32 target and a row
// of twelve 2 x 2 stars on it. `frame(k)` draws it with star k % 12 moved a
// pixel and does with the keeper what the renderer does.
class BackdropPictureTest : public ::testing::Test {
protected:
    static constexpr int32_t kStars = 12;

    BackdropPictureTest() {
        sheet->addTileRect({0, 0, 2, 2});
        for (int32_t i = 0; i < kStars; ++i) stars.insert(stars.end(), {4.0 + 5 * i, 14, 0});
    }

    // The allocations of the keeper's part of the frame.
    int64_t frame(int32_t k) {
        graphics->clear();
        graphics->beginFill(0x000000);
        graphics->drawRect(0, 0, 64, 32);
        graphics->endFill();
        std::vector<double> moved = stars;
        moved[static_cast<size_t>(3 * (k % kStars))] += 1;
        sheet->drawTiles(*graphics, moved);
        const int64_t before = testsupport::allocationsSoFar();
        switch (kept.compare(*graphics, graphics->commands().size(),
                             {*target, {}, {}, platform::display::BlendMode::NORMAL, false, {0, 0, 64, 32}})) {
            case BackdropPicture::Match::Same:
                kept.putBack(*target);
                break;
            case BackdropPicture::Match::Tiles:
                kept.putBack(*target);
                kept.keepChangedAreas(*target);
                break;
            case BackdropPicture::Match::Other:
                kept.keep(*target);
                break;
        }
        return testsupport::allocationsSoFar() - before;
    }

    core::Ref<Tilesheet> sheet = core::make<Tilesheet>(core::make<BitmapData>(2, 2, true, 0xFFFFFFFF));
    core::Ref<BitmapData> target = core::make<BitmapData>(64, 32, false, 0xFF000000);
    core::Ref<Graphics> graphics = core::make<Graphics>();
    std::vector<double> stars;
    BackdropPicture kept;
};

TEST_F(BackdropPictureTest, KeepingAndComparingAllocateNothingFromTheSecondFrameOn) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    frame(0);
    // Its two accounts take turns; every frame after the first redraws the
    // stars that moved.
    std::string allocating;
    for (int32_t k = 1; k <= 3 * kStars; ++k)
        if (const int64_t made = frame(k)) allocating += " frame " + std::to_string(k) + ": " + std::to_string(made);
    EXPECT_EQ(allocating, "");
    EXPECT_EQ(kept.timesPutBack(), 3 * kStars);
}

// Room reserved for a scene's busiest frame of tiles, before any frame of
// the scene, holds the first account of such a frame.
TEST_F(BackdropPictureTest, RoomReservedForTilesHoldsTheFirstAccountOfThatManyTiles) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    constexpr size_t kBatches = 20;
    graphics->clear();
    for (size_t i = 0; i < kBatches; ++i) sheet->drawTiles(*graphics, stars);
    kept.reserveTiles(kBatches, kBatches * kStars, kBatches * stars.size());
    const int64_t before = testsupport::allocationsSoFar();
    EXPECT_EQ(kept.compare(*graphics, graphics->commands().size(),
                           {*target, {}, {}, platform::display::BlendMode::NORMAL, false, {0, 0, 64, 32}}),
              BackdropPicture::Match::Other);
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
}

// Room made ahead, as the renderer makes it on every frame drawn without a
// backdrop, must hold the first account that compare then takes of the same
// commands: fills of several contours, lines, and tiles of two layouts.
TEST_F(BackdropPictureTest, RoomMadeAheadHoldsTheFirstAccountOfEveryKindOfCommand) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    graphics->clear();
    graphics->beginFill(0x000000);
    graphics->drawRect(0, 0, 64, 32);
    graphics->drawRect(8, 8, 4, 4);
    graphics->endFill();
    graphics->lineStyle(1, 0xFF0000);
    graphics->moveTo(0, 0);
    graphics->lineTo(63, 31);
    graphics->lineTo(0, 31);
    sheet->drawTiles(*graphics, stars);
    std::vector<double> tinted;
    for (int32_t i = 0; i < kStars; ++i) tinted.insert(tinted.end(), {4.0 + 5 * i, 20, 0, 0.5, 1, 0.5, 0.25, 0.75});
    sheet->drawTiles(*graphics, tinted, true,
                     Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION | Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA);
    kept.makeRoom(*graphics, *target);
    const int64_t before = testsupport::allocationsSoFar();
    EXPECT_EQ(kept.compare(*graphics, graphics->commands().size(),
                           {*target, {}, {}, platform::display::BlendMode::NORMAL, false, {0, 0, 64, 32}}),
              BackdropPicture::Match::Other);
    kept.keep(*target);
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
}

}  // namespace backdrop_picture_test
