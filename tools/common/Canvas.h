#pragma once
// A picture being drawn by an asset tool: pixel art on a platform bitmap.
//
// Single pixels, runs and rectangles are set directly; shapes (ellipses,
// polygons, rounded boxes) go through the platform's vector Graphics and
// renderer, and text through a TextField in the game's pixel font. Pixel art
// wants hard edges, so shapes and text are rendered into a scratch bitmap
// whose coverage is cut at one half before it is laid over the picture: a
// pixel is either painted or not, as a hand-drawn sprite would be.
//
// Colours are 0xAARRGGBB. A Canvas owns its bitmap; copies share nothing.

#include <cstdint>
#include <functional>
#include <string>

#include "core/Object.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"

namespace tools {

enum class TextAlign { Left, Center, Right };

class Canvas {
public:
    Canvas(int32_t width, int32_t height, uint32_t fill = 0);
    Canvas(const Canvas& other);
    Canvas& operator=(const Canvas& other);

    int32_t width() const noexcept { return _width; }
    int32_t height() const noexcept { return _height; }
    platform::display::BitmapData& bitmap() noexcept { return *_bitmap; }
    const platform::display::BitmapData& bitmap() const noexcept { return *_bitmap; }

    // 0 outside the picture.
    uint32_t get(int32_t x, int32_t y) const noexcept;
    // Replaces a pixel; outside the picture nothing happens.
    void set(int32_t x, int32_t y, uint32_t argb) noexcept;
    // Lays a colour over a pixel by its alpha.
    void blend(int32_t x, int32_t y, uint32_t argb) noexcept;
    // Sets a pixel only where the picture is still transparent.
    void under(int32_t x, int32_t y, uint32_t argb) noexcept;

    void rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb);
    void frame(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb);
    void hline(int32_t x0, int32_t x1, int32_t y, uint32_t argb);
    void vline(int32_t x, int32_t y0, int32_t y1, uint32_t argb);
    // A one-pixel line between pixel centres (every step touches one pixel).
    void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);
    void clear(uint32_t argb = 0);

    // Vector shapes with hard edges, in pixel coordinates (a pixel's centre
    // is at +0.5). `blendOver` lays the colour over what is there by its
    // alpha; otherwise the covered pixels are replaced.
    void shape(const std::function<void(platform::display::Graphics&)>& draw, bool blendOver = true);
    void ellipse(double cx, double cy, double rx, double ry, uint32_t argb);
    void circle(double cx, double cy, double r, uint32_t argb) { ellipse(cx, cy, r, r, argb); }
    void ring(double cx, double cy, double r, double thickness, uint32_t argb);
    void roundRect(double x, double y, double w, double h, double radius, uint32_t argb);
    void polygon(std::initializer_list<std::pair<double, double>> points, uint32_t argb);

    // Text in the game's pixel font (sizes that are multiples of 8 stay
    // sharp). The text starts at x (or is centred on it, or ends at it), with
    // the top of the line at y. Answers the width of the text in pixels.
    int32_t text(int32_t x, int32_t y, const std::string& text, double size, uint32_t argb,
                 TextAlign align = TextAlign::Left);
    // The width the text would take.
    static int32_t textWidth(const std::string& text, double size);

    // A one-pixel border of `argb` around every painted pixel (4-neighbours;
    // with `diagonal` the 8-neighbours), on transparent pixels only.
    void outline(uint32_t argb, bool diagonal = false);
    // Copies a rectangle of another picture here (transparent source pixels
    // leave the destination as it is), optionally mirrored left to right.
    void draw(const Canvas& source, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
              bool mirror = false);
    void draw(const Canvas& source, int32_t dx, int32_t dy, bool mirror = false) {
        draw(source, 0, 0, source.width(), source.height(), dx, dy, mirror);
    }
    // The picture enlarged by whole factors, each pixel a block.
    Canvas scaled(int32_t sx, int32_t sy) const;
    // Every painted pixel through `map`.
    void recolor(const std::function<uint32_t(uint32_t)>& map);

private:
    // Fills what `draw` outlines (between its own beginFill and endFill) with
    // one colour, laid over by its alpha.
    void fillMask(const std::function<void(platform::display::Graphics&)>& draw, uint32_t argb);

    int32_t _width, _height;
    core::Ref<platform::display::BitmapData> _bitmap;
};

// Colour helpers.
uint32_t rgb(uint32_t rgb24, uint32_t alpha = 255);
uint32_t withAlpha(uint32_t argb, uint32_t alpha);
// Mixes two colours: t = 0 gives a, t = 1 gives b (alpha mixed too).
uint32_t mix(uint32_t a, uint32_t b, double t);
// Scales the colour channels (not alpha) by f, clamped.
uint32_t shade(uint32_t argb, double f);

}  // namespace tools
