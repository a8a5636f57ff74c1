#pragma once
// A backend without a window or devices, for tests and for running the real
// program on a machine without a display.
//
// Its clock is injectable: a ManualClock that the test advances, or by default
// a FrameStepClock that moves on by 1000 / frame rate ms each time the loop
// waits for the next frame, so a headless run is deterministic and never
// sleeps. Input is scripted: a test queues key, joystick, focus, resize and
// close events and the pointer for a given frame (frames count from 0, one per pumpEvents),
// and they reach the stage at the start of that frame, in queue order. When
// asked (keepFrames), the last presented frame is copied so a test can read
// it or save it as a PNG; a run that saves no picture pays for no copy.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Backend.h"
#include "platform/system/WindowLayout.h"

namespace platform::system {

class HeadlessClock {
public:
    virtual ~HeadlessClock() = default;
    virtual uint64_t nowMs() const = 0;
    // The frame loop waits for the next frame at this rate.
    virtual void frameWaited(double frameRate) = 0;
};

// Moves only when the test says so.
class ManualClock : public HeadlessClock {
public:
    uint64_t nowMs() const override { return _now; }
    void frameWaited(double) override {}
    void advance(uint64_t ms) { _now += ms; }
    // Sets the time; a value earlier than the current one is ignored, since
    // the clock never goes back.
    void set(uint64_t ms) {
        if (ms > _now) _now = ms;
    }

private:
    uint64_t _now = 0;
};

// At a steady frame rate, frame n (from 0) starts at floor(n * 1000 / rate)
// ms, without the drift that adding a rounded step each frame would build up.
class FrameStepClock : public HeadlessClock {
public:
    uint64_t nowMs() const override;
    void frameWaited(double frameRate) override;

private:
    double exactMs() const;
    // Time at the last change of frame rate, and frames waited since.
    double _baseMs = 0;
    double _rate = 0;
    uint64_t _framesAtRate = 0;
};

class HeadlessBackend : public Backend {
public:
    // Without a clock, a FrameStepClock.
    explicit HeadlessBackend(std::shared_ptr<HeadlessClock> clock = nullptr);
    ~HeadlessBackend() override;

    std::string openWindow(const WindowAttributes& attributes) override;
    uint64_t nowMs() override;
    bool pumpEvents(display::Stage& stage) override;
    void present(const display::BitmapData& frame, const display::Stage& stage) override;
    void waitForNextFrame(double frameRate) override;
    void setFullScreen(bool fullScreen) override;
    void close() override;

    // Scripted input, delivered at the start of frame `frame`.
    void queueKey(uint64_t frame, bool down, uint32_t keyCode, uint32_t charCode = 0);
    // type is one of the JoystickEvent types; `axis` is the device's current
    // axis values for "axisMove".
    void queueJoystick(uint64_t frame, const std::string& type, int32_t device, int32_t id, double x = 0, double y = 0,
                       std::vector<double> axis = {});
    void queueFocus(uint64_t frame, bool focusIn);
    void queueResize(uint64_t frame, int32_t width, int32_t height);
    // The pointer moves to, or its main button goes down or up at, a point
    // of the window in stage pixels (the units of queueResize).
    void queueMouseMove(uint64_t frame, double x, double y);
    void queueMouseButton(uint64_t frame, bool down, double x, double y);
    // The pointer leaves the window.
    void queueMouseLeave(uint64_t frame);
    // The user closes the window at that frame (pumpEvents answers false).
    void queueClose(uint64_t frame);
    // From the next frame on, the window has a drawable of this many pixels,
    // whatever size was asked for (as a window system may decide): the stage
    // is laid out for it as a real window is (WindowLayout), and each
    // presented frame's place in it is kept for lastPlacement. Without it,
    // the stage keeps the size it is given (queueResize).
    void reportDrawableSize(int32_t width, int32_t height);
    // Where the last presented frame went in the reported drawable.
    WindowRect lastPlacement() const noexcept { return _lastPlacement; }

    // Frames pumped so far (the index of the next frame).
    uint64_t framesPumped() const noexcept { return _framesPumped; }
    uint64_t framesPresented() const noexcept { return _framesPresented; }
    // From now on, each presented frame is copied for lastFrame and
    // saveLastFrame (off at first).
    void keepFrames(bool keep) noexcept { _keepFrames = keep; }
    // A copy of the last frame presented while frames were kept, or null.
    const core::Ref<display::BitmapData>& lastFrame() const noexcept { return _lastFrame; }
    // Saves lastFrame as a PNG; false (and a trace line) when there is none
    // or it cannot be written.
    bool saveLastFrame(const std::string& path) const;
    bool fullScreen() const noexcept { return _fullScreen; }
    bool isOpen() const noexcept { return _open; }
    HeadlessClock& clock() noexcept { return *_clock; }

private:
    struct Scripted {
        uint64_t frame;
        // Answers false when the script closes the window.
        std::function<bool(display::Stage&)> deliver;
    };
    void queue(uint64_t frame, std::function<bool(display::Stage&)> deliver);

    std::shared_ptr<HeadlessClock> _clock;
    std::vector<Scripted> _script;
    core::Ref<display::BitmapData> _lastFrame;
    uint64_t _framesPumped = 0;
    uint64_t _framesPresented = 0;
    int32_t _authoredWidth = 0, _authoredHeight = 0;
    // 0 until reportDrawableSize.
    int32_t _drawableWidth = 0, _drawableHeight = 0;
    WindowRect _lastPlacement;
    bool _open = false;
    bool _fullScreen = false;
    bool _keepFrames = false;
};

}  // namespace platform::system
