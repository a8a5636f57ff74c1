/*
 * Checks pixel-exact overlap of sprites, walls built around a camera's view, and the pool of
 * reusable bitmaps. The first and last meet when a sprite is turned: the overlap check draws into
 * bitmaps taken from the pool and puts them back, which the pool's length and ends reveal. The
 * pool is static, so the fixture empties it after each test and restores the limit of 8 that the
 * eviction test relies on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbBitmapDataPool.h"
#include "orb/util/OrbCollision.h"
#include "orb/util/OrbRect.h"
#include "orb/util/_OrbBitmapDataPool/OrbBitmapDataPoolNode.h"
#include "platform/display/BitmapData.h"
#include "support/orb/SpriteScene.h"

namespace orb_collision_test {

using orb::OrbG;
using orb::OrbSprite;
using orb::util::OrbBitmapDataPool;
using orb::util::OrbCollision;
using platform::display::BitmapData;

class OrbCollisionTest : public ::testing::Test {
protected:
    void TearDown() override {
        OrbBitmapDataPool::clear();
        OrbBitmapDataPool::set_maxLength(8);
    }
    // A 10 x 10 sprite of one colour at (x, y); unique, so pixels can differ.
    core::Ref<OrbSprite> square(double x, double y, uint32_t color = 0xFFFFFFFF) {
        auto sprite = core::make<OrbSprite>(x, y);
        sprite->makeGraphic(10, 10, static_cast<int32_t>(color), true);
        return sprite;
    }

    // As a member it is destroyed after TearDown, so the pool is emptied while the engine setup
    // still exists.
    orbscene::EngineSetup engine;
};

TEST_F(OrbCollisionTest, OpaqueFramesOverlapFromOnePixelEachWay) {
    auto a = square(0, 0);
    // At x = 9 the squares share one column of pixels. At x = 10 they merely touch, and at 9.5 the
    // shared strip is too thin to hold a whole pixel.
    EXPECT_TRUE(OrbCollision::pixelPerfectCheck(a.get(), square(9, 0).get()));
    EXPECT_FALSE(OrbCollision::pixelPerfectCheck(a.get(), square(10, 0).get()));
    EXPECT_FALSE(OrbCollision::pixelPerfectCheck(a.get(), square(9.5, 0).get())) << "a half-pixel strip";
    EXPECT_TRUE(OrbG::pixelPerfectOverlap(a.get(), square(5, 5).get()));
}

TEST_F(OrbCollisionTest, OnlyAlphaAtTheToleranceCounts) {
    auto a = square(0, 0, 0xFFFFFFFF);
    auto b = square(5, 0, 0x00FFFFFF);
    // The second square is fully transparent. The default tolerance rejects it, while a tolerance
    // of 0 accepts alpha 0.
    EXPECT_FALSE(OrbCollision::pixelPerfectCheck(a.get(), b.get()));
    EXPECT_TRUE(OrbCollision::pixelPerfectCheck(a.get(), b.get(), 0));

    auto c = square(0, 0, 0xC8FF0000), d = square(3, 3, 0xC800FF00);  // alpha 200
    // Alpha has to be at least the tolerance: 200 passes at 200 and fails at 201.
    EXPECT_TRUE(OrbCollision::pixelPerfectCheck(c.get(), d.get(), 200));
    EXPECT_FALSE(OrbCollision::pixelPerfectCheck(c.get(), d.get(), 201));
}

TEST_F(OrbCollisionTest, TheCameraScrollPlacesTheSprites) {
    auto a = square(100, 0);
    auto b = square(5, 0);
    // Fixes b to the screen. Scrolling by 100 then moves a from screen x 100 to 0, where it
    // overlaps b at 5.
    b->scrollFactor->set(0, 0);
    EXPECT_FALSE(OrbCollision::pixelPerfectCheck(a.get(), b.get()));
    OrbG::camera->scroll->set(100, 0);
    EXPECT_TRUE(OrbCollision::pixelPerfectCheck(a.get(), b.get()));
}

TEST_F(OrbCollisionTest, TurnedSpritesAreDrawnIntoPooledBitmapsAndGivenBack) {
    auto a = square(0, 0), b = square(11, 0);
    EXPECT_FALSE(OrbCollision::pixelPerfectCheck(a.get(), b.get()));
    a->set_angle(45);
    // Turned about its centre at x = 5, the square reaches half its diagonal, about 7.07, to each
    // side. Its corner gets to about 12.07, past the other's left edge at 11.
    EXPECT_TRUE(OrbCollision::pixelPerfectCheck(a.get(), b.get())) << "the turned corner reaches across";
    EXPECT_EQ(OrbBitmapDataPool::length, 2);
    const BitmapData* first = OrbBitmapDataPool::_head.get()->bmd.get();
    OrbCollision::pixelPerfectCheck(a.get(), b.get());
    EXPECT_EQ(OrbBitmapDataPool::length, 2) << "the same two come back";
    // Either end may hold it, because the second check can put the two bitmaps back in the other
    // order.
    EXPECT_TRUE(OrbBitmapDataPool::_head->bmd.get() == first || OrbBitmapDataPool::_tail->bmd.get() == first);
}

TEST_F(OrbCollisionTest, APointCheckReadsTheFrameUnderThePoint) {
    auto sprite = square(10, 10, 0xC8FFFFFF);  // alpha 200
    // The frame spans x from 10 to 20, so 19 reads its last column.
    EXPECT_TRUE(OrbCollision::pixelPerfectPointCheck(19, 15, sprite.get(), 200));
    EXPECT_FALSE(OrbCollision::pixelPerfectPointCheck(19, 15, sprite.get(), 201));
    // The far edge passes the box test and reads beyond the frame: nothing.
    EXPECT_FALSE(OrbCollision::pixelPerfectPointCheck(20, 15, sprite.get(), 1));
    EXPECT_FALSE(OrbCollision::pixelPerfectPointCheck(21, 15, sprite.get(), 0));
    // Beyond the frame the alpha reads as 0, which meets a tolerance of 0. At x = 21 the box test
    // has already failed, so the same tolerance does not help there.
    EXPECT_TRUE(OrbCollision::pixelPerfectPointCheck(20, 15, sprite.get(), 0));
}

TEST_F(OrbCollisionTest, CameraWallsFrameTheView) {
    using Box = std::vector<double>;
    // Turns each wall into x, y, width and height, and checks on the way that it is a fixed,
    // inactive sprite.
    const auto boxes = [](const orb::group::OrbGroup& walls) {
        std::vector<Box> result;
        for (int32_t i = 0; i < walls.length; ++i) {
            auto* wall = dynamic_cast<OrbSprite*>(walls.memberAt(i));
            result.push_back({wall->x, wall->y, wall->get_width(), wall->get_height()});
            EXPECT_TRUE(wall->immovable);
            EXPECT_FALSE(wall->active);
            EXPECT_FALSE(wall->moves);
        }
        return result;
    };
    orb::OrbCamera& camera = *OrbG::camera;
    // Order is left, right, top, bottom. For a view of 640 x 360 the inside side walls are 360 - 2
    // * 10 = 340 high, so they do not overlap the full-width top and bottom walls.
    EXPECT_EQ(boxes(*OrbCollision::createCameraWall(&camera, OrbCollision::CAMERA_WALL_INSIDE, 10)),
              (std::vector<Box>{{0, 10, 10, 340}, {630, 10, 10, 340}, {0, 0, 640, 10}, {0, 350, 640, 10}}));
    // Outside, the top and bottom walls are 640 + 2 * 10 = 660 wide and close the corners, while
    // the side walls keep the view's height.
    EXPECT_EQ(boxes(*OrbCollision::createCameraWall(&camera, OrbCollision::CAMERA_WALL_OUTSIDE, 10)),
              (std::vector<Box>{{-10, 0, 10, 360}, {640, 0, 10, 360}, {-10, -10, 660, 10}, {-10, 360, 660, 10}}));
    camera.x = 100;
    camera.y = 50;
    // The bottom wall follows the camera: 50 + 360 - 10 = 400. The last argument also moves the
    // world bounds to fit.
    EXPECT_EQ(boxes(*OrbCollision::createCameraWall(&camera, OrbCollision::CAMERA_WALL_INSIDE, 10, true))[3],
              (Box{100, 400, 640, 10}));
    EXPECT_EQ(OrbG::worldBounds->x, 100);
    EXPECT_EQ(OrbG::worldBounds->height, 360);

    OrbG::worldBounds->set(-10, -10, 660, 380);
    // Placement 2 builds no walls: the group comes back empty with room for four, and the world
    // bounds stay as set above despite the flag.
    auto none = OrbCollision::createCameraWall(&camera, 2, 10, true);
    EXPECT_EQ(none->length, 0);
    EXPECT_EQ(none->maxSize, 4);
    EXPECT_EQ(OrbG::worldBounds->x, -10);
}

TEST_F(OrbCollisionTest, ThePoolHandsOutTheMostRecentFittingBitmap) {
    auto fresh = OrbBitmapDataPool::get(16, 16);
    EXPECT_EQ(fresh->getPixel32(3, 3), 0xFFFFFFFFu);
    EXPECT_TRUE(fresh->get_transparent());
    OrbBitmapDataPool::put(fresh);
    EXPECT_EQ(OrbBitmapDataPool::get(16, 16), fresh);

    auto big = core::make<BitmapData>(32, 32, true, 0xFF123456);
    OrbBitmapDataPool::put(big);
    // A request that finds no match gets another bitmap and leaves the big one in the pool for the
    // requests that follow.
    EXPECT_NE(OrbBitmapDataPool::get(16, 16, true, std::nullopt, true), big) << "exactly that size";
    EXPECT_NE(OrbBitmapDataPool::get(16, 16, false), big) << "of that transparency";
    auto taken = OrbBitmapDataPool::get(16, 16, true, 0x00000000u);
    // Without the exact flag a larger bitmap will do, so a caller may receive 32 x 32 for 16 x 16
    // and must not take its size as the size asked for.
    ASSERT_EQ(taken, big);
    EXPECT_EQ(taken->getPixel32(15, 15), 0u);
    EXPECT_EQ(taken->getPixel32(16, 16), 0xFF123456u) << "only the area asked for is filled";
}

TEST_F(OrbCollisionTest, ThePoolEvictsTheLeastRecentlyPut) {
    std::vector<core::Ref<BitmapData>> bitmaps;
    // Nine puts against a limit of 8 push out the first one, and eviction disposes the bitmap.
    for (int i = 0; i < 9; ++i) {
        bitmaps.push_back(core::make<BitmapData>(4, 4));
        OrbBitmapDataPool::put(bitmaps.back());
    }
    EXPECT_EQ(OrbBitmapDataPool::length, 8);
    EXPECT_TRUE(bitmaps[0]->isDisposed());
    EXPECT_FALSE(bitmaps[1]->isDisposed());

    // Lowering the limit trims at once instead of waiting for the next put. The newest bitmap is
    // at the head, the next to be evicted at the tail.
    OrbBitmapDataPool::set_maxLength(2);
    EXPECT_EQ(OrbBitmapDataPool::length, 2);
    EXPECT_TRUE(bitmaps[6]->isDisposed());
    EXPECT_FALSE(bitmaps[7]->isDisposed());
    EXPECT_EQ(OrbBitmapDataPool::_head->bmd, bitmaps[8]);
    EXPECT_EQ(OrbBitmapDataPool::_tail->bmd, bitmaps[7]);

    OrbBitmapDataPool::set_maxLength(1);
    // With a limit of 1 each put replaces what is there, so a single node is both head and tail.
    OrbBitmapDataPool::put(core::make<BitmapData>(4, 4));
    EXPECT_EQ(OrbBitmapDataPool::length, 1);
    EXPECT_EQ(OrbBitmapDataPool::_head.get(), OrbBitmapDataPool::_tail);

    OrbBitmapDataPool::clear();
    EXPECT_EQ(OrbBitmapDataPool::length, 0);
    EXPECT_FALSE(OrbBitmapDataPool::_head);
    EXPECT_FALSE(OrbBitmapDataPool::_tail);
    OrbBitmapDataPool::set_maxLength(0);
    // The local reference keeps the object itself, so its disposed state can still be asked for
    // after the pool has refused it.
    auto kept = core::make<BitmapData>(4, 4);
    OrbBitmapDataPool::put(kept);
    EXPECT_TRUE(kept->isDisposed()) << "no room: disposed at once";
}

}  // namespace orb_collision_test
