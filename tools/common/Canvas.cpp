/*
 * Paints hard-edged pixel pictures into a 32-bit ARGB bitmap whose alpha is not premultiplied.
 * Lines and rectangles blend pixel by pixel, while curved shapes and text are first rendered to a
 * scratch surface of the same size, where only pixels at least half covered count. The wanted
 * colour is then blended once into each of those pixels, so soft edges never reach the picture.
 * Writes outside the canvas are dropped in set and blend, which lets the drawing methods run over
 * the border without checks of their own.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace tools {

using platform::display::BitmapData;
using platform::display::Graphics;

namespace {

uint32_t channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Source-over blending with straight alpha: the colours are weighted by their alphas and divided
// by the resulting alpha. White at alpha 0x80 over opaque black gives 0xFF808080. The two early
// returns leave opaque and fully transparent sources free of rounding.
uint32_t over(uint32_t dst, uint32_t src) {
    const uint32_t sa = channel(src, 24);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const uint32_t da = channel(dst, 24);
    const double a = sa / 255.0, b = da / 255.0 * (1 - a), outA = a + b;
    if (outA <= 0) return 0;
    auto mixC = [&](int shift) {
        return static_cast<uint32_t>(std::lround((channel(src, shift) * a + channel(dst, shift) * b) / outA));
    };
    return (static_cast<uint32_t>(std::lround(outA * 255)) << 24) | (mixC(16) << 16) | (mixC(8) << 8) | mixC(0);
}

// The text field the font is measured and drawn with.
core::Ref<platform::text::TextField> makeField(const std::string& text, double size, uint32_t argb) {
    auto field = core::make<platform::text::TextField>();
    auto format = core::make<platform::text::TextFormat>(std::string(platform::text::FontRegistry::DEFAULT_FONT_NAME),
                                                         size, static_cast<int32_t>(argb & 0xFFFFFF));
    field->set_defaultTextFormat(format);
    field->set_autoSize(platform::text::TextFieldAutoSize::LEFT);
    field->set_text(text);
    return field;
}

// The text field's gutter on each side.
constexpr int32_t kGutter = 2;

}  // namespace

Canvas::Canvas(int32_t width, int32_t height, uint32_t fill)
    : _width(width), _height(height), _bitmap(core::make<BitmapData>(width, height, true, fill)) {}

// The bitmap is held by reference, so it has to be cloned; otherwise painting on the copy would
// change the original too. outline() relies on this for its snapshot.
Canvas::Canvas(const Canvas& other) : _width(other._width), _height(other._height), _bitmap(other._bitmap->clone()) {}

Canvas& Canvas::operator=(const Canvas& other) {
    if (this != &other) {
        _width = other._width;
        _height = other._height;
        _bitmap = other._bitmap->clone();
    }
    return *this;
}

// Coordinates go on unchecked, and outline() asks for neighbours one pixel outside the canvas, so
// getPixel32 has to cope with those.
uint32_t Canvas::get(int32_t x, int32_t y) const noexcept { return _bitmap->getPixel32(x, y); }

// Replaces the pixel with its alpha, so unlike blend it can also erase. The rows lie one after
// another, _width pixels each.
void Canvas::set(int32_t x, int32_t y, uint32_t argb) noexcept {
    if (x >= 0 && y >= 0 && x < _width && y < _height) _bitmap->data()[y * _width + x] = argb;
}

void Canvas::blend(int32_t x, int32_t y, uint32_t argb) noexcept {
    if (x >= 0 && y >= 0 && x < _width && y < _height) {
        uint32_t& p = _bitmap->data()[y * _width + x];
        p = over(p, argb);
    }
}

// Paints behind the picture: a pixel with even a little alpha is left as it is.
void Canvas::under(int32_t x, int32_t y, uint32_t argb) noexcept {
    if (channel(get(x, y), 24) == 0) set(x, y, argb);
}

void Canvas::rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i) blend(i, j, argb);
}

// The vertical sides leave out the corners, which the horizontal ones already painted; a
// translucent colour would otherwise come out stronger there. This holds from a width of 2 and a
// height of 3.
void Canvas::frame(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    hline(x, x + w - 1, y, argb);
    hline(x, x + w - 1, y + h - 1, argb);
    vline(x, y + 1, y + h - 2, argb);
    vline(x + w - 1, y + 1, y + h - 2, argb);
}

// Both ends are painted and may come in either order, so 6 to 9 covers four pixels.
void Canvas::hline(int32_t x0, int32_t x1, int32_t y, uint32_t argb) {
    for (int32_t x = std::min(x0, x1); x <= std::max(x0, x1); ++x) blend(x, y, argb);
}

void Canvas::vline(int32_t x, int32_t y0, int32_t y1, uint32_t argb) {
    for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); ++y) blend(x, y, argb);
}

// Bresenham's line with dy kept negative, so one error term serves every direction. From (0,0) to
// (4,2) it paints (0,0), (1,1), (2,1), (3,2) and (4,2).
void Canvas::line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
        blend(x0, y0, argb);
        if (x0 == x1 && y0 == y1) break;
        // Taken once before both tests, so that a diagonal step judges x and y by the same error.
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::clear(uint32_t argb) { std::fill(_bitmap->data(), _bitmap->data() + _width * _height, argb); }

// The colour comes from the scratch pixel, and its alpha serves only as a threshold: below 128 the
// pixel is dropped, from 128 on it is painted fully opaque. A fill meant to be translucent
// therefore has to go through fillMask.
void Canvas::shape(const std::function<void(Graphics&)>& draw, bool blendOver) {
    // The shape is drawn in opaque white; its coverage decides which pixels
    // take the colour each fill asked for, read back from the scratch bitmap.
    auto sprite = core::make<platform::display::Shape>();
    draw(sprite->get_graphics());
    BitmapData scratch(_width, _height, true, 0);
    platform::display::Renderer::renderObject(scratch, *sprite, platform::geom::Matrix(), nullptr,
                                              platform::display::BlendMode::NORMAL, nullptr, false);
    for (int32_t y = 0; y < _height; ++y)
        for (int32_t x = 0; x < _width; ++x) {
            const uint32_t p = scratch.data()[y * _width + x];
            if (channel(p, 24) < 128) continue;
            if (blendOver)
                blend(x, y, p | 0xFF000000u);
            else
                set(x, y, p | 0xFF000000u);
        }
}

// Draws the outline as a mask and blends argb once per covered pixel, so the colour keeps its own
// alpha and contours in the same fill do not add up. The callback should only add contours, as the
// fill is begun and ended here.
void Canvas::fillMask(const std::function<void(Graphics&)>& draw, uint32_t argb) {
    Canvas mask(_width, _height);
    mask.shape([&](Graphics& g) {
        g.beginFill(0xFFFFFF, 1);
        draw(g);
        g.endFill();
    });
    for (int32_t j = 0; j < _height; ++j)
        for (int32_t i = 0; i < _width; ++i)
            if (mask.get(i, j)) blend(i, j, argb);
}

// Converts centre and radii to the box drawEllipse takes: centre (28, 9) with radii 10 and 5
// becomes a 20 x 10 box at (18, 4).
void Canvas::ellipse(double cx, double cy, double rx, double ry, uint32_t argb) {
    fillMask([&](Graphics& g) { g.drawEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry); }, argb);
}

void Canvas::ring(double cx, double cy, double r, double thickness, uint32_t argb) {
    // Two contours in one fill: the inner circle cuts a hole (even-odd).
    fillMask(
        [&](Graphics& g) {
            g.drawCircle(cx, cy, r);
            // A thickness of r or more gives an inner radius of zero, and so a full disc instead
            // of a negative radius.
            g.drawCircle(cx, cy, std::max(0.0, r - thickness));
        },
        argb);
}

void Canvas::roundRect(double x, double y, double w, double h, double radius, uint32_t argb) {
    // The corner is passed as a diameter, hence the doubling.
    fillMask([&](Graphics& g) { g.drawRoundRect(x, y, w, h, radius * 2); }, argb);
}

// The corners are joined in the order given, and the edge back to the first one is left to the
// fill.
void Canvas::polygon(std::initializer_list<std::pair<double, double>> points, uint32_t argb) {
    const std::vector<std::pair<double, double>> corners(points);
    fillMask(
        [&](Graphics& g) {
            for (size_t i = 0; i < corners.size(); ++i) {
                if (i == 0)
                    g.moveTo(corners[i].first, corners[i].second);
                else
                    g.lineTo(corners[i].first, corners[i].second);
            }
        },
        argb);
}

int32_t Canvas::textWidth(const std::string& text, double size) {
    return static_cast<int32_t>(std::lround(makeField(text, size, 0xFFFFFFFF)->get_textWidth()));
}

int32_t Canvas::text(int32_t x, int32_t y, const std::string& text, double size, uint32_t argb, TextAlign align) {
    auto field = makeField(text, size, argb);
    const int32_t w = static_cast<int32_t>(std::lround(field->get_textWidth()));
    int32_t left = x;
    // The halving drops the remainder: a width of 15 starts 7 pixels left of x.
    if (align == TextAlign::Center) left = x - w / 2;
    if (align == TextAlign::Right) left = x - w;
    BitmapData scratch(_width, _height, true, 0);
    platform::geom::Matrix m;
    // The field insets its text by the gutter, so it is shifted back to make x and y the corner of
    // the text itself.
    m.tx = left - kGutter;
    m.ty = y - kGutter;
    scratch.draw(*field, &m);
    for (int32_t j = 0; j < _height; ++j)
        for (int32_t i = 0; i < _width; ++i)
            if (channel(scratch.data()[j * _width + i], 24) >= 128) blend(i, j, argb);
    return w;
}

void Canvas::outline(uint32_t argb, bool diagonal) {
    // Neighbours are read from a snapshot; in the live picture each new outline pixel would count
    // as painted and the line would spread right and down.
    const Canvas before = *this;
    for (int32_t y = 0; y < _height; ++y)
        for (int32_t x = 0; x < _width; ++x) {
            if (channel(before.get(x, y), 24) != 0) continue;
            bool near = false;
            for (int32_t dy = -1; dy <= 1 && !near; ++dy)
                for (int32_t dx = -1; dx <= 1 && !near; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    // Without diagonals only the four direct neighbours count, which leaves the
                    // outline's corners open.
                    if (!diagonal && dx != 0 && dy != 0) continue;
                    near = channel(before.get(x + dx, y + dy), 24) != 0;
                }
            if (near) set(x, y, argb);
        }
}

// Transparent source pixels leave the target alone, and the others are blended. Mirroring reads
// each row from its right end: with w = 5, column 0 takes sx + 4. Drawing a canvas onto an
// overlapping part of itself would read pixels already changed.
void Canvas::draw(const Canvas& source, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
                  bool mirror) {
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            const uint32_t p = source.get(sx + (mirror ? w - 1 - i : i), sy + j);
            if (channel(p, 24) != 0) blend(dx + i, dy + j, p);
        }
}

// Whole-number division repeats each pixel as a block of sx by sy, without smoothing: at sx = 3,
// columns 0 to 2 all read column 0. Both factors must be positive.
Canvas Canvas::scaled(int32_t sx, int32_t sy) const {
    Canvas out(_width * sx, _height * sy);
    for (int32_t y = 0; y < out._height; ++y)
        for (int32_t x = 0; x < out._width; ++x) out.set(x, y, get(x / sx, y / sy));
    return out;
}

// The map gets and returns the full ARGB value, so it may change the alpha too. Transparent pixels
// are skipped, which keeps the background out of it.
void Canvas::recolor(const std::function<uint32_t(uint32_t)>& map) {
    for (int32_t i = 0; i < _width * _height; ++i) {
        uint32_t& p = _bitmap->data()[i];
        if (channel(p, 24) != 0) p = map(p);
    }
}

// The alpha is expected in 0 to 255; higher bits are shifted out.
uint32_t rgb(uint32_t rgb24, uint32_t alpha) { return (alpha << 24) | (rgb24 & 0xFFFFFF); }

uint32_t withAlpha(uint32_t argb, uint32_t alpha) { return (alpha << 24) | (argb & 0xFFFFFF); }

// Mixes the alpha as well as the colours. t must lie in 0 to 1, since nothing is clamped and a
// larger result would spill into the next channel. Black to white at 0.25 gives 64 per colour
// channel.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto m = [&](int shift) {
        return static_cast<uint32_t>(std::lround(channel(a, shift) * (1 - t) + channel(b, shift) * t)) << shift;
    };
    return m(24) | m(16) | m(8) | m(0);
}

// Scales the colours and keeps the alpha. Factors above 1 brighten, and the clamp stops a channel
// at 255 before it can run into its neighbour. 0xFF3CC850 at 0.5 becomes 0xFF1E6428.
uint32_t shade(uint32_t argb, double f) {
    auto s = [&](int shift) {
        return static_cast<uint32_t>(std::clamp(std::lround(channel(argb, shift) * f), 0L, 255L)) << shift;
    };
    return (argb & 0xFF000000u) | s(16) | s(8) | s(0);
}

}  // namespace tools
