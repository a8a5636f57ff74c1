// The sprite operations that touch pixels: frame pixels, stamping, colour
// replacement, the pixel test and the whole picture.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/TextureRegion.h"
#include "support/orb/SpriteScene.h"

namespace orb_sprite_pixels_test {

using orb::OrbG;
using orb::OrbSprite;
using platform::display::BitmapData;

// Runs the sprite operations that read or write bitmaps on tiny pictures whose pixels can be
// worked out by hand. Two bitmaps matter: the picture, held by a cache entry that sprites may
// share, and the frame pixels, which a sprite derives from it with flips and colour applied. The
// dirty flag links them: changes raise it, and getOrbFrameBitmapData redraws and lowers it.
// Several tests therefore fetch the frame pixels first, to start from a clean flag.
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;

class SpritePixelsTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{64, 48};

    // 4 x 2: red, green, blue, white on the top row, transparent below.
    static core::Ref<BitmapData> strip() {
        auto picture = core::make<BitmapData>(4, 2, true, 0x00000000);
        const uint32_t colours[] = {RED, GREEN, BLUE, WHITE};
        for (int32_t x = 0; x < 4; ++x) picture->setPixel32(x, 0, colours[x]);
        return picture;
    }
    // Reads row 0 alone, so marks set in lower rows do not show up in its result.
    static std::vector<uint32_t> topRow(const BitmapData& b) {
        std::vector<uint32_t> row;
        for (int32_t x = 0; x < b.get_width(); ++x) row.push_back(b.getPixel32(x, 0));
        return row;
    }
};

TEST_F(SpritePixelsTest, FramePixelsAreMadeOnceAndFollowFlipsAndColour) {
    auto s = core::make<OrbSprite>();
    s->loadGraphic(strip());
    BitmapData* pixels = s->getOrbFrameBitmapData();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(topRow(*pixels), (std::vector<uint32_t>{RED, GREEN, BLUE, WHITE}));
    EXPECT_FALSE(s->dirty);
    // A mark the picture does not have. It survives the next call only if the bitmap is handed
    // back without being redrawn.
    pixels->setPixel32(0, 1, RED);
    EXPECT_EQ(s->getOrbFrameBitmapData(), pixels);
    EXPECT_EQ(pixels->getPixel32(0, 1), RED);

    s->set_flipX(true);
    EXPECT_EQ(topRow(*s->getOrbFrameBitmapData()), (std::vector<uint32_t>{WHITE, BLUE, GREEN, RED}));
    s->set_flipX(false);
    EXPECT_EQ(topRow(*s->getOrbFrameBitmapData()), (std::vector<uint32_t>{RED, GREEN, BLUE, WHITE}));
    // The strip is two rows high, so flipping moves the red pixel from (0, 0) to (0, 1).
    s->set_flipY(true);
    EXPECT_EQ(s->getOrbFrameBitmapData()->getPixel32(0, 1), RED);
    s->set_flipY(false);

    // The tint multiplies each channel: red stays, green and blue turn to opaque black, and white
    // turns red.
    s->set_color(0xFF0000);
    EXPECT_EQ(topRow(*s->getOrbFrameBitmapData()), (std::vector<uint32_t>{RED, 0xFF000000, 0xFF000000, RED}));
    s->drawFrame();
    EXPECT_FALSE(s->dirty);
}

TEST_F(SpritePixelsTest, ReplaceColorCoversTheWholeRegionWhereverItStarts) {
    auto s = core::make<OrbSprite>();
    auto picture = core::make<BitmapData>(16, 8, true, WHITE);
    // Three of the red pixels lie in the right half, x from 8 to 15; the one at (2, 2) lies in the
    // left half and has to stay red.
    for (auto [x, y] : {std::pair{9, 1}, std::pair{14, 2}, std::pair{10, 7}, std::pair{2, 2}})
        picture->setPixel32(x, y, RED);
    auto entry = OrbG::bitmap->add(picture, false, std::string("two halves"));
    // The region covers the right half: it starts at x = 8 and is 8 x 8.
    s->loadGraphic(core::make<orb::util::loaders::TextureRegion>(entry, 8, 0, 0, 0, 0, 0, 8, 8));
    s->getOrbFrameBitmapData();
    // With the last argument true the replaced positions are returned, in the picture's
    // coordinates (9, not 1 within the region) and row by row: x = 14 in row 2 comes before x = 10
    // in row 7.
    auto found = s->replaceColor(static_cast<int32_t>(RED), static_cast<int32_t>(GREEN), true);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 3u);
    EXPECT_EQ((*found)[0]->x, 9);
    EXPECT_EQ((*found)[0]->y, 1);
    EXPECT_EQ((*found)[1]->x, 14);
    EXPECT_EQ((*found)[2]->y, 7);
    // The returned points are handed to the caller, who puts them back into the pool.
    for (auto& point : *found) point->put();
    EXPECT_EQ(picture->getPixel32(10, 7), GREEN);
    // Outside the region nothing changes.
    EXPECT_EQ(picture->getPixel32(2, 2), RED);
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->replaceColor(static_cast<int32_t>(BLUE), 0), std::nullopt);

    // A sprite that has loaded no picture throws instead of reporting that nothing was found.
    auto bare = core::make<OrbSprite>();
    EXPECT_THROW(bare->replaceColor(0, 1), core::Error);
}

