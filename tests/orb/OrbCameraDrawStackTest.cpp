// The camera's draw stack: which draws share a batch, how records are
// recycled between cameras, what render hands the platform, and the fills
// and effects drawn over the tiles.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/PeakCount.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/layer/DrawRecordPool.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/TileSheetExt.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BackdropPicture.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "support/SanitizerAllocations.h"
#include "support/orb/SpriteScene.h"

namespace orb_camera_draw_stack_test {

using orb::OrbCamera;
using orb::OrbG;
using orb::system::layer::DrawStackItem;
using orb::util::loaders::CachedGraphics;
using platform::display::Graphics;

std::vector<double> rectValues(const platform::geom::Rectangle& r) { return {r.x, r.y, r.width, r.height}; }

class CameraDrawStackTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{64, 48};
    OrbCamera& camera = *OrbG::camera;
    core::Ref<CachedGraphics> a = OrbG::bitmap->create(8, 8, static_cast<int32_t>(0xFFFF0000), false, "A");
    core::Ref<CachedGraphics> b = OrbG::bitmap->create(8, 8, static_cast<int32_t>(0xFF00FF00), false, "B");

    // The draw stack as a list of records from the head.
    static std::vector<DrawStackItem*> stackOf(const OrbCamera& c) {
        std::vector<DrawStackItem*> items;
        for (DrawStackItem* item = c._headOfDrawStack.get(); item; item = item->next.get()) items.push_back(item);
        return items;
    }
    static std::vector<DrawStackItem*> freeList() {
        std::vector<DrawStackItem*> items;
        for (DrawStackItem* item = OrbCamera::_storageHead.get(); item; item = item->next.get()) items.push_back(item);
        return items;
    }
    // One 8 x 8 tile of the entry, appended as a sprite would.
    static void appendTile(DrawStackItem& item, CachedGraphics& entry, double alpha = 1) {
        const int32_t id = entry.get_tilesheet()->tileSheet->addTileRectID(platform::geom::Rectangle(0, 0, 8, 8),
                                                                           platform::geom::Point(4, 4));
        const int32_t count = item.colored ? DrawStackItem::COLORED_TILE_VALUES : DrawStackItem::TILE_VALUES;
        double* v = item.reserve(count);
        const double values[] = {4, 4, static_cast<double>(id), 1, 0, 0, 1, 1, 1, 1, alpha};
        for (int32_t i = 0; i < count - 1; ++i) v[i] = values[i];
        v[count - 1] = alpha;
        item.position += count;
    }
    static std::vector<const Graphics::TilesCommand*> tileBatches(const OrbCamera& c) {
        std::vector<const Graphics::TilesCommand*> batches;
        const Graphics& g = c.canvas->get_graphics();
        for (const auto& command : g.commands())
            if (command.kind == Graphics::Command::Kind::Tiles) batches.push_back(&g.tiles(command.index));
        return batches;
    }
    // The values of the canvas's tile batch n.
    static std::span<const double> batchValues(const OrbCamera& c, size_t n) {
        const Graphics& g = c.canvas->get_graphics();
        for (const auto& command : g.commands())
            if (command.kind == Graphics::Command::Kind::Tiles && n-- == 0) return g.tileValues(command.index);
        return {};
    }
    static std::vector<const Graphics::FillCommand*> fills(const OrbCamera& c) {
        std::vector<const Graphics::FillCommand*> result;
        const Graphics& g = c.canvas->get_graphics();
        for (const auto& command : g.commands())
            if (command.kind == Graphics::Command::Kind::Fill) result.push_back(&g.fill(command.index));
        return result;
    }
    // A frame of `batches` records of `tiles` tiles each, alternating
    // pictures; the allocations of its render.
    int64_t allocationsOfFrame(int32_t batches, int32_t tiles = 1) {
        camera.clearDrawStack();
        camera.canvas->get_graphics().clear();
        for (int32_t i = 0; i < batches; ++i) {
            CachedGraphics& picture = i % 2 ? *b : *a;
            DrawStackItem& item = *camera.getDrawStackItem(&picture, false, 0);
            for (int32_t t = 0; t < tiles; ++t) appendTile(item, picture);
        }
        const int64_t before = testsupport::allocationsSoFar();
        camera.render();
        return testsupport::allocationsSoFar() - before;
    }
};

