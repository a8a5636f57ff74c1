// The whole road of a picture in the running game: a state whose sprites
// load pictures in every way, animate and move, drawn by the game loop
// through a following, zoomed camera and a second one with screen effects,
// on a headless window whose last frame is saved as a PNG.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/layer/TileSheetExt.h"
#include "platform/display/PngCodec.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/orb/SpriteScene.h"

namespace orb_sprite_game_test {

using orb::OrbCamera;
using orb::OrbG;
using orb::OrbSprite;

class SpriteParadeState : public orb::OrbState {
    CORE_CLASS(SpriteParadeState)
public:
    core::Ref<OrbSprite> walker, block, copy, turner, plain;

    void create() override {
        set_bgColor(static_cast<int32_t>(0xFF101830));
        walker = core::make<OrbSprite>(40, 40);
        walker->loadGraphic("assets/walker.png", true, 16, 16);
        walker->animation->add("walk", {0, 1, 2, 3}, 12);
        walker->animation->play("walk");
        walker->velocity->set(60, 20);
        walker->scale->set(2, 2);
        add(walker);

        block = core::make<OrbSprite>(200, 100);
        block->makeGraphic(32, 24, static_cast<int32_t>(0xFFE0C020));
        block->angularVelocity = 45;
        add(block);

        copy = core::make<OrbSprite>(100, 150);
        copy->loadGraphicFromSprite(*walker);
        copy->set_flipX(true);
        copy->set_color(0x80FF80);
        add(copy);

        turner = core::make<OrbSprite>(300, 60);
        turner->loadRotatedGraphic(std::string("assets/arrow.png"), 16);
        turner->angularVelocity = 120;
        add(turner);

        plain = core::make<OrbSprite>(10, 200);  // drawn with the default picture
        add(plain);

        OrbCamera& main = *OrbG::camera;
        main.follow(walker, OrbCamera::STYLE_TOPDOWN_TIGHT, nullptr, 2);
        main.set_zoom(1.5);
        main.fade(static_cast<int32_t>(0xFF000000), 0.3, true);

        auto inset = core::make<OrbCamera>(480, 0, 160, 90, 1);
        inset->bgColor = static_cast<int32_t>(0xFF402020);
        inset->scroll->set(180, 80);
        OrbG::cameras->add(inset);
        inset->flash(static_cast<int32_t>(0x80FFFFFF), 2);
        inset->shake(0.05, 10);
    }
};
CORE_DEFINE_CLASS(SpriteParadeState, "orbtest.SpriteParadeState", orb::OrbState)

TEST(SpriteGameTest, AStateOfSpritesRunsThroughTheGameLoopAndItsFrameCanBeSaved) {
    testsupport::HeadlessGame world;
    world.backend->keepFrames(true);
    orbscene::TestAssets assets;
    assets.addPicture("assets/walker.png", orbscene::makeSheet(4, 16, 16));
    auto arrow = core::make<platform::display::BitmapData>(20, 8, true, 0x00000000);
    arrow->fillRect(platform::geom::Rectangle(0, 2, 14, 4), 0xFF30D0FF);
    arrow->fillRect(platform::geom::Rectangle(14, 0, 6, 8), 0xFFFF4060);
    assets.addPicture("assets/arrow.png", arrow);

    auto game = world.start(640, 360, &SpriteParadeState::staticClass(), 1.0, 60, 60, true, false);
    for (int i = 0; i < 90; ++i) world.frame(17);

    auto& state = dynamic_cast<SpriteParadeState&>(*game->_state);
    // The walker moved and its animation went round; the turner picks its
    // frame from its angle; the camera followed.
    EXPECT_GT(state.walker->x, 100);
    EXPECT_NE(state.walker->animation->frameIndex, -1);
    EXPECT_EQ(state.turner->animation->frameIndex,
              static_cast<int32_t>(std::floor(std::fmod(state.turner->angle, 360.0) / 22.5 + 0.5)) % 16);
    EXPECT_LT(OrbG::camera->scroll->x, 0);
    EXPECT_TRUE(state.walker->isOnScreen());
    EXPECT_EQ(state.plain->cachedGraphics->key, std::optional<std::string>("orb._OrbSprite.GraphicDefault"));
    EXPECT_EQ(state.copy->cachedGraphics, state.walker->cachedGraphics);
    EXPECT_GE(orb::system::layer::TileSheetExt::_DRAWCALLS, 5);

    ASSERT_NE(world.backend->lastFrame(), nullptr);
    const platform::display::BitmapData& frame = *world.backend->lastFrame();
    EXPECT_EQ(frame.get_width(), 640);
    // The main camera's background, no longer faded, and plenty drawn on it.
    EXPECT_EQ(frame.getPixel32(5, 355), 0xFF101830u);
    int32_t drawn = 0;
    for (int32_t y = 0; y < frame.get_height(); ++y)
        for (int32_t x = 0; x < frame.get_width(); ++x) drawn += frame.getPixel32(x, y) != 0xFF101830u;
    EXPECT_GT(drawn, 160 * 90 / 2);
    const std::string path = testsupport::testFile("sprite-parade.png").string();
    EXPECT_TRUE(world.backend->saveLastFrame(path));
    core::Ref<platform::display::BitmapData> saved = platform::display::PngCodec::load(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getPixel32(320, 180), frame.getPixel32(320, 180));
}

}  // namespace orb_sprite_game_test
