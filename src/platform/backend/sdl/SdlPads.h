#pragma once
// The joysticks and game controllers connected now, opened as they are
// plugged in and closed as they are pulled out.
//
// Each device gets the lowest number no connected device carries, so a pad
// plugged back in after being pulled out gets its old number again (and with
// it its place in the game's pad registry). A device the window system
// recognises as a game controller is read through the controller interface
// only, so its input is not reported twice.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/sdl/PadInput.h"
#include "platform/display/Stage.h"

union SDL_Event;

namespace platform::system {

class SdlPads {
public:
    SdlPads();
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // Handles a device event; false when the event is not about pads.
    bool handle(const SDL_Event& event, display::Stage& stage);
    void closeAll();

private:
    struct Device;
    Device* find(int32_t instanceId);
    void open(int32_t deviceIndex, display::Stage& stage);
    void remove(int32_t instanceId, display::Stage& stage);
    int32_t freeNumber() const;

    std::vector<std::unique_ptr<Device>> _devices;
};

}  // namespace platform::system
