// The tile record a sprite appends to each camera, and its colour state.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/system/layer/TileSheetExt.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/TexturePackerData.h"
#include "support/orb/SpriteScene.h"

namespace orb_sprite_draw_test {

using orb::OrbCamera;
using orb::OrbG;
using orb::OrbSprite;
using orb::system::layer::DrawStackItem;

// Draws sprites and checks what they leave in a camera's draw stack, along with the sprite state
// that feeds it. A test changes a sprite or camera, calls draw and reads the stack's head item,
// where drawData holds the values and position counts those written. The stack has to be cleared
// before a draw that is to be read, or the head still holds earlier output. A record is x, y, tile
// id, four matrix values and alpha, plus three colour values when the sprite is tinted.
class SpriteDrawTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{64, 48};
    // Members are initialised in the order they are declared, so this has to stay below engine:
    // the reference binds to the camera OrbG holds once the setup has run.
    OrbCamera& camera = *OrbG::camera;

    // A 16 x 16 sprite at (10, 20): its frame's centre and its origin are
    // both (8, 8).
    static core::Ref<OrbSprite> square() {
        auto s = core::make<OrbSprite>(10, 20);
        s->makeGraphic(16, 16, -1);
        return s;
    }
    // What one draw of the sprite appends to the camera.
    std::vector<double> recordOf(OrbSprite& s) {
        camera.clearDrawStack();
        s.draw();
        const DrawStackItem& item = *camera._headOfDrawStack;
        // position marks the end of the written values, so the copy stops there rather than at the
        // end of drawData. A sprite that draws nothing gives an empty vector, so callers that
        // index the result need a sprite the camera sees.
        return std::vector<double>(item.drawData.begin(), item.drawData.begin() + item.position);
    }
};

