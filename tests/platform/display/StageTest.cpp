/*
 * Checks how a stage fits itself to a window, when it reports a new size, how it guards its frame
 * rate and how a frame event travels through the display list. Each test builds its own 640 x 360
 * stage and passes window sizes in by hand, so no real window is needed. Listeners write to local
 * counters or lists, which are then compared with the expected result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/TraceCapture.h"

namespace stage_test {

using platform::display::Sprite;
using platform::display::Stage;
using platform::display::StageAlign;
using platform::display::StageScaleMode;
using platform::events::Event;

// The first four values are applied to the stage; the rest are the stage size, scale and offset
// expected back.
struct SizeCase {
    StageScaleMode mode;
    StageAlign align;
    int32_t windowWidth, windowHeight;
    int32_t stageWidth, stageHeight;
    double scaleX, scaleY, tx, ty;
};

// Show-all takes the smaller ratio and centres the rest: 800 x 600 gives min(1.25, 1.67) = 1.25, a
// picture 450 high and an offset of (600 - 450) / 2 = 75. No-border takes the larger, so the
// picture is wider than the window and starts left of it. No-scale makes the stage as large as the
// window and aligns the initial 640 x 360 area in it: centred, (800 - 640) / 2 = 80.
TEST(Stage, SizesAndWindowTransformPerScaleMode) {
    const SizeCase cases[] = {
        {StageScaleMode::SHOW_ALL, StageAlign::TOP_LEFT, 640, 360, 640, 360, 1, 1, 0, 0},
        {StageScaleMode::SHOW_ALL, StageAlign::TOP_LEFT, 1280, 720, 640, 360, 2, 2, 0, 0},
        {StageScaleMode::SHOW_ALL, StageAlign::TOP_LEFT, 800, 600, 640, 360, 1.25, 1.25, 0, 75},  // letterbox
        {StageScaleMode::SHOW_ALL, StageAlign::TOP_LEFT, 1000, 360, 640, 360, 1, 1, 180, 0},      // pillarbox
        {StageScaleMode::NO_SCALE, StageAlign::TOP_LEFT, 800, 600, 800, 600, 1, 1, 0, 0},
        {StageScaleMode::NO_SCALE, StageAlign::CENTER, 800, 400, 800, 400, 1, 1, 80, 20},
        {StageScaleMode::NO_SCALE, StageAlign::BOTTOM_RIGHT, 800, 400, 800, 400, 1, 1, 160, 40},
        {StageScaleMode::EXACT_FIT, StageAlign::TOP_LEFT, 1280, 360, 640, 360, 2, 1, 0, 0},
        {StageScaleMode::NO_BORDER, StageAlign::TOP_LEFT, 800, 600, 640, 360, 600.0 / 360, 600.0 / 360, -133, 0},
    };
    for (const auto& c : cases) {
        auto stage = core::make<Stage>(640, 360);
        stage->set_scaleMode(c.mode);
        stage->set_align(c.align);
        stage->setWindowSize(c.windowWidth, c.windowHeight);
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        EXPECT_EQ(stage->get_stageWidth(), c.stageWidth);
        EXPECT_EQ(stage->get_stageHeight(), c.stageHeight);
        EXPECT_EQ(stage->windowWidth(), c.windowWidth);
        auto m = stage->stageToWindow();
        EXPECT_DOUBLE_EQ(m.a, c.scaleX);
        EXPECT_DOUBLE_EQ(m.d, c.scaleY);
        EXPECT_EQ(m.b, 0);
        EXPECT_EQ(m.c, 0);
        // Offsets are whole pixels, so they compare exactly: (800 - 1066.67) / 2 is -133.33, and
        // -133 is expected.
        EXPECT_EQ(m.tx, c.tx);
        EXPECT_EQ(m.ty, c.ty);
    }
}

TEST(Stage, ResizeIsSentWhenTheStageSizeChanges) {
    auto stage = core::make<Stage>(640, 360);
    int resizes = 0;
    stage->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    stage->setWindowSize(1280, 720);  // show-all: the stage keeps its size
    EXPECT_EQ(resizes, 0);
    // Changing the mode recomputes the size at once, without waiting for another window call.
    stage->set_scaleMode(StageScaleMode::NO_SCALE);  // now it follows the window
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage->get_stageWidth(), 1280);
    stage->setWindowSize(1280, 720);
    EXPECT_EQ(resizes, 1);
    stage->setWindowSize(1000, 700);
    EXPECT_EQ(resizes, 2);
    stage->setWindowSize(0, 0);  // minimised: the last size stays
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(stage->get_stageWidth(), 1000);
    EXPECT_EQ(stage->get_stageHeight(), 700);
}

TEST(Stage, FrameRateRefusesNonPositiveAndNonFiniteValues) {
    auto stage = core::make<Stage>(640, 360);
    EXPECT_EQ(stage->get_frameRate(), 60);
    EXPECT_EQ(stage->set_frameRate(10), 10);
    for (double bad : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        // A new capture for each value keeps the count to this one refusal. The setter returns the
        // rate in force, still 10.
        testsupport::TraceCapture trace;
        EXPECT_EQ(stage->set_frameRate(bad), 10);
        EXPECT_EQ(stage->get_frameRate(), 10);
        EXPECT_EQ(trace.lines.size(), 1u) << bad;
    }
}

TEST(Stage, DisplayStateIsWhatTheBackendFollows) {
    auto stage = core::make<Stage>(640, 360);
    EXPECT_FALSE(stage->wantsFullScreen());
    stage->set_displayState(platform::display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(stage->wantsFullScreen());
    stage->set_displayState(platform::display::StageDisplayState::NORMAL);
    EXPECT_FALSE(stage->wantsFullScreen());
}

TEST(Stage, EnterFrameGoesToTheStageThenTheListInDisplayOrder) {
    auto stage = core::make<Stage>(640, 360);
    auto a = core::make<Sprite>(), a1 = core::make<Sprite>(), b = core::make<Sprite>(), quiet = core::make<Sprite>();
    stage->addChild(a);
    a->addChild(a1);
    stage->addChild(quiet);
    stage->addChild(b);
    auto offStage = core::make<Sprite>();

    std::vector<std::string> order;
    auto listen = [&](Sprite& s, const std::string& name) {
        // The name is copied because the parameter is gone by the time the event arrives.
        s.addEventListener(Event::ENTER_FRAME, [&order, name](Event&) { order.push_back(name); });
    };
    // Registered in the reverse of display order, so a broadcast in registration order would fail.
    listen(*b, "b");
    listen(*a1, "a1");
    listen(*a, "a");
    listen(*offStage, "offStage");
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back("stage1"); });
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back("stage2"); });
    // a's second listener takes b off the stage before b's turn.
    a->addEventListener(Event::ENTER_FRAME, [&](Event&) { stage->removeChild(b.get()); });

    stage->broadcastEnterFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"stage1", "stage2", "a", "a1"}));
    order.clear();
    stage->addChild(b);
    // This also drops the listener that removes b, so b hears the second broadcast. a1 still hears
    // it although its parent no longer listens.
    a->removeAllEventListeners();
    stage->broadcastEnterFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"stage1", "stage2", "a1", "b"}));
}

}  // namespace stage_test