TEST_F(CameraDrawStackTest, OnlyTheLastRecordTakesMoreTilesSoAABAMakesThreeBatches) {
    camera.clearDrawStack();
    DrawStackItem* first = camera.getDrawStackItem(a.get(), false, 0);
    EXPECT_EQ(first, camera._headOfDrawStack.get());
    EXPECT_EQ(camera.getDrawStackItem(a.get(), false, 0), first);
    DrawStackItem* second = camera.getDrawStackItem(b.get(), false, 0);
    DrawStackItem* third = camera.getDrawStackItem(a.get(), false, 0);
    EXPECT_NE(third, first);
    std::vector<DrawStackItem*> stack = stackOf(camera);
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0]->graphics.get(), a.get());
    EXPECT_EQ(stack[1], second);
    EXPECT_EQ(stack[1]->graphics.get(), b.get());
    EXPECT_EQ(stack[2]->graphics.get(), a.get());
    EXPECT_EQ(camera._currentStackItem, third);
}

TEST_F(CameraDrawStackTest, TintBlendAndSmoothingEachStartANewBatch) {
    struct Case {
        const char* what;
        bool colored;
        int32_t blending;
        bool antialiasing;
    };
    const Case cases[] = {
        {"tinted", true, 0, false}, {"additive", false, 0x10000, false}, {"smoothed", false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.clearDrawStack();
        camera.getDrawStackItem(a.get(), false, 0, false);
        DrawStackItem* middle = camera.getDrawStackItem(a.get(), c.colored, c.blending, c.antialiasing);
        camera.getDrawStackItem(a.get(), false, 0, false);
        std::vector<DrawStackItem*> stack = stackOf(camera);
        ASSERT_EQ(stack.size(), 3u);
        EXPECT_EQ(middle->colored, c.colored);
        EXPECT_EQ(middle->blending, c.blending);
        EXPECT_EQ(middle->antialiasing, c.antialiasing);
        EXPECT_TRUE(middle->initialized);
    }
}

TEST_F(CameraDrawStackTest, ClearingPutsTheRecordsOnTheSharedFreeListInReverseOrder) {
    camera.clearDrawStack();
    // Fewer than eight records exist: an empty list grows by one.
    OrbCamera::_storageHead = nullptr;
    camera.getDrawStackItem(a.get(), false, 0);
    appendTile(*camera._currentStackItem, *a);
    DrawStackItem* r1 = camera.getDrawStackItem(b.get(), false, 0);
    DrawStackItem* r2 = camera.getDrawStackItem(a.get(), false, 0);
    appendTile(*r2, *a);
    camera.clearDrawStack();

    std::vector<DrawStackItem*> free = freeList();
    ASSERT_EQ(free.size(), 2u);
    EXPECT_EQ(free[0], r2);
    EXPECT_EQ(free[1], r1);
    for (DrawStackItem* item : free) {
        EXPECT_EQ(item->graphics, nullptr);
        EXPECT_FALSE(item->initialized);
        EXPECT_EQ(item->position, 0);
    }
    // The values stay for the next frame to overwrite.
    EXPECT_GE(r2->drawData.size(), 8u);
    EXPECT_EQ(stackOf(camera).size(), 1u);
    EXPECT_EQ(camera._headOfDrawStack->position, 0);
    EXPECT_FALSE(camera._headOfDrawStack->initialized);

    // Another camera takes the records it needs from the top of that list.
    auto other = core::make<OrbCamera>(0, 0, 32, 32);
    OrbG::cameras->add(other);
    other->clearDrawStack();
    other->getDrawStackItem(a.get(), false, 0);
    EXPECT_EQ(other->getDrawStackItem(b.get(), false, 0), r2);
    EXPECT_EQ(freeList().size(), 1u);
}

TEST_F(CameraDrawStackTest, AnEmptyFreeListGrowsByAQuarterOfTheRecordsTakenAtTheLargestSize) {
    auto busiest = core::make<DrawStackItem>();
    busiest->reserve(4096);
    camera.clearDrawStack();
    OrbCamera::_storageHead = nullptr;
    // Forty more taken, as by the stacks of other cameras.
    OrbCamera::drawRecords.reserve(40);
    std::vector<core::Ref<DrawStackItem>> held;
    while (!freeList().empty()) held.push_back(OrbCamera::drawRecords.take());
    const size_t taken = OrbCamera::drawRecords.taken();
    ASSERT_GE(taken, 40u);
    const size_t added = taken / 4;
    camera.getDrawStackItem(a.get(), false, 0);
    DrawStackItem* first = camera.getDrawStackItem(b.get(), false, 0);
    const std::vector<DrawStackItem*> free = freeList();
    ASSERT_EQ(free.size(), added - 1) << "one taken";
    for (DrawStackItem* item : {free.front(), free.back(), first})
        EXPECT_GE(item->drawData.size(), busiest->drawData.size()) << "no batch grows them";
    // The records left come from the list; the next one grows it again.
    for (size_t i = 0; i < added - 1; ++i) camera.getDrawStackItem(i % 2 ? b.get() : a.get(), false, 0);
    EXPECT_TRUE(freeList().empty());
    camera.getDrawStackItem((added - 1) % 2 ? b.get() : a.get(), false, 0);
    EXPECT_EQ(freeList().size(), (taken + added) / 4 - 1);
    for (core::Ref<DrawStackItem>& record : held) OrbCamera::drawRecords.giveBack(std::move(record));
}

TEST_F(CameraDrawStackTest, AReserveFillsTheFreeListSoThatManyBatchesMakeNoRecords) {
    auto busiest = core::make<DrawStackItem>();
    busiest->reserve(4096);
    camera.clearDrawStack();
    OrbCamera::_storageHead = nullptr;
    OrbCamera::reserveDrawRecords(3);
    ASSERT_EQ(freeList().size(), 3u);
    // Spares already there count towards it.
    OrbCamera::reserveDrawRecords(2);
    EXPECT_EQ(freeList().size(), 3u);
    // A batch larger than any before: the spares there grow with it.
    auto larger = core::make<DrawStackItem>();
    larger->reserve(static_cast<int32_t>(DrawStackItem::largestDrawData()) + 4096);
    OrbCamera::reserveDrawRecords(50);
    ASSERT_EQ(freeList().size(), 50u);
    for (DrawStackItem* item : freeList())
        EXPECT_GE(item->drawData.size(), larger->drawData.size()) << "no batch grows them";
    // Room asked for beyond the largest batch yet.
    const size_t values = larger->drawData.size() + 1000;
    OrbCamera::reserveDrawRecords(50, static_cast<int32_t>(values));
    for (DrawStackItem* item : freeList()) EXPECT_GE(item->drawData.size(), values);
    // The head and fifty more batches, alternating pictures.
    for (int32_t i = 0; i <= 50; ++i) camera.getDrawStackItem(i % 2 ? b.get() : a.get(), false, 0);
    EXPECT_TRUE(freeList().empty()) << "all fifty from the list, none made";
    // The peak the ledger of room made ahead reads: the most records in the
    // stacks at once (counted in builds that keep the ledger).
    if (core::PeakCount::kCounted) {
        EXPECT_EQ(OrbCamera::drawRecords.mostTaken(), OrbCamera::drawRecords.taken());
    }
    // Back on the list for the next frame.
    camera.clearDrawStack();
    EXPECT_EQ(freeList().size(), 50u);
}

TEST_F(CameraDrawStackTest, AReserveGivesTheCanvasRoomForAsManyMoreBatches) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    auto frame = [&](int32_t batches, int32_t tiles = 1) { return allocationsOfFrame(batches, tiles); };
    // The busiest frame so far drew twelve tiles in one batch; the next
    // draws as many, one a batch, as a page of sprites coming in does.
    frame(1, 12);
    frame(2, 1);
    OrbCamera::reserveDrawRecords(10);
    EXPECT_EQ(frame(12, 1), 0);
}

