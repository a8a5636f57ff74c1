/*
 * Turns the stage's joystick events into per-device button and axis state, then answers queries
 * about it by pad index. The event handlers funnel through `buttonDown` and `buttonUp`, which
 * register an unknown device on the way and write only the current button table. `update` copies
 * that table into two older ones once per frame, and the edge queries compare the current table
 * with the oldest. `Init` must run with a stage present before any event arrives; queries made
 * before the first event find no pad and answer false or 0.
 */
#include "utilities/controllers/Controller.h"

#include <cmath>
#include <string>

#include "core/Number.h"
#include "orb/OrbG.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "states/ControllerTestState.h"

namespace utilities::controllers {

// The map owns the pads and the vector gives their numbers. Each device id in the map stands once
// in the vector, so the two must be filled and cleared together.
std::map<int32_t, core::Ref<Gamepad>> Controller::gamepads;
std::vector<int32_t> Controller::gamepadStack;

namespace {

using platform::events::Event;
using platform::events::JoystickEvent;

// Above the default, so that the frame shift runs before the engine's frame
// handler even when the engine subscribed first.
constexpr int32_t kShiftPriority = 1;

// Remembers which stage already carries the listeners, so that `Init` can tell a repeated call
// from a new stage.
struct Subscription {
    core::WeakRef<platform::display::Stage> stage;
};

Subscription& subscription() {
    static Subscription s;
    return s;
}

// The handler is a template argument, so the lambda captures nothing. An event of another class
// under the same type name is ignored.
template <void (*Handler)(JoystickEvent&)>
void listenJoystick(platform::display::Stage& stage, const char* type) {
    stage.addEventListener(type, [](Event& event) {
        if (auto* joystick = dynamic_cast<JoystickEvent*>(&event)) Handler(*joystick);
    });
}

// "[0,2]": the registered device ids, for the controller test screen's log.
std::string stackText() {
    std::string text = "[";
    for (size_t i = 0; i < Controller::gamepadStack.size(); ++i) {
        if (i) text += ",";
        text += core::formatInt(Controller::gamepadStack[i]);
    }
    return text + "]";
}

}  // namespace

void Controller::Init() {
    platform::display::Stage* stage = orb::OrbG::get_stage();
    Subscription& sub = subscription();
    // The platform gives every subscription an id of its own, so adding the
    // same handlers again would shift the pads twice per frame and hide every
    // edge: subscribe once per stage.
    if (stage && sub.stage.get() != stage) {
        sub.stage = stage;
        listenJoystick<&Controller::onJoystickAxisMove>(*stage, JoystickEvent::AXIS_MOVE);
        listenJoystick<&Controller::onJoystickButtonDown>(*stage, JoystickEvent::BUTTON_DOWN);
        listenJoystick<&Controller::onJoystickButtonUp>(*stage, JoystickEvent::BUTTON_UP);
        listenJoystick<&Controller::onJoystickHatMove>(*stage, JoystickEvent::HAT_MOVE);
        listenJoystick<&Controller::onJoystickDeviceRemoved>(*stage, JoystickEvent::DEVICE_REMOVED);
        stage->addEventListener(
            Event::ENTER_FRAME, [](Event&) { Controller::update(); }, kShiftPriority);
    }
    // Runs even without a stage or on a repeated call, so every `Init` restarts the pad numbering.
    Reset();
}

// Numbers are given afresh as devices send their next events, possibly in another order. A pointer
// obtained from `getGamepadFromPlayerID` must not be kept across this call.
void Controller::Reset() {
    gamepads.clear();
    gamepadStack.clear();
}

// Goes from index to device id to pad: with a stack of [2,0], index 0 is device 2. The registry
// keeps ownership of the result.
Gamepad* Controller::getGamepadFromPlayerID(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= gamepadStack.size()) return nullptr;
    auto found = gamepads.find(gamepadStack[static_cast<size_t>(index)]);
    return found == gamepads.end() ? nullptr : found->second.get();
}

bool Controller::pressed(int32_t index, int32_t code) {
    const Gamepad* pad = getGamepadFromPlayerID(index);
    return pad && pad->buttonPressed.get(code);
}

// True during the steps of one frame: after the first `update` following the press the oldest
// table still holds false, after the second it holds true.
bool Controller::justPressed(int32_t index, int32_t code) {
    const Gamepad* pad = getGamepadFromPlayerID(index);
    return pad && pad->buttonPressed.get(code) && !pad->buttonPressedLastLast.get(code);
}

bool Controller::justReleased(int32_t index, int32_t code) {
    const Gamepad* pad = getGamepadFromPlayerID(index);
    return pad && !pad->buttonPressed.get(code) && pad->buttonPressedLastLast.get(code);
}

bool Controller::pressedOnAny(int32_t code) {
    for (size_t i = 0; i < gamepadStack.size(); ++i)
        if (pressed(static_cast<int32_t>(i), code)) return true;
    return false;
}

