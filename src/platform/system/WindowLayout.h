#pragma once
// How the frame fills a window whose drawable size is whatever the window
// system gave it (which may differ from the size asked for: a window manager
// that ignores a request, a display without one, a tiling layout).
//
// Frames are drawn in software, which is too slow at full-HD sizes, so the
// stage works in "stage pixels": the drawable size divided by a whole factor
// k = max(1, min(floor(w / authored width), floor(h / authored height))).
// The frame is shown scaled up by k (nearest neighbour) and centred; a frame
// of another size (the one frame after a resize) is fitted with its aspect
// kept. Backends lay their window out with it; it is a value, owned by
// whoever asks.

#include <cstdint>

namespace platform::system {

struct WindowRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowLayout {
    int32_t drawableWidth = 1, drawableHeight = 1;
    // Window pixels per stage pixel.
    int32_t factor = 1;
    // The stage's window size, in stage pixels.
    int32_t stageWidth = 1, stageHeight = 1;

    // The layout for a drawable of the given size (an empty one counts as
    // one pixel) and the size the program was authored for.
    static WindowLayout fit(int32_t drawableWidth, int32_t drawableHeight, int32_t authoredWidth,
                            int32_t authoredHeight);

    // Where a frame of the given size goes, in window pixels.
    WindowRect place(int32_t frameWidth, int32_t frameHeight) const;
    // The point of the stage-sized frame (stageWidth x stageHeight) under a
    // point of the drawable, in stage pixels; outside the frame it goes on
    // along the same scale.
    void drawableToStage(double drawableX, double drawableY, double& stageX, double& stageY) const;
};

}  // namespace platform::system