// A scene that knows how many tiles its busiest frame draws (a match's
// sprites, each a tile at most) gets room for their values in the canvas,
// and in the backdrop picture made ahead for the account the renderer
// takes of such a frame.
TEST_F(CameraDrawStackTest, AReserveGivesTheCanvasAndItsBackdropRoomForAsManyTiles) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    Graphics& canvas = camera.canvas->get_graphics();
    auto target = core::make<platform::display::BitmapData>(64, 48, false, 0xFF000000);
    platform::display::BackdropPicture& backdrop = canvas.backdropPicture();
    // A quiet frame first: the canvas and the backdrop hold one tile.
    allocationsOfFrame(1, 1);
    backdrop.makeRoom(canvas, *target);
    constexpr int32_t kBatches = 24, kTilesEach = 4;
    OrbCamera::reserveDrawRecords(kBatches, kTilesEach * DrawStackItem::TILE_VALUES, kBatches * kTilesEach);
    EXPECT_EQ(allocationsOfFrame(kBatches, kTilesEach), 0) << "the canvas holds the busiest frame's tiles";
    ASSERT_EQ(tileBatches(camera).size(), static_cast<size_t>(kBatches));
    const int64_t before = testsupport::allocationsSoFar();
    backdrop.makeRoom(canvas, *target);
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0) << "the backdrop holds an account of them";
}

