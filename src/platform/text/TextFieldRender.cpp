// Drawing a text field's glyphs into a bitmap. Apart from layout and the
// field's API so that the pixel work reads on its own.

#include <algorithm>
#include <cmath>

#include "platform/display/DisplaySpace.h"
#include "platform/text/TextField.h"

namespace platform::text {

namespace {

using display::raster::Clip;
using display::raster::clipEdge;

double whole(double v) { return std::floor(v + 0.5); }

// The glyph colour as a transform of the glyph pictures' white, followed by
// the caller's transform.
geom::ColorTransform glyphTint(int32_t rgb, const geom::ColorTransform& after) {
    geom::ColorTransform tint = after;
    tint.concat(
        geom::ColorTransform(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1));
    return tint;
}

}  // namespace

void TextField::renderInto(display::BitmapData& target, const geom::Matrix& matrix,
                           const geom::ColorTransform* colorTransform, display::BlendMode blend,
                           const Clip& clip) const {
    if (target.isDisposed() || !target.data() || !matrix.isFinite()) return;
    const geom::ColorTransform after = colorTransform ? *colorTransform : geom::ColorTransform();
    if (after.alphaMultiplier <= 0 && after.alphaOffset <= 0) return;
    const TextLayout& text = layout();

    Clip area = clip;
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, target.get_width());
    area.bottom = std::min(area.bottom, target.get_height());
    const bool axisAligned = matrix.b == 0 && matrix.c == 0;
    if (axisAligned) {
        // The text shows only inside the field's rectangle.
        const geom::Rectangle box = display::space::transformedBounds({0, 0, _layoutWidth, _layoutHeight}, matrix);
        area.left = std::max(area.left, clipEdge(box.x));
        area.top = std::max(area.top, clipEdge(box.y));
        area.right = std::min(area.right, clipEdge(box.get_right()));
        area.bottom = std::min(area.bottom, clipEdge(box.get_bottom()));
    }
    if (area.empty()) return;

    // A uniform scale renders the glyphs at the scaled size, each placed on
    // whole pixels; anything else draws the unscaled glyph pictures through
    // the matrix.
    const bool uniform = axisAligned && matrix.a == matrix.d && matrix.a > 0;
    const double scale = uniform ? matrix.a : 1;
    display::raster::Tint tint;
    int32_t tintColor = -1;

    for (const TextLine& line : text.lines()) {
        const double baseline = line.y + line.ascent;
        for (const PlacedGlyph& g : line.glyphs) {
            const CharFormat& format = _formats[g.format];
            if (format.color != tintColor) {
                tintColor = format.color;
                tint.transform = glyphTint(format.color, after);
            }
            const double penX = line.x + g.x;
            const GlyphImage& glyph = g.font->glyphImage(g.glyph, format.size * scale, format.style());
            if (glyph.image) {
                geom::Matrix place;
                if (uniform) {
                    place.tx = whole(matrix.a * penX + matrix.tx) + glyph.left;
                    place.ty = whole(matrix.d * baseline + matrix.ty) - glyph.top;
                } else {
                    place.tx = whole(penX) + glyph.left;
                    place.ty = whole(baseline) - glyph.top;
                    place.concat(matrix);
                }
                // Turned or stretched glyphs are sampled smoothly: nearest
                // sampling would drop their one-pixel strokes.
                display::raster::drawImage(target, *glyph.image, glyph.image->get_rect(), place, tint, blend, area,
                                           !uniform);
            }
            if (format.underline) {
                const double top = whole(baseline) + g.font->underlineOffset(format.size);
                const double bottom = top + g.font->underlineThickness(format.size);
                const double left = whole(penX), right = whole(penX + g.advance);
                const geom::Point corners[4] = {matrix.transformPoint({left, top}), matrix.transformPoint({right, top}),
                                                matrix.transformPoint({right, bottom}),
                                                matrix.transformPoint({left, bottom})};
                const int32_t ends[1] = {4};
                const uint32_t rgb = after.transformRgb(static_cast<uint32_t>(format.color));
                const double alpha = std::min(after.alphaMultiplier + after.alphaOffset / 255, 1.0);
                display::raster::fillPolygon(target, corners, ends, rgb, alpha, blend, area);
            }
        }
    }
}

}  // namespace platform::text
