/*
 * Checks how a scale mode turns a stage size into a game size, a scale and an offset, and how a
 * running game applies the result. The fixture replaces the static sizes and camera in OrbG with
 * known values and puts the old ones back, since they are shared with other tests. The last test
 * uses no fixture and starts a whole game, because it looks at the game object and its input
 * container after a resize.
 */
#include <gtest/gtest.h>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/system/scaleModes/BaseScaleMode.h"
#include "orb/system/scaleModes/RatioScaleMode.h"
#include "support/HeadlessGame.h"

namespace ratio_scale_mode_test {

using orb::OrbG;
using orb::system::scaleModes::BaseScaleMode;
using orb::system::scaleModes::RatioScaleMode;

// The measures of a 640 x 360 game at zoom 1, with no camera yet.
class ScaleModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        _width = OrbG::width, _height = OrbG::height, _camera = OrbG::camera;
        OrbG::width = 640, OrbG::height = 360, OrbG::camera = nullptr;
        // Set before each test of the fixture, so the zoom of 2 that one test sets does not reach
        // the next.
        orb::OrbCamera::defaultZoom = 1;
    }
    void TearDown() override { OrbG::width = _width, OrbG::height = _height, OrbG::camera = _camera; }

private:
    int32_t _width = 0, _height = 0;
    core::Ref<orb::OrbCamera> _camera;
};

// The side with room to spare is cut to whole pixels, and half of what is left over, rounded up,
// becomes the offset. For 1920 x 1000, 1000 * 640 / 360 = 1777.8 gives 1777, and (1920 - 1777) / 2
// = 71.5 gives 72. The scale comes from the cut size, so x and y may differ slightly.
TEST_F(ScaleModeTest, TheRatioModeKeepsTheAspectAndCentresThePicture) {
    const struct {
        int32_t width, height;
        double gameWidth, gameHeight, scaleX, scaleY, offsetX, offsetY;
    } cases[] = {
        {1280, 720, 1280, 720, 2, 2, 0, 0},
        {1280, 800, 1280, 720, 2, 2, 0, 40},
        {1920, 1000, 1777, 1000, 1777.0 / 640, 1000.0 / 360, 72, 0},
        {1366, 768, 1365, 768, 1365.0 / 640, 768.0 / 360, 1, 0},
        {1000, 1000, 1000, 562, 1000.0 / 640, 562.0 / 360, 0, 219},
        {640, 360, 640, 360, 1, 1, 0, 0},
        {320, 180, 320, 180, 0.5, 0.5, 0, 0},
    };
    for (const auto& c : cases) {
        RatioScaleMode mode;
        mode.onMeasure(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(mode.gameSize->x, c.gameWidth);
        EXPECT_EQ(mode.gameSize->y, c.gameHeight);
        EXPECT_DOUBLE_EQ(mode.scale->x, c.scaleX);
        EXPECT_DOUBLE_EQ(mode.scale->y, c.scaleY);
        EXPECT_EQ(mode.offset->x, c.offsetX);
        EXPECT_EQ(mode.offset->y, c.offsetY);
        EXPECT_EQ(mode.deviceSize->x, c.width);
        EXPECT_EQ(mode.deviceSize->y, c.height);
    }
}

TEST_F(ScaleModeTest, TheBaseModeStretchesOverTheWholeStage) {
    BaseScaleMode mode;
    mode.onMeasure(1000, 1000);
    EXPECT_EQ(mode.gameSize->x, 1000);
    EXPECT_EQ(mode.gameSize->y, 1000);
    EXPECT_DOUBLE_EQ(mode.scale->x, 1000.0 / 640);
    EXPECT_DOUBLE_EQ(mode.scale->y, 1000.0 / 360);
    EXPECT_EQ(mode.offset->x, 0);
}

TEST_F(ScaleModeTest, TheZoomDividesTheScaleAndAnEmptyStageKeepsTheLastMeasure) {
    orb::OrbCamera::defaultZoom = 2;
    RatioScaleMode mode;
    mode.onMeasure(1280, 720);
    // With no camera set, the default zoom counts: the scale is then 1280 / (640 * 2) = 1.
    EXPECT_EQ(BaseScaleMode::zoom->x, 2);
    EXPECT_DOUBLE_EQ(mode.scale->x, 1);
    // One zero side is enough for the measure to be skipped, so the values from 1280 x 720 must
    // survive both calls.
    mode.onMeasure(0, 720);
    mode.onMeasure(1280, 0);
    EXPECT_EQ(mode.gameSize->x, 1280);
    EXPECT_DOUBLE_EQ(mode.scale->x, 1);
}

TEST(ScaleModeGameTest, TheGameObjectTakesTheScaleAndPositionAndTheInputContainerTheInverse) {
    testsupport::HeadlessGame world;
    auto game = world.start(640, 360, nullptr, 1.0, 60, 60, true);
    game->resizeGame(1920, 1000);
    EXPECT_DOUBLE_EQ(game->get_scaleX(), 1777.0 / 640);
    EXPECT_DOUBLE_EQ(game->get_x(), 72);
    EXPECT_DOUBLE_EQ(game->_inputContainer->get_scaleX(), 640 / 1777.0);
    // This is 360 / 1000, the inverse of the vertical scale.
    EXPECT_DOUBLE_EQ(game->_inputContainer->get_scaleY(), 0.36);
}

}  // namespace ratio_scale_mode_test
