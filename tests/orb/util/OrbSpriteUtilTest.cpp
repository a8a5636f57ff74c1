/*
 * Runs OrbSpriteUtil's drawing, masking, placement and fading helpers on real sprites and checks
 * the outcome by reading pixels or fields back. The path is mostly the same: blank makes a
 * transparent sprite, a helper changes it, and count or getPixel32 compares exact ARGB values. The
 * engine member is built with the fixture, so it is in place before a test body makes its first
 * sprite. The placement numbers follow from a 640 by 360 screen, and the fades advance only when
 * the test steps the tweens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbSpriteUtil.h"
#include "platform/display/BitmapData.h"
#include "support/orb/EngineTweenFixture.h"
#include "support/orb/SpriteScene.h"

namespace orb_sprite_util_test {

using orb::OrbSprite;
using orb::util::OrbSpriteUtil;
using platform::display::BitmapData;

class OrbSpriteUtilTest : public ::testing::Test {
protected:
    // A sprite with a transparent picture of its own.
    core::Ref<OrbSprite> blank(int32_t width, int32_t height, double x = 0, double y = 0) {
        auto sprite = core::make<OrbSprite>(x, y);
        sprite->makeGraphic(width, height, 0x00000000, true);
        // Cleared so that a later check of dirty proves the helper set it, not makeGraphic.
        sprite->dirty = false;
        return sprite;
    }
    static int32_t count(const BitmapData& picture, uint32_t color) {
        int32_t n = 0;
        // The comparison adds 0 or 1 per pixel and includes the alpha byte, so a blended edge
        // pixel does not count as a match.
        for (int32_t y = 0; y < picture.get_height(); ++y)
            for (int32_t x = 0; x < picture.get_width(); ++x) n += picture.getPixel32(x, y) == color;
        return n;
    }

    orbscene::EngineSetup engine;
};

TEST_F(OrbSpriteUtilTest, ShapesAreBakedIntoTheWholePicture) {
    auto sprite = blank(20, 20);
    EXPECT_EQ(OrbSpriteUtil::drawRect(sprite.get(), 0, 0, 20, 20, static_cast<int32_t>(0xFFFF0000)), sprite.get());
    // 20 times 20 is 400, so the rectangle must reach every border pixel at full strength. The
    // returned pointer is the sprite passed in, which lets calls be chained.
    EXPECT_EQ(count(*sprite->get_pixels(), 0xFFFF0000), 400);
    EXPECT_TRUE(sprite->dirty);

    // A fill style with hasFill replaces the colour argument.
    auto styled = blank(4, 4);
    OrbSpriteUtil::FillStyle green{true, static_cast<int32_t>(0x8000FF00)};
    // The opaque red argument must lose to the half-transparent green of the style, whose alpha
    // 0x80 has to survive in the picture.
    OrbSpriteUtil::drawRect(styled.get(), 0, 0, 4, 4, static_cast<int32_t>(0xFFFF0000), nullptr, &green);
    EXPECT_EQ(styled->get_pixels()->getPixel32(1, 1), 0x8000FF00u);
    // With hasFill off the same record is still passed, but its colour is ignored and the blue
    // argument is used. Opaque blue hides the green drawn before.
    green.hasFill = false;
    OrbSpriteUtil::drawRect(styled.get(), 0, 0, 4, 4, static_cast<int32_t>(0xFF0000FF), nullptr, &green);
    EXPECT_EQ(styled->get_pixels()->getPixel32(1, 1), 0xFF0000FFu);
}

TEST_F(OrbSpriteUtilTest, ALineWithoutALineStyleDrawsNothingAndRecordsGetTheirDefaults) {
    auto sprite = blank(10, 10);
    OrbSpriteUtil::drawLine(sprite.get(), 0, 0, 10, 10);
    // All 10 by 10 pixels stay clear, yet the sprite is still marked dirty below: the flag follows
    // the call, not a visible change.
    EXPECT_EQ(count(*sprite->get_pixels(), 0), 100);
    EXPECT_TRUE(sprite->dirty);

    OrbSpriteUtil::LineStyle line;
    line.color = static_cast<int32_t>(0xFFFFFFFF);
    line.thickness = 1;
    OrbSpriteUtil::DrawStyle draw;
    // A line of thickness 1 centred on y 5.5 covers y 5 to 6, which is exactly pixel row 5, so
    // that row gets the full colour without blending. The fields left unset are then filled in on
    // the caller's own records, which is why both are passed by address and read back.
    OrbSpriteUtil::drawLine(sprite.get(), 0, 5.5, 10, 5.5, &line, &draw);
    EXPECT_EQ(line.pixelHinting, false);
    EXPECT_EQ(line.miterLimit, 3);
    EXPECT_EQ(draw.smoothing, false);
    EXPECT_EQ(sprite->get_pixels()->getPixel32(5, 5), 0xFFFFFFFFu);
}

TEST_F(OrbSpriteUtilTest, ADefaultCircleIsCentredOnTheGraphicMidpointWithItsPosition) {
    auto sprite = blank(32, 16);
    // The midpoint of a 32 by 16 sprite at the origin is (16, 8), and the radius of 8 is half the
    // shorter side. The disc therefore spans x 8 to 24: pixel 23 is inside, while 25 and 4 are
    // outside.
    OrbSpriteUtil::drawCircle(sprite.get());
    const BitmapData& picture = *sprite->get_pixels();
    EXPECT_EQ(picture.getPixel32(16, 8), 0xFFFFFFFFu);
    EXPECT_EQ(picture.getPixel32(23, 8), 0xFFFFFFFFu);
    EXPECT_EQ(picture.getPixel32(25, 8), 0u) << "radius 8";
    EXPECT_EQ(picture.getPixel32(4, 8), 0u);

    auto small = blank(32, 16);
    OrbSpriteUtil::drawCircle(small.get(), 16, 8, 0.5);
    // Pixel 22 lies 6 to the right of the centre, far beyond a radius of 0.5, so it is white only
    // if the default radius was taken.
    EXPECT_EQ(small->get_pixels()->getPixel32(22, 8), 0xFFFFFFFFu) << "a radius below 1 takes the default";

    // Placed elsewhere, the midpoint (and the circle) leaves the picture.
    auto placed = blank(32, 16, 100, 50);
    // The sprite's position goes into the midpoint, giving (116, 58), but drawing happens in
    // picture coordinates. A circle of radius 8 there misses the 32 by 16 picture completely, so a
    // sprite away from the origin needs an explicit centre.
    OrbSpriteUtil::drawCircle(placed.get());
    EXPECT_EQ(count(*placed->get_pixels(), 0), 32 * 16);
}

TEST_F(OrbSpriteUtilTest, TrianglesAndPolygons) {
    auto sprite = blank(10, 10);
    OrbSpriteUtil::drawTriangle(sprite.get(), 0, 0, 10, static_cast<int32_t>(0xFFFFFFFF));
    const BitmapData& picture = *sprite->get_pixels();
    // Halfway down row 1 the shape is only about 1.5 wide around x 5, so pixel 4 is hit while
    // pixel 0 stays clear.
    EXPECT_EQ(picture.getPixel32(4, 1), 0xFFFFFFFFu) << "the apex at the top middle";
    EXPECT_EQ(picture.getPixel32(0, 1), 0u);
    EXPECT_EQ(picture.getPixel32(1, 9), 0xFFFFFFFFu) << "the base along the bottom";

    auto a = orb::util::OrbPoint::get(0, 0), b = orb::util::OrbPoint::get(10, 0), c = orb::util::OrbPoint::get(0, 10);
    std::vector<core::Ref<orb::util::OrbPoint>> vertices{a, b, c};
    auto shape = blank(10, 10);
    OrbSpriteUtil::drawPolygon(shape.get(), vertices, static_cast<int32_t>(0xFF00FF00));
    // drawPolygon takes the first vertex out of the caller's own vector, so pass a copy if the
    // list is needed again.
    EXPECT_EQ(vertices, (std::vector<core::Ref<orb::util::OrbPoint>>{b, c}));
    EXPECT_EQ(shape->get_pixels()->getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(shape->get_pixels()->getPixel32(8, 8), 0u);
    std::vector<core::Ref<orb::util::OrbPoint>> none;
    // An empty list must simply return. There is no expectation here, since getting past the call
    // is the check.
    OrbSpriteUtil::drawPolygon(shape.get(), none, 0);
}

TEST_F(OrbSpriteUtilTest, FillReplacesEveryPixel) {
    auto sprite = blank(6, 6);
    // One odd pixel under a translucent fill: if the fill were blended instead of written, this
    // pixel would differ and the count would fall short of 36.
    sprite->get_pixels()->setPixel32(2, 2, 0xFF123456);
    OrbSpriteUtil::fill(sprite.get(), static_cast<int32_t>(0x40FF0000));
    EXPECT_EQ(count(*sprite->get_pixels(), 0x40FF0000), 36);
    EXPECT_TRUE(sprite->dirty);
}

TEST_F(OrbSpriteUtilTest, AlphaMasksTakeTheMasksAlphaChannel) {
    auto output = blank(1, 1);
    auto source = core::make<BitmapData>(4, 4, true, 0xFFFF0000);
    auto mask = core::make<BitmapData>(4, 4, true, 0x00000000);
    mask->setPixel32(1, 1, 0x80FFFFFF);
    EXPECT_EQ(OrbSpriteUtil::alphaMask(output.get(), source, mask), output.get());
    // Colour comes from the source and alpha from the mask: 0xFFFF0000 under 0x80 gives
    // 0x80FF0000. The output began as 1 by 1, so reading (1, 1) also shows that it received a new
    // 4 by 4 picture.
    EXPECT_EQ(output->get_pixels()->getPixel32(1, 1), 0x80FF0000u);
    // Only the alpha byte is compared, because the colour kept under zero alpha is not part of
    // what is promised here.
    EXPECT_EQ(output->get_pixels()->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(source->getPixel32(0, 0), 0xFFFF0000u) << "the caller's source is not changed";

    const BitmapData* before = output->get_pixels();
    // A number cannot be turned into a picture, so the call returns null and must leave the
    // sprite's current picture in place.
    EXPECT_EQ(OrbSpriteUtil::alphaMask(output.get(), core::Value(42), mask), nullptr);
    EXPECT_EQ(output->get_pixels(), before);
}

TEST_F(OrbSpriteUtilTest, PlacementAgainstTheScreen) {
    auto sprite = blank(16, 16);
    // At -16 the 16 wide sprite has just left the screen and jumps to 640. At -15 one column still
    // shows, so it stays. At 640 it is just past the right edge and returns to 0.
    const struct { double x, wrapped; } wraps[] = {{-16, 640}, {-15, -15}, {640, 0}};
    for (const auto& w : wraps) {
        sprite->set_x(w.x);
        OrbSpriteUtil::screenWrap(sprite.get());
        EXPECT_EQ(sprite->x, w.wrapped) << w.x;
    }

    auto big = blank(32, 32, 700, -5);
    OrbSpriteUtil::bound(big.get());
    // The far limit is the screen size less the sprite size: 640 - 32 = 608 across and, further
    // down, 360 - 32 = 328 for y. Values below zero are raised to 0.
    EXPECT_EQ(big->x, 608);
    EXPECT_EQ(big->y, 0);
    big->setPosition(500, 400);
    OrbSpriteUtil::bound(big.get());
    EXPECT_EQ(big->y, 328);

    std::vector<core::Ref<orb::OrbObject>> row{core::make<orb::OrbObject>(), core::make<orb::OrbObject>(),
                                               core::make<orb::OrbObject>()};
    OrbSpriteUtil::space(row, 10, 5, 20);
    // The third object sits two gaps of 20 after the start at 10, so at 10 + 2 * 20 = 50, and the
    // whole row shares y 5.
    EXPECT_EQ(row[2]->x, 50);
    EXPECT_EQ(row[2]->y, 5);

    auto box = blank(1, 1);
    // setSize makes the box larger than its 1 by 1 picture, so centring must use the object's
    // size: (640 - 100) / 2 = 270 and (360 - 50) / 2 = 155.
    box->setSize(100, 50);
    OrbSpriteUtil::screenCenter(box.get());
    EXPECT_EQ(box->x, 270);
    EXPECT_EQ(box->y, 155);
}

TEST_F(OrbSpriteUtilTest, FadesRunTheSpritesAlphaAndColourOverTheirDuration) {
    testsupport::EngineTweens tweens;
    auto sprite = blank(2, 2);
    sprite->set_color(0x336699);
    sprite->set_alpha(0.5);
    int completions = 0;
    EXPECT_EQ(OrbSpriteUtil::fadeIn(sprite.get(), 1, true, [&](orb::tweens::OrbTween*) { ++completions; }),
              sprite.get());
    // Alpha drops to 0 at once, before a tween step has run, although the sprite stood at 0.5.
    EXPECT_EQ(sprite->alpha, 0);
    tweens.step(0.5);
    EXPECT_NEAR(sprite->alpha, 0.5, 1e-9);
    EXPECT_EQ(sprite->color, 0x336699);
    tweens.step(0.5);
    EXPECT_EQ(sprite->alpha, 1);
    EXPECT_EQ(completions, 1);

    // Out to black and clear; without fadeToBlack the colour stays.
    OrbSpriteUtil::fadeOut(sprite.get(), 2, true);
    tweens.step(2);
    EXPECT_EQ(sprite->alpha, 0);
    EXPECT_EQ(sprite->color, 0x000000);
    sprite->set_color(0x336699);
    sprite->set_alpha(0.8);
    OrbSpriteUtil::fadeOut(sprite.get(), 1);
    tweens.step(0.5);
    // The fade starts from the current alpha, not from 1: half of the way from 0.8 to 0 is 0.4.
    EXPECT_NEAR(sprite->alpha, 0.4, 1e-9);
    EXPECT_EQ(sprite->color, 0x336699);
}

}  // namespace orb_sprite_util_test
