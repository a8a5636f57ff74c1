#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/display/PngCodec.h"
#include "platform/system/Application.h"
#include "support/TraceCapture.h"

namespace {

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

    const std::string path = (std::filesystem::temp_directory_path() / "zv_headless_frame.png").string();
    ASSERT_TRUE(backend.saveLastFrame(path));
    const auto saved = platform::display::PngCodec::load(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get_width(), 640);
    EXPECT_EQ(saved->getPixel(320, 180), 0x123456u);
}

TEST_F(HeadlessBackendTest, SavingWithoutAFrameFailsWithATraceLine) {
    HeadlessBackend backend;
    testsupport::TraceCapture trace;
    EXPECT_FALSE(backend.saveLastFrame((std::filesystem::temp_directory_path() / "zv_none.png").string()));
    EXPECT_EQ(trace.lines.size(), 1u);
}

}  // namespace
