#include "platform/display/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Number.h"
#include "platform/display/BackdropPicture.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplaySpace.h"
#include "platform/display/Raster.h"
#include "platform/display/Sprite.h"
#include "platform/display/TileRecord.h"
#include "platform/display/Tilesheet.h"

namespace platform::display {

namespace {

// Scratch memory of the walk, kept between frames so that a warm renderer
// allocates nothing. Rendering never runs program code, so one walk at a time
// uses it.
struct RenderScratch {
    std::vector<geom::Point> points;
    int32_t quadEnds[1] = {4};
};

RenderScratch& renderScratch() {
    static RenderScratch scratch;
    return scratch;
}

BlendMode batchBlend(int32_t flags, BlendMode objectBlend) {
    if (flags & Tilesheet::TILE_BLEND_ADD) return BlendMode::ADD;
    if (flags & Tilesheet::TILE_BLEND_MULTIPLY) return BlendMode::MULTIPLY;
    if (flags & Tilesheet::TILE_BLEND_SCREEN) return BlendMode::SCREEN;
    return objectBlend;
}

// One walk of a display subtree into a target bitmap.
//
// A stage's frame starts as the stage colour, but its clear is put off until
// the first drawing: when that is an opaque rectangle (a camera's
// background, a full-screen panel) only the pixels around it are cleared,
// since it replaces everything under it. Pictures come out the same.
class RenderWalk {
public:
    RenderWalk(BitmapData& target, bool smoothing) : _target(target), _smoothing(smoothing), _s(renderScratch()) {}

    // The target is to be cleared to `argb` before anything is drawn on it.
    void clearFirst(uint32_t argb) {
        _clearPending = true;
        _clearColor = argb;
    }
    // Clears the target now if nothing was drawn yet.
    void finishClear() { clearAround({}); }

    // `parent` maps the object's parent content space to target pixels.
    void object(const DisplayObject& o, const geom::Matrix& parent, const geom::ColorTransform& parentColor,
                BlendMode parentBlend, const raster::Clip& clip) {
        if (!o.get_visible()) return;
        const double alpha = std::min(o.get_alpha(), 1.0);
        if (!(alpha > 0)) return;
        geom::Matrix world = o.localMatrix();
        world.concat(parent);
        geom::ColorTransform own = o.get_colorTransform();
        own.alphaMultiplier *= alpha;
        own.alphaOffset *= alpha;
        geom::ColorTransform color = parentColor;
        color.concat(own);
        const BlendMode blend = o.get_blendMode() != BlendMode::NORMAL ? o.get_blendMode() : parentBlend;
        content(o, world, color, blend, clip);
    }

