#pragma once
// What a backend gives the frame loop: a clock, a window to show frames in,
// and the device events it turns into stage events.

#include <cstdint>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/system/Application.h"

namespace platform::system {

class Backend {
public:
    virtual ~Backend() = default;

    // Makes the window (or its headless stand-in). Answers an empty text, or
    // why no window could be opened, said to the person who started the
    // program (with what to do about it, where there is something).
    virtual std::string openWindow(const WindowAttributes& attributes) = 0;
    // Milliseconds since the backend started; never decreases.
    virtual uint64_t nowMs() = 0;
    // Reads pending device events and dispatches them to the stage
    // (keyboard, joystick, focus, resize). Answers false when the user asked
    // to close the window.
    virtual bool pumpEvents(display::Stage& stage) = 0;
    // Shows a rendered frame (window-sized, stage drawn through its scale mode).
    virtual void present(const display::BitmapData& frame, const display::Stage& stage) = 0;
    // Waits until the next frame is due at the given frame rate.
    virtual void waitForNextFrame(double frameRate) = 0;
    // Follows the stage's display state (full screen or a window).
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual void close() = 0;
};

}  // namespace platform::system