// Each pad is judged alone, so a fresh press counts even while another pad already holds the same
// button.
bool Controller::justPressedOnAny(int32_t code) {
    for (size_t i = 0; i < gamepadStack.size(); ++i)
        if (justPressed(static_cast<int32_t>(i), code)) return true;
    return false;
}

bool Controller::justReleasedOnAny(int32_t code) {
    for (size_t i = 0; i < gamepadStack.size(); ++i)
        if (justReleased(static_cast<int32_t>(i), code)) return true;
    return false;
}

double Controller::getAxis(int32_t index, int32_t axisNumber) {
    const Gamepad* pad = getGamepadFromPlayerID(index);
    if (!pad) return 0;
    const double v = pad->axis.get(axisNumber);
    // The value is not rescaled: 0.45 gives 0, while 0.46 gives 0.46.
    return std::fabs(v) > STICK_DEADZONE ? v : 0;
}

Gamepad& Controller::registerDevice(int32_t device) {
    // Indexing inserts an empty reference for a new device, which is how the first event is
    // recognised. Map entries do not move, so the returned reference survives later registrations.
    core::Ref<Gamepad>& pad = gamepads[device];
    if (!pad) {
        gamepadStack.push_back(device);
        pad = core::make<Gamepad>();
    }
    return *pad;
}

// A code outside the pad's table (negative, or beyond any real button)
// registers the pad but sets no entry.
void Controller::buttonDown(int32_t device, int32_t code) {
    // Registering comes first so that the logged stack already includes this device.
    Gamepad& pad = registerDevice(device);
    states::ControllerTestState::debug("button " + core::formatInt(code) + " - gamepad " + core::formatInt(device) +
                                       " - stack " + stackText() + "\n");
    pad.buttonPressed.set(code, true);
}

// A release registers the device too, so even a centred stick or hat gives a pad its number.
void Controller::buttonUp(int32_t device, int32_t code) { registerDevice(device).buttonPressed.set(code, false); }

void Controller::onJoystickButtonDown(JoystickEvent& event) { buttonDown(event.device, event.id); }

void Controller::onJoystickButtonUp(JoystickEvent& event) { buttonUp(event.device, event.id); }

// The two directions are handled independently, so a diagonal of x = 1, y = -1 holds right and up
// together.
void Controller::onJoystickHatMove(JoystickEvent& event) {
    // Pressing one direction does not release the opposite one; only the
    // return to the centre releases both.
    const int32_t device = event.device;
    if (event.x == 0) {
        buttonUp(device, BUTTON_DPAD_LEFT);
        buttonUp(device, BUTTON_DPAD_RIGHT);
    } else if (event.x > 0) {
        buttonDown(device, BUTTON_DPAD_RIGHT);
    } else if (event.x < 0) {
        buttonDown(device, BUTTON_DPAD_LEFT);
    }
    if (event.y == 0) {
        buttonUp(device, BUTTON_DPAD_DOWN);
        buttonUp(device, BUTTON_DPAD_UP);
    } else if (event.y > 0) {
        buttonDown(device, BUTTON_DPAD_DOWN);
    } else if (event.y < 0) {
        buttonDown(device, BUTTON_DPAD_UP);
    }
}

