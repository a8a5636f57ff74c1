#include "platform/backend/sdl/PadInput.h"

#include <algorithm>

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_joystick.h>

namespace platform::system {

namespace {
constexpr int32_t kControllerAxes = 5;
constexpr int32_t kAxisLeftX = 0, kAxisLeftY = 1, kAxisTriggers = 2, kAxisRightY = 3, kAxisRightX = 4;
// More axes than any real device has: a bad count from a driver must not make
// a huge array.
constexpr int32_t kMaxAxes = 64;
}  // namespace

PadInput::PadInput(int32_t device, bool controller, int32_t axisCount)
    : _device(device), _controller(controller),
      _axes(static_cast<size_t>(controller ? kControllerAxes : std::clamp(axisCount, 0, kMaxAxes)), 0.0) {}

double PadInput::stickValue(int16_t value) { return std::max(-1.0, static_cast<double>(value) / 32767.0); }

int32_t PadInput::controllerButtonId(int32_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return 0;
        case SDL_CONTROLLER_BUTTON_B: return 1;
        case SDL_CONTROLLER_BUTTON_X: return 2;
        case SDL_CONTROLLER_BUTTON_Y: return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 6;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 7;
        case SDL_CONTROLLER_BUTTON_START: return 8;
        case SDL_CONTROLLER_BUTTON_BACK: return 9;
        case SDL_CONTROLLER_BUTTON_GUIDE: return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return -1;
        default: return button < 0 ? -2 : 11 + (button - SDL_CONTROLLER_BUTTON_MISC1);
    }
}

void PadInput::sendAxis(int32_t id, double value, const Sink& sink) {
    if (id < 0) return;
    if (static_cast<size_t>(id) >= _axes.size()) {
        if (id >= kMaxAxes) return;
        _axes.resize(static_cast<size_t>(id) + 1, 0.0);
    }
    _axes[static_cast<size_t>(id)] = value;
    events::JoystickEvent event(events::JoystickEvent::AXIS_MOVE);
    event.device = _device;
    event.id = id;
    event.x = value;
    event.axis = _axes;
    sink(event);
}

void PadInput::sendHat(int32_t hat, double x, double y, const Sink& sink) {
    events::JoystickEvent event(events::JoystickEvent::HAT_MOVE);
    event.device = _device;
    event.id = hat;
    event.x = x;
    event.y = y;
    sink(event);
}

void PadInput::joystickAxis(int32_t axis, int16_t value, const Sink& sink) { sendAxis(axis, stickValue(value), sink); }

void PadInput::joystickButton(int32_t button, bool down, const Sink& sink) {
    events::JoystickEvent event(down ? events::JoystickEvent::BUTTON_DOWN : events::JoystickEvent::BUTTON_UP);
    event.device = _device;
    event.id = button;
    sink(event);
}

void PadInput::joystickHat(int32_t hat, uint8_t hatBits, const Sink& sink) {
    const double x = (hatBits & SDL_HAT_RIGHT) ? 1 : (hatBits & SDL_HAT_LEFT) ? -1 : 0;
    const double y = (hatBits & SDL_HAT_DOWN) ? 1 : (hatBits & SDL_HAT_UP) ? -1 : 0;
    sendHat(hat, x, y, sink);
}

void PadInput::controllerAxis(int32_t axis, int16_t value, const Sink& sink) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: sendAxis(kAxisLeftX, stickValue(value), sink); break;
        case SDL_CONTROLLER_AXIS_LEFTY: sendAxis(kAxisLeftY, stickValue(value), sink); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: sendAxis(kAxisRightX, stickValue(value), sink); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: sendAxis(kAxisRightY, stickValue(value), sink); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            const double pull = std::clamp(static_cast<double>(value) / 32767.0, 0.0, 1.0);
            (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? _leftTrigger : _rightTrigger) = pull;
            sendAxis(kAxisTriggers, _leftTrigger - _rightTrigger, sink);
            break;
        }
        default: break;
    }
}

void PadInput::controllerButton(int32_t button, bool down, const Sink& sink) {
    const int32_t id = controllerButtonId(button);
    if (id >= 0) {
        joystickButton(id, down, sink);
        return;
    }
    if (id != -1) return;
    _dpad[button - SDL_CONTROLLER_BUTTON_DPAD_UP] = down;
    const double x = _dpad[3] ? 1 : _dpad[2] ? -1 : 0;
    const double y = _dpad[1] ? 1 : _dpad[0] ? -1 : 0;
    sendHat(0, x, y, sink);
}

}  // namespace platform::system
