#pragma once
// Operations on sprites from outside: vector drawing baked into a sprite's
// picture, filling and alpha masks, placement against the game screen, and
// shortcuts to the flicker effect and to colour and alpha fades.
// Static only.
//
// Drawing goes through one shared canvas (flashGfx, the vector graphics of
// flashGfxSprite, which is on no display list): each shape clears it, draws,
// and bakes it into the sprite's whole picture, which is the graphics
// cache's, so every sprite sharing that picture shows the drawing. Drawings
// must not be nested (an inner beginDraw clears the outer one).
//
// Colours are 0xAARRGGBB: the canvas takes the low 24 bits as the colour and
// the top byte over 255 as the alpha. The style records are optional
// (nullable) and every field in them too; the defaults of pixelHinting,
// miterLimit and smoothing are written back into a record passed in.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Object.h"
#include "orb/effects/OrbFlicker.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/tweens/TweenOptions.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BlendMode.h"
#include "platform/display/LineStyle.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class Graphics;
class Sprite;
}  // namespace platform::display
namespace orb {
class OrbObject;
class OrbSprite;
}  // namespace orb

namespace orb::util {

class OrbSpriteUtil {
public:
    OrbSpriteUtil() = delete;

    struct LineStyle {
        std::optional<double> thickness;
        // 0xAARRGGBB; none draws black, opaque.
        std::optional<int32_t> color;
        std::optional<bool> pixelHinting;
        std::optional<platform::display::LineScaleMode> scaleMode;
        std::optional<platform::display::CapsStyle> capsStyle;
        std::optional<platform::display::JointStyle> jointStyle;
        std::optional<double> miterLimit;
    };
    struct FillStyle {
        // When true, the fill takes this record's colour, not the operation's.
        std::optional<bool> hasFill;
        std::optional<int32_t> color;
    };
    struct DrawStyle {
        std::optional<platform::geom::Matrix> matrix;
        std::optional<platform::geom::ColorTransform> colorTransform;
        std::optional<platform::display::BlendMode> blendMode;
        std::optional<platform::geom::Rectangle> clipRect;
        std::optional<bool> smoothing;
    };
    using FlickerCallback = effects::OrbFlicker::Callback;
    using Graphic = system::frontEnds::BitmapFrontEnd::Graphic;

    static core::Ref<platform::display::Sprite> flashGfxSprite;
    static platform::display::Graphics* flashGfx;

    // Shapes, each baked into the sprite's picture, in the picture's own
    // coordinates. Each answers the sprite.
    static OrbSprite* drawLine(OrbSprite* sprite, double startX, double startY, double endX, double endY,
                               LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    static OrbSprite* drawRect(OrbSprite* sprite, double x, double y, double width, double height, int32_t color,
                               LineStyle* lineStyle = nullptr, FillStyle* fillStyle = nullptr,
                               DrawStyle* drawStyle = nullptr);
    static OrbSprite* drawRoundRect(OrbSprite* sprite, double x, double y, double width, double height,
                                    double ellipseWidth, double ellipseHeight, int32_t color,
                                    LineStyle* lineStyle = nullptr, FillStyle* fillStyle = nullptr,
                                    DrawStyle* drawStyle = nullptr);
    // -1 for x or y takes the sprite's graphic midpoint (its position
    // included); a radius below 1 takes half the frame's smaller side.
    static OrbSprite* drawCircle(OrbSprite* sprite, double x = -1, double y = -1, double radius = -1,
                                 int32_t color = static_cast<int32_t>(0xFFFFFFFF), LineStyle* lineStyle = nullptr,
                                 FillStyle* fillStyle = nullptr, DrawStyle* drawStyle = nullptr);
    static OrbSprite* drawEllipse(OrbSprite* sprite, double x, double y, double width, double height, int32_t color,
                                  LineStyle* lineStyle = nullptr, FillStyle* fillStyle = nullptr,
                                  DrawStyle* drawStyle = nullptr);
    // An upright isosceles triangle in the height-by-height box at (x, y).
    static OrbSprite* drawTriangle(OrbSprite* sprite, double x, double y, double height, int32_t color,
                                   LineStyle* lineStyle = nullptr, FillStyle* fillStyle = nullptr,
                                   DrawStyle* drawStyle = nullptr);
    // Takes the first vertex out of the list and draws through the others;
    // the canvas closes the fill. An empty list draws nothing.
    static OrbSprite* drawPolygon(OrbSprite* sprite, std::vector<core::Ref<OrbPoint>>& vertices, int32_t color,
                                  LineStyle* lineStyle = nullptr, FillStyle* fillStyle = nullptr,
                                  DrawStyle* drawStyle = nullptr);
    // A drawing of one's own: beginDraw, shapes on flashGfx, endDraw.
    static void beginDraw(int32_t fillColor, LineStyle* lineStyle = nullptr, FillStyle* fillStyle = nullptr);
    static OrbSprite* endDraw(OrbSprite* sprite, DrawStyle* drawStyle = nullptr);
    static OrbSprite* updateSpriteGraphic(OrbSprite* sprite, DrawStyle* drawStyle = nullptr);
    static void setLineStyle(LineStyle* lineStyle);
    // Replaces every pixel of the sprite's whole picture with the colour.
    static OrbSprite* fill(OrbSprite* sprite, int32_t fillColor);

    // The output's picture becomes the source with the mask's alpha channel.
    // Source and mask are each an asset id, a class of pictures (or of
    // objects with a `bitmapData`) or a bitmap; null (and nothing changed)
    // for anything else.
    static OrbSprite* alphaMask(OrbSprite* output, const Graphic& source, const Graphic& mask);
    static OrbSprite* alphaMaskOrbSprite(OrbSprite* sprite, OrbSprite* mask, OrbSprite* output);

    // Wraps a sprite that left the screen to the other side.
    static OrbSprite* screenWrap(OrbSprite* sprite, bool left = true, bool right = true, bool top = true,
                                 bool bottom = true);
    // Keeps the graphic within the limits (0 or below: the game's size).
    static OrbSprite* bound(OrbSprite* sprite, double minX = 0, double maxX = 0, double minY = 0, double maxY = 0);
    static void space(const std::vector<core::Ref<OrbObject>>& objects, int32_t startX, int32_t startY,
                      int32_t horizontalSpacing = 0, int32_t verticalSpacing = 0);
    // Centres the hitbox on the game screen.
    static OrbSprite* screenCenter(OrbSprite* sprite, bool xAxis = true, bool yAxis = true);

    static OrbObject* flicker(OrbObject* object, double duration = 1, double interval = 0.04, bool endVisibility = true,
                              bool forceRestart = true, FlickerCallback completionCallback = nullptr,
                              FlickerCallback progressCallback = nullptr);
    static bool isFlickering(OrbObject* object);
    static OrbObject* stopFlickering(OrbObject* object);

    // A colour tween of the sprite's own colour that brings its alpha from
    // where it is (0 with resetAlpha) to 1 over the duration in seconds.
    static OrbSprite* fadeIn(OrbSprite* sprite, double duration = 1, bool resetAlpha = false,
                             tweens::CompleteCallback onComplete = nullptr);
    // Alpha to 0 over the duration, the colour towards opaque black with
    // fadeToBlack, else kept.
    static OrbSprite* fadeOut(OrbSprite* sprite, double duration = 1, bool fadeToBlack = false,
                              tweens::CompleteCallback onComplete = nullptr);

private:
    // The canvas colour and alpha of an 0xAARRGGBB colour.
    static void beginFillWith(int32_t color);
};

}  // namespace orb::util
