#pragma once
// One connected joystick or game controller, turning its raw input into the
// stage's joystick events.
//
// A raw joystick keeps the device's own numbering of buttons, axes and hats.
// A recognised game controller is reported in the numbering the input mapping
// expects: buttons A 0, B 1, X 2, Y 3, left shoulder 4, right shoulder 5,
// left stick 6, right stick 7, start 8, back 9, guide 10 (others from 11);
// axes left stick x 0 and y 1, both triggers on axis 2 (left trigger towards
// +1, right trigger towards -1), right stick y 3 and x 4; the directional pad
// as hat 0 (y < 0 is up). Every "axisMove" carries the device's current value
// of every axis.
//
// Plain integers in (the window system's values) so that tests need no
// device.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/events/Event.h"

namespace platform::system {

class PadInput {
public:
    using Sink = std::function<void(events::JoystickEvent&)>;

    // `device` is the number the events carry; `axisCount` the raw axes of a
    // joystick (ignored for a controller, which has its five).
    PadInput(int32_t device, bool controller, int32_t axisCount);

    int32_t device() const noexcept { return _device; }
    bool controller() const noexcept { return _controller; }
    const std::vector<double>& axes() const noexcept { return _axes; }

    // Raw joystick input.
    void joystickAxis(int32_t axis, int16_t value, const Sink& sink);
    void joystickButton(int32_t button, bool down, const Sink& sink);
    // `hatBits`: up 1, right 2, down 4, left 8.
    void joystickHat(int32_t hat, uint8_t hatBits, const Sink& sink);

    // Game-controller input (the window system's controller axis and button
    // numbers).
    void controllerAxis(int32_t axis, int16_t value, const Sink& sink);
    void controllerButton(int32_t button, bool down, const Sink& sink);

    // The controller button's number in the events, or -1 for the pad's
    // directions (reported as hat 0).
    static int32_t controllerButtonId(int32_t button);
    // A stick value in -1..1 (the most negative raw value is clamped).
    static double stickValue(int16_t value);

private:
    void sendAxis(int32_t id, double value, const Sink& sink);
    void sendHat(int32_t hat, double x, double y, const Sink& sink);

    int32_t _device;
    bool _controller;
    std::vector<double> _axes;
    // Controller triggers, each 0..1, combined on axis 2.
    double _leftTrigger = 0, _rightTrigger = 0;
    // Controller directional pad: up, down, left, right.
    bool _dpad[4] = {false, false, false, false};
};

}  // namespace platform::system
