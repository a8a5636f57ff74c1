#pragma once
// Vector graphics of a display object: a list of drawing commands recorded
// between clears and rasterised by the renderer each frame, in order, under
// the object's children. Tile batches (Tilesheet::drawTiles) are recorded here
// too; their values are copied, so the caller may reuse its array at once.
//
// Curves (circles, ellipses, rounded corners, curveTo) are recorded as the
// straight segments of their outlines, fine enough that at the graphics' own
// scale no chord strays from the curve by more than about a third of a pixel.
// Strokes are drawn as one quad per segment with square ends, whatever the
// pixel hinting, scale mode, caps, joints and miter limit of lineStyle say:
// those are taken so that a caller can hand over a full line style.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/ClassInfo.h"
#include "platform/display/BlendMode.h"
#include "platform/display/LineStyle.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

class BackdropPicture;
class Tilesheet;

class Graphics : public core::Object {
    CORE_CLASS(Graphics)
public:
    // One recorded drawing command.
    struct FillCommand {
        uint32_t rgb = 0;
        double alpha = 1;
        std::vector<geom::Point> points;   // polygon vertices in local space
        std::vector<int32_t> contourEnds;  // end index of each closed contour
    };
    struct LineCommand {
        uint32_t rgb = 0;
        double alpha = 1;
        double thickness = 0;
        std::vector<geom::Point> points;  // an open polyline
    };
    // A batch's values live in one array shared by the batches of the
    // object (tileValues), so a frame whose batches change in number and
    // size still reuses the storage of the frames before it.
    struct TilesCommand {
        core::Ref<Tilesheet> sheet;
        size_t offset = 0;  // of the first value in the shared array
        size_t length = 0;  // number of values
        bool smooth = false;
        int32_t flags = 0;
    };
    struct Command {
        enum class Kind { Fill, Line, Tiles } kind;
        size_t index;  // into fills, lines or tiles
    };

    // Out of line: the tile commands hold sheets, which this header only
    // declares.
    Graphics();
    ~Graphics() override;

    void clear();
    // Room for `batches` more tile batches in one frame than the most any
    // frame has recorded so far, for a scene known to draw that many more
    // than the frames before it, and for `values` tile values in one frame
    // in all (without it, their values take what the busiest frame left
    // room for).
    void reserveMoreTiles(size_t batches, size_t values = 0);
    void beginFill(uint32_t color = 0, double alpha = 1.0);
    void endFill();
    // A thickness of 0 is a hairline, one target pixel wide at any scale, and
    // so is any stroke that would come out thinner than a pixel; below 0 or
    // not a number, no stroke.
    void lineStyle(double thickness = 0, uint32_t color = 0, double alpha = 1.0, bool pixelHinting = false,
                   LineScaleMode scaleMode = LineScaleMode::NORMAL, CapsStyle caps = CapsStyle::ROUND,
                   JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // A quadratic curve from the pen to the anchor, bent towards the control point.
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth, double ellipseHeight = -1);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // Called by Tilesheet::drawTiles with a whole number of validated records.
    void appendTiles(const core::Ref<Tilesheet>& sheet, std::span<const double> data, bool smooth, int32_t flags);

    const std::vector<Command>& commands() const noexcept { return _commands; }
    const FillCommand& fill(size_t i) const { return _fills[i]; }
    const LineCommand& line(size_t i) const { return _lines[i]; }
    const TilesCommand& tiles(size_t i) const { return _tiles[i]; }
    // The recorded values of tile batch i.
    std::span<const double> tileValues(size_t i) const {
        return {_tileValues.data() + _tiles[i].offset, _tiles[i].length};
    }
    // Bounds of what is drawn, in local space (empty when nothing is).
    geom::Rectangle bounds() const;

    // The commands recorded so far make a backdrop: a picture that starts
    // with an opaque fill over all that the object shows and that comes out
    // the same frame after frame (an arena at a standstill under a dimming
    // panel). The renderer keeps the pixels it drew them to and puts those
    // back instead of drawing them again, for as long as the commands, the
    // pictures they draw and the place and clip they are drawn through stay
    // the same. Without such a fill the mark changes nothing. clear drops it.
    void markBackdrop() noexcept { _backdropEnd = _commands.size(); }
    // The number of commands in the backdrop; 0 when none is marked.
    size_t backdropEnd() const noexcept { return _backdropEnd; }
    // The renderer's copy of the backdrop, made at its first use.
    BackdropPicture& backdropPicture() const;
    // That copy when it was made already, else null.
    BackdropPicture* madeBackdropPicture() const noexcept { return _backdropPicture.get(); }

private:
    void closeFillContour();
    void flushPath();
    FillCommand& startFill();
    LineCommand& startLine();
    void startContour(const geom::Point& p);
    void addFillPoint(const geom::Point& p);
    void addLinePoint(const geom::Point& p);
    bool hasLineStyle() const noexcept { return _lineThickness >= 0; }
    // Records a closed outline (points from `emit`) as a fill contour and as a
    // stroke, as the current styles ask.
    template <class Emit>
    void addClosedShape(Emit&& emit);

    std::vector<Command> _commands;
    std::vector<FillCommand> _fills;
    std::vector<LineCommand> _lines;
    std::vector<TilesCommand> _tiles;
    std::vector<double> _tileValues;
    // Cleared commands keep their storage for reuse by the next frame.
    size_t _fillsUsed = 0, _linesUsed = 0, _tilesUsed = 0;
    size_t _backdropEnd = 0;
    mutable std::unique_ptr<BackdropPicture> _backdropPicture;
    bool _filling = false;
    bool _contourOpen = false;  // the current fill's last contour takes lineTo points
    bool _lineOpen = false;     // the last line command takes lineTo points
    uint32_t _fillRgb = 0;
    double _fillAlpha = 1;
    double _lineThickness = -1;  // below 0: no line style
    uint32_t _lineRgb = 0;
    double _lineAlpha = 1;
    geom::Point _pen;
};

}  // namespace platform::display