    // Draws what `o` holds through `world` (its local space to target pixels),
    // its scroll rectangle clipping and shifting it.
    void content(const DisplayObject& o, geom::Matrix world, const geom::ColorTransform& color, BlendMode blend,
                 raster::Clip clip) {
        // Nothing can show when every alpha comes out at zero or below.
        if (color.alphaMultiplier <= 0 && color.alphaOffset <= 0) return;
        if (const auto& scroll = o.get_scrollRect()) {
            // A turned scroll rectangle clips to its axis-aligned bounds.
            clip = raster::intersectClips(
                clip, raster::pixelClip(space::transformedBounds({0, 0, scroll->width, scroll->height}, world)));
            geom::Matrix shifted(1, 0, 0, 1, -scroll->x, -scroll->y);
            shifted.concat(world);
            world = shifted;
        }
        if (clip.empty()) return;

        if (const auto* sprite = dynamic_cast<const Sprite*>(&o)) {
            graphics(sprite->get_graphics(), world, color, blend, clip);
        } else if (const auto* shape = dynamic_cast<const Shape*>(&o)) {
            graphics(shape->get_graphics(), world, color, blend, clip);
        } else if (const auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
            const auto& data = bitmap->get_bitmapData();
            if (data && !data->isDisposed()) {
                finishClear();
                raster::drawImage(_target, *data, data->get_rect(), world, raster::Tint{color}, blend, clip,
                                  bitmap->get_smoothing() || _smoothing);
            }
        } else if (!dynamic_cast<const DisplayObjectContainer*>(&o)) {
            // Containers other than sprites (the stage) have no content of
            // their own: only their children draw.
            finishClear();
            o.renderContent(_target, world, color, blend, clip);
        }
        if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&o)) {
            for (const auto& child : container->children()) object(*child, world, color, blend, clip);
        }
    }

private:
    // Clears every pixel of the target outside `keep` (all of them when it
    // is empty), once.
    void clearAround(const raster::Clip& keep) {
        if (!_clearPending) return;
        _clearPending = false;
        uint32_t* pixels = _target.data();
        if (!pixels) return;
        const int32_t width = _target.get_width(), height = _target.get_height();
        auto clearRows = [&](int32_t from, int32_t to, int32_t left, int32_t right) {
            for (int32_t y = from; y < to; ++y)
                std::fill(pixels + int64_t(y) * width + left, pixels + int64_t(y) * width + right, _clearColor);
        };
        if (keep.empty()) {
            clearRows(0, height, 0, width);
            return;
        }
        clearRows(0, keep.top, 0, width);
        clearRows(keep.top, keep.bottom, 0, keep.left);
        clearRows(keep.top, keep.bottom, keep.right, width);
        clearRows(keep.bottom, height, 0, width);
    }

    void graphics(const Graphics& g, const geom::Matrix& m, const geom::ColorTransform& color, BlendMode blend,
                  const raster::Clip& clip) {
        const std::vector<Graphics::Command>& commands = g.commands();
        const size_t first = g.backdropEnd() > 0 ? backdrop(g, m, color, blend, clip) : 0;
        // A copy made ahead of the backdrop keeps room for all that is drawn
        // meanwhile, which the backdrop is drawn from once marked.
        if (g.backdropEnd() == 0)
            if (BackdropPicture* ahead = g.madeBackdropPicture()) ahead->makeRoom(g, _target);
        for (size_t i = first; i < commands.size(); ++i) command(g, commands[i], m, color, blend, clip);
    }

    void command(const Graphics& g, const Graphics::Command& c, const geom::Matrix& m,
                 const geom::ColorTransform& color, BlendMode blend, const raster::Clip& clip) {
        switch (c.kind) {
            case Graphics::Command::Kind::Fill:
                fill(g.fill(c.index), m, color, blend, clip);
                break;
            case Graphics::Command::Kind::Line:
                line(g.line(c.index), m, color, blend, clip);
                break;
            case Graphics::Command::Kind::Tiles:
                finishClear();
                tiles(g.tiles(c.index), g.tileValues(c.index), m, color, blend, clip);
                break;
        }
    }