void Controller::onJoystickAxisMove(JoystickEvent& event) {
    const int32_t device = event.device;
    Gamepad& pad = registerDevice(device);
    const size_t n = event.axis.size();
    // An axis the event does not carry reads as 0, which is centred for a stick.
    auto a = [&](size_t i) { return i < n ? event.axis[i] : 0.0; };
    constexpr double T = STICK_DEADZONE;
    auto within = [](double v) { return std::fabs(v) <= T; };

    // Raw values are stored, and `getAxis` applies the dead zone on reading. The trigger axes are
    // not stored here; they only become button codes.
    for (int32_t i : {AXIS_LS_X, AXIS_LS_Y, OUYA_AXIS_RS_X, OUYA_AXIS_RS_Y, XBOX_AXIS_RS_X, XBOX_AXIS_RS_Y})
        pad.axis.set(i, a(static_cast<size_t>(i)));

    // Left stick.
    const double lx = a(AXIS_LS_X);
    // Each side releases its opposite before pressing, so a stick thrown from -1 to 1 between two
    // events does not leave both directions held.
    if (within(lx)) {
        buttonUp(device, FAKE_BUTTON_LS_LEFT);
        buttonUp(device, FAKE_BUTTON_LS_RIGHT);
    } else if (lx > T) {
        buttonUp(device, FAKE_BUTTON_LS_LEFT);
        buttonDown(device, FAKE_BUTTON_LS_RIGHT);
    } else if (lx < -T) {
        buttonUp(device, FAKE_BUTTON_LS_RIGHT);
        buttonDown(device, FAKE_BUTTON_LS_LEFT);
    }
    const double ly = a(AXIS_LS_Y);
    if (within(ly)) {
        buttonUp(device, FAKE_BUTTON_LS_DOWN);
        buttonUp(device, FAKE_BUTTON_LS_UP);
    } else if (ly > T) {
        buttonUp(device, FAKE_BUTTON_LS_UP);
        buttonDown(device, FAKE_BUTTON_LS_DOWN);
    } else if (ly < -T) {
        buttonUp(device, FAKE_BUTTON_LS_DOWN);
        buttonDown(device, FAKE_BUTTON_LS_UP);
    }

    // Right stick: the two pad families put it on different axes.
    const double rx1 = a(OUYA_AXIS_RS_X), rx2 = a(XBOX_AXIS_RS_X);
    if (within(rx1) && within(rx2)) {
        buttonUp(device, FAKE_BUTTON_RS_LEFT);
        buttonUp(device, FAKE_BUTTON_RS_RIGHT);
    } else if (rx1 > T || rx2 > T) {
        buttonUp(device, FAKE_BUTTON_RS_LEFT);
        buttonDown(device, FAKE_BUTTON_RS_RIGHT);
    } else {
        buttonUp(device, FAKE_BUTTON_RS_RIGHT);
        buttonDown(device, FAKE_BUTTON_RS_LEFT);
    }
    const double ry1 = a(OUYA_AXIS_RS_Y), ry2 = a(XBOX_AXIS_RS_Y);
    if (within(ry1) && within(ry2)) {
        buttonUp(device, FAKE_BUTTON_RS_DOWN);
        buttonUp(device, FAKE_BUTTON_RS_UP);
    } else if (ry1 > T || ry2 > T) {
        buttonUp(device, FAKE_BUTTON_RS_UP);
        buttonDown(device, FAKE_BUTTON_RS_DOWN);
    } else {
        buttonUp(device, FAKE_BUTTON_RS_DOWN);
        buttonDown(device, FAKE_BUTTON_RS_UP);
    }

    // Triggers: separate axes 17 and 18 (resting at -1) where the pad has
    // them, else both on axis 2.
    constexpr double C = TRIGGER_REST;
    const double l2 = a(OUYA_AXIS_L2), r2 = a(OUYA_AXIS_R2);
    // Axis 17 exists from 18 values on, axis 18 from 19. The counts are needed because a missing
    // axis reads 0, which lies above the resting limit and would look like a pull.
    const bool hasL2 = n >= 18, hasR2 = n >= 19;
    if (hasR2 && r2 < C) buttonUp(device, FAKE_TRIGGER_BUTTON_R);
    if (hasL2 && l2 < C) buttonUp(device, FAKE_TRIGGER_BUTTON_L);
    // Without a separate axis the press is provisional, and axis 2 settles it below. With 6 axes
    // and t = 0 both triggers go down here and up again within this call; `update` does not run in
    // between, so no edge appears.
    if (!hasL2 || l2 >= C) buttonDown(device, FAKE_TRIGGER_BUTTON_L);
    if (!hasR2 || r2 >= C) buttonDown(device, FAKE_TRIGGER_BUTTON_R);
    // A nonzero value shows that the separate axis is in use, so its result stands: l2 = -1 and r2
    // = 0.2 leave L up and R down. If both read exactly 0, axis 2 decides.
    if (hasL2 && l2 != 0) return;
    if (hasR2 && r2 != 0) return;
    const double t = a(XBOX_AXIS_TRIGGER);
    // One axis carries both triggers, positive for L and negative for R: 0.7 holds L and releases
    // R.
    if (within(t)) {
        buttonUp(device, FAKE_TRIGGER_BUTTON_L);
        buttonUp(device, FAKE_TRIGGER_BUTTON_R);
    } else if (t > T) {
        buttonUp(device, FAKE_TRIGGER_BUTTON_R);
        buttonDown(device, FAKE_TRIGGER_BUTTON_L);
    } else if (t < -T) {
        buttonUp(device, FAKE_TRIGGER_BUTTON_L);
        buttonDown(device, FAKE_TRIGGER_BUTTON_R);
    }
}

void Controller::onJoystickDeviceRemoved(JoystickEvent& event) {
    // Looked up without registering, so the removal of a device that never sent input does not
    // take a pad number.
    auto found = gamepads.find(event.device);
    if (found == gamepads.end()) return;
    LenientArray<bool>& held = found->second->buttonPressed;
    // Only the current table is cleared. The older ones still hold the press, so `justReleased`
    // reports these buttons after the next `update`.
    for (int32_t code = 0; code < held.length(); ++code) held.set(code, false);
}

void Controller::update() {
    for (auto& [device, pad] : gamepads) {
        if (!pad) continue;
        for (int32_t j = 0; j < pad->buttonPressed.length(); ++j) {
            // The oldest table must be written first; in the other order both would equal the
            // current state and no edge would ever show. For a new press, the tables (current,
            // last, oldest) go from true, false, false to true, true, false, then to true, true,
            // true a frame later.
            pad->buttonPressedLastLast.set(j, pad->buttonPressedLast.get(j));
            pad->buttonPressedLast.set(j, pad->buttonPressed.get(j));
        }
    }
}

}  // namespace utilities::controllers
