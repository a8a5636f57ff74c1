#pragma once
// A debug drawing surface that records its calls as text, one line per
// call ("lineStyle 0.1 ffc18e8e 1", "moveTo 0 0"), so tests can compare a
// drawer's exact call sequence. Numbers are written with up to ten
// significant digits, colours in hex.
//
// Install it for a test's scope with DebugRecorderInstall; the recorder of
// the last drawer made is `last()`.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Number.h"
#include "rigid/util/DebugSurface.h"

namespace testsupport::physics {

class DebugCallRecorder : public rigid::util::DebugSurface {
public:
    DebugCallRecorder(int32_t width, int32_t height) : width(width), height(height) {}

    int32_t width, height;
    std::vector<std::string> calls;

    static core::Ref<DebugSurface> make(int32_t width, int32_t height) {
        auto recorder = core::make<DebugCallRecorder>(width, height);
        lastMade() = recorder.get();
        return recorder;
    }
    static DebugCallRecorder*& lastMade() {
        static DebugCallRecorder* recorder = nullptr;
        return recorder;
    }

    core::Ref<core::Object> display() override { return core::Ref<core::Object>(this); }
    void clear() override { calls.emplace_back("clear"); }
    void lineStyle(double thickness, uint32_t colour, double alpha) override {
        calls.push_back("lineStyle " + num(thickness) + " " + hex(colour) + " " + num(alpha));
    }
    void beginFill(uint32_t colour, double alpha) override {
        calls.push_back("beginFill " + hex(colour) + " " + num(alpha));
    }
    void endFill() override { calls.emplace_back("endFill"); }
    void moveTo(double x, double y) override { calls.push_back("moveTo " + num(x) + " " + num(y)); }
    void lineTo(double x, double y) override { calls.push_back("lineTo " + num(x) + " " + num(y)); }
    void curveTo(double cx, double cy, double ax, double ay) override {
        calls.push_back("curveTo " + num(cx) + " " + num(cy) + " " + num(ax) + " " + num(ay));
    }
    void drawCircle(double x, double y, double radius) override {
        calls.push_back("drawCircle " + num(x) + " " + num(y) + " " + num(radius));
    }
    void drawRect(double x, double y, double w, double h) override {
        calls.push_back("drawRect " + num(x) + " " + num(y) + " " + num(w) + " " + num(h));
    }

    // The calls since the last take, which are then forgotten.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    static std::string num(double v) {
        // -0 reads as 0: the sign of a zero is no part of a picture.
        if (v == 0) v = 0;
        return core::formatFloat(v);
    }
    static std::string hex(uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", v);
        return text;
    }
};

// Installs the recorder as the debug surface maker, and puts back what was
// installed before when it goes.
class DebugRecorderInstall {
public:
    DebugRecorderInstall() : _previous(rigid::util::DebugSurface::installed()) {
        rigid::util::DebugSurface::install(&DebugCallRecorder::make);
    }
    ~DebugRecorderInstall() { rigid::util::DebugSurface::install(_previous); }
    DebugRecorderInstall(const DebugRecorderInstall&) = delete;
    DebugRecorderInstall& operator=(const DebugRecorderInstall&) = delete;

private:
    rigid::util::DebugSurface::Maker _previous;
};

}  // namespace testsupport::physics
