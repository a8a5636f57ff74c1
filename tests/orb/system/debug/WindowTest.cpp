/*
 * Tests the debugger's window in two settings: by itself, where size, position and saved
 * visibility are read after direct calls, and on the stage of a headless game, where queued mouse
 * input moves it. Both fixtures bind the save slot and set Window::WINDOW_AMOUNT to 0 first,
 * because a window that is not closable takes its number from that counter and keeps its
 * visibility under that number. The pointer tests queue events for numbered frames and run the
 * game up to a chosen frame before they look.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "orb/OrbG.h"
#include "orb/system/debug/Tracker.h"
#include "orb/system/debug/Window.h"
#include "orb/util/OrbSave.h"
#include "platform/display/Stage.h"
#include "platform/system/Application.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"
#include "support/platform/TemporaryStore.h"

namespace window_test {

using orb::OrbG;
using orb::system::debug::Window;
using platform::geom::Rectangle;

// The engine's save slot bound to "orb" in a temporary store, and window
// ids counted from 0, as in a fresh run.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() { startRun(); }
    // The slot is shared by the whole process, so each test lets go of it.
    ~WindowTest() override { OrbG::save->destroy(); }

    // Called again in the middle of a test, this plays a restart of the program: the saved
    // settings remain in the store while the numbering begins again at 0.
    void startRun() {
        testsupport::TemporaryStore::restart();
        OrbG::save->bind("orb");
        Window::WINDOW_AMOUNT = 0;
    }
    core::Ref<core::Array> savedSettings() const { return OrbG::save->data->get("windowSettings").as<core::Array>(); }

    // Built before the constructor's body calls startRun and destroyed after the destructor's
    // body, so the store is there for as long as the slot is used.
    testsupport::TemporaryStore store;
};

struct SizeCase {
    const char* name;
    std::optional<Rectangle> bounds;
    double width, height;
    int32_t expectedWidth, expectedHeight;
};

TEST_F(WindowTest, ResizeKeepsWholeSizesWithinTheLimits) {
    // Fractions are cut, not rounded: -120.7 becomes 120. The minimum is 50 x 30, but the bounds
    // have the last word, so bounds of 40 x 20 give 40 x 20. Sizes too large for an int32 stop at
    // its greatest value.
    const SizeCase cases[] = {
        {"inside the limits", std::nullopt, 200, 100, 200, 100},
        {"absolute values, cut", std::nullopt, -120.7, -60.2, 120, 60},
        {"the minimum", std::nullopt, 10.9, 10, 50, 30},
        {"the bounds' size", Rectangle{0, 0, 100, 80}, 200, 200, 100, 80},
        {"bounds below the minimum win", Rectangle{0, 0, 40, 20}, 200, 200, 40, 20},
        {"beyond what an integer holds", std::nullopt, 1e12, 5e9, 2147483647, 2147483647},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first flag gives the window its resize handle, which is checked below; the last
        // makes it closable, so it takes no number.
        auto window = core::make<Window>("w", nullptr, 0, 0, true, c.bounds, true);
        window->resize(c.width, c.height);
        EXPECT_EQ(window->_width, c.expectedWidth);
        EXPECT_EQ(window->_height, c.expectedHeight);
        // The parts are stretched and placed from the final size. At 120 x 60 the header is 120
        // wide, the body 45 high under the 15 pixel title bar, the shadow starts at 60, the handle
        // is at (110, 50) and the close button at x = 109.
        EXPECT_DOUBLE_EQ(window->_header->get_scaleX(), c.expectedWidth);
        EXPECT_DOUBLE_EQ(window->_background->get_scaleY(), c.expectedHeight - 15.0);
        EXPECT_DOUBLE_EQ(window->_shadow->get_y(), c.expectedHeight);
        EXPECT_DOUBLE_EQ(window->_handle->get_x(), c.expectedWidth - 10.0);
        EXPECT_DOUBLE_EQ(window->_handle->get_y(), c.expectedHeight - 10.0);
        EXPECT_DOUBLE_EQ(window->_closeButton->get_x(), c.expectedWidth - 8.0 - 3);
    }
}

TEST_F(WindowTest, AWindowMadeEmptyKeepsItsPartsUnscaledUntilResized) {
    auto window = core::make<Window>("w", nullptr, 0, 0, false, std::nullopt, true);
    // A window made with size 0 skips the minimum and leaves the scales at 1. The first resize
    // applies the limits, so even resize(0, 0) gives 50 x 30.
    EXPECT_EQ(window->_width, 0);
    EXPECT_EQ(window->_height, 0);
    EXPECT_DOUBLE_EQ(window->_header->get_scaleX(), 1);
    EXPECT_FALSE(window->_handle);
    window->resize(0, 0);
    EXPECT_EQ(window->_width, 50);
    EXPECT_EQ(window->_height, 30);
}

TEST_F(WindowTest, PositionsStayInsideTheBounds) {
    struct Case {
        double x, y;
        double expectedX, expectedY;
    };
    // The bounds span 10 to 210 across and 20 to 120 down. For a window of 50 x 30 the furthest
    // position is therefore 210 - 50 = 160 and 120 - 30 = 90.
    const Case cases[] = {
        {-10, -5, 10, 20},    // past the left and top edges
        {500, 500, 160, 90},  // the right and bottom edges stop at the bounds'
        {50, 40, 50, 40},
    };
    auto window = core::make<Window>("w", nullptr, 50, 30, true, Rectangle{10, 20, 200, 100}, true);
    for (const Case& c : cases) {
        window->reposition(c.x, c.y);
        EXPECT_DOUBLE_EQ(window->get_x(), c.expectedX) << c.x;
        EXPECT_DOUBLE_EQ(window->get_y(), c.expectedY) << c.y;
    }
    // Narrower bounds than the window: its right edge is kept inside.
    window->resize(100, 50);
    window->updateBounds(Rectangle{0, 0, 60, 200});
    EXPECT_EQ(window->_width, 100) << "the size follows at the next updateSize";
    window->reposition(5, 0);
    // The right edge has priority over the left: 60 - 100 = -40, although the bounds start at 0.
    EXPECT_DOUBLE_EQ(window->get_x(), -40);
    window->updateBounds(std::nullopt);
    // Without bounds the maximum is close to the largest double, so in practice nothing is
    // limited.
    EXPECT_DOUBLE_EQ(window->maxSize->x, 1.79e308);
}

TEST_F(WindowTest, VisibilityIsRememberedUnderTheWindowsNumber) {
    auto first = core::make<Window>("first");
    EXPECT_EQ(first->_id, 0);
    EXPECT_TRUE(first->get_visible());
    ASSERT_TRUE(savedSettings());
    // The first numbered window creates the list with ten entries, one for each of the numbers 0
    // to 9.
    EXPECT_EQ(savedSettings()->length(), 10);
    auto toggle = core::make<orb::system::ui::OrbSystemButton>(nullptr, nullptr, true);
    first->toggleButton = toggle;
    first->setVisible(false);
    // Hiding the window leaves its linked button in the toggled state.
    EXPECT_TRUE(toggle->toggled);
    EXPECT_EQ(savedSettings()->get(0), core::Value(false));

    // A closable window has no number and leaves entry 0 alone.
    auto closable = core::make<Window>("closable", nullptr, 0, 0, true, std::nullopt, true);
    closable->setVisible(true);
    EXPECT_EQ(savedSettings()->get(0), core::Value(false));
    EXPECT_EQ(Window::WINDOW_AMOUNT, 1);

    // The next run: the same number starts hidden; the eleventh starts hidden
    // until shown once, which lengthens the list.
    first = nullptr;
    startRun();
    // The counter is back at 0, so this window reads the false that the first one saved.
    auto again = core::make<Window>("first");
    EXPECT_FALSE(again->get_visible());
    // Takes the numbers 1 to 9. A Tracker uses the same counter, and although each one is dropped
    // at once, its number is not given out again.
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(core::make<orb::system::debug::Tracker>("t")->get_visible());
    auto eleventh = core::make<Window>("eleventh");
    EXPECT_EQ(eleventh->_id, 10);
    // Number 10 lies past the end of the ten entries, and a missing entry counts as hidden.
    EXPECT_FALSE(eleventh->get_visible());
    eleventh->toggleVisible();
    EXPECT_EQ(savedSettings()->length(), 11);
    startRun();
    // Gives the next window the number 10 without making ten others first; it now finds the entry
    // saved by toggleVisible.
    Window::WINDOW_AMOUNT = 10;
    EXPECT_TRUE(core::make<Window>("eleventh")->get_visible());
}

TEST_F(WindowTest, SavedSettingsThatAreNotAListAreMadeAgain) {
    OrbG::save->data->set("windowSettings", core::Value("garbage"));
    testsupport::TraceCapture traces;
    // The constructor meets a text where it needs a list. It traces a message naming the setting
    // and puts a fresh list of ten entries in its place.
    auto window = core::make<Window>("w");
    EXPECT_TRUE(window->get_visible());
    EXPECT_TRUE(traces.contains("windowSettings"));
    ASSERT_TRUE(savedSettings());
    EXPECT_EQ(savedSettings()->length(), 10);
}

// Windows on the stage of a headless run, moved by a scripted pointer.
class WindowPointerTest : public ::testing::Test {
protected:
    WindowPointerTest() {
        OrbG::save->bind("orb");
        Window::WINDOW_AMOUNT = 0;
    }
    ~WindowPointerTest() override { OrbG::save->destroy(); }

    core::Ref<Window> place(const std::string& title, double x, double y, double w, double h,
                            std::optional<Rectangle> bounds = std::nullopt, bool closable = false) {
        auto window = core::make<Window>(title, nullptr, w, h, true, bounds, closable);
        // reposition keeps the window inside its bounds, so the result can differ from the x and y
        // asked for.
        window->reposition(x, y);
        platform::system::Application::root()->addChild(window);
        return window;
    }
    // Runs the frames up to and including `last`.
    void runTo(uint64_t last) {
        while (game.backend->framesPumped() <= last) game.frame(16);
    }

    testsupport::HeadlessGame game;
};

TEST_F(WindowPointerTest, DragsByTheTitleBarAndResizesByTheHandle) {
    auto window = place("drag me", 100, 100, 120, 80, Rectangle{0, 0, 640, 360});
    game.frame(16);  // the window reaches the stage and listens
    auto& input = *game.backend;
    // Frame 0 has just run, so the script begins at frame 1.
    input.queueMouseMove(1, 110, 105);
    input.queueMouseButton(2, true, 110, 105);
    input.queueMouseMove(3, 200, 150);
    input.queueMouseMove(4, 1000, 150);  // past the right edge of the bounds
    input.queueMouseButton(5, false, 1000, 150);
    // Stops while the button is still down. The press was 10 right and 5 down from the window's
    // corner, so the pointer at (200, 150) puts the corner at (190, 145).
    runTo(3);
    EXPECT_TRUE(window->_dragging);
    EXPECT_DOUBLE_EQ(window->get_x(), 190);
    EXPECT_DOUBLE_EQ(window->get_y(), 145);
    runTo(5);
    EXPECT_FALSE(window->_dragging);
    EXPECT_DOUBLE_EQ(window->get_x(), 640 - 120);

    // The handle: 4 pixels in from the lower right corner, dragged 30 x 20 out.
    const double cornerX = window->get_x() + 120, cornerY = window->get_y() + 80;
    input.queueMouseMove(6, cornerX - 4, cornerY - 4);
    input.queueMouseButton(7, true, cornerX - 4, cornerY - 4);
    // From (636, 221) to (606, 241) is 30 to the left and 20 down, so 120 x 80 becomes 90 x 100.
    // The 4 pixels between pointer and corner are kept.
    input.queueMouseMove(8, cornerX - 34, cornerY + 16);
    input.queueMouseButton(9, false, cornerX - 34, cornerY + 16);
    runTo(9);
    EXPECT_FALSE(window->_resizing);
    EXPECT_EQ(window->_width, 90);
    EXPECT_EQ(window->_height, 100);
}

TEST_F(WindowPointerTest, HoverUsesThePointerClampedAtTheWindowsCorner) {
    auto window = place("w", 100, 100, 120, 80);
    game.frame(16);
    // 60 is left of the window's 100 and is clamped to 0 inside it; 110 is 10 down, within the 15
    // pixel title bar. The header therefore counts as hovered although the pointer is outside.
    game.backend->queueMouseMove(1, 60, 110);  // left of the window, at the title's height
    runTo(1);
    EXPECT_TRUE(window->_overHeader);
    game.backend->queueMouseMove(2, 150, 150);  // the body
    runTo(2);
    EXPECT_FALSE(window->_overHeader);
    EXPECT_FALSE(window->_overHandle);
    // Only the near side is clamped: beyond the far edges the pointer stays outside and nothing is
    // hovered.
    game.backend->queueMouseMove(3, 300, 300);  // right of and below it
    runTo(3);
    EXPECT_FALSE(window->_overHeader);
}

TEST_F(WindowPointerTest, APressOnALowerWindowRaisesItBeforeTheDrag) {
    auto lower = place("lower", 100, 100, 120, 80);
    auto upper = place("upper", 150, 150, 120, 80);
    auto* root = platform::system::Application::root();
    // A higher child index is drawn later and so lies on top.
    EXPECT_LT(root->getChildIndex(lower.get()), root->getChildIndex(upper.get()));
    game.frame(16);
    // This point is only in the lower window, as the upper one starts at (150, 150).
    game.backend->queueMouseMove(1, 105, 105);
    game.backend->queueMouseButton(2, true, 105, 105);
    game.backend->queueMouseButton(3, false, 105, 105);
    runTo(3);
    EXPECT_GT(root->getChildIndex(lower.get()), root->getChildIndex(upper.get()));
}

TEST_F(WindowPointerTest, TheCloseButtonDestroysTheWindow) {
    auto window = place("closable", 100, 100, 120, 80, std::nullopt, true);
    game.frame(16);
    // The close button sits 3 pixels in from the top right corner.
    const double x = 100 + 120 - 3 - 8 + 4, y = 100 + 3 + 4;
    // x is 213 and y 107, the middle of an 8 pixel button that starts at (209, 103). The pointer
    // gets there one frame before the press.
    game.backend->queueMouseMove(1, x, y);
    game.backend->queueMouseButton(2, true, x, y);
    game.backend->queueMouseButton(2, false, x, y);
    runTo(2);
    // The test's own reference keeps the object alive, so its emptied fields can still be read.
    EXPECT_FALSE(window->_closeButton);
    EXPECT_FALSE(window->_header);
    EXPECT_FALSE(window->minSize);
    auto* stage = platform::system::Application::stage();
    // The window listens for moves on the stage itself, so a listener left there would go on being
    // called after its parts are gone.
    EXPECT_FALSE(stage->hasEventListener(platform::events::MouseEvent::MOUSE_MOVE));
    EXPECT_FALSE(window->hasEventListener(platform::events::MouseEvent::MOUSE_DOWN));
    // The pointer goes on without it.
    game.backend->queueMouseMove(3, 110, 105);
    // This would have grabbed the title bar at its old place; x staying at 100 shows that no drag
    // begins.
    game.backend->queueMouseButton(3, true, 110, 105);
    game.backend->queueMouseMove(3, 300, 300);
    runTo(3);
    EXPECT_DOUBLE_EQ(window->get_x(), 100);
}

TEST_F(WindowPointerTest, LooksLikeADebuggerWindow) {
    auto icon = core::make<platform::display::BitmapData>(8, 8, true, 0xFFFFAA00);
    auto window = core::make<Window>("Watch", icon, 160, 90, true, std::nullopt, true);
    window->reposition(20, 20);
    platform::system::Application::root()->addChild(window);
    // The ground has 0x60 of blue, so the blue channel tells how much of it shows through each
    // part.
    platform::system::Application::stage()->set_color(0x204060);
    // Has to be on before the frame is run, since lastFrame is read afterwards.
    game.backend->keepFrames(true);
    game.frame(16);
    const auto& frame = game.backend->lastFrame();
    ASSERT_TRUE(frame);
    const std::filesystem::path png = testsupport::testFile("debugger-window.png");
    game.backend->saveLastFrame(png.string());
    // The title bar is black over the blue ground, the body a translucent grey.
    const uint32_t title = frame->getPixel(100, 25), body = frame->getPixel(100, 80);
    EXPECT_LT(title & 0xFF, 0x20u);
    EXPECT_GT(body & 0xFF, 0x50u);
    // The window ends at y = 110, where the shadow begins; 5 pixels further down the colour is
    // already different.
    EXPECT_NE(frame->getPixel(100, 20 + 90), frame->getPixel(100, 20 + 95)) << "the shadow under the window";
    // The icon at (5, 2) in the window: orange at 0.8 over the title bar.
    EXPECT_GT((frame->getPixel(20 + 6, 20 + 4) >> 16) & 0xFF, 0xB0u);
}

}  // namespace window_test
