// Physics debug drawing on the platform's vector shapes: a stepped world
// drawn into a 640 x 360 drawer and rendered as the program would show it,
// compared pixel for pixel with a reference picture (tests/orb/data).

#include <gtest/gtest.h>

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
    OrbRigidDebugSurfaceTest() { OrbRigidDebugSurface::install(); }
    ~OrbRigidDebugSurfaceTest() override { rigid::util::DebugSurface::install(previous); }

    static core::Ref<BitmapData> render(ShapeDebug& drawer) {
        auto frame = core::make<BitmapData>(640, 360, false, 0xFF333333);
        auto* shape = dynamic_cast<platform::display::Shape*>(drawer.get_display().get());
        EXPECT_NE(shape, nullptr);
        if (shape) frame->draw(*shape);
        return frame;
    }
};

TEST_F(OrbRigidDebugSurfaceTest, TheDisplayIsAVectorShapeClippedToTheViewport) {
    auto drawer = core::make<ShapeDebug>(320, 200);
    auto* shape = dynamic_cast<platform::display::Shape*>(drawer->get_display().get());
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(shape->get_scrollRect().has_value());
    EXPECT_EQ(shape->get_scrollRect()->width, 320);
    EXPECT_EQ(shape->get_scrollRect()->height, 200);
}

TEST_F(OrbRigidDebugSurfaceTest, ASteppedWorldLooksAsItDid) {
    testsupport::physics::DebugDrawScene scene;
    scene.step(45);
    auto drawer = core::make<ShapeDebug>(640, 360);
    drawer->thickness = 1;
    drawer->drawBodyDetail = true;
    drawer->drawShapeDetail = true;
    drawer->drawCollisionArbiters = drawer->drawFluidArbiters = drawer->drawSensorArbiters = true;
    drawer->draw(scene.space);
    orbscene::expectPicture(*render(*drawer), "physics_debug.png");
    drawer->clear();
    EXPECT_EQ(render(*drawer)->getPixel32(320, 180), 0xFF333333u);
}

TEST_F(OrbRigidDebugSurfaceTest, TheSameWorldUnderAViewAndWithCulling) {
    testsupport::physics::DebugDrawScene scene;
    scene.step(45);
    auto drawer = core::make<ShapeDebug>(640, 360);
    drawer->thickness = 1;
    drawer->cullingEnabled = true;
    drawer->set_transform(core::make<rigid::geom::Mat23>(2, 0, 0, 2, -200, -300));
    drawer->drawCollisionArbiters = true;
    drawer->draw(scene.space);
    orbscene::expectPicture(*render(*drawer), "physics_debug_zoomed.png");
}

}  // namespace orb_rigid_debug_surface_test
