// The camera over time: dead zones and follow styles, smoothing and lead,
// bounds, the flash, fade and shake effects and the setters.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/OrbRect.h"
#include "platform/display/Sprite.h"
#include "support/orb/SpriteScene.h"

namespace orb_camera_follow_test {

using orb::OrbCamera;
using orb::OrbG;
using orb::OrbObject;

// Flattens a rectangle so that one comparison checks all four numbers and a failure prints both
// lists.
std::vector<double> rectValues(const orb::util::OrbRect& r) { return {r.x, r.y, r.width, r.height}; }

class CameraFollowTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{640, 360};
    // Has to stay below engine: members are initialised in order of declaration, and this one
    // dereferences OrbG::camera.
    OrbCamera& camera = *OrbG::camera;
};

// Lock-on takes the target's size, platformer an eighth of the view's width by a third of its
// height, top-down a quarter of the longer side and the tight form an eighth. Each box is centred,
// then lock-on and platformer are raised by a quarter of the box height: platformer gets y = (360
// - 120) / 2 - 30 = 90.
TEST_F(CameraFollowTest, EachStyleMakesItsDeadZoneFromTheViewAndTheTarget) {
    struct Case {
        int32_t style;
        std::vector<double> deadzone;  // empty: no dead zone
    };
    // The cases share one camera, so a row with an empty list also checks that follow() drops the
    // box left by an earlier row.
    const Case cases[] = {
        {OrbCamera::STYLE_LOCKON, {312, 168, 16, 16}},
        {OrbCamera::STYLE_PLATFORMER, {280, 90, 80, 120}},
        {OrbCamera::STYLE_TOPDOWN, {240, 100, 160, 160}},
        {OrbCamera::STYLE_TOPDOWN_TIGHT, {280, 140, 80, 80}},
        {OrbCamera::STYLE_SCREEN_BY_SCREEN, {0, 0, 640, 360}},
        {OrbCamera::STYLE_NO_DEAD_ZONE, {}},
        {6, {}},
        {-1, {}},
    };
    auto target = core::make<OrbObject>(0, 0, 16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        camera.follow(target, c.style);
        EXPECT_EQ(camera.style, c.style);
        EXPECT_EQ(camera.target.get(), target.get());
        if (c.deadzone.empty()) {
            EXPECT_EQ(camera.deadzone, nullptr);
        } else {
            ASSERT_NE(camera.deadzone, nullptr);
            EXPECT_EQ(rectValues(*camera.deadzone), c.deadzone);
        }
    }
    // An offset widens the lock-on box; without a target it is ignored.
    orb::util::OrbPoint offset(4, 8);
    camera.follow(target, OrbCamera::STYLE_LOCKON, &offset);
    // The offset adds to the target's size, giving 20 x 24, so x = (640 - 20) / 2 = 310 and y =
    // (360 - 24) / 2 - 24 / 4 = 162.
    EXPECT_EQ(rectValues(*camera.deadzone), (std::vector<double>{310, 162, 20, 24}));
    camera.follow(nullptr, OrbCamera::STYLE_LOCKON, &offset);
    // No target counts as size zero, which leaves an empty box at the centre of the view.
    EXPECT_EQ(rectValues(*camera.deadzone), (std::vector<double>{320, 180, 0, 0}));
    camera.update();
    EXPECT_EQ(camera.scroll->x, 0);
    EXPECT_EQ(camera.scroll->y, 0);
}

// The zone spans 312 to 328 across and 168 to 184 down. The target's right and bottom edges, 1016
// and 516, lie beyond it, so the view moves by 1016 - 328 = 688 and 516 - 184 = 332.
TEST_F(CameraFollowTest, LockOnPushesTheViewJustFarEnoughInOneStep) {
    auto target = core::make<OrbObject>(1000, 500, 16, 16);
    camera.follow(target, OrbCamera::STYLE_LOCKON);
    camera.update();
    EXPECT_EQ(camera.scroll->x, 688);
    EXPECT_EQ(camera.scroll->y, 332);
    // Inside the dead zone nothing moves.
    target->set_x(1001);
    // The right edge is now 1017, one pixel past the zone, and the scroll follows by that pixel.
    camera.update();
    EXPECT_EQ(camera.scroll->x, 689);
}

TEST_F(CameraFollowTest, WithoutADeadZoneTheViewCentresOnTheTargetEveryStep) {
    auto target = core::make<OrbObject>(1000, 500, 16, 16);
    camera.follow(target, OrbCamera::STYLE_NO_DEAD_ZONE);
    camera.update();
    EXPECT_EQ(camera.scroll->x, 1008 - 320);
    EXPECT_EQ(camera.scroll->y, 508 - 180);
    // This path writes the scroll itself and leaves _scrollTarget untouched.
    EXPECT_EQ(camera._scrollTarget->x, 0);
}