// Records in the camera's stack when the scene reserves, the head among
// them, go on drawing batches from the next frame on: they get the room
// the spares get.
TEST_F(CameraDrawStackTest, AReserveGivesTheRecordsInTheStackTheRoomOfTheSpares) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    allocationsOfFrame(3, 1);
    // Batches larger than any record has held yet.
    const int32_t kTiles = static_cast<int32_t>(DrawStackItem::largestDrawData()) / DrawStackItem::TILE_VALUES + 40;
    OrbCamera::reserveDrawRecords(3, kTiles * DrawStackItem::TILE_VALUES, 3 * kTiles);
    std::string allocating;
    for (int32_t round = 0; round < 2; ++round) {
        camera.clearDrawStack();
        const int64_t before = testsupport::allocationsSoFar();
        for (int32_t i = 0; i < 3; ++i) {
            CachedGraphics& picture = i % 2 ? *b : *a;
            DrawStackItem& item = *camera.getDrawStackItem(&picture, false, 0);
            for (int32_t t = 0; t < kTiles; ++t) appendTile(item, picture);
        }
        if (const int64_t made = testsupport::allocationsSoFar() - before)
            allocating += " round " + std::to_string(round) + ": " + std::to_string(made);
    }
    EXPECT_EQ(allocating, "");
}

TEST_F(CameraDrawStackTest, ARecordThatMustGrowTakesTheLargestArrayAnyRecordHasHad) {
    // Records trade batches through the free list: the one that held a
    // single tile last frame may get the busiest batch in the next.
    auto busiest = core::make<DrawStackItem>();
    busiest->reserve(4096);
    auto quiet = core::make<DrawStackItem>();
    quiet->reserve(DrawStackItem::TILE_VALUES);
    EXPECT_GE(quiet->drawData.size(), busiest->drawData.size());
    // Once there, the busiest batch fits without another allocation.
    const double* values = quiet->drawData.data();
    EXPECT_EQ(quiet->reserve(4096), values);
}

TEST_F(CameraDrawStackTest, RenderIssuesOneBatchPerRecordWithItsFlagsAndSkipsEmptyOnes) {
    camera.clearDrawStack();
    camera.canvas->get_graphics().clear();
    appendTile(*camera.getDrawStackItem(a.get(), false, 0), *a);
    appendTile(*camera.getDrawStackItem(a.get(), false, 0), *a);
    camera.getDrawStackItem(b.get(), false, 0);  // stays empty
    appendTile(*camera.getDrawStackItem(a.get(), true, 0x40000, true), *a, 0.5);
    orb::system::layer::TileSheetExt::_DRAWCALLS = 0;
    camera.render();

    std::vector<const Graphics::TilesCommand*> batches = tileBatches(camera);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(orb::system::layer::TileSheetExt::_DRAWCALLS, 2);
    EXPECT_EQ(batches[0]->flags, 0x18);
    EXPECT_EQ(batches[0]->length, 16u);
    EXPECT_FALSE(batches[0]->smooth);
    EXPECT_EQ(batches[1]->flags, 0x1C | 0x40000);
    EXPECT_EQ(batches[1]->length, 11u);
    EXPECT_TRUE(batches[1]->smooth);
    EXPECT_EQ(batchValues(camera, 1)[10], 0.5);
}

TEST_F(CameraDrawStackTest, AFrameWithoutDrawsRendersNothingAndValuesBeyondThePositionAreNotDrawn) {
    camera.clearDrawStack();
    appendTile(*camera.getDrawStackItem(a.get(), false, 0), *a);
    appendTile(*camera._currentStackItem, *a);
    camera.clearDrawStack();
    camera.canvas->get_graphics().clear();
    camera.render();
    EXPECT_TRUE(tileBatches(camera).empty());

    appendTile(*camera.getDrawStackItem(a.get(), false, 0), *a);
    camera.render();
    ASSERT_EQ(tileBatches(camera).size(), 1u);
    EXPECT_EQ(batchValues(camera, 0).size(), 8u);
}

TEST_F(CameraDrawStackTest, FillsTheViewUnlessTheAlphaIsExactlyZero) {
    camera.canvas->get_graphics().clear();
    camera.fill(static_cast<int32_t>(0x00123456));
    camera.fill(0x654321, true, 0);
    std::vector<const Graphics::FillCommand*> painted = fills(camera);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0]->rgb, 0x123456u);
    EXPECT_EQ(painted[0]->alpha, 1.0);
    EXPECT_EQ(rectValues(camera.canvas->get_graphics().bounds()), (std::vector<double>{0, 0, 64, 48}));

    // A transparent background colour paints no background at all.
    camera.bgColor = 0x00FF0000;
    camera.canvas->get_graphics().clear();
    OrbG::cameras->lock();
    EXPECT_TRUE(fills(camera).empty());
}

