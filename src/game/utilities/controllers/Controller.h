#pragma once
// The gamepad registry: listens to the stage's joystick events, keeps one
// Gamepad for every device that has sent an event, turns the hat, the sticks
// and the triggers into button codes, and answers held, just pressed, just
// released and dead-zoned axis queries for one pad or for any pad. The input
// mapping (InputHelper) is its only reader.
//
// Pads are numbered by registration: the first device to send any event is
// pad 0, and so on; Init and Reset forget every pad. A class without
// instances; everything runs on the game's thread.
//
// Edges are seen per frame: `update` shifts every pad's states once per stage
// frame, before the engine's update steps, so during the steps the state one
// frame back is in buttonPressedLastLast, and that is what the edge queries
// compare with. Its listener therefore runs ahead of the engine's frame
// handler whichever subscribed first.

#include <cstdint>
#include <map>
#include <vector>

#include "core/Object.h"
#include "utilities/controllers/Gamepad.h"

namespace platform::events {
class Event;
class JoystickEvent;
}  // namespace platform::events

namespace utilities::controllers {

class Controller {
public:
    Controller() = delete;

    // Button codes (several names share a code: pads of different makes
    // report different ids).
    static constexpr int32_t XBOX_BUTTON_A = 0;
    static constexpr int32_t OUYA_BUTTON_O = 0;
    static constexpr int32_t XBOX_BUTTON_B = 1;
    static constexpr int32_t OUYA_BUTTON_A = 1;
    static constexpr int32_t XBOX_BUTTON_X = 2;
    static constexpr int32_t XBOX_BUTTON_Y = 3;
    static constexpr int32_t OUYA_BUTTON_U = 3;
    static constexpr int32_t XBOX_BUTTON_LShoulder = 4;
    static constexpr int32_t OUYA_BUTTON_Y = 4;
    static constexpr int32_t XBOX_BUTTON_RShoulder = 5;
    static constexpr int32_t XBOX_BUTTON_START = 8;
    // The hat.
    static constexpr int32_t BUTTON_DPAD_UP = 19;
    static constexpr int32_t BUTTON_DPAD_DOWN = 20;
    static constexpr int32_t BUTTON_DPAD_LEFT = 21;
    static constexpr int32_t BUTTON_DPAD_RIGHT = 22;
    // The left stick.
    static constexpr int32_t FAKE_BUTTON_LS_UP = 90;
    static constexpr int32_t FAKE_BUTTON_LS_DOWN = 91;
    static constexpr int32_t FAKE_BUTTON_LS_LEFT = 92;
    static constexpr int32_t FAKE_BUTTON_LS_RIGHT = 93;
    // The triggers.
    static constexpr int32_t FAKE_TRIGGER_BUTTON_R = 94;
    static constexpr int32_t FAKE_TRIGGER_BUTTON_L = 95;
    // The right stick.
    static constexpr int32_t FAKE_BUTTON_RS_UP = 96;
    static constexpr int32_t FAKE_BUTTON_RS_DOWN = 97;
    static constexpr int32_t FAKE_BUTTON_RS_LEFT = 98;
    static constexpr int32_t FAKE_BUTTON_RS_RIGHT = 99;

    // Axis numbers.
    static constexpr int32_t AXIS_LS_X = 0;
    static constexpr int32_t AXIS_LS_Y = 1;
    static constexpr int32_t XBOX_AXIS_TRIGGER = 2;
    static constexpr int32_t XBOX_AXIS_RS_Y = 3;
    static constexpr int32_t XBOX_AXIS_RS_X = 4;
    static constexpr int32_t OUYA_AXIS_RS_X = 11;
    static constexpr int32_t OUYA_AXIS_RS_Y = 14;
    static constexpr int32_t OUYA_AXIS_L2 = 17;
    static constexpr int32_t OUYA_AXIS_R2 = 18;

    static constexpr double STICK_DEADZONE = 0.45;
    // A separate trigger axis rests at -1; above this it counts as pulled.
    static constexpr double TRIGGER_REST = -0.9;

    // The record of each device seen since the last reset, by device id.
    static std::map<int32_t, core::Ref<Gamepad>> gamepads;
    // Device ids in the order of their first event; the position is the pad
    // index of every query.
    static std::vector<int32_t> gamepadStack;

    // Subscribes the handlers to the stage (once per stage: a repeated Init
    // adds nothing), then forgets every pad.
    static void Init();
    // Forgets every pad.
    static void Reset();

    // Null for an index that is not registered.
    static Gamepad* getGamepadFromPlayerID(int32_t index);
    static bool pressed(int32_t index, int32_t code);
    static bool justPressed(int32_t index, int32_t code);
    static bool justReleased(int32_t index, int32_t code);
    static bool pressedOnAny(int32_t code);
    static bool justPressedOnAny(int32_t code);
    static bool justReleasedOnAny(int32_t code);
    // The axis value when it lies outside the dead zone, else 0 (0 for a pad
    // that is not registered).
    static double getAxis(int32_t index, int32_t axisNumber);

    // The listeners.
    static void onJoystickButtonDown(platform::events::JoystickEvent& event);
    static void onJoystickButtonUp(platform::events::JoystickEvent& event);
    static void onJoystickHatMove(platform::events::JoystickEvent& event);
    static void onJoystickAxisMove(platform::events::JoystickEvent& event);
    // A pad pulled out lets go of everything it held, so that a button held
    // at that moment does not stay held; it keeps its place in the registry.
    static void onJoystickDeviceRemoved(platform::events::JoystickEvent& event);
    // The frame shift.
    static void update();

private:
    static Gamepad& registerDevice(int32_t device);
    static void buttonDown(int32_t device, int32_t code);
    static void buttonUp(int32_t device, int32_t code);
};

}  // namespace utilities::controllers
