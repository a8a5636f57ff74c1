// Physics debug drawing on the platform's vector shapes: a stepped world
// with every shape kind, each joint kind, contacts, fluid and a sensor drawn
// into a 640 x 360 drawer and rendered as the program would show it, compared
// pixel for pixel with a reference picture (tests/orb/data). When the scene
// or the drawing changes on purpose, delete the reference: the test then
// saves what it drew beside the test program as actual_<name>, which becomes
// the new reference once it has been looked at.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/Error.h"
#include "orb/addons/rigid/OrbRigidDebugSurface.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "rigid/geom/Mat23.h"
#include "rigid/util/ShapeDebug.h"
#include "support/orb/PictureCheck.h"
#include "support/physics/DebugDrawScene.h"

namespace orb_rigid_debug_surface_test {

using orb::addons::rigid::OrbRigidDebugSurface;
using platform::display::BitmapData;
using rigid::util::ShapeDebug;

class OrbRigidDebugSurfaceTest : public ::testing::Test {
protected:
    rigid::util::DebugSurface::Maker previous = rigid::util::DebugSurface::installed();
    // A world stepped 45 times and a drawer of lines 1 pixel wide.
    testsupport::physics::DebugDrawScene scene;
    core::Ref<ShapeDebug> drawer;
    OrbRigidDebugSurfaceTest() {
        OrbRigidDebugSurface::install();
        drawer = core::make<ShapeDebug>(640, 360);
        scene.step(45);
        drawer->thickness = 1;
        // Ids count on from whatever the program made before, so the
        // picture takes its colours from the ids within the scene.
        const int32_t first = scene.bodies.front()->get_id();
        drawer->colour = [first](int32_t id) {
            static const int32_t palette[] = {0xFF8040, 0x40C0FF, 0xFFE040, 0x80FF80, 0xFF60C0, 0xC0C0C0, 0x8080FF};
            return palette[(id - first) % 7];
        };
    }
    ~OrbRigidDebugSurfaceTest() override { rigid::util::DebugSurface::install(previous); }

    static core::Ref<BitmapData> render(ShapeDebug& shown) {
        auto frame = core::make<BitmapData>(640, 360, false, 0xFF333333);
        auto* shape = dynamic_cast<platform::display::Shape*>(shown.get_display().get());
        EXPECT_NE(shape, nullptr);
        if (shape) frame->draw(*shape);
        return frame;
    }
};

TEST_F(OrbRigidDebugSurfaceTest, TheDisplayIsAVectorShapeClippedToTheViewport) {
    auto small = core::make<ShapeDebug>(320, 200);
    auto* shape = dynamic_cast<platform::display::Shape*>(small->get_display().get());
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(shape->get_scrollRect().has_value());
    EXPECT_EQ(shape->get_scrollRect()->width, 320);
    EXPECT_EQ(shape->get_scrollRect()->height, 200);
}

TEST_F(OrbRigidDebugSurfaceTest, ASteppedWorldLooksAsItDid) {
    drawer->drawBodyDetail = true;
    drawer->drawShapeDetail = true;
    drawer->drawCollisionArbiters = drawer->drawFluidArbiters = drawer->drawSensorArbiters = true;
    drawer->drawConstraints = true;
    drawer->draw(scene.space);
    orbscene::expectPicture(*render(*drawer), "physics_debug.png");
    drawer->clear();
    EXPECT_EQ(render(*drawer)->getPixel32(320, 180), 0xFF333333u);
}

TEST_F(OrbRigidDebugSurfaceTest, TheSameWorldUnderAViewAndWithCulling) {
    drawer->cullingEnabled = true;
    drawer->set_transform(core::make<rigid::geom::Mat23>(2, 0, 0, 2, -200, -300));
    drawer->drawCollisionArbiters = true;
    drawer->draw(scene.space);
    orbscene::expectPicture(*render(*drawer), "physics_debug_zoomed.png");
}

}  // namespace orb_rigid_debug_surface_test