TEST_F(CameraDrawStackTest, FlashWithoutAlphaByteCoversAsOpaqueAndLiesUnderTheFade) {
    camera.flash(0x00FF0000, 1);
    camera.fade(static_cast<int32_t>(0x800000FF), 1, true);
    camera.canvas->get_graphics().clear();
    camera.drawFX();
    std::vector<const Graphics::FillCommand*> painted = fills(camera);
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0]->rgb, 0xFF0000u);
    EXPECT_EQ(painted[0]->alpha, 1.0);
    EXPECT_EQ(painted[1]->rgb, 0x0000FFu);
    EXPECT_DOUBLE_EQ(painted[1]->alpha, 128 * 0.999999 / 255);
}

TEST_F(CameraDrawStackTest, TheCameraAlphaReachesFillsAndTilesOnceAndTheCanvasStaysOpaque) {
    camera.set_alpha(0.5);
    camera.canvas->get_graphics().clear();
    camera.fill(0x102030);
    ASSERT_EQ(fills(camera).size(), 1u);
    EXPECT_EQ(fills(camera)[0]->alpha, 0.5);
    EXPECT_EQ(camera.canvas->get_alpha(), 1.0);
    // A fill into other graphics is not the camera's.
    auto other = core::make<platform::display::Sprite>();
    camera.fill(0x102030, true, 1.0, &other->get_graphics());
    EXPECT_EQ(other->get_graphics().fill(0).alpha, 1.0);
}

TEST_F(CameraDrawStackTest, ADrawWithoutAnUpdateBetweenDoesNotShakeTheViewTwiceAsFar) {
    camera.shake(0.25, 1);
    camera.update();
    OrbG::cameras->update();
    const double dx = camera._fxShakeOffset->x, dy = camera._fxShakeOffset->y;
    ASSERT_TRUE(dx != 0 || dy != 0);
    const double restX = camera.x + camera._flashOffset->x, restY = camera.y + camera._flashOffset->y;
    EXPECT_EQ(camera.flashSprite->get_x(), restX);
    camera.drawFX();
    EXPECT_EQ(camera.flashSprite->get_x(), restX + dx);
    EXPECT_EQ(camera.flashSprite->get_y(), restY + dy);
    camera.drawFX();
    EXPECT_EQ(camera.flashSprite->get_x(), restX + dx);
    EXPECT_EQ(camera.flashSprite->get_y(), restY + dy);
}

TEST_F(CameraDrawStackTest, DestroyDropsTheDisplayAndTheStackAndRecyclesAllButTheHead) {
    auto other = core::make<OrbCamera>(0, 0, 32, 32);
    OrbCamera::_storageHead = nullptr;
    other->getDrawStackItem(a.get(), false, 0);
    DrawStackItem* tail = other->getDrawStackItem(b.get(), false, 0);
    other->destroy();
    EXPECT_EQ(other->canvas, nullptr);
    EXPECT_EQ(other->flashSprite, nullptr);
    EXPECT_EQ(other->_headOfDrawStack, nullptr);
    EXPECT_EQ(other->scroll, nullptr);
    EXPECT_FALSE(other->exists);
    std::vector<DrawStackItem*> free = freeList();
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0], tail);
}

TEST_F(CameraDrawStackTest, ConstructionTakesTheGameSizeTheDefaultZoomAndTheMainCamerasBackground) {
    camera.bgColor = static_cast<int32_t>(0xFF336699);
    OrbCamera::defaultZoom = 2;
    auto made = core::make<OrbCamera>(5, 7, 0, -3, 0);
    OrbCamera::defaultZoom = 1;
    EXPECT_EQ(made->width, 64);
    EXPECT_EQ(made->height, 48);
    EXPECT_EQ(made->zoom, 2);
    EXPECT_EQ(made->bgColor, static_cast<int32_t>(0xFF336699));
    EXPECT_EQ(made->_flashOffset->x, 64);
    EXPECT_EQ(made->_flashOffset->y, 48);
    EXPECT_EQ(made->flashSprite->get_x(), 69);
    EXPECT_EQ(made->flashSprite->get_y(), 55);
    EXPECT_EQ(made->flashSprite->get_scaleX(), 2);
    EXPECT_EQ(made->canvas->get_x(), -32);
    EXPECT_EQ(made->canvas->get_y(), -24);
    ASSERT_TRUE(made->canvas->get_scrollRect());
    EXPECT_EQ(rectValues(*made->canvas->get_scrollRect()), (std::vector<double>{0, 0, 64, 48}));
    EXPECT_EQ(made->color, static_cast<int32_t>(0xFFFFFFFF));
    made->destroy();
}

}  // namespace orb_camera_draw_stack_test
