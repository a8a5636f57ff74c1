#pragma once
// The real window, over the window system library.
//
// The stage is laid out (WindowLayout) for the drawable size the window
// really has, read every frame: a resize, a change of full-screen state or
// a high-density display may change it without an event. Full screen is
// asked of the window manager; where there is none (a bare X server), the
// window is made borderless and as large as its display instead, since a
// request nobody carries out would leave SDL believing in a size the window
// does not have. Keyboard, focus, resize, joystick and game-controller
// events (with hot-plug) reach the stage as its events.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Backend.h"

namespace platform::system {

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    std::string openWindow(const WindowAttributes& attributes) override;
    uint64_t nowMs() override;
    bool pumpEvents(display::Stage& stage) override;
    void present(const display::BitmapData& frame, const display::Stage& stage) override;
    void waitForNextFrame(double frameRate) override;
    void setFullScreen(bool fullScreen) override;
    void close() override;

    // How SDL's video start went wrong, with the settings that chose where
    // it looked: SDL_VIDEODRIVER's and DISPLAY's values (null when not
    // set), the video drivers SDL has, and SDL's error or, when
    // `showsNothing`, the name of the driver SDL started on, which draws
    // nowhere.
    struct VideoStart {
        const char* driverVariable = nullptr;
        const char* display = nullptr;
        std::vector<std::string> drivers;
        std::string reason;
        bool showsNothing = false;
    };
    // Why no window can be opened, said to the person who started the
    // program, with what to do. A driver the variable chose is the problem
    // whether or not a display is there: the text then names the variable,
    // which is what the person has to change.
    static std::string windowProblem(const VideoStart& start);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::system
