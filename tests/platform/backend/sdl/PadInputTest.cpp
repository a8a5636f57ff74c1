/*
 * Feeds SDL button, axis and hat values straight into PadInput and checks the JoystickEvents it
 * hands to a sink, so no pad has to be plugged in or opened. The second constructor argument goes
 * with the kind of call: with true the controller calls renumber buttons and axes into a fixed
 * layout, with false the joystick calls keep the device's own numbers. A PadInput remembers its
 * hat and axis state between calls, so the order of the calls within a test decides what later
 * events hold.
 */
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_joystick.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/PadInput.h"

namespace pad_input_test {

using platform::events::JoystickEvent;
using platform::system::PadInput;

struct Collected {
    std::vector<JoystickEvent> events;
    PadInput::Sink sink() {
        // The event is copied, so a test can read it after the call that raised it. The sink holds
        // this, so the Collected must stay alive and in place while the sink is in use.
        return [this](JoystickEvent& e) { events.push_back(e); };
    }
};

TEST(PadInput, ControllerButtonsUseTheInputMappingsNumbers) {
    struct Case {
        int32_t sdlButton;
        int32_t id;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, 0},
        {SDL_CONTROLLER_BUTTON_B, 1},
        {SDL_CONTROLLER_BUTTON_X, 2},
        {SDL_CONTROLLER_BUTTON_Y, 3},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
        {SDL_CONTROLLER_BUTTON_START, 8},
        {SDL_CONTROLLER_BUTTON_BACK, 9},
    };
    for (const Case& c : cases) {
        PadInput pad(2, true, 0);
        Collected got;
        pad.controllerButton(c.sdlButton, true, got.sink());
        pad.controllerButton(c.sdlButton, false, got.sink());
        ASSERT_EQ(got.events.size(), 2u);
        EXPECT_EQ(got.events[0].type, JoystickEvent::BUTTON_DOWN);
        EXPECT_EQ(got.events[1].type, JoystickEvent::BUTTON_UP);
        EXPECT_EQ(got.events[0].id, c.id) << "button " << c.sdlButton;
        EXPECT_EQ(got.events[0].device, 2);
    }
}

TEST(PadInput, DirectionalPadIsHatZeroWithUpNegative) {
    PadInput pad(0, true, 0);
    Collected got;
    pad.controllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true, got.sink());
    pad.controllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, got.sink());
    pad.controllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false, got.sink());
    pad.controllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, got.sink());
    ASSERT_EQ(got.events.size(), 4u);
    // Every event holds the whole hat, not just the direction that changed: letting go of up while
    // right is still held gives (1, 0), not (0, 0).
    const double expected[4][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got.events[i].type, JoystickEvent::HAT_MOVE);
        EXPECT_EQ(got.events[i].id, 0);
        EXPECT_EQ(got.events[i].x, expected[i][0]) << i;
        EXPECT_EQ(got.events[i].y, expected[i][1]) << i;
    }
}

TEST(PadInput, ControllerAxesCarryTheWholeStateInTheMappingsLayout) {
    PadInput pad(0, true, 0);
    Collected got;
    pad.controllerAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768, got.sink());
    pad.controllerAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767, got.sink());
    pad.controllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, -16384, got.sink());
    pad.controllerAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, got.sink());
    pad.controllerAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, got.sink());
    ASSERT_EQ(got.events.size(), 5u);
    EXPECT_EQ(got.events[0].id, 0);
    EXPECT_EQ(got.events[0].x, -1.0);  // the most negative value is clamped
    EXPECT_EQ(got.events[1].id, 4);
    EXPECT_EQ(got.events[2].id, 3);
    // Left trigger alone pushes the shared axis to +1; both cancel out.
    EXPECT_EQ(got.events[3].id, 2);
    EXPECT_EQ(got.events[3].x, 1.0);
    EXPECT_EQ(got.events[4].x, 0.0);
    // The last event lists all five axes, including those set by earlier calls; index 1 was never
    // moved and stays 0.
    const std::vector<double>& axes = got.events[4].axis;
    ASSERT_EQ(axes.size(), 5u);
    EXPECT_EQ(axes[0], -1.0);
    EXPECT_EQ(axes[1], 0.0);
    EXPECT_EQ(axes[2], 0.0);
    // Full scale is 32767, so -16384 comes out near -0.50002 and needs the tolerance.
    EXPECT_NEAR(axes[3], -0.5, 1e-4);
    EXPECT_EQ(axes[4], 1.0);
}

TEST(PadInput, RawJoystickKeepsItsOwnNumbering) {
    PadInput pad(1, false, 3);
    Collected got;
    pad.joystickButton(13, true, got.sink());
    pad.joystickAxis(2, 32767, got.sink());
    pad.joystickAxis(7, -32767, got.sink());  // more axes than announced
    pad.joystickHat(1, SDL_HAT_LEFTDOWN, got.sink());
    ASSERT_EQ(got.events.size(), 4u);
    EXPECT_EQ(got.events[0].id, 13);
    EXPECT_EQ(got.events[1].axis, (std::vector<double>{0, 0, 1}));
    // Axis 7 lies beyond the three announced, so the list grows to 7 + 1 entries instead of the
    // event being dropped.
    EXPECT_EQ(got.events[2].axis.size(), 8u);
    EXPECT_EQ(got.events[2].x, -1.0);
    EXPECT_EQ(got.events[3].id, 1);
    // SDL_HAT_LEFTDOWN is the left and down bits together, so both coordinates move; down is
    // positive.
    EXPECT_EQ(got.events[3].x, -1.0);
    EXPECT_EQ(got.events[3].y, 1.0);
}

}  // namespace pad_input_test