TEST_F(CameraFollowTest, SmoothingCoversOneOverOnePlusLerpOfTheWayEachStep) {
    auto target = core::make<OrbObject>(1000, 500, 16, 16);
    camera.follow(target, OrbCamera::STYLE_LOCKON, nullptr, 1);
    // With a lerp of 1 each step covers half of what is left to 688: 344, then 344 + 172 = 516.
    // Both step lengths must give the same numbers, since the length cancels out of the ratio.
    const double steps[] = {0.016, 0.5};
    for (double e : steps) {
        SCOPED_TRACE(e);
        OrbG::elapsed = e;
        camera.scroll->set(0, 0);
        camera.update();
        EXPECT_DOUBLE_EQ(camera.scroll->x, 344);
        camera.update();
        EXPECT_DOUBLE_EQ(camera.scroll->x, 516);
    }
    // A step of no time would divide zero by zero: the view stays put.
    OrbG::elapsed = 0;
    camera.update();
    EXPECT_DOUBLE_EQ(camera.scroll->x, 516);
    EXPECT_FALSE(std::isnan(camera.scroll->y));
}

// The zone is the whole view, so a target outside it shifts the goal by one full screen. At x 3000
// that takes a step for each screen, 640, 1280, 1920, instead of one jump.
TEST_F(CameraFollowTest, ScreenByScreenMovesTheScrollTargetOneViewPerStep) {
    auto target = core::make<OrbObject>(650, 10, 16, 16);
    camera.follow(target, OrbCamera::STYLE_SCREEN_BY_SCREEN);
    camera.update();
    EXPECT_EQ(camera.scroll->x, 640);
    EXPECT_EQ(camera.scroll->y, 0);
    target->set_x(3000);
    target->set_y(-5);
    camera.update();
    EXPECT_EQ(camera.scroll->x, 1280);
    EXPECT_EQ(camera.scroll->y, -360);
    camera.update();
    EXPECT_EQ(camera.scroll->x, 1920);
}

TEST_F(CameraFollowTest, OnlyASpriteTargetLeadsAndNotInTheFirstStep) {
    auto sprite = core::make<orb::OrbSprite>(300, 100);
    sprite->makeGraphic(16, 16);
    auto object = core::make<OrbObject>(300, 100, 16, 16);
    for (OrbObject* target : {static_cast<OrbObject*>(sprite.get()), object.get()}) {
        const bool isSprite = target == sprite.get();
        SCOPED_TRACE(isSprite ? "sprite" : "object");
        camera.scroll->set(0, 0);
        camera._scrollTarget->set(0, 0);
        camera.followLead->set(2, 0);
        camera.follow(core::Ref<OrbObject>(target), OrbCamera::STYLE_NO_DEAD_ZONE);
        // The top-down zone spans x 240 to 400, so the target is inside it at 300 and at 310. What
        // still moves the view is the lead: 2 times the 10 pixels moved since the last step.
        camera.follow(core::Ref<OrbObject>(target), OrbCamera::STYLE_TOPDOWN);
        camera.update();
        const double first = camera.scroll->x;
        target->set_x(target->x + 10);
        camera.update();
        EXPECT_EQ(camera.scroll->x - first, isSprite ? 20 : 0);
        target->set_x(target->x - 10);
    }
}

TEST_F(CameraFollowTest, BoundsClampTheScrollAndTheFarLimitWinsWhenNarrow) {
    camera.setBounds(100, 50, 300, 1000);
    // Bounds 300 wide cannot fill a 640 view: the near limit gives 100, then the far limit,
    // applied last, gives -240.
    EXPECT_EQ(camera.scroll->x, 100 + 300 - 640);
    EXPECT_EQ(camera.scroll->y, 50);
    camera.setBounds(0, 0, 2000, 2000, true);
    camera.scroll->set(1500, -20);
    camera.update();
    EXPECT_EQ(camera.scroll->x, 1360);
    EXPECT_EQ(camera.scroll->y, 0);
    EXPECT_EQ(rectValues(*OrbG::worldBounds), (std::vector<double>{0, 0, 2000, 2000}));
}