TEST_F(SpriteDrawTest, TheRecordCarriesPivotMatrixRoundingTintAndAlpha) {
    // This comes out near 6e-17, not 0, and EXPECT_DOUBLE_EQ tolerates just a few units in the
    // last place, so a literal 0 in the table would fail.
    const double cos90 = std::cos(M_PI / 180 * 90);
    struct Case {
        const char* what;
        std::function<void(OrbSprite&)> setUp;
        std::vector<double> record;  // the tile id is checked apart: index 2 here is a placeholder
    };
    // The first two values place the frame's centre, not the sprite's corner: (10, 20) plus (8, 8)
    // gives (18, 28). The origin lies on that centre, so flips, turns and scaling leave it in
    // place until a case moves the origin. Colour 0xFF0000 ends the record with 0, 0, 1, so red
    // comes last. The stretch of 1.0000001 has to pass through in double precision, as the nearest
    // float is about 1.00000012. An offset is subtracted: 18 - 2 = 16 and 28 - 1 = 27.
    const std::vector<Case> cases = {
        {"plain", [](OrbSprite&) {}, {18, 28, 0, 1, 0, 0, 1, 1}},
        {"mirrored", [](OrbSprite& s) { s.set_flipX(true); }, {18, 28, 0, -1, 0, 0, 1, 1}},
        {"upside down", [](OrbSprite& s) { s.set_flipY(true); }, {18, 28, 0, 1, 0, 0, -1, 1}},
        {"a quarter turn", [](OrbSprite& s) { s.set_angle(90); }, {18, 28, 0, cos90, 1, -1, cos90, 1}},
        {"a quarter turn about the corner",
         [](OrbSprite& s) {
             // With the pivot in the corner the centre lies (8, 8) away from it. A quarter turn
             // carries that to (-8, 8), so the centre lands at 10 - 8 = 2 and 20 + 8 = 28.
             s.origin->set(0, 0);
             s.set_angle(90);
         },
         {2, 28, 0, cos90, 1, -1, cos90, 1}},
        {"rounded down", [](OrbSprite& s) { s.setPosition(10.7, 20.2); }, {18, 28, 0, 1, 0, 0, 1, 1}},
        {"unrounded",
         [](OrbSprite& s) {
             // The same position as in the case before, where 18.7 became 18 and not 19: the sum
             // is floored, not rounded to the nearest. With pixel-perfect rendering off it stays
             // as it is.
             s.setPosition(10.7, 20.2);
             s.set_pixelPerfectRender(false);
         },
         {18.7, 28.2, 0, 1, 0, 0, 1, 1}},
        {"red", [](OrbSprite& s) { s.set_color(0xFF0000); }, {18, 28, 0, 1, 0, 0, 1, 1, 0, 0, 1}},
        {"doubled about the pivot", [](OrbSprite& s) { s.scale->set(2, 2); }, {18, 28, 0, 2, 0, 0, 2, 1}},
        {"doubled about the corner",
         [](OrbSprite& s) {
             // Scaling from the corner doubles the distance to the centre: 10 + 2 * 8 = 26 and 20
             // + 2 * 8 = 36.
             s.scale->set(2, 2);
             s.origin->set(0, 0);
         },
         {26, 36, 0, 2, 0, 0, 2, 1}},
        {"barely stretched", [](OrbSprite& s) { s.scale->set(1, 1.0000001); }, {18, 28, 0, 1, 0, 0, 1.0000001, 1}},
        {"offset", [](OrbSprite& s) { s.offset->set(2, 1); }, {16, 27, 0, 1, 0, 0, 1, 1}},
        {"half transparent", [](OrbSprite& s) { s.set_alpha(0.5); }, {18, 28, 0, 1, 0, 0, 1, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sprite for each case keeps one case's settings out of the next.
        auto s = square();
        c.setUp(*s);
        std::vector<double> record = recordOf(*s);
        // Has to be an ASSERT, because the lines below index both vectors up to the same length.
        ASSERT_EQ(record.size(), c.record.size());
        EXPECT_EQ(record[2], s->frame->tileID);
        record[2] = 0;
        for (size_t i = 0; i < record.size(); ++i) EXPECT_DOUBLE_EQ(record[i], c.record[i]) << "value " << i;
        // The item's flag has to agree with the record's length: 11 values for a tinted sprite, 8
        // otherwise.
        EXPECT_EQ(camera._headOfDrawStack->colored, s->isColored);
    }
}

TEST_F(SpriteDrawTest, TheCameraScrollMovesTheSpriteByItsScrollFactorAndItsAlphaIsTaken) {
    auto s = square();
    // The scroll is subtracted from the centre: 18 - 5 = 13 and 28 - 3 = 25.
    camera.scroll->set(5, 3);
    EXPECT_EQ(recordOf(*s)[0], 13);
    EXPECT_EQ(recordOf(*s)[1], 25);
    // Half of the scroll of 5 gives 18 - 2.5 = 15.5, floored to 15. A factor of 0 pins that axis,
    // so y is back at 28.
    s->scrollFactor->set(0.5, 0);
    EXPECT_EQ(recordOf(*s)[0], 15);
    EXPECT_EQ(recordOf(*s)[1], 28);
    // The sprite's and the camera's alpha are multiplied: 0.5 * 0.5 = 0.25.
    s->set_alpha(0.5);
    camera.set_alpha(0.5);
    EXPECT_EQ(recordOf(*s)[7], 0.25);
}

TEST_F(SpriteDrawTest, SineAndCosineAreComputedOnlyWhenTheAngleChanged) {
    auto s = square();
    s->set_angle(30);
    EXPECT_TRUE(s->_angleChanged);
    // Setting the angle just raises the flag; it is the draw that computes the values and lowers
    // it again.
    recordOf(*s);
    EXPECT_FALSE(s->_angleChanged);
    // The sine of 30 degrees with its sign turned: the stored value belongs to the negated angle.
    EXPECT_DOUBLE_EQ(s->_sinAngle, -0.5);
    s->set_angle(30);
    EXPECT_FALSE(s->_angleChanged);
    // NaN compares unequal to every number, so it counts as a change from 30.
    s->set_angle(std::nan(""));
    EXPECT_TRUE(s->_angleChanged);
    // A prerotated sheet is simple at any angle and keeps its last values.
    auto r = core::make<OrbSprite>();
    r->loadRotatedGraphic(core::make<platform::display::BitmapData>(8, 8, true, 0xFFFFFFFF), 8, -1, false, false,
                          std::string("eight"));
    r->set_angle(60);
    EXPECT_TRUE(r->isSimpleRender());
    // Scaling takes the sprite off the simple path, so the draw below has to build a matrix. The
    // sine and cosine still stay at 0 and 1 despite the angle of 60, because the turn is already
    // in the chosen frame and would otherwise be applied twice.
    r->scale->set(2, 2);
    EXPECT_FALSE(r->isSimpleRender());
    recordOf(*r);
    EXPECT_EQ(r->_sinAngle, 0);
    EXPECT_EQ(r->_cosAngle, 1);
}

TEST_F(SpriteDrawTest, AFrameStoredTurnedInItsAtlasGetsTheTurnedMatrix) {
    orbscene::TestAssets assets;
    assets.addPicture("turned.png", core::make<platform::display::BitmapData>(32, 32, true, 0xFFFFFFFF));
    assets.addText("turned.json", R"({"frames": [{"filename": "t", "frame": {"x": 0, "y": 0, "w": 16, "h": 8},
        "rotated": true, "sourceSize": {"w": 16, "h": 8}, "spriteSourceSize": {"x": 0, "y": 0}}]})");
    auto s = core::make<OrbSprite>(10, 20);
    auto data =
        core::make<orb::util::loaders::TexturePackerData>(std::string("turned.json"), std::string("turned.png"));
    s->loadGraphicFromTexture(data.get());
    ASSERT_EQ(s->frame->type, orb::system::layer::frames::FrameType::ROTATED);
    // The stored frame is 8 wide and 16 high; drawn, it stands 16 x 8.
    std::vector<double> record = recordOf(*s);
    ASSERT_EQ(record.size(), 8u);
    // The centre is taken from the size as drawn, 16 x 8: 10 + 8 = 18 and 20 + 4 = 24.
    EXPECT_EQ(record[0], 18);
    EXPECT_EQ(record[1], 24);
    // The signs are opposite to those of a sprite turned by 90 degrees, so this turns the stored
    // frame back. The zeros are exact here, with no cosine residue.
    EXPECT_EQ(record[3], 0);
    EXPECT_EQ(record[4], -1);
    EXPECT_EQ(record[5], 1);
    EXPECT_EQ(record[6], 0);
}

