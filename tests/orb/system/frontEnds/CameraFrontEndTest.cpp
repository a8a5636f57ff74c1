/*
 * Exercises the camera front end of a running headless game: adding, removing, resetting and
 * numbering cameras, and which of them a frame step visits. The tests work on the global
 * OrbG::cameras, so the fixture starts a new game before each one. Named cameras write their calls
 * to one shared log, which shows the order across cameras as well as the calls themselves. The
 * game's own default camera is not a named one and leaves no trace in that log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "support/HeadlessGame.h"

namespace camera_front_end_test {

using orb::OrbCamera;
using orb::OrbG;

// Shared by all named cameras and kept between tests, so SetUp has to empty it.
std::vector<std::string> cameraLog;

// Logs the per-frame calls the front end makes, by the camera's name.
class NamedCamera : public OrbCamera {
public:
    explicit NamedCamera(std::string name) : OrbCamera(0, 0, 640, 360), name(std::move(name)) {}
    std::string name;
    bool destroyed = false;
    // The update, render and effect overrides log without calling the base class, so none of the
    // base camera's work runs in them.
    void update() override { cameraLog.push_back(name + " update"); }
    // A camera empties its draw stack as it is destroyed, too.
    void clearDrawStack() override {
        if (!destroyed) cameraLog.push_back(name + " lock");
        OrbCamera::clearDrawStack();
    }
    void render() override { cameraLog.push_back(name + " render"); }
    void drawFX() override { cameraLog.push_back(name + " fx"); }
    void destroy() override {
        cameraLog.push_back(name + " destroy");
        // Set before the base call, which empties the draw stack and would otherwise add a false
        // "lock" to the log.
        destroyed = true;
        OrbCamera::destroy();
    }
};

class CameraFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        cameraLog.clear();
        game = world.start(640, 360, nullptr, 1.0, 60, 60, true);
    }

    core::Ref<NamedCamera> named(const std::string& name) { return core::make<NamedCamera>(name); }
    // Read in list order, so a result of 0, 1, 2 shows that the IDs match the positions.
    std::vector<int32_t> ids() const {
        std::vector<int32_t> result;
        for (const auto& camera : OrbG::cameras->list) result.push_back(camera->ID);
        return result;
    }

    // Declared before the game reference, so that the reference is dropped first and the world
    // goes last.
    testsupport::HeadlessGame world;
    core::Ref<orb::OrbGame> game;
};

TEST_F(CameraFrontEndTest, ResetLeavesOneDefaultCameraOfTheGameSizeAsTheMainCamera) {
    auto& cameras = *OrbG::cameras;
    // Holds on to the camera that reset destroys, so its state can still be read afterwards.
    auto old = OrbG::camera;
    cameras.add(named("extra"));
    cameras.reset();
    ASSERT_EQ(cameras.list.size(), 1u);
    EXPECT_EQ(cameras.list[0], OrbG::camera);
    EXPECT_NE(OrbG::camera, old);
    EXPECT_EQ(OrbG::camera->ID, 0);
    EXPECT_EQ(OrbG::camera->width, 640);
    EXPECT_EQ(OrbG::camera->height, 360);
    EXPECT_EQ(OrbCamera::defaultCameras, cameras._list);
    EXPECT_FALSE(old->exists);
    EXPECT_EQ(cameraLog, (std::vector<std::string>{"extra destroy"}));

    auto given = named("given");
    cameras.reset(given);
    EXPECT_EQ(OrbG::camera, given);
    // A camera passed to reset takes the place of the default one and is numbered from 0 as well.
    EXPECT_EQ(given->ID, 0);
    EXPECT_EQ(cameras.list.size(), 1u);
}

TEST_F(CameraFrontEndTest, TheBackgroundColourCarriesOverToTheNextDefaultCamera) {
    auto& cameras = *OrbG::cameras;
    cameras.set_bgColor(static_cast<int32_t>(0xFF336699u));
    // Reset replaces the main camera, so the colour has to be read from the old camera and given
    // to the new one.
    cameras.reset();
    EXPECT_EQ(OrbG::camera->bgColor, static_cast<int32_t>(0xFF336699u));
    EXPECT_EQ(cameras.get_bgColor(), static_cast<int32_t>(0xFF336699u));
}

TEST_F(CameraFrontEndTest, BackgroundColourWithoutCamerasReadsOpaqueBlackAndWritesNothing) {
    auto& cameras = *OrbG::cameras;
    // Emptied by hand, since reset would put a default camera back.
    cameras.list.clear();
    OrbG::camera = nullptr;
    EXPECT_EQ(cameras.get_bgColor(), static_cast<int32_t>(0xFF000000u));
    // The setter returns its argument even though there is no camera to store it in; the next read
    // still gives the fallback.
    EXPECT_EQ(cameras.set_bgColor(0x12345678), 0x12345678);
    EXPECT_EQ(cameras.get_bgColor(), static_cast<int32_t>(0xFF000000u));
}

TEST_F(CameraFrontEndTest, CamerasStackBelowTheInputContainerAndRemovalRenumbers) {
    auto& cameras = *OrbG::cameras;
    auto a = OrbG::camera;
    auto b = named("b"), c = named("c");
    cameras.add(b);
    cameras.add(c);
    EXPECT_EQ(ids(), (std::vector<int32_t>{0, 1, 2}));
    // Read after the adds, because inserting sprites below the container shifts its index. A new
    // camera goes directly beneath it, so the latest one lies on top of the earlier ones.
    const int32_t input = game->getChildIndex(game->_inputContainer.get());
    EXPECT_EQ(game->getChildIndex(c->flashSprite.get()), input - 1);
    EXPECT_EQ(game->getChildIndex(b->flashSprite.get()), input - 2);
    EXPECT_EQ(game->getChildIndex(a->flashSprite.get()), input - 3);

    cameras.remove(b);
    // The camera c moves from position 2 to 1, and its ID follows.
    EXPECT_EQ(ids(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(cameras.list[1], c);
    EXPECT_EQ(game->getChildIndex(b->flashSprite.get()), -1);
    EXPECT_EQ(cameraLog, (std::vector<std::string>{"b destroy"}));

    // Not listed: nothing moves, the camera is still destroyed when asked.
    auto stray = named("stray");
    // An ID that matches no position in the list of two, so an accidental removal by ID would not
    // go unnoticed as a normal one.
    stray->ID = 7;
    cameras.remove(stray);
    EXPECT_EQ(ids(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(cameraLog.back(), "stray destroy");
    auto kept = named("kept");
    cameras.add(kept);
    // With false the camera leaves the list but is not destroyed.
    cameras.remove(kept, false);
    EXPECT_TRUE(kept->exists);
    EXPECT_THROW(cameras.add(nullptr), core::Error);
}

TEST_F(CameraFrontEndTest, FrameStepsVisitShownCamerasUpdatesVisitExistingOnes) {
    auto& cameras = *OrbG::cameras;
    cameras.reset(named("shown"));
    auto hidden = named("hidden"), gone = named("gone"), idle = named("idle");
    hidden->set_visible(false);
    gone->set_exists(false);
    idle->set_active(false);
    idle->x = 5;
    for (const auto& camera : {hidden, gone, idle}) cameras.add(camera);
    // Drops what the setup may have logged, leaving just the frame steps.
    cameraLog.clear();

    cameras.lock();
    cameras.render();
    cameras.unlock();
    cameras.update();
    // Each step goes through the whole list before the next begins. Locking, rendering and effects
    // skip the invisible and the non-existing camera but take the inactive one; updating takes the
    // invisible one and skips the inactive one.
    EXPECT_EQ(cameraLog, (std::vector<std::string>{"shown lock", "idle lock", "shown render", "idle render", "shown fx",
                                                   "idle fx", "shown update", "hidden update"}));
    // Inactive: no update of its own, but its display follows it.
    EXPECT_EQ(idle->flashSprite->get_x(), 5 + idle->_flashOffset->x);
    EXPECT_FALSE(hidden->flashSprite->get_visible());
}

TEST_F(CameraFrontEndTest, LockFillsTheCanvasWithTheColourAndTheAlphaOfItsTopByte) {
    auto camera = OrbG::camera;
    camera->bgColor = static_cast<int32_t>(0x80FF0000u);
    OrbG::cameras->lock();
    const auto& graphics = camera->canvas->get_graphics();
    ASSERT_EQ(graphics.commands().size(), 1u);
    // 0x80FF0000 splits into the top byte 0x80 = 128, giving an alpha of 128 / 255, and the
    // remaining colour 0xFF0000.
    const auto& fill = graphics.fill(0);
    EXPECT_EQ(fill.rgb, 0xFF0000u);
    EXPECT_DOUBLE_EQ(fill.alpha, 128 / 255.0);

    // A new frame starts from a cleared canvas.
    OrbG::cameras->lock();
    EXPECT_EQ(graphics.commands().size(), 1u);
}

}  // namespace camera_front_end_test
