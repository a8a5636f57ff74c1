#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Number.h"
#include "core/Reserve.h"
#include "platform/display/BackdropPicture.h"
#include "platform/display/DisplaySpace.h"
#include "platform/display/TileRecord.h"
#include "platform/display/Tilesheet.h"

namespace platform::display {

CORE_DEFINE_CLASS(Graphics, "platform.display.Graphics", core::Object)

namespace {

double unitAlpha(double v) { return v > 1 ? 1 : (v > 0 ? v : 0); }

bool finitePair(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Segments for a full turn of an ellipse whose larger radius is r: the chord
// then strays from the curve by about pi^2/32 (a third of a pixel) at any size.
// A multiple of four puts vertices on the ellipse's extremes.
int32_t turnSegments(double r) {
    const int32_t n = std::clamp(static_cast<int32_t>(std::ceil(std::sqrt(std::max(r, 0.0)) * 4)), 12, 256);
    return (n + 3) / 4 * 4;
}

// Segments for a quadratic curve. Its second derivative is the constant
// 2 (from - 2 control + anchor), so n equal steps of the parameter stray from
// it by at most |from - 2 control + anchor| / (4 n^2): a quarter pixel when n
// is the root of that length.
int32_t curveSegments(const geom::Point& from, const geom::Point& control, const geom::Point& anchor) {
    const double bend = std::hypot(from.x - 2 * control.x + anchor.x, from.y - 2 * control.y + anchor.y);
    return std::clamp(static_cast<int32_t>(std::ceil(std::sqrt(std::min(bend, 65536.0)))), 1, 256);
}

template <class Emit>
void emitEllipse(double cx, double cy, double rx, double ry, Emit&& emit) {
    const int32_t n = turnSegments(std::max(rx, ry));
    for (int32_t i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        emit(geom::Point(cx + rx * std::cos(t), cy + ry * std::sin(t)));
    }
}

// Corner arcs run clockwise from the top-right corner; each quarter turn
// starts at angle `start` around the corner's ellipse centre.
template <class Emit>
void emitRoundRect(double x, double y, double w, double h, double rx, double ry, Emit&& emit) {
    const int32_t steps = std::max(2, turnSegments(std::max(rx, ry)) / 4);
    const struct {
        double cx, cy, start;
    } corners[4] = {{x + w - rx, y + ry, -std::numbers::pi / 2},
                    {x + w - rx, y + h - ry, 0},
                    {x + rx, y + h - ry, std::numbers::pi / 2},
                    {x + rx, y + ry, std::numbers::pi}};
    for (const auto& c : corners) {
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = c.start + (std::numbers::pi / 2) * i / steps;
            emit(geom::Point(c.cx + rx * std::cos(t), c.cy + ry * std::sin(t)));
        }
    }
}

}  // namespace

Graphics::Graphics() = default;
Graphics::~Graphics() = default;

BackdropPicture& Graphics::backdropPicture() const {
    if (!_backdropPicture) _backdropPicture = std::make_unique<BackdropPicture>();
    return *_backdropPicture;
}

void Graphics::clear() {
    _commands.clear();
    _backdropEnd = 0;
    // Tile commands let go of their sheets; every slot keeps its vectors'
    // storage for the next frame's drawing.
    for (size_t i = 0; i < _tilesUsed; ++i) _tiles[i].sheet = nullptr;
    _tileValues.clear();
    _fillsUsed = _linesUsed = _tilesUsed = 0;
    _filling = _contourOpen = _lineOpen = false;
    _lineThickness = -1;
    _pen = {};
}

void Graphics::reserveMoreTiles(size_t batches, size_t values) {
    // Slots are never given up: there are as many as the most of a kind
    // that one frame has recorded.
    // Room that runs short doubles: the busiest frame grows a little at a
    // time, and each top-up would otherwise allocate again.
    core::reserveDoubling(_tiles, _tiles.size() + batches);
    core::reserveDoubling(_commands, _fills.size() + _lines.size() + _tiles.size() + batches);
    // Asked for the scene's peak at once: no more than that.
    _tileValues.reserve(values);
}

Graphics::FillCommand& Graphics::startFill() {
    if (_fillsUsed == _fills.size()) _fills.emplace_back();
    FillCommand& f = _fills[_fillsUsed];
    f.rgb = _fillRgb;
    f.alpha = _fillAlpha;
    f.points.clear();
    f.contourEnds.clear();
    _commands.push_back({Command::Kind::Fill, _fillsUsed++});
    _contourOpen = false;
    return f;
}

Graphics::LineCommand& Graphics::startLine() {
    if (_linesUsed == _lines.size()) _lines.emplace_back();
    LineCommand& l = _lines[_linesUsed];
    l.rgb = _lineRgb;
    l.alpha = _lineAlpha;
    l.thickness = _lineThickness;
    l.points.clear();
    _commands.push_back({Command::Kind::Line, _linesUsed++});
    _lineOpen = true;
    return l;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    if (_filling) endFill();
    // Lines drawn from here on lie over this fill.
    flushPath();
    _fillRgb = color & 0xFFFFFF;
    _fillAlpha = unitAlpha(alpha);
    _filling = true;
    startFill();
}

void Graphics::endFill() {
    if (!_filling) return;
    closeFillContour();
    _filling = false;
    // A fill that never got a contour leaves no command behind.
    if (_fills[_fillsUsed - 1].points.empty() && !_commands.empty() && _commands.back().kind == Command::Kind::Fill &&
        _commands.back().index == _fillsUsed - 1) {
        _commands.pop_back();
        --_fillsUsed;
    }
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool, LineScaleMode, CapsStyle, JointStyle,
                         double) {
    flushPath();
    _lineThickness = thickness >= 0 ? thickness : -1;
    _lineRgb = color & 0xFFFFFF;
    _lineAlpha = unitAlpha(alpha);
}

void Graphics::closeFillContour() {
    if (!_contourOpen) return;
    _contourOpen = false;
    // Fewer than three points enclose nothing.
    FillCommand& f = _fills[_fillsUsed - 1];
    const size_t start = f.contourEnds.size() > 1 ? static_cast<size_t>(f.contourEnds[f.contourEnds.size() - 2]) : 0;
    if (f.points.size() - start < 3) {
        f.points.resize(start);
        f.contourEnds.pop_back();
    }
}

void Graphics::flushPath() { _lineOpen = false; }

void Graphics::startContour(const geom::Point& p) {
    closeFillContour();
    FillCommand& f = _fills[_fillsUsed - 1];
    f.contourEnds.push_back(static_cast<int32_t>(f.points.size()));
    _contourOpen = true;
    addFillPoint(p);
}

void Graphics::addFillPoint(const geom::Point& p) {
    // The open contour's end always covers its points, so a fill is drawable
    // even before endFill.
    FillCommand& f = _fills[_fillsUsed - 1];
    f.points.push_back(p);
    f.contourEnds.back() = static_cast<int32_t>(f.points.size());
}

void Graphics::addLinePoint(const geom::Point& p) {
    if (!_lineOpen) startLine().points.push_back(_pen);
    _lines[_linesUsed - 1].points.push_back(p);
}

void Graphics::moveTo(double x, double y) {
    if (!finitePair(x, y)) return;
    _pen = {x, y};
    if (_filling) startContour(_pen);
    flushPath();
}

void Graphics::lineTo(double x, double y) {
    if (!finitePair(x, y)) return;
    const geom::Point p(x, y);
    if (_filling) {
        if (!_contourOpen) startContour(_pen);
        addFillPoint(p);
    }
    if (hasLineStyle()) addLinePoint(p);
    _pen = p;
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    if (!finitePair(controlX, controlY) || !finitePair(anchorX, anchorY)) return;
    const geom::Point from = _pen;
    const int32_t n = curveSegments(from, {controlX, controlY}, {anchorX, anchorY});
    for (int32_t i = 1; i <= n; ++i) {
        // At i == n this is the anchor exactly, so a following segment starts
        // where the caller expects.
        const double t = double(i) / n, u = 1 - t;
        lineTo(u * u * from.x + 2 * u * t * controlX + t * t * anchorX,
               u * u * from.y + 2 * u * t * controlY + t * t * anchorY);
    }
}

template <class Emit>
void Graphics::addClosedShape(Emit&& emit) {
    geom::Point first;
    bool any = false;
    if (_filling) {
        closeFillContour();
        emit([&](const geom::Point& p) {
            if (!any) {
                startContour(p);
                first = p;
                any = true;
            } else {
                addFillPoint(p);
            }
        });
        closeFillContour();
    }
    if (hasLineStyle()) {
        flushPath();
        startLine();
        emit([&](const geom::Point& p) {
            _lines[_linesUsed - 1].points.push_back(p);
            if (!any) first = p;
            any = true;
        });
        _lines[_linesUsed - 1].points.push_back(first);
        flushPath();
    }
    if (any) _pen = first;
}

void Graphics::drawRect(double x, double y, double width, double height) {
    if (!finitePair(x, y) || !finitePair(width, height)) return;
    addClosedShape([&](auto&& out) {
        out(geom::Point(x, y));
        out(geom::Point(x + width, y));
        out(geom::Point(x + width, y + height));
        out(geom::Point(x, y + height));
    });
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    if (ellipseHeight < 0) ellipseHeight = ellipseWidth;
    if (!finitePair(x, y) || !finitePair(width, height) || !finitePair(ellipseWidth, ellipseHeight)) return;
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    const double rx = std::min(std::abs(ellipseWidth) / 2, width / 2);
    const double ry = std::min(std::abs(ellipseHeight) / 2, height / 2);
    if (!(rx > 0) || !(ry > 0)) {
        drawRect(x, y, width, height);
        return;
    }
    addClosedShape([&](auto&& out) { emitRoundRect(x, y, width, height, rx, ry, out); });
}

void Graphics::drawCircle(double x, double y, double radius) {
    if (!finitePair(x, y) || !std::isfinite(radius)) return;
    const double r = std::abs(radius);
    addClosedShape([&](auto&& out) { emitEllipse(x, y, r, r, out); });
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    if (!finitePair(x, y) || !finitePair(width, height)) return;
    const double rx = std::abs(width) / 2, ry = std::abs(height) / 2;
    addClosedShape([&](auto&& out) { emitEllipse(x + width / 2, y + height / 2, rx, ry, out); });
}

void Graphics::appendTiles(const core::Ref<Tilesheet>& sheet, std::span<const double> data, bool smooth,
                           int32_t flags) {
    if (!sheet || data.empty()) return;
    if (_tilesUsed == _tiles.size()) _tiles.emplace_back();
    TilesCommand& t = _tiles[_tilesUsed];
    t.sheet = sheet;
    t.offset = _tileValues.size();
    t.length = data.size();
    _tileValues.insert(_tileValues.end(), data.begin(), data.end());
    t.smooth = smooth;
    t.flags = flags;
    _commands.push_back({Command::Kind::Tiles, _tilesUsed++});
}

geom::Rectangle Graphics::bounds() const {
    geom::Rectangle acc;
    bool any = false;
    auto addPoints = [&](const std::vector<geom::Point>& points, double pad) {
        if (points.empty()) return;
        double l = points[0].x, r = l, t = points[0].y, b = t;
        for (const auto& p : points) {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
        space::unionInto(acc, any, {l - pad, t - pad, r - l + 2 * pad, b - t + 2 * pad});
    };
    for (const Command& c : _commands) {
        switch (c.kind) {
            case Command::Kind::Fill:
                addPoints(_fills[c.index].points, 0);
                break;
            case Command::Kind::Line:
                // A hairline still covers half a pixel on each side.
                addPoints(_lines[c.index].points, std::max(_lines[c.index].thickness, 1.0) / 2);
                break;
            case Command::Kind::Tiles: {
                const TilesCommand& t = _tiles[c.index];
                const tiles::Layout layout = tiles::layoutFor(t.flags);
                const std::span<const double> values = tileValues(c.index);
                for (size_t at = 0; at + layout.length <= values.size(); at += layout.length) {
                    const double* record = values.data() + at;
                    const Tilesheet::Tile* tile = t.sheet->tile(core::floatToInt(record[2]));
                    if (!tile) continue;
                    space::unionInto(acc, any,
                                     space::transformedBounds(tile->rect, tiles::recordMatrix(*tile, record, layout)));
                }
                break;
            }
        }
    }
    return any ? acc : geom::Rectangle();
}

}  // namespace platform::display
