#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/WindowLayout.h"

namespace window_layout_test {

using platform::system::WindowLayout;
using platform::system::WindowRect;

TEST(WindowLayout, TheStageKeepsTheAuthoredSizeAndIsScaledByTheLargestWholeFactorThatFits) {
    struct Case {
        int32_t w, h, k;
    };
    const Case cases[] = {{640, 360, 1},   {1280, 720, 2},  {1920, 1080, 3}, {1366, 768, 2},
                          {3840, 2160, 6}, {2560, 1080, 3}, {900, 500, 1},   {1000, 1000, 1},
                          {400, 300, 1},   {320, 200, 1},   {0, 0, 1}};
    for (const Case& c : cases) {
        const WindowLayout layout = WindowLayout::fit(c.w, c.h, 640, 360);
        EXPECT_EQ(layout.factor, c.k) << c.w << "x" << c.h;
        EXPECT_EQ(layout.stageWidth, 640) << c.w << "x" << c.h;
        EXPECT_EQ(layout.stageHeight, 360) << c.w << "x" << c.h;
    }
}

TEST(WindowLayout, AFrameOfTheStageSizeIsScaledByTheFactorAndCentred) {
    struct Case {
        int32_t w, h;
        WindowRect expected;
    };
    const Case cases[] = {
        {640, 360, {0, 0, 640, 360}},
        {1280, 720, {0, 0, 1280, 720}},
        // The pixels the whole factor leaves over become even borders.
        {1922, 1082, {1, 1, 1920, 1080}},
        {1366, 768, {43, 24, 1280, 720}},
        {900, 500, {130, 70, 640, 360}},
        {1000, 1000, {180, 320, 640, 360}},
        // A window smaller than the picture shows its middle at 1x.
        {400, 300, {-120, -30, 640, 360}},
    };
    for (const Case& c : cases) {
        const WindowLayout layout = WindowLayout::fit(c.w, c.h, 640, 360);
        EXPECT_EQ(layout.place(layout.stageWidth, layout.stageHeight), c.expected) << c.w << "x" << c.h;
    }
}

TEST(WindowLayout, AFrameOfAnotherSizeIsFittedWithItsAspectKept) {
    // A stage whose size the program changed: a 1280 x 720 window showing a
    // frame of 320 x 360, and a 640 x 360 one showing 1280 x 720.
    EXPECT_EQ(WindowLayout::fit(1280, 720, 640, 360).place(320, 360), (WindowRect{320, 0, 640, 720}));
    EXPECT_EQ(WindowLayout::fit(640, 360, 640, 360).place(1280, 720), (WindowRect{0, 0, 640, 360}));
    EXPECT_EQ(WindowLayout::fit(640, 360, 640, 360).place(0, 10), WindowRect{});
}

TEST(WindowLayout, APointOfTheDrawableMapsToTheStagePixelUnderIt) {
    struct Case {
        int32_t w, h;
        double x, y;
        double stageX, stageY;
    };
    const Case cases[] = {
        {640, 360, 10, 20, 10, 20},
        {1280, 720, 10, 21, 5, 10.5},
        // Three window pixels per stage pixel, the frame one pixel in.
        {1922, 1082, 1, 1, 0, 0},
        {1922, 1082, 961, 541, 320, 180},
        // Outside the frame the scale goes on.
        {1922, 1082, 0, 0, -1.0 / 3, -1.0 / 3},
        {1366, 768, 43, 24, 0, 0},
        {1366, 768, 0, 0, -21.5, -12},
        {900, 500, 130, 70, 0, 0},
        // A window smaller than the picture: its corner is inside it.
        {400, 300, 0, 0, 120, 30},
    };
    for (const Case& c : cases) {
        double x = -99, y = -99;
        WindowLayout::fit(c.w, c.h, 640, 360).drawableToStage(c.x, c.y, x, y);
        EXPECT_DOUBLE_EQ(x, c.stageX) << c.w << "x" << c.h << " at " << c.x;
        EXPECT_DOUBLE_EQ(y, c.stageY) << c.w << "x" << c.h << " at " << c.y;
    }
}

}  // namespace window_layout_test