TEST_F(SpriteDrawTest, OnlyVisibleLivingCamerasThatSeeTheSpriteGetARecord) {
    auto second = core::make<OrbCamera>(0, 0, 64, 48);
    // A sprite without cameras of its own draws to the cameras in this list, so one draw fills
    // both stacks with a record of 8 values.
    OrbG::cameras->add(second);
    auto s = square();
    for (OrbCamera* c : {&camera, second.get()}) c->clearDrawStack();
    s->draw();
    EXPECT_EQ(camera._headOfDrawStack->position, 8);
    EXPECT_EQ(second->_headOfDrawStack->position, 8);

    struct Case {
        const char* what;
        std::function<void()> setUp;
    };
    // Scrolled by 500, the camera sees the sprite from x = -490 to -474, well outside its 64
    // pixels.
    const std::vector<Case> hidden = {
        {"invisible", [&] { second->set_visible(false); }},
        {"gone", [&] { second->set_exists(false); }},
        {"looking elsewhere", [&] { second->scroll->set(500, 0); }},
    };
    for (const Case& c : hidden) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case first, so that each case hides the sprite for one reason alone.
        second->set_visible(true);
        second->set_exists(true);
        second->scroll->set(0, 0);
        c.setUp();
        second->clearDrawStack();
        s->draw();
        // The head item must not even be set up, which is more than having no values in it.
        EXPECT_FALSE(second->_headOfDrawStack->initialized);
        EXPECT_EQ(second->_headOfDrawStack->position, 0);
    }

    // A sprite with cameras of its own draws only there; alpha 0 nowhere.
    second->set_visible(true);
    second->set_exists(true);
    second->scroll->set(0, 0);
    s->set_camera(second);
    camera.clearDrawStack();
    second->clearDrawStack();
    s->draw();
    EXPECT_EQ(camera._headOfDrawStack->position, 0);
    EXPECT_EQ(second->_headOfDrawStack->position, 8);
    s->set_alpha(0);
    second->clearDrawStack();
    s->draw();
    EXPECT_EQ(second->_headOfDrawStack->position, 0);
}

TEST_F(SpriteDrawTest, SpritesOfPicturesAABADrawnInOrderCostThreeBatches) {
    auto a = core::make<platform::display::BitmapData>(8, 8, true, 0xFFFF0000);
    auto b = core::make<platform::display::BitmapData>(8, 8, true, 0xFF0000FF);
    auto state = core::make<orb::OrbState>();
    // Draw order decides the batches: the two leading a's share one, b needs its own, and the last
    // a cannot rejoin the first.
    for (const auto& picture : {a, a, b, a}) {
        auto s = core::make<OrbSprite>(4, 4);
        s->loadGraphic(picture);
        state->add(s);
    }
    orbscene::drawState(*state);
    EXPECT_EQ(orb::system::layer::TileSheetExt::_DRAWCALLS, 3);
    // One tinted sprite among pictures of one kind splits the batch too.
    static_cast<OrbSprite*>(state->members[1].get())->set_color(0x00FF00);
    static_cast<OrbSprite*>(state->members[2].get())->loadGraphic(a);
    orbscene::drawState(*state);
    EXPECT_EQ(orb::system::layer::TileSheetExt::_DRAWCALLS, 3);
    state->destroy();
}

