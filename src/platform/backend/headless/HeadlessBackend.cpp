/*
 * Stands in for a window and its devices, fed by a script of input and a clock. Each pumpEvents
 * takes the next frame number, delivers the scripted items due by then to the stage, and fits the
 * stage to the reported drawable. present then counts the frame and, when asked, copies it, and
 * waitForNextFrame tells the clock. The public queue methods wrap their input in a function for
 * the one script, so items of different kinds keep their order.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Trace.h"
#include "platform/display/PngCodec.h"
#include "platform/events/Event.h"

namespace platform::system {

namespace {
// A frame rate the loop cannot wait by (zero, negative, NaN) counts as 60.
double usableRate(double frameRate) { return frameRate > 0 && std::isfinite(frameRate) ? frameRate : 60.0; }
}  // namespace

double FrameStepClock::exactMs() const {
    return _rate > 0 ? _baseMs + static_cast<double>(_framesAtRate) * 1000.0 / _rate : _baseMs;
}

uint64_t FrameStepClock::nowMs() const { return static_cast<uint64_t>(std::floor(exactMs())); }

void FrameStepClock::frameWaited(double frameRate) {
    const double rate = usableRate(frameRate);
    if (rate != _rate) {
        // Taken before the rate and count change, as exactMs reads both. After three frames at 60
        // the base becomes 50, so the first wait at 30 ends at 83 ms.
        _baseMs = exactMs();
        _rate = rate;
        _framesAtRate = 0;
    }
    ++_framesAtRate;
}

HeadlessBackend::HeadlessBackend(std::shared_ptr<HeadlessClock> clock)
    : _clock(clock ? std::move(clock) : std::make_shared<FrameStepClock>()) {}

HeadlessBackend::~HeadlessBackend() = default;

std::string HeadlessBackend::openWindow(const WindowAttributes& attributes) {
    _open = true;
    _authoredWidth = attributes.width;
    _authoredHeight = attributes.height;
    _fullScreen = attributes.fullscreen;
    return std::string();
}

uint64_t HeadlessBackend::nowMs() { return _clock->nowMs(); }

bool HeadlessBackend::pumpEvents(display::Stage& stage) {
    const uint64_t frame = _framesPumped++;
    bool open = true;
    // Deliveries may queue more input; those for this frame run in this pass.
    for (size_t i = 0; i < _script.size();) {
        if (_script[i].frame > frame) {
            ++i;
            continue;
        }
        // Taken out of the script before it runs, since a delivery may queue more and so move the
        // vector's storage. i stays put, because the next item has slid into its place.
        Scripted item = std::move(_script[i]);
        _script.erase(_script.begin() + static_cast<std::ptrdiff_t>(i));
        // A close does not end the pass: the frame's other items still arrive.
        if (!item.deliver(stage)) open = false;
    }
    // Laid out after the script, so a reported drawable wins over a resize queued for the same
    // frame.
    if (_drawableWidth > 0) {
        const WindowLayout layout = WindowLayout::fit(_drawableWidth, _drawableHeight, _authoredWidth, _authoredHeight);
        if (layout.stageWidth != stage.windowWidth() || layout.stageHeight != stage.windowHeight())
            stage.setWindowSize(layout.stageWidth, layout.stageHeight);
    }
    return open;
}

void HeadlessBackend::reportDrawableSize(int32_t width, int32_t height) {
    // At least 1, because a width of 0 means that no drawable was reported.
    _drawableWidth = std::max(width, 1);
    _drawableHeight = std::max(height, 1);
}

void HeadlessBackend::present(const display::BitmapData& frame, const display::Stage&) {
    ++_framesPresented;
    if (_drawableWidth > 0)
        _lastPlacement = WindowLayout::fit(_drawableWidth, _drawableHeight, _authoredWidth, _authoredHeight)
                             .place(frame.get_width(), frame.get_height());
    if (!_keepFrames) return;
    const int32_t w = frame.get_width(), h = frame.get_height();
    // The bitmap is reused while the size holds, so a reference taken from lastFrame sees its
    // pixels replaced by the next kept frame.
    if (!_lastFrame || _lastFrame->get_width() != w || _lastFrame->get_height() != h)
        _lastFrame = core::make<display::BitmapData>(w, h, frame.get_transparent(), 0);
    if (frame.data() && _lastFrame->data())
        std::memcpy(_lastFrame->data(), frame.data(), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
}

void HeadlessBackend::waitForNextFrame(double frameRate) { _clock->frameWaited(frameRate); }

void HeadlessBackend::setFullScreen(bool fullScreen) { _fullScreen = fullScreen; }

void HeadlessBackend::close() { _open = false; }

void HeadlessBackend::queue(uint64_t frame, std::function<bool(display::Stage&)> deliver) {
    _script.push_back({frame, std::move(deliver)});
}

void HeadlessBackend::queueKey(uint64_t frame, bool down, uint32_t keyCode, uint32_t charCode) {
    // Captures by value, since the event is built only when the frame comes and the arguments are
    // gone by then.
    queue(frame, [=](display::Stage& stage) {
        events::KeyboardEvent event(down ? events::KeyboardEvent::KEY_DOWN : events::KeyboardEvent::KEY_UP, charCode,
                                    keyCode);
        stage.dispatchEvent(event);
        return true;
    });
}

void HeadlessBackend::queueJoystick(uint64_t frame, const std::string& type, int32_t device, int32_t id, double x,
                                    double y, std::vector<double> axis) {
    queue(frame, [=](display::Stage& stage) {
        events::JoystickEvent event(type);
        event.device = device;
        event.id = id;
        event.x = x;
        event.y = y;
        event.axis = axis;
        stage.dispatchEvent(event);
        return true;
    });
}

void HeadlessBackend::queueFocus(uint64_t frame, bool focusIn) {
    queue(frame, [=](display::Stage& stage) {
        events::FocusEvent event(focusIn ? events::FocusEvent::FOCUS_IN : events::FocusEvent::FOCUS_OUT);
        stage.dispatchEvent(event);
        return true;
    });
}

void HeadlessBackend::queueResize(uint64_t frame, int32_t width, int32_t height) {
    queue(frame, [=](display::Stage& stage) {
        stage.setWindowSize(width, height);
        return true;
    });
}

void HeadlessBackend::queueMouseMove(uint64_t frame, double x, double y) {
    queue(frame, [=](display::Stage& stage) {
        stage.pointerMoved(x, y);
        return true;
    });
}

void HeadlessBackend::queueMouseButton(uint64_t frame, bool down, double x, double y) {
    queue(frame, [=](display::Stage& stage) {
        stage.pointerButton(down, x, y);
        return true;
    });
}

void HeadlessBackend::queueMouseLeave(uint64_t frame) {
    queue(frame, [](display::Stage& stage) {
        stage.pointerLeft();
        return true;
    });
}

void HeadlessBackend::queueClose(uint64_t frame) {
    // Touches nothing on the stage; the false answer is what makes pumpEvents report the close.
    queue(frame, [](display::Stage&) { return false; });
}

bool HeadlessBackend::saveLastFrame(const std::string& path) const {
    // A frame kept earlier can still be saved after keepFrames is turned off.
    if (!_lastFrame) {
        core::trace("headless: no frame was kept (keepFrames) and presented; nothing to save to " + path);
        return false;
    }
    return display::PngCodec::save(*_lastFrame, path);
}

}  // namespace platform::system