    // The marked backdrop of `g`: its pixels put back when they were kept
    // from the same drawing, else drawn and kept. Answers the number of
    // commands done with, 0 when the backdrop does not start with an opaque
    // fill over everything it can reach (it is then drawn as any commands).
    size_t backdrop(const Graphics& g, const geom::Matrix& m, const geom::ColorTransform& color, BlendMode blend,
                    const raster::Clip& clip) {
        const std::vector<Graphics::Command>& commands = g.commands();
        const size_t end = std::min(g.backdropEnd(), commands.size());
        if (commands.empty() || commands[0].kind != Graphics::Command::Kind::Fill || blend != BlendMode::NORMAL)
            return 0;
        const raster::Clip area =
            raster::intersectClips(clip, raster::Clip{0, 0, _target.get_width(), _target.get_height()});
        if (area.empty()) return 0;
        // The same test as the fill's own (solid): opaque, one rectangle of
        // pixels, and here the whole area.
        const Graphics::FillCommand& ground = g.fill(commands[0].index);
        if (ground.points.empty()) return 0;
        const double a = std::min(ground.alpha * color.alphaMultiplier + color.alphaOffset / 255, 1.0);
        if (!(a > 0) || raster::fillAlpha(a) != 255) return 0;
        _s.points.resize(ground.points.size());
        for (size_t i = 0; i < ground.points.size(); ++i) _s.points[i] = m.transformPoint(ground.points[i]);
        raster::Clip box;
        if (!raster::rectanglePixels(_target, _s.points, ground.contourEnds, clip, box)) return 0;
        if (box.left != area.left || box.top != area.top || box.right != area.right || box.bottom != area.bottom)
            return 0;

        BackdropPicture& kept = g.backdropPicture();
        switch (kept.compare(g, end, {_target, m, color, blend, _smoothing, area})) {
            case BackdropPicture::Match::Same:
                clearAround(area);
                kept.putBack(_target);
                break;
            case BackdropPicture::Match::Tiles:
                clearAround(area);
                kept.putBack(_target);
                for (const raster::Clip& changed : kept.changedAreas())
                    for (size_t i = 0; i < end; ++i) command(g, commands[i], m, color, blend, changed);
                kept.keepChangedAreas(_target);
                break;
            case BackdropPicture::Match::Other:
                for (size_t i = 0; i < end; ++i) command(g, commands[i], m, color, blend, clip);
                kept.keep(_target);
                break;
        }
        return end;
    }

    void solid(std::span<const int32_t> ends, uint32_t rgb, double alpha, const geom::ColorTransform& color,
               BlendMode blend, const raster::Clip& clip) {
        for (const auto& p : _s.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        const double a = std::min(alpha * color.alphaMultiplier + color.alphaOffset / 255, 1.0);
        if (!(a > 0)) return;
        raster::Clip box;
        if (_clearPending && blend == BlendMode::NORMAL && raster::fillAlpha(a) == 255 &&
            raster::rectanglePixels(_target, _s.points, ends, clip, box))
            clearAround(box);
        else
            finishClear();
        raster::fillPolygon(_target, _s.points, ends, color.transformRgb(rgb), a, blend, clip);
    }

    void fill(const Graphics::FillCommand& f, const geom::Matrix& m, const geom::ColorTransform& color, BlendMode blend,
              const raster::Clip& clip) {
        if (f.points.empty()) return;
        _s.points.resize(f.points.size());
        for (size_t i = 0; i < f.points.size(); ++i) _s.points[i] = m.transformPoint(f.points[i]);
        solid(f.contourEnds, f.rgb, f.alpha, color, blend, clip);
    }

    // Each segment is a quad with square ends. A thickness of 0 is a hairline
    // one target pixel wide whatever the scale; so is any stroke that would
    // come out thinner than that, which would otherwise miss most pixel
    // centres and show as scattered dots.
    void line(const Graphics::LineCommand& l, const geom::Matrix& m, const geom::ColorTransform& color, BlendMode blend,
              const raster::Clip& clip) {
        const double det = std::abs(m.a * m.d - m.b * m.c);
        for (size_t i = 1; i < l.points.size(); ++i) {
            geom::Point p0 = l.points[i - 1], p1 = l.points[i];
            double dx = p1.x - p0.x, dy = p1.y - p0.y, len = std::hypot(dx, dy);
            if (!(len > 0)) continue;
            // The stroke's width on the target: the transform's area scale
            // over its stretch along the segment.
            const double along = m.deltaTransformPoint({dx / len, dy / len}).get_length();
            const bool hairline = !(l.thickness * det >= along);
            double half = l.thickness / 2;
            if (hairline) {
                p0 = m.transformPoint(p0);
                p1 = m.transformPoint(p1);
                dx = p1.x - p0.x;
                dy = p1.y - p0.y;
                len = std::hypot(dx, dy);
                if (!(len > 0)) continue;
                half = 0.5;
            }
            const double ux = dx / len * half, uy = dy / len * half;
            _s.points.resize(4);
            _s.points[0] = {p0.x - ux + uy, p0.y - uy - ux};
            _s.points[1] = {p1.x + ux + uy, p1.y + uy - ux};
            _s.points[2] = {p1.x + ux - uy, p1.y + uy + ux};
            _s.points[3] = {p0.x - ux - uy, p0.y - uy + ux};
            if (!hairline)
                for (auto& p : _s.points) p = m.transformPoint(p);
            solid(_s.quadEnds, l.rgb, l.alpha, color, blend, clip);
        }
    }

    void tiles(const Graphics::TilesCommand& t, std::span<const double> values, const geom::Matrix& m,
               const geom::ColorTransform& color, BlendMode blend, const raster::Clip& clip) {
        const BitmapData* image = t.sheet ? t.sheet->image().get() : nullptr;
        if (!image || image->isDisposed()) return;
        const tiles::Layout layout = tiles::layoutFor(t.flags);
        const BlendMode mode = batchBlend(t.flags, blend);
        const bool smooth = t.smooth || _smoothing;
        raster::Tint tint;
        const size_t length = static_cast<size_t>(layout.length);
        for (size_t at = 0; at + length <= values.size(); at += length) {
            const double* record = values.data() + at;
            const Tilesheet::Tile* tile = t.sheet->tile(core::floatToInt(record[2]));
            if (!tile) continue;
            geom::Matrix placed = tiles::recordMatrix(*tile, record, layout);
            placed.concat(m);
            // The tile's own colour acts first, then the object's.
            geom::ColorTransform own;
            if (layout.rgb >= 0) {
                own.redMultiplier = record[layout.rgb];
                own.greenMultiplier = record[layout.rgb + 1];
                own.blueMultiplier = record[layout.rgb + 2];
            }
            if (layout.alpha >= 0) own.alphaMultiplier = record[layout.alpha];
            tint.transform = color;
            tint.transform.concat(own);
            raster::drawImage(_target, *image, tile->rect, placed, tint, mode, clip, smooth);
        }
    }

    BitmapData& _target;
    bool _smoothing;
    RenderScratch& _s;
    bool _clearPending = false;
    uint32_t _clearColor = 0;
};

}  // namespace

