// Sprites and their pictures: loading in every form, frames, sizes and
// hitboxes, facing, the holding of cache entries and the on-screen test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/_OrbSprite/GraphicDefault.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/animation/OrbPrerotatedAnimation.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/TexturePackerData.h"
#include "orb/util/loaders/TextureRegion.h"
#include "support/TraceCapture.h"
#include "support/orb/SpriteScene.h"

namespace orb_sprite_test {

using orb::OrbG;
using orb::OrbObject;
using orb::OrbSprite;
using platform::display::BitmapData;

class SpriteTest : public ::testing::Test {
protected:
    // Declared before the assets, so the engine is built first and torn down last, and the assets
    // are added and dropped while it still stands.
    orbscene::EngineSetup engine{640, 360};
    orbscene::TestAssets assets;

    static core::Ref<OrbSprite> sprite(double x = 0, double y = 0) { return core::make<OrbSprite>(x, y); }
    // The colour is ARGB with the alpha in the top byte, so the default is an opaque grey. Tests
    // that look at pixels pass a colour of their own.
    static core::Ref<BitmapData> picture(int32_t w, int32_t h, uint32_t colour = 0xFF808080) {
        return core::make<BitmapData>(w, h, true, colour);
    }
};

// With no size given, an animated 96 x 32 picture takes its height as the frame side and gives 96
// / 32 = 3 frames of 32 x 32. Without animation the same picture is a single frame of 96 x 32.
TEST_F(SpriteTest, AnAnimatedSheetWithoutSizesIsCutIntoSquareFramesAsTallAsThePicture) {
    assets.addPicture("sheet", picture(96, 32));
    struct Case {
        bool animated;
        int32_t frames, frameWidth, frameHeight;
    };
    for (const Case& c : {Case{true, 3, 32, 32}, Case{false, 1, 96, 32}}) {
        SCOPED_TRACE(c.animated);
        auto s = sprite();
        s->loadGraphic("sheet", c.animated);
        EXPECT_EQ(s->frames, c.frames);
        EXPECT_EQ(s->frameWidth, c.frameWidth);
        EXPECT_EQ(s->frameHeight, c.frameHeight);
        EXPECT_EQ(s->get_width(), c.frameWidth);
        EXPECT_EQ(s->get_height(), c.frameHeight);
        // The region covers the whole picture in both cases; only its tile size follows the cut.
        EXPECT_EQ(s->region->width, 96);
        EXPECT_EQ(s->region->tileWidth, c.frameWidth);
        ASSERT_NE(s->frame, nullptr);
        // Loading selects the first frame of the list itself, not a copy of it, and sets the
        // origin to the middle of one frame: 16 for the cut sheet, 48 for the whole picture.
        EXPECT_EQ(s->frame.get(), s->framesData->frames[0].get());
        EXPECT_EQ(s->origin->x, c.frameWidth / 2.0);
        EXPECT_EQ(s->_flashRect2.width, 96);
        EXPECT_EQ(s->animation->frameIndex, 0);
        EXPECT_EQ(s->cachedGraphics->key, std::optional<std::string>("sheet"));
    }
    // A frame size that is given is kept, even beyond the picture.
    auto big = sprite();
    big->loadGraphic("sheet", true, 40, 50);
    EXPECT_EQ(big->frameWidth, 40);
    EXPECT_EQ(big->frameHeight, 50);
}

// The use count tells how many sprites hold an entry, and the cache drops the entry when that
// count runs out. It is separate from the references to the object: the local one taken here keeps
// the entry readable but is not counted, so two sprites give 2.
TEST_F(SpriteTest, SpritesOfOnePictureShareOneEntryThatGoesWithTheLastOfThem) {
    assets.addPicture("ship", picture(16, 16));
    auto first = sprite();
    auto second = sprite();
    first->loadGraphic("ship");
    second->loadGraphic("ship");
    core::Ref<orb::util::loaders::CachedGraphics> entry = first->cachedGraphics;
    EXPECT_EQ(second->cachedGraphics, entry);
    EXPECT_EQ(entry->useCount, 2);
    EXPECT_EQ(first->framesData, second->framesData);
    // Setting the entry a sprite already holds must leave the count alone. A second count would
    // keep the picture in the cache after both sprites are gone, and a release first could drop it
    // while still in use.
    first->set_cachedGraphics(entry);
    EXPECT_EQ(entry->useCount, 2);
    first->destroy();
    EXPECT_EQ(entry->useCount, 1);
    // One user is left, so the key must still be found; only the second destroy below may remove
    // it.
    EXPECT_TRUE(OrbG::bitmap->checkCache("ship"));
    second->destroy();
    EXPECT_FALSE(OrbG::bitmap->checkCache("ship"));
    EXPECT_EQ(second->cachedGraphics, nullptr);
    EXPECT_EQ(second->frame, nullptr);
}

TEST_F(SpriteTest, PlainColourRectanglesOfOneSizeAndColourShareOneEntry) {
    auto first = sprite();
    auto second = sprite();
    first->makeGraphic(640, 360, static_cast<int32_t>(0xFF000000));
    second->makeGraphic(640, 360, static_cast<int32_t>(0xFF000000));
    EXPECT_EQ(first->cachedGraphics, second->cachedGraphics);
    // The key is built from the size and the colour as a signed number: 0xFF000000 read as a
    // 32-bit signed integer is -16777216.
    EXPECT_EQ(first->cachedGraphics->key, std::optional<std::string>("640x360:-16777216"));
    EXPECT_EQ(first->cachedGraphics->useCount, 2);
    EXPECT_EQ(first->frames, 1);
    EXPECT_EQ(first->get_width(), 640);
    EXPECT_EQ(first->cachedGraphics->bitmap->getPixel32(3, 3), 0xFF000000u);
    // An entry already under the key is reused whatever its size.
    auto third = sprite();
    // The explicit key wins over the size and colour asked for. The frame takes its 640 from the
    // picture found there, while the region keeps the 8 that was requested, so the two widths
    // differ.
    third->makeGraphic(8, 8, 0, false, std::string("640x360:-16777216"));
    EXPECT_EQ(third->frameWidth, 640);
    EXPECT_EQ(third->region->width, 8);
}

TEST_F(SpriteTest, GraphicSizeScalesAndTheHitboxFollowsTheScaledFrame) {
    auto s = sprite();
    s->makeGraphic(16, 8);
    // Two zeros ask for nothing, so the scale stays at 1. A single zero below means that this side
    // follows the other: 32 / 16 = 2 is used for both axes.
    s->setGraphicSize(0, 0);
    EXPECT_EQ(s->scale->x, 1);
    s->setGraphicSize(32, 0);
    EXPECT_EQ(s->scale->x, 2);
    EXPECT_EQ(s->scale->y, 2);
    // The hitbox is the frame times the scale, 32 x 16. The offset is minus half the growth, -(32
    // - 16) / 2 = -8 and -(16 - 8) / 2 = -4, and the origin stays the middle of the unscaled
    // frame.
    s->updateHitbox();
    EXPECT_EQ(s->get_width(), 32);
    EXPECT_EQ(s->get_height(), 16);
    EXPECT_EQ(s->offset->x, -8);
    EXPECT_EQ(s->offset->y, -4);
    EXPECT_EQ(s->origin->x, 8);
    EXPECT_EQ(s->origin->y, 4);
}

TEST_F(SpriteTest, CenterOffsetsCentresTheHitboxOnTheFrameAndCanMoveTheSprite) {
    auto s = sprite(10, 20);
    s->makeGraphic(16, 16);
    s->setSize(8, 8);
    // The offset is half of what the frame has over the hitbox, (16 - 8) / 2 = 4 on each axis.
    // With true the sprite moves by the same amount, from (10, 20) to (14, 24), so the picture
    // stays where it was on the screen.
    s->centerOffsets(true);
    EXPECT_EQ(s->offset->x, 4);
    EXPECT_EQ(s->offset->y, 4);
    EXPECT_EQ(s->x, 14);
    EXPECT_EQ(s->y, 24);
    auto midpoint = s->getGraphicMidpoint();
    // The midpoint is that of the graphic: 14 plus half of the 16 pixel frame. Half of the 8 pixel
    // hitbox would give 18.
    EXPECT_EQ(midpoint->x, 22);
    midpoint->put();
}

TEST_F(SpriteTest, FacingAppliesItsFlipRecordOrKeepsTheFlips) {
    auto s = sprite();
    s->makeGraphic(4, 4);
    // Fetching the frame's pixels clears the dirty flag, so that the flag found set further down
    // can only come from the change of facing.
    s->getOrbFrameBitmapData();
    ASSERT_FALSE(s->dirty);
    s->setFacingFlip(OrbObject::LEFT, true, false);
    EXPECT_EQ(s->set_facing(OrbObject::LEFT), OrbObject::LEFT);
    EXPECT_TRUE(s->flipX);
    EXPECT_EQ(s->_facingHorizontalMult, -1);
    EXPECT_TRUE(s->dirty);
    // UP has no flip record here, so the flip left by LEFT stays in force although the facing
    // itself changes.
    s->set_facing(OrbObject::UP);
    EXPECT_EQ(s->facing, OrbObject::UP);
    EXPECT_TRUE(s->flipX);
}

// An upright 16 pixel sprite at -16 has its right edge exactly on 0 and counts as seen; at -17 it
// does not. At 45 degrees the test takes a square around the sprite's middle with half the
// diagonal, about 11.3, to each side: at -19 it reaches -19 + 8 + 11.3 = 0.3 and is seen, at -20
// it ends at -0.7 and is not.
TEST_F(SpriteTest, OnScreenCountsTouchingTheEdgesAndUsesASquareWhenTurned) {
    orb::OrbCamera& camera = *OrbG::camera;
    auto s = sprite();
    s->makeGraphic(16, 16);
    struct Case {
        double x, y, angle;
        bool onScreen;
    };
    const Case cases[] = {
        {-16, 0, 0, true}, {-17, 0, 0, false}, {640, 0, 0, true},  {641, 0, 0, false},
        {0, 360, 0, true}, {0, -17, 0, false}, {-19, 0, 45, true}, {-20, 0, 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " at " << c.angle);
        s->setPosition(c.x, c.y);
        s->set_angle(c.angle);
        EXPECT_EQ(s->isOnScreen(&camera), c.onScreen);
    }
    // The scroll moves the world under the view; a scroll factor of 0 pins
    // the sprite to the view.
    s->set_angle(0);
    s->setPosition(100, 0);
    // The sprite appears at 100 - 117 = -17, one pixel past the last position that still touches
    // the view. With the factor at 0 the scroll drops out and it is back at 100.
    camera.scroll->set(117, 0);
    EXPECT_FALSE(s->isOnScreen());
    s->scrollFactor->set(0, 0);
    EXPECT_TRUE(s->isOnScreen());
}

TEST_F(SpriteTest, PrerotatedSheetHasOneCellPerRotationOnAPitchWithAGap) {
    auto brush = picture(20, 10, 0xFFFF0000);
    auto s = sprite();
    ASSERT_EQ(s->loadRotatedGraphic(brush, 16, -1, false, false, std::string("brush")), s.get());
    // The parts of the key are the name, the brush frame, the size of the cells without gaps (4 x
    // 20 = 80 each way) and the number of rotations. Each of them changes the drawn sheet, so each
    // has to tell entries apart.
    EXPECT_EQ(s->cachedGraphics->key, std::optional<std::string>("brush:-1:80x80:16"));
    BitmapData& sheet = *s->cachedGraphics->bitmap;
    // Sixteen rotations fill a 4 x 4 grid. A cell is a square with the brush's longer side, 20,
    // and the pitch is 21 with the gap; there is no gap after the last cell, so 4 * 21 - 1 = 83.
    EXPECT_EQ(sheet.get_width(), 83);
    EXPECT_EQ(sheet.get_height(), 83);
    EXPECT_EQ(s->bakedRotationAngle, 22.5);
    EXPECT_EQ(s->frames, 16);
    EXPECT_EQ(s->frameWidth, 20);
    EXPECT_EQ(s->get_width(), 20);
    EXPECT_EQ(s->region->spacingX, 1);
    // Cell 0 upright (wide), cell 4 a quarter turn (tall); the row between
    // them stays clear.
    EXPECT_EQ(sheet.getPixel32(1, 10), 0xFFFF0000u);
    // The 20 x 10 brush is centred in its square cell, so the upright one covers rows 5 to 14 and
    // leaves row 1 clear. Cell 4 is turned by 4 * 22.5 = 90 degrees and starts the second row at y
    // = 21, where filled and clear points change places.
    EXPECT_EQ(sheet.getPixel32(10, 1), 0u);
    EXPECT_EQ(sheet.getPixel32(10, 21 + 1), 0xFFFF0000u);
    EXPECT_EQ(sheet.getPixel32(1, 21 + 10), 0u);
    EXPECT_EQ(sheet.getPixel32(5, 20), 0u);
    ASSERT_NE(s->animation->_prerotated, nullptr);

    // A second sprite finds the sheet and draws nothing into it.
    sheet.setPixel32(10, 10, 0xFF00FF00);
    auto other = sprite();
    other->loadRotatedGraphic(brush, 16, -1, false, false, std::string("brush"));
    EXPECT_EQ(other->cachedGraphics, s->cachedGraphics);
    EXPECT_EQ(sheet.getPixel32(10, 10), 0xFF00FF00u);

    // The angle picks the nearest cell.
    s->set_angle(50);
    s->update();
    EXPECT_EQ(s->animation->frameIndex, 2);
    EXPECT_EQ(s->frame.get(), s->framesData->frames[2].get());
}

TEST_F(SpriteTest, TenRotationsFillAThreeByFourGridEvenPastAFullTurn) {
    auto s = sprite();
    s->loadRotatedGraphic(picture(10, 10, 0xFF0000FF), 10, -1, false, false, std::string("square"));
    // Ten rotations need more than 3 x 3 cells, so the grid has 4 columns and 3 rows. Cells are 10
    // pixels on a pitch of 11, without a gap after the last one, and the frame count is that of
    // the grid, 12, not the 10 asked for.
    EXPECT_EQ(s->cachedGraphics->bitmap->get_width(), 4 * 11 - 1);
    EXPECT_EQ(s->cachedGraphics->bitmap->get_height(), 3 * 11 - 1);
    EXPECT_EQ(s->frames, 12);
    // Cells 10 and 11 (360 and 396 degrees) are drawn too.
    EXPECT_EQ(s->cachedGraphics->bitmap->getPixel32(2 * 11 + 5, 2 * 11 + 5), 0xFF0000FFu);
    // Cell 11 is column 3 of row 2, since 2 * 4 + 3 = 11; adding 5 reaches the middle of the cell,
    // which is covered at any rotation.
    EXPECT_EQ(s->cachedGraphics->bitmap->getPixel32(3 * 11 + 5, 2 * 11 + 5), 0xFF0000FFu);
}

TEST_F(SpriteTest, APrerotatedSheetNeedsANameAndAtLeastOneRotation) {
    auto s = sprite();
    // Without a name there is no key to store the sheet under, so the result is null and no entry
    // is held. The width nevertheless reads 80 afterwards, the 4 x 20 of the grid, so a null
    // result does not mean an untouched sprite.
    EXPECT_EQ(s->loadRotatedGraphic(picture(20, 10), 16), nullptr);
    EXPECT_EQ(s->get_width(), 80);
    EXPECT_EQ(s->cachedGraphics, nullptr);
    EXPECT_THROW(s->loadRotatedGraphic(picture(20, 10), 0, -1, false, false, std::string("k")), core::Error);
    // A brush frame is cut from a sheet of square frames.
    auto sheet = orbscene::makeSheet(3, 8, 8);
    // Frame 1 of the strip starts at x = 8, so its pixel (4, 4) is (12, 4) in the sheet. Cell 0 is
    // not turned, which makes the two directly comparable.
    s->loadRotatedGraphic(sheet, 4, 1, false, false, std::string("strip"));
    EXPECT_EQ(s->frameWidth, 8);
    EXPECT_EQ(s->cachedGraphics->bitmap->getPixel32(4, 4), sheet->getPixel32(12, 4));
}

TEST_F(SpriteTest, AFrameListWithoutFramesLeavesTheSpriteWithoutAFrameToDraw) {
    auto s = sprite();
    // No 16 x 16 frame fits into a 10 x 10 picture, so the list is empty. The requested frame size
    // is kept, and the frame pointer is null.
    s->loadGraphic(picture(10, 10), false, 16, 16);
    EXPECT_EQ(s->frames, 0);
    EXPECT_EQ(s->frame, nullptr);
    EXPECT_EQ(s->frameWidth, 16);
    s->set_frame(nullptr);
    EXPECT_EQ(s->frame, nullptr);
    // The index is stored as given even with no frame behind it, so code reading it must not
    // assume that it points into the list.
    s->animation->set_frameIndex(3);
    EXPECT_EQ(s->animation->frameIndex, 3);
    // Emptying the draw stack first makes its position a measure of this one draw: 0 means that
    // nothing was queued.
    OrbG::camera->clearDrawStack();
    s->draw();
    EXPECT_EQ(OrbG::camera->_headOfDrawStack->position, 0);
}

TEST_F(SpriteTest, ASpriteDrawnWithoutAPictureShowsTheDefaultOne) {
    auto s = sprite(5, 5);
    EXPECT_EQ(s->cachedGraphics, nullptr);
    EXPECT_EQ(s->frames, 0);
    OrbG::camera->clearDrawStack();
    // The default picture is fetched only when a sprite without one is drawn; until then there is
    // no entry and no frame. The draw then queues 8 values for the one sprite.
    s->draw();
    ASSERT_NE(s->cachedGraphics, nullptr);
    EXPECT_EQ(s->cachedGraphics->key, std::optional<std::string>("orb._OrbSprite.GraphicDefault"));
    EXPECT_EQ(s->frameWidth, 16);
    EXPECT_EQ(s->frameHeight, 16);
    EXPECT_EQ(OrbG::camera->_headOfDrawStack->position, 8);
    // The embedded picture, not a stand-in: corners clear, a white frame.
    EXPECT_EQ(s->cachedGraphics->bitmap->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(s->cachedGraphics->bitmap->getPixel32(8, 0), 0xFFFFFFFFu);
}

TEST_F(SpriteTest, AMissingPictureIsTracedAndTheDefaultPictureShownInstead) {
    // The capture has to exist before the load, as the message is traced during that call. The
    // load still returns the sprite, so a caller has only the trace and the entry's key to tell a
    // missing picture by.
    testsupport::TraceCapture trace;
    auto s = sprite();
    EXPECT_EQ(s->loadGraphic("no-such-picture"), s.get());
    EXPECT_TRUE(trace.contains("no-such-picture"));
    EXPECT_EQ(s->cachedGraphics->key, std::optional<std::string>("orb._OrbSprite.GraphicDefault"));
    EXPECT_EQ(s->frames, 1);
}

TEST_F(SpriteTest, ASpriteCanTakeItsPictureFramesAndAnimationsFromAnother) {
    assets.addPicture("sheet", orbscene::makeSheet(4, 8, 8));
    auto source = sprite();
    source->loadGraphic("sheet", true);
    source->antialiasing = true;
    source->animation->add("walk", {1, 2, 3}, 10);
    source->animation->play("walk");
    // The index is moved off the first frame of "walk", which is 1, so that the clone shows it
    // copies the current frame and does not merely start the animation again.
    source->animation->set_frameIndex(2);
    source->kill();

    core::Ref<OrbSprite> copy = source->clone();
    EXPECT_EQ(copy->cachedGraphics, source->cachedGraphics);
    EXPECT_EQ(source->cachedGraphics->useCount, 2);
    // The picture's entry is shared and counted for both sprites, but the region is a separate
    // object with equal values, so cutting one sprite anew leaves the other's grid alone.
    EXPECT_NE(copy->region, source->region);
    EXPECT_EQ(copy->region->tileWidth, 8);
    EXPECT_EQ(copy->frames, 4);
    EXPECT_TRUE(copy->antialiasing);
    EXPECT_EQ(copy->animation->get_name(), std::optional<std::string>("walk"));
    EXPECT_EQ(copy->animation->frameIndex, 2);
    EXPECT_EQ(copy->frame.get(), copy->framesData->frames[2].get());
}

TEST_F(SpriteTest, ATextureRegionGivesItsAreaAndGrid) {
    auto entry = OrbG::bitmap->add(orbscene::makeSheet(4, 8, 8), false, std::string("atlas"));
    // The area starts at x = 8 and is 24 x 8 with tiles of 8 x 8, which gives 24 / 8 = 3 frames.
    // Frame positions are counted in the whole picture, so the first one lies at 8 and not at 0.
    auto region = core::make<orb::util::loaders::TextureRegion>(entry, 8, 0, 8, 8, 0, 0, 24, 8);
    auto s = sprite();
    s->loadGraphic(region);
    EXPECT_EQ(s->frames, 3);
    EXPECT_EQ(s->frameWidth, 8);
    EXPECT_NE(s->region, region->region);
    EXPECT_EQ(s->region->startX, 8);
    EXPECT_EQ(s->frame->frame->x, 8);
    // Without a grid the region is one frame.
    auto whole = core::make<orb::util::loaders::TextureRegion>(entry, 16, 0, 0, 0, 0, 0, 16, 8);
    s->loadGraphic(whole);
    EXPECT_EQ(s->frames, 1);
    EXPECT_EQ(s->frameWidth, 16);
}

TEST_F(SpriteTest, AtlasFramesComeWithTheirNamesSizesAndRotation) {
    assets.addPicture("atlas.png", picture(64, 32));
    // Frames keep the order of the file, not that of their names: walk2 is index 1 and walk1 is
    // index 2. The last record has no "rotated" entry and still counts as a frame.
    assets.addText("atlas.json", R"({"frames": [
        {"filename": "walk10.png", "frame": {"x": 0, "y": 0, "w": 10, "h": 12}, "rotated": false, "trimmed": true,
         "sourceSize": {"w": 16, "h": 16}, "spriteSourceSize": {"x": 3, "y": 2}},
        {"filename": "walk2.png", "frame": {"x": 10, "y": 0, "w": 10, "h": 12}, "rotated": false,
         "sourceSize": {"w": 16, "h": 16}, "spriteSourceSize": {"x": 3, "y": 2}},
        {"filename": "walk1.png", "frame": {"x": 20, "y": 0, "w": 10, "h": 12}, "rotated": true,
         "sourceSize": {"w": 16, "h": 16}, "spriteSourceSize": {"x": 3, "y": 2}},
        {"filename": "run1.png", "frame": {"x": 40, "y": 0, "w": 10, "h": 12},
         "sourceSize": {"w": 16, "h": 16}, "spriteSourceSize": {"x": 0, "y": 0}}
    ]})");
    auto data = core::make<orb::util::loaders::TexturePackerData>(std::string("atlas.json"), std::string("atlas.png"));
    auto s = sprite();
    ASSERT_EQ(s->loadGraphicFromTexture(data.get(), false, std::string("walk2.png")), s.get());
    EXPECT_EQ(s->frames, 4);
    EXPECT_EQ(s->animation->get_frameName(), std::optional<std::string>("walk2.png"));
    EXPECT_EQ(s->animation->frameIndex, 1);
    // The size comes from sourceSize, 16, not from the 10 pixels packed in the sheet, so trimmed
    // frames keep the size and the origin of the untrimmed picture.
    EXPECT_EQ(s->frameWidth, 16);
    EXPECT_EQ(s->origin->x, 8);
    EXPECT_EQ(s->cachedGraphics->data, data);

    // A cache entry carrying the atlas works as well; one without does not.
    auto again = sprite();
    EXPECT_EQ(again->loadGraphicFromTexture(s->cachedGraphics.get()), again.get());
    EXPECT_EQ(again->framesData, s->framesData);
    // A plain rectangle's entry carries no atlas data, so there are no frames to take and the
    // result is null, just as for a null argument.
    auto plain = OrbG::bitmap->create(4, 4, -1);
    EXPECT_EQ(again->loadGraphicFromTexture(plain.get()), nullptr);
    EXPECT_EQ(again->loadGraphicFromTexture(nullptr), nullptr);
    EXPECT_EQ(again->loadRotatedGraphicFromTexture(data.get(), "walk1.png", 16, true), again.get());
    EXPECT_EQ(again->animation->frameIndex, 2);
    EXPECT_TRUE(again->antialiasing);
}

}  // namespace orb_sprite_test
