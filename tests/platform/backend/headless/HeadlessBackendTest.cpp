#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/system/Application.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"

namespace headless_backend_test {

using platform::events::MouseEvent;
using platform::system::Application;
using platform::system::FrameStepClock;
using platform::system::HeadlessBackend;
using platform::system::ManualClock;

TEST(FrameStepClock, FrameStartsAreExactAtEachRate) {
    struct Step {
        double rate;
        int frames;
        uint64_t expectedMs;
    };
    // The running clock after each step of the table.
    const Step steps[] = {
        {60, 1, 16},   {60, 2, 50}, {60, 297, 5000},  // 300 frames at 60: exactly 5 s
        {10, 3, 5300},                                // focus lost: 100 ms frames
        {60, 3, 5350},                                // back at 60, counted from 5300
        {0, 1, 5366},                                 // an unusable rate counts as 60
    };
    FrameStepClock clock;
    EXPECT_EQ(clock.nowMs(), 0u);
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i) clock.frameWaited(s.rate);
        EXPECT_EQ(clock.nowMs(), s.expectedMs) << "rate " << s.rate;
    }
}

TEST(ManualClock, NeverGoesBack) {
    ManualClock clock;
    clock.advance(40);
    clock.set(30);
    EXPECT_EQ(clock.nowMs(), 40u);
    clock.set(45);
    EXPECT_EQ(clock.nowMs(), 45u);
}

class HeadlessBackendTest : public ::testing::Test {
protected:
    void TearDown() override { Application::shutdown(); }
};

TEST_F(HeadlessBackendTest, KeepsACopyOfTheLastPresentedFrameOnlyWhenAsked) {
    auto owned = std::make_unique<HeadlessBackend>();
    HeadlessBackend& backend = *owned;
    Application::useBackend(std::move(owned));
    Application::createWindow({}, {});
    EXPECT_EQ(backend.lastFrame(), nullptr);
    Application::stage()->set_color(0x123456);
    Application::runFrame();
    EXPECT_EQ(backend.framesPresented(), 1u);
    EXPECT_EQ(backend.lastFrame(), nullptr);
    backend.keepFrames(true);
    Application::runFrame();
    ASSERT_TRUE(backend.lastFrame());
    EXPECT_EQ(backend.lastFrame()->get_width(), 640);
    EXPECT_EQ(backend.lastFrame()->get_height(), 360);
    EXPECT_EQ(backend.lastFrame()->getPixel(639, 359), 0x123456u);
    // A copy: the renderer's next frame does not change it.
    EXPECT_NE(backend.lastFrame().get(), Application::renderer().frame().get());

    const std::string path = testsupport::testFile("frame.png").string();
    ASSERT_TRUE(backend.saveLastFrame(path));
    const auto saved = platform::display::PngCodec::load(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get_width(), 640);
    EXPECT_EQ(saved->getPixel(320, 180), 0x123456u);
}

// A window system may give the window another size than the one asked for:
// full screen asked on a display without a window manager leaves it at the
// asked 640 x 360; a tiling layout gives it whatever fits. The whole
// authored picture must show in the window it really has.
TEST_F(HeadlessBackendTest, TheStageIsLaidOutForTheSizeTheWindowReallyHas) {
    auto owned = std::make_unique<HeadlessBackend>();
    HeadlessBackend& backend = *owned;
    Application::useBackend(std::move(owned));
    platform::system::WindowAttributes asked;
    asked.fullscreen = true;
    Application::createWindow(asked, {});
    auto picture = core::make<platform::display::Sprite>();
    picture->get_graphics().beginFill(0xFF0000);
    picture->get_graphics().drawRect(0, 0, 640, 360);
    picture->get_graphics().endFill();
    Application::root()->addChild(picture);
    backend.keepFrames(true);

    struct Case {
        int32_t drawableWidth, drawableHeight;
        platform::system::WindowRect placement;
    };
    // Resized from one to the next: the stage keeps the authored size, and
    // the window shows it at the largest whole factor that fits, centred.
    const Case cases[] = {
        {640, 360, {0, 0, 640, 360}},     {1280, 720, {0, 0, 1280, 720}},  {1366, 768, {43, 24, 1280, 720}},
        {900, 500, {130, 70, 640, 360}},  {800, 600, {80, 120, 640, 360}}, {400, 300, {-120, -30, 640, 360}},
        {1920, 1080, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawableWidth) + "x" + std::to_string(c.drawableHeight));
        backend.reportDrawableSize(c.drawableWidth, c.drawableHeight);
        Application::runFrame();
        const auto& frame = backend.lastFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->get_width(), 640);
        EXPECT_EQ(frame->get_height(), 360);
        EXPECT_EQ(backend.lastPlacement(), c.placement);
        // The whole authored picture is in the frame, corner to corner.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 359}})
            EXPECT_EQ(frame->getPixel(x, y), 0xFF0000u) << x << "," << y;
    }
}

TEST_F(HeadlessBackendTest, SavingWithoutAFrameFailsWithATraceLine) {
    HeadlessBackend backend;
    testsupport::TraceCapture trace;
    EXPECT_FALSE(backend.saveLastFrame(testsupport::testFile("none.png").string()));
    EXPECT_EQ(trace.lines.size(), 1u);
}

TEST_F(HeadlessBackendTest, ScriptedPointerReachesTheObjectUnderItAtItsFrame) {
    auto owned = std::make_unique<HeadlessBackend>();
    HeadlessBackend& backend = *owned;
    Application::useBackend(std::move(owned));
    Application::createWindow({}, {});
    auto button = core::make<platform::display::Sprite>();
    button->get_graphics().beginFill(0xFF0000);
    button->get_graphics().drawRect(100, 100, 50, 50);
    button->get_graphics().endFill();
    Application::root()->addChild(button);
    std::vector<std::string> heard;
    for (const char* type : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::MOUSE_MOVE,
                             MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP}) {
        button->addEventListener(type, [&](platform::events::Event& e) {
            heard.push_back(std::to_string(backend.framesPumped() - 1) + " " + e.type);
        });
    }
    backend.queueMouseMove(1, 120, 120);
    backend.queueMouseButton(2, true, 120, 121);
    backend.queueMouseButton(2, false, 120, 121);
    backend.queueMouseMove(3, 10, 10);
    backend.queueMouseMove(4, 110, 110);
    backend.queueMouseLeave(4);
    for (int f = 0; f < 5; ++f) Application::runFrame();
    const std::vector<std::string> expected = {"1 mouseOver", "1 mouseMove", "2 mouseDown", "2 mouseUp",
                                               "3 mouseOut",  "4 mouseOver", "4 mouseMove", "4 mouseOut"};
    EXPECT_EQ(heard, expected);
    EXPECT_DOUBLE_EQ(button->get_mouseX(), 110);
}

}  // namespace headless_backend_test
