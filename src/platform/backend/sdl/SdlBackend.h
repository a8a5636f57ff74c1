#pragma once
// The real window, over the window system library.
//
// Frames are drawn in software, which is too slow at full-HD sizes, so the
// stage works in "stage pixels": the drawable size divided by an integer
// factor k = max(1, min(floor(w / authored width), floor(h / authored
// height))). The frame is shown scaled up by k (nearest neighbour) and
// centred; a frame of another size (the one frame after a resize) is fitted
// with its aspect kept. Keyboard, focus, resize, joystick and game-controller
// events (with hot-plug) reach the stage as its events.

#include <cstdint>
#include <memory>

#include "platform/system/Backend.h"

namespace platform::system {

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    bool openWindow(const WindowAttributes& attributes) override;
    uint64_t nowMs() override;
    bool pumpEvents(display::Stage& stage) override;
    void present(const display::BitmapData& frame, const display::Stage& stage) override;
    void waitForNextFrame(double frameRate) override;
    void setFullScreen(bool fullScreen) override;
    void close() override;

    // The factor k between window pixels and stage pixels.
    static int32_t pixelFactor(int32_t drawableWidth, int32_t drawableHeight, int32_t authoredWidth,
                               int32_t authoredHeight);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::system