const BitmapData& Renderer::renderStage(Stage& stage) {
    const int32_t width = stage.windowWidth(), height = stage.windowHeight();
    if (!_frame || _frame->get_width() != width || _frame->get_height() != height)
        _frame = core::make<BitmapData>(width, height, false, 0xFF000000);

    const geom::Matrix toWindow = stage.stageToWindow();
    raster::Clip clip{0, 0, width, height};
    if (stage.get_scaleMode() != StageScaleMode::NO_SCALE) {
        // The picture stays inside its own area; the bars keep the stage colour.
        const geom::Rectangle area(0, 0, stage.get_stageWidth(), stage.get_stageHeight());
        clip = raster::intersectClips(clip, raster::pixelClip(space::transformedBounds(area, toWindow)));
    }
    RenderWalk walk(*_frame, false);
    walk.clearFirst(0xFF000000 | stage.get_color());
    walk.content(stage, toWindow, geom::ColorTransform(), BlendMode::NORMAL, clip);
    walk.finishClear();
    return *_frame;
}

void Renderer::renderObject(BitmapData& target, const DisplayObject& object, const geom::Matrix& matrix,
                            const geom::ColorTransform* colorTransform, BlendMode blend, const geom::Rectangle* clip,
                            bool smoothing) {
    if (target.isDisposed() || target.get_width() <= 0 || target.get_height() <= 0) return;
    raster::Clip pixels{0, 0, target.get_width(), target.get_height()};
    if (clip) pixels = raster::intersectClips(pixels, raster::pixelClip(*clip));
    // The object's own place, turn, colour and blend mode are not applied:
    // the caller's matrix and colour transform stand in for them.
    RenderWalk walk(target, smoothing);
    walk.content(object, matrix, colorTransform ? *colorTransform : geom::ColorTransform(), blend, pixels);
}

}  // namespace platform::display