TEST_F(SpritePixelsTest, ThePixelTestComparesTheMaskWithAlphaTimesTheSpritesAlpha) {
    auto s = core::make<OrbSprite>(10, 10);
    s->loadGraphic(strip());
    orb::OrbCamera* camera = OrbG::camera.get();
    struct Case {
        double x, y, alpha;
        int32_t mask;
        bool hit;
    };
    // A hit needs alpha times the sprite's alpha to reach the mask: 255 * 0.5 = 127.5 misses 0xFF,
    // while a clear pixel still reaches a mask of 0. Points outside miss even then: 9.5 lies left
    // of the sprite, whose right edge at 10 + 4 = 14 still counts, and 14.5 is past it.
    const Case cases[] = {
        {10.5, 10.5, 1, 0xFF, true}, {10.5, 10.5, 0.5, 0xFF, false}, {10.5, 11.5, 1, 0xFF, false},
        {10.5, 11.5, 1, 0, true},    {9.5, 10.5, 1, 0, false},       {14, 10.5, 1, 0, true},
        {14.5, 10.5, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " alpha " << c.alpha << " mask " << c.mask);
        s->set_alpha(c.alpha);
        orb::util::OrbPoint point(c.x, c.y);
        EXPECT_EQ(s->pixelsOverlapPoint(point, c.mask, camera), c.hit);
    }
    // A weak point goes back to its pool.
    core::Ref<orb::util::OrbPoint> weak = orb::util::OrbPoint::weak(10.5, 10.5);
    s->pixelsOverlapPoint(*weak);
    EXPECT_TRUE(weak->_inPool);
}

TEST_F(SpritePixelsTest, ABitmapBecomesTheWholePictureAsOneFrame) {
    auto s = core::make<OrbSprite>();
    s->loadGraphic(orbscene::makeSheet(4, 4, 4), true, 0, 0, false, std::string("sheet"));
    // Gives the sprite an animation over the old sheet, to show that set_pixels drops it along
    // with the old frames.
    s->animation->add("a", {0, 1});
    auto bitmap = core::make<BitmapData>(6, 5, true, BLUE);
    EXPECT_EQ(s->set_pixels(bitmap), bitmap.get());
    EXPECT_EQ(s->get_pixels(), bitmap.get());
    EXPECT_EQ(s->cachedGraphics->key, std::optional<std::string>("pixels"));
    EXPECT_EQ(s->frames, 1);
    EXPECT_EQ(s->frameWidth, 6);
    EXPECT_EQ(s->get_height(), 5);
    EXPECT_EQ(s->animation->get("a"), nullptr);
    auto other = core::make<OrbSprite>();
    // The same bitmap finds its existing entry and shares it; a different bitmap gets a new key,
    // made by adding a number to the name.
    other->set_pixels(bitmap);
    EXPECT_EQ(other->cachedGraphics, s->cachedGraphics);
    auto another = core::make<OrbSprite>();
    another->set_pixels(core::make<BitmapData>(2, 2, true, RED));
    EXPECT_EQ(another->cachedGraphics->key, std::optional<std::string>("pixels0"));
    // The entry goes with the last sprite that shows it.
    other->destroy();
    // The entry had two users, so this second destroy ends it. The bitmap is disposed with it,
    // although the test still holds a reference: whoever passes a bitmap to set_pixels gives up
    // its pixels.
    s->destroy();
    EXPECT_FALSE(OrbG::bitmap->checkCache("pixels"));
    EXPECT_TRUE(bitmap->isDisposed());
}

TEST_F(SpritePixelsTest, TheFramePixelsCanBecomeTheSpritesOwnPicture) {
    // As a star field is made: dots drawn into a black sprite's frame pixels.
    auto s = core::make<OrbSprite>();
    s->makeGraphic(8, 8, static_cast<int32_t>(0xFF000000));
    BitmapData* sky = s->getOrbFrameBitmapData();
    sky->fillRect(platform::geom::Rectangle(3, 3, 1, 1), WHITE);
    s->set_pixels(s->framePixels);
    // One bitmap now serves as both picture and frame pixels, so the redraw below must not wipe
    // what it is about to read.
    EXPECT_EQ(s->get_pixels(), s->framePixels.get());
    EXPECT_EQ(s->get_pixels()->getPixel32(3, 3), WHITE);
    EXPECT_EQ(s->getOrbFrameBitmapData()->getPixel32(3, 3), WHITE);
    // The plain black entry is unchanged, and both can go without harm.
    EXPECT_EQ(OrbG::bitmap->get("8x8:-16777216"), nullptr);
    s->destroy();
}

TEST_F(SpritePixelsTest, StampMergesTheBrushOrDrawsItTurnedAboutItsOrigin) {
    auto canvas = core::make<OrbSprite>();
    canvas->makeGraphic(8, 8, static_cast<int32_t>(0xFF000000), true);
    auto brush = core::make<OrbSprite>();
    auto brushPicture = core::make<BitmapData>(2, 1, true, 0x00000000);
    brushPicture->setPixel32(0, 0, RED);
    brush->loadGraphic(brushPicture);
    canvas->stamp(*brush, 3, 4);
    // Stamping writes into this bitmap in place, so the reference also shows the second stamp.
    BitmapData& picture = *canvas->get_pixels();
    EXPECT_EQ(picture.getPixel32(3, 4), RED);
    // The brush's clear pixel lets the picture show through.
    EXPECT_EQ(picture.getPixel32(4, 4), 0xFF000000);

    // Turned about its corner, the brush's first pixel swings to the left of x = 6 and lands on
    // (5, 0). Its clear second pixel falls on (5, 1), which stays black.
    brush->origin->set(0, 0);
    brush->set_angle(90);
    canvas->stamp(*brush, 6, 0);
    EXPECT_EQ(picture.getPixel32(5, 0), RED);
    EXPECT_EQ(picture.getPixel32(5, 1), 0xFF000000);

    auto bare = core::make<OrbSprite>();
    EXPECT_THROW(bare->stamp(*brush), core::Error);
}

}  // namespace orb_sprite_pixels_test