TEST_F(CameraFollowTest, FlashRunsOutOverItsDurationAndIsNotRestartedUnlessForced) {
    int done = 0;
    camera.flash(static_cast<int32_t>(0xFFFF0000), 0.5, [&done]() { ++done; });
    EXPECT_EQ(camera._fxFlashAlpha, 1.0);
    OrbG::elapsed = 0.25;
    camera.update();
    EXPECT_DOUBLE_EQ(camera._fxFlashAlpha, 0.5);
    camera.flash(static_cast<int32_t>(0xFF00FF00), 1);
    EXPECT_EQ(camera._fxFlashColor, static_cast<int32_t>(0xFFFF0000));
    // The first of these steps brings alpha to zero and fires the callback; the second must not
    // fire it again.
    camera.update();
    camera.update();
    EXPECT_EQ(done, 1);
    EXPECT_LE(camera._fxFlashAlpha, 0);
    camera.flash(static_cast<int32_t>(0xFF00FF00), 1, nullptr, false);
    camera.update();
    camera.flash(static_cast<int32_t>(0xFF0000FF), 1, nullptr, true);
    EXPECT_EQ(camera._fxFlashAlpha, 1.0);
    EXPECT_EQ(camera._fxFlashColor, static_cast<int32_t>(0xFF0000FF));
}

// A duration of zero or less becomes the smallest positive double, so elapsed / duration has no
// zero divisor. An ordinary step divided by it overflows to infinity, which ends both effects at
// once.
TEST_F(CameraFollowTest, AZeroDurationKeepsItsSubnormalStandInAndEndsInOneStep) {
    const double tiniest = std::numeric_limits<double>::denorm_min();
    camera.flash(-1, 0);
    camera.fade(static_cast<int32_t>(0xFF000000), -2, false);
    EXPECT_EQ(camera._fxFlashDuration, tiniest);
    // Not redundant: where subnormals are treated as zero, the equality above would still hold and
    // this check would fail.
    EXPECT_GT(camera._fxFlashDuration, 0);
    EXPECT_EQ(camera._fxFadeDuration, tiniest);
    EXPECT_EQ(camera._fxFadeAlpha, tiniest);
    EXPECT_GT(camera._fxFadeAlpha, 0);
    camera.update();
    EXPECT_LE(camera._fxFlashAlpha, 0);
    EXPECT_EQ(camera._fxFadeAlpha, 1.0);
}

TEST_F(CameraFollowTest, FadeInStartsJustShortOfCoveredAndAFinishedFadeOutStaysUntilStopped) {
    int ended = 0;
    camera.fade(static_cast<int32_t>(0xFF000000), 0.3, true, [&ended]() { ++ended; });
    // An alpha of exactly 1 stands for a finished fade-out, which updates leave alone, so a fade
    // in has to start slightly below it.
    EXPECT_EQ(camera._fxFadeAlpha, 0.999999);
    OrbG::elapsed = 0.2;
    camera.update();
    camera.update();
    EXPECT_EQ(camera._fxFadeAlpha, 0);
    EXPECT_EQ(ended, 1);

    camera.fade(static_cast<int32_t>(0xFF000000), 0.3, false, [&ended]() { ++ended; });
    camera.update();
    camera.update();
    EXPECT_EQ(camera._fxFadeAlpha, 1.0);
    EXPECT_EQ(ended, 2);
    camera.update();
    EXPECT_EQ(ended, 2);
    // The covered picture still counts as a running fade, so this unforced call is ignored and
    // alpha does not drop to 0.999999.
    camera.fade(static_cast<int32_t>(0xFF000000), 0.3, true);
    EXPECT_EQ(camera._fxFadeAlpha, 1.0);
    camera.stopFX();
    EXPECT_EQ(camera._fxFadeAlpha, 0);
}

