#pragma once
// How the frame fills a window whose drawable size is whatever the window
// system gave it (which may differ from the size asked for: a window manager
// that ignores a request, a display without one, a tiling layout).
//
// The stage keeps the size the program was authored for (its picture is
// made for that size), and the window shows it scaled up by the largest
// whole factor k that fits, k = max(1, min(floor(w / authored width),
// floor(h / authored height))), nearest neighbour and centred: every stage
// pixel becomes k x k window pixels, so lines keep one width and text stays
// sharp. The rest of the window is border. A window smaller than the
// authored size shows the picture at 1x, centred, with its edges cut off
// equally on both sides (a fraction of 1x would make text unreadable). A
// frame of another size (a stage whose size the program changed) is fitted
// with its aspect kept. Backends lay their window out with it; it is a
// value, owned by whoever asks.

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
    // The stage's window size, in stage pixels: the authored size.
    int32_t stageWidth = 1, stageHeight = 1;

    // The layout for a drawable of the given size (an empty one counts as
    // one pixel) and the size the program was authored for.
    static WindowLayout fit(int32_t drawableWidth, int32_t drawableHeight, int32_t authoredWidth,
                            int32_t authoredHeight);

    // Where a frame of the given size goes, in window pixels (it may reach
    // past the drawable's edges).
    WindowRect place(int32_t frameWidth, int32_t frameHeight) const;
    // The point of the stage-sized frame (stageWidth x stageHeight) under a
    // point of the drawable, in stage pixels; outside the frame it goes on
    // along the same scale.
    void drawableToStage(double drawableX, double drawableY, double& stageX, double& stageY) const;
};

}  // namespace platform::system