TEST_F(SpriteDrawTest, AlphaIsClampedAndOnlyAChangeMarksTheSpriteDirty) {
    auto s = square();
    EXPECT_EQ(s->set_alpha(1.5), 1);
    EXPECT_EQ(s->set_alpha(-0.2), 0);
    EXPECT_TRUE(s->useColorTransform);
    EXPECT_EQ(s->colorTransform->alphaMultiplier, 0);
    // Making the frame pixels clears dirty, which the earlier alpha changes had set; without this
    // the next check would prove nothing.
    s->getOrbFrameBitmapData();
    ASSERT_FALSE(s->dirty);
    s->set_alpha(0);
    EXPECT_FALSE(s->dirty);
    // Back at full alpha the transform is switched off but kept, with its multiplier reset to 1.
    s->set_alpha(1);
    EXPECT_TRUE(s->dirty);
    EXPECT_FALSE(s->useColorTransform);
    EXPECT_EQ(s->colorTransform->alphaMultiplier, 1);
}

TEST_F(SpriteDrawTest, ColourKeepsTwentyFourBitsAndTintsAnythingButWhite) {
    auto s = square();
    EXPECT_FALSE(s->isColored);
    EXPECT_EQ(s->colorTransform, std::nullopt);
    // The top byte is masked off, leaving 0. Black is not white, so it counts as a tint.
    EXPECT_EQ(s->set_color(static_cast<int32_t>(0xFF000000)), 0);
    EXPECT_EQ(s->color, 0);
    EXPECT_TRUE(s->isColored);
    EXPECT_EQ(s->_red, 0);
    EXPECT_EQ(s->colorTransform->redMultiplier, 0);
    s->set_color(0x336699);
    // 0x66 is 102, and 102 / 255 = 0.4.
    EXPECT_DOUBLE_EQ(s->_green, 0x66 / 255.0);
    EXPECT_DOUBLE_EQ(s->colorTransform->blueMultiplier, 0x99 / 255.0);
    s->set_color(0xFFFFFF);
    EXPECT_FALSE(s->isColored);
    EXPECT_FALSE(s->useColorTransform);
    EXPECT_EQ(s->colorTransform->redMultiplier, 1);
}

TEST_F(SpriteDrawTest, BlendModesMapToTheirTileSheetFlags) {
    using platform::display::BlendMode;
    auto s = square();
    const std::pair<OrbSprite::BlendMode, int32_t> cases[] = {{std::nullopt, 0},
                                                              {BlendMode::NORMAL, 0},
                                                              {BlendMode::ADD, 0x10000},
                                                              {BlendMode::MULTIPLY, 0x20000},
                                                              {BlendMode::SCREEN, 0x40000}};
    for (const auto& [mode, flag] : cases) {
        s->set_blend(mode);
        EXPECT_EQ(s->_blendInt, flag);
        // Emptied for each mode, so the head item read below belongs to this draw.
        camera.clearDrawStack();
        s->draw();
        EXPECT_EQ(camera._headOfDrawStack->blending, flag);
    }
}

TEST_F(SpriteDrawTest, AColourTransformKeepsItsOffsetsAndSpillsChannelsAboveTheByte) {
    auto s = square();
    s->getOrbFrameBitmapData();
    // The multipliers are all 1, so the colour stays white; the red offset alone switches the
    // transform on.
    s->setColorTransform(1, 1, 1, 1, 10, 0, 0, 0);
    ASSERT_TRUE(s->colorTransform);
    EXPECT_EQ(s->colorTransform->redOffset, 10);
    EXPECT_TRUE(s->useColorTransform);
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->color, 0xFFFFFF);
    // 2 x 255 = 510 red spills into bit 24, which the colour drops.
    s->setColorTransform(2, 0, 0, 0.5);
    // 510 is 0x1FE, shifted to 0x1FE0000 and masked to 0xFE0000. The transform itself keeps the
    // full multiplier of 2.
    EXPECT_EQ(s->color, (510 << 16) & 0xFFFFFF);
    EXPECT_EQ(s->alpha, 0.5);
    EXPECT_EQ(s->colorTransform->redMultiplier, 2);
}

}  // namespace orb_sprite_draw_test

namespace orb_sprite_draw_test {

// A sprite kept across a state switch outlives its cache entry (the switch
// empties the cache): it draws nothing rather than reading the ended frames.
TEST_F(SpriteDrawTest, ASpriteWhoseCacheEntryEndedDrawsNothing) {
    auto s = core::make<OrbSprite>(4, 4);
    s->loadGraphic(core::make<platform::display::BitmapData>(8, 8, true, 0xFFFF0000));
    // Ends the entry while the sprite still refers to it. At (4, 4) the sprite is in view and
    // opaque, so nothing else would keep the stack empty.
    OrbG::bitmap->clearCache();
    camera.clearDrawStack();
    s->draw();
    EXPECT_EQ(camera._headOfDrawStack->position, 0);
}

}  // namespace orb_sprite_draw_test