TEST_F(CameraFollowTest, ShakeDrawsAnOffsetWithinTheIntensityPerStepAndClearsItAtTheEnd) {
    orb::util::OrbRandom::set_globalSeed(42);
    int ended = 0;
    camera.shake(0.02, 1.5, [&ended]() { ++ended; });
    OrbG::elapsed = 0.016;
    bool moved = false;
    // 93 steps of 0.016 come to 1.488 seconds, just short of 1.5; the 94th, after the loop, ends
    // the shake. The limits are 0.02 * 640 = 12.8 and 0.02 * 360 = 7.2.
    for (int i = 0; i < 93; ++i) {
        camera.update();
        EXPECT_LE(std::abs(camera._fxShakeOffset->x), 12.8);
        EXPECT_LE(std::abs(camera._fxShakeOffset->y), 7.2);
        moved = moved || camera._fxShakeOffset->x != 0;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(ended, 0);
    camera.update();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(camera._fxShakeOffset->x, 0);
    EXPECT_EQ(camera._fxShakeOffset->y, 0);
}

TEST_F(CameraFollowTest, ShakeAxesAndTheForceFlag) {
    camera.set_zoom(2);
    camera.shake(0.1, 1, nullptr, true, OrbCamera::SHAKE_VERTICAL_ONLY);
    camera.update();
    EXPECT_EQ(camera._fxShakeOffset->x, 0);
    EXPECT_NE(camera._fxShakeOffset->y, 0);
    EXPECT_LE(std::abs(camera._fxShakeOffset->y), 0.1 * 360 * 2);
    const double y = camera._fxShakeOffset->y;
    camera.shake(0.5, 1, nullptr, false);
    EXPECT_EQ(camera._fxShakeIntensity, 0.1);
    EXPECT_EQ(camera._fxShakeOffset->y, y);
    // Left at its default, force restarts a shake, whereas a flash is then kept. The offset is
    // zero until the next update draws one.
    camera.shake(0.5, 1);
    EXPECT_EQ(camera._fxShakeIntensity, 0.5);
    EXPECT_EQ(camera._fxShakeOffset->y, 0);
}

TEST_F(CameraFollowTest, SetBoundsAdvancesRunningEffectsByOneStep) {
    OrbG::elapsed = 0.1;
    camera.flash(-1, 1);
    // setBounds() runs a camera update to apply the limits at once, so the flash also loses 0.1 /
    // 1 of its alpha.
    camera.setBounds(0, 0, 1000, 1000);
    EXPECT_DOUBLE_EQ(camera._fxFlashAlpha, 0.9);
}

// The bounds are copied into a rectangle of the camera's own, while the target object is shared.
TEST_F(CameraFollowTest, CopyFromTakesBoundsTargetAndDeadZoneOnly) {
    auto other = core::make<OrbCamera>(0, 0, 100, 100);
    auto target = core::make<OrbObject>(10, 10, 8, 8);
    other->follow(target, OrbCamera::STYLE_TOPDOWN, nullptr, 3);
    other->setBounds(1, 2, 300, 400);
    EXPECT_EQ(camera.copyFrom(*other), &camera);
    EXPECT_EQ(rectValues(*camera.bounds), (std::vector<double>{1, 2, 300, 400}));
    EXPECT_NE(camera.bounds.get(), other->bounds.get());
    EXPECT_EQ(camera.target.get(), target.get());
    EXPECT_EQ(rectValues(*camera.deadzone), rectValues(*other->deadzone));
    EXPECT_EQ(camera.followLerp, 0);
    EXPECT_EQ(camera.style, OrbCamera::STYLE_LOCKON);
    other->destroy();
}

TEST_F(CameraFollowTest, SizeZoomAlphaAngleAndColourSetters) {
    // A width of zero is refused, yet the setter returns it; the stored width stays.
    EXPECT_EQ(camera.set_width(0), 0);
    EXPECT_EQ(camera.width, 640);
    camera.setSize(320, 200);
    EXPECT_EQ(camera.canvas->get_scrollRect()->width, 320);
    EXPECT_EQ(camera.canvas->get_scrollRect()->height, 200);
    EXPECT_EQ(camera.canvas->get_x(), -160);
    EXPECT_EQ(camera._flashOffset->x, 160);
    EXPECT_EQ(camera.set_zoom(3), 3);
    // The offset is half the size times the zoom: 100 * 3 = 300.
    EXPECT_EQ(camera._flashOffset->y, 300);
    EXPECT_EQ(camera.getScale()->x, 3);
    EXPECT_EQ(camera.getScale(), camera.getScale());
    EXPECT_EQ(camera.set_zoom(0), 1);
    EXPECT_EQ(camera.set_alpha(1.5), 1.5);
    EXPECT_EQ(camera.alpha, 1.0);
    camera.set_alpha(-1);
    EXPECT_EQ(camera.alpha, 0.0);
    camera.set_angle(30);
    EXPECT_EQ(camera.flashSprite->get_rotation(), 30);
    camera.set_color(static_cast<int32_t>(0xFF804020));
    EXPECT_EQ(camera.color, 0x804020);
    EXPECT_DOUBLE_EQ(camera.canvas->get_colorTransform().redMultiplier, 128 / 255.0);
    EXPECT_DOUBLE_EQ(camera.canvas->get_colorTransform().blueMultiplier, 32 / 255.0);
    EXPECT_EQ(camera.canvas->get_colorTransform().alphaMultiplier, 1);
    camera.setPosition(7, 9);
    // The position reaches flashSprite in the front end's update. Zoom is back at 1, so the offset
    // is 320 / 2 = 160.
    OrbG::cameras->update();
    EXPECT_EQ(camera.flashSprite->get_x(), 7 + 160);
}

TEST_F(CameraFollowTest, FocusOnCentresTheViewWithoutMovingTheScrollTarget) {
    orb::util::OrbPoint point(1000, 1000);
    camera.focusOn(point);
    EXPECT_EQ(camera.scroll->x, 680);
    EXPECT_EQ(camera.scroll->y, 820);
    EXPECT_EQ(camera._scrollTarget->x, 0);
}

}  // namespace orb_camera_follow_test
