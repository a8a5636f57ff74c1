#pragma once
// The software rasteriser: the pixel loops behind bitmap drawing, batched
// tile drawing and vector fills. Everything here writes into a BitmapData and
// allocates nothing per call in steady state.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display::raster {

// An integer clip rectangle in destination pixels (right and bottom exclusive).
struct Clip {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// A pixel belongs to a clip when its centre lies inside the rectangle.
inline int32_t clipEdge(double v) {
    if (!(v > -1e9)) return -1000000000;
    if (!(v < 1e9)) return 1000000000;
    return static_cast<int32_t>(std::ceil(v - 0.5));
}

inline Clip pixelClip(const geom::Rectangle& r) {
    if (r.isEmpty()) return {};
    return {clipEdge(r.x), clipEdge(r.y), clipEdge(r.get_right()), clipEdge(r.get_bottom())};
}

inline Clip intersectClips(const Clip& a, const Clip& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Colour applied to every source pixel before blending.
struct Tint {
    geom::ColorTransform transform;  // multipliers and offsets, alpha included
};

// Draws the part `src` of `source` through `matrix` (source pixel space to
// destination pixel space) into `dest`, within `clip`. Pixel centres are
// sampled: a destination pixel is covered when its centre maps inside `src`
// (left and top edges included, right and bottom excluded), so parts of one
// picture drawn through one matrix meet without seams or overlaps.
// Smoothing samples bilinearly inside `src` (no bleed from outside it).
// A non-finite or singular matrix, a source drawn at under 1/4096 of its
// size, or a `src` outside the source draws nothing. `source` must not be
// `dest` (BitmapData::draw copies first when it is).
void drawImage(BitmapData& dest, const BitmapData& source, const geom::Rectangle& src, const geom::Matrix& matrix,
               const Tint& tint, BlendMode blend, const Clip& clip, bool smooth);

// Fills a polygon (one or more closed contours of points in destination
// pixels, even-odd rule) with a colour and alpha, within `clip`. Each entry
// of `contourEnds` is one past the last point of a contour; no entries means
// one contour of all the points. A pixel is filled when its centre is inside.
// Non-finite points or contour ends out of order draw nothing.
void fillPolygon(BitmapData& dest, std::span<const geom::Point> points, std::span<const int32_t> contourEnds,
                 uint32_t rgb, double alpha, BlendMode blend, const Clip& clip);

// When the polygon is one axis-aligned rectangle (four corners, the first
// maybe repeated at the end), answers true and the pixels fillPolygon fills
// for it within `clip` and the bitmap (possibly none); fillPolygon then fills
// that box directly instead of scanning edges, with the same pixels.
bool rectanglePixels(const BitmapData& dest, std::span<const geom::Point> points, std::span<const int32_t> contourEnds,
                     const Clip& clip, Clip& box);

// The 8-bit alpha a fill of `alpha` gets (255 draws opaque).
uint32_t fillAlpha(double alpha);

}  // namespace platform::display::raster
