/*
 * Keeps the pads that are open and turns the window system's pad events into joystick events on
 * the stage. Added and removed events change the device list and are announced from here; input
 * events are matched to a device by instance id and go to its PadInput with a sink that dispatches
 * on the stage. Two numbers are in play: the instance id finds a device, while the number from
 * freeNumber is the one the added and removed events carry.
 */
#include "platform/backend/sdl/SdlPads.h"

#include <SDL2/SDL.h>

#include "platform/system/Application.h"

namespace platform::system {

struct SdlPads::Device {
    SDL_JoystickID instance;
    SDL_Joystick* joystick;          // owned when controller is null
    SDL_GameController* controller;  // owns its joystick when set
    PadInput input;

    // Closing a controller also releases its joystick, so just one of the two is closed. Device
    // has no destructor that does this: call it before dropping a device from the list. The nulls
    // make a second call harmless.
    void close() {
        if (controller)
            SDL_GameControllerClose(controller);
        else if (joystick)
            SDL_JoystickClose(joystick);
        controller = nullptr;
        joystick = nullptr;
    }
};

SdlPads::SdlPads() = default;
SdlPads::~SdlPads() { closeAll(); }

// Dispatches no DEVICE_REMOVED, as there is no stage to send it to.
void SdlPads::closeAll() {
    for (auto& d : _devices) d->close();
    _devices.clear();
}

SdlPads::Device* SdlPads::find(int32_t instanceId) {
    for (auto& d : _devices)
        if (d->instance == instanceId) return d.get();
    return nullptr;
}

// With 0 and 2 in use the answer is 1; with no devices it is 0.
int32_t SdlPads::freeNumber() const {
    for (int32_t n = 0;; ++n) {
        bool used = false;
        for (const auto& d : _devices) used = used || d->input.device() == n;
        if (!used) return n;
    }
}

void SdlPads::open(int32_t deviceIndex, display::Stage& stage) {
    // The window system announces a controller twice (as a joystick, then as
    // a controller); the second announcement finds it open already.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative id means the index no longer names a device.
    if (instance < 0 || find(instance)) return;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    if (SDL_IsGameController(deviceIndex)) {
        controller = SDL_GameControllerOpen(deviceIndex);
        if (controller) joystick = SDL_GameControllerGetJoystick(controller);
    }
    // Also reached when a controller fails to open: the pad is then read as a plain joystick.
    if (!controller) joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) {
        Application::traceAsProgram(std::string("could not open joystick ") + std::to_string(deviceIndex) + ": " +
                                    SDL_GetError());
        return;
    }
    const int32_t number = freeNumber();
    _devices.push_back(
        std::make_unique<Device>(Device{SDL_JoystickInstanceID(joystick), joystick, controller,
                                        PadInput(number, controller != nullptr, SDL_JoystickNumAxes(joystick))}));
    events::JoystickEvent added(events::JoystickEvent::DEVICE_ADDED);
    added.device = number;
    stage.dispatchEvent(added);
}

void SdlPads::remove(int32_t instanceId, display::Stage& stage) {
    for (size_t i = 0; i < _devices.size(); ++i) {
        if (_devices[i]->instance != instanceId) continue;
        // Read before the erase, which destroys the device.
        const int32_t number = _devices[i]->input.device();
        _devices[i]->close();
        _devices.erase(_devices.begin() + static_cast<std::ptrdiff_t>(i));
        events::JoystickEvent removed(events::JoystickEvent::DEVICE_REMOVED);
        removed.device = number;
        stage.dispatchEvent(removed);
        return;
    }
}

bool SdlPads::handle(const SDL_Event& event, display::Stage& stage) {
    const PadInput::Sink sink = [&stage](events::JoystickEvent& e) { stage.dispatchEvent(e); };
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
        case SDL_CONTROLLERDEVICEADDED:
            // For added events `which` is a device index, for the other events an instance id.
            // Both device event structs have the same layout, so jdevice serves either.
            open(event.jdevice.which, stage);
            return true;
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMOVED:
            // The second announcement of the same removal finds no device and dispatches nothing.
            remove(event.jdevice.which, stage);
            return true;
        case SDL_JOYAXISMOTION:
            // Events from a pad opened as a controller are dropped here but still count as
            // handled.
            if (Device* d = find(event.jaxis.which); d && !d->controller)
                d->input.joystickAxis(event.jaxis.axis, event.jaxis.value, sink);
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (Device* d = find(event.jbutton.which); d && !d->controller)
                d->input.joystickButton(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN, sink);
            return true;
        case SDL_JOYHATMOTION:
            if (Device* d = find(event.jhat.which); d && !d->controller)
                d->input.joystickHat(event.jhat.hat, event.jhat.value, sink);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Device* d = find(event.caxis.which); d && d->controller)
                d->input.controllerAxis(event.caxis.axis, event.caxis.value, sink);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Device* d = find(event.cbutton.which); d && d->controller)
                d->input.controllerButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, sink);
            return true;
        default:
            return false;
    }
}

}  // namespace platform::system
