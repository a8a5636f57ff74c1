/*
 * Exercises a small icon button, first by calling its mouse handlers directly and then through the
 * pointer events of a stage. A click needs a press and a later release on the button; the press is
 * remembered in _mouseDown between the two, so the order of the steps decides the outcome. Alpha
 * carries both the hover and the toggle state, which is why the cases mix them. The other tests
 * replace the handler and the picture, destroy the button and check the sizes of the debugger's
 * icons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/system/debug/_Stats/GraphicMaximizeButton.h"
#include "orb/system/debug/_Stats/GraphicMinimizeButton.h"
#include "orb/system/debug/_Window/GraphicCloseButton.h"
#include "orb/system/debug/_Window/GraphicWindowHandle.h"
#include "orb/system/ui/OrbSystemButton.h"
#include "orb/util/OrbDestroyUtil.h"
#include "platform/display/Stage.h"

namespace orb_system_button_test {

using orb::system::ui::OrbSystemButton;

// Makes a new picture at each call. It comes out 8 x 8 although 0 x 0 is asked for, and the stage
// test depends on that size for its pointer positions.
core::Ref<platform::display::BitmapData> closeIcon() {
    return core::make<orb::system::debug::_Window::GraphicCloseButton>(0, 0);
}

// The button's handlers in the order given: 'd' down, 'u' up, 'o' over,
// 'x' out, 'e' enable, 'D' disable.
struct ClickCase {
    const char* name;
    bool toggleMode;
    const char* steps;
    int calls;
    // Expected to be true after one click even outside toggle mode; the mode decides whether alpha
    // follows it.
    bool toggled;
    double alpha;
    // The expected _mouseDown after the last step. A release clears it while the button is
    // enabled, but a disabled button leaves it set.
    bool pressPending;
};

// Each hover takes 0.2 from alpha and each out gives it back, while a click in toggle mode sets
// alpha to 0.3 or 1. So "duo" ends at 0.3 - 0.2 = 0.1 and "ooo" at 1 - 3 * 0.2 = 0.4. In "Ddueu"
// the press is stored while disabled, the first release is ignored, and the release after enabling
// makes the one call.
TEST(OrbSystemButton, ClicksAndHoverFollowTheirRules) {
    const ClickCase cases[] = {
        {"a click", false, "du", 1, true, 1.0, false},
        {"a click leaves alpha to the hover", false, "odu", 1, true, 0.8, false},
        {"a release without a press", false, "u", 0, false, 1.0, false},
        {"two clicks in toggle mode", true, "du", 1, true, 0.3, false},
        {"and back", true, "dudu", 2, false, 1.0, false},
        {"hover while toggled", true, "duo", 1, true, 0.1, false},
        {"hover while toggled, then out", true, "duox", 1, true, 0.3, false},
        {"a disabled button keeps the press", false, "Ddu", 0, false, 1.0, true},
        {"until enabled and released", false, "Ddueu", 1, true, 1.0, false},
        {"hover dims a disabled button too", false, "Do", 0, false, 0.8, false},
        {"a press released elsewhere stays pending", false, "d", 0, false, 1.0, true},
        {"hover changes add up", false, "ooo", 0, false, 0.4, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // The handler holds a reference to calls, which is declared before the button and so
        // outlives it.
        auto button = core::make<OrbSystemButton>(
            closeIcon(), [&calls] { ++calls; }, c.toggleMode);
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'd':
                    button->onMouseDown();
                    break;
                case 'u':
                    button->onMouseUp();
                    break;
                case 'o':
                    button->onMouseOver();
                    break;
                case 'x':
                    button->onMouseOut();
                    break;
                case 'e':
                    button->enabled = true;
                    break;
                case 'D':
                    button->enabled = false;
                    break;
                default:
                    break;
            }
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(button->toggled, c.toggled);
        // Steps of 0.2 have no exact binary form, so alpha is compared with a tolerance.
        EXPECT_NEAR(button->get_alpha(), c.alpha, 1e-9);
        EXPECT_EQ(button->_mouseDown, c.pressPending);
    }
}

TEST(OrbSystemButton, ThePointerOnTheStageClicksIt) {
    auto stage = core::make<platform::display::Stage>(640, 360);
    int calls = 0;
    auto button = core::make<OrbSystemButton>(closeIcon(), [&calls] { ++calls; });
    button->set_x(100);
    button->set_y(50);
    // The button now covers x 100 to 107 and y 50 to 57 on the stage, the 8 x 8 of its picture.
    stage->addChild(button);

    stage->pointerMoved(104, 54);
    EXPECT_NEAR(button->get_alpha(), 0.8, 1e-9);
    stage->pointerButton(true, 104, 54);
    stage->pointerButton(false, 105, 55);
    EXPECT_EQ(calls, 1);
    // Pressed on the button, released off it: no click until a release on it.
    stage->pointerButton(true, 104, 54);
    // The release at 300, 300 also moves the pointer off the button, so the hover dimming is
    // undone without a separate move.
    stage->pointerButton(false, 300, 300);
    EXPECT_NEAR(button->get_alpha(), 1.0, 1e-9);
    EXPECT_EQ(calls, 1);
    stage->pointerMoved(107, 57);
    // No new press comes before this release at the icon's last pixel; the press left pending from
    // before completes the click.
    stage->pointerButton(false, 107, 57);
    EXPECT_EQ(calls, 2);

    // Once destroyed it hears nothing, but stays where its owner put it.
    OrbSystemButton* raw = button.get();
    EXPECT_EQ(orb::util::OrbDestroyUtil::destroy(button), nullptr);
    stage->pointerButton(true, 104, 54);
    stage->pointerButton(false, 104, 54);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(raw->get_parent(), stage.get());
    EXPECT_FALSE(raw->upHandler);
    EXPECT_FALSE(raw->_icon);
    EXPECT_EQ(raw->get_numChildren(), 1) << "the picture stays a child";
}

TEST(OrbSystemButton, AHandlerMayReplaceItselfWhileItRuns) {
    int first = 0, second = 0;
    auto button = core::make<OrbSystemButton>(nullptr);
    // The handler captures a plain pointer, so the button does not hold a reference to itself. The
    // assignment replaces the callable that is still running, so the lambda does its own counting
    // first and touches none of its captures afterwards.
    button->upHandler = [&, raw = button.get()] {
        ++first;
        raw->upHandler = [&second] { ++second; };
    };
    for (int i = 0; i < 2; ++i) {
        button->onMouseDown();
        button->onMouseUp();
    }
    // The first click runs the old handler to its end and the second click runs the new one, so
    // each counts once.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(OrbSystemButton, ChangeIconPutsTheNewPictureOnTop) {
    auto button = core::make<OrbSystemButton>(nullptr);
    // A null picture adds no child, so the first changeIcon has nothing to take away.
    EXPECT_EQ(button->get_numChildren(), 0);
    EXPECT_FALSE(button->_icon);
    button->changeIcon(closeIcon());
    ASSERT_TRUE(button->_icon);
    EXPECT_EQ(button->get_numChildren(), 1);
    auto other = core::make<orb::system::debug::_Window::GraphicWindowHandle>(0, 0);
    button->changeIcon(other);
    // The count stays at 1 because the old picture leaves the button when the new one comes in.
    EXPECT_EQ(button->get_numChildren(), 1);
    EXPECT_EQ(button->_icon->get_bitmapData().get(), other.get());
    // The width follows the new 10 x 10 picture.
    EXPECT_DOUBLE_EQ(button->get_width(), 10);
}

TEST(OrbSystemButton, TheDebuggerPicturesHaveTheirOwnSizes) {
    struct Case {
        const char* name;
        core::Ref<platform::display::BitmapData> picture;
        int32_t size;
    };
    namespace debug = orb::system::debug;
    // The sizes passed in do not matter: 0 x 0 and 30 x 4 both give the picture's own square size.
    const Case cases[] = {
        {"close", core::make<debug::_Window::GraphicCloseButton>(0, 0), 8},
        {"handle", core::make<debug::_Window::GraphicWindowHandle>(0, 0), 10},
        {"maximise", core::make<debug::_Stats::GraphicMaximizeButton>(0, 0), 10},
        {"minimise", core::make<debug::_Stats::GraphicMinimizeButton>(30, 4), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.picture->get_width(), c.size);
        EXPECT_EQ(c.picture->get_height(), c.size);
        bool opaquePixel = false, clearPixel = false;
        for (int32_t y = 0; y < c.size; ++y) {
            for (int32_t x = 0; x < c.size; ++x) {
                // The top byte of a pixel is its alpha: 0xFF is opaque and 0 is clear.
                const uint32_t alpha = c.picture->getPixel32(x, y) >> 24;
                opaquePixel = opaquePixel || alpha == 0xFF;
                clearPixel = clearPixel || alpha == 0;
            }
        }
        EXPECT_TRUE(opaquePixel && clearPixel) << "an icon on a transparent ground";
    }
}

}  // namespace orb_system_button_test
