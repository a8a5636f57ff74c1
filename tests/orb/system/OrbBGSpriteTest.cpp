/*
 * Checks the background sprite, which covers a camera's view by stretching a single pixel. The
 * tests read the values that drawing writes into the camera's draw record, and then render a state
 * to see the colour on screen. The draw stack has to be cleared before each draw, so that the
 * record holds just that draw's values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSubState.h"
#include "orb/system/OrbBGSprite.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "support/orb/SpriteScene.h"

namespace orb_bg_sprite_test {

using orb::OrbG;
using orb::system::OrbBGSprite;

// The values the camera's current draw record holds.
std::vector<double> recorded(const orb::OrbCamera& camera) {
    // Null when nothing has been drawn since the stack was cleared. position counts the values in
    // use, so whatever lies beyond it in the buffer is left out.
    const auto* item = camera._currentStackItem;
    if (!item) return {};
    return std::vector<double>(item->drawData.begin(), item->drawData.begin() + item->position);
}

class OrbBGSpriteTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine;
};

TEST_F(OrbBGSpriteTest, OneTileCoversEachVisibleCameraWhereverItLooks) {
    auto background = core::make<OrbBGSprite>();
    EXPECT_EQ(background->cachedGraphics->key, "bg_graphic_");
    EXPECT_EQ(background->get_pixels()->getPixel32(0, 0), 0x00000000u) << "transparent until coloured";
    EXPECT_EQ(background->scrollFactor->x, 0);

    orb::OrbCamera& camera = *OrbG::camera;
    // Scroll, position and scale get values that would shift or resize an ordinary sprite; none of
    // them may show up in the record.
    camera.scroll->set(123, -45);
    camera.clearDrawStack();
    background->set_x(50);
    background->scale->set(3, 3);
    background->draw();
    const std::vector<double> values = recorded(camera);
    ASSERT_EQ(values.size(), 8u);
    // The tile is centred at 320, 180 and its one pixel scaled to 640 x 360. The third value is
    // compared with itself, so it is left open here.
    EXPECT_EQ(values, (std::vector<double>{320, 180, values[2], 640, 0, -0.0, 360, 1}));
    // Equality treats 0.0 and -0.0 as the same, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(values[5]));

    // Tinted, it takes the eleven values of a coloured record.
    background->set_color(0x808080);
    camera.clearDrawStack();
    background->draw();
    // The tint adds three values to the eight of a plain record.
    ASSERT_EQ(recorded(camera).size(), 11u);
    EXPECT_TRUE(camera._currentStackItem->colored);

    camera.visible = false;
    camera.clearDrawStack();
    background->draw();
    EXPECT_TRUE(recorded(camera).empty());
}

TEST_F(OrbBGSpriteTest, EachBackgroundHasItsOwnPictureAndTheSubStateColoursIt) {
    auto first = core::make<OrbBGSprite>();
    auto second = core::make<OrbBGSprite>();
    // Separate keys keep two backgrounds from sharing a bitmap; otherwise colouring one would
    // colour the other.
    EXPECT_EQ(second->cachedGraphics->key, "bg_graphic_0");

    // 0x80FF0000 is larger than a signed 32-bit integer can hold, hence the cast; its bits come
    // back unchanged as the pixel.
    orb::OrbSubState subState(static_cast<int32_t>(0x80FF0000));
    EXPECT_EQ(subState._bgSprite->get_pixels()->getPixel32(0, 0), 0x80FF0000u);
    subState.set_bgColor(0x11223344);
    EXPECT_EQ(subState._bgSprite->get_pixels()->getPixel32(0, 0), 0x11223344u);

    // Drawn through a camera, the colour fills the whole view.
    auto state = core::make<orb::OrbState>();
    auto shown = core::make<OrbBGSprite>();
    shown->get_pixels()->setPixel32(0, 0, 0xFF2040C0);
    state->add(shown);
    orbscene::drawState(*state);
    auto frame = orbscene::renderCameras(640, 360);
    // Two opposite corners and the centre: a tile that was too small or off centre would miss at
    // least one of them.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 359}, std::pair{320, 180}})
        EXPECT_EQ(frame->getPixel32(x, y), 0xFF2040C0u) << x << ", " << y;
    state->destroy();
}

}  // namespace orb_bg_sprite_test
