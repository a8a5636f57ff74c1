// Whole pictures: sprites drawn through zoomed, scrolled and shaken cameras
// and rendered as the game's display would show them, compared pixel by
// pixel with small reference pictures painted by hand (tests/orb/data).

#include <gtest/gtest.h>

#include <string>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/util/OrbRandom.h"
#include "support/orb/PictureCheck.h"
#include "support/orb/SpriteScene.h"

namespace orb_camera_picture_test {

using orb::OrbCamera;
using orb::OrbG;
using orb::OrbSprite;
using platform::display::BitmapData;

// 8 x 8: red, green / blue, white quadrants.
core::Ref<BitmapData> quadrants() {
    // Four different colours make a mirrored or turned copy tell itself apart from a plain one in
    // the reference pictures.
    auto picture = core::make<BitmapData>(8, 8, true, 0x00000000);
    picture->fillRect(platform::geom::Rectangle(0, 0, 4, 4), 0xFFFF0000);
    picture->fillRect(platform::geom::Rectangle(4, 0, 4, 4), 0xFF00FF00);
    picture->fillRect(platform::geom::Rectangle(0, 4, 4, 4), 0xFF0000FF);
    picture->fillRect(platform::geom::Rectangle(4, 4, 4, 4), 0xFFFFFFFF);
    return picture;
}

class CameraPictureTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{16, 12};
    core::Ref<orb::OrbState> state = core::make<orb::OrbState>();

    // Runs before the members are torn down, so the state is destroyed while the engine still
    // exists.
    ~CameraPictureTest() override { state->destroy(); }

    // The returned reference outlives the local one because the state's member list holds the
    // sprite.
    OrbSprite& addSprite(double x, double y) {
        auto sprite = core::make<OrbSprite>(x, y);
        sprite->loadGraphic(quadrants(), false, 0, 0, false, std::string("quadrants"));
        state->add(sprite);
        return *sprite;
    }
    static OrbCamera& useCamera(core::Ref<OrbCamera> camera) {
        camera->bgColor = static_cast<int32_t>(0xFF000000);
        OrbG::cameras->reset(camera);
        return *camera;
    }
};

TEST_F(CameraPictureTest, ZoomedAndScrolledViewWithMirroredAndTurnedSprites) {
    // Zoom 2 turns the 16 x 12 view into 32 x 24 display pixels. The sprite at (4, 3) lands at ((4
    // - 2) * 2, (3 - 1) * 2) = (4, 4); the other two run over the right and bottom edges and are
    // cut off.
    OrbCamera& camera = useCamera(core::make<OrbCamera>(0, 0, 16, 12, 2));
    camera.scroll->set(2, 1);
    addSprite(4, 3);
    addSprite(12, 3).set_flipX(true);
    addSprite(2, 9).set_angle(90);
    orbscene::stepState(*state);
    orbscene::drawState(*state);
    orbscene::expectPicture(*orbscene::renderCameras(32, 24), "zoomed_scrolled.png");
}

TEST_F(CameraPictureTest, ShakenViewOfATintedSpriteStaysPutOverTwoDraws) {
    OrbCamera& camera = useCamera(core::make<OrbCamera>(0, 0, 16, 12, 1));
    addSprite(4, 2).set_color(0xFF0000);
    // This seed shakes the view by (-3.99..., +2.98...) display pixels in the
    // first step, which moves every edge by whole pixels: (-4, +3).
    orb::util::OrbRandom::set_globalSeed(47);
    // The shake can reach 0.25 * 16 = 4 across and 0.25 * 12 = 3 down. The seed has to be set
    // before the step, because the offset is drawn in the update.
    camera.shake(0.25, 1);
    orbscene::stepState(*state);
    orbscene::drawState(*state);
    orbscene::expectPicture(*orbscene::renderCameras(16, 12), "shaken_tinted.png");
    // Drawing again without a step must neither draw a new offset nor apply the old one twice.
    orbscene::drawState(*state);
    orbscene::expectPicture(*orbscene::renderCameras(16, 12), "shaken_tinted.png");
}

TEST_F(CameraPictureTest, TwoCamerasShowOneSpriteEachTheirWay) {
    useCamera(core::make<OrbCamera>(0, 0, 16, 12, 1));
    auto second = core::make<OrbCamera>(16, 0, 8, 6, 2);
    // This camera does not pass through useCamera(), so it needs its own opaque background.
    second->bgColor = static_cast<int32_t>(0xFF000000);
    // Brings the sprite's corner to the camera's corner. The 8 x 6 view shows the sprite's upper
    // six rows, doubled to 16 x 12 beside the first camera.
    second->scroll->set(4, 3);
    OrbG::cameras->add(second);
    addSprite(4, 3);
    orbscene::stepState(*state);
    orbscene::drawState(*state);
    orbscene::expectPicture(*orbscene::renderCameras(32, 12), "two_cameras.png");
}

}  // namespace orb_camera_picture_test
